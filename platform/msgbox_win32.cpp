/*
 * Shows message boxes as framework dialogs and info boxes as popup windows, and installs both as
 * the MsgFrontEnd table g_msgFrontEnd. Msg_ calls Box, InfoOpen, InfoUpdate, InfoClose,
 * CancelPressed and Trace through that table, while the info texts stay in the portable stack.
 * g_infoWindows maps each stack slot to its window, so InfoPaint finds a window's slot through
 * IndexOf and reads the slot's texts back. Owner, colours, cursor, measuring and pausing the run
 * come from the dialog framework's hooks.
 */
#include "platform/msgbox.h"
#include "platform/osui.h"

#include "platform/dfw_win32.h"
#include "platform/lng.h"
#include "platform/str.h"
#include "resources/resid.h"

// Box returns the dialog's end code unchanged, so the no-more button must carry the value callers
// compare with MSG_ID_STOP.
static_assert(MSG_ID_STOP == IDC_MSG_STOP, "the no-more button of the template is the end code callers read");

namespace {

inline const wchar_t* MsgBox_Wide(const wch* s) { return reinterpret_cast<const wchar_t*>(s); }

const DfwHooks* MsgBox_Hooks(void) { return Dfw_Hooks(); }

// The owner of an info box: the active view, else the frame.
HWND MsgBox_Owner(void) { return MsgBox_Hooks()->ownerWindow ? static_cast<HWND>(MsgBox_Hooks()->ownerWindow()) : nullptr; }

// A palette colour; without the palette the system's window colours (entry 8
// is the text).
COLORREF MsgBox_Colour(i32 i) {
  // Masked to the 24 colour bits of a COLORREF.
  if (MsgBox_Hooks()->colour) return MsgBox_Hooks()->colour(i) & 0xFFFFFF;
  // Without the hook every entry other than 8 falls back to the window colour, so entries 0 and 9
  // match.
  return GetSysColor(i == 8 ? COLOR_WINDOWTEXT : COLOR_WINDOW);
}

// The owner of a message box: the innermost open dialog first, the desktop last.
HWND BoxOwner(void) {
  if (HWND d = static_cast<HWND>(Dfw_CurrentDialog())) return d;
  if (HWND o = MsgBox_Owner()) return o;
  return Os_GetDesktopWindow();
}

// A message box is a framework dialog: template 1 (OK, Help) or 2 (Yes, No,
// Help, Cancel) filled from a descriptor whose title and text point at the
// box's caption and message.
int Box(const wch* text, const wch* caption, u32 number, int flags) {
  // Holds the descriptor that Dfw_RunModal fills the chosen template from.
  u8 bytes[64];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, caption ? caption : u"", Msg_HelpTopic(number), -1);
  Dfw_AddStaticString(&b, IDC_MSG_TEXT, text ? text : u"");
  const int yesNo = flags & MSG_FLAG_YESNO;
  if (yesNo) {
    Dfw_AddButton(&b, DLG_YES);
    Dfw_AddButton(&b, DLG_NO);
    Dfw_AddButton(&b, DLG_HELP);
    Dfw_AddButton(&b, DLG_CANCEL);
  } else {
    if (flags & MSG_FLAG_STOP) Dfw_AddCaption(&b, MSG_ID_STOP, MSG_TEXT_STOP, 0);
    Dfw_AddButton(&b, DLG_OK);
    Dfw_AddButton(&b, DLG_HELP);
  }
  Dfw_BuildEnd(&b);
  // Yes-no outweighs MSG_FLAG_STOP; the stop template is taken only for OK boxes.
  const u32 templateId = yesNo ? IDD_MSG_YESNO : (flags & MSG_FLAG_STOP) ? IDD_MSG_OK_STOP : IDD_MSG_OK;
  return Dfw_RunModal(BoxOwner(), templateId, DlgF_Einfach, bytes);
}

// The trace box holds the simulation while it is shown.
int Trace(const wch* text) {
  const DfwHooks* h = MsgBox_Hooks();
  // setRunning(0) pauses the run and gives its earlier state, which is restored once the box is
  // closed.
  const int running = h->setRunning ? h->setRunning(0) : 0;
  if (h->modal) h->modal(1);
  const int r = Os_MessageBox(BoxOwner(), text, u"Trace", MB_OK | MB_ICONINFORMATION);
  if (h->modal) h->modal(-1);
  if (h->setRunning) h->setRunning(running);
  return r;
}

// ---------------------------------------------------------------- info boxes
// The windows of the open boxes; their texts stay with the portable stack.
HWND g_infoWindows[MSG_INFO_MAX];

int IndexOf(HWND w) {
  // A null window never matches, so a free slot is never found; an unknown window gives -1, for
  // which Msg_InfoText gives null.
  for (int i = 0; i < MSG_INFO_MAX; ++i)
    if (w && g_infoWindows[i] == w) return i;
  return -1;
}

// Reads the flag InfoOpen stores in the window's user data.
int InfoCancellable(int i) { return Os_GetWindowLong(g_infoWindows[i], GWLP_USERDATA) != 0; }

i32 CancelHintWidth(void) {
  return MsgBox_Hooks()->measureSymbols ? MsgBox_Hooks()->measureSymbols(Lng_GetText(MSG_TEXT_CANCEL_HINT), nullptr) : 0;
}

