#include "dialogs/sigdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "dialogs/tshift.h"
#include "model/dep.h"
#include "model/depref.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/rule.h"
#include "model/sched.h"
#include "operation/pts.h"
#include "operation/sigeval.h"
#include "operation/sigexpr.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/vwin.h"

enum : TextId {
  TXT_INFO_EDIT = 2200,
  TXT_INFO_NEW = 2201,
  TXT_NO_MEMORY = 8005,
  TXT_NOT_A_NUMBER = 8006,
  TXT_UNKNOWN = 22003,
  TXT_SWITCH_RANGE = 22004,
  TXT_INSTALLATION_NAME = 22005,
  TXT_DELETE_REFUSED = 22006,
  TXT_SPEED_RANGE = 22007,
  TXT_CREATE_FAILED = 22008,
  TXT_SWITCH_NO_LIST = 22009,
  TXT_FIRST_RANGE = 22012,
  TXT_SECOND_RANGE = 22013,
  TXT_SECOND_ABOVE = 22014,
  TXT_THIRD_ABOVE = 22015,
  TXT_ELEMENT_NAME = 22019,
  TXT_BAD_ELEMENT_NAME = 22020,
  TXT_CELL_HAS_ELEMENT = 22027,
  TXT_NOT_ELEMENT = 22021,
  TXT_WRONG_BOUND = 22022,
  TXT_PASS_SPEED_RANGE = 22025,
  TXT_NARROW = 22050,
  TXT_CROSSING_ON = 22051,
  TXT_CROSSING_OFF = 22052,
  TXT_PLAIN = 22053,
  TXT_DISTANT = 22054,
  TXT_SHUNT = 22056,
  TXT_REPEATER = 22057,
  TXT_SPEED = 22058,
  TXT_ROUTE = 22059,
  TXT_GROUP_MAIN = 22061,
  TXT_GROUP_DISTANT = 22062,
  TXT_GROUP_COMBINED = 22063,
  TXT_NO_PICTURE_NAME = 22064,
  TXT_FAMILY_FIRST = 22070,
  TXT_FAMILY_SECOND = 22071,
  TXT_NO_ELEMENTS = 22099,
  TXT_LIST_OF = 22100,
  TXT_ALL_ELEMENTS = 22101,
  TXT_BOUND_TO = 22102,
  TXT_ROW_MARKS = 22103,
  TXT_SUMMARY_ELEMENTS = 22112,
  TXT_SUMMARY_TYPE10 = 22113,
  TXT_LIST_ALL = 22160,
  TXT_LIST_OF_ELEMENT = 22161,
  TXT_LIST_COUNT = 22162,
  TXT_NO_INSTALLATIONS = 22164,
  TXT_LABEL_IDS = 22185,
  TXT_LABEL_ALL = 22187,
  TXT_LIST_FREE = 22188,
  TXT_INSTALLATION_TITLE = 22200,
  TXT_KIND_FREE = 22203,
  TXT_KIND_FULL = 22204,
  TXT_DURATION = 22213,
  TXT_TIME_SHIFT = 22214,
  TXT_SHOW_TIMES = 22215,
  TXT_HIDE_TIMES = 22216,
  TXT_NEXT_DAY = 22217,
  TXT_DURATION_RANGE = 22016,
  TXT_COPY_FAILED = 22026,
  TXT_HOURS = 18100,     // 18100..18123
  TXT_WEEKDAYS = 17021,  // 17021..17027
  TXT_PASTE = 2210,
  TXT_COPY = 2211,
  TXT_INSTALLATION_LABELS = 22205,  // 22205..22212: the fields' labels
  TXT_ELEMENTS_BUTTON = 22227,
  TXT_ELEMENT_TITLE = 22300,       // 22300 type 4, 22301 other, 22302 type 2, 22303 type 10, 22304 type 3
  TXT_ELEMENT_LABELS = 22310,      // 22310..22321: the fields' labels
  TXT_STYLE_FIRST = 21323,         // the turnouts' style names 1..3
  TXT_PROMPT_TITLE = 22330,
  TXT_PROMPT_LABEL = 22331
};

namespace {

// The picture settings: value, highest value.
struct Bauform {
  u32 value, high;
};
Bauform g_bauform[5] = {{0, 191}, {0, 185}, {0, 173}, {0, 23}, {0, 11}};
u32 g_style[5];  // by type slot
u32 g_current;   // current installation
u32 g_lastFlags;  // flags of the last element stored
int g_withTimes;  // the installation dialog shows the switching times
// The mode and id list of the installation list that runs now.
int g_listMode;
const u32* g_list;

int Slot(u32 type) {
  switch (type) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 10: return 4;
    default: return 0;
  }
}

int SetBauform(int slot, u32 value) {
  if (value > g_bauform[slot].high) return 1;
  g_bauform[slot].value = value;
  return 0;
}

// "text: "name"" as an error box.
void ErrorQuoting(u32 number, TextId text, const wch* name) {
  wch buf[120];
  Fmt_Print(buf, 120, u"%s: \"%s\"", Lng_GetText(text), name);
  Msg_ErrorText(number, buf);
}

int ReadInt(const wch* text, i32* out) { return Str_ToI32(text + Str_CountLeadingBlanks(text), out); }

}  // namespace

// ---------------------------------------------------------------- types and pictures

u32 SigDlg_TypeOfCode(u32 code) {
  const u32 type = Sig_ShapeStateCount(code);
  return type == 0 ? 0 : (type == 2 || type == 3 || type == 4 || type == 10) ? type : 1;
}

u32 SigDlg_GetBauform(u32 code) { return g_bauform[Slot(SigDlg_TypeOfCode(code))].value; }
u32 SigDlg_GetBauformHSig(void) { return g_bauform[0].value; }
u32 SigDlg_GetBauformVSig(void) { return g_bauform[1].value; }
u32 SigDlg_GetBauformKSig(void) { return g_bauform[2].value; }
u32 SigDlg_GetBauformBUESig(void) { return g_bauform[3].value; }
u32 SigDlg_GetBauformSK(void) { return g_bauform[4].value; }
int SigDlg_SetBauformHSig(u32 value) { return SetBauform(0, value); }
int SigDlg_SetBauformVSig(u32 value) { return SetBauform(1, value); }
int SigDlg_SetBauformKSig(u32 value) { return SetBauform(2, value); }
int SigDlg_SetBauformBUESig(u32 value) { return SetBauform(3, value); }
int SigDlg_SetBauformSK(u32 value) { return SetBauform(4, value); }

u32 SigDlg_GetStyle(u32 type) { return g_style[Slot(type)]; }
void SigDlg_SetStyle(u32 type, u32 style) { g_style[Slot(type)] = style > 2 ? 0 : style; }

u32 SigDlg_StyleOfPicture(u32 type, u32 picture) {
  const u32 c = Sig_CodeClass(type, picture);
  return (c & 4) ? 1 : (c & 8) ? 2 : 0;
}

i32 SigDlg_StylePictures(u32 code, u32 current, u32* list, i32* outSelected) {
  if (!list || !outSelected) return 0;
  u32 first = 0, last = 0;
  const u32 type = Sig_ShapeTypeRange(code, &first, &last);
  if (type == 0) return 0;
  const u32 style = SigDlg_GetStyle(type);
  i32 n = 0;
  *outSelected = 0;
  if (type == 4) {
    // Four-state signals: style 0 the even pictures in pairs, styles 1 and
    // 2 every fourth from 1 and from 3.
    const u32 step = style == 0 ? 2 : 4, offset = style == 0 ? 0 : style == 1 ? 1 : 3;
    for (u32 p = first + offset; p <= last && n < SIGDLG_PICTURES_MAX; p += step) {
      list[n] = (p << 16) | (code & 0xFFFF);
      if (current >= first && (current - first) / step == (p - first) / step) *outSelected = n;
      ++n;
    }
    return n;
  }
  // The others come in groups of three pictures, one of each style: the
  // entry of a group is its picture whose class has the style (the second
  // family orders its styles differently from the first).
  for (u32 g = first; g + 2 <= last && n < SIGDLG_PICTURES_MAX; g += 3) {
    u32 p = g + style;
    for (u32 k = 0; k < 3; ++k)
      if (SigDlg_StyleOfPicture(type, g + k) == style) {
        p = g + k;
        break;
      }
    list[n] = (p << 16) | (code & 0xFFFF);
    if (current >= g && current < g + 3) *outSelected = n;
    ++n;
  }
  return n;
}

SigDlgPictureInfo SigDlg_PictureTexts(u32 type, u32 code, u32 p) {
  SigDlgPictureInfo info = {0, 0, 0, -1, 0};
  if (type != 10) info.text195 = (Sig_CodeClass(type, p) & 2) ? TXT_FAMILY_SECOND : TXT_FAMILY_FIRST;
  if (type == 10) return info;
  if (code >= 7168 && code <= 8191 && type != 4) {
    info.text194 = TXT_NARROW;
    return info;
  }
  if (type == 4) {
    info.text194 = (p % 8) >= 4 ? TXT_CROSSING_OFF : TXT_CROSSING_ON;
    return info;
  }
  // Ranges of the plain pictures per type, then the numbered groups.
  struct Range {
    u32 low, high;
    TextId text;
  };
  static const Range common[] = {{0, 11, TXT_PLAIN}, {12, 20, TXT_DISTANT}, {21, 23, TXT_SHUNT}};
  for (const Range& r : common)
    if (p >= r.low && p <= r.high) {
      info.text194 = r.text;
      return info;
    }
  static const Range type1[] = {{24, 41, TXT_PLAIN}, {42, 47, TXT_REPEATER}, {48, 53, TXT_SPEED},
                                {54, 59, TXT_PLAIN}, {60, 65, TXT_ROUTE},    {66, 71, TXT_PLAIN}};
  static const Range type2[] = {{24, 41, TXT_PLAIN}, {42, 47, TXT_REPEATER}, {48, 53, TXT_SPEED}, {54, 65, TXT_PLAIN}};
  static const Range type3[] = {{24, 53, TXT_PLAIN}};
  const Range* ranges = type == 2 ? type2 : type == 3 ? type3 : type1;
  const int n = type == 2 ? 4 : type == 3 ? 1 : 6;
  for (int i = 0; i < n; ++i)
    if (p >= ranges[i].low && p <= ranges[i].high) {
      info.text194 = ranges[i].text;
      return info;
    }
  const u32 groupStart = type == 2 ? 66 : type == 3 ? 54 : 72;
  info.text193 = type == 2 ? TXT_GROUP_DISTANT : type == 3 ? TXT_GROUP_COMBINED : TXT_GROUP_MAIN;
  info.group = i32((p - groupStart) / 3 / 2);
  info.named = 1;
  info.text194 = TXT_NO_PICTURE_NAME;
  return info;
}

