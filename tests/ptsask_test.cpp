// The question at a turnout controller: what each answer gives, and a
// descriptor that offers branch 3 only where the turnout has one.
#include "dialogs/ptsask.h"

#include <gtest/gtest.h>

#include "model/cellcode.h"
#include "platform/dfw.h"
#include "operation/pts.h"
#include "tests/test_util.h"

namespace {

TurnoutController Controller(u32 exit3) {
  TurnoutController c = {};
  c.EntryDir = 1;
  c.Exit1 = 4;
  c.Exit2 = 8;
  c.Exit3 = exit3;
  c.Kind = PTS_KIND_DISPATCH;
  return c;
}

TEST(PtsAskTest, AnswersGiveTheirBranch) {
  const struct {
    int answer;
    u32 proposed, branch;
  } cases[] = {{120, 2, 1}, {121, 1, 2}, {122, 1, 3}, {0, 2, 2}, {1, 3, 3}, {2, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(c.branch, PtsAsk_Answer(c.answer, c.proposed)) << c.answer;
}

TEST(PtsAskTest, DescriptorOffersTheTurnoutsBranches) {
  for (u32 exit3 : {0u, 16u}) {
    const TurnoutController c = Controller(exit3);
    u8 bytes[PTSASK_DESC_SIZE];
    ASSERT_EQ(0, PtsAsk_BuildDesc(&c, 3, 48, bytes, sizeof bytes));
    const u8* third = Dfw_FindDescItem(bytes, PTSASK_BRANCH3);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(exit3 ? 4 : 5, third[0]) << "branch 3 disabled without a third exit";
    // The focus is on the proposed branch, or branch 1 when it cannot be.
    EXPECT_EQ(exit3 ? 122u : 120u, Dfw_Get32(Dfw_FindDescType(bytes, DLG_TITLE), 12));
    // One picture per branch and the cell.
    int pictures = 0;
    for (const u8* r = bytes; r; r = Dfw_NextDescItem(const_cast<u8*>(r)))
      if (r[0] == DLG_CELL_IMAGE) ++pictures;
    EXPECT_EQ(exit3 ? 4 : 3, pictures);
    const u8* first = Dfw_FindDescType(bytes, DLG_CELL_IMAGE);
    EXPECT_EQ((4u << 8) | (1 | 4 | 8 | exit3), Dfw_Get32(first, 8));
  }
}

TEST(PtsAskTest, ThePieceIsDrawnInTheControllersStyle) {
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
    u8 bytes[PTSASK_DESC_SIZE];
    ASSERT_EQ(0, PtsAsk_BuildDesc(&c, 1, k.cell, bytes, sizeof bytes));
    const u8* piece = Dfw_FindDescType(bytes, DLG_PICTURE);
    ASSERT_EQ(k.shown, piece != nullptr) << k.cell;
    if (!piece) continue;
    EXPECT_EQ(k.code, Dfw_Get32(piece, 8)) << k.cell;
    EXPECT_EQ(k.option, Dfw_Get32(piece, 12)) << "the option word selects the picture's style";
    EXPECT_EQ(DLG_PIC_SMALL, piece[16]);
  }
}

}  // namespace
