/*
 * Edits the shunting point at a cell through a framework form. Rpd_FillForm loads the stored
 * point, or defaults, into an RpForm, and the descriptor shows its type, direction, flag, four
 * rule lists and style. On OK, Rpd_ApplyForm parses the lists and stores only on a change; when
 * the lists are refused it puts the earlier point back. A sub-form edits the result bits and four
 * numbers into the same RpForm, and copy and paste carry the form over seven clipboard lines. Also
 * a picker listing every point, the question to the driving user, and the module's registration.
 */
#include "dialogs/rpdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "dialogs/ptsdlg.h"
#include "model/depref.h"
#include "model/cellcode.h"
#include "model/grid.h"
#include "model/rngp.h"
#include "operation/trn.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/cursor.h"
#include "render/map.h"
#include "render/preview.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/vwin.h"

enum : u32 {
  RPD_TXT_TITLE = 21380, RPD_TXT_TYPE_LABEL = 21381, RPD_TXT_TYPE_FIRST = 21382, RPD_TXT_DIRECTION_LABEL = 21384,
  RPD_TXT_STYLE_LABEL = 21385, RPD_TXT_FLAGGED = 21386, RPD_TXT_DIRECTION_FIRST = 21387, RPD_TXT_LIST_FIRST = 21390,
  RPD_TXT_ACTION_BUTTON = 21394, RPD_TXT_LISTS_REFUSED = 21028, RPD_TXT_RANGE = 21038,
  RPD_TXT_ACTION_TITLE = 21400, RPD_TXT_ACTION_LABEL = 21401, RPD_TXT_GO_ON = 21402, RPD_TXT_PARK_REVERSED = 21403,
  RPD_TXT_KEEPER_LABEL = 21404, RPD_TXT_POSITION = 21405, RPD_TXT_PARK_WAIT = 21406, RPD_TXT_ACTION_FIRST = 21408,
  RPD_TXT_SPLIT_AT_ZERO = 21411, RPD_TXT_KEEPER_FIRST = 21412, RPD_TXT_SPLIT_VALUE = 21414, RPD_TXT_REVERSE_WAIT = 21415
};
enum : u16 { HELP_RP = 41314, HELP_ACTION = 41315 };
enum { RPD_MSG_LISTS_REFUSED = 758, RPD_MSG_STORE = 820, RPD_MSG_SPLIT_AT_ZERO = 891, RPD_MSG_NOT_NUMBER = 893, RPD_MSG_RANGE = 898 };
// Where the pictures of template 39 stand (dialog units): the directions'
// cells right of their radios, the style picture above its bar.
enum { RPD_PIC_X = 165, RPD_PIC_Y = 56, RPD_PIC_STEP = 20, RPD_STYLE_X = 232, RPD_STYLE_Y = 80 };
// The bits the sub-dialog decides; the others stay as they were.
enum : u32 { RPD_RV_SHOWN = RPD_RV_REAR_KEEPS | RPD_RV_GO_ON | RPD_RV_SPLIT | RPD_RV_PARK | RPD_RV_PARK_REVERSED | 2 };

// The words of the four lists, as the form's texts parse.
struct RpLists {
  // Room for the four lists one after the other, list k starting after the words of lists 0..k-1;
  // Rp_Edit takes them in this layout.
  u32 words[4 * RULE_WORDS_MAX];
  // Words each list took; 0 for an empty text, which is never parsed.
  i32 count[4];
};

// Returns 1 with the stored point's values and lists as text. Returns 0 for a cell without a
// point, which gets defaults: refuse type, the code's direction mask, the cell's style, result
// RPD_RV_TAKEN, value3 30 and value4 15.
int Rpd_FillForm(RpForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = RpForm{};
  Eld_StartCellForm(f, x, y, level, code);
  const ShuntPointRec* p = Rp_Find(x, y, level);
  if (!p) {
    f->type = RP_TYPE_REFUSE;
    f->dirMask = Eld_DirectionMask(code, 0, 2);
    f->kind = Ewin_CellBauform(code);
    f->result = RPD_RV_TAKEN;
    f->value3 = 30, f->value4 = 15;
    return 0;
  }
  f->exists = 1;
  f->type = p->Type, f->dirMask = p->DirMask, f->kind = p->Kind, f->flags = p->Flags;
  f->result = p->ResultValue;
  // value2 is signed, because the position field allows negatives; Value[0..3] map to
  // value2..value5.
  f->value2 = i32(p->Value[0]), f->value3 = p->Value[1], f->value4 = p->Value[2], f->value5 = p->Value[3];
  const u32* w = Rp_Words(p);
  // The stored words hold the lists back to back. Lists 1 and 2 format as rule texts, 3 and 4 as
  // place pair lists. w skips each list's count, so counts 3,0,2,1 start the lists at words 0, 3,
  // 3 and 5.
  for (int k = 0; k < 4; ++k) {
    const i32 n = i32(p->Count[k]);
    if (n) {
      if (k < 2) Rule_Format(f->list[k], RULE_TEXT_SIZE, w, 0, 1, n);
      else Rule_FormatPairList(f->list[k], RULE_TEXT_SIZE, w, 1, n);
    }
    w += n;
  }
  return 1;
}

