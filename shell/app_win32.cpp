// Windows half of start-up and the frame: the entry, the window classes,
// the frame, title and clock windows, the message loop, the message-filter
// hook and the four timing threads. Decisions live in the portable shell
// (app.cpp, cmdline.cpp, pace.cpp, startlay.cpp); this file turns messages
// into calls.
#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>
#include <windowsx.h>

#include "platform/dfw.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/mcs.h"
#include "operation/clock.h"
#include "operation/sndcat.h"
#include "operation/trn.h"
#include "platform/clip.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/osui.h"
#include "platform/print.h"
#include "platform/stime.h"
#include "platform/str.h"
#include "platform/tim.h"
#include "render/clkpaint.h"
#include "render/cursor.h"
#include "render/dc.h"
#include "render/disp.h"
#include "render/font.h"
#include "render/map.h"
#include "render/pal.h"
#include "render/status.h"
#include "render/title.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/help.h"
#include "shell/cfg.h"
#include "shell/cmd.h"
#include "shell/cmdmouse.h"
#include "shell/file.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/menu.h"
#include "platform/msgbox.h"
#include "shell/shell_win32.h"
#include "shell/vwin.h"

static inline const wchar_t* App_Wide(const wch* s) { return reinterpret_cast<const wchar_t*>(s); }
static inline wchar_t* App_Wide(wch* s) { return reinterpret_cast<wchar_t*>(s); }

static HWND Frame(void) { return static_cast<HWND>(g_appFrame); }

// ---------------------------------------------------------------- process state
static HANDLE g_mutex;
static HACCEL g_accel;
static HHOOK g_hook;
static HWND g_titleWindow;
HWND g_appTooltip;
static HWND g_clockWindow;
HWND g_appPanelScroll[3];  // panel fields 3, 6 and 39
static int g_shutdownDone;

// Start-up choices of the command line.
static wch g_programPath[APP_PATH_MAX];
static wch g_layoutFile[APP_PATH_MAX];
static wch g_settingsPath[APP_PATH_MAX];
static int g_switches;
static int g_firstScale;
static i32 g_titleNumber = -1;


// ---------------------------------------------------------------- timing threads
// Each thread sleeps its period and then only sends or posts, sets a flag or
// counts; all model work runs on the main thread. Stopping sets the quit
// flag and waits while the main thread keeps answering sent messages, since
// the tick thread may be inside its send at that moment.
struct AppTimer {
  DWORD period;
  HANDLE thread;
  volatile LONG quit;
  volatile LONG suspended;  // 1 while drawing is suspended (animation and blink only)
};
enum { TIMER_TICK, TIMER_ANIMATION, TIMER_BLINK, TIMER_AUTOSAVE, TIMERS };
// The frame's one window timer: the work that waits for the first paints
// (the timing threads among it). Its message comes only when no window
// waits for its paint, and not before the program has waited for input once
// after the first view opened: under Wine a frame the paint thread drew
// reaches the screen only then.
enum { APP_LATE_START_TIMER = 1, APP_LATE_START_MS = 250 };
static AppTimer g_timers[TIMERS] = {{20, 0, 0, 0}, {50, 0, 0, 0}, {100, 0, 0, 0}, {1000, 0, 0, 0}};
// Set when the timers stop: each thread waits its period on it rather than
// sleeping, so that stopping never waits out a period (a whole second for
// the auto-save count).
static HANDLE g_timersQuit;

static unsigned App_TimerRun(void* arg) {
  AppTimer* t = static_cast<AppTimer*>(arg);
  const int which = int(t - g_timers);
  while (!t->quit) {
    if (g_timersQuit) Os_WaitForSingleObject(g_timersQuit, t->period);
    else Os_Sleep(t->period);
    if (t->quit) break;
    if (t->suspended) continue;
    switch (which) {
      case TIMER_TICK: {
        HWND f = Frame();
        DWORD_PTR result;
        // A send waits until the frame has handled the tick, so ticks never
        // pile up; the time-out only keeps the thread able to see its quit
        // flag should the main thread be gone.
        if (f) SendMessageTimeoutW(f, WM_APP_TICK, 0, 0, SMTO_NORMAL, 5000, &result);
        break;
      }
      // Single words the main thread writes: a stale read only shifts one
      // request by a period.
      case TIMER_ANIMATION:
        if (Mcs_GetAnimationWord()) g_appAnimationRequest = 1;
        break;
      case TIMER_BLINK:
        if (Mcs_GetAnimationWord() && !Disp_GetDisplayPause()) g_appBlinkCount = g_appBlinkCount + 1;
        break;
      case TIMER_AUTOSAVE: {
        // An interval in simulated seconds is counted by the steps instead.
        u32 options;
        File_GetAutoSave(nullptr, &options);
        if (!(options & FILE_AUTO_SIMULATED)) AutoSaveCountdown = AutoSaveCountdown - 1;
        break;
      }
    }
  }
  return 0;
}

// The viewer never stores a layout: it has no auto-save and no countdown.
#ifdef ORBA_VIEWER
enum { TIMERS_STARTED = TIMER_AUTOSAVE };
#else
enum { TIMERS_STARTED = TIMERS };
#endif

