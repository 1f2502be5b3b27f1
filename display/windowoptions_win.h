// The main window's options: on top, see-through, and the system menu's entries.
#pragma once

#include <windows.h>

#include <cstdint>

// On top of other windows (`flag` 1) or not.
void ApplyTopMost(uint32_t flag);
// See-through at `alpha` (0 to 255).
void MakeTransparent(uint32_t alpha);
// The window see-through or not as Transparent says (see-through only where the system can).
void ApplyTransparency();
// The system menu with the program's entries, Start or Stop as the count is.
void RebuildSystemMenu();
// Makes the window opaque (see-through no more) and draws it anew.
void ClearTransparency();
// Turns see-through on or off, and Settings.Transparent with it.
void ToggleTransparency();

// Posted by the counting thread when the system menu's Start/Stop entry must change: menus are
// rebuilt on the window's own thread.
constexpr UINT WM_REFRESHSYSTEMMENU = WM_APP + 1;

// The system menu's Start/Stop entry follows the count: rebuilt at once on the window's thread,
// posted from another only when the state it shows changed.
void RefreshSystemMenu();
