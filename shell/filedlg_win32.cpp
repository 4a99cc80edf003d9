// The file commands' dialogs on Windows: each command builds its dialog's
// descriptor, runs it, and hands what came back to the decisions of
// shell/filedlg.cpp. The procedures DlgF_DateiListe, DlgF_SetFarben and
// DlgF_SetHgrBitmap add their own behaviour and pass everything else to the
// generic procedure; DlgF_FileHook is the common file dialog's hook.
#include <windows.h>
#include <dlgs.h>
#include <commdlg.h>
#include <cderr.h>

#include "platform/dfw_win32.h"
#include "model/genl.h"
#include "model/layfile.h"
#include "model/layprot.h"
#include "model/logp.h"
#include "operation/clock.h"
#include "platform/fio.h"
#include "platform/fmt.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/osui.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/bgp.h"
#include "render/ovw.h"
#include "render/pal.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/menu.h"
#include "shell/userfiles.h"

#ifdef ORBA_VIEWER
// 1 in the viewer build only; File_SetProtectCode then shows the viewer-only message and opens no
// code dialog.
static const int kFileDlgViewer = 1;
#else
static const int kFileDlgViewer = 0;
#endif

// Help topics of the dialogs.
enum : u16 {
  // Topic numbers given to Dfw_AddTitle, File_FileDialog and Dfw_ShowHelp; each dialog's help
  // button shows the topic it was built with.
  FILEDLG_HELP_PICTURE = 42010, FILEDLG_HELP_TEXT = 42011, FILEDLG_HELP_COLOURS = 42012, FILEDLG_HELP_LISTS = 42013, FILEDLG_HELP_BACKGROUND = 42014,
  FILEDLG_HELP_CODE = 42015, FILEDLG_HELP_BGP_CHOOSER = 42009, FILEDLG_HELP_COLOUR_CHOOSER = 42020
};

// The first checked button of the controls first..first + n - 1, as an
// index from 0; -1 when none.
static int File_CheckedIndex(const DlgDesc* desc, i32 first, int n) {
  // Controls are tried in id order, so if more than one is checked the lowest id wins.
  for (int i = 0; i < n; ++i)
    if (Dfw_IsChecked(desc, first + i)) return i;
  // Callers treat -1 differently: the text options take encoding 0, the background keeps the old
  // mode, and the picture options pass it on as it is.
  return -1;
}

// The rows of the file and colour lists are names, not symbol strings: they
// are drawn in the dialog's own font, in the list colours of the framework.
// A numbered row's number (up to its ": ") is set right-aligned in a column
// of its own, since the blanks that align it in the text do not in a
// proportional font.
static int File_DrawTextRow(HWND dialog, const DRAWITEMSTRUCT* di, int numbered) {
  // Only the owner-drawn list with id DLG_ID_LIST is drawn here; 0 lets the calling procedure pass
  // any other control to DlgF_Einfach.
  if (di->CtlType != ODT_LISTBOX || di->CtlID != DLG_ID_LIST) return 0;
  // An itemID of -1 is an empty list: nothing is drawn, but the message counts as handled.
  if (di->itemID == UINT(-1)) return 1;
  // A focus-only change draws just the focus rectangle, which is drawn by XOR, so the row is not
  // repainted.
  if (di->itemAction == ODA_FOCUS) {
    DrawFocusRect(di->hDC, &di->rcItem);
    return 1;
  }
  const int selected = (di->itemState & ODS_SELECTED) != 0;
  // Unselected rows use palette entries 18 (background) and 16 (text), masked to the 24 colour
  // bits of a COLORREF.
  const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : Pal_GetColour(18) & 0xFFFFFF;
  const COLORREF ink = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : Pal_GetColour(16) & 0xFFFFFF;
  // The brush is created and deleted for each row, so no GDI object outlives the paint.
  HBRUSH brush = Os_CreateSolidBrush(back);
  FillRect(di->hDC, &di->rcItem, brush);
  Os_DeleteObject(brush);
  // The row's text is read through the item data; a null pointer leaves the filled background with
  // no text.
  const wch* item = reinterpret_cast<const wch*>(di->itemData);
  if (item) {
    // The dialog's font is selected for the text and the old object is selected again at the end,
    // so the DC is handed back as it came.
    HGDIOBJ old = Os_SelectObject(di->hDC, reinterpret_cast<HFONT>(Os_SendMessage(dialog, WM_GETFONT, 0, 0)));
    Os_SetBkMode(di->hDC, TRANSPARENT);
    Os_SetTextColor(di->hDC, ink);
    RECT r = di->rcItem;
    r.left += 4;
    const UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // split ends at the first ": " of the row; for "  7: NAME" it is 3, the colon's index. With no
    // ": " it stops at the terminator and the row is drawn whole.
    i32 split = 0;
    if (numbered)
      while (item[split] && !(item[split] == u':' && item[split + 1] == u' ')) ++split;
    if (numbered && item[split]) {
      SIZE column = {};
      // The number column is as wide as "W00:" in this font, so a letter and two digits fit
      // right-aligned.
      Os_GetTextExtentPoint32(di->hDC, u"W00:", 4, &column);
      RECT n = r;
      n.right = r.left + column.cx;
      // split + 1 characters, the number and its colon, are drawn right-aligned in the column; "
      // 7:" shows its leading blanks as empty space.
      DrawTextW(di->hDC, reinterpret_cast<const wchar_t*>(item), split + 1, &n, format | DT_RIGHT);
      r.left = n.right + 4;
      // The colon and the blank after it are skipped, so the name starts at its own first
      // character, 4 pixels right of the column.
      item += split + 2;
    }
    // The name, or the whole row when unnumbered or without ": ", gets an ellipsis when it is
    // wider than the row.
    DrawTextW(di->hDC, reinterpret_cast<const wchar_t*>(item), -1, &r, format | DT_LEFT | DT_END_ELLIPSIS);
    Os_SelectObject(di->hDC, old);
  }
  // The focus rectangle goes on after the fill, which has erased any earlier one.
  if (di->itemState & ODS_FOCUS) DrawFocusRect(di->hDC, &di->rcItem);
  return 1;
}

// ---------------------------------------------------------------- file dialog hook
static void File_HookInit(HWND child, const FileHookData* data) {
  // Without hook data, which happens when lCustData is 0, the template's texts stay as they are.
  if (!data) return;
  // Second text 0 means none: the static is emptied and does not keep its template text.
  Os_SetDlgItemText(child, FILE_HOOK_TEXT, data->second ? Lng_GetText(data->second) : u"");
  HWND options = Os_GetDlgItem(child, DLG_ID_EXTRA);
  // A template without the options button has nothing more to set.
  if (!options) return;
  Os_SetWindowText(options, Lng_GetText(FILEDLG_TEXT_OPTIONS));
  // The options button stays in the template but is hidden when the hook data names no options
  // command.
  Os_ShowWindow(options, data->options ? SW_SHOW : SW_HIDE);
}

