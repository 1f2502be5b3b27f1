#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "count/commands.h"
#include "count/count.h"
#include "count/keep.h"
#include "count/timetext.h"
#include "count/traycount.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "display/display_win.h"
#include "display/theme.h"
#include "display/trayicon.h"
#include "ground/appstate.h"
#include "ground/process_win.h"
#include "system/keep_win.h"
#include "tests/win/harness_win.h"
#include "tests/win/menus_win.h"
#include "text/text.h"

namespace
{

// One call of the shell as the program made it, with the real shell's answer.
struct TrayCall
{
    DWORD Action;
    NOTIFYICONDATAA Record;
    BOOL Answer;
    std::string Text; // what its icon shows, read as it was sent (ReadIconText)
    uint32_t Made;    // the icons made for the count by then
};
std::vector<TrayCall> TrayCalls;
// The calls that change the icon alone, as the count in the tray makes them, kept apart.
std::vector<TrayCall> IconCalls;
// Reads the text an icon shows while it is still alive (the program destroys an icon once the
// next one is sent); null: not read.
std::string (*ReadIconText)(HICON icon) = nullptr;

BOOL WINAPI RecordTrayCall(DWORD action, NOTIFYICONDATAA* record)
{
    TrayCall call = {action, {}, FALSE, {}, TrayIconsMade};
    // Only the 488 bytes the program describes are its record.
    memcpy(&call.Record, record, record->cbSize <= sizeof call.Record ? record->cbSize : 0);
    if (ReadIconText != nullptr && (record->uFlags & NIF_ICON) != 0)
        call.Text = ReadIconText(record->hIcon);
    call.Answer = Shell_NotifyIconA(action, record);
    (action == NIM_MODIFY && record->uFlags == NIF_ICON ? IconCalls : TrayCalls).push_back(call);
    return call.Answer;
}

std::string TrayTip(size_t index)
{
    return index < TrayCalls.size() ? TrayCalls[index].Record.szTip : "(no call)";
}

// Whether the shell still holds the program's icon: modifying a missing icon fails.
bool IconInTray()
{
    NOTIFYICONDATAA record = {};
    record.cbSize = NOTIFYICONDATAA_V2_SIZE;
    record.hWnd = MainWindow;
    record.uID = 0;
    return Shell_NotifyIconA(NIM_MODIFY, &record) != FALSE;
}

void Notify(WPARAM id, UINT mouseMessage)
{
    PostMessageA(MainWindow, WM_TRAYNOTIFY, id, mouseMessage);
    PumpMessagesFor(50);
}

// `explained`: the balloon that tells where the icon went was shown already.
std::string TraySettings(uint32_t minimiseToTray, uint32_t explained = 1)
{
    SettingsRecord record = DefaultRecord();
    record.MinimiseToTray = minimiseToTray;
    record.SecondsMode = 0; // the running text holds still for a minute: the tip can be compared
    record.TrayExplained = explained;
    return SettingsImage(record);
}

void MinimiseToTheTray()
{
    ShowWindow(MainWindow, SW_MINIMIZE);
    PumpMessagesFor(100);
}

TEST(TrayIcon, MinimisingHidesTheWindowBehindAnIconWhoseTipFollowsTheCount)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", TraySettings(1)).empty());
    ShellNotifyIconProc = RecordTrayCall;

