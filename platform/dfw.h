// The dialog framework, portable half: dialog descriptors (DlgDesc), the
// nesting of modal dialogs, the mapping of end codes, the item blocks of
// lists, the stepping of spin fields and the rules of reading input back.
//
// A DlgDesc is a packed byte string of typed records (little-endian, no
// alignment), walked from its first record to the first whose type byte is
// above 21. Every caption is a language text number; edit fields, lists,
// choosers and string captions point at the caller's memory through u32
// fields. In the 32-bit program such a field holds the address itself, so the
// byte layout is the one every template's caller writes. A 64-bit build
// cannot keep an address in 32 bits: there the field holds a reference into
// the framework's table of pointers (Dfw_SetPtr interns an address once and
// gives the same reference for it ever after; 0 is null). Every reader and
// writer of such a field goes through Dfw_SetPtr and Dfw_GetPtr, so callers
// never see the difference.
//
// Owns the nesting level and its ten window slots, the pair of flags that
// tells whether the last dialog ended with code 106, the table of pointers
// (64-bit builds), the steppers and counters of named spin kinds and the
// hooks of DfwHooks. The window half (filling controls, the generic dialog
// procedure DlgF_Einfach, colours, painting) is platform/dfw_win32.h. Main
// thread only.
#pragma once
#include "platform/types.h"

typedef u8 DlgDesc;

enum {
  DLG_TITLE = 0,            // 16: u16@4 TextId, u16@8 help topic, i32@12 focus control (-1 none)
  DLG_TITLE_STRING = 1,     // 16: ptr@4 title, u16@8 help topic, i32@12 focus control
  DLG_STATIC = 2,           // 6: u16@2 control, u16@4 TextId (0 empty)
  DLG_STATIC_STRING = 3,    // 8: u16@2 control, ptr@4 string (null empty)
  DLG_CAPTION = 4,          // 6: u16@2 control, u16@4 TextId
  DLG_CAPTION_DISABLED = 5, // 6: as 4, control disabled
  DLG_OK = 6,               // 1: control 1, text 8100
  DLG_OK2 = 7,              // 1: control 1, text 8107
  DLG_OK2_DISABLED = 8,     // 1: control 1, text 8107, disabled
  DLG_CANCEL = 9,           // 1: control 2, text 8101
  DLG_EXTRA = 10,           // 1: control 8, text 8105
  DLG_YES = 11,             // 1: control 6, text 8102
  DLG_NO = 12,              // 1: control 7, text 8103
  DLG_HELP = 13,            // 1: control 100, text 8104
  DLG_PICTURE = 14,         // 20: u16@2 control, i16@4 x, i16@6 y, u32@8 code, u32@12 extra, u8@16 flags, u16@18 name control
  DLG_PICTURE_VALUE = 15,   // 24: u16@2 bar, i16@4 x, i16@6 y, i16@8 height, u32@12 code, u8@16 value, u8@17 min, u8@18 max, u8@19 flags, u16@20 name control
  DLG_PICTURE_CHOOSER = 16, // 32: u16@2 bar, i16@4 x, i16@6 y, i16@8 height, u32@12 count, i32@16 current, i32@20 page, ptr@24 table, u8@28 flags, u16@30 name control
  DLG_CELL_IMAGE = 17,      // 16: i16@2 x, i16@4 y, u32@8 code or ptr to a symbol string (flag 4), u8@12 flags,
                            //     with flag 16 u8@13 the branch's exit direction bit, u8@14 its number
  DLG_LIST = 18,            // 12: u16@2 control, ptr@4 item block, u32@8 flags
  DLG_EDIT = 19,            // 24: u16@2 control, ptr@4 buffer, u32@8 size with the zero, u8@12 flags, i32@16 min, i32@20 max
  DLG_RADIO = 20,           // 8: u16@2 control, u16@4 TextId (0 six blanks), u8@6 flags
  DLG_CHECK = 21,           // 8: as 20
  DLG_END = 22
};

