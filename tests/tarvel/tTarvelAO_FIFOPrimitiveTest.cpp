// The Tarvel sample FIFO over a bound virtual board's AO block (the chip FIFO that paces) and a
// virtual Tarvel FPGA: the state bits, the clear and its zero fill, writes to the FPGA port, the
// channel order with and without FIFO use (and its bound), the FIFO mode strobes, the latched count
// against the order, and forgetCleared handing every channel its last value again.
#include "tarvel/tTarvelFpgaWindow.h"

#include "support/makeFailed.h"
#include "support/tForwardingAccessor.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_FIFOPrimitive.h"

#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AO_FIFOPrimitive;
using nQXVEXOP100::tKDX3AOTranslator;
using nQXVEXOP100::tTarvelAO_FIFOPrimitive;

constexpr std::uint64_t kAOBlock = 0x400;
constexpr std::uint64_t kAOWindow = 0xAC;
constexpr std::uint64_t kChipFIFOData = 0x58;
constexpr std::uint64_t kChipOrderData = 0x40;
constexpr std::uint64_t kChipReset = 0x70 + 0x34;

constexpr std::uint64_t kFifoStatus = 0x10;
constexpr std::uint64_t kReset = 0x14;
constexpr std::uint64_t kOrder = 0x18;
constexpr std::uint64_t kFlush = 0x1C;
constexpr std::uint64_t kPort = 0x4000;
constexpr std::uint64_t dac(std::uint32_t channel) { return 0x30 + 4 * channel; }

const char* const kFile = "source/qxkavp/tarvel/tTarvelAO_FIFOPrimitive";
const char* const kBaseFile = "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive";

// The FPGA's accessor, failing every 32-bit write at one offset with -50400.
class tFailingWrite32 : public tForwardingAccessor {
public:
    tFailingWrite32(nQXKDX3100::iKDX3BusAccessor& inner, std::uint32_t offset)
        : tForwardingAccessor(inner), offset_(offset) {}
    void write32(std::uint32_t o, std::uint32_t v, tStatus2* s) override {
        if (o == offset_) {
            refuse(s);
            return;
        }
        inner_.write32(o, v, s);
    }

private:
    std::uint32_t offset_;
};

class tTarvelFIFO : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        helper_ = bus_->getAOHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
        translator_ = std::make_unique<tKDX3AOTranslator>(helper_);
        chip_ = std::make_unique<tKDX3AO_FIFOPrimitive>(&helper_->outTimer, translator_.get(), &wired_.ao(), status);
        chip_->setSettingsPointer(&chipSettings_, status);
        fifo_.reset(new (status) tTarvelAO_FIFOPrimitive(&helper_->outTimer, translator_.get(), &wired_.ao(),
                                                         chip_.get(), &fpga_.map(), status));
        fifo_->setSettingsPointer(&settings_, status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::startAccessLog();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        settings_ = nQXVEXOR100::tOutputTimingControllerConfig();
        fifo_.reset();
        chip_.reset();
        translator_.reset();
        tWiredKDX3BusTest::TearDown();
    }
    void setOrder(std::initializer_list<std::uint32_t> channels) {
        settings_.channelOrder = nQXVEXOR100::tRecordVector<std::uint32_t>();
        for (const std::uint32_t c : channels) ASSERT_TRUE(settings_.channelOrder.append(c));
    }
    // The log since the last take: the FPGA's accesses and the chip AO block's writes.
    void take() {
        const std::vector<qxbench::tAccess> log = qxbench::takeAccessLog();
        fpgaLog = fpga_.in(log);
        chipWrites.clear();
        for (const tRegisterAccess& a : accessesIn(log, board_.kdx3(kAOBlock), kAOWindow))
            if (a.kind == qxbench::tAccess::kWrite) chipWrites.push_back(a);
    }

    nQXKDX3100::tKDX3AOHelper* helper_ = nullptr;
    std::unique_ptr<tKDX3AOTranslator> translator_;
    tTarvelFpgaWindow fpga_;
    std::unique_ptr<tKDX3AO_FIFOPrimitive> chip_;
    std::unique_ptr<tTarvelAO_FIFOPrimitive> fifo_;
    nQXVEXOR100::tOutputTimingControllerConfig chipSettings_;
    nQXVEXOR100::tOutputTimingControllerConfig settings_;
    tAccessLog fpgaLog;
    tAccessLog chipWrites;
};

