/*
 * Runs the text and symbol search dialogs and the searches they start, with file-level state
 * shared by all of them: the history of searched texts, the options word, the symbol word, the
 * last search kind and the last symbol codes. A command builds a descriptor into a stack buffer,
 * runs the template, and on OK takes the controls back into that state before searching through
 * SearchLoop. SearchLoop starts at the cursor or at the start, shows a cancellable progress box
 * and centres the active view on a hit; a miss from the cursor offers one restart from the start.
 * Search again skips the dialog and reuses history entry 0 or the remembered codes, always from
 * the cursor.
 */
#include "dialogs/searchdlg.h"
#include "shell/modreg.h"

#include "model/infp.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "render/map.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/vwin.h"

namespace {

enum : u32 {
  SEARCHDLG_TXT_TEXT_TITLE = 18540,
  SEARCHDLG_TXT_IN_GRID = 18541,
  SEARCHDLG_TXT_IN_INFO = 18542,
  SEARCHDLG_TXT_FROM_CURSOR = 18543,
  SEARCHDLG_TXT_FROM_START = 18544,
  SEARCHDLG_TXT_FIND_WHAT = 18545,
  SEARCHDLG_TXT_SEARCH_IN = 18546,
  SEARCHDLG_TXT_START_AT = 18547,
  SEARCHDLG_TXT_SEARCHING = 18548,
  SEARCHDLG_TXT_TEXT_NOT_FOUND = 18550,
  SEARCHDLG_TXT_TEXT_AGAIN = 18551,
  SEARCHDLG_TXT_SYMBOL_TITLE = 18552,
  SEARCHDLG_TXT_SYMBOLS_OF_PAGE = 18553,
  SEARCHDLG_TXT_SYMBOL_NOT_FOUND = 18554,
  SEARCHDLG_TXT_SYMBOL_AGAIN = 18555,
  // The four symbol checks take this id plus 0..3 in the order shapes, style, variant, same level;
  // the text checks take 18560 plus 0..2.
  SEARCHDLG_TXT_SYMBOL_CHECKS = 18556,  // checks SRCH_SY_SHAPES..SRCH_SY_SAME_LEVEL
  SEARCHDLG_TXT_TEXT_CHECKS = 18560     // checks from SRCH_TX_CHECK_FIRST
};
enum : u16 { SEARCHDLG_HELP_TEXT = 41021, SEARCHDLG_HELP_SYMBOLS = 41044 };
enum : u32 { MSG_TEXT_AGAIN = 374, MSG_TEXT_NOT_FOUND = 375, MSG_SYMBOL_AGAIN = 398, MSG_SYMBOL_NOT_FOUND = 399 };
// Where the ten pictures stand (dialog units) and the checks under them.
enum { PIC_X = 12, PIC_Y = 22, PIC_STEP = 30 };

// Entry 0 is the most recent; each entry holds at most SRCH_TEXT_MAX characters plus the
// terminator.
wch s_history[SRCH_HISTORY][SRCH_ENTRY_SIZE];
u32 s_searchDlgOptions = SRCH_GRID_TEXTS;
// At start only palette position 0 is ticked.
u32 s_symbol = 1;
// Stays SRCH_NONE until a dialog's OK, so search again does nothing before the first search.
int s_lastKind = SRCH_NONE;
// The codes of the last symbol search, which its search again looks for.
u32 s_lastCodes[10];

// Any nonzero value counts as checked, so a masked bit such as 8u can be passed directly.
u8 SearchDlg_Checked(int on) { return on ? DLG_BUTTON_CHECKED : 0; }

// What the three searches differ in.
struct SearchKind {
  u32 title, notFoundMessage, notFoundText, againMessage, againText;
};
const SearchKind kText = {SEARCHDLG_TXT_TEXT_TITLE, MSG_TEXT_NOT_FOUND, SEARCHDLG_TXT_TEXT_NOT_FOUND, MSG_TEXT_AGAIN, SEARCHDLG_TXT_TEXT_AGAIN};
const SearchKind kSymbols = {SEARCHDLG_TXT_SYMBOL_TITLE, MSG_SYMBOL_NOT_FOUND, SEARCHDLG_TXT_SYMBOL_NOT_FOUND, MSG_SYMBOL_AGAIN,
                             SEARCHDLG_TXT_SYMBOL_AGAIN};

// The search loop of both dialogs: from the cursor (or the start), and
// from the start again when the user asks for it after nothing was found.
// find moves the position forward to a match.
template <typename Find>
int SearchLoop(const SearchKind& k, int fromStart, i32 startLevel, Find find) {
  // Without an active view nothing is searched and no message is shown.
  if (g_activeViewSlot < 0) return 0;
  for (;;) {
    const MapView& v = g_mapViews[g_activeViewSlot];
    // From the start x begins at -1, one before column 0, because find moves forward from the
    // position it is given.
    i32 x = -1, y = 0, level = startLevel;
    // From the cursor, startLevel is ignored and the view's level is used.
    if (!fromStart) x = v.cursorX, y = v.cursorY, level = v.level;
    Msg_InfoOpen(Lng_GetText(SEARCHDLG_TXT_SEARCHING), Lng_GetText(k.title), 0, 1);
    const int found = find(&x, &y, &level);
    // A search the user cancelled asks nothing further.
    const int cancelled = !found && Msg_InfoCancelPressed();
    // The progress box is closed before any message box or centring.
    Msg_InfoClose();
    if (cancelled) return 0;
    if (found) {
      Ewin_CentreOnCell(g_activeViewSlot, x, y, level);
      return 1;
    }
    // fromStart is set either by the option or after a Yes below, so the loop runs at most twice
    // and a second miss ends with the warning.
    if (fromStart) {
      Msg_WarnId(k.notFoundMessage, k.notFoundText);
      return 0;
    }
    // Any answer other than Yes ends the search with 0.
    if (Msg_Box(Lng_GetText(k.againText), Lng_GetText(MSG_TITLE_WARNING), k.againMessage, 3) !=
        DLG_RESULT_YES)
      return 0;
    // The next pass restarts at x = -1, y = 0 on startLevel.
    fromStart = 1;
  }
}

}  // namespace

