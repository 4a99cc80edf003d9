/*
 * Keeps the layout's animated objects. Their definitions come from the program folder's
 * definitions file and from each library's file, and each gives a footprint and a cycle of steps,
 * where every step has a picture, a tick range and an optional sound. Placed objects sit at grid
 * cells that the open views show. Placing, revalidating and following a train add objects, and
 * each object points at its definition or, for a train marker, at none, so a reload of definitions
 * first frees every placed object. Mcs_AnimateTick advances each object's counter and, when a step
 * ends, moves on, redraws the footprint and plays the sound. Views, variants, pictures and sounds
 * come from the hooks set by Mcs_SetHooks, and a hook left null is skipped or gives a neutral
 * default.
 */
#include "model/mcs.h"

#include "model/grid.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "platform/tim.h"

// Library n (1 to 110) owns the 90 codes from 55552 + (n - 1) * 90, so 55552..65451 holds 110 * 90
// = 9900 codes; Mcs_Clear and a library reload free only definitions in this range.
enum : u32 { MCS_LIBRARY_FIRST = 55552, MCS_LIBRARY_LAST = 65451, MCS_LIBRARY_CODES = 90 };
// Cell codes of a train marker; an object made for one has no definition.
enum : u32 { MCS_TRAIN_CODE_FIRST = 0xBF00, MCS_TRAIN_CODE_LAST = 0xBFFF };
// A definition line holds up to 200 characters plus its terminator; at most 16 views are asked of
// the pictureViews hook.
enum { MCS_LINE = 201, MCS_VIEWS = 16 };

// Definitions, newest first: a reload pushes at the head, so the entries in front of the old head
// are the ones just read.
static McsDefinition* s_defs;
// Placed objects, newest first; s_placedCount and s_area follow every add and drop.
static McsPlaced* s_placed;
static u32 s_placedCount;
// Set by Mcs_Init, cleared by Mcs_Exit; while 0, Mcs_PlaceAt and the tick do nothing and
// Mcs_Revalidate frees every placed object.
static int s_enabled;
static McsHooks g_mcsHooks;
static u32 s_animationWord = MCS_ANIM_ALL;
// A box holding the cell of every placed object (it may be larger): a train
// entering a cell outside it has no object to take along, which a moving
// train finds out without walking the list. Empty while none is placed.
struct McsArea {
  i32 x0, y0, x1, y1;
};
// x0 > x1 marks the box empty; Mcs_InArea is then false for every cell, as no x is both at least 1
// and at most 0.
static const McsArea MCS_NO_AREA = {1, 1, 0, 0};
static McsArea s_area = MCS_NO_AREA;

// A null pointer clears every hook.
void Mcs_SetHooks(const McsHooks* hooks) { g_mcsHooks = hooks ? *hooks : McsHooks{}; }

void Mcs_SetAnimationWord(u32 word) { s_animationWord = word & MCS_ANIM_ALL; }
u32 Mcs_GetAnimationWord(void) { return s_animationWord; }

static u32 Mcs_Option(void) { return s_animationWord; }

// Either of the word's two low bits turns placing on.
int Mcs_AnimationOn(void) { return s_enabled && (Mcs_Option() & 3) != 0; }
int Mcs_FollowsTrains(void) { return s_enabled && (Mcs_Option() & MCS_ANIM_TRAINS) != 0; }

u32 Mcs_Count(void) { return s_placedCount; }
const McsPlaced* Mcs_First(void) { return s_placed; }

// ---------------------------------------------------------------- placed objects

static void Mcs_FreePlaced(void) {
  // Frees the whole list and empties the box, so Mcs_At finds nothing without walking.
  while (s_placed) {
    McsPlaced* next = s_placed->Next;
    Heap_Free(s_placed);
    s_placed = next;
  }
  s_placedCount = 0;
  s_area = MCS_NO_AREA;
}

static void Mcs_GrowArea(i32 x, i32 y) {
  McsArea& a = s_area;
  // An empty box becomes the single cell; afterwards it only grows, and it empties again only when
  // the last object goes (Mcs_Dropped).
  if (a.x0 > a.x1) {
    a = McsArea{x, y, x, y};
    return;
  }
  if (x < a.x0) a.x0 = x;
  if (x > a.x1) a.x1 = x;
  if (y < a.y0) a.y0 = y;
  if (y > a.y1) a.y1 = y;
}

