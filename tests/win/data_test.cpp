#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/startup_win.h"
#include "count/commands.h"
#include "count/count.h"
#include "count/timetext.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "ground/process_win.h"
#include "resources/resource.h"
#include "system/keep_win.h"
#include "tests/win/harness_win.h"

namespace
{

// A first run's greeting as LoadSettings is handed it, counted instead of shown.
uint32_t WelcomesAsked;
void CountWelcome()
{
    ++WelcomesAsked;
}

std::string DefaultStringsBytes()
{
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_DEFAULT_STRINGS),
                                      MAKEINTRESOURCEA(RT_DEFAULT_STRINGS));
    const void* bytes = LockResource(LoadResource(nullptr, found));
    return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

std::string ImageOf(const SettingsRecord& record, const char* magic = "MIVO1210")
{
    uint8_t image[SettingsFileSize];
    BuildSettingsImage(record, image);
    std::memcpy(image, magic, 8);
    return std::string(reinterpret_cast<char*>(image), sizeof image);
}

// A record unlike the defaults in every field, reserved bytes included.
SettingsRecord CustomRecord()
{
    SettingsRecord r;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    std::strcpy(r.AlarmPath, "C:\\Sounds\\bell.wav");
    std::strcpy(r.TimeUpText, "Tea is ready");
    std::strcpy(r.HeaderText, "Kitchen");
    std::strcpy(r.FontFace, "Tahoma");
    r.FontWeight = 700;
    r.FontItalic = 1;
    r.SetTime = 90000;
    r.UpdateFrequency = 100;
    r.RememberPosition = 0;
    r.Transparent = 0;
    r.OnTopTimer = 0;
    return r;
}

SettingsRecord RecordOfFile(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    SettingsRecord r = {};
    ApplySettingsBody(r, reinterpret_cast<const uint8_t*>(bytes.data()) + 8,
                      static_cast<uint32_t>(bytes.size() - 8));
    return r;
}

// Holds a file open with no sharing at all, as an editor, a backup or a sync client may.
HANDLE HoldFile(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool IsDialogBox(HWND window)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32770") == 0;
}

// The text of a message box, or of the prompt dialog (the welcome).
std::string BoxText(HWND box)
{
    const std::string message = WindowText(GetDlgItem(box, 0xFFFF));
    return message.empty() ? WindowText(GetDlgItem(box, 1601)) : message;
}

// Answers every box and prompt of the program ("Mivo 1.9") from a thread of its own, the way a
// user would, and keeps what each said. (The fatal "String File Error!" is left standing: its
// answer would end the test's process as if it had passed.)
struct BoxAnswers
{
    std::atomic<bool> stop{false}, done{false};
    std::mutex lock;
    std::vector<std::string> said;
    std::function<void(HWND)> first; // runs before the first box is answered, when set
    std::thread worker;

    void Start()
    {
        worker = std::thread([this] {
            while (!stop)
            {
                const HWND box = WaitForWindow(ProgramCaption, IsDialogBox, 100);
                if (box == nullptr) continue;
                const std::string text = BoxText(box);
                bool isFirst;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    isFirst = said.empty();
                    said.push_back(text);
                }
                if (isFirst && first) first(box);
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                for (int look = 0; look < 3000 && IsWindow(box); ++look)
                    Sleep(10);
            }
            done = true;
        });
    }
    ~BoxAnswers() { Finish(); }
    // The worker reads window titles, which this thread's windows answer: they are kept
    // answering until it is done.
    void Finish()
    {
        stop = true;
        if (!worker.joinable()) return;
        while (!done)
            PumpMessagesFor(10);
        worker.join();
    }
    std::vector<std::string> Said()
    {
        std::lock_guard<std::mutex> hold(lock);
        return said;
    }
};

// The user's own files: the first text changed, and a count of a minute and a half down.
struct UsersFiles
{
    std::string folder = NewTempFolder();
    std::string strings, settings;

