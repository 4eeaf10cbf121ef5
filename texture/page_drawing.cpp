#include "texture/page_drawing.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "texture/png_writer.h"

namespace zep {
namespace {

enum class PageState { Pending, Done, Failed };

// Makes `image` the size of page `page`, when the pages' sizes are given and
// it is not already.
void SizeImageFor(const PageStyle& style, std::uint32_t page, TextureImage& image) {
  if (page >= style.pageSizes.size()) return;
  const auto width = static_cast<std::int32_t>(style.pageSizes[page].width);
  const auto height = static_cast<std::int32_t>(style.pageSizes[page].height);
  if (image.allocated && image.width == width && image.height == height) return;
  image = TextureImage();
  image.Create(width, height);
}

// Draws page `page` into `image` and writes it; false when a glyph cannot be
// rendered or the file cannot be written.
bool DrawPage(std::uint32_t page, const std::vector<CellToDraw>& cells, const PageStyle& style,
              const RenderGlyph& render, const std::string& file, TextureImage& image, platform::OutputSet& outputs) {
  SizeImageFor(style, page, image);
  image.Fill(image.allocated ? image.width : style.width, image.allocated ? image.height : style.height,
             style.background);
  for (const CellToDraw& cell : cells) {
    BitmapView bitmap;
    if (!render(cell.code, bitmap)) return false;
    image.DrawGlyph(bitmap, static_cast<std::int32_t>(cell.x), static_cast<std::int32_t>(cell.y), style.ink,
                    style.background);
  }
  return WritePngFile(outputs, image, file, style.fastCompression);
}

// The pages' states, shared by the workers that finish them and the thread
// that waits for them in order.
class PageBoard {
 public:
  explicit PageBoard(std::size_t pageCount) : states_(pageCount, PageState::Pending) {}

  // The next page to draw, or none once all are handed out or the drawing stopped.
  bool Take(std::uint32_t& page) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || next_ >= states_.size()) return false;
    page = next_++;
    return true;
  }
  void Finish(std::uint32_t page, PageState state, std::exception_ptr thrown = nullptr) {
    std::lock_guard<std::mutex> lock(mutex_);
    states_[page] = state;
    if (thrown != nullptr && thrown_ == nullptr) thrown_ = thrown;
    if (thrown != nullptr) stopped_ = true;
    changed_.notify_all();
  }
  PageState WaitFor(std::uint32_t page) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return states_[page] != PageState::Pending || thrown_ != nullptr; });
    return states_[page];
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  std::exception_ptr Thrown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return thrown_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PageState> states_;
  std::uint32_t next_ = 0;
  bool stopped_ = false;
  std::exception_ptr thrown_;  // what a worker threw (out of memory), for the waiting thread to throw again
};

// Stops the drawing and joins the workers when it goes, also when the waiting
// thread leaves by an exception.
class Workers {
 public:
  explicit Workers(PageBoard& board) : board_(board) {}
  ~Workers() {
    board_.Stop();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts up to `count` threads, fewer when the system has no more to give
  // (no memory for their stacks); returns how many run.
  template <typename Work>
  unsigned Start(unsigned count, const Work& work) {
    try {
      for (unsigned index = 0; index < count; ++index) threads_.emplace_back(work, index);
    } catch (const std::system_error&) {
    }
    return static_cast<unsigned>(threads_.size());
  }

 private:
  PageBoard& board_;
  std::vector<std::thread> threads_;
};

// All the pages on the calling thread, in order.
PagesDrawn DrawPagesHere(const std::vector<std::vector<CellToDraw>>& pages, const PageStyle& style,
                         const RenderGlyph& render, const std::function<std::string(std::uint32_t)>& pageFile,
                         platform::OutputSet& outputs, const std::function<void(std::uint32_t)>& pageDone) {
  TextureImage image;
  // With the pages' sizes given, each page sizes the image itself.
  if (style.pageSizes.empty()) image.Create(style.width, style.height);
  for (std::uint32_t page = 0; page < pages.size(); ++page) {
    if (!DrawPage(page, pages[page], style, render, pageFile(page), image, outputs)) return {false, page};
    pageDone(page + 1);
  }
  return {true, 0};
}

}  // namespace

PagesDrawn DrawPages(const std::vector<std::vector<CellToDraw>>& pages, const PageStyle& style, unsigned workers,
                     const MakeRenderer& makeRenderer, const std::function<std::string(std::uint32_t)>& pageFile,
                     platform::OutputSet& outputs, const std::function<void(std::uint32_t)>& pageDone) {
  const auto pageCount = static_cast<std::uint32_t>(pages.size());
  workers = std::max(1u, std::min<unsigned>(workers, pageCount));
  if (workers == 1) return DrawPagesHere(pages, style, makeRenderer(0), pageFile, outputs, pageDone);

  std::vector<RenderGlyph> renderers;
  for (unsigned index = 0; index < workers; ++index) renderers.push_back(makeRenderer(index));
  PageBoard board(pageCount);
  auto work = [&](unsigned index) {
    TextureImage image;
    std::uint32_t page = 0;
    while (board.Take(page)) {
      try {
        if (!image.allocated && style.pageSizes.empty()) image.Create(style.width, style.height);
        const bool drawn = DrawPage(page, pages[page], style, renderers[index], pageFile(page), image, outputs);
        board.Finish(page, drawn ? PageState::Done : PageState::Failed);
      } catch (...) {
        board.Finish(page, PageState::Failed, std::current_exception());
      }
    }
  };
  PagesDrawn result{true, 0};
  {
    Workers running(board);
    if (running.Start(workers, work) == 0) {
      return DrawPagesHere(pages, style, renderers.front(), pageFile, outputs, pageDone);
    }
    for (std::uint32_t page = 0; page < pageCount && result.ok; ++page) {
      if (board.WaitFor(page) == PageState::Done && board.Thrown() == nullptr) {
        pageDone(page + 1);
      } else {
        result = {false, page};
      }
    }
  }
  if (board.Thrown() != nullptr) std::rethrow_exception(board.Thrown());
  return result;
}

}  // namespace zep
