#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alarm/alarm.h"

namespace
{

TEST(AlarmKinds, EveryValueAndItsShutdownFlags)
{
    const struct
    {
        uint32_t action;
        AlarmKind kind;
        uint32_t flags;
    } cases[] = {
        {0, AlarmNothing, 0},
        {1, AlarmBeep, 0},
        {2, AlarmPlay, 0},
        {3, AlarmPlay, 0},
        {4, AlarmRunFile, 0},
        // EWX_POWEROFF and EWX_REBOOT, each with EWX_FORCEIFHUNG: a hung program must not hold
        // an unattended shutdown behind the screen that offers to cancel it.
        {5, AlarmShutdown, 0x8 | 0x10},
        {6, AlarmRestart, 0x2 | 0x10},
        // A damaged file or a list without a selection never shuts the machine down.
        {7, AlarmNothing, 0},
        {9, AlarmNothing, 0},
        {0xFFFFFFFFu, AlarmNothing, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(AlarmKindOf(c.action), c.kind);
        EXPECT_EQ(ShutdownFlags(AlarmKindOf(c.action)), c.flags);
    }
}

// The reason is a planned one: SHTDN_REASON_FLAG_PLANNED (0x80000000) with the major and minor
// reasons "other" (both 0). A zero reason would be an unplanned shutdown.
TEST(AlarmKinds, AShutdownOfItsOwnIsPlanned)
{
    EXPECT_EQ(ShutdownReason, 0x80000000u);
}

// Each way a shutdown can go, from the results the shell saw, and what the user is then told.
TEST(AlarmKinds, AShutdownThatDoesNotGetUnderWayIsToldWithItsError)
{
    const struct
    {
        const char* what;
        bool adjusted;      // AdjustTokenPrivileges' result
        uint32_t lastError; // GetLastError() right after it
        bool accepted;      // ExitWindowsEx's result
        ShutdownOutcome outcome;
    } cases[] = {
        {"granted and accepted", true, 0, true, ShutdownUnderWay},
        {"granted, refused by Windows", true, 0, false, ShutdownRefused},
        // AdjustTokenPrivileges succeeds without granting a privilege the account lacks.
        {"adjusted, but not all assigned", true, 1300, true, ShutdownNotPermitted},
        {"adjusted, not all assigned, refused", true, 1300, false, ShutdownNotPermitted},
        {"the adjustment failed", false, 5, true, ShutdownNotPermitted},
        {"an unrelated error left over", true, 87, true, ShutdownUnderWay},
        // Refused since the session is already ending (the user's shutdown, Mivo's time-up
        // beside it): the computer goes off all the same.
        {"refused, a shutdown already under way", true, 1115, false, ShutdownUnderWay},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            JudgeShutdown(ShutdownPrivilegeTaken(c.adjusted, c.lastError), c.accepted, c.lastError),
            c.outcome);
    }

    const struct
    {
        AlarmKind kind;
        ShutdownOutcome outcome;
        uint32_t error;
        const char* text;
    } texts[] = {
        {AlarmShutdown, ShutdownRefused, 5,
         "Mivo could not shut down the computer: Windows refused (error 5)."},
        {AlarmRestart, ShutdownRefused, 1115,
         "Mivo could not restart the computer: Windows refused (error 1115)."},
        {AlarmShutdown, ShutdownNotPermitted, 1300,
         "Mivo could not shut down the computer: this account is not allowed to shut it down "
         "(error 1300)."},
        {AlarmRestart, ShutdownNotPermitted, 1314,
         "Mivo could not restart the computer: this account is not allowed to shut it down "
         "(error 1314)."},
    };
    for (const auto& t : texts)
    {
        char text[AlarmPathSize];
        ShutdownFailureText(t.kind, t.outcome, t.error, text);
        EXPECT_STREQ(text, t.text);
    }
}

TEST(AlarmSounds, WaveByLastDotOfTheWholePathInAnyCase)
{
    const struct
    {
        const char* path;
        bool wave;
    } cases[] = {
        {"C:\\Sounds\\bell.wav", true},
        {"C:\\Sounds\\bell.WAV", true},
        {"C:\\Sounds\\bell.Wav", true},
        {"bell.wav", true},
        {".wav", true},
        {"C:\\a.wav.mp3", false},
        {"C:\\Sounds\\bell.mp3", false},
        {"C:\\Sounds\\bell.mid", false},
        {"D:\\Sounds.old\\bell", false},
        {"D:\\Sounds.wav\\bell", false},
        {"C:\\Sounds\\bell.wave", false},
        {"C:\\Sounds\\wav", false},
        {"", false},
        {"C:\\Sounds\\bell.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWaveSound(c.path), c.wave) << c.path;
}

// A wave as a file holds it: "RIFF", its size, "WAVE", then the chunks given.
std::string Word(uint32_t v)
{
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string Chunk(const char* tag, const std::string& body)
{
    std::string chunk = tag + Word(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2 != 0) chunk += '\0';
    return chunk;
}
std::string Riff(const char* kind, const std::string& chunks)
{
    return "RIFF" + Word(static_cast<uint32_t>(4 + chunks.size())) + kind + chunks;
}
// 8 kHz, 8-bit mono PCM: channels 1, rate 8000, 8000 bytes a second, blocks of 1 byte, 8 bits.
std::string Format(uint16_t channels = 1, uint32_t rate = 8000, uint16_t block = 1)
{
    std::string f;
    f += std::string{1, 0} + std::string{char(channels), char(channels >> 8)};
    f += Word(rate) + Word(rate * block) + std::string{char(block), char(block >> 8)} +
         std::string{8, 0};
    return f;
}
const std::string Samples(1600, '\x80');

// What the system's sound player takes: a wave with its format, then its data, each within the
// file. A file cut inside its header, a text, another kind of RIFF, a format that gives no
// channels, rate or block, data before the format, or data without one whole block of samples
// are not sounds it plays; a wave cut inside its samples plays what it has.
TEST(AlarmSounds, WhichFilesTheSoundPlayerCanPlay)
{
    const std::string wave = Riff("WAVE", Chunk("fmt ", Format()) + Chunk("data", Samples));
    // A chunk before the format, longer than the bytes read: the format lies beyond them.
    const std::string longList = Chunk("LIST", std::string(WaveHeadSize, 'x'));
    const struct
    {
        const char* what;
        std::string bytes;
        bool playable;
    } cases[] = {
        {"a whole wave", wave, true},
        {"cut inside its samples", wave.substr(0, 100), true},
        {"cut after the data chunk's header: no sample", wave.substr(0, 44), false},
        {"cut after its first sample", wave.substr(0, 45), true},
        {"a data chunk of no bytes", Riff("WAVE", Chunk("fmt ", Format()) + Chunk("data", "")),
         false},
        {"a data chunk of no bytes, then a list",
         Riff("WAVE", Chunk("fmt ", Format()) + Chunk("data", "") + Chunk("LIST", "INFOabcd")),
         false},
        {"stereo 16-bit, cut inside its first block",
         Riff("WAVE", Chunk("fmt ", Format(2, 8000, 4)) + Chunk("data", Samples)).substr(0, 47),
         false},
        {"stereo 16-bit, its first block whole",
         Riff("WAVE", Chunk("fmt ", Format(2, 8000, 4)) + Chunk("data", Samples)).substr(0, 48),
         true},
        {"cut before the data chunk", wave.substr(0, 36), false},
        {"cut inside the format", wave.substr(0, 30), false},
        {"cut after WAVE", wave.substr(0, 12), false},
        {"empty", "", false},
        {"a text", "Not a sound, only a name that ends in .wav\r\n", false},
        {"an AVI", Riff("AVI ", Chunk("fmt ", Format()) + Chunk("data", Samples)), false},
        {"a list and an odd-sized chunk first",
         Riff("WAVE", Chunk("LIST", "INFOabc") + Chunk("odd ", "x") + Chunk("fmt ", Format()) +
                          Chunk("data", Samples)),
         true},
        {"a list longer than the bytes read first",
         Riff("WAVE", longList + Chunk("fmt ", Format()) + Chunk("data", Samples)), true},
        {"that list with the file ending inside it", Riff("WAVE", longList).substr(0, 3000), false},
        {"no channels", Riff("WAVE", Chunk("fmt ", Format(0)) + Chunk("data", Samples)), false},
        {"no rate", Riff("WAVE", Chunk("fmt ", Format(1, 0)) + Chunk("data", Samples)), false},
        {"no block", Riff("WAVE", Chunk("fmt ", Format(1, 8000, 0)) + Chunk("data", Samples)),
         false},
        {"a format of 12 bytes",
         Riff("WAVE", Chunk("fmt ", Format().substr(0, 12)) + Chunk("data", Samples)), false},
        {"data before the format", Riff("WAVE", Chunk("data", Samples) + Chunk("fmt ", Format())),
         false},
        {"no data", Riff("WAVE", Chunk("fmt ", Format())), false},
        {"a chunk that claims 4 GB", Riff("WAVE", "LIST" + Word(0xFFFFFFF0) + "abcd"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const auto read = static_cast<uint32_t>(std::min<size_t>(c.bytes.size(), WaveHeadSize));
        EXPECT_EQ(PlayableWave(bytes, read, c.bytes.size()), c.playable);
    }
}

TEST(AlarmSounds, PatternForEachDrawAndWhatWasTried)
{
    // Draws in order, with the pattern each gives: a draw names its pattern only while that
    // is untried; 4 and every repeat give "\*.wav".
    const struct
    {
        std::vector<uint32_t> draws;
        std::vector<const char*> patterns;
    } cases[] = {
        {{1, 2, 3, 4}, {"\\*.mid", "\\*.mp3", "\\*.wma", "\\*.wav"}},
        {{4, 4, 1, 1, 2, 3}, {"\\*.wav", "\\*.wav", "\\*.mid", "\\*.wav", "\\*.mp3", "\\*.wma"}},
        {{2, 2, 3, 3, 1}, {"\\*.mp3", "\\*.wav", "\\*.wma", "\\*.wav", "\\*.mid"}},
    };
    for (const auto& c : cases)
    {
        uint32_t tried = 0;
        for (size_t i = 0; i < c.draws.size(); ++i)
        {
            const uint32_t pattern = ChooseSoundPattern(c.draws[i], tried);
            EXPECT_STREQ(SoundPatterns[pattern], c.patterns[i]) << "draw " << i;
        }
        EXPECT_EQ(tried, AllPatternsTried);
    }
}

// A random source that plays back its script, then repeats the last value.
struct Script
{
    explicit Script(std::vector<uint32_t> v) : values(std::move(v)) {}
    std::vector<uint32_t> values;
    size_t next = 0;
    std::vector<uint32_t> asked;
    uint32_t operator()(uint32_t n)
    {
        asked.push_back(n);
        const uint32_t v = values[next < values.size() ? next : values.size() - 1];
        if (next < values.size()) ++next;
        return v;
    }
};

TEST(RandomSound, TriesEachPatternUntilOneFindsAFile)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> draws;
        const char* found; // the one pattern with a file, or null
        std::vector<std::string> tried;
        const char* path;
    } cases[] = {
        {"no sound file at all",
         {4, 4, 1, 2, 3},
         nullptr,
         {"\\*.wav", "\\*.wav", "\\*.mid", "\\*.mp3", "\\*.wma"},
         "C:\\Folder"},
        {"one mp3, met last",
         {1, 3, 4, 2},
         "\\*.mp3",
         {"\\*.mid", "\\*.wma", "\\*.wav", "\\*.mp3"},
         "C:\\Folder\\only.mp3"},
        {"one mp3, met first", {2}, "\\*.mp3", {"\\*.mp3"}, "C:\\Folder\\only.mp3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        char path[AlarmPathSize] = "C:\\Folder";
        Script random{c.draws};
        std::vector<std::string> tried;
        PickRandomSoundWith(
            path,
            [&](char(&work)[AlarmPathSize], const char* pattern) -> uint32_t {
                EXPECT_STREQ(work, "C:\\Folder"); // every attempt starts from the folder
                tried.push_back(pattern);
                if (c.found == nullptr || std::strcmp(pattern, c.found) != 0)
                {
                    std::strcpy(work, "C:\\Folder\\garbage"); // a failed pick's leftovers
                    return 0;
                }
                std::strcpy(work, "C:\\Folder\\only.mp3");
                return 1;
            },
            random);
        EXPECT_EQ(tried, c.tried);
        EXPECT_STREQ(path, c.path);
        for (uint32_t n : random.asked)
            EXPECT_EQ(n, 4u);
    }
}

TEST(RandomSound, ASourceStuckOnTriedPatternsStillEnds)
{
    char path[AlarmPathSize] = "C:\\Folder";
    Script random{{4u}};
    std::vector<std::string> tried;
    PickRandomSoundWith(
        path,
        [&](char(&)[AlarmPathSize], const char* pattern) -> uint32_t {
            tried.push_back(pattern);
            return 0;
        },
        random);
    ASSERT_EQ(tried.size(), SoundDrawLimit + 3);
    EXPECT_EQ(tried[SoundDrawLimit], "\\*.mid");
    EXPECT_EQ(tried[SoundDrawLimit + 1], "\\*.mp3");
    EXPECT_EQ(tried[SoundDrawLimit + 2], "\\*.wma");
    EXPECT_STREQ(path, "C:\\Folder");
}

// No folder is nothing to choose from: an empty path is not "\*.mid" at the root of the
// current drive. It stays empty, as a folder without sounds stays itself.
TEST(RandomSound, AnEmptyPathListsNothing)
{
    char path[AlarmPathSize] = "";
    Script random{{1u}};
    int picks = 0;
    PickRandomSoundWith(
        path,
        [&](char(&)[AlarmPathSize], const char*) -> uint32_t {
            ++picks;
            return 1;
        },
        random);
    EXPECT_EQ(picks, 0);
    EXPECT_STREQ(path, "");
}

// A fake folder: its names, and the ones another program holds without sharing.
struct FakeFolder
{
    FakeFolder() = default;
    explicit FakeFolder(std::vector<std::string> n) : names(std::move(n)) {}
    std::vector<std::string> names;
    int listings = 0;
    std::string searched;
    void operator()(const char* search, NameList& list)
    {
        ++listings;
        searched = search;
        for (const std::string& name : names)
            if (!KeepName(list, name.c_str())) break;
    }
};

TEST(RandomFile, ChoosesAmongTheListedNamesWithinThreeAttempts)
{
    const struct
    {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> locked;
        std::vector<uint32_t> draws;
        uint32_t count;
        const char* path;
        int listings;
    } cases[] = {
        {"the only name", {"only.mp3"}, {}, {1}, 1, "C:\\Folder\\only.mp3", 1},
        {"draw n is the last name",
         {"a.wav", "b.wav", "c.wav"},
         {},
         {3},
         3,
         "C:\\Folder\\c.wav",
         1},
        {"draw 1 is the first name",
         {"a.wav", "b.wav", "c.wav"},
         {},
         {1},
         3,
         "C:\\Folder\\a.wav",
         1},
        {"a locked file is passed over",
         {"a.wav", "b.wav"},
         {"C:\\Folder\\a.wav"},
         {1, 2},
         2,
         "C:\\Folder\\b.wav",
         2},
        {"locked twice, then free",
         {"a.wav", "b.wav"},
         {"C:\\Folder\\a.wav"},
         {1, 1, 2},
         2,
         "C:\\Folder\\b.wav",
         3},
        {"locked three times",
         {"a.wav", "b.wav"},
         {"C:\\Folder\\a.wav"},
         {1, 1, 1, 2},
         0,
         "C:\\Folder",
         3},
        {"nothing listed", {}, {}, {1}, 0, "C:\\Folder", 3},
        // A source outside 1..n must not reach past the listed names.
        {"a draw of 0", {"a.wav", "b.wav"}, {}, {0}, 2, "C:\\Folder\\b.wav", 1},
        {"a draw above n", {"a.wav", "b.wav"}, {}, {7}, 2, "C:\\Folder\\b.wav", 1},
    };
    auto names = std::make_unique<NameList>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        char path[AlarmPathSize] = "C:\\Folder";
        FakeFolder folder{c.names};
        Script random{c.draws};
        const uint32_t count = PickRandomFileWith(path, "\\*.wav", *names, std::ref(folder),
                                                  std::ref(random), [&](const char* full) {
                                                      for (const std::string& l : c.locked)
                                                          if (l == full) return false;
                                                      return true;
                                                  });
        EXPECT_EQ(count, c.count);
        EXPECT_STREQ(path, c.path);
        EXPECT_EQ(folder.listings, c.listings);
        EXPECT_EQ(folder.searched, "C:\\Folder\\*.wav");
        for (uint32_t n : random.asked)
            EXPECT_EQ(n, c.names.size());
    }
}

TEST(RandomFile, MoreNamesThanSlotsKeepsTheFirstOnesAndChoosesAmongThem)
{
    // On the heap, so AddressSanitizer sees any write past the block.
    auto names = std::make_unique<NameList>();
    FakeFolder folder;
    for (int i = 0; i < 12000; ++i)
        folder.names.push_back("sound" + std::to_string(i) + ".wav");
    // One very long name: it is cut to its slot, never written past it.
    folder.names[5] = std::string(900, 'x');
    char path[AlarmPathSize] = "C:\\Big";
    Script random{{NameListSlots}};
    const uint32_t count = PickRandomFileWith(path, "\\*.wav", *names, std::ref(folder),
                                              std::ref(random), [](const char*) { return true; });
    EXPECT_EQ(count, NameListSlots);
    EXPECT_EQ(random.asked, std::vector<uint32_t>{NameListSlots});
    EXPECT_STREQ(path, "C:\\Big\\sound9999.wav");
    EXPECT_EQ(std::strlen(names->Names[5]), AlarmPathSize - 1);
    EXPECT_FALSE(KeepName(*names, "one more"));
    EXPECT_EQ(names->Count, NameListSlots);
}

TEST(RandomNumbers, ProviderBytesMapOntoOneToN)
{
    const struct
    {
        uint32_t bytes, n, result;
    } cases[] = {
        {0, 4, 1},           {3, 4, 4}, {4, 4, 1}, {0xFFFFFFFFu, 10, 6}, {12345, 10000, 2346},
        {7, 0xFFFFFFFFu, 8},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MapProviderRandom(c.bytes, c.n), c.result) << c.bytes << " " << c.n;
        EXPECT_EQ(RandomState, c.result);
    }
    // 0 and 1 give 1 without drawing: the state stays.
    RandomState = 77;
    EXPECT_EQ(MapProviderRandom(5, 0), 1u);
    EXPECT_EQ(MapProviderRandom(5, 1), 1u);
    EXPECT_EQ(RandomState, 77u);
}

TEST(RandomNumbers, FallbackStepsItsStateAndNeverGivesZero)
{
    // The state's steps: from 0 the tick squared (16 bits); then the state squared (16 bits)
    // halved, plus the tick's low byte.
    RandomState = 0;
    FallbackRandom(300, 10);
    EXPECT_EQ(RandomState, (300u * 300u) & 0xFFFF);
    const uint32_t before = RandomState;
    FallbackRandom(0x1234, 10);
    EXPECT_EQ(RandomState, (((before * before) & 0xFFFF) >> 1) + 0x34);

    for (uint32_t n : {2u, 3u, 4u, 7u, 100u, 10000u})
    {
        std::vector<int> seen(n + 1, 0);
        RandomState = 0;
        for (uint32_t tick = 1; tick < 200000; tick += 7)
        {
            const uint32_t r = FallbackRandom(tick, n);
            ASSERT_GE(r, 1u) << "n " << n << " tick " << tick;
            ASSERT_LE(r, n) << "n " << n << " tick " << tick;
            ++seen[r];
        }
        if (n <= 7)
        {
            for (uint32_t v = 1; v <= n; ++v)
                EXPECT_GT(seen[v], 0) << "n " << n << " value " << v;
        }
    }
    RandomState = 5;
    EXPECT_EQ(FallbackRandom(99, 1), 1u);
    EXPECT_EQ(FallbackRandom(99, 0), 1u);
    EXPECT_EQ(RandomState, 5u);
}

} // namespace