// Flags of picture records (types 14, 15, 16) and cell images (17).
enum { DLG_PIC_SMALL = 1, DLG_PIC_NAME = 2 };
enum { DLG_CELL_ALT_COLOURS = 1, DLG_CELL_FRAME = 2, DLG_CELL_SYMBOLS = 4, DLG_CELL_SHIFTED = 8, DLG_CELL_BRANCH = 16 };
// List flags.
enum { DLG_LIST_SORT = 1, DLG_LIST_FONT_ONLY = 2, DLG_LIST_DISABLED = 4, DLG_LIST_KEYED = 8, DLG_LIST_INDENT = 16 };
// Edit field flags.
enum { DLG_EDIT_ESCAPES = 1, DLG_EDIT_DISABLED = 2, DLG_EDIT_SPIN = 4, DLG_EDIT_TRIM = 8, DLG_EDIT_FIXED_FONT = 16 };
// Radio button and check box flags.
enum { DLG_BUTTON_CHECKED = 1, DLG_BUTTON_DISABLED = 2 };

// DlgControlIds shared with every template. DLG_ID_OWN_HELP is a command,
// not a template's control: a list that has its own help topic answers it.
// The buttons DLG_ID_END_* and DLG_ID_BUTTON_* end a dialog with their own id.
enum {
  DLG_ID_OK = 1, DLG_ID_CANCEL = 2, DLG_ID_YES = 6, DLG_ID_NO = 7, DLG_ID_EXTRA = 8, DLG_ID_OWN_HELP = 99,
  DLG_ID_HELP = 100, DLG_ID_LIST = 106, DLG_ID_COMBO_FIRST = 110, DLG_ID_COMBO_LAST = 114,
  DLG_ID_EDIT_FIRST = 140, DLG_ID_EDIT_LAST = 179, DLG_ID_STATIC_FIRST = 190, DLG_ID_STATIC_LAST = 269,
  DLG_ID_SPIN_FIRST = 290, DLG_ID_SPIN_LAST = 329, DLG_ID_SPIN_OFFSET = 150, DLG_ID_RANGE_BAR = 340,
  DLG_ID_RADIO_FIRST = 400, DLG_ID_RADIO_LAST = 469, DLG_ID_CHECK_FIRST = 470, DLG_ID_CHECK_LAST = 499,
  DLG_ID_END_FIRST = 103, DLG_ID_END_LAST = 105, DLG_ID_BUTTON_FIRST = 120, DLG_ID_BUTTON_LAST = 137
};

// DlgResult.
enum { DLG_RESULT_CANCEL = 1, DLG_RESULT_OK = 2, DLG_RESULT_YES = 3, DLG_RESULT_NO = 4 };

// Texts of the framework.
enum {
  DFW_TEXT_OK = 8100, DFW_TEXT_CANCEL = 8101, DFW_TEXT_YES = 8102, DFW_TEXT_NO = 8103, DFW_TEXT_HELP = 8104,
  DFW_TEXT_EXTRA = 8105, DFW_TEXT_OK2 = 8107, DFW_TEXT_LIST_FULL = 8140, DFW_TEXT_CHARS_LEFT = 8202,
  DFW_TEXT_RULE_LETTERS = 21700,
  DFW_TEXT_PASTE = 2210, DFW_TEXT_COPY = 2211  // the clipboard buttons of the dialogs
};
enum { DFW_MSG_LIST_FULL = 770 };

// ---------------------------------------------------------------- records
// Size of a record of the type; 0 for a type above 21 (the end).
u32 Dfw_RecordSize(int type);
inline int Dfw_ItemType(const u8* rec) { return rec[0]; }
u32 Dfw_Get16(const u8* rec, int offset);
u32 Dfw_Get32(const u8* rec, int offset);
void Dfw_Set16(u8* rec, int offset, u32 value);
void Dfw_Set32(u8* rec, int offset, u32 value);
// The pointer held by a u32 field; null for 0.
void* Dfw_GetPtr(const u8* rec, int offset);
// Stores p in the field; 0 ok, 1 the table of pointers is full (64-bit
// builds only; the field then holds null).
int Dfw_SetPtr(u8* rec, int offset, const void* p);
// The control id of a record of the types 2-5, 14-16 and 18-21; -1 for the rest.
i32 Dfw_ItemControl(const u8* rec);
// The flags of a list, edit field, button, picture or cell image record; 0 for the rest.
u32 Dfw_ItemFlags(const u8* rec);
void Dfw_SetItemFlags(u8* rec, u32 flags);
// 1 when the radio button or check box record of the control is checked
// (after the read-back: as the user left it); 0 also when there is none.
int Dfw_IsChecked(const DlgDesc* desc, i32 control);

// The next record, null when rec is the end record.
u8* Dfw_NextDescItem(const u8* rec);
// The first record carrying the control id, null when none.
u8* Dfw_FindDescItem(const DlgDesc* desc, i32 control);
// The first record of the type, null when none.
u8* Dfw_FindDescType(const DlgDesc* desc, int type);
// Bytes of the descriptor with its end record.
u32 Dfw_DescLength(const DlgDesc* desc);

