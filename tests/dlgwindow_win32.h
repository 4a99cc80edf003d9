// What the Windows tests that run the program's dialogs in their own process
// share: the compositor's store, the program's texts, a visible window that
// stands in for the frame (the dialogs' owner), the info box class, the
// numbered boxes of the program, and a dialog script dropped after each case.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/dfw.h"
#include "platform/msg.h"
#include "platform/msgbox.h"
#include "platform/osui.h"
#include "shell/app.h"
#include "tests/dlgdrive_win32.h"
#include "tests/render_fixture.h"
#include "tests/test_util.h"

struct DlgWindow : RenderStore {
  HWND owner = nullptr;

  static LRESULT CALLBACK OwnerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, msg, wp, lp);
  }

  static void SetUpTestSuite() {
    RenderStore::SetUpTestSuite();
    ASSERT_EQ(0, Test_LoadTexts());
    HINSTANCE inst = GetModuleHandleW(nullptr);
    g_appInstance = inst;
    WNDCLASSW oc = {};
    oc.lpfnWndProc = OwnerProc;
    oc.hInstance = inst;
    oc.lpszClassName = L"OrbaDlgTestOwner";
    RegisterClassW(&oc);
    WNDCLASSW ic = {};
    ic.lpfnWndProc = InfoBoxWndProc;
    ic.hInstance = inst;
    ic.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    ic.lpszClassName = ORBA_CLASS_INFOBOX;
    RegisterClassW(&ic);
    Os_InitCommonControls();
  }

  // A fixture with more to set up calls this first; the case is skipped
  // where no window can be made.
  void SetUp() override {
    RenderStore::SetUp();
    owner = CreateWindowExW(0, L"OrbaDlgTestOwner", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!owner) GTEST_SKIP() << "no window can be made here";
    g_appFrame = owner;
    Msg_SetFrontEnd(&g_msgFrontEnd);
  }

  void TearDown() override {
    Test_StopDriving();
    Dfw_SetHooks(nullptr);
    Msg_SetFrontEnd(nullptr);
    g_appFrame = nullptr;
    if (owner) DestroyWindow(owner);
    RenderStore::TearDown();
  }
};
