// Fixtures of the status-push tests: a KDX3 register window inside a board's BAR with the endpoint
// map over it (and, where a test asks, the virtual endpoint behind it), a scripted engine that
// records the manager's hardware steps, and report checks.
#pragma once

#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/iStatusPushEngine.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"

#include <qx/bench/testbench.h>
#include <qx/hlog/tStatus2.h>
#include <qx/hw/statusPushEndpoint.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qxtest {

// A board's BAR 0 with a KDX3 register window at kKdx3Base, the bus's accessor over the window and
// the endpoint map over the accessor.
class tEndpointWindowTest : public tLeakCheckedTest {
protected:
    static constexpr std::uint64_t kKdx3Base = 0x20000;
    static constexpr std::uint64_t kWindow = 0x2838;
    static constexpr std::uint64_t kBarSize = kKdx3Base + 0x20000;

    tEndpointWindowTest()
        : bar_(kBarSize, "board BAR 0"),
          accessor_(static_cast<std::uint8_t*>(bar_.base()) + kKdx3Base, kWindow, 0x2200, nullptr) {}

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        map_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&accessor_, nullptr);
    }
    void TearDown() override {
        map_.reset();
        tLeakCheckedTest::TearDown();
    }

    void startLog() { qxbench::startAccessLog(); }
    // What the log holds of the KDX3 window, as offsets in it.
    tAccessLog log() {
        return accessesIn(qxbench::stopAccessLog(), static_cast<std::uint8_t*>(bar_.base()) + kKdx3Base, kWindow);
    }

    qxbench::tRegisterFile bar_;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> map_;
};

// An engine that records each call as a line and answers from a script: the geometry, and per group
// how many reads show it still active after a disable (kForever: all of them). It checks the
// invariants of the hardware on the way: a group is enabled only while pushing is on, pushing is
// disabled only while no group is enabled, and a group is enabled only after it was disabled and
// read inactive.
class tScriptedEngine final : public nQXKDX3100::iStatusPushEngine {
public:
    static constexpr std::uint32_t kForever = 0xFFFFFFFF;

    std::uint32_t groups = 11;
    std::uint32_t entries = 8;
    std::uint32_t activeReads[16] = {};
    // Called on each isGroupActive, before it answers.
    std::function<void(std::uint32_t group)> onActiveRead;
    // Called on each enableGroup.
    std::function<void(std::uint32_t group)> onEnableGroup;
    // Receives the calls not yet taken, and "destroyed", when the engine is destroyed.
    std::vector<std::string>* lastCalls = nullptr;
    // Pushing may be disabled with groups still enabled (as a manager's destructor does).
    bool groupsMayStayEnabled = false;
    // The code a disableGroup reports (after it is recorded, with the group left enabled); 0: none.
    std::int32_t disableGroupFails = 0;
    // The code a setTableAddress reports after it is recorded; 0: none.
    std::int32_t setTableAddressFails = 0;

    ~tScriptedEngine() override {
        if (lastCalls == nullptr) return;
        *lastCalls = takeCalls();
        lastCalls->push_back("destroyed");
    }

    std::vector<std::string> takeCalls() {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> calls;
        calls.swap(calls_);
        return calls;
    }
    bool pushingOn() {
        std::lock_guard<std::mutex> guard(lock_);
        return pushing_;
    }
    std::set<std::uint32_t> enabledGroups() {
        std::lock_guard<std::mutex> guard(lock_);
        return enabled_;
    }

    void disable(nQXHLOG100::tStatus2* status) override {
        if (failed(status)) return;
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back("disable");
        if (!enabled_.empty() && !groupsMayStayEnabled) ADD_FAILURE() << "pushing disabled while groups are enabled";
        pushing_ = false;
    }
    void enable(nQXHLOG100::tStatus2* status) override {
        if (failed(status)) return;
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back("enable");
        pushing_ = true;
    }
    std::uint32_t getNumberOfGroups(nQXHLOG100::tStatus2*) override {
        record("getNumberOfGroups");
        return groups;
    }
    std::uint32_t getEntriesPerGroup(nQXHLOG100::tStatus2*) override {
        record("getEntriesPerGroup");
        return entries;
    }
    void disableGroup(std::uint32_t group, nQXHLOG100::tStatus2* status) override {
        if (failed(status)) return;
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back("disableGroup " + std::to_string(group));
        if (disableGroupFails != 0) {
            status->setCode(disableGroupFails, "qxvexork", "test", 1);
            return;
        }
        enabled_.erase(group);
        pendingReads_[group] = activeReads[group];
        readInactive_.erase(group);
    }
    void enableGroup(std::uint32_t group, nQXHLOG100::tStatus2* status) override {
        if (failed(status)) return;
        if (onEnableGroup) onEnableGroup(group);
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back("enableGroup " + std::to_string(group));
        if (!pushing_) ADD_FAILURE() << "group " << group << " enabled while pushing is off";
        if (readInactive_.count(group) == 0) ADD_FAILURE() << "group " << group << " enabled before it read inactive";
        enabled_.insert(group);
    }
    bool isGroupActive(std::uint32_t group, nQXHLOG100::tStatus2*) override {
        if (onActiveRead) onActiveRead(group);
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back("isGroupActive " + std::to_string(group));
        std::uint32_t& left = pendingReads_[group];
        if (left == 0) {
            readInactive_.insert(group);
            return false;
        }
        if (left != kForever) --left;
        return true;
    }
    void programEntry(std::uint32_t group, std::uint32_t entriesPerGroup, std::uint32_t index, std::uint32_t kind,
                      std::uint32_t address, nQXHLOG100::tStatus2* status) override {
        if (failed(status)) return;
        record("programEntry " + std::to_string(group) + " " + std::to_string(entriesPerGroup) + " " +
               std::to_string(index) + " " + std::to_string(kind) + " " + std::to_string(address));
    }
    void setTableAddress(std::uint32_t upper, std::uint32_t lower, nQXHLOG100::tStatus2* status) override {
        if (failed(status)) return;
        record("setTableAddress " + std::to_string(upper) + " " + std::to_string(lower));
        if (setTableAddressFails != 0) status->setCode(setTableAddressFails, "qxvexork", "test", 1);
    }

private:
    static bool failed(const nQXHLOG100::tStatus2* status) { return status != nullptr && status->code < 0; }
    void record(std::string call) {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(std::move(call));
    }

    std::mutex lock_;
    std::vector<std::string> calls_;
    bool pushing_ = false;
    std::set<std::uint32_t> enabled_;
    std::set<std::uint32_t> readInactive_;
    std::uint32_t pendingReads_[16] = {};
};

using tCalls = std::vector<std::string>;

}  // namespace qxtest
