#pragma once

#include <vector>

#include "texture/page_layout.h"

namespace zep {

// Places `cells` on pages of `page` with stb_rect_pack's skyline packer
// (bottom-left), filling one page before the next, and offering the cells
// sizes in turn. Cells a page refuses wait for the next one. With
// `onePageOnly`, gives up (false) as soon as a cell is left for a second
// page; false also when a cell and the gap do not fit the page. Cells lie
// `gap` apart and the gap from the page's right and bottom edges.
bool PackSkyline(const std::vector<CellSize>& cells, PageExtent page, bool onePageOnly, std::vector<PlacedCell>& placed,
                 CellGap gap = {});

}  // namespace zep
