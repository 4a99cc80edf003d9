#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/os.h"
#include "platform/str.h"

namespace {
struct LockProbe {
  OsLock* lock;
  std::atomic<int> tryResult{-1};
  std::atomic<int> done{0};
};

unsigned TryFromOtherThread(void* arg) {
  LockProbe* p = (LockProbe*)arg;
  p->tryResult = Os_LockTryEnter(p->lock);
  if (p->tryResult == 1) Os_LockLeave(p->lock);
  // A leave by a thread that does not own the lock changes nothing.
  Os_LockLeave(p->lock);
  p->done = 1;
  return 0;
}

unsigned Count(void* arg) {
  ((std::atomic<int>*)arg)->fetch_add(1);
  return 0;
}
}  // namespace

TEST(OsLock, RecursiveAndTryEnterAcrossThreads) {
  OsLock lock;
  Os_LockCreate(&lock);
  Os_LockEnter(&lock);
  EXPECT_EQ(1, Os_LockTryEnter(&lock)) << "the owner may enter again";

  LockProbe probe;
  probe.lock = &lock;
  OsHandle t = Os_StartThread(TryFromOtherThread, &probe, 1);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(OS_WAIT_OBJECT_0, Os_WaitForSingleObject(t, 10000));
  Os_CloseHandle(t);
  EXPECT_EQ(0, probe.tryResult.load()) << "held by another thread: refused at once";

  // Entered twice, so one leave still holds it.
  Os_LockLeave(&lock);
  probe.tryResult = -1;
  t = Os_StartThread(TryFromOtherThread, &probe, 1);
  Os_WaitForSingleObject(t, 10000);
  Os_CloseHandle(t);
  EXPECT_EQ(0, probe.tryResult.load());

  Os_LockLeave(&lock);
  t = Os_StartThread(TryFromOtherThread, &probe, 1);
  Os_WaitForSingleObject(t, 10000);
  Os_CloseHandle(t);
  EXPECT_EQ(1, probe.tryResult.load()) << "free after as many leaves as enters";
  Os_LockDestroy(&lock);
}

TEST(OsThread, SuspendedThreadRunsOnlyAfterResume) {
  std::atomic<int> n{0};
  OsHandle t = Os_StartThread(Count, &n, 0);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(OS_WAIT_TIMEOUT, Os_WaitForSingleObject(t, 50));
  EXPECT_EQ(0, n.load());
  Os_ResumeThread(t);
  EXPECT_EQ(OS_WAIT_OBJECT_0, Os_WaitForSingleObject(t, 10000));
  EXPECT_EQ(1, n.load());
  Os_CloseHandle(t);
}

TEST(OsSemaphore, CountsAndTimesOut) {
  OsHandle s = Os_CreateSemaphore(1, 2);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(OS_WAIT_OBJECT_0, Os_WaitForSingleObject(s, 0));
  EXPECT_EQ(OS_WAIT_TIMEOUT, Os_WaitForSingleObject(s, 20));
  EXPECT_EQ(1, Os_ReleaseSemaphore(s, 2));
  EXPECT_EQ(0, Os_ReleaseSemaphore(s, 1)) << "above its maximum";
  EXPECT_EQ(OS_WAIT_OBJECT_0, Os_WaitForSingleObject(s, 0));
  EXPECT_EQ(OS_WAIT_OBJECT_0, Os_WaitForSingleObject(s, 0));
  Os_CloseHandle(s);
}

TEST(OsTime, TickCountAndLocalTime) {
  // The tick count moves on while we sleep. Its step is coarse (up to
  // 16 ms on Windows, more under load), so wait for it rather than expect a
  // given amount after one sleep.
  u32 t0 = Os_GetTickCount(), last = t0;
  for (int i = 0; i < 200 && last - t0 < 30; ++i) {
    Os_Sleep(10);
    u32 now = Os_GetTickCount();
    EXPECT_GE(now - t0, last - t0) << "the tick count never runs backwards";
    last = now;
  }
  EXPECT_GE(last - t0, 30u);
  OsLocalTime lt;
  Os_GetLocalTime(&lt);
  EXPECT_GE(lt.year, 2020);
  EXPECT_GE(lt.month, 1);
  EXPECT_LE(lt.month, 12);
  EXPECT_LE(lt.hour, 23);
  EXPECT_LE(lt.dayOfWeek, 6);
}