// ---------------------------------------------------------------- history
const wch* Dlg_SearchHistoryEntry(i32 index) {
  // Valid indices are 0..19; anything else gives null.
  return index >= 0 && index < SRCH_HISTORY ? s_history[index] : nullptr;
}

void Dlg_SearchHistoryAdd(wch* text) {
  if (!text) {
    for (auto& e : s_history) e[0] = 0;
    return;
  }
  // The caller's buffer is trimmed in place, so a caller that searches afterwards uses the trimmed
  // text.
  Str_TrimLeft(text);
  if (!text[0]) return;
  // With no equal entry, same stays at the last index, and the shift below drops entry 19.
  i32 same = SRCH_HISTORY - 1;
  for (i32 i = 0; i < SRCH_HISTORY; ++i)
    if (s_history[i][0] && Str_CompareEx(s_history[i], text, STR_CMP_SKIPBLANK) == 0) {
      same = i;
      break;
    }
  // Example: a match at index 5 moves entries 0..4 down to 1..5 and overwrites the old entry 5;
  // the new text then goes to 0.
  for (i32 i = same; i > 0; --i) Str_Copy(s_history[i], s_history[i - 1]);
  i32 n = 0;
  // Copies at most SRCH_TEXT_MAX characters; the entry size leaves room for the terminator.
  for (; n < SRCH_TEXT_MAX && text[n]; ++n) s_history[0][n] = text[n];
  s_history[0][n] = 0;
}

// ---------------------------------------------------------------- words
u32 Dlg_GetSearchSymbol(void) { return s_symbol; }
void Dlg_SetSearchSymbol(u32 word) { s_symbol = word; }
u32 SearchDlg_GetOptions(void) { return s_searchDlgOptions; }
void SearchDlg_SetOptions(u32 options) { s_searchDlgOptions = options; }
int SearchDlg_LastKind(void) { return s_lastKind; }

