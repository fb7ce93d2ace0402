// A content map as a test sets it up: tables of located items (address, size) per key, the two
// layout areas, the selected layout with the history of its changes, and an armed failure of any one
// call (tOperationFault; operation names are the member names). A key absent from its table reports
// -50003 and leaves address and size 0. It answers as the interface defines for everything else.
#pragma once

#include "source/qxkavp/eeprom/iEEPROMContentMap.h"

#include "support/tOperationFault.h"

#include "qxquarl/status/statusCodes.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qxtest {

// Answers calibration memory lookups from tables a test fills in beforehand, with no memory behind
// them. Nearly every call that takes a status goes through enter(), which offers the call to the
// armed fault and then refuses it if the status is fatal; a refused getter returns 0. The locate
// calls share locate() and the two section calls share section(), and both report a missing key
// into the status. Layout queries pick an area by the value passed in, not by the layout currently
// selected. The tables, areas and counters are public, so a test sets them up and inspects them
// directly.
class tFakeContentMap : public nQXVEXOP100::iEEPROMContentMap {
public:
    struct tLocated {
        std::uint32_t address;
        std::uint32_t size;
    };
    struct tArea {
        std::uint32_t base;
        std::uint32_t size;
    };

    // (item type, side, index, block); the range is recorded, not matched.
    std::map<std::array<std::uint32_t, 4>, tLocated> calibrationItems;
    std::map<std::uint32_t, tLocated> items;
    std::map<std::uint32_t, tLocated> infoItems;
    std::map<std::pair<std::uint32_t, std::uint32_t>, tLocated> tableItems;  // (kind, index)
    std::map<std::uint32_t, tLocated> sections;                              // kind -> (address, size)
    tArea areaA{0, 0};
    tArea areaB{0, 0};
    // A test may assign this directly, but only setLayout adds to layoutHistory, so a starting
    // value set here does not appear there.
    std::uint32_t layout = kLayoutA;
    std::vector<std::uint32_t> layoutHistory;  // every value setLayout stored
    std::uint32_t byteOrder = 1;
    std::uint32_t word = 0;
    std::uint32_t initializations = 0;
    // The caller's pointer from the last locateCalibrationItem call, not a copy of the interval:
    // read through it only while that interval still lives.
    const nQXVEXORLP100::tInterval* lastRange = nullptr;
    tOperationFault fault;