TEST(OsCodePage, WideToAnsiCutsAndTerminates) {
  char a[4];
  EXPECT_EQ(4, Os_WideToAnsi(-1, u"abcdef", a, 4));
  EXPECT_STREQ("abc", a);
  wch w[8];
  EXPECT_EQ(4, Os_AnsiToWide(-1, "\xE4xy", w, 8));
  EXPECT_EQ(0xE4, w[0]);
  EXPECT_EQ(0, w[3]);
}

// The OEM text of the oldest layout files: its accented letters (the same
// in code pages 437 and 850) land on the 8-bit code page's; plain letters
// stay, and a length stops the conversion.
TEST(OsCodePage, OemTextTurnsIntoTheEightBitCodePages) {
  const struct {
    const char* oem;
    i32 length;
    const char* ansi;
  } cases[] = {
      {"Gr\x81\xE1" "e", -1, "Gr\xFC\xDF" "e"},
      {"\x84\x94\x81\x8E\x99\x9A\x82\x87", -1, "\xE4\xF6\xFC\xC4\xD6\xDC\xE9\xE7"},
      {"plain 1-2", -1, "plain 1-2"},
      {"\x84\x84", 1, "\xE4\x84"},
      {"", -1, ""},
  };
  for (const auto& c : cases) {
    char text[32];
    std::strcpy(text, c.oem);
    Os_OemToCharBuff(text, c.length);
    EXPECT_STREQ(c.ansi, text) << c.oem;
  }
}

// A code page outside 1..65535 is never valid; a common one always is.
TEST(OsCodePage, OnlyPagesTheSystemKnowsAreValid) {
  const struct {
    i32 page;
    int valid;
  } cases[] = {{-1, 0}, {0, 0}, {65536, 0}, {1252, 1}, {437, 1}};
  for (const auto& c : cases) EXPECT_EQ(c.valid, Os_ValidCodePage(c.page)) << c.page;
}

// The status information's system lines: Windows tells its version and
// screen; natively there is no system to describe.
TEST(OsSystemInfo, WindowsTellsVersionAndScreen) {
  OsSystemInfo info;
#ifdef _WIN32
  ASSERT_EQ(0, Os_GetSystemInfo(&info));
  EXPECT_GE(info.major, 4u);
  EXPECT_GT(info.screenWidth, 0);
  EXPECT_GT(info.screenHeight, 0);
  EXPECT_GT(info.colourBits, 0);
  EXPECT_LT(Str_Len(info.servicePack), 128);
#else
  EXPECT_EQ(1, Os_GetSystemInfo(&info));
#endif
}

