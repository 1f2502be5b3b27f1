// The title bar that follows the apps' theme, recorded at the seam from the program's start on,
// for each window and for a change of the theme. The theme is the registry's (HKCU, in a key of the
// test's own), set here; the build is one that has the dark title bar.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "count/commands.h"
#include "data/data_win.h"
#include "display/display_win.h"
#include "display/theme.h"
#include "ground/process_win.h"
#include "tests/win/harness_win.h"

namespace
{

struct DwmCall
{
    HWND Window;
    DWORD Attribute;
    BOOL Value;
};
// Written by the window's thread and the time-up window's.
std::mutex DwmLock;
std::vector<DwmCall> DwmCalls;

HRESULT WINAPI RecordDwm(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    std::lock_guard<std::mutex> lock(DwmLock);
    DwmCalls.push_back(
        {window, attribute, size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1});
    return S_OK;
}

std::string Seen(HWND window)
{
    std::lock_guard<std::mutex> lock(DwmLock);
    std::string out;
    for (const DwmCall& call : DwmCalls)
        if (call.Window == window)
            out += std::to_string(call.Attribute) + "=" + std::to_string(call.Value) + " ";
    return out;
}

// The frames recalculated (WM_NCCALCSIZE) of the time-up window, on its own thread.
HWND WatchedPrompt;
std::atomic<int> PromptFrames{0};

LRESULT CALLBACK WatchFrames(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_NCCALCSIZE && call->hwnd == WatchedPrompt)
        ++PromptFrames;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Waits, off the window's thread, until `done` holds; false after 10 s.
template <typename Condition> bool WaitFor(Condition done)
{
    for (int i = 0; i < 1000; ++i)
    {
        if (done()) return true;
        Sleep(10);
    }
    return done();
}

// The recorder is in place before the program starts: Wine reports Windows 7, and the main
// window is made without a word to Windows about its title bar. On Windows 10 2004 and later
// with a dark apps' theme, the options window and the time-up window are made with a dark
// title bar; a change to the light theme turns every open window light again and draws each
// frame anew, which Windows 10 otherwise leaves in its old colour.
TEST(TitleBar, DarkForADarkThemeOnEachWindowAndAfterAChange)
{
    DwmSetAttributeProc = RecordDwm;
    ASSERT_FALSE(StartInTempFolder("Mivo.exe /s=3 b").empty());
    EXPECT_LT(WindowsBuild, DarkModeFirstBuild) << "the build Wine reports";
    EXPECT_EQ(Seen(MainWindow), "") << "Windows 7: nothing asked";
    TestThemes themes;
    TestThemes::Set("AppsUseLightTheme", 0);

    WindowsBuild = 22621;
    ReadThemeSettings();
    HWND sheet = nullptr, prompt = nullptr;
    std::string sheetSeen, promptSeen, afterChange;
    AsUser(
        [&] {
            sheet = WaitForWindow("Mivo 1.9", [](HWND w) {
                return FindWindowExA(w, nullptr, "SysTabControl32", nullptr) != nullptr;
            });
            if (sheet == nullptr) return;
            PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
        },
        [] { SendMessageA(MainWindow, WM_COMMAND, CmdOptions, 0); });
    sheetSeen = Seen(sheet);
    EXPECT_EQ(sheetSeen, "20=1 ");

    // A time-up's window, and while it is open, the theme turned light.
    static std::atomic<int> mainFrames{0}; // counted for as long as the window lives
    CountMainWindowMessages(WM_NCCALCSIZE, mainFrames);
    Command(CmdStartStop);
    bool promptFramed = false;
    int mainFramesAfter = 0;
    AsUser([&] {
        prompt = WaitForWindow("Mivo 1.9", 10000);
        if (prompt == nullptr) return;
        WaitFor([&] { return !Seen(prompt).empty(); });
        promptSeen = Seen(prompt);
        WatchedPrompt = prompt;
        const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchFrames, nullptr,
                                             GetWindowThreadProcessId(prompt, nullptr));
        const int mainBefore = mainFrames;
        TestThemes::Set("AppsUseLightTheme", 1);
        SendMessageA(MainWindow, WM_SETTINGCHANGE, 0,
                     reinterpret_cast<LPARAM>("ImmersiveColorSet"));
        WaitFor([&] { return Seen(prompt) == "20=1 20=0 "; });
        afterChange = Seen(prompt);
        promptFramed = WaitFor([] { return PromptFrames > 0; });
        mainFramesAfter = mainFrames - mainBefore;
        UnhookWindowsHookEx(hook);
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(promptSeen, "20=1 ");
    EXPECT_EQ(afterChange, "20=1 20=0 ");
    EXPECT_TRUE(promptFramed) << "the time-up window's frame drawn anew";
    EXPECT_EQ(Seen(MainWindow), "20=0 ") << "the main window too";
    EXPECT_GE(mainFramesAfter, 1) << "and its frame";
}

} // namespace
