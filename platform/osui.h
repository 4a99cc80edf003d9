// Operating-system layer, windows half: the members that windows, dialogs,
// controls, menus, painting, message boxes, profile files, help and sound
// call. Windows build only (included by the
// *_win32.cpp front ends); it takes the wide entry points always, since this
// build runs on the NT family only, and keeps the cut lengths callers rely
// on: 259 units in message boxes and in strings given to lists and combo
// boxes, 31999 in window texts set and 32000 in window texts read. A wrapper
// that cuts works on a copy: a caller's string is never written into.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>

#include "platform/os.h"
#include "platform/types.h"

enum { OS_ITEM_TEXT_MAX = 259, OS_WINDOW_TEXT_MAX = 32000 };

// ---------------------------------------------------------------- dialogs
INT_PTR Os_DialogBoxParam(u32 templateId, HWND owner, DLGPROC proc, LPARAM init);
BOOL Os_EndDialog(HWND dialog, INT_PTR code);
HWND Os_GetDlgItem(HWND dialog, int control);
int Os_GetDlgCtrlID(HWND control);
HWND Os_GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The strings of LB_ADDSTRING, LB_INSERTSTRING, LB_SELECTSTRING, LB_DIR,
// LB_FINDSTRING, LB_ADDFILE, LB_FINDSTRINGEXACT and CB_ADDSTRING are cut at
// 259 units; LB_GETTEXT is not supported (0 without a call). An owner-drawn
// list or combo box without strings gets its item numbers unchanged. Note
// the order of the last two arguments.
LRESULT Os_SendDlgItemMessage(HWND dialog, int control, UINT message, LPARAM lParam, WPARAM wParam);
// A null text or a missing control: 0.
BOOL Os_SetDlgItemText(HWND dialog, int control, const wch* text);
UINT Os_GetDlgItemText(HWND dialog, int control, wch* buf, int size);
BOOL Os_SetDlgItemInt(HWND dialog, int control, UINT value, BOOL isSigned);
UINT Os_GetDlgItemInt(HWND dialog, int control, BOOL* ok, BOOL isSigned);
BOOL Os_CheckRadioButton(HWND dialog, int first, int last, int checked);
BOOL Os_CheckDlgButton(HWND dialog, int control, UINT check);
UINT Os_IsDlgButtonChecked(HWND dialog, int control);
BOOL Os_MapDialogRect(HWND dialog, RECT* rect);
// Text and caption longer than 259 units are cut; null counts as empty.
int Os_MessageBox(HWND owner, const wch* text, const wch* caption, UINT style);
BOOL Os_MessageBeep(UINT type);
void Os_InitCommonControls(void);
// The common dialogs: the colour chooser (TRUE when a colour was chosen,
// record->rgbResult then holds it), the font chooser (the face name must be
// shorter than 32 units, else FALSE without a call) and the file chooser
// (save: the save dialog, else the open dialog; TRUE when a name was chosen).
BOOL Os_ChooseColor(CHOOSECOLORW* record);
BOOL Os_ChooseFont(CHOOSEFONTW* record);
BOOL Os_GetFileName(OPENFILENAMEW* record, int save);

// ---------------------------------------------------------------- system
DWORD Os_GetLastError(void);
const wch* Os_GetCommandLine(void);
void Os_GetSystemInfo(SYSTEM_INFO* info);
BOOL Os_SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);
int Os_MulDiv(int number, int numerator, int denominator);
LCID Os_GetUserDefaultLCID(void);
// Characters written including the zero, 0 on failure (Os_GetLastError
// tells why).
int Os_GetLocaleInfo(LCID locale, LCTYPE type, wch* buf, int size);
// tests: in, the IS_TEXT_UNICODE_ tests to make (null: all); out, those passed.
BOOL Os_IsTextUnicode(const void* data, int bytes, int* tests);

