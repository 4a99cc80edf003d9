// The train dialogs: the commands of the train menu (new, place, start,
// delete, edit, follow), the train properties form and its checks, the
// composition of a train from the vehicles of the cached vehicle sets, and
// the split of a train driven by hand (template 121): where a shunting
// point splits such a train, its driver chooses the point's position, the
// train's own position, or no split. The railway operation asks through its
// hook (Trn_SetSplitAskHook), which start-up sets to Zug_AskHandSplit.
//
// The portable half owns the two composition lists (the working list the
// composition dialog edits and the train list of the train being edited),
// the shared line and number fields of the command dialogs and their
// remembered options; it holds the rules (appending with the coupling ends,
// lengths in cells, reversing, the form's ranges) and maps every result of
// the railway operation to its numbered message. The framework runs the
// templates with the window half's procedures (zugdlg_win32); natively the
// test's stand-in user answers, else every dialog ends as cancelled. Vehicle lengths and flags come from the trains' vehicle
// catalogue (Trn_CatalogueVehicleLength / Flags). Main thread only.
#pragma once

// Control ids of the train templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block). Rows of like controls are named
// by their first control.
// The command dialogs (templates 100..103): line and number, the option of
// placing and starting; following adds its state, modes, options and stop.
#define ZUG_CMD_LINE 140
#define ZUG_CMD_NUMBER 141
#define ZUG_CMD_LINE_LABEL 190
#define ZUG_CMD_NUMBER_LABEL 191
#define ZUG_CMD_OPTION 470
#define ZUG_FOLLOW_STATE 192
#define ZUG_FOLLOW_AUTO 400
#define ZUG_FOLLOW_USER 401
#define ZUG_FOLLOW_OPTION_FIRST 470  // 470..472: info texts, cell by cell, the view's level
#define ZUG_FOLLOW_STOP 120
// The train properties (templates 104 and 105): the fields, their labels
// in the order of the label texts, the timetables' rows, the radio groups,
// the checks and the buttons of a new and of a stored train.
#define ZUG_TRAIN_NUMBER 140
#define ZUG_TRAIN_LINE 141
#define ZUG_TRAIN_HOME 142
#define ZUG_TRAIN_MAX_SPEED 143
#define ZUG_TRAIN_TARGET_SPEED 144
#define ZUG_TRAIN_ROUTE_FIRST 145     // 145..168: per row time B, place B, time A, place A
#define ZUG_TRAIN_BLOCKED_WAIT 169
#define ZUG_TRAIN_STOP_SHORTEST 170
#define ZUG_TRAIN_STOP_LONGEST 171
#define ZUG_TRAIN_SPLIT_BEHIND 172
#define ZUG_TRAIN_ACCELERATION 173
#define ZUG_TRAIN_BRAKING 174
#define ZUG_TRAIN_CURRENT_LINE 175
#define ZUG_TRAIN_NUMBER_LABEL 190
#define ZUG_TRAIN_LINE_LABEL 191
#define ZUG_TRAIN_CURRENT_LINE_LABEL 192
#define ZUG_TRAIN_HOME_LABEL 193
#define ZUG_TRAIN_MAX_SPEED_LABEL 194
#define ZUG_TRAIN_TARGET_SPEED_LABEL 195
#define ZUG_TRAIN_ROUTE_B_LABEL 196
#define ZUG_TRAIN_ROUTE_A_LABEL 197
#define ZUG_TRAIN_STOP_LABEL 198
#define ZUG_TRAIN_SPLIT_BEHIND_LABEL 199
#define ZUG_TRAIN_DRIVING_LABEL 200
#define ZUG_TRAIN_CATEGORY_LABEL 201
#define ZUG_TRAIN_TYPE_LABEL 202
#define ZUG_TRAIN_END_MODE_LABEL 203
#define ZUG_TRAIN_BLOCKED_WAIT_LABEL 204
#define ZUG_TRAIN_CATEGORY_OWN_FIRST 400   // 400..402
#define ZUG_TRAIN_CATEGORY_HOME_FIRST 403  // 403..405
#define ZUG_TRAIN_TYPE_OWN_FIRST 406       // 406..415
#define ZUG_TRAIN_TYPE_HOME_FIRST 416      // 416..425
#define ZUG_TRAIN_END_MODE_FIRST 426       // 426..428
#define ZUG_TRAIN_RESERVES 472
#define ZUG_TRAIN_NEVER_SPLIT 473
#define ZUG_TRAIN_STRIP 288                // the composition's frame (also the split dialog's)
#define ZUG_NEW_PLACE 120                  // OK and put on the track
#define ZUG_NEW_COMPOSITION 121
#define ZUG_EDIT_COMPOSITION 120
#define ZUG_EDIT_CONTINUE 121
#define ZUG_EDIT_START 122                 // start, put on the track or next step
#define ZUG_EDIT_TAKE_OFF 123              // take off the track or delete
#define ZUG_EDIT_REVERSE 124
#define ZUG_EDIT_FOLLOW 125
#define ZUG_EDIT_PAUSE 126
#define ZUG_EDIT_SPLIT 127                 // F5
#define ZUG_EDIT_SET_ASIDE 128             // F6
#define ZUG_EDIT_INFO 129                  // F7
// The composition (template 106): the vehicle list, the preview, its
// buttons, the working list's frame, heading and counter.
#define ZUG_COMPOSE_SETS 120
#define ZUG_COMPOSE_TURN 121               // F9
#define ZUG_COMPOSE_APPEND 122             // Insert
#define ZUG_COMPOSE_REMOVE_LAST 123        // Delete
#define ZUG_COMPOSE_CLEAR 124
#define ZUG_COMPOSE_REVERSE 125
#define ZUG_COMPOSE_RESTORE 126
#define ZUG_COMPOSE_PREVIEW 280
#define ZUG_COMPOSE_TEXTS 281              // the selected vehicle's texts
#define ZUG_COMPOSE_HEADING 190
#define ZUG_COMPOSE_COUNTER 191
#define ZUG_COMPOSE_STRIP 288
// The split of a train driven by hand (template 121, resources/vehsets.rc):
// the lines of the two choices above and below the train (its frame is
// ZUG_TRAIN_STRIP), then the point's position, the train's own, no split.
#define ZUG_HAND_UPPER 191
#define ZUG_HAND_LOWER 192
#define ZUG_HAND_POINT 120
#define ZUG_HAND_OWN 121
#define ZUG_HAND_NONE 122

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "operation/trn.h"
#include "platform/fmt.h"
#include "platform/types.h"

