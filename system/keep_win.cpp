#include <windows.h>

#include "count/count.h"
#include "count/keep.h"
#include "count/switches.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "ground/process_win.h"
#include "system/effects_win.h"
#include "system/keep_win.h"
#include "text/text.h"

const char* KeeperMutexName = "Local\\Mivo.KeptCount";
HRESULT(WINAPI* RegisterRestartProc)(PCWSTR, DWORD) = nullptr;
HRESULT(WINAPI* UnregisterRestartProc)() = nullptr;

namespace
{

// This copy holds the keeper's mutex: it keeps, resumes and asks for the restart. Another copy
// started beside it writes the kept bytes as the file holds them, never its own.
bool Keeper;
// Cleared while a shutdown or restart of the program's own is under way: no later save, not even
// the one at the end of the session, may keep a count that the next start would run again. A
// shutdown that fails or is cancelled starts the keeping again (ResumeKeeping).
bool KeepingEnded;
// What start-up found kept, to bring back once the window exists: the bytes, whether they hold
// a count, the settings the start-up rule reads, and whether this copy brings counts back.
KeptCount Found;
bool FoundValid;
ResumeRules FoundRules;
bool Resumes;
// The last keeping, and a keeping put off to the end of its second.
DWORD KeptTick;
bool KeptOnce;
constexpr UINT_PTR KeepTimer = 0x4B43;
// Whether Windows was asked to start the program again after an update restart.
bool RestartAsked;
// Keepings tried again since the last change of the count, after the file refused one.
uint32_t KeepTries;
// For a copy that is not the keeper, the record the file held at its last save, and whether it
// held the keeper's count: saved with it are the settings that count is brought back by, never
// this copy's own.
SettingsRecord Theirs;
bool TheirsKept;

bool Keeps()
{
    return Keeper && !KeepingEnded && Settings.ForgetCount == 0;
}

// The kept bytes a save writes: the count as it is now (a time-up waiting for its answer is
// kept as answered), none when counts are forgotten, or for a copy that is not the keeper, the
// bytes the file holds now. False when the save must not go on: a copy that is not the keeper
// and cannot read the keeper's bytes never writes the ones it loaded at start-up over them.
bool TakeKeptBytes()
{
    if (!Keeper)
    {
        const uint32_t steps = ReadSavedRecord(Theirs);
        if ((steps & FileSkipSave) != 0) return false;
        KeptCount kept;
        TheirsKept = steps == FileUseIt && ReadKeptCount(Theirs, kept);
        CountLockGuard lock;
        if (TheirsKept)
            for (uint32_t i = 0; i < sizeof Settings.KeptBytes; ++i)
                Settings.KeptBytes[i] = Theirs.KeptBytes[i];
        else
            ClearKeptCount(Settings);
        return true;
    }
    CountLockGuard lock;
    if (!Keeps())
        ClearKeptCount(Settings);
    else
    {
        // The tick and the wall clock of one moment.
        uint64_t now = WallClock();
        uint32_t tick = GetTickCount();
        for (int attempt = 0; attempt < 3 && GetTickCount() != tick; ++attempt)
        {
            now = WallClock();
            tick = GetTickCount();
        }
        WriteKeptCount(Settings, KeepCount(tick, now));
    }
    return true;
}

// A keeping: the count, and the settings it is brought back by, reach the file. The placement
// and the other settings wait for the whole saves (closing, the session's end, the options
// window), as they would without a count to keep.
bool KeepInFile()
{
    // A copy that is not the keeper has no count of its own to keep: the file holds the
    // keeper's already.
    if (!Keeper) return true;
    if (!TakeKeptBytes()) return false;
    // The settings of one moment: the count's thread changes them under the lock.
    static SettingsRecord kept;
    {
        CountLockGuard lock;
        kept = Settings;
    }
    return SaveKeptCount(kept);
}

// Binds the restart calls once, where Windows has them.
void BindRestartCalls()
{
    static bool bound;
    if (bound) return;
    bound = true;
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return;
    if (RegisterRestartProc == nullptr)
        RegisterRestartProc = reinterpret_cast<HRESULT(WINAPI*)(PCWSTR, DWORD)>(
            reinterpret_cast<void (*)()>(GetProcAddress(kernel, "RegisterApplicationRestart")));
    if (UnregisterRestartProc == nullptr)
        UnregisterRestartProc = reinterpret_cast<HRESULT(WINAPI*)()>(
            reinterpret_cast<void (*)()>(GetProcAddress(kernel, "UnregisterApplicationRestart")));
}

VOID CALLBACK KeepWhenTheSecondIsOver(HWND, UINT, UINT_PTR, DWORD);

// A keeping, tried again every second while the file refuses it, at most ten times; told of
// when it gives up.
void KeepAndTryAgain()
{
    KillTimer(MainWindow, KeepTimer);
    KeptTick = GetTickCount();
    KeptOnce = true;
    // A file another program holds as it reads it (an indexer, a backup, a virus scanner)
    // refuses the replace: the count is kept again a second later rather than lost until it
    // next changes, which for a running count may be never. A folder that refuses every time
    // (read-only, full) is left alone after ten tries, until the count changes again.
    if (KeepInFile())
        KeepTries = 0;
    else if (Keeps() && KeepTries < 10 && !SettingsFileHeld)
    {
        ++KeepTries;
        SetTimer(MainWindow, KeepTimer, 1000, KeepWhenTheSecondIsOver);
    }
    else
        TellFileTrouble();
    ApplyRestartRequest();
}

VOID CALLBACK KeepWhenTheSecondIsOver(HWND, UINT, UINT_PTR, DWORD)
{
    KeepAndTryAgain();
}

} // namespace