static int App_StartTimers(void) {
  if (!g_timersQuit) g_timersQuit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  else ResetEvent(g_timersQuit);
  // A suspension of drawing made before the threads started stands.
  for (int i = 0; i < TIMERS_STARTED; ++i) {
    AppTimer& t = g_timers[i];
    t.quit = 0;
    t.thread = static_cast<HANDLE>(Os_StartThread(App_TimerRun, &t, 0));
    if (!t.thread) return 0;
    Os_SetThreadPriority(t.thread, THREAD_PRIORITY_BELOW_NORMAL);
    Os_ResumeThread(t.thread);
  }
  return 1;
}

// Waits for a thread while answering the messages other threads send to
// this one.
static void App_WaitPumping(HANDLE h) {
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_SENDMESSAGE);
    if (r != WAIT_OBJECT_0 + 1) break;
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

static void App_StopTimers(void) {
  for (AppTimer& t : g_timers) t.quit = 1;
  if (g_timersQuit) SetEvent(g_timersQuit);
  for (AppTimer& t : g_timers) {
    if (!t.thread) continue;
    App_WaitPumping(t.thread);
    Os_CloseHandle(t.thread);
    t.thread = nullptr;
  }
  if (g_timersQuit) Os_CloseHandle(g_timersQuit);
  g_timersQuit = nullptr;
}

static int g_appDrawingSuspended;

int App_DrawingSuspended(void) { return g_appDrawingSuspended > 0; }

int App_PostSoundRequest(u32 wParam, u32 lParam) {
  return Frame() && Os_PostMessage(Frame(), WM_APP_SOUND, wParam, lParam) ? 1 : 0;
}

// A sound request plays unless the user is waiting for an answer to input;
// the end of a sound closes its device.
static LRESULT App_OnSoundRequest(WPARAM wp, LPARAM lp) {
  if (!Os_GetInputState()) Snd_Play(u32(wp), u32(lp));
  return 0;
}

void App_SuspendDrawing(int mode) {
  if (mode == 0) g_appDrawingSuspended++;
  else if (mode == 1 && g_appDrawingSuspended > 0) g_appDrawingSuspended--;
  if (mode == 0) {
    g_timers[TIMER_ANIMATION].suspended = 1;
    g_timers[TIMER_BLINK].suspended = 1;
    Vwin_SuspendPresent(0);
  } else if (mode == 1) {
    Vwin_SuspendPresent(1);
    g_timers[TIMER_ANIMATION].suspended = 0;
    g_timers[TIMER_BLINK].suspended = 0;
  }
}

// ---------------------------------------------------------------- platform half
int App_PlatformProcessorClass(void) {
  SYSTEM_INFO si;
  Os_GetSystemInfo(&si);
  const WORD arch = si.wProcessorArchitecture;
  if (arch != PROCESSOR_ARCHITECTURE_INTEL) return 1000;
  if (si.wProcessorLevel <= 3) return 386;
  if (si.wProcessorLevel == 4) return 486;
  return 586;
}

