// The train properties form as the native user sees it: which of its
// actions the train's state offers.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/zugdlg.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/line.h"
#include "model/zugtext.h"
#include "operation/trn.h"
#include "operation/trnfollow.h"
#include "operation/trnlist.h"
#include "operation/trnmove.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "render/vehicles.h"
#include "shell/ewin.h"
#include "shell/palette.h"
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

// Line S1 with train 7 of two coaches off the track, the coaches' set cached.
class ZugForm : public ::testing::Test {
 protected:
  LineId line = 0;
  VehicleId coach = 0;
  void SetUp() override {
    Heap_Init();
    Fio_InitBuffers();
    ASSERT_EQ(0, Test_LoadTexts());
    Fio_SetFolderPath(0, Test_DataFolder().c_str());
    ASSERT_EQ(0, Test_FreshProgram());
    Gfx_EmptyVehicleSets();
    const VehicleId coaches = 40320u << 4;
    ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(coaches, 0));
    ASSERT_EQ(0, Lin_Create(u"S1", 0, 0, &line));
    coach = Gfx_GetCachedVehicleId(coaches, 0);
    const TrainCompositionEntry list[2] = {{coach, 0}, {coach, 0}};
    TrainRec rec{};
    rec.Line = rec.CurLine = line;
    rec.Number = 7;
    rec.VehicleCount = 2;
    rec.LastCell = (2 * Gfx_GetVehicleLength(coach) + 31) / 32;
    rec.MaxSpeed = 30000;
    rec.StopTimeMin = 20;
    rec.StopTimeMax = 40;
    rec.Category = rec.HomeCategory = rec.Type = rec.HomeType = rec.PathOption = 1;
    DepotPlace home = {};
    home.X = 30;
    home.Y = 40;
    home.Number = 1;
    ASSERT_EQ(0, Dep_InsertPlace(1, u"Nord", u"N", &home));
    rec.HomeDepot = rec.CurDepot = 1;
    rec.HomePlace = rec.CurPlace = 1;
    ASSERT_EQ(TRN_CREATE_OK, TrnList_Create(list, &rec, nullptr, 0, 0, 0));
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Msg_SetFrontEnd(nullptr);
    Test_EmptyLayout();
    Gfx_EmptyVehicleSets();
    Grid_Exit();
  }
};

// The properties of a train off the track: what needs the train on the
// track is disabled; putting it on the track and its information text are
// offered.
TEST_F(ZugForm, OffersWhatTheTrainsStateAllows) {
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
}

// ---------------------------------------------------------------- the stand-in user's turns
// Each showing of a template is answered by the next turn; the templates
// shown, with the focus each showed, and the messages, in order.
using Turn = std::function<int(DlgDesc*)>;
std::vector<Turn> g_turns;
std::vector<std::pair<u32, i32>> g_shown;
std::vector<u32> g_messages;
int g_boxAnswer;

int TakeTurn(u32 templateId, DlgDesc* desc) {
  g_shown.push_back({templateId, i32(Dfw_Get32(desc, 12))});
  if (g_shown.size() > g_turns.size()) return DLG_RESULT_CANCEL;
  return g_turns[g_shown.size() - 1](desc);
}
int RecordBox(const wch*, const wch*, u32 number, int flags) {
  g_messages.push_back(number);
  return (flags & MSG_FLAG_YESNO) ? g_boxAnswer : DLG_RESULT_OK;
}
const MsgFrontEnd kRecordingFront = {RecordBox, nullptr, nullptr, nullptr, nullptr, nullptr};

void StartTurns(std::vector<Turn> turns) {
  g_turns = std::move(turns);
  g_shown.clear();
  g_messages.clear();
  g_boxAnswer = DLG_RESULT_YES;
  Dfw_SetNativeAnswer(TakeTurn);
  Msg_SetFrontEnd(&kRecordingFront);
}

// Types the line and number and ends the dialog with the code.
Turn LineAndNumber(const wch* line, const wch* number, int end = DLG_RESULT_OK) {
  return [=](DlgDesc* d) {
    Test_PutField(d, ZUG_CMD_LINE, line);
    Test_PutField(d, ZUG_CMD_NUMBER, number);
    return end;
  };
}
Turn End(int code) {
  return [=](DlgDesc*) { return code; };
}

