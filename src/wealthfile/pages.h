// The page declarations of form 714, for the page table and the width test.
#pragma once

#include <vector>

#include "formfile/formfile.h"

namespace tv::wealthfile {

const layout::PageLayout& page1_layout();
const layout::PageLayout& page9_layout();
const layout::PageLayout& page10_layout();
const layout::PageLayout& paged_layout();
// Pages 2 to 8, in page order.
std::vector<const layout::PageLayout*> item_page_layouts();

}  // namespace tv::wealthfile
