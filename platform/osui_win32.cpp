// The windows half of the Os_ layer: wide entry points always (NT family).
#include "platform/osui.h"

#include <commctrl.h>

#include "platform/heap.h"
#include "platform/str.h"

namespace {
// Reinterprets the program's wch text as the wchar_t the W entry points take; nothing is
// converted, so both types must share the same 16-bit layout.
inline const wchar_t* OsUi_Wide(const wch* s) { return reinterpret_cast<const wchar_t*>(s); }
// The same reinterpretation for buffers the system writes into.
inline wchar_t* WOut(wch* s) { return reinterpret_cast<wchar_t*>(s); }

// A copy of s cut at max units, into buf (max + 1 units) when it is longer;
// else s itself.
const wch* Cut(const wch* s, wch* buf, i32 max) {
  // A null text becomes the empty string, so callers such as Os_MessageBox may pass null for
  // either text.
  if (!s) return u"";
  i32 n = 0;
  while (n <= max && s[n]) ++n;
  if (n <= max) return s;
  Mem_CopyWide(buf, s, max);
  // buf must hold max + 1 units: the cut text fills the first max of them and the zero the last.
  buf[max] = 0;
  return buf;
}

// Nonzero for the list and combo box messages whose lParam points at text for the control; these
// are the messages Os_SendDlgItemMessage considers for cutting.
int TakesListString(UINT message) {
  switch (message) {
    case CB_ADDSTRING: case LB_ADDSTRING: case LB_INSERTSTRING: case LB_SELECTSTRING: case LB_DIR:
    case LB_FINDSTRING: case LB_ADDFILE: case LB_FINDSTRINGEXACT: return 1;
  }
  return 0;
}

// An owner-drawn list or combo box without the has-strings style keeps a
// number of the caller's in place of each item's text: its "string" is
// passed on as it is, never read.
int HoldsStrings(HWND control, UINT message) {
  // LB_DIR and LB_ADDFILE take a file name or pattern whatever the style, so their text is always
  // cut.
  if (message == LB_DIR || message == LB_ADDFILE) return 1;
  // A missing control reads as style 0, i.e. not owner-drawn, so its lParam counts as a string.
  const LONG_PTR style = control ? GetWindowLongPtrW(control, GWL_STYLE) : 0;
  // CB_ADDSTRING is the one combo box message in the list; every other message is checked against
  // the list box styles. For example, LBS_OWNERDRAWFIXED without LBS_HASSTRINGS gives 0, and the
  // item value is sent untouched.
  if (message == CB_ADDSTRING)
    return !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
  return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}
}  // namespace

// ---------------------------------------------------------------- dialogs
INT_PTR Os_DialogBoxParam(u32 templateId, HWND owner, DLGPROC proc, LPARAM init) {
  // Templates are looked up in the executable's own module; the result is the code the dialog
  // passes to Os_EndDialog.
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner, proc, init);
}

// code becomes the value the matching Os_DialogBoxParam call returns.
BOOL Os_EndDialog(HWND dialog, INT_PTR code) { return EndDialog(dialog, code); }
HWND Os_GetDlgItem(HWND dialog, int control) { return GetDlgItem(dialog, control); }
int Os_GetDlgCtrlID(HWND control) { return GetDlgCtrlID(control); }
HWND Os_GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  return GetNextDlgTabItem(dialog, control, previous);
}

// Callers pass lParam before wParam, unlike the usual message order; both are put back in order
// when sent.
LRESULT Os_SendDlgItemMessage(HWND dialog, int control, UINT message, LPARAM lParam, WPARAM wParam) {
  // LB_GETTEXT is never sent: it returns 0, and the caller's buffer is left as it was.
  if (message == LB_GETTEXT) return 0;
  if (TakesListString(message) && lParam && HoldsStrings(GetDlgItem(dialog, control), message)) {
    // The cut copy lives on the stack only for the send, which is synchronous, so the control
    // reads it before the frame ends.
    wch buf[OS_ITEM_TEXT_MAX + 1];
    const wch* s = Cut(reinterpret_cast<const wch*>(lParam), buf, OS_ITEM_TEXT_MAX);
    return SendDlgItemMessageW(dialog, control, message, wParam, reinterpret_cast<LPARAM>(s));
  }
  return SendDlgItemMessageW(dialog, control, message, wParam, lParam);
}

