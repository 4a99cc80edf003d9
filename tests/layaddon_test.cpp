// Add-on files: the section's round trip into another folder with bytes
// and times kept, names that try to leave the layouts folder, the record
// rules, the reload of the user graphic slots, and which files travel with
// a layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/layaddon.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "render/bgp.h"
#include "shell/userfiles.h"
#include "tests/test_util.h"

namespace {

typedef std::vector<u8> Bytes;

// One name and kind that List hands to the save's callback, in vector order.
struct Candidate {
  const char* name;
  int kind;
};
std::vector<Candidate> g_candidates;
// What the loadMode hook answers; the load-mode test shows 1 overwrites an existing file while 2
// and 3 keep it.
int g_mode = 1;

int Mode(void) { return g_mode; }
// Stops as soon as the callback answers nonzero.
void List(int (*each)(const wch*, int, void*), void* ctx) {
  for (const Candidate& c : g_candidates)
    if (each(W16(c.name).c_str(), c.kind, ctx)) return;
}

// Each test gets a new temporary folder, these hooks, no candidates, load mode 1 and embedding on;
// teardown checks that no memory file was left open.
class AddOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fio_InitBuffers();
    folder = Test_MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    LayAddOnHooks h = {};
    h.loadMode = Mode;
    h.listCandidates = List;
    Lay_SetAddOnHooks(&h);
    g_candidates.clear();
    g_mode = 1;
    Lay_SetAddOnsEmbedded(1);
    Msg_ResetLast();
  }
  void TearDown() override {
    Lay_SetAddOnHooks(nullptr);
    EXPECT_FALSE(Fio_IsReadOpen());
    EXPECT_FALSE(Fio_IsWriteOpen());
  }
  // The section written into memory; *result its code.
  Bytes Write(int* result, wch* failed) {
    EXPECT_EQ(0, Fio_OpenWriteMemory());
    *result = Lay_WriteAddOns(folder.c_str(), failed);
    Bytes out;
    if (Fio_CloseWrite() != 0) return out;
    u32 size = 0;
    u8* p = Fio_TakeWriteMemory(&size);
    if (p) out.assign(p, p + size);
    Heap_Free(p);
    return out;
  }
  // Gives -1 when the memory cannot be opened, and closes the reader if Lay_ReadAddOns left it
  // open.
  static int Read(const Bytes& b) {
    if (Fio_OpenReadMemory(b.data(), u32(b.size())) != 0) return -1;
    const int r = Lay_ReadAddOns();
    if (Fio_IsReadOpen()) Fio_CloseRead();
    return r;
  }
  wstr folder;
};

TEST_F(AddOnTest, RoundTripKeepsBytesAndTimes) {
  Bytes big(10000);
  // 10000 bytes of a repeating pattern (i * 7 modulo 256), so any lost or moved byte shows up.
  for (size_t i = 0; i < big.size(); ++i) big[i] = u8(i * 7);
  ASSERT_TRUE(Test_WriteFile(folder + u"set.uzg", {1, 2, 3}));
  ASSERT_TRUE(Os_CreateFolder((folder + u"pics").c_str()) == 0);
  ASSERT_TRUE(Test_WriteFile(folder + u"pics/a.gz4", big));
  // 2021-06-15 13:45:20
  const u16 date = u16(((2021 - 1980) << 9) | (6 << 5) | 15), time = u16((13 << 11) | (45 << 5) | 10);
  ASSERT_EQ(0, Os_SetFileTime((folder + u"set.uzg").c_str(), date, time));
  ASSERT_EQ(0, Os_SetFileTime((folder + u"pics/a.gz4").c_str(), date, time));
  // set.uz2 is never created, so that companion is missing.
  g_candidates = {{"set.uzg", LAY_ADDON_OWN}, {"set.uz2", LAY_ADDON_COMPANION}, {"pics/a.gz4", LAY_ADDON_COMPANION}};
  int r = -1;
  const Bytes section = Write(&r, nullptr);
  ASSERT_EQ(0, r) << "a missing companion is skipped";
  // The section starts with the tag ADDF and ends with 8 zero bytes.
  EXPECT_EQ(Bytes({'A', 'D', 'D', 'F'}), Bytes(section.begin(), section.begin() + 4));
  EXPECT_EQ(Bytes(8, 0), Bytes(section.end() - 8, section.end()));

  // Into an empty folder.
  folder = Test_MakeTempFolder();
  // The subfolder is made first, since a record whose folder is missing is only warned about.
  ASSERT_EQ(0, Os_CreateFolder((folder + u"pics").c_str()));
  ASSERT_EQ(0, Read(section));
  EXPECT_EQ(Bytes({1, 2, 3}), Test_ReadFile(folder + u"set.uzg"));
  EXPECT_EQ(big, Test_ReadFile(folder + u"pics/a.gz4"));
  u16 d = 0, t = 0;
  ASSERT_EQ(0, Os_GetFileTime((folder + u"pics/a.gz4").c_str(), &d, &t));
  EXPECT_EQ(date, d);
  EXPECT_EQ(time, t);
}