static int Mcs_InArea(i32 x, i32 y) { return x >= s_area.x0 && x <= s_area.x1 && y >= s_area.y0 && y <= s_area.y1; }

// One fewer placed object: with none left the box is empty again.
static void Mcs_Dropped(McsPlaced* p) {
  Heap_Free(p);
  if (--s_placedCount == 0) s_area = MCS_NO_AREA;
}

// Returns the link pointing at the object at the cell, or the list's closing null link, so a
// caller can unlink through it.
static McsPlaced** Mcs_Link(i32 x, i32 y, i32 level) {
  McsPlaced** l = &s_placed;
  while (*l && !((*l)->X == x && (*l)->Y == y && (*l)->Level == level)) l = &(*l)->Next;
  return l;
}

// The object placed at the cell, or null.
static McsPlaced* Mcs_At(i32 x, i32 y, i32 level) { return Mcs_InArea(x, y) ? *Mcs_Link(x, y, level) : nullptr; }

// Every path that adds an object (placing, revalidating, following a
// train) reports an object it could not add.
static McsPlaced* Mcs_Add(i32 x, i32 y, i32 level, const McsDefinition* def, i32 step, i32 counter, i32 duration) {
  // A failed allocation leaves list, count and box untouched.
  McsPlaced* p = static_cast<McsPlaced*>(Heap_Alloc(sizeof(McsPlaced)));
  if (!p) {
    if (g_mcsHooks.notAdded) g_mcsHooks.notAdded(x, y, level);
    return nullptr;
  }
  *p = McsPlaced{s_placed, x, y, level, def, step, counter, duration};
  s_placed = p;
  ++s_placedCount;
  Mcs_GrowArea(x, y);
  return p;
}

void Mcs_RemoveAt(i32 x, i32 y, i32 level) {
  // No object can sit outside the box, so the walk is skipped.
  if (!Mcs_InArea(x, y)) return;
  McsPlaced** l = Mcs_Link(x, y, level);
  if (!*l) return;
  McsPlaced* p = *l;
  *l = p->Next;
  Mcs_Dropped(p);
}

// libraryOnly keeps every definition whose code lies outside 55552..65451; placed objects pointing
// at freed definitions must be gone before.
static void Mcs_FreeDefinitions(int libraryOnly) {
  for (McsDefinition** l = &s_defs; *l;) {
    McsDefinition* d = *l;
    if (libraryOnly && (d->Code < MCS_LIBRARY_FIRST || d->Code > MCS_LIBRARY_LAST)) {
      l = &d->Next;
      continue;
    }
    *l = d->Next;
    Heap_Free(d);
  }
}

// Placed objects go first because they point at definitions; definitions outside the library range
// stay.
void Mcs_Clear(void) {
  Mcs_FreePlaced();
  Mcs_FreeDefinitions(1);
}

int Mcs_Init(void) {
  Mcs_FreePlaced();
  Mcs_FreeDefinitions(0);
  s_enabled = 1;
  return Mcs_LoadDefinitions(0);
}

void Mcs_Exit(void) {
  s_enabled = 0;
  Mcs_FreePlaced();
  Mcs_FreeDefinitions(0);
}

// ---------------------------------------------------------------- definitions

// "name=" and a signed decimal number at *pos; 0 ok.
static int Mcs_Field(const wch* s, i32* pos, const char* name, i32* out) {
  // Works on a copy of the position, so a failed field leaves *pos unchanged; the text's letters
  // are lowered before comparing with the lower-case name.
  i32 p = *pos;
  for (const char* n = name; *n; ++n, ++p)
    if (Chr_Lower(s[p]) != wch(*n)) return 1;
  if (s[p++] != u'=') return 1;
  int negative = 0;
  if (s[p] == u'-' || s[p] == u'+') negative = s[p++] == u'-';
  i64 v = 0;
  int digits = 0;
  for (; s[p] >= u'0' && s[p] <= u'9'; ++p, ++digits) {
    v = v * 10 + (s[p] - u'0');
    // Values above 2147483647 fail: "st=1000" gives 1000, "st=" fails for lack of digits.
    if (v > 0x7FFFFFFF) return 1;
  }
  if (!digits) return 1;
  *out = i32(negative ? -v : v);
  *pos = p;
  return 0;
}