// The hook runs as a child dialog of the common file dialog; its WM_INITDIALOG lParam is the
// OPENFILENAMEW, whose lCustData carries the FileHookData.
UINT_PTR CALLBACK DlgF_FileHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const OPENFILENAMEW* o = reinterpret_cast<const OPENFILENAMEW*>(lParam);
      // Only the address is kept in the child's user data, for WM_COMMAND and WM_NOTIFY, so the
      // FileHookData must live as long as the file dialog.
      Os_SetWindowLong(child, GWLP_USERDATA, o ? LONG_PTR(o->lCustData) : 0);
      File_HookInit(child, o ? reinterpret_cast<const FileHookData*>(o->lCustData) : nullptr);
      return TRUE;
    }
    case WM_COMMAND: {
      const FileHookData* data = reinterpret_cast<const FileHookData*>(Os_GetWindowLong(child, GWLP_USERDATA));
      // Only a click on the options button when a command is set is handled; TRUE keeps the file
      // dialog from processing it, FALSE passes everything else on.
      if (LOWORD(wParam) == DLG_ID_EXTRA && data && data->options) {
        // The options command gets the file dialog itself, which is the hook's parent, as its
        // owner.
        data->options(GetParent(child));
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      const FileHookData* data = reinterpret_cast<const FileHookData*>(Os_GetWindowLong(child, GWLP_USERDATA));
      // CDN_HELP comes from the file dialog's help button; the topic in the hook data is shown,
      // and FALSE is returned because the notification needs no answer.
      if (h && h->code == UINT(CDN_HELP) && data) Dfw_ShowHelp(data->help);
      return FALSE;
    }
  }
  return FALSE;
}

// The address OsFileDialog installs as hook; the native build gives null.
void* File_HookProc(void) { return reinterpret_cast<void*>(&DlgF_FileHook); }

// ---------------------------------------------------------------- picture options
int File_PictureOptions(void* owner) {
  // The descriptor is built in these 400 bytes, and after the dialog the same bytes are read back
  // to learn which radios are checked.
  u8 bytes[400];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, FILEDLG_TEXT_PICTURE_TITLE, FILEDLG_HELP_PICTURE, -1);
  Dfw_AddStatic(&b, FILE_PIC_KIND_LABEL, FILEDLG_TEXT_PICTURE);
  Dfw_AddStatic(&b, FILE_PIC_SCALE_LABEL, FILEDLG_TEXT_CELLS_PER_PIXEL);
  // The current export settings choose which radio of each row starts checked.
  const int kind = File_PictureKindButton(g_ovwExport.options);
  const int scale = File_PictureScaleButton(g_ovwExport.scale);
  for (int i = 0; i < FILE_PICTURE_KINDS; ++i)
    Dfw_AddRadio(&b, u16(FILE_PIC_KIND_FIRST + i), u16(FILEDLG_TEXT_PIC_KIND_FIRST + i),
                 i == kind ? DLG_BUTTON_CHECKED : 0);
  for (int i = 0; i < FILE_PICTURE_SCALES; ++i)
    Dfw_AddRadio(&b, u16(FILE_PIC_SCALE_FIRST + i), u16(FILEDLG_TEXT_PIC_SCALE_FIRST + i),
                 i == scale ? DLG_BUTTON_CHECKED : 0);
  // A descriptor that did not fit counts as a cancel, so g_ovwExport stays as it is.
  if (Dfw_BuildEndOkCancelHelp(&b)) return DLG_RESULT_CANCEL;
  const int r = Dfw_RunModal(static_cast<HWND>(owner), IDD_PICTURE_OPTIONS, DlgF_Einfach, bytes);
  // Cancel or any other result leaves g_ovwExport unchanged and is returned to the caller.
  if (r != DLG_RESULT_OK) return r;
  g_ovwExport.options = File_PictureKindOptions(File_CheckedIndex(bytes, FILE_PIC_KIND_FIRST, FILE_PICTURE_KINDS));
  g_ovwExport.scale = File_PictureButtonScale(File_CheckedIndex(bytes, FILE_PIC_SCALE_FIRST, FILE_PICTURE_SCALES));
  // After OK the caller gets the new scale, one of 1, 2, 4, 8 or 16, in place of DLG_RESULT_OK.
  return g_ovwExport.scale;
}

// ---------------------------------------------------------------- text listing options
int File_TextExportOptions(void* owner) {
  // The code works on a copy of the export options, which is written back only when a listing with
  // at least one section is confirmed.
  LayExportOptions o;
  Lay_GetExportOptions(&o);
  u16 word = o.selection;
  wch separator[8];
  // The separator is edited as its decimal character code; a tab, for example, is 9.
  Fmt_Print(separator, 8, u"%u", u32(o.separator));
  // Each pass rebuilds the dialog from word, so after the nothing-chosen error the boxes show what
  // the user last set.
  for (;;) {
    u8 bytes[600];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitle(&b, FILEDLG_TEXT_LISTING_TITLE, FILEDLG_HELP_TEXT, FILE_TEXT_SECTION_FIRST);
    Dfw_AddStatic(&b, FILE_TEXT_SECTIONS_LABEL, FILEDLG_TEXT_LISTING_PARTS);
    Dfw_AddStatic(&b, FILE_TEXT_SEPARATOR_LABEL, FILEDLG_TEXT_SEPARATOR);
    Dfw_AddStatic(&b, FILE_TEXT_ENCODING_LABEL, FILEDLG_TEXT_ENCODING);
    const u32 checks = File_TextChecksOfWord(word);
    for (int i = 0; i < FILE_TEXT_CHECKS; ++i)
      Dfw_AddCheck(&b, u16(FILE_TEXT_SECTION_FIRST + i), u16(FILEDLG_TEXT_SECTION_FIRST + i),
                   (checks >> i) & 1 ? DLG_BUTTON_CHECKED : 0);
    // The entry is limited to 6 units, trimmed, and given the range 32..65535.
    Dfw_AddEdit(&b, FILE_TEXT_SEPARATOR, separator, 6, DLG_EDIT_TRIM, 32, 65535);
    const int encoding = File_TextEncodingOfWord(word);
    for (int i = 0; i < 3; ++i)
      Dfw_AddRadio(&b, u16(FILE_TEXT_ENCODING_FIRST + i), u16(FILEDLG_TEXT_ENCODING_FIRST + i),
                   i == encoding ? DLG_BUTTON_CHECKED : 0);
    if (Dfw_BuildEndOkCancelHelp(&b)) return DLG_RESULT_CANCEL;
    const int r = Dfw_RunModal(static_cast<HWND>(owner), IDD_TEXT_OPTIONS, DlgF_Einfach, bytes);
    if (r != DLG_RESULT_OK) return r;
    u32 now = 0;
    for (int i = 0; i < FILE_TEXT_CHECKS; ++i)
      if (Dfw_IsChecked(bytes, FILE_TEXT_SECTION_FIRST + i)) now |= 1u << i;
    const int enc = File_CheckedIndex(bytes, FILE_TEXT_ENCODING_FIRST, 3);
    // No checked encoding button counts as button 0; bits of the old word that no control stands
    // for are kept.
    word = File_TextWordOf(now, enc < 0 ? 0 : enc, word);
    // A listing with no section is refused with error 251, and the dialog opens again.
    if (File_TextNoSection(word)) {
      Msg_ErrorId(FILEDLG_MSG_NOTHING_CHOSEN, FILEDLG_TEXT_NOTHING_CHOSEN);
      continue;
    }
    // An unreadable entry falls back to 32; File_TextSeparator also raises codes below 32, so 7
    // becomes a blank.
    i32 code = 32;
    Str_TrimLeft(separator);
    if (!Str_ToI32(separator, &code)) code = 32;
    o.selection = word;
    o.separator = File_TextSeparator(code);
    Lay_SetExportOptions(&o);
    // OK is returned only after the options are stored.
    return r;
  }
}

