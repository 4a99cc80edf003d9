// Vehicle sets: loading into the cached list, failures and their messages,
// the lookups, and the layout file section "ZG" with the background block.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/layfile.h"
#include "operation/trn.h"
#include "operation/trnfile.h"
#include "operation/trnlist.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/str.h"
#include "render/bgp.h"
#include "render/gfx.h"
#include "render/vehicles.h"
#include "tests/gfx_fixture.h"
#include "tests/test_util.h"

namespace {

typedef std::vector<u8> Bytes;

// Each test gets a fresh temp folder holding the fixture's vehicle files, an empty set cache, no
// background picture, messages turned on and no user vehicle files.
class VehicleTest : public ::testing::Test {
 protected:
  // The Fio buffers are set up once for the whole suite.
  static void SetUpTestSuite() { Fio_InitBuffers(); }
  void SetUp() override {
    folder = Test_MakeTempFolder();
    ASSERT_EQ(0, fx.Write(0, 2));
    Gfx_EmptyVehicleSets();
    Bgp_Reset();
    Gfx_SetVehicleMessages(1);
    for (int n = 1; n <= VEH_USER_FILES; ++n) Gfx_SetUserVehicleFile(n, nullptr);
    Msg_ResetLast();
  }
  void TearDown() override {
    Gfx_EmptyVehicleSets();
    Bgp_Reset();
    // Every load must close its read file, failing ones included.
    EXPECT_FALSE(Fio_IsReadOpen());
  }
  // User vehicle file n with sets at places 0 and 1.
  wstr UserFile(int n) {
    wstr path = folder + W16(("user" + std::to_string(n) + ".fzu").c_str());
    // The texts are the set's name followed by ten zero-separated texts, five per vehicle for the
    // two vehicles, and a closing zero.
    std::u16string texts = u"User\tset 7";
    for (int i = 0; i < 10; ++i) texts += std::u16string(1, u'\0') + u"text" + char16_t(u'0' + i);
    texts += u'\0';
    GfxVehicleSet sets[2] = {fx.VehicleSet(1), fx.VehicleSet(2)};
    // Both sets point into the one text buffer, which lives until the save below has finished.
    for (GfxVehicleSet& s : sets) {
      s.flags = 0x8001;
      s.textLength = u32(texts.size());
      s.texts = (wch*)texts.data();
    }
    EXPECT_EQ(0, GfxFile_SaveVehicleFile(path.c_str(), FOLDER_FULLPATH, sets, 2, 1, GFX_FZG_CURRENT));
    return path;
  }
  static VehicleId UserId(int file, int place, int vehicle) {
    // Each file has ten places, with the place index kept above the four vehicle bits. For
    // example, UserId(3, 1, 1) = VEH_USER_BIT | 21 << 4 | 1, that is VEH_USER_BIT | 337.
    return VEH_USER_BIT | u32((file - 1) * 10 + place) << 4 | u32(vehicle);
  }
  wstr folder;
  GfxFixture fx;
};

TEST_F(VehicleTest, CachedSetIsNotReadAgain) {
  const VehicleId id = kRequiredVehicleSets[4] | 1;
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(id, 0));
  // With orba.fzg removed, the second load can only succeed from the cache. Masking the low four
  // bits asks for the set itself, and no message is shown.
  Os_Remove((folder + u"orba.fzg").c_str());
  EXPECT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(id & ~15u, 0));
  EXPECT_EQ(0u, Msg_Count());
  EXPECT_EQ(64u, Gfx_GetVehicleLength(id));
  EXPECT_EQ(1u, Gfx_GetVehicleFlags(id));
  // The set has two vehicles. The id plus 5 names vehicle 6, which does not exist.
  EXPECT_EQ(65535u, Gfx_GetVehicleFlags(id + 5)) << "no vehicle 6 in the set";
  // Index 1 gives the cached id of vehicle 1, which is id itself. Index 2 is past the set's two
  // vehicles and gives 0.
  EXPECT_EQ(id, Gfx_GetCachedVehicleId(id, 1));
  EXPECT_EQ(0u, Gfx_GetCachedVehicleId(id, 2));
  // Set 0 is not cached and its file is gone, so the load fails as a standard set with message
  // 624.
  EXPECT_EQ(VEH_LOAD_STANDARD_FAILED, Gfx_LoadVehicleSet(kRequiredVehicleSets[0], 0));
  EXPECT_EQ(624u, Msg_LastNumber());
}

TEST_F(VehicleTest, LengthAndFlagsOfIdsWithoutRecord) {
  // An id with VEH_LENGTH_BIT carries its length in its low bits, 37 here, and reports flags 4096
  // without any record. An id of no cached set gives length 0 and flags 65535.
  EXPECT_EQ(37u, Gfx_GetVehicleLength(VEH_LENGTH_BIT | 37));
  EXPECT_EQ(4096u, Gfx_GetVehicleFlags(VEH_LENGTH_BIT | 37));
  EXPECT_EQ(0u, Gfx_GetVehicleLength(12345 << 4));
  EXPECT_EQ(65535u, Gfx_GetVehicleFlags(12345 << 4));
  EXPECT_EQ(nullptr, Gfx_FindVehicleRecord(0));
}

