// The log point dialogs over a scripted user: the new point's defaults, the
// order of OK's checks with their messages, what is stored, and the list
// rows whose keys lead back to the right point after sorting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dfw.h"
#include "dialogs/logpdlg.h"
#include "model/cellcode.h"
#include "model/grid.h"
#include "model/logp.h"
#include "platform/msg.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// The scripted user: the name typed (null: as shown), the check boxes set
// from the bits given (directions 475.., options 471.., switched off 470),
// and the end code.
const char16_t* g_name;
// Bit k of g_dirs sets direction box k. Bits 0 to 3 of g_flags set the option boxes, and
// LOGP_F_OFF sets the switched-off box.
u32 g_dirs, g_flags;
int g_setButtons;
int g_end;
// Holds the form as the dialog showed it, read before the scripted changes, so a test can check
// what was displayed.
LogpForm g_seen;

// Installed as the native dialog answer. It reads the shown form first, then types the name and
// sets the boxes only as the globals ask, and returns g_end as if the user had pressed that
// button.
int Answer(u32 templateId, DlgDesc* desc) {
  EXPECT_EQ(u32(LPD_DLG_POINT), templateId);
  // What the dialog showed, read back as the window half would.
  g_lpdForm.read(desc, &g_seen);
  u8* edit = Dfw_FindDescItem(desc, LPD_ID_NAME);
  wch* buffer = static_cast<wch*>(Dfw_GetPtr(edit, 4));
  if (g_name) {
    u32 n = 0;
    // At most LPD_NAME_TYPED units are copied, then a terminator, so a longer name is cut to that
    // length.
    for (; g_name[n] && n < LPD_NAME_TYPED; ++n) buffer[n] = g_name[n];
    buffer[n] = 0;
  }
  auto set = [&](i32 control, bool on) {
    u8* r = Dfw_FindDescItem(desc, control);
    Dfw_SetItemFlags(r, on ? DLG_BUTTON_CHECKED : 0);
  };
  if (g_setButtons) {
    // A direction mask of 0x21, for instance, checks boxes 0 and 5 and clears the other six.
    for (int k = 0; k < 8; ++k) set(LPD_ID_DIRECTION + k, (g_dirs >> k) & 1);
    for (int i = 0; i < 4; ++i) set(LPD_ID_OPTION + i, (g_flags >> i) & 1);
    set(LPD_ID_OFF, g_flags & LOGP_F_OFF);
  }
  return g_end;
}

class LogpDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Grid_Init());
    Logp_Clear();
    Dfw_SetNativeAnswer(Answer);
    g_name = nullptr;
    g_setButtons = 0;
    // By default nothing is typed, the boxes are left untouched and the user presses Cancel, so a
    // test changes only what it needs.
    g_end = DLG_RESULT_CANCEL;
    Msg_ResetLast();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Logp_Clear();
    Grid_Exit();
  }
};

TEST_F(LogpDlg, ANewPointStartsWithTheCellsDirectionsAndAllOptions) {
  ASSERT_TRUE(Grid_SetCell(1, 1, 0, CellCode(0)));
  ASSERT_TRUE(Grid_SetCell(2, 1, 0, CellCode(1)));
  struct Case {
    i32 x;
    u32 dirs;
  } cases[] = {{1, 0xC}, {2, 0x3}, {3, 0xFF}};  // straight pieces; an empty cell: all eight
  for (const Case& c : cases) {
    LogpForm f;
    // A cell with no point gives result 0, no name and all four options set (15).
    EXPECT_EQ(0, Lpd_FillForm(&f, c.x, 1, 0));
    EXPECT_EQ(c.dirs, f.directions) << c.x;
    EXPECT_EQ(15u, f.flags);
    EXPECT_EQ(wstr(), wstr(f.name));
  }
  ASSERT_EQ(0, Logp_Set(3, 1, 0, 0x21, u"Gate", LOGP_F_OFF | 2));
  LogpForm f;
  // An existing point gives 1 and shows its stored directions, flags and name.
  EXPECT_EQ(1, Lpd_FillForm(&f, 3, 1, 0));
  EXPECT_EQ(0x21u, f.directions);
  EXPECT_EQ(u32(LOGP_F_OFF | 2), f.flags);
  EXPECT_EQ(wstr(u"Gate"), wstr(f.name));
  // A name with a blank shows in quotes, so that OK reads it back whole.
  ASSERT_EQ(0, Logp_Set(3, 1, 0, 0x21, u"Gate West", 2));
  Lpd_FillForm(&f, 3, 1, 0);
  EXPECT_EQ(wstr(u"\"Gate West\""), wstr(f.name));
  // The quoted name reads back as the stored one, so OK on the unchanged form stores nothing.
  EXPECT_EQ(DFW_FORM_UNCHANGED, g_lpdForm.apply(&f));
}

