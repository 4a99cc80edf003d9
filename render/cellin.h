// Cell drawing inputs: what the compositor needs to know about a cell besides
// its code - the state of the element that owns the code (which aspect,
// kind or value picture it shows) and the sub-picture of a multi-picture
// graphic by cell parity.
//
// Owns no data: it asks the owners (stops, timetable points, shunting
// points, Dwx points, LFST points, turnout controllers, buffer stops, sound
// points, signals) in a fixed order and never changes the model.
#pragma once
#include "platform/types.h"

// Owners of element shapes, in the order they are asked.
enum {
  MAP_OWNER_NONE = 0,
  MAP_OWNER_STOP,
  MAP_OWNER_TIMETABLE,
  MAP_OWNER_SHUNTING,
  MAP_OWNER_DWX,
  MAP_OWNER_LFST,
  MAP_OWNER_TURNOUT,
  MAP_OWNER_BUFFER,
  MAP_OWNER_SOUND,
  MAP_OWNER_SIGNAL10,
  MAP_OWNER_SIGNAL
};
// The first owner whose kind the code's shape belongs to (MAP_OWNER_*).
int Map_PieceOwner(u32 code);
// The state of the element that owns the code at the cell; *hasState (may
// be null) 1 for a code below 32767, else 0 (and the result 0).
i32 Map_PieceStateAt(i32 x, i32 y, i32 level, int* hasState, u32 code);
// Sub-picture 1..4 of a multi-picture graphic at a cell by parity (1 x and
// y even, 2 x odd, 3 y odd, 4 both), folded to 5 - n when the graphic has
// fewer pictures; 0 for a single picture and for element codes.
i32 Map_CellPictureVariant(i32 x, i32 y, u32 code);
// The sub-picture a cell of the view at level shows: by parity as above,
// but for fields and forest by their neighbours (fields: 1 + 1 where the
// cell to the left, + 2 where the cell behind is not the same crop;
// forest: 1 or 2 in a chequerboard, + 2 where the cell in front is no
// forest; water whose shore lies on two sides meeting at a corner: 1 + x
// parity with the corner rounded, + 2 where it is cut across), folded onto
// a graphic of two or three pictures as the parity is.
i32 Map_CellPictureVariantAt(i32 x, i32 y, i32 level, u32 code);
// What a forest cell adds to its picture toward open ground (any code that
// is no forest) beside and behind it, from its code's edge set: the ragged
// fringe at an open left side, right side and back, and an outlying tree in
// each inner corner of the forest's edge - where the cell in front of it or
// behind it is open while the cells beside that one and beside this cell on
// one side are forest, as on a diagonal edge in steps. 0 for another code.
enum {
  MAP_FOREST_LEFT = 1,
  MAP_FOREST_RIGHT = 2,
  MAP_FOREST_BACK = 4,
  MAP_FOREST_CORNER_FRONT_LEFT = 8,
  MAP_FOREST_CORNER_FRONT_RIGHT = 16,
  MAP_FOREST_CORNER_BACK_LEFT = 32,
  MAP_FOREST_CORNER_BACK_RIGHT = 64
};
u32 Map_ForestEdges(i32 x, i32 y, i32 level, u32 code);
// Whether a water cell's shore cuts across its dry corner: the code has
// shore on two sides that meet at a corner and the shore runs on along the
// slant (a cell diagonally beside it, not across the dry corner, is water).
int Map_WaterCutsCorner(i32 x, i32 y, i32 level, u32 code);