TEST_F(AddOnTest, EmptySectionAndOptionOff) {
  int r = -1;
  // A section with no files is just the tag and the 8 zero bytes.
  EXPECT_EQ(Bytes({'A', 'D', 'D', 'F', 0, 0, 0, 0, 0, 0, 0, 0}), Write(&r, nullptr));
  EXPECT_EQ(0, r);
  Lay_SetAddOnsEmbedded(0);
  EXPECT_EQ(0, Read(Bytes())) << "nothing is read with the option off";
}

TEST_F(AddOnTest, MissingOwnFileIsReportedAndTheSaveGoesOn) {
  ASSERT_TRUE(Test_WriteFile(folder + u"b.uzg", {9}));
  g_candidates = {{"missing.uzg", LAY_ADDON_OWN}, {"b.uzg", LAY_ADDON_OWN}, {"empty.uz2", LAY_ADDON_COMPANION}};
  ASSERT_TRUE(Test_WriteFile(folder + u"empty.uz2", {}));
  wch failed[OS_MAX_PATH] = {0};
  int r = -1;
  const Bytes section = Write(&r, failed);
  // A missing own file gives 4 and its name in failed, while b.uzg is still written.
  EXPECT_EQ(4, r);
  EXPECT_EQ(wstr(u"missing.uzg"), wstr(failed)) << "an empty companion has nothing to store: skipped quietly";
  // The head of a refused file is never written: the section holds b.uzg only.
  folder = Test_MakeTempFolder();
  ASSERT_EQ(0, Read(section));
  EXPECT_EQ(Bytes({9}), Test_ReadFile(folder + u"b.uzg"));
  EXPECT_FALSE(Test_FileExists(folder + u"missing.uzg"));
}

// A file with nothing to store (missing or empty) is reported only when it
// is a slot's own file; a companion of it is skipped without a word, so
// that an empty companion does not bring a warning at every save.
TEST_F(AddOnTest, NothingToStoreIsReportedOnlyForASlotsOwnFile) {
  ASSERT_TRUE(Test_WriteFile(folder + u"empty.uzg", {}));
  ASSERT_TRUE(Test_WriteFile(folder + u"full.uzg", {7}));
  struct Case {
    const char* name;
    int kind;
    int result;
    const char* failed;
  } cases[] = {
      {"empty.uzg", LAY_ADDON_OWN, 4, "empty.uzg"},
      {"missing.uzg", LAY_ADDON_OWN, 4, "missing.uzg"},
      {"empty.uzg", LAY_ADDON_COMPANION, 0, ""},
      {"missing.uzg", LAY_ADDON_COMPANION, 0, ""},
      {"full.uzg", LAY_ADDON_COMPANION, 0, ""},
  };
  for (const Case& c : cases) {
    g_candidates = {{c.name, c.kind}};
    wch failed[OS_MAX_PATH] = {0};
    int r = -1;
    Write(&r, failed);
    EXPECT_EQ(c.result, r) << c.name << " " << c.kind;
    EXPECT_EQ(W16(c.failed), wstr(failed)) << c.name << " " << c.kind;
  }
  // Writing one empty own file on its own also gives 4.
  EXPECT_EQ(4, Lay_WriteAddOnFile(folder.c_str(), u"empty.uzg"));
}