// ---------------------------------------------------------------- log options
void File_LogOptions(void) {
  // The form and flags live outside the loop, so each pass rebuilds the dialog from what the last
  // pass read back.
  FileLogForm form;
  File_LogFormLoad(&form);
  u32 flags = 0;
  Logp_GetSettings(&flags, nullptr, nullptr, nullptr);
  // The folder entry takes the focus first; a refused code makes File_LogStore point focus at its
  // own field.
  i32 focus = FILE_LOG_FOLDER;
  for (;;) {
    u8 bytes[400];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    // A descriptor too large for the 400 bytes ends the command without showing the dialog.
    if (File_LogBuildDesc(&b, &form, flags, focus)) return;
    if (Dfw_RunModal(nullptr, IDD_LOG_OPTIONS, DlgF_Einfach, bytes) != DLG_RESULT_OK) return;
    flags = File_LogFlagsOfDesc(bytes, flags);
    if (const int error = File_LogStore(&form, flags, &focus)) {
      static const TextId kTexts[2] = {FILEDLG_TEXT_LOG_SEPARATOR, FILEDLG_TEXT_LOG_COMMENT};
      // The error is 256 or 257, so subtracting 256 picks the separator or the comment text from
      // kTexts.
      Msg_ErrorId(u32(error), kTexts[error - FILEDLG_MSG_LOG_SEPARATOR]);
      continue;
    }
    // Result 1 means the folder entry was empty: the user is warned and the working folder is
    // used.
    if (File_LogSetFolder(&form) == 1) {
      // The file dialogs never change the working folder, so it is still
      // the one the program started in.
      Msg_WarnId(FILEDLG_MSG_NO_LOG_FOLDER, FILEDLG_TEXT_NO_LOG_FOLDER);
      wch cwd[OS_MAX_PATH];
      // The working folder is stored only when it was read (0); if the read fails, the log folder
      // stays as it was.
      if (Os_GetCwd(cwd, OS_MAX_PATH - 1) == 0) {
        Str_Copy(form.folder, cwd);
        File_LogSetFolder(&form);
      }
    }
    // This runs once the folder is settled, so a new log starts there; its result is not used.
    File_LogStartIfAsked(flags);
    return;
  }
}

// ---------------------------------------------------------------- protection code
// The code dialog (prompt 1: the prompt of a save, else the setting
// dialog) with the entry; the dialog's result.
static int File_RunCodeDialog(int prompt, wch* entry) {
  // Both code dialogs, the prompt and the setting, are built from the same controls in these 200
  // bytes.
  u8 bytes[200];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, prompt ? FILEDLG_TEXT_CODE_ASK_TITLE : FILEDLG_TEXT_CODE_SET_TITLE, FILEDLG_HELP_CODE, FILE_CODE_ENTRY);
  Dfw_AddStatic(&b, FILE_CODE_HEADING, prompt ? FILEDLG_TEXT_CODE_ASK_HEADING : FILEDLG_TEXT_CODE_SET_HEADING);
  Dfw_AddStatic(&b, FILE_CODE_TEXT, prompt ? FILEDLG_TEXT_CODE_ASK_TEXT : FILEDLG_TEXT_CODE_SET_TEXT);
  // The entry takes LAY_CODE_MAX + 5 units, the size of both callers' buffers, and is trimmed.
  Dfw_AddEdit(&b, FILE_CODE_ENTRY, entry, LAY_CODE_MAX + 5, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddStatic(&b, FILE_CODE_NOTE, prompt ? FILEDLG_TEXT_CODE_ASK_NOTE : FILEDLG_TEXT_CODE_SET_NOTE);
  if (Dfw_BuildEndOkCancelHelp(&b)) return DLG_RESULT_CANCEL;
  // The prompt and the setting use different templates with the same control ids.
  return Dfw_RunModal(nullptr, prompt ? IDD_CODE_PROMPT : IDD_CODE, DlgF_Einfach, bytes);
}

int File_AskCodePrompt(void) {
  // The entry starts empty and keeps the user's last attempt from one round to the next.
  wch entry[LAY_CODE_MAX + 5] = {0};
  for (;;) {
    // Cancel, or a descriptor that did not fit, answers 1, so the protected action does not go on.
    if (File_RunCodeDialog(1, entry) != DLG_RESULT_OK) return 1;
    u32 message, text;
    // A check that refuses nothing ends the prompt with 0; otherwise the filled message and text
    // are shown and the dialog opens again.
    if (!File_CodeEntryMessage(1, Lay_CheckProtectCode(entry), &message, &text)) return 0;
    Msg_ErrorId(message, text);
  }
}

void File_SetProtectCode(void) {
  if (kFileDlgViewer) {
    Msg_ErrorId(FILEDLG_MSG_VIEWER_ONLY, MSG_TEXT_VIEWER_ONLY);
    return;
  }
  // An existing code must be entered first; a cancelled prompt (non-zero) ends the command with
  // nothing changed.
  if (Lay_HasProtectCode() && Lay_AskProtectCode() != 0) return;
  wch entry[LAY_CODE_MAX + 5];
  // The setting dialog starts with the layout's current code in the entry.
  Lay_GetProtectCode(entry);
  for (;;) {
    if (File_RunCodeDialog(0, entry) != DLG_RESULT_OK) return;
    u32 message, text;
    // An accepted code refreshes every window title (-1) and ends the command; a refused one shows
    // its message and reopens with the entry as typed.
    if (!File_CodeEntryMessage(0, Lay_SetProtectCode(entry), &message, &text)) {
      Menu_SetWindowTitles(-1);
      return;
    }
    Msg_ErrorId(message, text);
  }
}

