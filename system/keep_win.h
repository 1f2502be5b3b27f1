// The count kept between runs: its file, the keeper among copies and the restart after an update.
#pragma once

#include <windows.h>

#include <cstdint>

#include "count/keep.h"

// The count kept between runs (count/keep.h), on the window's thread. TakeKeeperRole at start-up
// decides whether this copy keeps counts (it owns the keeper's mutex of its data folder; a copy
// started while another owns it keeps none and resumes none) and plans the kept count's return,
// which ResumeKeptCount carries out once the window exists. KeepCountSoon keeps the count now or,
// within a second of the last keeping, when that second is over: a keeping writes the kept bytes
// alone, every other byte as the file holds it. KeepCountNow saves the settings whole with the
// count, at once (exit, the end of the session). ForgetKeptCount clears it and ends the keeping,
// before a shutdown or restart; ResumeKeeping starts it again and keeps the count at once, when
// that shutdown failed or was cancelled (KeepingHasEnded tells whether one is under way). The
// restart after an update is asked for while a count runs (ApplyRestartRequest).
// SaveWithKeptCount is how the program saves its settings whole: the kept bytes as they must be.
void TakeKeeperRole();
void ResumeKeptCount();
// The wall clock (UTC) in ms since 1601, as the kept count holds its moments.
uint64_t WallClock();
bool SaveWithKeptCount();
void KeepCountSoon();
bool KeepCountNow();
void ForgetKeptCount();
void ResumeKeeping();
bool KeepingHasEnded();
void ApplyRestartRequest();
// The prefix of the keeper's mutex, and the whole name for the data folder `dataFolder`: one
// keeper for each settings file.
extern const char* KeeperMutexName;
void KeeperMutexNameOf(const char* dataFolder, char (&name)[64]);
// RegisterApplicationRestart and UnregisterApplicationRestart, looked up at run time (Vista and
// later); tests put recorders in their place.
extern HRESULT(WINAPI* RegisterRestartProc)(PCWSTR commandLine, DWORD flags);
extern HRESULT(WINAPI* UnregisterRestartProc)();