    MinimiseToTheTray();
    EXPECT_FALSE(IsWindowVisible(MainWindow));
    EXPECT_EQ(WindowState, static_cast<uint32_t>(WindowInTray));
    ASSERT_EQ(TrayCalls.size(), 1u);
    const TrayCall& add = TrayCalls[0];
    EXPECT_EQ(add.Action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(add.Record.cbSize, 488u);
    EXPECT_EQ(add.Record.hWnd, MainWindow);
    EXPECT_EQ(add.Record.uID, 0u);
    EXPECT_EQ(add.Record.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(add.Record.uCallbackMessage, WM_TRAYNOTIFY);
    EXPECT_EQ(add.Record.hIcon, SmallIcon);
    EXPECT_STREQ(add.Record.szTip, "Mivo 1.9");
    EXPECT_TRUE(add.Answer) << "the shell refused the icon";
    EXPECT_TRUE(IconInTray());
    // Without a tray on the X display, Wine's shell shows its own tray window.
    const HWND tray = FindWindowA(nullptr, "Wine System Tray");
    EXPECT_TRUE(tray != nullptr && IsWindowVisible(tray));

    // Hovering while stopped, then while the count runs.
    Notify(0, WM_MOUSEMOVE);
    ASSERT_EQ(TrayCalls.size(), 2u);
    EXPECT_EQ(TrayCalls[1].Action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(TrayTip(1), "Mivo 1.9");
    Command(CmdStartStop);
    PumpMessagesFor(200);
    Notify(0, WM_MOUSEMOVE);
    ASSERT_EQ(TrayCalls.size(), 3u);
    std::string shown;
    {
        CountLockGuard lock;
        shown = DisplayText;
    }
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(TrayTip(2), shown);

    // Another icon's notification is not the program's.
    Notify(1, WM_LBUTTONDBLCLK);
    EXPECT_EQ(TrayCalls.size(), 3u);
    EXPECT_FALSE(IsWindowVisible(MainWindow));

    // The right button opens the menu with the tray's tail; Esc closes it.
    const std::vector<std::string> lines =
        OpenReadAndChoose([] { PostMessageA(MainWindow, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN); }, -1);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"-", "Stop #1001", "Reset #1002", "Exit #2012"}));
    EXPECT_EQ(Count.Running, 1u);

    // A double click brings the window back and takes the icon away.
    const size_t before = TrayCalls.size();
    Notify(0, WM_LBUTTONDBLCLK);
    PumpMessagesFor(100);
    ASSERT_EQ(TrayCalls.size(), before + 2);
    EXPECT_EQ(TrayCalls[before].Action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(TrayCalls[before + 1].Action, static_cast<DWORD>(NIM_DELETE));
    EXPECT_TRUE(TrayCalls[before + 1].Answer);
    EXPECT_FALSE(IconInTray());
    EXPECT_TRUE(IsWindowVisible(MainWindow));
    EXPECT_FALSE(IsIconic(MainWindow));
    EXPECT_EQ(WindowState, static_cast<uint32_t>(WindowNormal));
}

TEST(TrayIcon, EndingTheProgramInTheTrayRemovesTheIcon)
{
    const std::string folder = StartInTempFolder("Mivo.exe", TraySettings(1));
    ASSERT_FALSE(folder.empty());
    ShellNotifyIconProc = RecordTrayCall;
    MinimiseToTheTray();
    ASSERT_TRUE(IconInTray());
    DeleteFileA((folder + "dMivo.dat").c_str());

    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    ASSERT_FALSE(TrayCalls.empty());
    EXPECT_EQ(TrayCalls.back().Action, static_cast<DWORD>(NIM_DELETE));
    EXPECT_STREQ(TrayCalls.back().Record.szTip, "Mivo 1.9");
    EXPECT_TRUE(TrayCalls.back().Answer);
    EXPECT_FALSE(IconInTray());
    EXPECT_TRUE(FileExists(folder + "dMivo.dat")) << "the settings are saved first";
}

TEST(TrayIcon, WithoutMinimiseToTrayTheWindowOnlyMinimises)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", TraySettings(0)).empty());
    ShellNotifyIconProc = RecordTrayCall;
    MinimiseToTheTray();
    EXPECT_TRUE(TrayCalls.empty());
    EXPECT_TRUE(IsIconic(MainWindow));
    EXPECT_EQ(WindowState, static_cast<uint32_t>(WindowMinimised));
}

TEST(TrayIcon, ALongTipIsCutTo127Characters)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", TraySettings(1)).empty());
    ShellNotifyIconProc = RecordTrayCall;
    const std::string tip(300, 'x');
    NotifyTrayIcon(MainWindow, SmallIcon, 0, WM_TRAYNOTIFY, tip.c_str(), NIM_ADD);
    ASSERT_EQ(TrayCalls.size(), 1u);
    EXPECT_EQ(TrayTip(0), tip.substr(0, 127));
    NotifyTrayIcon(MainWindow, SmallIcon, 0, WM_TRAYNOTIFY, "", NIM_DELETE);
    EXPECT_FALSE(IconInTray());
}

