// The Tarvel analog-output subsystem on a bound virtual Tarvel board, with the FPGA's own status-push
// memory: what it builds and hands out, the banks and their first strobe, the refused bank layouts,
// the empty subsystem, a calibration read failing at DAC k, and every allocation of its build failed.
#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tFakeContentMap.h"
#include "support/tKDX3BusTest.h"
#include "support/tRecordingEEPROM.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_DACPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_FIFOPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAOSubsystem.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tTarvelAOSubsystem;

const char* const kFile = "source/qxkavp/tarvel/tTarvelAOSubsystem";
constexpr std::uint32_t kGroupControl = 0x2080;

struct tSubsystemDeleter {
    void operator()(tTarvelAOSubsystem* subsystem) const { delete subsystem; }
};
using tOwnedSubsystem = std::unique_ptr<tTarvelAOSubsystem, tSubsystemDeleter>;

// A Tarvel row whose AO record has the given DAC layout.
struct tRow {
    tRow(std::uint32_t dacs, std::uint32_t perBank) : ao(*catalog::tarvelRow().analogOutput) {
        ao.dacCount = dacs;
        ao.dacsPerBank = perBank;
        row.analogOutput = &ao;
    }
    nQXVEXORLP100::tAOCaps ao;
    nQXVEXORLP100::tDeviceCaps row = catalog::quentaRow();
};

class tTarvelAOSubsystemTest : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualTarvelBoard> {
protected:
    tTarvelAOSubsystemTest() : tWiredKDX3BusTestOn(tBoardFamily::kTarvel) {
        for (std::uint32_t i = 0; i < 16; ++i) {
            map_.calibrationItems[{10, 2, i, 0}] = {4 * i, 4};
            const std::uint32_t word = 0xFFFF0000u | static_cast<std::uint16_t>(0x100 * i - 3);
            for (std::uint32_t b = 0; b < 4; ++b) memory_.bytes()[4 * i + b] = std::uint8_t(word >> (8 * b));
        }
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        map_fpga_ = std::make_unique<nQXVEXORLP100::tTarvel>(&fpgaAccessor_, &status);
        endpoint_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&fpgaAccessor_, &status);
        push_.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(true, endpoint_.get(), status));
        table_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        table_->allocate(push_->getTotalBytes(), false, status, 0);
        push_->attach(table_.get(), status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        push_.reset();
        table_.reset();
        endpoint_.reset();
        map_fpga_.reset();
        releaseWiredBoard();
        status_.clear();
        tWiredKDX3BusTestOn::TearDown();
    }
    tOwnedSubsystem build(tStatus2& status, const nQXVEXORLP100::tDeviceCaps* row,
                          nQXVEXOP100::tEEPROM* eeprom = nullptr) {
        return tOwnedSubsystem(new (status) tTarvelAOSubsystem(
            row, bus_, &wired_.ao(), eeprom, &pll_, map_fpga_.get(), push_.get(), endpoint_.get(), status));
    }
    // No group of the FPGA's endpoint is left enabled (bit 0 of its control word).
    bool noGroupEnabled() {
        for (std::uint32_t g = 0; g < 4; ++g)
            if ((board_.board().bar().peek32(qxhw::tTarvelFpga::kWindowOffset + kGroupControl + 4 * g) & 1) != 0)
                return false;
        return true;
    }

    nQXKDX3100::tDrevokKDX3BusAccessor fpgaAccessor_{board_.fpgaWindow(), qxhw::tTarvelFpga::kWindowSize, 0x1C,
                                                     nullptr};
    std::unique_ptr<nQXVEXORLP100::tTarvel> map_fpga_;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> endpoint_;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> push_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> table_;
    nQXKDX3R100::tPLLPrimitive pll_;
    tFakeContentMap map_;
    tRecordingEEPROM memory_{std::vector<std::uint8_t>(64, 0)};
    tStatus2 status_;
    nQXVEXOP100::tEEPROM eeprom_{&map_, &memory_, status_};
};

