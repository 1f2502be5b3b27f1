// The end of the program and of the session, and the shutdown or restart a time-up asks for.
#pragma once

#include <windows.h>

#include <cstdint>

// How long a shutdown of the program's own that got under way may take to ask whether the
// session may end before the keeping starts again: a minute. Tests shorten it.
extern UINT ShutdownWatchMilliseconds;

// Closing and the end of the session end here: the count kept, the keys and the icon let go,
// the loop told to end.
void EndProgram();
LRESULT MainWindowOnClosing();
// WM_QUERYENDSESSION and WM_ENDSESSION.
LRESULT MainWindowOnQueryEndSession();
LRESULT MainWindowOnEndSession(WPARAM ending);
// Carries out `action` on `path` (WM_DOASKEDACTION: the action a question named, with its
// file); MainWindowOnAlarmAction the time-up action as the settings say now.
LRESULT CarryOutAlarmAction(uint32_t action, const char* path);
LRESULT MainWindowOnAlarmAction();
