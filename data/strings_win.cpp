#include <windows.h>

#include "data/data_win.h"
#include "data/strings.h"
#include "data/uistrings.h"
#include "resources/resource.h"
#include "text/text.h"

bool StringsFileHeld;

namespace
{

void StringsPath(const char* folder, char (&path)[600])
{
    CopyText(folder, path);
    AppendText(path, "Strings.txt");
}

[[noreturn]] void StringsFileError()
{
    MessageBoxA(nullptr, "String File Error!", "Mivo.exe", MB_OK);
    ExitProcess(0);
}

// The built-in default strings file, or null.
const void* BuiltInStrings(DWORD& size)
{
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_DEFAULT_STRINGS),
                                      MAKEINTRESOURCEA(RT_DEFAULT_STRINGS));
    const HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    size = found != nullptr ? SizeofResource(nullptr, found) : 0;
    return loaded != nullptr ? LockResource(loaded) : nullptr;
}

// The built-in text, read as a file would be, without writing it anywhere.
void ParseBuiltInStrings()
{
    DWORD size = 0;
    const void* bytes = BuiltInStrings(size);
    if (bytes == nullptr) StringsFileError();
    UiStringsParser parser;
    BeginUiStrings(parser, UiStrings);
    FeedUiStrings(parser, static_cast<const uint8_t*>(bytes), size);
    if (FinishUiStrings(parser) < UiStringsNeeded) StringsFileError();
}

// `mayWriteDefault` is cleared for the load that follows writing the default, so that a
// folder where the default cannot be written or read back ends in the error, not a loop.
void LoadUiStringsFrom(bool mayWriteDefault)
{
    char path[600];
    StringsPath(DataFolder, path);
    HANDLE file;
    uint32_t steps = OpenForReading(path, FileUse::StartDataStrings, file);
    if ((steps & FileProgramFolder) != 0)
    {
        StringsPath(ProgramFolder, path);
        steps = OpenForReading(path, FileUse::StartProgramStrings, file);
    }
    if ((steps & FileWriteStrings) != 0)
    {
        if (!mayWriteDefault) StringsFileError();
        WriteDefaultUiStrings();
        return;
    }
    if ((steps & FileHold) != 0) StringsFileHeld = true;
    if ((steps & FileTell) != 0) NoteFileTrouble(TroubleStringsBusy);
    if ((steps & FileBuiltInStrings) != 0)
    {
        ParseBuiltInStrings();
        return;
    }

    UiStringsParser parser;
    BeginUiStrings(parser, UiStrings);
    uint8_t chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        FeedUiStrings(parser, chunk, got);
    CloseHandle(file);
    if (FinishUiStrings(parser) < UiStringsNeeded) StringsFileError();
}

} // namespace

void LoadUiStrings()
{
    LoadUiStringsFrom(true);
}

void WriteDefaultUiStrings()
{
    // Held at start-up: the user's file is left as it is, and the defaults are shown.
    if (StringsFileHeld)
    {
        ParseBuiltInStrings();
        return;
    }
    DWORD size = 0;
    const void* bytes = BuiltInStrings(size);
    if (bytes != nullptr)
    {
        char path[600];
        StringsPath(DataFolder, path);
        // Written beside and swapped in: a failed write leaves the file that was there.
        if (ReplaceFileWhole(path, bytes, size))
            ClearFileTrouble(TroubleStringsNotSaved);
        else
            NoteFileTrouble(TroubleStringsNotSaved);
    }
    LoadUiStringsFrom(false);
}
