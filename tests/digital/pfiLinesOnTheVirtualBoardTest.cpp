// The PFI, latched and accessory primitives over the virtual board's own blocks: what they program
// reaches the pins, and what the pins and the accessory show reaches them.
#include "source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3PRAXImmedDigPrimitive.h"

#include "support/tBenchTest.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>

#include <memory>
#include <optional>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;
using qxhw::tVirtualKDX3Board;

const std::uint8_t kGUIDBytes[16] = {0};

class tPFILinesOnTheBoardTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        board_ = std::make_unique<tVirtualKDX3Board>();
        triggersAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(
            board_->kdx3(tVirtualKDX3Board::kTriggersBlock), 0x107, 0xDC, nullptr);
        servicesAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(
            board_->kdx3(tVirtualKDX3Board::kBrdServicesBlock), 0x7D, 0x60, nullptr);
        diAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(board_->kdx3(tVirtualKDX3Board::kDIBlock),
                                                                           0x80, 0x04, nullptr);
        triggers_ = std::make_unique<nQXKDX3100::tTriggers>(triggersAccessor_.get(), nullptr);
        services_ = std::make_unique<nQXKDX3100::tBrdServices>(servicesAccessor_.get(), nullptr);
        di_ = std::make_unique<nQXKDX3100::tDI>(diAccessor_.get(), nullptr);
        tStatus2 status;
        lock_.emplace(status);
        pfi_.emplace(triggers_.get(), nQXVUX100::tGUID{kGUIDBytes}, status);
        prax_.emplace(services_.get(), *lock_, status);
        latched_.emplace(di_.get());
        pfi_->applyLineStates(nullptr, false, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        latched_.reset();
        prax_.reset();
        pfi_.reset();
        lock_.reset();
        tBenchTest::TearDown();
    }
    std::uint32_t read(iKDX3ImmedDigPrim& p, std::uint32_t mask) {
        tStatus2 status;
        std::uint32_t value = 0;
        EXPECT_TRUE(p.readLines(mask, &value, status));
        EXPECT_EQ(status.getCode(), 0);
        return value;
    }
    qxhw::tDigitalLines& lines() { return board_->lines(); }

    std::unique_ptr<tVirtualKDX3Board> board_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> triggersAccessor_, servicesAccessor_, diAccessor_;
    std::unique_ptr<nQXKDX3100::tTriggers> triggers_;
    std::unique_ptr<nQXKDX3100::tBrdServices> services_;
    std::unique_ptr<nQXKDX3100::tDI> di_;
    std::optional<tPRAXControlLock> lock_;
    std::optional<tKDX3PFIImmedDigPrimitive> pfi_;
    std::optional<tKDX3PRAXImmedDigPrimitive> prax_;
    std::optional<tKDX3PFILatchedDigPrimitive> latched_;
};

// Static outputs drive their pins once routed; inputs read the external levels; the latched reader
// answers the edges change detection saw.
TEST_F(tPFILinesOnTheBoardTest, StaticLinesAndTheirLatches) {
    tStatus2 status;
    lines().drivePFI(0xFFFF, 0xF0F0);
    pfi_->setLineDirection(0x0003, 1, status);
    EXPECT_TRUE(pfi_->writeLines(0x0003, 0x0001, status));
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(lines().pfiPins(), 0xF0F1);
    EXPECT_EQ(read(*pfi_, 0xFFFF), 0xF0F1u);

    nQXWEP100_memoryWrite32(board_->kdx3(tVirtualKDX3Board::kDIBlock + 0x18), 0x0000FFFF);  // rising PFI edges
    (void)read(*latched_, 0xFFFF);
    lines().drivePFI(0x0F00, 0x0500);
    EXPECT_TRUE(pfi_->writeLines(0x0002, 0x0002, status));
    EXPECT_EQ(read(*latched_, 0xFFFF), 0x0502u);
    EXPECT_EQ(read(*latched_, 0xFFFF), 0u);  // reading cleared the latches
}

// PFI 10 routed to the accessory (select 11, direction bit 10, as the communication routing leaves
// it) carries the accessory's clock; making another line an output keeps that route, making PFI 10
// itself a static output routes it to the latch.
TEST_F(tPFILinesOnTheBoardTest, TheAccessoryRouteOnPFI10SurvivesOtherDirectionChanges) {
    tStatus2 status;
    triggers_->PFI_OutputSelectRegister_t[10].setField(1, 11, &status);
    triggers_->PFI_OutputSelectRegister_t[10].flush(&status, false);
    triggers_->PFI_Direction_Register.writePFI10_Pin_Dir(
        nQXKDX3100::nTriggers::tTrig_PFI_i_Pin_Dir_t::kTrig_PFI_i_Pin_Dir_Output, &status, false);
    services_->PRAX_Control_Register.setField(1, 1, &status);  // the software clock high
    services_->PRAX_Control_Register.flush(&status, false);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(lines().pfiPins() & 0x0400, 0x0400);

    pfi_->setLineDirection(0x0001, 1, status);
    EXPECT_EQ(lines().pfiDirection(), 0x0401);
    EXPECT_EQ(lines().pfiOutputSelect(10), 11);
    EXPECT_EQ(lines().pfiPins() & 0x0400, 0x0400);

    pfi_->setLineDirection(0x0400, 1, status);
    EXPECT_EQ(lines().pfiOutputSelect(10), 16);
    EXPECT_EQ(lines().pfiPins() & 0x0400, 0x0000);  // the latch holds 0 there
    EXPECT_EQ(status.getCode(), 0);
}

// The accessory primitive's lines reach the link: serial data out, the two control lines, and the
// accessory's answer on serial data in.
TEST_F(tPFILinesOnTheBoardTest, TheAccessoryLinesReachTheLink) {
    qxhw::tPRAXLink& link = board_->prax();
    EXPECT_EQ(link.serialDataOut(), 1);  // initialize left it high
    tStatus2 status;
    EXPECT_TRUE(prax_->writeLines(0x07, 0x05, status));
    EXPECT_EQ(link.serialDataOut(), 0x01);
    EXPECT_EQ(link.control(), 0x08);
    link.setSerialDataIn(0x01);
    std::uint32_t value = 0;
    EXPECT_TRUE(prax_->readLines(0x16, &value, status));
    EXPECT_EQ(value, 0x14u);
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
