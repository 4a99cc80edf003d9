// The followed train: which view keeps it in sight and how (the view
// options of settings key V), the follow mode, and the distance driven since
// following began. The followed train itself and its moved flag are kept by
// operation/trn (Trn_GetFollowed).
//
// The views belong to the shell: the step asks and moves them through the
// hooks that start-up installs; without them no view follows. Main thread.
#pragma once
#include "platform/types.h"

struct TrainRec;

// View options (settings key V).
enum : u32 { TRN_VIEW_INFO_TEXTS = 1, TRN_VIEW_CELL_BY_CELL = 2, TRN_VIEW_KEEP_LEVEL = 4 };
void Trn_SetViewOptions(u32 options);
u32 Trn_GetViewOptions(void);

struct TrnFollowHooks {
  i32 (*followedView)(void);                              // the slot, -1 none
  void (*retitle)(int slot);                              // the view's titles
  int (*centreOnCell)(int slot, i32 x, i32 y, i32 level); // Ewin_CentreOnCell
  // Picture and schematic views: by cells, the cursor kept inside; overview
  // maps: by pixels of the map.
  void (*scroll)(int slot, i32 dx, i32 dy);
  void (*setCursor)(int slot, i32 x, i32 y);
  void (*showPosition)(int slot);                         // scroll bars and coordinates
  // Makes the view of the slot (-1 the active one) the followed view; the
  // slot, or -1 when it names no open view.
  i32 (*bindView)(i32 slot);
};
void Trn_SetFollowHooks(const TrnFollowHooks* hooks);
// The followed view's titles composed again (its information line changed
// or went).
void Trn_RetitleFollowedView(void);

// 1 when the followed train's view is a picture view that follows it cell
// by cell (view option bit 2), so that it moves at every sub-step.
int Trn_FollowedViewByCell(void);
// The idle step's part: when a train is followed and moved, the followed
// view keeps it in sight. 1 when the view moved, else 0.
int Trn_FollowStep(void);

enum { TRN_FOLLOW_OK = 0, TRN_FOLLOW_NONE = 1, TRN_FOLLOW_OFF_TRACK = 2, TRN_FOLLOW_NO_VIEW = 3 };
// Ends following, then follows the train in the view of the slot (-1 the
// active view): 0x100 set, with userDriven its held reservation dropped and
// 0x200 set; with reset the distance starts at 0. The view is centred on the
// head cell (at its own level when reset is clear and the view options keep
// the level). 1 no such train, 3 no such view (nothing followed), 2 followed
// but off the track, else 0.
int TrnList_FollowTrain(u32 line, i32 number, int userDriven, i32 slot, int reset);

// The followed train's head entered a cell: counted straight or diagonal.
void Trn_CountFollowedCell(int diagonal);
// Shows the info text of a cell (the info text dialog; start-up installs it).
void Trn_SetInfoHook(void (*show)(i32 x, i32 y, i32 level));
// The head of a followed or user-driven train entered its cell going
// (dx, dy): with view option TRN_VIEW_INFO_TEXTS the info text there is
// shown, unless the cell is a signal element of class 21.
void Trn_ShowInfoEntered(const TrainRec* t, i32 dx, i32 dy);
// The line of the followed train (0 none), its number in *number (may be null).
u32 TrnList_FollowedId(i32* number);
// 0 none, 1 followed, 2 user-driven.
int TrnList_GetFollowMode(void);
// Mode 1 clears the user-driven bit, any other mode sets it (and 0x100).
void TrnList_SetFollowMode(int mode);
// Metres driven since following began (straight cells x 1000 + diagonal
// cells x 1414, over the layout scale in cells per km); -1 when none.
i32 TrnList_FollowedDistance(void);
// The distance counters to 0 (following begins with the reset flag).
void TrnList_ResetFollowedDistance(void);
// The status line of the followed train into out (size units): its line and
// number, the line it runs as, class and state letters, then what it waits
// for (the timetable point's time while held, the next insertion while off
// the track) or its speed, its target speed and the distance driven. Empty
// when no train is followed.
enum { TRN_INFO_LINE_SIZE = 256 };
void TrnList_InfoLine(wch* out, i32 size);
