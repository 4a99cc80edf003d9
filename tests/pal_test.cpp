// Palette entries with their partners, and colour codes to colours.
#include <gtest/gtest.h>

#include "render/font.h"
#include "render/pal.h"

namespace {

// Resetting both before and after each test keeps colours set by one test from reaching the next,
// since the expectations here compare against default entries.
class PalTest : public ::testing::Test {
 protected:
  void SetUp() override { Pal_Reset(); }
  void TearDown() override { Pal_Reset(); }
};

// Indices 0..184 form the table: reads outside it give the same colour as entry 0, writes outside
// it are refused, and 184, the last index, is accepted and read back.
TEST_F(PalTest, IndexOutsideTheTable) {
  EXPECT_EQ(Pal_GetColour(0), Pal_GetColour(185));
  EXPECT_EQ(Pal_GetColour(0), Pal_GetColour(-1));
  EXPECT_EQ(PAL_SET_BAD_INDEX, Pal_SetColour(-1, 0x123456));
  EXPECT_EQ(PAL_SET_BAD_INDEX, Pal_SetColour(185, 0x123456));
  EXPECT_EQ(PAL_SET_OK, Pal_SetColour(184, 0x123456));
  EXPECT_EQ(0x123456u, Pal_GetColour(184));
}

// Each case names an entry and the partner it must stay apart from; several entries share one
// partner (34, 40 and 41 all use 32) and 46 is kept apart from 0.
TEST_F(PalTest, PartnersStayApart) {
  struct Case {
    i32 entry, partner;
  } cases[] = {{8, 9},   {9, 8},   {10, 11}, {11, 10}, {12, 13}, {13, 12},   {16, 18},   {18, 16}, {32, 33},
               {33, 32}, {34, 32}, {40, 32}, {41, 32}, {37, 38}, {38, 37}, {46, 0}, {125, 126}, {126, 125}};
  for (const Case& c : cases) {
    // Each case starts from defaults, so the partner colour read here is its default one and not
    // one adjusted by an earlier case, such as 32 after the {32, 33} case.
    Pal_Reset();
    u32 theirs = Pal_GetColour(c.partner);
    EXPECT_EQ(PAL_SET_ADJUSTED, Pal_SetColour(c.entry, theirs)) << c.entry;
    // An exact match is stored as its complement, so a partner colour of 0x000000 would leave
    // 0xFFFFFF in the entry.
    EXPECT_EQ(theirs ^ 0xFFFFFFu, Pal_GetColour(c.entry)) << c.entry;
    // A colour one bit away from the partner's is accepted unchanged, so only equality triggers
    // the adjustment.
    EXPECT_EQ(PAL_SET_OK, Pal_SetColour(c.entry, theirs ^ 0x10)) << c.entry;
  }
  // Entries without a partner take any colour; every default differs from its partner.
  Pal_Reset();
  EXPECT_EQ(PAL_SET_OK, Pal_SetColour(0, Pal_GetColour(1)));
  // A negative partner means the entry has none and is skipped.
  for (i32 i = 0; i < PAL_ENTRIES; ++i)
    if (Pal_PartnerOf(i) >= 0) {
      EXPECT_NE(Pal_GetColour(i), Pal_GetColour(Pal_PartnerOf(i))) << i;
    }
}

// Texts drawn over a background of the palette read at a glance: the
// defaults of each pair differ in brightness by at least half the range.
TEST_F(PalTest, DefaultTextColoursStandOutFromTheirBackgrounds) {
  // Integer brightness 0..255, weighting the low byte by 299, the middle byte by 587 and the high
  // byte by 114; white 0xFFFFFF gives 1000 * 255 / 1000 = 255.
  auto luma = [](u32 c) { return (299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF)) / 1000; };
  struct {
    i32 text, back;
  } pairs[] = {{PAL_CLOCK_TEXT, PAL_CLOCK_BACK},   {PAL_STATIC_TEXT, PAL_STATIC_BACK},
               {PAL_EDIT_TEXT, PAL_EDIT_BACK},     {PAL_LIST_TEXT, PAL_LIST_BACK},
               {PAL_READONLY_TEXT, PAL_READONLY_BACK}};
  for (const auto& p : pairs) {
    const int a = int(luma(Pal_GetColour(p.text))), b = int(luma(Pal_GetColour(p.back)));
    // White text on black would score 255, while greys 0x808080 and 0x404040 score 128 - 64 = 64
    // and would fail.
    EXPECT_GE(a > b ? a - b : b - a, 128) << p.text << " over " << p.back;
  }
}

