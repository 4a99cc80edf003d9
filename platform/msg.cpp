/*
 * Keeps the portable state of message boxes, trace output and the stack of up to three info boxes,
 * and hands the showing of each to the installed front end (Msg_SetFrontEnd). Msg_Box builds the
 * caption, records the number and text for Msg_LastNumber and Msg_LastText, then asks the front
 * end or answers by itself. Info boxes are opened, updated and closed only at the top of the
 * stack; the front end reads the kept texts back by slot index through Msg_InfoText and
 * Msg_InfoProgress. Msg_InfoPlace is the pure geometry the front end uses to size and centre a
 * box.
 */
#include "platform/msg.h"

#include <string.h>

#include "platform/lng.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"

namespace {
const MsgFrontEnd* g_front;

u32 g_lastNumber;
u32 g_msgCount;
wch g_lastText[1024];

enum { INFO_MAX = MSG_INFO_MAX, INFO_TEXT = MSG_INFO_TEXT };
struct InfoBox {
  wch text[INFO_TEXT];
  wch progress[INFO_TEXT];
  int reserved;
  int cancellable;
};
InfoBox g_info[INFO_MAX];
// Index of the topmost open info box; -1 when none is open, so Msg_InfoDepth is this plus one.
int g_infoTop = -1;

// Copies at most size - 1 characters and always ends with a zero, so size must be at least 1; a
// null src gives an empty string.
void Msg_CopyCut(wch* dst, int size, const wch* src) {
  int i = 0;
  if (src)
    for (; src[i] && i < size - 1; ++i) dst[i] = src[i];
  dst[i] = 0;
}
}  // namespace

void Msg_SetFrontEnd(const MsgFrontEnd* fe) { g_front = fe; }

void Msg_Caption(wch* caption, int size, const wch* title, u32 number, int flags) {
  // The number follows text 8040 with no blank between them: title "Error" and number 123 give
  // "Error <text 8040>123".
  if (flags & MSG_FLAG_NO_NUMBER)
    Msg_CopyCut(caption, size, title);
  else
    Fmt_Print(caption, size, u"%s %s%u", title ? title : u"", Lng_GetText(MSG_TEXT_NUMBER), number);
}

// The sum is cut to 16 bits: number 20000 gives 70000, which reads as 4464.
u16 Msg_HelpTopic(u32 number) { return u16(MSG_HELP_BASE + number); }

int Msg_Box(const wch* text, const wch* title, u32 number, int flags) {
  // Flags 0 shows nothing and leaves the last number, text and count as they were.
  if (flags == 0) return 0;
  wch caption[MSG_CAPTION_SIZE];
  Msg_Caption(caption, MSG_CAPTION_SIZE, title, number, flags);
  g_lastNumber = number;
  g_msgCount++;
  Msg_CopyCut(g_lastText, 1024, text);
  if (g_front && g_front->box) return g_front->box(text, caption, number, flags);
  // Without a front end, a box with MSG_FLAG_YESNO set answers 1, any other box 2.
  return (flags & MSG_FLAG_YESNO) ? 1 : 2;
}

int Msg_ErrorText(u32 number, const wch* text) {
  return Msg_Box(text, Lng_GetText(MSG_TITLE_ERROR), number, MSG_FLAG_SHOW);
}

int Msg_ErrorId(u32 number, u32 textId) { return Msg_ErrorText(number, Lng_GetText(textId)); }

int Msg_WarnText(u32 number, const wch* text) {
  return Msg_Box(text, Lng_GetText(MSG_TITLE_WARNING), number, MSG_FLAG_SHOW);
}

int Msg_WarnId(u32 number, u32 textId) { return Msg_WarnText(number, Lng_GetText(textId)); }

int Msg_FieldBox(u32 number, u32 textId, const wch* label, const wch* typed, const wch* range, int warning) {
  wch text[400];
  Fmt_Print(text, 400, u"%s", Lng_GetText(textId));
  // A control's label as the message names it: no accelerator mark, no
  // closing colon.
  wch name[80];
  i32 n = 0;
  // Label "&Width:" gives "Width"; at most 79 characters are kept, and trailing colons and blanks
  // are dropped after the cut.
  for (const wch* s = label; s && *s && n < 79; ++s)
    if (*s != u'&') name[n++] = *s;
  while (n > 0 && (name[n - 1] == u':' || name[n - 1] == u' ')) --n;
  name[n] = 0;
  const int labelled = n > 0;
  if (labelled) Fmt_Print(text + Str_Len(text), 400 - Str_Len(text), u"\n%s", name);
  // With a label the value follows it on the same line ("Width: "12""); without one it goes on a
  // line of its own.
  if (typed) Fmt_Print(text + Str_Len(text), 400 - Str_Len(text), labelled ? u": \"%s\"" : u"\n\"%s\"", typed);
  if (range && *range) Fmt_Print(text + Str_Len(text), 400 - Str_Len(text), u" (%s)", range);
  return warning ? Msg_WarnText(number, text) : Msg_ErrorText(number, text);
}