// ---------------------------------------------------------------- installation list

i32 SigDlg_CompactIdList(u32* list) {
  i32 kept = 0;
  for (i32 i = 0; list[i]; ++i) {
    const u32 id = list[i];
    if (id < 1 || id > SIG_ID_MAX) continue;
    int repeat = 0;
    for (i32 k = 0; k < kept && !repeat; ++k) repeat = list[k] == id;
    if (!repeat) list[kept++] = id;
  }
  list[kept] = 0;
  return kept;
}

static u32 SigDlg_UseCount(u32 id) {
  u32 type10 = 0;
  const u32 users = Sig_InstallationFreeCount(id, &type10);
  return users + type10;
}

int SigDlg_InstallationListed(const SignalInstallation* a, int mode, const u32* list) {
  if (mode == SIGDLG_MODE_IDS) {
    for (i32 i = 0; list && list[i]; ++i)
      if (list[i] == a->Id) return 1;
    return 0;
  }
  if (mode == SIGDLG_MODE_FREE) return SigDlg_UseCount(a->Id) == 0;
  return 1;
}

void SigDlg_FormatInstallationRow(wch* row, const SignalInstallation* a) {
  wch tail[80];
  u32 type10 = 0;
  const u32 users = Sig_InstallationFreeCount(a->Id, &type10);
  i32 n = 0;
  // The highlight opening carries the id; the name right-aligned in 20.
  row[n++] = 2;
  row[n++] = wch(a->Id & 0xFFFF);
  row[n++] = wch(a->Id >> 16 ? a->Id >> 16 : 0xFFFF);  // never 0 inside an item
  row[n++] = 1;
  n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%20s", a->Name);
  row[n++] = 2;
  if (users + type10) Fmt_Print(tail, 80, u" %4u %4u", users, type10);
  else Str_Copy(tail, u" ---- ----");
  const u32 places = Dep_CountElementUsers(a->Id), controllers = Pts_CountInstallationUse(a->Id);
  wch piece[16];
  if (places) Fmt_Print(piece, 16, u" %4u", places);
  else Str_Copy(piece, u"     ");
  Str_Append(tail, piece);
  if (controllers) Fmt_Print(piece, 16, u" %5u", controllers);
  else Str_Copy(piece, u"      ");
  Str_Append(tail, piece);
  Fmt_Print(piece, 16, u" %3u %3u %3u", u32(a->Maximum), u32(a->Limit), u32(a->Count));
  Str_Append(tail, piece);
  // A scheduled installation shows how long each switching lasts.
  if ((a->Flags & 1) && a->Schedule) {
    Fmt_Print(piece, 16, u"  %5u", a->Schedule->Duration);
    Str_Append(tail, piece);
  } else {
    Str_Append(tail, u"       ");
  }
  Str_Append(tail, u"  ");
  Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%s", tail);
  n += Str_Len(row + n);
  if (a->TextLength > 0 && n < SIGDLG_ROW_UNITS - 4) row[n++] = 4;
  row[n] = 0;
}

i32 SigDlg_ListedInstallations(int mode, const u32* list, u32* ids, i32 room, i32* currentRow) {
  i32 n = 0;
  if (currentRow) *currentRow = 0;
  if (mode == SIGDLG_MODE_IDS && !list) return 0;
  for (const SignalInstallation* a = Sig_FirstInstallation(); a; a = a->Next) {
    if (!SigDlg_InstallationListed(a, mode, list)) continue;
    if (ids && n >= room) break;
    if (ids) ids[n] = a->Id;
    ++n;
  }
  if (!ids) return n;
  // The store keeps name order; the list shows id order.
  for (i32 gap = n / 2; gap > 0; gap /= 2)
    for (i32 i = gap; i < n; ++i) {
      const u32 v = ids[i];
      i32 j = i;
      for (; j >= gap && ids[j - gap] > v; j -= gap) ids[j] = ids[j - gap];
      ids[j] = v;
    }
  for (i32 i = 0; i < n && currentRow; ++i)
    if (ids[i] == g_current) *currentRow = i;
  return n;
}

void SigDlg_ListRowText(wch* row, u32 id) {
  if (id == 0) {
    Fmt_Print(row, SIGDLG_ROW_UNITS, u"          %s          ", Lng_GetText(TXT_NO_INSTALLATIONS));
    return;
  }
  const SignalInstallation* a = Sig_FindInstallation(id);
  if (!a) {
    Str_Copy(row, u"???");
    return;
  }
  SigDlg_FormatInstallationRow(row, a);
}

i32 SigDlg_NextRowByLetter(const u32* ids, i32 count, i32 selected, wch letter) {
  const wch want = Chr_Upper(letter);
  for (i32 k = 1; k <= count; ++k) {
    const i32 row = ((selected < 0 ? -1 : selected) + k) % count;
    const SignalInstallation* a = Sig_FindInstallation(ids[row]);
    if (a && a->Name[0] && Chr_Upper(a->Name[0]) == want) return row;
  }
  return -1;
}

void SigDlg_RunningList(int* mode, const u32** list) {
  *mode = g_listMode;
  *list = g_list;
}

u32 SigDlg_CurrentInstallation(void) { return g_current; }
void SigDlg_SetCurrentInstallation(u32 id) { g_current = id; }

// The installation's information text into out (SIG_TEXT_MAX units).
static void SigDlg_CopyText(wch* out, const SignalInstallationData* d) {
  out[0] = 0;
  if (!d->Text || d->TextLength <= 0) return;
  const i32 units = d->TextLength < i32(SIG_TEXT_MAX) ? d->TextLength : i32(SIG_TEXT_MAX) - 1;
  Mem_CopyWide(out, d->Text, units);
  out[SIG_TEXT_MAX - 1] = 0;
}

int SigDlg_EditInstallationText(u32 id) {
  SignalInstallationData d;
  u32 got = 0;
  if (!Sig_EnumInstallations(i32(id), &d, &got) || got != id) return 1;
  wch* text = static_cast<wch*>(Heap_Alloc(SIG_TEXT_MAX * sizeof(wch)));
  if (!text) {
    Msg_ErrorId(1945, TXT_NO_MEMORY);
    return 1;
  }
  SigDlg_CopyText(text, &d);
  int r = 0;
  if (Dlg_EditInfoText(u32(Str_Len(text) + 1), text, SIG_TEXT_MAX, 2)) {
    d.Text = text;
    d.TextLength = Str_IsBlank(text) ? 0 : Str_Len(text) + 1;
    if (Sig_SetInstallation(id, &d) != 0) {
      Msg_ErrorId(1945, TXT_NO_MEMORY);
      r = 1;
    }
  }
  Heap_Free(text);
  return r;
}

int SigDlg_RunInstallationList(int* mode, u32* list, u32 elementId) {
  const i32 count = *mode == SIGDLG_MODE_IDS ? SigDlg_CompactIdList(list) : i32(Sig_GetInstallationCount());
  wch title[120];
  wch elementName[SIG_NAME_UNITS] = {0};
  if (*mode == SIGDLG_MODE_IDS) {
    Sig_GetElementName(elementId, elementName);
    Fmt_Print(title, 120, u"%s %s (%s=%u)", Lng_GetText(TXT_LIST_OF_ELEMENT), elementName, Lng_GetText(TXT_LIST_COUNT),
              u32(count));
  } else if (*mode == SIGDLG_MODE_FREE) {
    Str_Copy(title, Lng_GetText(TXT_LIST_FREE));
  } else {
    Fmt_Print(title, 120, u"%s (%s=%u)", Lng_GetText(TXT_LIST_ALL), Lng_GetText(TXT_LIST_COUNT), u32(count));
  }
  g_listMode = *mode;
  g_list = list;
  int end;
  for (;;) {
    const i32 rows = SigDlg_ListedInstallations(*mode, list, nullptr, 0, nullptr);
    // The window half fills the list itself (SigDlg_FillList).
    static wch noItems[1] = {0};
    u8 bytes[300];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitleString(&b, title, 41100, DLG_ID_LIST);
    Dfw_AddStatic(&b, SIGDLG_MANAGER_LABEL, *mode == SIGDLG_MODE_IDS ? TXT_LABEL_IDS : TXT_LABEL_ALL);
    Dfw_AddList(&b, DLG_ID_LIST, noItems, rows ? 0 : DLG_LIST_DISABLED);
    for (u16 c = SIGDLG_END_ELEMENTS; c <= SIGDLG_END_INFO; ++c) {
      // Elements, edit, delete, switch and info need an installation.
      const int needs = c != SIGDLG_END_NEW && c != SIGDLG_END_MODE;
      Dfw_AddCaption(&b, c, u16(22170 + c - SIGDLG_END_ELEMENTS), needs && rows == 0);
    }
    Dfw_AddButton(&b, DLG_OK);
    Dfw_AddButton(&b, DLG_HELP);
    if (Dfw_BuildEnd(&b)) {
      end = DLG_RESULT_CANCEL;
      break;
    }
    end = Dfw_RunDesc(SIGDLG_INSTALLATION_LIST, bytes);
    if (end == DLG_ID_LIST) end = DLG_RESULT_OK;
    if (end == SIGDLG_END_SWITCH && g_current) {
      Sig_SwitchAt(-1, i32(g_current), 0, 2);
      continue;
    }
    if (end == SIGDLG_END_INFO && g_current) {
      SigDlg_EditInstallationText(g_current);
      continue;
    }
    break;
  }
  g_list = nullptr;
  if (Sig_GetInstallationCount() == 0) g_current = 0;
  return end;
}