// ---------------------------------------------------------------- threads
// The thread ends at once with exit code 0, whatever it holds.
BOOL Os_TerminateThread(OsHandle thread);
BOOL Os_SetThreadPriority(OsHandle thread, int priority);
// An unnamed mutex when name is null; Os_GetLastError tells whether a named
// one existed already (ERROR_ALREADY_EXISTS).
OsHandle Os_CreateMutex(BOOL initiallyOwned, const wch* name);
BOOL Os_ReleaseMutex(OsHandle mutex);

// ---------------------------------------------------------------- input
BOOL Os_GetInputState(void);
DWORD Os_GetQueueStatus(UINT flags);
SHORT Os_GetKeyState(int key);
// Accelerator table of the program's resources by number.
HACCEL Os_LoadAccelerators(u32 id);
// A hook of the calling thread (WH_MSGFILTER and the like); null on failure.
HHOOK Os_SetWindowsHook(int kind, HOOKPROC proc);
BOOL Os_UnhookWindowsHook(HHOOK hook);
LRESULT Os_CallNextHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- menus
HMENU Os_LoadMenu(u32 id);
BOOL Os_DestroyMenu(HMENU menu);
BOOL Os_RemoveMenu(HMENU menu, UINT item, UINT flags);
HMENU Os_GetMenu(HWND window);
HMENU Os_GetSubMenu(HMENU menu, int position);
// text: the item's text, or the bitmap or data the flags name instead.
BOOL Os_ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id, const wch* text);
BOOL Os_SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
BOOL Os_AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const wch* text);
DWORD Os_CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL Os_EnableMenuItem(HMENU menu, UINT item, UINT enable);
// With TPM_RETURNCMD the chosen command, 0 when none.
BOOL Os_TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
BOOL Os_DrawMenuBar(HWND window);

// ---------------------------------------------------------------- cursors and scroll bars
// module null: the system's cursors (IDC_ARROW and so on); name a number
// below 0x10000 (MAKEINTRESOURCEW) or a string.
HCURSOR Os_LoadCursor(HINSTANCE module, const wchar_t* name);
BOOL Os_DestroyCursor(HCURSOR cursor);
HCURSOR Os_SetCursor(HCURSOR cursor);
BOOL Os_GetCursorPos(POINT* point);
BOOL Os_ShowScrollBar(HWND window, int bar, BOOL show);

// ---------------------------------------------------------------- profile files
// Profile strings: characters copied without the zero. The file is the
// system's own profile for Os_GetProfileString.
DWORD Os_GetProfileString(const wch* section, const wch* key, const wch* fallback, wch* buf, DWORD size);
DWORD Os_GetPrivateProfileString(const wch* section, const wch* key, const wch* fallback, wch* buf, DWORD size,
                                 const wch* file);
BOOL Os_WritePrivateProfileString(const wch* section, const wch* key, const wch* value, const wch* file);
UINT Os_GetPrivateProfileInt(const wch* section, const wch* key, int fallback, const wch* file);

// ---------------------------------------------------------------- libraries
// An entry point of a system library the start does not need (the common
// dialogs, the shell, multimedia, help): the library is loaded at the first
// call; null when it or the entry is missing. Each wrapper below asks once
// and keeps the address.
FARPROC Os_LibraryEntry(const wchar_t* library, const char* name);

// ---------------------------------------------------------------- multimedia and help
MCIERROR Os_mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);
// The number of wave output devices; 0 also without the multimedia library.
UINT Os_waveOutGetNumDevs(void);
// The system's HTML help; its library is loaded on first use, and without
// it every call gives null.
HWND Os_HtmlHelp(HWND owner, const wch* file, UINT command, DWORD_PTR data);

// ---------------------------------------------------------------- windows
// WM_SETTEXT cuts at 31999 units, WM_GETTEXT caps the maximum at 32000.
LRESULT Os_SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL Os_PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL Os_SetWindowText(HWND window, const wch* text);
BOOL Os_EnableWindow(HWND window, BOOL enable);
BOOL Os_IsWindowEnabled(HWND window);
BOOL Os_GetWindowRect(HWND window, RECT* rect);
BOOL Os_GetClientRect(HWND window, RECT* rect);
BOOL Os_ScreenToClient(HWND window, POINT* point);
HWND Os_SetFocus(HWND window);
HWND Os_GetFocus(void);
BOOL Os_InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL Os_UpdateWindow(HWND window);
BOOL Os_ShowWindow(HWND window, int show);
BOOL Os_DestroyWindow(HWND window);
// Os_CreateWindow: extended style 0. The class is a name or an atom.
HWND Os_CreateWindow(const wchar_t* className, const wch* title, DWORD style, int x, int y, int width, int height,
                     HWND owner, HMENU menu, void* param);
