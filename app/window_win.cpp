#include <windows.h>

#include "alarm/alarm.h"
#include "alarm/alarm_win.h"
#include "app/session_win.h"
#include "app/startup_win.h"
#include "app/window_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "count/hotkeys.h"
#include "count/timetext.h"
#include "count/traycount.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "display/display_win.h"
#include "display/layout.h"
#include "display/prompt_win.h"
#include "display/quickset.h"
#include "display/windowoptions_win.h"
#include "ground/appstate.h"
#include "ground/process_win.h"
#include "options/options_win.h"
#include "resources/resource.h"
#include "system/counting_win.h"
#include "system/effects_win.h"
#include "system/hotkeys_win.h"
#include "system/keep_win.h"
#include "system/power_win.h"
#include "text/text.h"

BOOL(WINAPI* MessageFilterProc)(HWND, UINT, DWORD) = WindowMessageFilterLate;

namespace
{

constexpr char MainTitle[] = "Mivo";

// Broadcast by a taskbar that has (re)started and forgotten every icon.
UINT TaskbarCreatedMessage;

uint32_t Toggled(uint32_t flag)
{
    return flag == 0 ? 1 : 0;
}

// `width` x `height` at 96 DPI, drawn at the window's.
void SetWindowSize(int width, int height)
{
    ShowWindow(MainWindow, SW_SHOWNORMAL);
    SetWindowPos(MainWindow, nullptr, 0, 0, ScaledForWindow(width), ScaledForWindow(height),
                 SWP_NOMOVE | SWP_NOZORDER);
}

void SetFullScreen(uint32_t flag)
{
    // The counting thread reads it for what to ask of Windows about sleep.
    CountLockGuard lock;
    FullScreen = flag;
}

void ToggleFullScreen()
{
    if (FullScreen == 0)
    {
        ShowWindow(MainWindow, SW_RESTORE);
        SetFullScreen(1);
        ShowWindow(MainWindow, SW_MAXIMIZE);
        ApplyTopMost(1);
    }
    else
    {
        SetFullScreen(0);
        ShowWindow(MainWindow, SW_RESTORE);
        ApplyTopMost(Settings.OnTopTimer);
    }
    // A running count in full screen keeps the display on too.
    RunCountOperation([](uint32_t) { return 0u; });
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

LRESULT MainWindowOnCreate(HWND window)
{
    MainWindow = window;
    // The window takes the DPI of the screen it opens on.
    WindowDpi = DpiOfWindow(window);
    TaskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
    TaskbarButtonCreatedMessage = RegisterWindowMessageA("TaskbarButtonCreated");
    // Run as administrator, the window would never hear from the (unelevated) taskbar: the
    // filter of a raised process drops registered messages sent from below unless allowed.
    if (TaskbarCreatedMessage != 0) MessageFilterProc(window, TaskbarCreatedMessage, MSGFLT_ALLOW);
    if (TaskbarButtonCreatedMessage != 0)
        MessageFilterProc(window, TaskbarButtonCreatedMessage, MSGFLT_ALLOW);
    // Before the counting thread first asks what to hold awake.
    ReadPowerFacts();
    CreateControlButtons(window);
    StartCountingThread();
    return 0;
}

LRESULT MainWindowOnSize(HWND window, WPARAM kind)
{
    SetWindowTextA(window, MainTitle);
    // Shown again other than from its icon (start-up shows the window after a resumed count's
    // AutoMinimise sent it to the tray): the icon, which no longer follows the count, goes too.
    if (kind != SIZE_MINIMIZED && WindowState == WindowInTray && IsWindowVisible(window))
        TakeIconOutOfTray(window);
    // Hidden only behind an icon the shell took: else it stays minimised, within reach.
    const bool toTray =
        kind == SIZE_MINIMIZED && Settings.MinimiseToTray != 0 && PutIconInTray(window);
    if (toTray) ShowWindow(window, SW_HIDE);
    // Once for each settings file: the first time, the user is told where the window went.
    if (toTray && Settings.TrayExplained == 0 && ExplainTrayIcon(window))
        Settings.TrayExplained = 1;
    {
        // The counting thread decides on the title by it.
        CountLockGuard lock;
        TakeCountEffects(ChangeWindowState(toTray                   ? WindowInTray
                                           : kind == SIZE_MINIMIZED ? WindowMinimised
                                                                    : WindowNormal));
    }
    LayoutDisplay(window);
    return 0;
}

// The window moved to a screen of another scale, or the scale changed: everything measured in
// pixels is measured again, and only here.
LRESULT MainWindowOnDpiChanged(HWND window, WPARAM wParam, LPARAM lParam)
{
    WindowDpi = HIWORD(wParam);
    PlaceControlButtons(window);
    ReloadProgramIcons(window);
    if (WindowState == WindowInTray)
    {
        // The count's icon, made anew, goes to the shell directly; the program's own only where
        // no count shows, never for a moment in its place.
        RefreshTrayCount(window, true);
        if (TrayIconShown() == SmallIcon)
            NotifyTrayIcon(window, SmallIcon, 0, WM_TRAYNOTIFY, ProgramCaption, NIM_MODIFY);
    }
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    if (!ApplyingSavedPlacement)
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // A suggested rectangle of the same size brings no WM_SIZE; the fonts and the off-screen
    // bitmap are made again all the same.
    LayoutDisplay(window);
    return 0;
}

LRESULT MainWindowOnTaskbarButtonCreated(HWND window)
{
    OnTaskbarButtonCreated(window);
    return 0;
}

// The wall clock was set: the wake timer and the kept count count by it, the count does not.
LRESULT MainWindowOnTimeChange()
{
    RearmWakeTimer();
    KeepCountSoon();
    return 0;
}

// Show/Hide: in the tray, minimised or behind another window, it comes to the front; in front,
// it is minimised (to the tray when "Minimise To Tray" is on).
void ShowOrHide(HWND window)
{
    if (WindowState == WindowInTray)
        RestoreFromTray(window);
    else if (IsIconic(window) || GetForegroundWindow() != window)
    {
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
    }
    else
        ShowWindow(window, SW_MINIMIZE);
}

// 1 while the QuickSet window is open: a key from anywhere can ask for it again meanwhile, and
// one grid at a time is enough.
uint32_t QuickSetShowing;

// The chosen time is a one-off: SelectedTime keeps its value and the reset skips it once.
void RunQuickSet(HWND window)
{
    if (QuickSetShowing != 0) return;
    QuickSetShowing = 1;
    const INT_PTR chosen = DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_QUICKSET), window,
                                           QuickSetProc, reinterpret_cast<LPARAM>(TooltipRecord));
    QuickSetShowing = 0;
    // Cancel (2) and a window that could not be shown (-1, 0) lie below every time button's id.
    if (chosen <= static_cast<INT_PTR>(QuickSetIdBase)) return;
    const uint32_t result = static_cast<uint32_t>(chosen);
    bool start = false;
    RunCountOperation([result, &start](uint32_t tick) {
        const uint32_t effects = LoadAndReset(QuickSetMilliseconds(result), tick);
        if (Settings.AutoStartQuickSet != 0 && Count.Running == 0)
        {
            if (Settings.AutoReset != 0) Settings.AutoReset = 99;
            start = true;
        }
        return effects;
    });
    if (start) PostMessageA(window, WM_COMMAND, CmdStartStop, 0);
}