    void initialize(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t, std::uint32_t, nQXHLOG100::tStatus2& status) override {
        if (enter("initialize", status)) ++initializations;
    }
    void readBlock(std::uint8_t*, std::uint32_t, nQXHLOG100::tStatus2& status) override {
        // The buffer is never written; the status is the only result.
        enter("readBlock", status);
    }
    void putPair(std::uint32_t, std::uint32_t, nQXHLOG100::tStatus2& status) override { enter("putPair", status); }
    std::uint32_t getWord(nQXHLOG100::tStatus2& status) override { return enter("getWord", status) ? word : 0; }
    void setLayoutBaseApplied(std::uint32_t applied, nQXHLOG100::tStatus2& status) override {
        if (enter("setLayoutBaseApplied", status)) layoutBaseApplied_ = applied;
    }
    std::uint32_t getLayoutBaseApplied() override { return layoutBaseApplied_; }
    void setLayout(std::uint32_t value, nQXHLOG100::tStatus2& status) override {
        if (!enter("setLayout", status)) return;
        layout = value;
        // Repeated values are kept too: selecting A, A, B leaves three entries, while a refused
        // call leaves none.
        layoutHistory.push_back(value);
    }
    std::uint32_t getLayout() override { return layout; }
    void locateCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                               const nQXVEXORLP100::tInterval* range, std::uint32_t block, std::uint32_t* address,
                               std::uint32_t* size, nQXHLOG100::tStatus2& status) override {
        // Stored ahead of the lookup, so a refused or unmatched call still shows which range was
        // passed.
        lastRange = range;
        locate(calibrationItems, std::array<std::uint32_t, 4>{itemType, side, index, block}, address, size,
               "locateCalibrationItem", status);
    }
    void locateItem(std::uint32_t itemId, std::uint32_t* address, std::uint32_t* size,
                    nQXHLOG100::tStatus2& status) override {
        locate(items, itemId, address, size, "locateItem", status);
    }
    void locateInfoItem(std::uint32_t infoId, std::uint32_t* address, std::uint32_t* size,
                        nQXHLOG100::tStatus2& status) override {
        locate(infoItems, infoId, address, size, "locateInfoItem", status);
    }
    void locateTableItem(std::uint32_t kind, std::uint32_t index, std::uint32_t* address, std::uint32_t* size,
                         nQXHLOG100::tStatus2& status) override {
        locate(tableItems, std::pair{kind, index}, address, size, "locateTableItem", status);
    }
    std::uint32_t layoutBase(std::uint32_t value, nQXHLOG100::tStatus2& status) override {
        return enter("layoutBase", status) ? area(value).base : 0;
    }
    std::uint32_t layoutSize(std::uint32_t value, nQXHLOG100::tStatus2& status) override {
        return enter("layoutSize", status) ? area(value).size : 0;
    }
    std::uint32_t sectionAddress(std::uint32_t kind, nQXHLOG100::tStatus2& status) override {
        return section(kind, "sectionAddress", status).address;
    }
    std::uint32_t sectionSize(std::uint32_t kind, nQXHLOG100::tStatus2& status) override {
        // Address and size come from the same table entry but go by their own operation names, so
        // a fault can hit one and spare the other.
        return section(kind, "sectionSize", status).size;
    }
    std::uint32_t byteOrderType() override { return byteOrder; }
    void getValue(std::uint32_t*, nQXHLOG100::tStatus2& status) override { enter("getValue", status); }
    void notify() override {}
    // Blocks count from 1, so block 1 gives index 0 and block 3 gives index 2. This does not go
    // through enter(), so an armed fault has no effect here.
    std::uint32_t blockIndex(std::uint32_t block, nQXHLOG100::tStatus2&) override { return block - 1; }
    std::uint32_t rangeIndex(const nQXVEXORLP100::tInterval*, nQXHLOG100::tStatus2&) override { return 0; }

private:
    static constexpr nQXQuarl000::tReportSource kSource{"tests/support/tFakeContentMap"};

    bool enter(const char* operation, nQXHLOG100::tStatus2& status) {
        // The order matters: the fault is asked first, so it sees the call even when the status
        // arrives fatal, and a failure it puts in the status is not overwritten by a lookup.
        return !fault.strikes(operation, status, kSource) && status.isNotFatal();
    }
    // Every value other than kLayoutA selects areaB; an unknown layout is not reported.
    const tArea& area(std::uint32_t value) const { return value == kLayoutA ? areaA : areaB; }
    tLocated section(std::uint32_t kind, const char* operation, nQXHLOG100::tStatus2& status) {
        if (!enter(operation, status)) return {0, 0};
        const auto found = sections.find(kind);
        if (found != sections.end()) return found->second;
        // A kind without a section gets a different code from the one locate() reports for a
        // missing item.
        kSource.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, 0);
        return {0, 0};
    }
    template <typename tTable, typename tKey>
    void locate(const tTable& table, const tKey& key, std::uint32_t* address, std::uint32_t* size,
                const char* operation, nQXHLOG100::tStatus2& status) {
        // A refusal returns before the outputs are cleared, so address and size keep what the
        // caller had in them; zeros appear only when the call was let in and the key was missing.
        if (!enter(operation, status)) return;
        *address = 0;
        *size = 0;
        const auto found = table.find(key);
        if (found == table.end()) {
            kSource.report(status, nQXQuarl000::nStatusCode::kOutOfRange, 0);
            return;
        }
        *address = found->second.address;
        *size = found->second.size;
    }

    std::uint32_t layoutBaseApplied_ = 1;
};

}  // namespace qxtest