static int Rpd_BuildDesc(DlgBuild* b, RpForm* f) {
  const u8 on = DLG_BUTTON_CHECKED;
  Dfw_AddTitle(b, RPD_TXT_TITLE, HELP_RP, f->focus);
  Dfw_AddStatic(b, RPD_ID_TYPE_LABEL, RPD_TXT_TYPE_LABEL);
  Dfw_AddStatic(b, RPD_ID_DIRECTION_LABEL, RPD_TXT_DIRECTION_LABEL);
  Dfw_AddStatic(b, RPD_ID_STYLE_LABEL, RPD_TXT_STYLE_LABEL);
  for (u16 k = 0; k < 4; ++k) Dfw_AddStatic(b, u16(RPD_ID_LIST_LABEL + k), u16(RPD_TXT_LIST_FIRST + k));
  // The first type radio stands for every type but take, so an unknown stored type reads back as
  // refuse.
  Dfw_AddRadio(b, RPD_ID_TYPE, RPD_TXT_TYPE_FIRST, f->type != RP_TYPE_TAKE ? on : 0);
  Dfw_AddRadio(b, RPD_ID_TYPE + 1, RPD_TXT_TYPE_FIRST + 1, f->type == RP_TYPE_TAKE ? on : 0);
  const int dir = Eld_DirectionChoice(f->code, f->dirMask);
  Eld_AddDirectionRadios(b, RPD_ID_DIRECTION, RPD_TXT_DIRECTION_FIRST, dir);
  // The element as it stands and turned round: the directions it names.
  const u32 shown = Cell_Normalised(f->code);
  Eld_AddDirectionCells(b, f->code, RPD_PIC_X, RPD_PIC_Y, 0, RPD_PIC_STEP);
  Dfw_AddCheck(b, RPD_ID_FLAGGED, RPD_TXT_FLAGGED, (f->flags & RP_F_FLAGGED) ? on : 0);
  for (u16 k = 0; k < 4; ++k) Dfw_AddEdit(b, u16(RPD_ID_LIST1 + k), f->list[k], RULE_TEXT_SIZE, 0, 0, 0);
  u32 lo = 0, hi = 0;
  // Rp_IsCode gives the piece's style range lo..hi. A stored kind above hi shows as hi (kind 7
  // with hi 4 shows 4); a kind below lo passes unchanged.
  Rp_IsCode(f->code, &lo, &hi);
  DlgValuePicture bar = {};
  bar.x = RPD_STYLE_X;
  bar.y = RPD_STYLE_Y;
  bar.code = shown;
  bar.value = u8(f->kind > hi ? hi : f->kind);
  bar.minimum = u8(lo);
  bar.maximum = u8(hi);
  Dfw_AddValuePicture(b, &bar);
  Dfw_AddCaption(b, RPD_BTN_ACTION, RPD_TXT_ACTION_BUTTON, 0);
  Dfw_AddCaption(b, RPD_BTN_COPY, DFW_TEXT_COPY, 0);
  Dfw_AddCaption(b, RPD_BTN_PASTE, DFW_TEXT_PASTE, 0);
  return Eld_BuildEndCellForm(b, f->x, f->y, f->level);
}

static void Rpd_ReadDesc(const DlgDesc* desc, RpForm* f) {
  // Only the second radio gives take; anything else stores refuse.
  f->type = Dfw_IsChecked(desc, RPD_ID_TYPE + 1) ? RP_TYPE_TAKE : RP_TYPE_REFUSE;
  f->dirMask = Eld_DirectionMask(f->code, f->dirMask, Eld_RadioChoice(desc, RPD_ID_DIRECTION, 3));
  // Only the flagged bit comes from the form; every other flag bit stays as loaded.
  f->flags = (f->flags & ~u32(RP_F_FLAGGED)) | (Dfw_IsChecked(desc, RPD_ID_FLAGGED) ? u32(RP_F_FLAGGED) : 0u);
  f->kind = Eld_ReadStylePicture(desc, f->kind);
}

