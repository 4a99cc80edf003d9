/*
 * Edits the buffer stop at one cell: its value and its kind, which is shown as a picture over the
 * kind range allowed by the cell's code. Prd_FillForm reads the stored stop, or the default kind
 * when there is none. Prd_ReadDesc takes the chosen kind back from the picture after the dialog.
 * Prd_ApplyForm checks the value, updates the default kind, and stores the stop unless nothing
 * changed. Dlg_EditBufferStop runs the form and is registered for EWIN_KIND_BUFFER cells.
 */
#include "dialogs/prelldlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "model/prlb.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "render/map.h"

namespace {
enum : u16 { PRD_TXT_TITLE = 16220, PRD_TXT_VALUE = 16221, PRD_TXT_KIND = 16222 };
// Where the kind's picture stands, in dialog units.
enum { PICTURE_X = 60, PICTURE_Y = 50, PICTURE_HEIGHT = 0 };
}  // namespace

void Prd_FillForm(PrellForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = PrellForm{};
  Eld_StartCellForm(f, x, y, level, code);
  f->focus = PRD_ID_VALUE;
  const i32 value = Prell_GetValue(x, y, level);
  // A negative value means the cell has no stop yet; the form then starts with value 0 and the
  // default kind.
  f->exists = value >= 0;
  f->oldKind = f->exists ? Prell_GetKind(x, y, level) : Dlg_GetBauformPrell();
  f->oldValue = f->exists ? u32(value) : 0;
  Fmt_Print(f->value, PRD_VALUE_UNITS, u"%3u", f->oldValue);
  // A code that gives no kind range narrows the range to 0..0.
  if (!Prell_IsCode(code, &f->minKind, &f->maxKind)) f->minKind = f->maxKind = 0;
  // An old kind outside the code's range starts the picture at 0.
  f->kind = f->oldKind >= f->minKind && f->oldKind <= f->maxKind ? f->oldKind : 0;
}

static int Prd_BuildDesc(DlgBuild* b, PrellForm* f) {
  Dfw_AddTitle(b, PRD_TXT_TITLE, PRD_HELP, f->focus);
  Dfw_AddStatic(b, PRD_ID_VALUE_LABEL, PRD_TXT_VALUE);
  Dfw_AddEdit(b, PRD_ID_VALUE, f->value, PRD_VALUE_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, PRD_VALUE_MAX);
  Dfw_AddStatic(b, PRD_ID_KIND_LABEL, PRD_TXT_KIND);
  DlgValuePicture bar = {};
  bar.x = PICTURE_X;
  bar.y = PICTURE_Y;
  bar.height = PICTURE_HEIGHT;
  bar.code = f->code;
  bar.value = u8(f->kind);
  bar.minimum = u8(f->minKind);
  bar.maximum = u8(f->maxKind);
  Dfw_AddValuePicture(b, &bar);
  return Eld_BuildEndCellForm(b, f->x, f->y, f->level);
}

static void Prd_ReadDesc(const DlgDesc* desc, PrellForm* f) {
  // The chosen kind is read back from the value-picture item of the finished descriptor.
  if (const u8* r = Dfw_FindDescType(desc, DLG_PICTURE_VALUE)) f->kind = r[16];
}

static int Prd_ApplyForm(PrellForm* f) {
  i32 value = 0;
  const DfwFieldCheck checks[] = {{PRD_ID_VALUE, f->value, 0, PRD_VALUE_MAX, PRD_MSG_RANGE, PRD_TEXT_RANGE,
                                   DFW_CHECK_NO_NUMBER_ZERO, &value, 0, 0}};
  // A failing check puts the focus on the field it names and reopens the form.
  if (const i32 bad = Dfw_CheckFields(checks, 1)) return Dfw_FormAgain(&f->focus, bad);
  // Any new kind becomes the default; the view frames are redrawn only when setting it returns 0.
  if (f->kind != Dlg_GetBauformPrell() && Dlg_SetBauformPrell(f->kind) == 0) Map_InvalidateViews(MAP_INVALIDATE_FRAME);
  // An existing stop with the same value and kind is reported unchanged and is not rewritten.
  if (f->exists && u32(value) == f->oldValue && f->kind == f->oldKind) return DFW_FORM_UNCHANGED;
  if (Prell_Set(f->x, f->y, f->level, f->kind, u32(value)) != 0) {
    Msg_ErrorId(PRD_MSG_STORE, PRD_TEXT_STORE);
    return DFW_FORM_REFUSED;
  }
  return DFW_FORM_STORED;
}

const DfwForm<PrellForm> g_prdForm = {PRD_DLG, nullptr, Prd_BuildDesc, Prd_ReadDesc, Prd_ApplyForm,
                                         Eld_FormInfoButton<PrellForm>, nullptr};

int Dlg_EditBufferStop(i32 x, i32 y, i32 level, u32 code) {
  PrellForm f;
  Prd_FillForm(&f, x, y, level, code);
  const int a = Dfw_RunForm(&g_prdForm, &f);
  if (a == DFW_FORM_STORED) Map_RedrawCell(x, y, level, MAP_REDRAW_ALL);
  // Returns 1 for stored or unchanged, 0 otherwise; the cell is redrawn only after a store.
  return a == DFW_FORM_STORED || a == DFW_FORM_UNCHANGED;
}

// ---------------------------------------------------------------- registration

const ModReg* PrellDlg_Registration(void) {
  static const ModRegKind kinds[] = {
      {EWIN_KIND_BUFFER, Dlg_EditBufferStop, nullptr, nullptr},
  };
  static const ModReg table = {"prelldlg", nullptr, 0, MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
