// The help front end: every help request of the program - message boxes,
// dialogs, menus, the frame and the views - opens the compiled HTML help
// file of the program folder at a topic page or at its index, or closes
// every help window.
//
// Owns the topic table and the help system's cookie. The page and path
// arithmetic is portable; the window half (help_win32) talks to the help
// system. Main thread only.
#pragma once
#include "platform/types.h"

// HelpTopicId values with a meaning of their own; every other is a topic.
enum { HELP_ID_INDEX = 1, HELP_ID_TRACE = 3, HELP_ID_CONTEXT = 5, HELP_ID_CLOSE_ALL = 6 };
enum { HELP_PATH_MAX = 259, HELP_TOPIC_PAIRS = 100, HELP_SYSTEM_MENU_TOPIC = 40030 };
// The help menu's topics: the contents and the introduction, which a help
// request also opens while no dialog has set a context.
enum { HELP_TOPIC_INTRO = 40050, HELP_TOPIC_CONTENTS = 40056 };

// The page a topic opens: its pair's page in the topic table, else itself.
u32 Help_PageOf(u32 topic);
// The page a help request opens: the current context of the dialog
// framework (HELP_TOPIC_INTRO without one) for HELP_ID_CONTEXT, then Help_PageOf.
u32 Help_ResolvePage(u32 id);
// The help file's path with the window type appended when the whole stays
// below HELP_PATH_MAX characters (index: ">ViewerIndexOn", a topic:
// ">ViewerIndexOff"); out holds HELP_PATH_MAX + 1 units. 0 ok, 1 the file's
// own path is too long.
int Help_FilePath(const wch* folder, const wch* file, int index, wch* out);
// The page file inside the help file: "html\%05i.htm"; out holds 32 units.
void Help_PageFile(u32 page, wch* out);

// The help context of an open menu: the topic of the popup that opened in
// the menu bar (menu) of a view, 40030 for the system menu (menu null,
// popup given), none when both are null (the menu closed).
void Help_SetMenuContext(void* menu, void* popup);

// The help system's start and end; Help_Init always gives 1.
int Help_Init(void);
void Help_Exit(void);
// Shows help; the help system's window (null natively or on failure).
void* Help_Show(u32 id);

// The window half: opens the page (page null: the index) of the help file
// at path, owned by the innermost dialog, the active view, the frame or the
// desktop; closes all help windows for a null path.
void* Help_PlatformShow(const wch* path, const wch* page);
// Offers a message of the loop to the help system (its keys inside help
// windows); 1 when the help system took it.
int Help_PreTranslate(const void* msg);
void Help_PlatformInit(void);
void Help_PlatformExit(void);
