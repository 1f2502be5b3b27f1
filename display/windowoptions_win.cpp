#include "display/windowoptions_win.h"

#include "count/commands.h"
#include "count/count.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "ground/process_win.h"

namespace
{

using SetLayeredWindowAttributesProc = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

// The label the system menu shows: UI string 0 ("Start") or 1 ("Stop"); -1 before the first.
volatile LONG SystemMenuLabel = -1;

} // namespace

void ApplyTopMost(uint32_t flag)
{
    SetWindowPos(MainWindow, flag == 1 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void ApplyTransparency()
{
    if (Settings.Transparent != 0 && Settings.LayeredAvailable == 1)
        MakeTransparent(Settings.Opacity);
    else if ((GetWindowLongA(MainWindow, GWL_EXSTYLE) & WS_EX_LAYERED) != 0)
        ClearTransparency();
}

void MakeTransparent(uint32_t alpha)
{
    // Replaces the whole extended style.
    SetWindowLongA(MainWindow, GWL_EXSTYLE, WS_EX_LAYERED);
    // Looked up at run time: the call is missing on the oldest systems.
    const FARPROC found =
        GetProcAddress(GetModuleHandleA("USER32.dll"), "SetLayeredWindowAttributes");
    if (found == nullptr) return;
    const auto setLayered =
        reinterpret_cast<SetLayeredWindowAttributesProc>(reinterpret_cast<void (*)()>(found));
    setLayered(MainWindow, 0, static_cast<BYTE>(alpha & 0xFF), LWA_ALPHA);
}

void ClearTransparency()
{
    // Replaces the whole extended style, as making it transparent does.
    SetWindowLongA(MainWindow, GWL_EXSTYLE, 0);
    // What the layered window showed is not the window's own picture: draw it anew.
    InvalidateRect(MainWindow, nullptr, TRUE);
}

void ToggleTransparency()
{
    if (Settings.Transparent == 0)
    {
        MakeTransparent(Settings.Opacity);
        Settings.Transparent = 1;
    }
    else
    {
        ClearTransparency();
        Settings.Transparent = 0;
    }
}

void RebuildSystemMenu()
{
    const LONG label = Count.Running != 0 ? 1 : 0;
    GetSystemMenu(MainWindow, TRUE);
    const HMENU menu = GetSystemMenu(MainWindow, FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, CmdStartStop, UiString(static_cast<uint32_t>(label)));
    AppendMenuA(menu, MF_STRING, CmdReset, UiString(2));
    InterlockedExchange(&SystemMenuLabel, label);
}

void RefreshSystemMenu()
{
    if (OnWindowThread())
        RebuildSystemMenu();
    else if (SystemMenuLabel != (Count.Running != 0 ? 1 : 0))
        // The running count asks on every update; the menu only changes with the state.
        PostMessageA(MainWindow, WM_REFRESHSYSTEMMENU, 0, 0);
}
