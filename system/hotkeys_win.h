// The keys from anywhere, registered on the main window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "count/hotkeys.h"

// The keys from anywhere (count/hotkeys.h), on the main window under the program's own ids: each
// stored key that can work (TakeStoredHotKey), registered as Settings.HotKeys has it now
// (those registered before are let go first). HotKeyRegistered tells whether an action's key
// is; HotKeyRefused whether the latest registration of it failed (until the next one);
// HotKeyFree whether no other program holds `word` (tried under a spare id and let go at once).
void RegisterProgramHotKeys();
void UnregisterProgramHotKeys();
bool HotKeyRegistered(uint32_t action);
bool HotKeyRefused(uint32_t action);
bool HotKeyFree(uint32_t word);
// RegisterHotKey; tests put a recorder in its place.
extern BOOL(WINAPI* RegisterHotKeyProc)(HWND window, int id, UINT modifiers, UINT key);
// Whether `word`'s key, with its modifiers held, types a character in any of the user's
// keyboard layouts (KeyTypesCharacter asks each of them). Wine loads no layout but the one it
// starts with, so tests put a stand-in in its place to have German's AltGr.
bool KeyTypesCharacter(uint32_t word);
extern bool (*KeyTypesCharacterProc)(uint32_t word);