int SigDlg_DeleteCurrentInstallation(void) {
  const SignalInstallation* a = Sig_FindInstallation(g_current);
  if (!a) return 1;
  // The following one in the list (id order) becomes current; after the
  // last, the one before it; after the only one, none.
  u32 prev = 0, after = 0;
  for (const SignalInstallation* b = Sig_FirstInstallation(); b; b = b->Next) {
    if (b->Id < a->Id && b->Id > prev) prev = b->Id;
    if (b->Id > a->Id && (!after || b->Id < after)) after = b->Id;
  }
  const u32 next = after ? after : prev;
  if (Sig_DeleteInstallation(g_current) != 0) {
    Msg_ErrorId(969, TXT_DELETE_REFUSED);
    return 1;
  }
  g_current = next;
  return 0;
}

u32 SigDlg_Manage(u32* list, u32 elementId) {
  int mode = list ? SIGDLG_MODE_IDS : SIGDLG_MODE_ALL;
  for (;;) {
    const int r = SigDlg_RunInstallationList(&mode, list, elementId);
    if (g_current && !Sig_FindInstallation(g_current)) break;
    if (!g_current && r != SIGDLG_END_NEW && r != SIGDLG_END_MODE) break;
    if (r == SIGDLG_END_ELEMENTS) SigDlg_ElementList(i32(g_current));
    else if (r == SIGDLG_END_EDIT) SigDlg_EditInstallation(g_current);
    else if (r == SIGDLG_END_NEW) SigDlg_EditInstallation(0);
    else if (r == SIGDLG_END_DELETE)
      SigDlg_DeleteCurrentInstallation();
    else if (r == SIGDLG_END_MODE) {
      mode = mode == SIGDLG_MODE_ALL ? SIGDLG_MODE_FREE : SIGDLG_MODE_ALL;
      list = nullptr;
    } else {
      break;
    }
  }
  return g_current;
}

void SigDlg_GoToByName(void) {
  wch name[SIG_NAME_UNITS + 4] = {0};
  for (;;) {
    u8 bytes[120];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitle(&b, TXT_PROMPT_TITLE, 41101, SIGDLG_PROMPT_NAME);
    Dfw_AddStatic(&b, SIGDLG_PROMPT_LABEL, TXT_PROMPT_LABEL);
    Dfw_AddEdit(&b, SIGDLG_PROMPT_NAME, name, SIG_NAME_UNITS + 1, DLG_EDIT_SPIN | DLG_EDIT_TRIM, DFW_SPIN_INSTALLATION,
                DFW_SPIN_INSTALLATION);
    if (Dfw_BuildEndOkCancelHelp(&b) || Dfw_RunDesc(SIGDLG_NAME_PROMPT, bytes) != DLG_RESULT_OK) return;
    const i32 id = Sig_FindByName(name);
    if (id <= 0) {
      ErrorQuoting(943, TXT_UNKNOWN, name);
      continue;
    }
    g_current = u32(id);
    SigDlg_EditInstallation(u32(id));
    return;
  }
}

// ---------------------------------------------------------------- installation dialog

int SigDlg_FillInstallation(SigInstallationForm* f, u32 id) {
  *f = SigInstallationForm{};
  u32 got = 0;
  if (id && Sig_EnumInstallations(i32(id), &f->data, &got) && got == id) {
    f->id = id;
  } else {
    f->data = SignalInstallationData{};
    Sig_MakeUniqueElementName(f->data.Name, 0);
    SigExpr_GetDefaults(&f->data.Maximum, &f->data.Limit);
    f->data.Kind = 1;
  }
  Str_Copy(f->name, f->data.Name);
  const i32 values[3] = {f->data.Maximum, f->data.Limit, f->data.Count};
  for (int i = 0; i < 3; ++i) Fmt_Print(f->limits[i], 8, u"%3u", u32(values[i]));
  u32 type10 = 0;
  const u32 users = f->id ? Sig_InstallationFreeCount(f->id, &type10) : 0;
  const u32 counts[4] = {users, type10, f->id ? Dep_CountElementUsers(f->id) : 0,
                         f->id ? Pts_CountInstallationUse(f->id) : 0};
  for (int i = 0; i < 4; ++i) Fmt_Print(f->counts[i], 8, u"%3u", counts[i]);
  f->hasText = f->data.TextLength > 0;
  Str_Copy(f->title, Lng_GetText(TXT_INSTALLATION_TITLE));
  f->withTimes = g_withTimes;
  SigScheduleForm& t = f->times;
  f->text = static_cast<wch*>(Heap_Alloc(SIG_TEXT_MAX * sizeof(wch)));
  t.days = static_cast<u8(*)[TIM_DAY_SIZE]>(Heap_Alloc(7 * TIM_DAY_SIZE));
  t.lines = static_cast<wch*>(Heap_Alloc(RULE_HOUR_LINES * RULE_HOUR_LINE * sizeof(wch)));
  t.scratch = static_cast<u8*>(Heap_Alloc(TIM_DAY_SIZE));
  t.merged = static_cast<u8*>(Heap_Alloc(TIM_SCHEDULE_MAX));
  if (!f->text || !t.days || !t.lines || !t.scratch || !t.merged) {
    Msg_ErrorId(944, TXT_NO_MEMORY);
    return 1;
  }
  SigDlg_CopyText(f->text, &f->data);
  static const u8 none[1] = {0};
  const int scheduled = f->data.Schedule && f->data.ScheduleBytes > 0;
  if (!scheduled || Tim_ScheduleExpand(f->data.Schedule, t.days) != 0) Tim_ScheduleExpand(none, t.days);
  t.counted = (f->data.Kind & 2) != 0;
  Fmt_Print(t.duration, 8, u"%5i", i32(f->data.Duration));
  SigDlg_ShowWeekday(f, 1);
  return 0;
}

void SigDlg_FreeInstallation(SigInstallationForm* f) {
  Heap_Free(f->text);
  Heap_Free(f->times.days);
  Heap_Free(f->times.lines);
  Heap_Free(f->times.scratch);
  Heap_Free(f->times.merged);
  f->text = nullptr;
  f->times = SigScheduleForm{};
}

void SigDlg_ShowWeekday(SigInstallationForm* f, int d) {
  SigScheduleForm& t = f->times;
  for (i32 k = 0; k < RULE_HOUR_LINES * RULE_HOUR_LINE; ++k) t.lines[k] = 0;
  t.mask = 0;
  Rule_ScheduleToLines(t.days, d, &t.mask, t.lines);
  t.weekday = d;
}

int SigDlg_TakePage(SigInstallationForm* f, i32* focus) {
  SigScheduleForm& t = f->times;
  i32 hour = 0;
  // Tried into the scratch day first, so that a page that does not parse
  // leaves every weekday as it was.
  if (Rule_ParseSchedule(t.lines, &hour, t.scratch, nullptr) != RULE_SCHED_OK) {
    *focus = SIGDLG_IN_HOUR_FIRST + (hour >= 0 && hour < RULE_HOUR_LINES ? hour : 0);
    return 1;
  }
  Rule_LinesToSchedule(t.lines, t.mask, t.days);
  return 0;
}

int SigDlg_NextWeekday(const SigInstallationForm* f) {
  const SigScheduleForm& t = f->times;
  for (int k = 1; k <= 7; ++k) {
    const int d = (t.weekday - 1 + k) % 7 + 1;
    if (!(t.mask & (1u << (d - 1)))) return d;
  }
  return 0;
}

int SigDlg_WeekdayOfKey(const SigInstallationForm* f, i32 end) {
  const int d = int(end) - SIGDLG_END_WEEKDAY;
  if (d < 1 || d > 7 || (f->times.mask & (1u << (d - 1)))) return 0;
  return d;
}

int SigDlg_CheckInstallation(SigInstallationForm* f, i32 values[3], i32* focus) {
  // Read as every reference reads it, so that what is stored can be named
  // again: an empty name, a bad one or an element's is refused with its own
  // message.
  wch name[SIG_NAME_UNITS + 1];
  const i32 other = SigExpr_ParseName(f->name, name, nullptr, 0);
  if (other == 0) {
    *focus = SIGDLG_IN_NAME;
    return 1;
  }
  Str_Copy(f->name, name);
  if (other > 0 && u32(other) != f->id) {
    *focus = SIGDLG_IN_NAME;
    ErrorQuoting(942, TXT_INSTALLATION_NAME, f->name);
    return 1;
  }
  for (int i = 0; i < 3; ++i)
    if (!ReadInt(f->limits[i], &values[i]) || values[i] < 0) {
      *focus = SIGDLG_IN_FIRST_LIMIT + i;
      Msg_ErrorId(u32(960 + i), TXT_NOT_A_NUMBER);
      return 1;
    }
  struct Check {
    int failed;
    u32 message;
    TextId text;
    i32 field;
  };
  const Check checks[] = {
      {values[0] < 1 || values[0] > 500, 963, TXT_FIRST_RANGE, SIGDLG_IN_FIRST_LIMIT},
      {values[1] < 1 || values[1] > 500, 964, TXT_SECOND_RANGE, SIGDLG_IN_SECOND_LIMIT},
      {values[1] > values[0], 965, TXT_SECOND_ABOVE, SIGDLG_IN_SECOND_LIMIT},
      {values[2] > values[0], 966, TXT_THIRD_ABOVE, SIGDLG_IN_THIRD_LIMIT},
  };
  for (const Check& c : checks)
    if (c.failed) {
      *focus = c.field;
      Msg_ErrorId(c.message, c.text);
      return 1;
    }
  if (!f->withTimes) return 0;
  SigScheduleForm& t = f->times;
  if (!ReadInt(t.duration, &t.seconds)) {
    *focus = SIGDLG_IN_DURATION;
    Msg_ErrorId(971, TXT_NOT_A_NUMBER);
    return 1;
  }
  if (t.seconds != 0 && (t.seconds < 1 || t.seconds > 36000)) {
    *focus = SIGDLG_IN_DURATION;
    Msg_ErrorId(972, TXT_DURATION_RANGE);
    return 1;
  }
  if (SigDlg_TakePage(f, focus)) return 1;
  // A week without a single time stores no schedule.
  int any = 0;
  for (int d = 0; d < 7 && !any; ++d) any = t.days[d][1] != 255;
  t.mergedBytes = 0;
  if (any) {
    const i32 n = Tim_ScheduleMerge(t.days, t.merged, TIM_SCHEDULE_MAX);
    if (n <= 0) {
      *focus = SIGDLG_IN_HOUR_FIRST;
      Msg_ErrorId(952, TXT_NO_MEMORY);
      return 1;
    }
    t.mergedBytes = n;
  }
  return 0;
}

