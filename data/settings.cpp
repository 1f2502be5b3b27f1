#include "data/settings.h"

#include <cstring>

#include "text/text.h"

SettingsRecord Settings;

void ApplyDefaultFields(SettingsRecord& r, const char* timeUpText, const char* headerText)
{
    r.RememberTimes = 1;
    r.AlarmAction = 1;
    r.RepeatSound = 0;
    r.DaysMode = 1;
    r.OnTopTimer = 0;
    r.FlashDisplay = 1;
    r.MinimiseToTray = 0;
    r.HideButtons = 0;
    r.SelectedTime = 0;
    r.CountDirection = 0;
    r.CountUntil = 1;
    r.RememberPosition = 1;
    CopyText(timeUpText, r.TimeUpText);
    CopyText(headerText, r.HeaderText);
    r.TwoClickQuickSet = 1;
    r.AutoStartQuickSet = 1;
    r.AutoReset = 0;
    r.AutoMinimise = 0;
    r.ShowTimeUpWindow = 1;
    r.OnTopAlarm = 1;
    r.Mute = 0;
    r.SecondsMode = 2;
    r.UpdateFrequency = 50;
    r.PresetTimes[0] = 300000;
    r.PresetTimes[1] = 16200000;
    r.PresetTimes[2] = 1089785800;
    r.WaitMode = 0;
    r.ThenAction = 0;
    r.ShowTimeUpText = 0;
    r.ShowHeader = 0;
    r.Transparent = 0;
    r.Opacity = 65;
    r.RepeatInterval = 1500;
    CopyText("Arial", r.FontFace);
    r.FontSize = 100;
    r.TextColour = 0x00FFFFFF;
    r.BackColour = 0x00000000;
    r.SetTime = 300000;
    r.ScalingMethod = 0;
    r.AllowSleep = 0;
    for (uint32_t& key : r.HotKeys)
        key = 0;
    r.AutoFrequency = 1;
    r.BigText = 0;
    r.RevRev = 0;
    r.FontWeight = 400;
    r.FontItalic = 0;
    r.WarnBefore = 0;
    r.WarnColour = 0;
    r.WarnQuiet = 0;
    r.AddStep = 0;
    r.ForgetCount = 0;
}

namespace
{

const char SettingsPrefix[5] = {'M', 'I', 'V', 'O', '1'};
const char SettingsVersion[3] = {'2', '1', '0'};

} // namespace

uint32_t CheckSettingsMagic(const uint8_t* head, uint32_t available)
{
    uint8_t magic[SettingsMagicSize] = {};
    for (uint32_t i = 0; i < available && i < SettingsMagicSize; ++i)
        magic[i] = head[i];
    for (uint32_t i = 0; i < 5; ++i)
        if (magic[i] != static_cast<uint8_t>(SettingsPrefix[i])) return SettingsForeign;
    if (magic[5] == SettingsVersion[0] && magic[6] == SettingsVersion[1] &&
        magic[7] == SettingsVersion[2])
        return SettingsCurrentVersion;
    const char version[4] = {static_cast<char>(magic[5]), static_cast<char>(magic[6]),
                             static_cast<char>(magic[7]), 0};
    return static_cast<uint32_t>(ParseDecimal(version));
}

SettingsLoadStep SettingsStepFor(uint32_t version)
{
    if (version == SettingsForeign) return SettingsLoadStep::Defaults;
    if (version == 110) return SettingsLoadStep::ResetTexts;
    if (version < 100) return SettingsLoadStep::DefaultsOverBody;
    return SettingsLoadStep::Keep;
}

void ApplySettingsBody(SettingsRecord& record, const uint8_t* body, uint32_t count)
{
    if (count > sizeof record) count = sizeof record;
    std::memcpy(&record, body, count);
}

void BuildSettingsImage(const SettingsRecord& record, uint8_t (&image)[SettingsFileSize])
{
    std::memcpy(image, SettingsPrefix, 5);
    std::memcpy(image + 5, SettingsVersion, 3);
    std::memcpy(image + SettingsMagicSize, &record, sizeof record);
}

void CopyKeptCount(const SettingsRecord& from, SettingsRecord& to)
{
    std::memcpy(to.KeptBytes, from.KeptBytes, sizeof to.KeptBytes);
    to.CountDirection = from.CountDirection;
    to.CountUntil = from.CountUntil;
    to.SetTime = from.SetTime;
    to.SelectedTime = from.SelectedTime;
    std::memcpy(to.PresetTimes, from.PresetTimes, sizeof to.PresetTimes);
    to.WaitMode = from.WaitMode;
    to.ThenAction = from.ThenAction;
    to.AlarmAction = from.AlarmAction;
}