uint64_t WallClock()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER at;
    at.LowPart = now.dwLowDateTime;
    at.HighPart = now.dwHighDateTime;
    return at.QuadPart / 10000;
}

void KeeperMutexNameOf(const char* dataFolder, char (&name)[64])
{
    // The folder itself, not the spelling of its path: reached by another drive letter (subst,
    // a mapped drive), through a junction or by its short name, it is the same settings file
    // with the same keeper. Where the folder cannot be asked, its name upper-cased, as Windows
    // compares names.
    char identity[600];
    const HANDLE folder =
        CreateFileA(dataFolder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information;
    if (folder != INVALID_HANDLE_VALUE && GetFileInformationByHandle(folder, &information))
        wsprintfA(identity, "%08lX%08lX%08lX", information.dwVolumeSerialNumber,
                  information.nFileIndexHigh, information.nFileIndexLow);
    else
    {
        CopyText(dataFolder, identity);
        CharUpperBuffA(identity, TextLength(identity));
    }
    if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
    KeeperMutexNameFor(KeeperMutexName, identity, name);
}

void TakeKeeperRole()
{
    // The keeper owns the mutex, taken without waiting, for as long as it runs (the window's
    // thread never ends before the program does). A keeper that ended without letting go
    // leaves it abandoned, which is owned all the same. Whether the mutex merely exists says
    // nothing: every copy opens it. A copy that cannot have it keeps nothing.
    char name[64];
    KeeperMutexNameOf(DataFolder, name);
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    const DWORD taken = mutex != nullptr ? WaitForSingleObject(mutex, 0) : WAIT_FAILED;
    Keeper = taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED;
    if (!Keeper && mutex != nullptr) CloseHandle(mutex);
    FoundValid = ReadKeptCount(Settings, Found);
    FoundRules = ResumeRulesOf(Settings, Switches.GivesCount);
    Resumes = Keeper && Settings.ForgetCount == 0;
    // Whether the count comes back does not depend on the clock. One that does not (the command
    // line gave a time or a start, counts are forgotten, the record no longer fits it) is
    // dropped, in the file too.
    if (Keeper && FoundValid &&
        (!Resumes || PlanResume(Found, true, Found.KeptAt, FoundRules).Kind == ResumeNothing))
    {
        // Gone from the file at once: a crash before the next save must not bring it back,
        // while what the command line changed waits for that save like any other setting.
        ClearKeptCount(Settings);
        ClearKeptCountInFile();
    }
}

void ResumeKeptCount()
{
    {
        // The count as start-up made it is what is kept already: a start that resumes nothing
        // writes nothing.
        CountLockGuard lock;
        KeepEffects();
    }
    RunCountOperation([](uint32_t tick) {
        // The wall clock of the moment the count is brought back, not of the start-up before
        // the window was made: a running count starts where the clock says it is now.
        uint64_t now = WallClock();
        now -= GetTickCount() - tick;
        const ResumePlan plan =
            Resumes ? PlanResume(Found, FoundValid, now, FoundRules) : ResumePlan{};
        return ResumeCount(plan, tick);
    });
}

bool SaveWithKeptCount()
{
    if (!TakeKeptBytes())
    {
        TellFileTrouble();
        return false;
    }
    return SaveSettings(!Keeper && TheirsKept ? &Theirs : nullptr);
}

bool KeepCountNow()
{
    KillTimer(MainWindow, KeepTimer);
    KeptTick = GetTickCount();
    KeptOnce = true;
    KeepTries = 0;
    const bool kept = SaveWithKeptCount();
    ApplyRestartRequest();
    return kept;
}

void KeepCountSoon()
{
    KeepTries = 0;
    ApplyRestartRequest();
    if (!Keeps()) return;
    const DWORD since = GetTickCount() - KeptTick;
    if (!KeptOnce || since >= 1000)
        KeepAndTryAgain();
    else
        SetTimer(MainWindow, KeepTimer, 1000 - since, KeepWhenTheSecondIsOver);
}

void ForgetKeptCount()
{
    KillTimer(MainWindow, KeepTimer);
    {
        CountLockGuard lock;
        KeepingEnded = true;
        ClearKeptCount(Settings);
    }
    // The kept bytes alone: should the shutdown not come, the placement and the other settings
    // still wait for the whole saves.
    KeepInFile();
    ApplyRestartRequest();
}

bool KeepingHasEnded()
{
    return KeepingEnded;
}

void ResumeKeeping()
{
    {
        CountLockGuard lock;
        KeepingEnded = false;
    }
    KeepTries = 0;
    KeepAndTryAgain();
}

void ApplyRestartRequest()
{
    bool running;
    {
        CountLockGuard lock;
        running = Count.Running != 0;
    }
    const bool wanted = running && Keeps();
    if (wanted == RestartAsked) return;
    BindRestartCalls();
    // An empty command line: the kept count is what comes back.
    if (wanted && RegisterRestartProc != nullptr)
        RestartAsked = SUCCEEDED(RegisterRestartProc(L"", RESTART_NO_CRASH | RESTART_NO_HANG));
    else if (!wanted && UnregisterRestartProc != nullptr)
    {
        UnregisterRestartProc();
        RestartAsked = false;
    }
}
