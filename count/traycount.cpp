#include "count/traycount.h"

#include <cstring>

#include "count/count.h"
#include "ground/appstate.h"

TrayCount TrayCountShown;

namespace
{

constexpr uint32_t Second = 1000;
constexpr uint32_t Minute = 60 * Second;
constexpr uint32_t Hour = 60 * Minute;
constexpr uint32_t Day = 24 * Hour;
// From 100 hours on, days: "100h" would not fit.
constexpr uint32_t DaysFrom = 100 * Hour;

struct Unit
{
    uint32_t Size;
    char Suffix;
};

// The unit `value` is shown in. Rounded down (what has passed), each unit from its first whole
// one. Rounded up (what is left), each unit until the smaller one reaches 60 (99 for hours):
// 1:00:00 left shows "60", 0:01:00 "60" seconds, so that a unit's 1 never shows for a
// millisecond between its 2 and the smaller unit's 60.
Unit UnitFor(uint32_t value, bool up)
{
    if (up)
    {
        if (value > DaysFrom - Hour) return {Day, 'd'};
        if (value > Hour) return {Hour, 'h'};
        if (value > Minute) return {Minute, 0};
        return {Second, 0};
    }
    if (value >= DaysFrom) return {Day, 'd'};
    if (value >= Hour) return {Hour, 'h'};
    if (value >= Minute) return {Minute, 0};
    return {Second, 0};
}

} // namespace

TrayCount TrayCountFor(uint32_t value, bool canEnd, bool running, bool atStart, bool timeIsUp)
{
    TrayCount shown = {};
    if (timeIsUp || (!running && atStart)) return shown;
    const Unit unit = UnitFor(value, canEnd);
    uint32_t whole = value / unit.Size;
    if (canEnd && value % unit.Size != 0) ++whole;
    char digits[4];
    uint32_t count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0 && count < 3);
    uint32_t at = 0;
    while (count != 0)
        shown.Text[at++] = digits[--count];
    if (unit.Suffix != 0 && at < 3) shown.Text[at++] = unit.Suffix;
    shown.Text[at] = 0;
    shown.Seconds = unit.Size == Second ? 1 : 0;
    shown.Dimmed = running ? 0 : 1;
    return shown;
}

TrayCount TrayCountNow(uint32_t tick)
{
    const bool canEnd = CountCanEnd();
    const uint32_t elapsed = ElapsedCount(tick);
    return TrayCountFor(canEnd ? TimeLeft(tick) : elapsed, canEnd, Count.Running != 0, elapsed == 0,
                        Count.TimeIsUp != 0);
}

uint32_t UntilTrayCountChanges(uint32_t tick)
{
    if (Count.Running == 0) return 0xFFFFFFFF;
    if (CountCanEnd())
    {
        const uint32_t left = TimeLeft(tick);
        if (left == 0) return 0xFFFFFFFF;
        const Unit unit = UnitFor(left, true);
        // The rounded-up count falls at the next whole unit below, or the unit itself gives
        // way to a smaller one first: at 99 hours, an hour, a minute.
        uint32_t until = (left - 1) % unit.Size + 1;
        const uint32_t lowest = unit.Size == Day      ? DaysFrom - Hour
                                : unit.Size == Hour   ? Hour
                                : unit.Size == Minute ? Minute
                                                      : 0;
        if (lowest != 0 && left - lowest < until) until = left - lowest;
        return until;
    }
    const uint32_t value = ElapsedCount(tick);
    const Unit unit = UnitFor(value, false);
    uint32_t until = unit.Size - value % unit.Size;
    if (unit.Size == Hour && value < DaysFrom && DaysFrom - value < until) until = DaysFrom - value;
    // An endless count wraps round to 0 after 2^32 ms, as its text does.
    if (value + until < value) until = 0 - value;
    return until;
}

uint32_t TrayEffects(uint32_t tick)
{
    const TrayCount now = WindowState == WindowInTray ? TrayCountNow(tick) : TrayCount{};
    if (std::memcmp(&now, &TrayCountShown, sizeof now) == 0) return 0;
    TrayCountShown = now;
    return EffectTrayIcon;
}
