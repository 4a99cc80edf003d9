/*
 * Binds each of the eight buttons of the font list to one display font through a table of getter
 * and setter pairs, and builds and answers the list form. Fnd_BuildDesc writes each font's sample
 * text into the form's own buffers, so the strings stay alive while the dialog shows them.
 * Fnd_OnResult turns a pressed button into a run of the platform chooser on that font's current
 * description and stores a confirmed choice, or resets every font. Because it answers 1 for these
 * buttons, the list comes back after each one until it is closed.
 */
#include "dialogs/fontdlg.h"
#include "shell/modreg.h"

#include "platform/lng.h"
#include "platform/print.h"
#include "render/map.h"

namespace {

enum : u16 { FND_TXT_TITLE = 16240, FND_TXT_BUTTON_FIRST = 16241, FND_TXT_DEFAULTS = 16249, FND_TXT_CLOSE = 16250, FND_TXT_SAMPLE = 16251 };

// Fills the caller's fields with the font's current description; the face buffer must hold a whole
// face name.
typedef void (*FontGetter)(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitchAndFamily,
                           i32* charSet);
typedef void (*FontSetter)(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitchAndFamily,
                           i32 charSet, i32 weight);

// One row per list button: kind lets the window half fetch the live font for the sample, and
// fixedOnly limits the chooser to fixed-pitch fonts.
struct FontEntry {
  int kind;
  int fixedOnly;
  FontGetter get;
  FontSetter set;
};

// In the order of the buttons 120..127.
const FontEntry kFonts[FND_FONTS] = {
    {FONT_MAP_TEXT, 0, Font_GetMapTextFontParams, Font_SetMapTextFont},
    {FONT_MAP_LABEL, 0, Font_GetMapLabelFontParams, Font_SetMapLabelFont},
    {FONT_STATUS, 0, Font_GetStatusFontParams, Font_SetStatusFont},
    {FONT_FIX_S, 1, Font_GetFixSFontParams, Font_SetFixSFont},
    {FONT_VAR_E, 0, Font_GetVarEFontParams, Font_SetVarEFont},
    {FONT_FIX_E, 1, Font_GetFixEFontParams, Font_SetFixEFont},
    {FONT_FIX_DLG, 0, Font_GetFixDlgFontParams, Font_SetFixDlgFont},
    {FONT_VAR_0, 0, Font_GetVar0FontParams, Font_SetVar0Font},
};

// Every lookup goes through this guard, so an index outside 0..FND_FONTS-1 gives 0 or does nothing
// instead of reading past the table.
int Valid(int index) { return index >= 0 && index < FND_FONTS; }

// A new font changes the frame and every map view, so all of them are invalidated, not only the
// active one.
void Fnd_RedrawAll(void) { Map_InvalidateViews(MAP_INVALIDATE_FRAME | MAP_INVALIDATE_VIEWS); }

}  // namespace

int Fnd_KindOf(int index) { return Valid(index) ? kFonts[index].kind : 0; }
int Fnd_FixedPitchOnly(int index) { return Valid(index) ? kFonts[index].fixedOnly : 0; }

// The description is zeroed first, so an invalid index hands back a zeroed description rather than
// stale data.
void Fnd_GetFont(int index, FontDesc* out) {
  *out = FontDesc{};
  if (!Valid(index)) return;
  kFonts[index].get(&out->height, &out->width, &out->weight, out->face, &out->italic, &out->pitchAndFamily,
                    &out->charSet);
}

void Fnd_SetFont(int index, const FontDesc* d) {
  if (!Valid(index)) return;
  // The first argument 1 asks the setter to use the given values; Fnd_ResetAll passes 0 with zero
  // values instead.
  kFonts[index].set(1, d->height, d->width, d->face, d->italic, d->pitchAndFamily, d->charSet, d->weight);
}

void Fnd_ResetAll(void) {
  for (const FontEntry& f : kFonts) f.set(0, 0, 0, u"", 0, 0, 0, 0);
}

void Fnd_SampleText(int index, wch* out, i32 size) {
  FontDesc d;
  Fnd_GetFont(index, &d);
  // Heights are character heights in pixels of a 96-dpi screen, negative.
  const i32 pixels = d.height < 0 ? -d.height : d.height;
  wch points[16];
  // Heights are stored negative, so the sign is dropped first, then pixels at 96 dpi become points
  // rounded to the nearest; height -16 gives (16 x 72 + 48) / 96 = 12 points.
  Fmt_Print(points, 16, Lng_GetFormat(FND_TXT_SAMPLE, "i"), (pixels * 72 + 48) / 96);
  Fmt_Print(out, size, u"%s %s", d.face, points);
}

// samples must outlive the built description, because the static controls show these buffers
// directly.
int Fnd_BuildDesc(DlgBuild* b, wch (*samples)[FND_SAMPLE_UNITS]) {
  Dfw_AddTitle(b, FND_TXT_TITLE, FND_HELP, -1);
  for (int i = 0; i < FND_FONTS; ++i) {
    Fnd_SampleText(i, samples[i], FND_SAMPLE_UNITS);
    Dfw_AddCaption(b, u16(FND_BTN_FIRST + i), u16(FND_TXT_BUTTON_FIRST + i), 0);
    Dfw_AddStaticString(b, u16(FND_ID_SAMPLE + i), samples[i]);
  }
  Dfw_AddCaption(b, FND_BTN_DEFAULTS, FND_TXT_DEFAULTS, 0);
  Dfw_AddCaption(b, DLG_ID_OK, FND_TXT_CLOSE, 0);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

int Fnd_OnResult(int result) {
  if (result == FND_BTN_DEFAULTS) {
    Fnd_ResetAll();
    Fnd_RedrawAll();
    return 1;
  }
  // Button 123 gives index 3; the defaults button was handled above, and OK or any other code
  // falls outside 0..7, so the answer 0 ends the list.
  const int index = result - FND_BTN_FIRST;
  if (!Valid(index)) return 0;
  FontDesc d;
  Fnd_GetFont(index, &d);
  // Only a confirmed choice is stored and redrawn; a cancelled chooser leaves the font as it was.
  if (Fnd_RunChooser(index, &d)) {
    Fnd_SetFont(index, &d);
    Fnd_RedrawAll();
  }
  return 1;
}

namespace {
// The list of fonts has only buttons that act (Fnd_OnResult) and one that
// closes it.
struct FontsForm {
  i32 focus;
  wch samples[FND_FONTS][FND_SAMPLE_UNITS];
};
int BuildFonts(DlgBuild* b, FontsForm* f) { return Fnd_BuildDesc(b, f->samples); }
// Every choice has already been stored when its button was handled, so closing has nothing left to
// store.
int ApplyFonts(FontsForm*) { return DFW_FORM_UNCHANGED; }
int FontsButton(FontsForm*, int result) { return Fnd_OnResult(result); }
// The list has no fill or check steps: the build step, the apply step and the button step are all
// it needs.
const DfwForm<FontsForm> kFontsForm = {FND_DLG, nullptr, BuildFonts, nullptr, ApplyFonts, FontsButton, nullptr};
}  // namespace

void Dlg_ChooseFonts(void) {
  FontsForm f;
  // -1 means that no control is given the focus.
  f.focus = -1;
  Dfw_RunForm(&kFontsForm, &f);
}

// ---------------------------------------------------------------- registration

const ModReg* FontDlg_Registration(void) {
  // Binds the fonts command to Dlg_ChooseFonts; this module registers no kinds or other tables.
  static const CmdEntry commands[] = {
      {CMD_FONTS, Dlg_ChooseFonts},
  };
  static const ModReg table = {"fontdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