BOOL Os_SetDlgItemText(HWND dialog, int control, const wch* text) {
  HWND c = GetDlgItem(dialog, control);
  if (!text || !c) return FALSE;
  // Goes through Os_SendMessage, so long text is cut to the window text limit. A null text or a
  // missing control gives FALSE with nothing sent.
  return Os_SendMessage(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

UINT Os_GetDlgItemText(HWND dialog, int control, wch* buf, int size) {
  HWND c = GetDlgItem(dialog, control);
  // A size below 1 or a missing control returns 0 before buf is written, so buf keeps its old
  // contents instead of becoming empty.
  if (!buf || !c || size < 1) return 0;
  // Os_SendMessage lowers size to OS_WINDOW_TEXT_MAX, so a larger buffer still receives at most
  // that many units, the zero included. The result is the count copied without the zero.
  return UINT(Os_SendMessage(c, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buf)));
}

BOOL Os_SetDlgItemInt(HWND dialog, int control, UINT value, BOOL isSigned) {
  return SetDlgItemInt(dialog, control, value, isSigned);
}
// ok, when not null, receives whether the text read as a valid number.
UINT Os_GetDlgItemInt(HWND dialog, int control, BOOL* ok, BOOL isSigned) {
  return GetDlgItemInt(dialog, control, ok, isSigned);
}
// Checks the checked button and clears every other button whose ID lies from first to last.
BOOL Os_CheckRadioButton(HWND dialog, int first, int last, int checked) {
  return CheckRadioButton(dialog, first, last, checked);
}
BOOL Os_CheckDlgButton(HWND dialog, int control, UINT check) { return CheckDlgButton(dialog, control, check); }
UINT Os_IsDlgButtonChecked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control); }
BOOL Os_MapDialogRect(HWND dialog, RECT* rect) { return MapDialogRect(dialog, rect); }

int Os_MessageBox(HWND owner, const wch* text, const wch* caption, UINT style) {
  // Both texts are cut to OS_ITEM_TEXT_MAX units in stack copies, and a null one shows as empty.
  wch t[OS_ITEM_TEXT_MAX + 1], c[OS_ITEM_TEXT_MAX + 1];
  return MessageBoxW(owner, OsUi_Wide(Cut(text, t, OS_ITEM_TEXT_MAX)), OsUi_Wide(Cut(caption, c, OS_ITEM_TEXT_MAX)), style);
}

BOOL Os_MessageBeep(UINT type) { return MessageBeep(type); }

// ---------------------------------------------------------------- libraries
FARPROC Os_LibraryEntry(const wchar_t* library, const char* name) {
  // Each call loads the library again, which only raises its count if it is already loaded.
  // Nothing here frees it, so the returned address stays usable; the result is null when either
  // the library or the export is absent.
  HMODULE module = LoadLibraryW(library);
  return module ? GetProcAddress(module, name) : nullptr;
}

// The entry point as the function type the caller's wrapper names.
template <class Fn>
static Fn Entry(const wchar_t* library, const char* name) {
  // The address is cast through void* to Fn; a call through it is only defined if Fn matches the
  // export's real signature and calling convention.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(Os_LibraryEntry(library, name)));
}

// Loaded when first asked for rather than with the program: under Wine the
// library's start took 20-25 ms of every start before the first window.
void Os_InitCommonControls(void) {
  // The static lookup runs once, on the first call, and later calls reuse the address;
  // InitCommonControlsEx itself runs on every call.
  static const auto init =
      Entry<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(L"comctl32.dll", "InitCommonControlsEx");
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  // When comctl32 or its export is absent, nothing is registered and no error is reported.
  if (init) init(&icc);
}

// The common dialogs' library pulls the shell and the printing libraries in:
// it is loaded at the first dialog, not at the start. Without it a dialog
// reads as cancelled.
static const wchar_t kOsDialogLibrary[] = L"comdlg32.dll";

