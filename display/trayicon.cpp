#include "display/trayicon.h"

#include <cstring>

#include "app/appstate.h"
#include "app/count.h"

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

// A small font: each character's rows, top first, the leftmost pixel the highest bit.
struct Font
{
    uint32_t Width, Height;
    const char* Characters; // in the order of the rows below
    const uint8_t (*Rows)[7];
};

constexpr char FontCharacters[] = "0123456789dh";

constexpr uint8_t SmallRows[12][7] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {1, 1, 7, 5, 7}, {4, 4, 7, 5, 5},
};

constexpr uint8_t LargeRows[12][7] = {
    {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},    {14, 17, 1, 2, 4, 8, 31},
    {30, 1, 1, 14, 1, 1, 30},     {2, 6, 10, 18, 31, 2, 2},   {31, 16, 30, 1, 1, 17, 14},
    {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},     {14, 17, 17, 14, 17, 17, 14},
    {14, 17, 17, 15, 1, 2, 12},   {1, 1, 13, 19, 17, 19, 13}, {16, 16, 22, 25, 17, 17, 17},
};

constexpr Font Fonts[2] = {{3, 5, FontCharacters, SmallRows}, {5, 7, FontCharacters, LargeRows}};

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

void DrawTrayText(const char* text, uint32_t size, uint8_t (&ink)[TrayIconMost * TrayIconMost])
{
    std::memset(ink, 0, sizeof ink);
    if (size > TrayIconMost) size = TrayIconMost;
    const uint32_t count = static_cast<uint32_t>(std::strlen(text));
    if (count == 0) return;
    // The font and whole scale that make the text widest within the icon, a cell's gap
    // between characters.
    const Font* best = nullptr;
    uint32_t bestScale = 0, bestWidth = 0;
    for (const Font& font : Fonts)
        for (uint32_t scale = 1; scale <= size; ++scale)
        {
            const uint32_t width = (count * (font.Width + 1) - 1) * scale;
            if (width > size || font.Height * scale > size) break;
            if (width > bestWidth || (width == bestWidth && font.Height > best->Height))
            {
                best = &font;
                bestScale = scale;
                bestWidth = width;
            }
        }
    if (best == nullptr) return;
    const uint32_t height = best->Height * bestScale;
    const uint32_t left = (size - bestWidth) / 2;
    const uint32_t top = (size - height) / 2;
    for (uint32_t c = 0; c < count; ++c)
    {
        const char* found = std::strchr(best->Characters, text[c]);
        if (found == nullptr || *found == 0) continue;
        const uint8_t* rows = best->Rows[found - best->Characters];
        const uint32_t x0 = left + c * (best->Width + 1) * bestScale;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < best->Width * bestScale; ++x)
            {
                const uint32_t bit = best->Width - 1 - x / bestScale;
                if ((rows[y / bestScale] >> bit & 1) != 0) ink[(top + y) * size + x0 + x] = 1;
            }
    }
}

uint32_t TrayEffects(uint32_t tick)
{
    const TrayCount now = WindowState == WindowInTray ? TrayCountNow(tick) : TrayCount{};
    if (std::memcmp(&now, &TrayCountShown, sizeof now) == 0) return 0;
    TrayCountShown = now;
    return EffectTrayIcon;
}
