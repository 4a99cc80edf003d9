// The dialog framework on Windows: real dialogs built from descriptors and
// templates, driven with messages from a timer that fires inside their modal
// loops; numbered message boxes; a stack of info boxes; the clipboard lines;
// the cut lengths of the Os_ wrappers. With ORBA_SHOT_DIR set, the dialogs
// shown are also saved there as pictures.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/depdlg.h"
#include "dialogs/dmsgdlg.h"
#include "dialogs/lindlg.h"
#include "dialogs/zugdlg.h"
#include "platform/dfw_win32.h"
#include "model/dep.h"
#include "model/grid.h"
#include "operation/dmsg.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/osui.h"
#include "platform/str.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "platform/msgbox.h"
#include "shell/shell_win32.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/dlgwindow_win32.h"

namespace {

const u32 kTestDialog = 9001;

inline const wchar_t* W(const wch* s) { return reinterpret_cast<const wchar_t*>(s); }

std::u16string TextOf(HWND w) {
  wchar_t buf[1024] = {};
  GetWindowTextW(w, buf, 1024);
  return std::u16string(reinterpret_cast<const char16_t*>(buf));
}

std::u16string ItemText(HWND d, int id) { return TextOf(GetDlgItem(d, id)); }

void Click(HWND d, int id) { SendMessageW(GetDlgItem(d, id), BM_CLICK, 0, 0); }

// The key as the message-filter hook forwards it: its result says whether the
// dialog handled it.
LRESULT ForwardKey(HWND d, int vk) { return SendMessageW(d, WM_APP_DLGKEY2, WPARAM(vk), 0); }

void Type(HWND edit, const char* s) {
  for (; *s; ++s) SendMessageW(edit, WM_CHAR, WPARAM(*s), 0);
}

// Saves the window as a 24-bit BMP in ORBA_SHOT_DIR, when set.
void Shot(HWND w, const char* name) {
  const char* dir = getenv("ORBA_SHOT_DIR");
  if (!dir || !w) return;
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
  RECT r;
  GetWindowRect(w, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = DWORD((width * 3 + 3) & ~3), size = stride * DWORD(height);
  BITMAPFILEHEADER fh = {0x4D42, DWORD(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                         DWORD(sizeof fh + sizeof bi.bmiHeader)};
  std::string path = std::string(dir) + "\\" + name + ".bmp";
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    fwrite(bits, size, 1, f);
    fclose(f);
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

u32 g_helpTopic;
void ShowHelp(u32 topic) { g_helpTopic = topic; }

// ---------------------------------------------------------------- fixture
struct DfwWindow : DlgWindow {
  void SetUp() override {
    DlgWindow::SetUp();
    Wire_InstallFrameworkHooks();
    Msg_ResetLast();
    Dfw_SetHelpHook(ShowHelp);
    g_helpTopic = 0;
  }

  void TearDown() override {
    Dfw_SetHelpHook(nullptr);
    Clip_SetWindow(nullptr);
    DlgWindow::TearDown();
  }
};

// The descriptor of the test dialog, over buffers the test keeps.
struct TestDesc {
  u8 bytes[300];
  wch number[4] = u"42";
  wch name[10] = u"name";
  wch items[64];
  u32 pictures[4] = {1024, 2048, 3072, 4096};
  u8* radio0;
  u8* radio1;
  u8* check0;
  u8* check1;
  u8* chooser;
  u8* list;

  TestDesc() {
    const wch block[] = u"000001Zeta\0" u"000002alpha\0" u"000003 Beta\0";
    Mem_CopyWide(items, block, i32(sizeof block / sizeof(wch)));
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitleString(&b, u"Descriptor dialog", 1234, 140);
    Dfw_AddStaticString(&b, 190, u"Number:");
    Dfw_AddStaticString(&b, 192, u"Name:");
    Dfw_AddEdit(&b, 140, number, 4, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 99);
    Dfw_AddEdit(&b, 141, name, 10, 0, 0, 0);
    list = Dfw_AddList(&b, 106, items, DLG_LIST_SORT);
    radio0 = Dfw_AddRadio(&b, 400, 17021, DLG_BUTTON_CHECKED);
    radio1 = Dfw_AddRadio(&b, 401, 17022, 0);
    check0 = Dfw_AddCheck(&b, 470, 17023, 0);
    check1 = Dfw_AddCheck(&b, 471, 17024, DLG_BUTTON_CHECKED | DLG_BUTTON_DISABLED);
    DlgChooser fields = {};
    fields.x = 135;
    fields.y = 120;
    fields.height = 40;
    fields.count = 4;
    fields.page = 2;
    fields.table = pictures;
    fields.flags = DLG_PIC_NAME;
    fields.nameControl = 191;
    chooser = Dfw_AddChooser(&b, &fields);
    Dfw_AddButton(&b, DLG_OK);
    Dfw_AddButton(&b, DLG_CANCEL);
    Dfw_AddButton(&b, DLG_HELP);
    EXPECT_EQ(0, Dfw_BuildEnd(&b));
  }
};

// ---------------------------------------------------------------- tests
TEST_F(DfwWindow, OkReadsTheFieldsBackIntoTheCallersBuffers) {
  TestDesc t;
  int checked = 0;
  Test_DriveDialog([&](HWND d) {
    checked = 1;
    EXPECT_EQ(u"Descriptor dialog", TextOf(d));
    EXPECT_EQ(u"42", ItemText(d, 140));
    EXPECT_EQ(Lng_GetText(17021), ItemText(d, 400));
    EXPECT_EQ(Lng_GetText(DFW_TEXT_OK), ItemText(d, 1));
    EXPECT_EQ(Lng_GetText(DFW_TEXT_HELP), ItemText(d, 100));
    EXPECT_EQ(GetDlgItem(d, 140), GetFocus());  // the title record's focus control
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 471)));

    // Spin keys as the filter hook forwards them, and the spin bar.
    EXPECT_EQ(1, ForwardKey(d, VK_UP));
    EXPECT_EQ(u"43", ItemText(d, 140));
    EXPECT_EQ(1, ForwardKey(d, VK_NEXT));
    EXPECT_EQ(u"33", ItemText(d, 140));
    SetDlgItemTextW(d, 140, L"99");
    EXPECT_EQ(1, ForwardKey(d, VK_UP));
    EXPECT_EQ(u"0", ItemText(d, 140));
    SendMessageW(d, WM_VSCROLL, SB_LINEDOWN, LPARAM(GetDlgItem(d, 290)));
    EXPECT_EQ(u"99", ItemText(d, 140));
    SendMessageW(d, WM_VSCROLL, SB_LINEUP, LPARAM(GetDlgItem(d, 290)));
    SendMessageW(d, WM_VSCROLL, SB_PAGEUP, LPARAM(GetDlgItem(d, 290)));
    EXPECT_EQ(u"10", ItemText(d, 140));
    // A field without a spin range does not take the key.
    SetFocus(GetDlgItem(d, 141));
    EXPECT_EQ(0, ForwardKey(d, VK_UP));

    // Typing stops at the buffer size - 1.
    HWND name = GetDlgItem(d, 141);
    SetWindowTextW(name, L"");
    Type(name, "abcdefghijkl");
    EXPECT_EQ(u"abcdefghi", ItemText(d, 141));
    Dfw_ShowRemainingChars(d, t.bytes, 141, 192);
    EXPECT_EQ(u"0 " + std::u16string(Lng_GetText(DFW_TEXT_CHARS_LEFT)), ItemText(d, 192));
    SetWindowTextW(name, L"abc");
    Dfw_ShowRemainingChars(d, t.bytes, 141, 192);
    EXPECT_EQ(u"6 " + std::u16string(Lng_GetText(DFW_TEXT_CHARS_LEFT)), ItemText(d, 192));
    SetWindowTextW(name, L"abcdefghi");

    // The list was sorted and filled; a typed letter selects by initial.
    HWND list = GetDlgItem(d, 106);
    EXPECT_EQ(3, SendMessageW(list, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, SendMessageW(list, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(LRESULT(Dfw_ListItemText(t.list, 0)), SendMessageW(list, LB_GETITEMDATA, 0, 0));
    EXPECT_EQ(std::u16string(u"000002alpha"), Dfw_ListItemText(t.list, 0));
    SetFocus(list);
    SendMessageW(list, WM_CHAR, '0', 0);  // every item here begins with its digits
    EXPECT_EQ(1, SendMessageW(list, LB_GETCURSEL, 0, 0));
    SendMessageW(list, WM_CHAR, 'q', 0);
    EXPECT_EQ(1, SendMessageW(list, LB_GETCURSEL, 0, 0));

    Click(d, 401);
    Click(d, 470);
    // The range bar steps the chooser.
    SendMessageW(d, WM_VSCROLL, SB_LINEDOWN, LPARAM(GetDlgItem(d, 340)));
    SendMessageW(d, WM_VSCROLL, SB_PAGEDOWN, LPARAM(GetDlgItem(d, 340)));
    EXPECT_EQ(3u, Dfw_Get32(t.chooser, 16));
    SendMessageW(d, WM_VSCROLL, SB_LINEDOWN, LPARAM(GetDlgItem(d, 340)));
    EXPECT_EQ(0u, Dfw_Get32(t.chooser, 16));  // past the last choice: the first
    SendMessageW(d, WM_VSCROLL, SB_LINEDOWN, LPARAM(GetDlgItem(d, 340)));

    Click(d, 100);
    EXPECT_EQ(1234u, g_helpTopic);
    Shot(d, "dfw_dialog");
    Click(d, 1);
  });
  EXPECT_EQ(DLG_RESULT_OK, Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, t.bytes));
  EXPECT_EQ(1, checked);
  EXPECT_EQ(std::u16string(u"10"), t.number);
  EXPECT_EQ(std::u16string(u"abcdefghi"), t.name);
  EXPECT_EQ(0, t.radio0[6]);
  EXPECT_EQ(DLG_BUTTON_CHECKED, t.radio1[6]);
  EXPECT_EQ(DLG_BUTTON_CHECKED, t.check0[6]);
  EXPECT_EQ(DLG_BUTTON_CHECKED | DLG_BUTTON_DISABLED, t.check1[6]);  // keeps its own disabled bit
  EXPECT_EQ(1u, Dfw_Get32(t.chooser, 16));
  EXPECT_EQ(-1, Dfw_NestingLevel());
  EXPECT_EQ(nullptr, Dfw_CurrentDialog());
}

// The selection of an edit field as (start, end).
std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  return {start, end};
}

// A field that has the focus when the dialog opens, or that Tab reaches, has
// its whole text selected, so what the user types replaces the old value
// (a filled-in time "6:00" must not become "6:006:10").
TEST_F(DfwWindow, AFieldFocusedOnOpeningOrReachedByTabHasItsTextSelected) {
  TestDesc t;
  std::pair<DWORD, DWORD> onOpen, afterTab;
  HWND afterTabFocus = nullptr, second = nullptr;
  Test_DriveDialog([&](HWND d) {
    onOpen = Selection(GetDlgItem(d, 140));
    Type(GetDlgItem(d, 140), "7");
    // Tab as the modal loop hands it to the dialog manager.
    MSG m = {GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    IsDialogMessageW(d, &m);
    afterTabFocus = GetFocus();
    second = GetDlgItem(d, 141);
    afterTab = Selection(GetDlgItem(d, 141));
    Type(GetDlgItem(d, 141), "new");
    Click(d, 1);
  });
  EXPECT_EQ(DLG_RESULT_OK, Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, t.bytes));
  EXPECT_EQ(std::make_pair(DWORD(0), DWORD(2)), onOpen) << "the opening field's \"42\" is selected";
  EXPECT_EQ(std::u16string(u"7"), t.number);
  EXPECT_EQ(second, afterTabFocus);
  EXPECT_EQ(std::make_pair(DWORD(0), DWORD(4)), afterTab) << "the field Tab reached has its \"name\" selected";
  EXPECT_EQ(std::u16string(u"new"), t.name);
}

TEST_F(DfwWindow, CancelAndClosingLeaveTheCallersBuffersAlone) {
  for (int how = 0; how < 3; ++how) {
    TestDesc t;
    Test_DriveDialog([&](HWND d) {
      SetDlgItemTextW(d, 140, L"7");
      SetDlgItemTextW(d, 141, L"changed");
      Click(d, 401);
      Click(d, 470);
      if (how == 0) Click(d, 2);
      if (how == 1) SendMessageW(d, WM_CLOSE, 0, 0);  // the system menu's close
      if (how == 2) SendMessageW(d, WM_COMMAND, DLG_ID_EXTRA, 0);
    });
    EXPECT_EQ(DLG_RESULT_CANCEL, Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, t.bytes)) << how;
    EXPECT_EQ(std::u16string(u"42"), t.number) << how;
    EXPECT_EQ(std::u16string(u"name"), t.name) << how;
    EXPECT_EQ(DLG_BUTTON_CHECKED, t.radio0[6]) << how;
    EXPECT_EQ(0, t.radio1[6]) << how;
    EXPECT_EQ(0, t.check0[6]) << how;
  }
}

TEST_F(DfwWindow, EndCodesPassThroughAndOthersAreIgnored) {
  const struct {
    WPARAM command;
    int result;
  } cases[] = {{120, 120}, {137, 137}, {103, 103}, {6, DLG_RESULT_YES}, {7, DLG_RESULT_NO}};
  for (const auto& c : cases) {
    TestDesc t;
    Test_DriveDialog([&](HWND d) {
      SendMessageW(d, WM_COMMAND, 110, 0);  // not an end code: the dialog stays
      SendMessageW(d, WM_COMMAND, 106, 0);
      EXPECT_TRUE(IsWindow(d));
      SetDlgItemTextW(d, 141, L"kept");
      SendMessageW(d, WM_COMMAND, c.command, 0);
    });
    EXPECT_EQ(c.result, Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, t.bytes)) << c.command;
    EXPECT_EQ(std::u16string(u"kept"), t.name) << c.command;
  }
  // Refused at once: no template, no procedure, no owner at all.
  TestDesc t;
  EXPECT_EQ(1, Dfw_RunModal(owner, 0, DlgF_Einfach, t.bytes));
  EXPECT_EQ(1, Dfw_RunModal(owner, kTestDialog, nullptr, t.bytes));
  g_appFrame = nullptr;
  EXPECT_EQ(1, Dfw_RunModal(nullptr, kTestDialog, DlgF_Einfach, t.bytes));
  // A template that does not exist fails as a closed dialog.
  EXPECT_EQ(1, Dfw_RunModal(owner, 8999, DlgF_Einfach, t.bytes));
  EXPECT_EQ(-1, Dfw_NestingLevel());
}