int Mcs_ParseHeader(const wch* text, int library, i32* out) {
  wch line[MCS_LINE];
  i32 n = 0;
  // At most 200 characters are copied; the rest of a longer text is dropped before parsing.
  for (; text[n] && n < MCS_LINE - 1; ++n) line[n] = text[n];
  line[n] = 0;
  Str_RemoveBlanks(line);
  static const char* const kNames[6] = {"xd", "b", "yd", "h", "st", "sym"};
  i32 v[6], pos = 0;
  // The six fields must come in this order, each but the last followed by a comma.
  for (int k = 0; k < 6; ++k) {
    if (Mcs_Field(line, &pos, kNames[k], &v[k])) return 1;
    if (k < 5 && line[pos++] != u',') return 1;
  }
  i32 variant = 0;
  // Anything after the sixth field must be a single letter A to D, giving variant 1 to 4; none
  // gives 0, which Mcs_FindDefinition matches against any variant.
  if (line[pos]) {
    const wch c = Chr_Upper(line[pos++]);
    if (c < u'A' || c > u'D' || line[pos]) return 1;
    variant = c - u'A' + 1;
  }
  const i32 xd = v[0], b = v[1], yd = v[2], h = v[3], st = v[4], sym = v[5];
  // With top = 1 - yd - h, these limits keep the footprint within columns -1..1 and rows -5..1 of
  // the cell; step counts run 1 to 1000.
  if (xd < -1 || b < 1 || xd + b >= 3 || yd < -1 || h < 1 || yd + h >= 7 || st < 1 || st > 1000) return 1;
  u32 code;
  if (library) {
    if (sym < 0 || sym >= i32(MCS_LIBRARY_CODES)) return 1;
    // E.g. library 2, sym 5: 55552 + 90 + 5 = 55647.
    code = MCS_LIBRARY_FIRST + u32(library - 1) * MCS_LIBRARY_CODES + u32(sym);
  } else {
    // A definition from the program file names its cell code directly.
    if (sym < 49152 || sym > 65535) return 1;
    code = u32(sym);
  }
  // The bottom row lies yd rows above the cell: yd = 0, h = 2 gives top -1, so the cell and the
  // row above.
  out[0] = 1 - yd - h;  // top
  out[1] = h;
  out[2] = xd;
  out[3] = b;
  out[4] = st;
  out[5] = i32(code);
  out[6] = variant;
  return 0;
}

// Four comma-separated integers with blanks allowed around each: picture, least ticks, most ticks,
// sound; only '-' is taken as a sign, and nothing may follow the fourth.
int Mcs_ParseStep(const wch* text, McsStep* step) {
  i32 v[4], pos = 0;
  for (int k = 0; k < 4; ++k) {
    while (text[pos] == u' ') ++pos;
    int negative = 0;
    if (text[pos] == u'-') negative = 1, ++pos;
    i64 x = 0;
    int digits = 0;
    for (; text[pos] >= u'0' && text[pos] <= u'9'; ++pos, ++digits) {
      x = x * 10 + (text[pos] - u'0');
      if (x > 0x7FFFFFFF) return 1;
    }
    if (!digits) return 1;
    v[k] = i32(negative ? -x : x);
    while (text[pos] == u' ') ++pos;
    if (k < 3 && text[pos++] != u',') return 1;
  }
  if (text[pos]) return 1;
  // Picture 0 to 99, at least one tick, and a range not reversed; "3, 20, 40, 0" passes.
  if (v[0] < 0 || v[0] > 99 || v[1] < 1 || v[2] < v[1]) return 1;
  step->Picture = v[0];
  step->MinTicks = v[1];
  step->MaxTicks = v[2];
  // A sound outside 1..9999, such as 0, means none and is kept as -1.
  step->Sound = (v[3] >= 1 && v[3] <= 9999) ? v[3] : -1;
  return 0;
}

