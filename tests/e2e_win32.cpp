#include "tests/e2e_win32.h"

#include <dlgs.h>

#include "dialogs/clkdlg.h"
#include "dialogs/posdlg.h"
#include "model/clkstate.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "resources/resid.h"
#include "shell/marks.h"
#include "shell/wire.h"
#include "tests/test_util.h"

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  p = p.substr(0, p.find_last_of(L'\\'));  // ...\tests
  p = p.substr(0, p.find_last_of(L'\\'));  // the build folder
  return p + L"\\bin\\";
}

// Writes the settings file of a program folder (8-bit text).
void WriteSettings(const std::wstring& dir, const std::string& text) {
  HANDLE f = CreateFileW((dir + L"orba.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(f, text.data(), DWORD(text.size()), &n, nullptr);
  CloseHandle(f);
}

std::string ReadBytes(const std::wstring& path) {
  std::string s;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return s;
  char buf[4096];
  DWORD n;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
  CloseHandle(f);
  return s;
}

// The settings file as text: UTF-16LE with its mark, or 8-bit.
std::wstring SettingsText(const std::wstring& dir, const wchar_t* name) {
  const std::string b = ReadBytes(dir + name);
  std::wstring t;
  if (b.size() >= 2 && u8(b[0]) == 0xFF && u8(b[1]) == 0xFE)
    for (size_t i = 2; i + 1 < b.size(); i += 2) t += wchar_t(u8(b[i]) | (u8(b[i + 1]) << 8));
  else
    for (char c : b) t += wchar_t(u8(c));
  return t;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A fresh folder with the program and its data files inside the test
// process's own folder (removed when the run ends), so that programs
// started by tests side by side never share a file. Its settings switch
// the running-time notice at exit off, so that closing ends the program.
std::wstring CopyProgramFolder(const wchar_t* leaveOut) {
  static int copies = 0;
  const wstr own = Test_ProcessFolder();
  std::wstring dir = std::wstring(own.begin(), own.end()) + L"orbasim" + std::to_wstring(copies++) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring src = ProgramFolder();
  for (const wchar_t* pattern : {L"orba*.exe", L"orba.*"}) {
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW((src + pattern).c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      if (leaveOut && lstrcmpiW(f.cFileName, leaveOut) == 0) continue;
      CopyFileW((src + f.cFileName).c_str(), (dir + f.cFileName).c_str(), FALSE);
    } while (FindNextFileW(h, &f));
    FindClose(h);
  }
  // The sound folder: its catalogue is read at start-up.
  CreateDirectoryW((dir + L"sound").c_str(), nullptr);
  WIN32_FIND_DATAW f;
  HANDLE h = FindFirstFileW((src + L"sound\\*").c_str(), &f);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        CopyFileW((src + L"sound\\" + f.cFileName).c_str(), (dir + L"sound\\" + f.cFileName).c_str(), FALSE);
    } while (FindNextFileW(h, &f));
    FindClose(h);
  }
  DeleteFileW((dir + L"orba.ini").c_str());
  // Every dispatcher kind on (a new user's settings report fewer), so that
  // the runs see whatever a train posts.
  WriteSettings(dir, "[ORBA_385]\r\nEndeF=q\r\nDispNn=" + std::string(29, 'B') + "\r\n");
  return dir;
}

namespace {
struct Found {
  DWORD pid;
  const wchar_t* cls;
  const wchar_t* captionPrefix;
  std::vector<HWND> windows;
};
}  // namespace

static BOOL CALLBACK CollectWindow(HWND w, LPARAM lp) {
  Found* f = reinterpret_cast<Found*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != f->pid || !IsWindowVisible(w)) return TRUE;
  wchar_t cls[128], caption[256];
  GetClassNameW(w, cls, 128);
  GetWindowTextW(w, caption, 256);
  if (f->cls && lstrcmpW(cls, f->cls) != 0) return TRUE;
  if (f->captionPrefix && wcsncmp(caption, f->captionPrefix, wcslen(f->captionPrefix)) != 0) return TRUE;
  f->windows.push_back(w);
  return TRUE;
}

std::vector<HWND> Windows(const Program& p, const wchar_t* cls, const wchar_t* captionPrefix) {
  Found f = {p.pi.dwProcessId, cls, captionPrefix, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&f));
  return f.windows;
}

