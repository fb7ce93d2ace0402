// One row of a generated register name table (regmapgen --names): a register's offset in its map's
// window, width in bytes, element count and stride for arrays (0 for a single register), whether it
// is read and written, and its name.
#pragma once

#include <cstdint>

namespace qxregnames {

struct tRegisterName {
    std::uint32_t offset;
    std::uint32_t width;
    std::uint32_t elements;
    std::uint32_t stride;
    bool readable;
    bool writable;
    const char* name;
};

}  // namespace qxregnames