BOOL Os_ChooseColor(CHOOSECOLORW* record) {
  // An absent library gives FALSE, the same result as a cancelled dialog.
  static const auto chooseColor = Entry<BOOL(WINAPI*)(CHOOSECOLORW*)>(kOsDialogLibrary, "ChooseColorW");
  return chooseColor ? chooseColor(record) : FALSE;
}

BOOL Os_ChooseFont(CHOOSEFONTW* record) {
  // A face name with no zero within LF_FACESIZE units is refused with FALSE before the library is
  // looked up. record itself is read here, so it must not be null.
  if (record->lpLogFont && wcsnlen(record->lpLogFont->lfFaceName, LF_FACESIZE) >= LF_FACESIZE) return FALSE;
  static const auto chooseFont = Entry<BOOL(WINAPI*)(CHOOSEFONTW*)>(kOsDialogLibrary, "ChooseFontW");
  return chooseFont ? chooseFont(record) : FALSE;
}

BOOL Os_GetFileName(OPENFILENAMEW* record, int save) {
  typedef BOOL(WINAPI * FileNameFn)(OPENFILENAMEW*);
  // Both entries are looked up together on the first call, whichever kind is asked for; a nonzero
  // save picks the save dialog.
  static const auto open = Entry<FileNameFn>(kOsDialogLibrary, "GetOpenFileNameW");
  static const auto saveAs = Entry<FileNameFn>(kOsDialogLibrary, "GetSaveFileNameW");
  const FileNameFn fn = save ? saveAs : open;
  return fn ? fn(record) : FALSE;
}

// ---------------------------------------------------------------- system
DWORD Os_GetLastError(void) { return GetLastError(); }
// The whole command line as one string, program name included, in a buffer the process owns and
// the caller must not free.
const wch* Os_GetCommandLine(void) { return reinterpret_cast<const wch*>(GetCommandLineW()); }
void Os_GetSystemInfo(SYSTEM_INFO* info) { GetSystemInfo(info); }
BOOL Os_SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni) {
  return SystemParametersInfoW(action, param, data, winIni);
}
// MulDiv rounds the result of the 64-bit product divided by denominator, and returns -1 on a zero
// denominator or an overflow.
int Os_MulDiv(int number, int numerator, int denominator) { return MulDiv(number, numerator, denominator); }
LCID Os_GetUserDefaultLCID(void) { return GetUserDefaultLCID(); }
int Os_GetLocaleInfo(LCID locale, LCTYPE type, wch* buf, int size) {
  return GetLocaleInfoW(locale, type, WOut(buf), size);
}
BOOL Os_IsTextUnicode(const void* data, int bytes, int* tests) {
  return IsTextUnicode(data, bytes, reinterpret_cast<INT*>(tests));
}

// ---------------------------------------------------------------- threads
BOOL Os_TerminateThread(OsHandle thread) { return TerminateThread(static_cast<HANDLE>(thread), 0); }
BOOL Os_SetThreadPriority(OsHandle thread, int priority) {
  return SetThreadPriority(static_cast<HANDLE>(thread), priority);
}
OsHandle Os_CreateMutex(BOOL initiallyOwned, const wch* name) {
  // A null name gives an unnamed mutex with default security; a failed creation gives a null
  // handle.
  return CreateMutexW(nullptr, initiallyOwned, name ? OsUi_Wide(name) : nullptr);
}
BOOL Os_ReleaseMutex(OsHandle mutex) { return ReleaseMutex(static_cast<HANDLE>(mutex)); }

// ---------------------------------------------------------------- input
BOOL Os_GetInputState(void) { return GetInputState(); }
DWORD Os_GetQueueStatus(UINT flags) { return GetQueueStatus(flags); }
SHORT Os_GetKeyState(int key) { return GetKeyState(key); }
// Like menus and dialogs, accelerator tables come from the executable's own module.
HACCEL Os_LoadAccelerators(u32 id) { return LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }
HHOOK Os_SetWindowsHook(int kind, HOOKPROC proc) {
  // The hook watches only this thread, so no module handle is passed.
  return SetWindowsHookExW(kind, proc, nullptr, GetCurrentThreadId());
}
BOOL Os_UnhookWindowsHook(HHOOK hook) { return UnhookWindowsHookEx(hook); }
LRESULT Os_CallNextHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(hook, code, wParam, lParam);
}

