#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/settings.h"

namespace
{

uint32_t Magic(const std::string& head)
{
    return CheckSettingsMagic(reinterpret_cast<const uint8_t*>(head.data()),
                              static_cast<uint32_t>(head.size()));
}

TEST(SettingsFile, VersionCodesAndLoadSteps)
{
    const struct
    {
        std::string head;
        uint32_t version;
        SettingsLoadStep step;
    } cases[] = {
        {"MIVO1210", SettingsCurrentVersion, SettingsLoadStep::Keep},
        {"mivo1210", SettingsForeign, SettingsLoadStep::Defaults},
        {"MIVo1210", SettingsForeign, SettingsLoadStep::Defaults},
        {"MIVO2210", SettingsForeign, SettingsLoadStep::Defaults},
        {"", SettingsForeign, SettingsLoadStep::Defaults},
        {"MIV", SettingsForeign, SettingsLoadStep::Defaults},
        {"MIVO1110", 110, SettingsLoadStep::ResetTexts},
        {"MIVO1099", 99, SettingsLoadStep::DefaultsOverBody},
        {"MIVO1000", 0, SettingsLoadStep::DefaultsOverBody},
        {"MIVO1100", 100, SettingsLoadStep::Keep},
        {"MIVO1109", 109, SettingsLoadStep::Keep},
        {"MIVO1111", 111, SettingsLoadStep::Keep},
        {"MIVO1200", 200, SettingsLoadStep::Keep},
        {"MIVO1999", 999, SettingsLoadStep::Keep},
        // Non-digits parse by their codes: 'a' is 49, a space 240.
        {"MIVO12a0", 690, SettingsLoadStep::Keep},
        {"MIVO1 99", 24099, SettingsLoadStep::Keep},
        // A header cut short reads as version 0 or 2: defaults over an empty body.
        {"MIVO1", 0, SettingsLoadStep::DefaultsOverBody},
        {"MIVO12", 2, SettingsLoadStep::DefaultsOverBody},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(Magic(c.head), c.version);
        EXPECT_EQ(SettingsStepFor(Magic(c.head)), c.step);
    }
}

// Fields the defaults leave alone keep their bytes; every defaulted field gets its value.
TEST(SettingsRecordDefaults, SetEveryDefaultAndKeepTheRest)
{
    SettingsRecord r;
    std::memset(&r, 0xAB, sizeof r);
    ApplyDefaultFields(r, "Time is up", "Header");

    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&r);
    const struct
    {
        size_t offset, size;
    } kept[] = {{offsetof(SettingsRecord, AlarmPath), 600},
                {offsetof(SettingsRecord, WindowPlacement), 44},
                {offsetof(SettingsRecord, CustomColours), 64},
                {offsetof(SettingsRecord, ThreadWord), 2708 - 2096},
                {offsetof(SettingsRecord, KeptBytes), 32},
                {offsetof(SettingsRecord, TrayExplained), 3000 - 2760}}; // told of the tray once
    for (const auto& k : kept)
        for (size_t i = 0; i < k.size; ++i)
            ASSERT_EQ(bytes[k.offset + i], 0xAB) << "offset " << k.offset + i;

    const struct
    {
        size_t offset;
        uint32_t value;
    } words[] = {
        {0, 1},           {4, 1},         {8, 0},           {12, 1},
        {16, 0},          {20, 1},        {24, 0},          {28, 0},
        {632, 0},         {636, 0},       {640, 1},         {644, 1},
        {1248, 1},        {1252, 1},      {1256, 0},        {1260, 0},
        {1264, 1},        {1268, 1},      {1272, 0},        {1276, 2},
        {1324, 50},       {1328, 300000}, {1332, 16200000}, {1336, 1089785800},
        {1340, 0},        {1344, 0},      {1348, 0},        {1352, 0},
        {1356, 0},        {1360, 65},     {1364, 1500},     {1968, 100},
        {1972, 0xFFFFFF}, {1976, 0},      {2044, 300000},   {2048, 0},
        {2056, 1},        {2060, 0},      {2064, 0},        {2068, 400},
        {2072, 0},        {2052, 0},                                   // AllowSleep: kept awake
        {2076, 0},        {2080, 0},      {2084, 0},        {2088, 0}, // no hotkeys
        {2092, 0},                                                     // none for Add Time
        {2708, 0},        {2712, 0},      {2716, 0},        {2720, 0}, // no warning, a minute
        {2756, 0},                                                     // counts resume
    };
    for (const auto& w : words)
    {
        uint32_t value;
        std::memcpy(&value, bytes + w.offset, 4);
        EXPECT_EQ(value, w.value) << "offset " << w.offset;
    }
    EXPECT_STREQ(r.TimeUpText, "Time is up");
    EXPECT_STREQ(r.HeaderText, "Header");
    EXPECT_STREQ(r.FontFace, "Arial");
}

