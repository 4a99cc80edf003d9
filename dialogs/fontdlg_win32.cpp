/*
 * Provides the window side of the font dialog: the list's dialog procedure, which puts each sample
 * in its own font, and the system font chooser run through ChooseFont with a hook. Fnd_RunChooser
 * copies a FontDesc into a LOGFONTW, limits the chooser to screen fonts of sizes
 * FND_SIZE_MIN..FND_SIZE_MAX, and copies a confirmed result back. The hook answers the chooser's
 * Help with the topic held in s_chooserHelp, which Fnd_RunChooser sets only for the duration of
 * the call. The hook also paints the chooser's controls through the framework's colour handler.
 */
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include "platform/dfw_win32.h"
#include "dialogs/fontdlg.h"
#include "platform/osui.h"
#include "platform/str.h"
#include "render/map.h"
#include "render/status.h"
#include "shell/vwin.h"

namespace {

// The help topic the open chooser shows and the message its Help button
// sends.
u32 s_chooserHelp;
// The message id stays 0 until the hook first sees WM_INITDIALOG, and the test below checks it is
// nonzero so that message 0 is never taken for help.
UINT s_helpMessage;

// A kind not listed gives null, and SetSampleFonts then leaves that sample in the dialog's own
// font.
FontHandle FontOfKind(int kind) {
  switch (kind) {
    // The map text font comes in several scales; the sample shows the one of scale 1.
    case FONT_MAP_TEXT: return Font_GetMapTextFontByScale(1);
    case FONT_MAP_LABEL: return Font_GetMapLabelFont();
    case FONT_FIX_E: return Font_GetFixEFont();
    case FONT_VAR_E: return Font_GetVarEFont();
    case FONT_FIX_S: return Font_GetFixSFont();
    case FONT_STATUS: return Font_GetStatusFont();
    case FONT_VAR_0: return Font_GetVar0Font();
    case FONT_FIX_DLG: return Font_GetFixDlgFont();
  }
  return nullptr;
}

// The chooser belongs to the active map view when its slot is in range and has a window, otherwise
// to the status window.
HWND FndWin_Owner(void) {
  if (g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS && g_mapViews[g_activeViewSlot].window)
    return static_cast<HWND>(g_mapViews[g_activeViewSlot].window);
  return static_cast<HWND>(Map_GetStatusWindow());
}

// Each sample is written in its own font.
void SetSampleFonts(HWND dialog) {
  for (int i = 0; i < FND_FONTS; ++i)
    if (HFONT font = static_cast<HFONT>(FontOfKind(Fnd_KindOf(i))))
      Os_SendDlgItemMessage(dialog, FND_ID_SAMPLE + i, WM_SETFONT, FALSE, reinterpret_cast<WPARAM>(font));
}

}  // namespace

// The font list: its buttons end it with their codes, as in every framework
// dialog; each sample is shown in its own font.
static_assert(FND_BTN_FIRST >= 120 && FND_BTN_DEFAULTS <= 137, "the font buttons end the dialog with their codes");
// The framework procedure runs first, and the fonts are set only on WM_INITDIALOG, once the sample
// controls exist.
INT_PTR CALLBACK DlgF_FontAuswahl(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
  if (message == WM_INITDIALOG) SetSampleFonts(dialog);
  return r;
}

UINT_PTR CALLBACK DlgF_FontHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // RegisterWindowMessageW returns the same id for the same string during a session, so
    // registering again on each open is harmless.
    s_helpMessage = RegisterWindowMessageW(L"commdlg_help");
    return TRUE;
  }
  // The Help button of the chooser.
  if ((message == WM_COMMAND && LOWORD(wParam) == pshHelp) || (s_helpMessage && message == s_helpMessage)) {
    Dfw_ShowHelp(s_chooserHelp);
    return TRUE;
  }
  switch (message) {
    // The chooser's controls take their colours from the framework, like the program's own
    // dialogs.
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
      return reinterpret_cast<UINT_PTR>(
          Dfw_CtlColor(reinterpret_cast<HDC>(wParam), message, reinterpret_cast<HWND>(lParam)));
  }
  (void)dialog;
  // FALSE leaves every other message to the chooser's default handling.
  return FALSE;
}

int Fnd_RunChooser(int index, FontDesc* desc) {
  LOGFONTW lf = {};
  lf.lfHeight = desc->height;
  lf.lfWidth = desc->width;
  lf.lfWeight = desc->weight;
  lf.lfItalic = BYTE(desc->italic);
  lf.lfCharSet = BYTE(desc->charSet);
  lf.lfPitchAndFamily = BYTE(desc->pitchAndFamily);
  // At most LF_FACESIZE - 1 units are copied, and lf was zero-initialised, so the face name stays
  // terminated even when desc->face is longer.
  for (int i = 0; i < LF_FACESIZE - 1 && desc->face[i]; ++i) lf.lfFaceName[i] = wchar_t(desc->face[i]);
  CHOOSEFONTW cf = {};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = FndWin_Owner();
  cf.lpLogFont = &lf;
  // CF_INITTOLOGFONTSTRUCT makes the chooser start from lf, and CF_LIMITSIZE enforces nSizeMin and
  // nSizeMax; fonts marked fixed-pitch-only in the table also get CF_FIXEDPITCHONLY.
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK | CF_SCRIPTSONLY | CF_LIMITSIZE |
             CF_FORCEFONTEXIST | CF_NOVERTFONTS | CF_SHOWHELP | (Fnd_FixedPitchOnly(index) ? CF_FIXEDPITCHONLY : 0);
  cf.lpfnHook = DlgF_FontHook;
  cf.nSizeMin = FND_SIZE_MIN;
  cf.nSizeMax = FND_SIZE_MAX;
  // The previous topic is saved and put back afterwards, so a chooser opened while another help
  // topic is active does not lose it.
  const u32 outer = s_chooserHelp;
  s_chooserHelp = FND_CHOOSER_HELP;
  const BOOL chosen = Os_ChooseFont(&cf);
  s_chooserHelp = outer;
  // A cancelled chooser, or one that failed, leaves desc untouched.
  if (!chosen) return 0;
  desc->height = lf.lfHeight;
  desc->width = lf.lfWidth;
  desc->weight = lf.lfWeight;
  desc->italic = lf.lfItalic;
  desc->charSet = lf.lfCharSet;
  desc->pitchAndFamily = lf.lfPitchAndFamily;
  int n = 0;
  // At most FONT_FACE_MAX units are copied, and the terminator goes at index n, so desc->face
  // needs FONT_FACE_MAX + 1 units.
  for (; n < FONT_FACE_MAX && lf.lfFaceName[n]; ++n) desc->face[n] = wch(lf.lfFaceName[n]);
  desc->face[n] = 0;
  return 1;
}
