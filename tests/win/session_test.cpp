// The end of the Windows session and the program's own shutdown: a cancelled end changes
// nothing, an end that happens ends the program with its count kept, and a shutdown that does
// not get under way is told and leaves the count kept. No test here ends the session.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "alarm/alarm.h"
#include "alarm/alarm_win.h"
#include "app/session_win.h"
#include "app/window_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "count/hotkeys.h"
#include "count/keep.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "ground/process_win.h"
#include "tests/win/harness_win.h"

namespace
{

bool RunningInFile(const std::string& folder)
{
    KeptCount kept;
    return KeptInFile(folder, kept) && (kept.Flags & KeptRunning) != 0;
}

// The shutdown seam: each call's flags and reason, answered as the test says.
struct ExitCall
{
    UINT flags;
    DWORD reason;
};
std::vector<ExitCall> ExitCalls;
DWORD ExitRefusal; // 0: accepted; else refused with this error

BOOL WINAPI RecordExitWindows(UINT flags, DWORD reason)
{
    ExitCalls.push_back({flags, reason});
    if (ExitRefusal == 0) return TRUE;
    SetLastError(ExitRefusal);
    return FALSE;
}

// The privilege step as on an account that may not shut the computer down: it succeeds and
// grants nothing.
BOOL WINAPI GrantNothing(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD)
{
    SetLastError(ERROR_NOT_ALL_ASSIGNED);
    return TRUE;
}

// A three-second shutdown countdown (the shortest there is), started; the seam replaced before
// anything can reach it.
std::string StartShutdownCount(uint32_t action)
{
    ExitWindowsProc = RecordExitWindows;
    ExitCalls.clear();
    SettingsRecord record = DefaultRecord();
    record.AlarmAction = action;
    record.ShowTimeUpWindow = 0;
    record.FlashDisplay = 0;
    return StartInTempFolder("Mivo.exe /s=3 b g", SettingsImage(record));
}

// The program's shutdown at the time-up, cancelled by the user (or another program) after
// Windows asked: the count, forgotten for the shutdown, is kept again as the session goes on,
// and so is every change after it. The question alone keeps nothing back and changes nothing.
TEST(SessionEnd, AShutdownOfItsOwnThatIsCancelledKeepsTheCountAgain)
{
    ExitRefusal = 0;
    const std::string folder = StartShutdownCount(5);
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(PumpUntil([] { return !ExitCalls.empty(); }, 20000));
    KeptCount kept;
    EXPECT_FALSE(KeptInFile(folder, kept)) << "forgotten while the shutdown is under way";

    EXPECT_EQ(SendMessageA(MainWindow, WM_QUERYENDSESSION, 0, 0), TRUE);
    PumpMessagesFor(200);
    EXPECT_FALSE(KeptInFile(folder, kept)) << "the shutdown may still happen";
    EXPECT_TRUE(IsWindow(MainWindow));

    SendMessageA(MainWindow, WM_ENDSESSION, FALSE, 0);
    ASSERT_TRUE(KeptInFile(folder, kept)) << "kept again at once";
    EXPECT_EQ(kept.Flags & KeptRunning, 0u) << "stopped for the shutdown";
    EXPECT_EQ(kept.Target, 3000u);
    Command(CmdStartStop);
    EXPECT_TRUE(PumpUntil([&] { return RunningInFile(folder); }, 10000))
        << "a count started after it is kept as ever";
    EXPECT_EQ(ExitCalls.size(), 1u);
}

// A box of the program's, owned by its window, seen within `milliseconds` while `start` runs:
// its text ("" for none), answered so that the test goes on.
std::string BoxWithin(DWORD milliseconds, const std::function<void()>& start)
{
    std::string text;
    AsUser(
        [&] {
            const HWND box = WaitForWindow(
                "Mivo 1.9", [](HWND w) { return GetWindow(w, GW_OWNER) == MainWindow; },
                milliseconds);
            if (box == nullptr) return;
            text = WindowText(GetDlgItem(box, 0xFFFF));
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        },
        start);
    return text;
}

// The user shuts Windows down while a shutdown count runs; the program says yes and counts on,
// and its own shutdown, at the time-up before the session ends, is refused as one is already
// under way. The computer goes off all the same: nothing to tell, and a box would hold up the
// end.
TEST(SessionEnd, AShutdownOfItsOwnBesideOneUnderWayTellsNobody)
{
    ExitRefusal = ERROR_SHUTDOWN_IN_PROGRESS;
    const std::string folder = StartShutdownCount(5);
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(SendMessageA(MainWindow, WM_QUERYENDSESSION, 0, 0), TRUE);
    const std::string text =
        BoxWithin(20000, [] { PumpUntil([] { return !ExitCalls.empty(); }, 20000); });
    EXPECT_EQ(ExitCalls.size(), 1u) << "the time-up came while the session was ending";
    EXPECT_EQ(text, "") << "a box during the session's end";
    KeptCount kept;
    EXPECT_FALSE(KeptInFile(folder, kept)) << "the computer is going off";
    SendMessageA(MainWindow, WM_ENDSESSION, TRUE, 0);
}

// The program's own shutdown, refused at its time-up because the user's shutdown is
// already under way, and then the user's shutdown is cancelled (another program blocked it).
// The computer stays on: the action the count ended with must not be lost without a word.
TEST(SessionEnd, ARefusedShutdownBesideACancelledEndIsTold)
{
    ExitRefusal = ERROR_SHUTDOWN_IN_PROGRESS;
    const std::string folder = StartShutdownCount(5);
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(SendMessageA(MainWindow, WM_QUERYENDSESSION, 0, 0), TRUE);
    ASSERT_TRUE(PumpUntil([] { return !ExitCalls.empty(); }, 20000));
    ExitRefusal = 0;
    const std::string text =
        BoxWithin(WindowPatience, [] { SendMessageA(MainWindow, WM_ENDSESSION, FALSE, 0); });
    EXPECT_EQ(text, "Mivo could not shut down the computer: Windows refused (error 1115).")
        << "the session goes on, the computer stays on: the user who asked for it is told";
    EXPECT_EQ(ExitCalls.size(), 1u) << "not tried again behind the user's cancel";
}

// A shutdown of the program's own that got under way, stopped by another program before
// Windows ever asked this one (it is asked last): no cancel is ever heard. The keeping starts
// again once the shutdown has had its time to ask.
TEST(SessionEnd, AShutdownNeverAskedAboutKeepsTheCountAgain)
{
    ExitRefusal = 0;
    ShutdownWatchMilliseconds = 300;
    const std::string folder = StartShutdownCount(5);
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(PumpUntil([] { return !ExitCalls.empty(); }, 20000));
    KeptCount kept;
    EXPECT_TRUE(PumpUntil([&] { return KeptInFile(folder, kept); }, 10000))
        << "kept again after the watch";
    EXPECT_EQ(kept.Flags & KeptRunning, 0u) << "stopped for the shutdown";
    EXPECT_EQ(kept.Target, 3000u);
    ShutdownWatchMilliseconds = 60000;
}

// A Restart Manager close (an installer replacing files) asks the same question. The settings
// file is held by a reader that lets nobody replace it, so the save at the question fails: a
// box then would leave the question unanswered until someone clicked it. The user hears of it
// once the end is cancelled, and the count, stopped while the file was held, is kept once the
// reader lets go: a crash later must not bring it back running.
TEST(SessionEnd, FileTroubleAtTheQuestionWaitsUntilTheEndIsCancelled)
{
    const std::string folder = StartInTempFolder("Mivo.exe /m=5 b g");
    ASSERT_FALSE(folder.empty());
    KeptCount kept;
    ASSERT_TRUE(PumpUntil([&] { return KeptInFile(folder, kept) && kept.Flags & KeptRunning; },
                          WindowPatience));
    const std::string path = std::string(DataFolder) + "dMivo.dat";
    const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SendMessageA(MainWindow, WM_COMMAND, CmdStartStop, 0);
    LRESULT answer = 0;
    const std::string inside = BoxWithin(8000, [&] {
        answer = SendMessageA(MainWindow, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP);
    });
    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(inside, "") << "a box inside WM_QUERYENDSESSION";
    const std::string after = BoxWithin(WindowPatience, [] {
        SendMessageA(MainWindow, WM_ENDSESSION, FALSE, ENDSESSION_CLOSEAPP);
    });
    EXPECT_NE(after.find("dMivo.dat"), std::string::npos) << "told once the end is cancelled";
    CloseHandle(held);
    EXPECT_TRUE(PumpUntil([&] { return KeptInFile(folder, kept) && !(kept.Flags & KeptRunning); },
                          WindowPatience))
        << "the stopped count is kept once the file can be written";
}

// A shutdown or restart that does not get under way: refused by Windows, or not permitted to
// the account. The user is told in a window of the program's, in English, with the error; the
// count is kept before that window shows, and is kept again from then on.
struct FailedShutdown
{
    const char* what;
    uint32_t action;
    bool permitted;
    DWORD refusal;
    const char* text;
};

void PrintTo(const FailedShutdown& c, std::ostream* out)
{
    *out << c.what;
}

class SessionEndFailed : public testing::TestWithParam<FailedShutdown>
{
};

TEST_P(SessionEndFailed, TheUserIsToldAndTheCountIsKept)
{
    const FailedShutdown& c = GetParam();
    ExitRefusal = c.refusal;
    if (!c.permitted) AdjustPrivilegesProc = GrantNothing;
    const std::string folder = StartShutdownCount(c.action);
    ASSERT_FALSE(folder.empty());
    std::string text;
    bool keptWhileTold = false;
    KeptCount kept = {};
    AsUser([&] {
        const HWND box = WaitForWindow(
            "Mivo 1.9", [](HWND w) { return GetWindow(w, GW_OWNER) == MainWindow; }, 20000);
        if (box == nullptr) return;
        text = WindowText(GetDlgItem(box, 0xFFFF));
        keptWhileTold = KeptInFile(folder, kept);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(keptWhileTold) << "kept before the user was told";
    EXPECT_EQ(kept.Flags & KeptRunning, 0u);
    EXPECT_EQ(kept.Target, 3000u);
    // Not permitted: Windows is not asked, it would refuse the same way.
    ASSERT_EQ(ExitCalls.size(), c.permitted ? 1u : 0u);
    if (c.permitted)
    {
        const UINT flags = c.action == 5 ? EWX_POWEROFF : EWX_REBOOT;
        EXPECT_EQ(ExitCalls[0].flags, flags | EWX_FORCEIFHUNG);
        EXPECT_EQ(ExitCalls[0].reason,
                  static_cast<DWORD>(SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OTHER |
                                     SHTDN_REASON_MINOR_OTHER));
    }
    Command(CmdStartStop);
    EXPECT_TRUE(PumpUntil([&] { return RunningInFile(folder); }, 10000)) << "kept as ever";
    AdjustPrivilegesProc = AdjustTokenPrivileges;
}

const FailedShutdown FailedShutdowns[] = {
    {"Refused", 5, true, ERROR_ACCESS_DENIED,
     "Mivo could not shut down the computer: Windows refused (error 5)."},
    {"RestartRefused", 6, true, ERROR_NOT_SUPPORTED,
     "Mivo could not restart the computer: Windows refused (error 50)."},
    {"NotPermitted", 5, false, 0,
     "Mivo could not shut down the computer: this account is not allowed to shut it down "
     "(error 1300)."},
};
INSTANTIATE_TEST_SUITE_P(Shutdown, SessionEndFailed, testing::ValuesIn(FailedShutdowns),
                         [](const testing::TestParamInfo<FailedShutdown>& info) {
                             return std::string(info.param.what);
                         });

// The taskbar's messages let through the filter of a program run as administrator, for its
// main window, and only those.
std::vector<std::pair<HWND, UINT>> Allowed;
BOOL WINAPI RecordFilter(HWND window, UINT message, DWORD action)
{
    EXPECT_EQ(action, static_cast<DWORD>(MSGFLT_ALLOW));
    Allowed.push_back({window, message});
    return TRUE;
}

TEST(TaskbarMessages, PassTheFilterOfAnElevatedProgram)
{
    MessageFilterProc = RecordFilter;
    Allowed.clear();
    ASSERT_FALSE(StartInTempFolder().empty());
    const std::vector<std::pair<HWND, UINT>> expected = {
        {MainWindow, RegisterWindowMessageA("TaskbarCreated")},
        {MainWindow, RegisterWindowMessageA("TaskbarButtonCreated")}};
    EXPECT_EQ(Allowed, expected);
    // Where Windows has the call, the program finds it.
    EXPECT_NE(
        WindowMessageFilterLate(MainWindow, RegisterWindowMessageA("TaskbarCreated"), MSGFLT_ALLOW),
        FALSE);
}

// Whether `window` of another process has its tray icon: the shell modifies only an icon it has.
bool HasTrayIcon(HWND window)
{
    NOTIFYICONDATAA record = {};
    record.cbSize = sizeof record;
    record.hWnd = window;
    record.uID = 0;
    return ShellNotifyIconLate(NIM_MODIFY, &record) != FALSE;
}

// Whether another program holds Ctrl+Shift+`key` as a key from anywhere.
bool KeyHeldElsewhere(UINT key)
{
    if (!RegisterHotKey(nullptr, 0x7A00, MOD_CONTROL | MOD_SHIFT, key)) return true;
    UnregisterHotKey(nullptr, 0x7A00);
    return false;
}

// The real program, running a count in the tray with its keys from anywhere: Windows asks to
// end the session and then cancels. The program is still there, counting, with its icon and its
// keys. Then Windows asks again and ends the session: the program ends, its count kept as it
// was last changed.
TEST(SessionEndRealProgram, ACancelledEndChangesNothingAndAnEndKeepsTheCount)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string folder = NewTempFolder();
    CopyFileA(ProductExePath().c_str(), (folder + "Mivo.exe").c_str(), FALSE);
    SettingsRecord record = DefaultRecord();
    record.ShowTimeUpWindow = 0;
    record.MinimiseToTray = 1;
    record.CountUntil = 0; // reversed, it counts up to the set time
    record.HotKeys[HotKeyStartStop] = HotKeyWord(VK_F7, HotKeyControl | HotKeyShift);
    record.HotKeys[HotKeyReset] = HotKeyWord(VK_F8, HotKeyControl | HotKeyShift);
    WriteBytes(folder + "dMivo.dat", SettingsImage(record));
    DWORD id = 0;
    const HANDLE process = StartProgram(folder + "Mivo.exe", " /m=5 b g", folder, "", id);
    ASSERT_NE(process, nullptr);
    const HWND window = MainWindowOf(id, 20000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RunningInFile(folder); }, 20000));
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window) && HasTrayIcon(window); }, 20000))
        << "in the tray";
    ASSERT_TRUE(KeyHeldElsewhere(VK_F7));
    ASSERT_TRUE(KeyHeldElsewhere(VK_F8));

    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &answer),
              0);
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the session may end";
    ASSERT_NE(SendMessageTimeoutA(window, WM_ENDSESSION, FALSE, 0, SMTO_NORMAL, 20000, &answer), 0);
    EXPECT_TRUE(HasTrayIcon(window)) << "its icon";
    EXPECT_TRUE(KeyHeldElsewhere(VK_F7)) << "its keys";
    EXPECT_TRUE(KeyHeldElsewhere(VK_F8));
    const std::wstring first = ClockValue(window);
    EXPECT_TRUE(PumpUntil(
        [&] {
            const uint32_t now = Milliseconds(ClockValue(window));
            return now != 0 && now + 1000 <= Milliseconds(first);
        },
        20000))
        << "still counting from " << std::string(first.begin(), first.end());
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "running";

    // Counting up now; the session's end keeps that.
    SendMessageTimeoutA(window, WM_COMMAND, CmdReverse, 0, SMTO_NORMAL, 20000, &answer);
    ASSERT_NE(SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &answer),
              0);
    SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 20000, &answer);
    EXPECT_EQ(WaitForSingleObject(process, 20000), static_cast<DWORD>(WAIT_OBJECT_0)) << "ended";
    KeptCount kept;
    ASSERT_TRUE(KeptInFile(folder, kept));
    EXPECT_EQ(kept.Flags, KeptRunning) << "running, counting up";
    EXPECT_EQ(kept.Target, 300000u);
    EXPECT_FALSE(KeyHeldElsewhere(VK_F7)) << "its keys let go";
    TerminateProcess(process, 0);
    CloseHandle(process);
    if (SUCCEEDED(com)) CoUninitialize();
}

} // namespace
