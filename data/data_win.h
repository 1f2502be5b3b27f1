// Persistent data: folders and first run, UI strings file, settings file, Windows version.
#pragma once

#include <windows.h>

#include "data/settings.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>

// Folders, each ending in a backslash (or empty: the current folder). Set at start-up.
extern char ProgramFolder[600];
extern char DataFolder[600];

// Finds the program folder and, with `full`, the data folder (beside the program, or the
// application-data folder + "Varlow\Mivo\" for an installed copy on a fixed disk).
void PrepareFolders(uint32_t full);

// Tests pin both folders before start-up; PrepareFolders then keeps them.
void PinFolders(const char* programFolder, const char* dataFolder);

// Opens ProgramFolder + "ReadMe.htm" with the shell.
void ShowReadMe();

// Fills the UI strings buffer from "Strings.txt" (data folder, then program folder), writing
// the built-in default once when there is none. Ends the process on an unusable file.
void LoadUiStrings();
// Writes the built-in default over "Strings.txt" in the data folder and loads it.
void WriteDefaultUiStrings();

// A settings file that stays busy at start-up leaves the defaults in force, and it is never
// saved over in that run (SettingsFileHeld); a strings file likewise (StringsFileHeld). A first
// run (no settings file) shows `welcome`, when given, before the defaults are taken: start-up
// hands down its greeting.
void LoadSettings(void (*welcome)());
extern bool SettingsFileHeld;
extern bool StringsFileHeld;
// Writes "dMivo.dat" whole: a failed save leaves the previous file as it was. SettingsSaves
// counts the saves made, the keepings among them. With `keptFrom`, the kept count and the
// settings it is brought back by are written from that record (the keeper's, for a copy that
// is not the keeper), every other byte from Settings.
bool SaveSettings(const SettingsRecord* keptFrom = nullptr);
extern uint32_t SettingsSaves;
// The settings file's record as it is now, for a copy that is not the keeper (the keeper's
// kept count, count/keep.h, and what brings it back): FileUseIt with the record, FileNoneKept when
// there is no file of the current version to read them from, FileSkipSave when the file stays busy
// (the save must not go on).
uint32_t ReadSavedRecord(SettingsRecord& saved);
// A keeping: the kept count of `kept`, with the settings its return reads (CopyKeptCount), written
// into the settings file, and every other byte as the file holds it (where there is no file of
// the current version, as last loaded or written), so that the placement and the other settings
// reach the file only at the whole saves. False when
// nothing was written: the file busy, a failed replace, or a file held since start-up.
bool SaveKeptCount(const SettingsRecord& kept);
// The settings file's kept bytes cleared, every other byte as the file holds it; a file without
// a record of the current version is left as it is.
bool ClearKeptCountInFile();
void ApplyDefaultSettings();
// The options window's Reset: the defaults while the program runs, beside the counting thread.
// SettingsResets counts them: a page that keeps edits of its own until OK tells by it that a
// Reset came after them, whatever values the Reset left.
void ResetSettings();
extern uint32_t SettingsResets;
void ResetTextResources();

// The Windows version code; the readable name goes into `name` (600 bytes). WindowsBuild is
// the build it reports.
uint32_t IdentifyWindows(char* name);
extern uint32_t WindowsBuild;

// Replaces the file at `path` with `size` bytes in one step: the bytes are written and flushed
// beside it first, so a failure leaves the old file whole. A replace the old file's reader
// refuses is tried again for about a second when `patient` (a keeping is not: the window's
// thread must not wait, and its own timer tries again a second later). False on failure.
bool ReplaceFileWhole(const char* path, const void* bytes, uint32_t size, bool patient = true);

// Opens `path` for reading beside any other reader or writer; a busy file is tried again for
// about a second where `use` waits for one (data/settings.h). Returns the steps that follow:
// FileUseIt with the open handle in `file`, otherwise what to do without it. BusyTries counts
// the looks taken again, by use: tests hold a file until they see Mivo wait for it.
uint32_t OpenForReading(const char* path, FileUse use, HANDLE& file);
extern volatile LONG BusyTries[static_cast<uint32_t>(FileUse::Count)];

