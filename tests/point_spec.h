// The fields of a point object named one by one for its module's create, so
// that a test shows which number is the direction mask and which the type
// mask; every field not named stays 0, lists empty and tables null.
#pragma once
#include "model/hst.h"
#include "model/lfst.h"

class StopSpec {
 public:
  StopSpec& Pairs(const StopPair* pairs, u32 count) {
    f_.pairs = pairs;
    f_.pairCount = count;
    return *this;
  }
  StopSpec& Words(const u32* words, u32 count) {
    f_.words = words;
    f_.wordCount = count;
    return *this;
  }
  StopSpec& Kind(u32 kind) {
    f_.kind = kind;
    return *this;
  }
  StopSpec& Extra(u32 extra) {
    f_.extra = extra;
    return *this;
  }
  StopSpec& DirMask(u8 mask) {
    f_.dirMask = mask;
    return *this;
  }
  StopSpec& Flags(u32 flags) {
    f_.flags = flags;
    return *this;
  }
  StopSpec& TypeMask(u32 mask) {
    f_.typeMask = mask;
    return *this;
  }
  // The temporary lives to the end of the call it is passed to, and the
  // create copies what it reads.
  operator const StopFields*() const { return &f_; }

 private:
  StopFields f_ = {};
};

class LfstSpec {
 public:
  LfstSpec& Words(const u32* words, u32 count) {
    f_.words = words;
    f_.wordCount = count;
    return *this;
  }
  LfstSpec& Kind(u32 kind) {
    f_.kind = kind;
    return *this;
  }
  LfstSpec& DirMask(u32 mask) {
    f_.dirMask = mask;
    return *this;
  }
  LfstSpec& Flags(u32 flags) {
    f_.flags = flags;
    return *this;
  }
  LfstSpec& Table1(const u32* table) {
    f_.table1 = table;
    return *this;
  }
  LfstSpec& Table2(const u32* table) {
    f_.table2 = table;
    return *this;
  }
  LfstSpec& Table3(const u32* table) {
    f_.table3 = table;
    return *this;
  }
  operator const LfstFields*() const { return &f_; }

 private:
  LfstFields f_ = {};
};