enum {
  ZUG_DLG_PLACE = 100,
  ZUG_DLG_START = 101,
  ZUG_DLG_DELETE = 102,  // also edit trains
  ZUG_DLG_FOLLOW = 103,
  ZUG_DLG_NEW = 104,
  ZUG_DLG_EDIT = 105,
  ZUG_DLG_COMPOSE = 106
};

// ---------------------------------------------------------------- composition
// The help page of trains and their timetables: the train form and the train
// table open it.
enum { HELP_TRAINS = 7002 };
enum { ZUG_MAX_ENTRIES = 200, ZUG_MAX_CELLS = 200, ZUG_CELL_PIXELS = 32 };
// Composition flag bits besides the vehicle's coupling bits (2 front, 4 rear).
enum : u32 { ZUG_VEH_NEEDED = 0x10, ZUG_TURNED = 0x8000 };
enum { ZUG_APPEND_OK = 0, ZUG_APPEND_LAST_REFUSES = 1, ZUG_APPEND_NEW_REFUSES = 2, ZUG_APPEND_FULL = 3,
       ZUG_APPEND_TOO_LONG = 4 };

struct ZugComposition {
  TrainCompositionEntry entries[ZUG_MAX_ENTRIES];
  u32 count;
};
// The working list (what the composition dialog edits) and the train list
// (the composition of the train being edited).
extern ZugComposition g_zugWorking, g_zugTrain;

