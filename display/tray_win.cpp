#include <windows.h>

#include <shellapi.h>

#include <cstring>

#include "count/commands.h"
#include "count/count.h"
#include "count/counting.h"
#include "count/timetext.h"
#include "count/traycount.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "display/display_win.h"
#include "display/trayicon.h"
#include "ground/appstate.h"
#include "ground/process_win.h"
#include "text/text.h"

// The record of the shell's second version: a 128-character tip, and no fields that the
// flags below do not name.
static_assert(NOTIFYICONDATAA_V2_SIZE == 488, "the tray record is 488 bytes");

ShellNotifyIconCall ShellNotifyIconProc = ShellNotifyIconLate;

bool NotifyTrayIcon(HWND window, HICON icon, UINT id, UINT callbackMessage, const char* tip,
                    DWORD action)
{
    NOTIFYICONDATAA record = {};
    record.cbSize = NOTIFYICONDATAA_V2_SIZE;
    record.hWnd = window;
    record.uID = id;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = callbackMessage;
    record.hIcon = icon;
    CopyText(tip, record.szTip);
    return ShellNotifyIconProc(action, &record) != FALSE;
}

namespace
{

bool SendTrayBalloon(HWND window, UINT id, const char* title, const char* text, DWORD flags)
{
    NOTIFYICONDATAA record = {};
    record.cbSize = NOTIFYICONDATAA_V2_SIZE;
    record.hWnd = window;
    record.uID = id;
    record.uFlags = NIF_INFO;
    CopyText(title, record.szInfoTitle);
    CopyText(text, record.szInfo);
    record.dwInfoFlags = flags;
    return ShellNotifyIconProc(NIM_MODIFY, &record) != FALSE;
}

} // namespace

bool NotifyTrayBalloon(HWND window, UINT id, const char* text)
{
    return SendTrayBalloon(window, id, text[0] != 0 ? "Mivo" : "", text, NIIF_INFO | NIIF_NOSOUND);
}

bool ExplainTrayIcon(HWND window)
{
    // Two slots of the strings file: each holds 49 characters at most.
    char text[256];
    CopyText(UiStringOr(TrayBalloonFindString, "Hidden? Click ^ beside the clock to find it."),
             text);
    AppendText(text, " ");
    AppendText(text,
               UiStringOr(TrayBalloonKeepString, "Drag it beside the clock to keep it in view."));
    return SendTrayBalloon(window, 0,
                           UiStringOr(TrayBalloonTitleString, "Mivo is in the notification area"),
                           text, NIIF_INFO);
}

uint32_t TrayIconsMade;

