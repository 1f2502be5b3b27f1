#include "count/hotkeys.h"

#include <gtest/gtest.h>

#include "count/commands.h"

namespace
{

constexpr uint32_t F4 = 0x73, F5 = 0x75, F11 = 0x7A, F12 = 0x7B, F13 = 0x7C, F24 = 0x87;
constexpr uint32_t Tab = 0x09, Escape = 0x1B, Space = 0x20, K = 'K';
constexpr uint32_t Shift = HotKeyShift, Control = HotKeyControl, Alt = HotKeyAlt,
                   Extended = HotKeyExtended;

// The control's word: the virtual key in the low byte, its flags in the next.
TEST(HotKeys, TheWordAndTheModifiersRegisterHotKeyTakes)
{
    EXPECT_EQ(HotKeyWord(K, Control | Shift), 0x034Bu);
    EXPECT_EQ(HotKeyVirtualKey(0x034B), K);
    EXPECT_EQ(HotKeyFlags(0x034B), Control | Shift);
    const struct
    {
        uint32_t word;
        bool noRepeat;
        uint32_t modifiers;
    } cases[] = {
        {HotKeyWord(K, Control | Shift), true, ModControl | ModShift | ModNoRepeat},
        {HotKeyWord(K, Control | Shift), false, ModControl | ModShift},
        {HotKeyWord(K, Alt), false, ModAlt},
        {HotKeyWord(F5, Shift), false, ModShift}, // HOTKEYF_SHIFT is 1, MOD_SHIFT 4
        {HotKeyWord(F5, 0), true, ModNoRepeat},
        {HotKeyWord(K, Control | Alt | Shift | Extended), false, ModControl | ModAlt | ModShift},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        EXPECT_EQ(HotKeyModifiers(c.word, c.noRepeat), c.modifiers);
    }
}

// Refused outright: without Ctrl or Alt every key but F1 to F11 and F13 to F24; F12 alone; the
// combinations Windows keeps. A word the control never gives is no key at all.
TEST(HotKeys, WhichKeysAreRefused)
{
    const struct
    {
        const char* what;
        uint32_t word;
        uint32_t verdict;
    } cases[] = {
        {"none", 0, HotKeyNone},
        {"Ctrl+Shift+K", HotKeyWord(K, Control | Shift), HotKeyAllowed},
        {"Alt+K", HotKeyWord(K, Alt), HotKeyAllowed},
        {"K", HotKeyWord(K, 0), HotKeyNeedsModifier},
        {"Shift+K", HotKeyWord(K, Shift), HotKeyNeedsModifier},
        {"F5", HotKeyWord(F5, 0), HotKeyAllowed},
        {"Shift+F5", HotKeyWord(F5, Shift), HotKeyAllowed},
        {"F11", HotKeyWord(F11, 0), HotKeyAllowed},
        {"F13", HotKeyWord(F13, 0), HotKeyAllowed},
        {"F24", HotKeyWord(F24, 0), HotKeyAllowed},
        {"F12", HotKeyWord(F12, 0), HotKeyForDebuggers},
        {"Shift+F12", HotKeyWord(F12, Shift), HotKeyNeedsModifier},
        {"Ctrl+F12", HotKeyWord(F12, Control), HotKeyAllowed},
        {"Alt+F4", HotKeyWord(F4, Alt), HotKeyKeptBySystem},
        {"Alt+F4, extended", HotKeyWord(F4, Alt | Extended), HotKeyKeptBySystem},
        {"Ctrl+Alt+F4", HotKeyWord(F4, Control | Alt), HotKeyAllowed},
        {"Alt+Tab", HotKeyWord(Tab, Alt), HotKeyKeptBySystem},
        {"Alt+Space", HotKeyWord(Space, Alt), HotKeyKeptBySystem},
        {"Ctrl+Esc", HotKeyWord(Escape, Control), HotKeyKeptBySystem},
        {"Ctrl+Shift+Esc", HotKeyWord(Escape, Control | Shift), HotKeyAllowed},
        {"Ctrl alone", HotKeyWord(0, Control), HotKeyNotAKey},
        {"a flag the control has not", HotKeyWord(K, 0x10 | Control), HotKeyNotAKey},
        {"more than 16 bits", 0x10000u | HotKeyWord(K, Control), HotKeyNotAKey},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JudgeHotKey(c.word), c.verdict);
        const bool refused = c.verdict != HotKeyAllowed && c.verdict != HotKeyNone;
        EXPECT_EQ(HotKeyRefusal(c.verdict)[0] != 0, refused);
    }
}

