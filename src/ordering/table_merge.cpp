#include "ordering/table_merge.h"

namespace ordering {

void bindTableMerge(app::App&) {}

} // namespace ordering