// A rectangle of a device context as 0x00RRGGBB pixels, top row first.
std::vector<unsigned> DcPixels(HDC dc, int x, int y, int width, int height) {
  std::vector<unsigned> px;
  if (width <= 0 || height <= 0) return px;
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, width, height, dc, x, y, SRCCOPY);
  GdiFlush();
  px.assign(static_cast<unsigned*>(bits), static_cast<unsigned*>(bits) + width * height);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  for (unsigned& p : px) p &= 0xFFFFFF;
  return px;
}

// The client area of a window as 0x00RRGGBB pixels, read from the screen.
std::vector<unsigned> Pixels(HWND w, int* width, int* height) {
  RECT r;
  GetClientRect(w, &r);
  *width = r.right;
  *height = r.bottom;
  HDC dc = GetDC(w);
  std::vector<unsigned> px = DcPixels(dc, 0, 0, r.right, r.bottom);
  ReleaseDC(w, dc);
  return px;
}

// Distinct colours of a picture: a painted layout shows many, an empty
// window one or two.
size_t Colours(const std::vector<unsigned>& px) {
  std::vector<unsigned> seen;
  for (size_t i = 0; i < px.size() && seen.size() < 64; i += 7) {
    bool known = false;
    for (unsigned s : seen) known = known || s == px[i];
    if (!known) seen.push_back(px[i]);
  }
  return seen.size();
}

size_t Differences(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  if (a.size() != b.size()) return a.size() > b.size() ? a.size() : b.size();
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

std::wstring ChildTexts(HWND box) {
  std::wstring all;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t t[1024];
    GetWindowTextW(c, t, 1024);
    all += t;
    all += L"\n";
  }
  return all;
}

HWND FirstPaintedView(const Program& p, DWORD ms) {
  HWND view = nullptr;
  WaitFor(ms, [&] {
    std::vector<HWND> v = Windows(p, kViewClass);
    if (v.empty()) return false;
    int w, h;
    if (Colours(Pixels(v[0], &w, &h)) < 8) return false;
    view = v[0];
    return true;
  });
  return view;
}

// With ORBA_SHOT_DIR set, the screen at that moment as a BMP, for a look by eye.
void Shot(const char* name) {
  char dir[MAX_PATH];
  if (!GetEnvironmentVariableA("ORBA_SHOT_DIR", dir, MAX_PATH)) return;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const DWORD stride = DWORD((w * 3 + 3) & ~3), image = stride * DWORD(h);
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof(BITMAPINFOHEADER);
  fh.bfSize = fh.bfOffBits + image;
  const std::string path = std::string(dir) + "\\" + name + ".bmp";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n;
  WriteFile(f, &fh, sizeof fh, &n, nullptr);
  WriteFile(f, &bi.bmiHeader, sizeof(BITMAPINFOHEADER), &n, nullptr);
  WriteFile(f, bits, image, &n, nullptr);
  CloseHandle(f);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

bool WaitScreenStill(DWORD ms) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  std::vector<unsigned> last = DcPixels(screen, 0, 0, w, h);
  const bool still = WaitFor(ms, [&] {
    Sleep(50);
    std::vector<unsigned> now = DcPixels(screen, 0, 0, w, h);
    const bool same = now == last;
    last.swap(now);
    return same;
  });
  ReleaseDC(nullptr, screen);
  return still;
}

bool ShotsWanted() {
  char dir[MAX_PATH];
  return GetEnvironmentVariableA("ORBA_SHOT_DIR", dir, MAX_PATH) != 0;
}

void ShotAfter(DWORD ms, const char* name) {
  if (!ShotsWanted()) return;
  Sleep(ms);
  Shot(name);
}

// A window of the program whose caption contains part.
HWND WaitCaption(const Program& p, const wchar_t* part, DWORD ms) {
  HWND found = nullptr;
  WaitFor(ms, [&] {
    for (HWND w : Windows(p, nullptr)) {
      wchar_t caption[512];
      GetWindowTextW(w, caption, 512);
      if (wcsstr(caption, part)) {
        found = w;
        return true;
      }
    }
    return false;
  });
  return found;
}

std::wstring Caption(HWND w) {
  wchar_t t[512] = {0};
  GetWindowTextW(w, t, 512);
  return t;
}

