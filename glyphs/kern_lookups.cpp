/*
 * Rewrites a GPOS table so that alike lookups within one kern feature share an index.
 * MergeAlikeKernLookups finds the feature and lookup lists through the table's header and hands
 * each kern feature to MergeAlikeLookups, which reduces the lookups it can read to a
 * LookupIdentity and overwrites a later index with the first one of equal identity. Only two-byte
 * index slots change, so every offset in the table stays valid. Reads go through TableBytes and
 * yield nothing past the end, which makes the caller give up or skip that entry.
 */
#include "glyphs/kern_lookups.h"

#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace zep {
namespace {

constexpr std::uint32_t kKernTag = 0x6B65726E;  // 'kern'

// Big-endian fields of a table; a read past its end fails.
class TableBytes {
 public:
  explicit TableBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::optional<std::uint32_t> U16(std::uint64_t at) const {
    // Positions are 64-bit, so the sums of 16- and 32-bit offsets made here cannot wrap around and
    // slip past this check.
    if (at + 2 > bytes_.size()) return std::nullopt;
    return std::uint32_t{bytes_[at]} << 8 | bytes_[at + 1];
  }
  std::optional<std::uint32_t> U32(std::uint64_t at) const {
    const std::optional<std::uint32_t> high = U16(at);
    const std::optional<std::uint32_t> low = U16(at + 2);
    if (!high || !low) return std::nullopt;
    return *high << 16 | *low;
  }
  // Checks no bounds: call it only for a position that U16 has already read successfully.
  void SetU16(std::uint64_t at, std::uint32_t value) {
    bytes_[at] = static_cast<std::uint8_t>(value >> 8);
    bytes_[at + 1] = static_cast<std::uint8_t>(value);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// What a lookup does: its type, flags, mark filtering set and where its
// subtables lie (an extension subtable's target counts for the extension).
struct LookupIdentity {
  std::uint32_t type = 0;
  std::uint32_t flags = 0;
  std::uint32_t markSet = 0;
  std::vector<std::uint64_t> subtables;

  // Serves as the std::map key order. Two lookups are alike only when all four fields match, with
  // the subtables in the same order.
  bool operator<(const LookupIdentity& other) const {
    return std::tie(type, flags, markSet, subtables) <
           std::tie(other.type, other.flags, other.markSet, other.subtables);
  }
};

constexpr std::uint32_t kExtensionLookup = 9;
constexpr std::uint32_t kUseMarkFilteringSet = 0x10;

std::optional<LookupIdentity> IdentityOf(const TableBytes& gpos, std::uint64_t lookup) {
  const std::optional<std::uint32_t> type = gpos.U16(lookup);
  const std::optional<std::uint32_t> flags = gpos.U16(lookup + 2);
  const std::optional<std::uint32_t> count = gpos.U16(lookup + 4);
  // A single failed read here or below discards the whole identity, so a truncated lookup is never
  // merged with another.
  if (!type || !flags || !count) return std::nullopt;
  LookupIdentity identity{*type, *flags, 0, {}};
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::uint32_t> offset = gpos.U16(lookup + 6 + 2 * i);
    if (!offset) return std::nullopt;
    std::uint64_t subtable = lookup + *offset;
    if (*type == kExtensionLookup) {
      const std::optional<std::uint32_t> extensionType = gpos.U16(subtable + 2);
      const std::optional<std::uint32_t> extensionOffset = gpos.U32(subtable + 4);
      if (!extensionType || !extensionOffset) return std::nullopt;
      // Keeps an extension lookup apart from a direct one of the same inner type: inner type 2
      // gives 0x90002, a direct lookup just 2.
      identity.type = kExtensionLookup << 16 | *extensionType;
      // The offset counts from the extension subtable itself. Lookups with separate extension
      // subtables therefore still match when these lead to the same target.
      subtable += *extensionOffset;
    }
    identity.subtables.push_back(subtable);
  }
  if (*flags & kUseMarkFilteringSet) {
    // The set's index follows the last subtable offset and exists only with this flag. Without it
    // markSet stays 0, which cannot be mistaken for set 0 because the flags differ.
    const std::optional<std::uint32_t> markSet = gpos.U16(lookup + 6 + 2 * std::uint64_t{*count});
    if (!markSet) return std::nullopt;
    identity.markSet = *markSet;
  }
  return identity;
}

// Points each index of the feature at `feature` that lists a lookup alike
// with one listed before it at that earlier index, which HarfBuzz then
// applies once. True when an index changed.
bool MergeAlikeLookups(TableBytes& gpos, std::uint64_t feature, std::uint64_t lookupList) {
  const std::optional<std::uint32_t> lookupCount = gpos.U16(lookupList);
  const std::optional<std::uint32_t> indexCount = gpos.U16(feature + 2);
  if (!lookupCount || !indexCount) return false;
  // Lives for one call, so lookups are merged within a feature and not across features.
  std::map<LookupIdentity, std::uint32_t> firstIndexOf;
  bool changed = false;
  for (std::uint32_t i = 0; i < *indexCount; ++i) {
    const std::uint64_t slot = feature + 4 + 2 * std::uint64_t{i};
    const std::optional<std::uint32_t> index = gpos.U16(slot);
    // An index that cannot be resolved stays as it is and never becomes the target of a merge.
    if (!index || *index >= *lookupCount) continue;
    const std::optional<std::uint32_t> offset = gpos.U16(lookupList + 2 + 2 * std::uint64_t{*index});
    if (!offset) continue;
    const std::optional<LookupIdentity> identity = IdentityOf(gpos, lookupList + *offset);
    if (!identity) continue;
    const auto [first, inserted] = firstIndexOf.emplace(*identity, *index);
    // If lookups 4, 7 and 9 are alike, the list 4, 7, 9 becomes 4, 4, 4. An index that already
    // equals the first needs no write and does not count as a change.
    if (!inserted && first->second != *index) {
      gpos.SetU16(slot, first->second);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

std::vector<std::uint8_t> MergeAlikeKernLookups(std::vector<std::uint8_t> table) {
  TableBytes gpos(std::move(table));
  const std::optional<std::uint32_t> featureList = gpos.U16(6);
  const std::optional<std::uint32_t> lookupList = gpos.U16(8);
  const std::optional<std::uint32_t> featureCount = featureList ? gpos.U16(*featureList) : std::nullopt;
  if (!lookupList || !featureCount) return {};
  bool changed = false;
  for (std::uint32_t i = 0; i < *featureCount; ++i) {
    // A record is six bytes, a four-byte tag and a two-byte offset from the start of the feature
    // list; record 2 begins 2 + 6 * 2 = 14 bytes into the list.
    const std::uint64_t record = *featureList + 2 + 6 * std::uint64_t{i};
    const std::optional<std::uint32_t> tag = gpos.U32(record);
    const std::optional<std::uint32_t> offset = gpos.U16(record + 4);
    // The call stands left of || so that it runs for every kern feature; the other way round,
    // merging would stop after the first feature that changed.
    if (tag == kKernTag && offset) changed = MergeAlikeLookups(gpos, *featureList + *offset, *lookupList) || changed;
  }
  return changed ? gpos.Bytes() : std::vector<std::uint8_t>{};
}

}  // namespace zep
