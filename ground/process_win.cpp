/*
 * Holds the process-wide handles and implements the count lock. The lock is a critical section
 * created once, on first use. Each thread that finds the lock taken records its id in the waiter
 * table while it waits. The counting thread installs a release hook, so it is woken when something
 * falls due.
 */
#include "ground/process_win.h"

HINSTANCE Instance;
HWND MainWindow;
HICON SmallIcon;
HICON LargeIcon;
volatile LONG CountLockWaiters[CountLockWaiterSlots];

namespace
{

CRITICAL_SECTION CountLockSection;
INIT_ONCE CountLockOnce = INIT_ONCE_STATIC_INIT;
bool (*ReleaseDue)(uint32_t tick);
HANDLE ReleaseWake;

BOOL CALLBACK InitCountLock(PINIT_ONCE, PVOID, PVOID*)
{
    InitializeCriticalSection(&CountLockSection);
    return TRUE;
}

} // namespace

bool OnWindowThread()
{
    return GetWindowThreadProcessId(MainWindow, nullptr) == GetCurrentThreadId();
}

void LockCount()
{
    InitOnceExecuteOnce(&CountLockOnce, InitCountLock, nullptr, nullptr);
    // The free lock costs what EnterCriticalSection would; only a thread that has to wait says so.
    if (TryEnterCriticalSection(&CountLockSection)) return;
    const LONG self = static_cast<LONG>(GetCurrentThreadId());
    volatile LONG* slot = nullptr;
    // A thread that finds all four slots taken still waits, just without being recorded.
    for (volatile LONG& entry : CountLockWaiters)
        if (InterlockedCompareExchange(&entry, self, 0) == 0)
        {
            slot = &entry;
            break;
        }
    EnterCriticalSection(&CountLockSection);
    if (slot != nullptr) InterlockedCompareExchange(slot, 0, self);
}

void UnlockCount()
{
    // The hook is asked while the lock is still held; the event is set only after leaving it.
    const bool wake = ReleaseDue != nullptr && ReleaseDue(GetTickCount());
    LeaveCriticalSection(&CountLockSection);
    if (wake) SetEvent(ReleaseWake);
}

void WatchCountLockReleases(bool (*due)(uint32_t tick), HANDLE wake)
{
    CountLockGuard lock;
    ReleaseDue = due;
    ReleaseWake = wake;
}
