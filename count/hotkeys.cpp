/*
 * Judges the words that the hotkey control gives and the settings record stores. A word holds a
 * virtual key in its low byte and HOTKEYF flags in the next byte. JudgeHotKey refuses non-keys,
 * the system's combinations, F12 alone and unmodified keys that are not function keys.
 * JudgeLayoutKey then refines an allowed Ctrl+Alt or Alt choice by whether the key types a
 * character. Stored words are taken in action order, so a later action repeating an earlier
 * allowed key, extended flag aside, gets none. The Actions table supplies both names and the
 * commands that hotkey ids post.
 */
#include "count/hotkeys.h"

#include "count/commands.h"

namespace
{

constexpr uint32_t KeyTab = 0x09;
constexpr uint32_t KeyEscape = 0x1B;
constexpr uint32_t KeySpace = 0x20;
constexpr uint32_t KeyF1 = 0x70;
constexpr uint32_t KeyF4 = 0x73;
constexpr uint32_t KeyF11 = 0x7A;
constexpr uint32_t KeyF12 = 0x7B;
constexpr uint32_t KeyF13 = 0x7C;
constexpr uint32_t KeyF24 = 0x87;

// The combinations Windows keeps for itself, by their modifiers (the extended-key flag aside).
struct SystemKey
{
    uint32_t VirtualKey;
    uint32_t Flags;
};
// Matched against modifiers exactly: Alt+Shift+F4 has modifiers 0x05, not 0x04, so it is not
// listed and is later allowed for having Alt.
constexpr SystemKey SystemKeys[] = {
    {KeyF4, HotKeyAlt},
    {KeyTab, HotKeyAlt},
    {KeySpace, HotKeyAlt},
    {KeyEscape, HotKeyControl},
};

// What a key that types a character in one of the user's layouts means, by its modifiers (the
// extended-key flag aside). Ctrl+Alt, with Shift or without, is AltGr (AltGr+Shift types a
// layout's fourth character); Alt alone, Ctrl alone or Ctrl+Shift never type, whatever the key
// types without them. A combination not listed is allowed.
struct LayoutRule
{
    uint32_t Modifiers;
    bool TypesCharacter;
    uint32_t NewChoice;
    uint32_t Stored;
};
// The first entry matching both the modifiers and typesCharacter decides. For Ctrl+Alt+E that
// types a character, a new choice gets HotKeyTypesCharacter and a stored one gets
// HotKeyMayTakeCharacter.
constexpr LayoutRule LayoutRules[] = {
    {HotKeyControl | HotKeyAlt, true, HotKeyTypesCharacter, HotKeyMayTakeCharacter},
    {HotKeyControl | HotKeyAlt | HotKeyShift, true, HotKeyTypesCharacter, HotKeyMayTakeCharacter},
    {HotKeyControl | HotKeyAlt, false, HotKeyAllowed, HotKeyAllowed},
    {HotKeyControl | HotKeyAlt | HotKeyShift, false, HotKeyAllowed, HotKeyAllowed},
    {HotKeyAlt, true, HotKeyAllowed, HotKeyAllowed},
    {HotKeyAlt | HotKeyShift, true, HotKeyAllowed, HotKeyAllowed},
};

struct Action
{
    const char* Name;
    uint32_t Command;
};
// Indexed by the action enum, and by hotkey id minus HotKeyIdBase, so its order must follow the
// enum.
constexpr Action Actions[HotKeyCount] = {
    {"Start/Stop", CmdStartStop}, {"Reset", CmdReset},      {"QuickSet", CmdQuickSet},
    {"Show/Hide", CmdShowHide},   {"Add Time", CmdAddTime},
};

} // namespace

// Moves each HOTKEYF bit to its MOD bit. Ctrl+Shift has flags 0x03, which becomes
// ModControl|ModShift = 0x06.
uint32_t HotKeyModifiers(uint32_t word, bool noRepeat)
{
    const uint32_t flags = HotKeyFlags(word);
    uint32_t modifiers = noRepeat ? ModNoRepeat : 0;
    if ((flags & HotKeyAlt) != 0) modifiers |= ModAlt;
    if ((flags & HotKeyControl) != 0) modifiers |= ModControl;
    if ((flags & HotKeyShift) != 0) modifiers |= ModShift;
    return modifiers;
}

