// The integer operations of a data-reader back end that has them as members of the same names:
// each calls the member on a scoped local status of the kind the member takes.
#pragma once

#include "qxquarl/serialization/iDataReaderRefFlyweight.h"

namespace nQXVEXOR100::nQXQuarl000::nInternal {

template <typename tBackEnd> class tDataReaderRefIntegerSlots : public iDataReaderRefFlyweight {
public:
    std::int8_t readI8(void* target, tStatusRef status) const override {
        return callOnBranch(target, &tBackEnd::readI8, status);
    }
    std::uint8_t readU8(void* target, tStatusRef status) const override {
        return callOnBranch(target, &tBackEnd::readU8, status);
    }
    std::int16_t readI16(void* target, tStatusRef status) const override {
        return callOnBranch(target, &tBackEnd::readI16, status);
    }
    std::uint16_t readU16(void* target, tStatusRef status) const override {
        return callOnBranch(target, &tBackEnd::readU16, status);
    }
    std::int32_t readI32(void* target, tStatusRef status) const override {
        return callOnBranch(target, &tBackEnd::readI32, status);
    }
    std::uint32_t readU32(void* target, tStatusRef status) const override {
        return callOnBranch(target, &tBackEnd::readU32, status);
    }
    std::int64_t readI64(void* target, tStatusRef status) const override {
        return callOnBranch(target, &tBackEnd::readI64, status);
    }
    std::uint64_t readU64(void* target, tStatusRef status) const override {
        return callOnBranch(target, &tBackEnd::readU64, status);
    }
};

}  // namespace nQXVEXOR100::nQXQuarl000::nInternal
