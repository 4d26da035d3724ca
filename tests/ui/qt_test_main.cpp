// The main of the Qt test programs: the application object (offscreen unless
// the environment names another platform) and scratch folders for the user
// data and settings, so no test touches the user's own.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/program_settings.h"

namespace {

// Every test starts with no stored program settings: a choice one test
// stored (the device shown last, the window's size) must not steer the next.
class FreshProgramSettings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    const auto settings = corvane::program_settings();
    settings->clear();
    settings->sync();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  qputenv("CORVANE_DATA_HOME", (scratch.path() + QStringLiteral("/data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toUtf8());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramSettings);
  return RUN_ALL_TESTS();
}
