// The correlated digital-output FIFO on a bound virtual board's DO block: whole 32-bit words to the
// FIFO data register while Mode_2 bit 29 is set and to the direct data register otherwise, no byte
// past the count read, the one-word zero fill, no channel order, and nothing under an error.
#include "support/makeFailed.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDO_FIFOPrimitive.h"

#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3CDO_FIFOPrimitive;
using nQXVEXOP100::tKDX3DOTranslator;

constexpr std::uint64_t kDOBlock = 0x4AC;
constexpr std::uint64_t kDOWindow = 0x84;
constexpr std::uint64_t kFlush = 0x00;
constexpr std::uint64_t kFIFOData = 0x0C;
constexpr std::uint64_t kDirectData = 0x1C;
constexpr std::uint32_t kFIFOMode = 1u << 29;

class tCDOFIFO : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        helper_ = bus_->getDOHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
        translator_ = std::make_unique<tKDX3DOTranslator>(helper_);
        fifo_ =
            std::make_unique<tKDX3CDO_FIFOPrimitive>(&helper_->outTimer, translator_.get(), &wired_.dout(), status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::startAccessLog();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        fifo_.reset();
        translator_.reset();
        tWiredKDX3BusTest::TearDown();
    }
    // Mode_2 as the out-timer's FIFO-mode programming leaves its shadow: the FIFO reads only that.
    void setFIFOMode(bool on) {
        auto& mode2 = helper_->map->OutTimer.Mode_2_Register;
        mode2.setRegister(on ? (mode2.shadow | kFIFOMode) : (mode2.shadow & ~kFIFOMode), nullptr);
        qxbench::takeAccessLog();
    }
    tAccessLog doAccesses() {
        tAccessLog log = accessesIn(qxbench::takeAccessLog(), board_.kdx3(kDOBlock), kDOWindow);
        for (tRegisterAccess& a : log)
            if (a.kind == qxbench::tAccess::kRead && a.offset == kFlush) a.value = 0;
        return log;
    }

    nQXKDX3100::tKDX3DOHelper* helper_ = nullptr;
    std::unique_ptr<tKDX3DOTranslator> translator_;
    std::unique_ptr<tKDX3CDO_FIFOPrimitive> fifo_;
};

// The bytes lie in an allocation of exactly their count, so that a read past it is caught by the
// address sanitizer.
TEST_F(tCDOFIFO, WholeWordsGoToTheRegisterMode2Bit29Names) {
    struct tCase {
        bool fifoMode;
        std::uint32_t bytes;
        std::uint32_t written;
        std::vector<std::uint32_t> words;
    };
    const tCase cases[] = {
        {true, 8, 8, {0x04030201, 0x08070605}},
        {true, 7, 4, {0x04030201}},
        {false, 8, 8, {0x04030201, 0x08070605}},
        {false, 7, 4, {0x04030201}},
        {true, 3, 0, {}},
        {false, 0, 0, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.fifoMode ? "FIFO mode, " : "direct, ") << c.bytes << " bytes");
        setFIFOMode(c.fifoMode);
        auto bytes = std::make_unique<std::uint8_t[]>(c.bytes);
        for (std::uint32_t i = 0; i < c.bytes; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
        tStatus2 status;
        EXPECT_EQ(fifo_->write(c.bytes != 0 ? bytes.get() : nullptr, c.bytes, status), c.written);
        tAccessLog expected;
        for (std::uint32_t word : c.words) expected.push_back(W(c.fifoMode ? kFIFOData : kDirectData, word));
        expected.push_back(rd(kFlush, 4, 0));
        EXPECT_EQ(doAccesses(), expected);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// A word is taken from any address, and the zero fill is one word to the register the mode names.
TEST_F(tCDOFIFO, AWordAtAnUnalignedAddressAndTheOneWordZeroFill) {
    setFIFOMode(true);
    std::uint8_t bytes[9] = {0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    tStatus2 status;
    EXPECT_EQ(fifo_->write(bytes + 1, 8, status), 8u);
    EXPECT_EQ(doAccesses(), (tAccessLog{W(kFIFOData, 0x44332211), W(kFIFOData, 0x88776655), rd(kFlush, 4, 0)}));
    fifo_->fillZeros(status);
    EXPECT_EQ(doAccesses(), (tAccessLog{W(kFIFOData, 0), rd(kFlush, 4, 0)}));
    setFIFOMode(false);
    fifo_->fillZeros(status);
    EXPECT_EQ(doAccesses(), (tAccessLog{W(kDirectData, 0), rd(kFlush, 4, 0)}));
    fifo_->programChannelOrder(status);
    EXPECT_EQ(doAccesses(), tAccessLog{});
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tCDOFIFO, NothingUnderAnErrorAndNoWordsWithoutData) {
    const std::uint32_t word = 5;
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(fifo_->write(&word, 4, failed), 0u);
    fifo_->fillZeros(failed);
    EXPECT_EQ(doAccesses(), tAccessLog{});
    EXPECT_EQ(failed.getCode(), kIncomingError);

    tStatus2 status;
    EXPECT_EQ(fifo_->write(nullptr, 4, status), 0u);
    expectReport(status, -50150, "source/qxkavp/kdx3/cdio/tKDX3CDO_FIFOPrimitive", 57);
    EXPECT_EQ(doAccesses(), tAccessLog{});

    tKDX3DOTranslator bare(nullptr);
    tKDX3CDO_FIFOPrimitive orphan(&helper_->outTimer, &bare, &wired_.dout(), status);
    tStatus2 second;
    EXPECT_EQ(orphan.write(&word, 4, second), 0u);
    expectReport(second, -50004, "source/qxkavp/kdx3/cdio/tKDX3CDO_FIFOPrimitive", 41);
}

}  // namespace
}  // namespace qxtest