// ---------------------------------------------------------------- user file lists
// The rows of the list while its dialog is open.
struct FileListState {
  // The list this state belongs to, one of FILE_LIST_UZG, FILE_LIST_UZ1 or FILE_LIST_NFZ.
  int list;
  // The selected row; it outlasts the dialog closing for Choose or Empty, so those act on it and
  // the reopened list selects it again.
  int current;
  // 1 when row n names a file; other rows show the empty text.
  u8 flags[USERFILE_ELEMENT_SLOTS];
  // Each row's name; only the first slots of the kind are used, since every array is sized for
  // USERFILE_ELEMENT_SLOTS rows whichever list runs.
  wch names[USERFILE_ELEMENT_SLOTS][FILE_LIST_ROW_MAX];
  // The rows' texts packed one after another, each ended by 0, with one more 0 after the last.
  wch block[USERFILE_ELEMENT_SLOTS * FILE_LIST_ROW_MAX + 1];
};
// Set only while a list dialog runs modally, so the procedure and its events can reach the rows;
// null otherwise.
static FileListState* g_fileList;

static void File_ListButtons(HWND dialog) {
  // LB_GETCURSEL gives -1 with no selection, and then the last known row stays current.
  const int sel = int(Os_SendMessage(Os_GetDlgItem(dialog, DLG_ID_LIST), LB_GETCURSEL, 0, 0));
  if (sel >= 0 && g_fileList) g_fileList->current = sel;
  // Empty is enabled only for a row that names a file.
  const int set = g_fileList && g_fileList->current >= 0 && g_fileList->flags[g_fileList->current];
  if (HWND empty = Os_GetDlgItem(dialog, FILE_LIST_EMPTY)) Os_EnableWindow(empty, set ? TRUE : FALSE);
}

static int File_ListSelects(void* dialog, i32) {
  File_ListButtons(static_cast<HWND>(dialog));
  return 1;
}

// DLG_ID_OWN_HELP shows the list's own topic.
static int File_ListHelp(void* dialog, i32) {
  const DlgDesc* desc = Dfw_DialogDesc(static_cast<HWND>(dialog));
  // When the window has no descriptor, no help is shown.
  if (desc) Dfw_ShowHelp(Dfw_Get16(desc, 8));
  return 1;
}

// The empty button follows the selected row; a double click chooses its
// file.
static const DfwEvent kFileListEvents[] = {{DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, File_ListSelects},
                                           {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, nullptr},
                                           {DFW_ON_CLICK, 0, DLG_ID_OWN_HELP, DLG_ID_OWN_HELP, 0, File_ListHelp},
                                           {0, 0, 0, 0, 0, nullptr}};

INT_PTR CALLBACK DlgF_DateiListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kFileListEvents);
      // The row last acted on is selected again, so a reopened list shows the same row.
      if (g_fileList) Os_SendMessage(Os_GetDlgItem(dialog, DLG_ID_LIST), LB_SETCURSEL, WPARAM(g_fileList->current), 0);
      File_ListButtons(dialog);
      return r;
    }
    case WM_DRAWITEM:
      // List rows are drawn numbered, with the number right-aligned in its own column.
      if (File_DrawTextRow(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), 1)) return TRUE;
      break;
  }
  // Every other message, and draw requests for other controls, go to the generic procedure.
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

