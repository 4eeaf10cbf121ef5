/*
 * Checks that OpenFile leaves its handle holding either the newly opened file or nothing, and that
 * SplitAtLastSlash cuts a path into two parts which, joined, give it back.
 */
#include "platform/file_reading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_directory.h"

namespace zep::platform {
namespace {

using zep::testing::TempDirectory;

TEST(OpenFile, ReplacesTheHandleItHeld) {
  TempDirectory directory;
  const std::string path = directory.Write("a", "x");
  FileHandle handle;
  ASSERT_TRUE(OpenFile(handle, path, "rb"));
  // The handle still holds the first file here. A failed open must leave it null, and the next
  // call must be able to fill it again.
  EXPECT_FALSE(OpenFile(handle, directory.File("missing"), "rb"));
  EXPECT_EQ(handle, nullptr);
  ASSERT_TRUE(OpenFile(handle, directory.File("new"), "w"));
  EXPECT_NE(std::fputs("y", handle.get()), EOF);
}

}  // namespace
// The one split of a path into its directory and name, and the directory
// as system calls take it.
TEST(SplitAtLastSlash, GivesTheDirectoryWithAndWithoutItsSlash) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* directoryName;
  };
  // DirectoryName drops the trailing slashes except at the root, where one stays: without it, the
  // root would look like no directory.
  const Case cases[] = {
      {"font", "", "font", ""},
      {"out/font", "out/", "font", "out"},
      {"/font", "/", "font", "/"},
      {"/a/b/font", "/a/b/", "font", "/a/b"},
      {"//font", "//", "font", "/"},
      {"out/", "out/", "", "out"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const PathParts parts = SplitAtLastSlash(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.DirectoryName(), c.directoryName) << c.path;
  }
}

}  // namespace zep::platform
