#include "texture/page_drawing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

using testing::FilesIn;
using testing::TempDirectory;

// A glyph of `code` is a 3 x 2 block of coverage `code`; code 0 cannot be rendered.
MakeRenderer BlockRenderers() {
  // Each call makes a buffer of its own, so renderers made for different workers can fill their
  // glyphs at once. The bitmap handed out points into that buffer and holds only until the same
  // renderer draws its next glyph; the shared pointer keeps the buffer alive as long as a copy of
  // the renderer exists.
  return [](unsigned) -> RenderGlyph {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(6);
    return [bytes](std::uint32_t code, BitmapView& bitmap) {
      if (code == 0) return false;
      std::fill(bytes->begin(), bytes->end(), static_cast<std::uint8_t>(code));
      bitmap = {3, 2, 3, BitmapFormat::Gray, bytes->data()};
      return true;
    };
  };
}

// Page k holds cells of code 10 * (k + 1) + i at (4i, k).
std::vector<std::vector<CellToDraw>> SomePages(std::uint32_t count) {
  std::vector<std::vector<CellToDraw>> pages(count);
  for (std::uint32_t page = 0; page < count; ++page) {
    // The row wraps at four, so page 5 has codes 60, 61 and 62 at (0, 1), (4, 1) and (8, 1). Codes
    // must stay below 256 to survive the renderer's cast to a byte.
    for (std::uint32_t i = 0; i < 3; ++i) pages[page].push_back({10 * (page + 1) + i, 4 * i, page % 4});
  }
  return pages;
}

// Sized for SomePages: the last 3-wide glyph starts at x 8 and ends before column 11, and the
// lowest 2-high glyph starts at y 3 and ends before row 5.
PageStyle SmallPages() {
  PageStyle style;
  style.width = 12;
  style.height = 8;
  return style;
}

// What one run leaves behind: the result, the progress values in the order they were reported, and
// the names found in the directory once the output set is gone.
struct Drawn {
  PagesDrawn result;
  std::vector<std::uint32_t> reported;
  std::set<std::string> files;
};

Drawn Draw(const std::vector<std::vector<CellToDraw>>& pages, unsigned workers, const TempDirectory& directory,
           const MakeRenderer& renderers = BlockRenderers()) {
  Drawn drawn;
  {
    // Lives in its own block so that it is destroyed before the directory is listed; otherwise a
    // failed run would be judged while its set still exists.
    platform::OutputSet outputs;
    drawn.result = DrawPages(
        pages, SmallPages(), workers, renderers,
        [&directory](std::uint32_t page) { return directory.File("page" + std::to_string(page) + ".png"); }, outputs,
        [&drawn](std::uint32_t done) { drawn.reported.push_back(done); });
    if (drawn.result.ok) {
      EXPECT_TRUE(outputs.Publish());
    }
  }  // an unpublished set leaves nothing
  drawn.files = FilesIn(directory.Path());
  return drawn;
}