// The lists' texts into words: 0, or the field at fault after its message.
static i32 Rpd_ParseLists(RpForm* f, RpLists* l) {
  u32* w = l->words;
  // List 1 parses as signal rules and list 2 as shunting rules, both with the strict parse.
  static const int kMode[2] = {RULE_MODE_SIGNAL, RULE_MODE_SHUNT};
  for (int k = 0; k < 2; ++k) {
    l->count[k] = 0;
    // The strict parse shows its own numbered message.
    if (f->list[k][0] && (l->count[k] = Rule_ParseCore(f->list[k], w, kMode[k], 0, 0, nullptr)) < 0)
      return RPD_ID_LIST1 + k;
    w += l->count[k];
  }
  // Start of list 3's words, kept so that list 4 can be checked against them.
  const u32* list3 = w;
  // Lists 3 and 4 are place lists normalised in their fields; list 4 is given list 3's words and
  // count, list 3 nothing to check against.
  for (int k = 2; k < 4; ++k) {
    l->count[k] = 0;
    // A place of list 3 cannot stand in list 4 as well.
    if (f->list[k][0] && (l->count[k] = Rule_NormalisePlaceListInDialog(f->list[k], w, k == 3 ? list3 : nullptr,
                                                                        k == 3 ? l->count[2] : 0)) < 0)
      return RPD_ID_LIST1 + k;
    w += l->count[k];
  }
  return 0;
}

// 1 when the point at the form's cell holds exactly these values.
static int Rpd_Same(const RpForm* f, const RpLists* l) {
  // Any difference in the head values, the result, the four numbers or a count gives 0. The words
  // are then compared as one run, which holds because both sides pack the lists in the same order.
  const ShuntPointRec* p = Rp_Find(f->x, f->y, f->level);
  if (!p || p->Type != f->type || p->DirMask != f->dirMask || p->Kind != f->kind || p->Flags != f->flags ||
      p->ResultValue != f->result || p->Value[0] != u32(f->value2) || p->Value[1] != f->value3 ||
      p->Value[2] != f->value4 || p->Value[3] != f->value5)
    return 0;
  i32 total = 0;
  for (int k = 0; k < 4; ++k) {
    if (p->Count[k] != u32(l->count[k])) return 0;
    total += l->count[k];
  }
  const u32* w = Rp_Words(p);
  for (i32 i = 0; i < total; ++i)
    if (w[i] != l->words[i]) return 0;
  return 1;
}

// A copy of the point with its lists, null without memory.
static ShuntPointRec* Rpd_CopyPoint(const ShuntPointRec* p) {
  // The copy spans the record and the words*4 bytes after it, e.g. counts 2,0,3,1 copy
  // sizeof(ShuntPointRec) + 24 bytes.
  const u32 words = p->Count[0] + p->Count[1] + p->Count[2] + p->Count[3];
  const u32 size = u32(sizeof(ShuntPointRec)) + words * 4;
  ShuntPointRec* c = static_cast<ShuntPointRec*>(Heap_Alloc(size));
  if (c) Mem_Copy(c, p, i32(size));
  return c;
}

// After lists that could not be stored: the point as it was (none for a
// new one).
static void Rpd_PutBack(const RpForm* f, const ShuntPointRec* old) {
  // A point that did not exist before the store is removed again.
  if (!old) {
    Rp_Delete(f->x, f->y, f->level);
    return;
  }
  // The old head goes back first, since Rp_Set empties the lists. Its values and lists follow only
  // when that succeeds, in Rp_Edit's order: Value[1..3], then Value[0], then the counts from list
  // 4 down to list 1.
  if (Rp_Set(f->x, f->y, f->level, old->Kind, old->DirMask, old->Type) == 0)
    Rp_Edit(f->x, f->y, f->level, Rp_Words(old), old->Flags, old->Value[1], old->Value[2], old->Value[3], old->Value[0],
            old->ResultValue, old->Count[3], old->Count[2], old->Count[1], old->Count[0]);
}