// ---------------------------------------------------------------- building
// A descriptor is built into storage the caller owns (static or on the stack),
// record by record; each adder returns the record (zeroed but for its
// fields), null when the storage is full (then Dfw_BuildEnd reports it).
struct DlgBuild {
  u8* bytes;
  u32 size;
  u32 used;
  int overflow;
};
void Dfw_BuildBegin(DlgBuild* b, u8* storage, u32 size);
u8* Dfw_AddRecord(DlgBuild* b, int type);
// Writes the end record; 0 ok, 1 a record did not fit or a pointer could not be kept.
int Dfw_BuildEnd(DlgBuild* b);
// The closing row most forms end with: OK, Cancel and Help, then the end
// record (Dfw_BuildEnd's answer).
int Dfw_BuildEndOkCancelHelp(DlgBuild* b);
u8* Dfw_AddTitle(DlgBuild* b, u16 textId, u16 helpTopic, i32 focus);
u8* Dfw_AddTitleString(DlgBuild* b, const wch* title, u16 helpTopic, i32 focus);
u8* Dfw_AddStatic(DlgBuild* b, u16 control, u16 textId);
u8* Dfw_AddStaticString(DlgBuild* b, u16 control, const wch* text);
u8* Dfw_AddCaption(DlgBuild* b, u16 control, u16 textId, int disabled);
// Types 6 to 13.
u8* Dfw_AddButton(DlgBuild* b, int type);
u8* Dfw_AddPicture(DlgBuild* b, u16 control, i16 x, i16 y, u32 code, u32 extra, u8 flags, u16 nameControl);
// A picture whose value the range bar steps (type 15), and a chooser that
// steps through a table of pictures (type 16), each filled by field name:
// both stand at x, y (dialog units) with the area of height above them
// cleared first (0 none), flags DLG_PIC_*, and a name control that shows
// the picture's name (0 none).
struct DlgValuePicture {
  i16 x, y, height;
  u32 code;                    // the cell code drawn with the value
  u8 value, minimum, maximum;  // the value shown and the bar's range
  u8 flags;
  u16 nameControl;
};
struct DlgChooser {
  i16 x, y, height;
  u32 count;         // pictures in the table
  i32 current;       // the one shown
  i32 page;          // the bar's page step
  const u32* table;  // the pictures' codes
  u8 flags;
  u16 nameControl;
};
u8* Dfw_AddValuePicture(DlgBuild* b, const DlgValuePicture* picture);
u8* Dfw_AddChooser(DlgBuild* b, const DlgChooser* chooser);
// code: a cell code; with DLG_CELL_SYMBOLS give symbols instead.
u8* Dfw_AddCellImage(DlgBuild* b, i16 x, i16 y, u32 code, const wch* symbols, u8 flags);
// A turnout piece's cell with one branch marked: its number (1..3) at the
// cell's edge that the exit direction (one direction bit) leaves by. The
// painter gets the exit in bits 8..15 and the number in bits 16..23 of the
// flags.
u8* Dfw_AddBranchImage(DlgBuild* b, i16 x, i16 y, u32 code, u8 exitDir, u8 number);
u8* Dfw_AddList(DlgBuild* b, u16 control, wch* block, u32 flags);
u8* Dfw_AddEdit(DlgBuild* b, u16 control, wch* buffer, u32 size, u8 flags, i32 minimum, i32 maximum);
u8* Dfw_AddRadio(DlgBuild* b, u16 control, u16 textId, u8 flags);
u8* Dfw_AddCheck(DlgBuild* b, u16 control, u16 textId, u8 flags);