TEST_F(VehicleTest, ListStaysSortedAndCounts) {
  // The sets are loaded in reverse order, yet walking the next ids finds them in increasing order.
  for (int i = 8; i >= 0; --i) ASSERT_EQ(0, Gfx_LoadVehicleSet(kRequiredVehicleSets[i], 0));
  u32 prev = 0, sets = 0;
  for (u32 id = Gfx_FirstCachedVehicleSet(); id;) {
    EXPECT_GT(id, prev);
    prev = id;
    u32 count, next;
    wch name[33];
    // Each set holds two vehicles, and its name is formatted to 32 characters.
    ASSERT_EQ(1, Gfx_GetVehicleSetName(id, &count, &next, name));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(32, Str_Len(name));
    id = next;
    ++sets;
  }
  EXPECT_EQ(9u, sets);
  u32 n;
  // Nine sets of two vehicles give 18.
  EXPECT_EQ(18u, Gfx_CountVehicleSets(&n, nullptr, nullptr));
  EXPECT_EQ(9u, n);
  // Freeing set 3 leaves its neighbour, set 4, cached.
  Gfx_FreeVehicleSet(kRequiredVehicleSets[3], 1);
  EXPECT_FALSE(Gfx_IsVehicleSetCached(kRequiredVehicleSets[3]));
  EXPECT_TRUE(Gfx_IsVehicleSetCached(kRequiredVehicleSets[4]));
}

TEST_F(VehicleTest, NameWithATabEndsInColumn32) {
  struct Case {
    const char16_t* name;
    const char16_t* shown;
  } cases[] = {
      {u"Word\t5", u"Word                           5"},
      {u"Word\t12  ", u"Word                          12"},
      {u"Plain", u"Plain                           "},
      {u"\tX", u"                               X"},
  };
  for (const Case& c : cases) {
    wch out[33];
    // With a tab, the part before it starts in column 1 and the part after it, trailing blanks
    // dropped, ends in column 32. For example, "Word\t5" becomes "Word", 27 blanks and "5".
    // Without a tab the name is padded to 32.
    Gfx_FormatVehicleSetName(c.name, out);
    EXPECT_EQ(std::u16string(c.shown), std::u16string(out));
  }
}

TEST_F(VehicleTest, UserSetsAndTheirTexts) {
  Gfx_SetUserVehicleFile(3, UserFile(3).c_str());
  const VehicleId id = UserId(3, 1, 1);
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(id, 0));
  wch name[33];
  ASSERT_EQ(1, Gfx_GetVehicleSetName(id, nullptr, nullptr, name));
  EXPECT_EQ(std::u16string(u"User                       set 7"), std::u16string(name));
  const wch* texts[5];
  // Vehicle 1 takes texts 5 to 9 of the file, five per vehicle after the name. Place 4 is not in
  // the file and gives 1.
  ASSERT_EQ(0, Gfx_GetVehicleTexts(id, texts));
  EXPECT_EQ(std::u16string(u"text5"), std::u16string(texts[0]));
  EXPECT_EQ(std::u16string(u"text9"), std::u16string(texts[4]));
  EXPECT_EQ(1, Gfx_GetVehicleTexts(UserId(3, 4, 0), texts));
  // Enumeration of the file's sets.
  u32 setId = 0;
  // Starting from 0, file 3 yields places 0 and 1, then returns 4 once both are passed. File slot
  // 4, which has no file, gives 5, and file number 101 gives 1.
  ASSERT_EQ(0, Gfx_NextVehicleSet(&setId, name, 3));
  EXPECT_EQ(UserId(3, 0, 0), setId);
  ASSERT_EQ(0, Gfx_NextVehicleSet(&setId, name, 3));
  EXPECT_EQ(UserId(3, 1, 0), setId);
  EXPECT_EQ(4, Gfx_NextVehicleSet(&setId, name, 3));
  EXPECT_EQ(5, Gfx_NextVehicleSet(&setId, name, 4));
  EXPECT_EQ(1, Gfx_NextVehicleSet(&setId, name, 101));
  setId = 0;
  // File 0 walks the standard file, beginning with the first required set.
  ASSERT_EQ(0, Gfx_NextVehicleSet(&setId, name, 0));
  EXPECT_EQ(kRequiredVehicleSets[0], setId) << "index order of orba.fzg";
}

// A standard set's vehicles read their five texts from the language texts
// after the set's name text, five per vehicle in the set's order; a set with
// none there shows the five headings from text 5581 on.
TEST_F(VehicleTest, StandardSetsReadTheirVehiclesTextsBesideTheirName) {
  ASSERT_EQ(0, Test_LoadTexts());
  Fio_SetFolderPath(0, folder.c_str());
  const wstr texts = folder + u"sets.lnv";
  // Each pair of lines is a text number and its text. 40000 is the set's name, 40001 to 40005
  // belong to vehicle 0 and 40006 to 40010 to vehicle 1. Nothing follows 40100.
  const std::string lines =
      "40000\nSet\n40001\nFirst\n40002\nType 1\n40003\n13 m\n40004\n100 kW\n40005\nRemark 1\n"
      "40006\nSecond\n40007\nType 2\n40008\n17 m\n40009\n200 kW\n40010\nRemark 2\n40100\nBare set\n.\n";
  ASSERT_TRUE(Test_WriteFile(texts, std::vector<u8>(lines.begin(), lines.end())));
  ASSERT_EQ(0, Lng_LoadFile(texts.c_str(), 0));
  const VehicleId id = kRequiredVehicleSets[4];
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(id, 0));
  VehicleSetRecord* set = Gfx_FindVehicleSet(Veh_SetId(id));
  ASSERT_NE(nullptr, set);
  struct Case {
    u32 textNumber, vehicle;
    std::vector<std::u16string> want;
  } cases[] = {
      {40000, 0, {u"First", u"Type 1", u"13 m", u"100 kW", u"Remark 1"}},
      {40000, 1, {u"Second", u"Type 2", u"17 m", u"200 kW", u"Remark 2"}},
      {40100, 1, {Lng_GetText(5581), Lng_GetText(5582), Lng_GetText(5583), Lng_GetText(5584), Lng_GetText(5585)}},
      {0, 0, {Lng_GetText(5581), Lng_GetText(5582), Lng_GetText(5583), Lng_GetText(5584), Lng_GetText(5585)}},
  };
  for (const Case& c : cases) {
    // Writing the record's text number moves where the vehicle texts are read. Both 40100 and 0
    // fall back to the headings 5581 to 5585.
    set->textNumber = c.textNumber;
    const wch* got[5];
    ASSERT_EQ(0, Gfx_GetVehicleTexts(Gfx_GetCachedVehicleId(id, c.vehicle), got));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.want[size_t(i)], std::u16string(got[i])) << c.textNumber << " " << i;
  }
  const wch* none[5];
  EXPECT_EQ(1, Gfx_GetVehicleTexts(12345u << 4, none)) << "a set not cached";
  // The search over sets not cached reads the same texts as one block.
  wch block[200];
  // The block holds ten texts, zero-terminated back to back, for the two vehicles.
  const i32 n = Gfx_StandardVehicleTextBlock(40000, 2, block, 200);
  ASSERT_EQ(10, n);
  std::u16string all;
  const wch* t = block;
  for (i32 i = 0; i < n; ++i, t += Str_Len(t) + 1) all += std::u16string(t) + u"|";
  EXPECT_EQ(u"First|Type 1|13 m|100 kW|Remark 1|Second|Type 2|17 m|200 kW|Remark 2|", all);
  // With 20 units, "First", "Type 1" and "13 m" with their zeros take 6 + 7 + 5 = 18. "100 kW"
  // needs 7 more and does not fit, so 3 texts are returned.
  EXPECT_EQ(3, Gfx_StandardVehicleTextBlock(40000, 2, block, 20)) << "only the texts that fit";
}

