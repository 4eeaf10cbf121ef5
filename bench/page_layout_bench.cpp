// Times the page layout alone on the cells of a bake: reads the cell sizes
// from a JSON metrics file, in the order the converter packs them (ascending
// height, as the characters were collected; ties by code here), and lays
// them out with each packer and page size.
// Usage: page_layout_bench METRICS.json PAGE_SIDE [MAX_PAGE_SIZE] [RUNS] [ONLY]
// ONLY, such as FitSquare/Skyline, lays out that one case (for callgrind).
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "texture/page_layout.h"

namespace {

std::vector<zep::CellSize> ReadCells(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  Json::Value root;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  const std::string bytes = text.str();
  if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors)) return {};
  std::vector<zep::CellSize> cells;
  for (const Json::Value& c : root["fontMetrics"]["characterInfo"]) {
    cells.push_back({c["textureWidth"].asUInt(), c["textureHeight"].asUInt()});
  }
  std::stable_sort(cells.begin(), cells.end(),
                   [](const zep::CellSize& a, const zep::CellSize& b) { return a.height < b.height; });
  return cells;
}

const char* Name(zep::PageSizing sizing) {
  switch (sizing) {
    case zep::PageSizing::FitSquare:
      return "FitSquare";
    case zep::PageSizing::FitPowerOfTwo:
      return "FitPowerOfTwo";
    default:
      return "Fixed";
  }
}

const char* Name(zep::PackingMethod packing) {
  switch (packing) {
    case zep::PackingMethod::Skyline:
      return "Skyline";
    case zep::PackingMethod::MaxRects:
      return "MaxRects";
    default:
      return "Rows";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s METRICS.json PAGE_SIDE [MAX_PAGE_SIZE] [RUNS] [ONLY]\n", argv[0]);
    return 2;
  }
  const std::vector<zep::CellSize> cells = ReadCells(argv[1]);
  const int side = std::atoi(argv[2]);
  const auto maxSide = static_cast<std::uint32_t>(argc > 3 ? std::atoi(argv[3]) : 4096);
  const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
  std::printf("%zu cells, Fixed pages of %d, Fit pages up to %u; best of %d runs\n", cells.size(), side, maxSide, runs);
  std::printf("%-14s %-8s %7s %12s %10s\n", "PageSize", "Packing", "pages", "last page", "ms");
  for (const zep::PageSizing sizing :
       {zep::PageSizing::Fixed, zep::PageSizing::FitSquare, zep::PageSizing::FitPowerOfTwo}) {
    for (const zep::PackingMethod packing :
         {zep::PackingMethod::Rows, zep::PackingMethod::Skyline, zep::PackingMethod::MaxRects}) {
      const std::string label = std::string(Name(sizing)) + "/" + Name(packing);
      if (argc > 5 && label != argv[5]) continue;
      zep::PageRequest request;
      request.sizing = sizing;
      request.packing = packing;
      request.fixedWidth = side;
      request.fixedHeight = side;
      request.maxSide = maxSide;
      double best = 1e30;
      zep::PageLayout layout;
      for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        layout = zep::LayOutCells(cells, request);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
      }
      const std::string last =
          std::to_string(layout.pages.back().width) + "x" + std::to_string(layout.pages.back().height);
      std::printf("%-14s %-8s %7zu %12s %10.1f\n", Name(sizing), Name(packing), layout.pages.size(), last.c_str(),
                  best);
    }
  }
  return 0;
}
