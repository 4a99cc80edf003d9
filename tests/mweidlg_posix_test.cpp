// The multi-way turnout dialog over a scripted user: the parts of each
// combined piece against the track table, how opening makes the cell's
// controllers fit the tile, and that a dialog that stops a placement puts
// the cell's controllers back as they were.
#include <gtest/gtest.h>

#include "platform/dfw.h"
#include "dialogs/mweidlg.h"
#include "dialogs/ptsdlg.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "operation/pts.h"
#include "operation/ptsfile.h"
#include "operation/tracktab.h"
#include "platform/lng.h"
#include "shell/celledit.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

const u32 kDoubleSlip = 12, kSingleSlip = 16, kDoubleTurnout = 88, kSimple = 48;

class MweiDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    Pts_Init();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Pts_FreeAll();
    Grid_Exit();
  }
  int Parts(i32 x, i32 y) {
    int n = 0;
    for (i32 p = 0; p <= PTS_PARTS; ++p) n += Pts_Find(x, y, 0, p) != nullptr;
    return n;
  }
};

// The travel step that enters a cell through connector c.
void EnteringThrough(u32 c, int* dx, int* dy) {
  switch (c) {
    case 1: *dx = 0, *dy = 1; return;     // from the north side, southwards
    case 2: *dx = 0, *dy = -1; return;
    case 4: *dx = 1, *dy = 0; return;
    case 8: *dx = -1, *dy = 0; return;
    case 16: *dx = -1, *dy = -1; return;  // from the south-east corner
    case 32: *dx = 1, *dy = 1; return;
    case 64: *dx = 1, *dy = -1; return;
    case 128: *dx = -1, *dy = 1; return;
  }
  *dx = *dy = 0;
}

u32 Opposite(u32 c) { return (c & 0x55) ? c << 1 : c >> 1; }