int Msg_Ask(u32 number, const wch* text, int flag) {
  // Both flag sets include MSG_FLAG_YESNO, so a question always gets the yes-no template.
  return Msg_Box(text, Lng_GetText(MSG_TITLE_QUESTION), number, flag ? 7 : 3);
}

// Counts and records the text like a box, but leaves Msg_LastNumber unchanged.
int Msg_Trace(const wch* text) {
  g_msgCount++;
  Msg_CopyCut(g_lastText, 1024, text);
  return (g_front && g_front->trace) ? g_front->trace(text ? text : u"") : 1;
}

void Msg_TraceFile(const wch* text) {
  int h = Os_OpenAppend(u"Q52WTR.000");
  if (h < 0) return;
  char line[1024];
  // Two bytes are kept free for CR LF; the length with the zero, minus one, is the index of that
  // zero, which is overwritten by CR. The written line carries no zero byte.
  int n = Lng_WideToAnsi(text ? text : u"", line, sizeof line - 2) - 1;
  line[n++] = '\r';
  line[n++] = '\n';
  Os_Write(h, line, u32(n));
  Os_Close(h);
}

// Returns the new slot index, -1 when three boxes are already open, -2 when the front end refuses.
int Msg_InfoOpen(const wch* text, const wch* title, int reserved, int cancellable) {
  if (g_infoTop >= INFO_MAX - 1) return -1;
  int i = g_infoTop + 1;
  Msg_CopyCut(g_info[i].text, INFO_TEXT, text);
  g_info[i].progress[0] = 0;
  g_info[i].reserved = reserved;
  g_info[i].cancellable = cancellable;
  // The slot is filled and the top raised before the front end is called, because its window
  // paints from Msg_InfoText(i), which gives null for any index above g_infoTop; on refusal the
  // top is lowered again.
  g_infoTop = i;
  if (g_front && g_front->infoOpen && g_front->infoOpen(i, g_info[i].text, title, reserved, cancellable) != 0) {
    g_infoTop = i - 1;
    g_info[i].cancellable = 0;
    return -2;
  }
  return i;
}

int Msg_InfoUpdate(const wch* progress) {
  if (g_infoTop < 0) return -1;
  InfoBox& b = g_info[g_infoTop];
  // The progress text is cut to the characters reserved at opening, at most 99; reserved 0 keeps
  // it empty. Only the topmost box is updated.
  int n = b.reserved < INFO_TEXT - 1 ? b.reserved : INFO_TEXT - 1;
  Msg_CopyCut(b.progress, n + 1, progress);
  if (g_front && g_front->infoUpdate) g_front->infoUpdate(g_infoTop, b.progress);
  return 0;
}

int Msg_InfoClose(void) {
  if (g_infoTop < 0) return -1;
  if (g_front && g_front->infoClose) g_front->infoClose(g_infoTop);
  // Cleared so a later box opened in this slot cannot inherit the cancel state.
  g_info[g_infoTop].cancellable = 0;
  g_infoTop--;
  return 0;
}

int Msg_InfoCancelPressed(void) {
  // Only the topmost box is asked, and only when it was opened cancellable.
  if (g_infoTop < 0 || !g_info[g_infoTop].cancellable) return 0;
  return (g_front && g_front->cancelPressed) ? g_front->cancelPressed() : 0;
}

int Msg_InfoDepth(void) { return g_infoTop + 1; }

const wch* Msg_InfoText(int index) { return (index >= 0 && index <= g_infoTop) ? g_info[index].text : nullptr; }
const wch* Msg_InfoProgress(int index) {
  return (index >= 0 && index <= g_infoTop) ? g_info[index].progress : nullptr;
}

MsgInfoGeometry Msg_InfoPlace(const MsgInfoFit* fit) {
  const MsgInfoFit& f = *fit;
  MsgInfoGeometry g;
  // Text 20 and reserved 10 give (20 + 10 + 11) x 8 = 328; cancellable with a 300-pixel hint, 364;
  // on a 1024-pixel screen at most 976.
  g.width = (f.textLength + f.reserved + 11) * 8;
  if (f.cancellable && g.width < f.cancelWidth + 64) g.width = f.cancelWidth + 64;
  if (g.width > f.screenWidth - 48) g.width = f.screenWidth - 48;
  g.height = MSG_INFO_HEIGHT;
  g.x = f.ownerLeft + (f.ownerRight - f.ownerLeft - g.width) / 2;
  if (g.x < 0) g.x = 0;
  g.y = f.ownerTop + (f.ownerBottom - f.ownerTop - g.height) / 2;
  // Text 20 gives 208; InfoPaint draws the progress text at this same column.
  g.progressX = f.textLength * 8 + 48;
  return g;
}

u32 Msg_LastNumber(void) { return g_lastNumber; }
const wch* Msg_LastText(void) { return g_lastText; }
u32 Msg_Count(void) { return g_msgCount; }

void Msg_ResetLast(void) {
  g_lastNumber = 0;
  g_msgCount = 0;
  g_lastText[0] = 0;
}