int SearchDlg_TextFlags(u32 options) {
  // Example: options 8 | 32 give STR_FIND_WORDS alone, because a case match drops STR_FIND_NOCASE.
  int flags = (options & SRCH_MATCH_CASE) ? 0 : STR_FIND_NOCASE;
  if (options & SRCH_FOLDED) flags |= STR_FIND_FOLD;
  if (options & SRCH_WHOLE_WORDS) flags |= STR_FIND_WORDS;
  return flags;
}

// ---------------------------------------------------------------- forms
int SearchDlg_BuildTextDesc(DlgBuild* b, SearchTextForm* f) {
  // The edit field starts with the last searched text and uses the form's buffer as its storage.
  Str_Copy(f->text, s_history[0]);
  Dfw_AddTitle(b, u16(SEARCHDLG_TXT_TEXT_TITLE), SEARCHDLG_HELP_TEXT, SRCH_TX_FIND);
  Dfw_AddStatic(b, SRCH_TX_FIND_LABEL, u16(SEARCHDLG_TXT_FIND_WHAT));
  Dfw_AddStatic(b, SRCH_TX_IN_LABEL, u16(SEARCHDLG_TXT_SEARCH_IN));
  Dfw_AddStatic(b, SRCH_TX_START_LABEL, u16(SEARCHDLG_TXT_START_AT));
  Dfw_AddEdit(b, SRCH_TX_FIND, f->text, SRCH_ENTRY_SIZE, 0, 0, 0);
  // The info radio is checked whenever the grid bit is clear.
  const int grid = (s_searchDlgOptions & SRCH_GRID_TEXTS) != 0, start = (s_searchDlgOptions & SRCH_FROM_START) != 0;
  Dfw_AddRadio(b, SRCH_TX_IN_GRID, u16(SEARCHDLG_TXT_IN_GRID), SearchDlg_Checked(grid));
  Dfw_AddRadio(b, SRCH_TX_IN_INFO, u16(SEARCHDLG_TXT_IN_INFO), SearchDlg_Checked(!grid));
  Dfw_AddRadio(b, SRCH_TX_FROM_CURSOR, u16(SEARCHDLG_TXT_FROM_CURSOR), SearchDlg_Checked(!start));
  Dfw_AddRadio(b, SRCH_TX_FROM_START, u16(SEARCHDLG_TXT_FROM_START), SearchDlg_Checked(start));
  // Checks i = 0..2 stand for option bits 8, 16 and 32.
  for (u16 i = 0; i < 3; ++i) Dfw_AddCheck(b, u16(SRCH_TX_CHECK_FIRST + i), u16(SEARCHDLG_TXT_TEXT_CHECKS + i), SearchDlg_Checked(s_searchDlgOptions & (8u << i)));
  return Dfw_BuildEndOkCancelHelp(b);
}

void SearchDlg_TakeText(const DlgDesc* desc, SearchTextForm* f) {
  // Info texts are chosen only when info is checked and grid is not; any other state falls back to
  // grid texts.
  u32 o = Dfw_IsChecked(desc, SRCH_TX_IN_INFO) && !Dfw_IsChecked(desc, SRCH_TX_IN_GRID) ? SRCH_INFO_TEXTS : SRCH_GRID_TEXTS;
  if (Dfw_IsChecked(desc, SRCH_TX_FROM_START)) o |= SRCH_FROM_START;
  for (int i = 0; i < 3; ++i)
    if (Dfw_IsChecked(desc, SRCH_TX_CHECK_FIRST + i)) o |= 8u << i;
  // The whole options word is replaced, so only the bits set here survive.
  s_searchDlgOptions = o;
  s_lastKind = SRCH_TEXT;
  Dlg_SearchHistoryAdd(f->text);
}