// 16 DACs at 4 per bank: 4 banks over the FPGA map and the subsystem's wrapper, one strobe of all four
// to strobe 0, after which every DAC outputs its calibration word; channel 0's bank bit 6 in the chip.
TEST_F(tTarvelAOSubsystemTest, SixteenDACsInBanksOfFour) {
    tRow row(16, 4);
    tStatus2 status;
    auto s = build(status, &row.row, &eeprom_);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_EQ(s->getBankCount(), 4u);
    EXPECT_EQ(board_.fpga().strobeWrites(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0xF}}));
    for (std::uint32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        auto* dac = static_cast<nQXVEXOP100::tTarvelAO_DACPrimitive*>(s->getDAC(i, status));
        ASSERT_NE(dac, nullptr);
        EXPECT_EQ(dac->getChannel(), i);
        EXPECT_EQ(board_.fpga().output(i), static_cast<std::uint16_t>(0x100 * i - 3));
    }
    for (std::uint32_t j = 0; j < 4; ++j) {
        auto* bank = s->getAOBankPrimitive(j, status);
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->getBank(), j);
        EXPECT_EQ(bank->getRegisterMap(status), map_fpga_.get());
    }
    EXPECT_EQ(s->getAOBankPrimitive(4, status), nullptr);
    expectReport(status, -50150, kFile, 121);
    tStatus2 clean;
    EXPECT_EQ(bus_->getAO(0, clean)->AO_Config_Bank_t[0].shadow >> 6 & 1, 1u);
    EXPECT_NE(s->getTarvelHWTSPController(), nullptr);
    EXPECT_EQ(s->getHWTSPController(), nullptr);
    EXPECT_EQ(s->getTarvelFIFO()->getChipFifo(), s->getChipFIFO());
    EXPECT_NE(s->getHardwareEventNotifier(), nullptr);
    EXPECT_TRUE(noGroupEnabled());
    s.reset();
    EXPECT_EQ(pll_.observerCount(), 0u);
}