TEST_F(LogpDlg, OkChecksInOrderAndStores) {
  struct Case {
    const char* what;
    bool exists;
    const char16_t* name;
    u32 dirs, flags;
    int result;
    u32 message;
    i32 focus;
  } cases[] = {
      {"bad character before everything", true, u"Gate:2", 0, 0, DFW_FORM_AGAIN, 362, LPD_ID_NAME},
      {"words after the name", true, u"Gate West", 0x21, 2, DFW_FORM_AGAIN, 362, LPD_ID_NAME},
      {"no direction", true, u"Gate", 0, 1, DFW_FORM_AGAIN, 360, LPD_ID_DIRECTION},
      {"no option, switched off too", true, u"Gate", 1, LOGP_F_OFF, DFW_FORM_AGAIN, 365, LPD_ID_OFF},
      {"unchanged", true, u"Gate", 0x21, 2, DFW_FORM_UNCHANGED, 0, -1},
      {"renamed, in quotes with a blank", true, u"\"Gate West\"", 0x21, 2, DFW_FORM_STORED, 0, -1},
      {"options changed", true, u"Gate", 0x21, 2 | 8 | LOGP_F_OFF, DFW_FORM_STORED, 0, -1},
      {"empty name deletes", true, u"", 0, 0, DFW_FORM_DELETED, 0, -1},
      {"empty name on a new cell", false, u"  ", 1, 1, DFW_FORM_UNCHANGED, 0, -1},
      {"new point", false, u"  North", 0x3, 15, DFW_FORM_STORED, 0, -1},
  };
  // Cases follow the order of the checks. The name comes first, even when directions and options
  // are also empty, and an unquoted name with a blank fails with 362 like a bad character.
  // Directions come next (360, focus on the direction boxes), then options (365, focus on the
  // switched-off box).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from an empty store and no last message, so 0 means no message was
    // shown.
    Logp_Clear();
    if (c.exists) {
      ASSERT_EQ(0, Logp_Set(5, 6, -2, 0x21, u"Gate", 2));
    }
    Msg_ResetLast();
    LogpForm f;
    Lpd_FillForm(&f, 5, 6, -2);
    wstr name = c.name;
    // The terminator is copied too, since k runs up to the size.
    for (size_t k = 0; k <= name.size(); ++k) f.name[k] = name.c_str()[k];
    f.directions = c.dirs;
    f.flags = c.flags;
    EXPECT_EQ(c.result, g_lpdForm.apply(&f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f.focus);
    const LogPoint* p = Logp_Find(5, 6, -2);
    if (c.result == DFW_FORM_STORED) {
      ASSERT_NE(nullptr, p);
      EXPECT_EQ(c.dirs, p->DirMask);
      EXPECT_EQ(c.flags, p->Flags);
      // The expected name drops leading blanks and the surrounding quotes, so "\"Gate West\"" is
      // stored as Gate West.
      wstr trimmed = name.substr(name.find_first_not_of(u' '));
      if (trimmed[0] == u'"') trimmed = trimmed.substr(1, trimmed.size() - 2);
      EXPECT_EQ(trimmed, wstr(p->Name));
    } else if (c.result == DFW_FORM_DELETED || !c.exists) {
      // A deletion, or an empty name on a cell that had no point, leaves no point.
      EXPECT_EQ(nullptr, p);
    } else {
      // Refused or unchanged cases leave the original point as it was.
      ASSERT_NE(nullptr, p);
      EXPECT_EQ(wstr(u"Gate"), wstr(p->Name));
      EXPECT_EQ(0x21u, p->DirMask);
      EXPECT_EQ(2u, p->Flags);
    }
  }
}

