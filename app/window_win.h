// The main window's procedure.
#pragma once

#include <windows.h>

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ChangeWindowMessageFilterEx (Windows 7 and later, looked up late) for the main window: run as
// administrator, the taskbar's broadcasts would otherwise be filtered out. Tests record it.
extern BOOL(WINAPI* MessageFilterProc)(HWND window, UINT message, DWORD action);
