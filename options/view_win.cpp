#include <windows.h>

#include "data/settings.h"
#include "display/display_win.h"
#include "ground/process_win.h"
#include "options/choosers_win.h"
#include "options/options_win.h"
#include "options/pages.h"
#include "text/text.h"

namespace
{

// A choice shows only what it changed: the fields still hold what was typed, which the page
// stores when it is left.
void ChangeFont(HWND page)
{
    if (ChooseTimeFont(page, Settings.FontFace, Settings.FontSize, Settings.TextColour,
                       Settings.FontWeight, Settings.FontItalic, Instance) != 1)
        return;
    SetDlgItemTextA(page, 1026, Settings.FontFace);
    InvalidateRect(MainWindow, nullptr, FALSE);
    InvalidateRect(page, nullptr, FALSE); // the font chooser picks the text colour too
}

void ChangeColour(HWND page, uint32_t& colour)
{
    if (!ChooseColour(page, colour, Instance)) return;
    InvalidateRect(MainWindow, nullptr, FALSE);
    InvalidateRect(page, nullptr, FALSE);
}

void ViewPageOnCommand(HWND page, int id)
{
    switch (id)
    {
    case 1058: ChangeFont(page); break;
    case 1059: ChangeColour(page, Settings.TextColour); break;
    case 1060: ChangeColour(page, Settings.BackColour); break;
    case 1008:
        Settings.ShowHeader = BoxState(page, 1008);
        UpdatePageEnables(page);
        break;
    case 1063:
        StoreListChoice(page, 1063);
        InvalidateRect(MainWindow, nullptr, FALSE);
        break;
    default: break;
    }
}

// A sample's box between (left, top) and (right, bottom) in dialog units, as the buttons beside
// it are placed: pixels scaled on their own drift from the dialog's font at other scales.
RECT SampleBox(HWND page, int left, int top, int right, int bottom)
{
    RECT box = {left, top, right, bottom};
    MapDialogRect(page, &box);
    return box;
}

// A colour sample: the colour, framed so that white shows on the white page.
void FillSample(HDC dc, const RECT& box, uint32_t colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
}

// The text colour's sample shows what the window will: a few digits in the chosen font and
// text colour on the back colour, as tall as the box allows.
void PaintTextSample(HDC dc, const RECT& box, uint32_t dpi)
{
    FillSample(dc, box, Settings.BackColour);
    const int height = (box.bottom - box.top) - 2 * ScaleToDpi(2, dpi);
    const HFONT font = CreateFontA(-height, 0, 0, 0, static_cast<int>(Settings.FontWeight),
                                   Settings.FontItalic != 0, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                                   0, Settings.FontFace);
    const HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Settings.TextColour);
    RECT inside = box;
    DrawTextA(dc, "12:34.5", -1, &inside, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, previous);
    DeleteObject(font);
}

// The two colours as painted samples between their labels and their buttons.
void PaintColourSwatches(HWND page)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(page, &paint);
    const uint32_t dpi = DpiOfWindow(page);
    // Between the colour labels (to 54) and the "Change" buttons (from 201), each beside its
    // own button.
    PaintTextSample(dc, SampleBox(page, 60, 20, 200, 32), dpi);
    FillSample(dc, SampleBox(page, 60, 36, 200, 49), Settings.BackColour);
    EndPaint(page, &paint);
}

void WriteViewPage(HWND page)
{
    Settings.Opacity = OpacityFromPercent(GetDlgItemInt(page, 1062, nullptr, FALSE));
    // A time-up thread copies the text as its window opens.
    char text[sizeof Settings.TimeUpText];
    GetDlgItemTextA(page, 4006, text, sizeof text);
    {
        CountLockGuard lock;
        CopyText(text, Settings.TimeUpText);
    }
    GetDlgItemTextA(page, 4009, Settings.HeaderText, sizeof Settings.HeaderText);
    StoreListChoice(page, 1063);
}

} // namespace

INT_PTR CALLBACK ViewPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) ViewPageOnCommand(page, LOWORD(wParam));
    if (message == WM_PAINT)
    {
        PaintColourSwatches(page);
        return TRUE;
    }
    INT_PTR result = FALSE;
    AnswerPageMessage(page, message, lParam, WriteViewPage, result);
    return result;
}