// Builds the language text, the quoted file name, the "line" text and the line number, and shows
// them as the numbered warning.
static void Mcs_LineWarning(u32 number, TextId text, const wch* file, i32 line) {
  wch msg[OS_MAX_PATH + 120];
  Fmt_Print(msg, OS_MAX_PATH + 120, u"%s: \"%s\" %s %i", Lng_GetText(text), file, Lng_GetText(MCS_TEXT_LINE),
            int(line));
  Msg_WarnText(number, msg);
}

// The next line that is no comment; 0, or the stream's code at the end.
static int Mcs_NextLine(wch* buf, i32* lineNo) {
  // lineNo counts comment lines too, so warnings name the file's own line.
  for (;;) {
    const int r = Fio_ReadToken(buf, MCS_LINE);
    if (r) return r;
    ++*lineNo;
    if (buf[0] != u';') return 0;
  }
}

// One file's definitions; 0, or 3 no memory.
static int Mcs_ReadFile(const wch* name, int folder, int library) {
  // The file must already be open for reading; it is closed at the end or when memory runs out.
  i32 lineNo = 0;
  wch buf[MCS_LINE];
  for (;;) {
    if (Mcs_NextLine(buf, &lineNo)) break;
    // A line reading END stops the file early.
    if (Str_CompareOs(buf, u"END", 1) == 0) break;
    i32 h[7];
    // A bad header stops the whole file; definitions read before it stay.
    if (Mcs_ParseHeader(buf, library, h)) {
      Mcs_LineWarning(586, 6801, name, lineNo);
      break;
    }
    const i32 steps = h[4];
    // Steps is a trailing array with room for one step, so steps - 1 more are allocated; the
    // header check keeps steps at least 1.
    McsDefinition* d =
        static_cast<McsDefinition*>(Heap_Alloc(u32(sizeof(McsDefinition) + (steps - 1) * sizeof(McsStep))));
    // Out of memory: the file is closed and 3 returned, and earlier definitions stay in the list.
    if (!d) {
      Fio_CloseRead();
      return 3;
    }
    d->Top = h[0];
    d->Height = h[1];
    d->Left = h[2];
    d->Width = h[3];
    d->StepCount = steps;
    d->Code = u32(h[5]);
    d->Variant = h[6];
    // Each step starts as picture 0, 60 to 60 ticks and no sound, so steps left unread still form
    // a working cycle.
    for (i32 i = 0; i < steps; ++i) d->Steps[i] = McsStep{0, 60, 60, -1};
    // Linked before its steps are read, so a definition whose step lines fail or run out stays
    // usable with those defaults.
    d->Next = s_defs;
    s_defs = d;
    int ended = 0;
    for (i32 i = 0; i < steps; ++i) {
      if (Mcs_NextLine(buf, &lineNo)) {
        ended = 1;
        break;
      }
      if (Mcs_ParseStep(buf, &d->Steps[i])) {
        // The rest of this definition keeps its starting steps; the
        // reading goes on with the next header.
        Mcs_LineWarning(587, 6803, name, lineNo);
        break;
      }
    }
    // The stream ended inside a definition: nothing more to read.
    if (ended) break;
  }
  if (Fio_IsReadOpen()) Fio_CloseRead();
  (void)folder;
  return 0;
}

static int Mcs_OpenDefinitions(const wch* name, int folder) {
  // Tries the file as UTF-16LE first, then with the default encoding.
  if (Fio_OpenRead(name, FIO_UTF16LE, folder) == 0) return 0;
  return Fio_OpenRead(name, 0, folder);
}