int SigDlg_StoreInstallation(SigInstallationForm* f, const i32 values[3]) {
  u32 id = f->id;
  const int created = id == 0;
  if (created) {
    id = Sig_CreateInstallation(0);
    if (!id) {
      Msg_ErrorId(953, TXT_CREATE_FAILED);
      return 1;
    }
  }
  SignalInstallationData d = f->data;
  Mem_CopyWide(d.Name, f->name, SIG_NAME_UNITS - 1);
  d.Name[SIG_NAME_UNITS - 1] = 0;
  d.Maximum = values[0];
  d.Limit = values[1];
  d.Count = values[2];
  if (f->text) {
    // A blank text is none.
    d.Text = f->text;
    d.TextLength = Str_IsBlank(f->text) ? 0 : Str_Len(f->text) + 1;
  }
  if (f->withTimes) {
    d.Kind = u8(f->times.counted ? 2 : 1);
    d.Duration = u32(f->times.seconds);
    d.Schedule = f->times.mergedBytes ? f->times.merged : nullptr;
    d.ScheduleBytes = f->times.mergedBytes;
  }
  const int r = Sig_SetInstallation(id, &d);
  if (r != 0) {
    if (created) Sig_DeleteInstallation(id);
    Msg_ErrorId(952, TXT_NO_MEMORY);
    return 1;
  }
  f->id = id;
  return 0;
}

// A page key: the page taken, then the weekday it names shown.
static void SigDlg_TurnPage(SigInstallationForm* f, i32 end, i32* focus) {
  if (SigDlg_TakePage(f, focus)) return;
  const int d = end == SIGDLG_END_NEXT_DAY ? SigDlg_NextWeekday(f) : SigDlg_WeekdayOfKey(f, end);
  if (d) SigDlg_ShowWeekday(f, d);
}

// The switching times come back from the clipboard whole or not at all.
static void SigDlg_PasteTimes(SigInstallationForm* f) {
  u8(*days)[TIM_DAY_SIZE] = static_cast<u8(*)[TIM_DAY_SIZE]>(Heap_Alloc(7 * TIM_DAY_SIZE));
  if (!days) return;
  for (int d = 0; d < 7; ++d) Mem_Copy(days[d], f->times.days[d], TIM_DAY_SIZE);
  wch name[SIG_NAME_UNITS + 4], rule[8], duration[8];
  if (Dlg_PasteObjectLines(name, SIG_NAME_UNITS + 4, rule, 8, days, duration, 8) == 0) {
    for (int d = 0; d < 7; ++d) Mem_Copy(f->times.days[d], days[d], TIM_DAY_SIZE);
    Str_Copy(f->times.duration, duration);
    SigDlg_ShowWeekday(f, f->times.weekday);
  }
  Heap_Free(days);
}

// The installation form's descriptor into bytes; the times page adds the
// hour lines, weekdays and their buttons. Not 0 when it does not fit.
static int SigDlg_BuildInstallation(SigInstallationForm* f, u8* bytes, u32 size, i32 focus) {
  SigScheduleForm& t = f->times;
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, size);
  Dfw_AddTitleString(&b, f->title, f->withTimes ? 41108 : 41107, focus);
  for (u16 i = 0; i < 8; ++i) Dfw_AddStatic(&b, u16(SIGDLG_IN_NAME_LABEL + i), u16(TXT_INSTALLATION_LABELS + i));
  Dfw_AddEdit(&b, SIGDLG_IN_NAME, f->name, SIG_NAME_UNITS + 1, DLG_EDIT_SPIN | DLG_EDIT_TRIM, DFW_SPIN_INSTALLATION,
              DFW_SPIN_INSTALLATION);
  Dfw_AddEdit(&b, SIGDLG_IN_FIRST_LIMIT, f->limits[0], 5, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 1, 500);
  Dfw_AddEdit(&b, SIGDLG_IN_SECOND_LIMIT, f->limits[1], 5, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 1, 500);
  Dfw_AddEdit(&b, SIGDLG_IN_THIRD_LIMIT, f->limits[2], 5, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 500);
  u32 uses = 0;
  for (u16 i = 0; i < 4; ++i) {
    Dfw_AddStaticString(&b, u16(SIGDLG_IN_USES_FIRST + i), f->counts[i]);
    i32 v = 0;
    ReadInt(f->counts[i], &v);
    uses += u32(v);
  }
  Dfw_AddCaption(&b, SIGDLG_IN_ELEMENTS, TXT_ELEMENTS_BUTTON, uses == 0);
  Dfw_AddCaption(&b, SIGDLG_IN_INFO, f->hasText ? TXT_INFO_EDIT : TXT_INFO_NEW, 0);
  Dfw_AddCaption(&b, SIGDLG_END_TOGGLE_TIMES, f->withTimes ? TXT_HIDE_TIMES : TXT_SHOW_TIMES, 0);
  if (f->withTimes) {
    for (u16 h = 0; h < RULE_HOUR_LINES; ++h) {
      Dfw_AddStatic(&b, u16(SIGDLG_IN_HOUR_LABEL_FIRST + h), u16(TXT_HOURS + h));
      Dfw_AddEdit(&b, u16(SIGDLG_IN_HOUR_FIRST + h), t.lines + h * RULE_HOUR_LINE, RULE_HOUR_LINE, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 59);
    }
    for (u16 d = 0; d < 7; ++d)
      Dfw_AddCheck(&b, u16(SIGDLG_IN_WEEKDAY_FIRST + d), u16(TXT_WEEKDAYS + d), (t.mask & (1u << d)) ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(&b, SIGDLG_IN_KIND_FREE, TXT_KIND_FREE, t.counted ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(&b, SIGDLG_IN_KIND_FULL, TXT_KIND_FULL, t.counted ? 0 : DLG_BUTTON_CHECKED);
    Dfw_AddStatic(&b, SIGDLG_IN_DURATION_LABEL, TXT_DURATION);
    Dfw_AddEdit(&b, SIGDLG_IN_DURATION, t.duration, 6, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 36000);
    Dfw_AddCaption(&b, SIGDLG_END_TIME_SHIFT, TXT_TIME_SHIFT, 0);
    Dfw_AddCaption(&b, SIGDLG_IN_COPY, TXT_COPY, 0);
    Dfw_AddCaption(&b, SIGDLG_IN_PASTE, TXT_PASTE, 0);
    Dfw_AddCaption(&b, SIGDLG_END_NEXT_DAY, TXT_NEXT_DAY, 0);
  }
  return Dfw_BuildEndOkCancelHelp(&b);
}

int SigDlg_EditInstallation(u32 id) {
  SigInstallationForm* f = new SigInstallationForm;
  if (SigDlg_FillInstallation(f, id)) {
    SigDlg_FreeInstallation(f);
    delete f;
    return 0;
  }
  SigScheduleForm& t = f->times;
  i32 focus = SIGDLG_IN_NAME;
  int end = DLG_RESULT_CANCEL;
  // The descriptor of 24 hour lines is too large for the stack.
  enum { DESC_BYTES = 4000 };
  u8* bytes = new u8[DESC_BYTES];
  for (;;) {
    if (SigDlg_BuildInstallation(f, bytes, DESC_BYTES, focus)) break;
    end = Dfw_RunDesc(f->withTimes ? SIGDLG_INSTALLATION_TIMES : SIGDLG_INSTALLATION, bytes);
    if (end == DLG_RESULT_CANCEL) break;
    if (f->withTimes) {
      t.mask = 0;
      for (u32 d = 0; d < 7; ++d)
        if (Dfw_IsChecked(bytes, i32(SIGDLG_IN_WEEKDAY_FIRST + d))) t.mask |= 1u << d;
      t.counted = Dfw_IsChecked(bytes, SIGDLG_IN_KIND_FREE);
    }
    if (end == SIGDLG_IN_ELEMENTS) {
      if (f->id) SigDlg_ElementList(i32(f->id));
      break;
    }
    if (end == SIGDLG_IN_INFO) {
      if (Dlg_EditInfoText(u32(Str_Len(f->text) + 1), f->text, SIG_TEXT_MAX, 2)) f->hasText = !Str_IsBlank(f->text);
      continue;
    }
    if (end == SIGDLG_END_TOGGLE_TIMES) {
      if (f->withTimes && SigDlg_TakePage(f, &focus)) continue;
      f->withTimes = !f->withTimes;
      g_withTimes = f->withTimes;
      continue;
    }
    if (f->withTimes && end == SIGDLG_END_TIME_SHIFT) {
      if (Dlg_EditTimeEntry(1, t.lines) == 0) SigDlg_TakePage(f, &focus);
      continue;
    }
    if (f->withTimes && end == SIGDLG_IN_COPY) {
      if (!SigDlg_TakePage(f, &focus) && Dlg_CopyObjectLines(f->name, nullptr, 0, t.days, t.duration) != 0)
        Msg_ErrorId(970, TXT_COPY_FAILED);
      continue;
    }
    if (f->withTimes && end == SIGDLG_IN_PASTE) {
      SigDlg_PasteTimes(f);
      continue;
    }
    if (f->withTimes && (end == SIGDLG_END_NEXT_DAY || (end > SIGDLG_END_WEEKDAY && end <= SIGDLG_END_WEEKDAY + 7))) {
      SigDlg_TurnPage(f, end, &focus);
      continue;
    }
    if (end != DLG_RESULT_OK) break;
    i32 values[3];
    if (SigDlg_CheckInstallation(f, values, &focus) || SigDlg_StoreInstallation(f, values)) continue;
    g_current = f->id;
    SigExpr_SetDefaults(-1, values[0], values[1]);
    break;
  }
  delete[] bytes;
  SigDlg_FreeInstallation(f);
  delete f;
  return end;
}

// ---------------------------------------------------------------- element list

int SigDlg_ElementPasses(const SignalElement* e, int filter) {
  switch (filter) {
    case SIGDLG_FILTER_MAIN: return e->Type == 1 || e->Type == 4;
    case SIGDLG_FILTER_TYPE2: return e->Type == 2;
    case SIGDLG_FILTER_TYPE3: return e->Type == 3;
    case SIGDLG_FILTER_TYPE10: return e->Type == 10;
    case SIGDLG_FILTER_PLAIN: return e->TokenCount == 0 && e->LinkedId == 0 && e->Type != 10;
    case SIGDLG_FILTER_NO_LISTS: return e->List1Count == 0 && e->List2Count == 0;
    default: return 1;
  }
}

// The highlighted head of a list row: its item key and a blank (no cell
// picture: its code's high unit is 0, which would end the item).
static i32 SigDlg_RowHead(wch* row, u32 key) {
  i32 n = 0;
  row[n++] = 2;
  row[n++] = wch(key & 0xFFFF);
  row[n++] = wch(key >> 16 ? key >> 16 : 0xFFFF);
  row[n++] = 1;
  row[n++] = u' ';
  return n;
}

// The end of a row: the highlight closed, the info text glyph of the cell.
static void SigDlg_RowTail(wch* row, i32 n, i32 x, i32 y, i32 level) {
  row[n++] = 2;
  row[n++] = u' ';
  if (Info_GetLength(x, y, level)) row[n++] = 4;
  row[n] = 0;
}

void SigDlg_FormatElementRow(wch* row, const SignalElement* e) {
  i32 n = SigDlg_RowHead(row, e->Id);
  n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%-20s", e->Name);
  row[n++] = 2;
  row[n++] = u' ';
  const int marks[4] = {e->TokenCount > 0, e->List1Count > 0, e->List2Count > 0, e->LinkedId != 0};
  const int any = marks[0] || marks[1] || marks[2] || marks[3];
  for (int i = 0; i < 4; ++i) {
    if (i) row[n++] = any ? u' ' : u'-';
    row[n++] = marks[i] ? u'x' : u'-';
  }
  const wch* m = Lng_GetText(TXT_ROW_MARKS);
  const i32 ml = Str_Len(m);
  auto mark = [&](int i) { return i < ml ? m[i] : u'?'; };
  row[n++] = u' ';
  row[n++] = (e->Flags & (SIG_F_RULES | SIG_F_RULES_INVERTED)) ? mark(3) : u' ';
  row[n++] = (e->Flags & (SIG_F_PLACES | SIG_F_PLACES_INVERTED)) ? mark(4) : u' ';
  row[n++] = u' ';
  if (e->Type != 2 && e->Type != 4 && (e->List1Count || e->List2Count))
    row[n++] = (e->Flags & SIG_F_COUNT_AMOUNT) ? mark(1) : mark(2);
  else
    row[n++] = u'-';
  row[n++] = (e->Flags & SIG_F_EXTRA) ? mark(5) : u' ';
  row[n++] = u' ';
  if (e->Flags & SIG_F_DELAYED) n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%5u", u32(e->Delay1));
  else n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"     ");
  row[n++] = u' ';
  if (Info_GetLength(e->X, e->Y, e->Level)) row[n++] = 4;
  row[n] = 0;
}

