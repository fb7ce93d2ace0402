// The integer operations of a data-writer back end that has them as members of the same names:
// each calls the member on a scoped local status of the kind the member takes.
#pragma once

#include "qxquarl/serialization/iDataWriterRefFlyweight.h"

namespace nQXVEXOR100::nQXQuarl000::nInternal {

template <typename tBackEnd> class tDataWriterRefIntegerSlots : public iDataWriterRefFlyweight {
public:
    void writeI8(void* target, std::int8_t value, tStatusRef status) const override {
        callOnBranch(target, &tBackEnd::writeI8, value, status);
    }
    void writeU8(void* target, std::uint8_t value, tStatusRef status) const override {
        callOnBranch(target, &tBackEnd::writeU8, value, status);
    }
    void writeI16(void* target, std::int16_t value, tStatusRef status) const override {
        callOnBranch(target, &tBackEnd::writeI16, value, status);
    }
    void writeU16(void* target, std::uint16_t value, tStatusRef status) const override {
        callOnBranch(target, &tBackEnd::writeU16, value, status);
    }
    void writeI32(void* target, std::int32_t value, tStatusRef status) const override {
        callOnBranch(target, &tBackEnd::writeI32, value, status);
    }
    void writeU32(void* target, std::uint32_t value, tStatusRef status) const override {
        callOnBranch(target, &tBackEnd::writeU32, value, status);
    }
    void writeI64(void* target, std::int64_t value, tStatusRef status) const override {
        callOnBranch(target, &tBackEnd::writeI64, value, status);
    }
    void writeU64(void* target, std::uint64_t value, tStatusRef status) const override {
        callOnBranch(target, &tBackEnd::writeU64, value, status);
    }
};

}  // namespace nQXVEXOR100::nQXQuarl000::nInternal
