/*
 * Window procedure for the layout text dialog. It routes clicks on the colour radios, the two
 * colour choosers and the copy and paste buttons to handlers that change the open form's colours
 * directly, and it paints the two owner-drawn colour boxes. The form pointer is taken at
 * WM_INITDIALOG from Txd_OpenForm, and every handler and the painting read it. After each change,
 * ShowState sets the choosers' enabled state and invalidates the boxes so WM_DRAWITEM repaints
 * them.
 */
#include <windows.h>
#include <commdlg.h>

#include "platform/dfw_win32.h"
#include "dialogs/txtdlg.h"
#include "model/txt.h"
#include "platform/osui.h"

namespace {

// The form whose colours the open dialog shows and changes (Txd_OpenForm,
// taken when the dialog starts).
TxdForm* s_txdWinForm;
// These are the colour chooser's custom colours, kept across calls for the program's life.
COLORREF s_customColours[16];

u32* ColourOf(int background) { return background ? &s_txdWinForm->backColour : &s_txdWinForm->textColour; }

void ShowState(HWND dialog) {
  Os_EnableWindow(Os_GetDlgItem(dialog, TXD_BTN_TEXT_COLOUR), s_txdWinForm->textColour != TXT_DEFAULT_COLOUR);
  Os_EnableWindow(Os_GetDlgItem(dialog, TXD_BTN_BACK_COLOUR), s_txdWinForm->backColour != TXT_DEFAULT_COLOUR);
  Os_InvalidateRect(Os_GetDlgItem(dialog, TXD_ID_TEXT_BOX), nullptr, TRUE);
  Os_InvalidateRect(Os_GetDlgItem(dialog, TXD_ID_BACK_BOX), nullptr, TRUE);
}

void CheckRadios(HWND dialog) {
  Os_CheckRadioButton(dialog, TXD_ID_TEXT_NONE, TXD_ID_TEXT_NONE + 2,
                      TXD_ID_TEXT_NONE + Txd_RadioOf(s_txdWinForm->textColour));
  Os_CheckRadioButton(dialog, TXD_ID_BACK_NONE, TXD_ID_BACK_NONE + 2,
                      TXD_ID_BACK_NONE + Txd_RadioOf(s_txdWinForm->backColour));
}

// A radio of a group: "none" sets the marker, leaving it the default colour.
int OnRadio(void* window, i32 id) {
  HWND dialog = static_cast<HWND>(window);
  // Ids 400 to 402 form the text group and 403 to 405 the background group, and radio is the
  // offset within the group. Choosing colour or colour word keeps an existing colour and only
  // replaces none with the group default.
  const int background = id >= TXD_ID_BACK_NONE;
  const int radio = id - (background ? TXD_ID_BACK_NONE : TXD_ID_TEXT_NONE);
  u32* colour = ColourOf(background);
  if (radio == 0) *colour = TXT_DEFAULT_COLOUR;
  else if (*colour == TXT_DEFAULT_COLOUR) *colour = background ? Txd_DefaultBackColour() : Txd_DefaultTextColour();
  ShowState(dialog);
  return 1;
}

int TxdWin_ChooseColour(void* window, i32 button) {
  HWND dialog = static_cast<HWND>(window);
  const int background = button == TXD_BTN_BACK_COLOUR;
  u32* colour = ColourOf(background);
  CHOOSECOLORW cc = {};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = dialog;
  // The chooser starts from the colour the box shows, so a none colour opens on its default.
  cc.rgbResult = Txd_BoxColour(*colour, background);
  cc.lpCustColors = s_customColours;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!Os_ChooseColor(&cc)) return 1;
  *colour = cc.rgbResult & 0xFFFFFF;
  CheckRadios(dialog);
  ShowState(dialog);
  return 1;
}

int OnCopy(void* dialog, i32) {
  if (Txd_CopyColours(s_txdWinForm->textColour, s_txdWinForm->backColour) == 0)
    Os_EnableWindow(Os_GetDlgItem(static_cast<HWND>(dialog), TXD_BTN_PASTE), TRUE);
  return 1;
}

int OnPaste(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  // A failed read or parse leaves both colours and the radios as they were.
  if (Txd_PasteColours(&s_txdWinForm->textColour, &s_txdWinForm->backColour) != 0) return 1;
  CheckRadios(dialog);
  ShowState(dialog);
  return 1;
}

// The radios of both groups, the two colour choosers, copy and paste act
// on the form inside the open dialog.
const DfwEvent kTextEvents[] = {{DFW_ON_CLICK, 0, TXD_ID_TEXT_NONE, TXD_ID_BACK_NONE + 2, 0, OnRadio},
                                {DFW_ON_CLICK, 0, TXD_BTN_TEXT_COLOUR, TXD_BTN_TEXT_COLOUR, 0, TxdWin_ChooseColour},
                                {DFW_ON_CLICK, 0, TXD_BTN_BACK_COLOUR, TXD_BTN_BACK_COLOUR, 0, TxdWin_ChooseColour},
                                {DFW_ON_CLICK, 0, TXD_BTN_COPY, TXD_BTN_COPY, 0, OnCopy},
                                {DFW_ON_CLICK, 0, TXD_BTN_PASTE, TXD_BTN_PASTE, 0, OnPaste},
                                {0, 0, 0, 0, 0, nullptr}};

// Colour boxes: filled, one pixel in at the sides and two at top and bottom.
void DrawBox(const DRAWITEMSTRUCT* di) {
  const int background = di->CtlID == TXD_ID_BACK_BOX;
  // Inflating by -1, -2 on a box 40 by 12 leaves a 38 by 8 colour patch inside the button-face
  // border.
  RECT r = di->rcItem;
  FillRect(di->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  InflateRect(&r, -1, -2);
  HBRUSH brush = Os_CreateSolidBrush(Txd_BoxColour(*ColourOf(background), background));
  FillRect(di->hDC, &r, brush);
  Os_DeleteObject(brush);
}

}  // namespace

INT_PTR CALLBACK DlgF_EditText(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The form is set before the switch, so handlers run during initialisation already see it;
  // ShowState then sets the chooser buttons from the form's colours.
  if (message == WM_INITDIALOG) s_txdWinForm = Txd_OpenForm();
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kTextEvents);
      ShowState(dialog);
      return r;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Other owner-drawn controls go on to the generic procedure.
      if (di->CtlID != TXD_ID_TEXT_BOX && di->CtlID != TXD_ID_BACK_BOX) break;
      DrawBox(di);
      return TRUE;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