void SigDlg_FormatPlaceRow(wch* row, u32 depot, u32 place, const DepotPlaceInfo* info) {
  i32 n = SigDlg_RowHead(row, depot | place << 16 | 0x40000000u);
  wch name[24] = {0};
  Dep_FormatName(depot, i32(place), nullptr, name);
  n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%-20s", name);
  SigDlg_RowTail(row, n, info->X, info->Y, info->Level);
}

void SigDlg_FormatControllerRow(wch* row, const TurnoutController* c) {
  i32 n = SigDlg_RowHead(row, c->Id | 0x80000000u);
  n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u" %6u", c->Id);
  row[n++] = c->Part ? wch(u'a' + c->Part - 1) : u' ';
  SigDlg_RowTail(row, n, c->X, c->Y, c->Level);
}

namespace {
// Where a row of the element list leads: the cell the view is centred on.
struct SigDlgListCell {
  i32 x, y, level;
};

// The rows of the element list into block (numbered from 1) and their
// cells; the number of rows, of which *plain and *type10 are elements.
i32 SigDlg_FillElementRows(i32 selector, int filter, wch* block, SigDlgListCell* cells, i32 room, u32* plain,
                           u32* type10) {
  i32 at = 0, n = 0;
  *plain = *type10 = 0;
  const u32 inst = filter == SIGDLG_FILTER_ALL ? 0 : selector > 0 ? u32(selector) : 0;
  auto add = [&](i32 x, i32 y, i32 level) {
    at += Str_Len(block + at) + 1;
    cells[n++] = SigDlgListCell{x, y, level};
  };
  for (SignalElement* e = Sig_FirstElement(); e && n < room; e = e->Next) {
    if (!SigDlg_ElementPasses(e, filter)) continue;
    if (selector < 0 && !((e->Type == 2 || e->Type == 3) && e->LinkedId == u32(-selector))) continue;
    if (inst) {
      int uses = 0;
      for (i32 i = 0; i < e->TokenCount && !uses; ++i) uses = e->Tokens[i] == inst;
      for (i32 i = 0; i < e->List1Count && !uses; ++i) uses = u32(e->List1[i] < 0 ? -e->List1[i] : e->List1[i]) == inst;
      for (i32 i = 0; i < e->List2Count && !uses; ++i) uses = u32(e->List2[i] < 0 ? -e->List2[i] : e->List2[i]) == inst;
      if (!uses) continue;
    }
    block[at++] = wch(n + 1);
    SigDlg_FormatElementRow(block + at, e);
    add(e->X, e->Y, e->Level);
    if (e->Type == 10) ++*type10;
    else ++*plain;
  }
  // An installation's list names the depot places and turnout controllers
  // that use it as well, unless a filter asks for elements only.
  if (inst && filter == SIGDLG_FILTER_NONE) {
    u32 depot = 0;
    for (u32 place = Dep_NextPlace(&depot); place && n < room; place = Dep_NextPlace(&depot)) {
      DepotPlaceInfo info;
      if (!Dep_PlaceUsesElement(depot, place, inst) || Dep_GetPlace(depot, place, &info)) continue;
      block[at++] = wch(n + 1);
      SigDlg_FormatPlaceRow(block + at, depot, place, &info);
      add(info.X, info.Y, info.Level);
    }
    for (const TurnoutController* c = Pts_First(); c && n < room; c = c->Next) {
      if (!Pts_HoldsInstallation(c, inst)) continue;
      block[at++] = wch(n + 1);
      SigDlg_FormatControllerRow(block + at, c);
      add(c->X, c->Y, c->Level);
    }
  }
  if (n == 0) {
    block[at++] = 1;
    at += Fmt_Print(block + at, SIGDLG_ROW_UNITS, u"          %s          ", Lng_GetText(TXT_NO_ELEMENTS)) + 1;
  }
  block[at] = 0;
  return n;
}
}  // namespace

static i32 g_elementListRow;

i32 SigDlg_ElementListRow(void) { return g_elementListRow; }