// The name part of a chosen path: the slots hold names that the program
// looks up in its own folders.
static void File_NameOnly(const wch* path, wch* out) {
  // The name starts after the last backslash, slash or colon, so C:\x\y.dat gives y.dat.
  const wch* name = path;
  for (const wch* p = path; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') name = p + 1;
  i32 n = 0;
  // The name is cut at FILE_LIST_ROW_MAX - 1 units so the row stays terminated.
  for (; name[n] && n < FILE_LIST_ROW_MAX - 1; ++n) out[n] = name[n];
  out[n] = 0;
}

static void File_ListRun(int list) {
  const FileListKind* k = File_ListKind(list);
  // The state is allocated on the heap and freed on each path out of the command.
  FileListState* st = static_cast<FileListState*>(Heap_Alloc(sizeof(FileListState)));
  // An unknown list kind is reported as no memory as well, after freeing what was allocated.
  if (!k || !st) {
    if (st) Heap_Free(st);
    Msg_ErrorId(FILE_MSG_NO_MEMORY, MSG_TEXT_NO_MEMORY);
    return;
  }
  // Zeroing the state makes row 0 current and clears every flag and name before the slots are
  // read.
  Mem_Fill(st, 0, sizeof *st);
  st->list = list;
  // Row n shows slot n + 1, and a row is set exactly when its slot's name is not empty.
  for (int row = 0; row < k->slots; ++row) {
    File_ListGetName(list, row + 1, st->names[row]);
    st->flags[row] = st->names[row][0] ? 1 : 0;
  }
  // Each round rebuilds the row texts from names and flags, because Choose and Empty close the
  // dialog and change a row before it reopens.
  for (;;) {
    wch* at = st->block;
    for (int row = 0; row < k->slots; ++row) {
      File_ListRowText(list, row, st->flags[row] ? st->names[row] : nullptr, at);
      // Each row is written with its terminator, and the pointer moves past it to where the next
      // row goes.
      at += Str_Len(at) + 1;
    }
    *at = 0;
    u8 bytes[200];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitle(&b, k->title, FILEDLG_HELP_LISTS, DLG_ID_LIST);
    Dfw_AddList(&b, DLG_ID_LIST, st->block, 0);
    Dfw_AddCaption(&b, FILE_LIST_CHOOSE, FILEDLG_TEXT_CHOOSE_FILE, 0);
    Dfw_AddCaption(&b, FILE_LIST_EMPTY, FILEDLG_TEXT_EMPTY_SLOT, 0);
    // A descriptor that did not fit ends the command without storing anything.
    if (Dfw_BuildEndOkCancelHelp(&b)) break;
    g_fileList = st;
    const int r = Dfw_RunModal(nullptr, k->templateId, DlgF_DateiListe, bytes);
    g_fileList = nullptr;
    // The buttons act on the row last selected in the dialog.
    const int row = st->current;
    // The Choose button and a double click on a row (result DLG_ID_LIST) both open the file dialog
    // for that row.
    if (r == FILE_LIST_CHOOSE || r == DLG_ID_LIST) {
      wch path[OS_MAX_PATH];
      if (File_ChooseUserFile(path, k->chooser) == 0) {
        File_NameOnly(path, st->names[row]);
        st->flags[row] = 1;
      } else {
        // Cancelling the file dialog empties the row, so choosing and then cancelling clears it.
        st->names[row][0] = 0;
        st->flags[row] = 0;
      }
      // The dialog reopens with the row changed; nothing reaches the slots before OK.
      continue;
    }
    if (r == FILE_LIST_EMPTY) {
      st->names[row][0] = 0;
      st->flags[row] = 0;
      continue;
    }
    // Only OK stores the rows; Cancel or any other result drops every change made in the earlier
    // rounds.
    if (r == DLG_RESULT_OK) File_ListFinish(list, st->flags, st->names);
    break;
  }
  Heap_Free(st);
}

// The three commands run the same list dialog, each for its own kind.
void File_ListUzg(void) { File_ListRun(FILE_LIST_UZG); }
void File_ListUz1(void) { File_ListRun(FILE_LIST_UZ1); }
void File_ListNfz(void) { File_ListRun(FILE_LIST_NFZ); }

// ---------------------------------------------------------------- colour settings
struct FileColourState {
  // Working copies of the rows' colours, written to the palette only when the dialog ends with
  // something other than Cancel.
  u32 colours[FILE_COLOUR_SLOTS];
  // The selected row, which the choose and default handlers act on.
  int current;
  // brushes[0] paints IDC_COLOUR_BOX and brushes[1] paints IDC_DEFAULT_BOX; they are remade on
  // each refresh and deleted on WM_DESTROY.
  HBRUSH brushes[2];
};
// Set only while the colour dialog runs modally.
static FileColourState* g_fileColours;
// The row selected last, kept between openings so the dialog reopens on it.
static int g_fileColourLast;

static void File_ColourText(HWND dialog, int control, u32 c) {
  wch text[120];
  // Red, green and blue come from the low, middle and high bytes, so 0x0080FF shows 255,128,0.
  Fmt_Print(text, 120, u"%s %u,%u,%u", Lng_GetText(FILEDLG_TEXT_RED_GREEN_BLUE), c & 0xFF, (c >> 8) & 0xFF,
            (c >> 16) & 0xFF);
  Os_SetDlgItemText(dialog, control, text);
}

static void File_ColourShow(HWND dialog) {
  FileColourState* st = g_fileColours;
  if (!st) return;
  // A selection outside the table keeps the previous current row.
  const int sel = int(Os_SendMessage(Os_GetDlgItem(dialog, DLG_ID_LIST), LB_GETCURSEL, 0, 0));
  if (sel >= 0 && sel < FILE_COLOUR_SLOTS) st->current = sel;
  // g_fileColourLast follows every selection, so the next opening starts here.
  g_fileColourLast = st->current;
  const u32 now = st->colours[st->current] & 0xFFFFFF;
  const u32 def = Pal_DefaultColour(File_ColourSlot(st->current)) & 0xFFFFFF;
  File_ColourText(dialog, FILE_COLOUR_NOW_TEXT, now);
  File_ColourText(dialog, FILE_COLOUR_DEFAULT_TEXT, def);
  // The old brushes are deleted before new ones replace them, so each refresh keeps only two
  // alive.
  for (HBRUSH& br : st->brushes)
    if (br) Os_DeleteObject(br);
  st->brushes[0] = Os_CreateSolidBrush(now);
  st->brushes[1] = Os_CreateSolidBrush(def);
  // Take default is enabled only while the current colour differs from its default.
  if (HWND b = Os_GetDlgItem(dialog, FILE_COLOUR_TAKE_DEFAULT)) Os_EnableWindow(b, now != def ? TRUE : FALSE);
  // This loop, and the brush index in DlgF_SetFarben, need IDC_DEFAULT_BOX to follow
  // IDC_COLOUR_BOX directly; the repaint makes WM_CTLCOLORSTATIC hand out the new brushes.
  for (int box = IDC_COLOUR_BOX; box <= IDC_DEFAULT_BOX; ++box)
    if (HWND w = Os_GetDlgItem(dialog, box)) Os_InvalidateRect(w, nullptr, TRUE);
}

static int File_ColourChoose(void* dialog, i32) {
  FileColourState* st = g_fileColours;
  if (!st) return 1;
  // A cancelled colour dialog gives the colour back unchanged, so the row keeps it.
  st->colours[st->current] = File_ChooseColour(dialog, st->colours[st->current]);
  File_ColourShow(static_cast<HWND>(dialog));
  return 1;
}

static int File_ColourDefault(void* dialog, i32) {
  FileColourState* st = g_fileColours;
  if (!st) return 1;
  // The default comes from the palette entry this row stands for.
  st->colours[st->current] = Pal_DefaultColour(File_ColourSlot(st->current));
  File_ColourShow(static_cast<HWND>(dialog));
  return 1;
}

static int File_ColourSelects(void* dialog, i32) {
  File_ColourShow(static_cast<HWND>(dialog));
  return 1;
}

// A click on the colour box, its button or a double click on the row
// chooses the colour; a double click on the default box or its button
// takes the default.
static const DfwEvent kColourEvents[] = {
    {DFW_ON_CLICK, 0, IDC_COLOUR_BOX, IDC_COLOUR_BOX, 0, File_ColourChoose},
    {DFW_ON_CLICK, 0, FILE_COLOUR_CHOOSE, FILE_COLOUR_CHOOSE, 0, File_ColourChoose},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, 0, File_ColourChoose},
    {DFW_ON_DOUBLE_CLICK, 0, IDC_DEFAULT_BOX, IDC_DEFAULT_BOX, 0, File_ColourDefault},
    {DFW_ON_CLICK, 0, FILE_COLOUR_TAKE_DEFAULT, FILE_COLOUR_TAKE_DEFAULT, 0, File_ColourDefault},
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, File_ColourSelects},
    {0, 0, 0, 0, 0, nullptr}};

