/*
 * Runs the dialogs of the dispatcher messages: the message list, the stop and sound options, and
 * three dialogs that set one setting per message kind. Each dialog is built as a descriptor in a
 * stack buffer, run, and read back only on OK. The list is built again and shown again for as long
 * as a delete leaves messages in it. s_sound holds the optional callbacks behind the sound check
 * box.
 */
#include "dialogs/dmsgdlg.h"
#include "shell/modreg.h"

#include "operation/dmsg.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/print.h"
#include "platform/msg.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

// Each array lists the kinds shown by one kind dialog, in row order; row i uses label i and radios
// 3i..3i+2.
static const u32 kKinds1[] = {6, 11, 7, 4, 3, 5, 1, 2, 12, 8, 9};
static const u32 kKinds2[] = {10, 14, 15, 13, 26, 27, 17};
static const u32 kKinds3[] = {16, 18, 19, 20, 25, 21, 22, 23, 24, 28, 29};

// A null option sets both callbacks empty, and the sound box is then not checked and is disabled.
static DmsgSoundOption s_sound;

void Dmsg_SetSoundOption(const DmsgSoundOption* option) { s_sound = option ? *option : DmsgSoundOption{}; }

// An unknown template gives a null list and a count of 0, so its dialog has no rows.
u32 Dmsg_DialogKinds(u32 templateId, const u32** kinds) {
  switch (templateId) {
    case DMSG_DLG_KINDS1: *kinds = kKinds1; return sizeof kKinds1 / sizeof kKinds1[0];
    case DMSG_DLG_KINDS2: *kinds = kKinds2; return sizeof kKinds2 / sizeof kKinds2[0];
    case DMSG_DLG_KINDS3: *kinds = kKinds3; return sizeof kKinds3 / sizeof kKinds3[0];
  }
  *kinds = nullptr;
  return 0;
}

// Each item is the key i + 1 followed by the DMSG_LINE_WIDTH + 1 units of the line. The room check
// adds one more unit for the closing zero. The result is the units used, or 0 when the block would
// overflow, in which case it is left without a closing zero.
u32 Dmsg_BuildListBlock(wch* block, u32 units) {
  u32 at = 0;
  wch line[DMSG_LINE_WIDTH + 1];
  for (u32 i = 0; i < Dmsg_Count(); ++i) {
    if (at + 1 + DMSG_LINE_WIDTH + 1 + 1 > units) return 0;
    Dmsg_ListLine(i, line);
    block[at++] = wch(i + 1);
    for (u32 k = 0; k <= DMSG_LINE_WIDTH; ++k) block[at++] = line[k];
  }
  if (at + 1 > units) return 0;
  block[at++] = 0;
  return at;
}

// Writes the lines as zero-ended strings with their trailing blanks dropped, then one more zero.
// It returns the units used, or 0 when units is too small.
u32 Dmsg_BuildListText(wch* text, u32 units) {
  u32 at = 0;
  wch line[DMSG_LINE_WIDTH + 1];
  for (u32 i = 0; i < Dmsg_Count(); ++i) {
    if (at + DMSG_LINE_WIDTH + 2 > units) return 0;
    Dmsg_ListLine(i, line);
    // The blanks that fill the line are not copied.
    i32 n = DMSG_LINE_WIDTH;
    while (n > 0 && line[n - 1] == u' ') --n;
    for (i32 k = 0; k < n; ++k) text[at++] = line[k];
    text[at++] = 0;
  }
  if (at + 1 > units) return 0;
  text[at++] = 0;
  return at;
}

// ---------------------------------------------------------------- option dialogs