void SigDlg_ElementList(i32 selector) {
  int filter = SIGDLG_FILTER_NONE;
  for (;;) {
    const u32 inst = selector > 0 ? u32(selector) : 0;
    const u32 total =
        Sig_GetElementCount(nullptr) + (inst ? Dep_CountElementUsers(inst) + Pts_CountInstallationUse(inst) : 0);
    if (total == 0) return;
    const i32 room = total > 65534 ? 65534 : i32(total);
    wch* block = static_cast<wch*>(Heap_Alloc((total + 2) * (SIGDLG_ROW_UNITS + 1) * 2 + 16));
    SigDlgListCell* cells = static_cast<SigDlgListCell*>(Heap_Alloc((total + 1) * sizeof(SigDlgListCell)));
    if (!block || !cells) {
      Heap_Free(block);
      Heap_Free(cells);
      Msg_ErrorId(SIGDLG_MSG_LIST_MEMORY, TXT_NO_MEMORY);
      return;
    }
    u32 plain = 0, type10 = 0;
    const i32 n = SigDlg_FillElementRows(selector, filter, block, cells, room, &plain, &type10);
    const u32 titled = filter == SIGDLG_FILTER_ALL ? 0 : inst;
    wch title[80], summary[120], name[SIG_NAME_UNITS] = {0};
    if (titled) {
      Sig_GetInstallationName(titled, name);
      Fmt_Print(title, 80, u"%s %s", Lng_GetText(TXT_LIST_OF), name);
    } else if (selector < 0) {
      Sig_GetElementName(u32(-selector), name);
      Fmt_Print(title, 80, u"%s %s", Lng_GetText(TXT_BOUND_TO), name);
    } else {
      Str_Copy(title, Lng_GetText(TXT_ALL_ELEMENTS));
    }
    Fmt_Print(summary, 120, u"%s %u   %s %u", Lng_GetText(TXT_SUMMARY_ELEMENTS), plain, Lng_GetText(TXT_SUMMARY_TYPE10),
              type10);
    u8 bytes[300];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitleString(&b, title, SIGDLG_ELEMENT_LIST_HELP, DLG_ID_LIST);
    Dfw_AddStaticString(&b, SIGDLG_ELEMENTS_SUMMARY, summary);
    Dfw_AddList(&b, DLG_ID_LIST, block, DLG_LIST_KEYED | (n ? 0 : DLG_LIST_DISABLED));
    for (u16 c = SIGDLG_FILTER_ALL; c <= SIGDLG_FILTER_NO_LISTS; ++c)
      Dfw_AddCaption(&b, c, u16(SIGDLG_TEXT_FILTER_FIRST + c - SIGDLG_FILTER_ALL), 0);
    // A pick list whose filter buttons end it too: the row is the noted key.
    const int end = Dfw_BuildEndOkCancelHelp(&b) ? DLG_RESULT_CANCEL : Dfw_RunDesc(SIGDLG_ELEMENT_LIST, bytes);
    // A filter button takes the selected row as OK does: the filtered list
    // opens on the row the user was on.
    const int filtered = end >= SIGDLG_FILTER_ALL && end <= SIGDLG_FILTER_NO_LISTS;
    const i32 chosen = i32(Dfw_PickListResult(filtered ? DLG_RESULT_OK : end)) - 1;
    if (chosen >= 0) g_elementListRow = chosen;
    const int picked = (end == DLG_RESULT_OK || end == DLG_ID_LIST) && chosen >= 0 && chosen < n;
    const SigDlgListCell at = picked ? cells[chosen] : SigDlgListCell{0, 0, 0};
    Heap_Free(block);
    Heap_Free(cells);
    if (filtered) {
      filter = end;
      continue;
    }
    if (picked && g_activeViewSlot >= 0) Ewin_CentreOnCell(g_activeViewSlot, at.x, at.y, at.level);
    return;
  }
}

// ---------------------------------------------------------------- element dialog

static i32 SigDlg_AppendIds(u32* out, i32 n, const u32* tokens, i32 tokenCount, const i32* list1, i32 count1,
                            const i32* list2, i32 count2) {
  for (i32 i = 0; i < tokenCount; ++i)
    if (tokens[i] >= 1 && tokens[i] <= SIG_ID_MAX) out[n++] = tokens[i];
  for (i32 i = 0; i < count1; ++i) out[n++] = u32(list1[i] < 0 ? -list1[i] : list1[i]);
  for (i32 i = 0; i < count2; ++i) out[n++] = u32(list2[i] < 0 ? -list2[i] : list2[i]);
  return n;
}

i32 SigDlg_ElementIdList(const SignalElementData* d, u32* out) {
  i32 n = SigDlg_AppendIds(out, 0, d->Tokens, d->TokenCount, d->List1, d->List1Count, d->List2, d->List2Count);
  const SignalElement* bound = d->LinkedId ? Sig_FindElementById(d->LinkedId) : nullptr;
  if (bound)
    n = SigDlg_AppendIds(out, n, bound->Tokens, bound->TokenCount, bound->List1, bound->List1Count, bound->List2,
                         bound->List2Count);
  out[n] = 0;
  return n;
}

u32 SigDlg_NewElementFlags(u32 type, int remembered) {
  u32 flags = 0;
  if (type == 1 || type == 3 || type == 10) flags |= g_lastFlags & (SIG_F_COUNT_AMOUNT | SIG_F_DELAYED);
  if (remembered && (type == 1 || type == 3)) flags |= g_lastFlags & SIG_F_EXTRA;
  return flags;
}

int SigDlg_FillElement(SigElementForm* f, i32 x, i32 y, i32 level, u32 code) {
  const u32 type = SigDlg_TypeOfCode(code);
  if (type == 0) return 1;
  *f = SigElementForm{};
  f->x = x;
  f->y = y;
  f->level = level;
  f->code = code;
  f->type = type;
  SignalElementData& d = f->data;
  f->exists = Sig_GetElementData(x, y, level, &d) == 0 && (type == 10) == (d.Type == 10);
  if (!f->exists && type == 10) {
    const SignalElement* e = Sig_FindElementAt(x, y, level, 1);
    if (e) {
      Sig_GetElementData(x, y, level, &d);
      f->exists = 1;
    }
  }
  u32 first = 0, last = 0;
  Sig_ShapeTypeRange(code, &first, &last);
  if (f->exists) {
    Str_Copy(f->name, d.Name);
    SigExpr_FormatCondition(f->condition, d.Tokens, d.TokenCount);
    SigExpr_FormatList(f->list1, d.List1, d.List1Count);
    SigExpr_FormatList(f->list2, d.List2, d.List2Count);
    Fmt_Print(f->switchTime, 8, u"%u", (d.Flags & SIG_F_DELAYED) ? u32(d.Delay) : 0u);
    Fmt_Print(f->passSpeed, 8, u"%i", (d.Flags & SIG_F_EXTRA) ? i32(d.ExtraValue / 1000) : 0);
    if (d.LinkedId) Sig_GetElementName(d.LinkedId, f->bound);
    Fmt_Print(f->speed, 8, u"%i", i32(d.Value / 1000));
    if (d.Rules && d.RuleCount) Rule_Format(f->rules, SIGDLG_RULE_UNITS, d.Rules, 0, 0, d.RuleCount);
    if (d.Pairs && d.PairCount) Rule_FormatPairList(f->places, SIGDLG_RULE_UNITS, d.Pairs, 0, d.PairCount);
    f->flags = d.Flags & (SIG_F_BLINK_INVERTED | SIG_F_COUNT_AMOUNT | SIG_F_RULES_INVERTED | SIG_F_PLACES_INVERTED |
                          SIG_F_FIXED);
    f->picture = d.State;
  } else {
    Sig_MakeUniqueElementName(f->name, type);
    Str_Copy(f->passSpeed, u"0");
    Str_Copy(f->speed, u"0");
    f->flags = SigDlg_NewElementFlags(type, SigExpr_DefaultsOn()) & SIG_F_COUNT_AMOUNT;
    f->picture = SigDlg_GetBauform(code);
  }
  if (f->picture < first) f->picture = first;
  if (f->picture > last) f->picture = last;
  SigDlg_SetStyle(type, SigDlg_StyleOfPicture(type, f->picture));
  return 0;
}

// The name: one token of at most 20 characters.
static int SigDlg_CheckElementName(const SigElementForm* f, SignalElementData* d, i32* focus) {
  wch token[SIG_NAME_UNITS + 2];
  i32 used = 0;
  wch stop = 0;
  if (Str_ParseToken(f->name, token, &used, &stop, SIG_NAME_UNITS - 1) != STR_TOKEN_OK ||
      !Str_IsBlank(f->name + used + (f->name[used] == u'"' ? 1 : 0))) {
    *focus = SIGDLG_EL_NAME;
    Msg_ErrorId(975, TXT_BAD_ELEMENT_NAME);
    return 1;
  }
  Str_Copy(d->Name, token);
  return 0;
}

// The element a distant or repeating element is bound to; its own name
// binds nothing.
static int SigDlg_CheckElementBound(const SigElementForm* f, SignalElementData* d, i32* focus) {
  wch bound[SIG_NAME_UNITS + 4];
  Str_Copy(bound, f->bound + Str_CountLeadingBlanks(f->bound));
  const i32 found = Sig_FindByName(bound);
  const SignalElement* e = found < 0 ? Sig_FindElementById(u32(-found)) : nullptr;
  const int self = f->exists && e && e->Id == f->data.Id;
  if (!self) {
    if (!e) {
      *focus = SIGDLG_EL_BOUND;
      ErrorQuoting(978, TXT_NOT_ELEMENT, bound);
      return 1;
    }
    if (e->Type != 1 && e->Type != 3 && e->Type != 4) {
      *focus = SIGDLG_EL_BOUND;
      ErrorQuoting(979, TXT_WRONG_BOUND, bound);
      return 1;
    }
    d->LinkedId = e->Id;
  }
  return 0;
}

static int SigDlg_CheckElementSpeeds(const SigElementForm* f, SignalElementData* d, i32* focus) {
  const u32 t = f->type;
  const int main = t == 1, t2 = t == 2, t3 = t == 3;
  // Both values are speeds the train side takes as caps, typed in km/h and
  // kept in metres per hour: the speed at which the trains the element
  // serves pass it at stop (flag 0x400), and the one they keep after
  // passing it. Empty or 0 is none.
  d->ExtraValue = 0;
  if (main || t3) {
    i32 kmh = 0;
    const int blank = Str_IsBlank(f->passSpeed);
    const int read = blank || ReadInt(f->passSpeed, &kmh);
    if (!read || (kmh != 0 && (kmh < 1 || kmh > 600))) {
      Msg_WarnId(939, TXT_PASS_SPEED_RANGE);
    } else if (kmh > 0) {
      d->ExtraValue = u32(kmh) * 1000;
      d->Flags |= SIG_F_EXTRA;
    }
  }
  d->Value = 0;
  if (t2 || t3) {
    i32 kmh = 0;
    if (!Str_IsBlank(f->speed) && (!ReadInt(f->speed, &kmh) || (kmh != 0 && (kmh < 1 || kmh > 600)))) {
      *focus = SIGDLG_EL_SPEED;
      Msg_ErrorId(949, TXT_SPEED_RANGE);
      return 1;
    }
    d->Value = u32(kmh) * 1000;
  }
  return 0;
}

