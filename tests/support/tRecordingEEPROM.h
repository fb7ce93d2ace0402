// A byte-array calibration memory that records every transfer and commit: the log of transfers
// (kind, address, length), a copy of the bytes at each commit, and an armed failure of any one call
// (tOperationFault, which counts every call, even on a failed status; the operation names are the
// member names). A status already holding an error makes every operation return at once, as a
// memory does.
#pragma once

#include "support/tByteArrayEEPROM.h"
#include "support/tOperationFault.h"

#include <cstdint>
#include <vector>

namespace qxtest {

class tRecordingEEPROM : public tByteArrayEEPROM {
public:
    struct tTransfer {
        char kind;  // 'r' read direct, 'w' write direct, 'R' read cached, 'W' write cached
        std::uint32_t address;
        std::uint32_t length;
        bool operator==(const tTransfer&) const = default;
    };

    using tByteArrayEEPROM::tByteArrayEEPROM;

    void readDirect(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                    std::uint32_t byteOrder) override {
        if (enter("readDirect", 'r', address, length, byteOrder, status))
            tByteArrayEEPROM::readDirect(address, length, buffer, status, byteOrder);
    }
    void writeDirect(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                     nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) override {
        if (enter("writeDirect", 'w', address, length, byteOrder, status))
            tByteArrayEEPROM::writeDirect(address, length, data, status, byteOrder);
    }
    void readCached(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                    std::uint32_t byteOrder) override {
        if (enter("readCached", 'R', address, length, byteOrder, status))
            tByteArrayEEPROM::readCached(address, length, buffer, status, byteOrder);
    }
    void writeCached(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                     nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) override {
        if (enter("writeCached", 'W', address, length, byteOrder, status))
            tByteArrayEEPROM::writeCached(address, length, data, status, byteOrder);
    }
    void commit(nQXHLOG100::tStatus2& status) override {
        if (fault.strikes("commit", status, kSource) || status.isFatal()) return;
        commits.push_back(bytes());
    }
    void load(nQXHLOG100::tStatus2& status) override { access("load", status); }
    void open(nQXHLOG100::tStatus2& status) override { access("open", status); }
    void enableWrites(nQXHLOG100::tStatus2& status) override { access("enableWrites", status); }
    void close(nQXHLOG100::tStatus2& status) override { access("close", status); }

    std::vector<tTransfer> transfers;
    // The bytes as each commit found them.
    std::vector<std::vector<std::uint8_t>> commits;
    // The access-control calls that went through, in order.
    std::vector<std::string> accesses;
    // The byte-order type of the last transfer.
    std::uint32_t lastByteOrder = 0;
    tOperationFault fault;

private:
    static constexpr nQXQuarl000::tReportSource kSource{"tests/support/tRecordingEEPROM"};

    bool enter(const char* operation, char kind, std::uint32_t address, std::uint32_t length, std::uint32_t byteOrder,
               nQXHLOG100::tStatus2& status) {
        if (fault.strikes(operation, status, kSource) || status.isFatal()) return false;
        transfers.push_back({kind, address, length});
        lastByteOrder = byteOrder;
        return true;
    }
    void access(const char* operation, nQXHLOG100::tStatus2& status) {
        if (fault.strikes(operation, status, kSource) || status.isFatal()) return;
        accesses.emplace_back(operation);
    }
};

}  // namespace qxtest
