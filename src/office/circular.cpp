// 6.3 and 6.6: circular letters.
#include "office/office_internal.h"

namespace tv {

void EDITCIRC(Session&) {}
void LIMICIRC(Session&) {}

}  // namespace tv
