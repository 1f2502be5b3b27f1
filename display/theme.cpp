#include "display/theme.h"

TitleBarTheme TitleBarFor(const ThemeFacts& facts)
{
    if (facts.Build < DarkModeFirstBuild) return {0, 0};
    const bool dark = facts.HighContrast == 0 && facts.AppsLightKnown != 0 && facts.AppsLight == 0;
    return {1, dark ? 1u : 0u};
}

uint32_t TrayInkFor(const ThemeFacts& facts)
{
    if (facts.HighContrast != 0) return TrayInkHighContrast;
    return facts.TaskbarLightKnown != 0 && facts.TaskbarLight != 0 ? TrayInkNearBlack
                                                                   : TrayInkWhite;
}
