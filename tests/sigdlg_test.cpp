// The signal dialogs' portable half: picture settings and styles, the
// picture descriptions, the id-list compaction and the element filters,
// and the installation and element forms' checks in order with their
// numbered messages and what they store.
#include "dialogs/sigdlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/dep.h"
#include "model/grid.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "operation/sigeval.h"
#include "operation/sigexpr.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "render/map.h"
#include "shell/vwin.h"
#include "tests/test_util.h"

namespace {

// Signal shapes by type.
enum : u32 { kMain = 440, kDistant = 424, kCombined = 400, kCrossing = 456, kTen = 392 };

// Tests for the portable signal dialog functions: the shape-to-type mapping, picture settings and
// styles, picture descriptions, id-list compaction, installation listing, the installation and
// element form checks and stores, element filters, and, off Windows, the dialog loops driven by
// scripted answer functions. Before every test the fixture reloads the texts and clears the grid
// and the signal store. It routes message boxes to Box, resets the last message number and creates
// the installations North and South, in that order. The helpers Element, Names and Form build
// stored elements, give them a one-name condition and fill element forms. The answer functions
// read globals (g_listAnswers, g_steps and their counters) that a test sets before each dialog
// call and releases by clearing the native answer afterwards.
int g_warnings = 0;
// Counts every box shown and answers at once, returning 4 when MSG_FLAG_YESNO is set and 2
// otherwise, so no message waits for a user.
int Box(const wch*, const wch*, u32, int flags) {
  ++g_warnings;
  return (flags & MSG_FLAG_YESNO) ? 4 : 2;
}
// Only the box slot is filled; the other five front-end slots stay null.
const MsgFrontEnd kFront = {Box, nullptr, nullptr, nullptr, nullptr, nullptr};

class SigDlgTest : public ::testing::Test {
 protected:
  // The texts load first, then the grid is initialised and cleared along with the signal store.
  // The front end is set and the last message reset before any check runs, so Msg_LastNumber
  // starts at 0. The defaults call turns remembered defaults off and sets the two default limits
  // to 1 and 1. North is created before South, so North's id comes first in id order.
  void SetUp() override {
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    Grid_Clear();
    Sig_Clear();
    Msg_SetFrontEnd(&kFront);
    Msg_ResetLast();
    SigExpr_SetDefaults(0, 1, 1);
    north = Inst(u"North");
    south = Inst(u"South");
  }
  // Detaches the counting front end and empties both stores so no test sees another's
  // installations or elements.
  void TearDown() override {
    Msg_SetFrontEnd(nullptr);
    Sig_Clear();
    Grid_Clear();
  }
  // Returns the id the store gave the new installation.
  static u32 Inst(const wstr& name) { return Test_SignalInstallation(name); }
  // A stored element of the code at (x, 5) with the name.
  static const SignalElement* Element(i32 x, u32 code, const wstr& name) {
    EXPECT_TRUE(Grid_SetCell(x, 5, 0, CellCode(code)));
    EXPECT_EQ(0, Sig_CreateElement(x, 5, 0, 0, code));
    SignalElementData d = {};
    Sig_GetElementData(x, 5, 0, &d);
    if (code == kTen) d.Type = SIG_TYPE_TEN_STATE;
    std::memcpy(d.Name, name.c_str(), (name.size() + 1) * 2);
    EXPECT_EQ(0, Sig_SetElement(x, 5, 0, &d));
    return Sig_FindElementAt(x, 5, 0, code == kTen);
  }
  // The condition of the element at (x, 5) names the installation.
  static void Names(i32 x, u32 id) {
    SignalElementData d = {};
    Sig_GetElementData(x, 5, 0, &d);
    d.Tokens[0] = id;
    d.TokenCount = 1;
    ASSERT_EQ(0, Sig_SetElement(x, 5, 0, &d));
  }
  // The form is allocated with new, and the caller must delete it.
  static SigElementForm* Form(i32 x, u32 code) {
    EXPECT_TRUE(Grid_SetCell(x, 5, 0, CellCode(code)));
    SigElementForm* f = new SigElementForm;
    EXPECT_EQ(0, SigDlg_FillElement(f, x, 5, 0, code));
    return f;
  }
  // Filled in SetUp with the ids of North and South.
  u32 north = 0, south = 0;
};

// Each of the five shapes maps to its type; code 48, which is none of them, maps to SIG_TYPE_NONE.
TEST_F(SigDlgTest, SignalTypesOfTheShapes) {
  const struct {
    u32 code;
    SigElementType type;
  } cases[] = {{kMain, SIG_TYPE_MAIN},         {kDistant, SIG_TYPE_DISTANT}, {kCombined, SIG_TYPE_COMBINED},
               {kCrossing, SIG_TYPE_CROSSING}, {kTen, SIG_TYPE_TEN_STATE},  {48, SIG_TYPE_NONE}};
  for (const auto& c : cases) EXPECT_EQ(c.type, SigDlg_TypeOfCode(c.code)) << c.code;
}

// For each shape, the setter accepts the top of its range (returning 0) and refuses one more
// (returning 1) without touching the stored value; for example, main takes 191 and refuses 192.
// Each case resets the value to 0 so later cases and tests start from picture 0.
TEST_F(SigDlgTest, PictureSettingsRefuseValuesOutsideTheirRange) {
  const struct {
    int (*set)(u32);
    u32 code, high;
  } cases[] = {{SigDlg_SetBauformHSig, kMain, 191},    {SigDlg_SetBauformVSig, kDistant, 185},
               {SigDlg_SetBauformKSig, kCombined, 173}, {SigDlg_SetBauformBUESig, kCrossing, 23},
               {SigDlg_SetBauformSK, kTen, 11}};
  for (const auto& c : cases) {
    EXPECT_EQ(0, c.set(c.high));
    EXPECT_EQ(c.high, SigDlg_GetBauform(c.code));
    EXPECT_EQ(1, c.set(c.high + 1));
    EXPECT_EQ(c.high, SigDlg_GetBauform(c.code)) << "a refused value keeps the old one";
    EXPECT_EQ(0, c.set(0));
  }
}

// Every picture of a shape's range is offered in the style its class gives,
// selected when it is current, and no offered picture lies outside the range.
TEST_F(SigDlgTest, StylePicturesCoverTheRangeAndStayInside) {
  for (u32 code : {u32(kMain), u32(kDistant), u32(kCombined), u32(kCrossing), u32(kTen)}) {
    u32 first, last;
    // Gives the shape's type and its inclusive first and last picture numbers.
    const u32 type = Sig_ShapeTypeRange(code, &first, &last);
    ASSERT_NE(SIG_TYPE_NONE, type);
    for (u32 p = first; p <= last; ++p) {
      // The style is set to the picture's own style, so that picture is among those offered and
      // one entry can be selected.
      SigDlg_SetStyle(type, SigDlg_StyleOfPicture(type, p));
      u32 list[SIGDLG_PICTURES_MAX];
      i32 selected = -1;
      // Each entry packs the picture number into the high 16 bits and the shape code into the low
      // 16; for example, main picture 5 is (5 << 16) | 440.
      const i32 n = SigDlg_StylePictures(code, p, list, &selected);
      ASSERT_GT(n, 0);
      for (i32 i = 0; i < n; ++i) {
        EXPECT_LE(list[i] >> 16, last) << code << " " << p;
        EXPECT_GE(list[i] >> 16, first) << code << " " << p;
        EXPECT_EQ(code, list[i] & 0xFFFF);
      }
      ASSERT_GE(selected, 0);
      ASSERT_LT(selected, n);
      // The selected entry lies in the picture's group and has its style.
      const u32 chosen = list[selected] >> 16;
      // Crossing pictures form groups of 2 in style 0 and groups of 4 in its other styles; the
      // other types use groups of 3. For a main range starting at 0, picture 7 lies in group 2, so
      // the selected entry must be one of pictures 6 to 8.
      const u32 group = type == SIG_TYPE_CROSSING ? (SigDlg_StyleOfPicture(type, p) == 0 ? 2 : 4) : 3;
      EXPECT_EQ((p - first) / group, (chosen - first) / group) << code << " " << p;
      EXPECT_EQ(SigDlg_StyleOfPicture(type, p), SigDlg_StyleOfPicture(type, chosen)) << code << " " << p;
    }
  }
  u32 list[SIGDLG_PICTURES_MAX];
  i32 selected;
  // A code that is no signal shape, a null list or a null selected pointer each yields zero
  // entries.
  EXPECT_EQ(0, SigDlg_StylePictures(48, 0, list, &selected));
  EXPECT_EQ(0, SigDlg_StylePictures(kMain, 0, nullptr, &selected));
  EXPECT_EQ(0, SigDlg_StylePictures(kMain, 0, list, nullptr));
}

// Crossing style 0 offers the twelve even pictures 0 to 22, style 1 the pictures 1, 5, ..., 21,
// and style 2 the pictures 3, 7, ..., 23, together covering the 0 to 23 range that the setter test
// allows.
TEST_F(SigDlgTest, FourStateStylesCountTheirPictures) {
  const struct {
    u32 style;
    std::vector<u32> pictures;
  } cases[] = {{0, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}}, {1, {1, 5, 9, 13, 17, 21}}, {2, {3, 7, 11, 15, 19, 23}}};
  for (const auto& c : cases) {
    SigDlg_SetStyle(4, c.style);
    u32 list[SIGDLG_PICTURES_MAX];
    i32 selected;
    const i32 n = SigDlg_StylePictures(kCrossing, 0, list, &selected);
    std::vector<u32> got;
    for (i32 i = 0; i < n; ++i) got.push_back(list[i] >> 16);
    EXPECT_EQ(c.pictures, got) << c.style;
  }
}