TEST_F(MweiDlg, EveryPartEntersWhereTheTrackTableLetsAControllerChoose) {
  for (u32 shape = 12; shape <= 95; ++shape) {
    const int n = Mwd_PartCount(shape);
    if (shape > 23 && shape < 88) {
      EXPECT_EQ(0, n) << shape;
      continue;
    }
    ASSERT_EQ(Pts_ShapeClass(shape, nullptr, nullptr) == 4 ? 4 : 2, n) << shape;
    u32 entries = 0;
    for (int part = 1; part <= n; ++part) {
      u32 w[4];
      ASSERT_EQ(0, Mwd_PartWords(shape, part, w));
      SCOPED_TRACE(testing::Message() << "shape " << shape << " part " << part);
      EXPECT_EQ(Opposite(w[0]), w[1]) << "branch 1 runs straight through";
      EXPECT_NE(0u, w[2]);
      EXPECT_NE(w[1], w[2]);
      EXPECT_EQ(0u, w[3]);
      int dx, dy;
      EnteringThrough(w[0], &dx, &dy);
      EXPECT_EQ(5, Trk_Connection(shape, dx, dy) >> 8) << "a controller chooses here";
      entries |= w[0];
    }
    // No other entry of the tile is a choice.
    const int d[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    for (const auto& step : d) {
      if ((Trk_Connection(shape, step[0], step[1]) >> 8) != 5) continue;
      bool listed = false;
      for (u32 c = 1; c <= 128; c <<= 1) {
        int dx, dy;
        EnteringThrough(c, &dx, &dy);
        if (dx == step[0] && dy == step[1]) listed = (entries & c) != 0;
      }
      EXPECT_TRUE(listed) << "shape " << shape << " step " << step[0] << "," << step[1];
    }
  }
  u32 w[4];
  EXPECT_EQ(1, Mwd_PartWords(kSimple, 1, w));
  EXPECT_EQ(1, Mwd_PartWords(kDoubleSlip, 5, w));
}

TEST_F(MweiDlg, TitleAndKindTexts) {
  wch title[160];
  Mwd_Title(kDoubleSlip, 12, title, 160);
  EXPECT_EQ(wstr(u"Double slip, controller 12 (four parts)"), wstr(title));
  Mwd_Title(kSingleSlip, 3, title, 160);
  EXPECT_EQ(wstr(u"Single slip, controller 3 (two parts)"), wstr(title));
  Mwd_Title(kDoubleTurnout, 7, title, 160);
  EXPECT_EQ(wstr(u"Double turnout, controller 7 (two parts)"), wstr(title));
  const struct {
    u32 kind, text;
  } kinds[] = {{1, 21527}, {2, 21528}, {3, 21528}, {4, 21534}, {11, 21529}, {12, 21530},
               {14, 21531}, {15, 21532}, {21, 21533}, {22, 21533}, {23, 21534}, {0, 21534}};
  for (const auto& k : kinds) EXPECT_EQ(k.text, Mwd_KindText(k.kind)) << k.kind;
}

TEST_F(MweiDlg, OpeningMakesTheCellsControllersTheTilesParts) {
  // Another group elsewhere holds number 1; a single controller and a part
  // of another layout stand at the cell.
  ASSERT_EQ(PTS_OK, Pts_SetById(9, 9, 0, 0, 4, 8, 16, 0, 1, PTS_KIND_BRANCH1, 0));
  ASSERT_EQ(PTS_OK, Pts_SetById(1, 1, 0, 2, 4, 8, 16, 0, 5, PTS_KIND_BRANCH2, 0));
  ASSERT_EQ(PTS_OK, Pts_SetById(1, 1, 0, 2, 64, 128, 1, 0, 5, PTS_KIND_CYCLIC, 3));
  u32 id = 0;
  ASSERT_EQ(0, Mwd_EnsureParts(1, 1, 0, kDoubleSlip, &id));
  EXPECT_EQ(5u, id) << "the group keeps its number";
  EXPECT_EQ(nullptr, Pts_Find(1, 1, 0, 0));
  for (int part = 1; part <= 4; ++part) {
    const TurnoutController* c = Pts_Find(1, 1, 0, part);
    ASSERT_NE(nullptr, c) << part;
    u32 w[4];
    Mwd_PartWords(kDoubleSlip, part, w);
    EXPECT_EQ(w[0], c->EntryDir);
    EXPECT_EQ(w[1], c->Exit1);
    EXPECT_EQ(w[2], c->Exit2);
    EXPECT_EQ(5u, c->Id);
    EXPECT_EQ(2u, c->Option) << "the style of the parts that were there";
    EXPECT_EQ(u32(PTS_KIND_BRANCH1), c->Kind);
  }
  // A part that fits stays as it is; a new tile without a group takes the
  // next free number.
  ASSERT_EQ(PTS_OK, Pts_SetById(1, 1, 0, 2, Pts_Find(1, 1, 0, 2)->EntryDir, Pts_Find(1, 1, 0, 2)->Exit1,
                                Pts_Find(1, 1, 0, 2)->Exit2, 0, 5, PTS_KIND_RANDOM, 2));
  ASSERT_EQ(0, Mwd_EnsureParts(1, 1, 0, kDoubleSlip, &id));
  EXPECT_EQ(u32(PTS_KIND_RANDOM), Pts_Find(1, 1, 0, 2)->Kind);
  ASSERT_EQ(0, Mwd_EnsureParts(2, 2, 0, kSingleSlip, &id));
  EXPECT_EQ(2u, id);
  EXPECT_EQ(2, Parts(2, 2));
}

TEST_F(MweiDlg, CancelPutsTheCellBackAsItWasOkKeepsTheParts) {
  static int end;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(MWD_DLG), t);
    EXPECT_NE(nullptr, Dfw_FindDescItem(d, MWD_BTN_PART + 3));
    return end;
  });
  // A single controller with its weights at the cell.
  ASSERT_EQ(PTS_OK, Pts_SetById(1, 1, 0, 1, 4, 8, 16, 0, 7, PTS_KIND_RANDOM, 0));
  const u32 weights[3] = {3, 4, 0};
  ASSERT_EQ(PTS_OK, Pts_SetWeights(1, 1, 0, weights, 0));
  end = DLG_RESULT_CANCEL;
  EXPECT_EQ(MWD_STOP, Dlg_EditMultiWei(1, 1, 0, kDoubleSlip, kSimple));
  EXPECT_EQ(1, Parts(1, 1));
  u32 back[3] = {};
  ASSERT_EQ(PTS_OK, Pts_GetWeights(1, 1, 0, back, 0));
  EXPECT_EQ(3u, back[0]);
  EXPECT_EQ(4u, back[1]);
  EXPECT_EQ(7u, Pts_Find(1, 1, 0, 0)->Id);
  u32 n = 0;
  EXPECT_EQ(1u, Pts_GetStats(&n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr));
  end = DLG_RESULT_OK;
  EXPECT_EQ(MWD_PLACE, Dlg_EditMultiWei(1, 1, 0, kDoubleSlip, kSimple));
  EXPECT_EQ(4, Parts(1, 1));
  EXPECT_EQ(nullptr, Pts_Find(1, 1, 0, 0));
}

