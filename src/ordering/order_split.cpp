#include "ordering/order_split.h"

namespace ordering {

void bindOrderSplit(app::App&) {}

} // namespace ordering
