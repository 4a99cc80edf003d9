// The portable half of the dialog framework: descriptor records and their
// walk, end codes and nesting, list item blocks, spin stepping of every kind
// and the read-back rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/depdlg.h"
#include "model/line.h"
#include "platform/dfw.h"
#include "platform/fmt.h"
#include "platform/heap.h"
#include "platform/print.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "tests/test_util.h"

namespace {

struct Dfw : ::testing::Test {
  // Runs once, before any test in the suite. Messages, weekday names and rule letters come from
  // these texts, so a failed load stops the whole suite.
  static void SetUpTestSuite() { ASSERT_EQ(0, Test_LoadTexts()); }
};

// ---------------------------------------------------------------- records and walk
TEST_F(Dfw, RecordSizesFollowTheTypeTable) {
  // Size in bytes of each record type from 0 to 21, in order. Types 6 to 13 are the one-byte
  // button records.
  const u32 sizes[] = {16, 16, 6, 8, 6, 6, 1, 1, 1, 1, 1, 1, 1, 1, 20, 24, 32, 16, 12, 24, 8, 8};
  for (int t = 0; t <= 21; ++t) EXPECT_EQ(sizes[t], Dfw_RecordSize(t)) << t;
  // Type 22, the end record, and any type above it report size 0, and the walk stops there.
  EXPECT_EQ(0u, Dfw_RecordSize(22));
  EXPECT_EQ(0u, Dfw_RecordSize(255));
}

TEST_F(Dfw, BuiltDescriptorWalksEveryRecordAndEndsAtTheFirstTypeAbove21) {
  // The records built here need 210 bytes and the end record needs one more, so 400 bytes leaves
  // room to spare.
  u8 bytes[400];
  // Ten units to match the size of 10 given to Dfw_AddEdit. The record holds only a reference to
  // this buffer.
  wch edit[10] = u"12";
  // Two items. The literal's own zero follows the last written one and ends the block.
  wch block[] = u"one\0two\0";
  const u32 table[2] = {0x10001, 0x20002};
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, 8000, 7, 140);
  Dfw_AddTitleString(&b, u"t", 8, -1);
  Dfw_AddStatic(&b, 190, 8005);
  Dfw_AddStaticString(&b, 191, u"s");
  Dfw_AddCaption(&b, 192, 8006, 0);
  Dfw_AddCaption(&b, 193, 8006, 1);
  // A button's record type is its own constant, so this loop fills the one-byte types in order.
  for (int t = DLG_OK; t <= DLG_HELP; ++t) Dfw_AddButton(&b, t);
  Dfw_AddPicture(&b, 194, 1, 2, 3, 4, DLG_PIC_SMALL, 195);
  // Each field set below is read back at a fixed offset further down: x, y and height as 16-bit
  // values at 4, 6 and 8; code as 32 bits at 12; value, minimum and maximum as bytes 16 to 18; the
  // name control at 20.
  DlgValuePicture bar = {};
  bar.x = 5;
  bar.y = 6;
  bar.height = 7;
  bar.code = 8;
  bar.value = 9;
  bar.minimum = 1;
  bar.maximum = 20;
  bar.nameControl = 196;
  Dfw_AddValuePicture(&b, &bar);
  // Count, current and page are read back as 32-bit words at 12, 16 and 20, height at 8, the table
  // pointer at 24 and the name control at 30.
  DlgChooser chooser = {};
  chooser.x = 5;
  chooser.y = 6;
  chooser.height = 7;
  chooser.count = 2;
  chooser.current = 1;
  chooser.page = 1;
  chooser.table = table;
  chooser.nameControl = 197;
  Dfw_AddChooser(&b, &chooser);
  Dfw_AddCellImage(&b, 10, 11, 4096, nullptr, DLG_CELL_FRAME);
  Dfw_AddList(&b, 106, block, DLG_LIST_SORT);
  Dfw_AddEdit(&b, 140, edit, 10, DLG_EDIT_SPIN, 0, 99);
  Dfw_AddRadio(&b, 400, 0, DLG_BUTTON_CHECKED);
  Dfw_AddCheck(&b, 470, 0, DLG_BUTTON_DISABLED);
  // 0 means every record fitted and the end record was written.
  ASSERT_EQ(0, Dfw_BuildEnd(&b));

  std::vector<int> types;
  // Dfw_NextDescItem returns null after the end record, so the end record's type is the last value
  // collected.
  for (const u8* r = bytes; r; r = Dfw_NextDescItem(r)) types.push_back(r[0]);
  std::vector<int> want;
  // The walk must yield one record of each type from 0 up to the end type, in the order they were
  // added.
  for (int t = 0; t <= DLG_END; ++t) want.push_back(t);
  EXPECT_EQ(want, types);
  // Everything added counts in used. The walk's length also covers the one-byte end record, giving
  // 211 here.
  EXPECT_EQ(b.used + 1, Dfw_DescLength(bytes));

  // The edit record, byte by byte: type, control, pointer, size, flags, range.
  const u8* e = Dfw_FindDescItem(bytes, 140);
  ASSERT_NE(nullptr, e);
  // Type 19, then a zero byte, then control 140 as a little-endian 16-bit value.
  const u8 head[] = {19, 0, 140, 0};
  EXPECT_EQ(0, memcmp(head, e, 4));
  // Bytes 8 to 23: size 10, the flags byte at 12, then lo 0 and hi 99 as 32-bit values. Bytes 4 to
  // 7 hold the pointer reference and are checked separately.
  const u8 tail[] = {10, 0, 0, 0, DLG_EDIT_SPIN, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0};
  EXPECT_EQ(0, memcmp(tail, e + 8, 16));
  // Dfw_GetPtr turns the 32-bit field back into the full address, even where pointers are wider
  // than 32 bits.
  EXPECT_EQ(edit, Dfw_GetPtr(e, 4));
  // Only where a pointer fits in 32 bits is the stored word checked against the raw address.
  if (sizeof(void*) == 4) {
    EXPECT_EQ(u32(reinterpret_cast<uintptr_t>(edit)), Dfw_Get32(e, 4));
  }

  // The two picture records put each named field where the painter reads it.
  const u8* v = Dfw_FindDescType(bytes, DLG_PICTURE_VALUE);
  ASSERT_NE(nullptr, v);
  // Pairs of offset and expected 16-bit value, taken from the fields set above.
  const u32 valueWords[][2] = {{4, 5}, {6, 6}, {8, 7}, {20, 196}};
  for (const auto& w : valueWords) EXPECT_EQ(w[1], Dfw_Get16(v, int(w[0]))) << "offset " << w[0];
  EXPECT_EQ(8u, Dfw_Get32(v, 12));
  EXPECT_EQ(9, v[16]);
  EXPECT_EQ(1, v[17]);
  EXPECT_EQ(20, v[18]);
  const u8* c = Dfw_FindDescType(bytes, DLG_PICTURE_CHOOSER);
  ASSERT_NE(nullptr, c);
  const u32 chooserWords[][2] = {{12, 2}, {16, 1}, {20, 1}};
  for (const auto& w : chooserWords) EXPECT_EQ(w[1], Dfw_Get32(c, int(w[0]))) << "offset " << w[0];
  EXPECT_EQ(7u, Dfw_Get16(c, 8));
  EXPECT_EQ(197u, Dfw_Get16(c, 30));
  EXPECT_EQ(table, Dfw_GetPtr(c, 24));

