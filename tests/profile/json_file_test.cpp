/*
 * Tests reading and writing JSON files, above all that a save never leaves a half-written file
 * behind. The read tests expect a null value or a status that tells an absent, empty or unusable
 * file apart. The write tests check layout, text and failed saves. The last test forks a child
 * that saves a profile without end, kills it at varying moments, and after each kill reads the
 * file back to find one complete generation in it.
 */
#include "profile/json_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "profile/basic_profiledata.h"
#include "profile/json_access.h"
#include "scratch_folder.h"

namespace corvane {
namespace {

using testing::CountFilesStartingWith;
using testing::ReadText;
using testing::ScratchFolder;
using testing::WriteText;

struct BadFile {
  const char* name;
  std::string content;
  JsonFile::Status status;
};

class JsonFileReadTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(JsonFileReadTest, UnusableContentReadsAsNull) {
  ScratchFolder scratch;
  const auto path = scratch / "file.json";
  WriteText(path, GetParam().content);
  const JsonFile::ReadResult read = JsonFile::ReadWithStatus(path);
  EXPECT_TRUE(read.value.isNull());
  EXPECT_EQ(read.status, GetParam().status);
}

// The binary case passes its length of 4 because the text starts with a zero byte, at which the
// plain constructor would stop. The 100000 brackets check that deep nesting ends as a status
// instead of exhausting the stack or throwing.
INSTANTIATE_TEST_SUITE_P(
    Files, JsonFileReadTest,
    ::testing::Values(BadFile{"empty", "", JsonFile::Status::empty},
                      BadFile{"not_json", "profile one\n", JsonFile::Status::invalid},
                      BadFile{"truncated", "{\"Device\": [ {\"LightInfo\": {\"Light\": 3", JsonFile::Status::invalid},
                      BadFile{"binary", std::string("\0\xff\xfe{", 4), JsonFile::Status::invalid},
                      BadFile{"too_deep", std::string(100000, '['), JsonFile::Status::invalid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonFileRead, MissingFileFolderAndFifoReadAsNull) {
  ScratchFolder scratch;
  EXPECT_EQ(JsonFile::ReadWithStatus(scratch / "absent.json").status, JsonFile::Status::missing);
  EXPECT_EQ(JsonFile::ReadWithStatus(scratch.Folder("a_folder")).status, JsonFile::Status::invalid);
  // A FIFO would block a plain open for ever.
  ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(JsonFile::ReadWithStatus(scratch / "fifo").status, JsonFile::Status::invalid);
}

TEST(JsonFileWrite, StyledWithThreeSpacesAndOneTrailingNewline) {
  ScratchFolder scratch;
  Json::Value doc;
  doc["profilename"] = "Spiel";
  doc["Device"][0]["LightInfo"]["Light"] = 3;
  ASSERT_TRUE(JsonFile::Write(doc, scratch / "p.Json"));
  const std::string text = ReadText(scratch / "p.Json");
  EXPECT_NE(text.find("\n   \"Device\" : [\n"), std::string::npos) << text;
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text[text.size() - 2], '\n');
  EXPECT_EQ(JsonFile::Read(scratch / "p.Json"), doc);
}

TEST(JsonFileWrite, KeepsNonAsciiTextIntact) {
  ScratchFolder scratch;
  Json::Value doc;
  doc["profilename"] = "第一组 Ünïcode";
  ASSERT_TRUE(JsonFile::Write(doc, scratch / "u.json"));
  EXPECT_EQ(json::string_or(JsonFile::Read(scratch / "u.json"), "profilename"), "第一组 Ünïcode");
}

TEST(JsonFileWrite, FailureLeavesTheOldFileAndNoTemporaryFile) {
  ScratchFolder scratch;
  const auto folder = scratch.Folder("ro");
  const auto path = folder / "p.Json";
  Json::Value old;
  old["v"] = 1;
  ASSERT_TRUE(JsonFile::Write(old, path));
  ::chmod(folder.c_str(), 0500);
  Json::Value fresh;
  fresh["v"] = 2;
  // A 0500 folder takes no new entries, yet an overwrite of the existing file would still succeed;
  // the expected refusal therefore shows that Write has to create something beside the target
  // first.
  const bool written = JsonFile::Write(fresh, path);
  ::chmod(folder.c_str(), 0700);
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(written);
    EXPECT_EQ(JsonFile::Read(path), old);
  }
  EXPECT_EQ(CountFilesStartingWith(folder, ".p.Json.tmp-"), 0);
  EXPECT_FALSE(JsonFile::Write(fresh, scratch / "no_such_folder" / "p.Json"));
}

// The profile a killed writer was saving: every key carries the generation.
Json::Value GenerationBlock(int generation) {
  Json::Value block;
  block["Generation"] = generation;
  for (int k = 0; k < 170; ++k) {
    block["KeyList"][k]["Assignment"] = generation;
    block["KeyList"][k]["DefaultAssignment"] = 0x200004;
  }
  return block;
}

// Runs in the forked child and leaves through _exit, so the exit handlers and output buffers
// copied from the parent are not run or flushed there. A byte goes into the pipe after Save has
// returned, so each byte read stands for a finished save. Codes 3 and 4 end the child without a
// signal, which the parent's WIFSIGNALED check catches.
[[noreturn]] void SaveForEver(const std::filesystem::path& path, int report_fd) {
  CBasicProfiledata profile;
  profile.SetProfilePath(path);
  for (int generation = 1;; ++generation) {
    profile.SetBlock(GenerationBlock(generation));
    if (!profile.Save()) ::_exit(3);
    if (::write(report_fd, "s", 1) != 1) ::_exit(4);
  }
}

TEST(JsonFileCrashSafety, WriterKilledAtRandomMomentsNeverLeavesABrokenProfile) {
  ScratchFolder scratch;
  const auto path = scratch / "2024_03_07_09_05_01_042.Json";
  Json::Value document;
  document["profilename"] = "profile1";
  document["profileUUID"] = "2024_03_07_09_05_01_042";
  document["Device"][0] = GenerationBlock(0);
  ASSERT_TRUE(JsonFile::Write(document, path));

  // A fixed seed repeats the same counts and delays on each run, although scheduling still varies
  // the exact moment of the kill.
  std::mt19937 random(20240307);
  for (int round = 0; round < 200; ++round) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      SaveForEver(path, report[1]);
    }
    ::close(report[1]);
    // Wait for a random number of finished saves, then kill the child
    // somewhere inside the next one.
    const int saves = static_cast<int>(random() % 4);
    // With the parent's copy of the write end closed, a dead child makes read return 0 instead of
    // blocking, and the assertion reports it.
    for (int i = 0; i < saves; ++i) {
      char c;
      ASSERT_EQ(::read(report[0], &c, 1), 1) << "writer died in round " << round;
    }
    // volatile keeps the compiler from dropping the empty countdown.
    volatile unsigned spin = static_cast<unsigned>(random() % 200000);
    while (spin > 0) spin = spin - 1u;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(report[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    const Json::Value now = JsonFile::Read(path);
    ASSERT_TRUE(now.isObject()) << "round " << round;
    EXPECT_EQ(json::string_or(now, "profilename"), "profile1");
    const Json::Value block = ProfileBlockOf(now);
    const int generation = static_cast<int>(json::int_or(block, "Generation", -1));
    // Each child counts from 1 again. After 2 bytes generation 2 is on disk, and the child may
    // have got further before the kill, so saves is a lower bound; with 0 bytes the previous
    // round's file may remain.
    ASSERT_GE(generation, saves) << "round " << round;
    ASSERT_EQ(block["KeyList"].size(), 170u);
    // One differing key would mean that two generations were mixed in the file.
    for (const Json::Value& key : block["KeyList"]) ASSERT_EQ(key["Assignment"].asInt(), generation);
  }
  // Leftovers of the last killed writer go with the next write.
  EXPECT_LE(CountFilesStartingWith(scratch.root(), "."), 1);
  ASSERT_TRUE(JsonFile::Write(JsonFile::Read(path), path));
  EXPECT_EQ(CountFilesStartingWith(scratch.root(), "."), 0);
  EXPECT_EQ(CountFilesStartingWith(scratch.root(), "2024_03_07_09_05_01_042.Json.broken"), 0);
}

}  // namespace
}  // namespace corvane