// Whether a time-up waits for its answer, and its serial.
bool WaitingTimeUp(uint32_t& serial)
{
    CountLockGuard lock;
    serial = Count.Serial;
    return Count.TimeIsUp != 0;
}

LRESULT MainWindowOnLeftClick(HWND window)
{
    // The click answers this time-up, not one that may come before the command is taken.
    uint32_t serial;
    if (WaitingTimeUp(serial))
        PostMessageA(window, WM_COMMAND, CmdAcknowledgeTimeUp, serial);
    else if (Settings.TwoClickQuickSet != 0)
        RunQuickSet(window);
    return 0;
}

// The QuickSet key, chosen by the user for QuickSet: the grid whatever "Two Click QuickSet"
// says of clicks. During a time-up it answers it, as a click does.
LRESULT MainWindowOnQuickSet(HWND window)
{
    uint32_t serial;
    if (WaitingTimeUp(serial))
        PostMessageA(window, WM_COMMAND, CmdAcknowledgeTimeUp, serial);
    else
        RunQuickSet(window);
    return 0;
}

// Whether HideButtons hides the row now: the count runs or its time-up waits.
bool HideButtonsMovesTheRow()
{
    CountLockGuard lock;
    return ButtonRowHidden(1, Count.Running, Count.TimeIsUp);
}