int Mcs_LoadDefinitions(int which) {
  // Placed objects point at definitions, so they go before any definition is freed.
  Mcs_FreePlaced();
  // which == 0 reloads everything; any other value reloads only the library definitions.
  Mcs_FreeDefinitions(which == 1);
  // Definitions are pushed in front of this old head, so the walk from s_defs to it covers exactly
  // the ones read now.
  McsDefinition* before = s_defs;
  if (which == 0) {
    // A missing program file is warned about and gives 1, with the list left empty.
    if (Mcs_OpenDefinitions(u"orba.bnm", FOLDER_PROGRAM) != 0) {
      wch msg[OS_MAX_PATH + 60];
      Fmt_Print(msg, OS_MAX_PATH + 60, u"%s: \"%s\"", Lng_GetText(MCS_TEXT_NO_FILE), u"orba.bnm");
      Msg_WarnText(MCS_MSG_NO_FILE, msg);
      return 1;
    }
    if (Mcs_ReadFile(u"orba.bnm", FOLDER_PROGRAM, 0)) return 3;
  } else {
    // Libraries 1 to 110 take their names from the hook; an empty name or a file that does not
    // open is skipped.
    for (int lib = 1; lib <= 110; ++lib) {
      wch name[OS_MAX_PATH];
      name[0] = 0;
      if (g_mcsHooks.libraryName) g_mcsHooks.libraryName(lib, name);
      if (!name[0]) continue;
      // The library's name with its extension replaced by bnm.
      Fio_StripExtension(name);
      Fio_AddExtension(name, u"bnm");
      if (Mcs_OpenDefinitions(name, FOLDER_LAYOUTS) != 0) continue;
      if (Mcs_ReadFile(name, FOLDER_LAYOUTS, lib)) return 3;
    }
  }
  // The pictures of the steps just read.
  const int zoomSet = g_mcsHooks.zoomSet ? g_mcsHooks.zoomSet() : 1;
  // Zooms 1, 2, 4 and so on up to the hook's value; 4 gives 1, 2 and 4, and without the hook only
  // zoom 1 is built.
  for (int z = 1; z <= zoomSet; z *= 2) Mcs_BuildPictures(z, before);
  return 0;
}

// Walks from the newest definition up to end, which is excluded (null means the whole list), and
// builds the picture of each step whose picture is not 0.
void Mcs_BuildPictures(int zoom, const McsDefinition* end) {
  if (!g_mcsHooks.buildPicture) return;
  for (McsDefinition* d = s_defs; d && d != end; d = d->Next)
    for (i32 i = 0; i < d->StepCount; ++i)
      if (d->Steps[i].Picture > 0) g_mcsHooks.buildPicture(d->Code, d->Variant, d->Steps[i].Picture, zoom);
}

// Newest first, the first definition with the code wins where either variant is 0 or both are
// equal.
const McsDefinition* Mcs_FindDefinition(u32 code, i32 variant, i32* step, i32* counter, i32* duration) {
  const McsDefinition* d = s_defs;
  for (; d; d = d->Next)
    if (d->Code == code && (d->Variant == 0 || variant == 0 || d->Variant == variant)) break;
  if (!d) return nullptr;
  // With all three outs the object starts at a random point of its cycle, weighted by least ticks:
  // MinTicks 10, 20, 30 give sum 60, and r = 25 passes step 0 (r = 15) and stops in step 1 with
  // counter 15, duration 20.
  if (step && counter && duration) {
    i32 sum = 0;
    for (i32 i = 0; i < d->StepCount; ++i) sum += d->Steps[i].MinTicks;
    i32 r = Rnd_Next(sum);
    i32 i = 0;
    // The loop cannot pass the last step.
    for (; i < d->StepCount - 1 && r >= d->Steps[i].MinTicks; ++i) r -= d->Steps[i].MinTicks;
    *step = i;
    *counter = r;
    *duration = d->Steps[i].MinTicks;
  } else if (duration || counter) {
    const McsStep& s = d->Steps[0];
    const i32 dur = s.MinTicks + Rnd_Next(s.MaxTicks - s.MinTicks + 1);
    if (duration) *duration = dur;
    if (counter) *counter = Rnd_Next(dur);
  }
  return d;
}

// ---------------------------------------------------------------- visibility

static int Mcs_Views(McsView* v) { return g_mcsHooks.pictureViews ? g_mcsHooks.pictureViews(v, MCS_VIEWS) : 0; }

