// One store's step of the region walks for the tests of the stores (the
// definitions live in test_util.cpp).
#pragma once
#include "platform/types.h"

// One store's step of the region walks (model/region) through its
// operations, the box given by two corners in any order; the growth is
// x * mulX / divX and y * mulY / divY from the box's low corner.
struct RegionOps;
int Test_RegionMove(const RegionOps* ops, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy,
                    i32 dlevel);
int Test_RegionScale(const RegionOps* ops, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 mulX, i32 divX,
                     i32 mulY, i32 divY);
int Test_RegionDelete(const RegionOps* ops, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2);
