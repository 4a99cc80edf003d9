// The turnout controller finders: a controller by its number (template 45)
// and the list of all controllers (template 46) in one of three orders,
// which brings the chosen one into the active view.
//
// The portable half checks the number with its numbered messages, orders
// the list's items and builds each row as a symbol string; the window half
// (weidlg_win32) fills and draws the owner-drawn list. Natively no dialog
// runs unless a native answer is installed (platform/dfw.h).
//
// Owns the list order, remembered for the next opening. Main thread only.
#pragma once

// Control ids of the templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block).
// The number dialog (template 45): the number and its label.
#define WED_ID_NUMBER 140
#define WED_ID_NUMBER_LABEL 190
// The list (template 46): the order radios, one an order, above list 106.
#define WED_ID_ORDER 400

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { WED_DLG_FIND = 45, WED_DLG_LIST = 46 };
enum { WED_ORDERS = 3 };
// The list could not hold every turnout controller (both halves warn).
enum { WED_MSG_LIST_FULL = 839 };

// A list item's data: part << 29 | kind << 24 | controller number.
inline u32 Wed_TurnoutItem(u32 id, u32 kind, u32 part) { return (part << 29) | ((kind & 31) << 24) | (id & 0xFFFFFF); }
// The number of an item's data; its kind (bits 24..28) and part (bits
// 29..31) through the outs (may be null).
u32 Dlg_TurnoutItemDecode(u32 item, u32* kind, u32* part);
// Every controller's item in the order (0 as listed, 1 by kind, 2 by part
// and turnout shape), each once: controllers that no pass of the order
// names come last. At most room items; the number of controllers.
i32 Dlg_FillTurnoutList(u32* items, i32 room, int order);
// The row of an item as a symbol string (room for WED_ROW_UNITS): the
// number as "%6u" ("******" when the controller is gone) and the part
// letter, highlighted; the controller cell's picture; a blank and the kind
// letter of text 21165.
enum { WED_ROW_UNITS = 24 };
void Dlg_DrawTurnoutRow(u32 item, wch* row);
// The index of the item after current (wrapping) whose number, written
// with "%u", begins with the typed character; -1 when none.
i32 Wed_FindByKey(const u32* items, i32 count, i32 current, wch typed);

// The remembered order.
int Wed_ListOrder(void);
void Wed_SetListOrder(int order);
// The list of the controllers, a pick list (platform/dfw.h) whose rows the
// window half fills, each keyed by its item (needs an active view and a
// controller): the chosen item's number (0 none); the active view is
// centred on it.
u32 Dlg_PickTurnout(void);

// The number dialog: checks the text (870 not a number, 871 outside
// 1..262143, 872 no such controller). The number, or 0 with the message
// shown.
u32 Wed_CheckNumber(const wch* text);
// Asks for a number until one names a controller or the user cancels; the
// active view is centred on it. The number, 0 none.
u32 Dlg_FindTurnoutByNumber(void);

// The turnout controller commands for start-up (shell/modreg).
struct ModReg;
const ModReg* WeiDlg_Registration(void);
#endif  // RC_INVOKED
