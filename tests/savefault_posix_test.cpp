// Every failure point of a save and of a load: the file calls of the Os_
// layer go through a table of our own that fails the k-th call (an error,
// and for a write also a short write as on a full disk), for k = 1 up to
// the number of calls a clean run makes. A save that fails at any of them
// keeps the old file byte for byte, leaves no temporary file, says so in
// one numbered message and keeps the layout in memory, still marked
// modified; a load that fails keeps the layout in memory as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/layfile.h"
#include "platform/fio.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "shell/cfg.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/menu.h"
#include "shell/wire.h"
#include "dialogs/fzged.h"
#include "render/disp.h"
#include "render/font.h"
#include "render/gfx.h"
#include "tests/gfx_fixture.h"
#include "tests/filecmd_fixture.h"
#include "tests/test_util.h"

namespace {

typedef std::vector<u8> Bytes;

// ---------------------------------------------------------------- the failing calls

OsFileCalls g_system;
int g_failAt;      // the call to fail, 0 none
int g_shortWrite;  // a failed write writes half and says so
std::vector<std::string> g_calls;

bool Fails(const char* name) {
  g_calls.push_back(name);
  return int(g_calls.size()) == g_failAt;
}
int Open(const wch* p) { return Fails("open") ? -1 : g_system.open(p); }
int Create(const wch* p) { return Fails("create") ? -1 : g_system.create(p); }
i32 Read(int h, void* b, u32 n) { return Fails("read") ? -1 : g_system.read(h, b, n); }
i32 Write(int h, const void* b, u32 n) {
  if (!Fails("write")) return g_system.write(h, b, n);
  return g_shortWrite ? g_system.write(h, b, n / 2) : -1;
}
int Flush(int h) { return Fails("flush") ? -1 : g_system.flush(h); }
// A close that fails has still given the handle back, as the runtime's does.
int Close(int h) {
  const int r = g_system.close(h);
  return Fails("close") ? -1 : r;
}
int Replace(const wch* a, const wch* b) { return Fails("replace") ? -1 : g_system.replace(a, b); }
int Remove(const wch* p) { return Fails("remove") ? -1 : g_system.remove(p); }
int Rename(const wch* a, const wch* b) { return Fails("rename") ? -1 : g_system.rename(a, b); }
const OsFileCalls kFailing = {Open, Create, Read, Write, Flush, Close, Replace, Remove, Rename};

std::string Narrow(const wstr& w) { return std::string(w.begin(), w.end()); }

// A set of files as names with their sizes and a hash of their bytes, for
// messages that show where two sets part.
std::string Describe(const std::map<std::string, Bytes>& files) {
  std::string s;
  for (const auto& f : files) {
    u32 h = 2166136261u;
    for (u8 b : f.second) h = (h ^ b) * 16777619u;
    s += f.first + ":" + std::to_string(f.second.size()) + "/" + std::to_string(h) + " ";
  }
  return s;
}

class SaveFaultTest : public FileCommandTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FileCommandTest::SetUp());
    Os_GetFileCalls(&g_system);
    Fio_SetFolderPath(FOLDER_LAYOUTS, folder.c_str());
  }
  void TearDown() override {
    Os_SetFileCalls(nullptr);
    FileCommandTest::TearDown();
  }

  // Cells of many codes: a file of several write buffers.
  static void Fill(void) {
    for (i32 x = 0; x < 30000; ++x) Grid_SetCell(100 + x % 3000, 100 + x / 3000, 0, CellCode(1 + (x * 7919) % 4000));
  }
  wstr Path(const std::string& name) { return folder + W16(name.c_str()); }
  Bytes File(const std::string& name) { return Test_ReadFile(Path(name)); }
  // Every file under the folder by its path there, with its bytes.
  std::map<std::string, Bytes> Files() {
    std::map<std::string, Bytes> out;
    const std::filesystem::path root(Narrow(folder));
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_regular_file())
        out[e.path().lexically_relative(root).string()] = File(e.path().lexically_relative(root).string());
    return out;
  }
  void Reset(const std::map<std::string, Bytes>& files) {
    for (const auto& f : Files())
      if (!files.count(f.first)) std::filesystem::remove(std::filesystem::path(Narrow(folder)) / f.first);
    for (const auto& f : files) ASSERT_TRUE(Test_WriteFile(Path(f.first), f.second));
  }

  // Runs step once without a fault, then once for each call it made failing
  // that call (an error; for a write also a short one). prepare puts the
  // files and the layout back before each run; check looks at a failed run
  // (result not 0) or one that succeeded all the same. Gives the calls of
  // the clean run, the points walked.
  std::vector<std::string> Walk(const std::function<void()>& prepare, const std::function<int()>& step,
                                const std::function<void(int result, const std::string& where)>& check) {
    prepare();
    g_calls.clear();
    g_failAt = 0;
    Os_SetFileCalls(&kFailing);
    const int clean = step();
    Os_SetFileCalls(nullptr);
    EXPECT_EQ(0, clean) << "the run without a fault";
    const std::vector<std::string> calls = g_calls;
    for (int k = 1; k <= int(calls.size()); ++k)
      for (int shortWrite = 0; shortWrite <= (calls[size_t(k - 1)] == "write" ? 1 : 0); ++shortWrite) {
        prepare();
        g_calls.clear();
        g_shown.clear();
        g_failAt = k;
        g_shortWrite = shortWrite;
        Os_SetFileCalls(&kFailing);
        const int r = step();
        Os_SetFileCalls(nullptr);
        g_failAt = 0;
        const std::string where =
            "call " + std::to_string(k) + " (" + calls[size_t(k - 1)] + (shortWrite ? ", short" : "") + ")";
        for (const auto& f : Files())
          EXPECT_EQ(std::string::npos, f.first.find("~orbawr")) << where << ": " << f.first << " left";
        check(r, where);
      }
    return calls;
  }
  static std::string List(const std::vector<std::string>& calls) {
    std::string s;
    for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }
};

