// Start and exit of the program as a user sees them, under Windows or Wine:
//   start: process creation to the first painted view (orbasim /Q /STOP),
//          beside the same for a minimal program that opens one window and
//          paints it (minwin_win32.cpp), and for the same minimal program
//          opening a window of the view's client size and painting it from
//          one frame of fresh memory of that size (the floor of the fresh
//          memory such a view touches), once in a plain frame and once in a
//          frame like the view's (both scroll bars, a menu bar), the four
//          interleaved run by run so that all see the same load;
//   exit:  the frame's close (no question asked, no running-time notice) to
//          the end of the process.
// Each run starts in a fresh copy of the program folder. Medians are printed
// with the ratios of the starts.
//
//   orba_startexit [RUNS]        (default 5; run from the program folder)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring Folder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

double Ms(const LARGE_INTEGER& from) {
  LARGE_INTEGER now, f;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&f);
  return double(now.QuadPart - from.QuadPart) * 1000.0 / double(f.QuadPart);
}

void CopyMatching(const std::wstring& from, const std::wstring& to, const wchar_t* pattern) {
  WIN32_FIND_DATAW f;
  HANDLE h = FindFirstFileW((from + pattern).c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileW((from + f.cFileName).c_str(), (to + f.cFileName).c_str(), FALSE);
  } while (FindNextFileW(h, &f));
  FindClose(h);
}

