#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/infodlg.h"
#include "platform/osui.h"

namespace {

// The form of the open dialog: its fields are the form's buffers.
InfoLayoutForm* s_form;

void AllgInfo_ShowFree(HWND dialog) { Dfw_ShowRemainingChars(dialog, Dfw_DialogDesc(dialog), INFO_DESCRIPTION, INFO_FREE_CHARS); }

void AllgInfo_FieldsToForm(HWND dialog) {
  Os_GetDlgItemText(dialog, INFO_TITLE, s_form->text0, INFO_TEXT_SHORT);
  Os_GetDlgItemText(dialog, INFO_AUTHOR, s_form->text1, INFO_TEXT_SHORT);
  Os_GetDlgItemText(dialog, INFO_DESCRIPTION, s_form->text2, INFO_TEXT_LONG);
}

void AllgInfo_FormToFields(HWND dialog) {
  Os_SetDlgItemText(dialog, INFO_TITLE, s_form->text0);
  Os_SetDlgItemText(dialog, INFO_AUTHOR, s_form->text1);
  Os_SetDlgItemText(dialog, INFO_DESCRIPTION, s_form->text2);
}

int AllgInfo_OnCommand(HWND dialog, int id, int notify) {
  switch (id) {
    case INFO_DESCRIPTION:
      if (notify == EN_CHANGE) AllgInfo_ShowFree(dialog);
      return 0;
    case INFO_BTN_COPY:
      AllgInfo_FieldsToForm(dialog);
      if (Info_CopyLayoutTexts(s_form) == 0) Os_EnableWindow(Os_GetDlgItem(dialog, INFO_BTN_PASTE), TRUE);
      return 1;
    case INFO_BTN_PASTE:
      AllgInfo_FieldsToForm(dialog);
      if (Info_PasteLayoutTexts(s_form) == 0) AllgInfo_FormToFields(dialog);
      AllgInfo_ShowFree(dialog);
      return 1;
  }
  return 0;
}

}  // namespace

// The layout information: the framework's fields with copy, paste and the
// characters still free in the long text.
INT_PTR CALLBACK DlgF_EditAllgInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const int r = Dfw_InitFromDesc(dialog, reinterpret_cast<DlgDesc*>(lParam));
      AllgInfo_ShowFree(dialog);
      return r;
    }
    case WM_COMMAND:
      if (s_form && AllgInfo_OnCommand(dialog, LOWORD(wParam), HIWORD(wParam))) return TRUE;
      break;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

int Info_RunLayoutDialog(DlgDesc* desc) {
  // The form is the buffer of the first edit record.
  const u8* r = Dfw_FindDescItem(desc, INFO_TITLE);
  s_form = r ? static_cast<InfoLayoutForm*>(Dfw_GetPtr(r, 4)) : nullptr;
  const int result = Dfw_RunModal(nullptr, INFO_DLG_LAYOUT, DlgF_EditAllgInfo, desc);
  s_form = nullptr;
  return result;
}
