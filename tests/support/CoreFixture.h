#pragma once
// A core test fixture: documents and program folders in a temporary folder,
// the trace captured into a log file there, and the core destroyed afterwards.
#include <gtest/gtest.h>

#include "core/LetterloomCore.h"
#include "support/TestSupport.h"

namespace test {

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The core, initialised unless `init` is false.
  CLetterloomCore* Core(bool init = true);
  wxString Documents() const { return root / "Documents"; }
  wxString Program() const { return root / "Program"; }
  wxString LogText() const { return trace->Text(); }

  TempDir root;
  std::unique_ptr<TraceCapture> trace;
  wxString previousCwd;
};

}  // namespace test
