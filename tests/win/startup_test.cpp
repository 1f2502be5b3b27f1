/*
 * Checks what a start leaves behind: the main window's class, title, size, centring and styles; a
 * saved placement applied only when it was captured and remembered; the command line reaching the
 * count and a start posted as a command; the system menu's two added entries; and a table of keys
 * sent through the program's loop step. Most tests pin both folders to a new folder with default
 * settings, call PrepareStart, change Settings, and only then call OpenMainWindow, so the changes
 * are in place before the window is made.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/startup_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "count/switches.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "ground/process_win.h"
#include "tests/win/harness_win.h"
#include "text/text.h"

namespace
{

// Both folders pinned to a fresh folder that holds a default settings file.
void PinTempFolder()
{
    const std::string folder = NewTempFolder();
    WriteBytes(folder + "dMivo.dat", DefaultSettingsImage());
    // Each test reads its settings from a new folder, so one test's saved settings never reach the
    // next.
    PinFolders(folder.c_str(), folder.c_str());
}

TEST(StartUp, CreatesTheCentredMainWindow)
{
    ASSERT_FALSE(StartInTempFolder().empty());
    PumpMessages();

    char className[64] = {};
    GetClassNameA(MainWindow, className, sizeof className);
    EXPECT_STREQ(className, "MivoTime");
    char title[64] = {};
    GetWindowTextA(MainWindow, title, sizeof title);
    EXPECT_STREQ(title, "Mivo");

    RECT r;
    GetWindowRect(MainWindow, &r);
    EXPECT_EQ(r.right - r.left, 165);
    EXPECT_EQ(r.bottom - r.top, 120);
    // Integer halves of the free space: on a 1024 by 768 screen, left is (1024 - 165) / 2 = 429
    // and top is (768 - 120) / 2 = 324.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 165) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 120) / 2);
    EXPECT_TRUE(IsWindowVisible(MainWindow));
    EXPECT_EQ(GetWindowLongA(MainWindow, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetWindowLongA(MainWindow, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_LAYERED), 0);

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExA(Instance, "MivoTime", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_BYTEALIGNWINDOW));
    EXPECT_NE(wc.hIcon, nullptr);
    EXPECT_NE(wc.hIconSm, nullptr);
    // A system colour as a class brush is given as the colour's index plus one.
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

// A placement that was never captured (length 0, as after defaults) keeps the centred window
// (the test above); a captured one is applied, in the normal state.
TEST(StartUp, SavedPlacementIsApplied)
{
    PinTempFolder();
    ASSERT_TRUE(PrepareStart("Mivo.exe"));
    Settings.WindowPlacement = {};
    // A placement counts only once its length is set; a zero length keeps the centred window.
    Settings.WindowPlacement.length = sizeof(WINDOWPLACEMENT);
    // Saved maximised, yet the window is expected normal, at the normal rectangle: 40,50 to
    // 520,370 is 480 by 320.
    Settings.WindowPlacement.showCmd = SW_SHOWMAXIMIZED;
    Settings.WindowPlacement.normalLeft = 40;
    Settings.WindowPlacement.normalTop = 50;
    Settings.WindowPlacement.normalRight = 40 + 480;
    Settings.WindowPlacement.normalBottom = 50 + 320;
    ASSERT_TRUE(OpenMainWindow());
    PumpMessages();

    RECT r;
    GetWindowRect(MainWindow, &r);
    EXPECT_FALSE(IsZoomed(MainWindow)); // saved maximised, started normal
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 320);
}

TEST(StartUp, PlacementIsIgnoredWhenNotRemembered)
{
    PinTempFolder();
    ASSERT_TRUE(PrepareStart("Mivo.exe"));
    // A valid length alone is not enough: with RememberPosition 0 the default 165 by 120 window
    // stays.
    Settings.RememberPosition = 0;
    Settings.WindowPlacement.length = sizeof(WINDOWPLACEMENT);
    Settings.WindowPlacement.normalRight = 480;
    Settings.WindowPlacement.normalBottom = 320;
    ASSERT_TRUE(OpenMainWindow());
    RECT r;
    GetWindowRect(MainWindow, &r);
    EXPECT_EQ(r.right - r.left, 165);
    EXPECT_EQ(r.bottom - r.top, 120);
}

TEST(StartUp, CommandLineReachesTheCount)
{
    PinTempFolder();
    ASSERT_TRUE(StartMivo("Mivo.exe b /m=5 g"));
    // /m=5 is 5 × 60 000 = 300 000 ms, both in the running count's target and in the stored set
    // time.
    EXPECT_EQ(Count.TargetTime, 300000u);
    EXPECT_EQ(Settings.SetTime, 300000u);
    EXPECT_EQ(Settings.CountDirection, 1u);
    EXPECT_EQ(Switches.StartAtLaunch, 0u); // turned into a posted start

    MSG msg;
    // The start is not made at launch but waits in the queue as the same WM_COMMAND a button
    // sends.
    ASSERT_TRUE(PeekMessageA(&msg, MainWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(CmdStartStop));
    EXPECT_EQ(msg.lParam, 0);
}

TEST(StartUp, SystemMenuCarriesStartAndReset)
{
    PinTempFolder();
    ASSERT_TRUE(PrepareStart("Mivo.exe"));
    ASSERT_TRUE(OpenMainWindow());
    const HMENU menu = GetSystemMenu(MainWindow, FALSE);
    char text[64] = {};
    ASSERT_GT(GetMenuStringA(menu, CmdStartStop, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "Start");
    ASSERT_GT(GetMenuStringA(menu, CmdReset, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "Reset");

    // Choosing them posts the commands of the buttons.
    SendMessageA(MainWindow, WM_SYSCOMMAND, CmdReset, 0);
    // A WM_SYSCOMMAND carrying a button's command id posts that command rather than handling it
    // inline.
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, MainWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(CmdReset));
}

// One key press and what it must post; control is the Ctrl state set through SetControlHeld.
struct KeyCase
{
    WPARAM key;
    bool control;
    UINT message; // 0: nothing is posted
    WPARAM wParam;
    bool repeated = false; // an auto-repeat of a key held down
};

// V alone reverses but Ctrl+V posts nothing, while Ctrl+S still starts; an auto-repeated + posts
// nothing, an auto-repeated S still does.
const KeyCase KeyCases[] = {
    {VK_F1, false, WM_COMMAND, CmdHelp},
    {'S', false, WM_COMMAND, CmdStartStop},
    {VK_ESCAPE, false, WM_COMMAND, CmdStartStop},
    {'R', false, WM_COMMAND, CmdReset},
    {'O', false, WM_COMMAND, CmdOptions},
    {'M', false, WM_RBUTTONUP, 0},
    {'Q', false, WM_LBUTTONUP, 0},
    {'V', false, WM_COMMAND, CmdReverse},
    {'V', true, 0, 0},
    {'S', true, WM_COMMAND, CmdStartStop},
    {'X', false, 0, 0},
    {VK_F2, false, 0, 0},
    {VK_ADD, false, WM_COMMAND, CmdAddTime},
    {VK_OEM_PLUS, false, WM_COMMAND, CmdAddTime},
    {VK_ADD, true, 0, 0},
    {VK_ADD, false, 0, 0, true},
    {VK_OEM_PLUS, false, 0, 0, true},
    {'S', false, WM_COMMAND, CmdStartStop, true},
};

// Key presses go through the real loop step, whichever window they are addressed to.
TEST(MessageLoop, KeysPostTheirMessages)
{
    ASSERT_FALSE(StartInTempFolder().empty());
    PumpMessages();
    const HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, MainWindow, nullptr,
                                       Instance, nullptr);
    for (const KeyCase& c : KeyCases)
    {
        for (const HWND target : {MainWindow, other})
        {
            SCOPED_TRACE(testing::Message() << "key " << c.key << " control " << c.control);
            SetControlHeld(c.control);
            // lParam's low word is a repeat count of 1; bit 30 marks a key that was already down,
            // as auto-repeat sends it.
            PostMessageA(target, WM_KEYDOWN, c.key, c.repeated ? 0x40000001 : 0x00000001);
            MSG msg;
            // The posted key is taken back off the queue so it passes through ProcessLoopMessage
            // as the real loop would pass it.
            ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
            ASSERT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
            ProcessLoopMessage(msg);

            // The dialog manager may translate a key it does not use into WM_CHAR; only
            // commands and clicks count.
            MSG posted;
            UINT seen = 0;
            WPARAM seenParam = 0;
            // Starts at -1 so the lParam check passes only when a counted message set it.
            LPARAM seenLParam = -1;
            HWND seenWindow = nullptr;
            int commands = 0;
            while (PeekMessageA(&posted, nullptr, 0, 0, PM_REMOVE))
            {
                if (posted.message != WM_COMMAND && posted.message != WM_LBUTTONUP &&
                    posted.message != WM_RBUTTONUP)
                    continue;
                ++commands;
                seen = posted.message;
                seenParam = posted.wParam;
                seenLParam = posted.lParam;
                seenWindow = posted.hwnd;
            }
            if (c.message == 0)
            {
                EXPECT_EQ(commands, 0) << "posted " << seen;
                continue;
            }
            EXPECT_EQ(commands, 1);
            // A key sent to the child still yields its message on the main window.
            EXPECT_EQ(seenWindow, MainWindow);
            EXPECT_EQ(seen, c.message);
            EXPECT_EQ(seenParam, c.wParam);
            EXPECT_EQ(seenLParam, 0);
        }
    }
    // Ctrl is released again so later tests do not see it held.
    SetControlHeld(false);
}

} // namespace
