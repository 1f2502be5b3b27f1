#include <windows.h>

#include <cstring>

#include "data/data_win.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "ground/appstate.h"
#include "ground/process_win.h"
#include "text/text.h"

namespace
{

void SettingsPath(char (&path)[600])
{
    CopyText(DataFolder, path);
    AppendText(path, "dMivo.dat");
}

// The record as the settings file was last read or written whole: what a keeping writes
// around its kept bytes when the file has no record of its own to give.
SettingsRecord LastWritten;

// Reads until `size` bytes are in or the file ends; returns the count.
uint32_t ReadUpTo(HANDLE file, uint8_t* into, uint32_t size)
{
    uint32_t total = 0;
    DWORD got = 0;
    while (total < size && ReadFile(file, into + total, size - total, &got, nullptr) && got > 0)
        total += got;
    return total;
}

// The two texts come from the strings loaded now, before the default strings replace them.
void ApplyDefaultValues()
{
    ApplyDefaultFields(Settings, UiString(13), UiString(30));
    Settings.FontItalic = 0;
    Settings.FontWeight = 400;
}

} // namespace

void ApplyDefaultSettings()
{
    ApplyDefaultValues();
    WriteDefaultUiStrings();
}

uint32_t SettingsResets;

void ResetSettings()
{
    ++SettingsResets;
    {
        // The counting thread reads these settings: it sees either all old or all new ones.
        CountLockGuard lock;
        ApplyDefaultValues();
    }
    // The strings file is rewritten and read without the lock: that, and the error box when
    // it fails, must not hold up the count.
    WriteDefaultUiStrings();
    TellFileTrouble();
}

void ResetTextResources()
{
    Settings.FontItalic = 0;
    Settings.FontWeight = 400;
    WriteDefaultUiStrings();
}

bool SettingsFileHeld;

void LoadSettings(void (*welcome)())
{
    char path[600];
    SettingsPath(path);
    HANDLE file;
    const uint32_t steps = OpenForReading(path, FileUse::StartSettings, file);
    if (steps != FileUseIt)
    {
        if ((steps & FileWelcome) != 0 && welcome != nullptr) welcome();
        // Only a missing file writes the default strings: a busy one is not a first run.
        if ((steps & FileWriteStrings) != 0)
            ApplyDefaultSettings();
        else
            ApplyDefaultValues();
        if ((steps & FileHold) != 0) SettingsFileHeld = true;
        if ((steps & FileTell) != 0) NoteFileTrouble(TroubleSettingsBusy);
        LastWritten = Settings;
        return;
    }

    uint8_t magic[SettingsMagicSize];
    const uint32_t version = CheckSettingsMagic(magic, ReadUpTo(file, magic, sizeof magic));
    const SettingsLoadStep step = SettingsStepFor(version);
    if (step != SettingsLoadStep::Defaults)
    {
        uint8_t body[sizeof(SettingsRecord)];
        ApplySettingsBody(Settings, body, ReadUpTo(file, body, sizeof body));
    }
    CloseHandle(file);

    switch (step)
    {
    case SettingsLoadStep::Defaults:
    case SettingsLoadStep::DefaultsOverBody: ApplyDefaultSettings(); break;
    case SettingsLoadStep::ResetTexts: ResetTextResources(); break;
    case SettingsLoadStep::Keep: break;
    }
    LastWritten = Settings;
}

uint32_t SettingsSaves;

namespace
{

// The settings file's whole image, read with `use`'s patience: FileUseIt with the image,
// otherwise the steps without it. A file that is there but not a whole one of the current
// version has no record to give, as if it were not there.
uint32_t ReadSettingsImage(FileUse use, uint8_t (&image)[SettingsFileSize])
{
    char path[600];
    SettingsPath(path);
    HANDLE file;
    const uint32_t steps = OpenForReading(path, use, file);
    if (steps != FileUseIt) return steps;
    const uint32_t got = ReadUpTo(file, image, sizeof image);
    CloseHandle(file);
    if (got != sizeof image || CheckSettingsMagic(image, got) != SettingsCurrentVersion)
        return FileStepsFor(use, FileFound::Absent, false);
    return FileUseIt;
}

// Writes `image` over the settings file; notes a failure to tell, and mends one told of.
bool WriteSettingsImage(const uint8_t (&image)[SettingsFileSize], bool patient = true)
{
    char path[600];
    SettingsPath(path);
    if (!ReplaceFileWhole(path, image, sizeof image, patient))
    {
        NoteFileTrouble(TroubleSettingsNotSaved);
        return false;
    }
    ClearFileTrouble(TroubleSettingsNotSaved);
    std::memcpy(&LastWritten, image + SettingsMagicSize, sizeof LastWritten);
    return true;
}

} // namespace

uint32_t ReadSavedRecord(SettingsRecord& saved)
{
    uint8_t image[SettingsFileSize];
    const uint32_t steps = ReadSettingsImage(FileUse::SavedKeptBytes, image);
    if (steps != FileUseIt)
    {
        if ((steps & FileTell) != 0) NoteFileTrouble(TroubleSettingsNotSaved);
        return steps;
    }
    std::memcpy(&saved, image + SettingsMagicSize, sizeof saved);
    return FileUseIt;
}

bool SaveKeptCount(const SettingsRecord& kept)
{
    ++SettingsSaves;
    if (SettingsFileHeld) return false;
    uint8_t image[SettingsFileSize];
    const uint32_t steps = ReadSettingsImage(FileUse::Keeping, image);
    if ((steps & FileSkipSave) != 0) return false;
    if ((steps & FileFromLastWritten) != 0) BuildSettingsImage(LastWritten, image);
    SettingsRecord record;
    std::memcpy(&record, image + SettingsMagicSize, sizeof record);
    CopyKeptCount(kept, record);
    std::memcpy(image + SettingsMagicSize, &record, sizeof record);
    return WriteSettingsImage(image, false);
}

bool ClearKeptCountInFile()
{
    uint8_t image[SettingsFileSize];
    if (SettingsFileHeld || ReadSettingsImage(FileUse::Keeping, image) != FileUseIt) return false;
    std::memset(image + SettingsMagicSize + offsetof(SettingsRecord, KeptBytes), 0,
                sizeof Settings.KeptBytes);
    return WriteSettingsImage(image);
}

bool SaveSettings(const SettingsRecord* keptFrom)
{
    ++SettingsSaves;
    if (WindowState == WindowNormal && MainWindow != nullptr)
    {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        if (GetWindowPlacement(MainWindow, &placement))
            std::memcpy(&Settings.WindowPlacement, &placement, sizeof placement);
    }
    // Held at start-up: the user's file stays as it is, whatever this run does.
    if (SettingsFileHeld) return false;
    uint8_t image[SettingsFileSize];
    BuildSettingsImage(Settings, image);
    if (keptFrom != nullptr)
    {
        SettingsRecord record;
        std::memcpy(&record, image + SettingsMagicSize, sizeof record);
        CopyKeptCount(*keptFrom, record);
        std::memcpy(image + SettingsMagicSize, &record, sizeof record);
    }
    const bool saved = WriteSettingsImage(image);
    TellFileTrouble();
    return saved;
}
