#include <gtest/gtest.h>

#include "display/quickset.h"

namespace
{

// A primary monitor's work area without a taskbar at its bottom.
Band PrimaryOfHeight(int32_t height)
{
    return {0, 0, 1920, height};
}

TEST(QuickSet, OpensUnderThePointerAndNeverBelowTheBottomRule)
{
    struct Case
    {
        QuickSetPoint Pointer;
        int32_t ScreenHeight;
        QuickSetPoint Expected;
    } const cases[] = {
        {{400, 300}, 768, {350, 250}},  // mid-screen: 50 up and left
        {{100, 30}, 768, {50, -20}},    // near the top: partly above the screen, left there
        {{100, -400}, 768, {50, -450}}, // far above the top (another monitor): not pulled down
        {{20, 10}, 768, {-30, -40}},    // x is not limited either
        {{500, 618}, 768, {450, 568}},  // exactly on the rule: unchanged
        {{500, 619}, 768, {450, 568}},  // one below: lifted to the rule
        {{500, 760}, 768, {450, 568}},  // at the bottom
        {{500, 5000}, 600, {450, 400}}, // off the bottom of a smaller screen
        {{0, 0}, 100, {-50, -100}},     // a screen lower than the rule: lifted above its top
    };
    for (const Case& c : cases)
    {
        const QuickSetPoint got = QuickSetPosition(c.Pointer, PrimaryOfHeight(c.ScreenHeight), 96);
        EXPECT_EQ(got.X, c.Expected.X) << c.Pointer.X << "," << c.Pointer.Y;
        EXPECT_EQ(got.Y, c.Expected.Y) << c.Pointer.X << "," << c.Pointer.Y;
    }
}

TEST(QuickSet, ItsOffsetsScaleWithTheDpi)
{
    struct Case
    {
        uint32_t Dpi;
        QuickSetPoint Pointer;
        int32_t ScreenHeight;
        QuickSetPoint Expected;
    } const cases[] = {
        {120, {400, 300}, 1080, {337, 237}},   // 63 up and left
        {144, {400, 300}, 1080, {325, 225}},   // 75
        {192, {400, 300}, 2160, {300, 200}},   // 100
        {144, {400, 1000}, 1080, {325, 780}},  // lifted to 300 above the bottom
        {192, {400, 1800}, 2160, {300, 1700}}, // above the rule: unchanged
        {192, {400, 1900}, 2160, {300, 1760}}, // 400 above the bottom
    };
    for (const Case& c : cases)
    {
        const QuickSetPoint got =
            QuickSetPosition(c.Pointer, PrimaryOfHeight(c.ScreenHeight), c.Dpi);
        EXPECT_EQ(got.X, c.Expected.X) << c.Dpi << ": " << c.Pointer.X << "," << c.Pointer.Y;
        EXPECT_EQ(got.Y, c.Expected.Y) << c.Dpi << ": " << c.Pointer.X << "," << c.Pointer.Y;
    }
}

// Kept above the bottom of the monitor the pointer is on, not the primary one's: a monitor
// below the primary, above it, beside it taller or shorter, and a taskbar at the bottom of the
// work area. The primary is 1920 x 1080 in every row.
TEST(QuickSet, StaysAboveTheBottomOfItsOwnMonitor)
{
    struct Case
    {
        const char* What;
        Band WorkArea; // of the monitor the pointer is on
        uint32_t Dpi;
        QuickSetPoint Pointer;
        QuickSetPoint Expected;
    } const cases[] = {
        {"below the primary, mid-screen", {0, 1080, 1920, 2160}, 96, {500, 1500}, {450, 1450}},
        {"below the primary, at its bottom", {0, 1080, 1920, 2160}, 96, {500, 2150}, {450, 1960}},
        {"above the primary, at its bottom", {0, -1200, 1920, 0}, 96, {500, -20}, {450, -200}},
        {"above the primary, mid-screen", {0, -1200, 1920, 0}, 96, {500, -700}, {450, -750}},
        {"beside it and taller", {1920, 0, 4480, 1440}, 96, {2500, 1300}, {2450, 1240}},
        {"beside it and taller, above the rule",
         {1920, 0, 4480, 1440},
         96,
         {2500, 1000},
         {2450, 950}},
        {"beside it and shorter", {-1280, 0, 0, 720}, 96, {-600, 650}, {-650, 520}},
        {"a taskbar at the bottom", {0, 0, 1920, 1040}, 96, {500, 1000}, {450, 840}},
        {"below the primary at 150 %", {0, 1080, 2880, 2700}, 144, {100, 2650}, {25, 2400}},
        {"above the primary at 200 %", {0, -2160, 3840, 0}, 192, {400, -50}, {300, -400}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        const QuickSetPoint got = QuickSetPosition(c.Pointer, c.WorkArea, c.Dpi);
        EXPECT_EQ(got.X, c.Expected.X);
        EXPECT_EQ(got.Y, c.Expected.Y);
    }
}

TEST(QuickSet, EachButtonLoadsItsMinutes)
{
    struct Case
    {
        uint32_t Result;
        uint32_t Milliseconds;
    } const cases[] = {
        {1201, 60000},   {1202, 120000},  {1205, 300000},   {1210, 600000},
        {1215, 900000},  {1220, 1200000}, {1230, 1800000},  {1245, 2700000},
        {1260, 3600000}, {1320, 7200000}, {1560, 21600000}, {2640, 86400000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickSetMilliseconds(c.Result), c.Milliseconds) << c.Result;
}

} // namespace
