#include <windows.h>

#include "data/data_win.h"
#include "ground/process_win.h"
#include "text/text.h"

BOOL(WINAPI* WriteFileProc)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = WriteFile;
volatile LONG BusyTries[static_cast<uint32_t>(FileUse::Count)];

namespace
{

// Trouble found and not yet told, and what was told this run.
uint32_t PendingTrouble;
uint32_t ToldTrouble;
// Windows has asked whether the session may end and not yet said whether it does.
bool TroubleBoxesHeld;

// A short wait between looks at a busy file: a holder that reads a file for a moment is done
// within a few of them.
constexpr DWORD BusyPause = 50;

// One more look at a file that refused one, or none. Patience is measured on the tick, not
// counted in pauses: a loaded machine's pauses are longer.
uint32_t StepsAfterFailure(FileUse use, DWORD firstLook)
{
    const FileFound found = FoundOfError(GetLastError());
    const uint32_t steps = FileStepsFor(use, found, GetTickCount() - firstLook < BusyPatience);
    if (steps == FileTryAgain)
    {
        InterlockedIncrement(&BusyTries[static_cast<uint32_t>(use)]);
        Sleep(BusyPause);
    }
    return steps;
}

} // namespace

uint32_t OpenForReading(const char* path, FileUse use, HANDLE& file)
{
    const DWORD firstLook = GetTickCount();
    for (;;)
    {
        // Whoever else has the file open, for whatever, may go on: Mivo only reads.
        file =
            CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return FileUseIt;
        const uint32_t steps = StepsAfterFailure(use, firstLook);
        if (steps != FileTryAgain) return steps;
    }
}

bool ReplaceFileWhole(const char* path, const void* bytes, uint32_t size, bool patient)
{
    char fresh[600 + 8];
    CopyText(path, fresh);
    AppendText(fresh, ".new");
    if (TextLength(fresh) != TextLength(path) + 4) return false; // no room for the name

    const HANDLE file = CreateFileA(fresh, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool whole = WriteFileProc(file, bytes, size, &written, nullptr) && written == size;
    whole = whole && FlushFileBuffers(file);
    CloseHandle(file);
    // A reader holding the old file (without letting it be replaced) refuses the replace for
    // as long as it reads: waited for a moment, then left with its old file whole.
    const DWORD firstLook = GetTickCount();
    while (whole)
    {
        if (MoveFileExA(fresh, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (!patient || StepsAfterFailure(FileUse::Replace, firstLook) != FileTryAgain) break;
    }
    DeleteFileA(fresh);
    return false;
}

void NoteFileTrouble(uint32_t trouble)
{
    PendingTrouble |= trouble;
}

void ClearFileTrouble(uint32_t trouble)
{
    PendingTrouble &= ~trouble;
}

void HoldFileTroubleBoxes(bool held)
{
    TroubleBoxesHeld = held;
}

void TellFileTrouble()
{
    const uint32_t tell = TroubleToTell(PendingTrouble, ToldTrouble);
    // Not while Windows ends the session: a box would hold up the shutdown, and nobody would
    // read it.
    if (tell == 0 || TroubleBoxesHeld || GetSystemMetrics(SM_SHUTTINGDOWN) != 0) return;
    ToldTrouble |= tell;
    PendingTrouble &= ~tell;
    char text[1000];
    FileTroubleMessage(tell, text);
    MessageBoxA(MainWindow, text, ProgramCaption, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}
