#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zep {

// Whether a bake of `basePath` (OutputPath joined with NamePrefix) writes a
// file named `name` (without a directory) beside its pages, with any of its
// settings: a page, either metrics file, either BMFont descriptor, the
// preview or its record. Files of any other name there are not the bake's to
// replace or remove, whatever a hidden file beside them says.
bool ABakeWritesName(const std::string& basePath, const std::string& name);

// The pages of an earlier bake at `basePath` that a bake of `pageCount`
// pages does not write, into `pages`: page files numbered from `pageCount`
// on, but only those the earlier bake's metrics say it wrote (a file of a
// page's name that no bake wrote is the user's). False (errno set) when the
// folder cannot be listed or the metrics cannot be read: could not look.
bool EarlierPagesBeyond(const std::string& basePath, std::uint32_t pageCount, std::vector<std::string>& pages);

}  // namespace zep
