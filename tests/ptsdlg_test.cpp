// The turnout controller dialogs' portable half: each kind's checks in
// order with their numbered messages, the mask rows of the train-property
// dialog, the chooser's buttons and the branch pictures; the question to
// the driving user: what each answer gives, and a descriptor that offers
// branch 3 only where the turnout has one.
#include "dialogs/ptsdlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/cellcode.h"
#include "model/grid.h"
#include "operation/pts.h"
#include "operation/ptsfile.h"
#include "platform/dfw.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "platform/tim.h"
#include "tests/test_util.h"

namespace {

// Turnout pieces: shape 48 has two branches, shape 72 three.
enum : u32 { kTwo = 48, kThree = 72 };

class PtsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    Grid_Clear();
    Pts_FreeAll();
    Msg_ResetLast();
  }
  void TearDown() override {
    Pts_FreeAll();
    Grid_Clear();
  }
  static PtsDlgCell Cell(i32 x, u32 code) {
    EXPECT_EQ(1, Grid_SetCell(x, 10, 0, CellCode(code)));
    PtsDlgCell c;
    EXPECT_EQ(0, PtsDlg_ReadCell(&c, x, 10, 0, code, -1));
    return c;
  }
  static void Put(wch* field, const char16_t* text) { Str_Copy(field, text); }
};

// Every branch picture is the cell's own piece (a reservation mark is no
// part of it) with the branch's number at the edge its exit leaves by, in
// the order of the controller's exits.
TEST_F(PtsDlgTest, BranchPicturesShowTheCellsPieceWithTheBranchNumbered) {
  for (u32 code : {u32(kTwo), u32(kThree), u32(CELL_RESERVED_BIT | kThree)}) {
    u32 w[4];
    ASSERT_EQ(0, Pts_TileConnections(code, w));
    u8 bytes[256];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    for (int branch = 1; branch <= 3; ++branch) {
      const u8* r = PtsDlg_AddBranchPicture(&b, 0, i16(10 * branch), code, w, branch);
      ASSERT_NE(nullptr, r);
      EXPECT_EQ(DLG_CELL_IMAGE, r[0]);
      EXPECT_EQ(Cell_Normalised(code), Dfw_Get32(r, 8)) << code;
      EXPECT_EQ(DLG_CELL_BRANCH, r[12]);
      EXPECT_EQ(w[branch], r[13]) << code << " branch " << branch;
      EXPECT_EQ(branch, r[14]);
    }
    EXPECT_EQ(0, Dfw_BuildEnd(&b));
  }
  const PtsDlgCell two = Cell(1, kTwo), three = Cell(2, kThree);
  EXPECT_FALSE(PtsDlg_HasThird(&two));
  EXPECT_TRUE(PtsDlg_HasThird(&three));
  PtsDlgCell none;
  EXPECT_EQ(1, PtsDlg_ReadCell(&none, 0, 0, 0, 0, -1));
}

TEST_F(PtsDlgTest, ChooserButtonsAndTheirDefaults) {
  const u32 kinds[] = {1, 2, 3, 4, 21, 11, 12, 14, 15};
  for (i32 button = 120; button <= 128; ++button) EXPECT_EQ(kinds[button - 120], PtsDlg_KindOfButton(button));
  EXPECT_EQ(0u, PtsDlg_KindOfButton(119));
  EXPECT_EQ(0u, PtsDlg_KindOfButton(129));
  const struct {
    u32 kind;
    int three;
    i32 button;
  } cases[] = {{1, 1, 120}, {2, 0, 121}, {3, 0, 122}, {4, 1, 123}, {4, 0, 121}, {11, 0, 125}, {12, 0, 126},
               {14, 0, 127}, {15, 1, 128}, {21, 0, 124}, {22, 1, 124}, {23, 1, 124}, {31, 0, 124}, {32, 0, 124},
               {0, 0, 120}};
  for (const auto& c : cases) EXPECT_EQ(c.button, PtsDlg_DefaultButton(c.kind, c.three)) << c.kind << " " << c.three;
}

