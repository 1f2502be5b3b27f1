/*
 * Tests the QuickSet window that a left click on the main window or the Q key opens. Each test
 * starts the program in a temporary folder with a settings image from QuickSetSettings or
 * DefaultRecord. OpenAndAnswer runs the opening call through AsUser while a helper thread finds
 * the window, records what it shows, and presses one of its buttons or Esc. The tests then check
 * the loaded time, whether the count runs, AutoReset, PromptResult and where the window was
 * placed.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/startup_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "count/timetext.h"
#include "data/settings.h"
#include "display/prompt_win.h"
#include "ground/process_win.h"
#include "tests/win/harness_win.h"

namespace
{

// The open QuickSet window of this process: the window that holds the "1D" button.
HWND WaitForQuickSet(DWORD milliseconds = 5000)
{
    // The window is recognised by having control 2640, so no other window of the process is taken
    // for it.
    return WaitForWindow(
        nullptr, [](HWND window) { return GetDlgItem(window, 2640) != nullptr; }, milliseconds);
}

// What the user saw of one QuickSet window.
struct Seen
{
    bool opened = false;
    RECT frame = {};
    bool topMost = false;
    HWND owner = nullptr;
    std::string label10;
};

// Opens the QuickSet window with `open`, then, from a helper thread as a user would, runs
// `answer` on it and waits until it has closed.
Seen OpenAndAnswer(const std::function<void()>& open, const std::function<void(HWND)>& answer)
{
    Seen seen;
    AsUser(
        [&] {
            const HWND dialog = WaitForQuickSet();
            if (dialog != nullptr)
            {
                // Everything is read before `answer` runs, because the answer closes the window
                // and its handle stops being valid.
                seen.opened = true;
                GetWindowRect(dialog, &seen.frame);
                seen.topMost = (GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
                seen.owner = GetWindow(dialog, GW_OWNER);
                seen.label10 = WindowText(GetDlgItem(dialog, 1210));
                answer(dialog);
                // Waits up to 500 × 10 ms, that is five seconds, for the window to be destroyed,
                // so the caller's checks see the state after it closed; if it never closes, the
                // function returns anyway.
                for (int i = 0; i < 500 && IsWindow(dialog); ++i)
                    Sleep(10);
            }
        },
        open);
    return seen;
}

void LeftClick()
{
    // Posted rather than sent, so the click reaches the main window through its message queue, as
    // a real button release at client point (50, 100) would.
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(50, 100));
}

void PressQ()
{
    // The key is handed to ProcessLoopMessage directly instead of being posted, so it takes that
    // function's path for a loop message.
    MSG key = {MainWindow, WM_KEYDOWN, 'Q', 0, 0, {}};
    ProcessLoopMessage(key);
}

std::function<void(HWND)> Press(int id)
{
    // BM_CLICK is posted, so the dialog presses its own button on its own thread after `answer`
    // has returned.
    return [id](HWND dialog) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); };
}

// Esc as the keyboard sends it, to the control that has the focus.
void PressEscape(HWND dialog)
{
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    // If no control has the focus, the keys go to the dialog itself.
    const HWND target = thread.hwndFocus != nullptr ? thread.hwndFocus : dialog;
    PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    // The lParam values follow the WM_KEYDOWN/WM_KEYUP layout: a repeat count of one and, on the
    // key-up, the previous-state and transition bits set.
    PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

std::string QuickSetSettings(uint32_t autoStart, uint32_t autoReset)
{
    SettingsRecord record = DefaultRecord();
    record.CountDirection = 1; // down: the loaded time is what is left
    // Without this flag neither a left click nor Q opens the window, as the last test shows.
    record.TwoClickQuickSet = 1;
    record.AutoStartQuickSet = autoStart;
    record.AutoReset = autoReset;
    return SettingsImage(record);
}

TEST(QuickSetWindow, TenFromALeftClickStartsATenMinuteCountAndQOpensItToo)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", QuickSetSettings(1, 1)).empty());
    // Remembered to show that starting from QuickSet does not replace the selected time.
    const uint32_t selected = Settings.SelectedTime;

    const Seen seen = OpenAndAnswer(LeftClick, Press(1210));
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.label10, "10");
    EXPECT_EQ(seen.owner, MainWindow);
    EXPECT_TRUE(seen.topMost);
    EXPECT_EQ(PromptResult.load(), 1210u);
    // 600000 ms is the 10 minutes of the pressed button.
    EXPECT_EQ(Settings.SetTime, 600000u);
    EXPECT_EQ(Count.TargetTime, 600000u);
    EXPECT_EQ(Count.Running, 1u);
    // The start kept the chosen time: the reset to the preset was skipped once, then re-armed.
    EXPECT_EQ(Settings.AutoReset, 1u);
    EXPECT_EQ(Settings.SelectedTime, selected);
    // After 300 ms of counting down from 10:00, the display must read 09:5x.
    PumpMessagesFor(300);
    EXPECT_EQ(std::string(DisplayText).substr(0, 4), "09:5") << DisplayText;

    // Q opens it as well; "2" loads two minutes into the running count.
    ASSERT_TRUE(OpenAndAnswer(PressQ, Press(1202)).opened);
    // 120000 ms is two minutes; 200 ms later the running count shows 01:5x.
    EXPECT_EQ(Settings.SetTime, 120000u);
    EXPECT_EQ(Count.Running, 1u);
    PumpMessagesFor(200);
    EXPECT_EQ(std::string(DisplayText).substr(0, 4), "01:5") << DisplayText;
}

// A time-up window closing on another thread sets the last prompt result. Here it closes just
// after the click on "10", before the QuickSet window has returned.
LRESULT CALLBACK PromptClosesAfterTheChoice(int code, WPARAM wParam, LPARAM lParam)
{
    // The hook runs after each window procedure call on this thread. It acts only on the
    // WM_COMMAND for 1210 in the window holding 2640, overwriting PromptResult between the click
    // and the window's return.
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_COMMAND && LOWORD(sent->wParam) == 1210 &&
        GetDlgItem(sent->hwnd, 2640) != nullptr)
        PromptResult = PromptFirst;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(QuickSetWindow, TheChoiceSurvivesAPromptClosingMeanwhile)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", QuickSetSettings(0, 1)).empty());
    // The hook is set on this thread because the QuickSet window is created on the thread that
    // runs `open`.
    const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, PromptClosesAfterTheChoice, nullptr,
                                         GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const Seen seen = OpenAndAnswer(LeftClick, Press(1210));
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(PromptResult.load(), uint32_t{PromptFirst}); // the hook did overwrite it
    // The loaded time still follows the click, so it does not come from PromptResult after the
    // window returns.
    EXPECT_EQ(Settings.SetTime, 600000u);
    EXPECT_EQ(Count.TargetTime, 600000u);
}

TEST(QuickSetWindow, CancelAndEscChangeNothing)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", QuickSetSettings(1, 1)).empty());
    const uint32_t setTime = Settings.SetTime;
    const std::string shown = DisplayText;

    ASSERT_TRUE(OpenAndAnswer(LeftClick, Press(IDCANCEL)).opened);
    // Cancel and Esc both leave result 2, which is IDCANCEL.
    EXPECT_EQ(PromptResult.load(), 2u);
    ASSERT_TRUE(OpenAndAnswer(PressQ, PressEscape).opened);
    EXPECT_EQ(PromptResult.load(), 2u);

    EXPECT_EQ(Settings.SetTime, setTime);
    EXPECT_EQ(Count.Running, 0u);
    EXPECT_EQ(Settings.AutoReset, 1u);
    EXPECT_EQ(DisplayText, shown);
    EXPECT_EQ(WaitForQuickSet(0), nullptr);
}

TEST(QuickSetWindow, OneDayLoadsADayWithoutStartingWhenAutoStartIsOff)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", QuickSetSettings(0, 1)).empty());
    ASSERT_TRUE(OpenAndAnswer(LeftClick, Press(2640)).opened);
    EXPECT_EQ(PromptResult.load(), 2640u);
    // 86400000 ms is 24 hours.
    EXPECT_EQ(Settings.SetTime, 86400000u);
    EXPECT_EQ(Count.TargetTime, 86400000u);
    EXPECT_EQ(Count.Running, 0u);
    EXPECT_EQ(Settings.AutoReset, 1u);
}

TEST(QuickSetWindow, OpensUnderThePointerAndNoLowerThanTheBottomRule)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", QuickSetSettings(0, 0)).empty());
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case
    {
        POINT pointer;
        POINT corner;
    } const cases[] = {
        {{400, 30}, {350, -20}},                               // top: partly above the screen
        {{300, 300}, {250, 250}},                              // in the middle
        {{420, screenHeight - 10}, {370, screenHeight - 200}}, // bottom: lifted
    };
    for (const Case& c : cases)
    {
        // The cursor position is read back, because a move can be refused or clamped; placement is
        // judged only where the pointer really went.
        ASSERT_TRUE(SetCursorPos(c.pointer.x, c.pointer.y));
        POINT at;
        GetCursorPos(&at);
        ASSERT_EQ(at.y, c.pointer.y) << "the pointer could not be moved";
        const Seen seen = OpenAndAnswer(PressQ, [](HWND dialog) {
            // The window is painted before the capture, since it can be found before it has drawn
            // itself.
            RedrawWindow(dialog, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            CaptureClient(dialog, "quickset");
            PressEscape(dialog);
        });
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.frame.left, c.corner.x) << c.pointer.y;
        EXPECT_EQ(seen.frame.top, c.corner.y) << c.pointer.y;
    }
    // Every case ended with Esc, so the first preset is still loaded.
    EXPECT_EQ(Settings.SetTime, Settings.PresetTimes[0]);
}

TEST(QuickSetWindow, ALeftClickOpensNothingWithoutTwoClickQuickSet)
{
    SettingsRecord record = DefaultRecord();
    record.TwoClickQuickSet = 0;
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", SettingsImage(record)).empty());
    LeftClick();
    PressQ();
    // Pumping gives the posted click time to be handled before the check that no window opened.
    PumpMessagesFor(300);
    EXPECT_EQ(WaitForQuickSet(0), nullptr);
    EXPECT_EQ(Settings.SetTime, Settings.PresetTimes[0]);
}

} // namespace
