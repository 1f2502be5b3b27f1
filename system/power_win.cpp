#include <windows.h>

#include <cstddef>

#include "count/power.h"
#include "data/data_win.h"
#include "ground/process_win.h"
#include "system/counting_win.h"
#include "system/effects_win.h"
#include "system/power_win.h"

EXECUTION_STATE(WINAPI* SetExecutionStateProc)(EXECUTION_STATE) = SetThreadExecutionState;
BOOL(WINAPI* SetWakeTimerProc)
(HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE, LPVOID, BOOL) = SetWaitableTimer;
BOOL(WINAPI* CancelWakeTimerProc)(HANDLE) = CancelWaitableTimer;
BOOLEAN(WINAPI* PowerCapabilitiesProc)(SYSTEM_POWER_CAPABILITIES*) = PowerCapabilitiesLate;
BOOL(WINAPI* PowerStatusProc)(SYSTEM_POWER_STATUS*) = GetSystemPowerStatus;

namespace
{

// What the window's thread has asked of Windows so far: the request (AwakeNothing until the
// first change, as Windows has it), and the timer it armed.
uint32_t AwakeApplied;
WakeTimerPlan TimerApplied;
// Made the first time the timer is armed, kept for the run.
HANDLE WakeTimer;

// AoAc, byte 20 of the record: the computer idles in S0 (Modern Standby) rather than sleeping.
// Windows 8 named the third of the spare bytes after FastSystemS4 so (after Hiberboot and
// WakeAlarmPresent); older systems leave it zero. These headers still call it spare.
constexpr size_t AoAcOffset = 20;
static_assert(offsetof(SYSTEM_POWER_CAPABILITIES, spare2) + 2 == AoAcOffset, "AoAc's byte");

bool AlwaysOnAlwaysConnected(const SYSTEM_POWER_CAPABILITIES& capabilities)
{
    return reinterpret_cast<const BYTE*>(&capabilities)[AoAcOffset] != 0;
}

EXECUTION_STATE ExecutionStateOf(uint32_t awake)
{
    EXECUTION_STATE state = ES_CONTINUOUS;
    if ((awake & AwakeSystem) != 0) state |= ES_SYSTEM_REQUIRED;
    if ((awake & AwakeDisplay) != 0) state |= ES_DISPLAY_REQUIRED;
    return state;
}

// Arms the timer by `plan`: WakeLead before the count's end, at the same moment on the wall
// clock (UTC), which is what a timer that wakes the computer counts by.
void ArmWakeTimer(const WakeTimerPlan& plan)
{
    if (WakeTimer == nullptr) WakeTimer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
    if (WakeTimer == nullptr) return;
    // The clock and the tick read at one moment: again if the tick moved on in between.
    FILETIME now;
    uint32_t tick = GetTickCount();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        GetSystemTimeAsFileTime(&now);
        const uint32_t after = GetTickCount();
        if (after == tick) break;
        tick = after;
    }
    ULARGE_INTEGER at;
    at.LowPart = now.dwLowDateTime;
    at.HighPart = now.dwHighDateTime;
    at.QuadPart += WakeTimerDelay(plan, tick) * 10000; // in 100 ns
    LARGE_INTEGER due;
    due.QuadPart = static_cast<LONGLONG>(at.QuadPart);
    SetWakeTimerProc(WakeTimer, &due, 0, nullptr, nullptr, TRUE);
}

void CancelWakeTimer()
{
    if (WakeTimer != nullptr) CancelWakeTimerProc(WakeTimer);
}

} // namespace

void ApplyPowerRequests()
{
    uint32_t awake;
    WakeTimerPlan timer;
    {
        CountLockGuard lock;
        awake = AwakeShown;
        timer = WakeTimerShown;
    }
    if (awake != AwakeApplied)
    {
        SetExecutionStateProc(ExecutionStateOf(awake));
        AwakeApplied = awake;
    }
    if (timer.Armed == TimerApplied.Armed && timer.EndTick == TimerApplied.EndTick) return;
    if (timer.Armed != 0)
        ArmWakeTimer(timer);
    else
        CancelWakeTimer();
    TimerApplied = timer;
}

void RearmWakeTimer()
{
    if (TimerApplied.Armed != 0) ArmWakeTimer(TimerApplied);
}

void EndPowerRequests()
{
    if (AwakeApplied != AwakeNothing) SetExecutionStateProc(ES_CONTINUOUS);
    AwakeApplied = AwakeNothing;
    if (TimerApplied.Armed != 0) CancelWakeTimer();
    TimerApplied = {0, 0, 0, 0};
}

bool ReadPowerFacts()
{
    SYSTEM_POWER_CAPABILITIES capabilities = {};
    const uint32_t kind =
        PowerCapabilitiesProc(&capabilities) != FALSE && AlwaysOnAlwaysConnected(capabilities)
            ? MachineModernStandby
            : MachineSleeps;
    SYSTEM_POWER_STATUS status = {};
    const uint32_t source = PowerStatusProc(&status) != FALSE
                                ? PowerSourceOf(status.ACLineStatus, status.BatteryFlag)
                                : PowerUnknown;
    CountLockGuard lock;
    const bool changed = kind != MachineKind || source != PowerSource;
    MachineKind = kind;
    PowerSource = source;
    return changed;
}

// Back from sleep or hibernation: the counting thread's wait has not counted the time asleep.
LRESULT MainWindowOnPowerBroadcast(HWND window, WPARAM event, LPARAM data)
{
    if (event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND) WakeCountingThread();
    // Plugged in or out: what is held awake depends on it.
    if (event == PBT_APMPOWERSTATUSCHANGE && ReadPowerFacts())
        RunCountOperation([](uint32_t) { return 0u; });
    return DefWindowProcA(window, WM_POWERBROADCAST, event, data);
}