// Paths split into their pieces as the system's splitter does, and made
// absolute from the current folder.
TEST(OsPath, SplitIntoPiecesAndMadeFull) {
  struct Case {
    const char16_t* path;
    int parts;
    const char16_t *drive, *folder, *name, *ext;
  } cases[] = {
      {u"C:\\layouts\\oval.nt3", OS_PATH_DRIVE | OS_PATH_FOLDER | OS_PATH_NAME | OS_PATH_EXT, u"C:", u"\\layouts\\",
       u"oval", u".nt3"},
      {u"oval", OS_PATH_NAME, u"", u"", u"oval", u""},
      {u"a/b.c/name", OS_PATH_FOLDER | OS_PATH_NAME, u"", u"a/b.c/", u"name", u""},
      {u"x:.ini", OS_PATH_DRIVE | OS_PATH_EXT, u"x:", u"", u"", u".ini"},
      {u"", 0, u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    wch drive[OS_MAX_PATH], folder[OS_MAX_PATH], name[OS_MAX_PATH], ext[OS_MAX_PATH];
    EXPECT_EQ(c.parts, Os_SplitPath(c.path, drive, folder, name, ext));
    EXPECT_EQ(std::u16string(c.drive), std::u16string(drive));
    EXPECT_EQ(std::u16string(c.folder), std::u16string(folder));
    EXPECT_EQ(std::u16string(c.name), std::u16string(name));
    EXPECT_EQ(std::u16string(c.ext), std::u16string(ext));
  }
  std::u16string tooLong(OS_MAX_PATH, u'a');
  wch name[OS_MAX_PATH];
  EXPECT_EQ(0, Os_SplitPath(tooLong.c_str(), nullptr, nullptr, name, nullptr));
  EXPECT_EQ(0, name[0]);

  wch cwd[OS_MAX_PATH], full[OS_MAX_PATH];
  ASSERT_EQ(0, Os_GetCwd(cwd, OS_MAX_PATH));
  ASSERT_EQ(full, Os_FullPath(full, u"file.txt", OS_MAX_PATH));
  const std::u16string f(full), d(cwd);
  EXPECT_EQ(d, f.substr(0, d.size()));
  EXPECT_EQ(u"file.txt", f.substr(f.size() - 8));
  EXPECT_EQ(nullptr, Os_FullPath(full, tooLong.c_str(), OS_MAX_PATH));
}

// Streams of the runtime under the layer's names: a file written and read
// back through them; bad modes are refused before the runtime sees them.
TEST(OsPath, StreamsAndDriveFolder) {
  wch folder[OS_MAX_PATH], file[OS_MAX_PATH];
  ASSERT_EQ(0, Os_GetTempFolder(folder, OS_MAX_PATH));
  Str_Copy(file, folder);
  Str_Append(file, u"os_test_stream.txt");
  FILE* f = Os_FOpen(file, u"wb");
  ASSERT_NE(nullptr, f);
  fputs("line\n", f);
  EXPECT_EQ(0, Os_FClose(f));
  f = Os_FOpen(file, u"rb");
  ASSERT_NE(nullptr, f);
  char buf[16] = {};
  EXPECT_NE(nullptr, fgets(buf, sizeof buf, f));
  EXPECT_STREQ("line\n", buf);
  EXPECT_EQ(0, Os_FClose(f));
  EXPECT_EQ(nullptr, Os_FOpen(file, u"rb                    ")) << "a mode of 20 units or more";
  EXPECT_EQ(nullptr, Os_FOpen(file, nullptr));
  EXPECT_EQ(-1, Os_FClose(nullptr));
  EXPECT_EQ(0, Os_Remove(file));
  EXPECT_EQ(nullptr, Os_FOpen(file, u"rb")) << "gone";

  // Drive 0 is the current drive: its folder is the current folder.
  wch cwd[OS_MAX_PATH], drive[OS_MAX_PATH];
  ASSERT_EQ(0, Os_GetCwd(cwd, OS_MAX_PATH));
  ASSERT_EQ(0, Os_GetDriveDir(0, drive, OS_MAX_PATH));
  EXPECT_EQ(std::u16string(cwd), std::u16string(drive));
  EXPECT_EQ(-1, Os_GetDriveDir(0, drive, 0));
  EXPECT_EQ(-1, Os_GetDriveDir(27, drive, OS_MAX_PATH));
}

// A mapped file shows its bytes as they are on disk; a missing or empty file
// maps to nothing, and the file is free again once unmapped.
TEST(OsFile, MapsAWholeFileForReading) {
  wch folder[OS_MAX_PATH], file[OS_MAX_PATH];
  ASSERT_EQ(0, Os_GetTempFolder(folder, OS_MAX_PATH));
  Str_Copy(file, folder);
  Str_Append(file, u"os_test_map.bin");
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 256);
  int h = Os_Create(file);
  ASSERT_GE(h, 0);
  ASSERT_EQ(i32(bytes.size()), Os_Write(h, bytes.data(), u32(bytes.size())));
  ASSERT_EQ(0, Os_Close(h));
  const u8* data = nullptr;
  u32 size = 0;
  void* view = nullptr;
  ASSERT_EQ(0, Os_MapFile(file, &data, &size, &view));
  ASSERT_EQ(bytes.size(), size_t(size));
  EXPECT_EQ(0, memcmp(bytes.data(), data, size));
  Os_UnmapFile(view, size);
  EXPECT_EQ(0, Os_Remove(file)) << "no mapping keeps the file";

  EXPECT_EQ(-1, Os_MapFile(file, &data, &size, &view)) << "missing";
  h = Os_Create(file);
  ASSERT_GE(h, 0);
  ASSERT_EQ(0, Os_Close(h));
  EXPECT_EQ(-1, Os_MapFile(file, &data, &size, &view)) << "empty";
  EXPECT_EQ(0, Os_Remove(file));
}
