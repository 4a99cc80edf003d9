#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/infodlg.h"
#include "platform/osui.h"

namespace {

// The form of the open dialog: its fields are the form's buffers, so the
// first edit record's buffer is the form.
InfoLayoutForm* FormOf(HWND dialog) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const u8* r = desc ? Dfw_FindDescItem(desc, INFO_TITLE) : nullptr;
  return r ? static_cast<InfoLayoutForm*>(Dfw_GetPtr(r, 4)) : nullptr;
}

// The characters still free in the long text, as the dialog opens and as
// the text changes.
int AllgInfo_ShowFree(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  Dfw_ShowRemainingChars(dialog, Dfw_DialogDesc(dialog), INFO_DESCRIPTION, INFO_FREE_CHARS);
  return 1;
}

void AllgInfo_FieldsToForm(HWND dialog) {
  InfoLayoutForm* f = FormOf(dialog);
  Os_GetDlgItemText(dialog, INFO_TITLE, f->text0, INFO_TEXT_SHORT);
  Os_GetDlgItemText(dialog, INFO_AUTHOR, f->text1, INFO_TEXT_SHORT);
  Os_GetDlgItemText(dialog, INFO_DESCRIPTION, f->text2, INFO_TEXT_LONG);
}

void AllgInfo_FormToFields(HWND dialog) {
  const InfoLayoutForm* f = FormOf(dialog);
  Os_SetDlgItemText(dialog, INFO_TITLE, f->text0);
  Os_SetDlgItemText(dialog, INFO_AUTHOR, f->text1);
  Os_SetDlgItemText(dialog, INFO_DESCRIPTION, f->text2);
}

int AllgInfo_Copy(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  if (!FormOf(dialog)) return 1;
  AllgInfo_FieldsToForm(dialog);
  if (Info_CopyLayoutTexts(FormOf(dialog)) == 0) Os_EnableWindow(Os_GetDlgItem(dialog, INFO_BTN_PASTE), TRUE);
  return 1;
}

int AllgInfo_Paste(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  if (!FormOf(dialog)) return 1;
  AllgInfo_FieldsToForm(dialog);
  if (Info_PasteLayoutTexts(FormOf(dialog)) == 0) AllgInfo_FormToFields(dialog);
  return AllgInfo_ShowFree(dialog, 0);
}

const DfwEvent kAllgInfoEvents[] = {{DFW_ON_OPEN, 0, 0, 0, 0, AllgInfo_ShowFree},
                                    {DFW_ON_CHANGE, 0, INFO_DESCRIPTION, INFO_DESCRIPTION, 0, AllgInfo_ShowFree},
                                    {DFW_ON_CLICK, 0, INFO_BTN_COPY, INFO_BTN_COPY, 0, AllgInfo_Copy},
                                    {DFW_ON_CLICK, 0, INFO_BTN_PASTE, INFO_BTN_PASTE, 0, AllgInfo_Paste},
                                    {0, 0, 0, 0, 0, nullptr}};

}  // namespace

// The layout information: the framework's fields with copy, paste and the
// characters still free in the long text.
INT_PTR CALLBACK DlgF_EditAllgInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kAllgInfoEvents);
}