// ---------------------------------------------------------------- menus
HMENU Os_LoadMenu(u32 id) { return LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }
BOOL Os_DestroyMenu(HMENU menu) { return DestroyMenu(menu); }
BOOL Os_RemoveMenu(HMENU menu, UINT item, UINT flags) { return RemoveMenu(menu, item, flags); }
HMENU Os_GetMenu(HWND window) { return GetMenu(window); }
HMENU Os_GetSubMenu(HMENU menu, int position) { return GetSubMenu(menu, position); }
BOOL Os_ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id, const wch* text) {
  return ModifyMenuW(menu, item, flags, id, OsUi_Wide(text));
}
BOOL Os_SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  return SetMenuItemInfoW(menu, item, byPosition, info);
}
BOOL Os_AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const wch* text) {
  return AppendMenuW(menu, flags, id, OsUi_Wide(text));
}
DWORD Os_CheckMenuItem(HMENU menu, UINT item, UINT check) { return CheckMenuItem(menu, item, check); }
BOOL Os_EnableMenuItem(HMENU menu, UINT item, UINT enable) { return EnableMenuItem(menu, item, enable); }
BOOL Os_TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
  // const is cast away because TrackPopupMenuEx takes a non-const pointer.
  return TrackPopupMenuEx(menu, flags, x, y, owner, const_cast<TPMPARAMS*>(params));
}
BOOL Os_DrawMenuBar(HWND window) { return DrawMenuBar(window); }

// ---------------------------------------------------------------- cursors
HCURSOR Os_LoadCursor(HINSTANCE module, const wchar_t* name) { return LoadCursorW(module, name); }
BOOL Os_DestroyCursor(HCURSOR cursor) { return DestroyCursor(cursor); }
HCURSOR Os_SetCursor(HCURSOR cursor) { return SetCursor(cursor); }
BOOL Os_GetCursorPos(POINT* point) { return GetCursorPos(point); }

// ---------------------------------------------------------------- profile files
DWORD Os_GetProfileString(const wch* section, const wch* key, const wch* fallback, wch* buf, DWORD size) {
  return GetProfileStringW(OsUi_Wide(section), OsUi_Wide(key), OsUi_Wide(fallback), WOut(buf), size);
}
DWORD Os_GetPrivateProfileString(const wch* section, const wch* key, const wch* fallback, wch* buf, DWORD size,
                                 const wch* file) {
  return GetPrivateProfileStringW(OsUi_Wide(section), OsUi_Wide(key), OsUi_Wide(fallback), WOut(buf), size, OsUi_Wide(file));
}
BOOL Os_WritePrivateProfileString(const wch* section, const wch* key, const wch* value, const wch* file) {
  return WritePrivateProfileStringW(OsUi_Wide(section), OsUi_Wide(key), OsUi_Wide(value), OsUi_Wide(file));
}
UINT Os_GetPrivateProfileInt(const wch* section, const wch* key, int fallback, const wch* file) {
  return GetPrivateProfileIntW(OsUi_Wide(section), OsUi_Wide(key), fallback, OsUi_Wide(file));
}

// ---------------------------------------------------------------- multimedia and help
// The multimedia library is loaded at the first sound, not at the start.
// Without it no device opens.
static const wchar_t kOsMediaLibrary[] = L"winmm.dll";

MCIERROR Os_mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  static const auto send =
      Entry<MCIERROR(WINAPI*)(MCIDEVICEID, UINT, DWORD_PTR, DWORD_PTR)>(kOsMediaLibrary, "mciSendCommandW");
  // When winmm is absent, every command fails with MCIERR_DEVICE_NOT_INSTALLED, so callers see an
  // ordinary device error instead of a call through null.
  return send ? send(device, message, flags, params) : MCIERR_DEVICE_NOT_INSTALLED;
}

UINT Os_waveOutGetNumDevs(void) {
  static const auto count = Entry<UINT(WINAPI*)(void)>(kOsMediaLibrary, "waveOutGetNumDevs");
  // Reports no devices when the library or its export is absent.
  return count ? count() : 0;
}

