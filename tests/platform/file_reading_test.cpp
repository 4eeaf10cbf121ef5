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
  EXPECT_FALSE(OpenFile(handle, directory.File("missing"), "rb"));
  EXPECT_EQ(handle, nullptr);
  ASSERT_TRUE(OpenFile(handle, directory.File("new"), "w"));
  EXPECT_NE(std::fputs("y", handle.get()), EOF);
}

}  // namespace
}  // namespace zep::platform
