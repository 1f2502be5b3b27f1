// The application shell: start-up, message loop and main window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "count/count.h"
#include "count/counting.h"
#include "count/keep.h"
#include "count/outside.h"
#include "count/power.h"
#include "count/traycount.h"
#include "ground/process_win.h"

// True while start-up puts the window back where it was saved: that rectangle is in the pixels of
// the screen it was saved on, so a scale change on the way keeps it rather than scale it again.
extern bool ApplyingSavedPlacement;
// SetWindowPlacement; tests put in its place one that also does what Windows does on the way.
extern BOOL(WINAPI* SetWindowPlacementProc)(HWND window, const WINDOWPLACEMENT* placement);

// Loads the icons again at WindowDpi and gives them to `window`, its class and the globals.
void ReloadProgramIcons(HWND window);

// Runs the start-up steps up to the message loop: PrepareStart, then OpenMainWindow.
// Returns false when the process must end at once (exit code 0).
bool StartMivo(const char* commandLine);

// Start-up before any window: strings, folders, settings, common controls, the Windows
// version and the command line.
bool PrepareStart(const char* commandLine);

// Start-up from the window class to the system menu; the window is shown.
bool OpenMainWindow();

// Fetches and handles messages until WM_QUIT.
void RunMessageLoop();

// The loop's handling of one message: timer keys become posted commands, other key presses
// go to the dialog manager, everything else is translated and dispatched.
void ProcessLoopMessage(MSG& msg);

// The message a key press stands for; false when the key is not one of the timer's keys (or
// not now: Ctrl held for V and +, an auto-repeat for +).
bool TimerKeyMessage(WPARAM virtualKey, bool controlHeld, bool repeated, UINT& message,
                     WPARAM& wParam);

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Tells the main window what a count operation asked for (Effect* bits), from any thread. The
// minimised title is set on the window's thread from DisplayText as it is then, and only while
// the window is still minimised. Call without the lock.
void ApplyCountEffects(uint32_t effects);

// DisplayText as it is now; call under the lock.
void CopyCountTitle(char (&title)[64]);

// Runs a count operation, given the tick, under the lock; then applies its effects. Returns
// the operation's own effects: 0 when it changed nothing.
template <typename Operation> uint32_t RunCountOperation(Operation operation)
{
    uint32_t own, effects;
    {
        CountLockGuard lock;
        const uint32_t tick = GetTickCount();
        own = operation(tick);
        effects = TakeCountEffects(own) | DerivedCountEffects(tick);
    }
    ApplyCountEffects(effects);
    return own;
}

// Sent to the main window by a time-up thread whose question was answered "Shut Down Now",
// "Restart Now" or "Run Now": wParam the action it named, lParam the file (a const char*).
constexpr UINT WM_DOASKEDACTION = WM_APP + 8;

// Sleep (count/power.h), on the window's thread: asks Windows for what AwakeShown and
// WakeTimerShown say, each call made only when what it asks changes. RearmWakeTimer sets an
// armed timer again for the same end (the wall clock was changed); EndPowerRequests lets go of
// both at exit.
void ApplyPowerRequests();
void RearmWakeTimer();
void EndPowerRequests();

// The calls behind them; tests put recorders in their place. A test never lets the computer
// sleep, wake or shut down.
extern EXECUTION_STATE(WINAPI* SetExecutionStateProc)(EXECUTION_STATE flags);
extern BOOL(WINAPI* SetWakeTimerProc)(HANDLE timer, const LARGE_INTEGER* due, LONG period,
                                      PTIMERAPCROUTINE routine, LPVOID argument, BOOL resume);
extern BOOL(WINAPI* CancelWakeTimerProc)(HANDLE timer);

// Reads the kind of computer (Modern Standby or not) and its power source into MachineKind and
// PowerSource (count/power.h): when the window is made, and at every change of the power source
// (PBT_APMPOWERSTATUSCHANGE). True when either changed: what is held awake is then asked again.
bool ReadPowerFacts();
// GetPwrCapabilities and GetSystemPowerStatus; tests put fakes in their place.
extern BOOLEAN(WINAPI* PowerCapabilitiesProc)(SYSTEM_POWER_CAPABILITIES* capabilities);
extern BOOL(WINAPI* PowerStatusProc)(SYSTEM_POWER_STATUS* status);