// The switch time; an unreadable one, or one without lists to switch, is
// told and taken as none.
static void SigDlg_CheckElementDelay(const SigElementForm* f, SignalElementData* d) {
  i32 time = 0;
  if (!Str_IsBlank(f->switchTime) && (!ReadInt(f->switchTime, &time) || time < 0 || time > 36000)) {
    Msg_FieldBox(973, TXT_SWITCH_RANGE, Lng_GetText(TXT_ELEMENT_LABELS + 4), f->switchTime, nullptr, 1);
    time = 0;
  }
  if (time && d->List1Count == 0 && d->List2Count == 0) {
    Msg_WarnId(974, TXT_SWITCH_NO_LIST);
    time = 0;
  }
  if (time) {
    d->Delay = time;
    d->Flags |= SIG_F_DELAYED;
  }
}

// The rules and places; their words stay in arrays of this module until
// the element is stored.
static int SigDlg_CheckElementRules(const SigElementForm* f, SignalElementData* d, i32* focus) {
  static u32 rules[RULE_WORDS_MAX], pairs[RULE_WORDS_MAX];
  // Read strictly with their numbered messages: a mistyped line or place
  // is the user's to mend, never a group or a place silently left out.
  const i32 nr = Str_IsBlank(f->rules) ? 0 : Rule_ParseCore(f->rules, rules, RULE_MODE_SIGNAL, 0, 0, nullptr);
  if (nr < 0) {
    *focus = SIGDLG_EL_RULES;
    return 1;
  }
  static wch places[SIGDLG_RULE_UNITS];
  Str_Copy(places, f->places);
  const i32 np = Str_IsBlank(places) ? 0 : Rule_NormalisePlaceListInDialog(places, pairs, nullptr, 0);
  if (np < 0) {
    *focus = SIGDLG_EL_PLACES;
    return 1;
  }
  d->RuleCount = nr;
  d->Rules = nr ? rules : nullptr;
  d->PairCount = np;
  d->Pairs = np ? pairs : nullptr;
  if (nr && !(f->flags & SIG_F_RULES_INVERTED)) d->Flags |= SIG_F_RULES;
  if (np && !(f->flags & SIG_F_PLACES_INVERTED)) d->Flags |= SIG_F_PLACES;
  return 0;
}

int SigDlg_CheckElement(const SigElementForm* f, SignalElementData* out, i32* focus) {
  const u32 t = f->type;
  const int main = t == 1, t2 = t == 2, t3 = t == 3, t4 = t == 4, t10 = t == 10;
  SignalElementData& d = *out;
  d = f->data;
  d.Type = t;
  if (SigDlg_CheckElementName(f, &d, focus)) return 1;
  d.TokenCount = 0;
  if (main || t3 || t4) {
    const i32 n = SigExpr_ParseCondition(f->condition, d.Tokens);
    if (n < 0) {
      *focus = SIGDLG_EL_CONDITION;
      return 1;
    }
    d.TokenCount = n;
  }
  d.LinkedId = 0;
  if ((t2 || t3) && !Str_IsBlank(f->bound) && SigDlg_CheckElementBound(f, &d, focus)) return 1;
  d.Flags = f->flags & (SIG_F_RULES_INVERTED | SIG_F_PLACES_INVERTED);
  if (SigDlg_CheckElementSpeeds(f, &d, focus)) return 1;
  d.List1Count = d.List2Count = 0;
  if (main || t3 || t10) {
    const i32 n1 = SigExpr_ParseList(f->list1, d.List1);
    if (n1 < 0) {
      *focus = SIGDLG_EL_LIST1;
      return 1;
    }
    const i32 n2 = SigExpr_ParseList(f->list2, d.List2);
    if (n2 < 0) {
      *focus = SIGDLG_EL_LIST2;
      return 1;
    }
    d.List1Count = n1;
    d.List2Count = n2;
  }
  const i32 owner = Sig_FindByName(d.Name);
  if (owner > 0) {
    *focus = SIGDLG_EL_NAME;
    ErrorQuoting(976, TXT_INSTALLATION_NAME, d.Name);
    return 1;
  }
  if (owner < 0 && !(f->exists && u32(-owner) == f->data.Id)) {
    *focus = SIGDLG_EL_NAME;
    ErrorQuoting(977, TXT_ELEMENT_NAME, d.Name);
    return 1;
  }
  d.Delay = 0;
  if (main || t3 || t10) SigDlg_CheckElementDelay(f, &d);
  d.RuleCount = d.PairCount = 0;
  d.Rules = d.Pairs = nullptr;
  if (!t10 && SigDlg_CheckElementRules(f, &d, focus)) return 1;
  if (!(d.RuleCount)) d.Flags &= ~SIG_F_RULES_INVERTED;
  if (!(d.PairCount)) d.Flags &= ~SIG_F_PLACES_INVERTED;
  if (main || t3 || t10) d.Flags |= f->flags & SIG_F_COUNT_AMOUNT;
  if (main || t2 || t3) d.Flags |= f->flags & SIG_F_FIXED;
  if (t4) d.Flags |= f->flags & SIG_F_BLINK_INVERTED;
  return 0;
}

int SigDlg_StoreElement(SigElementForm* f, const SignalElementData* d, i32* focus) {
  int created = 0;
  if (!f->exists) {
    const int r = Sig_CreateElement(f->x, f->y, f->level, f->picture, f->code);
    if (r == 4) {
      // The file keeps one element type per cell: a second element would
      // come back as the first one's type and be dropped.
      *focus = SIGDLG_EL_NAME;
      Msg_ErrorId(1946, TXT_CELL_HAS_ELEMENT);
      return 1;
    }
    if (r != 0) {
      *focus = SIGDLG_EL_CONDITION;
      Msg_ErrorId(941, TXT_NO_MEMORY);
      return 1;
    }
    created = 1;
  }
  const int r = Sig_SetElement(f->x, f->y, f->level, d);
  if (r != 0) {
    // A new element that cannot take its data goes again, as a new
    // installation does: no half-made element stays on the cell.
    if (created) Sig_DeleteElementAt(f->x, f->y, f->level);
    *focus = r == 5 ? SIGDLG_EL_NAME : SIGDLG_EL_CONDITION;
    Msg_ErrorId(941, TXT_NO_MEMORY);
    return 1;
  }
  f->exists = 1;
  Sig_SetElementState(f->x, f->y, f->level, f->picture);
  // The cell shows the aspect of the condition as stored, not the one it had.
  Sig_CopyElementConditions(f->x, f->y, f->level);
  SetBauform(Slot(f->type), f->picture);
  g_lastFlags = d->Flags;
  Ewin_DrawPalette(nullptr);
  Ewin_RedrawAround(f->x, f->y, f->level);
  Ewin_SetModified();
  return 0;
}

static u32 SigDlg_ElementTemplate(u32 type, TextId* title, u16* help) {
  switch (type) {
    case 10: *title = TXT_ELEMENT_TITLE + 3; *help = 41104; return SIGDLG_ELEMENT_TYPE10;
    case 4: *title = TXT_ELEMENT_TITLE; *help = 41105; return SIGDLG_ELEMENT_TYPE4;
    case 2: *title = TXT_ELEMENT_TITLE + 2; *help = 41106; return SIGDLG_ELEMENT_TYPE2;
    case 3: *title = TXT_ELEMENT_TITLE + 4; *help = 41110; return SIGDLG_ELEMENT_TYPE3;
    default: *title = TXT_ELEMENT_TITLE + 1; *help = 41109; return SIGDLG_ELEMENT_OTHER;
  }
}

// What the element form's run chose: the picture, the style and, unless
// it was cancelled, the flags.
static void SigDlg_ReadElementChoices(SigElementForm* f, const u8* bytes, const u32* pictures, i32 count, int end) {
  const u8* ch = Dfw_FindDescType(bytes, DLG_PICTURE_CHOOSER);
  if (ch && count > 0) {
    const i32 cur = i32(Dfw_Get32(ch, 16));
    if (cur >= 0 && cur < count) f->picture = pictures[cur] >> 16;
  }
  for (u32 s = 0; s < 3; ++s)
    if (Dfw_IsChecked(bytes, i32(SIGDLG_EL_STYLE_FIRST + s))) SigDlg_SetStyle(f->type, s);
  u32 flags = 0;
  if (Dfw_IsChecked(bytes, SIGDLG_EL_BLINK_INVERTED)) flags |= SIG_F_BLINK_INVERTED;
  if (Dfw_IsChecked(bytes, SIGDLG_EL_COUNT_AMOUNT)) flags |= SIG_F_COUNT_AMOUNT;
  if (Dfw_IsChecked(bytes, SIGDLG_EL_RULES_INVERTED)) flags |= SIG_F_RULES_INVERTED;
  if (Dfw_IsChecked(bytes, SIGDLG_EL_PLACES_INVERTED)) flags |= SIG_F_PLACES_INVERTED;
  if (Dfw_IsChecked(bytes, SIGDLG_EL_FIXED)) flags |= SIG_F_FIXED;
  if (end != DLG_RESULT_CANCEL) f->flags = flags;
}