u32 Zug_CompositionLength(const TrainCompositionEntry* list, u32 count);
// The length rounded up to whole cells of 32 pixels.
u32 Zug_CompositionCells(const TrainCompositionEntry* list, u32 count);
// 1 an entry's vehicle has no length (missing), else 2 an entry is a
// missing-vehicle placeholder (bit 30), else 0.
int Zug_CheckVehiclesPresent(const TrainCompositionEntry* list, u32 count);
// Entries of the working list whose flags have ZUG_VEH_NEEDED.
u32 Zug_CountFlaggedVehicles(void);
// Appends the vehicle (turned or not) to the list: the facing ends must
// couple, at most 200 entries and 200 cells. ZUG_APPEND_*; a refusal
// changes nothing.
int Zug_AppendTo(ZugComposition* c, u32 vehicle, int turned);
// Zug_AppendTo of the selected vehicle, as the preview shows it, onto the
// working list.
int Zug_AppendVehicle(void);
// End for end, each entry's turned bit toggled; 1 for an empty list.
int Zug_ReverseComposition(ZugComposition* c);
// The vehicle the composition dialog has selected and whether its preview
// is turned.
void Zug_SelectVehicle(u32 vehicle, int turned);
u32 Zug_SelectedVehicle(void);
int Zug_PreviewTurned(void);

// What the preview of a vehicle shows beside its pictures: the cells drawn
// (those of the vehicle, cut to the cells that fit), the note that it is
// longer than shown, the text of its kind, the glyphs of the ways it runs
// and, for a vehicle with an end that refuses coupling, whether that end is
// at its head (as turned) or at its tail (0: no such text).
enum : u32 { ZUG_VEH_ONE_WAY = 0x8 };
enum : u16 { ZUG_TXT_TOO_LONG = 19024, ZUG_TXT_HEAD_REFUSES = 19320, ZUG_TXT_TAIL_REFUSES = 19321,
             ZUG_TXT_NEEDED_KIND = 19322, ZUG_TXT_OTHER_KIND = 19323, ZUG_TXT_NO_VEHICLES = 19340 };
// The symbol glyphs that mark the rows (31 the upper row facing right, 30
// the lower facing left) and the two end views (29 and 28).
enum : u32 { ZUG_GLYPH_UPPER_ROW = 31, ZUG_GLYPH_LOWER_ROW = 30, ZUG_GLYPH_END_1 = 29, ZUG_GLYPH_END_2 = 28,
             ZUG_GLYPH_BLANK = 32 };
struct ZugPreviewPlan {
  i32 cells;
  int tooLong;
  u16 kindText, couplingText;
  u32 glyphs[2];
};
void Zug_PlanPreview(u32 length, u32 flags, int turned, i32 fitCells, ZugPreviewPlan* p);
// The composition does not fit the strip of a frame that wide (pixels).
int Zug_StripTooLong(const ZugComposition* c, i32 frameWidth);

