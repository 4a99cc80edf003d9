// The fields of a point object named one by one for its module's create, so
// that a test shows which number is the direction mask and which the type
// mask; every field not named stays 0, lists empty and tables null.
#pragma once
#include "model/hst.h"
#include "model/lfst.h"

class StopFieldsOf {
 public:
  StopFieldsOf& Pairs(const StopPair* pairs, u32 count) {
    f_.pairs = pairs;
    f_.pairCount = count;
    return *this;
  }
  StopFieldsOf& Words(const u32* words, u32 count) {
    f_.words = words;
    f_.wordCount = count;
    return *this;
  }
  StopFieldsOf& Kind(u32 kind) {
    f_.kind = kind;
    return *this;
  }
  StopFieldsOf& Extra(u32 extra) {
    f_.extra = extra;
    return *this;
  }
  StopFieldsOf& DirMask(u8 mask) {
    f_.dirMask = mask;
    return *this;
  }
  StopFieldsOf& Flags(u32 flags) {
    f_.flags = flags;
    return *this;
  }
  StopFieldsOf& TypeMask(u32 mask) {
    f_.typeMask = mask;
    return *this;
  }
  // The temporary lives to the end of the call it is passed to, and the
  // create copies what it reads.
  operator const StopFields*() const { return &f_; }

 private:
  StopFields f_ = {};
};

class LfstFieldsOf {
 public:
  LfstFieldsOf& Words(const u32* words, u32 count) {
    f_.words = words;
    f_.wordCount = count;
    return *this;
  }
  LfstFieldsOf& Kind(u32 kind) {
    f_.kind = kind;
    return *this;
  }
  LfstFieldsOf& DirMask(u32 mask) {
    f_.dirMask = mask;
    return *this;
  }
  LfstFieldsOf& Flags(u32 flags) {
    f_.flags = flags;
    return *this;
  }
  LfstFieldsOf& Table1(const u32* table) {
    f_.table1 = table;
    return *this;
  }
  LfstFieldsOf& Table2(const u32* table) {
    f_.table2 = table;
    return *this;
  }
  LfstFieldsOf& Table3(const u32* table) {
    f_.table3 = table;
    return *this;
  }
  operator const LfstFields*() const { return &f_; }

 private:
  LfstFields f_ = {};
};
