// Natively there is no control panel: the fields keep their last text for
// the tests.
#include "platform/print.h"
#include "render/status.h"
#include "shell/ewin.h"

static wch g_fieldText[STATUS_FIELDS][40];

void Ewin_PlatformDrawField(void* dc, int field, const wch* text, int centred) {
  if (field < 0 || field >= STATUS_FIELDS) return;
  Fmt_Print(g_fieldText[field], 40, u"%s", text);
}

const wch* Ewin_FieldTextForTest(int field) { return field >= 0 && field < STATUS_FIELDS ? g_fieldText[field] : u""; }
