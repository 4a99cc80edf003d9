#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/statdlg.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/osui.h"

namespace {

// The family name of the operating system by its version: an empty prefix
// and text 18839 for one this table does not know.
const wchar_t* FamilyName(DWORD major, DWORD minor, int* known) {
  *known = 1;
  if (major == 4) return L"NT";
  if (major == 5 && minor == 0) return L"2000";
  if (major == 5) return L"XP";
  if (major == 6 && minor == 0) return L"Vista";
  if (major == 6 && minor == 1) return L"7";
  if (major > 6 || (major == 6 && minor > 1)) return L"++7";
  *known = 0;
  return L"";
}

int StatusInfo_Copy(void* dialog, i32) {
  DlgDesc* desc = Dfw_DialogDesc(static_cast<HWND>(dialog));
  const u8* list = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  const wch* text = list ? static_cast<const wch*>(Dfw_GetPtr(list, 4)) : nullptr;
  if (text && Clip_CopyText(text) == 0) return 1;
  Clip_Empty();
  Msg_ErrorId(367, 8007);
  return 1;
}

// The status list: OK and Cancel both end it with code 1; copy acts inside.
const DfwEvent kStatusEvents[] = {{DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_OK, 1, nullptr},
                                  {DFW_ON_CLICK, 0, DLG_ID_CANCEL, DLG_ID_CANCEL, 1, nullptr},
                                  {DFW_ON_CLICK, 0, STAT_BTN_COPY, STAT_BTN_COPY, 0, StatusInfo_Copy},
                                  {0, 0, 0, 0, 0, nullptr}};

}  // namespace

void Stat_SystemLines(StatWriter* w) {
  Stat_Line(w, u"%s", Lng_GetText(18840));
  OSVERSIONINFOW v = {};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExW(&v);
#pragma GCC diagnostic pop
  int known = 0;
  const wchar_t* family = FamilyName(v.dwMajorVersion, v.dwMinorVersion, &known);
  if (known) Stat_Line(w, u" Win%s", reinterpret_cast<const wch*>(family));
  else Stat_Line(w, u" %s", Lng_GetText(18839));
  Stat_Line(w, u" %u.%u %s", u32(v.dwMajorVersion), u32(v.dwMinorVersion), reinterpret_cast<const wch*>(v.szCSDVersion));
  Stat_Line(w, u" ");
  u64 availPhys = 0, totalVirtual = 0, availVirtual = 0;
  u32 r1 = 0, r2 = 0, bytes = 0, blocks = 0, load = 0;
  const u64 totalPhys = Heap_GetStats(&availPhys, &totalVirtual, &availVirtual, &r1, &r2, &bytes, &blocks, &load);
  const u64 sizes[4] = {totalPhys, availPhys, totalVirtual, availVirtual};
  for (int i = 0; i < 4; ++i)
    Stat_Line(w, u"%s %9u KB (%5u MB)", Lng_GetText(TextId(18841 + i)), u32(sizes[i] >> 10), u32(sizes[i] >> 20));
  Stat_Line(w, u"%s %u%%", Lng_GetText(18845), load);
  Stat_Line(w, u"%s %6u %s %u", Lng_GetText(18846), blocks, Lng_GetText(18847), bytes);
  Stat_Line(w, u" ");
  Stat_Line(w, u"%s", Lng_GetText(18895));
  HDC screen = Os_GetDC(nullptr);
  const int bits = screen ? Os_GetDeviceCaps(screen, BITSPIXEL) * Os_GetDeviceCaps(screen, PLANES) : 0;
  if (screen) Os_ReleaseDC(nullptr, screen);
  Stat_Line(w, u"%s %i", Lng_GetText(18848), bits);
  Stat_Line(w, u"%s %i x %i", Lng_GetText(18849), Os_GetSystemMetrics(SM_CXSCREEN), Os_GetSystemMetrics(SM_CYSCREEN));
}

// The status list: the framework's list with the copy button.
INT_PTR CALLBACK DlgF_StatusInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kStatusEvents);
}

int Stat_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, STAT_DLG, DlgF_StatusInfo, desc); }
