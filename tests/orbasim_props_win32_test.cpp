// The property dialogs of a cell driven in the real program: the info text
// editor and the log point dialogs opened from their menu commands, the
// cell action and the list command, a refused value with its numbered
// message, and the layout saved and read back here with what was stored.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dwxdlg.h"
#include "dialogs/hstdlg.h"
#include "dialogs/infotext.h"
#include "dialogs/logpdlg.h"
#include "dialogs/weidlg.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/layfile.h"
#include "model/logp.h"
#include "platform/fio.h"
#include "render/map.h"
#include "resources/resid.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"

namespace {

void SetField(HWND d, int id, const wchar_t* text) { SetDlgItemTextW(d, id, text); }

// The picture beside the log point dialog's box of direction k: 32 x 14
// pixels ending just before the box, from its top less one. (Dialog units
// cannot be turned into pixels from another process.)
std::vector<unsigned> DirectionPicture(HWND d, int k) {
  RECT box;
  GetWindowRect(GetDlgItem(d, LPD_ID_DIRECTION + k), &box);
  POINT at = {box.left, box.top};
  ScreenToClient(d, &at);
  HDC dc = GetDC(d);
  std::vector<unsigned> px = DcPixels(dc, at.x - 36, at.y - 1, 32, 14);
  ReleaseDC(d, dc);
  return px;
}

// Every direction box has a picture, and no two directions look alike; why
// not, into why.
bool DirectionPicturesDiffer(HWND d, std::string* why) {
  std::vector<std::vector<unsigned>> pictures;
  for (int k = 0; k < 8; ++k) {
    pictures.push_back(DirectionPicture(d, k));
    if (Colours(pictures.back()) < 4) {
      *why = "direction " + std::to_string(k) + " has no picture";
      return false;
    }
    for (int j = 0; j < k; ++j)
      if (Differences(pictures[size_t(j)], pictures.back()) < 5) {
        *why = "directions " + std::to_string(j) + " and " + std::to_string(k) + " look alike";
        return false;
      }
  }
  return true;
}

// A layout with a stop element and a Dwx element two cells apart on row
// kRow and the cursor on the stop, written into the program folder.
const int kRow = 16390, kStopX = 16384, kDwxX = 16386, kEmptyX = 16388;
void WritePropsLayout(const std::wstring& dir, const wchar_t* name) {
  ASSERT_EQ(0, StartTestLayout());
  ASSERT_EQ(1, Grid_SetCell(kStopX, kRow, 0, 266));
  ASSERT_EQ(1, Grid_SetCell(kDwxX, kRow, 0, 200));
  MapView& v = g_mapViews[0];
  v.originX = kStopX - 8, v.originY = kRow - 8, v.cursorX = kStopX, v.cursorY = kRow, v.level = 0;
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  v = MapView{};
  Grid_Clear();
}

}  // namespace