// Each row gives the picture's expected two text numbers and its group, with -1 meaning no group.
// Several main pictures share 22053 as their second text, and ten-state pictures get no texts at
// all.
TEST_F(SigDlgTest, PictureDescriptions) {
  const struct {
    SigElementType type;
    u32 code, picture;
    u32 t193, t194;
    i32 group;
  } cases[] = {
      {SIG_TYPE_MAIN, kMain, 0, 0, 22053, -1},          {SIG_TYPE_MAIN, kMain, 15, 0, 22054, -1},
      {SIG_TYPE_MAIN, kMain, 22, 0, 22056, -1},         {SIG_TYPE_MAIN, kMain, 44, 0, 22057, -1},
      {SIG_TYPE_MAIN, kMain, 50, 0, 22058, -1},         {SIG_TYPE_MAIN, kMain, 61, 0, 22059, -1},
      {SIG_TYPE_MAIN, kMain, 70, 0, 22053, -1},         {SIG_TYPE_MAIN, kMain, 72, 22061, 22064, 0},
      {SIG_TYPE_MAIN, kMain, 84, 22061, 22064, 2},      {SIG_TYPE_DISTANT, kDistant, 60, 0, 22053, -1},
      {SIG_TYPE_DISTANT, kDistant, 66, 22062, 22064, 0}, {SIG_TYPE_DISTANT, kDistant, 185, 22062, 22064, 19},
      {SIG_TYPE_COMBINED, kCombined, 53, 0, 22053, -1}, {SIG_TYPE_COMBINED, kCombined, 60, 22063, 22064, 1},
      {SIG_TYPE_CROSSING, kCrossing, 4, 0, 22052, -1},  {SIG_TYPE_CROSSING, kCrossing, 8, 0, 22051, -1},
      {SIG_TYPE_CROSSING, kCrossing, 23, 0, 22052, -1}, {SIG_TYPE_MAIN, 7300, 3, 0, 22050, -1},
      {SIG_TYPE_TEN_STATE, kTen, 4, 0, 0, -1},
  };
  for (const auto& c : cases) {
    const SigDlgPictureInfo info = SigDlg_PictureTexts(c.type, c.code, c.picture);
    EXPECT_EQ(c.t193, info.text193) << c.type << " " << c.picture;
    EXPECT_EQ(c.t194, info.text194) << c.type << " " << c.picture;
    EXPECT_EQ(c.group, info.group) << c.type << " " << c.picture;
    // The third text is 22071 when bit 2 of the picture's code class is set and 22070 otherwise;
    // ten-state pictures get 0.
    EXPECT_EQ(c.type == SIG_TYPE_TEN_STATE ? 0u : (Sig_CodeClass(c.type, c.picture) & 2) ? 22071u : 22070u, info.text195);
  }
}

// Compaction removes repeats and the values 0x40000 and 0xFFFFFFFF but keeps 0x3FFFF. It returns
// the count without the closing 0. For example, {5, 0x40000, 5, 7, 0} becomes {5, 7, 0} and
// returns 2, and a lone 0 returns 0.
TEST_F(SigDlgTest, IdListsAreCompactedInPlace) {
  const struct {
    std::vector<u32> in, out;
  } cases[] = {
      {{5, 0x40000, 5, 7, 0}, {5, 7, 0}},
      {{0}, {0}},
      {{0x3FFFF, 1, 0x3FFFF, 0xFFFFFFFF, 1, 0}, {0x3FFFF, 1, 0}},
  };
  for (const auto& c : cases) {
    std::vector<u32> list = c.in;
    EXPECT_EQ(i32(c.out.size()) - 1, SigDlg_CompactIdList(list.data()));
    EXPECT_EQ(c.out, std::vector<u32>(list.begin(), list.begin() + c.out.size()));
  }
}

