/*
 * Builds and runs the options property sheet and supplies the routines its pages share.
 * ShowOptions creates the five pages and blocks in PropertySheetA until the sheet closes. Each
 * page procedure passes its messages through AnswerPageMessage. On WM_INITDIALOG that routine
 * fills the controls from tables; when a page becomes active it reloads the values and enable
 * states; when a page is left it writes the check boxes and the page's own fields back into
 * Settings. Writes the counting thread reads are made under the count lock.
 */
#include <windows.h>

#include <commctrl.h>

#include "count/count.h"
#include "count/counting.h"
#include "count/switches.h"
#include "data/data_win.h"
#include "data/settings.h"
#include "data/uistrings.h"
#include "display/display_win.h"
#include "ground/process_win.h"
#include "options/options_win.h"
#include "options/pages.h"
#include "resources/resource.h"
#include "system/hotkeys_win.h"
#include "system/keep_win.h"

// 1 while the options sheet runs; ShowOptions sets it and clears it.
uint32_t OptionsOpen;

namespace
{

void EnableControl(HWND page, int id, bool enabled)
{
    const HWND control = GetDlgItem(page, id);
    // Pages hold different subsets of the shared ids, so an id missing from this page is skipped.
    if (control != nullptr) EnableWindow(control, enabled ? TRUE : FALSE);
}

// Every check box the page holds back into its setting; the others belong to other pages. The
// boxes are read first, then stored under the count lock in one step: the counting thread reads
// several of them, and the lock's release wakes it for what they change.
void WritePageBoxes(HWND page)
{
    // Marks a box this page does not hold, so its setting is left alone; real box states are only
    // 0 and 1.
    constexpr uint32_t Absent = 2;
    uint32_t states[CheckBoxCount];
    uint32_t inverted[InvertedBoxCount];
    for (uint32_t i = 0; i < CheckBoxCount; ++i)
    {
        const int id = static_cast<int>(CheckBoxSettings[i].Control);
        states[i] = GetDlgItem(page, id) != nullptr ? BoxState(page, id) : Absent;
    }
    for (uint32_t i = 0; i < InvertedBoxCount; ++i)
    {
        const int id = static_cast<int>(InvertedBoxSettings[i].Control);
        // These boxes are checked when the setting is 0, so the stored value is the opposite of
        // the box.
        inverted[i] = GetDlgItem(page, id) != nullptr ? 1 - BoxState(page, id) : Absent;
    }
    CountLockGuard lock;
    for (uint32_t i = 0; i < CheckBoxCount; ++i)
        if (states[i] != Absent) Settings.*CheckBoxSettings[i].Setting = states[i];
    for (uint32_t i = 0; i < InvertedBoxCount; ++i)
        if (inverted[i] != Absent) Settings.*InvertedBoxSettings[i].Setting = inverted[i];
}

void ShowFieldNumber(HWND page, int id, uint32_t value, bool emptyForZero)
{
    char text[16];
    FormatFieldNumber(value, emptyForZero, text);
    SetDlgItemTextA(page, id, text);
}

} // namespace

namespace
{

// The sheet's own window exists: its title bar follows the theme as the main window's does.
int CALLBACK SheetCreated(HWND sheet, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED) ApplyTitleBarTheme(sheet);
    return 0;
}

} // namespace

void ShowOptions(HWND owner)
{
    // Set before the sheet opens and cleared only after PropertySheetA returns, since that call is
    // modal and blocks until the sheet closes.
    OptionsOpen = 1;
    static const struct
    {
        int Dialog;
        DLGPROC Procedure;
    } Pages[5] = {
        {IDD_ACTIONS, ActionsPageProc}, {IDD_TIMES, TimesPageProc}, {IDD_VIEW, ViewPageProc},
        {IDD_MISC, MiscPageProc},       {IDD_KEYS, KeysPageProc},
    };
    HPROPSHEETPAGE handles[5];
    for (int i = 0; i < 5; ++i)
    {
        PROPSHEETPAGEA page = {};
        page.dwSize = sizeof page;
        page.dwFlags = PSP_DEFAULT;
        page.hInstance = Instance;
        page.pszTemplate = MAKEINTRESOURCEA(Pages[i].Dialog);
        page.pfnDlgProc = Pages[i].Procedure;
        handles[i] = CreatePropertySheetPageA(&page);
    }
    PROPSHEETHEADERA sheet = {};
    sheet.dwSize = sizeof sheet;
    // With no Apply button, pages store their values when they are left; the keys page stores on
    // OK.
    sheet.dwFlags = PSH_NOAPPLYNOW | PSH_USECALLBACK;
    sheet.pfnCallback = SheetCreated;
    sheet.hwndParent = owner;
    sheet.hInstance = Instance;
    sheet.pszCaption = ProgramCaption;
    sheet.nPages = 5;
    sheet.nStartPage = 0;
    sheet.phpage = handles;
    PropertySheetA(&sheet);
    // Stops any sound a Test on the Actions page started, whether the sheet closed by OK or
    // Cancel.
    StopTestSound();
    // However the sheet closed, the keys work again as they are stored.
    RegisterProgramHotKeys();

    OptionsOpen = 0;
    // Reached on every close, Cancel included; values written as earlier pages were left are
    // already in Settings.
    SaveWithKeptCount();
    InvalidateRect(owner, nullptr, TRUE);
}

