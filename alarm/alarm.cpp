#include "alarm/alarm.h"

const char* const SoundPatterns[SoundPatternCount] = {"\\*.mid", "\\*.mp3", "\\*.wma", "\\*.wav"};

uint32_t RandomState;

AlarmKind AlarmKindOf(uint32_t alarmAction)
{
    switch (alarmAction)
    {
    case 1: return AlarmBeep;
    case 2:
    case 3: return AlarmPlay;
    case 4: return AlarmRunFile;
    case 5: return AlarmShutdown;
    case 6: return AlarmRestart;
    default: return AlarmNothing;
    }
}

namespace
{

bool SameTag(const uint8_t* at, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        if (at[i] != static_cast<uint8_t>(tag[i])) return false;
    return true;
}

uint32_t Little(const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

} // namespace

bool PlayableWave(const uint8_t* head, uint32_t count, uint64_t fileSize)
{
    if (count > fileSize) count = static_cast<uint32_t>(fileSize);
    if (count < 12 || !SameTag(head, "RIFF") || !SameTag(head + 8, "WAVE")) return false;
    bool format = false;
    uint32_t block = 0;
    // Chunks follow one another, each an even number of bytes long.
    for (uint64_t at = 12; at + 8 <= fileSize;)
    {
        // Beyond what was read: taken as the chunks say.
        if (at + 8 > count) return true;
        const uint8_t* chunk = head + at;
        const uint32_t size = Little(chunk + 4, 4);
        // The player starts an empty recording, or one cut at its data's header, and is silent.
        if (SameTag(chunk, "data"))
        {
            const uint64_t inFile = fileSize - (at + 8);
            return format && (size < inFile ? size : inFile) >= block;
        }
        if (SameTag(chunk, "fmt ") && !format)
        {
            if (size < 14 || at + 8 + 14 > fileSize) return false;
            if (at + 8 + 14 > count) return true;
            const uint8_t* fields = chunk + 8;
            // Channels, samples a second, and the bytes of one block: none may be 0.
            if (Little(fields + 2, 2) == 0 || Little(fields + 4, 4) == 0 ||
                Little(fields + 12, 2) == 0)
                return false;
            block = Little(fields + 12, 2);
            format = true;
        }
        at += 8 + uint64_t{size} + (size & 1);
    }
    return false;
}

uint32_t ShutdownFlags(AlarmKind kind)
{
    if (kind == AlarmShutdown) return ExitPowerOff | ExitForceIfHung;
    if (kind == AlarmRestart) return ExitReboot | ExitForceIfHung;
    return 0;
}

bool ShutdownPrivilegeTaken(bool adjusted, uint32_t lastError)
{
    return adjusted && lastError != ErrorNotAllAssigned;
}

ShutdownOutcome JudgeShutdown(bool privilegeTaken, bool accepted, uint32_t error)
{
    if (!privilegeTaken) return ShutdownNotPermitted;
    // Refused because the session is already ending: the computer goes off all the same.
    return accepted || error == ErrorShutdownInProgress ? ShutdownUnderWay : ShutdownRefused;
}

void ShutdownFailureText(AlarmKind kind, ShutdownOutcome outcome, uint32_t error,
                         char (&text)[AlarmPathSize])
{
    CopyText(kind == AlarmRestart ? "Mivo could not restart the computer: "
                                  : "Mivo could not shut down the computer: ",
             text);
    AppendText(text, outcome == ShutdownNotPermitted ? "this account is not allowed to shut it down"
                                                     : "Windows refused");
    char number[16];
    FormatDecimal(static_cast<int32_t>(error), number);
    AppendText(text, " (error ");
    AppendText(text, number);
    AppendText(text, ").");
}

bool IsWaveSound(const char* path)
{
    // The extension runs from the last "." to the end; a path without one is its own
    // extension. It is padded to three characters, which no ".wav" test can match anyway.
    const char* extension = path;
    for (const char* p = path; *p != 0; ++p)
        if (*p == '.') extension = p;
    char lower[AlarmPathSize];
    CopyText(extension, lower);
    LowerText(lower);
    return SameText(lower, ".wav");
}

uint32_t ChooseSoundPattern(uint32_t r, uint32_t& tried)
{
    uint32_t pattern = SoundPatternCount - 1; // "\*.wav"
    if (r >= 1 && r <= 3 && (tried & (1u << (r - 1))) == 0) pattern = r - 1;
    tried |= 1u << pattern;
    return pattern;
}

uint32_t MapProviderRandom(uint32_t bytes, uint32_t n)
{
    if (n <= 1) return 1;
    RandomState = bytes % n + 1;
    return RandomState;
}

uint32_t FallbackRandom(uint32_t tick, uint32_t n)
{
    if (n <= 1) return 1;
    if (RandomState != 0)
        RandomState = ((RandomState * RandomState) & 0xFFFF) / 2 + (tick & 0xFF);
    else
        RandomState = (tick * tick) & 0xFFFF;
    // The state is at most 16 bits, so the product cannot wrap for any n below 65536; above
    // that the shift alone still gives a spread value. The remainder keeps it within 1..n.
    return ((RandomState * n) >> 12) % n + 1;
}

bool KeepName(NameList& list, const char* name)
{
    if (list.Count >= NameListSlots) return false;
    CopyText(name, list.Names[list.Count]);
    ++list.Count;
    return true;
}