// A failed save: the old files as they were, one message, the layout drawn
// and still marked modified.
void ExpectKept(const std::map<std::string, Bytes>& before, const std::map<std::string, Bytes>& after,
                CellCode drawn, const std::string& where) {
  EXPECT_EQ(Describe(before), Describe(after)) << where;
  EXPECT_EQ(1u, g_shown.size()) << where;
  EXPECT_EQ(u32(drawn), Grid_GetCell(16384, 16384, 0)) << where;
  EXPECT_TRUE(Ewin_IsModified()) << where;
}

TEST_F(SaveFaultTest, ALayoutSaveThatFailsAtAnyCallKeepsTheOldFile) {
  Name("oval.nt3");
  Fill();
  Draw(0x4001);
  ASSERT_EQ(0, File_Save());
  const std::map<std::string, Bytes> old = Files();
  Draw(0x4002);
  ASSERT_EQ(0, File_Save());
  const Bytes saved = File("oval.nt3");
  const auto prepare = [&] {
    Reset(old);
    Draw(0x4002);
  };
  const auto calls = Walk(prepare, File_Save, [&](int r, const std::string& where) {
    if (r != 0) return ExpectKept(old, Files(), 0x4002, where);
    EXPECT_EQ(saved, File("oval.nt3")) << where << " succeeded";
    EXPECT_FALSE(Ewin_IsModified()) << where;
  });
  // The data reaches the disk before the new file takes the old one's name.
  const std::string list = List(calls);
  EXPECT_NE(std::string::npos, list.find("flush close replace")) << list;
  printf("layout save: %s\n", list.c_str());
}

// Three backups kept: before the save the layout file and two backups. A
// save that fails anywhere in their rotation loses none of the versions.
TEST_F(SaveFaultTest, ABackupRotationThatFailsAtAnyCallLosesNoVersion) {
  File_SetBackupCount(3);
  Name("oval.nt3");
  for (CellCode c : {0x4001, 0x4002, 0x4003}) {
    Draw(c);
    ASSERT_EQ(0, File_Save());
  }
  const std::map<std::string, Bytes> old = Files();
  ASSERT_EQ(3u, old.size());
  g_answers[232] = 4;  // the backup cannot be made: do not save
  const auto prepare = [&] {
    Reset(old);
    Draw(0x4004);
  };
  std::map<std::string, Bytes> good;
  {
    prepare();
    ASSERT_EQ(0, File_Save());
    good = Files();
  }
  const auto calls = Walk(prepare, File_Save, [&](int r, const std::string& where) {
    const std::map<std::string, Bytes> now = Files();
    if (r == 0) {
      EXPECT_EQ(Describe(good), Describe(now)) << where << " succeeded";
      return;
    }
    EXPECT_EQ(old.at("oval.nt3"), now.at("oval.nt3")) << where;
    // Each version kept somewhere.
    for (const auto& f : old) {
      bool kept = false;
      for (const auto& n : now) kept = kept || n.second == f.second;
      EXPECT_TRUE(kept) << where << ": " << f.first << "'s version lost";
    }
    EXPECT_EQ(1u, g_shown.size()) << where;
    EXPECT_EQ(0x4004u, Grid_GetCell(16384, 16384, 0)) << where;
    EXPECT_TRUE(Ewin_IsModified()) << where;
  });
  EXPECT_FALSE(calls.empty());
  printf("backup rotation and save: %s\n", List(calls).c_str());
}

