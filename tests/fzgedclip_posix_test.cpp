// The graphic editor's clipboard text over the native stand-in of the
// clipboard: the lines a copy writes and the paste that reads them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/fzged.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/str.h"

namespace {

int g_window;

struct FzgEdClip : ::testing::Test {
  void SetUp() override {
    Heap_Init();
    Clip_SetWindow(&g_window);
    ASSERT_EQ(0, Clip_Empty());
    ASSERT_EQ(0, FzgEd_AllocBuffer(FZG_KIND_VEHICLE, 4));
  }
  void TearDown() override {
    FzgEd_FreeBuffer();
    Clip_SetWindow(nullptr);
  }
  static std::u16string Line(i32 n) {
    wch buf[600];
    return Clip_ReadLine(n, 600, buf) ? u"#" : buf;
  }
  static size_t Values(const std::u16string& s) { return std::count(s.begin(), s.end(), u','); }
};

TEST_F(FzgEdClip, ValuesRunOnAcrossRowEnds) {
  for (i32 y = 0; y < 2; ++y)
    for (i32 x = 0; x < 30; ++x) *FzgEd_PixelAddress(284, x, y, 0) = u32(y * 100 + x);
  FzgEd_SetSelectionCorner(284, 0, 0, FZG_LEFT);
  FzgEd_SetSelectionCorner(284, 29, 1, FZG_RIGHT);
  ASSERT_EQ(0, FzgEd_CopyToClipboard());
  EXPECT_EQ(std::u16string(u"VQORBACOPYZOOMX-3851,30,2"), Line(0));
  EXPECT_EQ(50u, Values(Line(1)));
  EXPECT_EQ(10u, Values(Line(2)));
  EXPECT_EQ(std::u16string(u"00000000,00000001,"), Line(1).substr(0, 18));
  EXPECT_EQ(std::u16string(u"#"), Line(3));
  // Pasted into another view it gives the same pixels.
  ASSERT_EQ(0, FzgEd_PasteText(nullptr, 285, 10, 20));
  for (i32 y = 0; y < 2; ++y)
    for (i32 x = 0; x < 30; ++x) EXPECT_EQ(u32(y * 100 + x), FzgEd_GetPixel(285, 10 + x, 20 + y, 0)) << x << "," << y;
  // The right bound cuts the block; the values past it are skipped.
  ASSERT_EQ(0, FzgEd_PasteText(nullptr, 286, 50, 0));
  EXPECT_EQ(13u, FzgEd_GetPixel(286, 63, 0, 0));
  EXPECT_EQ(113u, FzgEd_GetPixel(286, 63, 1, 0));
  EXPECT_EQ(1, FzgEd_PasteText(nullptr, 286, 64, 0));
}

TEST_F(FzgEdClip, RefusedCopiesAndPastes) {
  EXPECT_EQ(1, FzgEd_CopyToClipboard()) << "no selection";
  struct Case {
    const char16_t* head;
    int result;
  } cases[] = {{u"VQORBACOPYZOOMX-3851,0,2", 3}, {u"VQORBACOPYZOOMX-3851,2", 3}, {u"something else", 3},
               {u"VQORBACOPYZOOMX-3851,2,1", 2}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, Clip_Empty());
    ASSERT_EQ(0, Clip_AppendLine(c.head));
    EXPECT_EQ(c.result, FzgEd_PasteText(nullptr, 286, 0, 0)) << std::string(c.head, c.head + Str_Len(c.head));
  }
  EXPECT_EQ(0, FzgEd_UndoCount()) << "a refused paste changes nothing";
}

}  // namespace
