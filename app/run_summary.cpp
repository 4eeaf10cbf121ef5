/*
 * Builds the closing line of a run by folding the page list into groups of equal size, wording
 * each group as a phrase, and putting the joined phrases into one message with the character
 * count, folder and seconds.
 */
#include "app/run_summary.h"

#include <cstddef>
#include <utility>

#include "messages/console_text.h"
#include "messages/message_catalogue.h"

namespace zep {
namespace {

struct PagesOfSize {
  PageExtent size;
  std::size_t count = 0;
};

// The linear search keeps first-seen order: pages of 512x512, 256x256 and 512x512 give 512x512
// with count 2, then 256x256 with count 1.
std::vector<PagesOfSize> GroupBySize(const std::vector<PageExtent>& pages) {
  std::vector<PagesOfSize> groups;
  for (const PageExtent& page : pages) {
    bool counted = false;
    for (PagesOfSize& group : groups) {
      if (group.size.width == page.width && group.size.height == page.height) {
        ++group.count;
        counted = true;
        break;
      }
    }
    if (!counted) groups.push_back({page, 1});
  }
  return groups;
}

FormatArgumentList SizeArguments(const PagesOfSize& group) {
  return {FormatArgument::Unsigned(group.count), FormatArgument::Unsigned(group.size.width),
          FormatArgument::Unsigned(group.size.height)};
}

std::string PagesText(const std::vector<PageExtent>& pages) {
  const std::vector<PagesOfSize> groups = GroupBySize(pages);
  std::string text;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Only the first group chooses between singular and plural; later ones share one message
    // whatever their count. Nothing is inserted between phrases, so any separator has to come from
    // that message.
    const MessageId id = i > 0                  ? MessageId::RunSummaryMorePages
                         : groups[i].count == 1 ? MessageId::RunSummaryOnePage
                                                : MessageId::RunSummaryPages;
    text += GetUnconvertedMessageText(id, SizeArguments(groups[i]));
  }
  return text;
}

}  // namespace

std::string OutputFolderOf(const std::string& outputBasePath) {
  const std::size_t slash = outputBasePath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the part before the slash is empty, so the root is returned explicitly.
  if (slash == 0) return "/";
  return outputBasePath.substr(0, slash);
}

std::string RunSummaryText(const RunSummary& summary) {
  return GetMessageText(MessageId::RunSummary,
                        {FormatArgument::Unsigned(summary.characters), FormatArgument::String(PagesText(summary.pages)),
                         FormatArgument::String(ConsoleTextForMessages(summary.folder)),
                         FormatArgument::Float(static_cast<float>(summary.seconds))});
}

}  // namespace zep