void InitPageControls(HWND page)
{
    // When Switches.LockTimeUpText is set, the time-up text field (4006) is greyed on any page
    // that holds it.
    if (Switches.LockTimeUpText != 0) EnableControl(page, 4006, false);
    for (const ListContents& list : ListTable)
    {
        const HWND control = GetDlgItem(page, static_cast<int>(list.Control));
        if (control == nullptr) continue;
        // Entries go in at index i, in table order, so list position i shows entry i.
        for (uint32_t i = 0; i < list.Count; ++i)
            SendMessageA(control, CB_INSERTSTRING, i,
                         reinterpret_cast<LPARAM>(UiString(list.Entries[i])));
    }
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high one, so each
    // spinner in First..Last runs from 0 up to range.Upper.
    for (const SpinnerRange& range : SpinnerRanges)
        for (uint32_t id = range.First; id <= range.Last; ++id)
            SendDlgItemMessageA(page, static_cast<int>(id), UDM_SETRANGE, 0,
                                MAKELPARAM(range.Upper, 0));
    // These three tables end at an entry equal to ControlTableEnd rather than carrying a count.
    for (const ControlString* text = ControlTextTable; text->UiString != ControlTableEnd; ++text)
        SetDlgItemTextA(page, static_cast<int>(text->Control), UiString(text->UiString));
    for (const ControlString* tip = ControlTipTable; tip->UiString != ControlTableEnd; ++tip)
        AddTooltip(page, TooltipRecord, static_cast<int>(tip->Control), UiString(tip->UiString));
    for (const ControlTip* tip = FixedTipTable; tip->Control != ControlTableEnd; ++tip)
        AddTooltip(page, TooltipRecord, static_cast<int>(tip->Control), tip->Text);
    // AnswerPageMessage loads the values right after this; PSN_SETACTIVE later redoes both the
    // values and the enables.
    UpdatePageEnables(page);
}

void LoadPageControls(HWND page)
{
    // The opacity is shown as a percentage, converted by OpacityPercent.
    ShowFieldNumber(page, 1062, OpacityPercent(Settings.Opacity), false);
    ShowFieldNumber(page, 1061, Settings.RepeatInterval, false);
    SetDlgItemTextA(page, 1026, Settings.FontFace);
    SetDlgItemTextA(page, 4006, Settings.TimeUpText);
    SetDlgItemTextA(page, 4009, Settings.HeaderText);
    SetDlgItemTextA(page, 4008, Settings.AlarmPath);
    for (const ControlSetting& box : CheckBoxSettings)
        CheckDlgButton(page, static_cast<int>(box.Control), Settings.*box.Setting);
    for (const ControlSetting& box : InvertedBoxSettings)
        CheckDlgButton(page, static_cast<int>(box.Control),
                       Settings.*box.Setting == 0 ? BST_CHECKED : BST_UNCHECKED);
    for (const ControlSetting& list : ListSettings)
        SendDlgItemMessageA(page, static_cast<int>(list.Control), CB_SETCURSEL,
                            Settings.*list.Setting, 0);
    ShowFieldNumber(page, 4011, Settings.UpdateFrequency, false);
    // With a step of 3 the presets interleave: preset k's fields sit at 3000+k, 3003+k, 3006+k and
    // so on; for preset 1 that is 3001, 3004, 3007.
    for (int k = 0; k < 3; ++k)
        ShowTimeFields(page, Settings.PresetTimes[k], 3000 + k, 3);
    // Rows with a step of 1 take consecutive ids; the warning's fields start at 3050.
    ShowTimeFields(page, Settings.WarnBefore, 3050, 1);
    // A stored 0 is a minute's step: the row shows the step Add Time takes.
    ShowTimeFields(page, AddTimeStep(), 3055, 1);
}

