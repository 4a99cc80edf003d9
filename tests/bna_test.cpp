// The drawing-script import: sample scripts (a station throat, a town block
// with texts and info points, a forest) drawn into an empty layout, every
// keyword's errors by their numbers, the reader's quotes, comments, tabs and
// long lines, the answers of the error dialog, and the position that every
// command takes from the origin exactly once.
#include "shell/bna.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/grid.h"
#include "model/infp.h"
#include "model/txt.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/tim.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// The answers the error dialog gives, one per question in the order asked; SetUp and the abort
// test empty or refill them together with g_asked.
std::vector<int> g_answers;
size_t g_asked;
wstr g_lastMessage;
// Stands in for the error dialog: it keeps the last message so a test can look at the shown text,
// and hands out the queued answers; once they run out each further error gets BNA_GO_ON, so a
// script with nothing queued runs on to its end.
int Answer(const wch* message) {
  g_lastMessage = message;
  return g_asked < g_answers.size() ? g_answers[g_asked++] : BNA_GO_ON;
}

// Each test starts on an empty grid with no texts or info points, Answer as the dialog and the
// layout seed at 77, which is what lets the forest test draw the same symbols twice.
class BnaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    Heap_Init();
    ASSERT_EQ(0, Grid_Init());
    Info_Clear();
    Txt_Clear();
    g_answers.clear();
    g_asked = 0;
    Bna_SetErrorDialog(Answer);
    Rnd_SetLayoutSeed(77);
  }
  // The dialog hook is removed and the seed set back so neither reaches past this fixture.
  void TearDown() override {
    Bna_SetErrorDialog(nullptr);
    Info_Clear();
    Txt_Clear();
    Grid_Exit();
    Rnd_SetLayoutSeed(0);
  }
  // The script's bytes go in with their count, so no terminating zero is needed; the trace
  // returned is the one this import left.
  static const BnaTrace* Run(const std::string& script) {
    Bna_ImportBytes(reinterpret_cast<const u8*>(script.data()), u32(script.size()));
    return Bna_LastTrace();
  }
  // The numbers are copied in the order recorded, so comparing with an expected vector checks
  // order and repeats as well.
  static std::vector<u32> Errors(const BnaTrace* t) { return std::vector<u32>(t->errors, t->errors + t->errorCount); }
  static u32 At(i32 x, i32 y, i32 level = 0) { return Grid_GetCell(x, y, level); }
};

// Every line of this script ends in CR LF. With the origin at (100,200) the first line runs from x
// 100 to 100+20 = 120 on y 200, and the relative line from (0,3) covers the same x on y 203. Code
// 4096 is what mode T0 draws here, and 0xC000 is the empty code, the value the error test names as
// 49152.
TEST_F(BnaTest, AStationThroatDrawsItsTracksFromTheOrigin) {
  const BnaTrace* t =
      Run("; station throat\r\n"
          "BNAFILEVERSION 3840\r\n"
          "ORIGIN 100,200,0\r\n"
          "LINEMODE T0\r\n"
          "SETPOSABS 0,0,0\r\n"
          "LINEABS 20,0\r\n"
          "SETPOSABS 0,3,0\r\n"
          "LINEREL 20,0\r\n"
          "END\r\n");
  EXPECT_TRUE(Errors(t).empty());
  EXPECT_EQ(0u, t->fatal);
  for (i32 x = 100; x <= 120; ++x) {
    EXPECT_EQ(4096u, At(x, 200)) << x;
    EXPECT_EQ(4096u, At(x, 203)) << x;
  }
  EXPECT_EQ(0xC000u, At(121, 200)) << "the origin is added once, not twice";
  EXPECT_EQ(0xC000u, At(99, 200));
}

// The origin's level -1 is used for every position. SETPOSABS 10,5 puts the text at (60,65).
// SETPOSREL 3,1 then moves to (13,6), which becomes (63,66) once the origin is added. The info
// text has no quotes, so it takes the rest of the line, blank included.
TEST_F(BnaTest, ATownBlockWritesItsTextsAndInfoPointsAtThePosition) {
  const BnaTrace* t =
      Run("BNAFILEVERSION 3840\n"
          "ORIGIN 50,60,-1\n"
          "SETPOSABS 10,5,0\n"
          "TEXT \"Town; hall\"\n"
          "SETPOSREL 3,1,0\n"
          "INFOTEXT market square\n"
          "END\n");
  EXPECT_TRUE(Errors(t).empty());
  // "Town; hall": 10 characters, 3 cells centred on x 60.
  TxtCell cell = {};
  ASSERT_EQ(0, Txt_GetRunAt(59, 65, -1, &cell));
  EXPECT_EQ(wstr(u"Town"), wstr(cell.Chars));
  ASSERT_EQ(0, Txt_GetRunAt(60, 65, -1, &cell));
  EXPECT_EQ(wstr(u"; ha"), wstr(cell.Chars)) << "a semicolon inside quotes is text";
  wch text[40];
  ASSERT_EQ(0, Info_GetTextCopy(63, 66, -1, text)) << "the info point at the origin plus the position, once";
  EXPECT_EQ(wstr(u"market square"), wstr(text));
}

