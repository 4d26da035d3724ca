#include "profile/temp_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "profile/json_file.h"
#include "scratch_folder.h"

namespace corvane {
namespace {

using testing::ScratchFolder;
using testing::WriteText;

struct NameCase {
  const char* name;
  pid_t writer;  // 0: not a temporary name of ours
};

TEST(TempFileNames, OnlyOurOwnNamingCarriesAWriter) {
  const NameCase cases[] = {
      {".2024_03_07_09_05_01_042.Json.tmp-4711-0", 4711},
      {".ProfileList.Json.tmp-12-345", 12},
      {".frame.tmp-99-3.png", 99},       // the image writer keeps the extension
      {".a.tmp-1-2.tmp-77-0", 77},       // a target whose own name looks like a temp
      {".p.Json.tmp-4711-", 0},          // no counter
      {".p.Json.tmp--0", 0},             // no pid
      {".p.Json.tmp-47x1-0", 0},
      {".p.Json.tmp-0-0", 0},
      {".p.Json.tmp-99999999999999999999-0", 0},
      {"p.Json.tmp-4711-0", 0},          // not hidden: not one of ours
      {"..tmp-4711-0", 0},               // nothing named
      {".p.Json.tmp-4711-0x", 0},
      {".p.Json", 0},
      {".", 0},
      {"..", 0},
  };
  for (const NameCase& c : cases) {
    const auto writer = TempFileWriter(c.name);
    EXPECT_EQ(writer.value_or(0), c.writer) << c.name;
  }
  const std::filesystem::path made = TempFileBeside("/x/p.Json", "p.Json");
  EXPECT_EQ(made.parent_path(), "/x");
  EXPECT_EQ(TempFileWriter(made.filename().string()).value_or(0), ::getpid()) << made;
  EXPECT_NE(TempFileBeside("/x/p.Json", "p.Json"), made);
  EXPECT_EQ(TempFileBeside("/x/f.png", "f", ".png").extension(), ".png");
}

// A process that is alive until the test ends, and one that has ended.
class Writers {
 public:
  Writers() {
    live_ = ::fork();
    if (live_ == 0) {
      ::pause();
      ::_exit(0);
    }
    dead_ = ::fork();
    if (dead_ == 0) ::_exit(0);
    ::waitpid(dead_, nullptr, 0);
  }
  ~Writers() {
    ::kill(live_, SIGKILL);
    ::waitpid(live_, nullptr, 0);
  }
  Writers(const Writers&) = delete;
  Writers& operator=(const Writers&) = delete;
  pid_t live() const { return live_; }
  pid_t dead() const { return dead_; }

 private:
  pid_t live_ = -1;
  pid_t dead_ = -1;
};

TEST(TempFileCleanup, AWriteRemovesTheFolderTempsOfGoneWritersOnly) {
  ScratchFolder scratch;
  Writers writers;
  ASSERT_GT(writers.live(), 0);
  ASSERT_GT(writers.dead(), 0);
  const std::string dead = std::to_string(writers.dead());
  const std::string live = std::to_string(writers.live());
  const std::string self = std::to_string(::getpid());
  // A pid above the kernel's limit never exists.
  const std::string impossible = "2147483646";

  struct Entry {
    std::string name;
    bool stays;
  };
  const Entry entries[] = {
      // Other targets of the same folder than the one written below.
      {".2024_03_07_09_05_01_042.Json.tmp-" + dead + "-0", false},
      {".ProfileList.Json.tmp-" + impossible + "-7", false},
      {".frame3.tmp-" + dead + "-1.png", false},
      {".list.Json.tmp-" + dead + "-2", false},  // the written target's own
      // Writers that may still be writing.
      {".2024_03_07_09_05_01_042.Json.tmp-" + live + "-0", true},
      {".list.Json.tmp-" + self + "-999999", true},
      {".frame3.tmp-" + live + "-1.png", true},
      // Not named as ours.
      {"2024_03_07_09_05_01_042.Json", true},
      {"notes.tmp-" + dead + "-0", true},
      {".hidden", true},
      {".p.Json.tmp-" + dead + "-x", true},
  };
  for (const Entry& e : entries) WriteText(scratch / e.name, "{\"half");
  // A folder and a link named like ours are not files a writer left.
  std::filesystem::create_directory(scratch / (".d.Json.tmp-" + dead + "-0"));
  std::filesystem::create_symlink(scratch / "2024_03_07_09_05_01_042.Json", scratch / (".l.Json.tmp-" + dead + "-0"));

  ASSERT_TRUE(JsonFile::Write(Json::Value(1), scratch / "list.Json"));

  for (const Entry& e : entries) EXPECT_EQ(std::filesystem::exists(scratch / e.name), e.stays) << e.name;
  EXPECT_TRUE(std::filesystem::is_directory(scratch / (".d.Json.tmp-" + dead + "-0")));
  EXPECT_TRUE(std::filesystem::is_symlink(scratch / (".l.Json.tmp-" + dead + "-0")));
  EXPECT_EQ(JsonFile::Read(scratch / "list.Json"), Json::Value(1));
  // A folder nobody writes to keeps its files.
  EXPECT_EQ(RemoveStaleTempFiles(scratch / "absent"), 0);
}

}  // namespace
}  // namespace corvane