void App_PlatformStopBox(const wch* text, const wch* caption) {
  ++g_appModalDepth;
  Os_MessageBox(nullptr, text, caption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  --g_appModalDepth;
}

int App_PlatformInputPending(void) { return HIWORD(Os_GetQueueStatus(0x27)) != 0; }

static void App_PaintFrameRate(void);
static void App_OnFrameMoved(void);

// ---------------------------------------------------------------- classes
static ATOM App_RegisterClass(const WNDCLASSEXW& base, const wchar_t* name, WNDPROC proc, UINT style, int menu) {
  WNDCLASSEXW wc = base;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszMenuName = menu ? MAKEINTRESOURCEW(menu) : nullptr;
  wc.lpszClassName = name;
  return Os_RegisterClassEx(&wc);
}

int App_RegisterClasses(void* instance) {
  // The icons are loaded once for all the classes: each load is a decode
  // on the way to the first window.
  WNDCLASSEXW base;
  ZeroMemory(&base, sizeof base);
  base.cbSize = sizeof base;
  base.hInstance = static_cast<HINSTANCE>(instance);
  base.hIcon = LoadIconW(base.hInstance, MAKEINTRESOURCEW(IDI_ORBA_LARGE));
  base.hIconSm =
      static_cast<HICON>(LoadImageW(base.hInstance, MAKEINTRESOURCEW(IDI_ORBA_SMALL), IMAGE_ICON, 16, 16, 0));
  return App_RegisterClass(base, ORBA_CLASS_FRAME, StatusWndProc, 0x23, 0) &&
         App_RegisterClass(base, ORBA_CLASS_VIEW, EditWndProc, 0x2028, IDM_VIEW_MENU) &&
         App_RegisterClass(base, ORBA_CLASS_INFOBOX, InfoBoxWndProc, 0xA20, 0) &&
         App_RegisterClass(base, ORBA_CLASS_TITLE, TitelWndProc, 0x220, 0) &&
         App_RegisterClass(base, ORBA_CLASS_CLOCK, UhrWndProc, 0x20, 0);
}

// ---------------------------------------------------------------- start-up
static HWND App_CreatePanelScroll(HWND frame, int field, DWORD style) {
  i32 y, w, h;
  const i32 x = Map_GetFieldRect(field, &y, &w, &h);
  return Os_CreateWindowEx(0, L"scrollbar", nullptr, WS_CHILD | WS_VISIBLE | style, x, y, w, h, frame, nullptr,
                           nullptr);
}

// Folders: the current directory for the data folders, the program's own
// folder for the program and its files.
static void App_SetFolders(void) {
  wch cwd[APP_PATH_MAX];
  if (Os_GetCwd(cwd, APP_PATH_MAX - 1) == 0) {
    const i32 n = Str_Len(cwd);
    if (n && cwd[n - 1] != u'\\') {
      cwd[n] = u'\\';
      cwd[n + 1] = 0;
    }
    for (int f = FOLDER_LAYOUTS; f <= FOLDER_SCRIPTS; ++f) Fio_SetFolderPath(f, cwd);
  }
  // The settings file named on the command line: its folder and its name.
  if (g_settingsPath[0]) Cfg_SetPath(g_settingsPath);
  wch prog[APP_PATH_MAX];
  if (Os_GetProgramFolder(prog, APP_PATH_MAX) == 0) Fio_SetFolderPath(FOLDER_PROGRAM, prog);
}

// The settings, once every module can take its values; language files the
// settings name in place of the defaults are loaded in their place.
static void App_ReadSettings(void) {
  Cfg_Startup();
  // A named file that fails to load leaves the default's texts, and its name
  // goes back to the default so that the settings say what is in use.
  static const wch* const kDefaults[2] = {u"orba.lng", u"orba.lnv"};
  for (int which = 0; which < 2; ++which)
    if (Str_CompareEx(Cfg_LanguageFile(which), kDefaults[which], STR_CMP_NOCASE) != 0 &&
        Lng_LoadFile(Cfg_LanguageFile(which), 1 - which) != 0)
      Cfg_SetLanguageFile(which, kDefaults[which]);
}

static void App_CreateTitle(void) {
  // The client area takes the picture's size, so that a picture larger than
  // the classic 192 x 256 is shown whole rather than cut.
  i32 pw = 192, ph = 256;
  if (Disp_TitlePixels(&pw, &ph) == nullptr || pw < 1 || ph < 1) pw = 192, ph = 256;
  const int cw = Os_GetSystemMetrics(SM_CXFIXEDFRAME), ch = Os_GetSystemMetrics(SM_CYFIXEDFRAME);
  const int w = 2 * cw + pw, h = Os_GetSystemMetrics(SM_CYCAPTION) + 2 * ch + ph;
  RECT area;
  Os_GetClientRect(Os_GetDesktopWindow(), &area);
  area.bottom -= 28;
  const int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
  g_titleWindow =
      Os_CreateWindowEx(0, ORBA_CLASS_TITLE, u"", WS_POPUP | WS_CAPTION, x, y, w, h, Frame(), nullptr, nullptr);
  if (g_titleWindow) {
    Os_ShowWindow(g_titleWindow, SW_SHOW);
    Os_UpdateWindow(g_titleWindow);
  }
}

// The cell the first view shows: the cursor a layout given on the command
// line remembered, else the start layout's middle when it was built, else
// where the layout left the view.
static i32 g_firstCellX = -1, g_firstCellY = -1, g_firstLevel = 0;

static void App_OpenFirstView(void) {
  Os_ShowWindow(Frame(), SW_SHOW);
  const int slot = Vwin_FirstFreeSlot();
  const int made = g_firstCellX >= 0 ? Vwin_CreateOnCell(g_firstScale, g_firstCellX, g_firstCellY, g_firstLevel)
                                     : Vwin_Create(g_firstScale);
  if (made == 0) Vwin_Activate(slot);
}

// The frame window, its panel scroll bars, the message hook and the
// simulation's semaphore. 0 when one of them cannot be made. The timing
// threads start later (App_LateStart).
static int App_CreateFrame(void) {
  const int height = Os_GetSystemMetrics(SM_CYCAPTION) + 2 * Os_GetSystemMetrics(SM_CYFIXEDFRAME) + 80;
  HWND frame = Os_CreateWindowEx(0, ORBA_CLASS_FRAME, u"", 0xCA0000, CW_USEDEFAULT, CW_USEDEFAULT, 800, height, nullptr,
                                 nullptr, nullptr);
  if (!frame) return 0;
  g_appFrame = frame;
  Clip_SetWindow(frame);
  Snd_DevSetNotifyWindow(frame);
  g_vwinFrameHooks.frameRateChanged = App_PaintFrameRate;
  g_vwinFrameHooks.frameMoved = App_OnFrameMoved;
  Map_SetStatusWindow(frame);
  g_appPanelScroll[0] = App_CreatePanelScroll(frame, 3, SBS_VERT);
  g_appPanelScroll[1] = App_CreatePanelScroll(frame, 6, SBS_HORZ);
  g_appPanelScroll[2] = App_CreatePanelScroll(frame, 39, SBS_VERT);
  if (!g_appPanelScroll[0] || !g_appPanelScroll[1] || !g_appPanelScroll[2]) return 0;
  StartupLanguage = App_LanguageOfLangId(Os_GetUserDefaultLangID());
  g_hook = Os_SetWindowsHook(WH_MSGFILTER, FilterFunc);
  if (!g_hook) return 0;
  g_simSemaphore = Os_CreateSemaphore(0, 1);
  if (!g_simSemaphore) return 0;
  App_ResetPacing();
  return 1;
}

// The layout the command line names, loaded; the first view then opens
// on its cursor.
static void App_LoadStartFile(void) {
  // A name without a folder is the working folder's, whatever layouts
  // folder the settings named.
  wch path[APP_PATH_MAX], cwd[APP_PATH_MAX];
  Str_Copy(path, g_layoutFile);
  if (!Str_FindChar(g_layoutFile, u'\\') && !Str_FindChar(g_layoutFile, u':') && Os_GetCwd(cwd, APP_PATH_MAX) == 0 &&
      Str_Len(cwd) + 1 + Str_Len(g_layoutFile) < APP_PATH_MAX) {
    const i32 n = Str_Len(cwd);
    Fmt_Print(path, APP_PATH_MAX, n && cwd[n - 1] == u'\\' ? u"%s%s" : u"%s\\%s", cwd, g_layoutFile);
  }
  const int r = File_Load(path);
  if (r == LAY_LOAD_OK || r == LAY_LOAD_WARNINGS) {
    // The views open after the load: the loaded cursor is shown.
    const MapView& m = g_mapViews[g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS ? g_activeViewSlot : 0];
    g_firstCellX = m.cursorX;
    g_firstCellY = m.cursorY;
    g_firstLevel = m.level;
  }
}

static int App_InitInstance(void* instance) {
  Stime_StartStep("entry");
  g_appInstance = instance;
  g_mutex = Os_CreateMutex(FALSE, ORBA_MUTEX_NAME);
  SecondInstanceFlag = g_mutex && Os_GetLastError() == ERROR_ALREADY_EXISTS;
  Vwin_ClearSlots();
  g_accel = Os_LoadAccelerators(IDA_FRAME);
  if (!App_CreateFrame()) return 0;
  Stime_StartStep("frame window and panel");

  g_switches = App_ParseCommandLine(Os_GetCommandLine(), g_programPath, g_layoutFile, g_settingsPath, &g_firstScale,
                                    &g_titleNumber);
  if (g_switches & APP_SW_ERROR) {
    App_PlatformStopBox(Lng_StartupText(StartupLanguage, 8), Lng_StartupText(StartupLanguage, 7));
    return 0;
  }
  if (!(g_switches & APP_SW_Z)) g_firstScale = 0;
  App_SetFolders();

  Msg_SetFrontEnd(&g_msgFrontEnd);
  const u32 code = App_InitModules();
  if (code != 0 && App_ReportStartError(code)) return 0;
  App_ReadSettings();
  Stime_StartStep("settings");
  App_ReportStartWarnings();
  // The previews of the dialogs and the control panel draw through these.
  Map_CreatePreviewBitmaps();
  Menu_SetWindowTitles(-1);

  if (g_switches & APP_SW_Q) {
    TitleMode = 0;
  } else {
    TitleMode = (g_switches & APP_SW_STOP) ? 2 : 1;
    // A title picture that cannot be read leaves no title window; the start
    // then goes on as without one.
    if (Disp_LoadTitlePicture(g_titleNumber) >= 0)
      App_CreateTitle();
    if (!g_titleWindow) TitleMode = 0;
  }
  if (!(g_switches & APP_SW_N)) {
    if (App_BuildStartLayout() == 0) {
      g_firstCellX = 16384;
      g_firstCellY = 16384;
    }
    App_BuildStartTrain();
    Ewin_ClearModified();
    Stime_StartStep("start layout");
  }
  if (g_switches & APP_SW_FILE) App_LoadStartFile();
  // The common controls serve only the panel's tooltips: they come after
  // the first view's first frame (App_LateStart).
  Os_SetTimer(Frame(), APP_LATE_START_TIMER, APP_LATE_START_MS, nullptr);
  g_appRunning = 1;
  // Only the closing of a title window starts the simulation: a start
  // without one (Q, or a title picture that could not be read) leaves it
  // stopped, so the user sees the layout before anything moves.
  if ((g_switches & APP_SW_STOP) || TitleMode != 0) {
    Ewin_RunStop(EWIN_RUN_STOP);
    if (TitleMode != 0) return 1;
  }
  App_OpenFirstView();
  Stime_StartStep("first view opened and composed");
  return 1;
}

void App_CloseTitle(void) {
  const int mode = TitleMode;
  TitleMode = 0;
  if (g_titleWindow) {
    HWND t = g_titleWindow;
    g_titleWindow = nullptr;
    Os_DestroyWindow(t);
  }
  App_OpenFirstView();
  if (mode == 1) Ewin_RunStop(EWIN_RUN_START);
}

// ---------------------------------------------------------------- shutdown
void App_ExitNotice(void) {
  if (!App_ExitMode()) return;
  wch text[400];
  App_ExitNoticeText(App_SecondsRunning(), text, 400);
  ++g_appModalDepth;
  Os_MessageBox(Frame(), text, Lng_GetText(APP_TEXT_PROGRAM), MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
  --g_appModalDepth;
}

// Everything that needs the views runs while they still exist: Windows
// destroys owned windows before their owner's destruction message.
static void App_Shutdown(void) {
  if (g_shutdownDone) return;
  g_shutdownDone = 1;
  g_appRunning = 0;
  Stime_StartStep("exit confirmed");
  // The settings are written first, so that a failure (or a second
  // instance's refusal) is told over the layout as the user left it.
  if (App_ModulesReady() && Cfg_WriteAtExit()) File_SaveSettings();
  Stime_StartStep("exit: settings written");
  // The panel is not hidden here: under Wine a hide of a framed window waits
  // up to 2 s for the window manager (Os_DestroyWindow), while the views,
  // threads and modules go in some tens of milliseconds and the panel with
  // the frame's destruction. With the exit notice it stays behind the box.
  App_SuspendDrawing(0);
  App_ClockWindow(2, nullptr, nullptr, nullptr, nullptr);
  Vwin_CloseAll();
  Stime_StartStep("exit: views closed");
  if (g_appTooltip) Os_DestroyWindow(g_appTooltip);
  g_appTooltip = nullptr;
  if (g_hook) Os_UnhookWindowsHook(g_hook);
  g_hook = nullptr;
  // Before the goodbye box: a help window left open would stand over it.
  Help_Show(HELP_ID_CLOSE_ALL);
  App_StopTimers();
  Stime_StartStep("exit: timers stopped");
  if (g_simSemaphore) Os_CloseHandle(static_cast<HANDLE>(g_simSemaphore));
  g_simSemaphore = nullptr;
  App_ExitNotice();
  Disp_FreeTitlePicture();
  Map_FreePreviewBitmaps();
  App_ReleaseAtExit();
  Stime_StartStep("exit: files closed");
}

// ---------------------------------------------------------------- frame window
// Loading the common controls and making the tooltip window took 40-60 ms
// under Wine before anything was painted. No tooltip can show before the
// panel has been painted and the mouse rested on it for half a second, so
// they wait for the first view's first frame; dialogs and message boxes use
// no common control.
//
// The timing threads wait for it too: under Wine each new thread clears a
// megabyte of fresh stack, and nothing they drive (the simulation's steps,
// the animation, the blinking, the auto-save count) shows before the first
// view. A program that cannot start them ends, as it did when they came
// with the frame.
static void App_LateStart(HWND frame) {
  Os_KillTimer(frame, APP_LATE_START_TIMER);
  if (!g_timers[TIMER_TICK].thread && !App_StartTimers()) {
    Os_DestroyWindow(frame);
    return;
  }
  if (g_appTooltip) return;
  Os_InitCommonControls();
  g_appTooltip = Os_CreateWindowEx(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, frame, nullptr, nullptr);
  Cmd_RegisterPanelTooltips();
  Stime_StartStep("late start: timing threads, common controls and tooltips");
}

static LRESULT App_OnFrameClose(HWND w) {
  // Unsaved changes are saved, dropped or keep the program open, as the
  // user answers.
  if (App_ModulesReady() && !File_AskSaveChanges()) return 0;
  App_Shutdown();
  Os_DestroyWindow(w);
  return 0;
}

static LRESULT App_OnFrameDestroy(void) {
  App_Shutdown();
  if (g_mutex) Os_CloseHandle(g_mutex);
  g_mutex = nullptr;
  g_appFrame = nullptr;
  Clip_SetWindow(nullptr);
  Map_SetStatusWindow(nullptr);
  Os_PostQuitMessage(0);
  return 0;
}

static LRESULT App_OnFrameActivate(HWND w, WPARAM wp) {
  if (LOWORD(wp) != WA_INACTIVE) {
    Vwin_NoteFrameActivated();
    Os_SetFocus(w);
  }
  return 0;
}

// The frame-rate field (panel field 40): "%02i%s" with text 1500.
static void App_PaintFrameRate(void) {
  HWND f = Frame();
  if (!f) return;
  i32 y, w, h;
  const i32 x = Map_GetFieldRect(40, &y, &w, &h);
  HDC dc = Os_GetDC(f);
  if (!dc) return;
  RECT r = {x, y, x + w, y + h};
  HBRUSH b = Os_CreateSolidBrush(Pal_GetColour(32) & 0xFFFFFF);
  if (b) {
    FillRect(dc, &r, b);
    Os_DeleteObject(b);
  }
  wch t[32];
  Fmt_Print(t, 32, u"%02i%s", Vwin_FrameRate(-1), Lng_GetText(APP_TEXT_FPS));
  const int saved = SaveDC(dc);
  HFONT font = static_cast<HFONT>(Font_GetStatusFont());
  if (font) Os_SelectObject(dc, font);
  Os_SetBkMode(dc, TRANSPARENT);
  Os_SetTextColor(dc, Pal_GetColour(34) & 0xFFFFFF);
  Os_SetTextAlign(dc, TA_LEFT | TA_TOP);
  Os_ExtTextOut(dc, x, y, ETO_CLIPPED, &r, t, UINT(Str_Len(t)), nullptr);
  RestoreDC(dc, saved);
  Os_ReleaseDC(f, dc);
}

// The panel's scroll bars follow their fields when the frame changes width.
static void App_OnFrameMoved(void) {
  RECT c;
  if (!Frame() || !Os_GetClientRect(Frame(), &c)) return;
  Map_SetFieldLayout(g_vwinFullWidth, c.right);
  static const int fields[3] = {3, 6, 39};
  for (int i = 0; i < 3; ++i) {
    i32 y, w, h;
    const i32 x = Map_GetFieldRect(fields[i], &y, &w, &h);
    if (g_appPanelScroll[i]) Os_MoveWindow(g_appPanelScroll[i], x, y, w, h, TRUE);
  }
  Cmd_RegisterPanelTooltips();
  Os_InvalidateRect(Frame(), nullptr, FALSE);
}

static LRESULT App_OnPanelMouse(UINT message, LPARAM at) {
  Cmd_PanelClick(int(message), GET_X_LPARAM(at), GET_Y_LPARAM(at));
  return 0;
}

static LRESULT App_OnFramePaint(HWND w) {
  Map_PaintStatusStrip(w);
  Ewin_DrawPalette(nullptr);
  Clk_RedrawAll(nullptr);
  App_PaintFrameRate();
  Ewin_ShowCoordinates(nullptr);
  Ewin_PaintModeIndicators(nullptr);
  Ewin_PaintAlarmField(nullptr);
  for (HWND s : g_appPanelScroll)
    if (s) Os_InvalidateRect(s, nullptr, TRUE);
  return 0;
}

static int App_Modifiers(LPARAM lp) {
  int m = 0;
  if (Os_GetKeyState(VK_CONTROL) < 0) m |= CMD_MOD_CTRL;
  if (Os_GetKeyState(VK_SHIFT) < 0) m |= CMD_MOD_SHIFT;
  if (lp & (1 << 29)) m |= CMD_MOD_ALT;
  return m;
}

static LRESULT App_OnFrameKey(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (wp == VK_SHIFT || wp == VK_CONTROL) return 0;
  if (Cmd_KeyHandler(int(wp), App_Modifiers(lp), 0)) return 0;
  return Os_DefWindowProc(w, msg, wp, lp);
}

static LRESULT App_OnFrameChar(WPARAM wp) {
  const wch c = wch(wp);
  if (c == u'+' || c == u'-' || c == u'=') {
    const int pad = Os_GetKeyState(VK_ADD) < 0 || Os_GetKeyState(VK_SUBTRACT) < 0 || Os_GetKeyState(VK_MULTIPLY) < 0 ||
                    Os_GetKeyState(VK_DIVIDE) < 0;
    int m = 0;
    if (pad) m = (Os_GetKeyState(VK_SHIFT) < 0 ? CMD_MOD_SHIFT : 0) | (Os_GetKeyState(VK_MENU) < 0 ? CMD_MOD_ALT : 0);
    Cmd_KeyHandler(0x100 | c, m, 0);
    return 0;
  }
  const wch u = Lng_FoldLetter(c, 1);
  if (u >= 91) Cmd_KeyHandler(0x100 | u, App_Modifiers(0), 0);
  return 0;
}

int App_OnMouseActivate(void) {
  if (g_appModalDepth > 0) {
    Os_MessageBeep(0);
    return MA_NOACTIVATEANDEAT;
  }
  return MA_ACTIVATE;
}

// The panel's scroll bars: field 3 turns the palette page, field 6 steps
// its variant, field 39 raises and lowers the last view's level.
static LRESULT App_OnPanelScroll(HWND bar, WPARAM wp) {
  int field = -1;
  for (int i = 0; i < 3; ++i)
    if (bar && bar == g_appPanelScroll[i]) field = i == 0 ? 3 : i == 1 ? 6 : 39;
  const int code = LOWORD(wp);
  if (code == SB_LINEUP || code == SB_LINEDOWN) Cmd_PanelScroll(field, code == SB_LINEUP ? -1 : 1);
  return 0;
}

// F1 in a dialog: with Ctrl the dialog's own help (the dispatcher list's
// on the selected message's kind), else its Help button, with Shift the
// help index.
static LRESULT App_DialogHelpKey(HWND dialog) {
  if (Os_GetKeyState(VK_CONTROL) & 0x8000) Os_SendMessage(dialog, WM_COMMAND, DLG_ID_OWN_HELP, 0);
  else if (!(Os_GetKeyState(VK_SHIFT) & 0x8000)) Os_SendMessage(dialog, WM_COMMAND, DLG_ID_HELP, 0);
  else Help_Show(HELP_ID_INDEX);
  return 1;
}

// Keys caught by the filter hook inside dialogs and menus. While the about
// box's ticker runs every key goes to it (and stops the ticker). F1 in a
// menu shows the open popup's help (Shift: the index), in a dialog as
// App_DialogHelpKey says. Other keys caught inside a dialog's loop go to
// the innermost framework dialog (the spin fields, its own keys); a key it
// handles goes no further.
static LRESULT App_OnHookKey(WPARAM code, LPARAM key) {
  HWND dialog = static_cast<HWND>(Dfw_CurrentDialog());
  if (g_appTickerRunning) {
    if (dialog) Os_SendMessage(dialog, WM_APP_DLGKEY, WPARAM(key), 0);
    return 1;
  }
  if (code == MSGF_MENU) {
    if (key != VK_F1) return 0;
    Help_Show((Os_GetKeyState(VK_SHIFT) & 0x8000) ? HELP_ID_INDEX : HELP_ID_CONTEXT);
    return 1;
  }
  if (code != MSGF_DIALOGBOX || !dialog) return 0;
  if (key == VK_F1) return App_DialogHelpKey(dialog);
  return Os_SendMessage(dialog, WM_APP_DLGKEY2, WPARAM(key), 0);
}

LRESULT CALLBACK StatusWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: Os_SetFocus(w); return 0;
    case WM_ACTIVATE: return App_OnFrameActivate(w, wp);
    case WM_PAINT: return App_OnFramePaint(w);
    case WM_CLOSE: return App_OnFrameClose(w);
    case WM_DESTROY: return App_OnFrameDestroy();
    case WM_MOUSEACTIVATE: return App_OnMouseActivate();
    case WM_COMMAND: Cmd_MenuCommand(LOWORD(wp)); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return App_OnFrameKey(w, msg, wp, lp);
    case WM_CHAR: return App_OnFrameChar(wp);
    case WM_VSCROLL:
    case WM_HSCROLL: return App_OnPanelScroll(reinterpret_cast<HWND>(lp), wp);
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return App_OnPanelMouse(msg, lp);
    case WM_ENTERMENULOOP: g_appMenuOpen = 1; return 0;
    case WM_EXITMENULOOP: g_appMenuOpen = 0; return 0;
    // The program's cursors over the panel, and while a dialog is open.
    case WM_SETCURSOR:
      if (LOWORD(lp) != HTCLIENT && !Dfw_IsAnyOpen()) break;
      Cur_OnSetCursor(w, 0);
      return TRUE;
    case WM_MOUSEMOVE: Cur_OnSetCursor(w, 0); return 0;
    case WM_APP_HOOKKEY: return App_OnHookKey(wp, lp);
    case WM_APP_TICK:
      if (App_OnTick()) Os_PostMessage(w, WM_NULL, 0, 0);
      return 0;
    case WM_TIMER:
      if (wp == APP_LATE_START_TIMER) App_LateStart(w);
      return 0;
    case WM_APP_SOUND: return App_OnSoundRequest(wp, lp);
    case MM_MCINOTIFY: Snd_OnPlayEnd(u32(lp)); return 0;
  }
  return Os_DefWindowProc(w, msg, wp, lp);
}