void DeleteIconAsTheShellDoes()
{
    NOTIFYICONDATAA record = {};
    record.cbSize = NOTIFYICONDATAA_V2_SIZE;
    record.hWnd = MainWindow;
    record.uID = 0;
    Shell_NotifyIconA(NIM_DELETE, &record);
}

void TaskbarRestarted()
{
    SendMessageA(MainWindow, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    PumpMessagesFor(50);
}

// A restarted taskbar has forgotten every icon and says "TaskbarCreated": the program in the
// tray puts its icon back; out of the tray it adds none.
TEST(TrayIcon, ARestartedTaskbarGetsTheIconBack)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", TraySettings(1)).empty());
    MinimiseToTheTray();
    ASSERT_TRUE(IconInTray());
    DeleteIconAsTheShellDoes();
    ASSERT_FALSE(IconInTray());
    TaskbarRestarted();
    EXPECT_TRUE(IconInTray());
    EXPECT_FALSE(IsWindowVisible(MainWindow));
    EXPECT_EQ(WindowState, static_cast<uint32_t>(WindowInTray));

    Notify(0, WM_LBUTTONDBLCLK);
    ASSERT_FALSE(IconInTray());
    TaskbarRestarted();
    EXPECT_FALSE(IconInTray());
}

BOOL WINAPI RefuseAdds(DWORD action, NOTIFYICONDATAA* record)
{
    return action == NIM_ADD ? FALSE : Shell_NotifyIconA(action, record);
}

// An icon the shell refuses must not leave a hidden window with no way back: it stays
// minimised where the user can reach it, on minimising and after a taskbar restart alike.
TEST(TrayIcon, AnIconTheShellRefusesLeavesTheWindowReachable)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", TraySettings(1)).empty());
    const ShellNotifyIconCall shell = ShellNotifyIconProc;
    ShellNotifyIconProc = RefuseAdds;
    MinimiseToTheTray();
    EXPECT_TRUE(IsWindowVisible(MainWindow));
    EXPECT_TRUE(IsIconic(MainWindow));
    EXPECT_EQ(WindowState, static_cast<uint32_t>(WindowMinimised));

    ShowWindow(MainWindow, SW_RESTORE);
    PumpMessagesFor(50);
    ShellNotifyIconProc = shell;
    MinimiseToTheTray();
    ASSERT_FALSE(IsWindowVisible(MainWindow));
    DeleteIconAsTheShellDoes();
    ShellNotifyIconProc = RefuseAdds;
    TaskbarRestarted();
    EXPECT_TRUE(IsWindowVisible(MainWindow));
    EXPECT_TRUE(IsIconic(MainWindow));
    EXPECT_EQ(WindowState, static_cast<uint32_t>(WindowMinimised));
    ShellNotifyIconProc = shell;
}

// The balloons among the calls: those that carry NIF_INFO.
std::vector<TrayCall> Balloons()
{
    std::vector<TrayCall> found;
    for (const TrayCall& call : TrayCalls)
        if ((call.Record.uFlags & NIF_INFO) != 0) found.push_back(call);
    return found;
}

// The word at `offset` of the settings record in the file `path`; 0xFFFFFFFF when it is short.
uint32_t RecordWordInFile(const std::string& path, size_t offset)
{
    const std::string bytes = ReadBytes(path);
    uint32_t word = 0xFFFFFFFF;
    if (bytes.size() >= 8 + offset + 4) memcpy(&word, bytes.data() + 8 + offset, 4);
    return word;
}

void RestoreFromTheTray()
{
    Notify(0, WM_LBUTTONDBLCLK);
    PumpMessagesFor(100);
}