// Home names North, so North is used. ALL lists both installations, FREE lists only the unused
// South, and IDS lists only those in the zero-terminated ids array, here South alone.
TEST_F(SigDlgTest, InstallationListModes) {
  const SignalElement* e = Element(1, kMain, u"Home");
  Names(1, north);
  ASSERT_NE(nullptr, e);
  const u32 ids[] = {south, 0};
  const struct {
    int mode;
    u32 id;
    int listed;
  } cases[] = {{SIGDLG_MODE_ALL, north, 1},  {SIGDLG_MODE_ALL, south, 1}, {SIGDLG_MODE_FREE, north, 0},
               {SIGDLG_MODE_FREE, south, 1}, {SIGDLG_MODE_IDS, north, 0}, {SIGDLG_MODE_IDS, south, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.listed, SigDlg_InstallationListed(Sig_FindInstallation(c.id), c.mode, ids)) << c.mode << " " << c.id;
  // The listed ids in id order (not the store's name order) with the
  // current one's row.
  const u32 alpha = Inst(u"Alpha");
  u32 rowIds[4];
  i32 current = -1;
  SigDlg_SetCurrentInstallation(alpha);
  // The call returns the number of rows it filled, up to the given room, and puts the current
  // installation's row (Alpha, row 2) into current.
  ASSERT_EQ(3, SigDlg_ListedInstallations(SIGDLG_MODE_ALL, nullptr, rowIds, 4, &current));
  EXPECT_EQ((std::vector<u32>{north, south, alpha}), std::vector<u32>(rowIds, rowIds + 3));
  EXPECT_EQ(2, current);
  EXPECT_EQ(1, SigDlg_ListedInstallations(SIGDLG_MODE_ALL, nullptr, rowIds, 1, &current)) << "room for one";
  SigDlg_SetCurrentInstallation(north);
  ASSERT_EQ(2, SigDlg_ListedInstallations(SIGDLG_MODE_FREE, nullptr, rowIds, 4, &current));
  EXPECT_EQ(south, rowIds[0]);
  // North is current but FREE leaves it out, so current falls to row 0.
  EXPECT_EQ(0, current) << "the current one is not listed";
  // With no output array and no room, the call only counts.
  EXPECT_EQ(3, SigDlg_ListedInstallations(SIGDLG_MODE_ALL, nullptr, nullptr, 0, nullptr)) << "counted only";
  const u32 none[] = {0};
  EXPECT_EQ(0, SigDlg_ListedInstallations(SIGDLG_MODE_IDS, none, rowIds, 4, &current));
  // IDS with an empty list or a null list lists nothing.
  EXPECT_EQ(0, SigDlg_ListedInstallations(SIGDLG_MODE_IDS, nullptr, rowIds, 4, &current)) << "mode 1 without a list";
  // The rows: an installation's, the empty list's, one that is gone.
  wch row[SIGDLG_ROW_UNITS + 4];
  SigDlg_ListRowText(row, south);
  EXPECT_NE(std::u16string::npos, std::u16string(row).find(u"South"));
  SigDlg_ListRowText(row, 0);
  EXPECT_NE(std::u16string::npos, std::u16string(row).find(Lng_GetText(22164)));
  SigDlg_ListRowText(row, 0x3FFFF);
  EXPECT_EQ(u"???", std::u16string(row));
  // Clears the current installation, which the dialog code keeps between calls.
  SigDlg_SetCurrentInstallation(0);
}

TEST_F(SigDlgTest, TypingALetterFindsTheNextNameCyclically) {
  // The letter search ignores case, so "nave" sorts before North and a lowercase letter matches
  // uppercase names.
  const u32 nave = Inst(u"nave");  // name order: nave, North, South (case blind)
  u32 ids[4];
  // The rows are found by id rather than assumed, so the cases work whatever order the list uses.
  ASSERT_EQ(3, SigDlg_ListedInstallations(SIGDLG_MODE_ALL, nullptr, ids, 4, nullptr));
  i32 naveRow = -1, northRow = -1, southRow = -1;
  for (i32 i = 0; i < 3; ++i) {
    if (ids[i] == nave) naveRow = i;
    if (ids[i] == north) northRow = i;
    if (ids[i] == south) southRow = i;
  }
  const struct {
    i32 selected;
    wch letter;
    i32 row;
  } cases[] = {{naveRow, u'n', northRow}, {northRow, u'N', naveRow}, {-1, u's', southRow},
               {southRow, u'S', southRow}, {naveRow, u'x', -1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.row, SigDlg_NextRowByLetter(ids, 3, c.selected, c.letter)) << c.selected << " " << char(c.letter);
}

TEST_F(SigDlgTest, AnElementsInstallationsIncludeThoseOfItsBoundElement) {
  const u32 west = Inst(u"West");
  Element(1, kMain, u"Home");
  Names(1, west);
  const SignalElement* distant = Element(3, kDistant, u"Far");
  ASSERT_NE(nullptr, distant);
  SignalElementData d = {};
  Sig_GetElementData(3, 5, 0, &d);
  u32 ids[SIGDLG_ID_LIST_MAX];
  // An element with no condition, lists or bound element gives an empty, zero-terminated list and
  // returns 0.
  EXPECT_EQ(0, SigDlg_ElementIdList(&d, ids)) << "nothing named: the own installations button stays off";
  EXPECT_EQ(0u, ids[0]);
  // A condition of an operator and two names, two lists with a count-out
  // mark, and the bound element's condition.
  const i32 n = SigExpr_ParseCondition(u"North | South", d.Tokens);
  ASSERT_GT(n, 2);
  d.TokenCount = n;
  // A negative list entry marks a count-out; the id list still gets South from it.
  d.List1[0] = -i32(south);
  d.List1Count = 1;
  d.List2[0] = i32(north);
  d.List2Count = 1;
  // Binding to Home adds Home's condition, which names West, after the own lists.
  d.LinkedId = Sig_FindElementAt(1, 5, 0, 0)->Id;
  std::vector<u32> got(ids, ids + SigDlg_ElementIdList(&d, ids) + 1);
  // Ids come in this order: the condition's, then the first list's, the second list's and the
  // bound element's, with repeats kept until compaction.
  EXPECT_EQ((std::vector<u32>{north, south, south, north, west, 0}), got);
  // Compaction leaves North, South and West, so it returns 3.
  EXPECT_EQ(3, SigDlg_CompactIdList(ids)) << "the manager's list drops the repeats";
}

TEST_F(SigDlgTest, DeletingMovesTheCurrentInstallation) {
  const u32 west = Inst(u"West");
  const u32 able = Inst(u"Able");  // id order North, South, West, Able; name order Able first
  // One in use is refused and stays current.
  Element(1, kMain, u"Home");
  Names(1, west);
  SigDlg_SetCurrentInstallation(west);
  // West is named by Home, so deletion is refused with message 969 and West stays current.
  EXPECT_EQ(1, SigDlg_DeleteCurrentInstallation());
  EXPECT_EQ(969u, Msg_LastNumber());
  EXPECT_EQ(west, SigDlg_CurrentInstallation());
  // With Home gone no installation is used any more, so every step below can delete.
  ASSERT_EQ(0, Sig_DeleteElementAt(1, 5, 0));
  const struct {
    u32 current, after;
  } steps[] = {{north, south}, {west, able}, {able, south}, {south, 0}};
  for (const auto& s : steps) {
    SigDlg_SetCurrentInstallation(s.current);
    EXPECT_EQ(0, SigDlg_DeleteCurrentInstallation());
    EXPECT_EQ(s.after, SigDlg_CurrentInstallation());
    EXPECT_EQ(nullptr, Sig_FindInstallation(s.current));
  }
  // With no current installation left, deleting returns 1.
  EXPECT_EQ(1, SigDlg_DeleteCurrentInstallation());
}

TEST_F(SigDlgTest, InstallationChecksInOrder) {
  const struct {
    const char16_t* name;
    const char16_t* limits[3];
    u32 message;
    i32 focus;
  } cases[] = {
      {u"Fresh", {u"500", u"500", u"0"}, 0, -1},
      {u"South", {u"2", u"1", u"0"}, 942, SIGDLG_IN_NAME},
      {u"  south ", {u"2", u"1", u"0"}, 942, SIGDLG_IN_NAME},
      {u"", {u"2", u"1", u"0"}, 954, SIGDLG_IN_NAME},
      {u"   ", {u"2", u"1", u"0"}, 954, SIGDLG_IN_NAME},
      {u"ABCDEFGHIJKLMNOPQRSTU", {u"2", u"1", u"0"}, 955, SIGDLG_IN_NAME},
      {u"No*rth", {u"2", u"1", u"0"}, 956, SIGDLG_IN_NAME},
      {u"Fresh", {u"x", u"1", u"0"}, 960, SIGDLG_IN_FIRST_LIMIT},
      {u"Fresh", {u"2", u"", u"0"}, 961, SIGDLG_IN_SECOND_LIMIT},
      {u"Fresh", {u"2", u"1", u"-"}, 962, SIGDLG_IN_THIRD_LIMIT},
      {u"Fresh", {u"0", u"1", u"0"}, 963, SIGDLG_IN_FIRST_LIMIT},
      {u"Fresh", {u"501", u"1", u"0"}, 963, SIGDLG_IN_FIRST_LIMIT},
      {u"Fresh", {u"500", u"501", u"0"}, 964, SIGDLG_IN_SECOND_LIMIT},
      {u"Fresh", {u"4", u"5", u"0"}, 965, SIGDLG_IN_SECOND_LIMIT},
      {u"Fresh", {u"4", u"1", u"5"}, 966, SIGDLG_IN_THIRD_LIMIT},
  };
  for (const auto& c : cases) {
    SigInstallationForm f;
    // The form is filled from North, so the name typed in replaces North's; "South" then clashes
    // with the other installation.
    SigDlg_FillInstallation(&f, north);
    Str_Copy(f.name, c.name);
    for (int i = 0; i < 3; ++i) Str_Copy(f.limits[i], c.limits[i]);
    Msg_ResetLast();
    i32 values[3], focus = -1;
    EXPECT_EQ(c.message ? 1 : 0, SigDlg_CheckInstallation(&f, values, &focus)) << c.message;
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, focus);
    // Each filled form is released before the next case fills a new one.
    SigDlg_FreeInstallation(&f);
  }
}

TEST_F(SigDlgTest, NewInstallationIsStoredWithItsValues) {
  // With remembered defaults on and limits 6 and 4, a new form shows the limits right-aligned in
  // three units, as "  6" and "  4".
  SigExpr_SetDefaults(1, 6, 4);
  SigInstallationForm f;
  SigDlg_FillInstallation(&f, 0);
  // A new form has id 0; storing it gives it a new id and writes that id back into f.id.
  EXPECT_EQ(0u, f.id);
  EXPECT_EQ(wstr(u"  6"), wstr(f.limits[0]));
  EXPECT_EQ(wstr(u"  4"), wstr(f.limits[1]));
  Str_Copy(f.name, u"Yard");
  i32 values[3], focus;
  ASSERT_EQ(0, SigDlg_CheckInstallation(&f, values, &focus));
  ASSERT_EQ(0, SigDlg_StoreInstallation(&f, values));
  const SignalInstallation* a = Sig_FindInstallation(f.id);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(wstr(u"Yard"), wstr(a->Name));
  // The first limit is stored as Maximum and the second as Limit.
  EXPECT_EQ(6, a->Maximum);
  EXPECT_EQ(4, a->Limit);
  // An existing one keeps its id and takes the new values.
  SigDlg_FreeInstallation(&f);
  // Refilling North reuses the same form variable only after the previous fill was released.
  SigDlg_FillInstallation(&f, north);
  Str_Copy(f.limits[0], u"9");
  ASSERT_EQ(0, SigDlg_CheckInstallation(&f, values, &focus));
  ASSERT_EQ(0, SigDlg_StoreInstallation(&f, values));
  EXPECT_EQ(north, f.id);
  EXPECT_EQ(9, Sig_FindInstallation(north)->Maximum);
  SigDlg_FreeInstallation(&f);
}

// The weekly switching times: a page per weekday, the weekdays sharing it,
// the checks of the duration and of the page, and what is stored.
class SigTimesTest : public SigDlgTest {
 protected:
  static void SetLine(SigInstallationForm* f, int hour, const char16_t* text) {
    // The hour lines share one flat buffer of RULE_HOUR_LINE units per hour, so hour 8 starts at 8
    // * RULE_HOUR_LINE.
    Str_Copy(f->times.lines + hour * RULE_HOUR_LINE, text);
  }
  static std::u16string Line(const SigInstallationForm* f, int hour) {
    return std::u16string(f->times.lines + hour * RULE_HOUR_LINE);
  }
  // Opens the form with the times shown.
  static void Open(SigInstallationForm* f, u32 id) {
    // withTimes is set after filling so that the check and the store include the times page.
    ASSERT_EQ(0, SigDlg_FillInstallation(f, id));
    f->withTimes = 1;
  }
};

TEST_F(SigTimesTest, DurationAndPageChecksInOrder) {
  const struct {
    const char16_t* duration;
    const char16_t* line8;
    u32 message;
    i32 focus;
  } cases[] = {
      {u"0", u"15,45", 0, -1},        {u"36000", u"", 0, -1},     {u"1", u"0", 0, -1},
      {u"x", u"15", 971, SIGDLG_IN_DURATION},        {u"36001", u"15", 972, SIGDLG_IN_DURATION}, {u"-1", u"15", 972, SIGDLG_IN_DURATION},
      {u"10", u"45,15", RULE_SCHED_ORDER, SIGDLG_IN_HOUR_FIRST + 8}, {u"10", u"61", RULE_SCHED_MINUTE, SIGDLG_IN_HOUR_FIRST + 8},
  };
  for (const auto& c : cases) {
    SigInstallationForm f;
    Open(&f, north);
    Str_Copy(f.times.duration, c.duration);
    SetLine(&f, 8, c.line8);
    Msg_ResetLast();
    i32 values[3], focus = -1;
    EXPECT_EQ(c.message ? 1 : 0, SigDlg_CheckInstallation(&f, values, &focus)) << U8(c.duration) << " " << U8(c.line8);
    EXPECT_EQ(c.focus, focus) << U8(c.duration) << " " << U8(c.line8);
    // The page codes are not message numbers above 900, so for them the test only checks that some
    // message was shown.
    if (c.message > 900) {
      EXPECT_EQ(c.message, Msg_LastNumber());
    } else if (c.message) {
      EXPECT_NE(0u, Msg_LastNumber()) << "the page's error is said";
    }
    SigDlg_FreeInstallation(&f);
  }
}

TEST_F(SigTimesTest, ThePageGoesToTheCheckedWeekdaysAndComesBack) {
  SigInstallationForm f;
  Open(&f, north);
  // A fresh form shows weekday 1 with all seven day bits (127) set, because a week without times
  // treats every day alike.
  EXPECT_EQ(1, f.times.weekday);
  EXPECT_EQ(127u, f.times.mask) << "a week without times: every day alike";
  SetLine(&f, 8, u"15,45");
  // The page goes to bits 1, 2 and 16, the first, second and fifth days, with counting on and a
  // duration of 90.
  f.times.mask = 1 | 2 | 16;  // Monday, Tuesday, Friday
  f.times.counted = 1;
  Str_Copy(f.times.duration, u"90");
  i32 values[3], focus = -1;
  ASSERT_EQ(0, SigDlg_CheckInstallation(&f, values, &focus));
  ASSERT_EQ(0, SigDlg_StoreInstallation(&f, values));
  SigDlg_FreeInstallation(&f);
  const SignalInstallation* a = Sig_FindInstallation(north);
  ASSERT_NE(nullptr, a->Schedule);
  // Storing builds a schedule of kind 2 with duration 90 and sets bit 1 of the installation's
  // flags.
  EXPECT_EQ(2u, a->Schedule->Kind);
  EXPECT_EQ(90u, a->Schedule->Duration);
  EXPECT_EQ(1, a->Flags & 1);

  Open(&f, north);
  EXPECT_EQ(u"15,45", Line(&f, 8));
  EXPECT_EQ(u32(1 | 2 | 16), f.times.mask);
  EXPECT_EQ(1, f.times.counted);
  // On reopening, the duration is shown right-aligned in five units.
  EXPECT_EQ(u"   90", std::u16string(f.times.duration));
  // Page keys: the next weekday not sharing the page, or the one asked
  // unless it shares it.
  const struct {
    i32 end;
    int weekday;
  } keys[] = {{SIGDLG_END_NEXT_DAY, 3},        {SIGDLG_END_WEEKDAY + 1, 0}, {SIGDLG_END_WEEKDAY + 2, 0},
               {SIGDLG_END_WEEKDAY + 3, 3}, {SIGDLG_END_WEEKDAY + 7, 7}, {SIGDLG_END_WEEKDAY, 0},
               {SIGDLG_END_WEEKDAY + 8, 0}};
  for (const auto& k : keys) {
    const int d = k.end == SIGDLG_END_NEXT_DAY ? SigDlg_NextWeekday(&f) : SigDlg_WeekdayOfKey(&f, k.end);
    EXPECT_EQ(k.weekday, d) << k.end;
  }
  // Showing day 3 loads its empty page, and the mask becomes the four other days: 127 & ~19 = 108.
  SigDlg_ShowWeekday(&f, 3);
  EXPECT_EQ(u"", Line(&f, 8));
  EXPECT_EQ(u32(127 & ~(1 | 2 | 16)), f.times.mask) << "the other four days share the empty page";
  // A page that does not parse changes no weekday.
  SetLine(&f, 9, u"x");
  // An unparsable hour 9 makes taking the page fail with focus on that hour, and no day's page is
  // changed, so day 1 still shows "15,45".
  EXPECT_EQ(1, SigDlg_TakePage(&f, &focus));
  EXPECT_EQ(SIGDLG_IN_HOUR_FIRST + 9, focus);
  SigDlg_ShowWeekday(&f, 1);
  EXPECT_EQ(u"15,45", Line(&f, 8));
  // Emptied on every day, the week stores no schedule.
  f.times.mask = 127;
  SetLine(&f, 8, u"");
  ASSERT_EQ(0, SigDlg_CheckInstallation(&f, values, &focus));
  ASSERT_EQ(0, SigDlg_StoreInstallation(&f, values));
  EXPECT_EQ(nullptr, Sig_FindInstallation(north)->Schedule);
  EXPECT_EQ(0, Sig_FindInstallation(north)->Flags & 1);
  SigDlg_FreeInstallation(&f);
}

TEST_F(SigTimesTest, InformationTextBlankIsNone) {
  SigInstallationForm f;
  ASSERT_EQ(0, SigDlg_FillInstallation(&f, north));
  Str_Copy(f.text, u"Only on workdays");
  i32 values[3], focus = -1;
  ASSERT_EQ(0, SigDlg_CheckInstallation(&f, values, &focus));
  ASSERT_EQ(0, SigDlg_StoreInstallation(&f, values));
  // The 16-character text is stored with a TextLength of 17.
  EXPECT_EQ(17, Sig_FindInstallation(north)->TextLength);
  Str_Copy(f.text, u"   ");
  // The second store runs without a new check; a text of spaces alone is stored as no text, with
  // length 0.
  ASSERT_EQ(0, SigDlg_StoreInstallation(&f, values));
  EXPECT_EQ(0, Sig_FindInstallation(north)->TextLength);
  SigDlg_FreeInstallation(&f);
}

TEST_F(SigDlgTest, ElementChecksInOrder) {
  // These three stored elements give names that clash with, and bound elements that suit or do not
  // suit, the form being checked at x = 30.
  Element(20, kMain, u"Home");
  Element(21, kDistant, u"Far");
  Element(22, kTen, u"Counter");
  const struct {
    u32 code;
    const char16_t* field;  // which field the case sets
    const char16_t* value;
    u32 message;
    i32 focus;
  } cases[] = {
      {kMain, u"name", u"Two words", 975, SIGDLG_EL_NAME},
      {kMain, u"name", u"ABCDEFGHIJKLMNOPQRSTU", 975, SIGDLG_EL_NAME},
      {kMain, u"name", u"North", 976, SIGDLG_EL_NAME},
      {kMain, u"name", u"Home", 977, SIGDLG_EL_NAME},
      {kMain, u"condition", u"North|(South", 940, SIGDLG_EL_CONDITION},
      {kMain, u"list1", u"North+,North", 951, SIGDLG_EL_LIST1},
      {kMain, u"list2", u"Nowhere", 958, SIGDLG_EL_LIST2},
      {kDistant, u"bound", u"North", 978, SIGDLG_EL_BOUND},
      {kDistant, u"bound", u"Far", 979, SIGDLG_EL_BOUND},
      {kDistant, u"bound", u"Counter", 979, SIGDLG_EL_BOUND},
      {kDistant, u"speed", u"601", 949, SIGDLG_EL_SPEED},
      {kDistant, u"speed", u"x", 949, SIGDLG_EL_SPEED},
      {kCombined, u"speed", u"600", 0, -1},
      {kDistant, u"bound", u"Home", 0, -1},
      {kMain, u"rules", u"%%%", 0, SIGDLG_EL_RULES},
      // A mistyped line or place is refused, not dropped with its group.
      {kMain, u"rules", u"NoSuchLine", 0, SIGDLG_EL_RULES},
      {kMain, u"places", u"Nowhere:1", 0, SIGDLG_EL_PLACES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value, c.value + Str_Len(c.value)));
    SigElementForm* f = Form(30, c.code);
    const wstr field = c.field;
    // The case's field name picks the buffer to type into; any name not listed goes to the rules
    // field.
    wch* target = field == u"name" ? f->name : field == u"condition" ? f->condition : field == u"list1" ? f->list1
                : field == u"list2" ? f->list2 : field == u"bound" ? f->bound : field == u"speed" ? f->speed
                : field == u"places" ? f->places : f->rules;
    Str_Copy(target, c.value);
    Msg_ResetLast();
    SignalElementData d;
    i32 focus = -1;
    const int r = SigDlg_CheckElement(f, &d, &focus);
    // The rule and place readers report their own message numbers, so these cases only check that
    // the check failed and that some message was shown.
    if (c.focus == SIGDLG_EL_RULES || c.focus == SIGDLG_EL_PLACES) {
      EXPECT_EQ(1, r);  // the rule and place readers name their own fault
      EXPECT_NE(0u, Msg_LastNumber());
    } else {
      EXPECT_EQ(c.message ? 1 : 0, r);
      EXPECT_EQ(c.message, Msg_LastNumber());
    }
    EXPECT_EQ(c.focus, focus);
    delete f;
  }
}

