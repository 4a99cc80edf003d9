// The train properties form as the native user sees it: which of its
// actions the train's state offers.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dialogs/zugdlg.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/line.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "render/vehicles.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

std::vector<std::pair<int, int>> g_buttons;  // control, record type
int CaptureForm(u32 templateId, DlgDesc* desc) {
  if (templateId != ZUG_DLG_EDIT) return DLG_RESULT_CANCEL;
  g_buttons.clear();
  for (u8* r = desc; Dfw_RecordSize(r[0]); r = Dfw_NextDescItem(r))
    if ((r[0] == DLG_CAPTION || r[0] == DLG_CAPTION_DISABLED) && Dfw_ItemControl(r) >= ZUG_EDIT_COMPOSITION &&
        Dfw_ItemControl(r) <= ZUG_EDIT_INFO)
      g_buttons.push_back({Dfw_ItemControl(r), r[0]});
  return DLG_RESULT_CANCEL;
}

// The new-train form, opened twice. The first time the user makes a
// composition of one coach there and leaves the form; the second time the
// composition dialog's heading shows whether there is a train list to
// restore.
int g_newForms, g_composed, g_restoreHeading;
VehicleId g_coach;
int MakeThenLookAtComposition(u32 templateId, DlgDesc* desc) {
  if (templateId == ZUG_DLG_NEW) return g_newForms++ % 2 == 0 ? ZUG_NEW_COMPOSITION : DLG_RESULT_CANCEL;
  if (templateId != ZUG_DLG_COMPOSE) return DLG_RESULT_CANCEL;
  if (g_composed++ == 0) {
    g_zugWorking.count = 1;
    g_zugWorking.entries[0] = TrainCompositionEntry{g_coach, ZUG_VEH_NEEDED};
    return DLG_RESULT_OK;
  }
  const u8* r = Dfw_FindDescItem(desc, ZUG_COMPOSE_HEADING);
  g_restoreHeading = r ? r[0] : -1;
  return DLG_RESULT_CANCEL;
}

// The properties of a train off the track: what needs the train on the
// track is disabled; putting it on the track and its information text are
// offered.
TEST(ZugForm, OffersWhatTheTrainsStateAllows) {
  Heap_Init();
  Fio_InitBuffers();
  Wire_InstallHooks();
  ASSERT_EQ(0, Test_LoadTexts());
  Fio_SetFolderPath(0, Test_DataFolder().c_str());
  ASSERT_EQ(0, Grid_Init());
  TrnList_Clear();
  ASSERT_EQ(1, Lin_Init());
  Gfx_EmptyVehicleSets();
  const VehicleId coaches = 40320u << 4;
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(coaches, 0));
  LineId line = 0;
  ASSERT_EQ(0, Lin_Create(u"S1", 0, 0, &line));
  const VehicleId coach = Gfx_GetCachedVehicleId(coaches, 0);
  const TrainCompositionEntry list[2] = {{coach, 0}, {coach, 0}};
  TrainRec rec{};
  rec.Line = rec.CurLine = line;
  rec.Number = 7;
  rec.VehicleCount = 2;
  rec.LastCell = (2 * Gfx_GetVehicleLength(coach) + 31) / 32;
  rec.MaxSpeed = 30000;
  rec.Category = rec.HomeCategory = rec.Type = rec.HomeType = rec.PathOption = 1;
  ASSERT_EQ(TRN_CREATE_OK, TrnList_Create(list, &rec, nullptr, 0, 0, 0));
  Dfw_SetNativeAnswer(CaptureForm);
  EXPECT_EQ(0, Zug_EditTrain(TrnList_IndexOf(line, 7)));
  Dfw_SetNativeAnswer(nullptr);
  const int on = DLG_CAPTION, off = DLG_CAPTION_DISABLED;
  const std::vector<std::pair<int, int>> want = {
      {ZUG_EDIT_COMPOSITION, on}, {ZUG_EDIT_START, on},     {ZUG_EDIT_TAKE_OFF, on},   {ZUG_EDIT_REVERSE, off},
      {ZUG_EDIT_FOLLOW, on},      {ZUG_EDIT_PAUSE, on},     {ZUG_EDIT_SPLIT, off},     {ZUG_EDIT_CONTINUE, off},
      {ZUG_EDIT_SET_ASIDE, off},  {ZUG_EDIT_INFO, on}};
  EXPECT_EQ(want, g_buttons);
  // On the track (flag 2 clear) a new composition would remake the running
  // train: the composition button is disabled, whatever else the train does.
  TrainRec* t = TrnList_Find(line, 7);
  const u32 kept = t->StateFlags;
  for (u32 flags : {0u, u32(TRN_IN_SERVICE), u32(TRN_PAUSED)}) {
    t->StateFlags = flags;
    Dfw_SetNativeAnswer(CaptureForm);
    Zug_EditTrain(TrnList_IndexOf(line, 7));
    Dfw_SetNativeAnswer(nullptr);
    ASSERT_FALSE(g_buttons.empty());
    EXPECT_EQ(std::make_pair(int(ZUG_EDIT_COMPOSITION), off), g_buttons.front()) << flags;
  }
  t->StateFlags = kept;
  // A new train starts with an empty composition, not with the vehicles of
  // the new train made before: the composition dialog it opens has no train
  // list to restore.
  Dfw_SetNativeAnswer(MakeThenLookAtComposition);
  g_newForms = g_composed = 0;
  g_restoreHeading = -1;
  g_coach = coach;
  Zug_NewTrain();
  ASSERT_EQ(1u, g_zugTrain.count) << "the first form took no composition";
  Zug_NewTrain();
  Dfw_SetNativeAnswer(nullptr);
  EXPECT_EQ(2, g_composed);
  EXPECT_EQ(off, g_restoreHeading);
  TrnList_Clear();
  Lin_Clear();
  Gfx_EmptyVehicleSets();
  Grid_Exit();
}

}  // namespace