namespace
{

// The count's icon the tray shows, null while it shows the program's own; and what it was
// made from, so that it is made again only when that changes.
HICON CountIcon;
struct CountIconKey
{
    TrayCount Count;
    uint32_t Size;
    COLORREF Ink;
    COLORREF SecondsInk;
};
CountIconKey CountIconMadeOf;

// The tray's icon size at the taskbar's scale, no larger than the font is drawn.
uint32_t TrayIconSize()
{
    const HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
    const uint32_t dpi = taskbar != nullptr ? DpiOfWindow(taskbar) : SystemDpi();
    const int size = MetricAtDpi(SM_CXSMICON, dpi);
    return size <= 0                               ? 16
           : size > static_cast<int>(TrayIconMost) ? TrayIconMost
                                                   : static_cast<uint32_t>(size);
}

// The digits as a 32-bit icon with alpha: the ink where the font has a pixel, clear elsewhere,
// half as opaque for a stopped count. As an icon file holds it: the colour not premultiplied
// (Windows multiplies by the alpha as it draws), and a mask all the same, transparent where
// nothing is drawn, for those that draw the mask alone or draw without alpha.
HICON MakeCountIcon(const CountIconKey& key)
{
    uint8_t ink[TrayIconMost * TrayIconMost];
    DrawTrayText(key.Count.Text, key.Size, ink);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(key.Size);
    info.bmiHeader.biHeight = -static_cast<LONG>(key.Size);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A monochrome bitmap's rows are whole 16-bit words; a set bit keeps what lies beneath.
    constexpr uint32_t MaskRow = (TrayIconMost + 15) / 16 * 2;
    uint8_t maskBits[MaskRow * TrayIconMost] = {};
    const uint32_t row = (key.Size + 15) / 16 * 2;
    for (uint32_t y = 0; y < key.Size; ++y)
        for (uint32_t x = 0; x < key.Size; ++x)
            if (ink[y * key.Size + x] == 0)
                maskBits[y * row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    const HBITMAP mask =
        CreateBitmap(static_cast<int>(key.Size), static_cast<int>(key.Size), 1, 1, maskBits);
    HICON icon = nullptr;
    if (colour != nullptr && mask != nullptr)
    {
        const COLORREF inkColour = key.Count.Seconds != 0 ? key.SecondsInk : key.Ink;
        const uint32_t alpha = key.Count.Dimmed != 0 ? 128 : 255;
        const uint32_t pixel = alpha << 24 | static_cast<uint32_t>(GetRValue(inkColour)) << 16 |
                               static_cast<uint32_t>(GetGValue(inkColour)) << 8 |
                               GetBValue(inkColour);
        auto* out = static_cast<uint32_t*>(bits);
        for (uint32_t i = 0; i < key.Size * key.Size; ++i)
            out[i] = ink[i] != 0 ? pixel : 0;
        ICONINFO parts = {TRUE, 0, 0, mask, colour};
        icon = CreateIconIndirect(&parts);
    }
    if (colour != nullptr) DeleteObject(colour);
    if (mask != nullptr) DeleteObject(mask);
    if (icon != nullptr) ++TrayIconsMade;
    return icon;
}

// Only the icon of the tray's entry changes: its tip stays as the last refresh left it.
void NotifyTrayImage(HWND window, HICON icon)
{
    NOTIFYICONDATAA record = {};
    record.cbSize = NOTIFYICONDATAA_V2_SIZE;
    record.hWnd = window;
    record.uFlags = NIF_ICON;
    record.hIcon = icon;
    ShellNotifyIconProc(NIM_MODIFY, &record);
}

} // namespace

HICON TrayIconShown()
{
    return CountIcon != nullptr ? CountIcon : SmallIcon;
}

void ShowTrayCount(HWND window, bool anew, bool notify)
{
    CountIconKey key = {};
    {
        CountLockGuard lock;
        key.Count = TrayCountShown;
        key.SecondsInk = WarnColourRef(Settings.WarnColour);
    }
    if (key.Count.Text[0] != 0)
    {
        key.Size = TrayIconSize();
        key.Ink = TrayInkColour();
    }
    if (!anew && std::memcmp(&key, &CountIconMadeOf, sizeof key) == 0) return;
    const HICON old = CountIcon;
    CountIcon = key.Count.Text[0] != 0 ? MakeCountIcon(key) : nullptr;
    CountIconMadeOf = key;
    // The program's icon where it was already is no news to the shell.
    if (notify && (old != nullptr || CountIcon != nullptr))
        NotifyTrayImage(window, TrayIconShown());
    if (old != nullptr) DestroyIcon(old);
}

void ForgetTrayCount()
{
    if (CountIcon != nullptr) DestroyIcon(CountIcon);
    CountIcon = nullptr;
    CountIconMadeOf = {};
}

// The icon goes in with the count it shows, not the program's icon to be replaced at once. The
// window is in the tray from the same moment for the counting thread, which would otherwise
// take the count out of the tray's icon between the two; an icon the shell will not take puts
// it back minimised.
bool PutIconInTray(HWND window)
{
    {
        CountLockGuard lock;
        TakeCountEffects(ChangeWindowState(WindowInTray));
        TrayCountShown = TrayCountNow(GetTickCount());
    }
    ShowTrayCount(window, true, false);
    if (NotifyTrayIcon(window, TrayIconShown(), 0, WM_TRAYNOTIFY, ProgramCaption, NIM_ADD))
        return true;
    {
        CountLockGuard lock;
        TakeCountEffects(ChangeWindowState(WindowMinimised));
        TrayEffects(GetTickCount());
    }
    ForgetTrayCount();
    return false;
}

// The tray's icon shows the count as it is now, made anew (`anew`) or only if it changed.
void RefreshTrayCount(HWND window, bool anew)
{
    {
        CountLockGuard lock;
        TrayEffects(GetTickCount());
    }
    ShowTrayCount(window, anew);
}

// The icon leaves the tray with the window.
void TakeIconOutOfTray(HWND window)
{
    NotifyTrayIcon(window, SmallIcon, 0, WM_TRAYNOTIFY, ProgramCaption, NIM_DELETE);
    ForgetTrayCount();
}

LRESULT MainWindowOnTaskbarCreated(HWND window)
{
    if (WindowState != WindowInTray) return 0;
    // The new taskbar gets the count's icon made again.
    if (PutIconInTray(window)) return 0;
    // The new taskbar will not take the icon: the window comes back, minimised.
    {
        CountLockGuard lock;
        TakeCountEffects(ChangeWindowState(WindowMinimised));
    }
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    return 0;
}

// The window back from behind its tray icon, in front.
void RestoreFromTray(HWND window)
{
    {
        CountLockGuard lock;
        TakeCountEffects(ChangeWindowState(WindowNormal));
    }
    TakeIconOutOfTray(window);
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

LRESULT MainWindowOnTrayNotify(HWND window, WPARAM id, LPARAM mouseMessage)
{
    if (id != 0) return 0;
    // Every notification refreshes the tip, mouse moves included: hovering shows the count.
    char tip[64];
    {
        CountLockGuard lock;
        if (Count.Running != 0)
            CopyCountTitle(tip);
        else
            CopyText(ProgramCaption, tip);
    }
    // The icon being shown: the count's, never the program's in its place.
    NotifyTrayIcon(window, TrayIconShown(), 0, WM_TRAYNOTIFY, tip, NIM_MODIFY);
    if (mouseMessage == WM_LBUTTONDBLCLK)
        RestoreFromTray(window);
    else if (mouseMessage == WM_RBUTTONDOWN)
        PostMessageA(window, WM_RBUTTONUP, 0, 0);
    return 0;
}