// New tray icons hide behind "^": the first time the window goes to the tray a balloon says
// where it went and how to keep it in view, in English when the strings file holds no text of
// its own. Never again for that settings file: not at the next minimise, not after a Reset, and
// the file holds that it was told when the program closes.
TEST(TrayIcon, TheFirstTimeInTheTrayABalloonSaysWhereItWent)
{
    const std::string folder = StartInTempFolder("Mivo.exe", TraySettings(1, 0));
    ASSERT_FALSE(folder.empty());
    ShellNotifyIconProc = RecordTrayCall;
    MinimiseToTheTray();
    ASSERT_EQ(WindowState, static_cast<uint32_t>(WindowInTray));
    std::vector<TrayCall> balloons = Balloons();
    ASSERT_EQ(balloons.size(), 1u);
    const TrayCall& balloon = balloons[0];
    EXPECT_EQ(balloon.Action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(balloon.Record.cbSize, 488u);
    EXPECT_EQ(balloon.Record.hWnd, MainWindow);
    EXPECT_EQ(balloon.Record.uID, 0u);
    EXPECT_EQ(balloon.Record.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(balloon.Record.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));
    EXPECT_STREQ(balloon.Record.szInfoTitle, "Mivo is in the notification area");
    EXPECT_STREQ(balloon.Record.szInfo, "Hidden? Click ^ beside the clock to find it. Drag it "
                                        "beside the clock to keep it in view.");
    EXPECT_TRUE(balloon.Answer) << "the shell refused the balloon";
    ASSERT_GE(TrayCalls.size(), 2u);
    EXPECT_EQ(TrayCalls[0].Action, static_cast<DWORD>(NIM_ADD)) << "the icon is there first";
    EXPECT_EQ(Settings.TrayExplained, 1u);

    RestoreFromTheTray();
    ASSERT_EQ(WindowState, static_cast<uint32_t>(WindowNormal));
    MinimiseToTheTray();
    ASSERT_EQ(WindowState, static_cast<uint32_t>(WindowInTray));
    EXPECT_EQ(Balloons().size(), 1u) << "the second time says nothing";

    RestoreFromTheTray();
    ResetSettings();
    EXPECT_EQ(Settings.MinimiseToTray, 0u) << "the Reset took the defaults";
    EXPECT_EQ(Settings.TrayExplained, 1u) << "but not this";
    Settings.MinimiseToTray = 1;
    MinimiseToTheTray();
    ASSERT_EQ(WindowState, static_cast<uint32_t>(WindowInTray));
    EXPECT_EQ(Balloons().size(), 1u) << "a Reset does not tell again";

    const std::string file = folder + "dMivo.dat";
    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(RecordWordInFile(file, offsetof(SettingsRecord, TrayExplained)), 1u);
}

// A settings file that says the user was told: no balloon. A strings file with texts of its
// own in the balloon's slots: those, not the English.
TEST(TrayIcon, AFileThatWasToldGetsNoBalloonAndOwnTextsAreUsed)
{
    SettingsRecord record = DefaultRecord();
    record.MinimiseToTray = 1;
    record.TrayExplained = 1;
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", SettingsImage(record)).empty());
    ShellNotifyIconProc = RecordTrayCall;
    MinimiseToTheTray();
    ASSERT_EQ(WindowState, static_cast<uint32_t>(WindowInTray));
    EXPECT_TRUE(Balloons().empty());

    RestoreFromTheTray();
    Settings.TrayExplained = 0;
    CopyText("Mivo ist im Infobereich", UiStrings + UiStringSlot * TrayBalloonTitleString,
             UiStringSlot);
    CopyText("Versteckt? Klicken Sie auf ^.", UiStrings + UiStringSlot * TrayBalloonFindString,
             UiStringSlot);
    CopyText("Ziehen Sie es neben die Uhr.", UiStrings + UiStringSlot * TrayBalloonKeepString,
             UiStringSlot);
    MinimiseToTheTray();
    const std::vector<TrayCall> balloons = Balloons();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_STREQ(balloons[0].Record.szInfoTitle, "Mivo ist im Infobereich");
    EXPECT_STREQ(balloons[0].Record.szInfo,
                 "Versteckt? Klicken Sie auf ^. Ziehen Sie es neben die Uhr.");
}

int NullsTaken;

LRESULT CALLBACK WatchNulls(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_NULL &&
        msg->hwnd == MainWindow)
        ++NullsTaken;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// After its menu the window posts itself WM_NULL: the documented step that lets the menu of a
// tray icon close when the user clicks elsewhere.
TEST(TrayIcon, TheMenuIsFollowedByANullMessage)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", TraySettings(1)).empty());
    MinimiseToTheTray();
    NullsTaken = 0;
    const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchNulls, nullptr, GetCurrentThreadId());
    const std::vector<std::string> lines =
        OpenReadAndChoose([] { PostMessageA(MainWindow, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN); }, -1);
    UnhookWindowsHookEx(hook);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(NullsTaken, 1);
}

} // namespace

