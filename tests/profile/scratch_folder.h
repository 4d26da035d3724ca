// A scratch folder for one test: made with mkdtemp, used as the user data
// home (CORVANE_DATA_HOME), removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::testing {

// Gives a test its own data home and small helpers for putting files there and reading them back.
// Construction creates the folder and then points the environment variable at it, so code that
// looks the variable up must run after that. Destruction restores the variable before deleting the
// tree.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-profile-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    if (const char* old = std::getenv("CORVANE_DATA_HOME")) old_home_ = old;
    ::setenv("CORVANE_DATA_HOME", root_.c_str(), 1);
  }
  ~ScratchFolder() {
    // The optional tells an unset variable from one set to an empty string.
    if (old_home_) {
      ::setenv("CORVANE_DATA_HOME", old_home_->c_str(), 1);
    } else {
      ::unsetenv("CORVANE_DATA_HOME");
    }
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would delete the same folder twice.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path operator/(std::string_view name) const { return root_ / name; }

  // Makes a sub-folder and returns it.
  std::filesystem::path Folder(std::string_view name) const {
    std::filesystem::create_directories(root_ / name);
    return root_ / name;
  }

 private:
  std::filesystem::path root_;
  std::optional<std::string> old_home_;
};

inline void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline int CountFilesStartingWith(const std::filesystem::path& folder, std::string_view prefix) {
  int n = 0;
  // Looks at direct entries only, sub-folders included.
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(prefix)) ++n;
  }
  return n;
}

}  // namespace corvane::testing