int SigDlg_EditElementAt(i32 x, i32 y, i32 level, u32 code) {
  SigElementForm* f = new SigElementForm;
  if (SigDlg_FillElement(f, x, y, level, code)) {
    delete f;
    return 1;
  }
  const u32 t = f->type;
  TextId title;
  u16 help;
  const u32 templ = SigDlg_ElementTemplate(t, &title, &help);
  i32 focus = SIGDLG_EL_NAME;
  int result = 1;
  for (;;) {
    u32 pictures[SIGDLG_PICTURES_MAX];
    i32 selected = 0;
    const i32 count = SigDlg_StylePictures(code, f->picture, pictures, &selected);
    u8 bytes[1400];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitle(&b, title, help, focus);
    for (u16 i = 0; i < 12; ++i) Dfw_AddStatic(&b, u16(SIGDLG_EL_NAME_LABEL + i), u16(TXT_ELEMENT_LABELS + i));
    const u8 spin = DLG_EDIT_SPIN | DLG_EDIT_TRIM;
    Dfw_AddEdit(&b, SIGDLG_EL_NAME, f->name, SIG_NAME_UNITS + 1, spin, DFW_SPIN_ELEMENT, DFW_SPIN_ELEMENT);
    Dfw_AddEdit(&b, SIGDLG_EL_CONDITION, f->condition, SIGDLG_CONDITION_UNITS, u8(spin | (t == 10 ? DLG_EDIT_DISABLED : 0)),
                DFW_SPIN_INSTALLATION, DFW_SPIN_INSTALLATION);
    Dfw_AddEdit(&b, SIGDLG_EL_LIST1, f->list1, SIGDLG_LIST_UNITS, u8(spin | (t == 2 || t == 4 ? DLG_EDIT_DISABLED : 0)),
                DFW_SPIN_INSTALLATION, DFW_SPIN_INSTALLATION);
    Dfw_AddEdit(&b, SIGDLG_EL_LIST2, f->list2, SIGDLG_LIST_UNITS, u8(spin | (t == 2 || t == 4 ? DLG_EDIT_DISABLED : 0)),
                DFW_SPIN_INSTALLATION, DFW_SPIN_INSTALLATION);
    const int timed = t == 1 || t == 3 || t == 10;
    Dfw_AddEdit(&b, SIGDLG_EL_SWITCH_TIME, f->switchTime, 7, u8(spin | (timed ? 0 : DLG_EDIT_DISABLED)), 0, 36000);
    Dfw_AddEdit(&b, SIGDLG_EL_PASS_SPEED, f->passSpeed, 5, u8(spin | (t == 1 || t == 3 ? 0 : DLG_EDIT_DISABLED)), 1, 600);
    Dfw_AddEdit(&b, SIGDLG_EL_BOUND, f->bound, SIG_NAME_UNITS + 1, u8(spin | (t == 2 || t == 3 ? 0 : DLG_EDIT_DISABLED)),
                DFW_SPIN_ELEMENT, DFW_SPIN_ELEMENT);
    Dfw_AddEdit(&b, SIGDLG_EL_SPEED, f->speed, 5, u8(spin | (t == 2 || t == 3 ? 0 : DLG_EDIT_DISABLED)), 1, 600);
    Dfw_AddEdit(&b, SIGDLG_EL_RULES, f->rules, SIGDLG_RULE_UNITS, u8(DLG_EDIT_TRIM | (t == 10 ? DLG_EDIT_DISABLED : 0)), 0, 0);
    Dfw_AddEdit(&b, SIGDLG_EL_PLACES, f->places, SIGDLG_RULE_UNITS, u8(DLG_EDIT_TRIM | (t == 10 ? DLG_EDIT_DISABLED : 0)),
                DFW_SPIN_PLACE, DFW_SPIN_PLACE);
    const u8 on = DLG_BUTTON_CHECKED, off = DLG_BUTTON_DISABLED;
    Dfw_AddCheck(&b, SIGDLG_EL_BLINK_INVERTED, 22323, u8(((f->flags & SIG_F_BLINK_INVERTED) ? on : 0) | (t == 4 ? 0 : off)));
    Dfw_AddCheck(&b, SIGDLG_EL_COUNT_AMOUNT, 22324, u8(((f->flags & SIG_F_COUNT_AMOUNT) ? on : 0) | (t == 2 || t == 4 ? off : 0)));
    Dfw_AddCheck(&b, SIGDLG_EL_RULES_INVERTED, 22325, u8(((f->flags & SIG_F_RULES_INVERTED) ? on : 0) | (t == 10 ? off : 0)));
    Dfw_AddCheck(&b, SIGDLG_EL_PLACES_INVERTED, 22326, u8(((f->flags & SIG_F_PLACES_INVERTED) ? on : 0) | (t == 10 ? off : 0)));
    Dfw_AddCheck(&b, SIGDLG_EL_FIXED, 22327, u8(((f->flags & SIG_F_FIXED) ? on : 0) | (t == 4 || t == 10 ? off : 0)));
    const u32 style = SigDlg_GetStyle(t);
    for (u16 s = 0; s < 3; ++s) Dfw_AddRadio(&b, u16(SIGDLG_EL_STYLE_FIRST + s), u16(TXT_STYLE_FIRST + s), style == s ? on : 0);
    if (count > 0) Dfw_AddChooser(&b, 362, 10, 40, u32(count), selected, 0, pictures, DLG_PIC_NAME, 0);
    Dfw_AddCaption(&b, SIGDLG_EL_INFO, Info_GetLength(x, y, level) ? TXT_INFO_EDIT : TXT_INFO_NEW, 0);
    u32 ids[SIGDLG_ID_LIST_MAX];
    const i32 idCount = f->exists ? SigDlg_ElementIdList(&f->data, ids) : 0;
    Dfw_AddCaption(&b, SIGDLG_EL_OWN_INSTALLATIONS, 22332, idCount == 0);
    // The manager opens also without installations: it makes the first one.
    Dfw_AddCaption(&b, SIGDLG_EL_ALL_INSTALLATIONS, 22333, 0);
    Dfw_AddCaption(&b, SIGDLG_EL_INSTALLATION_ELEMENTS, 22334, !(f->exists && (t == 1 || t == 3) && Sig_CountInstallationElements(f->data.Id) >= 1));
    Dfw_AddCaption(&b, SIGDLG_EL_GO_TO_BOUND, 22335, !(f->exists && f->data.LinkedId));
    if (Dfw_BuildEndOkCancelHelp(&b)) break;
    const int end = Dfw_RunDesc(templ, bytes);
    SigDlg_ReadElementChoices(f, bytes, pictures, count, end);
    if (end == SIGDLG_EL_INFO) {
      Dlg_EditInfoAt(x, y, level, 0);
      continue;
    }
    if (end == SIGDLG_EL_OWN_INSTALLATIONS || end == SIGDLG_EL_ALL_INSTALLATIONS) {
      SigDlg_Manage(end == SIGDLG_EL_OWN_INSTALLATIONS ? ids : nullptr, f->data.Id);
      // Installations may have been renamed or deleted: the texts anew.
      if (f->exists) SigDlg_FillElement(f, x, y, level, code);
      continue;
    }
    if (end == SIGDLG_EL_INSTALLATION_ELEMENTS) {
      SigDlg_ElementList(-i32(f->data.Id));
      result = 0;
      break;
    }
    if (end == SIGDLG_EL_GO_TO_BOUND) {
      i32 bx, by, bl;
      if (g_activeViewSlot >= 0 && Sig_GetElementPosById(f->data.LinkedId, &bx, &by, &bl) == 0)
        Ewin_CentreOnCell(g_activeViewSlot, bx, by, bl);
      result = 0;
      break;
    }
    if (end != DLG_RESULT_OK) break;
    SignalElementData d;
    if (SigDlg_CheckElement(f, &d, &focus) || SigDlg_StoreElement(f, &d, &focus)) continue;
    result = 0;
    break;
  }
  delete f;
  return result;
}

// ---------------------------------------------------------------- spin fields

// The field's name (its first 20 characters) stepped through the store's
// names in order.
static int SigDlg_Step(wch* field, i32 step, i32 size, int (*spin)(const wch*, wch*, i32)) {
  if (size < i32(SIG_NAME_UNITS)) return 1;
  wch name[SIG_NAME_UNITS];
  Mem_CopyWide(name, field + Str_CountLeadingBlanks(field), SIG_NAME_UNITS - 1);
  name[SIG_NAME_UNITS - 1] = 0;
  return spin(name, field, step);
}

int SigDlg_StepInstallationField(wch* field, i32 step, i32 size) {
  return SigDlg_Step(field, step, size, Sig_SpinInstallationName);
}

int SigDlg_StepElementField(wch* field, i32 step, i32 size) { return SigDlg_Step(field, step, size, Sig_SpinElementName); }

// ---------------------------------------------------------------- registration

static int SigDlg_CellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  return SigDlg_EditElementAt(x, y, level, code) == 0;
}
// A placed signal is an element from the start: its dialog stores the
// element (1, cancelled, stops the placement).
static int SigDlg_PlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) {
  return SigDlg_EditElementAt(x, y, level, newCode);
}

const ModReg* SigDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_SIGNAL_BY_NAME, SigDlg_GoToByName},
      {CMD_SIGNAL_INSTALLATION, [] { SigDlg_Manage(nullptr, 0); }},
      {CMD_LIST_SIGNALS, [] { SigDlg_ElementList(0); }},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_SIGNAL, nullptr, SigDlg_CellDialog, SigDlg_PlaceDialog},
  };
  static const ModRegStepper steppers[] = {
      {DFW_SPIN_INSTALLATION, SigDlg_StepInstallationField},
      {DFW_SPIN_ELEMENT, SigDlg_StepElementField},
  };
  static const CfgNumberKey keys[] = {
      {"BauformHSig", CFG_DECIMAL, SigDlg_GetBauformHSig, SigDlg_SetBauformHSig},
      {"BauformVSig", CFG_DECIMAL, SigDlg_GetBauformVSig, SigDlg_SetBauformVSig},
      {"BauformKSig", CFG_DECIMAL, SigDlg_GetBauformKSig, SigDlg_SetBauformKSig},
      {"BauformBUESig", CFG_DECIMAL, SigDlg_GetBauformBUESig, SigDlg_SetBauformBUESig},
      {"BauformSK", CFG_DECIMAL, SigDlg_GetBauformSK, SigDlg_SetBauformSK},
  };
  static const ModReg table = {"sigdlg", MODREG_LINES(commands), MODREG_LINES(kinds), MODREG_LINES(steppers), MODREG_LINES(keys)};
  return &table;
}