namespace
{

// An icon's pixels as 0xAARRGGBB, row by row from the top, and its width.
std::vector<uint32_t> IconPixels(HICON icon, int& size)
{
    ICONINFO info = {};
    std::vector<uint32_t> pixels;
    size = 0;
    if (!GetIconInfo(icon, &info)) return pixels;
    BITMAP bitmap = {};
    GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    size = bitmap.bmWidth;
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = -bitmap.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    pixels.resize(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    const HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

// `icon` drawn by DrawIconEx with `flags` at its own size over `background` (0x00RRGGBB), as
// pixels 0x00RRGGBB row by row from the top.
std::vector<uint32_t> DrawnIcon(HICON icon, int size, UINT flags, uint32_t background)
{
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP canvas = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, canvas);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < size * size; ++i)
        pixels[i] = background;
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, flags);
    GdiFlush();
    std::vector<uint32_t> drawn(pixels, pixels + size * size);
    for (uint32_t& pixel : drawn)
        pixel &= 0x00FFFFFF;
    SelectObject(dc, previous);
    DeleteObject(canvas);
    DeleteDC(dc);
    return drawn;
}

// One channel of `colour` at `alpha` over the same channel of `background`.
uint32_t Blend(uint32_t colour, uint32_t background, uint32_t alpha, int shift)
{
    const uint32_t c = colour >> shift & 0xFF, b = background >> shift & 0xFF;
    return (c * alpha + b * (255 - alpha) + 127) / 255;
}

// Whether two drawn pixels differ by more than the rounding of a blend (one step a channel).
bool Differ(uint32_t drawn, uint32_t expected)
{
    for (const int shift : {0, 8, 16})
    {
        const int d = static_cast<int>(drawn >> shift & 0xFF);
        const int e = static_cast<int>(expected >> shift & 0xFF);
        if (d - e > 1 || e - d > 1) return true;
    }
    return false;
}

// Whether `icon` shows `text` as the font draws it, in `colour` (0x00RRGGBB) at `alpha`: as
// Windows draws it (DrawIconEx) over white and over black, the ink blended over each and
// everything else the background untouched; its mask drawn alone black under the ink and
// white elsewhere; and its bits as an icon file holds them, the colour not premultiplied.
std::string IconShows(HICON icon, const char* text, uint32_t colour, uint32_t alpha)
{
    int size = 0;
    const std::vector<uint32_t> pixels = IconPixels(icon, size);
    if (size <= 0 || size > static_cast<int>(TrayIconMost)) return "no icon";
    uint8_t ink[TrayIconMost * TrayIconMost];
    DrawTrayText(text, static_cast<uint32_t>(size), ink);
    char why[160];
    const auto fault = [&](const char* what, int i, uint32_t seen, uint32_t expected) {
        std::snprintf(why, sizeof why, "%s: pixel %d of %d: %08x, not %08x (\"%s\")", what, i, size,
                      seen, expected, text);
        return std::string(why);
    };
    for (const uint32_t background : {0xFFFFFFu, 0x000000u})
    {
        const std::vector<uint32_t> drawn = DrawnIcon(icon, size, DI_NORMAL, background);
        uint32_t blended = 0;
        for (const int shift : {0, 8, 16})
            blended |= Blend(colour, background, alpha, shift) << shift;
        for (int i = 0; i < size * size; ++i)
        {
            const uint32_t expected = ink[i] != 0 ? blended : background;
            if (ink[i] != 0 ? Differ(drawn[i], expected) : drawn[i] != expected)
                return fault(background != 0 ? "drawn over white" : "drawn over black", i, drawn[i],
                             expected);
        }
    }
    const std::vector<uint32_t> mask = DrawnIcon(icon, size, DI_MASK, 0x808080);
    for (int i = 0; i < size * size; ++i)
        if (mask[i] != (ink[i] != 0 ? 0u : 0xFFFFFFu))
            return fault("its mask", i, mask[i], ink[i] != 0 ? 0u : 0xFFFFFFu);
    const uint32_t stored = alpha << 24 | colour;
    for (int i = 0; i < size * size; ++i)
        if (pixels[i] != (ink[i] != 0 ? stored : 0u))
            return fault("its bits", i, pixels[i], ink[i] != 0 ? stored : 0u);
    return "";
}

