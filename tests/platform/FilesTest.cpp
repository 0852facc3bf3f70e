/*
 * Exercises the file functions against a fresh temp folder per test: whole-file write and read,
 * existence checks, folder creation and atomic replacement. Stderr is captured where reporting
 * matters: a missing file stays silent, while an unreadable or unwritable path yields one line.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "support/EnvVar.h"
#include "support/TempDir.h"
#include "engine/platform/Files.h"

using namespace fw;
using fwtest::TempDir;

TEST(Files, WriteThenReadGivesTheSameBytes) {
  TempDir dir;
  std::string bytes;
  // 7 and 256 share no factor, so i * 7 % 256 runs through every byte value; NULs, newlines and
  // high bytes must come back unchanged.
  for (int i = 0; i < 300000; ++i) bytes.push_back(char(i * 7 % 256));
  const std::string path = dir / "shot.png";
  ASSERT_TRUE(WriteAllBytes(path, bytes.data(), bytes.size()));
  EXPECT_TRUE(FileExists(path));
  auto back = ReadAllText(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, bytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"shot.png"});

  // Writing zero bytes must empty the existing 300000-byte file, which then reads as a present,
  // empty string and not as nullopt.
  ASSERT_TRUE(WriteAllBytes(path, "", 0));
  EXPECT_EQ(ReadAllText(path), std::optional<std::string>(""));
}

TEST(Files, FoldersAndMissingFilesAreNotFiles) {
  TempDir dir;
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir / "missing"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("http://127.0.0.1/Fareway_en.json"));
}

TEST(Files, MissingFileReadsAsNothingQuietly) {
  TempDir dir;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReadAllText(dir / "missing").has_value());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Files, UnreadableAndUnwritablePathsAreReported) {
  TempDir dir;
  testing::internal::CaptureStderr();
  // A folder cannot be read as a file even by root, whom permission bits would not stop.
  EXPECT_FALSE(ReadAllText(dir.path()).has_value());
  // Missing parents are not created by a write, so this fails.
  EXPECT_FALSE(WriteAllBytes(dir / "no/such/folder/x.png", "x", 1));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("fareway: cannot read " + dir.path()), std::string::npos) << err;
  EXPECT_NE(err.find("fareway: cannot write " + dir.path() + "/no/such/folder/x.png"), std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

TEST(Files, FailedWriteLeavesNoTempFile) {
  TempDir dir;
  // A folder in the way of the rename makes it fail after the temp file was written.
  ::mkdir((dir / "target").c_str(), 0700);
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir / "target", "new", 3, &error));
  EXPECT_FALSE(error.empty());
  // Only the blocking folder is listed, so the temp file was removed after the failed rename.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"target"});
}

TEST(Files, MakeDirsCreatesParentsAndRefusesFiles) {
  TempDir dir;
  std::string error;
  EXPECT_TRUE(MakeDirs(dir / "a/b/c", &error)) << error;
  struct stat st;
  EXPECT_EQ(::stat((dir / "a/b/c").c_str(), &st), 0);
  // A folder that is already there counts as success.
  EXPECT_TRUE(MakeDirs(dir / "a/b/c", &error));
  ASSERT_TRUE(WriteAllBytes(dir / "f", "x", 1));
  EXPECT_FALSE(MakeDirs(dir / "f/g", &error));
  EXPECT_FALSE(error.empty());
}
