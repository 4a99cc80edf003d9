// Placing a point element from the palette runs its dialog first: Cancel
// stops the placement and leaves the cell and the stores alone, OK places
// the element with its object (the result codes the placement reads).
#include <gtest/gtest.h>

#include "platform/dfw.h"
#include "model/grid.h"
#include "model/lfst.h"
#include "model/rngp.h"
#include "operation/snd.h"
#include "shell/celledit.h"
#include "tests/pointobj_fixture.h"

namespace {

class PointPlace : public PointObjectTest {
 protected:
  void InitStore() override {
    Rp_Init();
    Lfst_Init();
    Snd_Init();
  }
  void ClearStore() override {
    Rp_Clear();
    Lfst_Clear();
    Snd_ClearPoints();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    PointObjectTest::TearDown();
  }
};

int g_end;

TEST_F(PointPlace, CancelStopsThePlacementOkPlacesTheElementWithItsObject) {
  const struct {
    const char* what;
    u32 code;
    u32 dialog;
    int (*exists)(i32 x, i32 y);
  } kinds[] = {
      {"shunting point", 194, 39, [](i32 x, i32 y) { return int(Rp_Find(x, y, 0) != nullptr); }},
      {"LFST point", 178, 22, [](i32 x, i32 y) { return int(Lfst_Find(x, y, 0) != nullptr); }},
      {"sound point", 130, 181, [](i32 x, i32 y) { return int(Snd_GetPointAt(x, y, 0, nullptr, nullptr, nullptr) != 0); }},
  };
  static u32 s_dialog;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc*) {
    EXPECT_EQ(s_dialog, t);
    return g_end;
  });
  i32 x = 1;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    s_dialog = k.dialog;
    g_end = DLG_RESULT_CANCEL;
    EXPECT_EQ(EWIN_PLACE_DIALOG, Ewin_PlaceCode(x, 1, 0, k.code));
    EXPECT_EQ(CELL_EMPTY, Grid_GetCell(x, 1, 0));
    EXPECT_EQ(0, k.exists(x, 1));
    g_end = DLG_RESULT_OK;
    EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(x, 1, 0, k.code));
    EXPECT_EQ(k.code, Grid_GetCell(x, 1, 0));
    EXPECT_EQ(1, k.exists(x, 1));
    ++x;
  }
}

}  // namespace