TEST_F(SaveFaultTest, ASettingsSaveThatFailsAtAnyCallKeepsTheOldFile) {
  File_SetBackupCount(4);
  ASSERT_EQ(0, Cfg_SaveSettings());
  const std::map<std::string, Bytes> old = Files();
  ASSERT_EQ(1u, old.size());
  File_SetBackupCount(5);
  ASSERT_EQ(0, Cfg_WriteSettings());
  const Bytes saved = Files().begin()->second;
  const auto prepare = [&] { Reset(old); };
  const auto calls = Walk(prepare, Cfg_SaveSettings, [&](int r, const std::string& where) {
    if (r == 0) {
      EXPECT_EQ(saved, Files().begin()->second) << where << " succeeded";
      return;
    }
    EXPECT_EQ(Describe(old), Describe(Files())) << where;
    ASSERT_EQ(1u, g_shown.size()) << where;
    EXPECT_EQ(213u, g_shown[0]) << where;
  });
  printf("settings save: %s\n", List(calls).c_str());
}

// A load that fails at any read keeps the layout in memory, its name and
// its mark, and says why in one message.
TEST_F(SaveFaultTest, ALoadThatFailsAtAnyCallKeepsTheLayout) {
  Name("other.nt3");
  Fill();
  Draw(0x4005);
  ASSERT_EQ(0, File_Save());
  Name("mine.nt3");
  Grid_Clear();
  const auto prepare = [&] {
    Grid_Clear();
    Name("mine.nt3");
    Draw(0x4002);
  };
  g_answers[299] = 4;  // the changes are not saved first
  const auto open = [&] {
    Os_QueueFileDialogAnswer(Path("other.nt3").c_str());
    File_Open(nullptr);
    return Grid_GetCell(16384, 16384, 0) == 0x4005 ? 0 : 1;
  };
  const auto calls = Walk(prepare, open, [&](int r, const std::string& where) {
    if (r == 0) return;  // a call whose failure changes nothing read
    EXPECT_EQ(0x4002u, Grid_GetCell(16384, 16384, 0)) << where;
    EXPECT_EQ(wstr(u"mine.nt3"), wstr(LayoutFileName)) << where;
    EXPECT_TRUE(Ewin_IsModified()) << where;
    u32 messages = 0;
    for (u32 n : g_shown) messages += n != 299;
    EXPECT_EQ(1u, messages) << where;
  });
  printf("load: %s\n", List(calls).c_str());
}

// The graphic editor's store of an element picture stored before: the
// element file is written anew and read back into the graphics store. A failure before the
// new file replaces the old one keeps the old one; a failure in the read
// back after it leaves the new one; either says so once.
TEST_F(SaveFaultTest, AGraphicEditorStoreThatFailsAtAnyCallKeepsTheOldFile) {
  Disp_ResetOptions();
  Disp_SetSingleFileGfx(0);
  Disp_SetNativeScreen(32, 0);
  GfxFixture fx;
  ASSERT_EQ(0, fx.Write(0, 1));
  const int init = Gfx_Init();
  ASSERT_TRUE(init == GFX_INIT_OK || init == GFX_INIT_LOW_COLOUR) << init;
  ASSERT_EQ(0, Gfx_SetZoomSet(4, 0));
  ASSERT_EQ(0, FzgEd_AllocBuffer(FZG_KIND_ELEMENT, 1));
  g_fzg.code = 128;
  ASSERT_EQ(0, FzgEd_LoadElement(nullptr, 128, 0, 0, 0, 1));
  g_fzg.plane = 0;
  g_fzg.primary = 0x00ABCDEF;
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 0, 0, FZG_LEFT));
  ASSERT_EQ(0, FzgEd_StoreElement(128, 0, 0, 1, 0));
  const std::map<std::string, Bytes> old = Files();
  g_fzg.primary = 0x00445566;
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 8, 8, FZG_LEFT));
  ASSERT_EQ(0, FzgEd_StoreElement(128, 0, 0, 1, 0));
  const std::map<std::string, Bytes> stored = Files();
  ASSERT_NE(Describe(old), Describe(stored));
  const auto prepare = [&] { Reset(old); };
  const auto store = [] { return FzgEd_StoreElement(128, 0, 0, 1, 0); };
  const auto clean = Walk(prepare, store, [&](int r, const std::string& where) {
    // The calls of this run: the failed one is the last but those after it.
    const size_t k = size_t(std::stoi(where.substr(5)));
    const bool replaced = std::find(g_calls.begin(), g_calls.begin() + long(k - 1), "replace") != g_calls.begin() + long(k - 1);
    if (r == 0) {
      EXPECT_EQ(Describe(stored), Describe(Files())) << where << " succeeded";
      return;
    }
    EXPECT_EQ(Describe(replaced ? stored : old), Describe(Files())) << where;
    EXPECT_EQ(1u, g_shown.size()) << where;
  });
  printf("graphic editor store: %s\n", List(clean).c_str());
  FzgEd_FreeBuffer();
  Gfx_Free();
  Disp_ResetOptions();
}

}  // namespace
