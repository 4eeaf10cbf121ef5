#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_parser.h"

namespace zep {

// How a known key's value is read, which decides whether a value can be of
// the wrong kind.
enum class KeyValueKind {
  Any,     // checked by the key's own reader
  Text,    // taken as text, as written
  Number,  // an Integer or a Real; a word gives the default
  Flag,    // Yes, No, True, False or a number; any other word gives the default
};

// A key the tool reads, as the warnings need it.
struct KnownKey {
  std::string name;
  KeyValueKind kind = KeyValueKind::Any;
  std::string defaultText;  // the default as the warnings show it; unused for Any
};

// The number of single-character insertions, deletions and substitutions
// that turn `a` into `b`, ASCII letters compared without regard to case; or
// `limit` + 1 for anything beyond `limit`. The work is bounded by the shorter
// text times 2 * `limit` + 1, however long the other is.
std::size_t EditDistanceWithin(std::string_view a, std::string_view b, std::size_t limit);

// Warns, one key at a time in byte order, about mistakes the settings would
// otherwise pass over in silence: a key the tool does not read that is within
// two edits of one it does gets "did you mean" and the nearest such key; a
// known key whose value its reading cannot use gets the default that applies
// instead, and why. Keys under a [section] are never the tool's: they get no
// warning.
void WarnAboutKeys(const ConfigParser& parser, const std::vector<KnownKey>& knownKeys);

}  // namespace zep