// A section holding one record under the given name.
Bytes OneRecord(const wstr& name, const Bytes& content) {
  Bytes b = {'A', 'D', 'D', 'F'};
  Test_Put32(b, u32(content.size()));
  Test_Put32(b, 0);
  for (wch c : name) Test_Put16(b, c);
  Test_Put16(b, 0);
  Test_Put16(b, 2020);
  b.insert(b.end(), {1, 2, 3, 4, 6, 0});
  b.insert(b.end(), content.begin(), content.end());
  Test_Put32(b, 0);
  Test_Put32(b, 0);
  return b;
}

TEST_F(AddOnTest, NamesLeavingTheFolderAreRefused) {
  const wstr inner = folder + u"inner/";
  ASSERT_EQ(0, Os_CreateFolder(inner.c_str()));
  // The layouts folder is set one level down, so that a parent step would reach folder itself.
  ASSERT_EQ(0, Fio_SetFolderPath(FOLDER_LAYOUTS, inner.c_str()));
  // Parent steps, absolute paths, drive prefixes, device names with or without an extension or
  // folder, a trailing slash, an empty segment, "..." and the empty name.
  const char* names[] = {"../escape.txt",  "..\\escape.txt", "sub/../../escape.txt", "/escape.txt",
                         "\\escape.txt",   "C:escape.txt",   "C:\\escape.txt",       "CON",
                         "aux.txt",        "sub/nul.uzg",    "COM1.gz2",             "lpt9",
                         "sub/",           "a//b",           "...",                  ""};
  for (const char* n : names) {
    EXPECT_FALSE(Lay_AddOnNameSafe(W16(n).c_str())) << n;
    // An empty name would end OneRecord's name at once, so it is only checked with
    // Lay_AddOnNameSafe.
    if (!n[0]) continue;
    EXPECT_EQ(3, Read(OneRecord(W16(n), {'X'}))) << n;
  }
  EXPECT_FALSE(Test_FileExists(folder + u"escape.txt"));
  EXPECT_FALSE(Test_FileExists(inner + u"escape.txt"));
  // Device names are refused only as a whole stem: "console" and "com10" pass.
  for (const char* ok : {"a.uzg", "sub/a.gz2", "x.y.z", "console.uzg", "com10.gz2"})
    EXPECT_TRUE(Lay_AddOnNameSafe(W16(ok).c_str())) << ok;
}

TEST_F(AddOnTest, LoadModesAndUnwritableFiles) {
  ASSERT_TRUE(Test_WriteFile(folder + u"a.uzg", {'o', 'l', 'd'}));
  const Bytes section = OneRecord(u"a.uzg", {'n', 'e', 'w'});
  g_mode = 2;
  ASSERT_EQ(0, Read(section));
  EXPECT_EQ(Bytes({'o', 'l', 'd'}), Test_ReadFile(folder + u"a.uzg")) << "mode 2 keeps an existing file";
  g_mode = 3;
  ASSERT_EQ(0, Read(section));
  EXPECT_EQ(Bytes({'o', 'l', 'd'}), Test_ReadFile(folder + u"a.uzg"));
  g_mode = 1;
  ASSERT_EQ(0, Read(section));
  EXPECT_EQ(Bytes({'n', 'e', 'w'}), Test_ReadFile(folder + u"a.uzg"));
  // A file that cannot be created (its folder is missing): warned, its
  // bytes consumed, the next record read in step.
  Bytes two = OneRecord(u"nofolder/b.uzg", {'1', '2'});
  // Drops the end words of the first section and appends the second record without its tag, so
  // both records form one section.
  two.resize(two.size() - 8);
  const Bytes second = OneRecord(u"c.uzg", {'3'});
  two.insert(two.end(), second.begin() + 4, second.end());
  ASSERT_EQ(0, Read(two));
  EXPECT_EQ(223u, Msg_LastNumber());
  EXPECT_EQ(Bytes({'3'}), Test_ReadFile(folder + u"c.uzg"));
  // Malformed: a second word that is not 0, a cut record.
  Bytes bad = OneRecord(u"d.uzg", {'4'});
  // Byte 8 is the first byte of the second word, which must be 0; a nonzero value gives 3.
  bad[8] = 1;
  EXPECT_EQ(3, Read(bad));
  // Taking 10 bytes off removes the 8 end bytes and 2 of the 3 content bytes; the read gives 2.
  const Bytes cut(section.begin(), section.end() - 10);
  EXPECT_EQ(2, Read(cut));
}