INT_PTR CALLBACK DlgF_SetFarben(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  FileColourState* st = g_fileColours;
  switch (message) {
    case WM_INITDIALOG: {
      const int r = int(Dfw_HandleWithEvents(dialog, message, wParam, lParam, kColourEvents));
      HWND list = Os_GetDlgItem(dialog, DLG_ID_LIST);
      // A list with fewer than FILE_COLOUR_SLOTS rows was not filled completely; the error is
      // shown, but the dialog still opens.
      if (int(Os_SendMessage(list, LB_GETCOUNT, 0, 0)) < FILE_COLOUR_SLOTS)
        Msg_ErrorId(FILEDLG_MSG_COLOURS_NOT_FILLED, FILEDLG_TEXT_COLOURS_NOT_FILLED);
      if (st) Os_SendMessage(list, LB_SETCURSEL, WPARAM(st->current), 0);
      File_ColourShow(dialog);
      return r;
    }
    case WM_CTLCOLORSTATIC: {
      const int id = Os_GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      // The returned brush paints the box's background; id - IDC_COLOUR_BOX is 0 for the current
      // box and 1 for the default box.
      if (st && (id == IDC_COLOUR_BOX || id == IDC_DEFAULT_BOX) && st->brushes[id - IDC_COLOUR_BOX])
        return reinterpret_cast<INT_PTR>(st->brushes[id - IDC_COLOUR_BOX]);
      break;
    }
    case WM_DRAWITEM:
      if (File_DrawTextRow(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), 0)) return TRUE;
      break;
    case WM_DESTROY:
      // The brushes are deleted when the dialog closes and set to null, so none is deleted twice.
      if (st)
        for (HBRUSH& br : st->brushes) {
          if (br) Os_DeleteObject(br);
          br = nullptr;
        }
      break;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

void File_ColourSettings(void) {
  FileColourState* st = static_cast<FileColourState*>(Heap_Alloc(sizeof(FileColourState)));
  // The block holds 137 rows of up to 80 units each, plus the closing 0: 137 x 80 x 2 + 2 bytes.
  wch* block = static_cast<wch*>(Heap_Alloc(FILE_COLOUR_SLOTS * 80 * 2 + 2));
  // If either allocation fails, the list is reported as not filled and the palette is left alone.
  if (!st || !block) {
    Heap_Free(st);
    Heap_Free(block);
    Msg_ErrorId(FILEDLG_MSG_COLOURS_NOT_FILLED, FILEDLG_TEXT_COLOURS_NOT_FILLED);
    return;
  }
  Mem_Fill(st, 0, sizeof *st);
  wch* at = block;
  for (int row = 0; row < FILE_COLOUR_SLOTS; ++row) {
    // Each row starts from the palette entry it stands for, and its label is text 11510 + row, cut
    // to 80 units.
    st->colours[row] = Pal_GetColour(File_ColourSlot(row));
    Fmt_Print(at, 80, u"%s", Lng_GetText(TextId(FILE_COLOUR_TEXT_FIRST + row)));
    at += Str_Len(at) + 1;
  }
  *at = 0;
  // The dialog reopens on the row selected last time, which is row 0 at the first opening.
  st->current = g_fileColourLast;
  u8 bytes[200];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, FILEDLG_TEXT_COLOURS, FILEDLG_HELP_COLOURS, DLG_ID_LIST);
  Dfw_AddStatic(&b, FILE_COLOUR_LABEL, FILEDLG_TEXT_COLOUR_SLOTS);
  Dfw_AddList(&b, DLG_ID_LIST, block, 0);
  Dfw_AddCaption(&b, FILE_COLOUR_CHOOSE, FILEDLG_TEXT_CHANGE, 0);
  Dfw_AddCaption(&b, FILE_COLOUR_TAKE_DEFAULT, FILEDLG_TEXT_DEFAULT_COLOUR, 0);
  Dfw_AddCaption(&b, FILE_COLOUR_ALL_DEFAULTS, FILEDLG_TEXT_ALL_DEFAULTS, 0);
  Dfw_AddButton(&b, DLG_OK);
  Dfw_AddButton(&b, DLG_CANCEL);
  Dfw_AddButton(&b, DLG_HELP);
  int r = DLG_RESULT_CANCEL;
  // A descriptor that did not fit leaves r as Cancel, so nothing changes.
  if (Dfw_BuildEnd(&b) == 0) {
    g_fileColours = st;
    r = Dfw_RunModal(nullptr, IDD_COLOURS, DlgF_SetFarben, bytes);
    g_fileColours = nullptr;
  }
  // Any result other than Cancel writes the palette; All defaults (122) writes every slot's
  // default and drops the edits.
  if (r != DLG_RESULT_CANCEL) {
    for (int row = 0; row < FILE_COLOUR_SLOTS; ++row) {
      const i32 slot = File_ColourSlot(row);
      Pal_SetColour(slot, r == FILE_COLOUR_ALL_DEFAULTS ? Pal_DefaultColour(slot) : st->colours[row]);
    }
    // Every view is redrawn once, after all the slots are set.
    File_RedrawAllViews();
  }
  Heap_Free(block);
  Heap_Free(st);
}

// The colour dialog's help button shows the chooser's topic.
static UINT_PTR CALLBACK File_ColourHook(HWND, UINT message, WPARAM wp, LPARAM) {
  // Only the help button (pshHelp) is handled; 0 leaves every other message to the colour dialog.
  if (message != WM_COMMAND || LOWORD(wp) != pshHelp) return 0;
  Dfw_ShowHelp(FILE_HELP_LANGUAGE_COLOUR);
  return 1;
}

u32 File_ChooseColour(void* owner, u32 colour) {
  COLORREF custom[16];
  // The dialog's 16 custom colours are palette entries 134..149; they are loaded here and stored
  // back only after OK.
  for (int i = 0; i < 16; ++i) custom[i] = Pal_GetColour(134 + i) & 0xFFFFFF;
  CHOOSECOLORW c = {};
  c.lStructSize = sizeof c;
  c.hwndOwner = static_cast<HWND>(owner);
  // With CC_RGBINIT the dialog starts at this colour.
  c.rgbResult = colour & 0xFFFFFF;
  c.lpCustColors = custom;
  c.Flags = CC_FULLOPEN | CC_RGBINIT | CC_SHOWHELP | CC_ENABLEHOOK;
  c.lpfnHook = File_ColourHook;
  // SimRunFlag is cleared while the system dialog runs and restored afterwards, and
  // g_appModalDepth counts the dialog as one more modal level.
  const int ran = SimRunFlag;
  SimRunFlag = 0;
  ++g_appModalDepth;
  const BOOL ok = Os_ChooseColor(&c);
  --g_appModalDepth;
  SimRunFlag = ran;
  // Cancel returns the colour that was passed in and does not store the custom colours.
  if (!ok) return colour;
  for (int i = 0; i < 16; ++i) Pal_SetColour(134 + i, custom[i]);
  return c.rgbResult;
}

// ---------------------------------------------------------------- background picture
// The picture's pixel size while its dialog is open (the ratio kept).
struct FileBgpState {
  // Both are 0 when no picture is loaded; File_BgpKeepRatio then gives -1 and the other field is
  // left alone.
  i32 picWidth, picHeight;
  int keepRatio;
};
// Filled at each opening, so the change handler can scale width against height.
static FileBgpState g_fileBgp;
// The keep-ratio check box's state, kept between openings; it starts checked.
static int g_fileBgpKeep = 1;

