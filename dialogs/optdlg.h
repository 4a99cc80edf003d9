// The option dialogs of the Options and View menus: mouse options (template
// 70), editing options (71), sound options (182) and display options (72).
//
// Each builds its descriptor from the options as they are now, and on OK
// only reads the descriptor back and sets every option through its owner's
// setter; Cancel changes nothing. The descriptors and their read-back are
// portable; the framework's generic procedure runs the templates. Main
// thread only.
#pragma once

// Control ids of the four templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block). Rows of like controls are named
// by their first control.
// Mouse options.
#define OPT_MOUSE_EDGE_SCROLL_OFF 400
#define OPT_MOUSE_EDGE_SCROLL_ON 401
#define OPT_MOUSE_CURSOR_OWN 402
#define OPT_MOUSE_CURSOR_ARROW 403
#define OPT_MOUSE_SPEED 143
#define OPT_MOUSE_DRAG_SCROLL 470
#define OPT_MOUSE_SPEED_LABEL 190
#define OPT_MOUSE_CURSOR_LABEL 191
// Editing options.
#define OPT_EDIT_WRITE_AT_EXIT 470
#define OPT_EDIT_CODE_LISTS 471
#define OPT_EDIT_STOP_TAKES_LAST 472
#define OPT_EDIT_INSTALLATION_TAKES_LAST 473
#define OPT_EDIT_WARN_OVERWRITE 474
#define OPT_EDIT_LINE_TEXT_GROUPS 475
#define OPT_EDIT_TIME_SEPARATOR 476
#define OPT_EDIT_BOX_LEVEL_LABEL 190
#define OPT_EDIT_BOX_LEVEL_FIRST 405  // 405..407: the marked box's level modes 0..2
// Sound options.
#define OPT_SOUND_OUTPUT 470
#define OPT_SOUND_KIND_FIRST 471      // 471..475: events, alarm, dispatcher, animation, signals
#define OPT_SOUND_TRAINS_LABEL 190
#define OPT_SOUND_TRAINS_FIRST 400    // 400..402: all trains, the followed train, none
// Display options: what the views show, in the order of their texts.
#define OPT_SHOW_INFO_MARKS 470
#define OPT_SHOW_LOG_MARKS 471
#define OPT_SHOW_SIGNAL_PICTURES 472
#define OPT_SHOW_SIGNAL_STATES 473
#define OPT_SHOW_LFST_KINDS 474
#define OPT_SHOW_STOP_KINDS 475
#define OPT_SHOW_SHUNT_KINDS 476
#define OPT_SHOW_HIDDEN_SHAPES 477
#define OPT_SHOW_LAYOUT_TEXTS 478
#define OPT_SHOW_MARKED_BOX 479
#define OPT_SHOW_BALLAST 485
#define OPT_SHOW_WATER_COLOUR 486
#define OPT_SHOW_ROAD_COLOURS 487
#define OPT_SHOW_OVERLAY 488
#define OPT_SHOW_ANIMATION 489
#define OPT_SHOW_TRAIN_TEXT_FIRST 480   // 480..484: the train label bits
#define OPT_SHOW_OBJECT_TEXT_FIRST 490  // 490..498: the object text bits
#define OPT_SHOW_LABEL 190
#define OPT_SHOW_TRAIN_TEXT_LABEL 191
#define OPT_SHOW_OBJECT_TEXT_LABEL 192
#define OPT_SHOW_FRAME_RATE_LABEL 193
#define OPT_SHOW_FRAME_RATE 140
#define OPT_SHOW_ZOOM_SET_FIRST 400     // 400..402: zoom 1, zooms 1 and 2, all zooms

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { OPT_DLG_MOUSE = 70, OPT_DLG_EDITING = 71, OPT_DLG_DISPLAY = 72, OPT_DLG_SOUND = 182 };
enum { OPT_FIELD_UNITS = 12 };

