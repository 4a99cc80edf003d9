// The loop the scenario tests run their trains on, laid cell by cell on
// level 0 of the grid: each test adds its own depot places, stops and
// signals to it.
#pragma once
#include <gtest/gtest.h>

#include <map>

#include "model/grid.h"

// The loop runs clockwise: the top row east, the right column south, the
// bottom row west, the left column north; the bottom left corner is cut by
// one diagonal step.
enum : i32 { kLeft = 10, kRight = 30, kTop = 10, kBottom = 20 };
enum : CellCode {
  kHorizontal = 0,
  kVertical = 1,
  kCornerTopRight = 8,     // east in, south out
  kCornerBottomRight = 9,  // south in, west out
  kWestToNorthwest = 30,   // west in, north-west out
  kNorthwestToNorth = 26,  // north-west in, north out
  kCornerTopLeft = 11,     // north in, east out
};

struct LoopCell {
  i32 x, y;
  bool operator<(const LoopCell& o) const { return x != o.x ? x < o.x : y < o.y; }
  bool operator==(const LoopCell& o) const { return x == o.x && y == o.y; }
};

// Lays one cell and notes it in laid, the layout the test compares with.
inline void Loop_Put(std::map<LoopCell, CellCode>* laid, i32 x, i32 y, CellCode code) {
  ASSERT_EQ(1, Grid_SetCell(x, y, 0, code));
  (*laid)[{x, y}] = code;
}

// Lays the loop's track.
inline void Loop_Build(std::map<LoopCell, CellCode>* laid) {
  for (i32 x = kLeft + 1; x < kRight; ++x) {
    Loop_Put(laid, x, kTop, kHorizontal);
    Loop_Put(laid, x, kBottom, kHorizontal);
  }
  for (i32 y = kTop + 1; y < kBottom; ++y) {
    Loop_Put(laid, kLeft, y, kVertical);
    Loop_Put(laid, kRight, y, kVertical);
  }
  Loop_Put(laid, kRight, kTop, kCornerTopRight);
  Loop_Put(laid, kRight, kBottom, kCornerBottomRight);
  Loop_Put(laid, kLeft + 1, kBottom, kWestToNorthwest);
  Loop_Put(laid, kLeft, kBottom - 1, kNorthwestToNorth);
  Loop_Put(laid, kLeft, kTop, kCornerTopLeft);
}
