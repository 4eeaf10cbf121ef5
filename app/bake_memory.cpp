/*
 * Estimates the memory needed to draw a bake's pages from page sizes, cell sizes and worker count,
 * and refuses the bake with an error when the estimate passes a given limit.
 */
#include "app/bake_memory.h"

#include <algorithm>

#include "messages/message_catalogue.h"

namespace zep {
namespace {

// The 64-bit parameters widen both sides before multiplying: 65536 by 65536 would wrap to 0 in 32
// bits.
std::uint64_t Pixels(std::uint64_t width, std::uint64_t height) { return width * height; }

// Whole mebibytes, rounded up, so that a need is never shown as less.
std::uint64_t MebibytesUp(std::uint64_t bytes) { return (bytes + (1u << 20) - 1) >> 20; }

}  // namespace

DrawingMemory DrawingMemoryOf(const std::vector<PageExtent>& pages, unsigned workers, const CharacterTable& characters,
                              bool spreadRendering) {
  DrawingMemory memory;
  for (const PageExtent& page : pages) {
    if (Pixels(page.width, page.height) > Pixels(memory.largestPage.width, memory.largestPage.height)) {
      memory.largestPage = page;
    }
  }
  std::uint64_t largestCell = 0;
  for (const auto& [code, info] : characters) {
    largestCell = std::max(largestCell, Pixels(info.textureWidth, info.textureHeight));
  }
  // At least 1, even without pages; 8 workers for 2 pages give 2.
  memory.workers = static_cast<unsigned>(std::clamp<std::size_t>(workers, 1, std::max<std::size_t>(pages.size(), 1)));
  const std::uint64_t perPage = Pixels(memory.largestPage.width, memory.largestPage.height) * 4;
  const std::uint64_t renderers = spreadRendering ? std::max(workers, memory.workers) : memory.workers;
  // Two 1024 by 1024 pages take 8 MiB; with spread rendering on 8 threads, a 64 by 64 largest cell
  // adds 1 MiB.
  memory.bytes = perPage * memory.workers + largestCell * kGlyphBytesPerPixel * renderers;
  return memory;
}

bool CheckDrawingMemory(const DrawingMemory& needed, std::optional<std::uint64_t> limit) {
  if (!limit || needed.bytes <= *limit) return true;
  // The limit is rounded down, so the need always reads as larger.
  PrintError(MessageId::BakeExceedsMemory,
             {FormatArgument::Unsigned(MebibytesUp(needed.bytes)), FormatArgument::Unsigned(*limit >> 20),
              FormatArgument::Unsigned(needed.largestPage.width), FormatArgument::Unsigned(needed.largestPage.height),
              FormatArgument::Unsigned(needed.workers)});
  return false;
}

}  // namespace zep
