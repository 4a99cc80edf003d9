// The state the start example is built into by the tests that run it: an
// empty layout with the program's hooks, texts, default clock and scale; the
// example and its train built into it as start-up builds them; and the
// clean-up after them.
#pragma once
#include <gtest/gtest.h>

#include "model/dep.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/layfile.h"
#include "model/line.h"
#include "model/txt.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/pts.h"
#include "operation/trnlist.h"
#include "platform/fio.h"
#include "platform/msg.h"
#include "render/vehicles.h"
#include "shell/app.h"
#include "shell/wire.h"
#include "tests/test_util.h"

// Call through ASSERT_NO_FATAL_FAILURE.
inline void StartExample_EmptyLayout(void) {
  ASSERT_EQ(0, Test_LoadTexts());
  ASSERT_EQ(0, Test_FreshProgram());
  Gfx_EmptyVehicleSets();
  Clk_SetLayoutScale(64);
  Msg_ResetLast();
}

inline void StartExample_Clear(void) {
  Lay_ClearLayout();
  Gfx_EmptyVehicleSets();
}

// Call through ASSERT_NO_FATAL_FAILURE. The start train's vehicles come from
// the program's vehicle sets, which Test_LoadTexts points the program
// folder at.
inline void StartExample_Build(void) {
  ASSERT_NO_FATAL_FAILURE(StartExample_EmptyLayout());
  ASSERT_EQ(0, App_BuildStartLayout()) << U8(Msg_LastText());
  ASSERT_EQ(0, App_BuildStartTrain()) << U8(Msg_LastText());
}

// A test case over the start example with its train, built anew before each
// case and cleared after it. A fixture with more to set up calls SetUp
// through ASSERT_NO_FATAL_FAILURE first.
class StartExampleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Wire_InstallHooks();
    Fio_InitBuffers();
  }
  static void TearDownTestSuite() { Fio_FreeBuffers(); }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartExample_Build()); }
  void TearDown() override {
    StartExample_Clear();
    Grid_Exit();
  }
};