// Loads counted per kind of slot, and the result handed back per slot; slots past 60 reuse the
// result of slot minus 61.
int g_loads[3];
int g_loadResult[61];
void SlotName(int kind, int slot, wch* name) {
  name[0] = 0;
  // Only slots 5 and 7 have a file name; every other slot gets an empty one.
  if (slot == 5 || slot == 7) Fmt_Print(name, 32, u"slot%i.uzg", slot);
}
int LoadSlot(int kind, int slot) {
  ++g_loads[kind];
  return g_loadResult[slot % 61];
}

TEST_F(AddOnTest, ReloadWarnsOnceUnlessSuppressed) {
  LayAddOnHooks h = {};
  h.getSlotName = SlotName;
  h.loadSlot = LoadSlot;
  Lay_SetAddOnHooks(&h);
  for (int& r : g_loadResult) r = 0;
  // Slots 5 and 7 fail with different results, yet the reload shows a single warning, 282.
  g_loadResult[5] = 3;
  g_loadResult[7] = 6;
  g_loads[1] = g_loads[2] = 0;
  // Warnings are shown only with this flag set.
  ShowGraphicsWarnings = 1;
  // The element reload asks all 110 slots even after failures and still returns 0.
  EXPECT_EQ(0, Lay_ReloadUserGraphics(LAY_SLOTS_ELEMENTS, 1));
  EXPECT_EQ(110, g_loads[1]);
  EXPECT_EQ(282u, Msg_LastNumber());
  g_loadResult[7] = 7;
  EXPECT_EQ(0, Lay_ReloadUserGraphics(LAY_SLOTS_ELEMENTS, 1));
  EXPECT_EQ(288u, Msg_LastNumber()) << "an older set file is said to be left unread";
  EXPECT_EQ(1, Lay_ReloadUserGraphics(9, 1));
  // A 5 from slot 9 aborts the vehicle reload: 9 loads, message 281 and a result of 1.
  g_loadResult[9] = 5;
  EXPECT_EQ(1, Lay_ReloadUserGraphics(LAY_SLOTS_VEHICLES, 1));
  EXPECT_EQ(9, g_loads[2]) << "an abort ends the reload";
  EXPECT_EQ(281u, Msg_LastNumber());
}

}  // namespace

// ---------------------------------------------------------------- the files that travel with a layout

namespace {

// One name the list handed out and its kind, compared by both.
struct Listed {
  std::string name;
  int kind;
  bool operator==(const Listed& o) const { return name == o.name && kind == o.kind; }
};
std::vector<Listed> g_listed;
int g_stopAfter = 0;  // the answer that ends the list after so many names; 0 never
// Answers nonzero once g_stopAfter names are collected, which ends the listing.
int Collect(const wch* name, int kind, void*) {
  g_listed.push_back({U8(name), kind});
  return g_stopAfter && int(g_listed.size()) >= g_stopAfter;
}

}  // namespace

