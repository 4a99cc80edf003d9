#include <windows.h>

#include "platform/dfw.h"
#include "platform/osui.h"
#include "render/map.h"
#include "render/status.h"
#include "shell/help.h"
#include "shell/vwin.h"

// The help system is the system's HTML help control; the operating-system
// layer loads it when first needed, so that a system without it still runs
// the program.
namespace {

enum { HH_DISPLAY_TOPIC = 0, HH_DISPLAY_INDEX = 2, HH_CLOSE_ALL = 0x12, HH_INITIALIZE = 0x1C, HH_UNINITIALIZE = 0x1D,
       HH_PRETRANSLATEMESSAGE = 0xFD };

DWORD_PTR s_helpWinCookie;

HWND HelpWin_Owner(void) {
  if (HWND d = static_cast<HWND>(Dfw_CurrentDialog())) return d;
  if (g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS && g_mapViews[g_activeViewSlot].window)
    return static_cast<HWND>(g_mapViews[g_activeViewSlot].window);
  if (HWND frame = static_cast<HWND>(Map_GetStatusWindow())) return frame;
  return Os_GetDesktopWindow();
}

}  // namespace

// The help control and the libraries it pulls in took 7-20 ms of the start
// under Wine: its initialise command is given before its first use instead.
// Before that use no help window can be open, and nothing is to be closed.
static int s_started;

static void Help_Start(void) {
  if (s_started) return;
  s_started = 1;
  Os_HtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&s_helpWinCookie));
}

void Help_PlatformInit(void) { s_started = 0; }

void Help_PlatformExit(void) {
  if (s_started) Os_HtmlHelp(nullptr, nullptr, HH_UNINITIALIZE, s_helpWinCookie);
  s_started = 0;
  s_helpWinCookie = 0;
}

void* Help_PlatformShow(const wch* path, const wch* page) {
  if (!path && !s_started) return nullptr;
  Help_Start();
  if (!path) return Os_HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  if (!page) return Os_HtmlHelp(HelpWin_Owner(), path, HH_DISPLAY_INDEX, reinterpret_cast<DWORD_PTR>(u""));
  return Os_HtmlHelp(HelpWin_Owner(), path, HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(page));
}

int Help_PreTranslate(const void* msg) {
  // Before the help system has been started nothing of it is open.
  if (!s_helpWinCookie) return 0;
  return Os_HtmlHelp(nullptr, nullptr, HH_PRETRANSLATEMESSAGE, reinterpret_cast<DWORD_PTR>(msg)) ? 1 : 0;
}
