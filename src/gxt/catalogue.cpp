#include "gxt/catalogue.h"

namespace glossmill::gxt {

// Placeholder until the GXT readers land: writes nothing.
void WriteKeyCatalogue(const char*) {}

}  // namespace glossmill::gxt