static void File_BgpShowLength(HWND dialog, int field) {
  wch text[16], fixed[24], line[80];
  Os_GetDlgItemText(dialog, field, text, 16);
  i32 cells = 0;
  Str_TrimLeft(text);
  // An unreadable or negative entry shows as a length of 0.
  if (!Str_ToI32(text, &cells) || cells < 0) cells = 0;
  // A scale of 0 is replaced by CLK_SCALE_DEFAULT so the division below cannot divide by zero.
  const u32 scale = g_simRate.scale ? g_simRate.scale : u32(CLK_SCALE_DEFAULT);
  // cells x 1000 / scale is worked out in 64 bits, so a large count cannot overflow before the
  // division.
  Fmt_Fixed3(fixed, u32(i64(cells) * 1000 / scale));
  Fmt_Print(line, 80, u"= %s %s", fixed, Lng_GetText(FILEDLG_TEXT_KM));
  // The length goes to the label of the field it was read from.
  Os_SetDlgItemText(dialog, field == FILE_BGP_WIDTH ? FILE_BGP_WIDTH_LENGTH : FILE_BGP_HEIGHT_LENGTH, line);
}

static void File_BgpFieldChanged(HWND dialog, int field) {
  // Only the focused field drives the other one, so the text set into the other field does not
  // come back through that field's own change event.
  if (Os_GetFocus() == Os_GetDlgItem(dialog, field) &&
      Os_IsDlgButtonChecked(dialog, FILE_BGP_KEEP_RATIO) == BST_CHECKED) {
    wch text[16];
    Os_GetDlgItemText(dialog, field, text, 16);
    Str_TrimLeft(text);
    i32 v;
    if (Str_ToI32(text, &v)) {
      // A 400 x 300 picture and width 200 give a height of 150.
      const i32 other = File_BgpKeepRatio(v, field == FILE_BGP_WIDTH, g_fileBgp.picWidth, g_fileBgp.picHeight);
      // -1, which means no picture is loaded, leaves the other field as it is.
      if (other >= 0) {
        Fmt_Print(text, 16, u"%i", other);
        const int otherField = field == FILE_BGP_WIDTH ? FILE_BGP_HEIGHT : FILE_BGP_WIDTH;
        Os_SetDlgItemText(dialog, otherField, text);
        File_BgpShowLength(dialog, otherField);
      }
    }
  }
  // The edited field's own length is shown in every case.
  File_BgpShowLength(dialog, field);
}

static int File_BgpChanged(void* dialog, i32 field) {
  File_BgpFieldChanged(static_cast<HWND>(dialog), field);
  return 1;
}

// Either size field gives its length and, with the ratio kept, the other.
static_assert(FILE_BGP_WIDTH == FILE_BGP_AREA_FIRST + 2 && FILE_BGP_HEIGHT == FILE_BGP_WIDTH + 1,
              "the size fields end the area row");
// One change event covers ids FILE_BGP_WIDTH..FILE_BGP_HEIGHT, and the changed field's id reaches
// File_BgpChanged.
static const DfwEvent kBgpEvents[] = {{DFW_ON_CHANGE, 0, FILE_BGP_WIDTH, FILE_BGP_HEIGHT, 0, File_BgpChanged},
                                      {0, 0, 0, 0, 0, nullptr}};

INT_PTR CALLBACK DlgF_SetHgrBitmap(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Every message goes through the generic handling with the events first; after WM_INITDIALOG
  // both lengths are shown.
  const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kBgpEvents);
  if (message == WM_INITDIALOG) {
    File_BgpShowLength(dialog, FILE_BGP_WIDTH);
    File_BgpShowLength(dialog, FILE_BGP_HEIGHT);
  }
  return r;
}

