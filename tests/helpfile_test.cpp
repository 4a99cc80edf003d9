// The built help file: every page the program can ask for is in it, with
// its index and both window types the help front end appends to the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "operation/dmsg.h"
#include "operation/trnmove.h"
#include "platform/lng.h"
#include "shell/cmdmouse.h"
#include "shell/help.h"
#include "shell/menu.h"
#include "shell/palette.h"
#include "tests/test_util.h"
#include "tools/gfxgen/art_helppic.h"

namespace {

// The names of the help file's directory (its PMGL chunks), with each
// entry's section and length.
struct ChmEntry {
  std::string name;
  u64 section, length;
};

u64 Get(const std::vector<u8>& d, size_t at, int bytes) {
  u64 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d.at(at + size_t(i));
  return v;
}

u64 EncInt(const std::vector<u8>& d, size_t* at) {
  u64 v = 0;
  for (;;) {
    const u8 b = d.at((*at)++);
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return v;
  }
}

// The entries of one listing chunk; *next the chunk after it.
void ReadChunk(const std::vector<u8>& d, size_t base, size_t chunkSize, std::vector<ChmEntry>* out, u32* next) {
  *next = u32(Get(d, base + 16, 4));
  const size_t end = base + chunkSize - size_t(Get(d, base + 4, 4));
  for (size_t at = base + 20; at < end;) {
    const size_t length = size_t(EncInt(d, &at));
    ChmEntry e;
    e.name.assign(d.begin() + long(at), d.begin() + long(at + length));
    at += length;
    e.section = EncInt(d, &at);
    EncInt(d, &at);
    e.length = EncInt(d, &at);
    out->push_back(e);
  }
}

// The directory as a reader walks it: from the listing chunk the header
// names as first along each chunk's successor (chained), or every listing
// chunk in file order (all chunks).
std::vector<ChmEntry> ReadDirectory(const std::vector<u8>& d, bool chained) {
  std::vector<ChmEntry> out;
  if (d.size() < 0x60 || std::string(d.begin(), d.begin() + 4) != "ITSF") return out;
  const size_t dir = size_t(Get(d, 0x48, 8));
  if (std::string(d.begin() + long(dir), d.begin() + long(dir) + 4) != "ITSP") return out;
  const size_t headerLength = size_t(Get(d, dir + 8, 4)), chunkSize = size_t(Get(d, dir + 0x10, 4));
  const size_t chunks = size_t(Get(d, dir + 0x2C, 4));
  auto listing = [&](size_t c) {
    const size_t base = dir + headerLength + c * chunkSize;
    return std::string(d.begin() + long(base), d.begin() + long(base) + 4) == "PMGL";
  };
  u32 next = 0;
  if (!chained) {
    for (size_t c = 0; c < chunks; ++c)
      if (listing(c)) ReadChunk(d, dir + headerLength + c * chunkSize, chunkSize, &out, &next);
    return out;
  }
  size_t visited = 0;
  for (u32 c = u32(Get(d, dir + 0x20, 4)); c < chunks && listing(c) && visited++ < chunks; c = next)
    ReadChunk(d, dir + headerLength + c * chunkSize, chunkSize, &out, &next);
  return out;
}

class HelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<u8> bytes = Test_ReadFile(Test_DataFolder() + u"orba.chm");
    ASSERT_FALSE(bytes.empty()) << "the build writes orba.chm beside the language files";
    bytesRead_ = bytes;
    for (const ChmEntry& e : ReadDirectory(bytes, true)) entries_.push_back(e);
    ASSERT_FALSE(entries_.empty()) << "orba.chm has no directory";
    for (const ChmEntry& e : entries_) names_.insert(e.name);
    bytes_ = std::string(bytes.begin(), bytes.end());
  }
  // The page a topic opens, as the help front end names it inside the file.
  std::string PageOf(u32 topic) const {
    wch page[32];
    Help_PageFile(Help_PageOf(topic), page);
    std::string name = "/";
    for (const wch* p = page; *p; ++p) name += (*p == u'\\') ? '/' : char(*p);
    return name;
  }
  bool Has(u32 topic) const { return names_.count(PageOf(topic)) != 0; }
  std::vector<u8> bytesRead_;
  std::vector<ChmEntry> entries_;  // as a reader walks the directory
  std::set<std::string> names_;
  std::string bytes_;
};

