// A count that outlives the program, in the real program: kept in the settings file when it
// changes, brought back at the next start, and never an action carried out late unasked.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "alarm/alarm_win.h"
#include "app/startup_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "count/counting.h"
#include "count/keep.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "ground/process_win.h"
#include "system/counting_win.h"
#include "system/keep_win.h"
#include "tests/win/harness_win.h"
#include "text/text.h"

namespace
{

uint32_t Locked(const uint32_t& value)
{
    CountLockGuard lock;
    return value;
}

// A settings file whose kept count is a countdown of `target` that started `ago` ms ago.
SettingsRecord WithRunningCount(uint32_t target, uint64_t ago)
{
    SettingsRecord record = DefaultRecord();
    record.ShowTimeUpWindow = 0;
    record.FlashDisplay = 0;
    KeptCount kept = {};
    kept.Flags = KeptRunning | KeptDown;
    kept.Target = target;
    kept.KeptAt = WallClock() - ago / 2;
    kept.Count = WallClock() - ago;
    WriteKeptCount(record, kept);
    return record;
}

std::vector<UINT> ExitCalls;
BOOL WINAPI RecordExitWindows(UINT flags, DWORD)
{
    ExitCalls.push_back(flags);
    return TRUE;
}

struct Question
{
    std::string message, first, second;
};

// A file to run whose time was up an hour ago, while the program was closed: it is not run;
// the time-up window says when the time was up and asks; "Run Now" runs it, once. The answer
// does what was asked: the action set to a shutdown while the question was open shuts nothing
// down.
TEST(KeptCount, AFileWhoseTimeCameWhileClosedRunsOnlyWhenTold)
{
    ExitWindowsProc = RecordExitWindows;
    ExitCalls.clear();
    const std::string folder = NewTempFolder();
    const std::string marker = MarkerProgram(folder);
    ASSERT_FALSE(marker.empty());
    MarkerMode mode;
    SettingsRecord record = WithRunningCount(60000, 3600000);
    record.AlarmAction = 4;
    CopyText(marker.c_str(), record.AlarmPath);
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", SettingsImage(record)).empty());
    bool ranBeforeTheAnswer = true;
    Question seen;
    AsUser([&] {
        const HWND prompt = WaitForWindow("Mivo 1.9", 20000);
        if (prompt == nullptr) return;
        Sleep(500); // a file run unasked would have started by now
        ranBeforeTheAnswer = FileExists(folder + "marker.txt");
        seen.message = WindowText(GetDlgItem(prompt, 1601));
        seen.first = WindowText(GetDlgItem(prompt, IDOK));
        seen.second = WindowText(GetDlgItem(prompt, IDCANCEL));
        {
            // The Actions page, while the question waits.
            CountLockGuard lock;
            Settings.AlarmAction = 5;
            CopyText("C:\\elsewhere.exe", Settings.AlarmPath);
        }
        EXPECT_TRUE(WaitUntilEnabled(GetDlgItem(prompt, IDOK)));
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(ranBeforeTheAnswer);
    EXPECT_EQ(seen.message.rfind("Time was up at ", 0), 0u) << seen.message;
    EXPECT_NE(seen.message.find(" while Mivo was closed."), std::string::npos) << seen.message;
    EXPECT_EQ(seen.first, "Run Now");
    EXPECT_EQ(seen.second, "Cancel");
    EXPECT_TRUE(PumpUntil([&] { return FileExists(folder + "marker.txt"); }, 20000));
    PumpMessagesFor(1000);
    EXPECT_EQ(ReadBytes(folder + "marker.txt"), "ran") << "once";
    EXPECT_EQ(Locked(Count.TimeIsUp), 0u);
    EXPECT_TRUE(ExitCalls.empty()) << "what was asked was a file to run";
}

// A shutdown whose time came while closed calls nothing until "Shut Down Now"; carried out, it
// leaves no kept count behind, in memory or in the file, not even after the session's last save.
// It shuts down although the action was set to a beep while the question was open.
TEST(KeptCount, AShutdownFoundAtStartWaitsAndLeavesNoCountBehind)
{
    SettingsRecord record = WithRunningCount(60000, 3600000);
    record.AlarmAction = 5;
    ExitWindowsProc = RecordExitWindows;
    ExitCalls.clear();
    const std::string folder = StartInTempFolder("Mivo.exe", SettingsImage(record));
    ASSERT_FALSE(folder.empty());
    bool calledBeforeTheAnswer = true;
    AsUser([&] {
        const HWND prompt = WaitForWindow("Mivo 1.9", 20000);
        if (prompt == nullptr) return;
        Sleep(500);
        calledBeforeTheAnswer = !ExitCalls.empty();
        EXPECT_EQ(WindowText(GetDlgItem(prompt, IDOK)), "Shut Down Now");
        {
            CountLockGuard lock;
            Settings.AlarmAction = 0;
        }
        EXPECT_TRUE(WaitUntilEnabled(GetDlgItem(prompt, IDOK)));
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(calledBeforeTheAnswer);
    EXPECT_TRUE(PumpUntil([] { return !ExitCalls.empty(); }, 10000));
    KeptCount kept;
    EXPECT_FALSE(KeptInFile(folder, kept)) << "the next start finds no count";
    EXPECT_FALSE(ReadKeptCount(Settings, kept));
    SendMessageA(MainWindow, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(KeptInFile(folder, kept)) << "not even the session's last save keeps one";
    EXPECT_EQ(ExitCalls.size(), 1u);
}

// The settings file `image` with its kept bytes cleared and every other byte as it was.
std::string WithoutKeptBytes(std::string image)
{
    const size_t at = SettingsMagicSize + offsetof(SettingsRecord, KeptBytes);
    for (size_t i = 0; i < sizeof(SettingsRecord::KeptBytes); ++i)
        image[at + i] = 0;
    return image;
}

// A time, or g, b or f, given on the command line starts afresh: the kept count is dropped, in
// the file too, at once; every other byte of the file waits for the next save, the command
// line's time and direction included.
class CommandLineDrop : public testing::TestWithParam<const char*>
{
};

TEST_P(CommandLineDrop, TheKeptCountIsGoneFromTheFileAtOnce)
{
    const std::string commandLine = GetParam();
    SettingsRecord record = WithRunningCount(600000, 60000);
    record.CountDirection = 0;
    record.SetTime = 420000;
    const std::string image = SettingsImage(record);
    const std::string folder = StartInTempFolder(commandLine.c_str(), image);
    ASSERT_FALSE(folder.empty());
    KeptCount kept;
    EXPECT_TRUE(PumpUntil([&] { return !KeptInFile(folder, kept); }, 10000))
        << "gone from the file";
    EXPECT_TRUE(ReadBytes(folder + "dMivo.dat") == WithoutKeptBytes(image))
        << "nothing else written";
    EXPECT_FALSE(ReadKeptCount(Settings, kept));
    CountLockGuard lock;
    EXPECT_EQ(Count.Running, 0u);
    EXPECT_EQ(Count.TargetTime, commandLine.find("/m=5") != std::string::npos ? 300000u : 420000u)
        << "the time of the command line or the set time, never the kept count's";
}

// (A start, g, keeps the count it starts at once.)
INSTANTIATE_TEST_SUITE_P(KeptCount, CommandLineDrop,
                         testing::Values("Mivo.exe /m=5", "Mivo.exe f", "Mivo.exe b"));

// Start-up read the wall clock before the window was made; the count it brings back starts
// where the clock says it is when it is brought back, however long the window took.
TEST(KeptCount, AResumedCountStartsWhereTheClockIsWhenItIsBroughtBack)
{
    SettingsRecord record = DefaultRecord();
    record.ShowTimeUpWindow = 0;
    record.FlashDisplay = 0;
    KeptCount kept = {};
    kept.Flags = KeptRunning | KeptDown;
    kept.Target = 600000;
    const uint64_t started = WallClock() - 60000;
    kept.Count = started;
    kept.KeptAt = started + 1000;
    WriteKeptCount(record, kept);
    const std::string folder = NewTempFolder();
    WriteBytes(folder + "dMivo.dat", SettingsImage(record));
    PinFolders(folder.c_str(), folder.c_str());
    ASSERT_TRUE(PrepareStart("Mivo.exe"));
    Sleep(2000); // a window slow to come
    ASSERT_TRUE(OpenMainWindow());
    uint64_t before, after;
    uint32_t elapsed, running;
    {
        CountLockGuard lock;
        before = WallClock();
        elapsed = ElapsedCount(GetTickCount());
        after = WallClock();
        running = Count.Running;
    }
    EXPECT_EQ(running, 1u);
    // The two clocks are read a few milliseconds apart, in steps of up to 16 ms.
    constexpr uint64_t Slack = 50;
    EXPECT_GE(elapsed + Slack, before - started);
    EXPECT_LE(elapsed, after - started + Slack);
}

// A keeping that finds the settings file held by another program as it reads it (without
// letting it be replaced) is not lost: the count is kept again once the file is free.
TEST(KeptCount, AKeepingThatFindsTheFileHeldTriesAgain)
{
    const std::string folder = StartInTempFolder("Mivo.exe /m=5 b", DefaultSettingsImage());
    ASSERT_FALSE(folder.empty());
    PumpMessagesFor(1200);
    const HANDLE reader = CreateFileA((folder + "dMivo.dat").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const uint32_t before = SettingsSaves;
    Command(CmdStartStop);
    EXPECT_TRUE(PumpUntil([&] { return SettingsSaves > before; }));
    KeptCount kept;
    EXPECT_FALSE(KeptInFile(folder, kept) && (kept.Flags & KeptRunning) != 0)
        << "the file was held: nothing could be written";
    CloseHandle(reader);
    EXPECT_TRUE(PumpUntil(
        [&] { return KeptInFile(folder, kept) && (kept.Flags & KeptRunning) != 0; }, 20000))
        << "kept once the file is free";
}

// A keeping that finds the file held by a reader that lets nobody replace it is tried
// again a second later by the keeping's own timer: the window's thread must not also sleep on
// the replace (a second at every try, eleven times for one change of the count).
TEST(KeptCount, AKeepingAgainstAHeldFileDoesNotSleepOnTheWindowsThread)
{
    const std::string folder = StartInTempFolder("Mivo.exe /m=5 b", DefaultSettingsImage());
    ASSERT_FALSE(folder.empty());
    const HANDLE reader = CreateFileA((folder + "dMivo.dat").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    LONG& tries = const_cast<LONG&>(BusyTries[static_cast<uint32_t>(FileUse::Replace)]);
    const LONG before = InterlockedCompareExchange(&tries, 0, 0);
    const uint32_t saves = SettingsSaves;
    Command(CmdStartStop);
    EXPECT_TRUE(PumpUntil([&] { return SettingsSaves > saves; }));
    const LONG slept = InterlockedCompareExchange(&tries, 0, 0) - before;
    CloseHandle(reader);
    EXPECT_EQ(slept, 0) << "pauses of 50 ms on the window's thread for one keeping";
}

// A keeping writes the kept bytes alone: every other byte as the file holds it, even bytes
// another program changed behind the keeper's back; the window's placement and a change made
// in memory (the context menu's Mute) wait for the whole save at exit.
TEST(KeptCount, AKeepingWritesTheKeptBytesAloneAndEveryOtherByteAsTheFileHoldsIt)
{
    SettingsRecord record = DefaultRecord();
    record.ShowTimeUpWindow = 0;
    record.FlashDisplay = 0;
    const std::string folder = StartInTempFolder("Mivo.exe /m=5 b", SettingsImage(record));
    ASSERT_FALSE(folder.empty());
    PumpMessagesFor(1200);
    SettingsRecord elsewhere = record;
    elsewhere.SetTime = 123000;
    std::strcpy(elsewhere.HeaderText, "Changed elsewhere");
    elsewhere.Reserved2764[7] = 0x5A;
    const std::string theirs = SettingsImage(elsewhere);
    WriteBytes(folder + "dMivo.dat", theirs);
    {
        CountLockGuard lock;
        Settings.Mute = 1;
    }

    const uint32_t before = SettingsSaves;
    Command(CmdStartStop);
    KeptCount kept;
    ASSERT_TRUE(
        PumpUntil([&] { return KeptInFile(folder, kept) && (kept.Flags & KeptRunning) != 0; }));
    EXPECT_EQ(SettingsSaves, before + 1);
    EXPECT_EQ(kept.Target, 300000u);
    EXPECT_EQ(kept.Flags, KeptRunning | KeptDown);
    const std::string image = ReadBytes(folder + "dMivo.dat");
    ASSERT_EQ(image.size(), theirs.size());
    // With the count come the settings it is brought back by: the five minutes and the
    // direction the command line set, not the time written elsewhere (a crash now would
    // otherwise bring back a count of 5 minutes that repeats as one of 2:03). Nothing else.
    SettingsRecord expected = elsewhere;
    std::memcpy(expected.KeptBytes,
                image.data() + SettingsMagicSize + offsetof(SettingsRecord, KeptBytes),
                sizeof expected.KeptBytes);
    expected.SetTime = 300000;
    expected.CountDirection = 1;
    {
        CountLockGuard lock;
        expected.SelectedTime = Settings.SelectedTime;
    }
    const std::string wanted = SettingsImage(expected);
    for (size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(image[i], wanted[i]) << "file offset " << i;

    // The whole save at exit brings the rest.
    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    SettingsRecord saved = {};
    const std::string last = ReadBytes(folder + "dMivo.dat");
    ASSERT_EQ(last.size(), SettingsFileSize);
    std::memcpy(&saved, last.data() + SettingsMagicSize, sizeof saved);
    EXPECT_EQ(saved.Mute, 1u);
    EXPECT_EQ(saved.WindowPlacement.length, 44u);
}

// A keeping that finds no settings file (the user deleted it) writes the record as it was
// read at start-up around the count and what it is brought back by, not what memory holds since.
TEST(KeptCount, AKeepingWithoutAFileWritesTheRecordAsLastRead)
{
    SettingsRecord record = DefaultRecord();
    record.ShowTimeUpWindow = 0;
    record.FlashDisplay = 0;
    const std::string folder = StartInTempFolder("Mivo.exe /m=5 b", SettingsImage(record));
    ASSERT_FALSE(folder.empty());
    PumpMessagesFor(1200);
    ASSERT_TRUE(DeleteFileA((folder + "dMivo.dat").c_str()));
    {
        CountLockGuard lock;
        Settings.Mute = 1;
    }
    Command(CmdStartStop);
    KeptCount kept;
    ASSERT_TRUE(
        PumpUntil([&] { return KeptInFile(folder, kept) && (kept.Flags & KeptRunning) != 0; }));
    SettingsRecord written = {};
    const std::string image = ReadBytes(folder + "dMivo.dat");
    std::memcpy(&written, image.data() + SettingsMagicSize, sizeof written);
    // The count comes with the time and direction the command line gave it; nothing else that
    // changed since start-up.
    SettingsRecord expected = record;
    std::memcpy(expected.KeptBytes, written.KeptBytes, sizeof expected.KeptBytes);
    expected.SetTime = 300000;
    expected.CountDirection = 1;
    {
        CountLockGuard lock;
        expected.SelectedTime = Settings.SelectedTime;
    }
    EXPECT_EQ(std::memcmp(&written, &expected, sizeof expected), 0)
        << "Mute " << written.Mute << ", placement length " << written.WindowPlacement.length;
}

std::vector<std::wstring> RestartCalls;

HRESULT WINAPI RecordRegisterRestart(PCWSTR commandLine, DWORD flags)
{
    RestartCalls.push_back(std::wstring(L"register '") + commandLine + L"' " +
                           std::to_wstring(flags));
    return S_OK;
}
HRESULT WINAPI RecordUnregisterRestart()
{
    RestartCalls.push_back(L"unregister");
    return S_OK;
}

// The counting thread's first pass made before the start-up brings the kept count back, as it
// does when the window's thread is slow to place the window: the start still resumes nothing,
// so it writes nothing.
uint32_t PassesBeforePlacement;
BOOL WINAPI PlaceAfterTheFirstPass(HWND window, const WINDOWPLACEMENT* placement)
{
    const DWORD start = GetTickCount();
    while (Locked(CountingPasses) == 0 && GetTickCount() - start < WindowPatience)
        Sleep(1);
    PassesBeforePlacement = Locked(CountingPasses);
    return SetWindowPlacement(window, placement);
}

// After a start that resumed nothing, stopped: a second counting pass, by which time the thread
// has carried out all the first one asked for and what it posted waits in the queue; then the
// window has taken it, and nothing was written.
void ExpectTheStartWroteNothing(const std::string& folder, const std::string& image)
{
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(Locked(Count.Running), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Locked(CountingPasses) >= 1; }));
    const uint32_t passes = Locked(CountingPasses);
    WakeCountingThread();
    ASSERT_TRUE(PumpUntil([&] { return Locked(CountingPasses) > passes; }));
    PumpMessages();
    EXPECT_EQ(SettingsSaves, 0u) << "a start that resumes nothing writes nothing";
    EXPECT_TRUE(ReadBytes(folder + "dMivo.dat") == image) << "the file is as it was";
}

TEST(KeptCount, AStartThatResumesNothingWritesNothingWhateverTheThreadDoesFirst)
{
    SettingsRecord record = DefaultRecord();
    record.RememberPosition = 1;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = {100, 80, 100 + 480, 80 + 320};
    std::memcpy(&record.WindowPlacement, &placement, sizeof placement);
    const std::string image = SettingsImage(record);
    SetWindowPlacementProc = PlaceAfterTheFirstPass;
    const std::string folder = StartInTempFolder("Mivo.exe", image);
    SetWindowPlacementProc = SetWindowPlacement;
    ASSERT_GE(PassesBeforePlacement, 1u) << "the thread's first pass came before the resume";
    ExpectTheStartWroteNothing(folder, image);
}

// The same for a plain start, the threads taking their turns as they come.
TEST(KeptCount, APlainStartThatResumesNothingWritesNothing)
{
    const std::string image = DefaultSettingsImage();
    ExpectTheStartWroteNothing(StartInTempFolder("Mivo.exe", image), image);
}

// "Resume the count after a restart" unticked: nothing resumed, nothing kept, nothing written
// for the count, no restart asked for.
TEST(KeptCount, ForgetCountKeepsNothing)
{
    SettingsRecord record = WithRunningCount(600000, 60000);
    record.ForgetCount = 1;
    RestartCalls.clear();
    RegisterRestartProc = RecordRegisterRestart;
    UnregisterRestartProc = RecordUnregisterRestart;
    const std::string folder = StartInTempFolder("Mivo.exe", SettingsImage(record));
    ASSERT_FALSE(folder.empty());
    PumpMessagesFor(300);
    EXPECT_EQ(Locked(Count.Running), 0u) << "not resumed";
    const uint32_t before = SettingsSaves;
    Command(CmdStartStop);
    PumpMessagesFor(1500);
    EXPECT_EQ(SettingsSaves, before);
    EXPECT_TRUE(RestartCalls.empty());
    SaveWithKeptCount(); // as at exit
    KeptCount kept;
    EXPECT_FALSE(KeptInFile(folder, kept));
}

// Holds the keeper's mutex of a folder from a thread of its own, as a keeper in another process
// would: a mutex is its owner's again and again, so the test's own thread cannot stand in.
struct OtherKeeper
{
    HANDLE mutex = nullptr;
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread owner;

    explicit OtherKeeper(const std::string& folder)
    {
        char name[64];
        KeeperMutexNameOf(folder.c_str(), name);
        const HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        owner = std::thread([this, &name, taken] {
            mutex = CreateMutexA(nullptr, TRUE, name);
            SetEvent(taken);
            WaitForSingleObject(release, INFINITE);
            ReleaseMutex(mutex);
        });
        WaitForSingleObject(taken, INFINITE);
        CloseHandle(taken);
    }
    ~OtherKeeper()
    {
        SetEvent(release);
        owner.join();
        if (mutex != nullptr) CloseHandle(mutex);
        CloseHandle(release);
    }
};

// A second copy, started while another owns the keeper's mutex: it resumes nothing, keeps
// nothing of its own, and when it saves, the kept bytes are the file's as they are then, the
// keeper's count, never its own.
TEST(KeptCount, ASecondCopyLeavesTheKeepersCountAlone)
{
    const std::string folder = NewTempFolder();
    OtherKeeper keeper(folder);
    ASSERT_NE(keeper.mutex, nullptr);
    ASSERT_FALSE(
        StartInFolder(folder, "Mivo.exe", SettingsImage(WithRunningCount(600000, 60000))).empty());
    EXPECT_EQ(Locked(Count.Running), 0u) << "not resumed";

    // The keeper writes a count of its own meanwhile.
    SettingsRecord theirs = WithRunningCount(900000, 1000);
    WriteBytes(folder + "dMivo.dat", SettingsImage(theirs));
    Command(CmdStartStop);
    Command(CmdReverse);
    SaveWithKeptCount();
    KeptCount kept;
    ASSERT_TRUE(KeptInFile(folder, kept));
    EXPECT_EQ(kept.Target, 900000u);
    EXPECT_EQ(std::memcmp(Settings.KeptBytes, theirs.KeptBytes, sizeof theirs.KeptBytes), 0);
}

// A second copy's whole save (its close) writes the keeper's kept count with the settings that
// count is brought back by as the keeper left them, not its own: after a crash of the keeper,
// its count must not come back with another copy's set time, direction and action.
TEST(KeptCount, ASecondCopysSaveLeavesTheKeepersCountWithItsRules)
{
    const std::string folder = NewTempFolder();
    OtherKeeper keeper(folder);
    ASSERT_NE(keeper.mutex, nullptr);
    ASSERT_FALSE(StartInFolder(folder, "Mivo.exe /m=7", SettingsImage(DefaultRecord())).empty());
    SettingsRecord theirs = WithRunningCount(900000, 1000);
    theirs.SetTime = 900000;
    theirs.AlarmAction = 5;
    WriteBytes(folder + "dMivo.dat", SettingsImage(theirs));
    SaveWithKeptCount();
    const std::string image = ReadBytes(folder + "dMivo.dat");
    ASSERT_EQ(image.size(), SettingsFileSize);
    SettingsRecord file;
    std::memcpy(&file, image.data() + SettingsMagicSize, sizeof file);
    KeptCount kept;
    ASSERT_TRUE(ReadKeptCount(file, kept));
    EXPECT_EQ(kept.Target, 900000u) << "the keeper's count";
    EXPECT_EQ(file.SetTime, theirs.SetTime) << "the keeper's set time, not the second copy's";
    EXPECT_EQ(file.AlarmAction, theirs.AlarmAction) << "and its action";
}

int Writes;
BOOL WINAPI CountWrites(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written,
                        LPOVERLAPPED overlapped)
{
    ++Writes;
    return WriteFile(file, bytes, size, written, overlapped);
}

// A copy that is not the keeper and cannot read the keeper's bytes as it saves (the file held
// without read sharing, though it may be replaced) saves nothing: never the bytes it loaded at
// start-up over the keeper's newer count.
TEST(KeptCount, ASecondCopyThatCannotReadTheKeptBytesSavesNothing)
{
    const std::string folder = NewTempFolder();
    OtherKeeper keeper(folder);
    ASSERT_NE(keeper.mutex, nullptr);
    ASSERT_FALSE(
        StartInFolder(folder, "Mivo.exe", SettingsImage(WithRunningCount(600000, 60000))).empty());
    const std::string theirs = SettingsImage(WithRunningCount(900000, 1000));
    WriteBytes(folder + "dMivo.dat", theirs);
    const HANDLE held = CreateFileA((folder + "dMivo.dat").c_str(), GENERIC_READ, FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string said;
    WriteFileProc = CountWrites;
    Writes = 0;
    AsUser(
        [&] {
            const HWND box = WaitForWindow(ProgramCaption, 20000);
            if (box == nullptr) return;
            said = WindowText(GetDlgItem(box, 0xFFFF));
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [] { EXPECT_FALSE(SaveWithKeptCount()); });
    WriteFileProc = WriteFile;
    CloseHandle(held);
    // Nothing even tried: the file's own refusal of a replace must not be what saves the count.
    EXPECT_EQ(Writes, 0);
    EXPECT_EQ(ReadBytes(folder + "dMivo.dat"), theirs);
    EXPECT_NE(said.find("could not save"), std::string::npos) << said;
}

// The same folder reached by another path: under Wine, drive Z: is the whole Linux tree, drive
// C: a folder in it.
std::string ByDriveZ(const std::string& folder)
{
    char prefix[MAX_PATH] = {};
    if (GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix) == 0) return {};
    std::string z = std::string("Z:") + prefix + "/drive_c" + folder.substr(2);
    for (char& c : z)
        if (c == '/') c = '\\';
    return z;
}

// Copies in two folders each keep the count of their own settings file; the same folder named
// in other letters or by another path is the same file, and the same keeper.
TEST(KeptCount, EachDataFolderHasAKeeperOfItsOwn)
{
    const std::string one = NewTempFolder(), two = NewTempFolder();
    char a[64], b[64], upper[64], z[64], missing[64], missingUpper[64];
    KeeperMutexNameOf(one.c_str(), a);
    KeeperMutexNameOf(two.c_str(), b);
    std::string lower = one;
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    KeeperMutexNameOf(lower.c_str(), upper);
    const std::string byZ = ByDriveZ(one);
    ASSERT_TRUE(FileExists(byZ)) << byZ;
    KeeperMutexNameOf(byZ.c_str(), z);
    EXPECT_STRNE(a, b);
    EXPECT_STREQ(a, upper);
    EXPECT_STREQ(a, z) << byZ;
    EXPECT_EQ(std::string(a).rfind("Local\\Mivo.KeptCount.", 0), 0u) << a;
    // A folder that cannot be asked is told by its name, in any letters.
    KeeperMutexNameOf("C:\\No Such Folder\\Mivo\\", missing);
    KeeperMutexNameOf("c:\\no such folder\\MIVO\\", missingUpper);
    EXPECT_STREQ(missing, missingUpper);
    EXPECT_STRNE(missing, a);

    // Another folder's keeper running: this copy keeps and resumes its own count.
    const std::string elsewhere = NewTempFolder();
    OtherKeeper other(elsewhere);
    ASSERT_FALSE(
        StartInTempFolder("Mivo.exe", SettingsImage(WithRunningCount(600000, 60000))).empty());
    EXPECT_TRUE(PumpUntil([] { return Locked(Count.Running) != 0; })) << "resumed";
}

// A copy that cannot have the keeper's mutex at all (the name taken by another kind of object,
// access refused) keeps nothing: it resumes nothing and never writes a count of its own.
TEST(KeptCount, ACopyWithoutTheMutexKeepsNothing)
{
    const std::string folder = NewTempFolder();
    char name[64];
    KeeperMutexNameOf(folder.c_str(), name);
    const HANDLE squatter = CreateEventA(nullptr, TRUE, FALSE, name);
    ASSERT_NE(squatter, nullptr);
    const SettingsRecord record = WithRunningCount(600000, 60000);
    ASSERT_FALSE(StartInFolder(folder, "Mivo.exe", SettingsImage(record)).empty());
    EXPECT_EQ(Locked(Count.Running), 0u) << "not resumed";
    Command(CmdStartStop);
    SaveWithKeptCount();
    const std::string image = ReadBytes(folder + "dMivo.dat");
    ASSERT_EQ(image.size(), SettingsFileSize);
    EXPECT_EQ(std::memcmp(image.data() + SettingsMagicSize + offsetof(SettingsRecord, KeptBytes),
                          record.KeptBytes, sizeof record.KeptBytes),
              0)
        << "the file's kept bytes as they were";
    CloseHandle(squatter);
}

// The file is written when the count changes, at most once a second (the last state is the
// one written), never as a count runs on; Windows is asked to restart the program while a
// count runs, and no longer when it stops.
TEST(KeptCount, TheFileIsWrittenWhenTheCountChangesAndNeverPerTick)
{
    RegisterRestartProc = RecordRegisterRestart;
    UnregisterRestartProc = RecordUnregisterRestart;
    SettingsRecord record = DefaultRecord();
    record.CountUntil = 0; // reversed, it counts up to the set time
    const std::string folder = StartInTempFolder("Mivo.exe /m=5 b", SettingsImage(record));
    ASSERT_FALSE(folder.empty());
    PumpMessagesFor(1200);
    const uint32_t before = SettingsSaves;
    Command(CmdStartStop);
    EXPECT_TRUE(PumpUntil([&] { return SettingsSaves == before + 1; }));
    KeptCount kept;
    ASSERT_TRUE(KeptInFile(folder, kept));
    EXPECT_EQ(kept.Flags, KeptRunning | KeptDown);
    PumpMessagesFor(3000);
    EXPECT_EQ(SettingsSaves, before + 1) << "the count ran on: nothing to write";

    // Three changes within a second: one write at once, one when the second is over, holding
    // the last of them.
    Command(CmdReverse);
    Command(CmdReverse);
    Command(CmdReverse);
    EXPECT_EQ(SettingsSaves, before + 2);
    EXPECT_TRUE(PumpUntil([&] { return SettingsSaves == before + 3; }));
    PumpMessagesFor(1500);
    EXPECT_EQ(SettingsSaves, before + 3);
    ASSERT_TRUE(KeptInFile(folder, kept));
    EXPECT_EQ(kept.Flags, KeptRunning) << "three Reverses: counting up";

    Command(CmdStartStop);
    EXPECT_TRUE(PumpUntil([&] { return SettingsSaves == before + 4; }));
    PumpMessagesFor(1500);
    EXPECT_EQ(SettingsSaves, before + 4) << "a stopped program writes nothing";
    ASSERT_TRUE(KeptInFile(folder, kept));
    EXPECT_EQ(kept.Flags & KeptRunning, 0u);
    EXPECT_EQ(RestartCalls, (std::vector<std::wstring>{L"register '' 3", L"unregister"}));
}

struct RealProgram
{
    std::string folder = NewTempFolder();
    HANDLE process = nullptr;
    HWND window = nullptr;

    RealProgram()
    {
        CopyFileA(ProductExePath().c_str(), (folder + "Mivo.exe").c_str(), FALSE);
        SettingsRecord record = DefaultRecord();
        record.ShowTimeUpWindow = 0;
        WriteBytes(folder + "dMivo.dat", SettingsImage(record));
    }
    // Another copy of the same program, with the same settings file.
    explicit RealProgram(const RealProgram& beside) : folder(beside.folder) {}
    ~RealProgram() { End(); }

    bool Start(const char* arguments)
    {
        DWORD id = 0;
        process = StartProgram(folder + "Mivo.exe", arguments, folder, "", id);
        window = process != nullptr ? MainWindowOf(id, 20000) : nullptr;
        return window != nullptr;
    }
    void End()
    {
        if (process == nullptr) return;
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 20000);
        CloseHandle(process);
        process = nullptr;
    }
    void Close()
    {
        PostMessageA(window, WM_CLOSE, 0, 0);
        WaitForSingleObject(process, 20000);
        CloseHandle(process);
        process = nullptr;
    }
};

// A count started with "/m=5 b g" on a file without a placement, minimised to the tray and
// closed from there: the count was kept as it ran, but the placement waits for a whole save,
// and a window in the tray has none to give, so the file keeps the old one.
TEST(KeptCountRealProgram, ClosedFromTheTrayTheFileKeepsItsOldPlacement)
{
    RealProgram mivo;
    SettingsRecord record = DefaultRecord();
    record.ShowTimeUpWindow = 0;
    record.MinimiseToTray = 1;
    WriteBytes(mivo.folder + "dMivo.dat", SettingsImage(record));
    ASSERT_TRUE(mivo.Start("/m=5 b g"));
    KeptCount kept;
    ASSERT_TRUE(PumpUntil(
        [&] { return KeptInFile(mivo.folder, kept) && (kept.Flags & KeptRunning) != 0; }, 20000));
    ShowWindow(mivo.window, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(mivo.window); }, 20000));
    mivo.Close();
    const std::string image = ReadBytes(mivo.folder + "dMivo.dat");
    ASSERT_EQ(image.size(), SettingsFileSize);
    SettingsRecord saved = {};
    std::memcpy(&saved, image.data() + SettingsMagicSize, sizeof saved);
    EXPECT_EQ(saved.WindowPlacement.length, 0u);
    ASSERT_TRUE(ReadKeptCount(saved, kept));
    EXPECT_EQ(kept.Flags, KeptRunning | KeptDown) << "the count still kept at exit";
}

// A two-minute countdown started, its process ended without a word 5 s later, started again:
// it runs, where the wall clock says it is, within a second.
TEST(KeptCountRealProgram, ACountEndedWithItsProcessRunsOnWhereTheClockSays)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    RealProgram mivo;
    const uint64_t before = WallClock();
    ASSERT_TRUE(mivo.Start(" /m=2 b g"));
    KeptCount kept;
    ASSERT_TRUE(PumpUntil([&] { return KeptInFile(mivo.folder, kept); }, 20000));
    const uint64_t after = WallClock(); // the start lies between `before` and here
    PumpMessagesFor(5000);
    mivo.End();

    ASSERT_TRUE(mivo.Start(""));
    std::wstring first, second;
    uint64_t readBefore = 0, readAfter = 0;
    // Read while it shows a running count (the first pass may still be to come).
    EXPECT_TRUE(PumpUntil(
        [&] {
            readBefore = WallClock();
            first = ClockValue(mivo.window);
            readAfter = WallClock();
            return Milliseconds(first) != 0 && Milliseconds(first) < 119000;
        },
        20000))
        << std::string(first.begin(), first.end());
    const int64_t shown = Milliseconds(first);
    const int64_t most = 120000 - static_cast<int64_t>(readBefore - after);
    const int64_t least = 120000 - static_cast<int64_t>(readAfter - before);
    EXPECT_LE(shown, most + 1000);
    EXPECT_GE(shown, least - 1000);
    PumpMessagesFor(1500);
    second = ClockValue(mivo.window);
    EXPECT_LT(Milliseconds(second), Milliseconds(first)) << "still running";
    mivo.Close();
    if (SUCCEEDED(com)) CoUninitialize();
}

// The keeper counting, a second copy started beside it, the keeper closed: a copy started then
// resumes the keeper's count, whatever still runs beside it.
TEST(KeptCountRealProgram, ACopyStartedAfterTheKeeperClosedResumesItsCount)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    RealProgram keeper;
    ASSERT_TRUE(keeper.Start(" /m=2 b g"));
    KeptCount kept;
    ASSERT_TRUE(PumpUntil(
        [&] { return KeptInFile(keeper.folder, kept) && (kept.Flags & KeptRunning) != 0; }, 20000));
    RealProgram second(keeper);
    ASSERT_TRUE(second.Start(""));
    // A keeping writes the count with the time and direction it is brought back by: a copy
    // that resumes nothing shows that time, set and stopped.
    EXPECT_EQ(ClockValue(second.window), L"02:00.0") << "the second copy resumes nothing";
    keeper.Close();

    RealProgram next(keeper);
    ASSERT_TRUE(next.Start(""));
    std::wstring first;
    EXPECT_TRUE(PumpUntil(
        [&] {
            first = ClockValue(next.window);
            return Milliseconds(first) != 0 && Milliseconds(first) < 119000;
        },
        20000))
        << std::string(first.begin(), first.end());
    EXPECT_TRUE(PumpUntil(
        [&] { return Milliseconds(ClockValue(next.window)) < Milliseconds(first); }, 20000))
        << "running";
    next.Close();
    second.Close();
    if (SUCCEEDED(com)) CoUninitialize();
}

// Stopped part-way and closed as usual: at the next start it is stopped at the same place.
TEST(KeptCountRealProgram, ACountStoppedPartWayComesBackStoppedThere)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    RealProgram mivo;
    ASSERT_TRUE(mivo.Start(" /m=2 b g"));
    PumpMessagesFor(1500);
    SendMessageA(mivo.window, WM_COMMAND, CmdStartStop, 0);
    const std::wstring stopped = ClockValue(mivo.window);
    ASSERT_LT(Milliseconds(stopped), 120000u);
    ASSERT_GT(Milliseconds(stopped), 100000u);
    mivo.Close();

    ASSERT_TRUE(mivo.Start(""));
    EXPECT_TRUE(PumpUntil([&] { return ClockValue(mivo.window) == stopped; }, 10000))
        << std::string(stopped.begin(), stopped.end());
    PumpMessagesFor(1000);
    EXPECT_EQ(ClockValue(mivo.window), stopped) << "stopped";
    mivo.Close();
    if (SUCCEEDED(com)) CoUninitialize();
}

// The digits of a shown count as one number: within one format it falls as a countdown runs
// and rises when the count starts a new period.
uint64_t DigitsOf(const std::wstring& shown)
{
    uint64_t value = 0;
    for (const wchar_t c : shown)
        if (c >= L'0' && c <= L'9') value = value * 10 + static_cast<uint64_t>(c - L'0');
    return value;
}

// A 3-second Repeat count runs period after period and the settings file stays as the first
// keeping wrote it, byte for byte: a count that goes on by itself writes nothing.
TEST(KeptCountRealProgram, ARepeatingCountWritesNothingAsItsPeriodsGoBy)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    RealProgram mivo;
    SettingsRecord record = DefaultRecord();
    record.ShowTimeUpWindow = 0;
    record.FlashDisplay = 0;
    record.RepeatSound = 0;
    record.Mute = 1;
    record.ThenAction = 2; // Repeat
    record.WaitMode = 0;
    WriteBytes(mivo.folder + "dMivo.dat", SettingsImage(record));
    ASSERT_TRUE(mivo.Start(" /s=3 b g"));
    KeptCount kept;
    ASSERT_TRUE(PumpUntil(
        [&] { return KeptInFile(mivo.folder, kept) && (kept.Flags & KeptRunning) != 0; }, 20000));
    // The start was the last change to the count: what it kept stays.
    const std::string keptFile = ReadBytes(mivo.folder + "dMivo.dat");
    // Three new periods seen: the shown count rises three times.
    int periods = 0;
    uint64_t last = DigitsOf(ClockValue(mivo.window));
    EXPECT_TRUE(PumpUntil(
        [&] {
            const uint64_t now = DigitsOf(ClockValue(mivo.window));
            if (now > last) ++periods;
            last = now;
            return periods >= 3;
        },
        60000))
        << periods << " new periods seen";
    EXPECT_TRUE(ReadBytes(mivo.folder + "dMivo.dat") == keptFile) << "the file was written again";
    mivo.Close();
    if (SUCCEEDED(com)) CoUninitialize();
}

// The real program started with a count kept in its file and a time on its command line: the
// kept bytes are cleared in the file at once, before any close, and the rest of the file is as
// it was; ended without a word then, it leaves no count to come back.
TEST(KeptCountRealProgram, ACountTheCommandLineDropsIsGoneFromTheFileAtOnce)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    RealProgram mivo;
    const std::string image = SettingsImage(WithRunningCount(600000, 60000));
    WriteBytes(mivo.folder + "dMivo.dat", image);
    ASSERT_TRUE(mivo.Start(" /m=5"));
    KeptCount kept;
    EXPECT_TRUE(PumpUntil([&] { return !KeptInFile(mivo.folder, kept); }, 20000))
        << "still in the file";
    EXPECT_TRUE(ReadBytes(mivo.folder + "dMivo.dat") == WithoutKeptBytes(image));
    mivo.End();
    EXPECT_FALSE(KeptInFile(mivo.folder, kept));
    if (SUCCEEDED(com)) CoUninitialize();
}

} // namespace