  EXPECT_EQ(DLG_LIST, Dfw_FindDescItem(bytes, 106)[0]);
  EXPECT_EQ(DLG_PICTURE_VALUE, Dfw_FindDescItem(bytes, DLG_ID_RANGE_BAR)[0]);  // the first record with 340
  // Dfw_FindDescItem matches control ids only, so it skips the one-byte button records.
  EXPECT_EQ(nullptr, Dfw_FindDescItem(bytes, 1));  // buttons carry no control id in the record
  // The check record was added with DLG_BUTTON_DISABLED, and Dfw_ItemFlags gives it back
  // unchanged.
  EXPECT_EQ(u32(DLG_BUTTON_DISABLED), Dfw_ItemFlags(Dfw_FindDescItem(bytes, 470)));

  // A record with an unknown type ends the walk there.
  u8 odd[] = {DLG_OK, 23, DLG_CANCEL, DLG_END};
  // Type 23 has size 0, so the walk stops on it and never reaches the CANCEL byte behind it.
  EXPECT_EQ(nullptr, Dfw_FindDescType(odd, DLG_CANCEL));
  // The length counts the one-byte OK record and the byte the walk stopped on.
  EXPECT_EQ(2u, Dfw_DescLength(odd));
}

TEST_F(Dfw, BuildingPastTheStorageReportsIt) {
  // Twenty bytes: the 16-byte title fits, the 24-byte edit does not.
  u8 bytes[20];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  EXPECT_NE(nullptr, Dfw_AddTitle(&b, 1, 0, -1));
  EXPECT_EQ(nullptr, Dfw_AddEdit(&b, 140, nullptr, 10, 0, 0, 0));
  // A one-byte button would still fit in the 4 bytes left, but a builder that has refused once
  // refuses everything after.
  EXPECT_EQ(nullptr, Dfw_AddButton(&b, DLG_OK));  // nothing after the first refusal
  // BuildEnd returns 1 after a refusal. It still writes the end record right after the last record
  // that fitted, at offset 16.
  EXPECT_EQ(1, Dfw_BuildEnd(&b));
  EXPECT_EQ(DLG_END, bytes[16]);
  EXPECT_EQ(17u, Dfw_DescLength(bytes));
}

TEST_F(Dfw, PointerFieldsGiveBackTheirAddressesAndNull) {
  u8 rec[24] = {DLG_EDIT};
  // Fifty distinct addresses, each stored into the same 4-byte field and read back.
  std::vector<wch> buffers(50);
  for (wch& w : buffers) {
    ASSERT_EQ(0, Dfw_SetPtr(rec, 4, &w));
    EXPECT_EQ(&w, Dfw_GetPtr(rec, 4));
  }
  // The same address keeps its reference.
  Dfw_SetPtr(rec, 4, &buffers[3]);
  // Storing the same address twice must leave the same 32-bit word.
  const u32 first = Dfw_Get32(rec, 4);
  Dfw_SetPtr(rec, 4, &buffers[3]);
  EXPECT_EQ(first, Dfw_Get32(rec, 4));
  // Null is stored as the word 0, and GetPtr maps 0 back to null.
  ASSERT_EQ(0, Dfw_SetPtr(rec, 4, nullptr));
  EXPECT_EQ(0u, Dfw_Get32(rec, 4));
  EXPECT_EQ(nullptr, Dfw_GetPtr(rec, 4));
}

// ---------------------------------------------------------------- end codes and nesting
TEST_F(Dfw, EndCodesMapToDialogResults) {
  // end is the raw code, result is the mapped dialog result, and keeps tells whether the dialog's
  // input is kept.
  struct Case {
    i32 end;
    int result;
    int keeps;
  };
  // As the rows show: 1 maps to 2 and 6 and 7 map to 3 and 4, all keeping input. 103 to 106, 120
  // and 137 pass through unchanged and keep input. Every other code listed here, including 0, -1,
  // 110, 119 and 138, maps to 1 and drops input.
  const Case cases[] = {{1, 2, 1},     {2, 1, 0},     {8, 1, 0},     {6, 3, 1},     {7, 4, 1},    {103, 103, 1},
                        {104, 104, 1}, {105, 105, 1}, {106, 106, 1}, {120, 120, 1}, {137, 137, 1}, {110, 1, 0},
                        {119, 1, 0},   {138, 1, 0},   {0, 1, 0},     {-1, 1, 0},    {3, 1, 0},    {100, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, Dfw_MapEndCode(c.end)) << c.end;
    EXPECT_EQ(c.keeps, Dfw_EndKeepsInput(c.end)) << c.end;
  }
  // These two flags are global. Code 106 sets both, and code 1 clears both, so the order of notes
  // matters to any test that reads them.
  Dfw_NoteEndCode(106);
  EXPECT_EQ(1, g_dfwIgnoreNextButton);
  EXPECT_EQ(1, g_dfwIgnoreMovesUntilButton);
  Dfw_NoteEndCode(1);
  EXPECT_EQ(0, g_dfwIgnoreNextButton);
  EXPECT_EQ(0, g_dfwIgnoreMovesUntilButton);
}

TEST_F(Dfw, TenDialogsNestAndTheEleventhIsRefused) {
  // -1 is the level when no dialog is open.
  ASSERT_EQ(-1, Dfw_NestingLevel());
  EXPECT_EQ(nullptr, Dfw_CurrentDialog());
  EXPECT_EQ(0, Dfw_IsAnyOpen());
  int windows[DFW_MAX_NESTING];
  for (int i = 0; i < DFW_MAX_NESTING; ++i) {
    // Each level gets its dialog only after entering, as a dialog becomes current once it has
    // initialised.
    ASSERT_EQ(0, Dfw_EnterNesting()) << i;
    Dfw_SetCurrentDialog(&windows[i]);
    EXPECT_EQ(&windows[i], Dfw_CurrentDialog());
  }
  // The eleventh enter is refused with 1 and leaves the level at 9.
  EXPECT_EQ(1, Dfw_EnterNesting());
  EXPECT_EQ(9, Dfw_NestingLevel());
  Dfw_LeaveNesting();
  // Leaving level 9 makes the dialog of level 8 current again.
  EXPECT_EQ(&windows[8], Dfw_CurrentDialog());
  EXPECT_EQ(0, Dfw_EnterNesting());  // room again
  // A level whose dialog has not initialised yet: the one below is current.
  EXPECT_EQ(&windows[8], Dfw_CurrentDialog());
  // Ten leaves from level 9 bring the level back to -1.
  for (int i = 0; i < DFW_MAX_NESTING; ++i) Dfw_LeaveNesting();
  EXPECT_EQ(-1, Dfw_NestingLevel());
  EXPECT_EQ(0, Dfw_IsAnyOpen());
  EXPECT_EQ(nullptr, Dfw_CurrentDialog());
  Dfw_LeaveNesting();  // one too many changes nothing
  EXPECT_EQ(-1, Dfw_NestingLevel());
}