// The text the rule gives for the count as it is now.
std::string TrayTextNow()
{
    CountLockGuard lock;
    return TrayCountNow(GetTickCount()).Text;
}

// The texts a fresh 62-second countdown shows in the tray, in order: its minutes (white), then
// the seconds of its last minute (orange).
const std::vector<std::string> CountdownTexts = {"2", "60", "59", "58"};

std::string CountdownTextOf(HICON icon)
{
    for (const std::string& text : CountdownTexts)
        if (IconShows(icon, text.c_str(), text == "2" ? 0xFFFFFF : 0xFF8000, 255).empty())
            return text;
    // Not one of them: what it is not, against the two it is nearest.
    return "(none: " + IconShows(icon, "2", 0xFFFFFF, 255) + "; " +
           IconShows(icon, "60", 0xFF8000, 255) + ")";
}

// A countdown minimised to the tray: the icon shows the digits the rule gives, white (no theme
// value under Wine: a dark taskbar), the seconds of its last minute in orange; a stopped count
// half as opaque. An icon is made only when the text changes, none for a hover, whose refresh
// sends the icon being shown; back from the tray the count's icon is gone.
TEST(TrayIcon, TheIconShowsTheCountAndIsMadeOnlyWhenItsTextChanges)
{
    SettingsRecord record = DefaultRecord();
    record.MinimiseToTray = 1;
    record.CountDirection = 1;
    record.ShowTimeUpWindow = 0;
    ASSERT_FALSE(StartInTempFolder("Mivo.exe /s=62 b g", SettingsImage(record)).empty());
    ShellNotifyIconProc = RecordTrayCall;
    ReadIconText = CountdownTextOf;
    ASSERT_TRUE(PumpUntil([] {
        CountLockGuard lock;
        return Count.Running != 0;
    }));
    const uint32_t madeBefore = TrayIconsMade;
    MinimiseToTheTray();
    // The icon goes in with the count it shows: "2" for a fresh 62-second count (a loaded
    // machine may have taken it below a minute already).
    ASSERT_FALSE(TrayCalls.empty());
    EXPECT_EQ(TrayCalls[0].Action, static_cast<DWORD>(NIM_ADD));
    EXPECT_NE(TrayCalls[0].Record.hIcon, SmallIcon);
    const std::string first = TrayCalls[0].Text;
    const auto from = std::find(CountdownTexts.begin(), CountdownTexts.end(), first);
    ASSERT_NE(from, CountdownTexts.end()) << first;

    // A hover (handled at once, nothing else in between): no icon made, and the tip's refresh
    // sends the count's icon.
    const uint32_t madeAtHover = TrayIconsMade;
    SendMessageA(MainWindow, WM_TRAYNOTIFY, 0, WM_MOUSEMOVE);
    EXPECT_EQ(TrayIconsMade, madeAtHover);
    EXPECT_EQ(TrayCalls.back().Record.hIcon, TrayIconShown());

    // To the seconds of the last minute: one icon per text, each sent as it was made.
    const auto reached = [] {
        return std::find_if(IconCalls.begin(), IconCalls.end(),
                            [](const TrayCall& call) { return call.Text == "58"; });
    };
    EXPECT_TRUE(PumpUntil([&] { return reached() != IconCalls.end(); }, 10000));
    std::vector<std::string> texts = {first};
    uint32_t made = TrayCalls[0].Made;
    for (auto call = IconCalls.begin(); call != IconCalls.end(); ++call)
    {
        texts.push_back(call->Text);
        made = call->Made;
        if (call->Text == "58") break;
    }
    const std::vector<std::string> expected(from, CountdownTexts.end());
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(made, madeBefore + expected.size()) << "one icon for each text";
    ReadIconText = nullptr;
    // Each drawn as the rule says: the icon follows the text within a pass.
    EXPECT_TRUE(PumpUntil([] {
        return IconShows(TrayIconShown(), TrayTextNow().c_str(), 0xFF8000, 255).empty();
    })) << "orange seconds: "
        << IconShows(TrayIconShown(), TrayTextNow().c_str(), 0xFF8000, 255);

    // Stopped part-way: the same, half as opaque.
    Command(CmdStartStop);
    EXPECT_TRUE(PumpUntil([] {
        return IconShows(TrayIconShown(), TrayTextNow().c_str(), 0xFF8000, 128).empty();
    })) << "dimmed: "
        << IconShows(TrayIconShown(), TrayTextNow().c_str(), 0xFF8000, 128);

    Notify(0, WM_LBUTTONDBLCLK);
    PumpMessagesFor(100);
    EXPECT_EQ(TrayIconShown(), SmallIcon);
}

