// Settings file: the parser, the keys of the table (old sections, colour
// forms, quoted separators, a bad key among good ones), writing and reading
// back, and that the user's file survives a failed write and a bad key.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#ifdef _WIN32
#include <direct.h>
#else
#include <unistd.h>
#endif

#include "model/layfile.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/sigexpr.h"
#include "operation/snd.h"
#include "platform/fio.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "render/compose.h"
#include "render/cursor.h"
#include "render/disp.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/map.h"
#include "render/ovw.h"
#include "render/pal.h"
#include "dialogs/ptsdlg.h"
#include "dialogs/sigdlg.h"
#include "dialogs/fzgset.h"
#include "dialogs/hstdlg.h"
#include "dialogs/searchdlg.h"
#include "dialogs/zugtab.h"
#include "resources/resid.h"
#include "shell/cfg.h"
#include "shell/cfgplace.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/app.h"
#include "shell/bld.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/menu.h"
#include "shell/palette.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// Fixture for the settings tests: each test gets a new temporary folder, the settings at their
// defaults and no last message, so that Msg_LastNumber() of 0 means that this test raised none.
// The tests read back the file at Path(), so they rely on the settings being written into that
// folder.
class CfgTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test: the hooks are installed and the texts loaded, and a
  // failure to load them stops the suite here instead of in every test.
  static void SetUpTestSuite() {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
  }
  // Runs before every test; SaveSettingsSaysWhyTheFileWasNotWritten also calls it once per case to
  // get a new folder and a cleared message between its cases.
  void SetUp() override {
    folder = Test_MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    Cfg_SetDefaults();
    Msg_ResetLast();
  }
  // Reads a settings text given as UTF-8 lines.
  int Read(const char* text) {
    // The literal is widened to 16-bit units before parsing; the second argument is left null
    // here, while EveryKeyAwayFromItsDefault passes an int that receives the zoom read. In these
    // tests the reader returns 0 when every key was taken and 3 when at least one key was refused.
    const wstr w = W16(text);
    return Cfg_ReadText(w.c_str(), nullptr);
  }
  // The settings file's name inside this test's folder; the tests that write settings read them
  // back from here.
  wstr Path() { return folder + u"orba.ini"; }
  std::string FileText() {
    const std::vector<u8> b = Test_ReadFile(Path());
    std::string s;
    // Skips the two bytes of the byte-order mark and keeps only the low byte of each 16-bit unit,
    // which works because every key and value the tests look for is ASCII; an odd last byte is
    // dropped by the i + 1 bound. Example: FF FE 5B 00 42 00 gives "[B".
    for (size_t i = 2; i + 1 < b.size(); i += 2) s += char(b[i]);  // ASCII keys in UTF-16LE
    return s;
  }
  wstr folder;
};

// What a program does around its settings: the folders are the one it
// started in, set before, and the zoom set is chosen once the settings are
// in (a start without a file chooses 4).
void TakeStartPlaces() {
  // Sets every folder index from FOLDER_LAYOUTS to FOLDER_SCRIPTS to the process folder, so it
  // relies on those indexes being consecutive; the zoom set 4 matches the comment for a start
  // without a file.
  const wstr start = Test_ProcessFolder();
  for (int f = FOLDER_LAYOUTS; f <= FOLDER_SCRIPTS; ++f) Fio_SetFolderPath(f, start.c_str());
  Gfx_ChooseZoomSet(4);
}

// An empty vector stands for a path that could not be formed, so a comparison against FreshFile()
// fails instead of reading some other file.
std::vector<u8> SettingsFileBytes() {
  wch path[OS_MAX_PATH];
  if (Cfg_Path(path) != 0) return {};
  return Test_ReadFile(path);
}

// Decodes like FileText(); used only to print both files in a failure message.
std::string AsciiOf(const std::vector<u8>& b) {
  std::string s;
  for (size_t i = 2; i + 1 < b.size(); i += 2) s += char(b[i]);
  return s;
}

// The settings file of a program that has just started without one, written
// before any test changed a setting.
std::vector<u8>& FreshFile() {
  // A function-local static, so the bytes are filled once by the environment below and outlive
  // every test that compares against them.
  static std::vector<u8> bytes;
  return bytes;
}
// A global environment runs before any suite's setup, so it installs the hooks and loads the texts
// itself, then writes the settings of a program started without a file and keeps their bytes for
// AResetGivesTheFileOfAFreshProgram.
class FreshSettingsFile : public ::testing::Environment {
 public:
  // The write goes to the path Cfg_Path gives at this point, before any fixture has chosen a
  // temporary folder.
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    Cfg_SetDefaults();
    TakeStartPlaces();
    ASSERT_EQ(0, Cfg_WriteSettings());
    FreshFile() = SettingsFileBytes();
  }
};
::testing::Environment* const kFreshSettingsFile = ::testing::AddGlobalTestEnvironment(new FreshSettingsFile);

// The section name is matched without regard to case or surrounding blanks ("[ orba_385 ]" answers
// "ORBA_385"), as are key names ("BACKUP"); blanks around the value are cut, enclosing quotes are
// removed, a lone opening quote stays part of the value, and Backup=1 of [Other] is not taken.
TEST_F(CfgTest, ParserFindsKeysLikeTheSystemProfileReader) {
  const wstr text = W16(
      "; comment\r\n[Other]\r\nBackup=1\r\n[ orba_385 ]\r\n  backup =  7  \r\nStat_Sep=\";\"\r\n"
      "Quoted=\"a b\"\r\nHalf=\"x\r\nEmpty=\r\n");
  struct Case {
    const char* key;
    int found;
    const char* value;
  } cases[] = {{"Backup", 1, "7"}, {"BACKUP", 1, "7"},   {"Stat_Sep", 1, ";"}, {"Quoted", 1, "a b"},
               {"Half", 1, "\"x"}, {"Empty", 1, ""},     {"Missing", 0, ""}};
  // The buffer starts zeroed and has room for CFG_VALUE_MAX units plus the terminator.
  for (const Case& c : cases) {
    wch buf[CFG_VALUE_MAX + 1] = {0};
    EXPECT_EQ(c.found, Cfg_FindValue(text.c_str(), u"ORBA_385", W16(c.key).c_str(), buf, CFG_VALUE_MAX + 1))
        << c.key;
    // A missing key leaves the buffer unread, so only found keys are compared.
    if (c.found) {
      EXPECT_EQ(W16(c.value), wstr(buf)) << c.key;
    }
  }
  // Only section names are tested here: Other is present, ORBA_384 is not.
  EXPECT_EQ(1, Cfg_HasSection(text.c_str(), u"Other"));
  EXPECT_EQ(0, Cfg_HasSection(text.c_str(), u"ORBA_384"));
}

// The defaults seen in the cases are 10 backups, export selection 0x9FFF and a blank separator;
// older sections are read through their own key names (U, S), an old U=1 reads as 10 backups, and
// when two sections hold the same key, the newer section's value is taken. A refused key returns 3
// and keeps its default while the good keys beside it (Stat_Opt=3) are still taken.
TEST_F(CfgTest, KeysOfTheTable) {
  struct Case {
    const char* what;
    const char* text;
    int result;
    int backups;
    u16 exportOptions;
    wch separator;
  } cases[] = {
      {"current section", "[ORBA_385]\nBackup=3\nStat_Opt=1F\nStat_Sep=\";\"\n", 0, 3, 0x1F, u';'},
      {"empty separator is a blank", "[ORBA_385]\nStat_Sep=\n", 0, 10, 0x9FFF, u' '},
      {"quoted blank", "[ORBA_385]\nStat_Sep=\" \"\n", 0, 10, 0x9FFF, u' '},
      {"quoted quote", "[ORBA_385]\nStat_Sep=\"\"\"\n", 0, 10, 0x9FFF, u'"'},
      {"half-quoted", "[ORBA_385]\nStat_Sep=\";\n", 0, 10, 0x9FFF, u';'},
      {"old backup key 1 counts as 10", "[ORBA_380]\nU=1\n", 0, 10, 0x9FFF, u' '},
      {"old backup key", "[ORBA_380]\nU=4\n", 0, 4, 0x9FFF, u' '},
      {"old export key above 127", "[ORBA_375]\nS=129\n", 0, 10, 0x281, u' '},
      {"newest section wins", "[ORBA_380]\nBackup=2\n[ORBA_384]\nBackup=5\n", 0, 5, 0x9FFF, u' '},
      {"backup out of range", "[ORBA_385]\nBackup=1001\n", 3, 10, 0x9FFF, u' '},
      {"not a number", "[ORBA_385]\nBackup=x\nStat_Opt=3\n", 3, 10, 0x3, u' '},
  };
  // Each case restores the defaults first, because a read changes only the keys it names and would
  // otherwise carry values from the previous case.
  for (const Case& c : cases) {
    Cfg_SetDefaults();
    EXPECT_EQ(c.result, Read(c.text)) << c.what;
    EXPECT_EQ(c.backups, File_GetBackupCount()) << c.what;
    LayExportOptions o;
    Lay_GetExportOptions(&o);
    EXPECT_EQ(c.exportOptions, o.selection) << c.what;
    EXPECT_EQ(c.separator, o.separator) << c.what;
  }
}

TEST_F(CfgTest, ColourForms) {
  // Only the low three bytes are compared, here and below, so a bit above the colour bytes cannot
  // make equal colours differ.
  const u32 code10 = Pal_ColourCodeToRgb(10) & 0xFFFFFF;
  // A single number is a colour code converted through Pal_ColourCodeToRgb; three hexadecimal
  // parts are red, green, blue and are stored with red in the low byte: 00,80,ff becomes 0xFF8000.
  EXPECT_EQ(0, Read("[ORBA_385]\nFarbe7=10\nFarbe20=FF,00,00\nFarbe21=00,80,ff\n"));
  EXPECT_EQ(code10, Pal_GetColour(7));
  EXPECT_EQ(0x0000FFu, Pal_GetColour(20));  // pure red as COLORREF
  EXPECT_EQ(0xFF8000u, Pal_GetColour(21));
  const u32 before = Pal_GetColour(10);
  // Code 63 is refused: the result is 3, the colour keeps its value and the key is named.
  EXPECT_EQ(3, Read("[ORBA_385]\nFarbe10=63\n"));
  EXPECT_EQ(before, Pal_GetColour(10));
  EXPECT_EQ(wstr(u"Farbe10"), wstr(Cfg_BadKeys()));
}