// ---------------------------------------------------------------- list item blocks
std::vector<std::u16string> Items(const u8* rec) {
  std::vector<std::u16string> v;
  for (i32 i = 0; const wch* t = Dfw_ListItemText(rec, i); ++i) v.push_back(t);
  return v;
}

// Sixteen bytes hold the 12-byte list record plus the end record. The returned pointer points into
// storage, and the record refers to block, so both must outlive its use.
u8* ListRecord(u8* storage, wch* block, u32 flags) {
  DlgBuild b;
  Dfw_BuildBegin(&b, storage, 16);
  u8* r = Dfw_AddList(&b, 106, block, flags);
  Dfw_BuildEnd(&b);
  return r;
}

TEST_F(Dfw, ListBlockItemsAreFoundAndRemoved) {
  wch block[] = u"one\0two\0three\0";  // the literal's own zero ends the block
  u8 s[16];
  // Flags 0: plain items, with no key before each text.
  u8* r = ListRecord(s, block, 0);
  EXPECT_EQ(3, Dfw_ListItemCount(r));
  EXPECT_EQ(std::u16string(u"two"), Dfw_ListItemText(r, 1));
  EXPECT_EQ(nullptr, Dfw_ListItemText(r, 3));
  EXPECT_EQ(nullptr, Dfw_ListItemText(r, -1));
  // Index 3 is past the last item. The call returns 1 and leaves the block as it was.
  EXPECT_EQ(1, Dfw_RemoveListItem(r, 3));
  // Removing an item moves the later ones down inside the caller's own block, so "three" becomes
  // index 1.
  EXPECT_EQ(0, Dfw_RemoveListItem(r, 1));
  EXPECT_EQ((std::vector<std::u16string>{u"one", u"three"}), Items(r));
  EXPECT_EQ(0, Dfw_RemoveListItem(r, 1));
  EXPECT_EQ(0, Dfw_RemoveListItem(r, 0));
  EXPECT_EQ(0, Dfw_ListItemCount(r));

  // Keyed items: the key before each text, the block ended where a key would be.
  wch keyed[] = u"\x0005" u"alpha\0\x0007" u"beta\0";
  u16 key = 0;
  r = ListRecord(s, keyed, DLG_LIST_KEYED);
  EXPECT_EQ(2, Dfw_ListItemCount(r));
  EXPECT_EQ(std::u16string(u"beta"), Dfw_ListItemKeyed(r, 1, &key));
  EXPECT_EQ(7, key);
  // Removing the first keyed item moves "beta" and its key 7 to index 0.
  EXPECT_EQ(0, Dfw_RemoveListItem(r, 0));
  EXPECT_EQ(std::u16string(u"beta"), Dfw_ListItemKeyed(r, 0, &key));
  EXPECT_EQ(7, key);
  EXPECT_EQ(nullptr, Dfw_ListItemText(r, 1));
}

// The stand-in user answers only in the native build; the window half has
// its own cases in the Windows tests.
#ifndef _WIN32
// A pick list hands back the key of the row the user took, on OK or a
// double click alike; Cancel, closing or no row take none, and a key noted
// in a run that took none does not reach the next run.
TEST_F(Dfw, APickListGivesTheKeyOfTheRowTakenOnOkOrADoubleClick) {
  // Three plain items, which Dfw_KeyListItems turns into a keyed block with keys 1, 2 and 3.
  const wch plain[] = u"one\0two\0three\0";
  // The keyed copy needs one key unit per item more than the 15 units of plain, so 32 is enough.
  wch keyed[32];
  ASSERT_EQ(3, Dfw_KeyListItems(plain, keyed));
  u8 rec[16];
  const std::u16string texts[3] = {u"one", u"two", u"three"};
  for (i32 n = 0; n < 3; ++n) {
    u16 key = 0;
    EXPECT_EQ(texts[n], Dfw_ListItemKeyed(ListRecord(rec, keyed, DLG_LIST_KEYED), n, &key));
    EXPECT_EQ(n + 1, key);
  }
  EXPECT_EQ(nullptr, Dfw_ListItemText(ListRecord(rec, keyed, DLG_LIST_KEYED), 3));
  // Static, so the lambda, which captures nothing, can still reach it when it is passed as a
  // function pointer.
  static struct {
    i32 row;  // the row the stand-in user selects, -1 none
    int result;
  } user;
  Dfw_SetNativeAnswer([](u32 templateId, DlgDesc* d) {
    EXPECT_EQ(77u, templateId);
    u16 key = 0;
    if (user.row >= 0 && Dfw_ListItemKeyed(Dfw_FindDescItem(d, DLG_ID_LIST), user.row, &key)) Dfw_PickListChoose(key);
    return user.result;
  });
  // A key comes back only when the result is OK or DLG_ID_LIST (the double click). Cancel, code
  // 120 or no row gives 0 even when a key was noted: in row {0, 120, 0}, key 1 is noted and then
  // dropped.
  const struct {
    i32 row;
    int result;
    u32 key;
  } cases[] = {
      {1, DLG_RESULT_OK, 2},      {2, DLG_ID_LIST, 3},     {0, DLG_RESULT_OK, 1},
      {1, DLG_RESULT_CANCEL, 0},  {-1, DLG_RESULT_OK, 0},  {0, 120, 0},
  };
  for (const auto& c : cases) {
    user = {c.row, c.result};
    u8 bytes[64];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    // The title names DLG_ID_LIST as the control that starts with the focus.
    Dfw_AddTitle(&b, 1, 0, DLG_ID_LIST);
    Dfw_AddList(&b, DLG_ID_LIST, keyed, DLG_LIST_KEYED);
    Dfw_AddButton(&b, DLG_OK);
    ASSERT_EQ(0, Dfw_BuildEnd(&b));
    EXPECT_EQ(c.key, Dfw_RunPickList(77, bytes)) << c.row << " " << c.result;
  }
  // An empty list: nothing to take.
  wch empty[2] = {0, 0};
  EXPECT_EQ(0, Dfw_KeyListItems(empty, keyed));
  EXPECT_EQ(0, keyed[0]);
  user = {0, DLG_RESULT_OK};
  u8 bytes[64];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddList(&b, DLG_ID_LIST, keyed, DLG_LIST_KEYED);
  ASSERT_EQ(0, Dfw_BuildEnd(&b));
  EXPECT_EQ(0u, Dfw_RunPickList(77, bytes));
  // Without a stand-in user the list is cancelled.
  Dfw_SetNativeAnswer(nullptr);
  // A note made outside a run. The run that follows must not return it.
  Dfw_PickListChoose(5);
  EXPECT_EQ(0u, Dfw_RunPickList(77, bytes));
  // A run that takes no row clears the noted key, so a later read gives 0.
  EXPECT_EQ(0u, Dfw_PickListResult(DLG_RESULT_OK)) << "the note was forgotten";
}