TEST_F(LogpDlg, DialogShowsAgainAfterARefusalAndCancelKeepsThePoint) {
  ASSERT_EQ(0, Logp_Set(5, 6, 0, 0x21, u"Gate", 2));
  // Every option cleared: refused with 365 each time; Cancel then ends.
  struct Script {
    int end;
    u32 flags;
  };
  // A lambda converts to a plain function pointer only when it has no captures, so the script and
  // its step counter are static.
  static std::vector<Script> script;
  script = {{DLG_RESULT_OK, 0}, {DLG_RESULT_CANCEL, 0}};
  static size_t step;
  step = 0;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    const Script s = script[step++];
    g_setButtons = 1, g_dirs = 0x21, g_flags = s.flags, g_end = s.end;
    return Answer(t, d);
  });
  // The first OK is refused with 365 and the dialog shows again. The second showing ends with
  // Cancel, so the result is 0 and the point keeps flags 2.
  EXPECT_EQ(0, Dlg_EditLogPoint(5, 6, 0));
  EXPECT_EQ(2u, step);
  EXPECT_EQ(365u, Msg_LastNumber());
  const LogPoint* p = Logp_Find(5, 6, 0);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(2u, p->Flags);
  // OK with a switched-off point stores flag 16 beside the options.
  Dfw_SetNativeAnswer(Answer);
  g_setButtons = 1, g_dirs = 0x80, g_flags = 4 | LOGP_F_OFF, g_end = DLG_RESULT_OK;
  // The result is 1 when OK stores.
  EXPECT_EQ(1, Dlg_EditLogPoint(5, 6, 0));
  // The dialog showed the stored flags and directions before the scripted user changed them.
  EXPECT_EQ(2u, g_seen.flags);     // shown as stored
  EXPECT_EQ(0x21u, g_seen.directions);
  EXPECT_EQ(u32(4 | LOGP_F_OFF), Logp_Find(5, 6, 0)->Flags);
  EXPECT_EQ(0x80u, Logp_Find(5, 6, 0)->DirMask);
}

TEST_F(LogpDlg, RowsKeepTheirOrdinalThroughTheSort) {
  // (y, x, level) order: Zeta, alpha, Mid.
  ASSERT_EQ(0, Logp_Set(9, 1, 0, 1, u"Zeta", 1 | 4));
  ASSERT_EQ(0, Logp_Set(2, 5, 0, 1, u"alpha", 15 | LOGP_F_OFF));
  ASSERT_EQ(0, Logp_Set(3, 5, -1, 1, u"Mid", 8));
  // Room for three rows and two more units, all set to '#', so only a terminator that was actually
  // written ends the walk below.
  std::vector<wch> rows(3 * LPD_ROW_UNITS + 2, u'#');
  ASSERT_EQ(3, Dlg_FillLogPointRows(rows.data()));
  std::vector<wstr> texts;
  std::vector<u32> ordinals;
  auto collect = [&]() {
    texts.clear();
    ordinals.clear();
    // Rows follow one another as terminated strings, and an empty string ends the list.
    for (const wch* r = rows.data(); *r; r += wstr(r).size() + 1) {
      ordinals.push_back(Lpd_RowOrdinal(r));
      texts.push_back(wstr(r + LPD_ROW_KEY));
      EXPECT_LE(wstr(r).size() + 1, size_t(LPD_ROW_UNITS));
    }
  };
  collect();
  // Ordinals number the rows from 1 in store order.
  EXPECT_EQ((std::vector<u32>{1, 2, 3}), ordinals);
  auto padded = [](wstr name) {  // to 32 and a blank
    name.resize(LOGP_NAME_MAX + 1, u' ');
    return name;
  };
  // Each row shows the name padded to LOGP_NAME_MAX + 1 units, then a 2, then one mark per option
  // bit 0 to 3: '+' if set, '-' if clear, and 'X' for every option when the point is switched off.
  // Zeta's 1 | 4 gives "+ - + -".
  EXPECT_EQ(padded(u"Zeta") + u"\x02 +  -  +  -", texts[0]);
  EXPECT_EQ(padded(u"alpha") + u"\x02 X  X  X  X", texts[1]);
  EXPECT_EQ(padded(u"Mid") + u"\x02 -  -  -  +", texts[2]);
  // alpha comes before Mid, so the sort does not follow plain code order, where 'M' precedes 'a'.
  Lpd_SortRows(rows.data());
  collect();
  ASSERT_EQ(3u, texts.size());
  EXPECT_EQ(0u, texts[0].find(u"alpha"));
  EXPECT_EQ(0u, texts[1].find(u"Mid"));
  EXPECT_EQ(0u, texts[2].find(u"Zeta"));
  const char16_t* names[3] = {u"alpha", u"Mid", u"Zeta"};
  for (int k = 0; k < 3; ++k) {
    i32 x, y, level;
    // Each row's ordinal still finds its own point after the rows have moved.
    ASSERT_EQ(1, Lpd_FindOrdinal(ordinals[size_t(k)], &x, &y, &level));
    EXPECT_EQ(wstr(names[k]), wstr(Logp_Find(x, y, level)->Name));
  }
  i32 x, y, level;
  // Ordinals outside 1 to 3, here 4 and 0, find nothing.
  EXPECT_EQ(0, Lpd_FindOrdinal(4, &x, &y, &level));
  EXPECT_EQ(0, Lpd_FindOrdinal(0, &x, &y, &level));
  // Large ordinals survive the key's two halves.
  const wch key[5] = {2, wch(0x8000 | (70000 & 0x7FFF)), wch(0x8000 | (70000 >> 15)), u' ', 0};
  EXPECT_EQ(70000u, Lpd_RowOrdinal(key));
}

}  // namespace
