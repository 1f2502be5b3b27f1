// What a change of the count makes the windows do, from any thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "count/count.h"
#include "count/counting.h"
#include "ground/process_win.h"

// Tells the main window what a count operation asked for (Effect* bits), from any thread. The
// minimised title is set on the window's thread from DisplayText as it is then, and only while
// the window is still minimised. Call without the lock.
void ApplyCountEffects(uint32_t effects);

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

// Effects carried to the window's thread: the window procedure hands each message to its handler
// here.
// Posted by the other threads when the minimised title must follow the count; 1 while one is
// on its way, so a fast count does not fill the queue.
constexpr UINT WM_REFRESHTITLE = WM_APP + 2;

// Posted by the other threads when the taskbar's progress bar must change: the bar's object
// lives on the window's thread. 1 while one is on its way.
constexpr UINT WM_REFRESHPROGRESS = WM_APP + 3;

// Posted by the other threads when what the program asks of Windows about sleep must change:
// the request is the window's thread's own. 1 while one is on its way.
constexpr UINT WM_REFRESHPOWER = WM_APP + 4;

// Posted by the other threads when the count entered or left its last stretch; wParam holds
// EffectWarn and EffectWarnSound. Not folded: a crossing's sound must not be lost.
constexpr UINT WM_SHOWSTRETCH = WM_APP + 5;

// Posted by the other threads when the kept count must follow the count; 1 while one is on its
// way.
constexpr UINT WM_KEEPCOUNT = WM_APP + 6;

// Posted by the other threads when the tray's count must be drawn anew; 1 while one is on its
// way.
constexpr UINT WM_SHOWTRAYCOUNT = WM_APP + 7;

// DisplayText as the window's title while the window is minimised (WM_REFRESHTITLE).
void ShowCountTitle();
LRESULT MainWindowOnRefreshProgress(HWND window);
LRESULT MainWindowOnRefreshPower();
// The last stretch began or ended (EffectStretch, WM_SHOWSTRETCH); `effects` holds EffectWarn
// and EffectWarnSound.
LRESULT MainWindowOnShowStretch(HWND window, uint32_t effects);
LRESULT MainWindowOnShowTrayCount(HWND window);
LRESULT MainWindowOnKeepCount();
