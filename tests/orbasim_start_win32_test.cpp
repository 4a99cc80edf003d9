// How the simulation stands after the start: stopped without the title
// window until the user runs it, running once the title window closes; and
// at the end, the settings written while the layout is still shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_win32.h"

namespace {

const wchar_t* const kTitleClass = L"VQ_ORBAW32_3853_Titel";

std::vector<unsigned> Picture(HWND w) {
  int width, height;
  return Pixels(w, &width, &height);
}

// True when the window's picture changes within ms.
bool Changes(HWND w, DWORD ms) {
  const std::vector<unsigned> before = Picture(w);
  return WaitFor(ms, [&] { return Differences(before, Picture(w)) > 20; });
}

// The clock window, once its figures are painted.
HWND ShowClock(const Program& p, HWND view) {
  SendMessageW(view, WM_COMMAND, CMD_CLOCK_WINDOW, 0);
  HWND clock = nullptr;
  WaitFor(10000, [&] {
    std::vector<HWND> c = Windows(p, kClockClass);
    if (c.empty()) return false;
    clock = c[0];
    return CountColour(Picture(clock), 0x181818) > 20;
  });
  return clock;
}

}  // namespace

// Its seconds would change the clock's figures every second, and the start
// train would move across the view: neither happens in ten seconds, both
// once the run command is given.
TEST(OrbasimStart, WithoutTheTitleTheSimulationWaitsForTheRunCommand) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  EXPECT_TRUE(Windows(p, kTitleClass).empty());
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  HWND clock = ShowClock(p, view);
  ASSERT_NE(nullptr, clock) << "no clock window";
  WaitScreenStill(2000);  // the first paint settles

  // Watched for ten seconds: either change fails at once.
  const std::vector<unsigned> clockBefore = Picture(clock), viewBefore = Picture(view);
  size_t clockMoved = 0, viewMoved = 0;
  WaitFor(10000, [&] {
    clockMoved = Differences(clockBefore, Picture(clock));
    viewMoved = Differences(viewBefore, Picture(view));
    return clockMoved > 0 || viewMoved > 20;
  });
  EXPECT_EQ(0u, clockMoved) << "the clock runs before the run command";
  EXPECT_LE(viewMoved, 20u) << "the start train moves before the run command";

  ToggleRun(view);
  EXPECT_TRUE(Changes(clock, 20000)) << "the clock stands after the run command";
  EXPECT_TRUE(Changes(view, 20000)) << "the start train stands after the run command";
  CloseProgram(p);
}

// The start without switches shows the title window; closing it opens the
// first view and starts the simulation, unless STOP was given.
TEST(OrbasimStart, ClosingTheTitleStartsTheSimulationUnlessStopWasGiven) {
  const struct {
    const wchar_t* args;
    bool runs;
  } cases[] = {{L"", true}, {L"/STOP", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("switches \"") + std::string(c.args, c.args + lstrlenW(c.args)) + "\"");
    const std::wstring dir = CopyProgramFolder(nullptr);
    Program p;
    ASSERT_TRUE(p.Start(dir, c.args));
    HWND title = nullptr;
    ASSERT_TRUE(WaitFor(60000, [&] {
      std::vector<HWND> t = Windows(p, kTitleClass);
      if (t.empty()) return false;
      title = t[0];
      return true;
    })) << "no title window";
    EXPECT_TRUE(Windows(p, kViewClass).empty()) << "a view opens before the title closes";
    PostMessageW(title, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    HWND view = FirstPaintedView(p, 60000);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(WaitFor(10000, [&] { return !IsWindow(title); })) << "the title stays";
    SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
    HWND clock = ShowClock(p, view);
    ASSERT_NE(nullptr, clock) << "no clock window";
    WaitScreenStill(2000);  // the first paint settles (a running clock keeps it moving)
    EXPECT_EQ(c.runs, Changes(clock, 10000)) << "the clock does not run as it should";
    CloseProgram(p);
  }
}

// Settings that cannot be written at exit are told while the layout is still
// on the screen: the views close only after the box. Once the program has
// read its settings, a folder takes the settings file's name, so the write
// cannot replace it.
TEST(OrbasimStart, SettingsThatCannotBeWrittenAreToldBeforeTheViewsClose) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  const std::wstring settings = dir + L"orba.ini";
  ASSERT_TRUE(DeleteFileW(settings.c_str()));
  ASSERT_TRUE(CreateDirectoryW(settings.c_str(), nullptr));
  PostMessageW(Windows(p, kFrameClass)[0], WM_CLOSE, 0, 0);
  HWND box = WaitCaption(p, L"213", 10000);
  EXPECT_NE(nullptr, box) << "no message that the settings were not written";
  EXPECT_TRUE(IsWindowVisible(view)) << "the views closed before the settings were written";
  if (box) Press(box, IDOK);
  EXPECT_EQ(0u, p.WaitExit(10000));
  RemoveDirectoryW(settings.c_str());
}
