// The list buffers by number, defined with the state they belong to, so that
// the page layout form reads them through the base layer as the views do.
#include "shell/views_state.h"

namespace tv {

ListAmounts& ViewsState::list_amounts(int column) {
  static constexpr ListAmounts ViewsState::*kColumns[] = {
      &ViewsState::A_ELEM1, &ViewsState::A_ELEM2, &ViewsState::A_ELEM3, &ViewsState::A_ELEM4, &ViewsState::A_ELEM5,
      &ViewsState::A_ELEM6, &ViewsState::A_ELEM7, &ViewsState::A_ELEM8, &ViewsState::A_ELEM9};
  if (column < 1 || column > kListColumns) cell_out_of_range(static_cast<std::size_t>(column), kListColumns);
  return this->*kColumns[column - 1];
}

}  // namespace tv
