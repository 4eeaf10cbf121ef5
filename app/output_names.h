#pragma once

#include <string>

namespace zep {

// Whether a bake of `basePath` (OutputPath joined with NamePrefix) writes a
// file named `name` (without a directory) beside its pages, with any of its
// settings: a page, either metrics file, either BMFont descriptor, the
// preview or its record. Files of any other name there are not the bake's to
// replace or remove, whatever a hidden file beside them says.
bool ABakeWritesName(const std::string& basePath, const std::string& name);

}  // namespace zep