tAccessLog repeated(std::size_t n, const tRegisterAccess& access) { return tAccessLog(n, access); }
tAccessLog operator+(tAccessLog a, const tAccessLog& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Bit 20 is state 1 (the FPGA sets it while its FIFO is empty), bit 22 full, bit 21 state 2, each
// read afresh from the FPGA's status.
TEST_F(tTarvelFIFO, TheStateBitsAreFifoStatusBits20To22) {
    tStatus2 status;
    EXPECT_TRUE(fifo_->isFIFOState1(status));
    EXPECT_FALSE(fifo_->isFIFOFull(status));
    const std::uint16_t sample = 7;
    fifo_->write(&sample, 2, status);  // no longer empty: the test's bits alone
    struct tCase {
        std::uint32_t bits;
        bool state1, full, state2;
    };
    const tCase cases[] = {{0, false, false, false},       {1u << 20, true, false, false},
                           {1u << 22, false, true, false}, {1u << 21, false, false, true},
                           {7u << 20, true, true, true},   {(1u << 23) | (1u << 18), false, false, false}};
    take();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.bits);
        fpga_.fpga().setFifoStatus(c.bits);
        EXPECT_EQ(fifo_->isFIFOState1(status), c.state1);
        EXPECT_EQ(fifo_->isFIFOFull(status), c.full);
        EXPECT_EQ(fifo_->isFIFOState2(status), c.state2);
        EXPECT_EQ(status.getCode(), 0);
    }
    take();
    EXPECT_EQ(fpgaLog.size(), 3 * std::size(cases));
    EXPECT_FALSE(fifo_->readStatusBit17(status));
    expectReport(status, -50256, kFile, 294);
}

// The clear writes bit 24 and marks the FIFO cleared; in state 1 the 65 zeros to the FPGA and then
// the chip's 16 come first. clearIfNeeded clears once, and again after forgetCleared.
TEST_F(tTarvelFIFO, TheClearFillsInState1ThenWritesBit24) {
    tStatus2 status;
    const std::uint16_t sample = 7;
    fifo_->write(&sample, 2, status);
    take();
    fifo_->clear(status);
    take();
    EXPECT_EQ(fpgaLog, (tAccessLog{rd(kFifoStatus, 4, 1), wr(kFifoStatus, 4, 0x1000000)}));
    EXPECT_TRUE(chipWrites.empty());
    EXPECT_TRUE(fifo_->isCleared());
    EXPECT_TRUE(fpga_.fpga().fifoSamples().empty());
    fifo_->clearIfNeeded(status);
    take();
    EXPECT_TRUE(fpgaLog.empty());

    fifo_->forgetCleared(status);  // the FIFO is empty now: state 1
    EXPECT_FALSE(fifo_->isCleared());
    take();
    fifo_->clearIfNeeded(status);
    take();
    tAccessLog expected{rd(kFifoStatus, 4, 0x100000)};
    for (int i = 0; i < 65; ++i) expected = expected + tAccessLog{wr(kPort, 2, 0), rd(kFlush, 4, i + 1)};
    expected.push_back(wr(kFifoStatus, 4, 0x1000000));
    EXPECT_EQ(fpgaLog, expected);
    EXPECT_EQ(chipWrites, repeated(16, wr(kChipFIFOData, 2, 0)));
    EXPECT_EQ(fpga_.fpga().fifoStatusWrites(), (std::vector<std::uint32_t>{0x1000000, 0x1000000}));
    EXPECT_TRUE(fifo_->isCleared());
    EXPECT_EQ(status.getCode(), 0);
}

