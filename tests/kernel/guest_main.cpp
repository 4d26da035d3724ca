// The guest test programs' main: GoogleTest's own output, and one line per
// case that the guest's init counts: "corvane-guest: PASS <transport>/<case>".
#include <gtest/gtest.h>

#include <cstdio>

#include "guest_rig.h"

namespace {

class CaseLines final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (info.result()->Skipped()) return;
    std::printf("corvane-guest: %s %s/%s.%s\n", info.result()->Passed() ? "PASS" : "FAIL",
                corvane::guest::transport().c_str(), info.test_suite_name(), info.name());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CaseLines);
  return RUN_ALL_TESTS();
}
