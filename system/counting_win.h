// The counting thread and the time-up windows it opens.
#pragma once

#include <windows.h>

#include <cstdint>

// The counting thread, started once when the main window is created; it never ends. It and the
// time-up threads talk to MainWindow.
void StartCountingThread();
// Time-up windows whose answers have been carried out (posted); the tests wait for it.
extern volatile LONG TimeUpAnswersCarried;
// How long an automatic repeat's time-up window stays before it closes by itself: 3 s. Tests
// lengthen it, so that only an answer or a later time-up closes one.
extern uint32_t RepeatWindowSeconds;
// Closes, without an answer, every time-up window whose time-up has been overtaken
// (EffectCloseTimeUpWindows); from any thread, without the lock.
void CloseOvertakenTimeUpWindows();

// Makes the counting thread look at once, whatever it waits for: after the computer wakes, when
// its wait may not have counted the time asleep.
void WakeCountingThread();

// Sent to the main window by a time-up thread whose question was answered "Shut Down Now",
// "Restart Now" or "Run Now": wParam the action it named, lParam the file (a const char*).
constexpr UINT WM_DOASKEDACTION = WM_APP + 8;