// One worker gives the reference files and reports. The other counts include 16, more than the
// nine pages, and must match both the bytes and the order of the reports.
TEST(DrawPages, AnyNumberOfWorkersDrawsTheSamePagesInOrder) {
  const auto pages = SomePages(9);
  TempDirectory single;
  const Drawn one = Draw(pages, 1, single);
  ASSERT_TRUE(one.result.ok);
  EXPECT_EQ(one.reported, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (std::uint32_t page = 0; page < 9; ++page) {
    const testing::DecodedPng png = testing::DecodePngAsRgba(single.File("page" + std::to_string(page) + ".png"));
    ASSERT_TRUE(png.ok);
    // The second cell's top left pixel: white with the cell's code as alpha.
    const std::size_t at = (static_cast<std::size_t>(page % 4) * 12 + 4) * 4;
    // For page 5 the row is 1, so the pixel starts at (12 + 4) * 4 = 64 and its alpha, at 67, is
    // 61.
    EXPECT_EQ(png.pixels[at + 3], 10 * (page + 1) + 1) << page;
    EXPECT_EQ(png.pixels[at], 255);
  }
  for (unsigned workers : {2u, 3u, 16u}) {
    TempDirectory several;
    const Drawn many = Draw(pages, workers, several);
    ASSERT_TRUE(many.result.ok) << workers;
    EXPECT_EQ(many.reported, one.reported);
    for (const std::string& name : one.files) {
      EXPECT_EQ(testing::ReadFileBytes(several.File(name)), testing::ReadFileBytes(single.File(name))) << name;
    }
  }
}

TEST(DrawPages, StopsAtTheFirstPageThatFailsAndKeepsNothing) {
  auto pages = SomePages(12);
  pages[5][1].code = 0;  // cannot be rendered
  // A second, later failure: with several workers it may be met before page 5 fails, yet the
  // lowest failing page must be the one named.
  pages[9][0].code = 0;
  for (unsigned workers : {1u, 2u, 5u}) {
    TempDirectory directory;
    const Drawn drawn = Draw(pages, workers, directory);
    EXPECT_FALSE(drawn.result.ok);
    EXPECT_EQ(drawn.result.failedPage, 5u) << workers;
    // Pages 0 to 4 come before the failure, so exactly five reports are expected, however far
    // other workers have got.
    EXPECT_EQ(drawn.reported, (std::vector<std::uint32_t>{1, 2, 3, 4, 5})) << workers;
    EXPECT_TRUE(drawn.files.empty());
  }
}

// The first glyphs of pages 0 and 1 wait for each other, so two workers draw
// at once; each must render with the renderer made for it alone, never from
// another worker's thread.
TEST(DrawPages, EachWorkerRendersWithTheRendererMadeForIt) {
  std::mutex mutex;
  std::vector<std::set<std::thread::id>> callers(2);
  std::atomic<int> waiting{0};
  const MakeRenderer recording = [&](unsigned index) -> RenderGlyph {
    RenderGlyph block = BlockRenderers()(index);
    return [&, index, block](std::uint32_t code, BitmapView& bitmap) {
      {
        // Released before the wait below; a worker waiting with the lock held would keep the other
        // from ever arriving.
        std::lock_guard<std::mutex> lock(mutex);
        callers.at(index).insert(std::this_thread::get_id());
      }
      // Codes 10 and 20 are the first cells of pages 0 and 1. The deadline ends the wait if both
      // pages fall to one thread, so the test then fails on the caller sets instead of hanging.
      if (code == 10 || code == 20) {
        ++waiting;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waiting.load() < 2 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
      }
      return block(code, bitmap);
    };
  };
  TempDirectory directory;
  ASSERT_TRUE(Draw(SomePages(6), 2, directory, recording).result.ok);
  ASSERT_EQ(callers[0].size(), 1u);
  ASSERT_EQ(callers[1].size(), 1u);
  EXPECT_NE(*callers[0].begin(), *callers[1].begin());
}

TEST(DrawPages, WhatAWorkerThrowsReachesTheCaller) {
  const MakeRenderer throwing = [](unsigned index) -> RenderGlyph {
    RenderGlyph block = BlockRenderers()(index);
    return [block](std::uint32_t code, BitmapView& bitmap) -> bool {
      // Code 70 is the first cell of page 6. With several workers the exception has to be carried
      // to the calling thread, since one that escapes a std::thread's function ends the program.
      if (code == 70) throw std::bad_alloc();
      return block(code, bitmap);
    };
  };
  for (unsigned workers : {1u, 3u}) {
    TempDirectory directory;
    EXPECT_THROW(Draw(SomePages(8), workers, directory, throwing), std::bad_alloc) << workers;
  }
}

}  // namespace
}  // namespace zep

namespace zep {
namespace {

// A fitted bake's one large page, compressed in bands, and a small page
// after it: the same files on any number of workers, and the pixels drawn.
TEST(DrawPages, ALargePageIsTheSameOnAnyNumberOfWorkers) {
  PageStyle style;
  style.pageSizes = {{1024, 1100}, {12, 8}};
  // The 3 x 2 glyph at (1017, 1097) has its last pixel at (1019, 1098), near the far corner, so a
  // misplaced or missing end of the page shows up there.
  const std::vector<std::vector<CellToDraw>> pages = {{{200, 0, 0}, {90, 1017, 1097}}, {{30, 4, 2}}};
  std::vector<std::string> first;
  for (const unsigned workers : {1u, 2u, 16u}) {
    TempDirectory directory;
    platform::OutputSet outputs;
    const auto file = [&directory](std::uint32_t page) { return directory.File("p" + std::to_string(page) + ".png"); };
    ASSERT_TRUE(DrawPages(pages, style, workers, BlockRenderers(), file, outputs, [](std::uint32_t) {}).ok);
    ASSERT_TRUE(outputs.Publish());
    const std::vector<std::string> bytes = {testing::ReadFileBytes(file(0)), testing::ReadFileBytes(file(1))};
    // The first worker count sets the reference and is the one decoded; equal bytes carry its
    // pixel checks over to the other counts.
    if (first.empty()) {
      first = bytes;
      const testing::DecodedPng large = testing::DecodePngAsRgba(file(0));
      ASSERT_TRUE(large.ok);
      ASSERT_EQ(large.width, 1024u);
      ASSERT_EQ(large.height, 1100u);
      const auto alphaAt = [&large](std::uint64_t x, std::uint64_t y) { return large.pixels[(y * 1024 + x) * 4 + 3]; };
      EXPECT_EQ(alphaAt(0, 0), 200);
      EXPECT_EQ(alphaAt(1019, 1098), 90);
      EXPECT_EQ(alphaAt(500, 500), 0);
    }
    EXPECT_EQ(bytes, first) << workers << " workers";
  }
}

}  // namespace
}  // namespace zep

