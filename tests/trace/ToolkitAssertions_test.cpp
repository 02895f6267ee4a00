// Failed toolkit assertions end up in the trace, not in a dialog.
#include "trace/ToolkitAssertions.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include "support/TestSupport.h"
#include "trace/TraceSystem.h"

namespace {

class ToolkitAssertionsTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = wxSetAssertHandler(nullptr); }
  void TearDown() override { wxSetAssertHandler(m_previous); }

 private:
  wxAssertHandler_t m_previous = nullptr;
};

bool FailingCheck(int value) {
  wxCHECK_MSG(value > 0, false, "value must be positive");
  return true;
}

TEST_F(ToolkitAssertionsTest, FailedAssertionIsTracedAsAnErrorAndTheCallerGoesOn) {
  test::TempDir dir;
  test::TraceCapture capture(dir.Path());
  RouteToolkitAssertionsToTrace();
  // The check returns its fallback value: the program goes on.
  EXPECT_FALSE(FailingCheck(-1));
  wxFAIL_MSG("second failure");
  const wxString log = capture.Text();
  EXPECT_EQ(test::CountLinesContaining(log, "Toolkit assertion"), 2) << log;
  // Both as errors with their place (the banner's sample error line has none).
  EXPECT_EQ(test::CountLinesContaining(log, "Error: ["), 2) << log;
  EXPECT_TRUE(log.Contains("Toolkit assertion \"value > 0\" failed in FailingCheck")) << log;
  EXPECT_TRUE(log.Contains("ToolkitAssertions_test.cpp:")) << log;
  EXPECT_TRUE(log.Contains(": value must be positive")) << log;
  EXPECT_TRUE(log.Contains(": second failure")) << log;
}

TEST_F(ToolkitAssertionsTest, WithoutTheTraceTheAssertionGoesToStandardError) {
  ASSERT_FALSE(TraceSystem::GetInstance()->IsInitialized());
  RouteToolkitAssertionsToTrace();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(FailingCheck(0));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Toolkit assertion \"value > 0\" failed"), std::string::npos) << err;
}

}  // namespace