// ---------------------------------------------------------------- the form
enum { ZUG_NAME_SIZE = 10, ZUG_NUMBER_SIZE = 8, ZUG_REF_SIZE = 41, ZUG_TIME_SIZE = 51, ZUG_VALUE_SIZE = 16 };
// The train properties as typed; radio values are stored values (category
// 1..3, type 1..10, end mode 1, 2 or 4), the check boxes as flags.
struct ZugTrainForm {
  wch line[ZUG_NAME_SIZE], curLine[ZUG_NAME_SIZE], number[ZUG_NUMBER_SIZE];
  wch home[ZUG_REF_SIZE];
  // [0] timetable A, [1] timetable B.
  wch placeRef[2][TRN_TIMETABLE_ENTRIES][ZUG_REF_SIZE];
  wch timeText[2][TRN_TIMETABLE_ENTRIES][ZUG_TIME_SIZE];
  wch length[ZUG_VALUE_SIZE], second[ZUG_VALUE_SIZE];
  wch count1[ZUG_VALUE_SIZE], count2[ZUG_VALUE_SIZE];
  wch hundredths1[ZUG_VALUE_SIZE], hundredths2[ZUG_VALUE_SIZE];
  wch vehicleIndex[ZUG_VALUE_SIZE];
  // How long a blocked train waits before the dispatcher is told (h:mm:ss).
  wch blockedWait[FMT_NUMBER_SIZE];
  u32 category1, category2, type1, type2, endMode;
  int noSplitCheck, extraCheck;  // check boxes 472 (checked: flag 8 off) and 473 (flag 4)
};
// The form's defaults: length 30.000, counts 20 and 40, vehicle index 0,
// category and type 1, end mode 1, box 472 checked.
void Zug_DefaultForm(ZugTrainForm* f);
// The form of a train record (its line names, number, home place, values).
void Zug_FormFromRecord(const TrainRec* t, ZugTrainForm* f);
// A new train's route point texts that name a place put in the form the
// list shows ("long name:n", the place marker kept); a text naming no
// place, or a depot without a place number, stays as typed.
void Zug_CanonicalRoutePlaces(ZugTrainForm* f);
// Fills the number field of a new train of the line with its first free
// number ("%3u"): 0. When every number up to TRN_MAX_NUMBER is taken the
// field stays empty and the user is told so (error 414): 1.
int Zug_OfferNumber(u32 line, wch* number);
// Field codes of the checks, in their order; ZUG_FORM_ROUTE + 4k + 0..3 for
// route point k (time B, place B, time A, place A).
enum {
  ZUG_FORM_OK = 0, ZUG_FORM_NO_CELLS = 1, ZUG_FORM_LINE = 2, ZUG_FORM_CUR_LINE = 3, ZUG_FORM_NUMBER = 4,
  ZUG_FORM_HOME = 6, ZUG_FORM_ROUTE = 10, ZUG_FORM_LENGTH = 41, ZUG_FORM_SECOND = 42, ZUG_FORM_COUNT1 = 43,
  ZUG_FORM_COUNT2 = 44, ZUG_FORM_VEHICLE = 45, ZUG_FORM_HUNDREDTHS1 = 46, ZUG_FORM_HUNDREDTHS2 = 47,
  ZUG_FORM_BLOCKED_WAIT = 48
};
// The longest wait of a blocked train before the dispatcher is told: a day.
enum { ZUG_BLOCKED_WAIT_MAX = 86400 };
// Checks the form against the train list's composition and fills the
// record's fixed part (rec; for an edit it holds the old record and keeps
// what the form does not show). isNew: a new train. Every refusal shows its
// numbered message. ZUG_FORM_*.
int Zug_CheckTrainForm(const ZugTrainForm* f, int isNew, TrainRec* rec);
// The route point text is the place marker alone (blanks around it): it
// names the train's home place, marked (bit 15).
int Zug_IsMarkerOnly(const wch* text);
// Whether the form's part of the fixed record differs (lines, number, home
// place, route points, values, categories, types, end mode, flags, vehicles).
int Zug_RecordChanged(const TrainRec* a, const TrainRec* b);
// After a train was stored: the layout marked modified when something
// changed; a train with state flag 1 or 2 tells the followed view that it
// moved; the picture and schematic views redrawn while train texts show
// (display option bits 0 or 1). ZUG_STORED_* of what was done.
enum { ZUG_STORED_MODIFIED = 1, ZUG_STORED_MOVED = 2, ZUG_STORED_REDRAWN = 4 };
int Zug_AfterStore(u32 stateFlags, int changed);
// What the train commands (place, delete, the form's buttons) can change of
// the trains, folded into one word: taken before a command, it tells
// Zug_AfterTrainCommand whether the command changed anything.
u32 Zug_TrainsDigest(void);
// After a train command: when the trains differ from the digest taken
// before it, the layout is marked modified and the views redrawn (1); a
// refusal or a command that changed nothing leaves both alone (0).
int Zug_AfterTrainCommand(u32 before);
// The follow dialog's check boxes 470..472: bits 0..2 of the view options
// (info texts to followed trains, keep the train in view cell by cell, keep
// the view's level).
void Zug_AddFollowOptions(DlgBuild* b, u32 options);
u32 Zug_ReadFollowOptions(const DlgDesc* desc, u32 options);
// The control a field code puts the focus on, -1 none.
i32 Zug_FormFocus(int code, int isNew);
// Stores a checked edit: the record under the same index takes the new
// fixed part; when the composition changed, the train is made again with
// it under its line and number, and the old one goes only once the new one
// exists. 0 stored; 3 the update failed; 1 the new composition could not
// be made (the old train stays as it was).
int Zug_StoreEdit(i32 index, const TrainRec* rec, const wch* text, int compositionChanged);

