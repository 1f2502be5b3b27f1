// Sleep and wake: what the program asks of Windows so that a count ends on time.
#pragma once

#include <windows.h>

#include <cstdint>

#include "count/power.h"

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
// WM_POWERBROADCAST: back from sleep the counting thread looks at once; a change of the power
// source asks again what is held awake.
LRESULT MainWindowOnPowerBroadcast(HWND window, WPARAM event, LPARAM data);
// The power capabilities (as GetPwrCapabilities answers) and GetSystemPowerStatus; tests put
// fakes in their place.
extern BOOLEAN(WINAPI* PowerCapabilitiesProc)(SYSTEM_POWER_CAPABILITIES* capabilities);
extern BOOL(WINAPI* PowerStatusProc)(SYSTEM_POWER_STATUS* status);