// The command dialogs show again after a line or number they refuse and
// after a result that says so, and end on the rest.
TEST_F(ZugForm, CommandDialogsShowAgainOnARefusalAndEndOnTheResult) {
  struct Case {
    const char* what;
    void (*command)(void);
    std::vector<Turn> turns;
    std::vector<u32> shown;
    std::vector<u32> messages;
    size_t trainsLeft;
  };
  const Case cases[] = {
      {"delete: a number that does not read, then no such train, then cancelled", Zug_DeleteTrains,
       {LineAndNumber(u"S1", u"x"), LineAndNumber(u"S1", u"9"), End(DLG_RESULT_CANCEL)},
       {ZUG_DLG_DELETE, ZUG_DLG_DELETE, ZUG_DLG_DELETE},
       {ZUG_MSG_DELETE_NUMBER, ZUG_MSG_DELETE_NO_TRAIN},
       1},
      {"edit: no such train, then train 7's form", Zug_EditTrains,
       {LineAndNumber(u"S1", u"9"), LineAndNumber(u"S1", u"7"), End(DLG_RESULT_CANCEL)},
       {ZUG_DLG_DELETE, ZUG_DLG_DELETE, ZUG_DLG_EDIT}, {ZUG_MSG_EDIT_NO_TRAIN}, 1},
      {"follow: a number 0, then a train that stands off the track", Zug_FollowTrain,
       {LineAndNumber(u"S1", u"0"), LineAndNumber(u"S1", u"7"), End(DLG_RESULT_CANCEL)},
       {ZUG_DLG_FOLLOW, ZUG_DLG_FOLLOW, ZUG_DLG_FOLLOW}, {ZUG_MSG_FOLLOW_ZERO, ZUG_MSG_FOLLOW_OFF_TRACK}, 1},
      // Last: it leaves no train.
      {"delete every train of the line, asked first", Zug_DeleteTrains, {LineAndNumber(u"S1", u"0")},
       {ZUG_DLG_DELETE}, {ZUG_MSG_ASK_DELETE_ALL}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartTurns(c.turns);
    c.command();
    std::vector<u32> shown;
    for (const auto& s : g_shown) shown.push_back(s.first);
    EXPECT_EQ(c.shown, shown);
    EXPECT_EQ(c.messages, g_messages);
    EXPECT_EQ(c.trainsLeft, size_t(Trn_GetCount()));
  }
  // The place dialog's option is what the user left it at: read back on a
  // refused number, and kept for the next opening.
  int checkedAgain = -1, checkedNext = -1;
  StartTurns({[](DlgDesc* d) {
                Test_CheckButton(d, ZUG_CMD_OPTION, 1);
                return LineAndNumber(u"S1", u"x")(d);
              },
              [&](DlgDesc* d) {
                checkedAgain = Dfw_IsChecked(d, ZUG_CMD_OPTION);
                return int(DLG_RESULT_CANCEL);
              }});
  Zug_PlaceTrains();
  StartTurns({[&](DlgDesc* d) {
    checkedNext = Dfw_IsChecked(d, ZUG_CMD_OPTION);
    Test_CheckButton(d, ZUG_CMD_OPTION, 0);
    return LineAndNumber(u"S1", u"x")(d);
  }});
  Zug_PlaceTrains();
  EXPECT_EQ((std::vector<u32>{ZUG_MSG_PLACE_NUMBER}), g_messages);
  EXPECT_EQ(1, checkedAgain);
  EXPECT_EQ(1, checkedNext);
}

// A button of the properties form that stores first is refused as OK is:
// the form shows again on the field at fault, and keeps that focus across
// the composition dialog; OK then stores what was typed.
TEST_F(ZugForm, ARefusedButtonShowsTheFormAgainOnTheFieldAtFault) {
  StartTurns({[](DlgDesc* d) {
                Test_PutField(d, ZUG_TRAIN_BLOCKED_WAIT, u"24:00:01");
                return int(ZUG_EDIT_REVERSE);
              },
              End(ZUG_EDIT_COMPOSITION), End(DLG_RESULT_CANCEL),
              [](DlgDesc* d) {
                Test_PutField(d, ZUG_TRAIN_BLOCKED_WAIT, u"0:10:00");
                return int(DLG_RESULT_OK);
              }});
  EXPECT_EQ(0, Zug_EditTrain(TrnList_IndexOf(line, 7)));
  const std::vector<std::pair<u32, i32>> want = {{ZUG_DLG_EDIT, ZUG_TRAIN_NUMBER},
                                                 {ZUG_DLG_EDIT, ZUG_TRAIN_BLOCKED_WAIT},
                                                 {ZUG_DLG_COMPOSE, DLG_ID_LIST},
                                                 {ZUG_DLG_EDIT, ZUG_TRAIN_BLOCKED_WAIT}};
  EXPECT_EQ(want, g_shown);
  EXPECT_EQ((std::vector<u32>{ZUG_MSG_BLOCKED_WAIT}), g_messages);
  const TrainRec* t = TrnList_Find(line, 7);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(600, t->RetryLimit);
}

// Following a train and no longer following it change nothing the layout
// file holds, and neither does OK on a form left as it was: none of them
// marks the layout modified (no save question, no redraw of every view). A
// changed field does.
TEST_F(ZugForm, FollowingAndAnUnchangedOkLeaveTheLayoutUnmodified) {
  TrnFollowHooks follow = {};
  follow.bindView = [](i32) { return i32(0); };
  Trn_SetFollowHooks(&follow);
  struct Case {
    const char* what;
    std::vector<Turn> turns;
    u32 following;  // the train's follow bits afterwards
    int modified;
  };
  const Case cases[] = {
      {"OK, nothing changed", {End(DLG_RESULT_OK)}, 0, 0},
      {"Follow, driven by the user (Yes)", {End(ZUG_EDIT_FOLLOW)}, TRN_FOLLOW_STATE, 0},
      {"Stop following", {End(ZUG_EDIT_FOLLOW)}, 0, 0},
      {"OK, the blocked wait changed",
       {[](DlgDesc* d) {
         Test_PutField(d, ZUG_TRAIN_BLOCKED_WAIT, u"0:10:00");
         return int(DLG_RESULT_OK);
       }},
       0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ewin_ClearModified();
    StartTurns(c.turns);
    Zug_EditTrain(TrnList_IndexOf(line, 7));
    const TrainRec* t = TrnList_Find(line, 7);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(c.following, t->StateFlags & TRN_FOLLOW_STATE);
    EXPECT_EQ(c.modified, Ewin_IsModified());
  }
  TrnList_StopFollowing();
  Ewin_ClearModified();
  Wire_InstallHooks();
}

// OK on an empty composition asks whether to take the selected vehicle: No
// shows the dialog again; Yes appends it, and a train with no vehicle that
// can lead it is asked about too before it becomes the train list.
TEST_F(ZugForm, OkOnAnEmptyCompositionAsksBeforeItTakesTheSelectedVehicle) {
  ASSERT_EQ(0u, Gfx_GetVehicleFlags(coach) & ZUG_VEH_NEEDED) << "a coach cannot lead";
  g_zugWorking.count = 0;
  g_zugTrain.count = 0;
  StartTurns({End(DLG_RESULT_OK), End(DLG_RESULT_CANCEL)});
  g_boxAnswer = DLG_RESULT_NO;
  EXPECT_EQ(0, Zug_EditComposition());
  EXPECT_EQ((std::vector<u32>{ZUG_MSG_ASK_EMPTY}), g_messages);
  EXPECT_EQ(2u, g_shown.size()) << "No shows the dialog again";
  EXPECT_EQ(0u, g_zugTrain.count);
  StartTurns({End(DLG_RESULT_OK)});
  EXPECT_EQ(1, Zug_EditComposition());
  EXPECT_EQ((std::vector<u32>{ZUG_MSG_ASK_EMPTY, ZUG_MSG_ASK_NONE_NEEDED}), g_messages);
  ASSERT_EQ(1u, g_zugTrain.count);
  EXPECT_EQ(coach, g_zugTrain.entries[0].Vehicle);
}

// The track kind radio the form checks for the train, and its text.
std::u16string g_kindRadio;
int CaptureTrackKind(u32 templateId, DlgDesc* desc) {
  g_kindRadio.clear();
  for (u8* r = desc; Dfw_RecordSize(r[0]); r = Dfw_NextDescItem(r)) {
    const i32 c = Dfw_ItemControl(r);
    if (r[0] == DLG_RADIO && c >= ZUG_TRAIN_TRACK_KIND_FIRST && c < ZUG_TRAIN_TRACK_KIND_FIRST + 3 &&
        (r[6] & DLG_BUTTON_CHECKED))
      g_kindRadio = Lng_GetText(TextId(Dfw_Get16(r, 4)));
  }
  (void)templateId;
  return DLG_RESULT_CANCEL;
}

// The ground variants a radio text names in its brackets: "Road (14-22, 0-7)"
// gives 0..7 and 14..22.
std::set<int> NamedVariants(const std::u16string& text) {
  std::set<int> out;
  const size_t open = text.find(u'(');
  if (open == std::u16string::npos) return out;
  int from = -1, n = -1;
  for (size_t i = open + 1; i <= text.size(); ++i) {
    const wch c = i < text.size() ? text[i] : u')';
    if (c >= u'0' && c <= u'9') {
      n = (n < 0 ? 0 : n * 10) + (c - u'0');
      continue;
    }
    if (c == u'-') {
      from = n, n = -1;
      continue;
    }
    if (n >= 0)
      for (int v = from < 0 ? n : from; v <= n; ++v) out.insert(v);
    from = n = -1;
    if (c == u')') break;
  }
  return out;
}

// The form and the train table name a train's track kind (its option word)
// by the track it runs on: for each word, the radio the form checks names
// the ground variants on whose track the movement lets it run, and the
// table's Track column the same kind. The track is the straight piece the
// palette places in each of the 23 variants.
TEST_F(ZugForm, TheTrackKindIsNamedByTheGroundsItRunsOn) {
  const struct {
    u32 word;
    const char16_t* table;  // the train table's Track column
    const char16_t* radio;  // the form's checked radio
  } rows[] = {
      {1, u"Rail", u"Rail (0-11)"},   {2, u"Water", u"Water (12, 13)"}, {4, u"Road", u"Road (14-22, 0-7)"},
      // Words of several bits (from a file or a rule text): the bit the
      // movement tests first decides where the train runs.
      {3, u"Water", u"Water (12, 13)"}, {6, u"Water", u"Water (12, 13)"}, {7, u"Water", u"Water (12, 13)"},
  };
  TrainRec* t = TrnList_Find(line, 7);
  ASSERT_NE(nullptr, t);
  for (const auto& row : rows) {
    t->PathOption = row.word;
    Dfw_SetNativeAnswer(CaptureTrackKind);
    Zug_EditTrain(TrnList_IndexOf(line, 7));
    Dfw_SetNativeAnswer(nullptr);
    EXPECT_EQ(std::u16string(row.radio), g_kindRadio) << "word " << row.word;
    EXPECT_EQ(std::u16string(row.table), std::u16string(Zug_EndModeText(row.word))) << "word " << row.word;
    EXPECT_EQ(0u, g_kindRadio.rfind(Zug_EndModeText(row.word), 0)) << "the radio starts with the table's name";
    const std::set<int> named = NamedVariants(g_kindRadio);
    for (int v = 0; v <= 22; ++v) {
      const u32 straight = Ewin_SlotCodeWith(0, 1, 0, 1u << v, 0);
      EXPECT_EQ(named.count(v) != 0, Trn_TrackKindCheck(row.word, straight) != 0)
          << "word " << row.word << ", variant " << v << ", code " << straight;
    }
  }
  // Rail and road together: named by the first, rail; it runs on both.
  EXPECT_EQ(std::u16string(u"Rail"), std::u16string(Zug_EndModeText(5)));
  EXPECT_NE(0, Trn_TrackKindCheck(5, Ewin_SlotCodeWith(0, 1, 0, 1u << 14, 0)));
  EXPECT_EQ(std::u16string(u"---"), std::u16string(Zug_EndModeText(0)));
}

}  // namespace
