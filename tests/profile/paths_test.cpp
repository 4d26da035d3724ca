/*
 * Checks where user data, default data and profile files are looked for. Environment variables
 * steer the folders, so the tests change them through a scoped helper that puts the old state
 * back. The last test covers the paths derived from a profile identifier, and that a refused
 * identifier leaves the earlier profile path in place.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "profile/basic_profiledata.h"
#include "profile/profile_kind.h"
#include "profile/profile_paths.h"
#include "scratch_folder.h"
#include "test_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// Sets an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied at once, because the setenv below may invalidate what getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Not copied, so the name has to outlive the object, as string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, UserFolderFollowsTheDataHomeAndIsCreated) {
  ScratchFolder scratch;
  EXPECT_EQ(paths::user_folder(), scratch.root() / "Corvane V512-RGB-PRO/");
  EXPECT_EQ(paths::device_folder("MousePad"), scratch.root() / "Corvane V512-RGB-PRO/MousePad/");
  EXPECT_TRUE(fs::is_directory(scratch.root() / "Corvane V512-RGB-PRO" / "MousePad"));
}

TEST(Paths, XdgDataHomeIsUsedWhenAbsoluteAndTheHomeFolderOtherwise) {
  ScratchFolder scratch;
  // Cleared so that XDG_DATA_HOME and HOME decide the result.
  EnvVar no_override("CORVANE_DATA_HOME", nullptr);
  {
    EnvVar xdg("XDG_DATA_HOME", (scratch.root() / "xdg").c_str());
    EXPECT_EQ(paths::user_folder(), scratch.root() / "xdg/Corvane V512-RGB-PRO/");
  }
  EnvVar home("HOME", scratch.root().c_str());
  EnvVar relative_xdg("XDG_DATA_HOME", "relative/path");
  // A relative XDG_DATA_HOME is ignored, which leaves .local/share under HOME.
  EXPECT_EQ(paths::user_folder(), scratch.root() / ".local/share/Corvane V512-RGB-PRO/");
}

TEST(Paths, DefaultDataFolderCanBeRedirected) {
  ScratchFolder scratch;
  {
    EnvVar redirect("CORVANE_DEFAULT_DATA", scratch.root().c_str());
    // Joining with "" adds a trailing separator, which counts when paths are compared.
    EXPECT_EQ(paths::default_data_folder(), scratch.root() / "");
  }
  EnvVar none("CORVANE_DEFAULT_DATA", nullptr);
  EXPECT_EQ(paths::default_data_folder(), fs::path(CORVANE_SOURCE_DATA_DIR) / "");
  EXPECT_EQ(DefaultProfilePathOf(ProfileKind::headset), fs::path(CORVANE_SOURCE_DATA_DIR) / "HD.Json");
}

TEST(SetProfilePaths, BuildsBothPathsAndRefusesIdentifiersThatAreNotPlainNames) {
  CBasicProfiledata profile;
  const fs::path folder = "/home/u/.local/share/Corvane V512-RGB-PRO/keyboard";
  ASSERT_TRUE(SetProfilePaths(profile, folder, "2024_03_07_09_05_01_042"));
  EXPECT_EQ(profile.ProfilePath(), folder / "2024_03_07_09_05_01_042.Json");
  EXPECT_EQ(profile.LightConfigPath(), folder / "vexo_light.config");
  // Joined to the folder, this identifier would lead two levels above it.
  EXPECT_FALSE(SetProfilePaths(profile, folder, "../../.bashrc"));
  EXPECT_FALSE(SetProfilePaths(profile, folder, ""));
  EXPECT_EQ(profile.ProfilePath(), folder / "2024_03_07_09_05_01_042.Json");
}

}  // namespace
}  // namespace corvane