TEST_F(PtsDlgTest, NumberChecks) {
  const PtsDlgCell here = Cell(1, kTwo);
  Cell(5, kTwo);
  u32 w[4];
  Pts_TileConnections(kTwo, w);
  ASSERT_EQ(0, Pts_SetById(5, 10, 0, 0, w[0], w[1], w[2], w[3], 40, PTS_KIND_BRANCH1, 0));
  ASSERT_EQ(0, Pts_SetById(1, 10, 0, 0, w[0], w[1], w[2], w[3], 41, PTS_KIND_BRANCH1, 0));
  const struct {
    const char16_t* text;
    i32 failed;  // the field at fault, 0 passed
    u32 message;
    u32 id;
  } cases[] = {
      {u"7", 0, 0, 7},
      {u" 262143", 0, 0, 262143},
      {u"41", 0, 0, 41},
      {u"", PTSDLG_NUM_FIELD, 810, 0},
      {u"x1", PTSDLG_NUM_FIELD, 810, 0},
      {u"0", PTSDLG_NUM_FIELD, 808, 0},
      {u"262144", PTSDLG_NUM_FIELD, 808, 0},
      {u"-3", PTSDLG_NUM_FIELD, 808, 0},
      {u"40", PTSDLG_NUM_FIELD, 809, 0},
  };
  for (const auto& c : cases) {
    Msg_ResetLast();
    u32 id = 0;
    EXPECT_EQ(c.failed, PtsDlg_CheckNumber(&here, c.text, &id)) << std::string(c.text, c.text + Str_Len(c.text));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.id, id);
  }
  // The other cell is named in the message.
  u32 id;
  PtsDlg_CheckNumber(&here, u"40", &id);
  EXPECT_NE(wstr::npos, wstr(Msg_LastText()).find(u" 5,10,0"));
}

TEST_F(PtsDlgTest, CyclicChecksInOrder) {
  const PtsDlgCell cell = Cell(1, kThree);
  const struct {
    const char16_t* counts[3];
    const char16_t* start;
    const char16_t* time0;
    const char16_t* pos0;
    int three;
    u32 message;
    i32 focus;
  } cases[] = {
      {{u"2", u"3", u"1"}, u"5", u"", u"", 1, 0, -1},
      {{u"0", u"0", u"0"}, u"0", u"", u"", 1, 837, 140},
      {{u"2", u"3", u"0"}, u"5", u"", u"", 1, 873, 143},
      {{u"2", u"3", u"x"}, u"1", u"", u"", 0, 0, -1},  // branch 3 is not read on a two-branch turnout
      {{u"2", u"x", u"1"}, u"1", u"", u"", 1, 836, 141},
      {{u"2", u"3", u"1"}, u"", u"", u"", 1, 836, 143},
      {{u"100", u"3", u"1"}, u"1", u"", u"", 1, 837, 140},
      // One branch alone takes no turns: the store refuses it, so the form
      // does, rather than a refused store reporting a lack of memory.
      {{u"3", u"0", u"0"}, u"1", u"", u"", 1, 837, 140},
      {{u"0", u"3", u"x"}, u"1", u"", u"", 0, 837, 140},
      {{u"0", u"3", u"1"}, u"1", u"", u"", 1, 0, -1},
      {{u"2", u"3", u"1"}, u"1", u"7:30", u"5", 1, 0, -1},
      {{u"2", u"3", u"1"}, u"1", u"7:30", u"6", 1, 874, 145},
      {{u"2", u"3", u"1"}, u"1", u"7:30", u"", 1, 874, 145},
      // A time is read as a week time, with that reader's messages.
      {{u"2", u"3", u"1"}, u"1", u"7:61", u"1", 1, 344, 144},
      {{u"2", u"3", u"1"}, u"1", u"soon", u"1", 1, 819, 144},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start, c.start + Str_Len(c.start)) + " " + std::to_string(c.message));
    PtsCyclicForm f;
    PtsDlg_FillCyclic(&f, &cell);
    for (int i = 0; i < 3; ++i) Put(f.count[i], c.counts[i]);
    Put(f.start, c.start);
    Put(f.time[0], c.time0);
    Put(f.pos[0], c.pos0);
    Msg_ResetLast();
    PtsCyclicValues v;
    const i32 failed = PtsDlg_CheckCyclic(&f, c.three, &v);
    EXPECT_EQ(c.message != 0, failed != 0);
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, failed ? failed : -1);
  }
}