int InfoOpen(int index, const wch* text, const wch* title, int reserved, int cancellable) {
  if (index < 0 || index >= MSG_INFO_MAX) return 1;
  HWND owner = MsgBox_Owner();
  // Without an owner the box is centred on the whole screen.
  RECT r = {0, 0, Os_GetSystemMetrics(SM_CXSCREEN), Os_GetSystemMetrics(SM_CYSCREEN)};
  if (owner) Os_GetWindowRect(owner, &r);
  MsgInfoFit fit = {};
  fit.textLength = Str_Len(text);
  fit.reserved = reserved;
  fit.cancellable = cancellable;
  fit.cancelWidth = CancelHintWidth();
  fit.screenWidth = Os_GetSystemMetrics(SM_CXSCREEN);
  fit.ownerLeft = r.left;
  fit.ownerTop = r.top;
  fit.ownerRight = r.right;
  fit.ownerBottom = r.bottom;
  const MsgInfoGeometry g = Msg_InfoPlace(&fit);
  // The slot is taken before the window exists: creation already paints.
  g_infoWindows[index] = nullptr;
  HWND w = Os_CreateWindowEx(0, ORBA_CLASS_INFOBOX, title, WS_POPUP | WS_CAPTION, g.x, g.y, g.width, g.height, owner,
                             nullptr, nullptr);
  if (!w) return 1;
  g_infoWindows[index] = w;
  Os_SetWindowLong(w, GWLP_USERDATA, cancellable ? 1 : 0);
  Os_ShowWindow(w, SW_SHOW);
  Os_UpdateWindow(w);
  return 0;
}

// Each box paints the text of its own slot; the progress column follows
// its text.
void InfoPaint(HWND w, HDC dc) {
  const int i = IndexOf(w);
  const wch* text = Msg_InfoText(i);
  if (!text) return;
  RECT c;
  Os_GetClientRect(w, &c);
  // Palette entry 0 fills the client area, 9 is the text background, 8 the text.
  HBRUSH back = Os_CreateSolidBrush(MsgBox_Colour(0));
  FillRect(dc, &c, back);
  Os_DeleteObject(back);
  Os_SetBkMode(dc, OPAQUE);
  Os_SetBkColor(dc, MsgBox_Colour(9));
  Os_SetTextColor(dc, MsgBox_Colour(8));
  const int cancellable = InfoCancellable(i);
  // A cancellable box draws its text higher and the cancel hint below it at y 44.
  const i32 y = cancellable ? 16 : 24;
  if (cancellable) {
    const wch* t = Lng_GetText(MSG_TEXT_CANCEL_HINT);
    Os_TextOut(dc, 16, 44, t, Str_Len(t));
  }
  Os_TextOut(dc, 16, y, text, Str_Len(text));
  const wch* progress = Msg_InfoProgress(i);
  if (progress && progress[0]) Os_TextOut(dc, Str_Len(text) * 8 + 48, y, progress, Str_Len(progress));
}

void InfoUpdate(int index, const wch* progress) {
  if (index < 0 || index >= MSG_INFO_MAX || !g_infoWindows[index]) return;
  HDC dc = Os_GetDC(g_infoWindows[index]);
  if (!dc) return;
  // Paints at once through the window's DC instead of waiting for WM_PAINT.
  InfoPaint(g_infoWindows[index], dc);
  Os_ReleaseDC(g_infoWindows[index], dc);
}

void InfoClose(int index) {
  if (index < 0 || index >= MSG_INFO_MAX) return;
  HWND w = g_infoWindows[index];
  // The slot is cleared before the window is destroyed, so paints during destruction find no slot.
  g_infoWindows[index] = nullptr;
  if (w) Os_DestroyWindow(w);
  // The box below may have been covered by this one, so it is repainted at once.
  if (index > 0 && g_infoWindows[index - 1]) {
    Os_InvalidateRect(g_infoWindows[index - 1], nullptr, TRUE);
    Os_UpdateWindow(g_infoWindows[index - 1]);
  }
  if (HWND o = MsgBox_Owner()) Os_SetFocus(o);
}

// True only while F12 is held at the moment of asking: the high bit makes the state negative.
int CancelPressed(void) { return Os_GetAsyncKeyState(VK_F12) < 0; }

}  // namespace

// The order follows the fields of MsgFrontEnd: box, infoOpen, infoUpdate, infoClose,
// cancelPressed, trace.
const MsgFrontEnd g_msgFrontEnd = {Box, InfoOpen, InfoUpdate, InfoClose, CancelPressed, Trace};

LRESULT CALLBACK InfoBoxWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = Os_BeginPaint(w, &ps);
      InfoPaint(w, dc);
      Os_EndPaint(w, &ps);
      return 0;
    }
    // The whole box is drawn on the erase DC, and 1 tells Windows the background is done.
    case WM_ERASEBKGND: InfoPaint(w, reinterpret_cast<HDC>(wp)); return 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    // Keys, commands and mouse buttons are swallowed, so the box takes no input.
    case WM_MBUTTONUP: return 0;
    case WM_SETCURSOR:
      if (!MsgBox_Hooks()->setCursor) break;
      // The hook gets the hit-test code; without the hook the default cursor handling applies.
      MsgBox_Hooks()->setCursor(w, LOWORD(lp));
      return TRUE;
    case WM_CREATE: Os_SetFocus(w); return 0;
    case WM_ACTIVATE:
      // HIWORD is the minimized flag; the box takes the focus unless minimized.
      if (!HIWORD(wp)) Os_SetFocus(w);
      return 0;
    case WM_DESTROY:
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return 0;
  }
  return Os_DefWindowProc(w, msg, wp, lp);
}
