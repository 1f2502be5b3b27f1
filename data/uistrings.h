// The UI strings: 200 slots of 50 bytes; slot N holds UI string N (at most 49 characters).
#pragma once

#include <cstdint>

constexpr uint32_t UiStringsSize = 10000;
constexpr uint32_t UiStringSlot = 50;

// The UI strings buffer, allocated zero-filled once at start-up and kept for the whole run;
// pointers into it stay valid.
extern char* UiStrings;

inline const char* UiString(uint32_t index)
{
    return UiStrings + UiStringSlot * index;
}

// Texts added after the strings file's layout was fixed take its last three slots, which every
// older file fills with "aaaa" (or, being optional, leaves out): such a slot, or an empty one,
// gives `builtIn`, the text in English; anything else is the user's own text.
const char* UiStringOr(uint32_t index, const char* builtIn);

// The balloon that says, the first time the window goes to the tray, where its icon went.
constexpr uint32_t TrayBalloonTitleString = 148;
constexpr uint32_t TrayBalloonFindString = 149;
constexpr uint32_t TrayBalloonKeepString = 150;
