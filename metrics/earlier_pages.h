#pragma once

#include <cstdint>
#include <string>

namespace zep {

// How many pages an earlier bake at `basePath` wrote, as its metrics files
// there say (`texturePageCount` of the JSON and binary metrics, the greater
// where both can be read); 0 when neither can. A page file beyond that is
// none of the earlier bake's, whatever its name.
std::uint32_t EarlierPageCount(const std::string& basePath);

}  // namespace zep