TEST_F(VehicleTest, FailingUserFileIsReportedOnce) {
  Gfx_SetUserVehicleFile(3, (folder + u"missing.fzu").c_str());
  // A missing user file gives message 623, which names the file.
  EXPECT_EQ(VEH_LOAD_USER_FAILED, Gfx_LoadVehicleSet(UserId(3, 0, 0), 0));
  EXPECT_EQ(1u, Msg_Count());
  EXPECT_EQ(623u, Msg_LastNumber());
  EXPECT_NE(std::u16string::npos, std::u16string(Msg_LastText()).find(u"missing.fzu"));
  // Another set from the same failing file adds no message, while a different missing file adds
  // one. With messages turned off, a standard failure adds none.
  EXPECT_EQ(VEH_LOAD_USER_FAILED, Gfx_LoadVehicleSet(UserId(3, 1, 0), 0));
  EXPECT_EQ(1u, Msg_Count()) << "the same file failing again shows nothing";
  Gfx_SetUserVehicleFile(4, (folder + u"missing4.fzu").c_str());
  EXPECT_EQ(VEH_LOAD_USER_FAILED, Gfx_LoadVehicleSet(UserId(4, 0, 0), 0));
  EXPECT_EQ(2u, Msg_Count());
  Gfx_SetVehicleMessages(0);
  EXPECT_EQ(VEH_LOAD_STANDARD_FAILED, Gfx_LoadVehicleSet(4000 << 4, 0));
  EXPECT_EQ(2u, Msg_Count());
}

// The failure box offers button 120; the user who presses it sees no more
// of these messages.
TEST_F(VehicleTest, TheFailureBoxsButtonTurnsTheMessagesOff) {
  static int s_flags;
  // A capture-less lambda converts to the front end's function pointer, so the flags it receives
  // are kept in a static.
  static const MsgFrontEnd stop = {[](const wch*, const wch*, u32, int flags) {
                                     s_flags = flags;
                                     return 120;
                                   },
                                   nullptr, nullptr, nullptr, nullptr, nullptr};
  Msg_SetFrontEnd(&stop);
  EXPECT_EQ(VEH_LOAD_STANDARD_FAILED, Gfx_LoadVehicleSet(4000 << 4, 0));
  EXPECT_EQ(1u, Msg_Count());
  EXPECT_NE(0, s_flags & MSG_FLAG_STOP);
  // Once the box has answered 120, a further failure adds no message.
  EXPECT_EQ(VEH_LOAD_STANDARD_FAILED, Gfx_LoadVehicleSet(4001 << 4, 0));
  EXPECT_EQ(1u, Msg_Count()) << "turned off by the button";
  Msg_SetFrontEnd(nullptr);
  // Restores the default front end and turns messages back on for later tests.
  Gfx_SetVehicleMessages(1);
}