    UsersFiles()
    {
        strings = DefaultStringsBytes();
        strings.replace(0, std::strlen("Start"), "Begin");
        SettingsRecord record = DefaultRecord();
        record.SetTime = 90000;
        record.CountDirection = 1;
        std::strcpy(record.HeaderText, "Kitchen");
        settings = ImageOf(record);
        WriteBytes(folder + "Strings.txt", strings);
        WriteBytes(folder + "dMivo.dat", settings);
    }
    bool Unchanged() const
    {
        return ReadBytes(folder + "Strings.txt") == strings &&
               ReadBytes(folder + "dMivo.dat") == settings;
    }
};

LONG BusyTriesOf(FileUse use)
{
    return InterlockedCompareExchange(&BusyTries[static_cast<uint32_t>(use)], 0, 0);
}

// Waits for a state another thread brings about; false if it never came.
template <typename Condition> bool WaitFor(Condition done, DWORD milliseconds = WindowPatience)
{
    const DWORD start = GetTickCount();
    while (!done())
    {
        if (GetTickCount() - start > milliseconds) return false;
        Sleep(10);
    }
    return true;
}

// Answers the greeting from another thread, the way a user would, and keeps what it showed.
struct GreetingAnswer
{
    int button;
    std::string message, first, second;
    bool smallFont = false;
    std::thread worker;

    explicit GreetingAnswer(int pressed) : button(pressed)
    {
        worker = std::thread([this] {
            const HWND prompt = WaitForWindow("Mivo 1.9");
            if (prompt == nullptr) return;
            char text[512] = {};
            GetDlgItemTextA(prompt, 1601, text, sizeof text);
            message = text;
            GetDlgItemTextA(prompt, 1, text, sizeof text);
            first = text;
            GetDlgItemTextA(prompt, 2, text, sizeof text);
            second = text;
            LOGFONTA font = {};
            GetObjectA(reinterpret_cast<HFONT>(SendDlgItemMessageA(prompt, 1601, WM_GETFONT, 0, 0)),
                       sizeof font, &font);
            smallFont = font.lfHeight == 16;
            SendMessageA(GetDlgItem(prompt, button), BM_CLICK, 0, 0);
        });
    }
    ~GreetingAnswer()
    {
        if (worker.joinable()) worker.join();
    }
};

TEST(FirstRun, GreetsWritesStringsAndSavesOnClose)
{
    const std::string folder = NewTempFolder();
    PinFolders(folder.c_str(), folder.c_str());
    RecordShellOpens();
    {
        GreetingAnswer answer(1);
        ASSERT_TRUE(StartMivo("Mivo.exe"));
        answer.worker.join();
        EXPECT_EQ(answer.message, "Thanks for trying Mivo. We hope you like it. To set advanced "
                                  "options right click on the main window, or press 'M'");
        EXPECT_EQ(answer.first, "I'm Ready!");
        EXPECT_EQ(answer.second, "Show ReadMe");
        EXPECT_TRUE(answer.smallFont);
    }
    EXPECT_EQ(OpenedFile, ""); // "I'm Ready!" opens nothing

    // The built-in strings were written into the data folder and loaded; defaults apply.
    EXPECT_EQ(ReadBytes(folder + "Strings.txt"), DefaultStringsBytes());
    EXPECT_STREQ(UiString(0), "Start");
    EXPECT_STREQ(UiString(150), "aaaa");
    EXPECT_STREQ(Settings.TimeUpText, "Mivo Finished");
    EXPECT_EQ(Settings.PresetTimes[2], 1089785800u);
    EXPECT_FALSE(FileExists(folder + "dMivo.dat")); // written by the first save only

    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    const std::string saved = ReadBytes(folder + "dMivo.dat");
    ASSERT_EQ(saved.size(), 3008u);
    EXPECT_EQ(saved.substr(0, 8), "MIVO1210");
    EXPECT_FALSE(FileExists(folder + "dMivo.dat.new"));
    // The placement of the window was captured.
    const SettingsRecord back = RecordOfFile(folder + "dMivo.dat");
    EXPECT_EQ(back.WindowPlacement.length, 44u);
    EXPECT_EQ(back.WindowPlacement.normalRight - back.WindowPlacement.normalLeft, 165);
}