// ---------------------------------------------------------------- forms
// A form of one number field 0..9 and an info button (103) that doubles
// what was typed; apply stores into `stored`.
struct NumberForm {
  wch value[8];
  i32 focus;
  // failBuild makes every build fail; builds and buttons count showings and button presses; stored
  // is what apply keeps.
  int failBuild, builds, buttons, stored;
  i32 focusShown[8];  // the focus of each showing
};

// Returns 1 without building when failBuild is set, so nothing is counted or shown. Otherwise it
// returns BuildEnd's result.
int BuildNumber(DlgBuild* b, NumberForm* f) {
  if (f->failBuild) return 1;
  // Only the first eight showings are recorded, to stay inside focusShown.
  if (f->builds < 8) f->focusShown[f->builds] = f->focus;
  ++f->builds;
  Dfw_AddTitle(b, 1, 0, f->focus);
  Dfw_AddEdit(b, 140, f->value, 8, DLG_EDIT_TRIM, 0, 9);
  Dfw_AddButton(b, DLG_OK);
  return Dfw_BuildEnd(b);
}
void ReadNumber(const DlgDesc*, NumberForm*) {}
int ApplyNumber(NumberForm* f) {
  i32 v = 0;
  // One row: control 140, range 0 to 9, message 900 when the text fails, and the parsed value
  // written to v.
  const DfwFieldCheck check[] = {{140, f->value, 0, 9, 900, 1, 0, &v, 0, 0}};
  // A bad row returns the form-again result and moves the focus to that row's control, so the next
  // showing opens on field 140.
  if (const i32 bad = Dfw_CheckFields(check, 1)) return Dfw_FormAgain(&f->focus, bad);
  f->stored = v;
  // A value of 0 counts as nothing new, so "0" and OK give DFW_FORM_UNCHANGED.
  return v ? DFW_FORM_STORED : DFW_FORM_UNCHANGED;
}
// Only code 103 is served. It doubles the text, so "3" becomes "33", and returns 1 to show the
// form again. Any other code returns 0 and ends the form.
int NumberButton(NumberForm* f, int result) {
  if (result != 103) return 0;
  ++f->buttons;
  Fmt_Print(f->value, 8, u"%s%s", std::u16string(f->value).c_str(), std::u16string(f->value).c_str());
  return 1;
}
const DfwForm<NumberForm> kNumberForm = {66, nullptr, BuildNumber, ReadNumber, ApplyNumber, NumberButton, nullptr};

// The stand-in user's script: each showing types a text and ends with a code.
struct Step {
  const char16_t* typed;  // null: left as shown
  int result;
};
std::vector<Step> g_script;

TEST_F(Dfw, AFormIsShownUntilOkPassesItsChecksOrItIsCancelled) {
  Dfw_SetNativeAnswer([](u32 templateId, DlgDesc* d) {
    EXPECT_EQ(66u, templateId);
    if (g_script.empty()) return int(DLG_RESULT_CANCEL);
    const Step s = g_script.front();
    g_script.erase(g_script.begin());
    // Writes the typed text, at most 8 units, through the edit record's pointer into the form's
    // buffer.
    if (s.typed) Fmt_Print(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, 140), 4)), 8, u"%s", s.typed);
    return s.result;
  });
  const struct {
    const char* what;
    std::vector<Step> script;
    int failBuild;
    int result, builds, buttons, stored;
    u32 message;
    std::vector<i32> focus;  // at each showing
  } cases[] = {
      {"cancel", {{u"5", DLG_RESULT_CANCEL}}, 0, DFW_FORM_CANCELLED, 1, 0, -7, 0, {3}},
      {"ok stores", {{u"5", DLG_RESULT_OK}}, 0, DFW_FORM_STORED, 1, 0, 5, 0, {3}},
      {"ok on nothing new", {{u"0", DLG_RESULT_OK}}, 0, DFW_FORM_UNCHANGED, 1, 0, 0, 0, {3}},
      {"a failed check shows the form again on its field",
       {{u"12", DLG_RESULT_OK}, {u"x", DLG_RESULT_OK}, {u"4", DLG_RESULT_OK}}, 0, DFW_FORM_STORED, 3, 0, 4, 900,
       {3, 140, 140}},
      {"a failed check, then cancel", {{u"12", DLG_RESULT_OK}, {u"4", DLG_RESULT_CANCEL}}, 0, DFW_FORM_CANCELLED, 2,
       0, -7, 900, {3, 140}},
      {"a button acts on what was typed and shows the form again without a focus",
       {{u"3", 103}, {u"0", DLG_RESULT_OK}}, 0, DFW_FORM_UNCHANGED, 2, 1, 0, 0, {3, -1}},
      {"OK checks what the button left", {{u"4", 103}, {nullptr, DLG_RESULT_OK}}, 0, DFW_FORM_CANCELLED, 3, 1, -7,
       900, {3, -1, 140}},
      {"a code without a button ends the form", {{u"5", 104}}, 0, DFW_FORM_CANCELLED, 1, 0, -7, 0, {3}},
      {"a descriptor that does not fit shows nothing", {}, 1, DFW_FORM_CANCELLED, 0, 0, -7, 0,
       {}},
  };
  // Trace of "OK checks what the button left": "4" and 103 double the text to "44", and the next
  // showing has focus -1. OK then fails the 0 to 9 check with message 900 and shows the form again
  // on 140. The empty script cancels, for 3 builds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NumberForm f = {};
    f.focus = 3;
    // -7 marks that apply never stored anything.
    f.stored = -7;
    f.failBuild = c.failBuild;
    g_script = c.script;
    Msg_ResetLast();
    EXPECT_EQ(c.result, Dfw_RunForm(&kNumberForm, &f));
    EXPECT_EQ(c.builds, f.builds);
    EXPECT_EQ(c.buttons, f.buttons);
    EXPECT_EQ(c.stored, f.stored);
    EXPECT_EQ(c.message, Msg_LastNumber());
    // Compares only the showings actually recorded, at most eight.
    EXPECT_EQ(c.focus, std::vector<i32>(f.focusShown, f.focusShown + (f.builds < 8 ? f.builds : 8)));
    EXPECT_TRUE(g_script.empty()) << "every step of the script was shown";
  }
  Dfw_SetNativeAnswer(nullptr);
}