// Ctrl+Alt is AltGr: where the key types a character in one of the user's layouts (Ctrl+Alt+E,
// the euro sign on a German keyboard; with Shift, AltGr+Shift's character), a new choice is
// refused with its reason and a stored key is kept with a note. Ctrl alone, Alt alone and
// Ctrl+Shift never type, so what the key types without them does not count.
TEST(HotKeys, AKeyThatTypesACharacterWithAltGrIsRefusedWhenNewAndNotedWhenStored)
{
    constexpr uint32_t E = 'E';
    const struct
    {
        const char* what;
        uint32_t word;
        bool typesCharacter;
        uint32_t newChoice;
        uint32_t stored;
    } cases[] = {
        {"Ctrl+Alt+E, the euro sign", HotKeyWord(E, Control | Alt), true, HotKeyTypesCharacter,
         HotKeyMayTakeCharacter},
        {"Ctrl+Alt+Shift+E", HotKeyWord(E, Control | Alt | Shift), true, HotKeyTypesCharacter,
         HotKeyMayTakeCharacter},
        {"Ctrl+Alt+keypad key, extended", HotKeyWord(0x6F, Control | Alt | Extended), true,
         HotKeyTypesCharacter, HotKeyMayTakeCharacter},
        {"Ctrl+Alt+K, nothing typed", HotKeyWord(K, Control | Alt), false, HotKeyAllowed,
         HotKeyAllowed},
        {"Ctrl+Alt+Shift+K, nothing typed", HotKeyWord(K, Control | Alt | Shift), false,
         HotKeyAllowed, HotKeyAllowed},
        {"Alt+E: Alt alone never types", HotKeyWord(E, Alt), true, HotKeyAllowed, HotKeyAllowed},
        {"Alt+Shift+E", HotKeyWord(E, Alt | Shift), true, HotKeyAllowed, HotKeyAllowed},
        {"Ctrl+E", HotKeyWord(E, Control), true, HotKeyAllowed, HotKeyAllowed},
        {"Ctrl+Shift+E", HotKeyWord(E, Control | Shift), true, HotKeyAllowed, HotKeyAllowed},
        {"F5", HotKeyWord(F5, 0), false, HotKeyAllowed, HotKeyAllowed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JudgeLayoutKey(c.word, c.typesCharacter, false), c.newChoice);
        EXPECT_EQ(JudgeLayoutKey(c.word, c.typesCharacter, true), c.stored);
    }
    // The refusal has its reason on the status line; the note is no refusal.
    EXPECT_STREQ(HotKeyRefusal(HotKeyTypesCharacter), "Types a character: Ctrl+Alt is AltGr");
    EXPECT_STREQ(HotKeyRefusal(HotKeyMayTakeCharacter), "");
    EXPECT_STREQ(HotKeyLayoutNote(), "May take a character: Ctrl+Alt is AltGr");
}

