// The info text editor over the native stand-in clipboard and a scripted
// user: the clipboard line helpers, what OK, Cancel and an unchanged text
// store, and texts longer than the editor or the caller's buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dfw.h"
#include "dialogs/infotext.h"
#include "model/grid.h"
#include "model/infp.h"
#include "dialogs/infodlg.h"
#include "dialogs/statdlg.h"
#include "platform/clip.h"
#include "platform/msg.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

int g_window;

// The scripted user: types g_typed into the edit field (unless it is null)
// and ends with g_end; records what the field showed.
const char16_t* g_typed;
int g_end;
wstr g_shown;
i32 g_focus;
int g_runs;

int Answer(u32 templateId, DlgDesc* desc) {
  ++g_runs;
  EXPECT_EQ(u32(INFD_DLG), templateId);
  u8* edit = Dfw_FindDescItem(desc, INFD_ID_EDIT);
  if (!edit) return DLG_RESULT_CANCEL;
  wch* buffer = static_cast<wch*>(Dfw_GetPtr(edit, 4));
  g_shown = buffer;
  g_focus = i32(Dfw_Get32(desc, 12));
  if (g_typed && g_end == DLG_RESULT_OK) {
    const u32 size = Dfw_Get32(edit, 8);
    u32 n = 0;
    for (; g_typed[n] && n + 1 < size; ++n) buffer[n] = g_typed[n];
    buffer[n] = 0;
  }
  return g_end;
}

class InfoDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Grid_Init());
    Clip_SetWindow(&g_window);
    ASSERT_EQ(0, Clip_Empty());
    Info_Clear();
    Dfw_SetNativeAnswer(Answer);
    g_typed = nullptr;
    g_end = DLG_RESULT_CANCEL;
    g_shown.clear();
    g_runs = 0;
    Msg_ResetLast();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Info_Clear();
    Clip_SetWindow(nullptr);
    Grid_Exit();
  }
  static std::vector<wstr> Lines() {
    std::vector<wstr> out;
    wch buf[400];
    for (i32 n = 0; Clip_ReadLine(n, 400, buf) < 2; ++n) out.push_back(buf);
    return out;
  }
  static void SetInfo(i32 x, i32 y, i32 level, const wstr& text) {
    ASSERT_EQ(0, Info_Set(x, y, level, u32(text.size() + 1)));
    ASSERT_EQ(0, Info_SetText(x, y, level, text.c_str()));
  }
  static wstr InfoText(i32 x, i32 y, i32 level) {
    const u32 n = Info_GetLength(x, y, level);
    if (!n) return u"(none)";
    std::vector<wch> buf(n);
    Info_GetTextCopy(x, y, level, buf.data());
    return buf.data();
  }
};