int SearchDlg_BuildSymbolDesc(DlgBuild* b, SearchSymbolForm* f) {
  Dfw_AddTitle(b, u16(SEARCHDLG_TXT_SYMBOL_TITLE), SEARCHDLG_HELP_SYMBOLS, DLG_ID_OK);
  Dfw_AddStatic(b, SRCH_SY_PAGE_LABEL, u16(SEARCHDLG_TXT_SYMBOLS_OF_PAGE));
  Dfw_AddStatic(b, SRCH_SY_START_LABEL, u16(SEARCHDLG_TXT_START_AT));
  // Each picture stands at PIC_X + k * PIC_STEP; for k = 3 that is 102.
  for (int k = 0; k < 10; ++k) {
    // An empty palette position gets a disabled check, so it cannot be chosen.
    const int empty = f->codes[k] == PAL_EMPTY_CODE;
    Dfw_AddCellImage(b, i16(PIC_X + k * PIC_STEP), i16(PIC_Y), f->codes[k], nullptr, 0);
    Dfw_AddCheck(b, u16(SRCH_SY_POSITION_FIRST + k), 0,
                 u8(empty ? u8(DLG_BUTTON_DISABLED) : SearchDlg_Checked(s_symbol & (1u << k))));
  }
  const int start = (s_searchDlgOptions & SRCH_FROM_START) != 0;
  Dfw_AddRadio(b, SRCH_SY_FROM_CURSOR, u16(SEARCHDLG_TXT_FROM_CURSOR), SearchDlg_Checked(!start));
  Dfw_AddRadio(b, SRCH_SY_FROM_START, u16(SEARCHDLG_TXT_FROM_START), SearchDlg_Checked(start));
  Dfw_AddCheck(b, SRCH_SY_SHAPES, u16(SEARCHDLG_TXT_SYMBOL_CHECKS), SearchDlg_Checked(s_symbol & SRCH_SYM_SHAPES));
  // The style check is inverted: it shows ticked while SRCH_SYM_STYLE is clear.
  Dfw_AddCheck(b, SRCH_SY_STYLE, u16(SEARCHDLG_TXT_SYMBOL_CHECKS + 1), SearchDlg_Checked(!(s_symbol & SRCH_SYM_STYLE)));
  Dfw_AddCheck(b, SRCH_SY_VARIANT, u16(SEARCHDLG_TXT_SYMBOL_CHECKS + 2), SearchDlg_Checked(s_symbol & SRCH_SYM_VARIANT));
  Dfw_AddCheck(b, SRCH_SY_SAME_LEVEL, u16(SEARCHDLG_TXT_SYMBOL_CHECKS + 3), SearchDlg_Checked(s_symbol & SRCH_SYM_SAME_LEVEL));
  return Dfw_BuildEndOkCancelHelp(b);
}

void SearchDlg_TakeSymbols(const DlgDesc* desc, const SearchSymbolForm* f) {
  u32 w = 0;
  for (int k = 0; k < 10; ++k)
    if (f->codes[k] != PAL_EMPTY_CODE && Dfw_IsChecked(desc, SRCH_SY_POSITION_FIRST + k)) w |= 1u << k;
  if (Dfw_IsChecked(desc, SRCH_SY_SHAPES)) w |= SRCH_SYM_SHAPES;
  if (!Dfw_IsChecked(desc, SRCH_SY_STYLE)) w |= SRCH_SYM_STYLE;
  if (Dfw_IsChecked(desc, SRCH_SY_VARIANT)) w |= SRCH_SYM_VARIANT;
  if (Dfw_IsChecked(desc, SRCH_SY_SAME_LEVEL)) w |= SRCH_SYM_SAME_LEVEL;
  s_symbol = w;
  // Only SRCH_FROM_START is replaced; the text-search bits are kept.
  s_searchDlgOptions = (s_searchDlgOptions & ~u32(SRCH_FROM_START)) | (Dfw_IsChecked(desc, SRCH_SY_FROM_START) ? u32(SRCH_FROM_START) : 0u);
  // Search again uses these codes rather than the palette page's codes at that time.
  for (int k = 0; k < 10; ++k) s_lastCodes[k] = f->codes[k];
  s_lastKind = SRCH_SYMBOLS;
}