// Trouble with the files (Trouble*, data/settings.h) is noted as it is found and told by
// TellFileTrouble in one message box, once a file a run: after start-up has read both files,
// after a save and after the options' Reset. A later save that goes through mends a failed one.
void NoteFileTrouble(uint32_t trouble);
void ClearFileTrouble(uint32_t trouble);
void TellFileTrouble();
// Between Windows' question about the session's end and its answer no box is shown: a box on
// the window's thread would hold up the end (or a Restart Manager close), and nobody would read
// it. Trouble found meanwhile waits for TellFileTrouble after the end was cancelled.
void HoldFileTroubleBoxes(bool held);

// Before any library is loaded late: every later search for a library by name looks in the system
// folder alone where Windows can (SetDefaultDllDirectories), and never in the current folder.
// The late libraries themselves always come from the system folder.
void RestrictLibrarySearch();

// System calls bound on first use. The libraries behind them (shell32, comdlg32, ole32, msvfw32,
// winmm, oleacc, oleaut32) are loaded when the program first needs one (a tray icon, a file
// run, opened or played, an installed copy's data folder, a chooser of the options, a progress
// bar on the taskbar, a screen reader), not at every start; powrprof when the window is made,
// for the kind of computer it runs on. Each answers as its system call
// does, or as that call does when out of memory if its library will not load.
BOOL WINAPI ShellNotifyIconLate(DWORD action, NOTIFYICONDATAA* record);
HINSTANCE WINAPI ShellExecuteLate(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                  LPCSTR folder, INT show);
BOOL WINAPI SpecialFolderPathLate(HWND window, LPSTR path, int folder, BOOL create);
// The folder chooser and the path of what it returned (an item list, freed by the caller).
ITEMIDLIST* WINAPI BrowseForFolderLate(BROWSEINFOA* browse);
BOOL WINAPI PathFromItemListLate(const ITEMIDLIST* item, LPSTR path);
// The choosers' records by their tags: <commdlg.h> would rename FindText for every includer.
BOOL WINAPI OpenFileNameLate(struct tagOFNA* chooser);
BOOL WINAPI ChooseFontLate(struct tagCHOOSEFONTA* chooser);
BOOL WINAPI ChooseColorLate(struct tagCHOOSECOLORA* chooser);
HRESULT WINAPI ComInitializeLate(DWORD model);
void WINAPI ComUninitializeLate();
void WINAPI ComFreeLate(void* block);
HRESULT WINAPI ComCreateInstanceLate(REFCLSID type, IUnknown* outer, DWORD context, REFIID face,
                                     void** object);
// oleacc's CreateStdAccessibleObject and LresultFromObject, and oleaut32's SysAllocString: for
// a screen reader, loaded only when one asks.
HRESULT WINAPI StandardAccessibleLate(HWND window, LONG object, REFIID face, void** accessible);
LRESULT WINAPI ResultFromObjectLate(REFIID face, WPARAM wParam, IUnknown* object);
BSTR WINAPI StringAllocLate(const OLECHAR* text);
// MCIWndCreateA.
HWND SoundPlayerCreateLate(HWND parent, HINSTANCE instance, DWORD style, LPCSTR file);
BOOL WINAPI PlaySoundLate(LPCSTR sound, HMODULE module, DWORD flags);
// The DPI calls of Windows 10 (user32): 0 where they are missing; the metric falls back to
// GetSystemMetrics.
UINT WINAPI DpiForWindowLate(HWND window);
UINT WINAPI DpiForSystemLate();
int WINAPI SystemMetricForDpiLate(int index, UINT dpi);
// SetDialogControlDpiChangeBehavior (user32, Windows 10 1703 and later); FALSE without it.
BOOL WINAPI DialogControlDpiLate(HWND control, DWORD mask, DWORD values);
// DwmSetWindowAttribute (dwmapi.dll, Vista and later); E_NOTIMPL without it.
HRESULT WINAPI DwmSetWindowAttributeLate(HWND window, DWORD attribute, LPCVOID value, DWORD size);
// ChangeWindowMessageFilterEx (user32, Windows 7 and later) with no extended result; FALSE
// without it.
BOOL WINAPI WindowMessageFilterLate(HWND window, UINT message, DWORD action);
// What GetPwrCapabilities answers, asked of ntdll directly so that powrprof.dll is never
// loaded; FALSE when it cannot be had.
BOOLEAN WINAPI PowerCapabilitiesLate(SYSTEM_POWER_CAPABILITIES* capabilities);

// Seams that tests replace.
extern UINT(WINAPI* DriveTypeProc)(LPCSTR root);
extern BOOL(WINAPI* WriteFileProc)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
extern HINSTANCE(WINAPI* ShellOpenProc)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