TEST_F(PtsDlgTest, CyclicTimesDropRepeatsAndKeepUnchangedWeekdays) {
  PtsDlgCell cell = Cell(1, kTwo);
  cell.kind = PTS_KIND_CYCLIC;
  ASSERT_EQ(0, Pts_SetById(1, 10, 0, 0, cell.words[0], cell.words[1], cell.words[2], cell.words[3], cell.id,
                           PTS_KIND_CYCLIC, 0));
  const u32 counts[3] = {2, 3, 0}, times[3] = {Tim_PackWeekTime(0x05, 6, 15, 0), 0, 0}, starts[3] = {4, 0, 0};
  ASSERT_EQ(0, Pts_SetCyclic(1, 10, 0, counts, 1, times, starts, 0));
  PtsCyclicForm f;
  PtsDlg_FillCyclic(&f, &cell);
  EXPECT_EQ(wstr(u" 2"), wstr(f.count[0]));
  EXPECT_EQ(wstr(u"1"), wstr(f.start));
  EXPECT_EQ(wstr(u"4"), wstr(f.pos[0]));
  Put(f.time[1], u"6:15");  // the same time of day, typed: every weekday
  Put(f.pos[1], u"2");
  Put(f.time[2], u"6:15");
  Put(f.pos[2], u"3");
  PtsCyclicValues v;
  ASSERT_EQ(0, PtsDlg_CheckCyclic(&f, 0, &v));
  EXPECT_EQ(times[0], v.times[0]);  // unchanged text: its own weekdays
  EXPECT_EQ(4u, v.starts[0]);
  EXPECT_EQ(Tim_PackWeekTime(0x7F, 6, 15, 0), v.times[1]);
  EXPECT_EQ(2u, v.starts[1]);
  EXPECT_EQ(0u, v.times[2]);  // a repeat of an earlier time is dropped
  // The seconds of a typed time are not stored.
  Put(f.time[0], u"");
  Put(f.time[1], u"");
  Put(f.time[2], u"8:00:30");
  ASSERT_EQ(0, PtsDlg_CheckCyclic(&f, 0, &v));
  EXPECT_EQ(Tim_PackWeekTime(0x7F, 8, 0, 0), v.times[0]);
  // A time is a week time: its weekdays are kept, and shown again.
  struct {
    const char16_t* text;
    u32 time;
    i32 focus;
  } weekTimes[] = {
      {u"Mon:08:00", Tim_PackWeekTime(0x01, 8, 0, 0), 0},
      {u"Sat+Sun:7:30", Tim_PackWeekTime(0x60, 7, 30, 0), 0},
      {u"Mon:25:00", 0, PTSDLG_CYC_TIME_FIRST},
      {u"8:00,9:00", 0, PTSDLG_CYC_TIME_FIRST},  // one time only
  };
  int row = 0;
  for (const auto& w : weekTimes) {
    ++row;
    Put(f.time[0], w.text);
    Put(f.time[2], u"");
    const i32 r = PtsDlg_CheckCyclic(&f, 0, &v);
    EXPECT_EQ(w.focus, r) << "row " << row;
    if (!r) {
      EXPECT_EQ(w.time, v.times[0]) << "row " << row;
    }
  }
  const u32 monday[3] = {Tim_PackWeekTime(0x01, 8, 0, 0), 0, 0};
  ASSERT_EQ(0, Pts_SetCyclic(1, 10, 0, counts, 1, monday, starts, 0));
  PtsDlg_FillCyclic(&f, &cell);
  EXPECT_EQ(wstr(u"Mon:8:00"), wstr(f.time[0]));
}

TEST_F(PtsDlgTest, WeightChecks) {
  const struct {
    const char16_t* w[3];
    int three;
    u32 message;
    i32 focus;
  } cases[] = {
      {{u"1", u"2", u"3"}, 1, 0, -1},   {{u"1", u"2", u"junk"}, 0, 0, -1}, {{u"0", u"0", u"0"}, 1, 834, 140},
      {{u"1", u"100", u"0"}, 1, 834, 140}, {{u"1", u"", u"0"}, 1, 833, 141}, {{u"1", u"2", u"z"}, 1, 833, 142},
      {{u"5", u"0", u"0"}, 1, 834, 140},  {{u"0", u"5", u"9"}, 0, 834, 140}, {{u"0", u"5", u"9"}, 1, 0, -1},
  };
  for (const auto& c : cases) {
    PtsWeightsForm f;
    for (int i = 0; i < 3; ++i) Put(f.weight[i], c.w[i]);
    Msg_ResetLast();
    u32 w[3];
    const i32 failed = PtsDlg_CheckWeights(&f, c.three, w);
    EXPECT_EQ(c.message != 0, failed != 0) << c.message;
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, failed ? failed : -1);
  }
}