uint32_t JudgeHotKey(uint32_t word)
{
    // Tested before decoding, so an empty word is "none" rather than "not a key" for its zero key
    // byte.
    if (word == 0) return HotKeyNone;
    const uint32_t key = HotKeyVirtualKey(word);
    const uint32_t flags = HotKeyFlags(word);
    // Bits above the flag byte, or flags beyond the four known ones, never come from the control.
    if (word > 0xFFFF || key == 0 ||
        (flags & ~(HotKeyShift | HotKeyControl | HotKeyAlt | HotKeyExtended)) != 0)
        return HotKeyNotAKey;
    const uint32_t modifiers = flags & ~HotKeyExtended;
    for (const SystemKey& kept : SystemKeys)
        if (key == kept.VirtualKey && modifiers == kept.Flags) return HotKeyKeptBySystem;
    // This comes after the system check, which Alt+F4 must meet first; any key with Ctrl or Alt is
    // then allowed. Shift+F12 falls through: its modifiers are not 0, and F12 lies outside both
    // function ranges, so it needs a modifier.
    if ((modifiers & (HotKeyControl | HotKeyAlt)) != 0) return HotKeyAllowed;
    if (key == KeyF12 && modifiers == 0) return HotKeyForDebuggers;
    const bool functionKey = (key >= KeyF1 && key <= KeyF11) || (key >= KeyF13 && key <= KeyF24);
    return functionKey ? HotKeyAllowed : HotKeyNeedsModifier;
}

const char* HotKeyRefusal(uint32_t verdict)
{
    switch (verdict)
    {
    case HotKeyNotAKey: return "Not a key";
    case HotKeyNeedsModifier: return "Needs Ctrl or Alt, or a function key";
    case HotKeyForDebuggers: return "F12 alone is kept for debuggers";
    case HotKeyKeptBySystem: return "Kept by Windows";
    case HotKeyTypesCharacter: return "Types a character: Ctrl+Alt is AltGr";
    default: return "";
    }
}

uint32_t JudgeLayoutKey(uint32_t word, bool typesCharacter, bool stored)
{
    const uint32_t modifiers = HotKeyFlags(word) & ~HotKeyExtended;
    for (const LayoutRule& rule : LayoutRules)
        if (rule.Modifiers == modifiers && rule.TypesCharacter == typesCharacter)
            return stored ? rule.Stored : rule.NewChoice;
    // Combinations the table does not list, such as Ctrl alone, are allowed.
    return HotKeyAllowed;
}

const char* HotKeyLayoutNote()
{
    return "May take a character: Ctrl+Alt is AltGr";
}

bool TypesCharacter(int result, uint32_t firstCharacter)
{
    // A negative result is a dead key, which types with the next key.
    if (result < 0) return true;
    // Ctrl turns letters into control characters, which no one types.
    return result > 0 && firstCharacter >= 0x20 && firstCharacter != 0x7F;
}

const char* HotKeyActionName(uint32_t action)
{
    return action < HotKeyCount ? Actions[action].Name : "";
}

bool SameHotKey(uint32_t a, uint32_t b)
{
    // A mask of 0x0800, the extended flag in its word position.
    const uint32_t extended = HotKeyWord(0, HotKeyExtended);
    return (a & ~extended) == (b & ~extended);
}

uint32_t HotKeyHolder(const uint32_t (&words)[HotKeyCount], uint32_t action)
{
    // Only an allowed key can clash. The first other action holding it, earlier or later, is
    // returned.
    if (action >= HotKeyCount || JudgeHotKey(words[action]) != HotKeyAllowed) return HotKeyCount;
    for (uint32_t other = 0; other < HotKeyCount; ++other)
        if (other != action && SameHotKey(words[other], words[action])) return other;
    return HotKeyCount;
}

TakenHotKey TakeStoredHotKey(const uint32_t (&stored)[HotKeyCount], uint32_t action)
{
    // Returned as it is for an action out of range: no word, no verdict beyond none, no holder.
    TakenHotKey taken = {0, HotKeyNone, HotKeyCount};
    if (action >= HotKeyCount) return taken;
    const uint32_t word = stored[action];
    taken.Verdict = JudgeHotKey(word);
    if (taken.Verdict != HotKeyAllowed) return taken;
    // Only earlier allowed keys block, so of two equal keys the lower action keeps it.
    for (uint32_t earlier = 0; earlier < action; ++earlier)
        if (JudgeHotKey(stored[earlier]) == HotKeyAllowed && SameHotKey(stored[earlier], word))
        {
            taken.Holder = earlier;
            return taken;
        }
    taken.Word = word;
    return taken;
}

uint32_t HotKeyCommand(uint32_t id)
{
    // HotKeySpareId equals HotKeyIdBase + HotKeyCount, which lies outside this range and yields 0.
    if (id < HotKeyIdBase || id >= HotKeyIdBase + HotKeyCount) return 0;
    return Actions[id - HotKeyIdBase].Command;
}
