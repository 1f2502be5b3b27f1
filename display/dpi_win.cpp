#include <windows.h>

#include "data/data_win.h"
#include "display/display_win.h"

uint32_t WindowDpi = BaseDpi;

uint32_t SystemDpi()
{
    const UINT dpi = DpiForSystemLate();
    if (dpi != 0) return dpi;
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) return BaseDpi;
    const int logical = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return logical > 0 ? static_cast<uint32_t>(logical) : BaseDpi;
}

uint32_t DpiOfWindow(HWND window)
{
    const UINT dpi = DpiForWindowLate(window);
    return dpi != 0 ? dpi : SystemDpi();
}

int ScaledForWindow(int pixels)
{
    return ScaleToDpi(pixels, WindowDpi);
}

int MetricAtDpi(int index, uint32_t dpi)
{
    return SystemMetricForDpiLate(index, dpi);
}

void CoverScreenWithClient(HWND window, MINMAXINFO& info)
{
    RECT outer = {}, inner = {};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&inner), 2);
    Band frame = {outer.left, outer.top, outer.right, outer.bottom};
    Band client = {inner.left, inner.top, inner.right, inner.bottom};
    // A minimised window has no client area to measure its frame by.
    if (IsIconic(window) || inner.right <= inner.left || inner.bottom <= inner.top)
    {
        const uint32_t dpi = DpiOfWindow(window);
        frame = FrameAroundClient(MetricAtDpi(SM_CYCAPTION, dpi), MetricAtDpi(SM_CXSIZEFRAME, dpi),
                                  MetricAtDpi(SM_CXPADDEDBORDER, dpi));
        client = {0, 0, 0, 0};
    }
    const Band screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const Band covered = CoverWithClient(screen, frame, client);
    info.ptMaxPosition = {covered.left, covered.top};
    info.ptMaxSize = {covered.right - covered.left, covered.bottom - covered.top};
}
