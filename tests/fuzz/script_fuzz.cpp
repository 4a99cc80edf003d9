// A drawing script of any bytes, run into an empty layout: the reader and
// every keyword bound what they read, the script stops at its end, its
// END, a fatal error or the first error (every error answered with go on
// here), and what it draws lies on the grid.
#include "model/grid.h"
#include "shell/bna.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  Fuzz_Init();
  Fuzz_ClearLayout();
  Bna_SetErrorDialog(nullptr);
  Bna_ImportBytes(data, u32(size));
  const BnaTrace* t = Bna_LastTrace();
  FUZZ_CHECK(t->errorCount >= 0, t->errorCount);
  FUZZ_CHECK(t->fatal == 0 || (t->fatal >= 23000 && t->fatal <= 23001) || t->fatal == 8005, t->fatal);
  return 0;
}
