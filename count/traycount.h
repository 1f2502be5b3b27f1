// The count in the tray icon: what it says, a few characters in whole units.
// display/trayicon.h draws them; display/tray_win.cpp makes the icon.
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

// EffectTrayIcon (count/count.h) when TrayCountNow differs from the last call while the window
// is in the tray: the icon must be made anew. Call under the lock after each count operation
// and counting pass.
uint32_t TrayEffects(uint32_t tick);
// The tray count as TrayEffects last took it.
extern TrayCount TrayCountShown;