TEST_F(BnaTest, AForestPlacesSymbolsFromTheLayoutsGenerator) {
  const std::string forest =
      "BNAFILEVERSION 3840\n"
      "SETPOSABS 10,10,0\nSYMBOL R0\n"
      "SETPOSABS 11,10,0\nSYMBOL R1\n"
      "SETPOSABS 12,10,0\nSYMBOL N0\n"
      "SETPOSABS 13,10,0\nSYMBOL I0\n"
      "SETPOSABS 14,10,0\nSYMBOL X c500\n"
      "SETPOSABS 15,10,0\nSYMBOL D 50000\n"
      "END\n";
  EXPECT_TRUE(Errors(Run(forest)).empty());
  const u32 first[4] = {At(10, 10), At(11, 10), At(12, 10), At(13, 10)};
  EXPECT_TRUE(first[0] >= 53504 && first[0] < 53606);
  EXPECT_TRUE(first[1] >= 53760 && first[1] < 53850);
  EXPECT_TRUE(first[2] >= 51200 && first[2] < 51344);
  EXPECT_TRUE(first[3] >= 51968 && first[3] < 52078);
  EXPECT_EQ(0xC500u, At(14, 10));
  EXPECT_EQ(50000u, At(15, 10));
  // The same seed, the same forest.
  Grid_Clear();
  Rnd_SetLayoutSeed(77);
  Run(forest);
  EXPECT_EQ(first[0], At(10, 10));
  EXPECT_EQ(first[3], At(13, 10));
}

// Each body is put between a version line and END and run on a cleared grid, and no case may be
// fatal. The position starts at (0,0), so LINEREL -5,0 ends at x -5 and LINEABS 0,0 ends at its
// own start. Two symbols in a row land on the same cell. A tab counts as a blank, and a ';' after
// a tab still starts a comment rather than ending the line in error.
TEST_F(BnaTest, EveryErrorHasItsNumber) {
  struct Case {
    const char* what;
    std::string body;  // after the version line
    std::vector<u32> errors;
  } cases[] = {
      {"unknown keyword", "JUMP 1\n", {23010}},
      {"second version", "BNAFILEVERSION 3840\n", {23004}},
      {"three values wanted", "ORIGIN 1,2\n", {23028}},
      {"x out of range", "SETPOSABS 40000,0,0\n", {23008}},
      {"y out of range", "SETPOSABS 0,-1,0\n", {23009}},
      {"level out of range", "SETPOSABS 0,0,1\n", {23029}},
      {"line wants two values", "LINEABS 5\n", {23007}},
      {"line end out of range", "LINEREL -5,0\n", {23008}},
      {"line to its own start", "LINEABS 0,0\n", {23013}},
      {"width not a number", "WIDTH x\n", {23014}},
      {"width 0", "WIDTH 0\n", {23015}},
      {"width 10", "WIDTH 10\n", {23015}},
      {"unknown mode", "LINEMODE Q7\n", {23016}},
      {"empty text", "TEXT\n", {23017}},
      {"empty info text", "INFOTEXT \"\"\n", {23017}},
      {"no info file", "INFOTEXTFILE\n", {23024}},
      {"missing info file", "INFOTEXTFILE nowhere.txt\n", {23026}},
      {"bad symbol letter", "SYMBOL Q0\n", {23018}},
      {"bad symbol number", "SYMBOL Dx\n", {23014}},
      {"N with another number", "SYMBOL N1\n", {23020}},
      {"I with another number", "SYMBOL I1\n", {23021}},
      {"R with another number", "SYMBOL R2\n", {23022}},
      {"a train marker code", "SYMBOL X bf00\n", {23019}},
      {"a file marker code", "SYMBOL X 8001\n", {23019}},
      {"a reserved element code", "SYMBOL X 4001\n", {23019}},
      {"the empty code", "SYMBOL D 49152\n", {23019}},
      {"symbol on a taken cell", "SYMBOL X c500\nSYMBOL X c501\n", {23023}},
      {"a line of 300 characters", "TEXT " + std::string(300, 'a') + "\n", {23002}},
      {"a tab is a blank", "WIDTH\t3\nLINEMODE\tT1\n", {}},
      {"a tab does not end the line", "TEXT a\t; comment\n", {}},
  };
  for (const Case& c : cases) {
    Grid_Clear();
    const BnaTrace* t = Run("BNAFILEVERSION 3840\n" + c.body + "END\n");
    EXPECT_EQ(c.errors, Errors(t)) << c.what;
    EXPECT_EQ(0u, t->fatal) << c.what;
  }
}