TEST(FirstRun, ShowReadMeOpensTheDocumentBesideTheProgram)
{
    const std::string folder = NewTempFolder();
    PinFolders((folder + "prog\\").c_str(), folder.c_str());
    RecordShellOpens();
    GreetingAnswer answer(2);
    ASSERT_TRUE(PrepareStart("Mivo.exe"));
    answer.worker.join();
    EXPECT_EQ(OpenedFile, folder + "prog\\ReadMe.htm");
    EXPECT_EQ(Settings.SecondsMode, 2u); // defaults apply after the greeting
}

// Load and save give the same bytes but for the placement and the run-time fields.
TEST(SettingsFileOnDisk, LoadThenSaveKeepsTheBytes)
{
    const std::string original = ImageOf(CustomRecord());
    const std::string folder = StartInTempFolder("Mivo.exe", original);
    ASSERT_FALSE(folder.empty());
    EXPECT_STREQ(Settings.TimeUpText, "Tea is ready");
    ASSERT_TRUE(SaveSettings());
    const std::string saved = ReadBytes(folder + "dMivo.dat");
    ASSERT_EQ(saved.size(), original.size());
    for (size_t i = 0; i < saved.size(); ++i)
    {
        const size_t field = i - 8;
        const bool placement = i >= 8 && field >= 1280 && field < 1324;
        const bool runTime = i >= 8 && field >= 2096 && field < 2708;
        if (placement || runTime) continue;
        ASSERT_EQ(saved[i], original[i]) << "file offset " << i;
    }
}

struct VersionCase
{
    const char* magic;
    bool defaults;   // the defaulted fields were reset
    bool bodyRead;   // the kept fields came from the file
    bool textsReset; // weight and italic reset, strings file rewritten
};

TEST(SettingsFileOnDisk, VersionRules)
{
    const VersionCase cases[] = {
        {"MIVO1210", false, true, false}, {"mivo1210", true, false, true},
        {"MIVO1110", false, true, true},  {"MIVO1099", true, true, true},
        {"MIVO1200", false, true, false},
    };
    UiStrings = static_cast<char*>(GlobalAlloc(GPTR, UiStringsSize));
    std::string customStrings;
    for (int i = 0; i < 151; ++i)
        customStrings += "custom " + std::to_string(i) + "\r\n";

    for (const VersionCase& c : cases)
    {
        SCOPED_TRACE(c.magic);
        const std::string folder = NewTempFolder();
        WriteBytes(folder + "Strings.txt", customStrings);
        const std::string image = ImageOf(CustomRecord(), c.magic);
        WriteBytes(folder + "dMivo.dat", image);
        PinFolders(folder.c_str(), folder.c_str());
        std::memset(&Settings, 0, sizeof Settings);
        LoadUiStrings();
        ASSERT_STREQ(UiString(0), "custom 0");
        LoadSettings(CountWelcome);
        EXPECT_EQ(WelcomesAsked, 0u) << "the file is there: no welcome";

        const SettingsRecord custom = CustomRecord();
        // Defaulted fields.
        EXPECT_EQ(Settings.UpdateFrequency, c.defaults ? 50u : 100u);
        EXPECT_EQ(Settings.SetTime, c.defaults ? 300000u : 90000u);
        EXPECT_STREQ(Settings.FontFace, c.defaults ? "Arial" : "Tahoma");
        // Defaults copy the time-up and header texts from the strings loaded at that moment.
        EXPECT_STREQ(Settings.TimeUpText, c.defaults ? "custom 13" : "Tea is ready");
        EXPECT_STREQ(Settings.HeaderText, c.defaults ? "custom 30" : "Kitchen");
        // Fields the defaults keep: from the file when it was read.
        EXPECT_EQ(std::memcmp(Settings.AlarmPath, custom.AlarmPath, 600) == 0, c.bodyRead);
        EXPECT_EQ(std::memcmp(&Settings.WindowPlacement, &custom.WindowPlacement, 44) == 0,
                  c.bodyRead);
        EXPECT_EQ(std::memcmp(Settings.CustomColours, custom.CustomColours, 64) == 0, c.bodyRead);
        // Text resources.
        EXPECT_EQ(Settings.FontWeight, c.textsReset ? 400u : 700u);
        EXPECT_EQ(Settings.FontItalic, c.textsReset ? 0u : 1u);
        EXPECT_EQ(ReadBytes(folder + "Strings.txt") == DefaultStringsBytes(), c.textsReset);
        EXPECT_STREQ(UiString(0), c.textsReset ? "Start" : "custom 0");
        // The file itself is left alone until the next save.
        EXPECT_EQ(ReadBytes(folder + "dMivo.dat"), image);
    }
}