// Refused keys are named in the order read, separated by a comma and a blank; the good keys
// between them are still taken, and Q keeps its default of 1.
TEST_F(CfgTest, ABadKeyIsNamedAndTheOthersKeepTheirValues) {
  EXPECT_EQ(3, Read("[ORBA_385]\nBackup=5\nQ=17\nDateiZahl=7\nRangp=X\nBremsF=600\n"));
  EXPECT_EQ(wstr(u"Q, Rangp"), wstr(Cfg_BadKeys()));
  EXPECT_EQ(5, File_GetBackupCount());
  // Only the low fifteen bits are compared, so any flag in the top bit of the option word does not
  // affect the count.
  EXPECT_EQ(7, File_OptRecentFiles(-1) & 0x7FFF);
  EXPECT_EQ(600, Clk_GetDelayFactor());
  EXPECT_EQ(1, g_ovwExport.scale);  // Q keeps its default
}

// The file is written as single bytes without a byte-order mark and is still read: the good key is
// taken, message 212 names the refused Q, and the file's bytes stay as they were.
TEST_F(CfgTest, LocateWithABadKeyReportsItAndLeavesTheFileAlone) {
  const std::string text = "[ORBA_385]\r\nBackup=6\r\nQ=17\r\n";
  ASSERT_TRUE(Test_WriteFile(Path(), std::vector<u8>(text.begin(), text.end())));
  Cfg_Locate();
  EXPECT_EQ(212u, Msg_LastNumber());
  EXPECT_NE(std::u16string::npos, wstr(Msg_LastText()).find(u"Q"));
  EXPECT_EQ(6, File_GetBackupCount());
  const std::vector<u8> after = Test_ReadFile(Path());
  EXPECT_EQ(text, std::string(after.begin(), after.end()));
}

// Three cases: a normal save with no message, a second instance that gets message 211, and a
// folder at the file's path that gets message 213 naming that path; the return value is 0 exactly
// when there is no message.
TEST_F(CfgTest, SaveSettingsSaysWhyTheFileWasNotWritten) {
  // A second instance leaves the file to the first; a file that cannot be
  // replaced (a folder stands in its place) is named in the error.
  struct Case {
    int second, blocked;
    u32 message;
  } cases[] = {{0, 0, 0}, {1, 0, 211}, {0, 1, 213}};
  for (const Case& c : cases) {
    // A new folder per case keeps the blocking folder of the third case away from the others and
    // clears the last message.
    SetUp();
    SecondInstanceFlag = c.second;
    if (c.blocked) {
      ASSERT_EQ(0, Os_CreateFolder(Path().c_str()));
    }
    const int r = Cfg_SaveSettings();
    // Cleared at once so that a failed expectation cannot leave later cases or tests running as a
    // second instance.
    SecondInstanceFlag = 0;
    EXPECT_EQ(c.message, Msg_LastNumber()) << c.second << c.blocked;
    EXPECT_EQ(c.message == 0, r == 0) << c.second << c.blocked;
    if (c.message == 213) {
      EXPECT_NE(std::u16string::npos, wstr(Msg_LastText()).find(Path()));
    }
    if (c.message == 0) {
      // More than four bytes means the file holds more than its byte-order mark.
      EXPECT_GT(Test_ReadFile(Path()).size(), 4u);
    }
  }
}

// With no file present, Locate writes one: UTF-16LE starting with the mark FF FE, then a comment
// line starting with a semicolon, and the current section whose first key is FrameRate.
TEST_F(CfgTest, LocateWithoutAFileWritesOne) {
  Cfg_Locate();
  EXPECT_EQ(0u, Msg_LastNumber());
  const std::vector<u8> b = Test_ReadFile(Path());
  ASSERT_GT(b.size(), 4u);
  EXPECT_EQ(0xFF, b[0]);  // UTF-16LE with its byte-order mark
  EXPECT_EQ(0xFE, b[1]);
  const std::string s = FileText();
  EXPECT_EQ(0u, s.find(";ORBA"));
  EXPECT_NE(std::string::npos, s.find("\r\n[ORBA_385]\r\nFrameRate="));
}

// Two files are added to the recent list, b first; after the round trip the newer one, a, is slot
// 0. Cur_SetScrollSpeed(-1) takes the default speed, which is written as MausRBr=55.
TEST_F(CfgTest, WrittenSettingsReadBack) {
  File_SetBackupCount(4);
  File_SetAutoSave(FILE_AUTO_MODIFIED_ONLY, 300);
  File_OptRecentFiles(12 | FILE_RECENT_TEST);
  Cur_SetScrollSpeed(-1);  // the default, 55
  Disp_SetOptRangp(0);
  Pal_SetColour(20, 0x123456);
  Menu_RecentAdd(u"C:\\b.nt3");
  Menu_RecentAdd(u"C:\\a.nt3");
  // Read before writing, so the keys without an owner are in the kept text and must appear in the
  // written file.
  ASSERT_EQ(0, Read("[ORBA_385]\nFenster1=1,2,300,200,N,1,G\nFontVarSN=Arial\nSuchText0=depot\n"));
  ASSERT_EQ(0, Cfg_WriteSettings());
  const std::string written = FileText();

  Cfg_SetDefaults();
  File_OptRecentFiles(12);  // the test flag would drop files that do not exist
  ASSERT_EQ(0, Cfg_ReadSettings(nullptr)) << U8(Cfg_BadKeys());
  EXPECT_EQ(4, File_GetBackupCount());
  i32 interval;
  u32 options;
  File_GetAutoSave(&interval, &options);
  EXPECT_EQ(300, interval);
  EXPECT_EQ(u32(FILE_AUTO_MODIFIED_ONLY), options);
  EXPECT_EQ(55, Cur_GetScrollSpeed());
  EXPECT_EQ(0, Disp_GetOptRangp());
  EXPECT_EQ(0x123456u, Pal_GetColour(20));
  EXPECT_EQ(wstr(u"C:\\a.nt3"), wstr(Menu_RecentSlot(0)));
  EXPECT_EQ(wstr(u"C:\\b.nt3"), wstr(Menu_RecentSlot(1)));
  // The keys without an owner here come back as they were.
  EXPECT_NE(std::string::npos, written.find("\r\nFenster1=1,2,300,200,N,1,G\r\n"));
  EXPECT_NE(std::string::npos, written.find("\r\nFontVarSN=Arial\r\n"));
  EXPECT_NE(std::string::npos, written.find("\r\nSuchText0=depot\r\n"));
  EXPECT_NE(std::string::npos, written.find("\r\nMausRBr=55\r\n"));
  // Written again unchanged.
  ASSERT_EQ(0, Cfg_WriteSettings());
  // Both files are compared from the section header on, leaving the lines before it out of the
  // comparison.
  EXPECT_EQ(written.substr(written.find("[ORBA")), FileText().substr(FileText().find("[ORBA")));
}

// The dialogs' keys reach the accessors their owners registered; without
// an owner a key is kept as read and written back so.
u32 g_symbolWord = 7;
// Getter of a registered number key; the reader sets the value through SetSymbolWord and the
// writer reads it through this.
u32 SymbolWord() { return g_symbolWord; }
// Values above 0xFFFF are refused with 1, which the reader reports as a refused key and which
// leaves g_symbolWord unchanged.
int SetSymbolWord(u32 word) {
  if (word > 0xFFFF) return 1;
  g_symbolWord = word;
  return 0;
}

// Registration returns 1 for a name that is not in the key table and for FrameRate, and 0 for
// SuchSym; the accepted key is static, so its storage lasts for the whole program.
TEST_F(CfgTest, DialogKeysGoThroughTheirRegisteredOwners) {
  const CfgNumberKey unknown = {"NoSuchKey", CFG_DECIMAL, SymbolWord, SetSymbolWord};
  const CfgNumberKey notNumber = {"FrameRate", CFG_DECIMAL, SymbolWord, SetSymbolWord};
  EXPECT_EQ(1, Cfg_RegisterNumberKey(&unknown));
  EXPECT_EQ(1, Cfg_RegisterNumberKey(&notNumber));
  static const CfgNumberKey symbol = {"SuchSym", CFG_HEX_UPPER, SymbolWord, SetSymbolWord};
  ASSERT_EQ(0, Cfg_RegisterNumberKey(&symbol));
  // The hexadecimal value is read without regard to case, 1a2b giving 0x1A2B, and written with
  // upper-case digits as CFG_HEX_UPPER asks.
  EXPECT_EQ(0, Read("[ORBA_385]\nSuchSym=1a2b\n"));
  EXPECT_EQ(0x1A2Bu, g_symbolWord);
  // 0x12345 is above 0xFFFF, so the setter refuses it; the read returns 3, names the key and keeps
  // 0x1A2B.
  EXPECT_EQ(3, Read("[ORBA_385]\nSuchSym=12345\n")) << "the owner refuses it";
  EXPECT_EQ(wstr(u"SuchSym"), wstr(Cfg_BadKeys()));
  EXPECT_EQ(0x1A2Bu, g_symbolWord);
  ASSERT_EQ(0, Cfg_WriteSettings());
  EXPECT_NE(std::string::npos, FileText().find("\r\nSuchSym=1A2B\r\n"));

  // The search texts without their owner: kept, in their order.
  Cfg_SetDialogKeys(nullptr);
  // After Cfg_SetDialogKeys(nullptr), the search texts are kept as read and written back in the
  // same order.
  EXPECT_EQ(0, Read("[ORBA_385]\nSuchText0=depot\nSuchText1=yard\n"));
  ASSERT_EQ(0, Cfg_WriteSettings());
  EXPECT_NE(std::string::npos, FileText().find("\r\nSuchText0=depot\r\nSuchText1=yard\r\n"));
  // The hooks are installed again after the dialog keys were cleared above, so that the tests that
  // follow start with the hooks the suite set up.
  Wire_InstallHooks();
}