TEST_F(PtsDlgTest, GroupRowsShowAndRebuildTheMasks) {
  // masks[branch * 4 + group]; group 3 is the state word.
  const struct {
    u32 g0[3];  // group 0's mask of branches 1..3
    int row;
  } shown[] = {
      {{0, 0, 0}, PTSDLG_ROW_NONE},         {{0x3FF, 0, 0}, 1}, {{0, 0x3FF, 0}, 2}, {{0, 0, 0x3FF}, 3},
      {{0x3FF, 0x3FF, 0}, 1},               {{0x001, 0, 0}, PTSDLG_ROW_INDIVIDUAL},
      {{0x3FE, 0x001, 0}, PTSDLG_ROW_INDIVIDUAL},
  };
  for (const auto& c : shown) {
    u32 masks[12] = {0};
    for (int b = 0; b < 3; ++b) masks[b * 4] = c.g0[b];
    masks[1] = 0x3FF;  // another group does not count
    EXPECT_EQ(c.row, PtsDlg_GroupRow(masks, 0)) << c.g0[0] << " " << c.g0[1];
  }
  // OK's rebuild: all to a branch, no rule, individual kept.
  u32 masks[12] = {0};
  masks[0] = 0x005;
  masks[4] = 0x00A;
  PtsDlg_ApplyGroupRow(masks, 0, PTSDLG_ROW_INDIVIDUAL);
  EXPECT_EQ(0x005u, masks[0]);
  EXPECT_EQ(0x00Au, masks[4]);
  PtsDlg_ApplyGroupRow(masks, 0, 3);
  EXPECT_EQ((std::vector<u32>{0, 0, 0x3FF}), (std::vector<u32>{masks[0], masks[4], masks[8]}));
  PtsDlg_ApplyGroupRow(masks, 0, PTSDLG_ROW_NONE);
  EXPECT_EQ((std::vector<u32>{0, 0, 0}), (std::vector<u32>{masks[0], masks[4], masks[8]}));
  // The group dialog: each value goes to one branch; other bits stay.
  const int branches[10] = {1, 2, 3, 0, 1, 1, 0, 0, 2, 3};
  masks[1] = 0x80000000u;
  PtsDlg_SetGroupBranches(masks, 1, branches);
  EXPECT_EQ(0x80000031u, masks[1]);
  EXPECT_EQ(0x102u, masks[5]);
  EXPECT_EQ(0x204u, masks[9]);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(branches[k], PtsDlg_GroupValueBranch(masks, 1, k)) << k;
}

TEST_F(PtsDlgTest, StateRowsUseTheirBits) {
  // Rows in order: bits 4, 8, 1, 2 of the state words.
  const u32 bits[4] = {4, 8, 1, 2};
  for (int row = 0; row < 4; ++row)
    for (int branch = 0; branch <= 3; ++branch) {
      u32 masks[12] = {0};
      masks[3] = masks[7] = masks[11] = bits[row];  // on every branch first: the row moves it
      PtsDlg_SetStateRow(masks, row, branch);
      for (int b = 0; b < 3; ++b) EXPECT_EQ(branch == b + 1 ? bits[row] : 0u, masks[b * 4 + 3]) << row << branch;
      EXPECT_EQ(branch, PtsDlg_StateRow(masks, row));
    }
}

TEST_F(PtsDlgTest, PriorityRowsRoundTrip) {
  for (int first = 0; first <= 3; ++first)
    for (int second = 0; second <= 3; ++second) {
      const u32 p = PtsDlg_PriorityOfRows(first, second);
      int f, s;
      PtsDlg_RowsOfPriority(p, &f, &s);
      EXPECT_EQ(first, f);
      EXPECT_EQ(second, s);
    }
  EXPECT_EQ(0x24u, PtsDlg_PriorityOfRows(3, 2));
}