// The help control is loaded when first needed, so that a system without it
// still runs the program.
HWND Os_HtmlHelp(HWND owner, const wch* file, UINT command, DWORD_PTR data) {
  static const auto htmlHelp = Entry<HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR)>(L"hhctrl.ocx", "HtmlHelpW");
  // Returns null when hhctrl.ocx or HtmlHelpW is absent.
  return htmlHelp ? htmlHelp(owner, OsUi_Wide(file), command, data) : nullptr;
}

// ---------------------------------------------------------------- windows
LRESULT Os_SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT && lParam) {
    const wch* s = reinterpret_cast<const wch*>(lParam);
    // Text shorter than OS_WINDOW_TEXT_MAX units goes through as it is; Str_Len walks it to its
    // end first.
    if (Str_Len(s) < OS_WINDOW_TEXT_MAX) return SendMessageW(window, message, wParam, lParam);
    // Longer text is copied into a heap buffer of OS_WINDOW_TEXT_MAX two-byte units and cut to
    // OS_WINDOW_TEXT_MAX - 1 units plus its zero. With a limit of 8, a 10-unit title keeps its
    // first 7 units.
    wch* copy = static_cast<wch*>(Heap_Alloc(OS_WINDOW_TEXT_MAX * 2));
    // If the copy cannot be allocated, nothing is sent, and 0 reports the set as failed.
    if (!copy) return 0;
    Mem_CopyWide(copy, s, OS_WINDOW_TEXT_MAX - 1);
    copy[OS_WINDOW_TEXT_MAX - 1] = 0;
    const LRESULT r = SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(copy));
    // The copy is freed only after the synchronous send has returned.
    Heap_Free(copy);
    return r;
  }
  // WM_GETTEXT never asks for more than OS_WINDOW_TEXT_MAX units, the same limit the WM_SETTEXT
  // path cuts to.
  if (message == WM_GETTEXT && wParam > OS_WINDOW_TEXT_MAX) wParam = OS_WINDOW_TEXT_MAX;
  return SendMessageW(window, message, wParam, lParam);
}

BOOL Os_PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(window, message, wParam, lParam);
}