// ---------------------------------------------------------------- message-filter hook
LRESULT CALLBACK FilterFunc(int code, WPARAM wp, LPARAM lp) {
  if (code < 0) return Os_CallNextHook(g_hook, code, wp, lp);
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  if (!m || !Frame()) return 0;
  if ((code == MSGF_DIALOGBOX || code == MSGF_MENU) && m->message == WM_KEYDOWN) {
    const WPARAM k = m->wParam;
    const bool caught = (k >= VK_F1 && k <= VK_F12) || k == VK_INSERT || k == VK_DELETE || k == VK_UP ||
                        k == VK_DOWN || k == VK_PRIOR || k == VK_NEXT || k == VK_HOME || (k >= 'A' && k <= 'Z');
    if (caught) return Os_SendMessage(Frame(), WM_APP_HOOKKEY, WPARAM(code), LPARAM(k));
  }
  // The ticker takes every key, Enter and Escape too, so none closes the box.
  if (g_appTickerRunning && (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN)) {
    Os_SendMessage(Frame(), WM_APP_HOOKKEY, WPARAM(code), LPARAM(m->wParam));
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- title window
static LRESULT App_OnTitlePaint(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = Os_BeginPaint(w, &ps);
  RECT r;
  Os_GetClientRect(w, &r);
  Disp_DrawTitlePicture(dc, 0, 0, r.right, r.bottom);
  Os_EndPaint(w, &ps);
  return 0;
}

LRESULT CALLBACK TitelWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      Os_SetFocus(w);
      Os_SetTimer(w, 1, 15000, nullptr);
      return 0;
    case WM_PAINT: return App_OnTitlePaint(w);
    case WM_DESTROY: Os_KillTimer(w, 1); return 0;
    case WM_TIMER:
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (g_titleWindow == w) App_CloseTitle();
      return 0;
    case WM_MOUSEACTIVATE:
      if (g_titleWindow == w) App_CloseTitle();
      return MA_NOACTIVATEANDEAT;
    case WM_SETCURSOR: Os_SetCursor(Os_LoadCursor(nullptr, IDC_ARROW)); return TRUE;
  }
  return Os_DefWindowProc(w, msg, wp, lp);
}

