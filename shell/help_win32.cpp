#include <windows.h>

#include "platform/dfw.h"
#include "render/map.h"
#include "render/status.h"
#include "shell/help.h"
#include "shell/vwin.h"

// The help system is the system's HTML help control, loaded when first
// needed, so that a system without it still runs the program.
namespace {

enum { HH_DISPLAY_TOPIC = 0, HH_DISPLAY_INDEX = 2, HH_CLOSE_ALL = 0x12, HH_INITIALIZE = 0x1C, HH_UNINITIALIZE = 0x1D };
typedef HWND(WINAPI* HtmlHelpFn)(HWND, LPCWSTR, UINT, DWORD_PTR);

HMODULE s_control;
HtmlHelpFn s_htmlHelp;
DWORD_PTR s_cookie;

HtmlHelpFn HtmlHelp(void) {
  if (!s_control) {
    s_control = LoadLibraryW(L"hhctrl.ocx");
    if (s_control) s_htmlHelp = reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(s_control, "HtmlHelpW")));
  }
  return s_htmlHelp;
}

HWND Owner(void) {
  if (HWND d = static_cast<HWND>(Dfw_CurrentDialog())) return d;
  if (g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS && g_mapViews[g_activeViewSlot].window)
    return static_cast<HWND>(g_mapViews[g_activeViewSlot].window);
  if (HWND frame = static_cast<HWND>(Map_GetStatusWindow())) return frame;
  return GetDesktopWindow();
}

}  // namespace

void Help_PlatformInit(void) {
  if (HtmlHelpFn h = HtmlHelp()) h(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&s_cookie));
}

void Help_PlatformExit(void) {
  if (s_htmlHelp) s_htmlHelp(nullptr, nullptr, HH_UNINITIALIZE, s_cookie);
}

void* Help_PlatformShow(const wch* path, const wch* page) {
  HtmlHelpFn h = HtmlHelp();
  if (!h) return nullptr;
  if (!path) return h(nullptr, nullptr, HH_CLOSE_ALL, 0);
  const LPCWSTR file = reinterpret_cast<LPCWSTR>(path);
  if (!page) return h(Owner(), file, HH_DISPLAY_INDEX, reinterpret_cast<DWORD_PTR>(L""));
  return h(Owner(), file, HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(page));
}
