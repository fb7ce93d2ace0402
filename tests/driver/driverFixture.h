// The fixture of the driver-base suites: the module loaded, a virtual Quenta device node (product id
// 0xC4C4, subsystem 0x7420: catalog row "QN-4101") marked simulated, and a test family driver bound
// to it; parameter blocks made from byte vectors.
#pragma once

#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"
#include "support/tTestFamilyDriver.h"
#include "support/brokerObject.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/resources.h>
#include <qx/hw/tVirtualDevice.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/vux/tGUID.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qxtest::driver {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;

// Builds the shared ground for the driver suites: a virtual device with a fixed identity, a test
// driver, and blocks of little-endian words to feed it. SetUp creates the device and an unbound
// driver; a test then calls bind, and load if it needs one, before it sends operations through
// control. The device number and GUID used for the device are the ones bind hands to the driver,
// so both sides agree. TearDown undoes this in reverse and checks that no resource registration is
// left.
inline constexpr std::uint32_t kDeviceNumber = 7;
inline constexpr std::uint32_t kSubsystemId = 0x7420;
// The subsystem id fills the high half and the device id the low half: 0x7420C4C4.
inline constexpr std::uint32_t kProductKey = (kSubsystemId << 16) | 0xC4C4;
inline constexpr std::uint32_t kPropertyThreeValue = 0x5EED0003;
inline constexpr const char* kDriverFile = "qxkavr/kdx3/tVexorDriver";
inline constexpr const char* kPoolFile = "qxkavr/tDriverLoadFailureResourcePool";

// Sixteen consecutive bytes counted up from first, so the default gives 0x11 to 0x20. The sum is
// cut to eight bits, so a first above 0xF0 wraps through zero.
inline nQXVUX100::tGUID deviceGUID(std::uint8_t first = 0x11) {
    std::uint8_t bytes[16];
    for (std::uint8_t i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return nQXVUX100::tGUID(bytes);
}

inline qxhw::tVirtualDeviceIdentity quentaIdentity() {
    qxhw::tVirtualDeviceIdentity id;
    id.deviceNumber = kDeviceNumber;
    id.pciDeviceId = 0xC4C4;
    id.subsystemId = kSubsystemId;
    std::memcpy(id.guid.data(), deviceGUID().getBytes(), 16);
    id.propertyThree = kPropertyThreeValue;
    return id;
}

// Little-endian words as a block's bytes.
inline std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return bytes;
}

// The inverse of words: index counts four-byte words, and the bytes are gathered from the highest
// down. Bytes 01 02 00 00 give 0x201. A word that reaches past the end makes at() throw.
inline std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes.at(index * 4 + static_cast<std::size_t>(i));
    return v;
}

// A parameter block that owns its bytes.
struct tBlock {
    explicit tBlock(std::vector<std::uint8_t> content)
        : bytes(std::move(content)), block(bytes.data(), bytes.size()) {}
    // Must stay declared before block: members are initialized in declaration order, and block is
    // built from this vector's data and size.
    std::vector<std::uint8_t> bytes;
    nQXVEN100::tControlParameterBlock block;
};

class tDriverTest : public tLoadedModuleTest {
protected:
    // A barSize of 0 means a device made with an empty size list, not one with a region of length
    // zero.
    explicit tDriverTest(bool simulated = true, std::size_t barSize = 0) : simulated_(simulated), barSize_(barSize) {}

    void SetUp() override {
        tLoadedModuleTest::SetUp();
        device_ = barSize_ != 0 ? std::make_unique<qxhw::tVirtualDevice>(quentaIdentity(),
                                                                         std::initializer_list<std::size_t>{barSize_})
                                : std::make_unique<qxhw::tVirtualDevice>(quentaIdentity(),
                                                                         std::initializer_list<std::size_t>{});
        if (simulated_) qxbench::setFourCharCodeProperty(device_->node(), 2, tVexorDriver::kSimulatedMark);
        driver_ = newObject<tTestFamilyDriver>();
        ASSERT_NE(driver_, nullptr);
    }
    void TearDown() override {
        driver_.reset();
        device_.reset();
        // Checked after the driver is gone, so a registration the driver failed to take back shows
        // up here.
        EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
        tLoadedModuleTest::TearDown();
    }

    void bind() {
        tStatus2 status;
        driver_->initialize(deviceGUID(), kDeviceNumber, status);
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_EQ(reportOf(status), kClean);
        driver_->takeLog();
    }
    // Runs an operation with the blocks given (empty optional: no block).
    void control(std::uint32_t op, tBlock* in, tBlock* out, tStatus2& status) {
        // The null test comes first because taking the member's address through a null tBlock
        // would be undefined and need not yield null.
        driver_->control(op, in != nullptr ? &in->block : nullptr, out != nullptr ? &out->block : nullptr, status);
    }
    void control(std::uint32_t op, tStatus2& status) { control(op, nullptr, nullptr, status); }
    void load(std::uint32_t word = 1) {
        tStatus2 status;
        tBlock in(words({word}));
        control(tVexorDriver::kOpLoad, &in, nullptr, status);
        ASSERT_EQ(reportOf(status), kClean);
        driver_->takeLog();
    }
    // The code the load-failure pool holds, 0 without a pool.
    std::int32_t poolCode() const {
        // A result of 0 can therefore also mean a pool whose code is 0.
        return driver_->getLoadFailurePool() != nullptr ? driver_->getLoadFailurePool()->getCode() : 0;
    }

    bool simulated_;
    std::size_t barSize_;
    std::unique_ptr<qxhw::tVirtualDevice> device_;
    tObjectPointer<tTestFamilyDriver> driver_;
};

}  // namespace qxtest::driver