// On an error status the subsystem hands out no DAC and no bank, and the incoming code stays.
TEST_F(tTarvelAOSubsystemTest, AnIncomingErrorGetsNoDACOrBank) {
    tRow row(16, 4);
    tStatus2 status;
    auto s = build(status, &row.row, &eeprom_);
    ASSERT_EQ(status.getCode(), 0);
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(s->getDAC(0, failed), nullptr);
    EXPECT_EQ(s->getAOBankPrimitive(0, failed), nullptr);
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

// No bank at all, more than the FPGA's 16, or 0 DACs per bank: refused before any bank; the DACs stay.
TEST_F(tTarvelAOSubsystemTest, BankLayoutsWithoutRegistersAreRefused) {
    const struct { std::uint32_t dacs, perBank; } layouts[] = {{16, 0}, {3, 4}, {34, 2}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(testing::Message() << l.dacs << " / " << l.perBank);
        tRow row(l.dacs, l.perBank);
        tStatus2 status;
        auto s = build(status, &row.row);
        expectReport(status, -50150, kFile, 104);
        EXPECT_EQ(s->getBankCount(), 0u);
        EXPECT_EQ(s->getDACs()->getCount(), l.dacs);
        EXPECT_TRUE(board_.fpga().strobeWrites().empty());
    }
}

// A row without analog output builds nothing (no timing controller, so no event notifier); a failing
// calibration read at DAC k stops before it.
TEST_F(tTarvelAOSubsystemTest, EmptySubsystemAndCalibrationFailure) {
    {
        nQXVEXORLP100::tDeviceCaps row = catalog::quentaRow();
        row.analogOutput = nullptr;
        tStatus2 status;
        auto s = build(status, &row);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(s->getTimingController(), nullptr);
        EXPECT_EQ(s->getStatusPushWrapper(), nullptr);
        EXPECT_EQ(s->getHardwareEventNotifier(), nullptr);
        EXPECT_EQ(s->getDAC(0, status), nullptr);
        expectReport(status, -50150, kFile, 91);
    }
    for (const std::uint32_t k : {0u, 5u}) {
        SCOPED_TRACE(k);
        const auto saved = map_.calibrationItems;
        map_.calibrationItems.erase({10, 2, k, 0});
        tRow row(16, 4);
        tStatus2 status;
        auto s = build(status, &row.row, &eeprom_);
        EXPECT_EQ(status.getCode(), -50003);
        tStatus2 clean;
        for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(s->getDAC(i, clean) != nullptr, i < k) << i;
        EXPECT_EQ(s->getBankCount(), 0u);
        map_.calibrationItems = saved;
    }
}

// Without the catalog row, the bus or the FPGA map nothing is built (the fixture sees nothing leak).
TEST_F(tTarvelAOSubsystemTest, WithoutRowBusOrFPGAMapNothingIsBuilt) {
    tRow row(16, 4);
    struct tCase {
        const char* name;
        const nQXVEXORLP100::tDeviceCaps* row;
        nQXKDX3100::tDrevokKDX3Bus* bus;
        nQXVEXORLP100::tTarvel* map;
    };
    const tCase cases[] = {{"no row", nullptr, bus_, map_fpga_.get()},
                           {"no bus", &row.row, nullptr, map_fpga_.get()},
                           {"no FPGA map", &row.row, bus_, nullptr}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tOwnedSubsystem s(new (status) tTarvelAOSubsystem(c.row, c.bus, &wired_.ao(), &eeprom_, &pll_, c.map,
                                                          push_.get(), endpoint_.get(), status));
        ASSERT_NE(s, nullptr);
        expectReport(status, -50004, kFile, 52);
        EXPECT_EQ(s->getTimingController(), nullptr);
        EXPECT_EQ(s->getStatusPushWrapper(), nullptr);
        EXPECT_EQ(s->getBankCount(), 0u);
    }
}

// A status-push wrapper without its manager or the endpoint map reports -50004 and is not kept: the
// subsystem stops there and hands out no wrapper and no timing controller.
TEST_F(tTarvelAOSubsystemTest, AWrapperThatReportedIsNotKept) {
    tRow row(16, 4);
    struct tCase {
        const char* name;
        nQXKDX3100::tStatusPushMemoryManager* manager;
        nQXKDX3100::tKdxEndpointRegMap* endpoint;
    };
    const tCase cases[] = {{"no manager", nullptr, endpoint_.get()}, {"no endpoint map", push_.get(), nullptr}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tOwnedSubsystem s(new (status) tTarvelAOSubsystem(&row.row, bus_, &wired_.ao(), &eeprom_, &pll_,
                                                          map_fpga_.get(), c.manager, c.endpoint, status));
        ASSERT_NE(s, nullptr);
        expectReport(status, -50004, "qxkavp/tRefCountingStatusPushMemManagerWrapper", 61);
        EXPECT_EQ(s->getStatusPushWrapper(), nullptr);
        EXPECT_EQ(s->getTimingController(), nullptr);
        EXPECT_EQ(s->getBankCount(), 0u);
    }
}

// Each allocation of the build failed in turn: nothing leaks, no group is left enabled, the PLL keeps
// no observer. The subsystem, its platform objects and bank table, and each Tarvel part it builds
// report their own shortage at their own line.
TEST_F(tTarvelAOSubsystemTest, EveryAllocationFailureLeavesNothingBehind) {
    tRow row(8, 4);
    std::size_t struck = 0;
    std::vector<tReport> reports;
    for (tAllocationFaultWalk walk(300); walk.next();) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        {
            tStatus2 status;
            auto s = build(status, &row.row, &eeprom_);
            if (!walk.struck()) {
                EXPECT_EQ(status.getCode(), 0);
                break;
            }
            ++struck;
            EXPECT_TRUE(status.isFatal());
            reports.push_back(reportOf(status));
        }
        EXPECT_EQ(pll_.observerCount(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live);
        EXPECT_TRUE(noGroupEnabled());
    }
    EXPECT_GT(struck, 10u);
    const tReport owned[] = {
        {-50352, kFile, 40},
        {-50352, kFile, 61},
        {-50352, kFile, 110},
        {-50352, "source/qxkavp/tarvel/tAOBankPrimitive", 24},
        {-50352, "source/qxkavp/tarvel/tTarvelAO_DACPrimitive", 22},
        {-50352, "source/qxkavp/tarvel/tTarvelAO_FIFOPrimitive", 40},
        {-50352, "source/qxkavp/tarvel/tTarvelStatusPushHelper", 24},
    };
    for (const tReport& report : owned)
        EXPECT_NE(std::find(reports.begin(), reports.end(), report), reports.end()) << report;
}

}  // namespace
}  // namespace qxtest