FileFound FoundOfError(uint32_t error)
{
    return error == ErrorFileNotFound || error == ErrorPathNotFound ? FileFound::Absent
                                                                    : FileFound::Busy;
}

namespace
{

struct FileRule
{
    FileUse use;
    FileFound found;
    bool waits; // a busy file is tried again while patience is left
    uint32_t steps;
};

// Only a missing file writes defaults over anything: a busy one is never taken for missing.
constexpr FileRule FileRules[] = {
    {FileUse::StartSettings, FileFound::Read, false, FileUseIt},
    {FileUse::StartSettings, FileFound::Absent, false,
     FileWelcome | FileDefaults | FileWriteStrings},
    {FileUse::StartSettings, FileFound::Busy, true, FileDefaults | FileHold | FileTell},
    {FileUse::StartDataStrings, FileFound::Read, false, FileUseIt},
    {FileUse::StartDataStrings, FileFound::Absent, false, FileProgramFolder},
    // Never the program folder's copy: that is not the user's file.
    {FileUse::StartDataStrings, FileFound::Busy, true, FileBuiltInStrings | FileHold | FileTell},
    {FileUse::StartProgramStrings, FileFound::Read, false, FileUseIt},
    {FileUse::StartProgramStrings, FileFound::Absent, false, FileWriteStrings},
    // The data folder has no file to hold: a Reset may write one there later.
    {FileUse::StartProgramStrings, FileFound::Busy, true, FileBuiltInStrings | FileTell},
    {FileUse::SavedKeptBytes, FileFound::Read, false, FileUseIt},
    // No file, so no keeper's count to carry over: the bytes loaded at start-up may be stale.
    {FileUse::SavedKeptBytes, FileFound::Absent, false, FileNoneKept},
    // Never the bytes loaded at start-up over the keeper's newer count.
    {FileUse::SavedKeptBytes, FileFound::Busy, true, FileSkipSave | FileTell},
    {FileUse::Keeping, FileFound::Read, false, FileUseIt},
    {FileUse::Keeping, FileFound::Absent, false, FileFromLastWritten},
    // Not waited for on the window's thread: the keeping is tried again a second later.
    {FileUse::Keeping, FileFound::Busy, false, FileSkipSave},
    {FileUse::Replace, FileFound::Read, false, FileUseIt},
    {FileUse::Replace, FileFound::Absent, false, FileSkipSave | FileTell},
    {FileUse::Replace, FileFound::Busy, true, FileSkipSave | FileTell},
};

} // namespace

uint32_t FileStepsFor(FileUse use, FileFound found, bool patient)
{
    for (const FileRule& rule : FileRules)
        if (rule.use == use && rule.found == found)
            return rule.waits && patient ? FileTryAgain : rule.steps;
    return FileSkipSave;
}

uint32_t TroubleToTell(uint32_t pending, uint32_t told)
{
    uint32_t tell = 0;
    if ((told & TroubleSettings) == 0) tell |= pending & TroubleSettings;
    if ((told & TroubleStrings) == 0) tell |= pending & TroubleStrings;
    return tell;
}

void FileTroubleMessage(uint32_t trouble, char* text, uint32_t size)
{
    static const struct
    {
        uint32_t trouble;
        const char* text;
    } lines[] = {
        {TroubleSettingsBusy, "Mivo could not read its settings file, dMivo.dat: another program "
                              "is using it, or it cannot be opened. Mivo runs on its default "
                              "settings and saves nothing over that file until it is started "
                              "again."},
        {TroubleSettingsNotSaved, "Mivo could not save its settings file, dMivo.dat: another "
                                  "program is using it, or it cannot be written. The file keeps "
                                  "what it held before."},
        {TroubleStringsBusy, "Mivo could not read its texts file, Strings.txt: another program "
                             "is using it, or it cannot be opened. Mivo shows its built-in texts "
                             "and writes nothing over that file until it is started again."},
        {TroubleStringsNotSaved, "Mivo could not write its default texts to Strings.txt: another "
                                 "program is using it, or it cannot be written. The file keeps "
                                 "what it held before."},
    };
    if (size == 0) return;
    text[0] = 0;
    for (const auto& line : lines)
    {
        if ((trouble & line.trouble) == 0) continue;
        if (text[0] != 0) AppendText(text, "\r\n\r\n", size);
        AppendText(text, line.text, size);
    }
}