// ---------------------------------------------------------------- clock window
static void App_RememberClock(HWND w) {
  RECT r;
  Os_GetWindowRect(w, &r);
  g_appClock.x = r.left;
  g_appClock.y = r.top;
  g_appClock.width = r.right - r.left;
  g_appClock.height = r.bottom - r.top;
}

static int App_ShowClock(void) {
  if (g_clockWindow) return 3;
  RECT area;
  Os_SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  // The remembered place, centred only where it lies outside the work area.
  i32 x = g_appClock.x, y = g_appClock.y;
  App_PlaceClock(area.left, area.top, area.right, area.bottom, g_appClock.width, g_appClock.height, &x, &y);
  g_clockWindow = Os_CreateWindowEx(0x188, ORBA_CLASS_CLOCK, u"", 0xCC0000, x, y, g_appClock.width, g_appClock.height,
                                    Frame(), nullptr, nullptr);
  if (!g_clockWindow) return g_appClock.state;
  g_appClock.state = 3;
  Clk_SetClockWindow(g_clockWindow);
  Os_ShowWindow(g_clockWindow, SW_SHOWNOACTIVATE);
  return g_appClock.state;
}

int App_ClockWindow(int mode, i32* x, i32* y, i32* height, i32* width) {
  switch (mode) {
    case 0:
    case 3:
      if (mode == 0 && x && y && height && width) {
        *x = g_appClock.x;
        *y = g_appClock.y;
        *height = g_appClock.height;
        *width = g_appClock.width;
      }
      return App_ShowClock();
    case 1:
    case 2:
      if (g_clockWindow) {
        HWND c = g_clockWindow;
        g_clockWindow = nullptr;
        Os_DestroyWindow(c);
      }
      if (mode == 1) g_appClock.state = 1;
      return g_appClock.state;
    case 4:
      return g_clockWindow ? App_ClockWindow(1, nullptr, nullptr, nullptr, nullptr) : App_ShowClock();
    case 5:
      if (x) g_appClock.x = *x;
      if (y) g_appClock.y = *y;
      if (width) g_appClock.width = *width == -1 ? 140 : *width;
      if (height) g_appClock.height = *height == -1 ? 60 : *height;
      return g_appClock.state;
  }
  return g_appClock.state;
}