static int Rpd_ApplyForm(RpForm* f) {
  // The packed lists are allocated on each OK; without memory the form is refused with the store
  // message.
  RpLists* l = static_cast<RpLists*>(Heap_Alloc(sizeof(RpLists)));
  if (!l) {
    Msg_ErrorId(RPD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    return DFW_FORM_REFUSED;
  }
  const i32 bad = Rpd_ParseLists(f, l);
  // A bad list reopens the form with the focus on that list's field; the parse has already shown
  // its message.
  if (bad) {
    Heap_Free(l);
    return Dfw_FormAgain(&f->focus, bad);
  }
  // An existing point that already holds exactly these values leaves the form unchanged and stores
  // nothing.
  int r = DFW_FORM_UNCHANGED;
  if (!f->exists || !Rpd_Same(f, l)) {
    const ShuntPointRec* p = Rp_Find(f->x, f->y, f->level);
    // A new head only when what the head holds changed: Rp_Set empties the
    // lists, so the point as it was is kept aside until the lists are in.
    const int head = !p || p->Type != f->type || p->DirMask != f->dirMask;
    // The copy is needed only when an existing head is about to be rebuilt; a new point has
    // nothing to put back.
    ShuntPointRec* old = head && p ? Rpd_CopyPoint(p) : nullptr;
    // Refused before anything is stored when the copy failed, or refused when Rp_Set fails.
    if (head && ((p && !old) || Rp_Set(f->x, f->y, f->level, f->kind, f->dirMask, f->type) != 0)) {
      Msg_ErrorId(RPD_MSG_STORE, MSG_TEXT_NO_MEMORY);
      r = DFW_FORM_REFUSED;
    } else {
      // The numbers go in as value3, value4, value5, value2 and the counts from list 4 down to
      // list 1, the same order Rpd_PutBack uses.
      if (Rp_Edit(f->x, f->y, f->level, l->words, f->flags, f->value3, f->value4, f->value5, u32(f->value2), f->result,
                  u32(l->count[3]), u32(l->count[2]), u32(l->count[1]), u32(l->count[0])) != 0) {
        Msg_ErrorId(RPD_MSG_LISTS_REFUSED, RPD_TXT_LISTS_REFUSED);
        // Only when the head was rebuilt is the earlier point put back, or a new one removed.
        if (head) Rpd_PutBack(f, old);
        r = DFW_FORM_REFUSED;
      } else {
        // The style is written after the lists. exists is set so that a later OK compares against
        // this store.
        Rp_SetKind(f->x, f->y, f->level, f->kind);
        f->exists = 1;
        r = DFW_FORM_STORED;
      }
    }
    Heap_Free(old);
  }
  Heap_Free(l);
  return r;
}

// ---------------------------------------------------------------- clipboard

enum { RPD_CLIP_LINES = 7, RPD_CLIP_NUMBERS = 80 };

// Writes seven lines: the four lists cleaned, then the type, the result, and the numbers as
// value2, value4, value3, value5. Returns 1 at the first failing step, 0 when all seven are
// written.
int Rpd_CopyForm(const RpForm* f) {
  if (Clip_Empty() != 0) return 1;
  for (int k = 0; k < 4; ++k)
    if (Rule_ClipAppendClean(f->list[k]) != 0) return 1;
  wch line[RPD_CLIP_NUMBERS];
  Fmt_Print(line, RPD_CLIP_NUMBERS, u"%u", f->type);
  if (Clip_AppendLine(line) != 0) return 1;
  Fmt_Print(line, RPD_CLIP_NUMBERS, u"%u", f->result);
  if (Clip_AppendLine(line) != 0) return 1;
  Fmt_Print(line, RPD_CLIP_NUMBERS, u"%i,%u,%u,%u", f->value2, f->value4, f->value3, f->value5);
  return Clip_AppendLine(line) != 0;
}

// Takes back the lines Rpd_CopyForm writes. Returns 1 and changes nothing when any of the four
// list lines is missing or there is no memory for the scratch line.
int Rpd_PasteForm(RpForm* f) {
  wch* line = static_cast<wch*>(Heap_Alloc(RULE_TEXT_SIZE * sizeof(wch)));
  if (!line) return 1;
  // Nothing changes unless the four lists are there.
  for (int k = 0; k < 4; ++k)
    if (Clip_ReadLine(k, RULE_TEXT_SIZE, line) != 0) {
      Heap_Free(line);
      return 1;
    }
  for (int k = 0; k < 4; ++k) Clip_ReadLine(k, RULE_TEXT_SIZE, f->list[k]);
  u32 v[4];
  // The type is taken only when it parses and is refuse or take; otherwise the form keeps its
  // type.
  if (Clip_ReadLine(4, RULE_TEXT_SIZE, line) == 0 && Clip_ScanFields(line, "u", v) >= 0 &&
      (v[0] == RP_TYPE_REFUSE || v[0] == RP_TYPE_TAKE))
    f->type = v[0];
  // A missing or unreadable result line gives result 1.
  f->result = Clip_ReadLine(5, RULE_TEXT_SIZE, line) == 0 && Clip_ScanFields(line, "u", v) >= 0 ? v[0] : 1;
  // Defaults in clipboard order value2, value4, value3, value5, matching a new point's value3 30
  // and value4 15.
  const u32 defaults[4] = {0, 15, 30, 0};
  // As many of the numbers as the line holds.
  i32 n = Clip_ReadLine(6, RULE_TEXT_SIZE, line) == 0 ? 4 : 0;
  for (; n > 0; --n) {
    char kinds[5] = "iuuu";
    // Cuts the pattern to its first n kinds: a signed position, then unsigned numbers.
    kinds[n] = 0;
    if (Clip_ScanFields(line, kinds, v) >= 0) break;
  }
  for (i32 k = n; k < 4; ++k) v[k] = defaults[k];
  f->value2 = i32(v[0]), f->value4 = v[1], f->value3 = v[2], f->value5 = v[3];
  Heap_Free(line);
  return 0;
}

// ---------------------------------------------------------------- the sub-dialog

void Rpd_FillAction(RpActionForm* a, RpForm* f) {
  *a = RpActionForm{};
  // The sub-form works on its own copy of the result bits and the four numbers as text; nothing
  // reaches f until Rpd_ApplyAction.
  a->form = f;
  a->result = f->result;
  a->focus = -1;
  Fmt_Print(a->position, RPD_NUMBER_SIZE, u"%i", f->value2);
  Fmt_Print(a->wait[0], RPD_NUMBER_SIZE, u"%u", f->value3);
  Fmt_Print(a->wait[1], RPD_NUMBER_SIZE, u"%u", f->value4);
  Fmt_Print(a->wait[2], RPD_NUMBER_SIZE, u"%u", f->value5);
}

int Rpd_BuildActionDesc(DlgBuild* b, RpActionForm* a) {
  const u8 on = DLG_BUTTON_CHECKED;
  Dfw_AddTitle(b, RPD_TXT_ACTION_TITLE, HELP_ACTION, a->focus);
  Dfw_AddStatic(b, RPA_ID_ACTION_LABEL, RPD_TXT_ACTION_LABEL);
  Dfw_AddStatic(b, RPA_ID_KEEPER_LABEL, RPD_TXT_KEEPER_LABEL);
  Dfw_AddStatic(b, RPA_ID_NUMBER_LABEL, RPD_TXT_POSITION);
  Dfw_AddStatic(b, RPA_ID_NUMBER_LABEL + 1, RPD_TXT_PARK_WAIT);
  Dfw_AddStatic(b, RPA_ID_NUMBER_LABEL + 2, RPD_TXT_SPLIT_VALUE);
  Dfw_AddStatic(b, RPA_ID_NUMBER_LABEL + 3, RPD_TXT_REVERSE_WAIT);
  const u32 rv = a->result;
  // Splitting decides first, as the train side reads the bits.
  const int action = (rv & RPD_RV_SPLIT) ? 1 : (rv & (RPD_RV_PARK | 2)) ? 2 : 0;
  for (u16 k = 0; k < 3; ++k) Dfw_AddRadio(b, u16(RPA_ID_ACTION + k), u16(RPD_TXT_ACTION_FIRST + k), action == k ? on : 0);
  // The two keeper radios are the two states of RPD_RV_REAR_KEEPS, the first one when the bit is
  // clear.
  Dfw_AddRadio(b, RPA_ID_KEEPER, RPD_TXT_KEEPER_FIRST, (rv & RPD_RV_REAR_KEEPS) ? 0 : on);
  Dfw_AddRadio(b, RPA_ID_KEEPER + 1, RPD_TXT_KEEPER_FIRST + 1, (rv & RPD_RV_REAR_KEEPS) ? on : 0);
  Dfw_AddCheck(b, RPA_ID_GO_ON, RPD_TXT_GO_ON, (rv & RPD_RV_GO_ON) ? on : 0);
  Dfw_AddCheck(b, RPA_ID_PARK_REVERSED, RPD_TXT_PARK_REVERSED, (rv & RPD_RV_PARK_REVERSED) ? on : 0);
  // The position spins from -RPD_POSITION_MAX to RPD_POSITION_MAX, the three waits from 0 to
  // RPD_WAIT_MAX.
  Dfw_AddEdit(b, RPA_ID_POSITION, a->position, RPD_NUMBER_SIZE, DLG_EDIT_SPIN | DLG_EDIT_TRIM, -RPD_POSITION_MAX,
              RPD_POSITION_MAX);
  for (u16 k = 0; k < 3; ++k)
    Dfw_AddEdit(b, u16(RPA_ID_PARK_WAIT + k), a->wait[k], RPD_NUMBER_SIZE, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0,
                RPD_WAIT_MAX);
  return Dfw_BuildEndOkCancelHelp(b);
}

void Rpd_ReadActionDesc(const DlgDesc* desc, RpActionForm* a) {
  // The bits the form shows are cleared and rebuilt, and the rest are kept. TAKEN is always set,
  // and bit 2 is cleared here, so only RPD_RV_PARK comes back for parking; action 0 sets neither
  // split nor park.
  u32 rv = (a->result & ~RPD_RV_SHOWN) | RPD_RV_TAKEN;
  const int action = Eld_RadioChoice(desc, RPA_ID_ACTION, 3);
  if (action == 1) rv |= RPD_RV_SPLIT;
  else if (action == 2) rv |= RPD_RV_PARK;
  if (Dfw_IsChecked(desc, RPA_ID_KEEPER + 1)) rv |= RPD_RV_REAR_KEEPS;
  if (Dfw_IsChecked(desc, RPA_ID_GO_ON)) rv |= RPD_RV_GO_ON;
  if (Dfw_IsChecked(desc, RPA_ID_PARK_REVERSED)) rv |= RPD_RV_PARK_REVERSED;
  a->result = rv;
}

int Rpd_ApplyAction(RpActionForm* a) {
  i32 position = 0, waits[3] = {};
  // Checked in order, the position and then the three waits; the first field that is no number or
  // out of its range reopens the form focused there after its message.
  const DfwFieldCheck checks[] = {
      {RPA_ID_POSITION, a->position, -RPD_POSITION_MAX, RPD_POSITION_MAX, RPD_MSG_RANGE, RPD_TXT_RANGE, 0, &position,
       RPD_MSG_NOT_NUMBER, MSG_TEXT_NOT_A_NUMBER},
      {RPA_ID_PARK_WAIT, a->wait[0], 0, RPD_WAIT_MAX, RPD_MSG_RANGE, RPD_TXT_RANGE, 0, &waits[0], RPD_MSG_NOT_NUMBER,
       MSG_TEXT_NOT_A_NUMBER},
      {RPA_ID_PARK_WAIT + 1, a->wait[1], 0, RPD_WAIT_MAX, RPD_MSG_RANGE, RPD_TXT_RANGE, 0, &waits[1], RPD_MSG_NOT_NUMBER,
       MSG_TEXT_NOT_A_NUMBER},
      {RPA_ID_PARK_WAIT + 2, a->wait[2], 0, RPD_WAIT_MAX, RPD_MSG_RANGE, RPD_TXT_RANGE, 0, &waits[2], RPD_MSG_NOT_NUMBER,
       MSG_TEXT_NOT_A_NUMBER},
  };
  if (const i32 bad = Dfw_CheckFields(checks, 4)) return Dfw_FormAgain(&a->focus, bad);
  // Not refused: a split at 0 takes the train's own split position.
  if ((a->result & RPD_RV_SPLIT) && position == 0) Msg_WarnId(RPD_MSG_SPLIT_AT_ZERO, RPD_TXT_SPLIT_AT_ZERO);
  RpForm* f = a->form;
  // Writes into the point's form only; the store happens when that form is confirmed.
  f->result = a->result;
  f->value2 = position;
  f->value3 = u32(waits[0]), f->value4 = u32(waits[1]), f->value5 = u32(waits[2]);
  return DFW_FORM_STORED;
}

static const DfwForm<RpActionForm> kActionForm = {RPD_DLG_ACTION, nullptr, Rpd_BuildActionDesc, Rpd_ReadActionDesc,
                                                  Rpd_ApplyAction, nullptr, nullptr};

static void Rpd_EditAction(RpForm* f) {
  RpActionForm a;
  Rpd_FillAction(&a, f);
  // The answer is not used: f changes only through Rpd_ApplyAction.
  Dfw_RunForm(&kActionForm, &a);
}

// ---------------------------------------------------------------- the dialog

// The fields keep what was typed while the button acts.
static int Rpd_Button(RpForm* f, int result) {
  // The info button is tried first. 1 means the button was handled, 0 that this form does not know
  // it.
  if (Eld_InfoButton(f->x, f->y, f->level, result)) return 1;
  // Copy and paste results are not checked; a failed paste leaves the form as it was.
  if (result == RPD_BTN_COPY) Rpd_CopyForm(f);
  else if (result == RPD_BTN_PASTE) Rpd_PasteForm(f);
  else if (result == RPD_BTN_ACTION) Rpd_EditAction(f);
  else return 0;
  return 1;
}

const DfwForm<RpForm> g_rpdForm = {RPD_DLG, nullptr, Rpd_BuildDesc, Rpd_ReadDesc, Rpd_ApplyForm,
                                      Rpd_Button, nullptr};

int Dlg_EditRp(i32 x, i32 y, i32 level, u32 code) {
  // After the form, Eld_StyleAfterForm gets the style getter and setter of new points and the
  // chosen kind; its answer picks 2, else 1.
  return Eld_RunCellFormWith(&g_rpdForm, Rpd_FillForm, x, y, level, code, 1, [](int answer, const RpForm& f) {
    return Eld_StyleAfterForm(answer, Dlg_GetBauformRp, Dlg_SetBauformRp, f.kind) ? 2 : 1;
  });
}

// ---------------------------------------------------------------- the list

enum : u32 { RPD_TXT_LIST_TITLE = 21180, RPD_TXT_LIST_MARKS = 21185 };
enum : u16 { RPD_HELP_LIST = 41307 };
enum { MSG_LIST_ROOM = 744 };

// The listed cells, three ints each, allocated only while Dlg_PickRp runs and handed out by
// Rpd_ListCells.
static i32* s_listCells;
static i32 s_rpdListCount;

i32 Dlg_FillRpList(i32* cells, i32 room) {
  i32 n = 0;
  // The first call passes x -1 and each later one x -2; the loop ends when Rp_Iterate returns 0.
  i32 x = -1, y = 0, level = 0;
  for (; Rp_Iterate(&x, &y, &level, nullptr, nullptr) != 0; x = -2) {
    // Only the first room cells are written, but n counts every point, so a result above room
    // shows that cells were left out.
    if (n < room) cells[n * 3] = x, cells[n * 3 + 1] = y, cells[n * 3 + 2] = level;
    ++n;
  }
  return n;
}

void Dlg_DrawRpRow(const i32* cell, wch* row) {
  i32 n = 0;
  // The highlight's opening mark carries three parameter units.
  row[n++] = 2, row[n++] = u' ', row[n++] = u' ', row[n++] = u' ';
  for (const wch* p = u"**** "; *p; ++p) row[n++] = *p;
  row[n++] = 2;
  const u32 code = Grid_GetCellNorm(cell[0], cell[1], cell[2]);
  // Unit 1 opens a piece picture: the code's low half, then its high half, then 0, e.g. code
  // 0x00030005 gives 5, 3, 0.
  row[n++] = 1, row[n++] = wch(code & 0xFFFF), row[n++] = wch(code >> 16), row[n++] = 0;
  row[n++] = u' ';
  const ShuntPointRec* p = Rp_Find(cell[0], cell[1], cell[2]);
  const u32 flags = p ? p->Flags : 0;
  // Bit 64 picks mark 2, else RP_F_TAKE_NEXT picks mark 3, else 1. The mark is that character of
  // the marks text, or a space when the text is shorter or missing.
  const int mark = (flags & 64) ? 2 : (flags & RP_F_TAKE_NEXT) ? 3 : 1;
  const wch* marks = Lng_GetText(RPD_TXT_LIST_MARKS);
  const i32 len = marks ? Str_Len(marks) : 0;
  row[n++] = mark <= len ? marks[mark - 1] : u' ';
  row[n] = 0;
}

i32 Rpd_RowHeight(const i32* cell) {
  const u32 code = Grid_GetCellNorm(cell[0], cell[1], cell[2]);
  const u32 kind = Rp_GetKind(cell[0], cell[1], cell[2], 0);
  i32 h = Map_PieceImageHeight(code, i32(kind));
  // A negative image height counts by its size; each row adds two units to it.
  if (h < 0) h = -h;
  return h + 2;
}

const i32* Rpd_ListCells(i32* count) {
  *count = s_rpdListCount;
  return s_listCells;
}

// Returns 1 with the picked cell, or 0 when there are no points, no memory or no pick.
int Dlg_PickRp(i32* x, i32* y, i32* level) {
  const u32 count = Rp_Count();
  // The list needs no view: one is centred on the choice only when there is one.
  if (count == 0) return 0;
  Cur_SetState(CUR_WAIT_BEGIN);
  // Three ints per point, for the count read once, which the title also shows.
  s_listCells = static_cast<i32*>(Heap_Alloc(count * 3 * sizeof(i32)));
  if (!s_listCells) {
    Cur_SetState(CUR_WAIT_END);
    Msg_ErrorId(MSG_LIST_ROOM, MSG_TEXT_NO_MEMORY);
    return 0;
  }
  s_rpdListCount = Dlg_FillRpList(s_listCells, i32(count));
  Cur_SetState(CUR_WAIT_END);
  wch title[80];
  // The title is the list text followed by the count and a closing parenthesis.
  Fmt_Print(title, 80, u"%s %u)", Lng_GetText(RPD_TXT_LIST_TITLE), count);
  u8 bytes[120];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, title, RPD_HELP_LIST, DLG_ID_LIST);
  // Each row's key is its index + 1.
  const u32 key = Dfw_BuildEndOkCancelHelp(&b) == 0 ? Dfw_RunPickList(RPD_DLG_LIST, bytes) : 0;
  int found = 0;
  // Key k picks row k-1; 0, or a key past the filled rows, picks nothing.
  if (key >= 1 && i32(key) <= s_rpdListCount) {
    const i32* c = s_listCells + (key - 1) * 3;
    *x = c[0], *y = c[1], *level = c[2];
    found = 1;
    // The active view, when there is one, is centred on the picked cell.
    if (g_activeViewSlot >= 0) Ewin_CentreOnCell(g_activeViewSlot, c[0], c[1], c[2]);
  }
  // The statics are reset so that Rpd_ListCells hands out no cells after the picker closes.
  Heap_Free(s_listCells);
  s_listCells = nullptr;
  s_rpdListCount = 0;
  return found;
}