// No settings file: a first run, greeted once by what start-up hands down.
TEST(SettingsFileOnDisk, AMissingFileIsAFirstRunAndIsGreetedOnce)
{
    const std::string folder = NewTempFolder();
    PinFolders(folder.c_str(), folder.c_str());
    UiStrings = static_cast<char*>(GlobalAlloc(GPTR, UiStringsSize));
    LoadUiStrings();
    std::memset(&Settings, 0, sizeof Settings);
    LoadSettings(CountWelcome);
    EXPECT_EQ(WelcomesAsked, 1u);
    EXPECT_EQ(Settings.SetTime, 300000u) << "the defaults are taken";
}

TEST(SettingsFileOnDisk, ShortFileFillsTheFrontOnly)
{
    const std::string folder = NewTempFolder();
    std::string file = "MIVO1210" + std::string(100, '\x42');
    WriteBytes(folder + "dMivo.dat", file);
    PinFolders(folder.c_str(), folder.c_str());
    UiStrings = static_cast<char*>(GlobalAlloc(GPTR, UiStringsSize));
    LoadUiStrings();
    std::memset(&Settings, 0, sizeof Settings);
    LoadSettings(CountWelcome);
    EXPECT_EQ(WelcomesAsked, 0u) << "the file is there: no welcome";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&Settings);
    for (size_t i = 0; i < sizeof Settings; ++i)
        ASSERT_EQ(bytes[i], i < 100 ? 0x42 : 0) << i;
}

BOOL WINAPI WriteHalfThenFail(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    WriteFile(file, bytes, size / 2, written, nullptr);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// A failed save leaves the previous file and is told, once however often it fails.
TEST(SettingsFileOnDisk, FailedSaveLeavesThePreviousFile)
{
    const std::string previous = ImageOf(CustomRecord());
    const std::string folder = StartInTempFolder("Mivo.exe", previous);
    ASSERT_FALSE(folder.empty());
    Settings.SetTime = 42000;
    BoxAnswers boxes;
    boxes.Start();

    WriteFileProc = WriteHalfThenFail;
    EXPECT_FALSE(SaveSettings());
    WriteFileProc = WriteFile;
    EXPECT_EQ(ReadBytes(folder + "dMivo.dat"), previous);
    EXPECT_FALSE(FileExists(folder + "dMivo.dat.new"));
    ASSERT_EQ(boxes.Said().size(), 1u) << "told";
    EXPECT_NE(boxes.Said().front().find("could not save"), std::string::npos)
        << boxes.Said().front();

    // A settings file held open by someone else cannot be replaced, however long Mivo waits
    // for it: it stays as it was.
    const HANDLE held = CreateFileA((folder + "dMivo.dat").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SaveSettings());
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(folder + "dMivo.dat"), previous);
    EXPECT_FALSE(FileExists(folder + "dMivo.dat.new"));

    // Once free, the save goes through with the new value.
    EXPECT_TRUE(SaveSettings());
    EXPECT_EQ(RecordOfFile(folder + "dMivo.dat").SetTime, 42000u);
    boxes.Finish();
    EXPECT_EQ(boxes.Said().size(), 1u) << "told once";
}