// A copy of the program folder whose settings end the program at the close
// without the running-time notice.
std::wstring CopyFolder(int run) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring dir = std::wstring(temp) + L"orba_startexit" + std::to_wstring(run) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  CreateDirectoryW((dir + L"sound").c_str(), nullptr);
  const std::wstring src = Folder();
  CopyMatching(src, dir, L"orba*.exe");
  CopyMatching(src, dir, L"orba.*");
  CopyMatching(src + L"sound\\", dir + L"sound\\", L"*");
  HANDLE f = CreateFileW((dir + L"orba.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const char ini[] = "[ORBA_385]\r\nEndeF=q\r\n";
  DWORD n = 0;
  WriteFile(f, ini, sizeof ini - 1, &n, nullptr);
  CloseHandle(f);
  return dir;
}

struct Find {
  DWORD pid;
  const wchar_t* cls;
  HWND found;
};

BOOL CALLBACK FindWindowOf(HWND w, LPARAM lp) {
  Find* f = reinterpret_cast<Find*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[128];
  if (pid != f->pid || !IsWindowVisible(w) || !GetClassNameW(w, cls, 128) || lstrcmpW(cls, f->cls) != 0) return TRUE;
  f->found = w;
  return FALSE;
}

HWND WindowOf(DWORD pid, const wchar_t* cls) {
  Find f = {pid, cls, nullptr};
  EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// The client area as pixels, read from the screen as the end-to-end tests
// read them; with band, only the eighth of its rows around the middle.
std::vector<unsigned> Pixels(HWND w, bool band = false) {
  std::vector<unsigned> px;
  RECT r;
  if (!GetClientRect(w, &r) || r.right < 1 || r.bottom < 1) return px;
  const int top = band ? r.bottom * 7 / 16 : 0;
  const int rows = band ? std::max(1, int(r.bottom) / 8) : int(r.bottom);
  HDC dc = GetDC(w);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = r.right;
  bi.bmiHeader.biHeight = -rows;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, r.right, rows, dc, 0, top, SRCCOPY);
  GdiFlush();
  px.assign(static_cast<unsigned*>(bits), static_cast<unsigned*>(bits) + r.right * rows);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(w, dc);
  return px;
}

// Painted: eight colours or more in the band across the middle. Both
// programs paint their whole client at once; a whole client read from the
// screen took 250-600 ms for the program's view under Wine, and while it ran
// the display server kept the starting program's own drawing waiting.
bool Painted(HWND w) {
  const std::vector<unsigned> px = Pixels(w, true);
  std::vector<unsigned> seen;
  for (size_t i = 0; i < px.size() && seen.size() < 8; i += 7)
    if (std::find(seen.begin(), seen.end(), px[i] & 0xFFFFFF) == seen.end()) seen.push_back(px[i] & 0xFFFFFF);
  return seen.size() >= 8;
}

// The command posted to the view, timed until a tenth of its pixels changed.
// A whole view read from the screen takes longer than the repaint itself
// under Wine, so only a band across its middle is watched: a zoom changes
// every part of the view.
double Repaint(HWND view, int command) {
  const std::vector<unsigned> before = Pixels(view, true);
  LARGE_INTEGER t0;
  QueryPerformanceCounter(&t0);
  PostMessageW(view, WM_COMMAND, WPARAM(command), 0);
  while (Ms(t0) < 10000) {
    const std::vector<unsigned> now = Pixels(view, true);
    if (now.empty() || now.size() != before.size()) continue;
    size_t changed = 0;
    for (size_t i = 0; i < now.size(); ++i) changed += now[i] != before[i];
    if (changed * 10 >= now.size()) return Ms(t0);
  }
  return -1;
}

struct Run {
  double start = -1, exit = -1, zoom2 = -1, zoom4 = -1, zoom1 = -1;
  RECT client = {};  // of the painted window
};

// The picture zoom commands: 2 and 4 from the start's 1 (their pictures are
// decoded at the first switch), then back to 1 (theirs go).
enum { ZOOM_2 = 347, ZOOM_4 = 346, ZOOM_1 = 348 };

// Starts the command line in dir, times it to its first painted window of
// the class painted, with zoom the first switches to zoom 2 and 4, then
// closes the window of the class closed and times the end of the process.
Run Measure(const std::wstring& dir, const std::wstring& line, const wchar_t* painted, const wchar_t* closed,
            bool zoom) {
  Run run;
  std::vector<wchar_t> buf(line.begin(), line.end());
  buf.push_back(0);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  LARGE_INTEGER t0;
  QueryPerformanceCounter(&t0);
  if (!CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) return run;
  for (;;) {
    HWND w = WindowOf(pi.dwProcessId, painted);
    if (w && Painted(w)) {
      run.start = Ms(t0);
      GetClientRect(w, &run.client);
      break;
    }
    if (Ms(t0) > 60000 || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
    Sleep(2);
  }
  HWND close = WindowOf(pi.dwProcessId, closed);
  if (run.start >= 0 && zoom) {
    HWND view = WindowOf(pi.dwProcessId, painted);
    Sleep(500);
    run.zoom2 = Repaint(view, ZOOM_2);
    Sleep(300);
    run.zoom4 = Repaint(view, ZOOM_4);
    Sleep(300);
    run.zoom1 = Repaint(view, ZOOM_1);
  }
  if (run.start >= 0 && close) {
    // Settled first, so that the close is timed on its own.
    Sleep(500);
    LARGE_INTEGER t1;
    QueryPerformanceCounter(&t1);
    PostMessageW(close, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0) run.exit = Ms(t1);
  }
  if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  std::vector<double> progStart, progExit, minStart, minExit, floorStart, viewStart, zoom2, zoom4, zoom1;
  const std::wstring minwin = L"\"" + Folder() + L"orba_minwin.exe\"";
  for (int i = 0; i < runs; ++i) {
    const std::wstring dir = CopyFolder(i);
    const Run m = Measure(Folder(), minwin, L"OrbaMinWin", L"OrbaMinWin", false);
    const Run p = Measure(dir, L"\"" + dir + L"orbasim.exe\" /Q /STOP", L"VQ_ORBAW32_3853_Edit",
                          L"VQ_ORBAW32_3853_Status", true);
    Run f, v;
    if (p.start >= 0) {
      const std::wstring size = L" " + std::to_wstring(p.client.right) + L" " + std::to_wstring(p.client.bottom);
      f = Measure(Folder(), minwin + size, L"OrbaMinWin", L"OrbaMinWin", false);
      v = Measure(Folder(), minwin + size + L" view", L"OrbaMinWin", L"OrbaMinWin", false);
    }
    printf("run %d: minimal window %.1f ms, exit %.1f ms; at the view's size %ldx%ld %.1f ms, in the view's frame "
           "%.1f ms; orbasim first view %.1f ms, zoom 2 %.1f ms, zoom 4 %.1f ms, back to 1 %.1f ms, exit %.1f ms\n",
           i, m.start, m.exit, long(p.client.right), long(p.client.bottom), f.start, v.start, p.start, p.zoom2,
           p.zoom4, p.zoom1, p.exit);
    fflush(stdout);
    if (m.start >= 0) minStart.push_back(m.start);
    if (m.exit >= 0) minExit.push_back(m.exit);
    if (f.start >= 0) floorStart.push_back(f.start);
    if (v.start >= 0) viewStart.push_back(v.start);
    if (p.start >= 0) progStart.push_back(p.start);
    if (p.exit >= 0) progExit.push_back(p.exit);
    if (p.zoom2 >= 0) zoom2.push_back(p.zoom2);
    if (p.zoom4 >= 0) zoom4.push_back(p.zoom4);
    if (p.zoom1 >= 0) zoom1.push_back(p.zoom1);
  }
  const double ms = Median(minStart), fs = Median(floorStart), vs = Median(viewStart), ps = Median(progStart);
  printf("median: minimal window %.1f ms (exit %.1f ms), at the view's size %.1f ms, in the view's frame %.1f ms, "
         "orbasim first view %.1f ms (exit %.1f ms); start ratio %.2f against the minimal window, %.2f against it at "
         "the view's size, %.2f in the view's frame; first switch to zoom 2 %.1f ms, to zoom 4 %.1f ms, back to zoom 1 "
         "%.1f ms\n",
         ms, Median(minExit), fs, vs, ps, Median(progExit), ms > 0 ? ps / ms : -1.0, fs > 0 ? ps / fs : -1.0,
         vs > 0 ? ps / vs : -1.0, Median(zoom2), Median(zoom4), Median(zoom1));
  return progStart.size() == size_t(runs) && progExit.size() == size_t(runs) ? 0 : 1;
}