TEST_F(VehicleTest, ZoomPicturesOfCachedSets) {
  ASSERT_EQ(0, Gfx_LoadVehicleSet(kRequiredVehicleSets[1], 0));
  EXPECT_EQ(3, Gfx_LoadAllVehicleSetsZoom(3, 0, 0));
  EXPECT_EQ(2, Gfx_LoadAllVehicleSetsZoom(2, kRequiredVehicleSets[2], 0));
  EXPECT_EQ(0, Gfx_LoadAllVehicleSetsZoom(2, 0, 0));
  const VehiclePicture* p = Gfx_GetVehicleZoomData(kRequiredVehicleSets[1] | 1, 2);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(128, p->length);
  // With the final argument 1, a missing zoom-4 file still returns 0 and leaves no picture.
  EXPECT_EQ(0, Gfx_LoadAllVehicleSetsZoom(4, 0, 1)) << "no zoom-4 file: missing pictures are no failure";
  EXPECT_EQ(nullptr, Gfx_GetVehicleZoomData(kRequiredVehicleSets[1], 4));
  // A zoom of 3 and a set that is not cached (set 5) both give 1.
  EXPECT_EQ(1, Gfx_LoadVehicleSetZoom(kRequiredVehicleSets[1], 3));
  EXPECT_EQ(1, Gfx_LoadVehicleSetZoom(kRequiredVehicleSets[5], 2));
  // A damaged zoom file: a warning per vehicle, the walk goes on. Pictures
  // waiting for their first drawing keep the file mapped, and Windows does
  // not let a mapped file be replaced: they go first.
  Gfx_FreeVehicleZoomPictures(2 | 4);
  Bytes b = Test_ReadFile(folder + u"orba.fz2");
  // Changing the fourth byte of the combined file damages it. The walk then gives 1 with two
  // messages, the last being 620, and leaves no info box open.
  b[3] = '4';
  Test_WriteFile(folder + u"orba.fz2", b);
  Msg_ResetLast();
  EXPECT_EQ(1, Gfx_LoadAllVehicleSetsZoom(2, 0, 0));
  EXPECT_EQ(2u, Msg_Count());
  EXPECT_EQ(620u, Msg_LastNumber());
  EXPECT_EQ(0, Msg_InfoDepth());
  // An edited single file stands in front of the combined file.
  Os_CreateFolder((folder + u"zoom2").c_str());
  GfxVehicleSet s = fx.VehicleSet(u16(kRequiredVehicleSets[1] >> 4));
  GfxVehicleZoom z = fx.VehicleZoom(kRequiredVehicleSets[1], s.vehicles[0], 2);
  wch name[OS_MAX_PATH];
  ASSERT_EQ(0, Gfx_VehicleFileName(kRequiredVehicleSets[1], name, 2));
  // The single file's name is made of the set number and a two-digit vehicle number.
  EXPECT_EQ(std::u16string(u"40320-00.fz2"), std::u16string(name));
  ASSERT_EQ(0, GfxFile_SaveVehicleZoomSingle(name, FOLDER_ZOOM2, "edited\r\n  by hand\r\n", &z));
  EXPECT_EQ(0, Gfx_LoadVehicleSetZoom(kRequiredVehicleSets[1], 2));
  p = Gfx_GetVehicleZoomData(kRequiredVehicleSets[1], 2);
  ASSERT_NE(nullptr, p);
  // Its text comes along, on one line.
  EXPECT_EQ(std::u16string(u"edited    by hand"), std::u16string(p->text));
}

// A zoom switch leaves each picture of the combined file waiting until it is
// first asked for; it then holds what reading it at once gives. Its file
// stays behind it while its set is kept aside and the zoom's pictures of the
// cache are freed, and while a second switch reads the same pictures again.
TEST_F(VehicleTest, WaitingZoomPicturesDecodeAsReadAtOnce) {
  struct Want {
    VehicleId id;
    std::vector<u32> pixels;
    u16 length, a, b, c;
    u32 fileFlags;
    std::u16string text;
  };
  std::vector<Want> want;
  for (VehicleId set : kRequiredVehicleSets) {
    ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(set, 0));
    for (u32 i = 0; i < 2; ++i) {
      ASSERT_EQ(0, Gfx_LoadVehicleSetZoom(set | i, 2));
      // zoom[1] holds the zoom-2 picture. Each picture is read at once here, and its pixels,
      // sizes, flags and text are recorded as the reference.
      const VehiclePicture& p = Gfx_FindVehicleRecord(set | i)->zoom[1];
      ASSERT_NE(nullptr, p.pixels);
      want.push_back(Want{set | i, std::vector<u32>(p.pixels, p.pixels + p.count), p.length, p.a, p.b, p.c,
                          p.fileFlags, p.text});
    }
  }
  auto matches = [&](const Want& w) {
    const VehiclePicture* p = Gfx_GetVehicleZoomData(w.id, 2);
    ASSERT_NE(nullptr, p) << w.id;
    EXPECT_EQ(w.pixels, std::vector<u32>(p->pixels, p->pixels + p->count)) << w.id;
    EXPECT_EQ(w.length, p->length) << w.id;
    EXPECT_EQ(w.a, p->a) << w.id;
    EXPECT_EQ(w.b, p->b) << w.id;
    EXPECT_EQ(w.c, p->c) << w.id;
    EXPECT_EQ(w.fileFlags, p->fileFlags) << w.id;
    EXPECT_EQ(w.text, std::u16string(p->text)) << w.id;
  };
  auto allWait = [&] {
    for (const Want& w : want) {
      const VehiclePicture& p = Gfx_FindVehicleRecord(w.id)->zoom[1];
      EXPECT_EQ(nullptr, p.pixels) << w.id;
      // A waiting picture has no pixels yet, but it has a source to read them from and its sizes
      // already set.
      EXPECT_NE(0, p.source) << w.id;
      EXPECT_EQ(w.length, p.length) << "the sizes are there before the pixels";
    }
  };
  Gfx_FreeVehicleZoomPictures(2);
  ASSERT_EQ(0, Gfx_LoadAllVehicleSetsZoom(2, 0, 0));
  allWait();
  // Only vehicle 0 of each set is asked for, so half the pictures are decoded before the second
  // load.
  for (size_t k = 0; k < want.size(); k += 2) matches(want[k]);
  // Read again over pictures that wait and pictures that were decoded.
  ASSERT_EQ(0, Gfx_LoadAllVehicleSetsZoom(2, 0, 0));
  allWait();
  // Freeing the zoom-2 pictures while the sets are set aside must leave the kept sets' pictures
  // readable once the sets are put back.
  Gfx_SetAsideVehicleSets();
  Gfx_FreeVehicleZoomPictures(2);
  Gfx_PutBackVehicleSets();
  for (const Want& w : want) matches(w);
}