// ---------------------------------------------------------------- nesting and end codes
enum { DFW_MAX_NESTING = 10 };
// 0 counted, 1 refused (ten dialogs already open); the first level makes the brushes.
int Dfw_EnterNesting(void);
// Clears the slot of the current level and lowers it; at -1 frees the brushes.
void Dfw_LeaveNesting(void);
// The current level, -1 when no dialog is open.
i32 Dfw_NestingLevel(void);
// Stores the dialog window (HWND) in the current level's slot.
void Dfw_SetCurrentDialog(void* window);
// The window of the innermost open dialog, null when none.
void* Dfw_CurrentDialog(void);
int Dfw_IsAnyOpen(void);
// The DlgResult of an end code: 1 -> 2, 2 and 8 -> 1, 6 -> 3, 7 -> 4, 103..106 and
// 120..137 as they are, anything else (a failed dialog too) -> 1.
int Dfw_MapEndCode(i32 endCode);
// 1 when a dialog that ended with the code hands the user's input back: OK,
// Yes, No and the passed-through codes. Cancel, the extra button, a closed or
// a failed dialog leave the caller's buffers and flags as they were.
int Dfw_EndKeepsInput(i32 endCode);
// The pair of flags the view windows read: after a dialog that ended with code
// 106 they ignore the next mouse-button message, and mouse moves until one.
extern int g_dfwIgnoreNextButton;
extern int g_dfwIgnoreMovesUntilButton;
void Dfw_NoteEndCode(i32 endCode);
// ---------------------------------------------------------------- hooks
// What the dialogs and boxes draw with and sit on belongs to higher layers:
// the palette, the fonts, the pictures of cells and elements, the windows of
// the program and its simulation. Start-up installs them (shell/wire), so
// that the framework names none of those modules. Device contexts, windows
// and fonts are HDC, HWND and HFONT, passed as void*. Every member may be
// null: without colours the controls take the system's, without fonts the
// template's, without painters nothing is drawn, and a dialog opened
// without an owner and without ownerWindow does not open.
enum { DFW_FONT_DIALOG = 0, DFW_FONT_EDIT_FIXED = 1, DFW_FONT_EDIT_VARIABLE = 2 };
struct DfwHooks {
  // Palette entry index as a COLORREF (0x00BBGGRR).
  u32 (*colour)(i32 index);
  // The font of a DFW_FONT_* kind, null for the template's own.
  void* (*font)(int kind);
  // The window a dialog or box opened without an owner belongs to (the
  // active view, else the frame); null when there is none yet.
  void* (*ownerWindow)(void);
  // +1 as a modal loop starts (a dialog or a system box), -1 as it ends.
  void (*modal)(int delta);
  // Sets whether the simulation runs; whether it ran (the trace box holds it).
  int (*setRunning)(int running);
  // The pixel width of a symbol string (units, when given, the u16 units it
  // takes with its end code; list blocks step over their items by it).
  i32 (*measureSymbols)(const wch* symbols, i32* units);
  // The mouse cursor over a box, for WM_SETCURSOR's hit-test code.
  int (*setCursor)(void* window, int hit);
  // A DLG_CELL_IMAGE record's picture at pixel x, y: the cell code, or with
  // DLG_CELL_SYMBOLS the symbol string.
  void (*paintCell)(void* dc, i32 x, i32 y, u32 code, const wch* symbols, u32 flags);
  // An owner-drawn list row: the item's symbol string over the rectangle,
  // in the selection's colours when selected, indented with DLG_LIST_INDENT.
  void (*paintListRow)(void* dc, i32 left, i32 top, i32 right, i32 bottom, const wch* item, int selected, int indent);
  // A picture record's element picture (code, extra) with its top-left cell
  // at pixel x, y, at least clearAbove rows cleared above it; small: 32
  // pixels wide, else 96.
  void (*paintPiece)(void* dc, i32 x, i32 y, i32 clearAbove, u32 code, u32 extra, int small);
  // The file name of that picture (name holds OS_MAX_PATH units).
  void (*pieceFileName)(u32 code, u32 extra, wch* name);
  // A dotted frame (every second pixel inverted) inside the rectangle.
  void (*dottedFrame)(void* dc, i32 left, i32 top, i32 right, i32 bottom);
};
// Keeps the record (it must outlive its use; null removes every hook).
void Dfw_SetHooks(const DfwHooks* hooks);
// The installed hooks; a record of nulls when none are.
const DfwHooks* Dfw_Hooks(void);
// What the Help buttons and F1 show (the help front end installs it);
// without one they do nothing.
void Dfw_SetHelpHook(void (*show)(u32 topic));
int Dfw_HasHelpHook(void);
// Shows the topic through the help hook (nothing without one).
void Dfw_ShowHelp(u32 topic);
// Runs the template over the descriptor with its own window procedure (the
// table start-up fills, platform/dfw_win32.h; the generic procedure when it
// has none), owned by the active view (else the frame); the DlgResult.
// Natively the stand-in user answers (Dfw_RunNative).
int Dfw_RunDesc(u32 templateId, DlgDesc* desc);
// Keys that end a dialog: the keys first..last (virtual-key codes, as the
// message filter hands them to the dialog) end it with the codes firstEnd
// onwards, which hand the input back as OK does (passed-through codes).
enum { DFW_VK_F1 = 0x70, DFW_VK_F2 = 0x71, DFW_VK_F8 = 0x77 };
struct DfwKeyEnd {
  u32 firstKey, lastKey;
  i32 firstEnd;
};
// The end code of the key under keys (null: none); 0 when it ends nothing.
i32 Dfw_KeyEnd(const DfwKeyEnd* keys, u32 key);
// Dfw_RunDesc with keys that end the dialog (null none).
int Dfw_RunDescKeys(u32 templateId, DlgDesc* desc, const DfwKeyEnd* keys);

