// The count in the tray icon: what it says (a few characters, whole units) and the pixels of a
// small built-in font that draw it, the same on every Windows and crisp at every tray size.
// display/tray_win.cpp makes the icon from them.
#pragma once

#include <cstdint>

// What the tray icon shows for the count.
struct TrayCount
{
    char Text[4];     // "5", "59", "2h", "4d"; empty: the program's own icon
    uint32_t Seconds; // the last minute's seconds, drawn in the warning colour
    uint32_t Dimmed;  // a stopped count: half its alpha
};

// The rule for a count showing `value` ms (left, for a count that can end; elapsed, for an
// endless count-up) that `canEnd`, `running`, stopped part-way (not `atStart`) or timed up.
// What is left is rounded up and what has passed down, to the unit shown: whole days ("4d")
// from 100 hours, whole hours ("2h") from an hour, whole minutes ("42") from a minute, and
// seconds in the last (or first) minute. What is left shows a unit's boundary in the smaller
// unit: an hour left is "60", a minute left "60" seconds.
TrayCount TrayCountFor(uint32_t value, bool canEnd, bool running, bool atStart, bool timeIsUp);

// The same for the count as it is at `tick` (Count and Settings; call under the count lock).
TrayCount TrayCountNow(uint32_t tick);

// Milliseconds from `tick` until TrayCountNow changes by itself (the running count moves to
// the next unit), 0xFFFFFFFF when it will not: the counting thread wakes for it while the
// icon shows in the tray.
uint32_t UntilTrayCountChanges(uint32_t tick);

// The largest tray icon drawn.
constexpr uint32_t TrayIconMost = 32;

// Draws `text` (digits, "d" and "h") into `ink`, `size` x `size` pixels row by row (size up to
// TrayIconMost): 1 where a character's pixel is. The characters are as wide as the icon allows
// at a whole multiple of one of two small fonts (3 x 5 and 5 x 7 cells), centred.
void DrawTrayText(const char* text, uint32_t size, uint8_t (&ink)[TrayIconMost * TrayIconMost]);

// EffectTrayIcon (app/count.h) when TrayCountNow differs from the last call while the window
// is in the tray: the icon must be made anew. Call under the lock after each count operation
// and counting pass.
uint32_t TrayEffects(uint32_t tick);
// The tray count as TrayEffects last took it.
extern TrayCount TrayCountShown;