// The sections of a picture block follow each other without gap or overlap
// and fill exactly the pixels the flags ask for; the flags decide which
// sections exist.
TEST(VehiclePictureSections, TileTheBlockForEveryFlagWord) {
  const u32 bits[4] = {GFX_VF_EXTRA_VIEWS, GFX_VF_DOUBLE, GFX_VF_EXTRA_1, GFX_VF_EXTRA_2};
  // Tries every combination of the four flag bits with lengths 8, 41 and 256, while A, B and C
  // stay fixed.
  for (u32 m = 0; m < 16; ++m) {
    u32 f = 0;
    for (int i = 0; i < 4; ++i)
      if (m & (1u << i)) f |= bits[i];
    for (u32 L : {8u, 41u, 256u}) {
      const u32 A = 14, B = 16, C = 2;
      u64 next = 0;
      for (int k = 0; k < VEH_SECTIONS; ++k) {
        u32 size = 0;
        // Absent sections return a negative offset and are skipped. Each present section starts
        // where the previous one ended.
        i64 off = Gfx_VehicleSection(L, A, B, C, f, k, &size);
        if (off < 0) continue;
        EXPECT_EQ(next, u64(off)) << "section " << k << " flags " << std::hex << f;
        // Side sections, the long ones included, hold L * A pixels, end sections B * C and top
        // sections (L / 2) * B. For L = 41 that is 574, 32 and 320.
        u32 want = k == VEH_SIDE_1 || k == VEH_SIDE_2 || k >= VEH_SIDE_1_LONG ? L * A : B * C;
        if (k == VEH_TOP_1 || k == VEH_TOP_2 || k == VEH_TOP_1_LONG || k == VEH_TOP_2_LONG) want = (L / 2) * B;
        EXPECT_EQ(want, size) << "section " << k;
        next = u64(off) + size;
      }
      // The last section ends exactly at the pixel count of the whole block.
      EXPECT_EQ(u64(GfxFile_VehiclePixelCount(L, A, B, C, f)), next) << std::hex << f << " L " << std::dec << L;
    }
    // Extra views bring the fourth end and the double bit brings the long top 2. The long
    // alternate of side 2 needs both extra-2 and double.
    EXPECT_EQ((f & GFX_VF_EXTRA_VIEWS) != 0, Gfx_VehicleSection(40, 10, 8, 6, f, VEH_END_4, nullptr) >= 0);
    EXPECT_EQ((f & GFX_VF_DOUBLE) != 0, Gfx_VehicleSection(40, 10, 8, 6, f, VEH_TOP_2_LONG, nullptr) >= 0);
    EXPECT_EQ((f & GFX_VF_EXTRA_2) && (f & GFX_VF_DOUBLE),
              Gfx_VehicleSection(40, 10, 8, 6, f, VEH_SIDE_2_ALT_LONG, nullptr) >= 0);
  }
  // Section numbers out of range, and a null picture, give -1.
  EXPECT_EQ(-1, Gfx_VehicleSection(40, 10, 8, 6, 0, VEH_SECTIONS, nullptr));
  EXPECT_EQ(-1, Gfx_VehicleSection(40, 10, 8, 6, 0, -1, nullptr));
  EXPECT_EQ(-1, Gfx_VehiclePictureSection(nullptr, VEH_SIDE_1, nullptr));
}

// A zoom picture of version 901 carries the pictures its own flags name,
// whatever the zoom-1 vehicle has; the zoom-1 block those of the file.
TEST_F(VehicleTest, ZoomPictureKeepsItsOwnLayout) {
  const VehicleId id = kRequiredVehicleSets[1];
  ASSERT_EQ(0, Gfx_LoadVehicleSet(id, 0));
  const VehicleRecord* rec = Gfx_FindVehicleRecord(id);
  ASSERT_NE(nullptr, rec);
  EXPECT_EQ(rec->fileFlags, rec->zoom[0].fileFlags);
  // This fixture vehicle has no alternate side at zoom 1.
  EXPECT_EQ(-1, Gfx_VehiclePictureSection(&rec->zoom[0], VEH_SIDE_1_ALT, nullptr));
  Os_CreateFolder((folder + u"zoom2").c_str());
  GfxVehicleSet s = fx.VehicleSet(u16(id >> 4));
  GfxVehicleZoom z = fx.VehicleZoom(id, s.vehicles[0], 2);
  z.flags = 2 | 8;  // the alternate of side 1
  // The pixel count follows both the zoom's own flags and the vehicle's flags.
  z.pixelCount = GfxFile_VehicleZoomPixelCount(&z, s.vehicles[0].flags);
  std::vector<u32> px(z.pixelCount, 0x00123456);
  z.pixels = px.data();
  wch name[OS_MAX_PATH];
  ASSERT_EQ(0, Gfx_VehicleFileName(id, name, 2));
  ASSERT_EQ(0, GfxFile_SaveVehicleZoomSingle(name, FOLDER_ZOOM2, "edited\r\n", &z));
  ASSERT_EQ(0, Gfx_LoadVehicleSetZoom(id, 2));
  const VehiclePicture* p = Gfx_GetVehicleZoomData(id, 2);
  ASSERT_NE(nullptr, p);
  // The zoom flags 2 | 8 appear as GFX_VF_EXTRA_1 in the picture's fileFlags, so the picture
  // carries the alternate of side 1 that the zoom-1 vehicle lacks.
  EXPECT_EQ(u32(GFX_VF_EXTRA_1), p->fileFlags);
  u32 size = 0;
  // The alternate of side 1 is the block's last section: it starts length * a pixels before the
  // end.
  EXPECT_EQ(i64(p->count) - i64(size_t(p->length) * p->a), Gfx_VehiclePictureSection(p, VEH_SIDE_1_ALT, &size));
  EXPECT_EQ(u32(p->length) * p->a, size);
}