// The tile palette's keys (N, F, BauformTunn) and the build parameters
// (BauStrecke, BauFlaeche): what a value gives, what is refused, and that
// each setting is written so that it reads back.
TEST_F(CfgTest, PaletteAndBuildKeys) {
  // One field of N gives the defaults (group 0, page 0, mask 1, flag 0); two or five fields, a
  // refused mask or page, and a part that is not a number are refused and also leave the defaults.
  // F takes Graph or Text only, and BauformTunn takes -3 but not 5.
  struct Case {
    const char* what;
    const char* text;
    int result;
    int group;
    i32 page;
    u32 mask;
    int flag, option, tunnel;
  } cases[] = {
      {"four fields", "[ORBA_385]\nN=2,5,4,S\nF=Graph\nBauformTunn=-3\n", 0, 2, 5, 4, 1, 1, -3},
      {"flag k", "[ORBA_385]\nN=0,14,4000,k\nF=Text\n", 0, 0, 14, 0x4000, 0, 0, 1},
      {"one field gives the defaults", "[ORBA_385]\nN=3\n", 0, 0, 0, 1, 0, 0, 1},
      {"two fields are an error", "[ORBA_385]\nN=1,2\n", 3, 0, 0, 1, 0, 0, 1},
      {"five fields are an error", "[ORBA_385]\nN=1,2,1,k,9\n", 3, 0, 0, 1, 0, 0, 1},
      {"refused mask falls back to the defaults", "[ORBA_385]\nN=1,2,3,S\n", 3, 0, 0, 1, 0, 0, 1},
      {"refused page falls back to the defaults", "[ORBA_385]\nN=1,4,1,S\n", 3, 0, 0, 1, 0, 0, 1},
      {"not a number", "[ORBA_385]\nN=x,0,1,k\n", 3, 0, 0, 1, 0, 0, 1},
      {"bar option of another word", "[ORBA_385]\nF=Both\n", 3, 0, 0, 1, 0, 0, 1},
      {"tunnel style out of range", "[ORBA_385]\nBauformTunn=5\n", 3, 0, 0, 1, 0, 0, 1},
  };
  // Ewin_GetPaletteState returns the group and fills page, mask and flag; the mask is read as
  // hexadecimal, so 4000 gives 0x4000, and the flag letter S gives 1 and k gives 0.
  for (const Case& c : cases) {
    Cfg_SetDefaults();
    EXPECT_EQ(c.result, Read(c.text)) << c.what;
    i32 page;
    u32 mask;
    int flag;
    EXPECT_EQ(c.group, Ewin_GetPaletteState(&page, &mask, &flag)) << c.what;
    EXPECT_EQ(c.page, page) << c.what;
    EXPECT_EQ(c.mask, mask) << c.what;
    EXPECT_EQ(c.flag, flag) << c.what;
    EXPECT_EQ(c.option, Ewin_GetPaletteOption()) << c.what;
    EXPECT_EQ(c.tunnel, Ewin_GetTunnelStyle()) << c.what;
  }
  // The build parameters: counts and ranges; a refused key changes none of
  // them, although the setter alone keeps the values before the bad one.
  Cfg_SetDefaults();
  // The build parameters before the six refused reads; each read below fails on count or range,
  // and none of them may change a value.
  BuildParams before;
  Bld_GetBuildParams(&before);
  EXPECT_EQ(3, Read("[ORBA_385]\nBauStrecke=3,30,1\n"));
  EXPECT_EQ(3, Read("[ORBA_385]\nBauStrecke=3,3\n"));
  EXPECT_EQ(3, Read("[ORBA_385]\nBauStrecke=1,2,3\n"));
  EXPECT_EQ(3, Read("[ORBA_385]\nBauFlaeche=1,2,3,4,5,6,7,20,20,0,0,100\n"));
  EXPECT_EQ(3, Read("[ORBA_385]\nBauFlaeche=1,2,3,4,5,6,7,20,20,50,0,40,100\n"));
  EXPECT_EQ(3, Read("[ORBA_385]\nBauFlaeche=1,2,3,4,5,6,7,8,9,10,11,12,13\n"));
  BuildParams p;
  Bld_GetBuildParams(&p);
  EXPECT_EQ(before.lineWidth, p.lineWidth);
  EXPECT_EQ(before.lineType, p.lineType);
  EXPECT_EQ(before.lineContinue, p.lineContinue);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(before.weights[i], p.weights[i]) << i;
  EXPECT_EQ(before.extent, p.extent);
  EXPECT_EQ(before.amount, p.amount);
  // Written and read back.
  ASSERT_EQ(0, Read("[ORBA_385]\nN=1,3,10,S\nF=Graph\nBauformTunn=4\nBauStrecke=9,25,0\n"
                    "BauFlaeche=0,64,3,4,5,10,5000,15,30,1,2,32768,32000\n"));
  // The palette and build keys read just before this line are written; N's mask 16 is written in
  // hexadecimal as 10.
  ASSERT_EQ(0, Cfg_WriteSettings());
  const std::string written = FileText();
  EXPECT_NE(std::string::npos, written.find("\r\nN=1,3,10,S\r\n"));
  EXPECT_NE(std::string::npos, written.find("\r\nF=Graph\r\n"));
  EXPECT_NE(std::string::npos, written.find("\r\nBauStrecke=9,25,0\r\n"));
  EXPECT_NE(std::string::npos, written.find("\r\nBauFlaeche=0,64,3,4,5,10,5000,15,30,1,2,32768,32000\r\n"));
  // The line width back at its default of 1 shows that the values checked after reading came from
  // the file.
  Cfg_SetDefaults();
  Bld_GetBuildParams(&p);
  EXPECT_EQ(1, p.lineWidth);
  // Reads the file written above; the mask comes back as 16 from the text "10".
  ASSERT_EQ(0, Cfg_ReadSettings(nullptr)) << U8(Cfg_BadKeys());
  i32 page;
  u32 mask;
  int flag;
  EXPECT_EQ(1, Ewin_GetPaletteState(&page, &mask, &flag));
  EXPECT_EQ(3, page);
  EXPECT_EQ(16u, mask);
  EXPECT_EQ(1, flag);
  EXPECT_EQ(1, Ewin_GetPaletteOption());
  EXPECT_EQ(4, Ewin_GetTunnelStyle());
  Bld_GetBuildParams(&p);
  EXPECT_EQ(9, p.lineWidth);
  EXPECT_EQ(25, p.lineType);
  EXPECT_EQ(0, p.lineContinue);
  EXPECT_EQ(64, p.weights[1]);
  EXPECT_EQ(5000, p.amount);
  EXPECT_EQ(30, p.patchHeight);
  EXPECT_EQ(32000, p.area[3]);
}

// The run log's three keys and the animation word: what a value gives,
// what is refused (and then keeps the old settings), and that every
// setting is written so that it reads back.
TEST_F(CfgTest, RunLogAndAnimationKeys) {
  // Defaults are points and dispatcher, separator comma, comment semicolon and animation word 31.
  // Log_Opt examples: P1UV gives points, UTF-16 and vehicles, 0DA gives dispatcher and 8-bit, 0123
  // gives nothing. Anima has one letter per bit, bit 0 first: a lower-case letter clears the bit
  // and '-' keeps it, so r-f-s turns 31 into 2 | 8 = 10 and rpfus gives 0.
  struct Case {
    const char* what;
    const char* text;
    int result;
    u32 flags;
    wch separator, comment;
    u32 animation;
  } cases[] = {
      {"defaults", "[ORBA_385]\n", 0, LOGP_OPT_POINTS | LOGP_OPT_DISPATCH, u',', u';', 31},
      {"points only, UTF-16, vehicles", "[ORBA_385]\nLog_Opt=P1UV\n", 0,
       LOGP_OPT_POINTS | LOGP_OPT_UTF16 | LOGP_OPT_VEHICLES, u',', u';', 31},
      {"dispatcher, 8-bit", "[ORBA_385]\nLog_Opt=0DA\n", 0, LOGP_OPT_DISPATCH | LOGP_OPT_ANSI, u',', u';', 31},
      // The user cleared the options: the log stays off after a restart.
      {"nothing to log", "[ORBA_385]\nLog_Opt=0123\n", 0, 0, u',', u';', 31},
      {"only a text form", "[ORBA_385]\nLog_Opt=01U\n", 0, LOGP_OPT_UTF16, u',', u';', 31},
      {"separator and comment", "[ORBA_385]\nLog_Sep=;\nLog_Comm=#\n", 0, LOGP_OPT_POINTS | LOGP_OPT_DISPATCH, u';',
       u'#', 31},
      {"quoted blank separator", "[ORBA_385]\nLog_Sep=\" \"\n", 0, LOGP_OPT_POINTS | LOGP_OPT_DISPATCH, u' ', u';',
       31},
      {"empty values are the defaults", "[ORBA_385]\nLog_Sep=\nLog_Comm=\n", 0, LOGP_OPT_POINTS | LOGP_OPT_DISPATCH,
       u',', u';', 31},
      {"animation letters clear and keep", "[ORBA_385]\nAnima=r-f-s\n", 0, LOGP_OPT_POINTS | LOGP_OPT_DISPATCH, u',',
       u';', 2 | 8},
      {"animation from nothing", "[ORBA_385]\nAnima=rpfus\n", 0, LOGP_OPT_POINTS | LOGP_OPT_DISPATCH, u',', u';', 0},
      {"the default keeps the word", "[ORBA_385]\nAnima=--------------\n", 0, LOGP_OPT_POINTS | LOGP_OPT_DISPATCH,
       u',', u';', 31},
  };
  // Each case starts from the defaults, so a key missing from the text shows the default value.
  for (const Case& c : cases) {
    Cfg_SetDefaults();
    EXPECT_EQ(c.result, Read(c.text)) << c.what;
    u32 flags;
    wch sep, comment;
    Logp_GetSettings(&flags, &sep, &comment, nullptr);
    EXPECT_EQ(c.flags, flags) << c.what;
    EXPECT_EQ(c.separator, sep) << c.what;
    EXPECT_EQ(c.comment, comment) << c.what;
    EXPECT_EQ(c.animation, Mcs_GetAnimationWord()) << c.what;
  }

  // A blank separator and a quote as comment character, to test how both are quoted when written.
  ASSERT_EQ(0, Logp_SetSettings(LOGP_OPT_DISPATCH | LOGP_OPT_ANSI | LOGP_OPT_VEHICLES, u' ', u'"'));
  Mcs_SetAnimationWord(1 | 4 | 16);
  ASSERT_EQ(0, Cfg_WriteSettings());
  const std::string written = FileText();
  // The blank separator is written in quotes, so that trimming around the value cannot lose it.
  EXPECT_NE(std::string::npos, written.find("\r\nLog_Opt=0DAV\r\n"));
  EXPECT_NE(std::string::npos, written.find("\r\nLog_Sep=\" \"\r\n"));
  // Written with upper case for a set bit: 1 | 4 | 16 sets bits 0, 2 and 4, giving R, F and S in
  // upper case and p, u in lower case.
  EXPECT_NE(std::string::npos, written.find("\r\nAnima=RpFuS\r\n"));
  Cfg_SetDefaults();
  ASSERT_EQ(0, Cfg_ReadSettings(nullptr)) << U8(Cfg_BadKeys());
  u32 flags;
  wch sep, comment;
  Logp_GetSettings(&flags, &sep, &comment, nullptr);
  EXPECT_EQ(u32(LOGP_OPT_DISPATCH | LOGP_OPT_ANSI | LOGP_OPT_VEHICLES), flags);
  EXPECT_EQ(u' ', sep);
  EXPECT_EQ(u'"', comment);
  EXPECT_EQ(1u | 4 | 16, Mcs_GetAnimationWord());
  Cfg_SetDefaults();
}

