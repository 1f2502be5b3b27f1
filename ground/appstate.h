// Run-time state of the windows that the count and the display read.
#pragma once

#include <cstdint>

enum : uint32_t
{
    WindowNormal = 0,
    WindowMinimised = 5, // the title shows the count
    WindowInTray = 10,   // hidden behind the tray icon
};

extern uint32_t WindowState;
extern uint32_t FullScreen; // full-screen mode is on (not saved)

// 1 while the alarm file and folder chooser of the Actions page is shown: the counting thread
// holds back its alarm repetitions, so no alarm repeats under an open chooser. Written and read
// under the count lock.
extern uint32_t ChooserOpen;