// Types path into the system file dialog with that title and presses OK.
bool AnswerFileDialog(const Program& p, const wchar_t* title, const std::wstring& path, const char* shot) {
  HWND d = WaitCaption(p, title, 20000);
  if (!d) return false;
  // The name field is there once the dialog is set up; a picture gives it
  // a moment more to fill its lists.
  WaitFor(5000, [&] { return GetDlgItem(d, cmb13) || GetDlgItem(d, edt1); });
  if (shot) ShotAfter(1500, shot);
  // The name field: the Explorer dialog's combo box, or the older edit
  // field.
  if (!SetDlgItemTextW(d, cmb13, path.c_str())) SetDlgItemTextW(d, edt1, path.c_str());
  PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(d, IDOK)));
  return WaitFor(10000, [&] { return !IsWindow(d); });
}

// Closes the frame and expects the program to end without a question.
void CloseProgram(Program& p) {
  std::vector<HWND> frames = Windows(p, kFrameClass);
  ASSERT_FALSE(frames.empty());
  PostMessageW(frames[0], WM_CLOSE, 0, 0);
  const DWORD code = p.WaitExit(20000);
  // A program that does not end names the windows it still shows.
  std::wstring shown;
  if (code != 0)
    for (HWND w : Windows(p, nullptr))
      if (IsWindowVisible(w)) shown += L"[" + Caption(w) + L"] ";
  EXPECT_EQ(0u, code) << std::string(shown.begin(), shown.end());
}

HWND StartWithActiveView(Program& p, const std::wstring& dir) {
  if (!p.Start(dir, L"/Q /STOP")) return nullptr;
  HWND view = FirstPaintedView(p, 60000);
  if (!view) return nullptr;
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  WaitScreenStill(1000);
  return view;
}

void ToggleRun(HWND view) { SendMessageW(view, WM_COMMAND, CMD_RUN_TOGGLE, 0); }

namespace {

// The dialog a posted command opens as a mark in the program's queue: the
// about box, which every state of the program opens, changes nothing and
// names itself.
const wchar_t* const kProbeTitle = L"About ORBA";

// The program's visible dialogs and boxes other than the mark, and the mark
// when it shows.
std::vector<HWND> BoxesBesideProbe(const Program& p, HWND* probe) {
  std::vector<HWND> boxes;
  for (HWND w : Windows(p, L"#32770")) {
    if (Caption(w) == kProbeTitle)
      *probe = w;
    else
      boxes.push_back(w);
  }
  return boxes;
}

}  // namespace

// Messages posted to one window are handled in the order they were posted,
// and a modal box that one of them opens passes the later ones on from its
// own loop: once the mark posted after them shows, every box those messages
// open stands open, and a program that shows none need not be watched for
// a while longer.
std::vector<std::wstring> CloseBoxes(const Program& p) {
  std::vector<std::wstring> seen;
  bool posted = false;
  for (int round = 0; round < 30; ++round) {
    if (!posted) {
      const std::vector<HWND> frames = Windows(p, kFrameClass);
      if (frames.empty()) break;
      posted = PostMessageW(frames[0], WM_COMMAND, CMD_ABOUT, 0) != 0;
    }
    // A long run of posted keys can keep a loaded machine's program busy
    // for a while; a mark that never shows is told as a box would be.
    HWND probe = nullptr, box = nullptr;
    if (!WaitFor(60000, [&] {
          probe = nullptr;
          const std::vector<HWND> boxes = BoxesBesideProbe(p, &probe);
          box = boxes.empty() ? nullptr : boxes.front();
          return probe || box;
        })) {
      seen.push_back(L"(the program showed neither a box nor the about box within 60 s)");
      break;
    }
    if (probe) {
      // The mark on top of a box a message opened is closed first; what is
      // left is every box there is, and a new mark follows its closing.
      Press(probe, IDOK);
      posted = false;
      HWND ignored = nullptr;
      const std::vector<HWND> boxes = BoxesBesideProbe(p, &ignored);
      box = boxes.empty() ? nullptr : boxes.front();
    }
    if (!box) break;
    seen.push_back(Caption(box) + L": " + ChildTexts(box));
    Press(box, IDOK);
  }
  return seen;
}

bool SaveAsAndClose(Program& p, HWND view, const std::wstring& file) {
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  if (!AnswerFileDialog(p, L"Save layout as", file, nullptr)) return false;
  if (!WaitFor(10000, [&] { return Exists(file); })) return false;
  // The title names the file once the save is done.
  WaitFor(1000, [&] { return Contains(Caption(view), file); });
  CloseProgram(p);
  return true;
}