TEST_F(HelpFile, AReaderFollowingTheDirectoryFromItsHeaderFindsEveryPage) {
  std::set<std::string> all, pages;
  for (const ChmEntry& e : ReadDirectory(bytesRead_, false)) all.insert(e.name);
  for (const std::string& n : all)
    if (n.rfind("/html/", 0) == 0 && n.size() > 6) pages.insert(n);
  // The pages run past one listing chunk: the chain has to cross chunks.
  EXPECT_GT(pages.size(), 150u);
  for (const std::string& n : all) EXPECT_TRUE(names_.count(n)) << n << " is not reached from the header";
  EXPECT_EQ(all.size(), entries_.size());
}

TEST_F(HelpFile, EveryTopicTheProgramAsksForHasItsPage) {
  const struct {
    const char* what;
    std::vector<u32> topics;
  } groups[] = {
      {"help menu and context", {HELP_TOPIC_INTRO, 40051, 40052, 40053, 40054, 40055, 40056, 40030}},
      {"views and windows", {44000, 44001, 44002, 44003, 44004}},
      {"dialogs",
       {41001, 41002, 41003, 41004, 41005, 41006, 41007, 41008, 41009, 41010, 41011, 41012, 41013, 41014, 41015,
        41016, 41017, 41018, 41019, 41020, 41021, 41022, 41024, 41025, 41026, 41027, 41028, 41029, 41031, 41032, 41039,
        41040, 41041, 41044, 41045, 41046, 41047, 41100, 41101, 41103, 41104, 41105, 41106, 41107, 41108, 41109,
        41110, 41201, 41202, 41203, 41204, 41205, 41206, 41207, 41208, 41209, 41210, 41301, 41302, 41303, 41304,
        41305, 41306, 41307, 41308, 41309, 41310, 41311, 41312, 41313, 41314, 41315, 41316, 41317, 41319, 41320,
        41321}},
      {"file dialogs", {42001, 42002, 42003, 42004, 42006, 42007, 42009, 42010, 42011, 42012, 42013, 42014, 42015,
                        42016, 42017, 42020, 42021}},
      {"dispatcher and palette", {45001, 45002, 45003, 45004, 45005, 45985, 46035, 46036, 46037, 46038, 46039,
                                  46040, 46041}},
      // Warning 430 of Put trains on the track.
      {"messages", {50430}},
  };
  for (const auto& g : groups)
    for (u32 topic : g.topics) EXPECT_TRUE(Has(topic)) << g.what << ": topic " << topic << " -> " << PageOf(topic);
}

TEST_F(HelpFile, EveryMenuPopupAndDispatcherKindHasItsPage) {
  const int paths[] = {MENU_PATH_FILE,   MENU_PATH_EDIT,       MENU_PATH_VIEW,     MENU_PATH_TRAINS,
                       MENU_PATH_OPERATION, MENU_PATH_WINDOWS, MENU_PATH_HELP,     MENU_PATH_SEARCH,
                       MENU_PATH_CLOCK,  MENU_PATH_DISPATCHER, MENU_PATH_LANGUAGE, MENU_PATH_ADDON_FILES};
  for (int path : paths) {
    const u32 topic = Cmd_HelpTopicOfPath(path);
    ASSERT_NE(0u, topic) << path;
    EXPECT_TRUE(Has(topic)) << "menu path " << path << ": topic " << topic;
  }
  // The dispatcher list's Help button asks for 45500 + the entry's kind.
  for (u32 kind = 1; kind <= DMSG_KINDS; ++kind) EXPECT_TRUE(Has(45500 + kind)) << "kind " << kind;
}

TEST_F(HelpFile, EveryPageTheTopicTableSharesExists) {
  // A message box asks for 50000 + its number; the numbers the table sends
  // to a shared page must find that page.
  int shared = 0;
  for (u32 topic = 40000; topic < 51000; ++topic) {
    if (Help_PageOf(topic) == topic) continue;
    ++shared;
    EXPECT_TRUE(Has(topic)) << "topic " << topic << " -> " << PageOf(topic);
  }
  EXPECT_EQ(HELP_TOPIC_PAIRS, shared);
}

TEST_F(HelpFile, TheContentsTheIndexAndBothWindowTypesAreCompiledIn) {
  EXPECT_TRUE(names_.count("/orba.hhc"));
  EXPECT_TRUE(names_.count("/orba.hhk"));
  // Two window records of 196 bytes after the count and the record size:
  // ViewerIndexOn and ViewerIndexOff.
  bool windows = false;
  for (const ChmEntry& e : entries_)
    if (e.name == "/#WINDOWS") windows = e.length == 8 + 2 * 196;
  EXPECT_TRUE(windows);
  EXPECT_NE(std::string::npos, bytes_.find("ViewerIndexOff"));
}

