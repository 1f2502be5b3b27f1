// The title bar that follows the apps' theme, recorded at the seam for each window and for a
// change of the theme. The theme is the registry's (HKCU, in a key of the test's own), set here;
// the build is one that has the dark title bar.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_win.h"
#include "app/commands.h"
#include "data/data_win.h"
#include "display/display_win.h"
#include "tests/win/harness_win.h"

namespace
{

struct DwmCall
{
    HWND Window;
    DWORD Attribute;
    BOOL Value;
};
std::vector<DwmCall> DwmCalls;

HRESULT WINAPI RecordDwm(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    DwmCalls.push_back(
        {window, attribute, size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1});
    return S_OK;
}

std::string Seen(HWND window)
{
    std::string out;
    for (const DwmCall& call : DwmCalls)
        if (call.Window == window)
            out += std::to_string(call.Attribute) + "=" + std::to_string(call.Value) + " ";
    return out;
}

// On Windows 10 2004 and later with a dark apps' theme, the options window and the time-up
// window are made with a dark title bar; a change to the light theme turns every open window
// light again; an older build is asked nothing.
TEST(TitleBar, DarkForADarkThemeOnEachWindowAndAfterAChange)
{
    ASSERT_FALSE(StartInTempFolder("Mivo.exe /s=3 b").empty());
    TestThemes themes;
    TestThemes::Set("AppsUseLightTheme", 0);
    DwmSetAttributeProc = RecordDwm;
    EXPECT_TRUE(DwmCalls.empty()) << "Wine reports Windows 7: nothing asked";

    WindowsBuild = 22621;
    ReadThemeSettings();
    HWND sheet = nullptr, prompt = nullptr;
    std::string sheetSeen, promptSeen, afterChange;
    AsUser(
        [&] {
            sheet = WaitForWindow("Mivo 1.9", [](HWND w) {
                return FindWindowExA(w, nullptr, "SysTabControl32", nullptr) != nullptr;
            });
            if (sheet == nullptr) return;
            PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
        },
        [] { SendMessageA(MainWindow, WM_COMMAND, CmdOptions, 0); });
    sheetSeen = Seen(sheet);
    EXPECT_EQ(sheetSeen, "20=1 ");

    // A time-up's window, and while it is open, the theme turned light.
    Command(CmdStartStop);
    AsUser([&] {
        prompt = WaitForWindow("Mivo 1.9", 10000);
        if (prompt == nullptr) return;
        promptSeen = Seen(prompt);
        TestThemes::Set("AppsUseLightTheme", 1);
        SendMessageA(MainWindow, WM_SETTINGCHANGE, 0,
                     reinterpret_cast<LPARAM>("ImmersiveColorSet"));
        afterChange = Seen(prompt);
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(promptSeen, "20=1 ");
    EXPECT_EQ(afterChange, "20=1 20=0 ");
    EXPECT_EQ(Seen(MainWindow), "20=0 ") << "the main window too";
}

} // namespace
