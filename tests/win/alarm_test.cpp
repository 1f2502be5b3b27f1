/*
 * Tests the Windows alarm actions: which sound files go to the system's sound player and which to
 * a media-control window, the default beep when a sound cannot play, how one player is closed
 * before the next opens, random picks of sound files, the random number range, and the run-file,
 * shutdown, restart and mute actions, in this process and in a launched copy of Mivo.exe. A
 * thread-local creation hook records media-control windows as they are made. The beep and shutdown
 * calls go through replaceable procedure pointers, which the tests point at recorders so nothing
 * beeps or shuts down.
 */
#include <windows.h>

#include <vfw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "alarm/alarm_win.h"
#include "app/startup_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "ground/process_win.h"
#include "tests/win/harness_win.h"
#include "tests/win/sounds_win.h"
#include "text/text.h"

namespace
{

// Media-control windows made on this thread, seen as they are created; and whether any
// earlier one was still a window at that moment.
std::vector<HWND> PlayersMade;
// Set when a new media-control window is created while a recorded earlier one still exists, so a
// test can tell that the first player was gone before the second was made, not merely afterwards.
bool EarlierPlayerOpenAtCreation = false;

// A CBT hook sees HCBT_CREATEWND before the new window finishes creating, with its handle in
// wParam. The class name is compared case-insensitively, and every call is passed on through
// CallNextHookEx so other hooks still run.
LRESULT CALLBACK WatchCreations(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
    {
        // A class name longer than the buffer is cut short by GetClassNameA and then fails the
        // comparison, which only matters for other classes.
        char name[64] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        if (lstrcmpiA(name, "MCIWndClass") == 0)
        {
            // The earlier windows are checked before the new handle is added, so a window is never
            // compared with itself.
            for (HWND earlier : PlayersMade)
                if (IsWindow(earlier)) EarlierPlayerOpenAtCreation = true;
            PlayersMade.push_back(reinterpret_cast<HWND>(wParam));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Holds the hook for one scope. The default member initializer installs it before the constructor
// body clears the record, and the destructor removes it. Since it is bound to the current thread,
// only windows made on the test thread are counted.
struct CreationWatch
{
    HHOOK hook = SetWindowsHookExA(WH_CBT, WatchCreations, nullptr, GetCurrentThreadId());
    CreationWatch()
    {
        PlayersMade.clear();
        EarlierPlayerOpenAtCreation = false;
    }
    ~CreationWatch() { UnhookWindowsHookEx(hook); }
};

// Default settings with the display flash and the time-up window turned off, so a time-up does
// only the chosen action on the given path.
SettingsRecord Quiet(uint32_t action, const std::string& path)
{
    SettingsRecord record = DefaultRecord();
    record.AlarmAction = action;
    record.FlashDisplay = 0;
    record.ShowTimeUpWindow = 0;
    CopyText(path.c_str(), record.AlarmPath);
    return record;
}

TEST(AlarmSounds, WaveGoesToTheSoundPlayerEveryOtherPathToAMediaWindow)
{
    const std::string folder = StartInTempFolder();
    ASSERT_FALSE(folder.empty());
    for (const char* name : {"a.wav", "b.WAV", "c.Wav"})
        WriteBytes(folder + name, SilentWave());
    WriteBytes(folder + "tone.mp3", SilentMp3(OneSecondOfFrames));
    ASSERT_TRUE(CreateDirectoryA((folder + "Sounds.old").c_str(), nullptr));
    WriteBytes(folder + "Sounds.old\\bell", SilentMp3(OneSecondOfFrames));
    Settings.AlarmAction = 2;

    const struct
    {
        const char* name;
        size_t players;
    } cases[] = {{"a.wav", 0},
                 {"b.WAV", 0},
                 {"c.Wav", 0},
                 {"tone.mp3", 1},
                 // The extension is ".old\bell": not a wave.
                 {"Sounds.old\\bell", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CreationWatch watch;
        PerformAlarmAction((folder + c.name).c_str());
        // Lets any window creation that was posted rather than done at once happen before the
        // players are counted.
        PumpMessagesFor(50);
        EXPECT_EQ(PlayersMade.size(), c.players);
        if (c.players == 0)
        {
            EXPECT_EQ(SoundPlayerWindow, nullptr);
        }
        // Stopping after each case means the next case starts with no player. Each player window
        // made in this case must be destroyed by the stop.
        StopSoundPlayer();
        for (HWND player : PlayersMade)
            EXPECT_FALSE(IsWindow(player));
    }
}

// Each MessageBeep type the program asks for, collected through the beep seam in place of a real
// beep.
std::vector<UINT> Beeps;
BOOL WINAPI RecordBeep(UINT type)
{
    Beeps.push_back(type);
    return TRUE;
}

// A time-up must be heard: a sound file that cannot play, through the system's sound player or
// a media-control window, makes the default beep instead; one that plays makes none.
TEST(AlarmSounds, ASoundThatCannotPlayFallsBackToTheDefaultBeep)
{
    const std::string folder = StartInTempFolder();
    ASSERT_FALSE(folder.empty());
    MessageBeepProc = RecordBeep;
    const std::string wave = SilentWave();
    WriteBytes(folder + "tone.wav", wave);
    WriteBytes(folder + "tone.mp3", SilentMp3(OneSecondOfFrames));
    WriteBytes(folder + "part.wav", wave.substr(0, 200)); // cut inside its samples: plays those
    WriteBytes(folder + "notes.wav", "Not a sound, only a name that ends in .wav\r\n");
    WriteBytes(folder + "cut.wav", wave.substr(0, 30));
    WriteBytes(folder + "empty.wav", "");
    WriteBytes(folder + "notes.mp3", "Not a sound either: nothing can decode it\r\n");
    WriteBytes(folder + "notes.mid", "Nor a tune\r\n");
    Settings.AlarmAction = 2;

    const struct
    {
        const char* name;
        bool beeps;
        bool player;
    } cases[] = {
        {"tone.wav", false, false},   {"tone.mp3", false, true},  {"part.wav", false, false},
        {"notes.wav", true, false},   {"cut.wav", true, false},   {"empty.wav", true, false},
        {"missing.wav", true, false}, {"notes.mp3", true, false}, {"notes.mid", true, false},
        {"missing.mp3", true, false}, {"", true, false}, // a random sound from a folder that had
                                                         // none leaves the folder
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Beeps.clear();
        PerformAlarmAction((folder + c.name).c_str());
        // A failing sound must give exactly one beep, of type 0; a sound that plays must give
        // none.
        EXPECT_EQ(Beeps, c.beeps ? std::vector<UINT>{0} : std::vector<UINT>{});
        EXPECT_EQ(SoundPlayerWindow != nullptr, c.player);
        StopSoundPlayer();
        // A null sound with zero flags is the form PlaySound uses to stop playback, so a wave
        // started in this case does not carry over into the next.
        PlaySoundLate(nullptr, nullptr, 0);
    }
}

TEST(AlarmSounds, ASecondSoundClosesTheFirstPlayerBeforeTheNextOpens)
{
    const std::string folder = StartInTempFolder();
    WriteBytes(folder + "one.mp3", SilentMp3(4 * OneSecondOfFrames));
    WriteBytes(folder + "two.mp3", SilentMp3(4 * OneSecondOfFrames));
    Settings.AlarmAction = 2;
    CreationWatch watch;
    PerformAlarmAction((folder + "one.mp3").c_str());
    const HWND first = SoundPlayerWindow;
    ASSERT_NE(first, nullptr);
    // Positions are in milliseconds: a four-second file must report more than 3000, and a
    // one-second file about 1000 further down.
    EXPECT_GT(SoundEndPosition, 3000u);
    PerformAlarmAction((folder + "two.mp3").c_str());
    ASSERT_EQ(PlayersMade.size(), 2u);
    // False here means the first player's window was already destroyed at the moment the second
    // was created.
    EXPECT_FALSE(EarlierPlayerOpenAtCreation);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(SoundPlayerWindow, PlayersMade[1]);
    // A file that does not open leaves no player behind.
    PerformAlarmAction((folder + "missing.mp3").c_str());
    EXPECT_EQ(SoundPlayerWindow, nullptr);
    EXPECT_FALSE(IsWindow(PlayersMade[1]));
}

// Whether the player being told to play was already the published one at that moment.
bool PublishedBeforePlaying = false;

// A WH_CALLWNDPROC hook sees each message sent to a window on this thread before its window
// procedure does. It flags an MCI_PLAY sent to the window that is already in SoundPlayerWindow.
// lParam is only read once code is HC_ACTION, thanks to the && short-circuit.
LRESULT CALLBACK WatchPlay(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == MCI_PLAY && SoundPlayerWindow == sent->hwnd)
        PublishedBeforePlaying = true;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The counting thread sees a player only once it plays, and a stop request names the player
// it is about: one that comes late, about a player since replaced, leaves the new sound
// playing.
TEST(AlarmSounds, AStopRequestNamesItsPlayerAndAPlayerIsKnownOnlyOncePlaying)
{
    const std::string folder = StartInTempFolder();
    WriteBytes(folder + "one.mp3", SilentMp3(4 * OneSecondOfFrames));
    WriteBytes(folder + "two.mp3", SilentMp3(4 * OneSecondOfFrames));
    Settings.AlarmAction = 2;
    PublishedBeforePlaying = false;
    const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchPlay, nullptr, GetCurrentThreadId());
    PerformAlarmAction((folder + "one.mp3").c_str());
    const HWND first = SoundPlayerWindow;
    PerformAlarmAction((folder + "two.mp3").c_str());
    const HWND second = SoundPlayerWindow;
    UnhookWindowsHookEx(hook);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The play message reached each player before it was published, so the counting thread never
    // sees a player that has not started.
    EXPECT_FALSE(PublishedBeforePlaying);

    // A late stop naming the replaced first player must leave the second one playing with its end
    // position intact.
    SendMessageA(MainWindow, WM_COMMAND, CmdStopSound, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(SoundPlayerWindow, second);
    EXPECT_TRUE(IsWindow(second));
    EXPECT_GT(SoundEndPosition, 3000u);
    SendMessageA(MainWindow, WM_COMMAND, CmdStopSound, reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(SoundPlayerWindow, nullptr);
    EXPECT_FALSE(IsWindow(second));
}

TEST(AlarmSounds, PlayerClosesWhenTheSoundHasPlayedToItsEnd)
{
    // The counting thread watches the player while a count runs.
    const std::string folder = StartInTempFolder("Mivo.exe /s=60 b g", SettingsImage(Quiet(2, "")));
    ASSERT_FALSE(folder.empty());
    WriteBytes(folder + "tone.mp3", SilentMp3(OneSecondOfFrames));
    // The count must be running, because the counting thread watches the player only while a count
    // runs.
    ASSERT_TRUE(PumpUntil([] { return Count.Running != 0; }));
    CopyText((folder + "tone.mp3").c_str(), Settings.AlarmSoundPath);

    const DWORD start = GetTickCount();
    Command(CmdAlarmAction);
    const HWND player = SoundPlayerWindow;
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(static_cast<double>(SoundEndPosition), 1000.0, 60.0);
    uint32_t furthest = 0;
    const bool closed = PumpUntil(
        [&] {
            if (SoundPlayerWindow != nullptr)
            {
                const auto at =
                    static_cast<uint32_t>(SendMessageA(SoundPlayerWindow, WM_USER + 102, 0, 0));
                // Positions beyond the sound's end are ignored, so furthest records real progress
                // within the one-second sound.
                if (at > furthest && at <= SoundEndPosition) furthest = at;
            }
            return SoundPlayerWindow == nullptr;
        },
        15000);
    const DWORD took = GetTickCount() - start;
    std::printf("the 1 s sound's player closed after %lu ms\n", took);
    ASSERT_TRUE(closed);
    EXPECT_GT(furthest, 0u); // the position advanced
    // At least 900 ms shows the player closed because the sound had played through, not early.
    EXPECT_GE(took, 900u);
    EXPECT_FALSE(IsWindow(player));
    // Closing the player clears the end position along with the window.
    EXPECT_EQ(SoundEndPosition, 0u);
}

// PickRandomSound takes a folder path and replaces it with the path of a sound file found there.
// When there is none, the path stays as the folder. Three rounds keep a single lucky draw from
// passing.
TEST(RandomSound, FindsTheOnlySoundFileOrKeepsTheFolder)
{
    const std::string base = NewTempFolder();
    const struct
    {
        const char* name;
        std::vector<std::string> files;
        const char* chosen; // null: the folder stays
    } cases[] = {
        {"one mp3", {"readme.txt", "only.mp3"}, "only.mp3"},
        {"one mid", {"tune.mid"}, "tune.mid"},
        {"no sound file", {"readme.txt", "song.ogg", "x.wv"}, nullptr},
        {"empty folder", {}, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = base + c.name;
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        for (const std::string& file : c.files)
            WriteBytes(folder + "\\" + file, "x");
        for (int round = 0; round < 3; ++round)
        {
            char path[600];
            CopyText(folder.c_str(), path);
            PickRandomSound(path);
            EXPECT_EQ(path, c.chosen != nullptr ? folder + "\\" + c.chosen : folder);
        }
    }
}

TEST(RandomSound, AFileHeldWithoutSharingIsPassedOver)
{
    const std::string folder = NewTempFolder();
    WriteBytes(folder + "held.wav", "x");
    WriteBytes(folder + "free.wav", "x");
    // Share mode 0 keeps every other open of held.wav failing while this handle is open.
    const HANDLE held = CreateFileA((folder + "held.wav").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The folder without its trailing backslash, since the pattern passed to PickRandomFile begins
    // with one.
    const std::string base = folder.substr(0, folder.size() - 1);
    int found = 0;
    for (int round = 0; round < 30; ++round)
    {
        char path[600];
        CopyText(base.c_str(), path);
        const uint32_t count = PickRandomFile(path, "\\*.wav");
        // Three draws of the held file in a row fail the call (1 in 8); it never yields it.
        if (count == 0)
        {
            EXPECT_EQ(path, base);
        }
        else
        {
            EXPECT_EQ(count, 2u);
            EXPECT_EQ(path, folder + "free.wav");
            ++found;
        }
    }
    // With one failure in eight, about 26 of the 30 rounds should find free.wav; more than 10
    // leaves ample margin.
    EXPECT_GT(found, 10);
    CloseHandle(held);
}

TEST(RandomSound, TwelveThousandMatchesYieldAKeptName)
{
    // s0.wav .. s11999.wav, made by the build beside Mivo.exe.
    std::string base = ProductExePath();
    ASSERT_FALSE(base.empty());
    // Keeps the executable's folder, trailing backslash included, and drops its file name.
    base.erase(base.find_last_of('\\') + 1);
    base += "manyfiles";
    ASSERT_TRUE(FileExists(base + "\\s11999.wav"));
    char path[600];
    CopyText(base.c_str(), path);
    // Even with 12000 files present the returned count is 10000, yet the chosen name must still be
    // one of the real files.
    EXPECT_EQ(PickRandomFile(path, "\\*.wav"), 10000u);
    const std::string chosen = path;
    EXPECT_EQ(chosen.rfind(base + "\\s", 0), 0u) << chosen;
    EXPECT_TRUE(FileExists(chosen)) << chosen;

    CopyText(base.c_str(), path);
    PickRandomSound(path);
    EXPECT_TRUE(FileExists(path)) << path;
    EXPECT_NE(std::string(path), base);
}

TEST(RandomNumbers, OneForZeroAndOneAndEvenOverOneToN)
{
    EXPECT_EQ(RandomNumber(0), 1u);
    EXPECT_EQ(RandomNumber(1), 1u);
    // Chi-square over 6 outcomes: 5 degrees of freedom, 20.5 is the 0.1 % bound.
    const uint32_t n = 6, draws = 1200;
    std::vector<uint32_t> seen(n + 1, 0);
    for (uint32_t i = 0; i < draws; ++i)
    {
        const uint32_t r = RandomNumber(n);
        ASSERT_GE(r, 1u);
        ASSERT_LE(r, n);
        ++seen[r];
    }
    // 1200 draws over 6 outcomes give 200 expected per outcome.
    const double expected = static_cast<double>(draws) / n;
    double chi = 0;
    for (uint32_t v = 1; v <= n; ++v)
        chi += std::pow(seen[v] - expected, 2) / expected;
    EXPECT_LT(chi, 20.5);
    // A large n is reached across its range, not only at its bottom.
    uint32_t highest = 0;
    // If draws covered the whole range evenly, all 200 would fall at or below 500000 with
    // probability about 2 to the power -200.
    for (int i = 0; i < 200; ++i)
        highest = std::max(highest, RandomNumber(1000000));
    EXPECT_GT(highest, 500000u);
}

// Polling while pumping messages keeps the program's window work on this thread moving while the
// file is awaited.
bool WaitForFile(const std::string& path, DWORD milliseconds)
{
    return PumpUntil([&] { return FileExists(path); }, milliseconds);
}

TEST(AlarmActions, RunFileStartsTheNamedProgram)
{
    const std::string folder = StartInTempFolder();
    const std::string exe = MarkerProgram(folder);
    Settings.AlarmAction = 4;
    MarkerMode marker;
    PerformAlarmAction(exe.c_str());
    // The marker file appearing within 20 s shows the named program was started.
    EXPECT_TRUE(WaitForFile(folder + "marker.txt", 20000));
}

// The shutdown seam's record of each call, with the privilege and the shutdown level in force
// at that moment.
struct ExitCall
{
    UINT flags;
    DWORD reason;
    bool privilegeEnabled;
    DWORD level;
};
// One entry per call that reached the shutdown seam, in order.
std::vector<ExitCall> ExitCalls;

// Reads the process token's privilege list into a fixed buffer. If the list does not fit or the
// token cannot be opened, the result is false. LUIDs are compared part by part, since the struct
// has no equality operator.
bool ShutdownPrivilegeEnabled()
{
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    LUID shutdown;
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &shutdown);
    char buffer[2048];
    DWORD size = 0;
    bool enabled = false;
    if (GetTokenInformation(token, TokenPrivileges, buffer, sizeof buffer, &size))
    {
        const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer);
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i)
        {
            const LUID_AND_ATTRIBUTES& p = privileges->Privileges[i];
            if (p.Luid.LowPart == shutdown.LowPart && p.Luid.HighPart == shutdown.HighPart)
                enabled = (p.Attributes & SE_PRIVILEGE_ENABLED) != 0;
        }
    }
    CloseHandle(token);
    return enabled;
}

// Returns FALSE, so the program sees a failed shutdown and the test machine keeps running. The
// shutdown level is read at the moment of the call, to show what the program set beforehand.
BOOL WINAPI RecordExitWindows(UINT flags, DWORD reason)
{
    DWORD level = 0, shutdownFlags = 0;
    GetProcessShutdownParameters(&level, &shutdownFlags);
    ExitCalls.push_back({flags, reason, ShutdownPrivilegeEnabled(), level});
    return FALSE;
}

TEST(AlarmActions, ShutdownAndRestartReachTheSeamAfterThePrivilegeSteps)
{
    ASSERT_FALSE(StartInTempFolder().empty());
    ExitWindowsProc = RecordExitWindows;
    const struct
    {
        uint32_t action;
        bool reaches;
        UINT flags;
    } cases[] = {{5, true, EWX_POWEROFF | EWX_FORCEIFHUNG},
                 {6, true, EWX_REBOOT | EWX_FORCEIFHUNG},
                 {7, false, 0},
                 {9, false, 0},
                 {0xFFFFFFFFu, false, 0},
                 {0, false, 0}};
    // Only actions 5 and 6 may reach the seam, each once. The others, including zero and the
    // largest value, must not call it at all.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        ExitCalls.clear();
        Settings.AlarmAction = c.action;
        PerformAlarmAction("C:\\whatever.wav");
        ASSERT_EQ(ExitCalls.size(), c.reaches ? 1u : 0u);
        if (!c.reaches) continue;
        EXPECT_EQ(ExitCalls[0].flags, c.flags);
        // Planned: a zero reason is an unplanned shutdown, which Windows may hold up.
        EXPECT_EQ(ExitCalls[0].reason,
                  static_cast<DWORD>(SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OTHER |
                                     SHTDN_REASON_MINOR_OTHER));
        // The privilege has to be enabled by the time of the call, not merely held by the token.
        EXPECT_TRUE(ExitCalls[0].privilegeEnabled);
        EXPECT_EQ(ExitCalls[0].level, 0x100u);
    }
}

// With Mute the count's own time-up posts no sound action, but still runs a file.
TEST(AlarmActions, MuteSilencesSoundsButRunFileStillRuns)
{
    const std::string folder = NewTempFolder();
    const std::string exe = MarkerProgram(folder);
    SettingsRecord record = Quiet(4, exe);
    record.Mute = 1;
    // A three-second count whose time-up runs the marker program. The marker appearing shows that
    // Mute does not stop a run-file action.
    ASSERT_FALSE(StartInTempFolder("Mivo.exe /s=3 b g", SettingsImage(record)).empty());
    MarkerMode marker;
    EXPECT_TRUE(WaitForFile(folder + "marker.txt", 20000));

    // The same count with a sound file: no player opens at the time-up.
    WriteBytes(folder + "tone.mp3", SilentMp3(OneSecondOfFrames));
    CopyText((folder + "tone.mp3").c_str(), Settings.AlarmPath);
    Settings.AlarmAction = 2;
    CreationWatch watch;
    Command(CmdStartStop); // acknowledges the time-up
    Command(CmdStartStop); // starts the 3 s again
    // Up to 8 s for the restarted three-second count to reach its time-up. The further 300 ms
    // gives any sound action that was posted time to open a player.
    ASSERT_TRUE(PumpUntil([] { return Count.TimeIsUp != 0; }, 8000));
    PumpMessagesFor(300);
    EXPECT_TRUE(PlayersMade.empty());
    EXPECT_EQ(SoundPlayerWindow, nullptr);
}

// The real program: a copy of Mivo.exe with its settings file beside it.
HANDLE StartMivo(const std::string& folder, const SettingsRecord& record, const char* arguments,
                 const std::string& environment, DWORD& id)
{
    // FALSE lets the copy replace a Mivo.exe already in the folder.
    EXPECT_TRUE(CopyFileA(ProductExePath().c_str(), (folder + "Mivo.exe").c_str(), FALSE));
    WriteBytes(folder + "dMivo.dat", SettingsImage(record));
    return StartProgram(folder + "Mivo.exe", arguments, folder, environment, id);
}

void CloseMivo(HANDLE process, DWORD id)
{
    // The main window must appear within 5 s. After WM_CLOSE is posted, the process has 10 s to
    // exit with the expected code before the handle is released.
    const HWND window = MainWindowOf(id, 5000);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0x00400000u);
    CloseHandle(process);
}

TEST(RealProgram, RunsTheFileAtTheTimeUp)
{
    const std::string folder = NewTempFolder();
    const std::string exe = MarkerProgram(folder);
    DWORD id = 0;
    const DWORD start = GetTickCount();
    const HANDLE process = StartMivo(folder, Quiet(4, exe), " /s=3 b g", "MIVO_CHILD=marker", id);
    ASSERT_NE(process, nullptr);
    ASSERT_NE(MainWindowOf(id, 10000), nullptr);
    ASSERT_TRUE(WaitForFile(folder + "marker.txt", 20000));
    // The marker must not appear before the three-second count could have ended.
    EXPECT_GE(GetTickCount() - start, 3000u); // not before the time-up
    CloseMivo(process, id);
}

TEST(RealProgram, AnActionOutsideTheListDoesNothingAtTheTimeUp)
{
    const std::string folder = NewTempFolder();
    DWORD id = 0;
    const HANDLE process = StartMivo(folder, Quiet(7, "C:\\x.exe"), " /s=3 b g", "", id);
    ASSERT_NE(process, nullptr);
    const HWND window = MainWindowOf(id, 10000);
    ASSERT_NE(window, nullptr);
    // Started, then well past the time-up.
    ASSERT_TRUE(PumpUntil(
        [&] {
            char text[16] = {};
            GetDlgItemTextA(window, CmdStartStop, text, sizeof text);
            return std::string(text) == "Stop";
        },
        5000));
    // Five more seconds carries the run well past the three-second time-up.
    PumpMessagesFor(5000);
    // WAIT_TIMEOUT means the program is still running: action 7 neither ended it nor did anything
    // else that stopped the process.
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseMivo(process, id);
}

} // namespace
