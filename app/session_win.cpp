#include "app/session_win.h"

#include "alarm/alarm.h"
#include "alarm/alarm_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "display/display_win.h"
#include "ground/process_win.h"
#include "system/effects_win.h"
#include "system/hotkeys_win.h"
#include "system/keep_win.h"

UINT ShutdownWatchMilliseconds = 60000;

namespace
{

// Windows has asked whether the session may end and not yet said whether it does.
bool SessionEndAsked;
// The file refused the keeping at that question, which ended any keeping waiting to be tried
// again: a cancelled end keeps the count again.
bool SessionQuestionUnkept;
// Set when a shutdown of the program's own got under way, until Windows asks about it.
constexpr UINT_PTR ShutdownWatchTimer = 0x5357;

// The shutdown did not come: the session goes on, and so does the keeping.
VOID CALLBACK ShutdownWatched(HWND window, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(window, timer);
    if (!SessionEndAsked && KeepingHasEnded()) ResumeKeeping();
}

// A shutdown or restart of the program's own carried out while the session was ending (0 for
// none), and the error it met: should that end be cancelled, the computer stays on, and the
// user, who asked for it, is told.
uint32_t ShutdownOwed;
DWORD ShutdownOwedError;
constexpr UINT_PTR TellAfterEndTimer = 0x5354;

void TellShutdownFailure(uint32_t action, uint32_t outcome, DWORD error)
{
    char text[600];
    ShutdownFailureText(AlarmKindOf(action), static_cast<ShutdownOutcome>(outcome), error, text);
    MessageBoxA(MainWindow, text, ProgramCaption, MB_OK | MB_ICONWARNING);
}

// What waited for the end of the session to be cancelled, told from the loop rather than
// inside the message Windows sent.
VOID CALLBACK TellAfterCancelledEnd(HWND window, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(window, timer);
    TellFileTrouble();
    const uint32_t action = ShutdownOwed;
    ShutdownOwed = 0;
    if (action != 0) TellShutdownFailure(action, ShutdownRefused, ShutdownOwedError);
}

} // namespace

// Closing and the end of the session end here: the program ends with the loop.
void EndProgram()
{
    KeepCountNow();
    UnregisterProgramHotKeys();
    // Sent whether or not there is an icon: the shell drops a delete it cannot match.
    NotifyTrayIcon(MainWindow, SmallIcon, 0, WM_TRAYNOTIFY, ProgramCaption, NIM_DELETE);
    ForgetTrayCount();
    // The player is a window of its own: it would outlive the program's window.
    StopSoundPlayer();
    PostQuitMessage(0);
}

LRESULT MainWindowOnClosing()
{
    EndProgram();
    return 0;
}

// Windows asks whether the session may end. The answer is yes, and what the next start finds
// is saved, but nothing else changes: another program, or the user, may still cancel the end,
// and then the count, its keys and its icon go on as they were.
LRESULT MainWindowOnQueryEndSession()
{
    SessionEndAsked = true;
    KillTimer(MainWindow, ShutdownWatchTimer);
    HoldFileTroubleBoxes(true);
    SessionQuestionUnkept = !KeepCountNow();
    return TRUE;
}

// The session ends (`ending`), or its end was cancelled. Ending, the process may be ended as
// soon as this returns, so the whole clean-up is done here; the quit message also ends the
// program when only it is closed (a Restart Manager close, ENDSESSION_CLOSEAPP). Cancelled, a
// shutdown or restart of the program's own did not happen after all: the count is kept again.
LRESULT MainWindowOnEndSession(WPARAM ending)
{
    if (ending != FALSE)
    {
        EndProgram();
        return 0;
    }
    SessionEndAsked = false;
    HoldFileTroubleBoxes(false);
    if (KeepingHasEnded())
        ResumeKeeping();
    else if (SessionQuestionUnkept)
        KeepCountSoon();
    SessionQuestionUnkept = false;
    SetTimer(MainWindow, TellAfterEndTimer, 0, TellAfterCancelledEnd);
    return 0;
}

// Carries out `action` on `path`. A shutdown or restart first answers the time-up, stops the
// count and clears the kept count, in memory and on disk: the next start must not run it again.
// One that does not get under way keeps the count again, at once, and tells the user, who may
// be waiting for a computer that is not going to turn off.
LRESULT CarryOutAlarmAction(uint32_t action, const char* path)
{
    if (action != 5 && action != 6)
    {
        PerformAction(action, path);
        return 0;
    }
    RunCountOperation([](uint32_t tick) { return AcknowledgeTimeUp() | StopCount(tick); });
    ForgetKeptCount();
    const ShutdownResult result = ShutDownWindows(action);
    if (SessionEndAsked)
    {
        // Beside a session already ending (Windows refuses a second shutdown while one is under
        // way) nobody reads a box, and it would hold up the end; should the end be cancelled,
        // the user hears of it then.
        ShutdownOwed = action;
        ShutdownOwedError =
            result.Outcome == ShutdownUnderWay ? DWORD{ERROR_SHUTDOWN_IN_PROGRESS} : result.Error;
        if (result.Outcome != ShutdownUnderWay) ResumeKeeping();
        return 0;
    }
    if (result.Outcome == ShutdownUnderWay)
    {
        // Windows asks the program last: another program that stops the shutdown, cancelled
        // by the user, may leave it never asked, and never told of the cancel. A session that
        // has not asked within the watch goes on, and so does the keeping.
        SetTimer(MainWindow, ShutdownWatchTimer, ShutdownWatchMilliseconds, ShutdownWatched);
        return 0;
    }
    ResumeKeeping();
    TellShutdownFailure(action, result.Outcome, result.Error);
    return 0;
}

// The time-up action, as the settings say now.
LRESULT MainWindowOnAlarmAction()
{
    char path[600];
    CopyAlarmSoundPath(path);
    return CarryOutAlarmAction(Settings.AlarmAction, path);
}