// The vehicles the build ships: steam engines smoke from their chimney near
// the front, electric locomotives and coaches carry alternate sides, long
// coaches long lengthwise pictures, at every zoom.
TEST(ShippedVehicles, CarrySmokeAlternateAndLongPictures) {
  Heap_Init();
  Fio_InitBuffers();
  Fio_SetFolderPath(0, Test_DataFolder().c_str());
  Gfx_EmptyVehicleSets();
  // Reads the shipped data folder, not the temp folder. Each id is a set number shifted past the
  // four vehicle bits.
  const VehicleId steam = 40321u << 4, electric = 40740u << 4, coach = 40320u << 4;
  for (VehicleId id : {steam, electric, coach}) {
    ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(id, 0));
    for (int z : {2, 4}) ASSERT_EQ(0, Gfx_LoadVehicleSetZoom(id, z)) << id << " zoom " << z;
  }
  const VehicleRecord* s = Gfx_FindVehicleRecord(steam);
  ASSERT_NE(nullptr, s);
  ASSERT_GE(s->markerCount, 1);
  // The first marker's x lies within the first quarter of the length, and its third value is at
  // least 1.
  EXPECT_LT(s->markers[0][0], s->length / 4) << "the chimney stands near the front";
  EXPECT_GE(s->markers[0][2], 1) << "a source of some length";
  const VehicleRecord* e = Gfx_FindVehicleRecord(electric);
  const VehicleRecord* c = Gfx_FindVehicleRecord(coach);
  ASSERT_NE(nullptr, e);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(0, e->markerCount) << "no exhaust from an electric locomotive";
  // Flag bit 128 marks long lengthwise pictures.
  EXPECT_TRUE(c->flags & 128) << "long lengthwise pictures";
  // Indexes 0 to 2 cover zoom 1 and the two zooms loaded above.
  for (int zi = 0; zi < 3; ++zi) {
    EXPECT_GE(Gfx_VehiclePictureSection(&e->zoom[zi], VEH_SIDE_1_ALT, nullptr), 0) << "zoom index " << zi;
    EXPECT_GE(Gfx_VehiclePictureSection(&e->zoom[zi], VEH_SIDE_2_ALT, nullptr), 0) << "zoom index " << zi;
    EXPECT_GE(Gfx_VehiclePictureSection(&c->zoom[zi], VEH_TOP_1_LONG, nullptr), 0) << "zoom index " << zi;
    EXPECT_GE(Gfx_VehiclePictureSection(&c->zoom[zi], VEH_SIDE_2_ALT_LONG, nullptr), 0) << "zoom index " << zi;
    EXPECT_EQ(-1, Gfx_VehiclePictureSection(&s->zoom[zi], VEH_SIDE_1_ALT, nullptr));
  }
  // The alternate side differs from the normal one (pantographs lowered).
  u32 n = 0, na = 0;
  const VehiclePicture& p = e->zoom[0];
  // Both sides have the same size, but their pixels differ.
  i64 a = Gfx_VehiclePictureSection(&p, VEH_SIDE_1, &n), b = Gfx_VehiclePictureSection(&p, VEH_SIDE_1_ALT, &na);
  ASSERT_EQ(n, na);
  EXPECT_FALSE(std::equal(p.pixels + a, p.pixels + a + n, p.pixels + b));
  Gfx_EmptyVehicleSets();
}

// ---------------------------------------------------------------- section "ZG"

Bytes SaveSection() {
  // The section is written to memory and copied out. The buffer taken from Fio is freed with
  // Heap_Free.
  EXPECT_EQ(0, Fio_OpenWriteMemory());
  EXPECT_EQ(0, Gfx_WriteLayoutGraphicsSection());
  Fio_CloseWrite();
  u32 n;
  u8* m = Fio_TakeWriteMemory(&n);
  Bytes b(m, m + n);
  Heap_Free(m);
  return b;
}

int LoadSection(const Bytes& b, u16 version) {
  EXPECT_EQ(0, Fio_OpenReadMemory(b.data(), u32(b.size())));
  int r = Gfx_ReadLayoutGraphicsSection(version);
  // A failing reader may already have closed the file, so it is closed only if still open;
  // TearDown checks that nothing is left open.
  if (Fio_IsReadOpen()) Fio_CloseRead();
  return r;
}

void Put32(Bytes& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}

TEST_F(VehicleTest, SectionRoundTripsSetsAndBackground) {
  Gfx_SetUserVehicleFile(2, UserFile(2).c_str());
  ASSERT_EQ(0, Gfx_LoadVehicleSet(kRequiredVehicleSets[0], 0));
  ASSERT_EQ(0, Gfx_LoadVehicleSet(kRequiredVehicleSets[6], 0));
  ASSERT_EQ(0, Gfx_LoadVehicleSet(UserId(2, 1, 0), 0));
  ASSERT_EQ(0, Bgp_SetPath(u"C:\\pictures\\under.bmp"));
  ASSERT_EQ(0, Bgp_SetArea(10, 20, 300, 200));
  Bytes b = SaveSection();
  // The section starts with the tag bytes "ZG".
  EXPECT_EQ(0x5A, b[0]);
  EXPECT_EQ(0x47, b[1]);
  ASSERT_EQ(0, LoadSection(b, LAY_VERSION));
  // Reading empties the cache and keeps the three ids pending, while the background settings take
  // effect at once.
  EXPECT_FALSE(Gfx_IsVehicleSetCached(kRequiredVehicleSets[0])) << "reading forgets the layout graphics";
  EXPECT_EQ(3u, Gfx_PendingVehicleSetCount());
  i32 x, y, w, h;
  EXPECT_EQ(std::u16string(u"C:\\pictures\\under.bmp"), std::u16string(Bgp_GetSettings(&x, &y, &w, &h, nullptr, nullptr, nullptr)));
  EXPECT_EQ(10, x);
  EXPECT_EQ(200, h);
  // Loading the pending sets, the user set included, empties the pending list.
  EXPECT_EQ(0, Gfx_LoadLayoutVehicleSets(LAY_VERSION));
  EXPECT_TRUE(Gfx_IsVehicleSetCached(kRequiredVehicleSets[6]));
  EXPECT_TRUE(Gfx_IsVehicleSetCached(UserId(2, 1, 0)));
  EXPECT_EQ(0u, Gfx_PendingVehicleSetCount());
}

