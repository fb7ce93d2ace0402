// The fixture of the family-driver suites: a family's virtual board in the device tree with the test
// GUID, the driver created by its class name and bound through the real path (initialize, then the
// control operations), the recording resource manager, and the pools reached by name and number.
#pragma once

#include "support/brokerObject.h"
#include "support/tFrameworkSide.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "source/qxkavr/kdx3/tVexorDriver.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/kdx3r.h>
#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>
#include <qx/gox/routing.h>
#include <qx/gox/terminalRegistry.h>
#include <qx/hw/tVirtualFamilyBoard.h>
#include <qx/kdx3r/tKernelResource.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tClass.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qxtest::driver {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;

inline constexpr std::uint32_t kFamilyBoardNumber = 5;

inline nQXVUX100::tGUID boardGUID() {
    std::uint8_t bytes[16];
    for (std::uint8_t i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(0x40 + i);
    return nQXVUX100::tGUID(bytes);
}

inline const char* driverClassOf(tBoardFamily family) {
    switch (family) {
    case tBoardFamily::kQuenta: return "nQXVEXOR100::tDrevokQuentaDriver";
    case tBoardFamily::kMalvora: return "nQXVEXOR100::tDrevokMalvoraDriver";
    case tBoardFamily::kZenk: return "nQXVEXOR100::tDrevokZenkDriver";
    case tBoardFamily::kTarvel: return "nQXVEXOR100::tDrevokTarvelDriver";
    case tBoardFamily::kSolvander: return "nQXVEXOR100::tDrevokSolvanderDriver";
    }
    return "";
}

// A parameter block over owned words.
struct tWords {
    explicit tWords(std::vector<std::uint32_t> values)
        : words(std::move(values)), block(reinterpret_cast<std::uint8_t*>(words.data()), words.size() * 4) {}
    std::vector<std::uint32_t> words;
    nQXVEN100::tControlParameterBlock block;
};

class tFamilyBoardTest : public tLoadedModuleTest {
protected:
    void TearDown() override {
        destroyDriver();
        board_.reset();
        simulated_.reset();
        manager_.reset();
        EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
        EXPECT_EQ(qxbench::liveKernelResources(), 0u);
        tLoadedModuleTest::TearDown();
    }

    // The family's virtual board with the given subsystem id, carrying the test GUID.
    void plugIn(tBoardFamily family, std::uint32_t subsystemId,
                qxhw::tFpgaReadiness readiness = qxhw::tFpgaReadiness::kReady) {
        qxhw::tFamilyBoardOptions options;
        options.deviceNumber = kFamilyBoardNumber;
        options.subsystemId = subsystemId;
        options.fpgaReadiness = readiness;
        std::memcpy(options.guid.data(), boardGUID().getBytes(), 16);
        board_ = std::make_unique<qxhw::tVirtualFamilyBoard>(family, options);
        family_ = family;
    }
    // A simulated device of the family in place of a board: host memory behind its registers, no
    // hardware to wait for, so that a load costs little.
    void plugInSimulated(tBoardFamily family, std::uint32_t subsystemId) {
        simulated_ = std::make_unique<qxhw::tSimulatedFamilyDevice>(kFamilyBoardNumber, subsystemId);
        family_ = family;
    }
    // The driver created by its class name and bound to the board.
    void createAndBind() {
        manager_ = std::make_unique<tRecordingResourceManager>();
        std::int32_t code = 0;
        nQXVUX100::tClass driverClass(driverClassOf(family_), code);
        ASSERT_EQ(code, 0);
        object_ = driverClass.newInstance(code);
        ASSERT_NE(object_, nullptr);
        driver_ = static_cast<tVexorDriver*>(object_->___TEXHUNDynamicCast(&tVexorDriver::___classID));
        ASSERT_NE(driver_, nullptr);
        tStatus2 status;
        driver_->initialize(boardGUID(), kFamilyBoardNumber, status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void operation(std::uint32_t op, tStatus2& status, std::vector<std::uint32_t> in = {}) {
        tWords block(std::move(in));
        driver_->control(op, block.words.empty() ? nullptr : &block.block, nullptr, status);
    }
    void load(tStatus2& status) { operation(tVexorDriver::kOpLoad, status, {1}); }
    void destroyDriver() {
        if (object_ == nullptr) return;
        std::int32_t code = 0;
        nQXVUX100::tClass* const cls = object_->getClass(code);
        cls->deleteInstance(object_, code);
        object_ = nullptr;
        driver_ = nullptr;
    }
    // Deletes the driver; then nothing of the binding is left: no registration, chip resource, routing
    // node or terminal of the board's GUID, and as many live allocations as live (a device handle
    // left open is one of them).
    void expectNothingLeftAfterDelete(std::int64_t live) {
        destroyDriver();
        manager_.reset();
        EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
        EXPECT_EQ(qxbench::liveKernelResources(), 0u);
        EXPECT_EQ(nQXGOX210::findNode(boardGUID()), nullptr);
        EXPECT_EQ(nQXGOX210::terminalRegistry().reservedCount(boardGUID()), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live) << "allocations left live";
    }
    // Unplugs the board (or the simulated device); what the platform recorded against it fails the
    // test here, a device handle left open among it.
    void unplug() {
        board_.reset();
        simulated_.reset();
        for (const std::string& failure : qxbench::takeFailures()) ADD_FAILURE() << "platform: " << failure;
    }
    // "name/number" of every registration, in order.
    std::vector<std::string> registered() const {
        std::vector<std::string> names;
        for (const std::string& call : manager_->calls())
            if (call.rfind("register ", 0) == 0) names.push_back(call.substr(9, call.find(' ', 9) - 9));
        return names;
    }
    // The pool registered under name/number, reserved and released again by the test.
    nQXVEN100::iLeafResourcePool* reserve(const char* name, std::uint32_t number, tStatus2& status) {
        std::int32_t code = 0;
        const nQXVEN100::tGeneralIdentifier identifier(boardGUID(), name, number, code);
        return qxbench::libraryResourceManager().reserve(identifier, nullptr, status);
    }
    void release(const char* name, std::uint32_t number, tStatus2& status) {
        std::int32_t code = 0;
        const nQXVEN100::tGeneralIdentifier identifier(boardGUID(), name, number, code);
        qxbench::libraryResourceManager().release(identifier, nullptr, status);
    }
    nQXKDX3R100::tKernelResource* resource(const char* name, std::uint32_t number) {
        tStatus2 status;
        nQXVEN100::iLeafResourcePool* const pool = reserve(name, number, status);
        if (pool == nullptr) return nullptr;
        release(name, number, status);
        return static_cast<nQXKDX3R100::tKernelResource*>(
            pool->___TEXHUNDynamicCast(&nQXKDX3R100::tKernelResource::___classID));
    }
    std::uintptr_t barBase() const { return reinterpret_cast<std::uintptr_t>(board_->board().bar().base()); }

    tBoardFamily family_ = tBoardFamily::kQuenta;
    std::unique_ptr<qxhw::tVirtualFamilyBoard> board_;
    std::unique_ptr<qxhw::tSimulatedFamilyDevice> simulated_;
    std::unique_ptr<tRecordingResourceManager> manager_;
    nQXVUX100::tObject* object_ = nullptr;
    tVexorDriver* driver_ = nullptr;
};

}  // namespace qxtest::driver