// ---------------------------------------------------------------- native runs
// The native build has no windows: a dialog module's native half ends each
// dialog through Dfw_RunNative, which hands the template and the descriptor
// to the installed answerer (the native tests' stand-in for a user, who may
// change the fields and buttons the descriptor points at and returns the
// dialog result) or, without one, ends it as cancelled.
typedef int (*DfwNativeAnswer)(u32 templateId, DlgDesc* desc);
void Dfw_SetNativeAnswer(DfwNativeAnswer answer);
int Dfw_RunNative(u32 templateId, DlgDesc* desc);

// ---------------------------------------------------------------- pick lists
// A pick list is a dialog around list 106 whose rows carry keys (never 0):
// OK or a double click on a row takes that row's key and ends the dialog as
// OK does; Cancel, closing the dialog or a list without a selected row take
// none. The rows are a keyed item block (DLG_LIST_KEYED) of the descriptor,
// or, in a list the descriptor does not hold (its window half fills the
// control), each row's item data.
// Runs the template as a pick list with its own window procedure (which
// passes what it leaves to the framework's), else the framework's: the key
// taken, 0 none. Natively the stand-in user answers (Dfw_RunNative) and
// chooses a row with Dfw_PickListChoose.
u32 Dfw_RunPickList(u32 templateId, DlgDesc* desc);
// Notes the key the open pick list takes: the window half's procedure does
// on OK and double click, a native stand-in user for the row it chooses.
void Dfw_PickListChoose(u32 key);
// The key a pick list that ended with the dialog result took: the noted key
// after OK or a double click (106), else 0. Forgets the note, so every run
// starts with none. A pick list with a procedure of its own runs through
// its module's window half and hands that result here.
u32 Dfw_PickListResult(int result);
// The keyed block of a plain one: each item of plain (ended by an empty
// item) preceded by its row number + 1 as its key. At most 65535 items, the
// most one-unit keys tell apart; keyed needs room for the plain block's
// units plus one per item. The items keyed.
i32 Dfw_KeyListItems(const wch* plain, wch* keyed);

// ---------------------------------------------------------------- list item blocks
// A block holds UTF-16 items one after another, each ended by a zero unit;
// in a keyed list (flag 8) each item is preceded by its u16 key, which is
// never 0. The block ends with a zero unit where the next item would begin.
// Item n (from 0) of the list record's block, behind its key; null when the
// block ends before it. key, when given, receives the u16 key of a keyed list.
wch* Dfw_ListItemText(const u8* listRec, i32 n);
wch* Dfw_ListItemKeyed(const u8* listRec, i32 n, u16* key);
i32 Dfw_ListItemCount(const u8* listRec);
// Removes item n by moving the rest of the block over it; 1 no such item, else 0.
int Dfw_RemoveListItem(u8* listRec, i32 n);
// Sorts the block in place (not a keyed list): neighbours compared from their
// seventh character on, case and leading blanks ignored.
void Dfw_SortListItems(u8* listRec);
// The first significant character of an item: after its inline marker
// sequences and blanks, upper-cased.
wch Dfw_ItemInitial(const wch* item);
// WM_CHARTOITEM's choice: the index of the item after `current` (wrapping to
// the first, up to current) whose initial equals the typed character, upper-
// cased; -1 when none.
i32 Dfw_FindItemByKey(const u8* listRec, i32 current, wch typed);