// The old combined key H: its letters go to their owners, a bad letter 0
// refuses the key, and the text is kept and written back as read.
TEST_F(CfgTest, TheOldKeyHGivesItsLettersToTheirOwners) {
  // Expected values per case: display, animation word, sound on and its option word, train table
  // options and code list mode, all from the one text of H; a bad display letter refuses the whole
  // key.
  struct Case {
    const char* what;
    const char* text;
    int result;
    i32 optH;
    u32 animation;
    int soundOn;
    u32 soundWord;
    u32 table;
    int codeList;
  } cases[] = {
      {"display on, animation off, sound B", "[ORBA_385]\nH=K-2-B---\n", 0, 1, 0, 1, 35, 5, 0},
      {"display off, animation on, sound H", "[ORBA_385]\nH=0-A-H\n", 0, 0, 31, 1, 33, 5, 0},
      {"sound T", "[ORBA_385]\nH=K---T\n", 0, 1, 31, 1, 2, 5, 0},
      {"sound off", "[ORBA_385]\nH=K---4\n", 0, 1, 31, 0, 0, 5, 0},
      {"a bad display letter refuses the key", "[ORBA_385]\nH=X-2-B\n", 3, -1, 31, -1, 0, 5, 0},
      {"two-line table matched against both lines, code list", "[ORBA_385]\nH=K-2-BDbi\n", 0, 1, 0, 1, 35, 14, 1},
      {"one-line table matched against the current line", "[ORBA_385]\nH=K-2-B-a-\n", 0, 1, 0, 1, 35, 9, 0},
  };
  for (const Case& c : cases) {
    Cfg_SetDefaults();
    // The display switch is set to the opposite of the expected value (1 - optH), so each check
    // proves that the key changed it; the refused case sets 1 and is not checked.
    Disp_SetOptH(c.optH < 0 ? 1 : 1 - c.optH);
    // Sound, table and code list start from fixed values that differ from what the cases expect,
    // so each one shows what H wrote.
    Snd_SetOutput(0);
    Snd_SetOptions(0);
    Zug_SetTableOptions(ZUG_TABLE_ONE_LINE | ZUG_TABLE_LINE);
    Ewin_SetCodeListMode(0);
    EXPECT_EQ(c.result, Read(c.text)) << c.what;
    // A refused key is only counted; its owners are not checked.
    if (c.result) continue;
    EXPECT_EQ(c.table, Zug_GetTableOptions()) << c.what;
    EXPECT_EQ(c.codeList, Ewin_GetCodeListMode()) << c.what;
    EXPECT_EQ(c.optH, Disp_GetOptH()) << c.what;
    EXPECT_EQ(c.animation, Mcs_GetAnimationWord()) << c.what;
    EXPECT_EQ(c.soundOn, Snd_OutputOn()) << c.what;
    // The sound word is compared only when the key switches the sound on.
    if (c.soundOn) {
      EXPECT_EQ(c.soundWord, Snd_GetOptions()) << c.what;
    }
  }
  // Written from the owners, not as read.
  Cfg_SetDefaults();
  // Read, then written: the text comes back unchanged.
  ASSERT_EQ(0, Read("[ORBA_385]\nH=K-2-BDbi\n"));
  ASSERT_EQ(0, Cfg_WriteSettings());
  EXPECT_NE(std::string::npos, FileText().find("\r\nH=K-2-BDbi\r\n"));
  // Changing the table options alone changes the written H from BDbi to B-ai, which shows the key
  // is rebuilt from its owners and not kept as read.
  Zug_SetTableOptions(ZUG_TABLE_ONE_LINE | ZUG_TABLE_CUR_LINE);
  ASSERT_EQ(0, Cfg_WriteSettings());
  EXPECT_NE(std::string::npos, FileText().find("\r\nH=K-2-B-ai\r\n"));
  Cfg_SetDefaults();
  Ewin_SetCodeListMode(0);
}

// The switches of the views (ground, marks, labels) are what a user sets
// in the options dialog and the panel: each key reaches its owner, and
// what is written reads back to the same switches.
TEST_F(CfgTest, ViewSwitchesReachTheirOwnersAndComeBack) {
  // Expected values per case: five switches, the train-text word and row, the object-text word and
  // row; a row of -1 means the row read before the text must stay as it was. Examples:
  // ZugTxte=ZKT-- gives 7, NnT- gives 20, ObjTxte=nnnT gives 196, ObjTxteZei=34 is taken and 35 is
  // refused.
  struct Case {
    const char* text;
    int result;
    int schotter, fwH2O, fwBus, infoMarks, logMarks;
    u32 trainWord;
    i32 trainRow;
    u32 objectWord;
    i32 objectRow;
  } cases[] = {
      {"", 0, 1, 1, 1, 1, 1, 24, -1, 192, -1},
      {"Schotter=G\nFwH2O=Z\nFwBus=G\nI=NMark\nLog_P=0\n", 0, 0, 1, 0, 0, 0, 24, -1, 192, -1},
      {"ZugTxte=ZKT--\nZugTxteZei=3\n", 0, 1, 1, 1, 1, 1, 7, 3, 192, -1},
      {"ZugTxte=NnT-\n", 0, 1, 1, 1, 1, 1, 20, -1, 192, -1},
      {"ObjTxte=tWSTDBL--\nObjTxteZei=34\n", 0, 1, 1, 1, 1, 1, 24, -1, 0x803F, 34},
      {"ObjTxte=nnnT\n", 0, 1, 1, 1, 1, 1, 24, -1, 196, -1},
      {"ZugTxte=X\n", 3, 1, 1, 1, 1, 1, 24, -1, 192, -1},
      {"Schotter=A\n", 3, 1, 1, 1, 1, 1, 24, -1, 192, -1},
      {"ObjTxteZei=35\n", 3, 1, 1, 1, 1, 1, 24, -1, 192, -1},
  };
  for (const Case& c : cases) {
    // Pass 0 reads the case's text and writes the file; pass 1 reads that file and must give the
    // same switches.
    for (int pass = 0; pass < 2; ++pass) {
      Cfg_SetDefaults();
      // The expected values assume all five switches start at 1, so they are set here before each
      // pass.
      g_sprOptions.schotter = g_sprOptions.fwH2O = g_sprOptions.fwBus = 1;
      g_sprOptions.infoMarks = g_sprOptions.logMarks = 1;
      i32 row0 = 0, orow0 = 0;
      // The rows before reading, for the cases that expect them unchanged.
      Disp_GetTrainTextMode(nullptr, &row0);
      Disp_GetObjectTextMode(nullptr, &orow0);
      if (pass == 0) {
        EXPECT_EQ(c.result, Read((std::string("[ORBA_385]\n") + c.text).c_str())) << c.text;
      } else {
        // What was written the first time is read again.
        const std::vector<u8> b = Test_ReadFile(Path());
        ASSERT_GT(b.size(), 2u);
        wstr w;
        // Unlike FileText(), this joins both bytes of each unit after the mark, so the reader gets
        // the file's full 16-bit text.
        for (size_t i = 2; i + 1 < b.size(); i += 2) w += wch(b[i] | b[i + 1] << 8);
        EXPECT_EQ(0, Cfg_ReadText(w.c_str(), nullptr)) << c.text;
      }
      EXPECT_EQ(c.schotter, g_sprOptions.schotter) << c.text << pass;
      EXPECT_EQ(c.fwH2O, g_sprOptions.fwH2O) << c.text << pass;
      EXPECT_EQ(c.fwBus, g_sprOptions.fwBus) << c.text << pass;
      EXPECT_EQ(c.infoMarks, g_sprOptions.infoMarks) << c.text << pass;
      EXPECT_EQ(c.logMarks, g_sprOptions.logMarks) << c.text << pass;
      u32 word = 0;
      i32 row = 0;
      Disp_GetTrainTextMode(&word, &row);
      EXPECT_EQ(c.trainWord, word) << c.text << pass;
      EXPECT_EQ(c.trainRow < 0 ? row0 : c.trainRow, row) << c.text << pass;
      Disp_GetObjectTextMode(&word, &row);
      EXPECT_EQ(c.objectWord, word) << c.text << pass;
      EXPECT_EQ(c.objectRow < 0 ? orow0 : c.objectRow, row) << c.text << pass;
      if (pass == 0) {
        // Written in pass 0 even for a refused case, so the file exists for the next case.
        ASSERT_EQ(0, Cfg_WriteSettings());
      }
      // A refused case skips pass 1; its expectations were already checked in pass 0.
      if (c.result) break;
    }
  }
  Cfg_SetDefaults();
  g_sprOptions.schotter = g_sprOptions.fwH2O = g_sprOptions.fwBus = 1;
  g_sprOptions.infoMarks = g_sprOptions.logMarks = 1;
}