// What a layout's answer means: a dead key (negative) types with the key after it; a control
// character (Ctrl+letter) or nothing is no character.
TEST(HotKeys, WhatALayoutsAnswerMeans)
{
    const struct
    {
        int result;
        uint32_t first;
        bool types;
    } cases[] = {
        {1, 0x20AC, true}, {1, '@', true},   {1, ' ', true},   {2, 'a', true},   {-1, '`', true},
        {0, 0, false},     {1, 0x05, false}, {1, 0x1B, false}, {1, 0x7F, false}, {1, 0x1F, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypesCharacter(c.result, c.first), c.types) << c.result << " " << c.first;
}

// Another action holding the same key; the hotkey ids and the commands they post.
TEST(HotKeys, HoldersIdsAndCommands)
{
    const uint32_t k = HotKeyWord(K, Control | Shift);
    const uint32_t words[HotKeyCount] = {k, HotKeyWord('J', Control | Shift), 0, k};
    EXPECT_EQ(HotKeyHolder(words, HotKeyStartStop), HotKeyShowHide);
    EXPECT_EQ(HotKeyHolder(words, HotKeyShowHide), HotKeyStartStop);
    EXPECT_EQ(HotKeyHolder(words, HotKeyReset), HotKeyCount);
    EXPECT_EQ(HotKeyHolder(words, HotKeyQuickSet), HotKeyCount) << "no key is held by none";
    EXPECT_STREQ(HotKeyActionName(HotKeyReset), "Reset");

    // RegisterHotKey has no extended-key flag: Ctrl+Enter and Ctrl+keypad Enter, Ctrl+Home and
    // Ctrl+Num 7 (Home with Num Lock off), are one key each.
    constexpr uint32_t Enter = 0x0D, Home = 0x24;
    const uint32_t enter[HotKeyCount] = {HotKeyWord(Enter, Control), 0,
                                         HotKeyWord(Enter, Control | Extended), 0};
    EXPECT_EQ(HotKeyHolder(enter, HotKeyQuickSet), HotKeyStartStop);
    const uint32_t home[HotKeyCount] = {0, HotKeyWord(Home, Control | Extended), 0,
                                        HotKeyWord(Home, Control)};
    EXPECT_EQ(HotKeyHolder(home, HotKeyReset), HotKeyShowHide);
    const uint32_t differ[HotKeyCount] = {HotKeyWord(Enter, Control),
                                          HotKeyWord(Enter, Control | Shift), 0, 0};
    EXPECT_EQ(HotKeyHolder(differ, HotKeyStartStop), HotKeyCount) << "Shift makes another key";

    // Add Time, the last action, holds a key and has its key held like any other.
    const struct
    {
        const char* what;
        uint32_t words[HotKeyCount];
        uint32_t action;
        uint32_t holder;
    } fifth[] = {
        {"Add Time alone has the key", {0, 0, 0, 0, k}, HotKeyAddTime, HotKeyCount},
        {"Reset's key, held by Add Time", {0, k, 0, 0, k}, HotKeyReset, HotKeyAddTime},
        {"Add Time's key, held by Reset", {0, k, 0, 0, k}, HotKeyAddTime, HotKeyReset},
        {"Show/Hide, next to it", {0, 0, 0, k, k}, HotKeyShowHide, HotKeyAddTime},
        {"Add Time's key, held by Show/Hide", {0, 0, 0, k, k}, HotKeyAddTime, HotKeyShowHide},
        {"Add Time's key, held by Start/Stop", {k, 0, 0, 0, k}, HotKeyAddTime, HotKeyStartStop},
        {"Add Time's key, the extended flag aside",
         {0, 0, HotKeyWord(Enter, Control | Extended), 0, HotKeyWord(Enter, Control)},
         HotKeyAddTime,
         HotKeyQuickSet},
        {"QuickSet's keypad Enter, held by Add Time",
         {0, 0, HotKeyWord(Enter, Control | Extended), 0, HotKeyWord(Enter, Control)},
         HotKeyQuickSet,
         HotKeyAddTime},
        {"Alt makes Add Time's key another",
         {k, 0, 0, 0, HotKeyWord(K, Control | Shift | Alt)},
         HotKeyAddTime,
         HotKeyCount},
        {"Start/Stop's key, which Add Time has not",
         {k, 0, 0, 0, HotKeyWord('J', Control | Shift)},
         HotKeyStartStop,
         HotKeyCount},
        {"a refused Add Time key is held by none",
         {HotKeyWord(F12, 0), 0, 0, 0, HotKeyWord(F12, 0)},
         HotKeyAddTime,
         HotKeyCount},
    };
    for (const auto& c : fifth)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HotKeyHolder(c.words, c.action), c.holder);
    }
    EXPECT_STREQ(HotKeyActionName(HotKeyAddTime), "Add Time");
    EXPECT_STREQ(HotKeyActionName(HotKeyCount), "");

    const uint32_t commands[HotKeyCount] = {CmdStartStop, CmdReset, CmdQuickSet, CmdShowHide,
                                            CmdAddTime};
    for (uint32_t action = 0; action < HotKeyCount; ++action)
        EXPECT_EQ(HotKeyCommand(HotKeyIdBase + action), commands[action]) << action;
    EXPECT_EQ(HotKeyCommand(HotKeySpareId), 0u);
    EXPECT_EQ(HotKeyCommand(HotKeyIdBase - 1), 0u);
    EXPECT_EQ(HotKeyCommand(0), 0u);
}