// The warnings only reset their value; the store goes on.
TEST_F(SigDlgTest, PassSpeedsAndSwitchingTimes) {
  const struct {
    const char16_t* passSpeed;
    const char16_t* time;
    const char16_t* list1;
    u32 warning;
    u32 extra, flags;  // ExtraValue and the flags 0x400 and 0x10
    i32 delayOut;
  } cases[] = {
      {u"", u"", u"", 0, 0, 0, 0},
      {u"0", u"0", u"", 0, 0, 0, 0},
      {u"600", u"", u"", 0, 600000, SIG_F_EXTRA, 0},
      {u"601", u"", u"", 939, 0, 0, 0},
      {u"-1", u"", u"", 939, 0, 0, 0},
      {u"soon", u"", u"", 939, 0, 0, 0},
      {u"", u"100", u"", 974, 0, 0, 0},
      {u"", u"100", u"North+", 0, 0, SIG_F_DELAYED, 100},
      {u"", u"36000", u"North", 0, 0, SIG_F_DELAYED, 36000},
      {u"", u"36001", u"North", 973, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.passSpeed, c.passSpeed + Str_Len(c.passSpeed)) + "/" +
                 std::string(c.time, c.time + Str_Len(c.time)));
    SigElementForm* f = Form(30, kMain);
    Str_Copy(f->passSpeed, c.passSpeed);
    Str_Copy(f->switchTime, c.time);
    Str_Copy(f->list1, c.list1);
    Msg_ResetLast();
    SignalElementData d;
    i32 focus = -1;
    ASSERT_EQ(0, SigDlg_CheckElement(f, &d, &focus));
    EXPECT_EQ(c.warning, Msg_LastNumber());
    EXPECT_EQ(c.extra, d.ExtraValue);
    EXPECT_EQ(c.flags, d.Flags & (SIG_F_EXTRA | SIG_F_DELAYED));
    EXPECT_EQ(c.delayOut, d.Delay);
    delete f;
  }
}