// Each sample is one 16-bit write at the port, then one flush; 0 bytes flush only and answer 0.
TEST_F(tTarvelFIFO, WritesGoToTheFpgaPortWithOneFlush) {
    const std::uint16_t samples[] = {0x1234, 0x8000, 0xFFFF};
    tStatus2 status;
    EXPECT_EQ(fifo_->write(samples, 6, status), 6u);
    EXPECT_EQ(fifo_->write(samples, 0, status), 0u);
    EXPECT_EQ(fifo_->write(samples, 3, status), 2u);  // the odd byte is not read
    take();
    EXPECT_EQ(fpgaLog, (tAccessLog{wr(kPort, 2, 0x1234), wr(kPort, 2, 0x8000), wr(kPort, 2, 0xFFFF), rd(kFlush, 4, 3),
                                   rd(kFlush, 4, 3), wr(kPort, 2, 0x1234), rd(kFlush, 4, 4)}));
    EXPECT_TRUE(chipWrites.empty());
    EXPECT_EQ(status.getCode(), 0);
}

// The golden sequence: with field 15 on, the chip first takes a one-channel order, its clear and two
// zeros; then the FPGA takes 8, 2, one forced write per entry and 4, each followed by a flush. With
// field 15 off the chip is not touched.
TEST_F(tTarvelFIFO, TheChannelOrderGoesToTheFpgaBetweenItsStrobes) {
    for (const std::uint32_t fifoUse : {1u, 0u}) {
        SCOPED_TRACE(fifoUse);
        settings_.fifoStartMode = fifoUse;
        setOrder({5, 5, 63, 0});
        take();
        tStatus2 status;
        fifo_->programChannelOrder(status);
        take();
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(fpga_.fpga().order(), (std::vector<std::uint32_t>{5, 5, 63, 0}));
        EXPECT_EQ(fpgaLog, (tAccessLog{wr(kReset, 4, 8), rd(kFlush, 4, 0), wr(kReset, 4, 2), rd(kFlush, 4, 0),
                                       wr(kOrder, 4, 5), wr(kOrder, 4, 5), wr(kOrder, 4, 63), wr(kOrder, 4, 0),
                                       rd(kFlush, 4, 0), wr(kReset, 4, 4), rd(kFlush, 4, 0)}));
        if (fifoUse != 0) {
            ASSERT_GE(chipWrites.size(), 3u);
            const tAccessLog tail(chipWrites.end() - 3, chipWrites.end());
            EXPECT_EQ(tail, (tAccessLog{wr(kChipReset, 2, 8), wr(kChipFIFOData, 2, 0), wr(kChipFIFOData, 2, 0)}));
            // The chip's order holds channel 0 alone: one data word, before the clear.
            std::size_t orderWrites = 0;
            for (const tRegisterAccess& a : chipWrites) orderWrites += a.offset == kChipOrderData ? 1 : 0;
            EXPECT_EQ(orderWrites, 1u);
            EXPECT_TRUE(chip_->isCleared());
        } else {
            EXPECT_TRUE(chipWrites.empty());
        }
    }
}

// With FIFO use on, the chip's pacing needs both the AO translator's helper and the chip FIFO: either
// missing is -50004 before anything is written.
TEST_F(tTarvelFIFO, AChannelOrderWithFifoUseWithoutTheChipsPartsWritesNothing) {
    tKDX3AOTranslator noHelper(nullptr);
    struct tCase {
        const char* name;
        tKDX3AOTranslator* translator;
        tKDX3AO_FIFOPrimitive* chip;
    };
    for (const tCase& c : {tCase{"no chip FIFO", translator_.get(), nullptr},
                           tCase{"a translator without its helper", &noHelper, chip_.get()},
                           tCase{"no translator", nullptr, chip_.get()}}) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        std::unique_ptr<tTarvelAO_FIFOPrimitive> fifo(new (status) tTarvelAO_FIFOPrimitive(
            &helper_->outTimer, c.translator, &wired_.ao(), c.chip, &fpga_.map(), status));
        fifo->setSettingsPointer(&settings_, status);
        ASSERT_EQ(status.getCode(), 0);
        settings_.fifoStartMode = 1;
        setOrder({5});
        take();
        fifo->programChannelOrder(status);
        take();
        expectReport(status, -50004, kFile, 176);
        EXPECT_TRUE(fpgaLog.empty());
        EXPECT_TRUE(chipWrites.empty());
    }
}

