// The look of Windows 10 and 11 that the program follows: a dark title bar for a dark apps'
// theme, and tray digits that show on the taskbar's colour. The rules; display/theme_win.cpp
// reads the registry and makes the calls.
#pragma once

#include <cstdint>

struct ThemeFacts
{
    uint32_t Build;             // of Windows
    uint32_t AppsLightKnown;    // AppsUseLightTheme is there
    uint32_t AppsLight;         // its value
    uint32_t TaskbarLightKnown; // SystemUsesLightTheme is there
    uint32_t TaskbarLight;      // its value
    uint32_t HighContrast;      // high contrast is on
};

// DWMWA_USE_IMMERSIVE_DARK_MODE, documented from Windows 10 build 19041 on.
constexpr uint32_t DarkModeAttribute = 20;
constexpr uint32_t DarkModeFirstBuild = 19041;

// Whether to tell Windows how to draw the title bar (only where the attribute is documented:
// older builds keep their light one), and dark or not: dark for a dark apps' theme, never under
// high contrast; a missing value is the light theme of the first builds.
struct TitleBarTheme
{
    uint32_t Set;
    uint32_t Dark;
};
TitleBarTheme TitleBarFor(const ThemeFacts& facts);

// The tray digits' ink: white on a dark taskbar (and where the value is missing: the taskbars of
// Windows 7 and 8 are dark), near black on a light one, the high-contrast button text colour
// under high contrast.
enum : uint32_t
{
    TrayInkWhite,
    TrayInkNearBlack,
    TrayInkHighContrast,
};
uint32_t TrayInkFor(const ThemeFacts& facts);
constexpr uint32_t NearBlack = 0x00181818;
