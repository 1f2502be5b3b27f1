#include "display/trayicon.h"

#include <cstring>

namespace
{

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