// Opens recent entry n (CMD_RECENT_FIRST + n) and waits until the view's title
// names the file; the menus of another process cannot be read under Wine,
// so the entries are checked by what they open.
bool OpenRecent(HWND view, int n, const std::wstring& path) {
  PostMessageW(view, WM_COMMAND, WPARAM(CMD_RECENT_FIRST + n), 0);
  return WaitFor(10000, [&] { return Caption(view).find(path) != std::wstring::npos; });
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Presses a button of a dialog as a click would (radio buttons and check
// boxes change their state).
void Click(HWND d, int id) { SendMessageW(GetDlgItem(d, id), BM_CLICK, 0, 0); }

// Ends the dialog with the button's command and waits until it is gone.
bool Press(HWND d, int id) {
  PostMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(d, id)));
  return WaitFor(10000, [&] { return !IsWindow(d); });
}

std::wstring ItemText(HWND d, int id) {
  wchar_t buf[512] = {};
  GetDlgItemTextW(d, id, buf, 512);
  return buf;
}

std::wstring CursorCell(const Program& p, HWND view) {
  PostMessageW(view, WM_COMMAND, CMD_GOTO_POSITION, 0);
  HWND d = WaitDialog(p, L"Go to a position");
  if (!d) return L"(no dialog)";
  const std::wstring cell = ItemText(d, POS_GO_X) + L"," + ItemText(d, POS_GO_Y);
  Press(d, IDCANCEL);
  return cell;
}

std::wstring ListText(HWND d, int row) {
  wchar_t buf[512] = {};
  SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETTEXT, WPARAM(row), LPARAM(buf));
  return buf;
}

std::wstring TrainRowState(const std::wstring& row) {
  return row.size() >= 16 ? row.substr(row.size() - 16, 2) : L"  ";
}

int Rows(HWND d) { return int(SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCOUNT, 0, 0)); }

int DefaultButton(HWND d) { return LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0)); }

// Waits for the numbered message box, checks it names nothing else, and
// closes it with OK.
bool AcknowledgeBox(const Program& p, const wchar_t* number) {
  HWND box = WaitCaption(p, number, 10000);
  if (!box) return false;
  return Press(box, IDOK);
}

// A dialog of the program whose caption contains title; waits for a
// window that is not the one given (a dialog opened again).
HWND WaitDialog(const Program& p, const wchar_t* title, HWND old) {
  HWND found = nullptr;
  WaitFor(20000, [&] {
    for (HWND w : Windows(p, L"#32770")) {
      if (w == old || !Contains(Caption(w), title)) continue;
      found = w;
      return true;
    }
    return false;
  });
  return found;
}

HWND WaitView(const Program& p) {
  HWND view = nullptr;
  WaitFor(60000, [&] {
    std::vector<HWND> v = Windows(p, kViewClass);
    if (v.empty()) return false;
    view = v[0];
    return true;
  });
  return view;
}

size_t CountColour(const std::vector<unsigned>& px, unsigned colour) {
  size_t n = 0;
  for (unsigned p : px) n += p == colour;
  return n;
}

// A rectangle of a window's whole area (caption and menu bar included) in
// window coordinates, as 0x00RRGGBB pixels.
std::vector<unsigned> WindowPixels(HWND w, const RECT& r) {
  HDC dc = GetWindowDC(w);
  std::vector<unsigned> px = DcPixels(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
  ReleaseDC(w, dc);
  return px;
}

// A COLORREF as the 0x00RRGGBB of the pixel reads.
unsigned Rgb(COLORREF c) { return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c); }

// The first view is centred on cell (16384, 16384) from origin 0 at scale 1:
// the origin becomes the cell less half the view plus one.
POINT CellPixel(HWND view, int x, int y) {
  RECT r;
  GetClientRect(view, &r);
  const int cols = (r.right + 31) / 32, rows = (r.bottom + 15) / 16;
  const int ox = 16384 - cols / 2 + 1, oy = 16384 - rows / 2 + 1;
  return POINT{(x - ox) * 32 + 16, (y - oy) * 16 + 8};
}

void Key(HWND view, WPARAM key) {
  PostMessageW(view, WM_KEYDOWN, key, 1);
  PostMessageW(view, WM_KEYUP, key, 0xC0000001);
}

void Click(HWND w, UINT down, UINT up, POINT at, WPARAM keys) {
  PostMessageW(w, down, keys, MAKELPARAM(at.x, at.y));
  PostMessageW(w, up, 0, MAKELPARAM(at.x, at.y));
}

