// What every floor of the shell may use: the process-wide handles and the count lock.
#pragma once

#include <windows.h>

#include <cstdint>

// The program's name and version: the tray tip, the options window's and the file chooser's
// caption.
constexpr char ProgramCaption[] = "Mivo 1.9";

// Process-wide handles, set during start-up.
extern HINSTANCE Instance;
extern HWND MainWindow;
extern HICON SmallIcon; // SM_CXSMICON at the window's DPI: window class and tray icon
extern HICON LargeIcon; // SM_CXICON at the window's DPI

// Whether the caller runs on the main window's thread.
bool OnWindowThread();

// The count lock: held around every count operation and every counting pass, never while
// calling into a window.
void LockCount();
void UnlockCount();
// The threads blocked in LockCount now, by id (0 an empty slot), so that a test holding the lock
// can tell when another thread has come to wait for it instead of guessing how long that takes.
// A thread writes itself here only when another holds the lock; one slot each, so that a second
// waiter never hides the first.
constexpr uint32_t CountLockWaiterSlots = 4;
extern volatile LONG CountLockWaiters[CountLockWaiterSlots];

// Every change the counting thread depends on is made under the lock, so its release is where
// the waiting thread learns that something is due sooner, whoever changed it. The thread hands
// down, as it starts, what to ask at each release: `due` runs under the lock at the tick of the
// release, and when it says so `wake` is set once the lock is free.
void WatchCountLockReleases(bool (*due)(uint32_t tick), HANDLE wake);

struct CountLockGuard
{
    CountLockGuard() { LockCount(); }
    ~CountLockGuard() { UnlockCount(); }
    CountLockGuard(const CountLockGuard&) = delete;
    CountLockGuard& operator=(const CountLockGuard&) = delete;
};