// ---------------------------------------------------------------- spin fields
enum { DFW_KEY_UP = 1, DFW_KEY_DOWN = 2, DFW_KEY_PAGE_UP = 3, DFW_KEY_PAGE_DOWN = 4 };
// Range kinds named by equal minimum and maximum.
enum {
  DFW_SPIN_PLACE = 1, DFW_SPIN_LINE = 2, DFW_SPIN_RULE = 3, DFW_SPIN_NOTHING = 4, DFW_SPIN_TP = 5,
  DFW_SPIN_DWX = 6, DFW_SPIN_FIXED2 = 7, DFW_SPIN_FIXED3 = 8, DFW_SPIN_WEEKDAY = 9, DFW_SPIN_INSTALLATION = 10,
  DFW_SPIN_ELEMENT = 11
};
enum { DFW_SPIN_TEXT_MAX = 1200, DFW_SPIN_TOKEN_MAX = 20 };
// The step of a key for a range kind: +-1 for up and down, +-10 for the page
// keys (+-1000 for thousandths, +-2 for weekdays).
i32 Dfw_KeyStep(int key, i32 kind);
// The scroll range of a spin bar whose field has the record: the record's
// range, or for a named kind (minimum = maximum) the range of that kind.
void Dfw_SpinBarRange(const u8* editRec, i32* minimum, i32* maximum);
// Steps a name of a module: replace field (room for size units) by the name
// step places further, wrapping. 0 done, else the field is unchanged.
typedef int (*DfwNameStepper)(wch* field, i32 step, i32 size);
// Installs the stepper of a named kind (1, 2, 5, 6, 10, 11); null clears it.
void Dfw_SetNameStepper(i32 kind, DfwNameStepper stepper);
// How many names a named kind has, for the range of its spin bar (0 to the
// count - 1); a kind without a counter gets 0..100, which only places the
// bar's thumb. Its owner installs it; null clears it.
typedef i32 (*DfwNameCounter)(void);
void Dfw_SetNameCounter(i32 kind, DfwNameCounter count);
// The arithmetic of Dfw_SpinKey on a field's text: text (room for textSize
// units) and caret are in/out. 1 changed, 0 nothing to do (the text and the
// caret are then unchanged).
int Dfw_SpinText(const u8* editRec, wch* text, i32 textSize, i32* caret, int key);

// ---------------------------------------------------------------- reading back
// A button record's flags after read-back: a missing control reads back as
// disabled and unchecked; else the record's own disabled bit stays and the
// checked bit follows the control.
u32 Dfw_ButtonReadBack(u32 flags, int exists, int checked);
// The buffer contents of an edit record from the field's text: at most size -
// 1 characters, leading blanks trimmed with flag 8, escapes undone with flag 1.
void Dfw_EditReadBack(u8* editRec, const wch* fieldText);
// What an edit record's field shows at first: the buffer, leading blanks
// trimmed (flag 8) and escaped (flag 1), into text (room for size units).
// The caller's buffer itself is left alone until the input is read back.
void Dfw_EditInitialText(const u8* editRec, wch* text, i32 size);
// The characters still free in an edit field: size - length - 1, 0 at least.
i32 Dfw_RemainingChars(const u8* editRec, i32 length);
// A field read as "%i" reads it: leading blanks, an optional sign, digits
// (the value kept within +-999999999; blanks may follow). 1 read, 0 when the
// field holds no number (empty, a letter first, or anything after the digits).
int Dfw_ReadNumber(const wch* text, i32* value);
// 1 when the field holds nothing but blanks.
int Dfw_FieldEmpty(const wch* text);

// ---------------------------------------------------------------- forms
// A form is a dialog whose input a module keeps in a record of its own (the
// form) from one showing of its template to the next. The module's steps:
// build the descriptor from the form, read the descriptor back into it, and
// apply it when OK is pressed: apply checks in order and on the first
// failure shows that check's numbered message, names the field to focus in
// the form's `focus` member and answers DFW_FORM_AGAIN, so the form is shown
// again with what was typed. The form's other buttons (an info text, copy,
// paste, a page, a further dialog) end the template with their codes; the
// button step acts on what was typed and the form is shown again.
enum {
  DFW_FORM_STORED = 0,     // OK: stored
  DFW_FORM_UNCHANGED = 1,  // OK: nothing differed, nothing stored
  DFW_FORM_REFUSED = 2,    // OK: the store was refused (its message shown)
  DFW_FORM_AGAIN = 3,      // a check failed (its message shown, focus named): show the form again
  DFW_FORM_DELETED = 4,    // OK: what the form showed was removed
  DFW_FORM_CANCELLED = 5   // Cancel, a closed dialog, a button that ends the form, a descriptor that did not fit
};
enum { DFW_FORM_DESC_SIZE = 1600 };