TEST_F(PtsDlgTest, DisplayStyleSetting) {
  const struct {
    u32 value;
    int result;
    u32 after;
  } cases[] = {{2, 0, 2}, {3, 1, 2}, {0, 0, 0}, {0xFFFFFFFF, 1, 0}, {1, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, Dlg_SetBauformWei(c.value));
    EXPECT_EQ(c.after, Dlg_GetBauformWei());
  }
  Dlg_SetBauformWei(0);
}

TEST_F(PtsDlgTest, NativeChainStoresNothing) {
  Cell(3, kTwo);
  EXPECT_EQ(PTSDLG_NOTHING, Dlg_EditTurnout(3, 10, 0, kTwo, -1));
  EXPECT_EQ(nullptr, Pts_Find(3, 10, 0, -1));
}

// ---------------------------------------------------------------- the question

TurnoutController Controller(u32 exit3) {
  TurnoutController c = {};
  c.EntryDir = 1;
  c.Exit1 = 4;
  c.Exit2 = 8;
  c.Exit3 = exit3;
  c.Kind = PTS_KIND_DISPATCH;
  return c;
}

TEST(PtsDlgQuestionTest, AnswersGiveTheirBranch) {
  const struct {
    int answer;
    u32 proposed, branch;
  } cases[] = {{120, 2, 1}, {121, 1, 2}, {122, 1, 3}, {0, 2, 2}, {1, 3, 3}, {2, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(c.branch, PtsDlg_AskAnswer(c.answer, c.proposed)) << c.answer;
}

TEST(PtsDlgQuestionTest, DescriptorOffersTheTurnoutsBranches) {
  for (u32 exit3 : {0u, 16u}) {
    const TurnoutController c = Controller(exit3);
    u8 bytes[PTSDLG_ASK_DESC_SIZE];
    ASSERT_EQ(0, PtsDlg_BuildAskDesc(&c, 3, 48, bytes, sizeof bytes));
    const u8* third = Dfw_FindDescItem(bytes, PTSDLG_ASK_BRANCH3);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(exit3 ? 4 : 5, third[0]) << "branch 3 disabled without a third exit";
    // The focus is on the proposed branch, or branch 1 when it cannot be.
    EXPECT_EQ(exit3 ? 122u : 120u, Dfw_Get32(Dfw_FindDescType(bytes, DLG_TITLE), 12));
    // One picture per branch and the cell.
    int pictures = 0;
    for (const u8* r = bytes; r; r = Dfw_NextDescItem(const_cast<u8*>(r)))
      if (r[0] == DLG_CELL_IMAGE) ++pictures;
    EXPECT_EQ(exit3 ? 4 : 3, pictures);
    // Branch 1's picture: the turnout itself with its exit numbered 1.
    const u8* first = Dfw_FindDescType(bytes, DLG_CELL_IMAGE);
    EXPECT_EQ(48u, Dfw_Get32(first, 8));
    EXPECT_EQ(DLG_CELL_BRANCH, first[12]);
    EXPECT_EQ(4, first[13]);
    EXPECT_EQ(1, first[14]);
  }
}

TEST(PtsDlgQuestionTest, ThePieceIsDrawnInTheControllersStyle) {
  const struct {
    u32 cell, option;
    int shown;
    u32 code;
  } cases[] = {
      {48, 2, 1, 48},                         // style 2 of a two-way turnout
      {CELL_RESERVED_BIT | 50, 1, 1, 50},     // reserved ahead of the train: the piece itself
      {CELL_EMPTY, 0, 0, 0},                  // no element: no piece to draw
  };
  for (const auto& k : cases) {
    TurnoutController c = Controller(0);
    c.Option = k.option;
    u8 bytes[PTSDLG_ASK_DESC_SIZE];
    ASSERT_EQ(0, PtsDlg_BuildAskDesc(&c, 1, k.cell, bytes, sizeof bytes));
    const u8* piece = Dfw_FindDescType(bytes, DLG_PICTURE);
    ASSERT_EQ(k.shown, piece != nullptr) << k.cell;
    if (!piece) continue;
    EXPECT_EQ(k.code, Dfw_Get32(piece, 8)) << k.cell;
    EXPECT_EQ(k.option, Dfw_Get32(piece, 12)) << "the option word selects the picture's style";
    EXPECT_EQ(DLG_PIC_SMALL, piece[16]);
  }
}

}  // namespace