TEST_F(VehicleTest, SectionCases) {
  // Each section is the tag, a u32 set count with its ids, then a u32 background flag. Flag 1 is
  // followed by x, y, width, height and a zero-terminated path. A flag of 2, a width of 0, a path
  // with no end within 260 characters or a wrong tag give 3, and ids cut short give 1.
  struct Case {
    const char* what;
    std::function<Bytes()> bytes;
    u16 version;
    int result;
    int load;  // Gfx_LoadLayoutVehicleSets afterwards
  } cases[] = {
      {"count 0 and no background", [] { Bytes b = {0x5A, 0x47}; Put32(b, 0); Put32(b, 0); return b; }, LAY_VERSION, 0, 0},
      {"wrong tag", [] { Bytes b = {0x4D, 0x41}; Put32(b, 0); Put32(b, 0); return b; }, LAY_VERSION, 3, 0},
      {"flag 2", [] { Bytes b = {0x5A, 0x47}; Put32(b, 0); Put32(b, 2); return b; }, LAY_VERSION, 3, 0},
      {"width 0",
       [] {
         Bytes b = {0x5A, 0x47};
         Put32(b, 0);
         // Flag 1, x 0, y 0, width 0, height 5, then an empty path.
         for (u32 v : {1u, 0u, 0u, 0u, 0u, 5u}) Put32(b, v);
         b.push_back(0), b.push_back(0);
         return b;
       },
       LAY_VERSION, 3, 0},
      {"path without its end",
       [] {
         Bytes b = {0x5A, 0x47};
         Put32(b, 0);
         for (u32 v : {1u, 0u, 0u, 0u, 5u, 5u}) Put32(b, v);
         // Width and height are 5, but the 260 characters of the path have no terminating zero.
         for (int i = 0; i < 260; ++i) b.push_back('a'), b.push_back(0);
         return b;
       },
       LAY_VERSION, 3, 0},
      {"cut short", [] { Bytes b = {0x5A, 0x47}; Put32(b, 2); Put32(b, 40320 << 4); return b; }, LAY_VERSION, 1, 0},
      {"a standard set missing",
       [] {
         Bytes b = {0x5A, 0x47};
         Put32(b, 2);
         Put32(b, kRequiredVehicleSets[0]);
         // No set in the standard file has this id, so reading gives 0 and loading afterwards
         // gives 1.
         Put32(b, 4000u << 4);
         Put32(b, 0);
         return b;
       },
       LAY_VERSION, 0, 1},
      {"u16 list before 14369, no background before 14393",
       [] { Bytes b = {0x5A, 0x47, 1, 0, 0x10, 0x27}; return b; }, 14000, 0, 0},
      {"u32 list without background at 14380",
       [] { Bytes b = {0x5A, 0x47}; Put32(b, 1); Put32(b, kRequiredVehicleSets[2]); return b; }, 14380, 0, 0},
  };
  for (const Case& c : cases) {
    Msg_ResetLast();
    EXPECT_EQ(c.result, LoadSection(c.bytes(), c.version)) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(c.load, Gfx_LoadLayoutVehicleSets(c.version)) << c.what;
    }
    // The cache is emptied so each case starts without sets.
    Gfx_EmptyVehicleSets();
  }
  // Only user sets failing gives 2; a layout before 14369 loads nothing.
  Bytes b = {0x5A, 0x47};
  Put32(b, 1);
  // The fixture gives slot 9 no user file.
  Put32(b, UserId(9, 0, 0));
  Put32(b, 0);
  ASSERT_EQ(0, LoadSection(b, LAY_VERSION));
  EXPECT_EQ(2, Gfx_LoadLayoutVehicleSets(LAY_VERSION));
}

}  // namespace

// ---------------------------------------------------------------- use counts, the list, the old index
namespace {

// A train not on the track holding the vehicles.
TrainRec* AddTrain(i32 number, std::initializer_list<VehicleId> vehicles, u32 length) {
  // Allocates a train record sized for the vehicles. A null record, or a sorted insert returning
  // non-zero, gives nullptr.
  TrainRec* t = Trn_AllocRecord(0, u32(vehicles.size()));
  if (!t) return nullptr;
  t->Line = 1;
  t->CurLine = 1;
  t->Number = number;
  u32 i = 0;
  for (VehicleId v : vehicles) {
    // Every vehicle gets the same length.
    Trn_Vehicles(t)[i].Vehicle = v;
    Trn_Vehicles(t)[i].Length = length;
    ++i;
  }
  if (TrnList_InsertSorted(t)) return nullptr;
  return t;
}

// Adapts Gfx_LoadVehicleSet to the one-argument load hook, always passing 0.
int LoadSet(u32 setId) { return Gfx_LoadVehicleSet(setId, 0); }

}  // namespace

TEST_F(VehicleTest, UseCountsCountTheTrainsThatHoldAVehicle) {
  const VehicleId set = kRequiredVehicleSets[4];
  ASSERT_EQ(0, Gfx_LoadVehicleSet(set, 0));
  ASSERT_EQ(0, Gfx_LoadVehicleSet(kRequiredVehicleSets[5], 0));
  EXPECT_EQ(0u, Gfx_CountVehicleSetUse(set, 1));
  // Vehicle 1 twice in one train counts once for it; another train adds one.
  ASSERT_NE(nullptr, AddTrain(1, {set | 1, set | 1, set}, 64));
  ASSERT_NE(nullptr, AddTrain(2, {set | 1}, 64));
  // Vehicle 1 counts for trains 1 and 2 and vehicle 0 for train 1, giving 3.
  EXPECT_EQ(3u, Gfx_CountVehicleSetUse(set, 1));
  EXPECT_EQ(1u, Gfx_CountVehicleSetUse(set, 0)) << "without count-all: in use or not";
  EXPECT_EQ(0u, Gfx_CountVehicleSetUse(kRequiredVehicleSets[5], 1));
  EXPECT_EQ(0u, Gfx_CountVehicleSetUse(kRequiredVehicleSets[0], 1)) << "not cached";
  u32 sets = 0, setsUsed = 0, vehiclesUsed = 0;
  // Two cached sets of two vehicles give 4. Only set 4 is used, and two of its vehicles are.
  EXPECT_EQ(4u, Gfx_CountVehicleSets(&sets, &setsUsed, &vehiclesUsed));
  EXPECT_EQ(2u, sets);
  EXPECT_EQ(1u, setsUsed);
  EXPECT_EQ(2u, vehiclesUsed);
  // Clears the trains so later tests start without them.
  TrnList_Clear();
}