// ChangeWindowMessageFilterEx (Windows 7 and later, looked up late) for the main window: run as
// administrator, the taskbar's broadcasts would otherwise be filtered out. Tests record it.
extern BOOL(WINAPI* MessageFilterProc)(HWND window, UINT message, DWORD action);

// The counting thread, started once when the main window is created; it never ends. It and the
// time-up threads talk to MainWindow.
void StartCountingThread();
// Time-up windows whose answers have been carried out (posted); the tests wait for it.
extern volatile LONG TimeUpAnswersCarried;
// How long an automatic repeat's time-up window stays before it closes by itself: 3 s. Tests
// lengthen it, so that only an answer or a later time-up closes one.
extern uint32_t RepeatWindowSeconds;
// How long a shutdown of the program's own that got under way may take to ask whether the
// session may end before the keeping starts again: a minute. Tests shorten it.
extern UINT ShutdownWatchMilliseconds;
// Closes, without an answer, every time-up window whose time-up has been overtaken
// (EffectCloseTimeUpWindows); from any thread, without the lock.
void CloseOvertakenTimeUpWindows();

// The keys from anywhere (count/hotkeys.h), on the main window under the program's own ids: each
// stored key that can work (TakeStoredHotKey), registered as Settings.HotKeys has it now
// (those registered before are let go first). HotKeyRegistered tells whether an action's key
// is; HotKeyRefused whether the latest registration of it failed (until the next one);
// HotKeyFree whether no other program holds `word` (tried under a spare id and let go at once).
void RegisterProgramHotKeys();
void UnregisterProgramHotKeys();
bool HotKeyRegistered(uint32_t action);
bool HotKeyRefused(uint32_t action);
bool HotKeyFree(uint32_t word);
// RegisterHotKey; tests put a recorder in its place.
extern BOOL(WINAPI* RegisterHotKeyProc)(HWND window, int id, UINT modifiers, UINT key);
// Whether `word`'s key, with its modifiers held, types a character in any of the user's
// keyboard layouts (KeyTypesCharacter asks each of them). Wine loads no layout but the one it
// starts with, so tests put a stand-in in its place to have German's AltGr.
bool KeyTypesCharacter(uint32_t word);
extern bool (*KeyTypesCharacterProc)(uint32_t word);

// The count kept between runs (count/keep.h), on the window's thread. TakeKeeperRole at start-up
// decides whether this copy keeps counts (it owns the keeper's mutex of its data folder; a copy
// started while another owns it keeps none and resumes none) and plans the kept count's return,
// which ResumeKeptCount carries out once the window exists. KeepCountSoon keeps the count now or,
// within a second of the last keeping, when that second is over: a keeping writes the kept bytes
// alone, every other byte as the file holds it. KeepCountNow saves the settings whole with the
// count, at once (exit, the end of the session). ForgetKeptCount clears it and ends the keeping,
// before a shutdown or restart; ResumeKeeping starts it again and keeps the count at once, when
// that shutdown failed or was cancelled (KeepingHasEnded tells whether one is under way). The
// restart after an update is asked for while a count runs (ApplyRestartRequest).
// SaveWithKeptCount is how the program saves its settings whole: the kept bytes as they must be.
void TakeKeeperRole();
void ResumeKeptCount();
// The wall clock (UTC) in ms since 1601, as the kept count holds its moments.
uint64_t WallClock();
bool SaveWithKeptCount();
void KeepCountSoon();
bool KeepCountNow();
void ForgetKeptCount();
void ResumeKeeping();
bool KeepingHasEnded();
void ApplyRestartRequest();
// The prefix of the keeper's mutex, and the whole name for the data folder `dataFolder`: one
// keeper for each settings file.
extern const char* KeeperMutexName;
void KeeperMutexNameOf(const char* dataFolder, char (&name)[64]);
// RegisterApplicationRestart and UnregisterApplicationRestart, looked up at run time (Vista and
// later); tests put recorders in their place.
extern HRESULT(WINAPI* RegisterRestartProc)(PCWSTR commandLine, DWORD flags);
extern HRESULT(WINAPI* UnregisterRestartProc)();

// Makes the counting thread look at once, whatever it waits for: after the computer wakes, when
// its wait may not have counted the time asleep.
void WakeCountingThread();

// Window options (main window).
void ApplyTopMost(uint32_t flag);
void MakeTransparent(uint32_t alpha);
// The window see-through or not as Transparent says (see-through only where the system can).
void ApplyTransparency();
void RebuildSystemMenu();