void OpenOptions(HWND window)
{
    if (OptionsOpen != 0) return;
    ShowOptions(window);
    // Stay awake while counting may have changed.
    RunCountOperation([](uint32_t) { return 0u; });
    if (HideButtonsMovesTheRow()) ApplyButtonVisibility(window);
    ApplyTopMost(Settings.OnTopTimer);
    LabelDirectionButton(window);
}

LRESULT MainWindowOnMinMaxInfo(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (FullScreen == 0) return DefWindowProcA(window, WM_GETMINMAXINFO, wParam, lParam);
    // Caption and frame lie outside the screen; the client area covers it.
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    CoverScreenWithClient(window, *info);
    info->ptMinTrackSize = {0, 0};
    info->ptMaxTrackSize = {5000, 5000};
    return 0;
}

LRESULT MainWindowOnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    const uint32_t id = LOWORD(wParam);
    switch (id)
    {
    case CmdStartStop:
    case CmdAcknowledgeTimeUp:
    case CmdStopCount:
    case CmdStartCount:
    case CmdAddTime: {
        // 1 when it changed the count: a time-up window's "Add" stays open when nothing was added.
        const auto serial = static_cast<uint32_t>(lParam);
        return RunCountOperation(
                   [id, serial](uint32_t tick) { return ApplyCountCommand(id, tick, serial); }) != 0
                   ? 1
                   : 0;
    }
    case CmdReset: RunCountOperation(ResetCount); return 0;
    case CmdOptions: OpenOptions(window); return 0;
    case CmdHelp: ShowReadMe(); return 0;
    case CmdAbout:
        DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_ABOUT), window, AboutProc, 0);
        return 0;
    case CmdReverse: RunCountOperation(ReverseCount); return 0;
    case CmdSync:
        RunCountOperation([](uint32_t tick) {
            SYSTEMTIME now;
            GetLocalTime(&now);
            return SyncCount(tick, now.wSecond, now.wMilliseconds);
        });
        return 0;
    case CmdHideButtons: {
        Settings.HideButtons = Toggled(Settings.HideButtons);
        if (HideButtonsMovesTheRow()) ApplyButtonVisibility(window);
        return 0;
    }
    case CmdFullScreen: ToggleFullScreen(); return 0;
    case CmdOnTop:
        Settings.OnTopTimer = Toggled(Settings.OnTopTimer);
        ApplyTopMost(Settings.OnTopTimer);
        return 0;
    case CmdMute: {
        CountLockGuard lock;
        Settings.Mute = Toggled(Settings.Mute);
        return 0;
    }
    case CmdStopSound:
        // The menu's Stop Sound names no player; the other threads' requests do.
        if (lParam != 0)
            StopSoundPlayerIfCurrent(reinterpret_cast<HWND>(lParam));
        else
            StopSoundPlayer();
        return 0;
    case CmdTransparent: ToggleTransparency(); return 0;
    case CmdExit: DestroyWindow(window); return 0;
    case CmdQuickSet: return MainWindowOnQuickSet(window);
    case CmdShowHide: ShowOrHide(window); return 0;
    case CmdSizeSmall: SetWindowSize(165, 120); return 0;
    case CmdSizeMedium: SetWindowSize(480, 320); return 0;
    case CmdSizeLarge: SetWindowSize(800, 600); return 0;
    case CmdAlarmAction: return MainWindowOnAlarmAction();
    default: break;
    }
    if (id >= CmdSecondsMode && id <= CmdSecondsMode + 4)
        RunCountOperation([id](uint32_t) { return ChangeSecondsMode(id - CmdSecondsMode); });
    else if (id >= CmdPresetTime && id <= CmdPresetTime + 2)
        RunCountOperation([id](uint32_t tick) {
            Settings.SelectedTime = id - CmdPresetTime;
            return LoadAndReset(Settings.SelectedTime, tick);
        });
    else if (id >= CmdDaysMode && id <= CmdDaysMode + 2)
        RunCountOperation([id](uint32_t) { return ChangeDaysMode(id - CmdDaysMode); });
    else
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    return 0;
}