// A restarted taskbar gets the count's icon at its add, made anew; a change to a light
// taskbar turns the digits near black in the icon the shell is sent.
TEST(TrayIcon, ANewTaskbarAndANewThemeGetTheCountMadeAnew)
{
    SettingsRecord record = DefaultRecord();
    record.MinimiseToTray = 1;
    record.CountDirection = 1;
    ASSERT_FALSE(StartInTempFolder("Mivo.exe /m=5 b g", SettingsImage(record)).empty());
    ShellNotifyIconProc = RecordTrayCall;
    MinimiseToTheTray();
    // Five minutes left, rounded up, for the minute this test takes at most.
    ASSERT_EQ(TrayTextNow(), "5");
    EXPECT_EQ(IconShows(TrayIconShown(), "5", 0xFFFFFF, 255), "") << "no value: a dark taskbar";

    DeleteIconAsTheShellDoes();
    const uint32_t made = TrayIconsMade;
    const size_t calls = TrayCalls.size();
    TaskbarRestarted();
    EXPECT_TRUE(IconInTray());
    EXPECT_EQ(TrayIconsMade, made + 1);
    ASSERT_GT(TrayCalls.size(), calls);
    EXPECT_EQ(TrayCalls[calls].Action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(TrayCalls[calls].Record.hIcon, TrayIconShown());
    EXPECT_EQ(IconShows(TrayIconShown(), "5", 0xFFFFFF, 255), "");

    TestThemes themes;
    TestThemes::Set("SystemUsesLightTheme", 1);
    SendMessageA(MainWindow, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("ImmersiveColorSet"));
    EXPECT_EQ(TrayIconsMade, made + 2);
    ASSERT_FALSE(IconCalls.empty());
    EXPECT_EQ(IconCalls.back().Record.hIcon, TrayIconShown());
    EXPECT_EQ(IconShows(TrayIconShown(), "5", NearBlack, 255), "") << "a light taskbar";
}

// A thousand new texts make a thousand icons and leave no GDI object behind.
TEST(TrayIcon, AThousandChangesLeaveNothingBehind)
{
    SettingsRecord record = DefaultRecord();
    record.MinimiseToTray = 1;
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", SettingsImage(record)).empty());
    MinimiseToTheTray();
    const auto show = [](int i) {
        {
            CountLockGuard lock;
            // "1" to "60", each different from the one before.
            TrayCountShown =
                TrayCountFor(static_cast<uint32_t>(i % 60) * 1000 + 500, true, true, false, false);
        }
        ShowTrayCount(MainWindow, false);
    };
    show(59);
    const int before = LiveGdiObjects();
    const uint32_t made = TrayIconsMade;
    for (int i = 0; i < 1000; ++i)
        show(i);
    EXPECT_EQ(TrayIconsMade, made + 1000);
    EXPECT_EQ(LiveGdiObjects(), before) << "each icon's bitmaps gone with it";
}

} // namespace