template <class Form>
struct DfwForm {
  u32 templateId;
  // The template for the form when it depends on it; null: templateId.
  u32 (*templateOf)(const Form* f);
  // Dfw_BuildEnd's answer.
  int (*build)(DlgBuild* b, Form* f);
  // What the framework's read-back left in the descriptor into the form;
  // null for a form of text fields alone (the edit buffers are its own).
  void (*read)(const DlgDesc* desc, Form* f);
  // OK's checks and the store: a DFW_FORM_* result.
  int (*apply)(Form* f);
  // A code other than OK and Cancel ended the template (the form's input is
  // read back already): 1 when it acted and the form is shown again, 0 when
  // the code ends the form as cancelled. Null: every such code ends it.
  int (*button)(Form* f, int result);
  // Keys that end the template with codes for button (null none).
  const DfwKeyEnd* keys;
};

// Names the field that failed a check; DFW_FORM_AGAIN.
inline int Dfw_FormAgain(i32* focus, i32 control) {
  *focus = control;
  return DFW_FORM_AGAIN;
}

// Shows the form until OK's apply answers other than DFW_FORM_AGAIN (its
// answer) or the form is cancelled (DFW_FORM_CANCELLED). Every showing after
// the first starts without a focus unless a check or a button named one.
// Each showing runs through Dfw_RunDescKeys, so with the template's own
// window procedure and the form's keys; natively the stand-in user answers.
// A window procedure that needs more than the descriptor (the form it
// paints from, the rows of its list) asks its module, which hands out what
// is open.
// A form checked where it stands: OK reads the input back and runs the
// form's read and apply steps with its window still open (the window half's
// generic procedure asks the check of the innermost level). A check that
// fails keeps the window open with the focus on the field it named, so the
// user corrects it where it is; any other answer ends the window with OK and
// is the runner's. Without a window (natively) the form is shown again
// instead, as Dfw_RunForm shows every form.
struct DfwOpenCheck {
  i32 level;  // the nesting level of the form's window
  // The form's read and apply over the descriptor read back: a DFW_FORM_* result.
  int (*check)(DfwOpenCheck* c, const DlgDesc* desc);
  const void* steps;
  void* form;
  i32 focus;            // the field a failed check named
  int answered, answer;  // what the window's OK answered
};
// The check of the form that runs now (null none); its runner sets it and
// puts the one before back.
void Dfw_SetOpenCheck(DfwOpenCheck* c);
DfwOpenCheck* Dfw_OpenCheck(void);

template <class Form>
int Dfw_CheckOpenForm(DfwOpenCheck* c, const DlgDesc* desc) {
  const DfwForm<Form>* steps = static_cast<const DfwForm<Form>*>(c->steps);
  Form* f = static_cast<Form*>(c->form);
  f->focus = -1;
  if (steps->read) steps->read(desc, f);
  const int a = steps->apply(f);
  c->focus = f->focus;
  return a;
}

// Dfw_RunForm and Dfw_RunFormOpen: open, when given, holds the answer the
// window's OK gave.
template <class Form>
int Dfw_RunFormWith(const DfwForm<Form>* steps, Form* f, DfwOpenCheck* open) {
  for (;;) {
    u8 bytes[DFW_FORM_DESC_SIZE];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    if (steps->build(&b, f) != 0) return DFW_FORM_CANCELLED;
    const int r = Dfw_RunDescKeys(steps->templateOf ? steps->templateOf(f) : steps->templateId, bytes, steps->keys);
    if (r == DLG_RESULT_CANCEL) return DFW_FORM_CANCELLED;
    f->focus = -1;
    if (steps->read) steps->read(bytes, f);
    if (r != DLG_RESULT_OK) {
      if (!steps->button || !steps->button(f, r)) return DFW_FORM_CANCELLED;
      continue;
    }
    const int a = open && open->answered ? open->answer : steps->apply(f);
    if (open) open->answered = 0;
    if (a != DFW_FORM_AGAIN) return a;
  }
}

template <class Form>
int Dfw_RunForm(const DfwForm<Form>* steps, Form* f) {
  return Dfw_RunFormWith(steps, f, static_cast<DfwOpenCheck*>(nullptr));
}