TEST_F(MweiDlg, AStoppedPlacementLeavesTheCellAndItsControllers) {
  static int end;
  Dfw_SetNativeAnswer([](u32, DlgDesc*) { return end; });
  ASSERT_EQ(1, Grid_SetCell(3, 3, 0, kSingleSlip));
  end = DLG_RESULT_CANCEL;
  EXPECT_EQ(EWIN_PLACE_DIALOG, Ewin_PlaceCode(3, 3, 0, kDoubleSlip));
  EXPECT_EQ(kSingleSlip, Grid_GetCell(3, 3, 0));
  EXPECT_EQ(0, Parts(3, 3)) << "no parts made for a tile never placed";
  end = DLG_RESULT_OK;
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(3, 3, 0, kDoubleSlip));
  EXPECT_EQ(kDoubleSlip, Grid_GetCell(3, 3, 0));
  EXPECT_EQ(4, Parts(3, 3));
  // A simple turnout is placed without this dialog.
  end = DLG_RESULT_CANCEL;
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(4, 3, 0, kSimple));
}

// A simple turnout piece placed over another piece (no dialog opens): the
// controller the cell keeps takes the new piece's sides, so trains are sent
// only where the piece leads; parts of a combined piece that was there go.
TEST_F(MweiDlg, APlacedSimplePieceGivesTheCellsControllerItsSides) {
  Dfw_SetNativeAnswer([](u32, DlgDesc*) { return int(DLG_RESULT_OK); });
  const u32 kBranchLeft = 52, kThreeWay = 72;
  const struct {
    const char* what;
    u32 oldCode, newCode;
    int single;  // a single controller stands at the cell, else the parts
  } cases[] = {
      {"two branches over two of another shape", kSimple, kBranchLeft, 1},
      {"three branches over two", kSimple, kThreeWay, 1},
      {"two branches over three", kThreeWay, kSimple, 1},
      {"a simple piece over a combined one", kDoubleSlip, kSimple, 0},
  };
  i32 x = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(1, Grid_SetCell(x, 5, 0, CellCode(c.oldCode)));
    u32 old[4];
    ASSERT_EQ(0, Pts_TileConnections(c.oldCode, old));
    if (c.single) {
      ASSERT_EQ(PTS_OK, Pts_SetById(x, 5, 0, 2, old[0], old[1], old[2], old[3], u32(x), PTS_KIND_BRANCH2, 0));
    } else {
      u32 id = 0;
      ASSERT_EQ(0, Mwd_EnsureParts(x, 5, 0, c.oldCode, &id));
      ASSERT_EQ(4, Parts(x, 5));
    }
    EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(x, 5, 0, c.newCode));
    EXPECT_EQ(c.newCode, Grid_GetCell(x, 5, 0));
    u32 w[4];
    ASSERT_EQ(0, Pts_TileConnections(c.newCode, w));
    const TurnoutController* t = Pts_Find(x, 5, 0, 0);
    EXPECT_EQ(c.single, Parts(x, 5)) << "no part of the old piece stays";
    if (c.single) {
      ASSERT_NE(nullptr, t);
      EXPECT_EQ(w[0], t->EntryDir);
      EXPECT_EQ(w[1], t->Exit1);
      EXPECT_EQ(w[2], t->Exit2);
      EXPECT_EQ(w[3], t->Exit3);
      EXPECT_EQ(u32(PTS_KIND_BRANCH2), t->Kind) << "the controller keeps its rule";
      EXPECT_EQ(u32(x), t->Id);
    }
    ++x;
  }
}

}  // namespace