// The dialog's two numbers are speeds in km/h: what it stores is the cap
// in metres per hour that the train side takes, and its labels and
// messages name km/h, never seconds.
TEST_F(SigDlgTest, TheElementsNumbersAreSpeedsForTheTrains) {
  SigElementForm* f = Form(40, kCombined);
  Str_Copy(f->name, u"Gate");
  Str_Copy(f->passSpeed, u"40");
  Str_Copy(f->speed, u"60");
  SignalElementData d;
  i32 focus = -1;
  ASSERT_EQ(0, SigDlg_CheckElement(f, &d, &focus));
  ASSERT_EQ(0, SigDlg_StoreElement(f, &d, &focus));
  i32 extra = -1;
  // The train test returns 2 and puts the pass speed into extra, at 1000 per km/h: 40 becomes
  // 40000, as the stored speed 60 becomes 60000.
  EXPECT_EQ(2, Sig_TestElementForTrain(40, 5, 0, &extra, 0, 1, 0)) << "passes at stop with a speed";
  EXPECT_EQ(40000, extra) << "40 km/h";
  EXPECT_EQ(60000, Sig_GetElementValueFor(40, 5, 0, 0, 1, 0)) << "60 km/h";
  // Refilling the stored element turns the stored values back into "40" and "60".
  SigElementForm* again = Form(40, kCombined);
  EXPECT_EQ(wstr(u"40"), wstr(again->passSpeed));
  EXPECT_EQ(wstr(u"60"), wstr(again->speed));
  // Each of these texts must name km/h and must not mention seconds.
  for (const u32 text : {22315u, 22317u, 22007u, 22025u}) {
    const wstr t = Lng_GetText(text);
    EXPECT_NE(wstr::npos, t.find(u"km/h")) << text;
    EXPECT_EQ(wstr::npos, t.find(u"second")) << text;
    EXPECT_EQ(wstr::npos, t.find(u"(s)")) << text;
  }
  delete again;
  delete f;
}

TEST_F(SigDlgTest, StoredElementFollowsItsCondition) {
  SigElementForm* f = Form(40, kMain);
  Str_Copy(f->name, u"Gate");
  Str_Copy(f->condition, u"North&!South");
  Str_Copy(f->list1, u"South+");
  SignalElementData d;
  i32 focus = -1;
  ASSERT_EQ(0, SigDlg_CheckElement(f, &d, &focus));
  ASSERT_EQ(0, SigDlg_StoreElement(f, &d, &focus));
  const SignalElement* e = Sig_FindElementAt(40, 5, 0, 0);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(wstr(u"Gate"), wstr(e->Name));
  // "North&!South" parses to four tokens, the first being North's id.
  ASSERT_EQ(4, e->TokenCount);
  EXPECT_EQ(north, e->Tokens[0]);
  ASSERT_EQ(1, e->List1Count);
  // "South+" is stored as South's positive id.
  EXPECT_EQ(i32(south), e->List1[0]);
  // The form of the stored element shows the same texts again.
  SigElementForm* again = Form(40, kMain);
  EXPECT_TRUE(again->exists);
  EXPECT_EQ(wstr(u"North&!South"), wstr(again->condition));
  EXPECT_EQ(wstr(u"South+"), wstr(again->list1));
  // Its own name is no clash.
  ASSERT_EQ(0, SigDlg_CheckElement(again, &d, &focus));
  delete f;
  delete again;
}

