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
// the railway operation to its numbered message. The command dialogs, the
// properties form and the composition run as forms (Dfw_RunForm): each is
// built from its record, read back into it and checked on OK, the form's
// checks as rows in their order; the framework runs the templates with the
// window half's procedures (zugdlg_win32); natively the test's stand-in
// user answers, else every dialog ends as cancelled. Vehicle lengths and
// flags come from the trains' vehicle catalogue (Trn_CatalogueVehicleLength
// / Flags). Main thread only.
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
#define ZUG_TRAIN_TRACK_KIND_LABEL 203
#define ZUG_TRAIN_BLOCKED_WAIT_LABEL 204
#define ZUG_TRAIN_CATEGORY_OWN_FIRST 400   // 400..402
#define ZUG_TRAIN_CATEGORY_HOME_FIRST 403  // 403..405
#define ZUG_TRAIN_TYPE_OWN_FIRST 406       // 406..415
#define ZUG_TRAIN_TYPE_HOME_FIRST 416      // 416..425
#define ZUG_TRAIN_TRACK_KIND_FIRST 426     // 426..428: rail, water, road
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

// ---------------------------------------------------------------- numbers
// The help page of trains and their timetables: the train form and the train
// table open it.
enum { ZUG_HELP_TRAINS = 7002 };
// The numbered messages of the train dialogs.
enum : u32 {
  // The properties form's checks, in their order, and its storing.
  ZUG_MSG_NO_CELLS = 401, ZUG_MSG_NUMBER_UNREADABLE = 402, ZUG_MSG_NUMBER_ZERO = 403, ZUG_MSG_NUMBER_TAKEN = 400,
  ZUG_MSG_NO_PLACE = 404, ZUG_MSG_LENGTH_UNREADABLE = 426, ZUG_MSG_LENGTH_RANGE = 427, ZUG_MSG_SECOND_RANGE = 428,
  ZUG_MSG_COUNT1_RANGE = 437, ZUG_MSG_COUNT2_RANGE = 439, ZUG_MSG_COUNTS_ORDER = 440, ZUG_MSG_VEHICLE_INDEX = 449,
  ZUG_MSG_ACCELERATION = 450, ZUG_MSG_BRAKING = 451, ZUG_MSG_BLOCKED_WAIT = 436, ZUG_MSG_NEW_VEHICLE_MISSING = 456,
  ZUG_MSG_EDIT_VEHICLE_MISSING = 457, ZUG_MSG_TRAIN_EXISTS = 412, ZUG_MSG_TRAIN_NOT_MADE = 413,
  ZUG_MSG_NO_FREE_NUMBER = 414, ZUG_MSG_NOT_STORED = 421, ZUG_MSG_NOT_REMADE = 471, ZUG_MSG_ASK_TAKE_OFF = 473,
  // The command dialogs: a number that does not read, the questions, a
  // train or line without trains.
  ZUG_MSG_PLACE_NUMBER = 420, ZUG_MSG_START_NUMBER = 431, ZUG_MSG_DELETE_NUMBER = 442, ZUG_MSG_EDIT_NUMBER = 462,
  ZUG_MSG_FOLLOW_NUMBER = 452, ZUG_MSG_ASK_DELETE_ALL = 446, ZUG_MSG_ASK_FOLLOW_MODE = 458,
  ZUG_MSG_EDIT_NO_TRAIN = 463, ZUG_MSG_EDIT_NO_TRAINS = 464, ZUG_MSG_FOLLOW_ZERO = 453, ZUG_MSG_FOLLOW_NO_TRAIN = 454,
  // The railway operation's results.
  ZUG_MSG_PLACE_NO_TRAIN = 423, ZUG_MSG_PLACE_ON_TRACK = 424, ZUG_MSG_PLACE_PAUSED = 425,
  ZUG_MSG_PLACE_SOME_LEFT = 430, ZUG_MSG_START_NO_TRAIN = 432, ZUG_MSG_START_OFF_TRACK = 433,
  ZUG_MSG_START_IN_SERVICE = 434, ZUG_MSG_START_NO_HOME = 435, ZUG_MSG_START_OTHER = 470,
  ZUG_MSG_DELETE_NO_TRAIN = 443, ZUG_MSG_DELETE_ON_TRACK = 444, ZUG_MSG_DELETE_SOME_LEFT = 445,
  ZUG_MSG_FOLLOW_OFF_TRACK = 455,
  // The composition: no vehicle set, an empty train, none to lead it, the
  // vehicle list cut short.
  ZUG_MSG_ASK_NO_SETS = 429, ZUG_MSG_ASK_EMPTY = 467, ZUG_MSG_ASK_NONE_NEEDED = 468, ZUG_MSG_LIST_FULL = 492
};
// The language texts of the messages, the questions and the place marker.
enum : u16 {
  ZUG_TEXT_NO_CELLS = 19043, ZUG_TEXT_NONE_NEEDED = 19044,
  ZUG_TEXT_NUMBER_ALL = 19045, ZUG_TEXT_NUMBER_UNREADABLE = 19046, ZUG_TEXT_NUMBER_ZERO = 19047,
  ZUG_TEXT_NO_TRAIN = 19048, ZUG_TEXT_NO_TRAINS = 19049, ZUG_TEXT_ON_TRACK = 19050, ZUG_TEXT_PAUSED = 19051,
  ZUG_TEXT_SOME_LEFT = 19052, ZUG_TEXT_OFF_TRACK = 19053, ZUG_TEXT_IN_SERVICE = 19054, ZUG_TEXT_NO_HOME = 19055,
  ZUG_TEXT_VEHICLE_INDEX = 19056, ZUG_TEXT_LENGTH_UNREADABLE = 19057, ZUG_TEXT_LENGTH_RANGE = 19058,
  ZUG_TEXT_SECOND_RANGE = 19059, ZUG_TEXT_COUNT_RANGE = 19060, ZUG_TEXT_COUNTS_ORDER = 19061,
  ZUG_TEXT_TRAIN_EXISTS = 19062, ZUG_TEXT_VEHICLE_MISSING = 19063, ZUG_TEXT_DELETE_ON_TRACK = 19064,
  ZUG_TEXT_DELETE_SOME_LEFT = 19065, ZUG_TEXT_FOLLOW_OFF_TRACK = 19066, ZUG_TEXT_BLOCKED_WAIT = 19067,
  ZUG_TEXT_NO_FREE_NUMBER = 19068, ZUG_TEXT_NO_SETS = 19071, ZUG_TEXT_ASK_EMPTY = 19074,
  ZUG_TEXT_NUMBER_TAKEN = 19075, ZUG_TEXT_ACCELERATION = 19082, ZUG_TEXT_BRAKING = 19083,
  ZUG_TEXT_DELETE_ALL_1 = 19181, ZUG_TEXT_DELETE_ALL_2 = 19182, ZUG_TEXT_TAKE_OFF_TITLE = 19378,
  ZUG_TEXT_ASK_TAKE_OFF = 19379, ZUG_TEXT_ASK_FOLLOW_MODE = 19420, ZUG_TEXT_FOLLOW_MODE_TITLE = 19421
};
// The captions of the dialogs: the command dialogs, the properties form and
// its buttons, the composition and the split by hand.
enum : u16 {
  ZUG_TEXT_LINE_LABEL = 19100, ZUG_TEXT_NUMBER_LABEL = 19101, ZUG_TEXT_TITLE_PLACE = 19102,
  ZUG_TEXT_TITLE_START = 19103, ZUG_TEXT_TITLE_DELETE = 19104, ZUG_TEXT_TITLE_EDIT = 19105,
  ZUG_TEXT_TITLE_FOLLOW = 19106, ZUG_TEXT_PLACE_OPTION = 19107, ZUG_TEXT_START_OPTION = 19108,
  ZUG_TEXT_FOLLOW_AUTO = 19109, ZUG_TEXT_FOLLOW_USER = 19110, ZUG_TEXT_FOLLOW_STOP = 19111,
  ZUG_TEXT_FOLLOWED_NOW = 19112, ZUG_TEXT_FOLLOWED_NONE = 19113,
  ZUG_TEXT_FOLLOW_OPTION_FIRST = 19114,  // 19114..19116 the options
  ZUG_TEXT_TITLE_NEW = 19120, ZUG_TEXT_TITLE_PROPS = 19121,
  ZUG_TEXT_FORM_LABEL_FIRST = 19122,  // 19122..19135 the labels from ZUG_TRAIN_NUMBER_LABEL
  ZUG_TEXT_RESERVES = 19136, ZUG_TEXT_NO_SPLIT = 19137, ZUG_TEXT_BLOCKED_WAIT_LABEL = 19138,
  ZUG_TEXT_COMPOSE_TITLE = 19140, ZUG_TEXT_COMPOSE_HEADING = 19141,
  ZUG_TEXT_COMPOSE_BUTTONS = 19142,  // 19142..19148 the buttons from ZUG_COMPOSE_SETS
  ZUG_TEXT_HAND_TITLE = 19152, ZUG_TEXT_HAND_POINT = 19153, ZUG_TEXT_HAND_OWN = 19154, ZUG_TEXT_HAND_NONE = 19155,
  ZUG_TEXT_NEW_PLACE = 19384, ZUG_TEXT_NEW_COMPOSITION = 19385, ZUG_TEXT_EDIT_COMPOSITION = 19386,
  ZUG_TEXT_CONTINUE = 19387, ZUG_TEXT_START = 19388, ZUG_TEXT_PUT_ON_TRACK = 19389, ZUG_TEXT_TAKE_OFF = 19390,
  ZUG_TEXT_DELETE = 19391, ZUG_TEXT_REVERSE = 19392, ZUG_TEXT_FOLLOW = 19393, ZUG_TEXT_STOP_FOLLOWING = 19394,
  ZUG_TEXT_PAUSE = 19395, ZUG_TEXT_GO_ON = 19396, ZUG_TEXT_SPLIT = 19397, ZUG_TEXT_SET_ASIDE = 19398,
  ZUG_TEXT_NEXT_STEP = 19399, ZUG_TEXT_INFO = 19400,
  ZUG_TEXT_TYPE_FIRST = 19600,      // the train types' radios
  ZUG_TEXT_CATEGORY_FIRST = 19615,  // the categories' radios
  ZUG_TEXT_TRACK_KIND_FIRST = 19704   // the track kinds' radios: rail, water, road
};