TEST_F(InfoDlg, WriteLinesSplitsAtEveryLineEnd) {
  struct Case {
    const char16_t* text;
    std::vector<wstr> lines;
  } cases[] = {
      {u"one\r\ntwo", {u"one", u"two"}},
      {u"one\rtwo", {u"one", u"two"}},  // a lone CR is a line end, not the end of the text
      {u"one\ntwo", {u"one", u"two"}},
      {u"one\r\n", {u"one", u""}},
      {u"\r\n\r\nx", {u"", u"", u"x"}},
      {u"", {u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    ASSERT_EQ(0, Clip_AppendLine(u"old"));
    ASSERT_EQ(0, Dlg_ClipWriteLines(c.text, 1));
    EXPECT_EQ(c.lines, Lines());
  }
  // Without emptying, the lines follow what the clipboard holds.
  ASSERT_EQ(0, Dlg_ClipWriteLines(u"a", 1));
  ASSERT_EQ(0, Dlg_ClipWriteLines(u"b\r\nc", 0));
  EXPECT_EQ((std::vector<wstr>{u"a", u"b", u"c"}), Lines());
}

TEST_F(InfoDlg, ReadLinesJoinsAndStopsAtTheBufferSize) {
  ASSERT_EQ(0, Dlg_ClipWriteLines(u"abc\r\nde\r\nf", 1));
  struct Case {
    i32 size, first;
    int single;
    const char16_t* text;
    i32 used;
  } cases[] = {
      {100, 0, 0, u"abc\r\nde\r\nf", 11},
      {100, 0, 1, u"abc", 4},
      {100, 1, 0, u"de\r\nf", 6},
      {8, 0, 0, u"abc\r\nde", 8},   // fills to its size, drops the rest
      {7, 0, 0, u"abc\r\nd", 7},
      {6, 0, 0, u"abc", 4},         // no room for a line end and a character
      {3, 0, 0, u"ab", 3},
      {100, 5, 0, u"", 1},          // no such line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    std::vector<wch> buf(size_t(c.size) + 4, u'#');
    EXPECT_EQ(c.used, Dlg_ClipReadLines(buf.data(), c.size, c.first, c.single));
    EXPECT_EQ(wstr(c.text), wstr(buf.data()));
    EXPECT_EQ(u'#', buf[size_t(c.size)]);  // nothing written past the buffer
  }
}

TEST_F(InfoDlg, EditAtCellStoresOnlyAChangedText) {
  struct Case {
    const char* name;
    const char16_t* before;  // null: no info point
    int end;
    const char16_t* typed;
    const char16_t* after;   // "(none)": no info point
    int result;
  } cases[] = {
      {"new text", nullptr, DLG_RESULT_OK, u"Signal box\r\nopen 6-22", u"Signal box\r\nopen 6-22", 1},
      {"changed", u"old", DLG_RESULT_OK, u"new", u"new", 1},
      {"emptied deletes", u"old", DLG_RESULT_OK, u"", u"(none)", 1},
      {"blank deletes", u"old", DLG_RESULT_OK, u"   ", u"(none)", 1},
      {"unchanged stores nothing", u"old", DLG_RESULT_OK, u"old", u"old", 0},
      {"cancel", u"old", DLG_RESULT_CANCEL, u"new", u"old", 0},
      {"cancel on a new cell", nullptr, DLG_RESULT_CANCEL, u"x", u"(none)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Info_Clear();
    if (c.before) SetInfo(3, 4, -1, c.before);
    g_typed = c.typed;
    g_end = c.end;
    EXPECT_EQ(c.result, Dlg_EditInfoAt(3, 4, -1, 0));
    EXPECT_EQ(wstr(c.after), InfoText(3, 4, -1));
    EXPECT_EQ(wstr(c.before ? c.before : u""), g_shown);
    EXPECT_EQ(INFD_ID_EDIT, g_focus);
  }
  // The focus flag leaves the focus where the template puts it.
  Dlg_EditInfoAt(3, 4, -1, 1);
  EXPECT_EQ(-1, g_focus);
}

TEST_F(InfoDlg, ATextLongerThanTheEditorOpensCutAndKeepsItsTail) {
  wstr longText(INFD_TEXT_MAX + 5, u'a');
  longText.back() = u'z';
  SetInfo(0, 0, 0, longText);
  g_end = DLG_RESULT_OK;
  g_typed = nullptr;  // OK without typing
  EXPECT_EQ(0, Dlg_EditInfoAt(0, 0, 0, 0));
  EXPECT_EQ(size_t(INFD_TEXT_MAX), g_shown.size());
  EXPECT_EQ(u32(INFD_MSG_CUT), Msg_LastNumber());
  EXPECT_EQ(longText, InfoText(0, 0, 0));
  // A change stores the text as shown.
  const wstr edited = wstr(INFD_TEXT_MAX - 1, u'b');
  g_typed = edited.c_str();
  EXPECT_EQ(1, Dlg_EditInfoAt(0, 0, 0, 0));
  EXPECT_EQ(edited, InfoText(0, 0, 0));
}

// A message's number names it in its caption and picks its help page: the
// cut warning must not take the number of another message of the text
// dialogs, such as the status list's failed copy.
TEST_F(InfoDlg, TheCutWarningHasItsOwnNumber) {
  SetInfo(0, 0, 0, wstr(INFD_TEXT_MAX + 1, u'a'));
  g_end = DLG_RESULT_CANCEL;
  Dlg_EditInfoAt(0, 0, 0, 0);
  const u32 cut = Msg_LastNumber();
  ASSERT_NE(0u, cut);
  const struct {
    const char* name;
    u32 number;
  } others[] = {
      {"length refused", INFD_MSG_STORE},
      {"editor copy failed", INFD_MSG_COPY},
      {"status list copy failed", STAT_MSG_COPY},
  };
  for (const auto& o : others) EXPECT_NE(o.number, cut) << o.name;
}

TEST_F(InfoDlg, EditTextNeverWritesPastTheCallersBuffer) {
  struct Case {
    const char16_t* before;
    int end;
    const char16_t* typed;
    const char16_t* after;
    int result;
  } cases[] = {
      {u"abc", DLG_RESULT_OK, u"abcdefghijk", u"abcdefg", 1},  // cut to the buffer of 8
      {u"abc", DLG_RESULT_OK, u"abc", u"abc", 0},
      {u"abc", DLG_RESULT_OK, u"abd", u"abd", 1},              // same length, other text
      {u"abc", DLG_RESULT_OK, u"", u"", 1},
      {u"", DLG_RESULT_OK, u"", u"", 0},
      {u"abc", DLG_RESULT_CANCEL, u"xyz", u"abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.typed));
    wch buf[12];
    for (wch& w : buf) w = u'#';
    const wstr before = c.before;
    for (size_t k = 0; k <= before.size(); ++k) buf[k] = before.c_str()[k];
    g_typed = c.typed;
    g_end = c.end;
    EXPECT_EQ(c.result, Dlg_EditInfoText(u32(before.size() + 1), buf, 8, 1));
    EXPECT_EQ(wstr(c.after), wstr(buf));
    EXPECT_EQ(u'#', buf[8]);
  }
}

}  // namespace

// Paste is offered only after a Copy in the same dialog: the info text
// editor and the layout information dialog open with it disabled.
TEST(InfoTextButtons, PasteIsDisabledUntilACopy) {
  ASSERT_EQ(0, Test_LoadTexts());
  static InfoForm text = {};
  static InfoLayoutForm layout = {};
  struct Case {
    const char* what;
    int (*build)(DlgBuild*);
    i32 copy, paste;
  } const cases[] = {
      {"info text editor", [](DlgBuild* b) { return Infd_BuildDesc(b, &text); }, INFD_BTN_COPY, INFD_BTN_PASTE},
      {"layout information", [](DlgBuild* b) { return Info_BuildLayoutDesc(b, &layout); }, INFO_BTN_COPY,
       INFO_BTN_PASTE},
  };
  for (const Case& c : cases) {
    u8 bytes[400];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    ASSERT_EQ(0, c.build(&b)) << c.what;
    const u8* copy = Dfw_FindDescItem(bytes, c.copy);
    const u8* paste = Dfw_FindDescItem(bytes, c.paste);
    ASSERT_TRUE(copy && paste) << c.what;
    EXPECT_EQ(DLG_CAPTION, Dfw_ItemType(copy)) << c.what;
    EXPECT_EQ(DLG_CAPTION_DISABLED, Dfw_ItemType(paste)) << c.what;
  }
}