// A new element takes the counting flag (0x100) of the last element stored
// only while the remembered defaults setting is on; off, it starts plain.
TEST_F(SigDlgTest, NewElementsTakeTheLastFlagsOnlyWithTheRememberedDefaults) {
  for (const int on : {0, 1}) {
    SCOPED_TRACE(on ? "remembered defaults on" : "off");
    // The first argument switches remembered defaults; the test resets it to off at the end so
    // later tests start plain.
    SigExpr_SetDefaults(on, -1, -1);
    // The off and on rounds use different columns so the element stored in the first round does
    // not become the form of the second.
    SigElementForm* f = Form(on ? 60 : 50, kMain);
    Str_Copy(f->list1, u"South+");
    f->flags |= SIG_F_COUNT_AMOUNT;
    SignalElementData d;
    i32 focus = -1;
    ASSERT_EQ(0, SigDlg_CheckElement(f, &d, &focus));
    ASSERT_EQ(0, SigDlg_StoreElement(f, &d, &focus));
    ASSERT_TRUE(Sig_FindElementAt(f->x, 5, 0, 0)->Flags & SIG_F_COUNT_AMOUNT);
    SigElementForm* fresh = Form(f->x + 1, kMain);
    EXPECT_FALSE(fresh->exists);
    // The fresh form next to the stored one carries SIG_F_COUNT_AMOUNT only when remembered
    // defaults are on.
    EXPECT_EQ(on ? u32(SIG_F_COUNT_AMOUNT) : 0u, fresh->flags & SIG_F_COUNT_AMOUNT);
    delete fresh;
    delete f;
  }
  SigExpr_SetDefaults(0, -1, -1);
}

