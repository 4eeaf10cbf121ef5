#pragma once

#include <cstdint>
#include <string>

namespace zep {

// How many pages an earlier bake at `basePath` wrote, as its metrics files
// there say (`texturePageCount` of the JSON and binary metrics, the greater
// where both hold one); 0 when neither is there or holds one (a cut file is
// none of a bake's). A page file beyond that is none of the earlier bake's,
// whatever its name. False (errno set) when a metrics file is there but
// cannot be read: the pages it counts are unknown.
bool EarlierPageCount(const std::string& basePath, std::uint32_t& count);

}  // namespace zep