// The texts the option dialogs show and their help topics. Rows of like
// texts are named by their first text, in the order of their controls.
enum {
  OPT_TEXT_MOUSE_TITLE = 18800,
  OPT_TEXT_MOUSE_EDGE_SCROLL_OFF = 18802,
  OPT_TEXT_MOUSE_EDGE_SCROLL_ON = 18803,
  OPT_TEXT_MOUSE_SPEED_LABEL = 18804,
  OPT_TEXT_MOUSE_DRAG_SCROLL = 18805,
  OPT_TEXT_MOUSE_CURSOR_LABEL = 18806,
  OPT_TEXT_MOUSE_CURSOR_OWN = 18807,
  OPT_TEXT_MOUSE_CURSOR_ARROW = 18808,
  OPT_TEXT_EDIT_TITLE = 17600,
  OPT_TEXT_EDIT_WRITE_AT_EXIT = 17601,
  OPT_TEXT_EDIT_CODE_LISTS = 17602,
  OPT_TEXT_EDIT_STOP_TAKES_LAST = 17603,
  OPT_TEXT_EDIT_INSTALLATION_TAKES_LAST = 17604,
  OPT_TEXT_EDIT_WARN_OVERWRITE = 17605,
  OPT_TEXT_EDIT_LINE_TEXT_GROUPS = 17606,
  OPT_TEXT_EDIT_TIME_SEPARATOR = 17607,
  OPT_TEXT_EDIT_BOX_LEVEL_LABEL = 17620,
  OPT_TEXT_EDIT_BOX_LEVEL_FIRST = 17621,     // 17621..17623: the marked box's level modes
  OPT_TEXT_SOUND_TITLE = 18580,
  OPT_TEXT_SOUND_OUTPUT = 18581,
  OPT_TEXT_SOUND_KIND_FIRST = 18582,         // 18582..18586: the five kinds of sound
  OPT_TEXT_SOUND_TRAINS_LABEL = 18587,
  OPT_TEXT_SOUND_TRAINS_FIRST = 18588,       // 18588..18590: which trains sound
  OPT_TEXT_SHOW_TITLE = 18600,
  OPT_TEXT_SHOW_INFO_MARKS = 18601,          // 18601..: the display switches
  OPT_TEXT_SHOW_TRAIN_TEXT_FIRST = 18611,    // 18611..18615: the train labels
  OPT_TEXT_SHOW_OBJECT_TEXT_FIRST = 18621,   // 18621..18629: the object labels
  OPT_TEXT_SHOW_LABEL = 18630,
  OPT_TEXT_SHOW_TRAIN_TEXT_LABEL = 18631,
  OPT_TEXT_SHOW_OBJECT_TEXT_LABEL = 18632,
  OPT_TEXT_SHOW_FRAME_RATE_LABEL = 18633,
  OPT_TEXT_SHOW_ZOOM_SET_FIRST = 18634,      // 18634..18636: zoom sets 1, 2 and 4
};
enum { OPT_HELP_MOUSE = 41039, OPT_HELP_EDIT = 41040, OPT_HELP_SOUND = 41012, OPT_HELP_SHOW = 41003 };

// The edge-scroll speed field of the mouse options and the frame-rate field
// of the display options are the only texts; the caller owns them.
int Opt_BuildMouseDesc(DlgBuild* b, wch* speed);
void Opt_ReadMouseDesc(const DlgDesc* desc, const wch* speed);
int Opt_BuildEditingDesc(DlgBuild* b);
void Opt_ReadEditingDesc(const DlgDesc* desc);
int Opt_BuildSoundDesc(DlgBuild* b);
void Opt_ReadSoundDesc(const DlgDesc* desc);
int Opt_BuildDisplayDesc(DlgBuild* b, wch* frameRate);
// 1 when anything changed (the frame and the views were redrawn).
int Opt_ReadDisplayDesc(const DlgDesc* desc, const wch* frameRate);

// Menu commands 390, 393, 397 and 340 (also control panel field 40).
void Dlg_MouseOptions(void);
void Dlg_EditingOptions(void);
void Dlg_SoundOptions(void);
void Dlg_DisplayOptions(void);
// The option commands for start-up (shell/modreg).
struct ModReg;
const ModReg* OptDlg_Registration(void);

#endif  // RC_INVOKED