// A key from anywhere: the command of its action, as the window's own would.
LRESULT MainWindowOnHotKey(HWND window, WPARAM id)
{
    const uint32_t command = HotKeyCommand(static_cast<uint32_t>(id));
    if (command != 0) MainWindowOnCommand(window, command, 0);
    return 0;
}

LRESULT MainWindowOnSysCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (wParam == CmdStartStop || wParam == CmdReset)
    {
        PostMessageA(window, WM_COMMAND, wParam, 0);
        return 0;
    }
    return DefWindowProcA(window, WM_SYSCOMMAND, wParam, lParam);
}

} // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TaskbarCreatedMessage && message != 0) return MainWindowOnTaskbarCreated(window);
    if (message == TaskbarButtonCreatedMessage && message != 0)
        return MainWindowOnTaskbarButtonCreated(window);
    switch (message)
    {
    case WM_CREATE: return MainWindowOnCreate(window);
    case WM_CLOSE:
    case WM_DESTROY: return MainWindowOnClosing();
    case WM_QUERYENDSESSION: return MainWindowOnQueryEndSession();
    case WM_SIZE: return MainWindowOnSize(window, wParam);
    case WM_PAINT: PaintDisplay(window); return 0;
    case WM_COMMAND: return MainWindowOnCommand(window, wParam, lParam);
    case WM_SYSCOMMAND: return MainWindowOnSysCommand(window, wParam, lParam);
    case WM_LBUTTONUP: return MainWindowOnLeftClick(window);
    case WM_RBUTTONUP: ShowContextMenu(window); return 0;
    case WM_TRAYNOTIFY: return MainWindowOnTrayNotify(window, wParam, lParam);
    case WM_GETMINMAXINFO: return MainWindowOnMinMaxInfo(window, wParam, lParam);
    case WM_DPICHANGED: return MainWindowOnDpiChanged(window, wParam, lParam);
    case WM_REFRESHSYSTEMMENU: RebuildSystemMenu(); return 0;
    case WM_REFRESHTITLE: ShowCountTitle(); return 0;
    case WM_REFRESHPROGRESS: return MainWindowOnRefreshProgress(window);
    case WM_GETOBJECT: return AccessibleClockObject(window, wParam, lParam);
    case WM_POWERBROADCAST: return MainWindowOnPowerBroadcast(window, wParam, lParam);
    case WM_REFRESHPOWER: return MainWindowOnRefreshPower();
    case WM_HOTKEY: return MainWindowOnHotKey(window, wParam);
    case WM_TIMECHANGE: return MainWindowOnTimeChange();
    case WM_ENDSESSION: return MainWindowOnEndSession(wParam);
    case WM_KEEPCOUNT: return MainWindowOnKeepCount();
    case WM_SHOWTRAYCOUNT: return MainWindowOnShowTrayCount(window);
    case WM_SETTINGCHANGE: return MainWindowOnSettingChange(window, wParam, lParam);
    case WM_SHOWSTRETCH: return MainWindowOnShowStretch(window, static_cast<uint32_t>(wParam));
    case WM_DOASKEDACTION:
        return CarryOutAlarmAction(static_cast<uint32_t>(wParam),
                                   reinterpret_cast<const char*>(lParam));
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}