LRESULT CALLBACK UhrWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOVE:
    case WM_SIZE:
      App_RememberClock(w);
      Os_InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = Os_BeginPaint(w, &ps);
      Clk_PaintClockWindow(dc);
      Os_EndPaint(w, &ps);
      return 0;
    }
    case WM_CLOSE: App_ClockWindow(1, nullptr, nullptr, nullptr, nullptr); return 0;
    case WM_HELP: Help_Show(CMD_HELP_CLOCK_WINDOW); return TRUE;
    case WM_DESTROY:
      if (g_clockWindow == w) g_clockWindow = nullptr;
      Clk_SetClockWindow(g_clockWindow);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lp) != HTCLIENT && !Dfw_IsAnyOpen()) break;
      Cur_OnSetCursor(w, 0);
      return TRUE;
  }
  return Os_DefWindowProc(w, msg, wp, lp);
}

void* App_ClockWindowHandle(void) { return g_clockWindow; }

void App_RequestExit(void) {
  if (Frame()) Os_PostMessage(Frame(), WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------- edge scrolling
void App_EdgeScroll(int bits) {
  static DWORD last;
  const DWORD now = Os_GetTickCount();
  if (now - last < DWORD(Cur_GetScrollSpeed())) return;
  last = now;
  const int dx = (bits & 1) ? -1 : (bits & 2) ? 1 : 0;
  const int dy = (bits & 4) ? -1 : (bits & 8) ? 1 : 0;
  if (g_activeViewSlot >= 0) Vwin_ScrollCells(g_activeViewSlot, dx, dy);
}

// ---------------------------------------------------------------- message loop
static void App_DispatchMessage(MSG* m) {
  if (Help_PreTranslate(m)) return;
  // Only a key pressed with Alt: F10 alone is a system key too, and goes to
  // its window's key handler rather than to the system menu.
  if (m->message == WM_SYSKEYDOWN && (m->lParam & (1 << 29)) &&
      Cmd_KeyHandler(int(m->wParam), CMD_MOD_ALT, g_activeViewSlot >= 0 ? 1 : 0))
    return;
  if (g_accel && Frame() && TranslateAcceleratorW(Frame(), g_accel, m)) return;
  TranslateMessage(m);
  DispatchMessageW(m);
}

// While the simulation drives the loop, a pass of the step is far shorter
// than a look at the queue under Wine: the loop looks only when it is due.
static int App_RunLoop(void) {
  MSG m;
  AppLook look = {Os_GetTickCount(), 1};
  for (;;) {
    while (App_LoopDrives()) {
      App_IdleStep();
      if (!App_LookDue(&look, Os_GetTickCount())) continue;
      const u64 at = Stime_Now();
      look.found = PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE) != 0;
      Stime_Add(STIME_PEEK, at);
      if (look.found) break;
    }
    // A sent message (a command from another program, the tick) is handled
    // inside this wait without ending it: the tick wakes a loop that should
    // be driving the simulation by then.
    g_appLoopWaits = 1;
    const BOOL got = GetMessageW(&m, nullptr, 0, 0);
    g_appLoopWaits = 0;
    if (got == 0 || got == -1) {
      Stime_StartStep("exit: message loop left");
      return got == 0 ? int(m.wParam) : 0;
    }
    const u64 at = Stime_Now();
    App_DispatchMessage(&m);
    Stime_Add(STIME_MESSAGES, at);
  }
}

int App_WinMain(void* instance) {
  Stime_StartStep("program started");
  int osClass = 0;
  Sys_GetOsClass(&osClass, nullptr);
  if (osClass == 0) {
    UseWideApi = 0;
    App_PlatformStopBox(Lng_StartupText(StartupLanguage, 1), Lng_StartupText(StartupLanguage, 0));
    return 0;
  }
  UseWideApi = osClass > 3;
  if (!App_RegisterClasses(instance)) return 0;
  if (!App_InitInstance(instance)) {
    if (Frame()) Os_DestroyWindow(Frame());
    else App_Shutdown();
    return 0;
  }
  return App_RunLoop();
}