TEST_F(VehicleTest, TheListHeadAndItsOneEntryCache) {
  ASSERT_EQ(0, Gfx_LoadVehicleSet(kRequiredVehicleSets[4], 0));
  ASSERT_EQ(0, Gfx_LoadVehicleSet(kRequiredVehicleSets[5], 0));
  VehicleSetRecord* head = Gfx_GetVehicleSetList();
  ASSERT_NE(nullptr, head);
  VehicleSetRecord* found = Gfx_FindVehicleSet(kRequiredVehicleSets[4]);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(kRequiredVehicleSets[4], found->id);
  EXPECT_EQ(nullptr, Gfx_FindVehicleSet(kRequiredVehicleSets[0]));
  // A list set aside and put back: the cache must not answer from the old one.
  Gfx_SetVehicleSetList(nullptr);
  EXPECT_EQ(nullptr, Gfx_FindVehicleSet(kRequiredVehicleSets[4]));
  EXPECT_FALSE(Gfx_IsVehicleSetCached(kRequiredVehicleSets[4]));
  Gfx_SetVehicleSetList(head);
  EXPECT_EQ(found, Gfx_FindVehicleSet(kRequiredVehicleSets[4]));
  Gfx_ResetVehicleSetCache();
  EXPECT_EQ(found, Gfx_FindVehicleSet(kRequiredVehicleSets[4]));
}

// Train files before 14369 named a vehicle by the place of its set in the
// vehicle file's index: such a file loads with the vehicles of today's ids.
TEST_F(VehicleTest, AnOlderTrainFileLoadsWithTheRightVehicles) {
  // The fixture's file lists the required sets in their order.
  EXPECT_EQ(kRequiredVehicleSets[0] | 1, Gfx_ReadVehicleIndexEntry(1 << 4 | 1));
  // The position sits above the four vehicle bits: 1 << 4 | 1 is vehicle 1 of the first set, and 5
  // << 4 is the fifth set.
  EXPECT_EQ(kRequiredVehicleSets[4], Gfx_ReadVehicleIndexEntry(5 << 4));
  EXPECT_EQ(0u, Gfx_ReadVehicleIndexEntry(10 << 4)) << "past the index";
  EXPECT_EQ(0u, Gfx_ReadVehicleIndexEntry(5)) << "position 0";
  // Reading the index leaves no file open.
  EXPECT_FALSE(Fio_IsReadOpen());

  // The hooks are, in order: length, flags, set loader, a null fourth hook and the index lookup.
  const TrnHooks hooks = {Gfx_GetVehicleLength, Gfx_GetVehicleFlags, LoadSet, nullptr, Gfx_ReadVehicleIndexEntry};
  Trn_SetHooks(&hooks);
  TrainRec* t = AddTrain(1, {1 << 4 | 1, 4 << 4}, 1);
  ASSERT_NE(nullptr, t);
  // Before 14369 each vehicle id is read as an index position and replaced. Its length is taken
  // from the graphics rather than the 1 given.
  EXPECT_EQ(0, TrnList_AfterLoad(14000));
  EXPECT_EQ(kRequiredVehicleSets[0] | 1, Trn_Vehicles(t)[0].Vehicle);
  EXPECT_EQ(kRequiredVehicleSets[3], Trn_Vehicles(t)[1].Vehicle);
  EXPECT_EQ(Gfx_GetVehicleLength(kRequiredVehicleSets[0] | 1), Trn_Vehicles(t)[0].Length);
  EXPECT_EQ(Gfx_GetVehicleLength(kRequiredVehicleSets[3]), Trn_Vehicles(t)[1].Length);
  EXPECT_FALSE(Trn_Vehicles(t)[0].VehFlags & TRN_VEH_MISSING);
  // A set whose number has the bit 0x80 in the id (the fifth set) resolves
  // like any other: the vehicle takes the graphics' length and is present,
  // though the file gave a length of 1.
  TrnList_Clear();
  ASSERT_NE(0u, kRequiredVehicleSets[4] & 0x80);
  t = AddTrain(1, {5 << 4 | 1}, 1);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0, TrnList_AfterLoad(14000));
  EXPECT_EQ(kRequiredVehicleSets[4] | 1, Trn_Vehicles(t)[0].Vehicle);
  EXPECT_EQ(Gfx_GetVehicleLength(kRequiredVehicleSets[4] | 1), Trn_Vehicles(t)[0].Length);
  EXPECT_FALSE(Trn_Vehicles(t)[0].VehFlags & TRN_VEH_MISSING);
  // A file of today keeps its ids as they are.
  TrnList_Clear();
  t = AddTrain(1, {5 << 4 | 1}, 64);
  ASSERT_NE(nullptr, t);
  // For today's version, 5 << 4 | 1 stays as an id. No set has that id, so the vehicle is marked
  // missing and AfterLoad returns 2.
  EXPECT_EQ(2, TrnList_AfterLoad(LAY_VERSION)) << "an id no set has is marked missing";
  EXPECT_EQ(u32(5 << 4 | 1), Trn_Vehicles(t)[0].Vehicle);
  TrnList_Clear();
  // Removes the hooks so later tests do not use them.
  Trn_SetHooks(nullptr);
}