BOOL Os_SetWindowText(HWND window, const wch* text) {
  if (!text || !window) return FALSE;
  // Makes the same checks as Os_SetDlgItemText: FALSE for a null text or window, else whether
  // WM_SETTEXT succeeded.
  return Os_SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

BOOL Os_EnableWindow(HWND window, BOOL enable) { return EnableWindow(window, enable); }
BOOL Os_IsWindowEnabled(HWND window) { return IsWindowEnabled(window); }
BOOL Os_GetWindowRect(HWND window, RECT* rect) { return GetWindowRect(window, rect); }
BOOL Os_GetClientRect(HWND window, RECT* rect) { return GetClientRect(window, rect); }
BOOL Os_ScreenToClient(HWND window, POINT* point) { return ScreenToClient(window, point); }
HWND Os_SetFocus(HWND window) { return SetFocus(window); }
HWND Os_GetFocus(void) { return GetFocus(); }
BOOL Os_InvalidateRect(HWND window, const RECT* rect, BOOL erase) { return InvalidateRect(window, rect, erase); }
BOOL Os_UpdateWindow(HWND window) { return UpdateWindow(window); }
BOOL Os_ShowWindow(HWND window, int show) { return ShowWindow(window, show); }
// DestroyWindow hides a visible top-level window before it destroys it, and
// its owned windows likewise. Under Wine each such hide of a framed window
// first waits up to 2 s for the window manager to confirm that the window
// was shown (its WM_STATE property); a display without a manager never
// answers, so each window cost the full 2 s. A window that no longer counts
// as visible is destroyed without that hide: it stays on the screen until
// its destruction takes it off, a few milliseconds later. A child window is
// taken down with its parent and needs nothing.
namespace {
BOOL CALLBACK Os_DropVisibleIfOwned(HWND w, LPARAM lp) {
  const HWND owner = reinterpret_cast<HWND>(lp);
  // Follows the whole owner chain, so a window owned by an owned window is caught as well as
  // direct ones.
  for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
    if (o == owner) {
      // WS_VISIBLE is cleared in the style bits directly, so no hide runs and nothing is repainted
      // at this point.
      SetWindowLongPtrW(w, GWL_STYLE, GetWindowLongPtrW(w, GWL_STYLE) & ~LONG_PTR(WS_VISIBLE));
      break;
    }
  // TRUE keeps EnumThreadWindows going over every top-level window of the thread.
  return TRUE;
}

// Windows itself hides a window at once and repaints what lay behind it
// (without a compositor only the hide does that), so it keeps the ordinary
// path; the wait is Wine's.
bool Os_RunsUnderWine() {
  // Looked up once per process; wine_get_version is exported only by Wine's ntdll.
  static const bool under = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return under;
}
}  // namespace

BOOL Os_DestroyWindow(HWND window) {
  // Only this thread may destroy its windows: another's stays as it is.
  if (window && Os_RunsUnderWine() && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
    // The style is read once, and that value decides both the child test and whether the window's
    // own WS_VISIBLE is cleared.
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (!(style & WS_CHILD)) {
      // Owned windows are cleared first, then the window itself, so no window of the tree counts
      // as visible when DestroyWindow runs. Outside Wine, or for another thread's window, the call
      // goes straight to DestroyWindow.
      EnumThreadWindows(GetCurrentThreadId(), Os_DropVisibleIfOwned, reinterpret_cast<LPARAM>(window));
      if (style & WS_VISIBLE) SetWindowLongPtrW(window, GWL_STYLE, style & ~LONG_PTR(WS_VISIBLE));
    }
  }
  return DestroyWindow(window);
}

HWND Os_CreateWindowEx(DWORD exStyle, const wchar_t* className, const wch* title, DWORD style, int x, int y,
                       int width, int height, HWND owner, HMENU menu, void* param) {
  // A null title becomes empty. The instance is always the executable's module, so className must
  // be a system class or one registered with that module.
  return CreateWindowExW(exStyle, className, OsUi_Wide(title ? title : u""), style, x, y, width, height, owner, menu,
                         GetModuleHandleW(nullptr), param);
}

HWND Os_CreateWindow(const wchar_t* className, const wch* title, DWORD style, int x, int y, int width, int height,
                     HWND owner, HMENU menu, void* param) {
  // The same as Os_CreateWindowEx with no extended style.
  return Os_CreateWindowEx(0, className, title, style, x, y, width, height, owner, menu, param);
}

HWND Os_GetDesktopWindow(void) { return GetDesktopWindow(); }
ATOM Os_RegisterClassEx(const WNDCLASSEXW* record) { return RegisterClassExW(record); }
LONG_PTR Os_GetWindowLong(HWND window, int index) { return GetWindowLongPtrW(window, index); }
LONG_PTR Os_SetWindowLong(HWND window, int index, LONG_PTR value) { return SetWindowLongPtrW(window, index, value); }
BOOL Os_GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) { return GetWindowPlacement(window, placement); }
BOOL Os_MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return MoveWindow(window, x, y, width, height, repaint);
}
BOOL Os_ClientToScreen(HWND window, POINT* point) { return ClientToScreen(window, point); }
HWND Os_GetActiveWindow(void) { return GetActiveWindow(); }
HWND Os_SetActiveWindow(HWND window) { return SetActiveWindow(window); }
BOOL Os_ValidateRect(HWND window, const RECT* rect) { return ValidateRect(window, rect); }
void Os_PostQuitMessage(int code) { PostQuitMessage(code); }
HWND Os_SetCapture(HWND window) { return SetCapture(window); }
BOOL Os_ReleaseCapture(void) { return ReleaseCapture(); }
UINT_PTR Os_SetTimer(HWND window, UINT_PTR id, UINT ms, TIMERPROC proc) { return SetTimer(window, id, ms, proc); }
BOOL Os_KillTimer(HWND window, UINT_PTR id) { return KillTimer(window, id); }
int Os_GetSystemMetrics(int index) { return GetSystemMetrics(index); }
LRESULT Os_DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
SHORT Os_GetAsyncKeyState(int key) { return GetAsyncKeyState(key); }
BOOL Os_SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  return SetScrollRange(window, bar, minimum, maximum, redraw);
}
int Os_SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  return SetScrollInfo(window, bar, info, redraw);
}
int Os_SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  return SetScrollPos(window, bar, position, redraw);
}
BOOL Os_ShowScrollBar(HWND window, int bar, BOOL show) { return ShowScrollBar(window, bar, show); }

