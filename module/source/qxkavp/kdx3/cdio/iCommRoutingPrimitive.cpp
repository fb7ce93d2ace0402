#include "source/qxkavp/kdx3/cdio/iCommRoutingPrimitive.h"

namespace nQXVEXOP100 {

// Defined out of line so that the imported base's destructor runs from here.
iCommRoutingPrimitive::~iCommRoutingPrimitive() = default;

}  // namespace nQXVEXOP100
