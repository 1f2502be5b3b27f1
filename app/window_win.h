// The main window's procedure.
#pragma once

#include <windows.h>

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ChangeWindowMessageFilterEx (Windows 7 and later, looked up late) for the main window: run as
// administrator, the taskbar's broadcasts would otherwise be filtered out. Tests record it.
extern BOOL(WINAPI* MessageFilterProc)(HWND window, UINT message, DWORD action);

// How long a shutdown of the program's own that got under way may take to ask whether the
// session may end before the keeping starts again: a minute. Tests shorten it.
extern UINT ShutdownWatchMilliseconds;