int Dmsg_BuildOptionsDesc(DlgBuild* b) {
  // STOP_ALL wins over STOP_KINDS, and with neither bit the third radio is checked.
  const int o = Dmsg_GetOptions();
  Dfw_AddTitle(b, DMSG_TEXT_OPTIONS_TITLE, DMSG_HELP_OPTIONS, -1);
  Dfw_AddStatic(b, DMSG_OPTIONS_STOP_LABEL, DMSG_TEXT_STOP_SIMULATION);
  const int which = (o & DMSG_OPT_STOP_ALL) ? 0 : (o & DMSG_OPT_STOP_KINDS) ? 1 : 2;
  for (int i = 0; i < 3; ++i)
    Dfw_AddRadio(b, u16(DMSG_OPTIONS_STOP_FIRST + i), u16(DMSG_TEXT_STOP_FIRST + i),
                 which == i ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddCheck(b, DMSG_OPTIONS_STOP_FULL, DMSG_TEXT_STOP_WHEN_FULL, (o & DMSG_OPT_STOP_FULL) ? DLG_BUTTON_CHECKED : 0);
  // The box is checked only when a getter exists and returns non-zero, and it is disabled when
  // there is no setter.
  Dfw_AddCheck(b, DMSG_OPTIONS_SOUND, DMSG_TEXT_SOUND_NEW_MESSAGES,
               u8((s_sound.get && s_sound.get() ? DLG_BUTTON_CHECKED : 0) | (s_sound.set ? 0 : DLG_BUTTON_DISABLED)));
  return Dfw_BuildEndOkCancelHelp(b);
}

// The options are replaced as a whole, so any bit not shown in this dialog is cleared. The third
// radio sets neither stop bit.
void Dmsg_ReadOptionsDesc(const DlgDesc* desc) {
  int o = 0;
  if (Dfw_IsChecked(desc, DMSG_OPTIONS_STOP_FIRST)) o |= DMSG_OPT_STOP_ALL;
  else if (Dfw_IsChecked(desc, DMSG_OPTIONS_STOP_FIRST + 1)) o |= DMSG_OPT_STOP_KINDS;
  if (Dfw_IsChecked(desc, DMSG_OPTIONS_STOP_FULL)) o |= DMSG_OPT_STOP_FULL;
  Dmsg_SetOptions(o);
  if (s_sound.set) s_sound.set(Dfw_IsChecked(desc, DMSG_OPTIONS_SOUND));
}

// Any template other than the first two gets the third dialog's title and help.
int Dmsg_BuildKindsDesc(DlgBuild* b, u32 templateId) {
  const u32* kinds;
  const u32 n = Dmsg_DialogKinds(templateId, &kinds);
  const u16 title = templateId == DMSG_DLG_KINDS1 ? 4220 : templateId == DMSG_DLG_KINDS2 ? 4241 : 4240;
  const u16 help = templateId == DMSG_DLG_KINDS1 ? 45002 : templateId == DMSG_DLG_KINDS2 ? 45005 : 45003;
  Dfw_AddTitle(b, title, help, -1);
  for (u32 i = 0; i < n; ++i) {
    Dfw_AddStatic(b, u16(DMSG_KIND_LABEL_FIRST + i), u16(DMSG_TEXT_KIND_FIRST + kinds[i]));
    // A setting outside 0..2 leaves that kind with no radio checked. Radio s of row i is
    // DMSG_KIND_SETTING_FIRST + 3i + s, so row 2, setting 1 is +7.
    const int setting = Dmsg_KindEnabled(kinds[i]);
    for (int s = 0; s < 3; ++s)
      Dfw_AddRadio(b, u16(DMSG_KIND_SETTING_FIRST + 3 * i + u32(s)), u16(DMSG_TEXT_SETTING_FIRST + s),
                   setting == s ? DLG_BUTTON_CHECKED : 0);
  }
  return Dfw_BuildEndOkCancelHelp(b);
}

void Dmsg_ReadKindsDesc(const DlgDesc* desc, u32 templateId) {
  const u32* kinds;
  const u32 n = Dmsg_DialogKinds(templateId, &kinds);
  // The index of the checked radio becomes the kind's setting; a row with none checked is left
  // unchanged.
  for (u32 i = 0; i < n; ++i)
    for (int s = 0; s < 3; ++s)
      if (Dfw_IsChecked(desc, i32(DMSG_KIND_SETTING_FIRST + 3 * i + u32(s)))) Dmsg_SetKindEnabled(kinds[i], s);
}

// If the descriptor does not fit the 600 bytes, nothing is shown. On OK the settings are read back
// from the same bytes the dialog ran on.
void Dmsg_ShowOptions(u32 templateId) {
  u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  const int built = templateId == DMSG_DLG_OPTIONS ? Dmsg_BuildOptionsDesc(&b) : Dmsg_BuildKindsDesc(&b, templateId);
  if (built != 0) return;
  if (Dfw_RunDesc(templateId, bytes) != DLG_RESULT_OK) return;
  if (templateId == DMSG_DLG_OPTIONS) Dmsg_ReadOptionsDesc(bytes);
  else Dmsg_ReadKindsDesc(bytes, templateId);
}

// ---------------------------------------------------------------- the list

int Dmsg_OnListEnd(int result, i32 entry) {
  const DispatcherMessage* e = entry >= 0 ? Dmsg_Get(u32(entry)) : nullptr;
  switch (result) {
    case DLG_RESULT_OK:
    case DLG_ID_LIST:
      if (e && g_activeViewSlot >= 0) Ewin_CentreOnCell(g_activeViewSlot, e->X, e->Y, e->Level);
      return 0;
    case DMSG_END_DELETE:
      if (e) Dmsg_Remove(u32(entry), 1);
      return Dmsg_Count() > 0;
    case DMSG_END_CLEAR:
      Dmsg_Clear();
      return 0;
  }
  return 0;
}

void Dmsg_ShowList(void) {
  for (;;) {
    if (Dmsg_Count() == 0) {
      Msg_WarnId(DMSG_MSG_LIST_EMPTY, DMSG_TEXT_LIST_EMPTY);
      return;
    }
    // Sized for the most entries, at DMSG_LINE_WIDTH + 2 units per item plus the closing zero, the
    // same units Dmsg_BuildListBlock uses per item.
    const u32 units = (DMSG_LINE_WIDTH + 2) * DMSG_MAX_ENTRIES + 1;
    wch* block = static_cast<wch*>(Heap_Alloc(units * sizeof(wch)));
    if (!block) return;
    Dmsg_BuildListBlock(block, units);
    wch title[64];
    Fmt_Print(title, 64, Lng_GetFormat(DMSG_TEXT_LIST_TITLE, "i"), Dmsg_Count());
    u8 bytes[300];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitleString(&b, title, DMSG_HELP_LIST, DLG_ID_LIST);
    for (u16 i = 0; i < 6; ++i) Dfw_AddStatic(&b, u16(DMSG_HEAD_FIRST + i), u16(DMSG_TEXT_HEAD_FIRST + i));
    static const u16 kButtons[8][2] = {
        {DMSG_END_DELETE, DMSG_TEXT_BTN_DELETE}, {DMSG_END_CLEAR, DMSG_TEXT_BTN_CLEAR},
        {DMSG_BTN_COPY, DMSG_TEXT_BTN_COPY},     {DMSG_BTN_OPTIONS, DMSG_TEXT_BTN_OPTIONS},
        {DMSG_BTN_KINDS1, DMSG_TEXT_BTN_KINDS1}, {DMSG_BTN_KINDS2, DMSG_TEXT_BTN_KINDS2},
        {DMSG_BTN_KINDS3, DMSG_TEXT_BTN_KINDS3}, {DMSG_BTN_HELP, DMSG_TEXT_BTN_HELP}};
    for (const auto& k : kButtons) Dfw_AddCaption(&b, k[0], k[1], 0);
    Dfw_AddList(&b, DLG_ID_LIST, block, DLG_LIST_KEYED);
    Dfw_BuildEndOkCancelHelp(&b);
    // Messages are marked seen just before the list is run.
    Dmsg_MarkSeen();
    const int result = Dfw_RunDesc(DMSG_DLG_LIST, bytes);
    Heap_Free(block);
    // The selection is read after the dialog ends; -1 means no entry.
    i32 entry = -1;
    Dmsg_GetSelection(nullptr, &entry);
    if (!Dmsg_OnListEnd(result, entry)) return;
  }
}

// ---------------------------------------------------------------- registration

const ModReg* DmsgDlg_Registration(void) {
  // Each command opens one dialog; the option and kind commands differ only in the template
  // passed.
  static const CmdEntry commands[] = {
      {CMD_DISPATCHER_LIST, Dmsg_ShowList},
      {CMD_DISPATCHER_OPTIONS, [] { Dmsg_ShowOptions(DMSG_DLG_OPTIONS); }},
      {CMD_DISPATCHER_KINDS1, [] { Dmsg_ShowOptions(DMSG_DLG_KINDS1); }},
      {CMD_DISPATCHER_KINDS2, [] { Dmsg_ShowOptions(DMSG_DLG_KINDS2); }},
      {CMD_DISPATCHER_KINDS3, [] { Dmsg_ShowOptions(DMSG_DLG_KINDS3); }},
  };
  static const ModReg table = {"dmsgdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