// A reader that holds the file for a moment as Mivo replaces it (without letting it be
// replaced) does not lose the save: the replace is tried again until the reader lets go.
TEST(SettingsFileOnDisk, AReplaceWaitsForAReaderToLetGo)
{
    const std::string previous = ImageOf(CustomRecord());
    const std::string folder = StartInTempFolder("Mivo.exe", previous);
    ASSERT_FALSE(folder.empty());
    Settings.SetTime = 42000;
    const HANDLE held = CreateFileA((folder + "dMivo.dat").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const LONG before = BusyTriesOf(FileUse::Replace);
    std::thread reader([&] {
        WaitFor([&] { return BusyTriesOf(FileUse::Replace) > before; });
        CloseHandle(held);
    });
    BoxAnswers boxes;
    boxes.Start();
    const bool saved = SaveSettings();
    reader.join();
    boxes.Finish();
    EXPECT_TRUE(saved);
    EXPECT_EQ(RecordOfFile(folder + "dMivo.dat").SetTime, 42000u);
    EXPECT_TRUE(boxes.Said().empty()) << "nothing to tell";
}

TEST(UiStringsOnDisk, DataFolderFirstThenProgramFolder)
{
    const std::string program = NewTempFolder();
    const std::string data = NewTempFolder();
    std::string strings;
    for (int i = 0; i < 150; ++i)
        strings += "program " + std::to_string(i) + "\r\n";
    WriteBytes(program + "Strings.txt", strings);
    PinFolders(program.c_str(), data.c_str());
    UiStrings = static_cast<char*>(GlobalAlloc(GPTR, UiStringsSize));

    LoadUiStrings();
    EXPECT_STREQ(UiString(0), "program 0");
    EXPECT_FALSE(FileExists(data + "Strings.txt"));

    // A settings reset writes the default into the data folder, which wins from then on.
    ApplyDefaultSettings();
    EXPECT_STREQ(Settings.TimeUpText, "program 13");
    EXPECT_EQ(ReadBytes(data + "Strings.txt"), DefaultStringsBytes());
    EXPECT_STREQ(UiString(0), "Start");
    LoadUiStrings();
    EXPECT_STREQ(UiString(0), "Start");
}

// The unusable strings files end the process with the message box, never in a loop.
struct FatalCase
{
    const char* name;
    std::string strings; // written beside the program; empty: none
    bool unwritableData;
};

TEST(UiStringsOnDisk, UnusableFileIsFatal)
{
    std::string withoutFillers = DefaultStringsBytes();
    withoutFillers.erase(withoutFillers.find("aaaa\r\naaaa\r\naaaa\r\n"), 18);
    const FatalCase cases[] = {
        {"LF-only file", "one\ntwo\nthree\n", false},
        {"default without its fillers", withoutFillers, false},
        {"no file and a data folder that cannot be written", "", true},
    };
    for (const FatalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = NewTempFolder() + "prog\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        if (!c.strings.empty()) WriteBytes(folder + "Strings.txt", c.strings);
        const std::string report = folder + "report.txt";
        std::string environment = "MIVO_REPORT=" + report;
        if (c.unwritableData) environment += "\nMIVO_DATA_FOLDER=Q:\\no\\such\\folder\\";
        const HANDLE child = StartChild(folder, "Mivo.exe", "strings", folder, environment);
        ASSERT_NE(child, nullptr);
        DWORD childId = GetProcessId(child);
        const HWND box = WaitForWindow("Mivo.exe", 10000, childId);
        ASSERT_NE(box, nullptr);
        char text[64] = {};
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        EXPECT_STREQ(text, "String File Error!");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(WaitForSingleObject(child, 10000), WAIT_OBJECT_0);
        DWORD code = 99;
        GetExitCodeProcess(child, &code);
        CloseHandle(child);
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(FileExists(report)); // it never got past the strings
    }
}

// Reset rewrites Strings.txt beside the running count. When another program holds the file,
// the user's file stays, the built-in texts are shown, the box says so, and the count goes on
// under the box: the count lock is held only around the settings.
TEST(UiStringsOnDisk, ResetWhoseStringsAreHeldLeavesTheCountRunningUnderItsBox)
{
    const std::string folder = NewTempFolder() + "prog\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string report = folder + "report.txt";
    const HANDLE child =
        StartChild(folder, "Mivo.exe", "reset-strings", folder, "MIVO_REPORT=" + report);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(WaitForSingleObject(child, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(child, &code);
    CloseHandle(child);
    EXPECT_EQ(code, 7u);
    const std::string text = ReadBytes(report);
    ASSERT_EQ(text.rfind("passes ", 0), 0u) << text;
    EXPECT_GE(std::stoi(text.substr(7)), 3) << "the count froze under the box";
    EXPECT_NE(text.find("\nshown Start\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfile user 0"), std::string::npos) << text;
}

std::string RunFolderChild(const std::string& folder, const std::string& exeName,
                           const std::string& currentFolder, const std::string& extra = "")
{
    const std::string report = NewTempFolder() + "report.txt";
    const HANDLE child =
        StartChild(folder, exeName, "folders", currentFolder, "MIVO_REPORT=" + report + extra);
    if (child == nullptr) return "no child";
    WaitForSingleObject(child, 20000);
    DWORD code = 0;
    GetExitCodeProcess(child, &code);
    CloseHandle(child);
    return code == 7 ? ReadBytes(report) : "exit " + std::to_string(code);
}

TEST(Folders, BesideTheProgramOrInstalled)
{
    const std::string beside = NewTempFolder() + "copy\\";
    const std::string elsewhere = NewTempFolder();
    EXPECT_EQ(RunFolderChild(beside, "Mivo.exe", elsewhere),
              "program=" + beside + "\ndata=" + beside + "\n");

    char appData[MAX_PATH] = {};
    GetEnvironmentVariableA("APPDATA", appData, sizeof appData);
    const std::string installed = std::string(appData) + "\\Varlow\\Mivo\\";
    const bool existed = FileExists(installed);
    WriteBytes(beside + "DefSet.txt", "");
    EXPECT_EQ(RunFolderChild(beside, "Mivo.exe", elsewhere),
              "program=" + beside + "\ndata=" + installed + "\n");
    EXPECT_TRUE(FileExists(installed));

    // On a removable drive the data stays beside the program even when installed.
    EXPECT_EQ(RunFolderChild(beside, "Mivo.exe", elsewhere, "\nMIVO_REMOVABLE=1"),
              "program=" + beside + "\ndata=" + beside + "\n");

    if (!existed)
    {
        RemoveDirectoryA(installed.c_str());
        RemoveDirectoryA((std::string(appData) + "\\Varlow").c_str());
    }
}

// Under another name the program file is not found: both folders stay empty and the files
// go to the current folder.
TEST(Folders, OtherNameUsesTheCurrentFolder)
{
    const std::string folder = NewTempFolder() + "renamed\\";
    const std::string current = NewTempFolder();
    EXPECT_EQ(RunFolderChild(folder, "Timer.exe", current), "program=\ndata=\n");

    const std::string report = NewTempFolder() + "report.txt";
    const HANDLE child =
        StartChild(folder, "Timer.exe", "strings", current, "MIVO_REPORT=" + report);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(WaitForSingleObject(child, 20000), WAIT_OBJECT_0);
    CloseHandle(child);
    EXPECT_EQ(ReadBytes(report), "loaded Start");
    EXPECT_EQ(ReadBytes(current + "Strings.txt"), DefaultStringsBytes());
    EXPECT_FALSE(FileExists(folder + "Strings.txt"));
}

TEST(WindowsVersion, IdentifiedAtStartUp)
{
    char name[600] = {};
    const uint32_t code = IdentifyWindows(name);
    EXPECT_NE(code, 0u);
    EXPECT_EQ(std::string(name).rfind("Windows ", 0), 0u) << name;
    ASSERT_FALSE(StartInTempFolder().empty());
    EXPECT_EQ(Settings.LayeredAvailable, 1u);
}

} // namespace

// Both files held for a moment as Mivo starts, each until Mivo has been seen to wait for it:
// the user's strings and settings are what the window shows; no greeting, no box, nothing
// written.
TEST(BusyFiles, HeldForAMomentAtStartUpTheUsersFilesAreRead)
{
    const UsersFiles user;
    HANDLE strings = HoldFile(user.folder + "Strings.txt");
    HANDLE settings = HoldFile(user.folder + "dMivo.dat");
    ASSERT_NE(strings, INVALID_HANDLE_VALUE);
    ASSERT_NE(settings, INVALID_HANDLE_VALUE);
    bool sawStringsWait = false, sawSettingsWait = false;
    std::thread holder([&] {
        sawStringsWait = WaitFor([] { return BusyTriesOf(FileUse::StartDataStrings) > 0; });
        CloseHandle(strings);
        sawSettingsWait = WaitFor([] { return BusyTriesOf(FileUse::StartSettings) > 0; });
        CloseHandle(settings);
    });
    BoxAnswers boxes;
    boxes.Start();
    const bool started = !StartInFolder(user.folder, "Mivo.exe", "").empty();
    holder.join();
    PumpMessagesFor(200);
    boxes.Finish();
    ASSERT_TRUE(started);
    EXPECT_TRUE(sawStringsWait && sawSettingsWait) << "Mivo waited for each file";
    EXPECT_TRUE(boxes.Said().empty()) << boxes.Said().front();
    EXPECT_EQ(WindowText(GetDlgItem(MainWindow, CmdStartStop)), "Begin");
    EXPECT_STREQ(Settings.HeaderText, "Kitchen");
    {
        CountLockGuard lock;
        EXPECT_EQ(Count.TargetTime, 90000u);
        EXPECT_NE(std::string(DisplayText).find("1:30"), std::string::npos) << DisplayText;
    }
    EXPECT_FALSE(SettingsFileHeld || StringsFileHeld);
    EXPECT_TRUE(user.Unchanged());
}

// Both files held for longer than Mivo waits: it runs on its defaults and the built-in texts,
// says so once in one box that names both, and neither file is written, at start-up, by a
// keeping, a Reset, or at exit.
TEST(BusyFiles, HeldLongAtStartUpMivoRunsOnDefaultsSaysSoOnceAndWritesNothing)
{
    const UsersFiles user;
    const HANDLE strings = HoldFile(user.folder + "Strings.txt");
    const HANDLE settings = HoldFile(user.folder + "dMivo.dat");
    ASSERT_NE(strings, INVALID_HANDLE_VALUE);
    ASSERT_NE(settings, INVALID_HANDLE_VALUE);
    bool unchangedWhileHeld = false;
    BoxAnswers boxes;
    // Held until Mivo has given up on both and says so; the files as they were, then released.
    boxes.first = [&](HWND) {
        CloseHandle(strings);
        CloseHandle(settings);
        unchangedWhileHeld = user.Unchanged();
    };
    boxes.Start();
    const bool started = !StartInFolder(user.folder, "Mivo.exe", "").empty();
    ASSERT_TRUE(started);
    ASSERT_EQ(boxes.Said().size(), 1u) << "told before the window opens";
    const std::string said = boxes.Said().front();
    EXPECT_NE(said.find("dMivo.dat"), std::string::npos) << said;
    EXPECT_NE(said.find("Strings.txt"), std::string::npos) << said;
    EXPECT_TRUE(unchangedWhileHeld);

    EXPECT_EQ(WindowText(GetDlgItem(MainWindow, CmdStartStop)), "Start");
    EXPECT_STREQ(UiString(0), "Start");
    EXPECT_EQ(Settings.SetTime, 300000u);
    EXPECT_STREQ(Settings.HeaderText, "Mivo 2.0 Released");
    EXPECT_TRUE(SettingsFileHeld && StringsFileHeld);
    EXPECT_TRUE(user.Unchanged()) << "nothing written at start-up";

    // A keeping, the options' save and Reset, and the exit: the files are free now, and still
    // nothing is written over them.
    const uint32_t saves = SettingsSaves;
    Command(CmdStartStop);
    EXPECT_TRUE(PumpUntil([&] { return SettingsSaves > saves; }));
    SaveWithKeptCount();
    ResetSettings();
    EXPECT_STREQ(UiString(0), "Start");
    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    PumpMessagesFor(300);
    boxes.Finish();
    EXPECT_EQ(boxes.Said().size(), 1u) << "said once";
    EXPECT_TRUE(user.Unchanged()) << "nothing written after";
    EXPECT_FALSE(FileExists(user.folder + "dMivo.dat.new"));
    EXPECT_FALSE(FileExists(user.folder + "Strings.txt.new"));
}