// The overwrite warning, the marked box's levels and the replace choice are
// read by their owners and written from them, so a change made in a
// dialog survives a restart.
TEST_F(CfgTest, EditingKeysReachTheirOwnersAndComeBack) {
  // Expected values per case: WarnUeb N gives 2 and J gives 1; MarkZOpt A gives ALL, M gives
  // STORED and x gives CURSOR; StrUmb gives from, to and options. StrUmb with two parts, or 14 as
  // its second part, is refused and leaves 0, 1, 1.
  struct Case {
    const char* text;
    int result, warn, levelMode;
    i32 from, to;
    u32 options;
  } cases[] = {
      {"WarnUeb=N\nMarkZOpt=A\nStrUmb=3,7,9\n", 0, 2, EWIN_SEL_LEVEL_ALL, 3, 7, 9},
      {"WarnUeb=J\nMarkZOpt=M\nStrUmb=0,13,2\n", 0, 1, EWIN_SEL_LEVEL_STORED, 0, 13, 2},
      {"MarkZOpt=x\nStrUmb=1,2,-1\n", 0, 1, EWIN_SEL_LEVEL_CURSOR, 0, 1, 1},
      {"StrUmb=1,2\n", 3, 1, EWIN_SEL_LEVEL_STORED, 0, 1, 1},
      {"StrUmb=1,14,0\n", 3, 1, EWIN_SEL_LEVEL_STORED, 0, 1, 1},
  };
  for (const Case& c : cases) {
    Cfg_SetDefaults();
    // The level mode starts at STORED, so the refused cases show that it stayed there.
    Ewin_SetSelectionLevelMode(EWIN_SEL_LEVEL_STORED, 0);
    const std::string text = std::string("[ORBA_385]\n") + c.text;
    EXPECT_EQ(c.result, Read(text.c_str())) << c.text;
    EXPECT_EQ(c.warn, Ewin_WarnOverwrite(0)) << c.text;
    EXPECT_EQ(c.levelMode, Ewin_GetSelectionBox(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) << c.text;
    i32 from = -1, to = -1;
    EXPECT_EQ(c.options, Bld_GetReplaceChoice(&from, &to)) << c.text;
    EXPECT_EQ(c.from, from) << c.text;
    EXPECT_EQ(c.to, to) << c.text;
    ASSERT_EQ(0, Cfg_WriteSettings());
    const std::string file = FileText();
    // Builds the lines the file must hold; "CAM" is indexed by the mode's value, so this assumes
    // CURSOR, ALL and STORED are 0, 1 and 2, which matches A being read as ALL and M as STORED.
    const std::string lines[] = {std::string("\r\nWarnUeb=") + (c.warn == 1 ? 'J' : 'N') + "\r\n",
                                 std::string("\r\nMarkZOpt=") + "CAM"[c.levelMode] + "\r\n",
                                 "\r\nStrUmb=" + std::to_string(c.from) + "," + std::to_string(c.to) + "," +
                                     std::to_string(c.options) + "\r\n"};
    for (const std::string& line : lines) EXPECT_NE(std::string::npos, file.find(line)) << c.text << line;
  }
  Cfg_SetDefaults();
  Ewin_SetSelectionLevelMode(EWIN_SEL_LEVEL_STORED, 0);
}

// A folder one unit below the longest path gets its separator and is
// written at the longest length; that reads back.
// The remembered styles of turnouts and of the signal types: each key's
// range, a refused value that keeps the one before, and a round trip
// through the file.
TEST_F(CfgTest, TurnoutAndSignalStylesSurviveARestart) {
  // Each key is paired with its highest accepted value and with the owner's getter and setter.
  struct Key {
    const char* key;
    u32 high;
    u32 (*get)(void);
    int (*set)(u32);
  } keys[] = {
      {"BauformWei", 2, Dlg_GetBauformWei, Dlg_SetBauformWei},
      {"BauformHSig", 191, SigDlg_GetBauformHSig, SigDlg_SetBauformHSig},
      {"BauformVSig", 185, SigDlg_GetBauformVSig, SigDlg_SetBauformVSig},
      {"BauformKSig", 173, SigDlg_GetBauformKSig, SigDlg_SetBauformKSig},
      {"BauformBUESig", 23, SigDlg_GetBauformBUESig, SigDlg_SetBauformBUESig},
      {"BauformSK", 11, SigDlg_GetBauformSK, SigDlg_SetBauformSK},
  };
  for (const Key& k : keys) {
    const std::string line = std::string("[ORBA_385]\n") + k.key + "=";
    // Set to 1 first, so that reading the highest value shows a change.
    ASSERT_EQ(0, k.set(1));
    EXPECT_EQ(0, Read((line + std::to_string(k.high) + "\n").c_str())) << k.key;
    EXPECT_EQ(k.high, k.get()) << k.key;
    // -1, a word that is not a number and an empty value are each refused with 3 and leave the
    // highest value in place.
    for (const char* bad : {"-1", "x", ""}) {
      EXPECT_EQ(3, Read((line + bad + "\n").c_str())) << k.key << " " << bad;
      EXPECT_EQ(k.high, k.get()) << k.key << " keeps its value after " << bad;
    }
    // One above the highest value is refused too.
    EXPECT_EQ(3, Read((line + std::to_string(k.high + 1) + "\n").c_str())) << k.key;
    EXPECT_EQ(k.high, k.get()) << k.key;
  }
  ASSERT_EQ(0, Cfg_WriteSettings());
  const std::string written = FileText();
  for (const Key& k : keys) {
    EXPECT_NE(std::string::npos, written.find(std::string("\r\n") + k.key + "=" + std::to_string(k.high) + "\r\n"))
        << k.key;
    // Each owner is cleared to 0 after the write, so the values seen after reading can only have
    // come from the file.
    ASSERT_EQ(0, k.set(0));
  }
  ASSERT_EQ(0, Cfg_ReadSettings(nullptr)) << U8(Cfg_BadKeys());
  for (const Key& k : keys) EXPECT_EQ(k.high, k.get()) << k.key << " after reading the file back";
  // The styles are left at 0 for the tests that follow.
  for (const Key& k : keys) k.set(0);
}

// The text is "C:\" plus OS_MAX_PATH - 5 letters, OS_MAX_PATH - 2 units in all; the reader adds
// the separator, making OS_MAX_PATH - 1 units, which fit with the terminator in OS_MAX_PATH units.
TEST_F(CfgTest, AFolderAtTheLongestPathReadsBackAsWritten) {
  wch before[OS_MAX_PATH];
  ASSERT_EQ(0, Fio_FolderPath(FOLDER_EXPORTS, before, OS_MAX_PATH));
  const std::string dir = "C:\\" + std::string(OS_MAX_PATH - 5, 'd');  // no separator
  EXPECT_EQ(0, Read(("[ORBA_385]\nPfad_dat=" + dir + "\n").c_str())) << U8(Cfg_BadKeys());
  // One more letter and a separator make OS_MAX_PATH units, with no room left for the terminator,
  // so the key is refused.
  EXPECT_EQ(3, Read(("[ORBA_385]\nPfad_dat=" + dir + "d\\\n").c_str())) << "one unit too long";
  ASSERT_EQ(0, Cfg_WriteSettings());
  Cfg_SetDefaults();
  EXPECT_EQ(0, Cfg_ReadSettings(nullptr)) << U8(Cfg_BadKeys());
  wch path[OS_MAX_PATH];
  ASSERT_EQ(0, Fio_FolderPath(FOLDER_EXPORTS, path, OS_MAX_PATH));
  EXPECT_EQ(W16((dir + "\\").c_str()), wstr(path));
  // The exports folder from before the test is put back.
  Fio_SetFolderPath(FOLDER_EXPORTS, before);
}

// The write goes through a temporary file; with a folder standing at that name the write fails and
// the settings file keeps its bytes.
TEST_F(CfgTest, AFailedWriteKeepsTheOldFile) {
  ASSERT_EQ(0, Cfg_WriteSettings());
  const std::vector<u8> before = Test_ReadFile(Path());
  // The temporary file of the write cannot be made where a folder of its
  // name stands.
  wch temp[OS_MAX_PATH];
  ASSERT_EQ(0, Fio_TempPath(Path().c_str(), FOLDER_FULLPATH, temp));
  ASSERT_EQ(0, Os_CreateFolder(temp));
  // A changed setting makes a successful write differ from the old file, so the comparison would
  // show a write that got through.
  File_SetBackupCount(2);
  EXPECT_NE(0, Cfg_WriteSettings());
  EXPECT_EQ(before, Test_ReadFile(Path()));
}

// Gaps in the numbering close up: DName5 goes to slot 2. With DateiTest=J, a name whose file does
// not exist is left out and the slot stays empty.
TEST_F(CfgTest, RecentFilesAreReadNewestFirst) {
  ASSERT_EQ(0, Read("[ORBA_385]\nDName0=C:\\zero.nt3\nDName1=C:\\one.nt3\nDName5=C:\\five.nt3\n"));
  EXPECT_EQ(wstr(u"C:\\zero.nt3"), wstr(Menu_RecentSlot(0)));
  EXPECT_EQ(wstr(u"C:\\one.nt3"), wstr(Menu_RecentSlot(1)));
  EXPECT_EQ(wstr(u"C:\\five.nt3"), wstr(Menu_RecentSlot(2)));
  // With the test flag, files that do not exist are left out.
  Cfg_SetDefaults();
  const std::string real = U8(folder) + "real.nt3";
  // A file of one byte, so that the recent-file check finds it.
  ASSERT_TRUE(Test_WriteFile(folder + u"real.nt3", {1}));
  const std::string text = "[ORBA_385]\nDateiTest=J\nDName0=" + real + "\nDName1=C:\\gone.nt3\n";
  ASSERT_EQ(0, Read(text.c_str()));
  EXPECT_EQ(W16(real.c_str()), wstr(Menu_RecentSlot(0)));
  EXPECT_EQ(0, Menu_RecentSlot(1)[0]);
}

}  // namespace

// Dmsg_Init resets the dispatcher before each case, since only the dispatcher's own state is
// checked. A letter outside each key's set (Y, q) refuses the key and leaves options 0 and kind 2
// on.
TEST_F(CfgTest, DispatcherKeys) {
  struct Case {
    const char* text;
    int result, options, kind2;
  } cases[] = {
      {"[ORBA_385]\nDispNAllg=XV\nDispNn=BC\n", 0, DMSG_OPT_STOP_KINDS | DMSG_OPT_STOP_FULL, DMSG_ON_STOP},
      {"[ORBA_385]\nDispNAllg=S0\nDispNn=jj\n", 0, DMSG_OPT_STOP_ALL, DMSG_OFF},
      {"[ORBA_385]\nDispNAllg=Y0\n", 3, 0, DMSG_ON},
      {"[ORBA_385]\nDispNn=Bq\n", 3, 0, DMSG_ON},
  };
  for (const Case& c : cases) {
    Dmsg_Init();
    EXPECT_EQ(c.result, Read(c.text)) << c.text;
    EXPECT_EQ(c.options, Dmsg_GetOptions()) << c.text;
    EXPECT_EQ(c.kind2, Dmsg_KindEnabled(2)) << c.text;
  }
  Dmsg_Init();
  // Written: DispNAllg as 0V, and DispNn with one letter per kind in order, kind 29 last, where j
  // marks the kind switched off.
  ASSERT_EQ(0, Dmsg_SetOptions(DMSG_OPT_STOP_FULL));
  ASSERT_EQ(0, Dmsg_SetKindEnabled(29, DMSG_OFF));
  ASSERT_EQ(0, Cfg_WriteSettings());
  const std::string written = FileText();
  EXPECT_NE(std::string::npos, written.find("DispNAllg=0V")) << written;
  EXPECT_NE(std::string::npos, written.find("DispNn=BBBBBBBBBBBBBBBBBBBBBBBBBBBBj")) << written;
  Dmsg_Init();
}