TEST_F(Dfw, FieldChecksStopAtTheFirstBadRowWithItsMessage) {
  const struct {
    const char* what;
    const char16_t *a, *b;
    u32 flagsA;
    i32 bad;
    u32 message;
    i32 va, vb;  // the values read (-5 untouched)
  } cases[] = {
      {"both read", u" 7 ", u"-3", 0, 0, 0, 7, -3},
      {"the first out of range", u"11", u"-3", 0, 140, 901, -5, -5},
      {"the second out of range", u"10", u"-4", 0, 141, 902, 10, -5},
      {"no number: the range's message", u"1x", u"0", 0, 140, 901, -5, -5},
      {"no number: its own message", u"1", u"", 0, 141, 903, 1, -5},
      {"blanks pass and leave the value", u"  ", u"0", DFW_CHECK_EMPTY_PASSES, 0, 0, -5, 0},
      {"no number counts 0", u"x", u"0", DFW_CHECK_NO_NUMBER_ZERO, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    i32 va = -5, vb = -5;
    // The second row has its own message, 903, for text that is not a number. The first row has
    // none, so its range message 901 is used instead.
    const DfwFieldCheck rows[] = {{140, c.a, 0, 10, 901, 1, c.flagsA, &va, 0, 0},
                                  {141, c.b, -3, 3, 902, 1, 0, &vb, 903, 1}};
    Msg_ResetLast();
    // Returns the control id of the first bad row, or 0 when all pass. Values are written row by
    // row only while the rows pass, so a bad row leaves its own value and every later value at -5.
    EXPECT_EQ(c.bad, Dfw_CheckFields(rows, 2));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.va, va);
    EXPECT_EQ(c.vb, vb);
  }
}