// The pixels of one cell of the view.
std::vector<unsigned> CellPixels(HWND view, POINT centre) {
  int w, h;
  const std::vector<unsigned> all = Pixels(view, &w, &h);
  std::vector<unsigned> cell;
  for (int y = centre.y - 8; y < centre.y + 8; ++y)
    for (int x = centre.x - 16; x < centre.x + 16; ++x)
      cell.push_back(x >= 0 && y >= 0 && x < w && y < h ? all[size_t(y) * w + x] : 0);
  return cell;
}

bool CellChanges(HWND view, POINT centre, const std::vector<unsigned>& before) {
  return WaitFor(10000, [&] { return Differences(before, CellPixels(view, centre)) > 16; });
}

void DoubleClick(HWND view, POINT at) {
  PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  PostMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

POINT At(int x, int y) { return POINT{x * 32 + 16, y * 16 + 8}; }

void Settle() { WaitScreenStill(1500); }

bool Checked(HWND d, int id) { return SendDlgItemMessageW(d, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

HWND OpenDialog(const Program& p, HWND view, int command, const wchar_t* title, HWND old) {
  PostMessageW(view, WM_COMMAND, WPARAM(command), 0);
  return WaitDialog(p, title, old);
}

int StartTestLayout() {
  const int fresh = Test_FreshProgram();
  if (fresh != 0) return fresh;
  Fio_InitBuffers();
  return 0;
}

int WriteTestLayout(const std::wstring& dir, const wchar_t* name) {
  const std::wstring file = name;
  for (size_t i = 0; i <= file.size(); ++i) LayoutFileName[i] = i < file.size() ? wch(file[i]) : 0;
  const wstr folder(dir.begin(), dir.end());
  Fio_SetFolderPath(FOLDER_LAYOUTS, folder.c_str());
  return Lay_WriteFile(folder.c_str(), nullptr);
}

::testing::AssertionResult LayoutLoads(const std::wstring& dir, const char16_t* name) {
  const int start = StartTestLayout();
  if (start != 0) return ::testing::AssertionFailure() << "the grid did not start: " << start;
  const wstr folder(dir.begin(), dir.end());
  Fio_SetFolderPath(FOLDER_LAYOUTS, folder.c_str());
  const int loaded = Lay_LoadFile(name);
  if (loaded == LAY_LOAD_OK || loaded == LAY_LOAD_WARNINGS) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the load ended with " << loaded;
}

void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> in;
  for (int up = 0; up < 2; ++up)
    for (size_t i = 0; i < keys.size(); ++i) {
      INPUT k = {};
      k.type = INPUT_KEYBOARD;
      k.ki.wVk = keys.begin()[up ? keys.size() - 1 - i : i];
      k.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      in.push_back(k);
    }
  SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

void WriteAlarmLayout(const std::wstring& dir, const wchar_t* name, int mark, const char16_t* markName) {
  Wire_InstallHooks();
  ASSERT_EQ(0, Grid_Init());
  Fio_InitBuffers();
  Lay_ClearLayout();
  ASSERT_EQ(1, Grid_SetCell(16384, 16384, 0, 1));
  Ewin_ClearMarks();
  const PackedWeekTime monday0001 = 1u << 24 | 0u << 16 | 1u << 8;
  ASSERT_EQ(0, Ewin_SetMark(mark, 16390, 16392, monday0001, markName, 0));
  Clk_Reset();
  g_simClock.second = 50;
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  Ewin_ClearMarks();
  Clk_Reset();
  Grid_Clear();
}

bool LoadProgramTexts(const std::wstring& dir) {
  Wire_InstallHooks();
  Fio_InitBuffers();
  Lng_Init();
  const std::wstring lng = dir + L"orba.lng";
  return Lng_LoadFile(wstr(lng.begin(), lng.end()).c_str(), 1) == 0;
}

HWND OpenTrainTable(const Program& p, HWND view) {
  PostMessageW(view, WM_COMMAND, CMD_TRAIN_TABLE, 0);
  HWND filter = WaitDialog(p, L"Train table");
  if (!filter || !Press(filter, IDOK)) return nullptr;
  return WaitDialog(p, L"Train table (");
}

std::wstring ClockTime(const Program& p, HWND view) {
  HWND d = OpenDialog(p, view, CMD_SET_CLOCK, L"Set the clock");
  if (!d) return L"";
  auto trim = [](std::wstring s) { return s.erase(0, s.find_first_not_of(L' ')); };
  const std::wstring t = trim(ItemText(d, CLK_ID_FIELD_FIRST)) + L":" + trim(ItemText(d, CLK_ID_FIELD_FIRST + 1));
  Press(d, IDCANCEL);
  return t;
}