// ---------------------------------------------------------------- composition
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
// 1..3, type 1..10, track kind 1 rail, 2 water or 4 road), the check boxes
// as flags.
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
  u32 category1, category2, type1, type2, trackKind;
  int noSplitCheck, extraCheck;  // check boxes 472 (checked: flag 8 off) and 473 (flag 4)
};
// The form's defaults: length 30.000, counts 20 and 40, vehicle index 0,
// category and type 1, track kind 1 (rail), box 472 checked.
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
// The longest length (thousandths) and the counts' range.
enum { ZUG_LENGTH_MAX = 600000, ZUG_COUNT_MAX = 960 };
// Checks the form against the train list's composition and fills the
// record's fixed part (rec; for an edit it holds the old record and keeps
// what the form does not show). isNew: a new train. Every refusal shows its
// numbered message. ZUG_FORM_*.
int Zug_CheckTrainForm(const ZugTrainForm* f, int isNew, TrainRec* rec);
// The route point text is the place marker alone (blanks around it): it
// names the train's home place, marked (bit 15).
int Zug_IsMarkerOnly(const wch* text);
// Whether the form's part of the fixed record differs (lines, number, home
// place, route points, values, categories, types, track kind, flags, vehicles).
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

// Ends a descriptor with OK, Cancel and Help (Dfw_BuildEnd's answer).
int Zug_FinishDesc(DlgBuild* b);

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