TEST_F(SigDlgTest, ElementFilters) {
  const SignalElement* main = Element(1, kMain, u"M");
  const SignalElement* distant = Element(2, kDistant, u"D");
  const SignalElement* combined = Element(3, kCombined, u"C");
  const SignalElement* crossing = Element(4, kCrossing, u"X");
  const SignalElement* ten = Element(5, kTen, u"T");
  SignalElementData d = {};
  Sig_GetElementData(3, 5, 0, &d);
  // Only the combined element gets a condition and a first list, which is what sets it apart under
  // the PLAIN and NO_LISTS filters.
  d.Tokens[0] = north;
  d.TokenCount = 1;
  d.List1[0] = i32(south);
  d.List1Count = 1;
  ASSERT_EQ(0, Sig_SetElement(3, 5, 0, &d));
  const SignalElement* all[5] = {main, distant, combined, crossing, ten};
  const struct {
    int filter;
    int passes[5];
  } cases[] = {
      {SIGDLG_FILTER_NONE, {1, 1, 1, 1, 1}},   {SIGDLG_FILTER_ALL, {1, 1, 1, 1, 1}},
      {SIGDLG_FILTER_MAIN, {1, 0, 0, 1, 0}},   {SIGDLG_FILTER_TYPE2, {0, 1, 0, 0, 0}},
      {SIGDLG_FILTER_TYPE3, {0, 0, 1, 0, 0}},  {SIGDLG_FILTER_TYPE10, {0, 0, 0, 0, 1}},
      {SIGDLG_FILTER_PLAIN, {1, 1, 0, 1, 0}},  {SIGDLG_FILTER_NO_LISTS, {1, 1, 0, 1, 1}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 5; ++i) {
      ASSERT_NE(nullptr, all[i]);
      EXPECT_EQ(c.passes[i], SigDlg_ElementPasses(all[i], c.filter)) << c.filter << " " << i;
    }
  // A row: the name padded, the marks of condition and first list.
  wch row[SIGDLG_ROW_UNITS];
  SigDlg_FormatElementRow(row, combined);
  const wstr text(row);
  // The name follows a space and is padded to 20 units. Then come four marks: "x" for the
  // condition and first list present, "-" for the two parts absent.
  EXPECT_NE(wstr::npos, text.find(u" C                   "));
  EXPECT_NE(wstr::npos, text.find(u"x x - -"));
}

TEST_F(SigDlgTest, TheLongestListFitsItsField) {
  // 40 names of 20 characters, each counted in, with their commas.
  EXPECT_GE(i32(SIGDLG_LIST_UNITS), 40 * 21 + 39 + 1);
  EXPECT_GE(i32(SIGDLG_CONDITION_UNITS), 1260);
}


#ifndef _WIN32
// The element list is a pick list whose filter buttons end it too: the row
// OK or a double click takes is centred in the active view; a filter shows
// the list again and takes no row, nor do Cancel and an OK without a row.
// Natively the stand-in user answers it.
struct ListAnswer {
  // Keys are 1-based rows; 0 makes no choice.
  u32 key;  // the row the stand-in user selects (0 none)
  // The end code the dialog returns: OK, Cancel, the list's own id for a double click, or a filter
  // button.
  int end;
};
const ListAnswer* g_listAnswers;
int g_listShown;
// Answers only the element list template, cancelling any other dialog. It takes the next answer
// from g_listAnswers and advances g_listShown, so a script shorter than the number of showings
// would read past its array.
int ListAnswers(u32 templateId, DlgDesc*) {
  if (templateId != SIGDLG_ELEMENT_LIST) return DLG_RESULT_CANCEL;
  const ListAnswer a = g_listAnswers[g_listShown++];
  if (a.key) Dfw_PickListChoose(a.key);
  return a.end;
}

TEST_F(SigDlgTest, TheElementListCentresTheRowTaken) {
  Element(40, kMain, u"Home");
  const ListAnswer ok[] = {{1, DLG_RESULT_OK}};
  const ListAnswer doubleClick[] = {{1, DLG_ID_LIST}};
  const ListAnswer filterThenOk[] = {{1, SIGDLG_FILTER_MAIN}, {1, DLG_RESULT_OK}};
  const ListAnswer filterThenCancel[] = {{1, SIGDLG_FILTER_MAIN}, {0, DLG_RESULT_CANCEL}};
  const ListAnswer cancel[] = {{1, DLG_RESULT_CANCEL}};
  const ListAnswer noRow[] = {{0, DLG_RESULT_OK}};
  const struct {
    const char* what;
    const ListAnswer* answers;
    int shown;
    int centred;
  } cases[] = {{"OK", ok, 1, 1},           {"double click", doubleClick, 1, 1}, {"filter, OK", filterThenOk, 2, 1},
               {"filter, Cancel", filterThenCancel, 2, 0}, {"Cancel", cancel, 1, 0}, {"OK without a row", noRow, 1, 0}};
  // Makes view slot 0 active with a non-null window so centring has a view to move, and restores
  // both afterwards.
  const i32 savedSlot = g_activeViewSlot;
  void* savedWindow = g_mapViews[0].window;
  g_activeViewSlot = 0;
  g_mapViews[0].window = &g_mapViews[0];
  Dfw_SetNativeAnswer(ListAnswers);
  for (const auto& c : cases) {
    // The cursor starts at (1, 1) each case, so only a taken row moves it to Home's cell at (40,
    // 5).
    g_mapViews[0].cursorX = 1, g_mapViews[0].cursorY = 1, g_mapViews[0].level = 0;
    g_listAnswers = c.answers;
    g_listShown = 0;
    SigDlg_ElementList(0);
    EXPECT_EQ(c.shown, g_listShown) << c.what;
    EXPECT_EQ(c.centred ? 40 : 1, g_mapViews[0].cursorX) << c.what;
    EXPECT_EQ(c.centred ? 5 : 1, g_mapViews[0].cursorY) << c.what;
  }
  Dfw_SetNativeAnswer(nullptr);
  g_mapViews[0].window = savedWindow;
  g_activeViewSlot = savedSlot;
}

// The list opens only when it has something to list: not for an installation
// nothing uses (though other elements exist), nor for an element nothing is
// bound to; it does for one element naming the installation.
TEST_F(SigDlgTest, TheElementListOfWhatNothingUsesIsNotShown) {
  // The selector picks what is listed: a positive installation id, a negative element id, or 0 for
  // every element.
  const SignalElement* home = Element(40, kMain, u"Home");
  const u32 homeId = home->Id;
  const ListAnswer cancel[] = {{0, DLG_RESULT_CANCEL}};
  Dfw_SetNativeAnswer(ListAnswers);
  const struct {
    const char* what;
    i32 selector;
    int shown;
  } cases[] = {
      {"an installation nothing uses", i32(north), 0},
      {"an element nothing is bound to", -i32(homeId), 0},
      {"every element", 0, 1},
  };
  for (const auto& c : cases) {
    g_listAnswers = cancel;
    g_listShown = 0;
    // With nothing to list the dialog is not shown at all, and the answers are never read.
    SigDlg_ElementList(c.selector);
    EXPECT_EQ(c.shown, g_listShown) << c.what;
  }
  Names(40, north);
  g_listAnswers = cancel;
  g_listShown = 0;
  SigDlg_ElementList(i32(north));
  EXPECT_EQ(1, g_listShown) << "an installation an element names";
  Dfw_SetNativeAnswer(nullptr);
}

// Each filter button takes the selected row as OK does: the filtered list
// opens on it, and so does the next list after it was cancelled.
TEST_F(SigDlgTest, AFilterButtonRemembersTheRowItTook) {
  Element(40, kMain, u"Home");
  Element(41, kMain, u"Yard");
  Element(42, kDistant, u"Gate");
  Dfw_SetNativeAnswer(ListAnswers);
  // The loop runs through every filter button from ALL to NO_LISTS. Each is pressed with row 3 or
  // 2 chosen, and the reopened list is then cancelled.
  for (u32 filter = SIGDLG_FILTER_ALL; filter <= SIGDLG_FILTER_NO_LISTS; ++filter) {
    for (u32 row : {3u, 2u}) {
      const ListAnswer answers[] = {{row, int(filter)}, {0, DLG_RESULT_CANCEL}};
      g_listAnswers = answers;
      g_listShown = 0;
      SigDlg_ElementList(0);
      EXPECT_EQ(2, g_listShown) << "filter " << filter;
      // The remembered row is 0-based, so key 3 is remembered as row 2; Cancel on the second
      // showing does not overwrite it.
      EXPECT_EQ(i32(row) - 1, SigDlg_ElementListRow()) << "filter " << filter << ", row " << row;
    }
  }
  Dfw_SetNativeAnswer(nullptr);
}

// An installation's element list names the depot places and the turnout
// controllers that use it after its elements, and OK on one of their rows
// centres the view on its cell.
TEST_F(SigDlgTest, AnInstallationsListNamesItsDepotPlacesAndControllers) {
  Element(40, kMain, u"Home");
  Names(40, north);
  DepotPlace place = {};
  place.X = 50;
  place.Y = 6;
  place.Number = 2;
  place.ListACount = 1;
  // The depot place uses North through a negative entry in its first list.
  place.ListA[0] = -i32(north);
  ASSERT_EQ(0, Dep_InsertPlace(3, u"Hafen", u"HF", &place));
  // Creates controller number 9 at (60, 7) of kind PTS_KIND_BY_SIGNALS; its first element list
  // below names North.
  ASSERT_EQ(0, Pts_SetById(60, 7, 0, 0, 1, 2, 4, 0, 9, PTS_KIND_BY_SIGNALS, 0));
  const i32 list[1] = {i32(north)};
  const i32* const lists[3] = {list, nullptr, nullptr};
  const u32 counts[3] = {1, 0, 0};
  ASSERT_EQ(0, Pts_SetElementLists(60, 7, 0, 0, counts, lists, 0));

  wch row[SIGDLG_ROW_UNITS];
  DepotPlaceInfo info;
  ASSERT_EQ(0, Dep_GetPlace(3, 2, &info));
  SigDlg_FormatPlaceRow(row, 3, 2, &info);
  EXPECT_NE(wstr::npos, wstr(row).find(u"HF")) << "the place's short name";
  SigDlg_FormatControllerRow(row, Pts_Find(60, 7, 0, 0));
  EXPECT_NE(wstr::npos, wstr(row).find(u"      9")) << "the controller's number";

  const struct {
    u32 row;
    i32 x, y;
  } cases[] = {{1, 40, 5}, {2, 50, 6}, {3, 60, 7}};
  const i32 savedSlot = g_activeViewSlot;
  void* savedWindow = g_mapViews[0].window;
  g_activeViewSlot = 0;
  g_mapViews[0].window = &g_mapViews[0];
  Dfw_SetNativeAnswer(ListAnswers);
  for (const auto& c : cases) {
    const ListAnswer answer[] = {{c.row, DLG_RESULT_OK}};
    g_mapViews[0].cursorX = 1, g_mapViews[0].cursorY = 1, g_mapViews[0].level = 0;
    g_listAnswers = answer;
    g_listShown = 0;
    SigDlg_ElementList(i32(north));
    EXPECT_EQ(1, g_listShown);
    EXPECT_EQ(c.x, g_mapViews[0].cursorX) << "row " << c.row;
    EXPECT_EQ(c.y, g_mapViews[0].cursorY) << "row " << c.row;
    EXPECT_EQ(i32(c.row) - 1, SigDlg_ElementListRow()) << "the list opens on the row taken next time";
  }
  const ListAnswer cancel[] = {{1, DLG_RESULT_CANCEL}};
  g_listAnswers = cancel;
  g_listShown = 0;
  SigDlg_ElementList(i32(north));
  // The last row taken was 3, remembered as 2, and Cancel leaves it.
  EXPECT_EQ(2, SigDlg_ElementListRow()) << "Cancel keeps the row remembered";
  Dfw_SetNativeAnswer(nullptr);
  g_mapViews[0].window = savedWindow;
  g_activeViewSlot = savedSlot;
  // The fixture's TearDown clears neither controllers nor depots, so they are freed here.
  Pts_FreeAll();
  Dep_Clear();
}

// The dialogs run as forms that are shown again after a button or a failed
// check: a scripted stand-in user answers each showing, and what the
// showing started with (its template and the field it focuses) is noted.
struct Showing {
  // The template shown, with the focus field read from its title descriptor, or -2 when it has
  // none.
  u32 templateId;
  i32 focus;
};
struct Step {
  u32 templateId;           // the showing expected
  i32 control;              // a field to type into (0 none)
  const char16_t* text;
  int end;                  // the answer
};
const Step* g_steps;
int g_stepCount, g_step;
std::vector<Showing> g_showings;
// Records every showing first, then answers. When the script is used up or the template is not the
// expected one it returns Cancel, which ends the dialog and shows up as a wrong count. Typing
// copies the step's text into the buffer that the control's descriptor points to at offset 4.
int Scripted(u32 templateId, DlgDesc* desc) {
  const u8* title = Dfw_FindDescType(desc, DLG_TITLE);
  if (!title) title = Dfw_FindDescType(desc, DLG_TITLE_STRING);
  g_showings.push_back({templateId, title ? i32(Dfw_Get32(title, 12)) : -2});
  if (g_step >= g_stepCount) return DLG_RESULT_CANCEL;
  const Step& st = g_steps[g_step++];
  if (st.templateId != templateId) return DLG_RESULT_CANCEL;
  if (st.control) {
    u8* r = Dfw_FindDescItem(desc, st.control);
    if (r) Str_Copy(static_cast<wch*>(Dfw_GetPtr(r, 4)), st.text);
  }
  return st.end;
}
// Installs a whole step array, its length taken from the array type, and clears the record of
// earlier showings.
template <int N>
void Script(const Step (&steps)[N]) {
  g_steps = steps;
  g_stepCount = N;
  g_step = 0;
  g_showings.clear();
  Dfw_SetNativeAnswer(Scripted);
}

// A failed check keeps its field focused over the buttons that show the
// element dialog again, and the manager opened from it leaves Cancel's
// answer as it was.
TEST_F(SigDlgTest, TheElementDialogKeepsItsFocusAndAnswerOverItsButtons) {
  const u32 el = SIGDLG_ELEMENT_OTHER, list = SIGDLG_INSTALLATION_LIST;
  // OK with a bad condition shows the dialog again focused on the condition. The manager button
  // then opens the installation list, which is cancelled, and the element dialog returns, still
  // focused on the condition. Cancel then ends the run.
  const Step badThenManager[] = {{el, SIGDLG_EL_CONDITION, u"North|(South", DLG_RESULT_OK},
                                 {el, 0, nullptr, SIGDLG_EL_ALL_INSTALLATIONS},
                                 {list, 0, nullptr, DLG_RESULT_CANCEL},
                                 {el, 0, nullptr, DLG_RESULT_CANCEL}};
  Script(badThenManager);
  ASSERT_TRUE(Grid_SetCell(30, 5, 0, CellCode(kMain)));
  // Cancel makes the edit return 1, and nothing is stored for the new cell.
  EXPECT_EQ(1, SigDlg_EditElementAt(30, 5, 0, kMain)) << "Cancel";
  ASSERT_EQ(4u, g_showings.size());
  EXPECT_EQ(SIGDLG_EL_NAME, g_showings[0].focus);
  EXPECT_EQ(SIGDLG_EL_CONDITION, g_showings[1].focus) << "the failed field";
  EXPECT_EQ(SIGDLG_EL_CONDITION, g_showings[3].focus) << "kept over the manager";
  EXPECT_EQ(nullptr, Sig_FindElementAt(30, 5, 0, 0)) << "nothing stored";

  // An element read anew after the manager is still cancelled by Cancel.
  Element(40, kMain, u"Home");
  const Step managerThenCancel[] = {{el, 0, nullptr, SIGDLG_EL_ALL_INSTALLATIONS},
                                    {list, 0, nullptr, DLG_RESULT_CANCEL},
                                    {el, 0, nullptr, DLG_RESULT_CANCEL}};
  Script(managerThenCancel);
  // For the stored Home, the third showing focuses the name again, and Cancel still returns 1
  // after the manager.
  EXPECT_EQ(1, SigDlg_EditElementAt(40, 5, 0, kMain));
  ASSERT_EQ(3u, g_showings.size());
  EXPECT_EQ(SIGDLG_EL_NAME, g_showings[2].focus);
  const Step managerThenOk[] = {{el, 0, nullptr, SIGDLG_EL_ALL_INSTALLATIONS},
                                {list, 0, nullptr, DLG_RESULT_CANCEL},
                                {el, SIGDLG_EL_NAME, u"Away", DLG_RESULT_OK}};
  Script(managerThenOk);
  // OK after the manager stores the name typed on the last showing, and the edit returns 0.
  EXPECT_EQ(0, SigDlg_EditElementAt(40, 5, 0, kMain));
  EXPECT_EQ(wstr(u"Away"), wstr(Sig_FindElementAt(40, 5, 0, 0)->Name));
  Dfw_SetNativeAnswer(nullptr);
}

// The installation dialog answers with the code that ended it: OK after
// its pages were turned, a button that ends it, Cancel after buttons that
// showed it again.
TEST_F(SigDlgTest, TheInstallationDialogAnswersWithTheCodeThatEndedIt) {
  const u32 plain = SIGDLG_INSTALLATION, times = SIGDLG_INSTALLATION_TIMES;
  // The times shown stay shown for the next opening: each case hides them again.
  const Step pagesThenOk[] = {{plain, 0, nullptr, SIGDLG_END_TOGGLE_TIMES},
                              {times, 0, nullptr, SIGDLG_END_NEXT_DAY},
                              {times, 0, nullptr, SIGDLG_END_TOGGLE_TIMES},
                              {plain, SIGDLG_IN_NAME, u"Gate", DLG_RESULT_OK}};
  const Step pagesThenCancel[] = {{plain, 0, nullptr, SIGDLG_END_TOGGLE_TIMES},
                                  {times, 0, nullptr, SIGDLG_END_TOGGLE_TIMES},
                                  {plain, 0, nullptr, DLG_RESULT_CANCEL}};
  // A button that ends the dialog is returned as its answer, on the first showing, with the name
  // focused.
  const Step elements[] = {{plain, 0, nullptr, SIGDLG_IN_ELEMENTS}};
  // A limit of 0 fails and the next showing focuses the first limit. That focus is kept through
  // the page toggle and back until Cancel.
  const Step badFirst[] = {{plain, SIGDLG_IN_FIRST_LIMIT, u"0", DLG_RESULT_OK},
                           {plain, SIGDLG_IN_FIRST_LIMIT, u"7", SIGDLG_END_TOGGLE_TIMES},
                           {times, 0, nullptr, SIGDLG_END_TOGGLE_TIMES},
                           {plain, SIGDLG_IN_NAME, u"Gate", DLG_RESULT_CANCEL}};
  const struct {
    const char* what;
    const Step* steps;
    int count;
    u32 id;
    int answer;
    int stored;
    i32 lastFocus;
  } cases[] = {{"pages, OK", pagesThenOk, 4, 0, DLG_RESULT_OK, 1, -1},
               {"pages, Cancel", pagesThenCancel, 3, 0, DLG_RESULT_CANCEL, 0, -1},
               {"its elements", elements, 1, 0, SIGDLG_IN_ELEMENTS, 0, SIGDLG_IN_NAME},
               {"a failed limit kept over the page toggle", badFirst, 4, 0, DLG_RESULT_CANCEL, 0,
                SIGDLG_IN_FIRST_LIMIT}};
  for (const auto& c : cases) {
    g_steps = c.steps;
    g_stepCount = c.count;
    g_step = 0;
    g_showings.clear();
    Dfw_SetNativeAnswer(Scripted);
    // A new installation is counted by the store growing, by one only in the OK case, since c.id
    // is 0 in every case.
    const u32 before = Sig_GetInstallationCount();
    EXPECT_EQ(c.answer, SigDlg_EditInstallation(c.id)) << c.what;
    EXPECT_EQ(c.count, i32(g_showings.size())) << c.what;
    EXPECT_EQ(c.count, g_step) << c.what << ": every showing as expected";
    EXPECT_EQ(before + u32(c.stored), Sig_GetInstallationCount()) << c.what;
    if (c.lastFocus != -1) {
      EXPECT_EQ(c.lastFocus, g_showings.back().focus) << c.what;
    }
    if (c.stored) {
      EXPECT_GT(Sig_FindByName(u"Gate"), 0) << c.what;
    }
  }
  Dfw_SetNativeAnswer(nullptr);
}

// The name prompt asks again after a name that is no installation; the
// installation list is shown again after the switch key and counts a
// double click as OK.
TEST_F(SigDlgTest, ThePromptAndTheListShowAgainUntilAnswered) {
  Element(40, kMain, u"Home");
  // "Home" is an element, not an installation, so the prompt warns and asks again with the name
  // focused. "south" matches South regardless of case, makes it current and opens its dialog,
  // which is cancelled.
  const Step prompt[] = {{SIGDLG_NAME_PROMPT, SIGDLG_PROMPT_NAME, u"Home", DLG_RESULT_OK},
                         {SIGDLG_NAME_PROMPT, SIGDLG_PROMPT_NAME, u"south", DLG_RESULT_OK},
                         {SIGDLG_INSTALLATION, 0, nullptr, DLG_RESULT_CANCEL}};
  Script(prompt);
  SigDlg_GoToByName();
  EXPECT_EQ(SIGDLG_MSG_UNKNOWN, Msg_LastNumber());
  ASSERT_EQ(3u, g_showings.size());
  EXPECT_EQ(SIGDLG_PROMPT_NAME, g_showings[1].focus);
  EXPECT_EQ(south, SigDlg_CurrentInstallation());

  // The switch key shows the list again, and the list's own id, a double click, is answered as OK.
  const Step list[] = {{SIGDLG_INSTALLATION_LIST, 0, nullptr, SIGDLG_END_SWITCH},
                       {SIGDLG_INSTALLATION_LIST, 0, nullptr, DLG_ID_LIST}};
  Script(list);
  int mode = SIGDLG_MODE_ALL;
  EXPECT_EQ(DLG_RESULT_OK, SigDlg_RunInstallationList(&mode, nullptr, 0));
  EXPECT_EQ(2u, g_showings.size());
  const Step cancel[] = {{SIGDLG_INSTALLATION_LIST, 0, nullptr, SIGDLG_END_SWITCH},
                         {SIGDLG_INSTALLATION_LIST, 0, nullptr, DLG_RESULT_CANCEL}};
  Script(cancel);
  EXPECT_EQ(DLG_RESULT_CANCEL, SigDlg_RunInstallationList(&mode, nullptr, 0));
  // Any other end code, such as SIGDLG_END_NEW, is returned as it is.
  const Step other[] = {{SIGDLG_INSTALLATION_LIST, 0, nullptr, SIGDLG_END_NEW}};
  Script(other);
  EXPECT_EQ(SIGDLG_END_NEW, SigDlg_RunInstallationList(&mode, nullptr, 0));
  Dfw_SetNativeAnswer(nullptr);
}
#endif  // _WIN32

}  // namespace