// The cell column shows whether SYMBOL drew at (5,5). Without a version, 23003 is reported and
// three values are required; there SETPOSABS 5,5 fails with 23028 and (5,5) stays empty. Version
// 3800 takes two values. A rejected or unreadable version is reported, but the script still draws.
TEST_F(BnaTest, VersionsAndTheirValueCounts) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<u32> errors;
    u32 cell;  // what (5,5) holds after "SYMBOL X c500"
  } cases[] = {
      {"no version: 14400 taken, three values", "SETPOSABS 5,5,0\nSYMBOL X c500\n", {23003}, 0xC500},
      {"no version and two values", "SETPOSABS 5,5\nSYMBOL X c500\n", {23003, 23028}, 0xC000},
      {"version 3700 is too old", "BNAFILEVERSION 3700\nSETPOSABS 5,5,0\nSYMBOL X c500\n", {23006}, 0xC500},
      {"an older version takes two", "BNAFILEVERSION 3800\nSETPOSABS 5,5\nSYMBOL X c500\n", {}, 0xC500},
      {"unreadable version", "BNAFILEVERSION zz\nSETPOSABS 5,5,0\nSYMBOL X c500\n", {23005}, 0xC500},
  };
  for (const Case& c : cases) {
    Grid_Clear();
    const BnaTrace* t = Run(c.script + "END\n");
    EXPECT_EQ(c.errors, Errors(t)) << c.what;
    EXPECT_EQ(c.cell, At(5, 5)) << c.what;
  }
}

// An answer of 0 stops at the first error, which is WIDTH 0, so only (5,5) is drawn.
// BNA_GO_ON_SILENTLY is asked once: WIDTH 11 is still recorded as a second 23015, but no second
// question is put, and all three symbols are drawn.
TEST_F(BnaTest, AnErrorStopsTheScriptOnlyWhenTheUserSaysSo) {
  const std::string script =
      "BNAFILEVERSION 3840\nSETPOSABS 5,5,0\nSYMBOL X c500\nWIDTH 0\nSETPOSABS 6,5,0\nSYMBOL X c501\n"
      "WIDTH 11\nSETPOSABS 7,5,0\nSYMBOL X c502\nEND\n";
  g_answers = {0};  // abort at the first error
  const BnaTrace* t = Run(script);
  EXPECT_EQ(std::vector<u32>{23015}, Errors(t));
  EXPECT_EQ(0xC500u, At(5, 5)) << "what was drawn before stays";
  EXPECT_EQ(0xC000u, At(6, 5));

  Grid_Clear();
  g_answers = {BNA_GO_ON_SILENTLY};
  g_asked = 0;
  t = Run(script);
  EXPECT_EQ((std::vector<u32>{23015, 23015}), Errors(t));
  EXPECT_EQ(1u, g_asked) << "no question after go on silently";
  EXPECT_EQ(0xC502u, At(7, 5));
}

// A missing END is fatal only after the lines before it have run, so (5,5) is still drawn. Empty
// input and a file that cannot be opened give the same 23000.
TEST_F(BnaTest, AScriptWithoutEndOrFileIsFatal) {
  EXPECT_EQ(23000u, Run("BNAFILEVERSION 3840\nSETPOSABS 5,5,0\nSYMBOL X c500\n")->fatal);
  EXPECT_EQ(0xC500u, At(5, 5));
  EXPECT_EQ(23000u, Run("")->fatal);
  Bna_Import(u"/nonexistent/folder/none.bna");
  EXPECT_EQ(23000u, Bna_LastTrace()->fatal);
}

