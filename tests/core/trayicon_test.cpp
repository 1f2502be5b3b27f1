// The count in the tray icon and the theme the program follows: what the icon says, the pixels
// of its font, and which title bar and ink Windows' settings ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "count/count.h"
#include "count/traycount.h"
#include "data/settings.h"
#include "display/theme.h"
#include "display/trayicon.h"

namespace
{

constexpr uint32_t Second = 1000, Minute = 60000, Hour = 3600000, Day = 86400000;

struct TrayCase
{
    const char* what;
    uint32_t value;
    bool canEnd, running, atStart, timeIsUp;
    const char* text; // "" the program's icon
    uint32_t seconds, dimmed;
};

// What is left rounded up, what has passed rounded down, to the unit shown; seconds (in the
// warning colour) only in the last or first minute; a stopped count dimmed; the program's icon
// at the start and at the time-up.
TEST(TrayCount, WhatTheIconSays)
{
    const TrayCase cases[] = {
        {"a fresh 5-minute countdown", 5 * Minute, true, true, false, false, "5", 0, 0},
        {"0:59 left", 59 * Second, true, true, false, false, "59", 1, 0},
        {"just over 0:59 left: rounded up", 59 * Second + 1, true, true, false, false, "60", 1, 0},
        {"a minute left: the last minute's 60 seconds", Minute, true, true, false, false, "60", 1,
         0},
        {"a minute and a millisecond left", Minute + 1, true, true, false, false, "2", 0, 0},
        {"just under an hour left", Hour - 1, true, true, false, false, "60", 0, 0},
        {"an hour left: 60 minutes", Hour, true, true, false, false, "60", 0, 0},
        {"an hour and a millisecond", Hour + 1, true, true, false, false, "2h", 0, 0},
        {"99 hours left", 99 * Hour, true, true, false, false, "99h", 0, 0},
        {"just over 99 hours: days", 99 * Hour + 1, true, true, false, false, "5d", 0, 0},
        {"4 days are 96 hours", 4 * Day, true, true, false, false, "96h", 0, 0},
        {"the longest count", LongestCount, true, true, false, false, "50d", 0, 0},
        {"nothing left yet to be found", 0, true, true, false, false, "0", 1, 0},
        {"counting up: 59.999 s passed", Minute - 1, false, true, false, false, "59", 1, 0},
        {"counting up: a minute passed", Minute, false, true, false, false, "1", 0, 0},
        {"counting up: just under an hour", Hour - 1, false, true, false, false, "59", 0, 0},
        {"counting up: just under 100 hours", 100 * Hour - 1, false, true, false, false, "99h", 0,
         0},
        {"counting up: 100 hours", 100 * Hour, false, true, false, false, "4d", 0, 0},
        {"stopped part-way: dimmed", 2 * Minute + 5, true, false, false, false, "3", 0, 1},
        {"stopped part-way in the last minute", 30 * Second, true, false, false, false, "30", 1, 1},
        {"stopped at its start: the program's icon", 5 * Minute, true, false, true, false, "", 0,
         0},
        {"the time-up: the program's icon", 0, true, false, false, true, "", 0, 0},
    };
    for (const TrayCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TrayCount shown = TrayCountFor(c.value, c.canEnd, c.running, c.atStart, c.timeIsUp);
        EXPECT_STREQ(shown.Text, c.text);
        if (c.text[0] != 0)
        {
            EXPECT_EQ(shown.Seconds, c.seconds);
            EXPECT_EQ(shown.Dimmed, c.dimmed);
        }
    }
}

// The thread wakes when the icon's text changes by itself: at that moment and not before, for
// counts down and up, across each unit's boundary.
TEST(TrayCount, TheNextChangeComesWhenTheTextChanges)
{
    const uint32_t lefts[] = {5 * Minute, Minute + 1, Minute,        59 * Second + 1, 1500,
                              Hour,       Hour + 1,   99 * Hour + 1, 99 * Hour + Day, LongestCount};
    for (const bool down : {true, false})
        for (const uint32_t start : lefts)
        {
            SCOPED_TRACE(testing::Message() << (down ? "left " : "passed ") << start);
            Count = CountState{};
            Settings = SettingsRecord{};
            Settings.CountDirection = down ? 1 : 0;
            Settings.CountUntil = down ? 0 : 1;
            Count.TargetTime = down ? start : 0;
            Count.Running = 1;
            Count.CountOffset = down ? 0 : start;
            const uint32_t tick = 1000;
            Count.StartTick = tick;
            const uint32_t until = UntilTrayCountChanges(tick);
            ASSERT_NE(until, 0xFFFFFFFFu);
            const std::string now = TrayCountNow(tick).Text;
            EXPECT_EQ(std::string(TrayCountNow(tick + until - 1).Text), now) << "not before";
            EXPECT_NE(std::string(TrayCountNow(tick + until).Text), now) << "but then";
        }
}

// The ink of `text` drawn at `size`, as rows of '#' and '.'.
std::vector<std::string> Picture(const char* text, uint32_t size)
{
    uint8_t ink[TrayIconMost * TrayIconMost];
    DrawTrayText(text, size, ink);
    std::vector<std::string> rows;
    for (uint32_t y = 0; y < size; ++y)
    {
        std::string row;
        for (uint32_t x = 0; x < size; ++x)
            row += ink[y * size + x] != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// "12" at 16 pixels: the small font twice its size, a cell between the characters, centred.
TEST(TrayFont, TwelveAtSixteenPixels)
{
    const std::vector<std::string> expected = {
        "................", "................", "................", "...##....######.",
        "...##....######.", ".####........##.", ".####........##.", "...##....######.",
        "...##....######.", "...##....##.....", "...##....##.....", ".######..######.",
        ".######..######.", "................", "................", "................",
    };
    EXPECT_EQ(Picture("12", 16), expected);
}

// The pixel block of a picture: the narrowest run of ink across a row (every character of both
// fonts has a stroke one cell wide), and whether the picture is made of whole blocks of that
// size from its ink's top left corner: each block all ink or all clear.
std::string WholeBlocks(const std::vector<std::string>& rows, int left, int top, int& block)
{
    const int size = static_cast<int>(rows.size());
    block = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0, run = 0; x <= size; ++x)
            if (x < size && rows[y][x] == '#')
                ++run;
            else
            {
                if (run != 0) block = std::min(block, run);
                run = 0;
            }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const bool inside = x >= left && y >= top;
            // The ink's corner lies on a block's corner; pixels before it must be clear.
            const int cornerX = inside ? left + (x - left) / block * block : x;
            const int cornerY = inside ? top + (y - top) / block * block : y;
            if (rows[y][x] != rows[cornerY][cornerX])
                return "pixel " + std::to_string(x) + "," + std::to_string(y) +
                       " differs from its block's corner";
        }
    return "";
}

// At every tray size the text is as wide as a whole multiple of a font allows: inside the icon,
// centred, two or three characters across most of its width, and drawn in whole blocks of
// that multiple, so that it stays crisp. The texts are ones the rule makes, of each length and
// kind: a second or minute, two digits, hours and days.
TEST(TrayFont, CrispCentredAndWideAtEachSize)
{
    for (const uint32_t size : {16u, 20u, 24u, 32u})
        for (const char* text : {"5", "59", "60", "2h", "99h", "50d"})
        {
            SCOPED_TRACE(testing::Message() << text << " at " << size);
            const std::vector<std::string> rows = Picture(text, size);
            int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
            for (int y = 0; y < static_cast<int>(size); ++y)
                for (int x = 0; x < static_cast<int>(size); ++x)
                    if (rows[y][x] == '#')
                    {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, 0) << "something is drawn";
            const int width = right - left + 1;
            EXPECT_LE(std::abs(left - (static_cast<int>(size) - 1 - right)), 1) << "centred";
            EXPECT_LE(std::abs(top - (static_cast<int>(size) - 1 - bottom)), 1) << "centred";
            if (std::string(text).size() >= 2)
            {
                EXPECT_GE(width * 3, static_cast<int>(size) * 2) << "two thirds of the width";
            }
            int block = 0;
            EXPECT_EQ(WholeBlocks(rows, left, top, block), "") << "blocks of " << block;
            EXPECT_EQ(width % block, 0) << "whole blocks across";
            EXPECT_EQ((bottom - top + 1) % block, 0) << "whole blocks down";
            // The largest multiple that fits: one block more would not.
            const int cells = width / block;
            const int rowsOfCells = (bottom - top + 1) / block;
            EXPECT_TRUE(cells * (block + 1) > static_cast<int>(size) ||
                        rowsOfCells * (block + 1) > static_cast<int>(size))
                << "a larger block would fit: " << block;
        }
}

struct ThemeCase
{
    const char* what;
    ThemeFacts
        facts; // Build, AppsLightKnown, AppsLight, TaskbarLightKnown, TaskbarLight, HighContrast
    TitleBarTheme title;
    uint32_t ink;
};

// The title bar is told only from build 19041 on, dark for a dark apps' theme and never under
// high contrast; the tray's ink follows the taskbar's theme, white where nothing is said.
TEST(Theme, TitleBarAndTrayInk)
{
    const ThemeCase cases[] = {
        {"Windows 7: nothing said", {7601, 0, 0, 0, 0, 0}, {0, 0}, TrayInkWhite},
        {"Windows 10 1909, dark apps: too early to ask",
         {18363, 1, 0, 1, 0, 0},
         {0, 0},
         TrayInkWhite},
        {"Windows 10 2004, dark apps", {19041, 1, 0, 1, 0, 0}, {1, 1}, TrayInkWhite},
        {"Windows 11, light apps, light taskbar", {22621, 1, 1, 1, 1, 0}, {1, 0}, TrayInkNearBlack},
        {"Windows 11, dark apps, light taskbar", {22621, 1, 0, 1, 1, 0}, {1, 1}, TrayInkNearBlack},
        {"no values: light apps, dark taskbar", {19045, 0, 0, 0, 0, 0}, {1, 0}, TrayInkWhite},
        {"high contrast over a dark theme", {22621, 1, 0, 1, 0, 1}, {1, 0}, TrayInkHighContrast},
    };
    for (const ThemeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TitleBarTheme title = TitleBarFor(c.facts);
        EXPECT_EQ(title.Set, c.title.Set);
        EXPECT_EQ(title.Dark, c.title.Dark);
        EXPECT_EQ(TrayInkFor(c.facts), c.ink);
    }
    EXPECT_EQ(DarkModeAttribute, 20u);
}

} // namespace