// ---------------------------------------------------------------- painting
int Os_GetDeviceCaps(HDC dc, int index) { return GetDeviceCaps(dc, index); }
HDC Os_GetDC(HWND window) { return GetDC(window); }
HDC Os_GetWindowDC(HWND window) { return GetWindowDC(window); }
HDC Os_CreateCompatibleDC(HDC dc) { return CreateCompatibleDC(dc); }
BOOL Os_DeleteDC(HDC dc) { return DeleteDC(dc); }
HBITMAP Os_CreateCompatibleBitmap(HDC dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
// 32 bits a pixel, top row first.
static BITMAPINFO TopDownInfo(int width, int height) {
  // A negative biHeight makes the bitmap top-down, so row 0 is the top row in memory. At 32 bits
  // rows need no padding: width 3 and height 2 give biHeight -2 and six 4-byte pixels.
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}
HBITMAP Os_CreateTopDownBitmap(HDC dc, int width, int height, void** bits) {
  const BITMAPINFO bi = TopDownInfo(width, height);
  *bits = nullptr;
  // bits is cleared first, so it is null on every failure. A section made without pixel memory is
  // deleted, so the caller gets either both the bitmap and its pixels or neither.
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
  if (bitmap && !*bits) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (!bitmap) *bits = nullptr;
  return bitmap;
}
int Os_PutTopDownPixels(HDC dc, const u32* pixels, int width, int height) {
  const BITMAPINFO bi = TopDownInfo(width, height);
  // Draws the whole image at the device's origin, all height rows starting at row 0; pixels must
  // hold width × height values. Returns 1 if at least one row was drawn, else 0.
  return SetDIBitsToDevice(dc, 0, 0, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), pixels, &bi,
                           DIB_RGB_COLORS) > 0;
}
BOOL Os_StretchBlt(HDC to, int x, int y, int width, int height, HDC from, int fromX, int fromY, int fromWidth,
                   int fromHeight, DWORD rop) {
  return StretchBlt(to, x, y, width, height, from, fromX, fromY, fromWidth, fromHeight, rop);
}
UINT Os_SetTextAlign(HDC dc, UINT align) { return SetTextAlign(dc, align); }
BOOL Os_ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const wch* text, UINT length, const INT* dx) {
  return ExtTextOutW(dc, x, y, options, rect, OsUi_Wide(text), length, dx);
}
BOOL Os_GetTextExtentPoint32(HDC dc, const wch* text, int length, SIZE* size) {
  return GetTextExtentPoint32W(dc, OsUi_Wide(text), length, size);
}
HFONT Os_CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                    DWORD pitchAndFamily, const wch* face) {
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, OsUi_Wide(face));
}
int Os_ReleaseDC(HWND window, HDC dc) { return ReleaseDC(window, dc); }
HDC Os_BeginPaint(HWND window, PAINTSTRUCT* ps) { return BeginPaint(window, ps); }
BOOL Os_EndPaint(HWND window, const PAINTSTRUCT* ps) { return EndPaint(window, ps); }
int Os_SetBkMode(HDC dc, int mode) { return SetBkMode(dc, mode); }
COLORREF Os_SetTextColor(HDC dc, COLORREF colour) { return SetTextColor(dc, colour); }
COLORREF Os_SetBkColor(HDC dc, COLORREF colour) { return SetBkColor(dc, colour); }
BOOL Os_TextOut(HDC dc, int x, int y, const wch* text, int length) { return TextOutW(dc, x, y, OsUi_Wide(text), length); }
HBRUSH Os_CreateSolidBrush(COLORREF colour) { return CreateSolidBrush(colour); }
HGDIOBJ Os_SelectObject(HDC dc, HGDIOBJ object) { return SelectObject(dc, object); }
HGDIOBJ Os_GetStockObject(int which) { return GetStockObject(which); }
BOOL Os_DeleteObject(HGDIOBJ object) { return DeleteObject(object); }
