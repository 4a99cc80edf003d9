// Each named section of the layout file on its own, taken from the loader's
// own list of sections, at every file version the readers know (a section
// the version lacks is not read). The first byte picks the section, the next
// two the version; the rest is the section. A section read well is saved,
// and what was saved reads again (at today's version) and saves as the same
// bytes (after two rounds: stops come back in reverse order from each load).
// Every section but the grid is read onto the cells the clipboard blocks use
// (signal shapes and turnout pieces), so that the records bound to a piece
// are kept. ORBA_FUZZ_SECTION=TAG makes every input one of that section,
// for a run spent on it alone.
#include <cstdlib>
#include <cstring>

#include "model/grid.h"
#include "model/layfile.h"
#include "model/layver.h"
#include "tests/fuzz/fuzz_util.h"

namespace {
// The section ORBA_FUZZ_SECTION names, else -1.
i32 OnlySection(void) {
  const char* tag = getenv("ORBA_FUZZ_SECTION");
  LaySectionEntry s;
  for (i32 n = 0; tag && Lay_GetSection(n, &s) == 0; ++n)
    if (strcmp(s.tag, tag) == 0) return n;
  return -1;
}

// The layout emptied as the loader empties it before it reads.
void Clear(const LaySectionEntry& s) {
  Lay_ClearLayout();
  if (s.read != Grid_LoadSection) Fuzz_ClipCells();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  Fuzz_Init();
  if (size < 3) return 0;
  static const i32 only = OnlySection();
  LaySectionEntry s;
  FUZZ_CHECK(Lay_GetSection(only >= 0 ? only : data[0] % Lay_CountSections(), &s) == 0, data[0]);
  const u16 version = Fuzz_Version(data + 1);
  if (version < s.fromVersion) return 0;
  Clear(s);
  LayoutFileVersion = version;
  if (Fuzz_LoadSection(data + 3, size - 3, s.read, version) != 0) return 0;
  LayoutFileVersion = LAY_VERSION;
  const FuzzBytes first = Fuzz_Written(s.write);
  FUZZ_CHECK(!first.empty(), data[0]);
  // Two rounds: a list whose reader pushes each record at its head (stops)
  // is written in the reverse order after each load; the second round puts
  // it back.
  FuzzBytes saved = first;
  for (int round = 0; round < 2; ++round) {
    Clear(s);
    const int r = Fuzz_LoadSection(saved.data(), saved.size(), s.read, LAY_VERSION);
    FUZZ_CHECK(r == 0, r);
    saved = Fuzz_Written(s.write);
    FUZZ_CHECK(saved.size() == first.size(), round);
  }
  // A train marker with nothing kept under it is saved as a plain empty
  // cell, which the next save puts into its run of empty cells: the bytes
  // differ, the grids read back from them must not.
  if (s.read == Grid_LoadSection && first != saved) {
    FuzzBytes readBack[2];
    const FuzzBytes* from[2] = {&first, &saved};
    for (int k = 0; k < 2; ++k) {
      Fuzz_ClearLayout();
      const int r = Fuzz_LoadSection(from[k]->data(), from[k]->size(), s.read, LAY_VERSION);
      FUZZ_CHECK(r == 0, r);
      readBack[k] = Fuzz_Written(s.write);
    }
    Fuzz_CheckSame(readBack[0], readBack[1], "a grid saved and read twice, read back");
    return 0;
  }
  Fuzz_CheckSame(first, saved, "a section saved and read twice");
  return 0;
}