namespace zep {
namespace {

// With spreadRendering two pages' cells are rendered on all the workers:
// each renderer from one thread at a time, the pages as one worker draws
// them, a glyph larger than its cell kept to it, and a glyph that cannot be
// rendered failing its page.
TEST(DrawPages, SpreadRenderingDrawsThePagesAsOneWorkerDoes) {
  // Eight columns 4 apart and five rows 3 apart fill the 32 x 15 page, leaving a gap column and
  // row after each 3 x 2 cell. Codes are 1 to 40 and 101 to 140, so passing 0 makes no cell fail.
  const auto cellsOf = [](std::uint32_t failing) {
    std::vector<std::vector<CellToDraw>> pages(2);
    for (std::uint32_t page = 0; page < 2; ++page) {
      for (std::uint32_t i = 0; i < 40; ++i) {
        const std::uint32_t code = 1 + page * 100 + i;
        pages[page].push_back({code == failing ? 0 : code, 4 * (i % 8), 3 * (i / 8), 3, 2});
      }
    }
    return pages;
  };
  std::mutex mutex;
  std::map<unsigned, std::set<std::thread::id>> callers;
  // Calls in progress for each renderer, kept under the mutex; a call that finds the count above
  // zero has entered while another was still running.
  std::map<unsigned, int> busy;
  bool overlapped = false;
  // Read by the renderers without the lock, so it is changed only between calls of DrawPages.
  bool oversize = false;
  const MakeRenderer recording = [&](unsigned index) -> RenderGlyph {
    // Twelve bytes hold the largest glyph used, 4 x 3.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(12);
    return [&, index, bytes](std::uint32_t code, BitmapView& bitmap) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        callers[index].insert(std::this_thread::get_id());
        overlapped = overlapped || busy[index]++ > 0;
      }
      // Draws each call out while the lock is free, so that two threads sharing a renderer would
      // be likely to meet in it.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::fill(bytes->begin(), bytes->end(), static_cast<std::uint8_t>(code));
      // With `oversize`, code 7 is a 4 x 3 glyph in a 3 x 2 cell.
      bitmap = oversize && code == 7 ? BitmapView{4, 3, 4, BitmapFormat::Gray, bytes->data()}
                                     : BitmapView{3, 2, 3, BitmapFormat::Gray, bytes->data()};
      std::lock_guard<std::mutex> lock(mutex);
      --busy[index];
      return code != 0;
    };
  };
  PageStyle style;
  style.width = 32;
  style.height = 15;
  std::vector<std::string> single;
  for (const bool spread : {false, true}) {
    style.spreadRendering = spread;
    TempDirectory directory;
    platform::OutputSet outputs;
    const auto file = [&directory](std::uint32_t page) { return directory.File("p" + std::to_string(page) + ".png"); };
    ASSERT_TRUE(DrawPages(cellsOf(0), style, spread ? 6 : 1, recording, file, outputs, [](std::uint32_t) {}).ok);
    ASSERT_TRUE(outputs.Publish());
    const std::vector<std::string> bytes = {testing::ReadFileBytes(file(0)), testing::ReadFileBytes(file(1))};
    if (!spread) {
      single = bytes;
      continue;
    }
    EXPECT_EQ(bytes, single);
    EXPECT_GT(callers.size(), 2u);  // more renderers than pages
    for (const auto& [index, threads] : callers) EXPECT_LT(index, 6u);
    EXPECT_FALSE(overlapped);
  }
  {
    // Code 7 (cell 6 of page 0, at 24, 0) covers its 3 x 2 cell alone.
    oversize = true;
    TempDirectory directory;
    platform::OutputSet outputs;
    const auto file = [&directory](std::uint32_t page) { return directory.File("p" + std::to_string(page) + ".png"); };
    // The loop above left spreadRendering on, so clipping and the failures below are tested with
    // spread cells.
    ASSERT_TRUE(DrawPages(cellsOf(0), style, 6, recording, file, outputs, [](std::uint32_t) {}).ok);
    ASSERT_TRUE(outputs.Publish());
    const testing::DecodedPng page = testing::DecodePngAsRgba(file(0));
    ASSERT_TRUE(page.ok);
    const auto alphaAt = [&page](std::size_t x, std::size_t y) { return page.pixels[(y * 32 + x) * 4 + 3]; };
    // The cell's last pixel. Unclipped, the 4 x 3 glyph would also reach column 27 and row 2,
    // which must stay empty.
    EXPECT_EQ(alphaAt(26, 1), 7);
    EXPECT_EQ(alphaAt(27, 0), 0);  // the gap column
    EXPECT_EQ(alphaAt(24, 2), 0);  // the gap row
    oversize = false;
  }
  for (const std::uint32_t failing : {5u, 130u}) {
    TempDirectory directory;
    platform::OutputSet outputs;
    const auto file = [&directory](std::uint32_t page) { return directory.File("p" + std::to_string(page) + ".png"); };
    const PagesDrawn drawn = DrawPages(cellsOf(failing), style, 6, recording, file, outputs, [](std::uint32_t) {});
    EXPECT_FALSE(drawn.ok);
    // Code 5 lies on page 0 and code 130 on page 1, which the division by 100 gives.
    EXPECT_EQ(drawn.failedPage, failing / 100) << failing;
  }
}

}  // namespace
}  // namespace zep
