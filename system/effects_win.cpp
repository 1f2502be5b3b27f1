/*
 * Carries out, on the main window, the effect bits that counting passes and time-up answers
 * return. ApplyCountEffects tests each bit in a fixed order; work that needs the window's thread
 * runs at once when called there, and otherwise goes by a posted message whose handler here does
 * it. A pending flag per refresh message keeps at most one of its kind queued, and those handlers
 * clear their flag before they work.
 */
#include "system/effects_win.h"

#include "alarm/alarm_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "count/timetext.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "display/display_win.h"
#include "display/windowoptions_win.h"
#include "ground/appstate.h"
#include "ground/process_win.h"
#include "system/counting_win.h"
#include "system/keep_win.h"
#include "system/power_win.h"
#include "text/text.h"

namespace
{

// 0 or 1 for each posted refresh: only the caller that changes one from 0 to 1 posts, and the
// handler sets it back to 0 before it looks, so an effect that comes while it runs posts again
// instead of being lost.
volatile LONG TitlePending;
volatile LONG ProgressPending;
volatile LONG PowerPending;
volatile LONG KeepPending;
volatile LONG TrayPending;

// 1 while a warning balloon shows from the tray icon.
bool BalloonShown;

} // namespace

// On the window's thread, where a restore sets the plain title: a title decided while the
// window was minimised is dropped once it has been restored.
void ShowCountTitle()
{
    // Cleared even when the window turns out not to be minimised, so the next title effect posts
    // afresh.
    InterlockedExchange(&TitlePending, 0);
    char title[64];
    {
        CountLockGuard lock;
        // Returns before copying, leaving the title alone, unless the window is minimised.
        if (WindowState != WindowMinimised) return;
        CopyCountTitle(title);
    }
    SetWindowTextA(MainWindow, title);
}

LRESULT MainWindowOnRefreshProgress(HWND window)
{
    InterlockedExchange(&ProgressPending, 0);
    ShowTaskbarProgress(window);
    return 0;
}

LRESULT MainWindowOnRefreshPower()
{
    InterlockedExchange(&PowerPending, 0);
    ApplyPowerRequests();
    return 0;
}

// The last stretch began or ended (EffectStretch), and at a crossing (EffectWarn) the user is
// told: a short sound, the taskbar button flashing when the window is not in front, a balloon
// saying what is left in the tray. The count is drawn in its colour at once; a balloon comes
// down with the stretch.
LRESULT MainWindowOnShowStretch(HWND window, uint32_t effects)
{
    uint32_t inside, left;
    {
        CountLockGuard lock;
        inside = Count.InStretch;
        // Both read under one lock, so the time left matches the stretch state read with it.
        left = TimeLeft(GetTickCount());
    }
    if ((effects & EffectWarnSound) != 0) MessageBeepProc(MB_ICONEXCLAMATION);
    // A warning that arrives after the stretch has already ended shows nothing; the sound bit was
    // handled on its own, before this check.
    if ((effects & EffectWarn) != 0 && inside != 0)
    {
        if (WindowState == WindowInTray)
        {
            char time[16];
            FormatShortTime(left, time);
            char text[32];
            CopyText(time, text);
            AppendText(text, " left");
            BalloonShown = NotifyTrayBalloon(window, 0, text);
        }
        else if (GetForegroundWindow() != window)
        {
            FLASHWINFO flash = {sizeof flash, window, FLASHW_TRAY, 3, 0};
            FlashWindowEx(&flash);
        }
    }
    // Takes down, with an empty text, only a balloon this handler showed, once the stretch has
    // ended.
    if (inside == 0 && BalloonShown)
    {
        NotifyTrayBalloon(window, 0, "");
        BalloonShown = false;
    }
    InvalidateRect(window, nullptr, FALSE);
    // Tells accessibility clients that the client area's value and description changed.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window, OBJID_CLIENT, CHILDID_SELF);
    return 0;
}

LRESULT MainWindowOnShowTrayCount(HWND window)
{
    InterlockedExchange(&TrayPending, 0);
    if (WindowState == WindowInTray) ShowTrayCount(window, false);
    return 0;
}

