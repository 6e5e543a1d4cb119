#pragma once
// Message numbers the skinned controls send or post to their owners (see control_event.h).

#include "controls/control_event.h"

// List controls: attach the header again (no parameters).
inline constexpr int WM_LISTEX_SUBCLASSHEADER = WM_USER + 100;
// Tab control: wParam the tab control, lParam the index of the tab whose close box was clicked. Sent.
inline constexpr int WM_XPTAB_CLOSETAB = WM_USER + 555;
// Trackbars: wParam the control id, lParam the position or marker value. Sent.
inline constexpr int WM_XSLIDER_POSCHANGED = WM_USER + 1005;
inline constexpr int WM_DRAGSLIDER_POSCHANGED = WM_USER + 1006;
inline constexpr int WM_DRAGSLIDER_STARTMOVED = WM_USER + 1007;
inline constexpr int WM_DRAGSLIDER_ENDMOVED = WM_USER + 1008;
// Format picker: the category pane tells the popup the highlighted row changed (wParam the old row
// or -1, lParam the new row; sent), and the format pane posts the chosen FormatItem (lParam) to the
// window it notifies.
inline constexpr int WM_XMENU_SHOWCATEGORY = WM_USER + 2001;
inline constexpr int WM_XMENU_SELECTITEM = WM_USER + 2002;
// Bitmap slider: wParam the control id, lParam the position (0 for the click). Posted.
inline constexpr int WM_BITMAPSLIDER_CLICK = WM_USER + 9424;
inline constexpr int WM_BITMAPSLIDER_TRACK = WM_USER + 9425;
inline constexpr int WM_BITMAPSLIDER_CHANGED = WM_USER + 9426;