TEST_F(DfwWindow, KeysGivenToADialogEndItWithTheirCodesAndKeepTheInput) {
  const DfwKeyEnd days = {VK_F2, VK_F8, 131};
  const struct {
    const DfwKeyEnd* keys;
    int vk, result;
  } cases[] = {{&days, VK_F2, 131}, {&days, VK_F5, 134}, {&days, VK_F8, 137}, {nullptr, VK_F5, DLG_RESULT_CANCEL},
               {&days, VK_F9, DLG_RESULT_CANCEL}};
  for (const auto& c : cases) {
    TestDesc t;
    Test_DriveDialog([&](HWND d) {
      SetDlgItemTextW(d, 141, L"kept");
      ForwardKey(d, c.vk);
      // A key that ends nothing leaves the dialog open: Cancel ends it.
      if (IsWindow(d) && c.result == DLG_RESULT_CANCEL) SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(c.result, Dfw_RunDescKeys(kTestDialog, t.bytes, c.keys)) << c.vk;
    EXPECT_EQ(std::u16string(c.result == DLG_RESULT_CANCEL ? u"name" : u"kept"), t.name) << c.vk;
  }
}

// A form checked where it stands: the name "good" passes, any other is
// refused with the focus on the name field.
struct StandingForm {
  i32 focus;
  wch name[10];
  int applied;
};
int BuildStanding(DlgBuild* b, StandingForm* f) {
  Dfw_AddTitleString(b, u"Checked where it stands", 0, 140);
  Dfw_AddEdit(b, 141, f->name, 10, 0, 0, 0);
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_CANCEL);
  return Dfw_BuildEnd(b);
}
int ApplyStanding(StandingForm* f) {
  ++f->applied;
  return std::u16string(f->name) == u"good" ? DFW_FORM_STORED : Dfw_FormAgain(&f->focus, 141);
}

// A refused OK keeps the same window open on the field at fault; a passing
// OK ends it, and the runner takes its answer without applying again.
TEST_F(DfwWindow, AFormCheckedWhereItStandsStaysOpenOnARefusedOk) {
  const DfwForm<StandingForm> steps = {kTestDialog, nullptr, BuildStanding, nullptr, ApplyStanding, nullptr, nullptr};
  StandingForm f = {140, u"", 0};
  HWND field = nullptr, focused = nullptr;
  bool stayed = false;
  Test_DriveDialog([&](HWND d) {
    SetDlgItemTextW(d, 141, L"bad");
    SendMessageW(d, WM_COMMAND, IDOK, 0);
    stayed = IsWindow(d) && Dfw_CurrentDialog() == d;
    field = GetDlgItem(d, 141);
    focused = GetFocus();
    SetDlgItemTextW(d, 141, L"good");
    SendMessageW(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(DFW_FORM_STORED, Dfw_RunFormOpen(&steps, &f));
  EXPECT_TRUE(stayed) << "the refused form stays open";
  EXPECT_NE(nullptr, field);
  EXPECT_EQ(field, focused) << "on the field the check named";
  EXPECT_EQ(2, f.applied) << "each OK applied once, none after the window closed";
  EXPECT_EQ(u"good", std::u16string(f.name));
  EXPECT_EQ(nullptr, Dfw_OpenCheck()) << "the runner puts the check before it back";
  // Cancel after a refusal: nothing is applied after the window closed.
  f = {140, u"", 0};
  Test_DriveDialog([&](HWND d) {
    SetDlgItemTextW(d, 141, L"bad");
    SendMessageW(d, WM_COMMAND, IDOK, 0);
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(DFW_FORM_CANCELLED, Dfw_RunFormOpen(&steps, &f));
  EXPECT_EQ(1, f.applied);
}

// ---------------------------------------------------------------- events
// What the rows of the test dialog's events saw, in order.
std::vector<std::string> g_seen;
int Seen(const char* what, i32 control) {
  g_seen.push_back(std::string(what) + " " + std::to_string(control));
  return 1;
}
int SeenSelect(void*, i32 c) { return Seen("select", c); }
int SeenDouble(void*, i32 c) { return Seen("double", c); }
int SeenClick(void*, i32 c) { return Seen("click", c); }
int SeenChange(void*, i32 c) { return Seen("change", c); }
int SeenListKey(void*, i32 c) { return Seen("list key", c); }
int SeenScroll(void*, i32 c) { return Seen("scroll", c); }

const DfwEvent kTestEvents[] = {{DFW_ON_SELECT, 0, 106, 106, 0, SeenSelect},
                                {DFW_ON_DOUBLE_CLICK, 0, 106, 106, 106, SeenDouble},
                                {DFW_ON_CLICK, 0, 400, 401, 0, SeenClick},
                                {DFW_ON_CHANGE, 0, 141, 141, 0, SeenChange},
                                {DFW_ON_KEY, DFW_EVENT_IF_ENABLED, VK_F5, VK_F5, DLG_ID_OK, nullptr},
                                {DFW_ON_LIST_KEY, 0, VK_F7, VK_F7, 137, SeenListKey},
                                {DFW_ON_SCROLL, 0, 290, 290, 0, SeenScroll},
                                {0, 0, 0, 0, 0, nullptr}};

// A window half with no event code of its own: the table does it all.
INT_PTR CALLBACK EventDialog(HWND d, UINT m, WPARAM w, LPARAM l) { return Dfw_HandleWithEvents(d, m, w, l, kTestEvents); }

// The events of a real dialog's controls reach their rows through the
// generic procedure: the row acts, and ends the dialog with its code or
// leaves it open (then Cancel ends it).
TEST_F(DfwWindow, TheEventsOfADialogsControlsRunTheirRows) {
  auto command = [](HWND d, int id, int notify) {
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, notify), LPARAM(GetDlgItem(d, id)));
  };
  const struct {
    const char* what;
    std::function<void(HWND)> act;
    int result;
    std::vector<std::string> seen;
  } cases[] = {
      {"nothing", [](HWND) {}, DLG_RESULT_CANCEL, {}},
      {"a selection", [&](HWND d) { command(d, 106, LBN_SELCHANGE); }, DLG_RESULT_CANCEL, {"select 106"}},
      // Every row of the test list begins with a 0.
      {"a typed letter", [](HWND d) { SendMessageW(GetDlgItem(d, 106), WM_CHAR, '0', 0); }, DLG_RESULT_CANCEL,
       {"select 106"}},
      {"a letter of no row", [](HWND d) { SendMessageW(GetDlgItem(d, 106), WM_CHAR, 'q', 0); }, DLG_RESULT_CANCEL, {}},
      {"a double click", [&](HWND d) { command(d, 106, LBN_DBLCLK); }, 106, {"double 106"}},
      {"a radio", [](HWND d) { Click(d, 401); }, DLG_RESULT_CANCEL, {"click 401"}},
      {"a check box no row serves", [](HWND d) { Click(d, 470); }, DLG_RESULT_CANCEL, {}},
      {"a typed name", [](HWND d) { SetDlgItemTextW(d, 141, L"kept"); }, DLG_RESULT_CANCEL, {"change 141"}},
      {"a key", [](HWND d) { EXPECT_EQ(1, ForwardKey(d, VK_F5)); }, DLG_RESULT_OK, {}},
      {"a key of a disabled button",
       [](HWND d) {
         EnableWindow(GetDlgItem(d, IDOK), FALSE);
         EXPECT_EQ(1, ForwardKey(d, VK_F5));
       },
       DLG_RESULT_CANCEL, {}},
      {"a key in the list", [](HWND d) { SendMessageW(GetDlgItem(d, 106), WM_KEYDOWN, VK_F7, 0); }, 137,
       {"list key " + std::to_string(VK_F7)}},
      {"the same key outside it", [](HWND d) { EXPECT_EQ(0, ForwardKey(d, VK_F7)); }, DLG_RESULT_CANCEL, {}},
      {"a spin bar", [](HWND d) { SendMessageW(d, WM_VSCROLL, SB_LINEUP, LPARAM(GetDlgItem(d, 290))); },
       DLG_RESULT_CANCEL, {"scroll 290"}},
  };
  for (const auto& c : cases) {
    TestDesc t;
    g_seen.clear();
    std::vector<std::string> opening;
    Test_DriveDialog([&](HWND d) {
      // Filling the fields is a change too: the rows serve from the start.
      opening = g_seen;
      g_seen.clear();
      c.act(d);
      if (c.result == DLG_RESULT_CANCEL) SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(c.result, Dfw_RunModal(owner, kTestDialog, EventDialog, t.bytes)) << c.what;
    EXPECT_EQ(std::vector<std::string>{"change 141"}, opening) << c.what;
    EXPECT_EQ(c.seen, g_seen) << c.what;
  }
  // Without its table the same dialog serves no event.
  TestDesc t;
  g_seen.clear();
  Test_DriveDialog([&](HWND d) {
    command(d, 106, LBN_DBLCLK);
    Click(d, 401);
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(DLG_RESULT_CANCEL, Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, t.bytes));
  EXPECT_TRUE(g_seen.empty());
}

// The open row runs once, after the framework filled the dialog; an act
// that answers 0 keeps the focus it set.
std::vector<std::u16string> g_openSaw;
int OpenSeesName(void* dialog, i32) {
  wchar_t text[16] = {};
  GetDlgItemTextW(static_cast<HWND>(dialog), 141, text, 16);
  g_openSaw.push_back(std::u16string(reinterpret_cast<const char16_t*>(text)));
  return 1;
}
int OpenFocusesList(void* dialog, i32 control) {
  OpenSeesName(dialog, control);
  SetFocus(GetDlgItem(static_cast<HWND>(dialog), 106));
  return 0;
}
const DfwEvent kOpenSees[] = {{DFW_ON_OPEN, 0, 0, 0, 0, OpenSeesName}, {0, 0, 0, 0, 0, nullptr}};
const DfwEvent kOpenFocuses[] = {{DFW_ON_OPEN, 0, 0, 0, 0, OpenFocusesList}, {0, 0, 0, 0, 0, nullptr}};
INT_PTR CALLBACK OpenSeesDialog(HWND d, UINT m, WPARAM w, LPARAM l) { return Dfw_HandleWithEvents(d, m, w, l, kOpenSees); }
INT_PTR CALLBACK OpenFocusesDialog(HWND d, UINT m, WPARAM w, LPARAM l) {
  return Dfw_HandleWithEvents(d, m, w, l, kOpenFocuses);
}

TEST_F(DfwWindow, TheOpenRowRunsOnceTheDialogIsFilled) {
  const struct {
    DLGPROC proc;
    int focus;  // the control with the focus as the dialog stands open
  } cases[] = {{OpenSeesDialog, 140}, {OpenFocusesDialog, 106}};
  for (const auto& c : cases) {
    TestDesc t;
    g_openSaw.clear();
    int focus = 0;
    Test_DriveDialog([&](HWND d) {
      focus = GetDlgCtrlID(GetFocus());
      SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(DLG_RESULT_CANCEL, Dfw_RunModal(owner, kTestDialog, c.proc, t.bytes));
    EXPECT_EQ(std::vector<std::u16string>{u"name"}, g_openSaw) << c.focus;
    EXPECT_EQ(c.focus, focus);
  }
}

// A list whose rows the framework cannot search by their initials finds
// the row of a typed letter itself; moving the selection is a selection.
int SelectLastOnQ(void* dialog, i32 letter) {
  if (letter == 'q') SendDlgItemMessageW(static_cast<HWND>(dialog), 106, LB_SETCURSEL, 2, 0);
  return 1;
}
const DfwEvent kOwnLetters[] = {{DFW_ON_LETTER, 0, 'a', 'z', 0, SelectLastOnQ},
                                {DFW_ON_LETTER, 0, '!', '/', 0, nullptr},  // these do not move it
                                {DFW_ON_SELECT, 0, 106, 106, 0, SeenSelect},
                                {0, 0, 0, 0, 0, nullptr}};
INT_PTR CALLBACK OwnLetterDialog(HWND d, UINT m, WPARAM w, LPARAM l) { return Dfw_HandleWithEvents(d, m, w, l, kOwnLetters); }

TEST_F(DfwWindow, ALetterRowFindsTheRowOfATypedLetter) {
  const struct {
    wchar_t letter;
    LRESULT row;
    std::vector<std::string> seen;
  } cases[] = {{L'q', 2, {"select 106"}},
               {L'b', 0, {}},
               {L'!', 0, {}},
               // No row: the framework finds the next row by its initial.
               {L'0', 1, {"select 106"}}};
  for (const auto& c : cases) {
    TestDesc t;
    LRESULT row = -1;
    Test_DriveDialog([&](HWND d) {
      g_seen.clear();
      SendMessageW(GetDlgItem(d, 106), WM_CHAR, c.letter, 0);
      row = SendDlgItemMessageW(d, 106, LB_GETCURSEL, 0, 0);
      SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    Dfw_RunModal(owner, kTestDialog, OwnLetterDialog, t.bytes);
    EXPECT_EQ(c.row, row) << char(c.letter);
    EXPECT_EQ(c.seen, g_seen) << char(c.letter);
  }
}

TEST_F(DfwWindow, TheEleventhNestedDialogIsRefused) {
  TestDesc t;
  int inner = -1, box = -1;
  Test_DriveDialog([&](HWND d) {
    // Nine more levels in use: this dialog is the tenth open one.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(0, Dfw_EnterNesting());
    TestDesc u;
    inner = Dfw_RunModal(d, kTestDialog, DlgF_Einfach, u.bytes);
    box = Msg_ErrorId(212, 8005);
    for (int i = 0; i < 9; ++i) Dfw_LeaveNesting();
    Click(d, 1);
  });
  EXPECT_EQ(DLG_RESULT_OK, Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, t.bytes));
  EXPECT_EQ(1, inner);
  EXPECT_EQ(1, box);
}

TEST_F(DfwWindow, ListsRefillAfterARemovalAndStopAtARefusedItem) {
  TestDesc t;
  Test_DriveDialog([&](HWND d) {
    HWND list = GetDlgItem(d, 106);
    ASSERT_EQ(0, Dfw_DeleteListItem(d, t.list, 0));
    EXPECT_EQ(2, SendMessageW(list, LB_GETCOUNT, 0, 0));
    // The control holds the items' new addresses.
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(LRESULT(Dfw_ListItemText(t.list, i)), SendMessageW(list, LB_GETITEMDATA, i, 0));
    EXPECT_EQ(0, SendMessageW(list, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(1, Dfw_DeleteListItem(d, t.list, 5));
    Click(d, 2);
  });
  Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, t.bytes);
}

// The pick list on the real list control: OK and a double click take the
// selected row's key (in the block, or the item data of a list its window
// half fills), Cancel, closing and a block without keys take none.
TEST_F(DfwWindow, APickListTakesTheSelectedRowsKeyOnOkOrADoubleClick) {
  const wch plain[] = u"000001Zeta\0" u"000002alpha\0" u"000003 Beta\0";
  wch keyed[64];
  ASSERT_EQ(3, Dfw_KeyListItems(plain, keyed));
  const struct {
    u32 flags;  // of the list record; ~0u: the descriptor holds no list
    int row;
    WPARAM command;
    u32 key;
  } cases[] = {
      {DLG_LIST_KEYED, 1, IDOK, 2},
      {DLG_LIST_KEYED, 2, MAKEWPARAM(106, LBN_DBLCLK), 3},
      {DLG_LIST_KEYED, 0, IDCANCEL, 0},
      {DLG_LIST_KEYED, 0, 0, 0},  // closed by its window's close box
      {0, 1, IDOK, 0},
      {~0u, 1, IDOK, 0x40000123},
      {~0u, 0, MAKEWPARAM(106, LBN_DBLCLK), 7},
  };
  for (const auto& c : cases) {
    wch block[64];
    const int isKeyed = (c.flags & DLG_LIST_KEYED) != 0;
    Mem_CopyWide(block, isKeyed ? keyed : plain, isKeyed ? 64 : i32(sizeof plain / sizeof(wch)));
    u8 bytes[100];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitleString(&b, u"Pick list", 1234, 106);
    if (c.flags != ~0u) Dfw_AddList(&b, 106, block, c.flags);
    Dfw_AddButton(&b, DLG_OK);
    Dfw_AddButton(&b, DLG_CANCEL);
    ASSERT_EQ(0, Dfw_BuildEnd(&b));
    Test_DriveDialog([&](HWND d) {
      HWND list = GetDlgItem(d, 106);
      if (c.flags == ~0u) {
        // The window half's own rows: their item data are the keys.
        for (LPARAM data : {LPARAM(7), LPARAM(0x40000123)}) SendMessageW(list, LB_ADDSTRING, 0, data);
      }
      SendMessageW(list, LB_SETCURSEL, WPARAM(c.row), 0);
      if (c.command) SendMessageW(d, WM_COMMAND, c.command, LPARAM(list));
      else SendMessageW(d, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(c.key, Dfw_RunPickList(kTestDialog, bytes)) << c.flags << " " << c.row << " " << c.command;
    EXPECT_EQ(-1, Dfw_NestingLevel());
  }
}

// Procedures a template table can name: each counts its openings and passes
// everything on (A and B to the generic procedure, P to the pick list's).
int g_opened[3];
template <int N>
INT_PTR CALLBACK CountingProc(HWND d, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) ++g_opened[N];
  return N == 2 ? DlgF_PickList(d, message, w, l) : DlgF_Einfach(d, message, w, l);
}

// The runners a module calls find the template's own procedure in the table
// start-up fills (the last row for a template wins) and use the framework's
// procedure for a template without a row; keys and pick list keys still work
// through an own procedure.
TEST_F(DfwWindow, TheRunnersUseTheProcedureTheTemplateTableNames) {
  enum { RUN_DESC, RUN_KEYS, RUN_PICK };
  const DfwTemplateProc a = {kTestDialog, CountingProc<0>}, b = {kTestDialog, CountingProc<1>},
                        other = {kTestDialog + 1, CountingProc<1>}, pick = {kTestDialog, CountingProc<2>};
  const DfwTemplateProc both[] = {a, b};
  const DfwKeyEnd days = {VK_F2, VK_F8, 131};
  const struct {
    const char* what;
    const DfwTemplateProc* rows;
    i32 count;
    int runner;
    int opened[3];
  } cases[] = {
      {"no table", nullptr, 0, RUN_DESC, {0, 0, 0}},
      {"a row of another template", &other, 1, RUN_DESC, {0, 0, 0}},
      {"its row", &a, 1, RUN_DESC, {1, 0, 0}},
      {"the later row", both, 2, RUN_DESC, {0, 1, 0}},
      {"with keys", &a, 1, RUN_KEYS, {1, 0, 0}},
      {"a pick list", &pick, 1, RUN_PICK, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    Dfw_SetTemplateProcs(c.rows, c.count);
    for (int& n : g_opened) n = 0;
    TestDesc t;
    Test_DriveDialog([&](HWND d) {
      SetDlgItemTextW(d, 141, L"typed");
      if (c.runner == RUN_KEYS) ForwardKey(d, VK_F5);
      else Click(d, 1);
    });
    switch (c.runner) {
      case RUN_DESC: EXPECT_EQ(DLG_RESULT_OK, Dfw_RunDesc(kTestDialog, t.bytes)) << c.what; break;
      case RUN_KEYS: EXPECT_EQ(134, Dfw_RunDescKeys(kTestDialog, t.bytes, &days)) << c.what; break;
      // The test dialog's list holds addresses, not keys: OK takes none.
      default: EXPECT_EQ(0u, Dfw_RunPickList(kTestDialog, t.bytes)) << c.what;
    }
    EXPECT_EQ(std::u16string(u"typed"), t.name) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.opened[i], g_opened[i]) << c.what << " procedure " << i;
  }
  Dfw_SetTemplateProcs(nullptr, 0);
}

// A list box that takes no more than 499 items.
WNDPROC g_listProc;
LRESULT CALLBACK SmallList(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == LB_ADDSTRING && CallWindowProcW(g_listProc, w, LB_GETCOUNT, 0, 0) >= 499) return LB_ERRSPACE;
  return CallWindowProcW(g_listProc, w, msg, wp, lp);
}
HHOOK g_cbt;
LRESULT CALLBACK SubclassLists(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND) {
    const CBT_CREATEWNDW* c = reinterpret_cast<const CBT_CREATEWNDW*>(lp);
    if (c->lpcs->hMenu == reinterpret_cast<HMENU>(106))
      g_listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(HWND(wp), GWLP_WNDPROC, LONG_PTR(SmallList)));
  }
  return CallNextHookEx(g_cbt, code, wp, lp);
}

TEST_F(DfwWindow, AListThatRefusesItsFiveHundredthItemWarnsOnce) {
  std::vector<wch> block;
  for (int i = 0; i < 600; ++i) {
    const std::u16string item = u"item" + std::u16string(1, wch(u'A' + i % 26));
    block.insert(block.end(), item.begin(), item.end());
    block.push_back(0);
  }
  block.push_back(0);
  u8 bytes[64];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  u8* list = Dfw_AddList(&b, 106, block.data(), 0);
  Dfw_AddButton(&b, DLG_OK);
  Dfw_BuildEnd(&b);
  Msg_SetFrontEnd(nullptr);  // the warning is recorded, not shown
  g_cbt = SetWindowsHookExW(WH_CBT, SubclassLists, nullptr, GetCurrentThreadId());
  LRESULT count = -1;
  Test_DriveDialog([&](HWND d) {
    count = SendDlgItemMessageW(d, 106, LB_GETCOUNT, 0, 0);
    Click(d, 1);
  });
  Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, bytes);
  UnhookWindowsHookEx(g_cbt);
  EXPECT_EQ(499, count);
  EXPECT_EQ(1u, Msg_Count());
  EXPECT_EQ(u32(DFW_MSG_LIST_FULL), Msg_LastNumber());
  EXPECT_EQ(600, Dfw_ListItemCount(list));
}

TEST_F(DfwWindow, MessageBoxesAreNumberedFrameworkDialogs) {
  int seen = 0;
  Test_DriveDialog([&](HWND d) {
    seen = 1;
    EXPECT_EQ(std::u16string(Lng_GetText(8000)) + u" " + Lng_GetText(8040) + u"212", TextOf(d));
    EXPECT_EQ(Lng_GetText(8005), ItemText(d, IDC_MSG_TEXT));
    EXPECT_EQ(Lng_GetText(DFW_TEXT_OK), ItemText(d, 1));
    Click(d, IDC_HELP_BUTTON);
    EXPECT_EQ(50212u, g_helpTopic);
    Shot(d, "msg_error");
    Click(d, 1);
  });
  EXPECT_EQ(DLG_RESULT_OK, Msg_ErrorId(212, 8005));
  EXPECT_EQ(1, seen);

  const struct {
    int button;
    int result;
  } answers[] = {{IDYES, 3}, {IDNO, 4}, {IDCANCEL, 1}};
  for (const auto& a : answers) {
    Test_DriveDialog([&](HWND d) {
      EXPECT_EQ(Lng_GetText(DFW_TEXT_YES), ItemText(d, IDYES));
      EXPECT_EQ(Lng_GetText(DFW_TEXT_NO), ItemText(d, IDNO));
      if (a.button == IDYES) Shot(d, "msg_question");
      Click(d, a.button);
    });
    EXPECT_EQ(a.result, Msg_Ask(346, u"Save the changes?", 0)) << a.button;
  }

  // A box shown from inside a dialog belongs to that dialog.
  TestDesc t;
  HWND boxOwner = nullptr;
  Test_DriveDialog([&](HWND d) {
    Test_DriveDialog([&](HWND box) {
      boxOwner = GetWindow(box, GW_OWNER);
      Click(box, 1);
    });
    Msg_WarnText(770, u"inner");
    EXPECT_EQ(d, boxOwner);
    Click(d, 2);
  });
  Dfw_RunModal(owner, kTestDialog, DlgF_Einfach, t.bytes);
}

int IsInfoBox(HWND w) {
  wchar_t cls[64];
  GetClassNameW(w, cls, 64);
  return wcscmp(cls, ORBA_CLASS_INFOBOX) == 0;
}

BOOL CALLBACK CountInfoBox(HWND w, LPARAM p) {
  if (IsInfoBox(w) && IsWindowVisible(w)) ++*reinterpret_cast<int*>(p);
  return TRUE;
}

// The cancellable info box (its window data is 1).
BOOL CALLBACK FindCancellableInfoBox(HWND w, LPARAM p) {
  if (IsInfoBox(w) && GetWindowLongPtrW(w, GWLP_USERDATA) == 1) *reinterpret_cast<HWND*>(p) = w;
  return TRUE;
}

// The number of visible info-box windows of this thread.
int InfoWindows() {
  int n = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountInfoBox, LPARAM(&n));
  return n;
}

HWND TopInfoWindow() { return FindWindowW(ORBA_CLASS_INFOBOX, nullptr); }

TEST_F(DfwWindow, ThreeInfoBoxesStackWithProgress) {
  EXPECT_EQ(-1, Msg_InfoUpdate(u"1"));
  ASSERT_EQ(0, Msg_InfoOpen(u"Loading the layout", u"Orba", 6, 0));
  ASSERT_EQ(1, Msg_InfoOpen(u"Reading vehicles", u"Orba", 6, 1));
  ASSERT_EQ(2, Msg_InfoOpen(u"Element pictures", u"Orba", 6, 0));
  EXPECT_EQ(-1, Msg_InfoOpen(u"fourth", u"Orba", 6, 0));
  EXPECT_EQ(3, InfoWindows());
  EXPECT_EQ(0, Msg_InfoUpdate(u"50 %"));

  // The progress text is drawn at its column: that strip is no longer plain.
  HWND top = TopInfoWindow();
  ASSERT_NE(nullptr, top);
  RECT frame;
  GetWindowRect(top, &frame);
  EXPECT_EQ(96, frame.bottom - frame.top);
  HDC dc = GetDC(top);
  const COLORREF back = Pal_GetColour(0) & 0xFFFFFF;
  int ink = 0;
  const int x0 = 16 * 8 + 48;
  for (int y = 24; y < 40; ++y)
    for (int x = x0; x < x0 + 32; ++x) ink += GetPixel(dc, x, y) != back;
  ReleaseDC(top, dc);
  EXPECT_GT(ink, 0);
  Shot(top, "info_top");

  EXPECT_EQ(0, Msg_InfoClose());
  EXPECT_EQ(2, InfoWindows());
  // The box below was repainted at once: nothing of it waits for a paint.
  EXPECT_EQ(2, Msg_InfoDepth());
  HWND second = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindCancellableInfoBox, LPARAM(&second));
  ASSERT_NE(nullptr, second);
  EXPECT_FALSE(GetUpdateRect(second, nullptr, FALSE));
  EXPECT_EQ(std::u16string(u"Reading vehicles"), Msg_InfoText(1));
  Shot(second, "info_cancellable");
  EXPECT_EQ(0, Msg_InfoClose());
  EXPECT_EQ(0, Msg_InfoClose());
  EXPECT_EQ(-1, Msg_InfoClose());
  EXPECT_EQ(0, InfoWindows());
}

TEST_F(DfwWindow, ClipboardLinesRoundTrip) {
  Clip_SetWindow(owner);
  ASSERT_EQ(0, Clip_Empty());
  ASSERT_EQ(0, Clip_AppendLine(u"first line"));
  ASSERT_EQ(0, Clip_AppendLine(u"second"));
  wch buf[64];
  ASSERT_EQ(0, Clip_ReadLine(1, 64, buf));
  EXPECT_EQ(std::u16string(u"second"), buf);
  EXPECT_EQ(3, Clip_ReadLine(2, 64, buf));
  // Other programs see the text with CR LF between the lines.
  ASSERT_TRUE(OpenClipboard(owner));
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(std::wstring(L"first line\r\nsecond"), std::wstring(static_cast<const wchar_t*>(GlobalLock(h))));
  GlobalUnlock(h);
  CloseClipboard();

  ASSERT_EQ(0, Clip_CopyText(u"a\x0002xyzb\x0002\0c\0"));
  ASSERT_EQ(0, Clip_ReadLine(0, 64, buf));
  EXPECT_EQ(std::u16string(u"ab"), buf);
  ASSERT_EQ(0, Clip_ReadLine(2, 64, buf));
  EXPECT_EQ(std::u16string(u""), buf);
  void* dib = nullptr;
  EXPECT_EQ(3, Clip_GetBitmap(&dib));
}

TEST_F(DfwWindow, WrappersCutCopiesAndNeverTheCallersString) {
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_HASSTRINGS, 0, 0, 100, 100, owner,
                              reinterpret_cast<HMENU>(106), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, list);
  std::u16string item(300, u'i');
  ASSERT_EQ(0, Os_SendDlgItemMessage(owner, 106, LB_ADDSTRING, LPARAM(item.c_str()), 0));
  EXPECT_EQ(259, SendMessageW(list, LB_GETTEXTLEN, 0, 0));
  EXPECT_EQ(std::u16string(300, u'i'), item);
  EXPECT_EQ(0, Os_SendDlgItemMessage(owner, 106, LB_GETTEXT, LPARAM(&item[0]), 0));  // not supported

  std::u16string title(40000, u't');
  ASSERT_TRUE(Os_SetWindowText(owner, title.c_str()));
  EXPECT_EQ(31999, GetWindowTextLengthW(owner));
  std::vector<wch> back(40000);
  EXPECT_EQ(31999u, Os_SendMessage(owner, WM_GETTEXT, 40000, LPARAM(back.data())));
  EXPECT_FALSE(Os_SetWindowText(owner, nullptr));
  EXPECT_FALSE(Os_SetDlgItemText(owner, 999, u"x"));
  EXPECT_EQ(0u, Os_GetDlgItemText(owner, 999, back.data(), 10));
  DestroyWindow(list);
}

// The depot place dialog (template 63) shows its place and stores what the
// user changed there.
TEST_F(DfwWindow, TheDepotPlaceDialogShowsAndStoresItsPlace) {
  const i32 active = g_activeViewSlot;
  g_activeViewSlot = 0;
  Dep_Clear();
  ASSERT_EQ(1, Grid_SetCell(10, 5, 0, CellCode(136 + 1)));
  ASSERT_EQ(0, Dep_SetPlaceAt(10, 5, 0, 1, u"Nordbahnhof"));
  const u32 depot = u32(Dep_FindByName(u"Nordbahnhof", 0));
  int shown = 0;
  Test_DriveDialog([&](HWND d) {
    shown = 1;
    EXPECT_EQ(u"Nordbahnhof: 1", ItemText(d, 140));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, 400));
    // The place's information text opens from here.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, DEP_BTN_INFO)));
    SetDlgItemTextW(d, 142, L"20");
    Click(d, 401);
    Shot(d, "depot_place");
    Click(d, 1);
  });
  EXPECT_EQ(1, Dep_PlaceDialog(10, 5, 0, 136 + 1));
  EXPECT_EQ(1, shown);
  DepotPlaceInfo p;
  ASSERT_EQ(0, Dep_GetPlace(depot, 1, &p));
  EXPECT_EQ(20000u, p.WaitMs);
  EXPECT_EQ(1u, p.Directions) << "the second exit bit of orientation 1";
  Dep_Clear();
  g_activeViewSlot = active;
}

// The dispatcher list's column headings stand over the fields of its rows,
// whatever width the dialog units give the template: each starts at its
// field's first character cell in the owner-drawn rows.
TEST_F(DfwWindow, TheDispatcherListsHeadingsStandOverTheirColumns) {
  Dmsg_Clear();
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 1, 1, 0, 0, 123, 0, 0));
  int shown = 0;
  Test_DriveDialog([&](HWND d) {
    shown = 1;
    POINT origin = {0, 0};
    MapWindowPoints(GetDlgItem(d, DLG_ID_LIST), d, &origin, 1);
    for (int f = 0; f < DMSG_LIST_FIELDS; ++f) {
      RECT r;
      GetWindowRect(GetDlgItem(d, DMSG_HEAD_FIRST + f), &r);
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
      // Rows start their first character 8 pixels in; characters are 8 wide.
      EXPECT_EQ(origin.x + 8 + 8 * Dmsg_ListColumn(f), r.left) << f;
    }
    Shot(d, "dispatcher_headings");
    Click(d, 2);
  });
  Dmsg_ShowList();
  EXPECT_EQ(1, shown);
  Dmsg_Clear();
}

// The new-train form (template 104) names the track kinds by the grounds
// they run on, each radio wide enough for its text, the first one checked.
TEST_F(DfwWindow, TheNewTrainFormNamesTheTrackKinds) {
  int shown = 0;
  Test_DriveDialog([&](HWND d) {
    shown = 1;
    EXPECT_EQ(u"Runs on track laid on the grounds (F9 variants):", ItemText(d, ZUG_TRAIN_TRACK_KIND_LABEL));
    const char16_t* kinds[3] = {u"Rail (0-11)", u"Water (12, 13)", u"Road (14-22, 0-7)"};
    for (int i = 0; i < 3; ++i) {
      HWND r = GetDlgItem(d, ZUG_TRAIN_TRACK_KIND_FIRST + i);
      EXPECT_EQ(kinds[i], ItemText(d, ZUG_TRAIN_TRACK_KIND_FIRST + i));
      // The text and the radio's box fit the control.
      HDC dc = GetDC(r);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(r, WM_GETFONT, 0, 0)));
      SIZE ext = {};
      GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(kinds[i]), int(Str_Len(kinds[i])), &ext);
      SelectObject(dc, old);
      ReleaseDC(r, dc);
      RECT rc;
      GetClientRect(r, &rc);
      EXPECT_LE(ext.cx + GetSystemMetrics(SM_CXMENUCHECK) + 4, rc.right) << i;
    }
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, ZUG_TRAIN_TRACK_KIND_FIRST));
    Shot(d, "train_form_track_kind");
    Click(d, 2);
  });
  Zug_NewTrain();
  EXPECT_EQ(1, shown);
}