void File_BackgroundPicture(void) {
  int changed = 0, focus = FILE_BGP_AREA_FIRST;
  i32 area[4];
  // The area fields are filled once before the loop, so after a refusal or a new picture they
  // reopen with what was typed or set.
  Bgp_GetSettings(&area[0], &area[1], &area[2], &area[3], nullptr, nullptr, nullptr);
  wch fields[4][12];
  for (int i = 0; i < 4; ++i) Fmt_Print(fields[i], 12, u"%i", area[i]);
  int mode = Bgp_GetMode();
  // Modes run from 1 to 4; any other stored value starts at 1.
  if (mode < 1 || mode > 4) mode = 1;
  for (;;) {
    i32 pw, ph, bits;
    // The path and pixel size are read again each round, because Choose may have loaded another
    // picture.
    const wch* path = Bgp_GetSettings(nullptr, nullptr, nullptr, nullptr, &pw, &ph, &bits);
    // The size and memory estimates are shown only when the picture's pixels are loaded.
    const int loaded = g_background.pixels != nullptr;
    g_fileBgp = FileBgpState{loaded ? pw : 0, loaded ? ph : 0, g_fileBgpKeep};
    wch size[80], memory[4][16];
    if (loaded) {
      Fmt_Print(size, 80, u"%i x %i %s", pw, ph, Lng_GetText(FILEDLG_TEXT_PIXELS));
      i32 est[4];
      File_BgpEstimates(pw, ph, bits, est);
      for (int i = 0; i < 4; ++i) Fmt_Fixed2(memory[i], u32(est[i]));
    } else {
      size[0] = 0;
      // Without a picture every memory field shows ---.
      for (auto& m : memory) Str_Copy(m, u"---");
    }
    const int shown = Bgp_IsShown();
    u8 bytes[700];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitle(&b, FILEDLG_TEXT_BGP_TITLE, FILEDLG_HELP_BACKGROUND, focus);
    Dfw_AddStatic(&b, FILE_BGP_FILE_LABEL, FILEDLG_TEXT_PICTURE_FILE);
    // An empty path shows the empty text in place of a file name.
    Dfw_AddStaticString(&b, FILE_BGP_FILE, path && path[0] ? path : Lng_GetText(FILEDLG_TEXT_EMPTY));
    Dfw_AddStaticString(&b, FILE_BGP_SIZE, size);
    for (int i = 0; i < 4; ++i) {
      Dfw_AddStatic(&b, u16(FILE_BGP_AREA_LABEL_FIRST + i), u16(FILEDLG_TEXT_BGP_AREA_FIRST + i));
      // Each area entry holds up to 12 units, trimmed, with the range 0..32767.
      Dfw_AddEdit(&b, u16(FILE_BGP_AREA_FIRST + i), fields[i], 12, DLG_EDIT_TRIM, 0, 32767);
    }
    Dfw_AddCheck(&b, FILE_BGP_KEEP_RATIO, FILEDLG_TEXT_KEEP_PROPORTIONS, g_fileBgpKeep ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddCheck(&b, FILE_BGP_SHOWN, FILEDLG_TEXT_SHOW_PICTURE,
                 u8((shown ? DLG_BUTTON_CHECKED : 0) | (path && path[0] ? 0 : DLG_BUTTON_DISABLED)));
    Dfw_AddStatic(&b, FILE_BGP_MODE_LABEL, FILEDLG_TEXT_COLOUR_DEPTH);
    for (int i = 0; i < 4; ++i)
      Dfw_AddRadio(&b, u16(FILE_BGP_MODE_FIRST + i), u16(FILEDLG_TEXT_BGP_MODE_FIRST + i),
                   mode == i + 1 ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddStatic(&b, FILE_BGP_MEMORY_LABEL, FILEDLG_TEXT_MEMORY_SIZES);
    for (int i = 0; i < 4; ++i) Dfw_AddStaticString(&b, u16(FILE_BGP_MEMORY_FIRST + i), memory[i]);
    Dfw_AddCaption(&b, FILE_BGP_CHOOSE, FILEDLG_TEXT_CHOOSE_PICTURE, 0);
    Dfw_AddCaption(&b, FILE_BGP_REMOVE, FILEDLG_TEXT_REMOVE_PICTURE, 0);
    if (Dfw_BuildEndOkCancelHelp(&b)) return;
    const int r = Dfw_RunModal(nullptr, IDD_BACKGROUND, DlgF_SetHgrBitmap, bytes);
    // Each reopening puts the focus on the first area field, unless a refused entry below moves
    // it.
    focus = FILE_BGP_AREA_FIRST;
    const int m = File_CheckedIndex(bytes, FILE_BGP_MODE_FIRST, 4);
    // A checked mode is kept for every result except Cancel, so a Choose round keeps it too.
    if (r != DLG_RESULT_CANCEL && m >= 0) mode = m + 1;
    // Remove forgets the picture, hides it and ends the command; the area and mode just entered
    // are not stored.
    if (r == FILE_BGP_REMOVE) {
      Bgp_Reset();
      Bgp_SetShown(0);
      changed = 1;
      break;
    }
    if (r == FILE_BGP_CHOOSE) {
      wch chosen[OS_MAX_PATH];
      // The file dialog answers 2 for a chosen file; the path must also be set and the picture
      // loaded before anything counts as changed.
      if (File_FileDialog(FILEDLG_TEXT_BGP_CHOOSE_TITLE, FILEDLG_TEXT_BGP_CHOOSE_HINT, FILEDLG_HELP_BGP_CHOOSER, 0, nullptr,
                          FOLDER_PICTURES, path, chosen, u"bmp", FILEDLG_TEXT_BGP_FILTER) == 2 &&
          Bgp_SetPath(chosen) == 0 && Bgp_LoadPicture() == 0) {
        changed = 1;
        // A new picture covers as many cells as it has pixels, until the
        // user gives another size.
        Fmt_Print(fields[2], 12, u"%i", g_background.picWidth);
        Fmt_Print(fields[3], 12, u"%i", g_background.picHeight);
      }
      // The dialog always reopens, with the new pixel size in the width and height fields when a
      // picture was loaded.
      continue;
    }
    if (r != DLG_RESULT_OK) break;
    const wch* texts[4] = {fields[0], fields[1], fields[2], fields[3]};
    i32 values[4];
    int field = 0;
    // Refused entries show 291 as not a number and 292 or 293 as out of range; the failing field
    // gets the focus when the dialog reopens.
    if (const int error = File_BgpReadArea(texts, values, &field)) {
      Msg_ErrorId(u32(error), error == FILEDLG_MSG_BGP_NOT_A_NUMBER ? MSG_TEXT_NOT_A_NUMBER : MSG_TEXT_OUT_OF_RANGE);
      focus = FILE_BGP_AREA_FIRST + field;
      continue;
    }
    // The keep-ratio choice is kept only after a valid OK.
    g_fileBgpKeep = Dfw_IsChecked(bytes, FILE_BGP_KEEP_RATIO);
    const int nowShown = Dfw_IsChecked(bytes, FILE_BGP_SHOWN);
    if (nowShown != shown) {
      Bgp_SetShown(nowShown);
      changed = 1;
    }
    i32 old[4];
    Bgp_GetSettings(&old[0], &old[1], &old[2], &old[3], nullptr, nullptr, nullptr);
    // The settings count as changed only when the mode or an area value differs from the stored
    // ones.
    if (mode != Bgp_GetMode() || old[0] != values[0] || old[1] != values[1] || old[2] != values[2] || old[3] != values[3])
      changed = 1;
    Bgp_SetMode(mode);
    Bgp_SetArea(values[0], values[1], values[2], values[3]);
    // With a picture file set, the picture is loaded again with the new settings; if that fails,
    // the dialog reopens with them already stored.
    if (path && path[0] && Bgp_LoadPicture() != 0) continue;
    break;
  }
  // A change marks the layout modified and redraws every view once, however the loop ended.
  if (changed) {
    Ewin_SetModified();
    File_RedrawAllViews();
  }
}

// ---------------------------------------------------------------- waiting dispatcher messages
static void (*g_fileMessageList)(void);
// This is what the list button of the pending question calls; with null, that button does nothing.
void File_SetMessageListHook(void (*show)(void)) { g_fileMessageList = show; }

int File_AskPendingMessages(void) {
  wch title[80];
  // The title is the question title followed by the message number 298.
  Fmt_Print(title, 80, u"%s %s%u", Lng_GetText(MSG_TITLE_QUESTION), Lng_GetText(MSG_TEXT_NUMBER),
            u32(FILEDLG_MSG_PENDING));
  u8 bytes[120];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  // Help shows the topic of message 298, and go on takes the focus.
  Dfw_AddTitleString(&b, title, u16(Msg_HelpTopic(FILEDLG_MSG_PENDING)), FILE_PENDING_GO_ON);
  Dfw_AddStatic(&b, FILE_PENDING_TEXT, FILEDLG_TEXT_PENDING);
  Dfw_AddCaption(&b, FILE_PENDING_GO_ON, FILEDLG_TEXT_PENDING_GO_ON, 0);
  Dfw_AddCaption(&b, FILE_PENDING_LIST, FILEDLG_TEXT_PENDING_LIST, 0);
  Dfw_AddButton(&b, DLG_CANCEL);
  // A descriptor that did not fit answers 0, as if the user had stopped.
  if (Dfw_BuildEnd(&b)) return 0;
  const int r = Dfw_RunModal(nullptr, IDD_PENDING_MESSAGES, DlgF_Einfach, bytes);
  if (r == FILE_PENDING_GO_ON) return 1;
  // The list button shows the waiting messages and still answers 0, so the caller stops.
  if (r == FILE_PENDING_LIST && g_fileMessageList) g_fileMessageList();
  return 0;
}
