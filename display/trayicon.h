// The tray icon's count drawn in the pixels of a small built-in font, the same on every Windows
// and crisp at every tray size.
#pragma once

#include <cstdint>

// The largest tray icon drawn.
constexpr uint32_t TrayIconMost = 32;

// Draws `text` (digits, "d" and "h") into `ink`, `size` x `size` pixels row by row (size up to
// TrayIconMost): 1 where a character's pixel is. The characters are as wide as the icon allows
// at a whole multiple of one of two small fonts (3 x 5 and 5 x 7 cells), centred.
void DrawTrayText(const char* text, uint32_t size, uint8_t (&ink)[TrayIconMost * TrayIconMost]);
