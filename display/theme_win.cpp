#include <windows.h>

#include "data/data_win.h"
#include "display/display_win.h"
#include "display/theme.h"
#include "ground/appstate.h"

const char* ThemeKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
HRESULT(WINAPI* DwmSetAttributeProc)(HWND, DWORD, LPCVOID, DWORD) = DwmSetWindowAttributeLate;

namespace
{

ThemeFacts Facts;
bool FactsRead;

// A DWORD value under the theme key, and whether it is there.
uint32_t ReadThemeValue(HKEY key, const char* name, uint32_t& value)
{
    DWORD data = 0, size = sizeof data, type = 0;
    if (key == nullptr ||
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return 0;
    value = data;
    return 1;
}

const ThemeFacts& Theme()
{
    if (!FactsRead) ReadThemeSettings();
    return Facts;
}

BOOL CALLBACK ApplyToProgramWindow(HWND window, LPARAM)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() &&
        (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION &&
        ApplyTitleBarTheme(window))
        // Windows 10 keeps drawing a title bar already shown in its old colour until its frame
        // is drawn again; SWP_FRAMECHANGED recalculates the frame (WM_NCCALCSIZE) and redraws it.
        // Asynchronous for the windows of the program's other threads (a time-up window), which
        // must not hold this one up.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS);
    return TRUE;
}

} // namespace

void ReadThemeSettings()
{
    Facts = {};
    Facts.Build = WindowsBuild;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ThemeKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        key = nullptr;
    Facts.AppsLightKnown = ReadThemeValue(key, "AppsUseLightTheme", Facts.AppsLight);
    Facts.TaskbarLightKnown = ReadThemeValue(key, "SystemUsesLightTheme", Facts.TaskbarLight);
    if (key != nullptr) RegCloseKey(key);
    HIGHCONTRASTA contrast = {};
    contrast.cbSize = sizeof contrast;
    Facts.HighContrast =
        SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0
            ? 1
            : 0;
    FactsRead = true;
}

bool ApplyTitleBarTheme(HWND window)
{
    // Older builds have no dark title bar to ask for: not even the registry is read.
    if (WindowsBuild < DarkModeFirstBuild) return false;
    const TitleBarTheme theme = TitleBarFor(Theme());
    if (theme.Set == 0) return false;
    const BOOL dark = theme.Dark != 0 ? TRUE : FALSE;
    return SUCCEEDED(DwmSetAttributeProc(window, DarkModeAttribute, &dark, sizeof dark));
}

void ApplyThemeToAllWindows()
{
    EnumWindows(ApplyToProgramWindow, 0);
}

COLORREF TrayInkColour()
{
    switch (TrayInkFor(Theme()))
    {
    case TrayInkHighContrast: return GetSysColor(COLOR_BTNTEXT);
    case TrayInkNearBlack: return NearBlack;
    default: return RGB(255, 255, 255);
    }
}

// A setting of Windows changed: the theme may have, and with it the title bars and the tray's
// ink.
LRESULT MainWindowOnSettingChange(HWND window, WPARAM wParam, LPARAM lParam)
{
    ReadThemeSettings();
    const char* area = reinterpret_cast<const char*>(lParam);
    if (area != nullptr && lstrcmpA(area, "ImmersiveColorSet") == 0) ApplyThemeToAllWindows();
    if (WindowState == WindowInTray) ShowTrayCount(window, true);
    return DefWindowProcA(window, WM_SETTINGCHANGE, wParam, lParam);
}
