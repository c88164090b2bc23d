// 6.4 and 6.5: invoice lists and forms.
#include "office/office_internal.h"

namespace tv {

void LIMIFACT(Session&) {}

}  // namespace tv
