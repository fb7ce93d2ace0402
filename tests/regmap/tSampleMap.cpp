// Hand-written member of the sample map: a map adds what its tables cannot say in a file of its own.
#include "regmap/tSampleMap.gen.h"

namespace qxtest {

std::uint32_t tSampleMap::countDirty() const {
    std::uint32_t n = 0;
    for (const auto mark : dirty) n += mark;
    return n;
}

}  // namespace qxtest