// ---------------------------------------------------------------- the question

static_assert(RPD_ASK_PASS == RP_ANSWER_REFUSE && RPD_ASK_STOP == RP_ANSWER_STOP_SIMULATION,
              "the question's buttons are the answers");

// The same descriptor as RpAsk_BuildDesc, with this module's ids.
int Rpd_BuildAskDesc(const RpQuestion* q, int following, u8* bytes, u32 size) {
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, size);
  Dfw_AddTitle(&b, RPD_ASK_TXT_TITLE, 0, q->Default);
  Dfw_AddStatic(&b, RPD_ASK_TEXT, u16(q->Text));
  for (int answer = RP_ANSWER_REFUSE; answer <= RP_ANSWER_STOP_SIMULATION; ++answer) {
    int disabled = 0;
    if (answer == RP_ANSWER_TAKE) disabled = !q->TakeOffered;
    if (answer == RP_ANSWER_STOP_FOLLOWING) disabled = !following;
    if (answer == RP_ANSWER_FOLLOW) disabled = following;
    Dfw_AddCaption(&b, u16(answer), u16(RPD_ASK_TXT_ANSWERS + answer - RP_ANSWER_REFUSE), disabled);
  }
  Dfw_AddButton(&b, DLG_HELP);
  return Dfw_BuildEnd(&b);
}

int Rpd_Ask(const RpQuestion* q) {
  // Centres through the turnout question's helpers; the view goes back also when the descriptor
  // did not fit.
  const i32 back = PtsDlg_CentreFollowedView(q->X, q->Y, q->Level);
  u8 bytes[RPD_ASK_DESC_SIZE];
  int code = 0;
  if (!Rpd_BuildAskDesc(q, Trn_GetFollowed() != nullptr, bytes, sizeof bytes)) code = Dfw_RunDesc(RPD_DLG_ASK, bytes);
  PtsDlg_ReturnFollowedView(q->X, q->Y, back);
  return code >= RP_ANSWER_REFUSE && code <= RP_ANSWER_STOP_SIMULATION ? code : 0;
}

// ---------------------------------------------------------------- registration

const ModReg* RpDlg_Registration(void) {
  // The list command discards the chosen cell, so its lasting effect is the view centred on it.
  static const CmdEntry commands[] = {
      {CMD_LIST_SHUNTING_POINTS, [] { i32 x, y, level; Dlg_PickRp(&x, &y, &level); }},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_SHUNTING, Dlg_EditRp, nullptr, nullptr},
  };
  static const ModReg table = {"rpdlg", MODREG_LINES(commands), MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