static int Mcs_VisibleIn(const McsView* views, int n, i32 x, i32 y, i32 level) {
  for (int i = 0; i < n; ++i) {
    const McsView& v = views[i];
    if (x < v.x0 || x > v.x1 || y < v.y0 || y > v.y1) continue;
    // A view whose level check gives -5 for the cell does not show it.
    if (Grid_ViewLevelCheck(v.slot, x, y, level) == -5) continue;
    return 1;
  }
  return 0;
}

// The views as a hold of the grid's views found them: while the moving
// trains are stepped no view opens, closes or moves, and each train
// entering a cell asks whether a view shows it.
static McsView s_heldViews[MCS_VIEWS];
static int s_heldCount;
static u32 s_heldSerial;  // the hold they were asked in; 0 none

// Outside a hold the views are asked on each call; during one they are asked once per hold serial
// and then reused.
static int Mcs_CellVisible(i32 x, i32 y, i32 level) {
  if (!g_gridHold.held) {
    McsView views[MCS_VIEWS];
    return Mcs_VisibleIn(views, Mcs_Views(views), x, y, level);
  }
  if (s_heldSerial != g_gridHold.serial) {
    s_heldCount = Mcs_Views(s_heldViews);
    s_heldSerial = g_gridHold.serial;
  }
  return Mcs_VisibleIn(s_heldViews, s_heldCount, x, y, level);
}

static i32 Mcs_Variant(i32 x, i32 y, i32 level, u32 code) {
  return g_mcsHooks.cellVariant ? g_mcsHooks.cellVariant(x, y, level, code) : 0;
}

// Any cell of the object's area visible (without a definition: its cell
// and the cell above).
static int Mcs_AreaVisible(const McsView* views, int n, const McsPlaced* p) {
  const McsDefinition* d = p->Def;
  // Without a definition (a train marker) the footprint is the cell and the one above: top -1,
  // height 2, width 1.
  const i32 top = d ? d->Top : -1, height = d ? d->Height : 2, left = d ? d->Left : 0, width = d ? d->Width : 1;
  for (i32 r = 0; r < height; ++r)
    for (i32 c = 0; c < width; ++c)
      if (Mcs_VisibleIn(views, n, p->X + left + c, p->Y + top + r, p->Level)) return 1;
  return 0;
}

// Only for objects with a definition; cells outside the grid are skipped.
static void Mcs_RedrawArea(const McsPlaced* p) {
  const McsDefinition* d = p->Def;
  for (i32 r = 0; r < d->Height; ++r)
    for (i32 c = 0; c < d->Width; ++c) {
      const i32 x = p->X + d->Left + c, y = p->Y + d->Top + r;
      if (x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE) Grid_RedrawCell(x, y, p->Level, GRID_REDRAW_ALL);
    }
}

// ---------------------------------------------------------------- placing

int Mcs_PlaceAt(i32 x, i32 y, i32 level, u32 code) {
  // With animation off nothing is placed, and an existing object stays.
  if (!Mcs_AnimationOn()) return 0;
  // Any object at the cell goes first, even if nothing replaces it below.
  Mcs_RemoveAt(x, y, level);
  i32 step, counter, duration;
  const McsDefinition* d = Mcs_FindDefinition(code, Mcs_Variant(x, y, level, code), &step, &counter, &duration);
  // With no definition, or no view showing the cell, 0 is returned and the cell stays empty.
  if (!d || !Mcs_CellVisible(x, y, level)) return 0;
  // A new object starts at its first step with a random counter.
  const i32 first = d->Steps[0].MinTicks + Rnd_Next(d->Steps[0].MaxTicks - d->Steps[0].MinTicks + 1);
  // The draw of Mcs_FindDefinition is not used here; 1 is returned only when allocation failed.
  return Mcs_Add(x, y, level, d, 0, Rnd_Next(first), first) ? 0 : 1;
}

// The picture of the object's current step, or 0 when there is none or it has no definition; code
// 49152 gives 0 at once, and *word is set to 0.
i32 Mcs_GetInfo(i32 x, i32 y, i32 level, i32* word, u32 code) {
  if (word) *word = 0;
  if (code == 49152) return 0;
  const McsPlaced* p = Mcs_At(x, y, level);
  if (!p || !p->Def) return 0;
  return p->Def->Steps[p->Step].Picture;
}