namespace {

// Every key the user sets somewhere in the program: set through its owner,
// written, read into fresh defaults, and the owner asked again.
struct OwnerCase {
  // The label that SCOPED_TRACE shows for a failing case.
  const char* what;
  // Changes one setting through its owner, away from its default.
  void (*set)(void);
  // Compared with a plain substring search, so a leading CRLF ties it to the start of a line.
  const char* line;  // a line the file must hold
  // Asks the owner after the file was read into fresh defaults; true when the value set before
  // comes back.
  bool (*back)(void);
};

// Each case is run by EveryKeyTheUserSetsComesBackThroughItsOwner: set, write, check the line,
// defaults, read, ask the owner.
const OwnerCase kOwnerCases[] = {
    {"frame place and wide form", [] { Vwin_SetFramePlace(1, 12, 34); }, "\r\nFenster0=B,12,34\r\n",
     [] {
       int wide;
       i32 x, y;
       Vwin_GetFramePlace(&wide, &x, &y);
       return wide == 1 && x == 12 && y == 34;
     }},
    {"a view slot's place, state, zoom and flags",
     [] {
       // Fields in order x, y, width, height, show, zoom, then two flags; view slot 1 is written
       // as Fenster2, maximised as K, and the flag pair 0, 1 as H.
       const VwinPlace p = {40, 50, 300, 200, VWIN_SHOW_MAXIMISED, 204, 0, 1};
       Vwin_SetPlace(1, &p);
     },
     "\r\nFenster2=40,50,300,200,K,204,H\r\n",
     [] {
       VwinPlace p;
       Vwin_GetPlace(1, &p);
       // Reading the place also sets map view 1, which is checked as mode 2 and scale 4.
       return p.x == 40 && p.y == 50 && p.width == 300 && p.height == 200 && p.show == VWIN_SHOW_MAXIMISED &&
              p.zoom == 204 && !p.scrollBars && p.overlay && g_mapViews[1].mode == 2 && g_mapViews[1].scale == 4;
     }},
    {"the clock window shown at its place",
     [] {
       // The call takes the height before the width, while the key is written x, y, width, height:
       // 700,20,150,70.
       i32 x = 700, y = 20, w = 150, h = 70;
       App_ClockWindow(5, &x, &y, &h, &w);
       // State 3 marks the window as shown; it is written as the letter E.
       g_appClock.state = 3;  // shown
     },
     "\r\nFensterU=E,700,20,150,70\r\n",
     [] {
       // The Windows build of this test has no clock window class: whether
       // it is shown again is the end-to-end test's.
#ifdef _WIN32
       const bool shown = true;
#else
       // -1 with null pointers only asks for the state, which must come back as 3.
       const bool shown = App_ClockWindow(-1, nullptr, nullptr, nullptr, nullptr) == 3;
#endif
       return g_appClock.x == 700 && g_appClock.y == 20 && g_appClock.width == 150 && g_appClock.height == 70 && shown;
     }},
    {"a font chosen", [] { Font_SetFixEFont(1, 15, 7, u"Courier New", 1, 49, 0, 700); },
     "\r\nFontFixEN=Courier New\r\nFontFixEW=15,7,700,1,49,0\r\n",
     [] {
       i32 h, w, weight, italic, pitch, cs;
       wch face[FONT_FACE_MAX + 1];
       // The face buffer holds FONT_FACE_MAX units plus the terminator.
       Font_GetFixEFontParams(&h, &w, &weight, face, &italic, &pitch, &cs);
       return h == 15 && w == 7 && weight == 700 && italic == 1 && pitch == 49 && wstr(face) == u"Courier New";
     }},
    {"the text search's options",
     [] { SearchDlg_SetOptions(SRCH_INFO_TEXTS | SRCH_FROM_START | SRCH_WHOLE_WORDS); }, "\r\nE=IA--W\r\n",
     [] { return SearchDlg_GetOptions() == u32(SRCH_INFO_TEXTS | SRCH_FROM_START | SRCH_WHOLE_WORDS); }},
    {"the searched texts",
     [] {
       // Added yard, then depot, so depot comes first in the list and is written as SuchText0.
       wch a[] = u"yard", b[] = u"depot";
       Dlg_SearchHistoryAdd(a);
       Dlg_SearchHistoryAdd(b);
     },
     "\r\nSuchText0=depot\r\nSuchText1=yard\r\n",
     [] { return wstr(Dlg_SearchHistoryEntry(0)) == u"depot" && wstr(Dlg_SearchHistoryEntry(1)) == u"yard"; }},
    {"the vehicle-set filter",
     [] {
       const wch* texts[3] = {u"tram", u"", u"#3-9"};
       // The empty middle text is written as an empty value and read back as empty.
       FzgSatz_SetFilter(FZG_FIND_NAMES_ONLY | FZG_FIND_USER_FILES | FZG_FIND_ZOOM4, texts);
     },
     "\r\nFzgSuchOpt=-T-N---4\r\nFzgSuchTxt0=tram\r\nFzgSuchTxt1=\r\nFzgSuchTxt2=#3-9\r\n",
     [] {
       // One buffer per filter text, each of ZUG_SEARCH_SIZE units.
       wch t[3][ZUG_SEARCH_SIZE];
       wch* p[3] = {t[0], t[1], t[2]};
       return FzgSatz_GetFilter(p) == u32(FZG_FIND_NAMES_ONLY | FZG_FIND_USER_FILES | FZG_FIND_ZOOM4) &&
              wstr(t[0]) == u"tram" && wstr(t[1]).empty() && wstr(t[2]) == u"#3-9";
     }},
    {"the vehicle list's option", [] { Zug_SetVehicleListOption(1); }, "\r\nFzgListOpt=a\r\n",
     [] { return Zug_VehicleListOption() == 1; }},
    {"the train table's rows", [] { Zug_SetTableOptions(ZUG_TABLE_TWO_LINES | ZUG_TABLE_CUR_LINE); }, "Da-\r\n",
     [] { return Zug_GetTableOptions() == u32(ZUG_TABLE_TWO_LINES | ZUG_TABLE_CUR_LINE); }},
    {"explorer-style file dialogs", [] { File_OptExplorerDialogs(1); }, "\r\nDateiDlg=X\r\n",
     [] { return File_OptExplorerDialogs(0) == 1; }},
    {"a new stop from nothing", [] { Hsd_SetStoreLast(0); }, "\r\nStore_Hst=-\r\n",
     [] { return Hsd_GetStoreLast() == 0; }},
    {"a new installation from nothing", [] { SigExpr_SetDefaults(0, 0, 0); }, "\r\nStore_SigA=-\r\n",
     [] { return SigExpr_DefaultsOn() == 0; }},
};

// Each kind of key refuses its malformed forms alone: the key is named, its
// value stays what it was, and the good key read after it is taken.
TEST_F(CfgTest, EachKindRefusesItsMalformedFormsAndNamesTheKey) {
  // Each entry pairs a kind of key with one malformed line of that kind; the entries without a
  // line get a line built from a long path below.
  struct Case {
    const char* kind;
    const char* line;
  } const cases[] = {
      {"number, not one", "Backup=ten"},
      {"number, out of its range", "Q=17"},
      {"number, refused by its owner", "BremsF=-5"},
      {"hexadecimal, not one", "Stat_Opt=12G"},
      {"hexadecimal, too long", "ZeitTrenn=123456789"},
      {"choice, another letter", "F=Both"},
      {"choice, empty where a letter is needed", "Schotter="},
      {"letters, another letter at a strict place", "V=LXE"},
      {"letters, a needed place missing", "ZugTxte="},
      {"quoted character, refused by its owner", "Log_Sep=\"\x01\""},
      {"folder, too long", nullptr},
      {"file name, too long", nullptr},
      {"window place, too few parts", "Fenster1=1,2,300,200,N,1"},
      {"window place, a bad show letter", "Fenster2=1,2,300,200,X,1,G"},
      {"frame place, a bad letter", "Fenster0=Q,1,2"},
      {"clock place, four numbers", "FensterU=E,1,2,3"},
      {"registered number, not one", "BauformHst=x"},
      {"registered letters, another letter at a strict place", "E=XP"},
      {"own reader, wrong count", "N=1,2"},
      {"own reader, numbers", "BauStrecke=1,2"},
      {"colour, two parts", "Farbe3=10,20"},
      {"font, five numbers", "FontVarSN=Arial\nFontVarSW=1,2,3,4,5"},
  };
  // A path of over six hundred letters, used for the entries that have no line.
  const std::string longPath = "C:\\" + std::string(600, 'a');
  for (const Case& c : cases) {
    std::string line = c.line ? c.line : "";
    if (!c.line) line = std::string(c.kind[0] == 'f' ? "Pfad_nt3=" : "Sprache_P=") + longPath;
    Cfg_SetDefaults();
    // The defaults are written first, so the refused key's line before the read can be compared
    // with its line after it.
    ASSERT_EQ(0, Cfg_WriteSettings());
    const std::string before = FileText();
    const std::string key = line.substr(0, line.find('='));
    // In the font case the name line is good and the five-number line after it is refused, so
    // FontVarSW is the key named.
    const std::string named = key.rfind("FontVarSN", 0) == 0 ? "FontVarSW" : key;
    // Backup=4 comes after the bad line and must still be taken; only when Backup is the bad key
    // does it stay at its default of 10.
    EXPECT_EQ(3, Read(("[ORBA_385]\n" + line + "\nBackup=4\n").c_str())) << c.kind;
    EXPECT_EQ(W16(named.c_str()), wstr(Cfg_BadKeys())) << c.kind;
    EXPECT_EQ(c.line && key == "Backup" ? 10 : 4, File_GetBackupCount()) << c.kind;
    ASSERT_EQ(0, Cfg_WriteSettings());
    const std::string after = FileText();
    // Takes the key's line from its leading CRLF up to the next CRLF, or an empty string when the
    // key is not written.
    const auto value = [&](const std::string& text) {
      const size_t at = text.find("\r\n" + named + "=");
      return at == std::string::npos ? std::string() : text.substr(at, text.find("\r\n", at + 2) - at);
    };
    EXPECT_EQ(value(before), value(after)) << c.kind;
  }
}

// Every key of the table away from its default (the fonts and colours
// apart from a few).
const char* const kEveryKeyText =
    "[ORBA_385]\r\n"
    "FrameRate=30\r\n"
    "EndeF=q\r\n"
    "Backup=7\r\n"
    "CP_AnsiUni=1252\r\n"
    "CP_UniAnsi=850\r\n"
    "O=0\r\n"
    "AutoSpNtDiff=300\r\n"
    "AutoSpNtOpt=ES\r\n"
    "P=5\r\n"
    "Q=4\r\n"
    "Stat_Opt=1F\r\n"
    "Stat_Sep=\";\"\r\n"
    "F=Graph\r\n"
    "N=2,5,4,S\r\n"
    "Pfad_nt3=C:\\lay\\\r\n"
    "Pfad_pcx=C:\\pcx\\\r\n"
    "Pfad_dat=C:\\dat\\\r\n"
    "Pfad_log=C:\\log\\\r\n"
    "Pfad_bna=C:\\bna\\\r\n"
    "I=NMark\r\n"
    "Log_P=0\r\n"
    "Log_Opt=0DA3\r\n"
    "Log_Sep=\";\"\r\n"
    "Log_Comm=\"#\"\r\n"
    "Store_Hst=-\r\n"
    "Store_SigA=-\r\n"
    "MausRR=0\r\n"
    "MausRD=0\r\n"
    "MausCs=P\r\n"
    "MausRBr=30\r\n"
    "DispNAllg=SV\r\n"
    "DispNn=BjBjBjBjBjBjBjBjBjBjBjBjBjBjB\r\n"
    "V=LME\r\n"
    "FontGSym0N=Arial\r\n"
    "FontGSym0W=12,5,700,1,2,0\r\n"
    "FontVarSN=Courier New\r\n"
    "FontVarSW=-11,0,400,0,49,0\r\n"
    "Farbe0=12,34,56\r\n"
    "Farbe184=FF,00,80\r\n"
    "E=IAGDW\r\n"
    "SuchText0=depot\r\n"
    "SuchText1=yard\r\n"
    "SuchSym=1A2B\r\n"
    "FzgSuchOpt=NT2NGDW4\r\n"
    "FzgSuchTxt0=abc\r\n"
    "FzgSuchTxt1=de\r\n"
    "FzgSuchTxt2=f\r\n"
    "FzgListOpt=a\r\n"
    "ZeitTrenn=2e\r\n"
    "Schotter=G\r\n"
    "FwH2O=G\r\n"
    "FwBus=G\r\n"
    "Rangp=N\r\n"
    "Lwx=N\r\n"
    "Lfst=A\r\n"
    "Sige=A\r\n"
    "AnzHst=A\r\n"
    "Txte=N\r\n"
    "ZugTxte=ZKT--\r\n"
    "ZugTxteZei=3\r\n"
    "ObjTxte=tWSTDBL--\r\n"
    "ObjTxteZei=5\r\n"
    "DateiDlg=X\r\n"
    "BremsF=600\r\n"
    "ViaTimer=V\r\n"
    "H=0---4Db-\r\n"
    "HgrBmpOpt=D-\r\n"
    "RadauOpt=nTVABn\r\n"
    "KrawallOpt=0\r\n"
    "Anima=RpFuS\r\n"
    "WarnUeb=N\r\n"
    "WarnDatN=N\r\n"
    "BauStrecke=2,3,0\r\n"
    "BauFlaeche=5,4,3,2,1,9,8,15,16,11,12,13,14\r\n"
    "StrUmb=3,4,1\r\n"
    "MarkZOpt=A\r\n"
    "EinzelGZG=n\r\n"
    "Zoom2=E\r\n"
    "BauformHst=2\r\n"
    "BauformLfst=2\r\n"
    "BauformSoundP=2\r\n"
    "BauformPrell=2\r\n"
    "BauformRp=2\r\n"
    "BauformDwx=1\r\n"
    "BauformTp=2\r\n"
    "BauformWei=2\r\n"
    "BauformTunn=2\r\n"
    "BauformHSig=2\r\n"
    "BauformVSig=2\r\n"
    "BauformKSig=2\r\n"
    "BauformBUESig=2\r\n"
    "BauformSK=2\r\n"
    "Fenster0=B,10,20\r\n"
    "Fenster1=1,2,300,200,A,1,H\r\n"
    "Fenster2=3,4,310,210,K,1,M\r\n"
    "Fenster3=5,6,320,220,N,1,N\r\n"
    "Fenster4=7,8,330,230,N,1,G\r\n"
    "Fenster5=9,10,340,240,A,1,H\r\n"
    "Fenster6=11,12,350,250,K,1,M\r\n"
    "FensterU=A,40,50,160,90\r\n"
    "Sprache_P=en.lng\r\n"
    "Sprache_F=en.lnv\r\n"
    "Hilfe=orba.chm\r\n"
    "DateiZahl=7\r\n"
    "DateiTest=n\r\n"
    "DName0=C:\\a.nt3\r\n"
    "DName1=C:\\b.nt3\r\n"
    "DateiAddOnL=a\r\n"
    "Gfx_Eig=nV\r\n"
    "LinTxt_Eig=T\r\n";

// A file with every key away from its default reads without a refusal and
// is written again byte for byte: no key loses or changes its value on the
// way through its owner.
TEST_F(CfgTest, EveryKeyAwayFromItsDefaultIsWrittenAsItWasRead) {
  const char* text = kEveryKeyText;
  // Receives the zoom read from the text; it is handed to Gfx_ChooseZoomSet as at start-up, before
  // the write.
  int zoom = 0;
  ASSERT_EQ(0, Cfg_ReadText(W16(text).c_str(), &zoom)) << U8(Cfg_BadKeys());
  Gfx_ChooseZoomSet(zoom);  // as at start-up
  ASSERT_EQ(0, Cfg_WriteSettings());
  // The fonts and colours not named keep their defaults and are written too.
  const std::string all = FileText();
  std::string written;
  // A CRLF is put in front so that the text's first line can be found with the same leading CRLF
  // as the others.
  const std::string given = std::string("\r\n") + text;
  // Walks the file line by line from the section header, each line taken with its CRLF.
  for (size_t at = all.find("[ORBA"), end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = all.substr(at, end - at + 2);
    const std::string key = line.substr(0, line.find('=') + 1);
    // A line is kept when its key, with its '=', starts a line of the text; the leading CRLF stops
    // a short key such as N= from matching inside DispNn=. The header line is kept too.
    if (given.find("\r\n" + key) != std::string::npos || line[0] == '[') written += line;
    // A key of the table that the text above leaves out is not tested here.
    else EXPECT_TRUE(key.rfind("Font", 0) == 0 || key.rfind("Farbe", 0) == 0) << "not in the text: " << key;
  }
  // The kept lines must equal the text byte for byte, so every key is written in the same order
  // and spelling and with the same value it was read with.
  EXPECT_EQ(std::string(text), written);
}

// A reset is a reset: after every key was read away from its default, the
// defaults and a write give the file of a program that started without one,
// byte for byte.
TEST_F(CfgTest, AResetGivesTheFileOfAFreshProgram) {
  // An empty vector would mean the environment did not capture the fresh file.
  ASSERT_FALSE(FreshFile().empty());
  ASSERT_EQ(0, Cfg_ReadText(W16(kEveryKeyText).c_str(), nullptr)) << U8(Cfg_BadKeys());
  Cfg_SetDefaults();
  // The folders are set as the environment set them before its write, so the folders read from the
  // text do not remain in the file.
  TakeStartPlaces();
  ASSERT_EQ(0, Cfg_WriteSettings());
  const std::vector<u8> reset = SettingsFileBytes();
  EXPECT_EQ(FreshFile(), reset) << "fresh:\n" << AsciiOf(FreshFile()) << "\nreset:\n" << AsciiOf(reset);
}

}  // namespace

