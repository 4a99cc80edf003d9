// The typed forms of signal lists and conditions: printed and read back,
// every refusal with its numbered message and nothing stored, and an
// unknown name created only after the user's yes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/grid.h"
#include "operation/sig.h"
#include "operation/sigeval.h"
#include "operation/sigexpr.h"
#include "platform/msg.h"
#include "tests/test_util.h"

namespace {

// Tests set this to 3 before a parse that should create an unknown name; SetUp puts it back to 4,
// so every test starts by refusing.
int g_answer = 4;  // what the question box answers: 3 yes, 4 no
// Counts only yes/no questions, so a test can prove whether a parse asked before creating a name.
int g_questions = 0;

// Message-box callback: a yes/no question is counted and answered with g_answer; every other
// message returns 2 at once, so refusal reports never stop a parse.
int Box(const wch*, const wch*, u32, int flags) {
  if (flags & MSG_FLAG_YESNO) {
    ++g_questions;
    return g_answer;
  }
  return 2;
}
// Only the first slot is filled. SetUp installs it and TearDown removes it.
const MsgFrontEnd kFront = {Box, nullptr, nullptr, nullptr, nullptr, nullptr};

class SigExprTest : public ::testing::Test {
 protected:
  // Texts are loaded first so that Msg_LastText has wording to quote. Grid and signals are cleared
  // so that each test starts with exactly the four installations made below.
  // RefusedTextsNameTheirFault relies on that count of 4.
  void SetUp() override {
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    Grid_Clear();
    Sig_Clear();
    Msg_SetFrontEnd(&kFront);
    Msg_ResetLast();
    g_answer = 4;
    g_questions = 0;
    // With the first argument 0, a newly created installation gets Maximum 1 and Limit 1, not the
    // 1 and 1 passed here.
    SigExpr_SetDefaults(0, 1, 1);
    for (const char16_t* n : {u"North", u"South", u"East", u"West"}) Inst(n);
  }
  void TearDown() override {
    // The front end is detached before clearing, so no later code reaches Box after the test's
    // globals are gone.
    Msg_SetFrontEnd(nullptr);
    Sig_Clear();
    Grid_Clear();
  }
  // Returns the id of the new installation. The ids are what parsed lists and conditions hold.
  static u32 Inst(const wstr& name) { return Test_SignalInstallation(name); }
  // Returns 0 for a name that is not an installation, as the Harbour check relies on.
  static i32 Id(const wstr& name) { return Sig_FindByName(name.c_str()); }
};

// Each operator character maps to its token and back. Any other character gives SIGEXPR_NO_OP, and
// a token with no character, such as 5, prints as '?'.
TEST_F(SigExprTest, OperatorCharactersConvertBothWays) {
  const struct {
    wch ch;
    u32 token;
  } ops[] = {{u'|', SIG_TOK_OR}, {u'&', SIG_TOK_AND}, {u'!', SIG_TOK_NOT}, {u'(', SIG_TOK_OPEN}, {u')', SIG_TOK_CLOSE}};
  for (const auto& o : ops) {
    EXPECT_EQ(o.token, SigExpr_CharToOp(o.ch));
    EXPECT_EQ(o.ch, SigExpr_OpToChar(o.token));
  }
  EXPECT_EQ(SIGEXPR_NO_OP, SigExpr_CharToOp(u'a'));
  EXPECT_EQ(SIGEXPR_NO_OP, SigExpr_CharToOp(u'*'));
  EXPECT_EQ(u'?', SigExpr_OpToChar(SIGEXPR_NO_OP));
  EXPECT_EQ(u'?', SigExpr_OpToChar(5));
}

// A comma or a blank separates names, blanks around names and signs are dropped, and quotes are
// stripped. A name may repeat as long as its sign does not differ. Printing always uses the
// compact comma form.
TEST_F(SigExprTest, ListTextsReadAndPrintBack) {
  const struct {
    const char16_t* text;
    std::vector<i32> ids;  // + counted in, - not, by name
    const char16_t* printed;
  } cases[] = {
      {u"", {}, u""},
      {u"   ", {}, u""},
      {u"North+,South", {+1, -2}, u"North+,South"},
      {u"North+ South", {+1, -2}, u"North+,South"},
      {u" North + , South ", {+1, -2}, u"North+,South"},
      {u"North,North", {-1, -1}, u"North,North"},
      {u"\"East\"+,West", {+3, -4}, u"East+,West"},
  };
  // Index 0 is unused, so the case numbers 1 to 4 match the order in which SetUp installed the
  // names.
  const wstr names[] = {u"", u"North", u"South", u"East", u"West"};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    Msg_ResetLast();
    i32 ids[SIG_LIST_MAX];
    const i32 n = SigExpr_ParseList(c.text, ids);
    ASSERT_EQ(i32(c.ids.size()), n);
    EXPECT_EQ(0u, Msg_LastNumber());
    for (i32 i = 0; i < n; ++i) {
      // A negative entry names the installation by its magnitude: -2 expects -Id("South"), meaning
      // South is not counted in.
      const i32 want = Id(names[c.ids[i] < 0 ? -c.ids[i] : c.ids[i]]);
      EXPECT_EQ(c.ids[i] < 0 ? -want : want, ids[i]);
    }
    wch out[SIGEXPR_LIST_UNITS];
    SigExpr_FormatList(out, ids, n);
    EXPECT_EQ(wstr(c.printed), wstr(out));
  }
}