TEST_F(PalTest, ColourCodes) {
  struct Case {
    u32 code;
    i32 fixed;  // -1: a value of its own
    u32 flags;
    u32 value;
  } cases[] = {
      {0, 0, 0, 0},           {63, 63, 0, 0},          {64, 64, 0x40000000, 0}, {69, 69, 0x40000000, 0},
      {70, 70, 0, 0},         {74, 74, 0, 0},          {75, 75, 0x50000000, 0}, {77, 77, 0x51000000, 0},
      {78, 78, 0x51000000, 0}, {79, -1, 0, 0},         {80, 29, 0x60000000, 0}, {81, 30, 0x60000000, 0},
      {84, -1, 0, 0},         {85, 29, 0x61000000, 0}, {93, 32, 0x62000000, 0}, {100, 29, 0x64000000, 0},
      {108, 32, 0x65000000, 0}, {110, 29, 0x66000000, 0}, {113, 32, 0x66000000, 0}, {114, -1, 0, 0},
      {128, 0, 0x40000000, 0}, {130, 2, 0x40000000, 0}, {190, 62, 0x40000000, 0}, {191, -1, 0, 0},
      {248, -1, 0, 0},        {253, -1, 0, 0x80000100}, {254, -1, 0, 0x80000000}, {255, -1, 0, 0x80000001},
  };
  for (const Case& c : cases) {
    // For code 130 this is Pal_FixedColour(2) | 0x40000000: codes 128..190 reuse fixed colours
    // 0..62 under flag 0x40, while codes below 64 give their own fixed colour with no flag.
    u32 want = c.fixed >= 0 ? (Pal_FixedColour(c.fixed) | c.flags) : c.value;
    EXPECT_EQ(want, Pal_ColourCodeToRgb(c.code)) << c.code;
  }
  // Codes 126 and 127 follow the live background entry rather than a fixed colour.
  EXPECT_EQ(Pal_GetColour(PAL_BACKGROUND), Pal_ColourCodeToRgb(126));
  EXPECT_EQ(Pal_GetColour(PAL_BACKGROUND), Pal_ColourCodeToRgb(127));
  // Codes 249..252 map in order to system colours 0..3.
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(Pal_SystemColour(int(i)), Pal_ColourCodeToRgb(249 + i));
}

// The BGR form swaps the low and high colour bytes of the RGB form and leaves the top byte alone.
TEST_F(PalTest, BgrExchangesRedAndBlueButKeepsMarkers) {
  Pal_SetColour(5, 0x00112233);
  u32 rgb = Pal_ColourCodeToRgb(130);
  u32 bgr = Pal_ColourCodeToBgr(130);
  EXPECT_EQ(rgb & 0xFF000000u, bgr & 0xFF000000u) << "the flag byte stays";
  EXPECT_EQ((rgb >> 16) & 0xFF, bgr & 0xFF);
  EXPECT_EQ(rgb & 0xFF, (bgr >> 16) & 0xFF);
  // Marker codes come back unchanged: swapping the bytes of 0x80000001 would give 0x80010000, so
  // markers are left out of the swap.
  EXPECT_EQ(0x80000001u, Pal_ColourCodeToBgr(255));
  EXPECT_EQ(0x80000100u, Pal_ColourCodeToBgr(253));
}

// Not a fixture, so font state is not reset: the test sets each font itself and frees all fonts at
// the end. Italic and charset start at 1 so the zeros read back prove the getter wrote them.
TEST(FontTest, DescriptionsAndScales) {
  i32 h = 0, w = 0, weight = 0, italic = 1, pitch = 0, cs = 1;
  wch face[FONT_FACE_MAX + 1];
  // All-zero arguments with a null face select the map text defaults checked below.
  Font_SetMapTextFont(0, 0, 0, nullptr, 0, 0, 0, 0);
  Font_GetMapTextFontParams(&h, &w, &weight, face, &italic, &pitch, &cs);
  EXPECT_EQ(-14, h);
  EXPECT_EQ(7, w);
  EXPECT_EQ(100, weight);
  EXPECT_EQ(0x31, pitch);
  EXPECT_EQ(0, italic);
  EXPECT_EQ(0, cs);
  // The face buffer holds FONT_FACE_MAX + 1 units, and the long name comes back cut to 32 units.
  Font_SetStatusFont(1, -20, 3, u"A face name that is far longer than thirty-two units", 1, 2, 3, 900);
  Font_GetStatusFontParams(&h, &w, &weight, face, &italic, &pitch, &cs);
  EXPECT_EQ(-20, h);
  EXPECT_EQ(900, weight);
  EXPECT_EQ(1, italic);
  EXPECT_EQ(32, int(std::char_traits<char16_t>::length(face)));
  Font_SetStatusFont(0, 0, 0, nullptr, 0, 0, 0, 0);
  // Null pointers skip the outputs the caller does not want.
  Font_GetStatusFontParams(&h, nullptr, &weight, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(700, weight);
  EXPECT_LT(h, 0) << "8 point as a negative height";
  // Scales 3 and 0 give no map text font in this state.
  EXPECT_EQ(nullptr, Font_GetMapTextFontByScale(3));
  EXPECT_EQ(nullptr, Font_GetMapTextFontByScale(0));
  Font_FreeAll();
}

}  // namespace
