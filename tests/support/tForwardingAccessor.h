// A register accessor that hands every access to the accessor it wraps: the base of the test
// accessors that hook, fail or record one kind of access and pass the rest through unchanged.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"

#include <cstdint>

namespace qxtest {

class tForwardingAccessor : public nQXKDX3100::iKDX3BusAccessor {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tForwardingAccessor(nQXKDX3100::iKDX3BusAccessor& inner) : inner_(inner) {}

    std::uint8_t read8(std::uint32_t o, tStatus2* s) override { return inner_.read8(o, s); }
    std::uint16_t read16(std::uint32_t o, tStatus2* s) override { return inner_.read16(o, s); }
    std::uint32_t read32(std::uint32_t o, tStatus2* s) override { return inner_.read32(o, s); }
    std::uint64_t read64(std::uint32_t o, tStatus2* s) override { return inner_.read64(o, s); }
    void write8(std::uint32_t o, std::uint8_t v, tStatus2* s) override { inner_.write8(o, v, s); }
    void write16(std::uint32_t o, std::uint16_t v, tStatus2* s) override { inner_.write16(o, v, s); }
    void write32(std::uint32_t o, std::uint32_t v, tStatus2* s) override { inner_.write32(o, v, s); }
    void write64(std::uint32_t o, std::uint64_t v, tStatus2* s) override { inner_.write64(o, v, s); }
    void runAtomicOperation(nQXKDX3100::iAccessorAtomicOperation& op, tStatus2* s) override {
        inner_.runAtomicOperation(op, s);
    }
    bool lock(tStatus2& s) override { return inner_.lock(s); }
    void unlock(tStatus2& s) override { inner_.unlock(s); }
    std::uint32_t flush() override { return inner_.flush(); }

protected:
    // The refusal a failing test accessor reports for an access: -50400 from "test/accessor", line 1
    // (nothing when the access carries no status).
    static void refuse(tStatus2* s) { tStatus2::_setCode(s, -50400, "qxvexork", "test/accessor", 1, nullptr); }

    nQXKDX3100::iKDX3BusAccessor& inner_;
};

}  // namespace qxtest