// What a stored key is taken as: itself when it can work, else none with the reason, so that a
// damaged or refused word is neither registered nor shown as a key, and of two stored words that
// are one key only the first action's counts.
TEST(HotKeys, StoredKeysAreTakenOnlyWhenTheyCanWork)
{
    const uint32_t k = HotKeyWord(K, Control | Shift);
    const uint32_t enter = HotKeyWord(0x0D, Control);
    const struct
    {
        const char* what;
        uint32_t stored[HotKeyCount];
        uint32_t action;
        TakenHotKey taken; // Word, Verdict, Holder
    } cases[] = {
        {"a key that works", {k, 0, 0, 0}, HotKeyStartStop, {k, HotKeyAllowed, HotKeyCount}},
        {"none", {k, 0, 0, 0}, HotKeyReset, {0, HotKeyNone, HotKeyCount}},
        {"A alone", {0x0041, 0, 0, 0}, HotKeyStartStop, {0, HotKeyNeedsModifier, HotKeyCount}},
        {"F12 alone",
         {0, HotKeyWord(F12, 0), 0, 0},
         HotKeyReset,
         {0, HotKeyForDebuggers, HotKeyCount}},
        {"Alt+F4",
         {0, 0, HotKeyWord(F4, Alt), 0},
         HotKeyQuickSet,
         {0, HotKeyKeptBySystem, HotKeyCount}},
        {"bits above the word",
         {0x10000u | k, 0, 0, 0},
         HotKeyStartStop,
         {0, HotKeyNotAKey, HotKeyCount}},
        {"a flag the control has not",
         {HotKeyWord(K, 0x40 | Control), 0, 0, 0},
         HotKeyStartStop,
         {0, HotKeyNotAKey, HotKeyCount}},
        {"the same key twice: the first keeps it",
         {k, 0, k, 0},
         HotKeyStartStop,
         {k, HotKeyAllowed, HotKeyCount}},
        {"the same key twice: the second is none",
         {k, 0, k, 0},
         HotKeyQuickSet,
         {0, HotKeyAllowed, HotKeyStartStop}},
        {"one key, the extended flag aside",
         {0, enter, 0, enter | HotKeyWord(0, Extended)},
         HotKeyShowHide,
         {0, HotKeyAllowed, HotKeyReset}},
        {"a refused word holds nothing",
         {HotKeyWord(K, 0), HotKeyWord(K, 0), 0, 0},
         HotKeyReset,
         {0, HotKeyNeedsModifier, HotKeyCount}},
        // Add Time, the last action: every other action is earlier than it.
        {"Add Time's own key", {0, 0, 0, 0, k}, HotKeyAddTime, {k, HotKeyAllowed, HotKeyCount}},
        {"Add Time repeats Start/Stop's key: none",
         {k, 0, 0, 0, k},
         HotKeyAddTime,
         {0, HotKeyAllowed, HotKeyStartStop}},
        {"Start/Stop keeps the key Add Time repeats",
         {k, 0, 0, 0, k},
         HotKeyStartStop,
         {k, HotKeyAllowed, HotKeyCount}},
        {"Add Time repeats Show/Hide's key: none",
         {0, 0, 0, k, k},
         HotKeyAddTime,
         {0, HotKeyAllowed, HotKeyShowHide}},
        {"Show/Hide keeps the key Add Time repeats",
         {0, 0, 0, k, k},
         HotKeyShowHide,
         {k, HotKeyAllowed, HotKeyCount}},
        {"Reset has Add Time's key: Reset keeps it",
         {0, k, 0, 0, k},
         HotKeyReset,
         {k, HotKeyAllowed, HotKeyCount}},
        {"Reset has Add Time's key: Add Time is none",
         {0, k, 0, 0, k},
         HotKeyAddTime,
         {0, HotKeyAllowed, HotKeyReset}},
        {"Add Time repeats a key twice used: the first holds it",
         {0, 0, k, k, k},
         HotKeyAddTime,
         {0, HotKeyAllowed, HotKeyQuickSet}},
        {"Add Time repeats QuickSet's, the extended flag aside",
         {0, 0, enter | HotKeyWord(0, Extended), 0, enter},
         HotKeyAddTime,
         {0, HotKeyAllowed, HotKeyQuickSet}},
        {"Ctrl+K is not Add Time's Ctrl+Shift+K",
         {HotKeyWord(K, Control), 0, 0, 0, k},
         HotKeyAddTime,
         {k, HotKeyAllowed, HotKeyCount}},
        {"Add Time's key, a refused earlier word",
         {0, HotKeyWord(K, 0), 0, 0, HotKeyWord(K, 0)},
         HotKeyAddTime,
         {0, HotKeyNeedsModifier, HotKeyCount}},
        {"Add Time's key kept by Windows",
         {0, 0, 0, 0, HotKeyWord(Tab, Alt)},
         HotKeyAddTime,
         {0, HotKeyKeptBySystem, HotKeyCount}},
        {"Add Time's damaged word",
         {0, 0, 0, 0, 0x10000u | k},
         HotKeyAddTime,
         {0, HotKeyNotAKey, HotKeyCount}},
        {"a damaged word before Add Time holds nothing",
         {0, 0, 0, 0x10000u | k, k},
         HotKeyAddTime,
         {k, HotKeyAllowed, HotKeyCount}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TakenHotKey taken = TakeStoredHotKey(c.stored, c.action);
        EXPECT_EQ(taken.Word, c.taken.Word);
        EXPECT_EQ(taken.Verdict, c.taken.Verdict);
        EXPECT_EQ(taken.Holder, c.taken.Holder);
    }
}

} // namespace