// Each slot lists its own file and the companions named after it; an
// element slot then the picture files of its codes, each with its zoom 2
// file (tried, never reported) and its zoom 4 file.
TEST(AddOnList, EachSlotListsItsFileAndItsCompanions) {
  Fio_InitBuffers();
  const wstr layouts = Test_MakeTempFolder();
  ASSERT_FALSE(layouts.empty());
  ASSERT_EQ(0, Fio_SetFolderPath(FOLDER_LAYOUTS, layouts.c_str()));
  // A background picture inside the layouts folder is listed by its path relative to that folder;
  // one outside it is not listed.
  const std::string inside = U8(layouts.c_str()) + "pics/ground.bmp";
  const int OWN = LAY_ADDON_OWN, COMP = LAY_ADDON_COMPANION;
  const struct {
    int table;  // 0 element slot, 1 vehicle file slot, 2 set slot, 3 background picture
    int slot;
    const char* name;
    int stopAfter;
    std::vector<Listed> expected;
  } cases[] = {
      {0, 1, "Trees.uzg", 0, {{"Trees.uzg", OWN}, {"Trees.uz2", COMP}, {"Trees.uz4", COMP}, {"Trees.bnm", COMP}}},
      {0, 110, "Last.uzg", 0, {{"Last.uzg", OWN}, {"Last.uz2", COMP}, {"Last.uz4", COMP}, {"Last.bnm", COMP}}},
      {0, 1, "Trees.uzg", 2, {{"Trees.uzg", OWN}, {"Trees.uz2", COMP}}},
      {1, 3, "Cars.uz1", 0, {{"Cars.uz1", OWN}, {"Cars.uz2", COMP}, {"Cars.uz4", COMP}}},
      {2, 5, "Trams.ufg", 0, {{"Trams.ufg", OWN}, {"Trams.uzz", OWN}}},
      {2, 99, "Trams.UFG", 0, {{"Trams.UFG", OWN}, {"Trams.uzz", OWN}}},
      {2, 0, "Buses.nfz", 0, {{"Buses.nfz", OWN}}},
      {3, 0, inside.c_str(), 0, {{"pics/ground.bmp", OWN}}},
      {3, 0, "/elsewhere/ground.bmp", 0, {}},
  };
  for (const auto& c : cases) {
    File_ClearUserFileNames();
    Bgp_SetPath(u"");
    const wstr name = W16(c.name);
    const int set = c.table == 0   ? File_SetUzgName(c.slot, name.c_str())
                    : c.table == 1 ? File_SetUz1Name(c.slot, name.c_str())
                    : c.table == 2 ? File_SetVehicleSetName(c.slot, name.c_str())
                                   : Bgp_SetPath(name.c_str());
    ASSERT_EQ(0, set) << c.name;
    g_listed.clear();
    g_stopAfter = c.stopAfter;
    File_ListAddOns(Collect, nullptr);
    const size_t n = c.expected.size();
    ASSERT_GE(g_listed.size(), n) << c.name;
    EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), g_listed.begin()))
        << c.name << " in table " << c.table << " slot " << c.slot << ": " << g_listed[0].name;
    // Lists other than an uncut element slot must hold exactly the expected names; an element slot
    // goes on with one triple per picture code.
    if (c.table != 0 || c.stopAfter) {
      EXPECT_EQ(n, g_listed.size()) << c.name;
      continue;
    }
    ASSERT_EQ(0u, (g_listed.size() - n) % 3) << c.name;
    for (size_t i = n; i < g_listed.size(); i += 3) {
      // Dropping the 3-letter extension keeps the dot, so the stem takes each zoom's extension
      // directly.
      const std::string stem = g_listed[i].name.substr(0, g_listed[i].name.size() - 3);
      EXPECT_EQ((Listed{stem + "uz1", COMP}), g_listed[i]);
      EXPECT_EQ((Listed{stem + "gz2", LAY_ADDON_IGNORED}), g_listed[i + 1]);
      EXPECT_EQ((Listed{stem + "gz4", COMP}), g_listed[i + 2]);
    }
  }
  // Clears the names and the background path so later tests start without them.
  File_ClearUserFileNames();
  Bgp_SetPath(u"");
}
