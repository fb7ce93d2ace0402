// A sample map over a register file of the test bench, with the access log expressed in offsets of
// the map's window.
#pragma once

#include "support/tBenchTest.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "regmap/tSampleMap.gen.h"

#include <qx/bench/testbench.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace qxtest {

// One access as a test writes it: read or write, window offset, width in bytes, value.
struct tAt {
    qxbench::tAccess::tKind kind;
    std::uint32_t offset;
    std::uint8_t width;
    std::uint64_t value;
    bool operator==(const tAt&) const = default;
};
inline tAt rd(std::uint32_t offset, std::uint8_t width, std::uint64_t value) {
    return {qxbench::tAccess::kRead, offset, width, value};
}
inline tAt wr(std::uint32_t offset, std::uint8_t width, std::uint64_t value) {
    return {qxbench::tAccess::kWrite, offset, width, value};
}
inline std::ostream& operator<<(std::ostream& out, const tAt& a) {
    return out << (a.kind == qxbench::tAccess::kRead ? "read" : "write") << int(8 * a.width) << " 0x" << std::hex
               << a.offset << " = 0x" << a.value << std::dec;
}

class tWindowTest : public tBenchTest {
protected:
    explicit tWindowTest(std::size_t size) : file_(size, "map window") {}

    void startLog() { qxbench::startAccessLog(); }
    std::vector<tAt> log() {
        std::vector<tAt> out;
        const auto base = reinterpret_cast<std::uintptr_t>(file_.base());
        for (const auto& a : qxbench::stopAccessLog())
            out.push_back({a.kind, static_cast<std::uint32_t>(a.address - base), a.width, a.value});
        return out;
    }

    qxbench::tRegisterFile file_;
};

class tSampleMapTest : public tWindowTest {
protected:
    static constexpr std::uint32_t kWindow = 0x50;
    tSampleMapTest() : tWindowTest(kWindow), accessor_(file_.base(), kWindow, 0x04, nullptr) {}

    // Builds the map (reset reads the hardware of its read-reset registers).
    tSampleMap& build(nQXHLOG100::tStatus2* status = nullptr) {
        map_ = std::make_unique<tSampleMap>(&accessor_, status);
        return *map_;
    }
    // Writes every writable shadowed register once, so that all of them are clean (a shadow-only
    // identifier has nothing to write: its mark is cleared).
    void settle(tSampleMap& m) {
        for (nQXKDX3100::nRegisterMap::tRegister<true>* r : m.reg)
            if (r != nullptr && r->isWritable()) r->flush(nullptr, false);
        m.dirty[tSampleMap::kKeepOnly_Register] = 0;
        m.Timer.TimerCommand_Register.flush(nullptr, false);
    }

    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
    std::unique_ptr<tSampleMap> map_;
};

}  // namespace qxtest