TEST_F(CfgTest, EveryKeyTheUserSetsComesBackThroughItsOwner) {
  for (const OwnerCase& c : kOwnerCases) {
    SCOPED_TRACE(c.what);
    Cfg_SetDefaults();
    // The clock place is reset around every case, so the place set by the clock case cannot carry
    // over into the reads of other cases.
    g_appClock = AppClockPlace{-1, -1, 140, 60, 1};
    c.set();
    ASSERT_EQ(0, Cfg_WriteSettings());
    EXPECT_NE(std::string::npos, FileText().find(c.line)) << FileText();
    Cfg_SetDefaults();
    g_appClock = AppClockPlace{-1, -1, 140, 60, 1};
    ASSERT_EQ(0, Cfg_ReadSettings(nullptr)) << U8(Cfg_BadKeys());
    EXPECT_TRUE(c.back());
  }
  Cfg_SetDefaults();
  g_appClock = AppClockPlace{-1, -1, 140, 60, 1};
}

// The defaults of the keys that now reach their owners, and values their
// format refuses (the other keys keep what was read).
TEST_F(CfgTest, DefaultsAndRefusedValuesOfTheOwnersKeys) {
  // The defaults these owners have before any file is read.
  Cfg_SetDefaults();
  EXPECT_EQ(u32(SRCH_GRID_TEXTS), SearchDlg_GetOptions());
  EXPECT_EQ(1u, Hsd_GetStoreLast());
  EXPECT_EQ(1, SigExpr_DefaultsOn());
  EXPECT_EQ(0, File_OptExplorerDialogs(0));
  EXPECT_EQ(0, Zug_VehicleListOption());
  struct Case {
    const char* text;
    const char* bad;
  } cases[] = {
      {"E=XP", "E"},
      {"E=TQ", "E"},
      {"DateiDlg=Y", "DateiDlg"},
      {"Fenster0=Q,1,2", "Fenster0"},
      {"Fenster1=1,2,300,200,N,1", "Fenster1"},
      {"Fenster1=1,2,300,200,Z,1,M", "Fenster1"},
      {"Fenster1=1,2,300,200,N,1,Q", "Fenster1"},
      {"Fenster3=1,2,0,200,N,1,M", "Fenster3"},
      {"FensterU=E,x,3", "FensterU"},
      // An empty part past the room the parts have: refused, not written.
      {"Fenster1=1,2,300,200,N,1,M,", "Fenster1"},
      {"Fenster1=1,2,300,200,N,1,M,,,", "Fenster1"},
      {"FontVarEN=Arial\nFontVarEW=1,2,3", "FontVarEW"},
  };
  for (const Case& c : cases) {
    Cfg_SetDefaults();
    // ZugTxteZei=2 comes before the bad key, and its row must still be 2 afterwards, showing that
    // a key read before a refused one keeps what was read.
    const std::string text = std::string("[ORBA_385]\nZugTxteZei=2\n") + c.text + "\n";
    EXPECT_EQ(3, Read(text.c_str())) << c.text;
    EXPECT_EQ(U8(Cfg_BadKeys()), c.bad) << c.text;
    i32 row = 0;
    Disp_GetTrainTextMode(nullptr, &row);
    EXPECT_EQ(2, row) << c.text;
  }
  Cfg_SetDefaults();
}