TEST(SettingsFile, ImageRoundTrip)
{
    SettingsRecord r = {};
    ApplyDefaultFields(r, "Mivo Finished", "Mivo 2.0 Released");
    std::strcpy(r.AlarmPath, "C:\\Sounds\\bell.wav");
    r.WindowPlacement.length = 44;
    r.CustomColours[15] = 0x123456;
    r.Reserved2764[235] = 7;
    r.TrayExplained = 1;
    r.KeptBytes[31] = 9;
    r.WarnBefore = 60000;

    uint8_t image[SettingsFileSize];
    BuildSettingsImage(r, image);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image), 8), "MIVO1210");
    EXPECT_EQ(CheckSettingsMagic(image, sizeof image), SettingsCurrentVersion);
    EXPECT_EQ(std::memcmp(image + 8, &r, sizeof r), 0);
    // The field at record offset 1336 sits at file offset 1344.
    uint32_t preset;
    std::memcpy(&preset, image + 8 + 1336, 4);
    EXPECT_EQ(preset, 1089785800u);

    SettingsRecord back = {};
    ApplySettingsBody(back, image + 8, sizeof image - 8);
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST(SettingsFile, ShortBodyFillsOnlyTheFront)
{
    std::vector<uint8_t> body(100, 0x5A);
    SettingsRecord r = {};
    ApplySettingsBody(r, body.data(), static_cast<uint32_t>(body.size()));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i)
        ASSERT_EQ(bytes[i], i < 100 ? 0x5A : 0) << i;

    // A body longer than the record is cut at the record.
    std::vector<uint8_t> longBody(5000, 0x11);
    ApplySettingsBody(r, longBody.data(), static_cast<uint32_t>(longBody.size()));
    EXPECT_EQ(bytes[2999], 0x11);
}

} // namespace

namespace
{

// What a failed open's code means: only a file or folder that is not there is absent.
TEST(BusyFiles, OnlyNotFoundIsAbsent)
{
    const struct
    {
        uint32_t error;
        FileFound found;
    } cases[] = {
        {2, FileFound::Absent}, // ERROR_FILE_NOT_FOUND
        {3, FileFound::Absent}, // ERROR_PATH_NOT_FOUND
        {32, FileFound::Busy},  // ERROR_SHARING_VIOLATION: another program holds it
        {33, FileFound::Busy},  // ERROR_LOCK_VIOLATION
        {5, FileFound::Busy},   // ERROR_ACCESS_DENIED: a file being replaced, a virus scanner
        {21, FileFound::Busy},  // ERROR_NOT_READY
        {53, FileFound::Busy},  // ERROR_BAD_NETPATH: a network folder away for a moment
        {0, FileFound::Busy},   // no code at all is no proof of absence either
        {183, FileFound::Busy}, // ERROR_ALREADY_EXISTS
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(FoundOfError(c.error), c.found);
    }
}

// Every file Mivo reads: what a found file, a missing one and a busy one lead to, first while
// patience is left, then after.
TEST(BusyFiles, StepsForEveryUse)
{
    constexpr uint32_t Use = FileUseIt;
    const struct
    {
        FileUse use;
        FileFound found;
        uint32_t patient, after;
    } cases[] = {
        {FileUse::StartSettings, FileFound::Read, Use, Use},
        // A first run: greet, defaults, and the default strings written.
        {FileUse::StartSettings, FileFound::Absent, FileWelcome | FileDefaults | FileWriteStrings,
         FileWelcome | FileDefaults | FileWriteStrings},
        // Busy: waited for; then the defaults, no greeting, no strings written, never saved
        // over, and told.
        {FileUse::StartSettings, FileFound::Busy, FileTryAgain, FileDefaults | FileHold | FileTell},
        {FileUse::StartDataStrings, FileFound::Read, Use, Use},
        {FileUse::StartDataStrings, FileFound::Absent, FileProgramFolder, FileProgramFolder},
        // Busy: never the program folder's copy, never the default written over it.
        {FileUse::StartDataStrings, FileFound::Busy, FileTryAgain,
         FileBuiltInStrings | FileHold | FileTell},
        {FileUse::StartProgramStrings, FileFound::Read, Use, Use},
        {FileUse::StartProgramStrings, FileFound::Absent, FileWriteStrings, FileWriteStrings},
        {FileUse::StartProgramStrings, FileFound::Busy, FileTryAgain,
         FileBuiltInStrings | FileTell},
        // A copy that is not the keeper: the keeper's bytes, none where there is no file, and no
        // save at all while the file stays busy.
        {FileUse::SavedKeptBytes, FileFound::Read, Use, Use},
        {FileUse::SavedKeptBytes, FileFound::Absent, FileNoneKept, FileNoneKept},
        {FileUse::SavedKeptBytes, FileFound::Busy, FileTryAgain, FileSkipSave | FileTell},
        // A keeping is not waited for on the window's thread: it is skipped and tried again.
        {FileUse::Keeping, FileFound::Read, Use, Use},
        {FileUse::Keeping, FileFound::Absent, FileFromLastWritten, FileFromLastWritten},
        {FileUse::Keeping, FileFound::Busy, FileSkipSave, FileSkipSave},
        // A replace refused is waited for, then told; the old file stays.
        {FileUse::Replace, FileFound::Read, Use, Use},
        {FileUse::Replace, FileFound::Absent, FileSkipSave | FileTell, FileSkipSave | FileTell},
        {FileUse::Replace, FileFound::Busy, FileTryAgain, FileSkipSave | FileTell},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "use " << static_cast<uint32_t>(c.use) << " found "
                                        << static_cast<uint32_t>(c.found));
        EXPECT_EQ(FileStepsFor(c.use, c.found, true), c.patient);
        EXPECT_EQ(FileStepsFor(c.use, c.found, false), c.after);
    }
}