// ---------------------------------------------------------------- commands
// The shared line and number fields of the command dialogs.
wch* Zug_LineField(void);
wch* Zug_NumberField(void);
// The message of each result of the railway operation for a command:
// *number and *text (0 none: the command ends quietly); the result says
// whether the dialog shows again (1) or the command ends (0).
enum { ZUG_OP_PLACE = 0, ZUG_OP_START = 1, ZUG_OP_DELETE_ONE = 2, ZUG_OP_DELETE_ALL = 3, ZUG_OP_FOLLOW = 4 };
int Zug_ResultMessage(int op, int result, u32* number, u32* text, int* warning);
// Reads the shared fields: 0 ok (*line, *number), 1 the line was refused
// (its message shown), 2 the number does not read (message numberMsg with
// numberText).
int Zug_ReadLineNumber(u32* line, i32* number, u32 numberMsg, u32 numberText);
// The line field stands for every line (first character after blanks "*").
int Zug_AllLines(const wch* field);

// The train menu's handlers.
void Zug_NewTrain(void);
void Zug_PlaceTrains(void);
void Zug_StartTrains(void);
void Zug_DeleteTrains(void);
void Zug_EditTrains(void);
void Zug_FollowTrain(void);
// Template 105 for the train at the list index: 0 unchanged or cancelled,
// 1 deleted (or storing failed after the first try), 2 its number changed,
// 3 storing failed.
int Zug_EditTrain(i32 index);
// Message 458: 2 Yes (user-driven), 1 No, 0 Cancel.
int Zug_AskFollowMode(void);
// The composition dialog over the working list; 1 the train list was
// replaced, 0 left unchanged.
int Zug_EditComposition(void);
// The cell action on a train: its properties.
int Zug_CellDialog(i32 x, i32 y, i32 level, u32 code, const i32* args);

// Ends a descriptor with OK, Cancel and Help.
void Zug_FinishDesc(DlgBuild* b);

// The composition dialog's vehicle list: its rows (one per vehicle of the
// cached sets, in cache order) into block (units long); their number. The
// vehicle of a row (0 none), and the selected row (kept while the program
// runs).
u32 Zug_BuildVehicleRows(wch* block, u32 units);
u32 Zug_ListVehicle(i32 row);
i32 Zug_ListRow(void);
void Zug_SetListRow(i32 row);
// ---------------------------------------------------------------- the split by hand
// Owns nothing but the descriptor while the dialog runs; the dialog shows
// the train's composition as the split dialog does (the train list).
enum { ZUG_DLG_HAND_SPLIT = 121 };
// The answer of an end code: b for 120, c for 121, 0 for 122, a for any
// other (the proposal stands).
i32 Zug_HandSplitAnswer(int endCode, i32 a, i32 b, i32 c);
// Runs template 121 with the two lines above and below the train: the
// default button is 120 when a equals b, else 121. The answer as above.
i32 Zug_SplitHandTrain(i32 a, i32 b, i32 c, const wch* upper, const wch* lower);
// The hook of the railway operation: the train's composition into the
// train list, then Zug_SplitHandTrain.
i32 Zug_AskHandSplit(const TrainRec* t, i32 proposal, i32 pointPosition, i32 ownPosition, const wch* pointLine,
                     const wch* ownLine);

// The train commands and the train's cell dialog for start-up (shell/modreg).
struct ModReg;
const ModReg* ZugDlg_Registration(void);

#endif  // RC_INVOKED