// The plain page or picture the help build wrote beside the compiled file,
// by its name inside that file ("/html/44006.htm").
std::vector<u8> BuiltHelpFile(const std::string& name) {
  std::u16string file = Test_DataFolder() + u"../help";
  for (char c : name) file += c == '/' ? wch(Test_DataFolder().back()) : wch(c);
  return Test_ReadFile(file);
}

// The pictures a page's HTML shows (its src attributes).
std::vector<std::string> PicturesShown(const std::vector<u8>& page) {
  const std::string text(page.begin(), page.end());
  std::vector<std::string> out;
  for (size_t at = text.find("src=\""); at != std::string::npos; at = text.find("src=\"", at + 5))
    out.push_back(text.substr(at + 5, text.find('"', at + 5) - at - 5));
  return out;
}

TEST_F(HelpFile, EveryPictureAPageShowsIsCompiledInWhole) {
  std::map<std::string, u64> lengths;
  for (const ChmEntry& e : entries_) lengths[e.name] = e.length;
  int pages = 0, shown = 0;
  for (const ChmEntry& e : entries_) {
    if (e.name.rfind("/html/", 0) != 0 || e.name.size() < 4 || e.name.compare(e.name.size() - 4, 4, ".htm") != 0)
      continue;
    const std::vector<u8> page = BuiltHelpFile(e.name);
    ASSERT_FALSE(page.empty()) << e.name << " was not written beside the help file";
    ++pages;
    for (const std::string& picture : PicturesShown(page)) {
      ++shown;
      const std::string inside = "/html/" + picture;
      ASSERT_TRUE(lengths.count(inside)) << e.name << " shows " << picture << ", which the help file does not carry";
      EXPECT_EQ(u64(BuiltHelpFile(inside).size()), lengths[inside]) << picture << " is not carried whole";
    }
  }
  EXPECT_GT(pages, 150);
  EXPECT_GT(shown, 0);
}

// Every ground the palette's variants lay track on has its picture on the
// grounds page, each picture a drawing of its own: a generator that drew
// one ground for all variants, or a page row that lost its picture, fails.
TEST_F(HelpFile, TheGroundsPageShowsTheTrackOfEachPaletteVariant) {
  const std::vector<u8> page = BuiltHelpFile(PageOf(44006));
  ASSERT_FALSE(page.empty());
  const std::vector<std::string> shown = PicturesShown(page);
  const u32 variants = Ewin_PageVariants(0, 0);
  ASSERT_NE(0u, variants);
  std::map<std::vector<u8>, int> drawings;
  size_t count = 0;
  for (int v = 0; v < 32; ++v) {
    if (!(variants & (1u << v))) continue;
    ++count;
    char name[16];
    Ahp_FileName(v, name);
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), name)) << "variant " << v << ": " << name;
    EXPECT_TRUE(names_.count(std::string("/html/") + name)) << "variant " << v << ": " << name << " not compiled in";
    const std::vector<u8> bmp = BuiltHelpFile(std::string("/html/") + name);
    ASSERT_GT(bmp.size(), 54u) << name;
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ('M', bmp[1]);
    const std::vector<u8> pixels(bmp.begin() + 54, bmp.end());
    const auto known = drawings.find(pixels);
    EXPECT_EQ(drawings.end(), known) << "variant " << v << " is drawn like variant "
                                     << (known == drawings.end() ? -1 : known->second);
    drawings[pixels] = v;
  }
  EXPECT_EQ(count, drawings.size());
  EXPECT_EQ(23u, count);
}

// The grounds table tells, for each variant, the ground's name as the
// palette names it and which track kinds run on track laid with the
// palette's pieces there, as the train movement decides it.
TEST(HelpPages, TheGroundsTableSaysWhichTrackKindsRunOnEachGround) {
  ASSERT_EQ(0, Test_LoadTexts());
  const std::vector<u8> bytes = BuiltHelpFile("/html/44006.htm");
  ASSERT_FALSE(bytes.empty());
  const std::string page(bytes.begin(), bytes.end());
  // The kinds in the table's column order, by their bits of the train's option.
  const u32 kinds[3] = {1, 2, 4};  // Rail, Water, Road
  std::set<int> rows;
  for (size_t at = page.find("<tr><td>"); at != std::string::npos; at = page.find("<tr><td>", at + 8)) {
    const std::string row = page.substr(at, page.find("</tr>", at) - at);
    std::vector<std::string> cells;
    for (size_t c = row.find("<td>"); c != std::string::npos; c = row.find("<td>", c + 4))
      cells.push_back(row.substr(c + 4, row.find("</td>", c) - c - 4));
    ASSERT_EQ(6u, cells.size()) << row;
    const int v = std::stoi(cells[0]);
    ASSERT_TRUE(v >= 0 && v < 23 && rows.insert(v).second) << "variant " << cells[0];
    std::string ground;
    for (const wch* t = Lng_GetText(TextId(PAL_TEXT_GROUNDS + v)); *t; ++t) ground += char(*t);
    EXPECT_EQ(ground, cells[1]) << "variant " << v;
    const u32 straight = Ewin_SlotCodeWith(0, 0, 2, 1u << v, 0);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(Trn_TrackKindCheck(kinds[k], straight) != 0 ? "run" : "-", cells[size_t(3 + k)])
          << "variant " << v << ", kind bit " << kinds[k] << " (code " << straight << ")";
  }
  EXPECT_EQ(23u, rows.size());
}

