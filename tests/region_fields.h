// A box and a growth for the region walks, each number named: the box of
// two corners in any order (normalised as the named box functions do), the
// growth 1 / 1 on both axes until a ratio is named.
#pragma once
#include "model/region.h"

class CornersOf {
 public:
  CornersOf(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) : b_(Reg_Normalise(x1, y1, level1, x2, y2, level2)) {}
  // The temporary lives to the end of the call it is passed to.
  operator const RegionBox*() const { return &b_; }

 private:
  RegionBox b_;
};

class RegionScaleOf {
 public:
  RegionScaleOf& MulX(i32 mul) {
    k_.mulX = mul;
    return *this;
  }
  RegionScaleOf& DivX(i32 div) {
    k_.divX = div;
    return *this;
  }
  RegionScaleOf& MulY(i32 mul) {
    k_.mulY = mul;
    return *this;
  }
  RegionScaleOf& DivY(i32 div) {
    k_.divY = div;
    return *this;
  }
  operator const RegionScale*() const { return &k_; }

 private:
  RegionScale k_ = {1, 1, 1, 1};
};