// Each name and each operator is one token: "(North|South)&!East" is ( North | South ) & ! East,
// which makes 8. Blanks are dropped and never printed.
TEST_F(SigExprTest, ConditionTextsReadAndPrintBack) {
  const struct {
    const char16_t* text;
    const char16_t* printed;
    i32 tokens;
  } cases[] = {
      {u"", u"", 0},
      {u"North", u"North", 1},
      {u"(North|South)&!East", u"(North|South)&!East", 8},
      {u" ( North | South ) & ! East ", u"(North|South)&!East", 8},
      {u"North&(South|(East&West))", u"North&(South|(East&West))", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    Msg_ResetLast();
    u32 tokens[SIG_TOKENS_MAX];
    const i32 n = SigExpr_ParseCondition(c.text, tokens);
    ASSERT_EQ(c.tokens, n);
    EXPECT_EQ(0u, Msg_LastNumber());
    wch out[SIGEXPR_CONDITION_UNITS];
    SigExpr_FormatCondition(out, tokens, n);
    EXPECT_EQ(wstr(c.printed), wstr(out));
  }
}

TEST_F(SigExprTest, RefusedTextsNameTheirFault) {
  wstr longList;
  // 41 names, one more than the 40 that LongestListPrintsWhole shows a list can hold.
  for (int i = 0; i < 41; ++i) longList += i ? u",North" : u"North";
  wstr longCondition;
  // 31 names joined by 30 bars, 61 tokens in all.
  for (int i = 0; i < 31; ++i) longCondition += i ? u"|North" : u"North";
  // The 21-letter name is one character over the 20-character names that LongestListPrintsWhole
  // accepts.
  const struct {
    int condition;  // 0 a list, 1 a condition
    wstr text;
    u32 message;
  } cases[] = {
      {0, u"North+,North", SIGEXPR_MSG_BOTH_SIGNS},
      {0, u"North,South,North+", SIGEXPR_MSG_BOTH_SIGNS},
      {0, longList, SIGEXPR_MSG_LIST_FULL},
      {0, u"ABCDEFGHIJKLMNOPQRSTU", SIGEXPR_MSG_TOO_LONG},
      {0, u"North,*", SIGEXPR_MSG_BAD_NAME},
      {0, u"Nor*th", SIGEXPR_MSG_BAD_NAME},
      {0, u"\"North", SIGEXPR_MSG_BAD_NAME},
      {1, u"North|(South", SIGEXPR_MSG_UNBALANCED},
      {1, u"North)", SIGEXPR_MSG_UNBALANCED},
      {1, u"North#South", SIGEXPR_MSG_BAD_CONDITION},
      {1, u"North South", SIGEXPR_MSG_BAD_CONDITION},
      {1, u"North&", SIGEXPR_MSG_BAD_CONDITION},
      {1, u"()", SIGEXPR_MSG_BAD_CONDITION},
      {1, longCondition, SIGEXPR_MSG_CONDITION_FULL},
      {1, u"ABCDEFGHIJKLMNOPQRSTU|North", SIGEXPR_MSG_TOO_LONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    Msg_ResetLast();
    i32 ids[SIG_LIST_MAX];
    u32 tokens[SIG_TOKENS_MAX];
    const i32 n = c.condition ? SigExpr_ParseCondition(c.text.c_str(), tokens) : SigExpr_ParseList(c.text.c_str(), ids);
    EXPECT_EQ(-1, n);
    EXPECT_EQ(c.message, Msg_LastNumber());
    // A refused text stores nothing, so the four installations from SetUp remain.
    EXPECT_EQ(4u, Sig_GetInstallationCount());
  }
}

// Leading blanks are skipped, and the quoted name stops after 23 characters, A through W. No X
// appears anywhere in the message.
TEST_F(SigExprTest, TooLongNameQuotesAtMostTwentyThreeCharacters) {
  i32 ids[SIG_LIST_MAX];
  EXPECT_EQ(-1, SigExpr_ParseList(u"  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", ids));
  EXPECT_EQ(u32(SIGEXPR_MSG_TOO_LONG), Msg_LastNumber());
  const wstr text = Msg_LastText();
  EXPECT_NE(wstr::npos, text.find(u"\"ABCDEFGHIJKLMNOPQRSTUVW\""));
  EXPECT_EQ(wstr::npos, text.find(u"X"));
}

TEST_F(SigExprTest, ElementNamesAreRefusedWhereInstallationsBelong) {
  const u32 signalCode = 440;
  ASSERT_EQ(SIG_TYPE_MAIN, Sig_ShapeTypeRange(signalCode, nullptr, nullptr));
  ASSERT_TRUE(Grid_SetCell(3, 4, 0, CellCode(signalCode)));
  // A main signal element is placed on cell 3,4 so that it can carry a name.
  ASSERT_EQ(0, Sig_CreateElement(3, 4, 0, 0, signalCode));
  SignalElementData d = {};
  Sig_GetElementData(3, 4, 0, &d);
  // The 10 bytes are the four UTF-16 units of Home plus the terminating zero.
  std::memcpy(d.Name, u"Home", 10);
  ASSERT_EQ(0, Sig_SetElement(3, 4, 0, &d));
  i32 ids[SIG_LIST_MAX];
  u32 tokens[SIG_TOKENS_MAX];
  EXPECT_EQ(-1, SigExpr_ParseList(u"North,Home", ids));
  EXPECT_EQ(u32(SIGEXPR_MSG_ELEMENT_NAME), Msg_LastNumber());
  Msg_ResetLast();
  EXPECT_EQ(-1, SigExpr_ParseCondition(u"North&Home", tokens));
  EXPECT_EQ(u32(SIGEXPR_MSG_ELEMENT_NAME), Msg_LastNumber());
  // A ParseName result of 0 marks an error, here the element name; -1 would have meant unknown.
  EXPECT_EQ(0, SigExpr_ParseName(u"Home", nullptr, nullptr, 0));
}

TEST_F(SigExprTest, UnknownNameIsCreatedOnlyAfterYes) {
  i32 ids[SIG_LIST_MAX];
  // Without asking, an unknown name is simply not there.
  EXPECT_EQ(-1, SigExpr_ParseName(u"Harbour", nullptr, nullptr, 0));
  EXPECT_EQ(0, g_questions);
  // No: nothing is created and the list is refused.
  EXPECT_EQ(-1, SigExpr_ParseList(u"North,Harbour+", ids));
  // The list parse asks once. The answer no refuses the whole list and leaves the message number
  // CREATE_ASK.
  EXPECT_EQ(1, g_questions);
  EXPECT_EQ(u32(SIGEXPR_MSG_CREATE_ASK), Msg_LastNumber());
  EXPECT_EQ(0, Id(u"Harbour"));
  // Yes: created with the remembered defaults while they are on.
  g_answer = 3;
  // The first argument 1 turns the remembered Maximum 7 and Limit 3 on for names created from now
  // on.
  SigExpr_SetDefaults(1, 7, 3);
  ASSERT_EQ(2, SigExpr_ParseList(u"North,Harbour+", ids));
  const i32 harbour = Id(u"Harbour");
  ASSERT_GT(harbour, 0);
  EXPECT_EQ(harbour, ids[1]);
  const SignalInstallation* a = Sig_FindInstallation(u32(harbour));
  EXPECT_EQ(7, a->Maximum);
  EXPECT_EQ(3, a->Limit);
  // With the setting off a new one starts at 1 and 1.
  SigExpr_SetDefaults(0, 7, 3);
  u32 tokens[SIG_TOKENS_MAX];
  // Quay, the bar and North are three tokens. Quay is created after the yes, because g_answer is
  // still 3.
  ASSERT_EQ(3, SigExpr_ParseCondition(u"Quay|North", tokens));
  const SignalInstallation* q = Sig_FindInstallation(u32(Id(u"Quay")));
  ASSERT_NE(nullptr, q);
  EXPECT_EQ(1, q->Maximum);
  EXPECT_EQ(1, q->Limit);
}

// Length counts every unit consumed, including leading blanks and commas and both quotes, but not
// a following sign. " ,South+" reads 7 and "\"East\"" reads 6. At end of text, ask 1 gives -1 with
// no message, while ask 0 gives 0 and NO_NAME.
TEST_F(SigExprTest, NameReaderReportsWhatItConsumed) {
  const struct {
    const char16_t* text;
    int ask;
    i32 id;  // 1.. by name index, 0 error, -1 end or unknown
    i32 length;
    u32 message;
  } cases[] = {
      {u"North", 0, 1, 5, 0},
      {u" ,South+", 0, 2, 7, 0},
      {u"\"East\",West", 0, 3, 6, 0},
      {u"", 1, -1, -1, 0},
      {u" , ", 1, -1, -1, 0},
      {u"", 0, 0, -1, SIGEXPR_MSG_NO_NAME},
      {u"*", 0, 0, -1, SIGEXPR_MSG_BAD_NAME},
  };
  const wstr names[] = {u"", u"North", u"South", u"East"};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    Msg_ResetLast();
    wch name[SIG_NAME_UNITS];
    // It starts at -1 so the cases can show that an error or end of text leaves it unset.
    i32 length = -1;
    const i32 id = SigExpr_ParseName(c.text, name, &length, c.ask);
    EXPECT_EQ(c.id > 0 ? Id(names[c.id]) : c.id, id);
    EXPECT_EQ(c.length, length);
    EXPECT_EQ(c.message, Msg_LastNumber());
    if (c.id > 0) {
      EXPECT_EQ(names[c.id], wstr(name));
    }
  }
}

// South's entry still holds its old id. Printing skips an id with no installation, and reading the
// printed text back gives 2 entries.
TEST_F(SigExprTest, DeletedInstallationDropsOutOfThePrintedList) {
  i32 ids[SIG_LIST_MAX];
  ASSERT_EQ(3, SigExpr_ParseList(u"North+,South,East+", ids));
  ASSERT_EQ(0, Sig_DeleteInstallation(u32(Id(u"South"))));
  wch out[SIGEXPR_LIST_UNITS];
  SigExpr_FormatList(out, ids, 3);
  EXPECT_EQ(wstr(u"North+,East+"), wstr(out));
  EXPECT_EQ(2, SigExpr_ParseList(out, ids));
}

TEST_F(SigExprTest, LongestListPrintsWhole) {
  // Forty names of twenty characters, each counted in: the most a list holds.
  i32 ids[SIG_LIST_MAX];
  for (int i = 0; i < 40; ++i) {
    wch name[SIG_NAME_UNITS];
    // The letters rotate with i, and positions 18 and 19 encode i in base 26, so all 40 names
    // differ. For example, i = 27 ends in "bb".
    for (int k = 0; k < 20; ++k) name[k] = wch(u'A' + (k + i) % 26);
    name[18] = wch(u'a' + i / 26);
    name[19] = wch(u'a' + i % 26);
    name[20] = 0;
    ids[i] = i32(Inst(name));
  }
  wch out[SIGEXPR_LIST_UNITS];
  SigExpr_FormatList(out, ids, 40);
  // Each entry prints as 20 letters plus '+', and 39 commas join them: 40*21+39 = 879 units.
  EXPECT_EQ(40 * 21 + 39, i32(wstr(out).size()));
  i32 back[SIG_LIST_MAX];
  ASSERT_EQ(40, SigExpr_ParseList(out, back));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(ids[i], back[i]);
}

}  // namespace