LRESULT MainWindowOnKeepCount()
{
    InterlockedExchange(&KeepPending, 0);
    KeepCountSoon();
    return 0;
}

// Each bit is tested once in this order, so when several are set the sound player stops and
// overtaken time-up windows close before labels, title and repaints.
void ApplyCountEffects(uint32_t effects)
{
    if ((effects & EffectCloseSoundPlayer) != 0) StopSoundPlayer();
    if ((effects & EffectCloseTimeUpWindows) != 0) CloseOvertakenTimeUpWindows();
    if ((effects & EffectStartLabel) != 0) SetDlgItemTextA(MainWindow, CmdStartStop, UiString(0));
    if ((effects & EffectStopLabel) != 0) SetDlgItemTextA(MainWindow, CmdStartStop, UiString(1));
    if ((effects & EffectTitle) != 0)
    {
        if (OnWindowThread())
            ShowCountTitle();
        else if (InterlockedExchange(&TitlePending, 1) == 0)
            PostMessageA(MainWindow, WM_REFRESHTITLE, 0, 0);
    }
    if ((effects & EffectDirectionUp) != 0) SetDlgItemTextA(MainWindow, CmdReverse, UiString(16));
    if ((effects & EffectDirectionDown) != 0) SetDlgItemTextA(MainWindow, CmdReverse, UiString(17));
    if ((effects & EffectButtonVisibility) != 0) ApplyButtonVisibility(MainWindow);
    if ((effects & EffectInvalidateErase) != 0)
        InvalidateRect(MainWindow, nullptr, TRUE);
    else if ((effects & EffectInvalidate) != 0)
        InvalidateRect(MainWindow, nullptr, FALSE);
    if ((effects & EffectInvalidateTimeBand) != 0)
    {
        RECT band;
        {
            // TimeBand is shared with the counting thread, so it is copied under the lock and
            // invalidated after the lock is released.
            CountLockGuard lock;
            band = TimeBand;
        }
        InvalidateRect(MainWindow, &band, FALSE);
    }
    if ((effects & EffectMinimise) != 0) ShowWindow(MainWindow, SW_MINIMIZE);
    if ((effects & EffectProgress) != 0)
    {
        if (OnWindowThread())
            ShowTaskbarProgress(MainWindow);
        else if (InterlockedExchange(&ProgressPending, 1) == 0)
            PostMessageA(MainWindow, WM_REFRESHPROGRESS, 0, 0);
    }
    if ((effects & EffectPower) != 0)
    {
        if (OnWindowThread())
            ApplyPowerRequests();
        else if (InterlockedExchange(&PowerPending, 1) == 0)
            PostMessageA(MainWindow, WM_REFRESHPOWER, 0, 0);
    }
    if ((effects & EffectStretch) != 0)
    {
        // Only the warning bits go along, in wParam; this message has no pending flag, so each
        // stretch effect posts its own and no warning is merged away.
        const uint32_t warn = effects & (EffectWarn | EffectWarnSound);
        if (OnWindowThread())
            MainWindowOnShowStretch(MainWindow, warn);
        else
            PostMessageA(MainWindow, WM_SHOWSTRETCH, warn, 0);
    }
    if ((effects & EffectTrayIcon) != 0)
    {
        if (OnWindowThread())
            MainWindowOnShowTrayCount(MainWindow);
        else if (InterlockedExchange(&TrayPending, 1) == 0)
            PostMessageA(MainWindow, WM_SHOWTRAYCOUNT, 0, 0);
    }
    if ((effects & EffectKeep) != 0)
    {
        if (OnWindowThread())
            KeepCountSoon();
        else if (InterlockedExchange(&KeepPending, 1) == 0)
            PostMessageA(MainWindow, WM_KEEPCOUNT, 0, 0);
    }
    // Any thread may tell; a screen reader asks for the value when it wants it.
    if ((effects & EffectAnnounce) != 0)
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, MainWindow, OBJID_CLIENT, CHILDID_SELF);
    if ((effects & EffectSystemMenu) != 0) RefreshSystemMenu();
}