TEST(OrbasimProps, CellPropertyDialogsEditTheCellAndAreSaved) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring file = dir + L"props.nt3";
  WritePropsLayout(dir, L"props_in.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP props_in.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  WaitScreenStill(2000);

  // The stop under the cursor: no train type refused with 349, a time of
  // 601 with 355; a type and 45 seconds stored.
  Key(view, VK_RETURN);
  HWND d = WaitDialog(p, L"Stop");
  ASSERT_NE(nullptr, d);
  ShotAfter(500, "props_stop");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"349"));
  HWND again = WaitDialog(p, L"Stop", d);
  ASSERT_NE(nullptr, again);
  Click(again, HSD_ID_TYPE);
  SetField(again, HSD_ID_TIME, L"601");
  PostMessageW(again, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"355"));
  d = WaitDialog(p, L"Stop", again);
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Checked(d, HSD_ID_TYPE));
  SetField(d, HSD_ID_TIME, L"45");
  ASSERT_TRUE(Press(d, IDOK));

  // The Dwx element two cells on: a name with a character a name cannot
  // hold is refused with 812; "Depot" stored.
  Key(view, VK_RIGHT);
  Key(view, VK_RIGHT);
  Key(view, VK_RETURN);
  d = WaitDialog(p, L"Dwx point");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Contains(ItemText(d, DWD_ID_NAME), L"DW_")) << ItemText(d, DWD_ID_NAME);
  SetField(d, DWD_ID_NAME, L"bad:name");
  ShotAfter(500, "props_dwx");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"812"));
  again = WaitDialog(p, L"Dwx point", d);
  ASSERT_NE(nullptr, again);
  SetField(again, DWD_ID_NAME, L"Depot");
  ASSERT_TRUE(Press(again, IDOK));
  // The Dwx list from its command: the one point; OK chooses it and brings
  // the cursor back to it.
  const std::wstring dwxCell = CursorCell(p, view);
  Key(view, VK_RIGHT);
  ASSERT_NE(dwxCell, CursorCell(p, view));
  PostMessageW(view, WM_COMMAND, CMD_LIST_DWX_POINTS, 0);
  d = WaitDialog(p, L"Dwx points (number: 1)");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(1, SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  ShotAfter(500, "props_dwx_list");
  ASSERT_TRUE(Press(d, IDOK));
  EXPECT_EQ(dwxCell, CursorCell(p, view));

  // The cursor two cells further, on an empty cell.
  Key(view, VK_RIGHT);
  Key(view, VK_RIGHT);
  WaitScreenStill(500);

  // The info text: typed, the free characters follow, OK stores it.
  PostMessageW(view, WM_COMMAND, CMD_INFO_POINT, 0);
  d = WaitDialog(p, L"Info text");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Contains(ItemText(d, INFD_ID_FREE), L"10000")) << ItemText(d, INFD_ID_FREE);
  // A multi-line field tells no change of a text set from outside: the
  // last character is typed.
  SetField(d, INFD_ID_EDIT, L"Signal box\r\nopen 6-2");
  HWND edit = GetDlgItem(d, INFD_ID_EDIT);
  SendMessageW(edit, EM_SETSEL, 20, 20);
  PostMessageW(edit, WM_CHAR, L'2', 1);
  EXPECT_TRUE(WaitFor(5000, [&] { return Contains(ItemText(d, INFD_ID_FREE), L"9979"); })) << ItemText(d, INFD_ID_FREE);
  ShotAfter(500, "props_info_text");
  ASSERT_TRUE(Press(d, IDOK));
  // Opened again from the cell's context command, it shows the text;
  // Cancel keeps it.
  PostMessageW(view, WM_COMMAND, CMD_CELL_INFO_POINT, 0);
  again = WaitDialog(p, L"Info text", d);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(L"Signal box\r\nopen 6-22", ItemText(again, INFD_ID_EDIT));
  SetDlgItemTextW(again, INFD_ID_EDIT, L"thrown away");
  ASSERT_TRUE(Press(again, IDCANCEL));

  // A log point at the same cell: all four options cleared is refused with
  // 365 and the dialog shows again; one option back, OK stores it.
  PostMessageW(view, WM_COMMAND, CMD_LOG_POINT, 0);
  d = WaitDialog(p, L"Log point");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Contains(ChildTexts(d), L"Edit info text")) << ChildTexts(d);
  for (int id = LPD_ID_OPTION; id <= LPD_ID_OPTION + 3; ++id) EXPECT_TRUE(Checked(d, id)) << id;
  for (int id = LPD_ID_DIRECTION; id <= LPD_ID_DIRECTION + 7; ++id) EXPECT_TRUE(Checked(d, id)) << id;  // an empty cell: every direction
  std::string why;
  EXPECT_TRUE(WaitFor(5000, [&] { return DirectionPicturesDiffer(d, &why); })) << why;
  SetField(d, LPD_ID_NAME, L"\"Gate North\"");
  for (int id = LPD_ID_OPTION; id <= LPD_ID_OPTION + 3; ++id) Click(d, id);
  Click(d, LPD_ID_DIRECTION + 1);
  ShotAfter(500, "props_log_point");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"365"));
  again = WaitDialog(p, L"Log point", d);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(L"\"Gate North\"", ItemText(again, LPD_ID_NAME));
  EXPECT_FALSE(Checked(again, LPD_ID_DIRECTION + 1));
  Click(again, LPD_ID_OPTION + 1);
  ASSERT_TRUE(Press(again, IDOK));

  // The list from its command: one row; a double click chooses it as OK
  // would and brings the cursor back to it.
  const std::wstring logCell = CursorCell(p, view);
  Key(view, VK_RIGHT);
  ASSERT_NE(logCell, CursorCell(p, view));
  PostMessageW(view, WM_COMMAND, CMD_LIST_LOG_POINTS, 0);
  d = WaitDialog(p, L"Log points:");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Contains(Caption(d), L"1 points, 0 switched off")) << Caption(d);
  EXPECT_EQ(1, SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  ShotAfter(500, "props_log_list");
  PostMessageW(d, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_DBLCLK), LPARAM(GetDlgItem(d, DLG_ID_LIST)));
  ASSERT_TRUE(WaitFor(10000, [&] { return !IsWindow(d); }));
  EXPECT_EQ(logCell, CursorCell(p, view));

  // The cell action (Enter) asks whether the log point is meant; Yes opens
  // its dialog with what was stored. Cancel changes nothing.
  Key(view, VK_RETURN);
  HWND ask = WaitCaption(p, L"531", 20000);
  ASSERT_NE(nullptr, ask);
  ASSERT_TRUE(Press(ask, IDYES));
  d = WaitDialog(p, L"Log point");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"\"Gate North\"", ItemText(d, LPD_ID_NAME));
  EXPECT_TRUE(Checked(d, LPD_ID_OPTION + 1));
  EXPECT_FALSE(Checked(d, LPD_ID_OPTION));
  SetDlgItemTextW(d, LPD_ID_NAME, L"");
  ASSERT_TRUE(Press(d, IDCANCEL));

  // A turnout controller by a number that is none: 870, asked again.
  PostMessageW(view, WM_COMMAND, CMD_TURNOUT_CONTROLLER, 0);
  d = WaitDialog(p, L"Turnout controller by number");
  ASSERT_NE(nullptr, d);
  SetField(d, WED_ID_NUMBER, L"abc");
  ShotAfter(300, "props_turnout_number");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"870"));
  again = WaitDialog(p, L"Turnout controller by number", d);
  ASSERT_NE(nullptr, again);
  ASSERT_TRUE(Press(again, IDCANCEL));

  // Saved, then read back here.
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", file, nullptr));
  ASSERT_TRUE(WaitFor(10000, [&] { return Exists(file); }));
  CloseProgram(p);
  ASSERT_TRUE(LayoutLoads(dir, u"props.nt3"));
  const StopRec* stop = Hst_Find(kStopX, kRow, 0);
  ASSERT_NE(nullptr, stop);
  EXPECT_EQ(1u, stop->TypeMask);
  EXPECT_EQ(45000u, stop->Extra);
  EXPECT_EQ(u32(HST_F_EXTRA), stop->Flags);
  const DwxRec* dwx = Dwx_FindAt(kDwxX, kRow, 0);
  ASSERT_NE(nullptr, dwx);
  EXPECT_EQ(wstr(u"Depot"), wstr(dwx->Name));
  const int cx = kEmptyX, cy = kRow;
  const u32 n = Info_GetLength(cx, cy, 0);
  ASSERT_EQ(22u, n);
  std::vector<wch> text(n);
  Info_GetTextCopy(cx, cy, 0, text.data());
  EXPECT_EQ(wstr(u"Signal box\r\nopen 6-22"), wstr(text.data()));
  const LogPoint* lp = Logp_Find(cx, cy, 0);
  ASSERT_NE(nullptr, lp);
  EXPECT_EQ(wstr(u"Gate North"), wstr(lp->Name));
  EXPECT_EQ(u32(LOGP_F_LEAVE), lp->Flags);
  EXPECT_EQ(0xFDu, lp->DirMask);
  Lay_ClearLayout();
}
