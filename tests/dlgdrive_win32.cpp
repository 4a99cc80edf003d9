/*
 * Keeps one pending script and a 20 ms timer; the first tick that finds a visible current dialog
 * stops the timer and runs the script once.
 */
#include "tests/dlgdrive_win32.h"

#include <utility>

#include "platform/dfw.h"

namespace {

std::function<void(HWND)> g_script;
UINT_PTR g_timer;

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  HWND d = static_cast<HWND>(Dfw_CurrentDialog());
  if (!d || !IsWindowVisible(d) || !g_script) return;
  KillTimer(nullptr, g_timer);
  g_timer = 0;
  // Cleared before the call, so the script may queue a next one with Test_DriveDialog.
  std::function<void(HWND)> s = std::move(g_script);
  g_script = nullptr;
  s(d);
}

}  // namespace

void Test_DriveDialog(std::function<void(HWND)> script) {
  g_script = std::move(script);
  g_timer = SetTimer(nullptr, 0, 20, OnTimer);
}

void Test_StopDriving(void) {
  if (g_timer) KillTimer(nullptr, g_timer);
  g_timer = 0;
  g_script = nullptr;
}
