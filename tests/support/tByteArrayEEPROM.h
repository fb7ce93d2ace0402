// A calibration memory over a byte array, for the format readers: direct and cached reads reach the
// same bytes (the cached ones counted apart), a transfer that passes the end reports -50007 and
// touches nothing, writes store. Records the highest byte a transfer reached.
#pragma once

#include "source/qxkavp/kdx3/eeprom/iBaseEEPROM.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace qxtest {

class tByteArrayEEPROM : public nQXVEXOP100::iBaseEEPROM {
public:
    explicit tByteArrayEEPROM(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    void readDirect(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                    std::uint32_t) override {
        ++directReads;
        transfer(address, length, status, [&] { std::memcpy(buffer, bytes_.data() + address, length); });
    }
    void writeDirect(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                     nQXHLOG100::tStatus2& status, std::uint32_t) override {
        transfer(address, length, status, [&] { std::memcpy(bytes_.data() + address, data, length); });
    }
    void readCached(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                    std::uint32_t) override {
        ++cachedReads;
        transfer(address, length, status, [&] { std::memcpy(buffer, bytes_.data() + address, length); });
    }
    void writeCached(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                     nQXHLOG100::tStatus2& status, std::uint32_t) override {
        transfer(address, length, status, [&] { std::memcpy(bytes_.data() + address, data, length); });
    }
    void load(nQXHLOG100::tStatus2&) override {}
    void commit(nQXHLOG100::tStatus2&) override {}
    void open(nQXHLOG100::tStatus2&) override {}
    void enableWrites(nQXHLOG100::tStatus2&) override {}
    void close(nQXHLOG100::tStatus2&) override {}
    std::uint32_t getMemorySize() const override { return static_cast<std::uint32_t>(bytes_.size()); }

    std::vector<std::uint8_t>& bytes() { return bytes_; }

    int directReads = 0;
    int cachedReads = 0;
    // One past the highest byte a transfer reached (0 before any).
    std::uint64_t reachedEnd = 0;

private:
    template <typename tCopy>
    void transfer(std::uint32_t address, std::uint32_t length, nQXHLOG100::tStatus2& status, tCopy copy) {
        if (status.isFatal()) return;
        constexpr nQXQuarl000::tReportSource kSource("tests/support/tByteArrayEEPROM");
        if (std::uint64_t{address} + length > bytes_.size()) {
            kSource.report(status, nQXQuarl000::nStatusCode::kRegionOutOfBounds, 1);
            return;
        }
        if (length == 0) return;
        copy();
        if (std::uint64_t{address} + length > reachedEnd) reachedEnd = std::uint64_t{address} + length;
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace qxtest