TEST_F(BnaTest, TheReaderTakesUtf16AndKeepsLinesApart) {
  // UTF-16 with its byte-order mark.
  const std::u16string text = u"BNAFILEVERSION 3840\r\nSETPOSABS 5,5,0\r\nTEXT \"\u00c4rger\"\r\nEND\r\n";
  // The mark FF FE comes first, then each UTF-16 unit low byte first.
  std::vector<u8> bytes = {0xFF, 0xFE};
  for (char16_t c : text) bytes.push_back(u8(c & 0xFF)), bytes.push_back(u8(c >> 8));
  Bna_ImportBytes(bytes.data(), u32(bytes.size()));
  EXPECT_TRUE(Errors(Bna_LastTrace()).empty());
  TxtCell cell = {};
  ASSERT_EQ(0, Txt_GetRunAt(4, 5, 0, &cell));
  EXPECT_EQ(wstr(u"\u00c4rge"), wstr(cell.Chars));

  struct Case {
    const char16_t* line;
    int keyword;
    i32 argument;
  } words[] = {{u"  lineabs 1,2", BNA_LINEABS, 10}, {u"END", BNA_END, 3}, {u"ENDS", 0, 4},
               {u"Symbol   X 12", BNA_SYMBOL, 9},   {u"", 0, 0},          {u"INFOTEXTFILE a", BNA_INFOTEXTFILE, 13}};
  for (const Case& w : words) {
    i32 arg = -1;
    EXPECT_EQ(w.keyword, Bna_Keyword(w.line, &arg)) << U8(w.line);
    EXPECT_EQ(w.argument, arg) << U8(w.line);
  }
  // Mode names, unlike keywords, must match in case.
  EXPECT_EQ(17u, Bna_LineModeType(u"P0"));
  EXPECT_EQ(0u, Bna_LineModeType(u"p0")) << "modes are compared as stored";
}

TEST_F(BnaTest, InfoTextFilesComeFromTheScriptsFolder) {
  const wstr folder = Test_MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  // Two zero bytes end the text, so the 'x' after them is never read.
  ASSERT_TRUE(Test_WriteFile(folder + u"note.txt", {'h', 'e', 'l', 'l', 'o', 0, 0, 'x'}));
  std::string script = "BNAFILEVERSION 3840\nSETPOSABS 9,9,0\nINFOTEXTFILE note.txt\n";
  // The folder and the name together pass 260 characters.
  script += "SETPOSABS 9,10,0\nINFOTEXTFILE " + std::string(240, 'n') + "\nEND\n";
  const BnaTrace* t = Run(script);
  EXPECT_EQ(std::vector<u32>{23025}, Errors(t)) << "a path past 260 characters is refused, not overflowed";
  EXPECT_NE(wstr::npos, g_lastMessage.find(u": \"" + folder + std::u16string(240, u'n') + u"\""))
      << "the refused path is shown with its folder: " << U8(g_lastMessage.c_str());
  wch text[20];
  ASSERT_EQ(0, Info_GetTextCopy(9, 9, 0, text));
  EXPECT_EQ(wstr(u"hello"), wstr(text)) << "two zero bytes end the text";
  EXPECT_EQ(nullptr, Info_Find(9, 10, 0));
}

TEST_F(BnaTest, InfoTextFilesInUtf16WithoutAMarkAreFoundByTheTextTest) {
  const wstr folder = Test_MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  // "Zug \u0100b" and a zero unit, then bytes that must not be read.
  ASSERT_TRUE(Test_WriteFile(folder + u"le.txt", {'Z', 0, 'u', 0, 'g', 0, ' ', 0, 0x00, 0x01, 'b', 0, 0, 0, 'x', 0}));
  ASSERT_TRUE(Test_WriteFile(folder + u"be.txt", {0, 'Z', 0, 'u', 0, 'g', 0, ' ', 0x01, 0x00, 0, 'b', 0, 0, 0, 'x'}));
  const BnaTrace* t = Run("BNAFILEVERSION 3840\nSETPOSABS 9,9,0\nINFOTEXTFILE le.txt\n"
                          "SETPOSABS 9,10,0\nINFOTEXTFILE be.txt\nEND\n");
  EXPECT_EQ(std::vector<u32>{}, Errors(t));
  const struct {
    const char* what;
    i32 y;
  } cases[] = {{"little-endian", 9}, {"big-endian, the bytes reversed", 10}};
  for (const auto& c : cases) {
    wch text[20];
    ASSERT_EQ(0, Info_GetTextCopy(9, c.y, 0, text)) << c.what;
    EXPECT_EQ(wstr(u"Zug \u0100b"), wstr(text)) << c.what;
  }
}

}  // namespace
