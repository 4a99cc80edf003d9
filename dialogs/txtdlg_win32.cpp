#include <windows.h>
#include <commdlg.h>

#include "platform/dfw_win32.h"
#include "dialogs/txtdlg.h"
#include "model/txt.h"
#include "platform/osui.h"

namespace {

// The form whose colours the open dialog shows and changes.
TxdForm* s_form;
COLORREF s_customColours[16];

u32* ColourOf(int background) { return background ? &s_form->backColour : &s_form->textColour; }

void ShowState(HWND dialog) {
  Os_EnableWindow(Os_GetDlgItem(dialog, TXD_BTN_TEXT_COLOUR), s_form->textColour != TXT_DEFAULT_COLOUR);
  Os_EnableWindow(Os_GetDlgItem(dialog, TXD_BTN_BACK_COLOUR), s_form->backColour != TXT_DEFAULT_COLOUR);
  Os_InvalidateRect(Os_GetDlgItem(dialog, TXD_ID_TEXT_BOX), nullptr, TRUE);
  Os_InvalidateRect(Os_GetDlgItem(dialog, TXD_ID_BACK_BOX), nullptr, TRUE);
}

void CheckRadios(HWND dialog) {
  Os_CheckRadioButton(dialog, TXD_ID_TEXT_NONE, TXD_ID_TEXT_NONE + 2,
                      TXD_ID_TEXT_NONE + Txd_RadioOf(s_form->textColour));
  Os_CheckRadioButton(dialog, TXD_ID_BACK_NONE, TXD_ID_BACK_NONE + 2,
                      TXD_ID_BACK_NONE + Txd_RadioOf(s_form->backColour));
}

// A radio of a group: "none" sets the marker, leaving it the default colour.
void OnRadio(HWND dialog, int id) {
  const int background = id >= TXD_ID_BACK_NONE;
  const int radio = id - (background ? TXD_ID_BACK_NONE : TXD_ID_TEXT_NONE);
  u32* colour = ColourOf(background);
  if (radio == 0) *colour = TXT_DEFAULT_COLOUR;
  else if (*colour == TXT_DEFAULT_COLOUR) *colour = background ? Txd_DefaultBackColour() : Txd_DefaultTextColour();
  ShowState(dialog);
}

void ChooseColour(HWND dialog, int background) {
  u32* colour = ColourOf(background);
  CHOOSECOLORW cc = {};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = dialog;
  cc.rgbResult = Txd_BoxColour(*colour, background);
  cc.lpCustColors = s_customColours;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!Os_ChooseColor(&cc)) return;
  *colour = cc.rgbResult & 0xFFFFFF;
  CheckRadios(dialog);
  ShowState(dialog);
}

void OnCopy(HWND dialog) {
  if (Txd_CopyColours(s_form->textColour, s_form->backColour) == 0)
    Os_EnableWindow(Os_GetDlgItem(dialog, TXD_BTN_PASTE), TRUE);
}

void OnPaste(HWND dialog) {
  if (Txd_PasteColours(&s_form->textColour, &s_form->backColour) != 0) return;
  CheckRadios(dialog);
  ShowState(dialog);
}

// Colour boxes: filled, one pixel in at the sides and two at top and bottom.
void DrawBox(const DRAWITEMSTRUCT* di) {
  const int background = di->CtlID == TXD_ID_BACK_BOX;
  RECT r = di->rcItem;
  FillRect(di->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  InflateRect(&r, -1, -2);
  HBRUSH brush = Os_CreateSolidBrush(Txd_BoxColour(*ColourOf(background), background));
  FillRect(di->hDC, &r, brush);
  Os_DeleteObject(brush);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id >= TXD_ID_TEXT_NONE && id <= TXD_ID_BACK_NONE + 2 && HIWORD(wParam) == BN_CLICKED) {
    OnRadio(dialog, id);
    return TRUE;
  }
  switch (id) {
    case TXD_BTN_TEXT_COLOUR: ChooseColour(dialog, 0); return TRUE;
    case TXD_BTN_BACK_COLOUR: ChooseColour(dialog, 1); return TRUE;
    case TXD_BTN_COPY: OnCopy(dialog); return TRUE;
    case TXD_BTN_PASTE: OnPaste(dialog); return TRUE;
  }
  return DlgF_Einfach(dialog, WM_COMMAND, wParam, lParam);
}

}  // namespace

INT_PTR CALLBACK DlgF_EditText(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
      ShowState(dialog);
      return r;
    }
    case WM_COMMAND: return OnCommand(dialog, wParam, lParam);
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (di->CtlID != TXD_ID_TEXT_BOX && di->CtlID != TXD_ID_BACK_BOX) break;
      DrawBox(di);
      return TRUE;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

int Txd_RunDialog(DlgDesc* desc, TxdForm* f) {
  TxdForm* outer = s_form;
  s_form = f;
  const int r = Dfw_RunModal(nullptr, TXD_DLG, DlgF_EditText, desc);
  s_form = outer;
  return r;
}
