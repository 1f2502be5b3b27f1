// Reading and driving the context menu while it is tracked.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/win/harness_win.h"

// One entry as text: "text #id", "[x]" when checked, "[grey]" when greyed, "> text" for a
// submenu, "-" separator.
inline std::vector<std::string> ReadMenu(HMENU menu)
{
    std::vector<std::string> lines;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
    {
        char text[64] = {};
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
        if ((state & MF_SEPARATOR) != 0)
            lines.push_back("-");
        else if (GetSubMenu(menu, i) != nullptr)
            lines.push_back(std::string("> ") + text);
        else
            lines.push_back(std::string(text) + " #" + std::to_string(GetMenuItemID(menu, i)) +
                            ((state & MF_CHECKED) != 0 ? " [x]" : "") +
                            ((state & MF_GRAYED) != 0 ? " [grey]" : ""));
    }
    return lines;
}

// A visible popup menu window of this process (another test beside this one may have a menu
// open too), waiting up to WindowPatience; null when none opens.
inline BOOL CALLBACK FindOwnPopupMenu(HWND window, LPARAM found)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (lstrcmpA(className, "#32768") != 0 || process != GetCurrentProcessId() ||
        !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

inline HWND WaitForPopupMenu()
{
    const DWORD start = GetTickCount();
    do
    {
        HWND popup = nullptr;
        EnumWindows(FindOwnPopupMenu, reinterpret_cast<LPARAM>(&popup));
        if (popup != nullptr) return popup;
        Sleep(10);
    } while (GetTickCount() - start < WindowPatience);
    return nullptr;
}

// Opens the menu with `open`, reads the tracked menu from a helper thread (which also runs
// `look` on the popup window), then presses Down `downs` times and Enter in it, as a user would.
// A negative `downs` presses Esc instead.
inline std::vector<std::string> OpenReadAndChoose(
    const std::function<void()>& open, int downs,
    const std::function<void(HWND)>& look = [](HWND) {})
{
    std::vector<std::string> lines;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        const HWND popup = WaitForPopupMenu();
        if (popup != nullptr)
        {
            lines = ReadMenu(reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)));
            look(popup);
            for (int i = 0; i < downs; ++i)
                PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageA(popup, WM_KEYDOWN, downs < 0 ? VK_ESCAPE : VK_RETURN, 0);
        }
        done = true;
    });
    open();
    while (!done)
        PumpMessagesFor(10);
    reader.join();
    PumpMessagesFor(100);
    return lines;
}
