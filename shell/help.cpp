/*
 * Turns a help request id into a help file and a page, and hands both to the platform half.
 * Help_Show deals with the special ids in this order: close-all on the raw id, then the dialog
 * context in place of id 5, then trace and index. Any other id becomes a page through the topic
 * table and a five-digit page file name. Help_Init and Help_Exit bracket the platform's own start
 * and end through a cookie.
 */
#include "shell/help.h"

#include "platform/dfwfmt.h"
#include "platform/fio.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/cfg.h"
#include "shell/cmdmouse.h"

namespace {

// Topics that share a page: the about box's buttons, the help menu's
// topics and the message boxes (50000 + the message number) that one page
// explains together. The table is full: it is searched within its count.
const u16 kTopicPairs[HELP_TOPIC_PAIRS][2] = {
    {40050, 21051}, {40051, 7140},  {40052, 7150},  {40053, 7175},  {40054, 7130},  {40055, 7160},  {40056, 11000},
    {50106, 50105}, {50111, 50105}, {50117, 50105}, {50148, 50105}, {50185, 50105}, {50186, 50105}, {50187, 50105},
    {50115, 50112}, {50118, 50112}, {50121, 50112}, {50126, 50112}, {50129, 50112}, {50132, 50112}, {50135, 50112},
    {50138, 50112}, {50141, 50112}, {50144, 50112}, {50147, 50112}, {50153, 50112}, {50158, 50112}, {50163, 50112},
    {50168, 50112}, {50173, 50112}, {50178, 50112}, {50179, 50112}, {50181, 50112}, {50183, 50112}, {50122, 50116},
    {50150, 50116}, {50154, 50116}, {50155, 50116}, {50159, 50116}, {50160, 50116}, {50164, 50116}, {50165, 50116},
    {50169, 50116}, {50170, 50116}, {50171, 50116}, {50172, 50116}, {50174, 50116}, {50180, 50116}, {50182, 50116},
    {50184, 50116}, {50198, 50116}, {50199, 50116}, {50177, 50110}, {50191, 50190}, {50194, 50193}, {50196, 50192},
    {50221, 50201}, {50222, 50202}, {50224, 50204}, {50244, 50204}, {50225, 50205}, {50245, 50205}, {50228, 50208},
    {50248, 50208}, {50229, 50209}, {50249, 50209}, {50234, 50233}, {50235, 50233}, {50261, 50260}, {50263, 50262},
    {50264, 50262}, {50265, 50262}, {50267, 50262}, {50269, 50268}, {50272, 50271}, {50273, 50271}, {50274, 50271},
    {50293, 50292}, {50300, 50290}, {50304, 50290}, {50321, 50290}, {50327, 50314}, {50362, 50314}, {50414, 50314},
    {50415, 50314}, {50418, 50314}, {50331, 50291}, {50333, 50291}, {50338, 50291}, {50371, 50291}, {50426, 50291},
    {50359, 50358}, {50366, 50317}, {50367, 50317}, {50369, 50317}, {50384, 50381}, {50387, 50368}, {50419, 50416},
    {50431, 50422}, {50432, 50423},
};

// Help_Init sets this and Help_Exit clears it. Help_Exit calls Help_PlatformExit only while it is
// set, so a repeated exit does nothing.
u32 s_helpCookie;

}  // namespace

u32 Help_PageOf(u32 topic) {
  // The search stops at the table's count or at a pair whose first entry is 0. The first match
  // wins and its page is not looked up again, so 50106 gives 50105 and 50105 gives itself.
  for (u32 i = 0; i < HELP_TOPIC_PAIRS && kTopicPairs[i][0] != 0; ++i)
    if (kTopicPairs[i][0] == topic) return kTopicPairs[i][1];
  return topic;
}

// The current context stands for id 5 before anything else is asked of the
// id, so that a context that is itself a special id acts as that id.
static u32 Help_WithContext(u32 id) {
  if (id != HELP_ID_CONTEXT) return id;
  return Dfw_GetHelpContext() ? Dfw_GetHelpContext() : u32(HELP_TOPIC_INTRO);
}

// With no dialog context, id 5 becomes HELP_TOPIC_INTRO (40050), which the table then maps to page
// 21051.
u32 Help_ResolvePage(u32 id) { return Help_PageOf(Help_WithContext(id)); }

int Help_FilePath(const wch* folder, const wch* file, int index, wch* out) {
  const wch* type = index ? u">ViewerIndexOn" : u">ViewerIndexOff";
  const i32 base = Str_Len(folder) + Str_Len(file);
  // A folder and file longer than HELP_PATH_MAX together cannot fit in out's HELP_PATH_MAX + 1
  // units, so out is emptied and the request fails; a length of exactly HELP_PATH_MAX still fits.
  if (base > HELP_PATH_MAX) {
    out[0] = 0;
    return 1;
  }
  // When the window type would not fit it is dropped rather than cut, so the file's own path
  // always stays whole.
  if (base + Str_Len(type) < HELP_PATH_MAX) Fmt_Print(out, HELP_PATH_MAX + 1, u"%s%s%s", folder, file, type);
  else Fmt_Print(out, HELP_PATH_MAX + 1, u"%s%s", folder, file);
  return 0;
}

// The page number is zero-padded to five digits: page 7140 gives "html\07140.htm" and page 21051
// gives "html\21051.htm".
void Help_PageFile(u32 page, wch* out) { Fmt_Print(out, 32, u"html\\%05i.htm", i32(page)); }

void Help_SetMenuContext(void* menu, void* popup) {
  if (!popup) Dfw_SetHelpContext(0);
  else Dfw_SetHelpContext(menu ? Cmd_PopupHelpContext(menu, popup) : u32(HELP_SYSTEM_MENU_TOPIC));
}

int Help_Init(void) {
  Help_PlatformInit();
  s_helpCookie = 1;
  return 1;
}

void Help_Exit(void) {
  if (s_helpCookie) Help_PlatformExit();
  s_helpCookie = 0;
}

void* Help_Show(u32 id) {
  // This is checked on the raw id, before the context can replace it, so close-all never reads the
  // dialog context.
  if (id == HELP_ID_CLOSE_ALL) return Help_PlatformShow(nullptr, nullptr);
  id = Help_WithContext(id);
  if (id == HELP_ID_TRACE) {
    Msg_Trace(u"HLP F11?");
    return nullptr;
  }
  wch folder[OS_MAX_PATH], path[HELP_PATH_MAX + 1];
  // When the program folder cannot be found, the path is the help file name alone.
  if (Fio_FolderPath(FOLDER_PROGRAM, folder, OS_MAX_PATH) != 0) folder[0] = 0;
  if (Help_FilePath(folder, Cfg_LanguageFile(2), id == HELP_ID_INDEX, path) != 0) return nullptr;
  if (id == HELP_ID_INDEX) return Help_PlatformShow(path, nullptr);
  wch page[32];
  Help_PageFile(Help_ResolvePage(id), page);
  return Help_PlatformShow(path, page);
}
