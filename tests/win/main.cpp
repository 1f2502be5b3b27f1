#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "alarm/alarm_win.h"
#include "tests/win/harness_win.h"

namespace
{

// No test may end the session: a shutdown that no test expected fails loudly instead.
BOOL WINAPI RefuseExitWindows(UINT flags, DWORD)
{
    ADD_FAILURE() << "ExitWindowsEx reached with flags " << flags;
    return FALSE;
}

// Wine hands an unhandled exception to its debugger and may then end the process with exit
// code 0, which ctest counts as a pass: a test that crashes must fail, so it ends here instead.
LONG WINAPI FailOnCrash(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    std::fprintf(stderr, "crashed: exception %08lx at %p\n", record.ExceptionCode,
                 record.ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

// A copy of this program started with MIVO_CHILD set plays one part of Mivo in a process of
// its own (folders found from the program's name, the fatal strings error).
int main(int argc, char** argv)
{
    SetUnhandledExceptionFilter(FailOnCrash);
    ExitWindowsProc = RefuseExitWindows;
    if (const char* mode = std::getenv("MIVO_CHILD")) return RunChildMode(mode);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RemoveTempFolders();
    return result;
}