// The width a static or button control needs for its text in its own font.
int TextWidth(HWND c) {
  const std::u16string t = TextOf(c);
  HDC dc = GetDC(c);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(c, WM_GETFONT, 0, 0)));
  SIZE ext = {};
  GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(t.c_str()), int(t.size()), &ext);
  SelectObject(dc, old);
  ReleaseDC(c, dc);
  return ext.cx;
}

// Each of the three message kind dialogs shows the text of every kind it
// sets whole, in the width of its label.
TEST_F(DfwWindow, TheMessageKindDialogsShowEachKindsWholeText) {
  const struct {
    u32 templateId;
    const char* shot;
  } dialogs[] = {{DMSG_DLG_KINDS1, "dispatcher_kinds1"},
                 {DMSG_DLG_KINDS2, "dispatcher_kinds2"},
                 {DMSG_DLG_KINDS3, "dispatcher_kinds3"}};
  for (const auto& k : dialogs) {
    int labels = 0;
    Test_DriveDialog([&](HWND d) {
      for (int i = 0; i < DMSG_KINDS_MAX_PER_DIALOG; ++i) {
        HWND l = GetDlgItem(d, DMSG_KIND_LABEL_FIRST + i);
        if (!l || TextOf(l).empty()) continue;
        ++labels;
        RECT rc;
        GetClientRect(l, &rc);
        EXPECT_LE(TextWidth(l), rc.right) << k.shot << ": " << std::string(TextOf(l).begin(), TextOf(l).end());
      }
      Shot(d, k.shot);
      Click(d, 2);
    });
    Dmsg_ShowOptions(k.templateId);
    EXPECT_GT(labels, 5) << k.shot;
  }
}

TEST_F(DfwWindow, ThePastedLineQuestionNamesTheLineAndEndsWithTheAnswer) {
  const struct {
    int button, result;
  } cases[] = {{120, LIN_PASTE_CREATE}, {121, LIN_PASTE_CREATE_ALL}, {122, LIN_PASTE_SKIP},
               {123, LIN_PASTE_SKIP_ALL}, {2, 0}};
  for (const auto& c : cases) {
    int shown = 0;
    Test_DriveDialog([&](HWND d) {
      shown = 1;
      EXPECT_NE(std::u16string::npos, ItemText(d, 190).find(u": S3 Hafen")) << c.button;
      for (int id = 120; id <= 123; ++id) EXPECT_FALSE(ItemText(d, id).empty()) << id;
      if (c.button == 121) Shot(d, "line_paste_question");
      if (c.button == 2) SendMessageW(d, WM_CLOSE, 0, 0);
      else Click(d, c.button);
    });
    EXPECT_EQ(c.result, LinDlg_AskCreate(u"S3 Hafen")) << c.button;
    EXPECT_EQ(1, shown) << c.button;
  }
}

}  // namespace