// "Help on message" in the dispatcher list opens 45500 + the entry's kind:
// each kind has a page of its own, titled with the kind's text as the list
// shows it, and no two kinds share their explanation.
TEST(HelpPages, EachDispatcherMessageKindHasItsOwnPage) {
  ASSERT_EQ(0, Test_LoadTexts());
  std::set<std::string> bodies;
  for (u32 kind = 1; kind <= DMSG_KINDS; ++kind) {
    wch name[32];
    Help_PageFile(Help_PageOf(45500 + kind), name);
    std::u16string file = Test_DataFolder() + u"../help/";
    for (const wch* p = name; *p; ++p) file += (*p == u'\\') ? wch(Test_DataFolder().back()) : *p;
    const std::vector<u8> bytes = Test_ReadFile(file);
    ASSERT_FALSE(bytes.empty()) << "kind " << kind << ": no page";
    const std::string page(bytes.begin(), bytes.end());
    const size_t h1 = page.find("<h1>"), end = page.find("</h1>");
    ASSERT_NE(std::string::npos, h1);
    const std::string title = page.substr(h1 + 4, end - h1 - 4);
    // The kind's text up to its first sign: what the message list shows.
    std::string text;
    for (const wch* t = Lng_GetText(TextId(4500 + kind)); *t && *t != u':' && *t != u',' && *t != u';' && *t != u'.'; ++t)
      text += char(*t);
    EXPECT_NE(std::string::npos, title.find(text)) << "kind " << kind << ": \"" << title << "\" names \"" << text << "\"";
    EXPECT_TRUE(bodies.insert(page.substr(end)).second) << "kind " << kind << " explains what another kind does";
  }
}

// The keys page lists exactly the letters that choose a palette page in a
// view, each with the page it chooses: the first page of groups 0 to 2 with
// that key letter, and the user symbols' letter.
TEST(HelpPages, TheKeysPageListsTheLettersThatChooseAPage) {
  ASSERT_EQ(0, Test_LoadTexts());
  wch name[32];
  Help_PageFile(44005, name);
  std::u16string file = Test_DataFolder() + u"../help/";
  for (const wch* p = name; *p; ++p) file += (*p == u'\\') ? wch(Test_DataFolder().back()) : *p;
  const std::vector<u8> bytes = Test_ReadFile(file);
  ASSERT_FALSE(bytes.empty());
  const std::string page(bytes.begin(), bytes.end());
  // The table's cells, in pairs: letter, page.
  std::map<char, std::string> listed;
  std::vector<std::string> cells;
  for (size_t at = page.find("<td>"); at != std::string::npos; at = page.find("<td>", at + 4))
    cells.push_back(page.substr(at + 4, page.find("</td>", at) - at - 4));
  for (size_t i = 0; i + 1 < cells.size(); i += 2)
    if (cells[i].size() == 1) listed[cells[i][0]] = cells[i + 1];
  std::map<char, std::string> works;
  works[char(Ewin_PaletteLetter(14))] = "User symbols";
  for (int g = 0; g < 3; ++g)
    for (i32 p = 0; p < 200; ++p) {
      const wch c = Ewin_PageLetter(g, p);
      if (c == u' ' || works.count(char(c))) continue;
      wch pageName[200];
      Ewin_PageName(g, p, 1, 0, pageName, 200);
      std::string n;
      for (const wch* t = pageName; *t; ++t) n += char(*t);
      works[char(c)] = n;
    }
  ASSERT_EQ(works.size(), listed.size());
  for (const auto& w : works) {
    ASSERT_TRUE(listed.count(w.first)) << "letter " << w.first << " (" << w.second << ") is not listed";
    EXPECT_EQ(0u, w.second.rfind(listed[w.first], 0)) << w.first << ": " << listed[w.first] << " / " << w.second;
  }
}

}  // namespace