// Dfw_RunForm of a form checked where it stands (DfwOpenCheck).
template <class Form>
int Dfw_RunFormOpen(const DfwForm<Form>* steps, Form* f) {
  DfwOpenCheck c = {Dfw_NestingLevel() + 1, Dfw_CheckOpenForm<Form>, steps, f, -1, 0, 0};
  DfwOpenCheck* outer = Dfw_OpenCheck();
  Dfw_SetOpenCheck(&c);
  const int a = Dfw_RunFormWith(steps, f, &c);
  Dfw_SetOpenCheck(outer);
  return a;
}

// A field check that is only a number within a range: the rows of a form's
// table are checked in order.
enum {
  DFW_CHECK_EMPTY_PASSES = 1,    // a field of blanks passes and leaves its value alone
  DFW_CHECK_NO_NUMBER_ZERO = 2   // a field without a number counts 0
};
struct DfwFieldCheck {
  i32 control;          // the field, named for the focus when it fails
  const wch* text;      // what it holds
  i32 minimum, maximum;
  u32 message, textId;  // the numbered message of a number outside the range
  u32 flags;            // DFW_CHECK_*
  i32* value;           // receives the number
  // The message of a field without a number; 0: the range's message.
  u32 noNumberMessage, noNumberTextId;
};
// Reads the rows' fields in order (as Dfw_ReadNumber reads). The control of
// the first that fails, after its message; 0 when every row passed and holds
// its number.
i32 Dfw_CheckFields(const DfwFieldCheck* rows, i32 count);

// ---------------------------------------------------------------- events
// What a dialog's controls do besides the framework's own work (filling,
// ending on its buttons, spin fields, help) is a table of rows, not code in
// a window procedure: a row names a kind of event, the controls (or keys)
// it serves, what runs and the code the dialog then ends with. The generic
// procedure turns the window's messages into events and hands them to
// Dfw_RunEvent, so that a window half keeps only its painting.
enum {
  DFW_ON_CLICK = 1,         // a button, check box or radio, a notifying static, a menu or accelerator command
  DFW_ON_SELECT = 2,        // a list's selection changed (also when a typed letter moved it)
  DFW_ON_DOUBLE_CLICK = 3,  // a list row or a notifying static was double-clicked
  DFW_ON_CHANGE = 4,        // an edit field's text changed
  DFW_ON_KEY = 5,           // a key forwarded to the dialog (first..last are virtual-key codes)
  DFW_ON_LIST_KEY = 6,      // a key pressed in a list that has the focus (virtual-key codes)
  DFW_ON_SCROLL = 7,        // a scroll bar moved, after the framework stepped its field or picture
  // A character typed in a list (first..last: characters) whose rows the
  // framework cannot search by their initials: act selects the row it
  // finds. A row with no act keeps the list from moving.
  DFW_ON_LETTER = 8,
  // The window was made and filled from the descriptor (first and last 0,
  // no end code): act shows what the dialog adds to the framework's
  // filling. An act answering 0 has set the focus itself.
  DFW_ON_OPEN = 9
};
// The row acts only while the control its end code names (with no end code:
// the event's control) is there and enabled; else the event is taken and
// nothing happens.
enum { DFW_EVENT_IF_ENABLED = 1 };
// An end code for a row of several controls: each ends with its own id.
enum { DFW_END_OWN_ID = -1 };
struct DfwEvent {
  u8 kind;   // DFW_ON_*; 0 ends the table
  u8 flags;  // DFW_EVENT_*
  i32 first, last;
  // What the dialog ends with once act went on: the row's n-th control (or
  // key) with end + n, DFW_END_OWN_ID with its own id; 0: it stays open.
  i32 end;
  // What the event does first, on the dialog's window (an HWND; natively
  // what the caller hands in): 0 stops there and the dialog stays open,
  // else it goes on to the end code. Null: nothing to do.
  int (*act)(void* dialog, i32 control);
};
enum { DFW_EVENT_UNHANDLED = -1, DFW_EVENT_STAYS = 0 };
// Whether the control of the dialog is there and enabled; the window half
// asks its window, a native caller answers as its stand-in user sees it.
typedef int (*DfwControlEnabled)(void* dialog, i32 control);
// The first row of the table that serves the event, null when none.
const DfwEvent* Dfw_FindEvent(const DfwEvent* events, int kind, i32 control);
// Runs the event of the control (a key for the key kinds) on the table:
// DFW_EVENT_UNHANDLED when no row serves it, DFW_EVENT_STAYS when a row took
// it and the dialog stays open, else the code the dialog ends with. enabled
// null: every control is enabled.
i32 Dfw_RunEvent(const DfwEvent* events, int kind, i32 control, void* dialog, DfwControlEnabled enabled);
