// The guest test programs' main: GoogleTest's own output, and one line per
// case that the guest's init counts: "corvane-guest: PASS <transport>/<case>"
// (or FAIL, or SKIP with the reason).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "guest_rig.h"

namespace {

// A skipped case is counted too, with the reason it gave.
std::string SkipReason(const ::testing::TestResult& result) {
  for (int i = 0; i < result.total_part_count(); ++i)
    if (result.GetTestPartResult(i).skipped()) return result.GetTestPartResult(i).message();
  return {};
}

class CaseLines final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const ::testing::TestResult& result = *info.result();
    const char* verdict = result.Skipped() ? "SKIP" : result.Passed() ? "PASS" : "FAIL";
    std::printf("corvane-guest: %s %s/%s.%s", verdict, corvane::guest::transport().c_str(), info.test_suite_name(),
                info.name());
    if (result.Skipped()) std::printf(" (%s)", SkipReason(result).c_str());
    std::printf("\n");
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CaseLines);
  return RUN_ALL_TESTS();
}