void UpdatePageEnables(HWND page)
{
    const PageEnables enables = ApplyEnableRules(Settings);
    EnableControl(page, 1002, enables.AutoStartQuickSet);
    EnableControl(page, 4013, enables.CountUntil);
    EnableControl(page, 4005, enables.ThenAndWait);
    EnableControl(page, 4010, enables.ThenAndWait);
    EnableControl(page, 4008, enables.AlarmFile);
    EnableControl(page, 1016, enables.AlarmFile);
    EnableControl(page, 1012, enables.RepeatSound);
    EnableControl(page, 1061, enables.RepeatSound);
    EnableControl(page, 1015, enables.Test);
    EnableControl(page, 4009, enables.HeaderText);
    EnableControl(page, 4011, enables.UpdateFrequency);
    // When the time-up window cannot be turned off, its box is forced checked before it is greyed,
    // so leaving the page stores it checked.
    if (!enables.ShowTimeUpWindow && GetDlgItem(page, 1017) != nullptr)
        CheckDlgButton(page, 1017, BST_CHECKED);
    EnableControl(page, 1017, enables.ShowTimeUpWindow);
}

void ShowTimeFields(HWND page, uint32_t milliseconds, int firstId, int step)
{
    uint32_t parts[TimeFieldCount];
    SplitTimeFields(milliseconds, parts);
    for (uint32_t i = 0; i < TimeFieldCount; ++i)
        ShowFieldNumber(page, firstId + step * static_cast<int>(i), parts[i], true);
}

uint32_t BoxState(HWND page, int id)
{
    // An indeterminate box counts as unchecked: only BST_CHECKED gives 1.
    return IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
}

void StoreListChoice(HWND page, uint32_t list)
{
    // The scan finds this control's table entry; a control absent from ListSettings stores
    // nothing.
    for (const ControlSetting& entry : ListSettings)
    {
        if (entry.Control != list) continue;
        const auto selection = static_cast<int32_t>(
            SendDlgItemMessageA(page, static_cast<int>(list), CB_GETCURSEL, 0, 0));
        // The direction, the "and then" step and the rest are read by the counting thread.
        CountLockGuard lock;
        // CB_GETCURSEL gives -1 when nothing is selected; ListChoice receives that together with
        // the current value and returns what is stored.
        Settings.*entry.Setting = ListChoice(list, selection, Settings.*entry.Setting);
        // Still under the lock, so the shown count follows the new choice at once.
        ShowCountNow();
    }
}

bool AnswerPageMessage(HWND page, UINT message, LPARAM lParam, void (*writePage)(HWND),
                       INT_PTR& result)
{
    switch (message)
    {
    case WM_INITDIALOG:
        InitPageControls(page);
        LoadPageControls(page);
        result = TRUE;
        return true;
    // Every command counts as handled here; the page procedures act on it before calling this.
    case WM_COMMAND: result = TRUE; return true;
    case WM_DESTROY:
        // A tool keyed by a destroyed control's handle would outlive it and could match a
        // later window that reuses the handle.
        for (const ControlString* tip = ControlTipTable; tip->UiString != ControlTableEnd; ++tip)
            RemoveTooltip(page, TooltipRecord, static_cast<int>(tip->Control));
        for (const ControlTip* tip = FixedTipTable; tip->Control != ControlTableEnd; ++tip)
            RemoveTooltip(page, TooltipRecord, static_cast<int>(tip->Control));
        result = FALSE;
        return true;
    case WM_NOTIFY: {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == static_cast<UINT>(PSN_SETACTIVE))
        {
            // Settings may have changed on another page (Reset): the values and which
            // controls they enable both.
            LoadPageControls(page);
            UpdatePageEnables(page);
            // A result of 0 accepts the activation.
            SetWindowLongA(page, DWL_MSGRESULT, 0);
        }
        else if (code == static_cast<UINT>(PSN_KILLACTIVE))
        {
            // The boxes are written first, then the page's own fields, each write taking the lock
            // on its own.
            WritePageBoxes(page);
            if (writePage != nullptr) writePage(page);
            {
                // What the page changed may change what the running count shows.
                CountLockGuard lock;
                ShowCountNow();
            }
            // A result of 0 lets the page be left; a nonzero result would keep it active.
            SetWindowLongA(page, DWL_MSGRESULT, 0);
        }
        result = TRUE;
        return true;
    }
    // Unhandled messages return false and leave result as the caller set it.
    default: return false;
    }
}
