// Fixture of the interrupt tests: the bridge of a virtual board, the board's interrupt manager over
// it, a device handle on the board, and handlers that record their calls into one log.
#pragma once

#include "tBridgeTest.h"

#include "qxkdx3/iDREVOKDMAInterruptHandler.h"
#include "qxkdx3/iDREVOKIOInterruptHandler.h"
#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/tKDX3InterruptManager.h"

#include <qx/bench/executionLevel.h>
#include <qx/dub/deviceHandle.h>
#include <qx/dub/deviceTree.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {

using tCallLog = std::vector<std::string>;

inline std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Every handler notes a call made anywhere but at deferred level.
inline std::string atLevel(std::string call) {
    if (qxbench::executionLevel() != qxbench::tExecutionLevel::kDeferred) call += " (not at deferred level)";
    return call;
}

// Records "<name>" or, with a status block, "<name> <first status word>"; answers result.
// Runs work as the interrupt paths run: at deferred level.
template <typename tWork> void atDeferredLevel(tWork work) {
    qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
    work();
}

class tRecordingResolver final : public nQXKDX3100::iInterruptResolver {
public:
    tRecordingResolver(std::string name, tCallLog& log, std::int32_t result = 1)
        : name_(std::move(name)), log_(log), result_(result) {}
    std::int32_t resolve(const std::uint16_t* words, nQXHLOG100::tStatus2& status) override {
        std::string call = name_;
        if (words != nullptr) call.append(" ").append(hex(*words));
        if (status.code != 0) call.append(" with status ").append(std::to_string(status.code));
        log_.push_back(atLevel(call));
        if (action) action(status);
        return result_;
    }
    std::function<void(nQXHLOG100::tStatus2&)> action;

private:
    std::string name_;
    tCallLog& log_;
    std::int32_t result_;
};

class tRecordingDMAHandler : public nQXKDX3100::iDREVOKDMAInterruptHandler {
public:
    tRecordingDMAHandler(std::uint32_t channel, tCallLog& log) : channel_(channel), log_(log) {}
    void handleInterrupt(std::uint32_t word) override {
        log_.push_back(atLevel(std::string("dma ").append(std::to_string(channel_)).append(" ").append(hex(word))));
        if (action) action();
    }
    std::function<void()> action;

private:
    std::uint32_t channel_;
    tCallLog& log_;
};

class tRecordingIOHandler : public nQXKDX3100::iDREVOKIOInterruptHandler {
public:
    explicit tRecordingIOHandler(tCallLog& log) : log_(log) {}
    void handleIOInterrupt(std::uint32_t line) override {
        log_.push_back(atLevel("line " + std::to_string(line)));
        if (action) action();
    }
    std::function<void()> action;

private:
    tCallLog& log_;
};

class tIrqTest : public tBridgeTest {
protected:
    using tManager = nQXKDX3100::tKDX3InterruptManager;

    void SetUp() override {
        tBridgeTest::SetUp();
        configuration_.setAddressingMode(2);
        handle_ = device_.node()->openHandle(nullptr);
        ASSERT_NE(handle_, nullptr);
        live_ = qxbench::liveAllocations();
    }
    void TearDown() override {
        EXPECT_EQ(qxbench::liveAllocations(), live_) << "allocations left live";
        device_.node()->releaseHandle(handle_, nullptr);
        tBridgeTest::TearDown();
    }

    // As the bus builds it: kernel heap, a = 8, b = 3, the bridge's channel count.
    std::unique_ptr<tManager> buildManager(nQXHLOG100::tStatus2& status, std::uint32_t channels = 8) {
        nQXVEXOR100::nQXADUBS100::tStatus allocation(nQXVEXOR100::nQXADUBS100::tStatus::kExtended);
        auto* memory = new (allocation) tManager(&window_, configuration_, 8, 3, false, channels, status);
        nQXVEXOR100::nQXADUBS100::convertToStatus2(allocation, status);
        return std::unique_ptr<tManager>(memory);
    }
    std::unique_ptr<tManager> buildManager() {
        nQXHLOG100::tStatus2 status;
        auto manager = buildManager(status);
        EXPECT_EQ(status.code, 0);
        return manager;
    }

    // The writes of the interrupt-control register since the last call.
    std::vector<std::uint64_t> takeControlWrites() {
        std::vector<std::uint64_t> writes;
        for (const tRegisterAccess& access : takeAccesses())
            if (access.kind == qxbench::tAccess::kWrite && access.offset == qxhw::tDrevokBridge::kInterruptControl)
                writes.push_back(access.value);
        return writes;
    }

    // The bridge raises each interrupt it asserted through the platform, when the bench delivers it.
    void deliverThroughThePlatform() {
        bridge_.setInterruptCallback([this] { qxbench::raiseInterrupt(device_.node()); });
    }

    nQXVEXOR100::nQXADUB000::tDMAConfiguration configuration_;
    iDeviceHandle* handle_ = nullptr;
    tCallLog log_;
    std::int64_t live_ = 0;
};

}  // namespace qxtest
