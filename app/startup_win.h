// Start-up, from the command line to the shown window, and the message loop.
#pragma once

#include <windows.h>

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

// The first run's greeting (app/welcome_win.cpp); opens the ReadMe when asked to.
void ShowWelcome();
