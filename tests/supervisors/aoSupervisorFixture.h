// What the analog-output supervisor suites share: a DAC and a bank that log each call into one list
// ("c1" commit of DAC 1; "cfg1 <word 0>" its settings; "w1 <code>" a value; "rg1 <flag>" the
// reference-ground bit; a arm, s start, t stop, d disarm, u uncommit, x cancel) and fail the
// operations a test names; the pools of the device that hold them, registered with the test's
// resource manager; and the settings of N entries over them.
#pragma once

#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"
#include "source/qxkavr/aoRefactor/tAORefactorDACSettings.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include "support/tFrameworkSide.h"

#include <qx/dub/memory.h>
#include <qx/ven/tGUIDIdentifier.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace qxtest {

using tCallLog = std::vector<std::string>;

inline nQXVUX100::tGUID aoDevice() {
    std::uint8_t bytes[16] = {0xA0, 0x0D, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

inline nQXVEN100::tGeneralIdentifier aoIdentifier(const char* name, std::uint32_t number) {
    std::int32_t code = 0;
    return nQXVEN100::tGeneralIdentifier(aoDevice(), name, number, code);
}

// The pools of the DACs: a name long enough to live in allocated storage, so that copies of the
// settings allocate for each entry.
inline constexpr const char* kDACPool = "AnalogOutputDAC";

// The code a recording DAC fails with: -7000 - its number.
inline std::int32_t codeOfDAC(int number) { return -7000 - number; }

class tRecordingDAC : public nQXVEXOP100::iAO_DACPrimitive {
public:
    tRecordingDAC(int number, tCallLog& log) : number_(number), log_(&log) {}
    // Operations ("c", "u", "w", "cfg", ...) that fail, each from its n-th call on (1: every call).
    std::map<std::string, std::uint32_t> fails;

    void setSettings(const nQXVEXOR100::tAO_DACConfig& settings, tStatus2& status) override {
        record("cfg", settings.dacValue0, status);
    }
    void commit(tStatus2& status) override { record("c", status); }
    void arm(tStatus2& status) override { record("a", status); }
    void start(tStatus2& status) override { record("s", status); }
    void stop(tStatus2& status) override { record("t", status); }
    void disarm(tStatus2& status) override { record("d", status); }
    void uncommit(tStatus2& status) override { record("u", status); }
    void cancel(tStatus2& status) override { record("x", status); }
    std::uint32_t writeValue(const std::int16_t* code, tStatus2& status) override {
        return record("w", *code, status) ? 1u : 0u;
    }
    void setRefGround(std::uint32_t flag, tStatus2& status) override {
        record("rg", static_cast<std::int64_t>(flag), status);
    }

private:
    bool record(const char* operation, tStatus2& status) { return log(operation, std::to_string(number_), status); }
    bool record(const char* operation, std::int64_t value, tStatus2& status) {
        std::ostringstream text;
        text << number_ << ' ' << value;
        return log(operation, text.str(), status);
    }
    bool log(const char* operation, const std::string& rest, tStatus2& status) {
        if (status.isFatal()) return false;
        std::string line(operation);
        line.append(rest);
        log_->push_back(line);
        const std::uint32_t call = ++calls_[operation];
        const auto failing = fails.find(operation);
        if (failing == fails.end() || call < failing->second) return true;
        status.setCode(codeOfDAC(number_), "qxvexork", "test", 1);
        return false;
    }

    int number_;
    tCallLog* log_;
    std::map<std::string, std::uint32_t> calls_;
};

// Pools of primitives under "<name>/<number>" of the test device, registered while they live; the
// primitives are the test's. The numbers in leftOut get a pool that is never registered.
template <class tPrimitive> class tDevicePools {
public:
    using tPool = nQXVEXOR100::tSingularResourcePool<tPrimitive*>;

    tDevicePools(tRecordingResourceManager& manager, const char* name, const std::vector<tPrimitive*>& primitives,
                 const std::vector<std::uint32_t>& leftOut = {})
        : manager_(manager) {
        for (std::uint32_t i = 0; i < primitives.size(); ++i) {
            // Pools live in memory of the platform allocator, where their deleting destructor frees.
            void* memory = _memNewUsingCRT(sizeof(tPool), 4, nullptr);
            pools_.emplace_back(::new (memory) tPool(primitives[i]));
            bool out = false;
            for (std::uint32_t n : leftOut) out = out || n == i;
            if (out) continue;
            nQXHLOG100::tStatus2 status;
            manager_.registerResource(aoIdentifier(name, i), pools_.back().get(), status);
            EXPECT_EQ(status.getCode(), 0);
        }
        manager_.clearCalls();
    }
    ~tDevicePools() {
        nQXHLOG100::tStatus2 status;
        manager_.unregisterResource(nQXVEN100::tGUIDIdentifier(aoDevice()), status, 0);
    }
    bool held(std::uint32_t i) {
        nQXHLOG100::tStatus2 status;
        return pools_.at(i)->isPartiallyReserved(status);
    }

private:
    tRecordingResourceManager& manager_;
    std::vector<std::unique_ptr<tPool>> pools_;
};

// DAC settings of n entries over "AnalogOutputDAC/0" ... with configuration word 0 = base + i.
inline void fillDACSettings(nQXVEXOR100::tAORefactorDACSettings& settings, std::uint32_t n, std::uint32_t base = 0) {
    settings.entries().clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        nQXVEXOR100::tAORefactorDACSettings::tAO_DACData entry;
        entry.config.dacValue0 = base + i;
        entry.identifier = aoIdentifier(kDACPool, i);
        settings.entries().append(std::move(entry));
    }
}

}  // namespace qxtest