static int Mcs_IsTrainMarker(u32 code) { return code >= MCS_TRAIN_CODE_FIRST && code <= MCS_TRAIN_CODE_LAST; }

// Scans a view's cells (widened: a column each side, a row above, six
// below), on its level and, while a level holds a see-through cell, the
// levels below; calls visit for every cell.
static int Mcs_ScanView(const McsView& v, const i32* box, int (*visit)(i32 x, i32 y, i32 level, u32 code)) {
  i32 x0 = v.x0 - 1, x1 = v.x1 + 1, y0 = v.y0 - 1, y1 = v.y1 + 6 - 3;
  // box (x0, y0, x1, y1) narrows the range further, and the result is clipped to the grid.
  if (box) {
    if (box[0] > x0) x0 = box[0];
    if (box[1] > y0) y0 = box[1];
    if (box[2] < x1) x1 = box[2];
    if (box[3] < y1) y1 = box[3];
  }
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > GRID_SIZE - 1) x1 = GRID_SIZE - 1;
  if (y1 > GRID_SIZE - 1) y1 = GRID_SIZE - 1;
  // Goes from the view's level down to at most -4; a level holding no 0xC001 or 0xC002 cell ends
  // the descent.
  for (i32 level = v.level; level >= -4; --level) {
    int seeThrough = 0;
    for (i32 y = y0; y <= y1; ++y)
      for (i32 x = x0; x <= x1; ++x) {
        const u32 code = Grid_GetCell(x, y, level);
        if (code == 0xC001 || code == 0xC002) seeThrough = 1;
        // A nonzero visit result stops the scan and is passed up as 1.
        if (visit(x, y, level, code)) return 1;
      }
    if (!seeThrough) break;
  }
  return 0;
}

static int Mcs_RevalidateCell(i32 x, i32 y, i32 level, u32 code) {
  // Cells that already hold an object are skipped, so overlapping views and repeated levels add
  // nothing twice.
  if (Mcs_At(x, y, level)) return 0;
  // A train marker gets a definition-less object with duration 6 and a counter drawn by
  // Rnd_Next(6).
  if (Mcs_IsTrainMarker(code)) return Mcs_Add(x, y, level, nullptr, 0, Rnd_Next(6), 6) ? 0 : 1;
  // Other codes below 0xC001 have no animation.
  if (code < 0xC001) return 0;
  i32 step, counter, duration;
  const McsDefinition* d = Mcs_FindDefinition(code, Mcs_Variant(x, y, level, code), &step, &counter, &duration);
  if (!d) return 0;
  // Unlike Mcs_PlaceAt, the object starts at the random point of its cycle drawn by
  // Mcs_FindDefinition.
  return Mcs_Add(x, y, level, d, step, counter, duration) ? 0 : 1;
}

int Mcs_Revalidate(int slot, const i32* box) {
  // With animation off or disabled, every placed object goes.
  if ((Mcs_Option() & 3) == 0 || !s_enabled) {
    Mcs_FreePlaced();
    return 0;
  }
  McsView views[MCS_VIEWS];
  const int n = Mcs_Views(views);
  // First drops each object where no view shows any cell of its footprint.
  for (McsPlaced** l = &s_placed; *l;) {
    McsPlaced* p = *l;
    if (Mcs_AreaVisible(views, n, p)) {
      l = &p->Next;
      continue;
    }
    *l = p->Next;
    Mcs_Dropped(p);
  }
  // Then refills from the views, only the one with that slot when slot >= 0; it returns 1 as soon
  // as an object cannot be added.
  for (int i = 0; i < n; ++i) {
    if (slot >= 0 && views[i].slot != slot) continue;
    if (Mcs_ScanView(views[i], box, Mcs_RevalidateCell)) return 1;
  }
  return 0;
}

