#include "dialogs/prelldlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "model/infp.h"
#include "model/prlb.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "render/map.h"

namespace {
enum : u16 { TXT_TITLE = 16220, TXT_VALUE = 16221, TXT_KIND = 16222, TXT_INFO_EDIT = 2200, TXT_INFO_NEW = 2201 };
// Where the kind's picture stands, in dialog units.
enum { PICTURE_X = 60, PICTURE_Y = 50, PICTURE_HEIGHT = 0 };
}  // namespace

void Prd_FillForm(PrellForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = PrellForm{};
  f->x = x, f->y = y, f->level = level, f->code = code;
  f->focus = PRD_ID_VALUE;
  const i32 value = Prell_GetValue(x, y, level);
  f->exists = value >= 0;
  f->oldKind = f->exists ? Prell_GetKind(x, y, level) : Dlg_GetBauformPrell();
  f->oldValue = f->exists ? u32(value) : 0;
  Fmt_Print(f->value, PRD_VALUE_UNITS, u"%3u", f->oldValue);
  if (!Prell_IsCode(code, &f->minKind, &f->maxKind)) f->minKind = f->maxKind = 0;
  f->kind = f->oldKind >= f->minKind && f->oldKind <= f->maxKind ? f->oldKind : 0;
}

int Prd_BuildDesc(DlgBuild* b, PrellForm* f) {
  Dfw_AddTitle(b, TXT_TITLE, PRD_HELP, f->focus);
  Dfw_AddStatic(b, 190, TXT_VALUE);
  Dfw_AddEdit(b, PRD_ID_VALUE, f->value, PRD_VALUE_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, PRD_VALUE_MAX);
  Dfw_AddStatic(b, 191, TXT_KIND);
  Dfw_AddValuePicture(b, PICTURE_X, PICTURE_Y, PICTURE_HEIGHT, f->code, u8(f->kind), u8(f->minKind), u8(f->maxKind),
                      0, 0);
  Dfw_AddCaption(b, PRD_BTN_INFO, Info_GetLength(f->x, f->y, f->level) ? TXT_INFO_EDIT : TXT_INFO_NEW, 0);
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_CANCEL);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

void Prd_ReadDesc(const DlgDesc* desc, PrellForm* f) {
  if (const u8* r = Dfw_FindDescType(desc, DLG_PICTURE_VALUE)) f->kind = r[16];
}

int Prd_ApplyForm(PrellForm* f) {
  i32 value = 0;
  if (!Dfw_ReadNumber(f->value, &value)) value = 0;
  if (value < 0 || value > PRD_VALUE_MAX) {
    Msg_ErrorId(PRD_MSG_RANGE, PRD_TEXT_RANGE);
    f->focus = PRD_ID_VALUE;
    return PRD_AGAIN;
  }
  if (f->kind != Dlg_GetBauformPrell() && Dlg_SetBauformPrell(f->kind) == 0) Map_InvalidateViews(MAP_INVALIDATE_FRAME);
  if (f->exists && u32(value) == f->oldValue && f->kind == f->oldKind) return PRD_UNCHANGED;
  if (Prell_Set(f->x, f->y, f->level, f->kind, u32(value)) != 0) {
    Msg_ErrorId(PRD_MSG_STORE, PRD_TEXT_STORE);
    return PRD_FAILED;
  }
  return PRD_STORED;
}

int Dlg_EditBufferStop(i32 x, i32 y, i32 level, u32 code) {
  PrellForm f;
  Prd_FillForm(&f, x, y, level, code);
  for (;;) {
    u8 bytes[200];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    if (Prd_BuildDesc(&b, &f) != 0) return 0;
    const int r = Dfw_RunDesc(PRD_DLG, bytes);
    if (r == PRD_BTN_INFO) {
      // The chosen kind and the typed value stay while the info text is edited.
      Prd_ReadDesc(bytes, &f);
      Dlg_EditInfoAt(x, y, level, 0);
      f.focus = -1;
      continue;
    }
    if (r != DLG_RESULT_OK) return 0;
    Prd_ReadDesc(bytes, &f);
    const int a = Prd_ApplyForm(&f);
    if (a == PRD_AGAIN) continue;
    if (a == PRD_STORED) Map_RedrawCell(x, y, level, MAP_REDRAW_ALL);
    return a != PRD_FAILED;
  }
}

// ---------------------------------------------------------------- registration

const ModReg* PrellDlg_Registration(void) {
  static const ModRegKind kinds[] = {
      {EWIN_KIND_BUFFER, Dlg_EditBufferStop, nullptr, nullptr},
  };
  static const ModReg table = {"prelldlg", nullptr, 0, MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