// Only a missing settings file or strings file ever leads to writing the default strings.
TEST(BusyFiles, NothingButAMissingFileWritesTheDefaultStrings)
{
    const FileUse uses[] = {
        FileUse::StartSettings,  FileUse::StartDataStrings, FileUse::StartProgramStrings,
        FileUse::SavedKeptBytes, FileUse::Keeping,          FileUse::Replace};
    for (FileUse use : uses)
        for (bool patient : {true, false})
        {
            SCOPED_TRACE(static_cast<uint32_t>(use));
            EXPECT_EQ(FileStepsFor(use, FileFound::Busy, patient) & FileWriteStrings, 0u);
            EXPECT_EQ(FileStepsFor(use, FileFound::Read, patient) & FileWriteStrings, 0u);
        }
}

// Each file is told of once a run, whatever else goes wrong with it later; the other file still
// has its turn.
TEST(BusyFiles, EachFileIsToldOnce)
{
    const struct
    {
        uint32_t pending, told, tell;
    } cases[] = {
        {0, 0, 0},
        {TroubleSettingsBusy | TroubleStringsBusy, 0, TroubleSettingsBusy | TroubleStringsBusy},
        {TroubleSettingsNotSaved, TroubleSettingsBusy, 0},
        {TroubleSettingsNotSaved, TroubleSettingsNotSaved, 0},
        {TroubleStringsNotSaved | TroubleSettingsNotSaved, TroubleSettingsBusy,
         TroubleStringsNotSaved},
        {TroubleStringsBusy | TroubleStringsNotSaved, 0,
         TroubleStringsBusy | TroubleStringsNotSaved},
        {TroubleSettingsBusy, TroubleStringsBusy, TroubleSettingsBusy},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pending << " told " << c.told);
        EXPECT_EQ(TroubleToTell(c.pending, c.told), c.tell);
    }
}

// The message names each file that went wrong and what Mivo does about it, and nothing else.
TEST(BusyFiles, TheMessageNamesTheFilesAndWhatFollows)
{
    char text[1000];
    FileTroubleMessage(TroubleSettingsBusy | TroubleStringsBusy, text);
    const std::string both = text;
    EXPECT_NE(both.find("dMivo.dat"), std::string::npos) << both;
    EXPECT_NE(both.find("Strings.txt"), std::string::npos) << both;
    EXPECT_NE(both.find("default settings"), std::string::npos) << both;
    EXPECT_NE(both.find("built-in texts"), std::string::npos) << both;

    FileTroubleMessage(TroubleSettingsNotSaved, text);
    const std::string saved = text;
    EXPECT_NE(saved.find("could not save"), std::string::npos) << saved;
    EXPECT_NE(saved.find("keeps what it held"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Strings.txt"), std::string::npos) << saved;

    FileTroubleMessage(0, text);
    EXPECT_STREQ(text, "");

    // A buffer too small is cut short, never overrun.
    char small[16];
    std::memset(small, 'x', sizeof small);
    FileTroubleMessage(TroubleStringsBusy, small);
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

} // namespace