HWND Os_CreateWindowEx(DWORD exStyle, const wchar_t* className, const wch* title, DWORD style, int x, int y,
                       int width, int height, HWND owner, HMENU menu, void* param);
HWND Os_GetDesktopWindow(void);
ATOM Os_RegisterClassEx(const WNDCLASSEXW* record);
// Pointer-sized values (GWLP_USERDATA, GWLP_WNDPROC, ...), so that 64-bit
// builds keep whole pointers.
LONG_PTR Os_GetWindowLong(HWND window, int index);
LONG_PTR Os_SetWindowLong(HWND window, int index, LONG_PTR value);
BOOL Os_GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL Os_MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL Os_ClientToScreen(HWND window, POINT* point);
HWND Os_GetActiveWindow(void);
HWND Os_SetActiveWindow(HWND window);
BOOL Os_ValidateRect(HWND window, const RECT* rect);
void Os_PostQuitMessage(int code);
HWND Os_SetCapture(HWND window);
BOOL Os_ReleaseCapture(void);
UINT_PTR Os_SetTimer(HWND window, UINT_PTR id, UINT ms, TIMERPROC proc);
BOOL Os_KillTimer(HWND window, UINT_PTR id);
int Os_GetSystemMetrics(int index);
LRESULT Os_DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
SHORT Os_GetAsyncKeyState(int key);
BOOL Os_SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
int Os_SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
int Os_SetScrollPos(HWND window, int bar, int position, BOOL redraw);

// ---------------------------------------------------------------- painting
int Os_GetDeviceCaps(HDC dc, int index);
HDC Os_GetDC(HWND window);
HDC Os_GetWindowDC(HWND window);
HDC Os_CreateCompatibleDC(HDC dc);
BOOL Os_DeleteDC(HDC dc);
HBITMAP Os_CreateCompatibleBitmap(HDC dc, int width, int height);
// A 32-bit device-independent bitmap of width x height pixels, top row
// first, blue in the low byte; *bits its pixels. Null (and *bits null) when
// it cannot be made.
HBITMAP Os_CreateTopDownBitmap(HDC dc, int width, int height, void** bits);
// Puts width x height pixels of that layout at the device context's top
// left corner; 0 when nothing was put.
int Os_PutTopDownPixels(HDC dc, const u32* pixels, int width, int height);
BOOL Os_StretchBlt(HDC to, int x, int y, int width, int height, HDC from, int fromX, int fromY, int fromWidth,
                   int fromHeight, DWORD rop);
UINT Os_SetTextAlign(HDC dc, UINT align);
BOOL Os_ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const wch* text, UINT length, const INT* dx);
BOOL Os_GetTextExtentPoint32(HDC dc, const wch* text, int length, SIZE* size);
HFONT Os_CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                    DWORD pitchAndFamily, const wch* face);
int Os_ReleaseDC(HWND window, HDC dc);
HDC Os_BeginPaint(HWND window, PAINTSTRUCT* ps);
BOOL Os_EndPaint(HWND window, const PAINTSTRUCT* ps);
int Os_SetBkMode(HDC dc, int mode);
COLORREF Os_SetTextColor(HDC dc, COLORREF colour);
COLORREF Os_SetBkColor(HDC dc, COLORREF colour);
BOOL Os_TextOut(HDC dc, int x, int y, const wch* text, int length);
HBRUSH Os_CreateSolidBrush(COLORREF colour);
HGDIOBJ Os_SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ Os_GetStockObject(int which);
BOOL Os_DeleteObject(HGDIOBJ object);