// ---------------------------------------------------------------- searching
int SearchDlg_FindText(const wch* text, u32 options) {
  // A null or empty text returns 0 without searching or warning.
  if (!text || !text[0]) return 0;
  const int flags = SearchDlg_TextFlags(options);
  const int grid = (options & SRCH_GRID_TEXTS) != 0;
  return SearchLoop(kText, (options & SRCH_FROM_START) != 0, 0, [&](i32* x, i32* y, i32* level) {
    return grid ? Ewin_FindNextFrom(x, y, level, flags, text) : Info_FindText(x, y, level, flags, text);
  });
}

int SearchDlg_FindSymbols(u32 word, const u32 codes[10], u32 options) {
  if (g_activeViewSlot < 0) return 0;
  // Searched from the start, a search on one level stays on the cursor's.
  const i32 startLevel = (word & SRCH_SYM_SAME_LEVEL) ? g_mapViews[g_activeViewSlot].level : 0;
  return SearchLoop(kSymbols, (options & SRCH_FROM_START) != 0, startLevel, [&](i32* x, i32* y, i32* level) {
    return Ewin_FindSymbolFrom(x, y, level, word, codes);
  });
}

// ---------------------------------------------------------------- commands
void Dlg_SearchText(int mode) {
  if (g_activeViewSlot < 0) return;
  if (mode == 2) {
    // Search again clears SRCH_FROM_START, so it continues from the cursor and asks before
    // wrapping.
    SearchDlg_FindText(s_history[0], s_searchDlgOptions & ~u32(SRCH_FROM_START));
    return;
  }
  SearchTextForm f;
  u8 bytes[300];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  // A nonzero build result ends the command without showing the dialog, as do Cancel and every
  // other result that is not OK.
  if (SearchDlg_BuildTextDesc(&b, &f) || Dfw_RunDesc(SRCH_DLG_TEXT, bytes) != DLG_RESULT_OK) return;
  // The filled byte buffer is read back as the descriptor.
  SearchDlg_TakeText(bytes, &f);
  SearchDlg_FindText(f.text, s_searchDlgOptions);
}

void Dlg_SearchSymbols(int mode) {
  if (g_activeViewSlot < 0) return;
  if (mode == 2) {
    SearchDlg_FindSymbols(s_symbol, s_lastCodes, s_searchDlgOptions & ~u32(SRCH_FROM_START));
    return;
  }
  SearchSymbolForm f;
  // The ten codes come from the current palette page.
  Ewin_PaletteCodes(f.codes);
  u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  if (SearchDlg_BuildSymbolDesc(&b, &f) || Dfw_RunDesc(SRCH_DLG_SYMBOLS, bytes) != DLG_RESULT_OK) return;
  SearchDlg_TakeSymbols(bytes, &f);
  SearchDlg_FindSymbols(s_symbol, f.codes, s_searchDlgOptions);
}

void Dlg_SearchAgain(void) {
  // With SRCH_NONE neither branch runs.
  if (s_lastKind == SRCH_TEXT) Dlg_SearchText(2);
  else if (s_lastKind == SRCH_SYMBOLS) Dlg_SearchSymbols(2);
}

// ---------------------------------------------------------------- registration

static int SearchDlg_SetSymbolKey(u32 word) {
  // Both setters store the word as it comes and return 0.
  Dlg_SetSearchSymbol(word);
  return 0;
}
static int SearchDlg_SetOptionsKey(u32 word) {
  SearchDlg_SetOptions(word);
  return 0;
}

const ModReg* SearchDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_SEARCH_TEXT, [] { Dlg_SearchText(1); }},
      {CMD_SEARCH, [] { Dlg_SearchSymbols(1); }},
      {CMD_SEARCH_AGAIN, Dlg_SearchAgain},
  };
  // The symbol word is kept under "SuchSym" in upper-case hexadecimal; the options word is kept
  // under "E" in the letters format.
  static const CfgNumberKey keys[] = {
      {"SuchSym", CFG_HEX_UPPER, Dlg_GetSearchSymbol, SearchDlg_SetSymbolKey},
      {"E", CFG_LETTERS, SearchDlg_GetOptions, SearchDlg_SetOptionsKey},
  };
  static const ModReg table = {"searchdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, MODREG_LINES(keys)};
  return &table;
}