// An entry naming a channel beyond the FPGA's 64 is refused before anything is written (the order
// and forgetCleared would reach past the DAC registers); a failed order vector likewise.
TEST_F(tTarvelFIFO, AnOrderEntryOf64OrMoreIsRefusedBeforeAnyWrite) {
    settings_.fifoStartMode = 1;
    setOrder({3, 64});
    take();
    tStatus2 status;
    fifo_->programChannelOrder(status);
    take();
    expectReport(status, -50150, kFile, 128);
    EXPECT_TRUE(fpgaLog.empty());
    EXPECT_TRUE(chipWrites.empty());

    tStatus2 forget;
    fifo_->forgetCleared(forget);
    take();
    expectReport(forget, -50150, kFile, 128);
    EXPECT_EQ(fpgaLog, (tAccessLog{wr(kReset, 4, 0)}));  // only the strobe before the entries
}

// Without the FPGA's map every operation is -50004 at line 62 and answers nothing; the FIFO mode
// without the chip's out-timer is -50004 at the chip FIFO's line 64; samples without data are -50150
// at line 81; an order vector that failed to allocate is -50352 at line 121. None of them writes
// anything.
TEST_F(tTarvelFIFO, WhatTheFIFOLacksIsReportedAtItsLine) {
    tStatus2 unused;
    tTarvelAO_FIFOPrimitive noMap(&helper_->outTimer, translator_.get(), &wired_.ao(), chip_.get(), nullptr, unused);
    noMap.setSettingsPointer(&settings_, unused);
    nQXKDX3100::tKDX3OutTimerHelper timerless(nullptr);
    tTarvelAO_FIFOPrimitive noTimer(&timerless, translator_.get(), &wired_.ao(), chip_.get(), &fpga_.map(), unused);
    noTimer.setSettingsPointer(&settings_, unused);
    ASSERT_EQ(unused.getCode(), 0);
    const std::uint16_t sample = 7;
    struct tCase {
        const char* name;
        std::function<std::uint32_t(tStatus2&)> call;
        tReport report;
    };
    const auto failOrder = [this] {
        settings_.channelOrder = nQXVEXOR100::tRecordVector<std::uint32_t>();
        settings_.channelOrder.reserve(SIZE_MAX);
        ASSERT_TRUE(settings_.channelOrder.allocationFailed());
    };
    const tCase cases[] = {
        {"write", [&](tStatus2& s) { return noMap.write(&sample, 2, s); }, {-50004, kFile, 62}},
        {"full", [&](tStatus2& s) { return std::uint32_t{noMap.isFIFOFull(s)}; }, {-50004, kFile, 62}},
        {"bit 26", [&](tStatus2& s) { return std::uint32_t{noMap.readStatusBit26(s)}; }, {-50004, kFile, 62}},
        {"clear", [&](tStatus2& s) { return noMap.clear(s), 0u; }, {-50004, kFile, 62}},
        {"order", [&](tStatus2& s) { return noMap.programChannelOrder(s), 0u; }, {-50004, kFile, 62}},
        {"forget", [&](tStatus2& s) { return noMap.forgetCleared(s), 0u; }, {-50004, kFile, 62}},
        {"mode", [&](tStatus2& s) { return noMap.programFIFOMode(s), 0u; }, {-50004, kFile, 62}},
        {"mode without a timer",
         [&](tStatus2& s) { return noTimer.programFIFOMode(s), 0u; },
         {-50004, "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive", 64}},
        {"no data", [&](tStatus2& s) { return fifo_->write(nullptr, 2, s); }, {-50150, kFile, 81}},
        {"failed order, bit 26",
         [&](tStatus2& s) { return failOrder(), std::uint32_t{fifo_->readStatusBit26(s)}; },
         {-50352, kFile, 121}},
        {"failed order, order",
         [&](tStatus2& s) { return failOrder(), fifo_->programChannelOrder(s), 0u; },
         {-50352, kFile, 121}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        take();
        tStatus2 status;
        EXPECT_EQ(c.call(status), 0u);
        EXPECT_EQ(reportOf(status), c.report);
        take();
        EXPECT_TRUE(std::none_of(fpgaLog.begin(), fpgaLog.end(),
                                 [](const tRegisterAccess& a) { return a.kind == qxbench::tAccess::kWrite; }));
        EXPECT_TRUE(chipWrites.empty());
    }
}

// Without settings the order and forgetCleared are -50004 at the base's line and write nothing; the
// cleared mark stays as it was.
TEST_F(tTarvelFIFO, WithoutSettingsTheOrderAndForgetClearedWriteNothing) {
    tStatus2 unused;
    tTarvelAO_FIFOPrimitive bare(&helper_->outTimer, translator_.get(), &wired_.ao(), chip_.get(), &fpga_.map(),
                                 unused);
    bare.clear(unused);
    ASSERT_EQ(unused.getCode(), 0);
    ASSERT_TRUE(bare.isCleared());
    const struct {
        const char* name;
        std::function<void(tStatus2&)> call;
    } cases[] = {{"order", [&](tStatus2& s) { bare.programChannelOrder(s); }},
                 {"forget", [&](tStatus2& s) { bare.forgetCleared(s); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        take();
        tStatus2 status;
        c.call(status);
        take();
        expectReport(status, -50004, kBaseFile, 88);
        EXPECT_TRUE(fpgaLog.empty());
        EXPECT_TRUE(chipWrites.empty());
        EXPECT_TRUE(bare.isCleared());
    }
}

// On a status that already holds an error no operation touches the FPGA or the chip, the error stays
// and the cleared mark keeps its state.
TEST_F(tTarvelFIFO, AnIncomingErrorTouchesNothing) {
    settings_.fifoStartMode = 1;
    setOrder({5, 0});
    tStatus2 status;
    fifo_->clear(status);
    ASSERT_TRUE(fifo_->isCleared());
    const std::uint16_t sample = 7;
    const struct {
        const char* name;
        std::function<std::uint32_t(tStatus2&)> call;
    } cases[] = {
        {"write", [&](tStatus2& s) { return fifo_->write(&sample, 2, s); }},
        {"state 1", [&](tStatus2& s) { return std::uint32_t{fifo_->isFIFOState1(s)}; }},
        {"bit 26", [&](tStatus2& s) { return std::uint32_t{fifo_->readStatusBit26(s)}; }},
        {"clear", [&](tStatus2& s) { return fifo_->clear(s), 0u; }},
        {"order", [&](tStatus2& s) { return fifo_->programChannelOrder(s), 0u; }},
        {"mode", [&](tStatus2& s) { return fifo_->programFIFOMode(s), 0u; }},
        {"forget", [&](tStatus2& s) { return fifo_->forgetCleared(s), 0u; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        take();
        tStatus2 failed;
        makeFailed(failed);
        EXPECT_EQ(c.call(failed), 0u);
        take();
        EXPECT_EQ(failed.getCode(), kIncomingError);
        EXPECT_TRUE(fpgaLog.empty());
        EXPECT_TRUE(chipWrites.empty());
        EXPECT_TRUE(fifo_->isCleared());
    }
}

// A clear whose bit 24 did not reach the FPGA leaves the mark down: the next clearIfNeeded clears.
TEST_F(tTarvelFIFO, AFailedClearLeavesTheFifoToBeCleared) {
    tStatus2 status;
    const std::uint16_t sample = 7;
    fifo_->write(&sample, 2, status);  // not in state 1: no zero fill
    fifo_->forgetCleared(status);
    ASSERT_EQ(status.getCode(), 0);
    nQXKDX3100::iKDX3BusAccessor* const original = fpga_.map().accessor;
    tFailingWrite32 failing(*original, kFifoStatus);
    fpga_.map().accessor = &failing;
    tStatus2 failed;
    fifo_->clear(failed);
    fpga_.map().accessor = original;
    EXPECT_EQ(failed.getCode(), -50400);
    EXPECT_FALSE(fifo_->isCleared());
    take();
    fifo_->clearIfNeeded(status);
    take();
    EXPECT_EQ(fpgaLog, (tAccessLog{rd(kFifoStatus, 4, 1), wr(kFifoStatus, 4, 0x1000000)}));
    EXPECT_TRUE(fifo_->isCleared());
}

// The chip runs mode 0 with its flag on; the FPGA takes bits 7 and 5 from field 18, forgetCleared bit 6.
TEST_F(tTarvelFIFO, FifoModeAndForgetClearedStrobeField18) {
    for (const std::uint32_t flag : {0u, 1u}) {
        SCOPED_TRACE(flag);
        settings_.fifoModeFlag = flag;
        settings_.fifoMode = 3;  // not the chip's: the FPGA holds the samples
        take();
        tStatus2 status;
        fifo_->programFIFOMode(status);
        take();
        EXPECT_EQ(fpgaLog, (tAccessLog{wr(kReset, 4, flag << 7), wr(kReset, 4, flag << 5)}));
        fifo_->forgetCleared(status);
        take();
        EXPECT_EQ(fpgaLog, (tAccessLog{wr(kReset, 4, flag << 6)}));
        EXPECT_EQ(status.getCode(), 0);
    }
}

// Every channel of the order reads its DAC back and writes that code, sign-extended, as direct data.
TEST_F(tTarvelFIFO, ForgetClearedHandsEveryChannelItsLastValue) {
    const struct {
        std::uint32_t channel;
        std::uint32_t last;
        std::uint32_t restored;
    } dacs[] = {{5, 0xFFFF8000, 0xFFFF8000}, {0, 0x7FFF, 0x7FFF}, {63, 0x0001, 0x0001}};
    tStatus2 status;
    for (const auto& d : dacs) fpga_.map().AO_Direct_Data_t[d.channel].writeRegister(d.last, &status);
    setOrder({5, 0, 63});
    fifo_->clear(status);
    ASSERT_TRUE(fifo_->isCleared());
    for (const auto& d : dacs) fpga_.map().AO_Direct_Data_t[d.channel].writeRegister(0x1111, &status);
    for (const auto& d : dacs) fpga_.map().AO_Direct_Data_t[d.channel].writeRegister(d.last, &status);
    take();
    fifo_->forgetCleared(status);
    take();
    tAccessLog expected{wr(kReset, 4, 0)};
    for (const auto& d : dacs)
        expected = expected + tAccessLog{rd(dac(d.channel), 4, d.last & 0xFFFF), wr(dac(d.channel), 4, d.restored)};
    EXPECT_EQ(fpgaLog, expected);
    for (const auto& d : dacs) EXPECT_EQ(fpga_.fpga().dac(d.channel), d.restored);
    EXPECT_FALSE(fifo_->isCleared());
    EXPECT_EQ(status.getCode(), 0);
}

// Bit 26 answers whether the latched count (bits 0-17) is below the number of channels of the order.
TEST_F(tTarvelFIFO, Bit26IsTheLatchedCountBelowTheOrder) {
    setOrder({1, 2, 3});
    const std::uint16_t sample = 0;
    tStatus2 status;
    const bool answers[] = {true, true, true, false, false};
    for (std::size_t filled = 0; filled < std::size(answers); ++filled) {
        SCOPED_TRACE(filled);
        EXPECT_EQ(fifo_->readStatusBit26(status), answers[filled]);
        fifo_->write(&sample, 2, status);
    }
    setOrder({});
    fpga_.fpga().emptyFifo();
    EXPECT_FALSE(fifo_->readStatusBit26(status));
    EXPECT_EQ(status.getCode(), 0);
}

// Less than one sample needs no data: without any, 0 and 1 bytes write nothing, answer 0 and only flush.
TEST_F(tTarvelFIFO, LessThanASampleWithoutDataOnlyFlushes) {
    for (const std::uint32_t bytes : {0u, 1u}) {
        SCOPED_TRACE(bytes);
        take();
        tStatus2 status;
        EXPECT_EQ(fifo_->write(nullptr, bytes, status), 0u);
        take();
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(fpgaLog, (tAccessLog{rd(kFlush, 4, 0)}));
        EXPECT_TRUE(fpga_.fpga().fifoSamples().empty());
    }
}

}  // namespace
}  // namespace qxtest