namespace
{

// The seconds "1" to "60" an icon shows in the warning colour, read as it is sent.
std::string SecondsTextOf(HICON icon)
{
    for (int seconds = 1; seconds <= 60; ++seconds)
    {
        const std::string text = std::to_string(seconds);
        if (IconShows(icon, text.c_str(), 0xFF8000, 255).empty()) return text;
    }
    return "(not a second)";
}

// A scale change while the count shows in the tray: the count's icon, made at the new scale, is
// the one the shell is sent; never the program's own in its place, not even for a moment (a tray
// that draws an icon over the last one would keep the stopwatch behind the digits).
TEST(TrayIcon, AScaleChangeInTheTraySendsTheCountsIconOnly)
{
    SettingsRecord record = DefaultRecord();
    record.MinimiseToTray = 1;
    record.CountDirection = 1;
    record.TrayExplained = 1;
    ASSERT_FALSE(StartInTempFolder("Mivo.exe /m=5 b g", SettingsImage(record)).empty());
    ShellNotifyIconProc = RecordTrayCall;
    ASSERT_TRUE(PumpUntil([] {
        CountLockGuard lock;
        return Count.Running != 0;
    }));
    MinimiseToTheTray();
    ASSERT_EQ(WindowState, static_cast<uint32_t>(WindowInTray));
    ASSERT_EQ(TrayTextNow(), "5");
    TrayCalls.clear();
    IconCalls.clear();
    const uint32_t made = TrayIconsMade;
    RECT now;
    GetWindowRect(MainWindow, &now);
    SendMessageA(MainWindow, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&now));
    PumpMessages();
    std::vector<TrayCall> sent = TrayCalls;
    sent.insert(sent.end(), IconCalls.begin(), IconCalls.end());
    size_t icons = 0;
    for (const TrayCall& call : sent)
        if ((call.Record.uFlags & NIF_ICON) != 0)
        {
            ++icons;
            EXPECT_NE(call.Record.hIcon, SmallIcon) << "the program's icon in the count's place";
            EXPECT_EQ(call.Record.hIcon, TrayIconShown());
        }
    EXPECT_EQ(icons, 1u);
    EXPECT_EQ(TrayIconsMade, made + 1) << "made anew at the new scale";
    EXPECT_EQ(IconShows(TrayIconShown(), "5", 0xFFFFFF, 255), "");
}

// A running count kept in the file comes back at start-up, and with AutoMinimise and Minimise
// To Tray its start sends the window to the tray before start-up shows it. Either way, what
// the user sees holds together: hidden behind an icon that follows the count, or shown with no
// icon left behind.
TEST(TrayIcon, AResumedCountThatMinimisesLeavesNoFrozenIcon)
{
    SettingsRecord record = DefaultRecord();
    record.MinimiseToTray = 1;
    record.AutoMinimise = 1;
    record.TrayExplained = 1;
    record.ShowTimeUpWindow = 0;
    record.FlashDisplay = 0;
    KeptCount kept = {};
    kept.Flags = KeptRunning | KeptDown;
    kept.Target = 50000;
    kept.KeptAt = WallClock() - 2000;
    kept.Count = WallClock() - 5000; // started five seconds ago: 45 left, in seconds
    WriteKeptCount(record, kept);
    ShellNotifyIconProc = RecordTrayCall;
    ReadIconText = SecondsTextOf;
    ASSERT_FALSE(StartInTempFolder("Mivo.exe", SettingsImage(record)).empty());
    ASSERT_TRUE(PumpUntil([] {
        CountLockGuard lock;
        return Count.Running != 0;
    }));
    const size_t before = IconCalls.size();
    PumpMessagesFor(2500);
    const bool shown = IsWindowVisible(MainWindow) != FALSE;
    const bool icon = IconInTray();
    ReadIconText = nullptr;
    EXPECT_NE(shown, icon) << "shown " << shown << ", an icon " << icon;
    if (icon)
    {
        EXPECT_EQ(WindowState, static_cast<uint32_t>(WindowInTray));
        std::vector<std::string> texts;
        for (size_t i = before; i < IconCalls.size(); ++i)
            texts.push_back(IconCalls[i].Text);
        EXPECT_GE(texts.size(), 2u) << "the icon follows the count";
    }
    else
    {
        EXPECT_NE(WindowState, static_cast<uint32_t>(WindowInTray));
        EXPECT_EQ(TrayIconShown(), SmallIcon) << "no count's icon kept for a tray it left";
    }
}

} // namespace
