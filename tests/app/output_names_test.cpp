#include "app/output_names.h"

#include <gtest/gtest.h>

#include <string>

namespace zep {
namespace {

// The names a bake of "out/ui" writes beside its pages, and some that it
// never writes though they look alike.
TEST(ABakeWritesName, KnowsEveryNameOfThePrefixAndNoOther) {
  struct Case {
    const char* name;
    bool written;
  };
  const Case cases[] = {
      {"ui_00.png", true},
      {"ui_09.png", true},
      {"ui_10.png", true},
      {"ui_100.png", true},
      {"ui_metrics.json", true},
      {"ui_metrics.bin", true},
      {"ui.fnt", true},
      {"ui.json", true},
      {"ui_preview.png", true},
      {".ui.outputs", true},
      {"ui_0.png", false},
      {"ui_010.png", false},
      {"ui_-1.png", false},
      {"ui_+1.png", false},
      {"ui_1a.png", false},
      {"ui_42.PNG", false},
      {"ui_.png", false},
      {"font_00.png", false},
      {"ui_metrics.json~", false},
      {"notmine.txt", false},
      {".ui.lock", false},
      {"ui.xml", false},
      {"ui_4294967296.png", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ABakeWritesName("out/ui", c.name), c.written) << c.name;
  EXPECT_TRUE(ABakeWritesName("ui", "ui_00.png"));
}

}  // namespace
}  // namespace zep