// The new cell comes as level, y, x, reversed against the old one; oldX < 0 means the train had no
// old cell.
int Mcs_FollowTrain(i32 oldX, i32 oldY, i32 oldLevel, i32 newLevel, i32 newY, i32 newX) {
  McsPlaced* p = oldX >= 0 ? Mcs_At(oldX, oldY, oldLevel) : nullptr;
  // A train moving out of sight takes its object away.
  if (!Mcs_CellVisible(newX, newY, newLevel)) {
    if (p) Mcs_RemoveAt(oldX, oldY, oldLevel);
    return 0;
  }
  if (p) {
    // An object already at the new cell gives way to the moving one.
    if (McsPlaced* there = Mcs_At(newX, newY, newLevel))
      if (there != p) Mcs_RemoveAt(newX, newY, newLevel);
    p->X = newX;
    p->Y = newY;
    p->Level = newLevel;
    // The box grows to take the new cell, and the old cell stays inside it.
    Mcs_GrowArea(newX, newY);
    return 0;
  }
  // A train with no object gets a marker object, unless one already sits at the new cell.
  if (Mcs_At(newX, newY, newLevel)) return 0;
  return Mcs_Add(newX, newY, newLevel, nullptr, 0, Rnd_Next(6), 6) ? 0 : 1;
}

void Mcs_AnimateTick(void) {
  // Nothing runs while disabled or while the loadFailed hook reports true.
  if (!s_enabled || (g_mcsHooks.loadFailed && g_mcsHooks.loadFailed())) return;
  const int paused = g_mcsHooks.displayPaused && g_mcsHooks.displayPaused();
  for (McsPlaced* p = s_placed; p; p = p->Next) {
    // The counter runs from 0 up to Duration, so a step lasts Duration + 1 ticks: with Duration 3
    // it advances on the fourth tick.
    if (p->Counter++ < p->Duration) continue;
    p->Counter = 0;
    if (const McsDefinition* d = p->Def) {
      // The last step wraps to step 0, and the new step's duration is drawn in its tick range.
      p->Step = p->Step + 1 < d->StepCount ? p->Step + 1 : 0;
      const McsStep& s = d->Steps[p->Step];
      p->Duration = s.MinTicks + Rnd_Next(s.MaxTicks - s.MinTicks + 1);
      Mcs_RedrawArea(p);
      if (s.Sound > 0 && g_mcsHooks.stepSound) g_mcsHooks.stepSound(p->X, p->Y, p->Level, s.Sound);
    } else if (!paused && Mcs_IsTrainMarker(Grid_GetCellChecked(p->X, p->Y, p->Level)) && g_mcsHooks.trainCellPart &&
               g_mcsHooks.trainCellPart(p->X, p->Y, p->Level) == 2) {
      // A train marker is redrawn, with the cell above, only while the display is not paused, the
      // cell still holds a marker code and the trainCellPart hook gives 2.
      Grid_RedrawCell(p->X, p->Y, p->Level, GRID_REDRAW_ALL);
      if (p->Y > 0) Grid_RedrawCell(p->X, p->Y - 1, p->Level, GRID_REDRAW_ALL);
    }
  }
}

// Redraws the footprint the pictureArea hook gives for the code, clipped to the grid; returning 0
// lets the scan run to its end.
static int Mcs_RedrawCellArea(i32 x, i32 y, i32 level, u32 code) {
  i32 left, top, width, height;
  if (code < 0xC001 || !g_mcsHooks.pictureArea || !g_mcsHooks.pictureArea(code, &left, &top, &width, &height))
    return 0;
  for (i32 r = 0; r < height; ++r)
    for (i32 c = 0; c < width; ++c) {
      const i32 cx = x + left + c, cy = y + top + r;
      if (cx >= 0 && cx < GRID_SIZE && cy >= 0 && cy < GRID_SIZE) Grid_RedrawCell(cx, cy, level, GRID_REDRAW_ALL);
    }
  return 0;
}

// Redraws, in every view, the footprint of each cell whose code has a picture area, whether or not
// an object is placed there.
void Mcs_RedrawAreas(void) {
  McsView views[MCS_VIEWS];
  const int n = Mcs_Views(views);
  for (int i = 0; i < n; ++i) Mcs_ScanView(views[i], nullptr, Mcs_RedrawCellArea);
}