// Without a settings file the dispatcher reports the kinds that stop or
// strand trains, and no others.
TEST_F(CfgTest, DefaultsSwitchOnTheDispatcherKindsThatMatter) {
  // Every kind is set to 2 and the options to 1, so the check shows that the defaults set every
  // kind and the options. A kind with a nonzero value other than 1 would be listed with '!', and
  // the expected list has none.
  for (u32 k = 1; k <= DMSG_KINDS; ++k) Dmsg_SetKindEnabled(k, 2);
  Dmsg_SetOptions(1);
  Cfg_SetDefaults();
  EXPECT_EQ(0, Dmsg_GetOptions());
  std::string on;
  for (u32 k = 1; k <= DMSG_KINDS; ++k)
    if (Dmsg_KindEnabled(k)) on += std::to_string(k) + (Dmsg_KindEnabled(k) == 1 ? " " : "! ");
  EXPECT_EQ("3 4 5 6 7 10 11 12 16 17 18 19 20 21 22 23 24 25 28 29 ", on);
}

// Files of older sections: the old keys converted into today's owners.
TEST_F(CfgTest, OlderSectionsAreConverted) {
  // The section's dark green of entries 131 and 132, and the dispatcher
  // kinds older versions always reported.
  Cfg_SetDefaults();
  // These kinds are switched off first, so that reading the older section is seen to switch them
  // on.
  for (u32 k : {3u, 4u, 5u, 11u, 17u}) Dmsg_SetKindEnabled(k, 0);
  // This old section gives entries 131 and 132 the colour 0x007000 and switches the five kinds on.
  ASSERT_EQ(0, Read("[ORBA_380]\nB=0\nG=28\nR=0\n"));
  EXPECT_EQ(0x007000u, Pal_GetColour(131) & 0xFFFFFF);
  EXPECT_EQ(0x007000u, Pal_GetColour(132) & 0xFFFFFF);
  for (u32 k : {3u, 4u, 5u, 11u, 17u}) EXPECT_EQ(1, Dmsg_KindEnabled(k)) << k;

  struct Case {
    const char* what;
    const char* text;
    int result;
    bool (*check)(void);
  } cases[] = {
      {"folders of a section below 375", "[ORBA_370]\nD=C:\\lay\nX=C:\\pic\\\nY=C:\\dat\n", 0,
       [] {
         wch a[OS_MAX_PATH], b[OS_MAX_PATH], c[OS_MAX_PATH];
         Fio_FolderPath(FOLDER_LAYOUTS, a, OS_MAX_PATH);
         Fio_FolderPath(FOLDER_PICTURES, b, OS_MAX_PATH);
         Fio_FolderPath(FOLDER_EXPORTS, c, OS_MAX_PATH);
         return wstr(a) == u"C:\\lay\\" && wstr(b) == u"C:\\pic\\" && wstr(c) == u"C:\\dat\\";
       }},
      {"colour codes of a section below 375", "[ORBA_359]\nC=10,12\n", 0,
       [] {
         return (Pal_GetColour(0) & 0xFFFFFF) == (Pal_ColourCodeToRgb(10) & 0xFFFFFF) &&
                (Pal_GetColour(1) & 0xFFFFFF) == (Pal_ColourCodeToRgb(12) & 0xFFFFFF);
       }},
      {"a colour code out of range", "[ORBA_359]\nC=10,63\n", 3, nullptr},
      // Kind 9 is off even with 'A'; kind 3 is on below 384 whatever its letter.
      {"dispatcher kinds of key A", "[ORBA_370]\nA=SAjjAAAAAAi\n", 0,
       [] {
         return Dmsg_GetOptions() == 1 && Dmsg_KindEnabled(1) == 1 && Dmsg_KindEnabled(2) == 0 &&
                Dmsg_KindEnabled(3) == 1 && Dmsg_KindEnabled(9) == 0 && Dmsg_KindEnabled(10) == 0 &&
                Dmsg_KindEnabled(28) == 1 && Dmsg_KindEnabled(29) == 1;
       }},
      {"the cursor of key M in every section", "[ORBA_385]\nM=r1\n", 0,
       [] { return Cur_GetFlags() == 9u && Cur_GetMode() == 52; }},
      {"a bad cursor letter", "[ORBA_385]\nM=Q\n", 3, nullptr},
      {"the build parameters of key L", "[ORBA_381]\nL=3,4,1,2,3,4,5,6,7,20,21,100,200,300,400\n", 0,
       [] {
         BuildParams p;
         Bld_GetBuildParams(&p);
         return p.lineWidth == 3 && p.lineType == 4 && p.weights[0] == 1 && p.patchWidth == 20 && p.area[3] == 400;
       }},
      {"the frame and a view of key W", "[ORBA_381]\nW=B  5,6F1,10,20,300,200,K,1,G\n", 0,
       [] {
         int wide;
         i32 x, y;
         Vwin_GetFramePlace(&wide, &x, &y);
         VwinPlace p;
         Vwin_GetPlace(0, &p);
         return wide == 1 && x == 5 && y == 6 && p.x == 10 && p.width == 300 && p.show == VWIN_SHOW_MAXIMISED &&
                !p.scrollBars;
       }},
      {"a view group out of its count", "[ORBA_381]\nW=0  5,6F2,10,20,300,200,K,1,G\n", 3, nullptr},
      {"a view group with empty parts past its room", "[ORBA_381]\nW=0  5,6F1,10,20,300,200,K,1,G,,,\n", 3, nullptr},
      {"code pages of key Unicode", "[ORBA_383]\nUnicode=1252\n", 0,
       [] {
         int a, w;
         Lng_GetCodePages(&a, &w);
         return a == 1252 && w == 1252;
       }},
      // A code page the system does not know, as a carried-over file may
      // hold, would make every conversion empty: it becomes the system's.
      {"code pages the system knows", "[ORBA_385]\nCP_AnsiUni=1252\nCP_UniAnsi=850\n", 0,
       [] {
         int a, w;
         Lng_GetCodePages(&a, &w);
         return a == 1252 && w == 850;
       }},
      {"code pages the system does not know", "[ORBA_385]\nCP_AnsiUni=70000\nCP_UniAnsi=0\n", 0,
       [] {
         int a, w;
         Lng_GetCodePages(&a, &w);
         return a == -1 && w == -1;
       }},
      {"an unknown code page of key Unicode", "[ORBA_383]\nUnicode=-7\n", 0,
       [] {
         int a, w;
         Lng_GetCodePages(&a, &w);
         return a == -1 && w == -1;
       }},
  };
  // A case with no check only tests the result; a refused read returns 3.
  for (const Case& c : cases) {
    Cfg_SetDefaults();
    EXPECT_EQ(c.result, Read(c.text)) << c.what;
    if (c.check) {
      EXPECT_TRUE(c.check()) << c.what;
    }
  }
  Cfg_SetDefaults();
}

// Changes the working folder: on Windows through _wchdir, whose 16-bit wide characters take the
// char16_t text through a cast, elsewhere through chdir with the text converted to UTF-8. Returns
// 0 on success.
int ChangeFolder(const wstr& to) {
#ifdef _WIN32
  return _wchdir(reinterpret_cast<const wchar_t*>(to.c_str()));
#else
  return chdir(U8(to.c_str()).c_str());
#endif
}

// Switch /I names the file: its folder and its name, a relative path from
// the working folder.
TEST_F(CfgTest, TheCommandLineNamesTheSettingsFile) {
  // The working folder before the test, put back at its end.
  wch cwd[OS_MAX_PATH];
  ASSERT_EQ(0, Os_GetCwd(cwd, OS_MAX_PATH));
  // The folder the fixture made ends in a separator, which is taken as the system's.
  const wstr sep(1, folder.back());  // the system's separator
  const wstr sub = folder + u"own" + sep;
  const wstr relative = u"own" + sep + u"my.ini";
  ASSERT_EQ(0, Os_CreateFolder(sub.c_str()));
  // Changed into the test's folder, so that the relative name own/my.ini reaches the subfolder.
  ASSERT_EQ(0, ChangeFolder(folder));
  struct Case {
    const char16_t* given;
    wstr where;
  } cases[] = {{relative.c_str(), sub}, {nullptr, sub}};
  const wstr absolute = sub + u"my.ini";
  // The second case gets the absolute path here, once that path has been built.
  cases[1].given = absolute.c_str();
  for (const Case& c : cases) {
    ASSERT_EQ(0, Cfg_SetPath(c.given));
    wch f[OS_MAX_PATH];
    Cfg_Folder(f);
    EXPECT_EQ(c.where, wstr(f));
    EXPECT_EQ(wstr(u"my.ini"), wstr(Cfg_FileName()));
    File_SetBackupCount(7);
    ASSERT_EQ(0, Cfg_WriteSettings());
    EXPECT_FALSE(Test_ReadFile(sub + u"my.ini").empty());
    Cfg_SetDefaults();
    ASSERT_EQ(0, Cfg_ReadSettings(nullptr));
    EXPECT_EQ(7, File_GetBackupCount());
    // Removed, so that the second case cannot pass by reading the first case's file.
    Os_Remove((sub + u"my.ini").c_str());
  }
  ASSERT_EQ(0, ChangeFolder(cwd));
  // Back to the default name in the test's folder.
  Cfg_SetPath((folder + u"orba.ini").c_str());
  // The path is set back to the test folder's orba.ini before the defaults are restored.
  Cfg_SetDefaults();
}

// The key table is whole: each row's owner has what its kind reads and
// writes through, each row carries its default, and the keys the dialogs
// take their ranges from are number rows with a range and a default.
TEST_F(CfgTest, EveryRowFitsItsKindAndTheRangeKeysHaveTheirRows) {
  // 0 from Cfg_CheckRows means every row passed. The frame rate range is 1 to 60 with default 0,
  // and the mouse speed range is 10 to 100 with default -1; Cur_SetScrollSpeed(-1) in
  // WrittenSettingsReadBack gives the default speed of 55.
  EXPECT_EQ(0, Cfg_CheckRows());
  const CfgRange rate = Cfg_KeyRange(CFG_RANGE_FRAME_RATE);
  EXPECT_EQ(1, rate.lo);
  EXPECT_EQ(60, rate.hi);
  EXPECT_EQ(0, rate.byDefault);
  const CfgRange speed = Cfg_KeyRange(CFG_RANGE_MOUSE_SPEED);
  EXPECT_EQ(10, speed.lo);
  EXPECT_EQ(100, speed.hi);
  EXPECT_EQ(-1, speed.byDefault);
}
