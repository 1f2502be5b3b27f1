#include <windows.h>

#include "count/hotkeys.h"
#include "data/settings.h"
#include "ground/process_win.h"
#include "system/hotkeys_win.h"

BOOL(WINAPI* RegisterHotKeyProc)(HWND, int, UINT, UINT) = RegisterHotKey;
bool (*KeyTypesCharacterProc)(uint32_t) = KeyTypesCharacter;

namespace
{

// Which stored keys are registered now, and which the latest registration tried and failed
// (another program holds them): the Keys page says so the next time it opens.
bool Registered[HotKeyCount];
bool Refused[HotKeyCount];

// Registers `word` as hotkey `id` of the main window: without repeats where Windows knows that
// (7 and later), else as Vista takes it.
bool RegisterWord(int id, uint32_t word)
{
    const UINT key = HotKeyVirtualKey(word);
    return RegisterHotKeyProc(MainWindow, id, HotKeyModifiers(word, true), key) ||
           RegisterHotKeyProc(MainWindow, id, HotKeyModifiers(word, false), key);
}

// What `key` with `state` types in `layout`. Windows 10 1607 and later leave the keyboard state
// alone when asked with flag 4; earlier ones keep a dead key pending, and a second question
// takes it back out.
bool TypesInLayout(UINT key, const BYTE (&state)[256], HKL layout)
{
    constexpr UINT KeepKeyboardState = 4;
    WCHAR typed[8] = {};
    const UINT scanCode = MapVirtualKeyExA(key, MAPVK_VK_TO_VSC, layout);
    const int result = ToUnicodeEx(key, scanCode, state, typed, 8, KeepKeyboardState, layout);
    if (result < 0)
    {
        WCHAR flushed[8];
        ToUnicodeEx(key, scanCode, state, flushed, 8, KeepKeyboardState, layout);
    }
    return TypesCharacter(result, typed[0]);
}

} // namespace

bool KeyTypesCharacter(uint32_t word)
{
    const UINT key = HotKeyVirtualKey(word);
    const uint32_t flags = HotKeyFlags(word);
    // AltGr is the left Ctrl and the right Alt; layouts read the plain Ctrl and Alt.
    BYTE state[256] = {};
    if ((flags & HotKeyShift) != 0) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    if ((flags & HotKeyControl) != 0) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    if ((flags & HotKeyAlt) != 0) state[VK_MENU] = state[VK_RMENU] = 0x80;
    HKL layouts[64];
    const int count = GetKeyboardLayoutList(64, layouts);
    for (int i = 0; i < count; ++i)
        if (TypesInLayout(key, state, layouts[i])) return true;
    return false;
}

void RegisterProgramHotKeys()
{
    UnregisterProgramHotKeys();
    for (uint32_t action = 0; action < HotKeyCount; ++action)
    {
        // A damaged, refused or doubled stored key is none: nothing is registered for it.
        const uint32_t word = TakeStoredHotKey(Settings.HotKeys, action).Word;
        Registered[action] =
            word != 0 && RegisterWord(static_cast<int>(HotKeyIdBase + action), word);
        Refused[action] = word != 0 && !Registered[action];
    }
}

void UnregisterProgramHotKeys()
{
    for (uint32_t action = 0; action < HotKeyCount; ++action)
    {
        if (Registered[action])
            UnregisterHotKey(MainWindow, static_cast<int>(HotKeyIdBase + action));
        Registered[action] = false;
    }
}

bool HotKeyRegistered(uint32_t action)
{
    return action < HotKeyCount && Registered[action];
}

bool HotKeyRefused(uint32_t action)
{
    return action < HotKeyCount && Refused[action];
}

bool HotKeyFree(uint32_t word)
{
    if (!RegisterWord(static_cast<int>(HotKeySpareId), word)) return false;
    UnregisterHotKey(MainWindow, static_cast<int>(HotKeySpareId));
    return true;
}