TEST_F(Dfw, KeysEndADialogWithTheirCodes) {
  // Keys F2 to F8 map to codes 131 onward, offset by the key's distance from F2, so F2+3 gives
  // 134. Keys outside the range, or no table at all, give 0.
  const DfwKeyEnd days = {DFW_VK_F2, DFW_VK_F8, 131};
  const struct {
    const DfwKeyEnd* keys;
    u32 key;
    i32 end;
  } cases[] = {{&days, DFW_VK_F2, 131}, {&days, DFW_VK_F8, 137}, {&days, DFW_VK_F2 + 3, 134},
               {&days, DFW_VK_F1, 0},   {&days, DFW_VK_F8 + 1, 0}, {nullptr, DFW_VK_F2, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.end, Dfw_KeyEnd(c.keys, c.key)) << c.key;
}
#endif

// ---------------------------------------------------------------- events
// What the rows' acts saw, and the disabled control of the stand-in user's
// dialog.
std::vector<i32> g_acted;
// -1: no control is disabled.
i32 g_disabled = -1;
// Records the control and returns 1, which lets the row's end code stand.
int Note(void*, i32 control) {
  g_acted.push_back(control);
  return 1;
}
// Records the control negated and returns 0, which keeps the dialog open whatever the row's end
// code.
int Refuse(void*, i32 control) {
  g_acted.push_back(-control);
  return 0;
}
// Stands in for the window's answer to whether a control is enabled.
int Enabled(void*, i32 control) { return control != g_disabled; }

TEST_F(Dfw, AnEventRunsTheFirstRowThatServesItAndEndsWithItsCode) {
  // Rows of kind, flags, first and last control, end code and act, ended by an all-zero row. Rows
  // are tried in order and the first that serves the event wins.
  const DfwEvent events[] = {
      {DFW_ON_CLICK, 0, 125, 125, 0, Note},                                // before the row of 120..129: it wins
      {DFW_ON_CLICK, DFW_EVENT_IF_ENABLED, 120, 129, DFW_END_OWN_ID, Note},
      {DFW_ON_CLICK, 0, DLG_ID_EXTRA, DLG_ID_EXTRA, DLG_ID_CANCEL, nullptr},  // ends as Cancel, nothing to do
      {DFW_ON_CLICK, 0, 130, 130, DLG_ID_OK, Refuse},                      // its act keeps the dialog open
      {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, Note},
      {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, Note},
      {DFW_ON_KEY, 0, DFW_VK_F2, DFW_VK_F8, 131, nullptr},                   // a row of keys, a row of codes
      {DFW_ON_KEY, DFW_EVENT_IF_ENABLED, 0x2E, 0x2E, 121, Note},            // Delete presses button 121
      {0, 0, 0, 0, 0, nullptr}};
  const struct {
    int kind;
    i32 control, disabled, end;
    std::vector<i32> acted;
  } cases[] = {
      {DFW_ON_CLICK, 120, -1, 120, {120}},
      {DFW_ON_CLICK, 129, -1, 129, {129}},
      {DFW_ON_CLICK, 125, -1, DFW_EVENT_STAYS, {125}},
      {DFW_ON_CLICK, 121, 121, DFW_EVENT_STAYS, {}},  // disabled: taken, nothing done
      {DFW_ON_CLICK, 121, 122, 121, {121}},
      {DFW_ON_CLICK, DLG_ID_EXTRA, -1, DLG_ID_CANCEL, {}},
      {DFW_ON_CLICK, 130, -1, DFW_EVENT_STAYS, {-130}},
      {DFW_ON_CLICK, 131, -1, DFW_EVENT_UNHANDLED, {}},
      {DFW_ON_CLICK, DLG_ID_OK, -1, DFW_EVENT_UNHANDLED, {}},  // the framework's own end
      {DFW_ON_SELECT, DLG_ID_LIST, -1, DFW_EVENT_STAYS, {DLG_ID_LIST}},
      {DFW_ON_SELECT, 120, -1, DFW_EVENT_UNHANDLED, {}},
      {DFW_ON_DOUBLE_CLICK, DLG_ID_LIST, -1, DLG_ID_LIST, {DLG_ID_LIST}},
      {DFW_ON_CHANGE, 140, -1, DFW_EVENT_UNHANDLED, {}},
      {DFW_ON_KEY, DFW_VK_F2, -1, 131, {}},
      {DFW_ON_KEY, DFW_VK_F8, -1, 137, {}},
      {DFW_ON_KEY, DFW_VK_F1, -1, DFW_EVENT_UNHANDLED, {}},
      {DFW_ON_LIST_KEY, DFW_VK_F2, -1, DFW_EVENT_UNHANDLED, {}},  // a key in a list is another kind
      {DFW_ON_KEY, 0x2E, -1, 121, {0x2E}},
      {DFW_ON_KEY, 0x2E, 121, DFW_EVENT_STAYS, {}},  // the button it presses is disabled
  };
  for (const auto& c : cases) {
    g_acted.clear();
    g_disabled = c.disabled;
    // A disabled control under DFW_EVENT_IF_ENABLED counts as taken but runs no act. For the
    // Delete key row, the enabled test is made on button 121, the code it presses, not on the key.
    EXPECT_EQ(c.end, Dfw_RunEvent(events, c.kind, c.control, nullptr, Enabled)) << c.kind << " " << c.control;
    EXPECT_EQ(c.acted, g_acted) << c.kind << " " << c.control;
  }
  // Without the window's answer every control counts as enabled; without a
  // table nothing is served.
  g_acted.clear();
  // A null enabled answer treats 121 as enabled, so the 120..129 row runs and ends with the
  // control's own id.
  EXPECT_EQ(121, Dfw_RunEvent(events, DFW_ON_CLICK, 121, nullptr, nullptr));
  EXPECT_EQ(DFW_EVENT_UNHANDLED, Dfw_RunEvent(nullptr, DFW_ON_CLICK, 121, nullptr, Enabled));
  EXPECT_EQ(nullptr, Dfw_FindEvent(events, DFW_ON_SCROLL, 290));
  // 126 is outside the first row's single control 125, so the 120..129 row is the first match.
  EXPECT_EQ(&events[1], Dfw_FindEvent(events, DFW_ON_CLICK, 126));
}

TEST_F(Dfw, SortComparesFromTheSeventhCharacterAndSortsItemsOfAnyLength) {
  // Items are compared from index 6, after the six-character prefix. Alpha sorting before Mid and
  // Zeta shows that neither the blanks before Mid nor the case of the initials decides the order.
  wch block[] = u"000001Zeta\0" u"000002alpha\0" u"000003  Mid\0" u"x\0";
  u8 s[16];
  u8* r = ListRecord(s, block, DLG_LIST_SORT);
  Dfw_SortListItems(r);
  // "x" has no seventh character: it compares as empty, first.
  EXPECT_EQ((std::vector<std::u16string>{u"x", u"000002alpha", u"000003  Mid", u"000001Zeta"}), Items(r));

  // Items far longer than the old 103-character limit, in reverse order.
  std::u16string packed;
  std::vector<std::u16string> want;
  for (int i = 5; i >= 0; --i) {
    // Items of 150 to 215 units with the same prefix, built with 'f' first. Inserting each at the
    // front of want leaves want in order from 'a' to 'f'.
    std::u16string item = u"PREFIX" + std::u16string(150 + 13 * i, u'a' + i);
    want.insert(want.begin(), item);
    packed += item;
    packed += u'\0';
  }
  // The second zero ends the block.
  packed += u'\0';
  // A writable copy, because sorting rearranges the items inside the block itself.
  std::vector<wch> big(packed.begin(), packed.end());
  r = ListRecord(s, big.data(), 0);
  Dfw_SortListItems(r);
  EXPECT_EQ(want, Items(r));

  // A keyed list sorts nothing.
  wch keyed[] = u"\x0001" u"000000b\0\x0002" u"000000a\0";
  r = ListRecord(s, keyed, DLG_LIST_KEYED | DLG_LIST_SORT);
  Dfw_SortListItems(r);
  EXPECT_EQ(std::u16string(u"000000b"), Dfw_ListItemText(r, 0));
}

TEST_F(Dfw, TypedCharacterFindsTheNextItemByItsInitial) {
  // Item 1 opens with a marker 2 and its three units, item 3 with marker 6
  // and five units and blanks.
  wch block[] = u"apple\0\x0002xyzBanana\0cherry\0\x0006" u"12345  berry\0";
  u8 s[16];
  u8* r = ListRecord(s, block, 0);
  // Dfw_ItemInitial passes over a leading marker, its units and any blanks to reach the first
  // letter.
  EXPECT_EQ(u'B', Dfw_ItemInitial(Dfw_ListItemText(r, 1)));
  EXPECT_EQ(u'B', Dfw_ItemInitial(Dfw_ListItemText(r, 3)));
  struct Case {
    i32 current;
    wch typed;
    i32 found;
  };
  // The search starts after current and wraps around, ignoring case. From 3 it wraps to 1, and
  // from 0 with 'a' it comes back to 0. -1 starts at item 0, and no match gives -1.
  const Case cases[] = {{0, u'b', 1}, {1, u'b', 3}, {3, u'b', 1}, {-1, u'a', 0}, {0, u'a', 0}, {2, u'z', -1}, {2, u'C', 2}};
  for (const Case& c : cases) EXPECT_EQ(c.found, Dfw_FindItemByKey(r, c.current, c.typed)) << c.current << " " << char(c.typed);
}

// ---------------------------------------------------------------- spin fields
struct Spin : Dfw {
  // The line fields step and count through the line table, as start-up
  // installs them.
  static i32 LineCount() { return i32(Lin_CountAndMax() & 0xFFFF); }
  void SetUp() override {
    Dfw_SetNameStepper(DFW_SPIN_LINE, Dep_StepLineField);
    Dfw_SetNameCounter(DFW_SPIN_LINE, LineCount);
  }
  // Removes both hooks so later tests find no line stepper installed.
  void TearDown() override {
    Dfw_SetNameStepper(DFW_SPIN_LINE, nullptr);
    Dfw_SetNameCounter(DFW_SPIN_LINE, nullptr);
  }
  // 24 bytes for the edit record plus the end record, with room to spare. Every field built by
  // this fixture refers to the one shared buffer.
  u8 storage[40];
  wch buffer[64] = {};
  // Builds a single edit record with control 140. For the named spin kinds, the kind is passed as
  // both lo and hi.
  u8* Field(u32 size, u8 flags, i32 lo, i32 hi) {
    DlgBuild b;
    Dfw_BuildBegin(&b, storage, sizeof storage);
    u8* r = Dfw_AddEdit(&b, 140, buffer, size, flags, lo, hi);
    Dfw_BuildEnd(&b);
    return r;
  }
  // Steps text in a field of the record; the new text, or "-" when nothing happened.
  static std::u16string Step(const u8* rec, const std::u16string& text, int key, i32 caret = 0, i32* newCaret = nullptr) {
    wch t[DFW_SPIN_TEXT_MAX + 1];
    Str_Copy(t, text.c_str());
    i32 c = caret;
    // 0 from Dfw_SpinText means the field was not stepped, and the helper reports that as "-".
    if (!Dfw_SpinText(rec, t, DFW_SPIN_TEXT_MAX + 1, &c, key)) return u"-";
    if (newCaret) *newCaret = c;
    return t;
  }
  static std::u16string Fixed2(u32 v) {
    wch t[FMT_NUMBER_SIZE];
    Fmt_Fixed2(t, v);
    return t;
  }
  static std::u16string Fixed3(u32 v) {
    wch t[FMT_NUMBER_SIZE];
    Fmt_Fixed3(t, v);
    return t;
  }
  // Weekday n's name, as stored in the loaded texts.
  static std::u16string Day(int n) { return Lng_GetText(TextId(17020 + n)); }
};

TEST_F(Spin, NumericRangesWrapAndAnUnreadableValueBecomesTheMinimum) {
  struct Case {
    i32 lo, hi;
    u32 size;
    u8 flags;
    const char16_t* text;
    int key;
    const char16_t* want;
  };
  // Page keys step by 10 and wrap past either end: 95 plus 10 gives 0 and 5 minus 10 gives 99,
  // while 50 plus 10 gives 60. Text that cannot be read steps from the minimum.
  const Case cases[] = {
      {0, 99, 3, 4, u"99", DFW_KEY_UP, u" 0"},           // right-aligned in size - 1 places
      {0, 99, 3, 4 | 8, u"99", DFW_KEY_UP, u"0"},        // trimmed
      {0, 99, 3, 4 | 8, u"0", DFW_KEY_DOWN, u"99"},
      {0, 99, 3, 4 | 8, u"abc", DFW_KEY_UP, u"0"},
      {0, 99, 3, 4 | 8, u"95", DFW_KEY_PAGE_UP, u"0"},
      {0, 99, 3, 4 | 8, u"5", DFW_KEY_PAGE_DOWN, u"99"},
      {0, 99, 3, 4 | 8, u"50", DFW_KEY_PAGE_UP, u"60"},
      {-5, 5, 4, 4 | 8, u"-5", DFW_KEY_DOWN, u"5"},
      {1, 2000000000, 20, 4, u"5", DFW_KEY_UP, u"        6"},  // at most 9 places
      {0, 2147483647, 12, 4 | 8, u"2147483647", DFW_KEY_UP, u"0"},  // no overflow at the edge
  };
  for (const Case& c : cases) {
    const u8* r = Field(c.size, c.flags, c.lo, c.hi);
    // The caret starts at 1 and is set to 5 first, so reading 0 back proves the step moved it to
    // the start of the field.
    i32 caret = 5;
    EXPECT_EQ(std::u16string(c.want), Step(r, c.text, c.key, 1, &caret)) << U8(c.text);
    EXPECT_EQ(0, caret);
  }
}

TEST_F(Spin, FixedPointAndWeekdayKindsStepAndWrap) {
  struct Case {
    i32 kind;
    std::u16string text;
    int key;
    std::u16string want;
  };
  // As the rows show, the Fixed2 kind steps 1 or a page of 10 and wraps between 5 and 300. Fixed3
  // pages by 1000 and wraps between 1 and 600000. Weekdays wrap between 1 and 7. Unreadable or
  // empty text becomes the lowest value, and kind 12 and DFW_SPIN_NOTHING step nothing.
  const Case cases[] = {
      {DFW_SPIN_FIXED2, Fixed2(100), DFW_KEY_UP, Fixed2(101)},
      {DFW_SPIN_FIXED2, Fixed2(100), DFW_KEY_PAGE_DOWN, Fixed2(90)},
      {DFW_SPIN_FIXED2, Fixed2(300), DFW_KEY_UP, Fixed2(5)},
      {DFW_SPIN_FIXED2, Fixed2(5), DFW_KEY_DOWN, Fixed2(300)},
      {DFW_SPIN_FIXED2, u"what", DFW_KEY_UP, Fixed2(5)},
      {DFW_SPIN_FIXED3, Fixed3(1000), DFW_KEY_PAGE_UP, Fixed3(2000)},
      {DFW_SPIN_FIXED3, Fixed3(600000), DFW_KEY_UP, Fixed3(1)},
      {DFW_SPIN_FIXED3, Fixed3(1), DFW_KEY_DOWN, Fixed3(600000)},
      {DFW_SPIN_FIXED3, u"", DFW_KEY_DOWN, Fixed3(1)},
      {DFW_SPIN_WEEKDAY, Day(7), DFW_KEY_UP, Day(1)},
      {DFW_SPIN_WEEKDAY, Day(1), DFW_KEY_DOWN, Day(7)},
      {DFW_SPIN_WEEKDAY, Day(6), DFW_KEY_PAGE_UP, Day(1)},
      {DFW_SPIN_WEEKDAY, Day(3), DFW_KEY_PAGE_DOWN, Day(1)},
      {DFW_SPIN_WEEKDAY, u"someday", DFW_KEY_UP, Day(1)},
      {DFW_SPIN_NOTHING, u"3", DFW_KEY_UP, u"-"},
      {12, u"3", DFW_KEY_UP, u"-"},
  };
  for (const Case& c : cases) {
    const u8* r = Field(16, DLG_EDIT_SPIN, c.kind, c.kind);
    EXPECT_EQ(c.want, Step(r, c.text, c.key)) << c.kind << " " << U8(c.text);
  }
}

TEST_F(Spin, FieldsThatDoNotSpinAreLeftAlone) {
  EXPECT_EQ(u"-", Step(Field(3, 0, 0, 99), u"5", DFW_KEY_UP));                               // no spin flag
  EXPECT_EQ(u"-", Step(Field(3, DLG_EDIT_SPIN | DLG_EDIT_DISABLED, 0, 99), u"5", DFW_KEY_UP));  // disabled
  EXPECT_EQ(u"-", Step(Field(3, DLG_EDIT_SPIN, 0, 99), u"5", 0));                             // not a spin key
}

std::vector<std::u16string> g_steps;
// Records each text it was given. It returns 1, meaning it could not step, for text starting with
// '!'; otherwise it writes "P" and the signed step, so a page up gives "P+10".
int FakeStepper(wch* field, i32 step, i32 size) {
  g_steps.push_back(field);
  if (field[0] == u'!') return 1;
  Fmt_Print(field, size, u"%s%+i", u"P", step);
  return 0;
}

TEST_F(Spin, NamedKindsStepThroughTheirModules) {
  // Lin_Init returns 1 on success, and the line table must be open before lines are created.
  ASSERT_EQ(1, Lin_Init());
  LineId a = 0, b = 0;
  ASSERT_EQ(0, Lin_Create(u"AAA", 0, 0, &a));
  ASSERT_EQ(0, Lin_Create(u"BBB", a, 0, &b));
  ASSERT_EQ(0, Lin_Create(u"CCC", b, 0, nullptr));
  const u8* lines = Field(9, DLG_EDIT_SPIN, DFW_SPIN_LINE, DFW_SPIN_LINE);
  // AAA, BBB and CCC follow one another, so up from AAA gives BBB and down wraps to the last line.
  EXPECT_EQ(u"BBB", Step(lines, u"AAA", DFW_KEY_UP));
  EXPECT_EQ(u"CCC", Step(lines, u"AAA", DFW_KEY_DOWN));  // wraps
  EXPECT_EQ(u"AAA", Step(lines, u"nope", DFW_KEY_UP));   // an unknown name: the first line
  i32 lo, hi;
  // With three lines the installed counter gives 3, so the bar runs from 0 to 2.
  Dfw_SpinBarRange(lines, &lo, &hi);
  EXPECT_EQ(0, lo);
  EXPECT_EQ(2, hi);

  // Other named kinds go to the stepper their owner installed; none: nothing.
  const u8* tp = Field(16, DLG_EDIT_SPIN, DFW_SPIN_TP, DFW_SPIN_TP);
  // No stepper is installed for this kind yet, so the field is left alone.
  EXPECT_EQ(u"-", Step(tp, u"X", DFW_KEY_UP));
  Dfw_SetNameStepper(DFW_SPIN_TP, FakeStepper);
  g_steps.clear();
  EXPECT_EQ(u"P+10", Step(tp, u"X", DFW_KEY_PAGE_UP));
  EXPECT_EQ(u"-", Step(tp, u"!", DFW_KEY_UP));  // the module could not step it
  EXPECT_EQ((std::vector<std::u16string>{u"X", u"!"}), g_steps);
  // Removes the fake stepper and closes the line table so later tests start empty.
  Dfw_SetNameStepper(DFW_SPIN_TP, nullptr);
  Lin_Exit();
}

TEST_F(Spin, TokenModeStepsTheTokenAtTheCaret) {
  ASSERT_EQ(1, Lin_Init());
  LineId a = 0, b = 0;
  ASSERT_EQ(0, Lin_Create(u"AAA", 0, 0, &a));
  ASSERT_EQ(0, Lin_Create(u"BBB", a, 0, &b));
  const std::u16string letters = Lng_GetText(DFW_TEXT_RULE_LETTERS);
  ASSERT_GE(letters.size(), 4u);
  // Only letters 0, 2 and 3 of the rule text are used, which is why at least four are required.
  const std::u16string t(1, letters[0]), r(1, letters[2]), y(1, letters[3]);
  const u8* rule = Field(40, DLG_EDIT_SPIN, DFW_SPIN_RULE, DFW_SPIN_RULE);
  // Laid out as a line name, then options in brackets, then ",BBB". The first option letter is at
  // index 4 and its "8" at 6, "05" at 8, the second letter at 11 with its "1" at 13, and the
  // trailing BBB at 24.
  const std::u16string text = u"AAA(" + t + u"=8:05," + r + u"=1-960," + y + u"=2),BBB";
  struct Case {
    std::u16string at;  // the caret goes to the first occurrence of this
    int key;
    std::u16string want;
    i32 caret;
  };
  // The caret comes back at the start of the stepped token. A minute of 05 stepped down is written
  // as "4" without padding, and a 1 stepped down wraps to 960. The third option, the bracket and
  // the comma step nothing. Only AAA and BBB exist here, so BBB up wraps to AAA.
  const Case cases[] = {
      {u"AAA", DFW_KEY_UP, u"BBB(" + t + u"=8:05," + r + u"=1-960," + y + u"=2),BBB", 0},
      {u"8:", DFW_KEY_UP, u"AAA(" + t + u"=9:05," + r + u"=1-960," + y + u"=2),BBB", 6},
      {u"8:", DFW_KEY_DOWN, u"AAA(" + t + u"=7:05," + r + u"=1-960," + y + u"=2),BBB", 6},
      {u"05", DFW_KEY_DOWN, u"AAA(" + t + u"=8:4," + r + u"=1-960," + y + u"=2),BBB", 8},
      {u"1-", DFW_KEY_DOWN, u"AAA(" + t + u"=8:05," + r + u"=960-960," + y + u"=2),BBB", 13},
      {u"2)", DFW_KEY_UP, u"-", 0},       // the type option: nothing to step
      {u"(", DFW_KEY_UP, u"-", 0},        // the caret on an operator
      {u",BBB", DFW_KEY_UP, u"-", 0},
      {u"BBB", DFW_KEY_UP, u"AAA(" + t + u"=8:05," + r + u"=1-960," + y + u"=2),AAA", 24},  // after ",": a line
  };
  for (const Case& c : cases) {
    const size_t pos = text.find(c.at);
    ASSERT_NE(std::u16string::npos, pos) << U8(c.at);
    i32 caret = -1;
    EXPECT_EQ(c.want, Step(rule, text, c.key, i32(pos), &caret)) << U8(c.at);
    if (c.want != u"-") {
      EXPECT_EQ(c.caret, caret) << U8(c.at);
    }
  }
  // The new text must fit the buffer: a field of 24 holding 23 characters
  // cannot take a longer name.
  const u8* tight = Field(24, DLG_EDIT_SPIN, DFW_SPIN_RULE, DFW_SPIN_RULE);
  // LONGNAME is created after BBB, so stepping BBB up gives LONGNAME.
  ASSERT_EQ(0, Lin_Create(u"LONGNAME", b, 0, nullptr));
  // The 20 units of this text plus the 5 that LONGNAME adds come to 25, more than the 23 the field
  // holds, so nothing is stepped.
  EXPECT_EQ(u"-", Step(tight, u"BBB(" + t + u"=8:05-9:00)XXXX", DFW_KEY_UP));
  // Here 11 units grow to 16, which fits.
  EXPECT_EQ(u"LONGNAME(" + t + u"=8:05)", Step(tight, u"BBB(" + t + u"=8:05)", DFW_KEY_UP));
  Lin_Exit();
}

// ---------------------------------------------------------------- reading back
TEST_F(Dfw, ButtonsReadBackKeepTheirOwnDisabledBit) {
  struct Case {
    u32 flags;
    int exists, checked;
    u32 want;
  };
  // The 2 bit, the disabled bit, is kept from flags, and the 1 bit comes from the check state. A
  // button that does not exist reads back as 2 alone: flags 1 with no button gives 2, while flags
  // 1, present and unchecked, gives 0.
  const Case cases[] = {{0, 0, 0, 2}, {1, 0, 0, 2}, {2, 1, 1, 3}, {2, 1, 0, 2}, {1, 1, 0, 0}, {0, 1, 1, 1}, {3, 1, 1, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(c.want, Dfw_ButtonReadBack(c.flags, c.exists, c.checked)) << c.flags << c.exists << c.checked;
}

TEST_F(Dfw, EditFieldsReadBackWithinTheirBufferAndLeaveItAloneAtFirst) {
  // Two leading blanks, an x and a control unit that DLG_EDIT_ESCAPES shows as the escape
  // character followed by 'U'.
  wch buf[10] = u"  x\x1F";
  u8 s[40];
  DlgBuild b;
  Dfw_BuildBegin(&b, s, sizeof s);
  u8* r = Dfw_AddEdit(&b, 140, buf, 10, DLG_EDIT_TRIM | DLG_EDIT_ESCAPES, 0, 0);
  Dfw_BuildEnd(&b);
  wch shown[10];
  // Blanks are trimmed and escapes applied only to the text shown, not to the buffer.
  Dfw_EditInitialText(r, shown, 10);
  const std::u16string escaped = std::u16string(u"x") + Str_EscapeChar() + u"U";
  EXPECT_EQ(escaped, shown);
  EXPECT_EQ(std::u16string(u"  x\x1F"), buf);  // the caller's buffer is untouched until read-back

  // Read-back trims the leading blanks and turns the escape pair back into the control unit.
  Dfw_EditReadBack(r, (u"   a" + std::u16string(1, Str_EscapeChar()) + u"Ub").c_str());
  EXPECT_EQ(std::u16string(u"a\x1F" u"b"), buf);
  Dfw_EditReadBack(r, u"123456789012345");
  // Size 10 leaves room for 9 units and the terminating zero, so the rest is cut off.
  EXPECT_EQ(std::u16string(u"123456789"), buf);  // at most size - 1
  // Gives how many units are left of the 9 the field can take, never below 0: 9 used leaves 0 and
  // 3 used leaves 6.
  EXPECT_EQ(0, Dfw_RemainingChars(r, 9));
  EXPECT_EQ(6, Dfw_RemainingChars(r, 3));
  EXPECT_EQ(0, Dfw_RemainingChars(r, 40));
}

}  // namespace
