// The pools of one device as the supervisors reach them: a recording resource manager (which
// getResourceManager answers while it lives), pools the test registers under {device, name, number},
// and the identifiers a supervisor's settings carry. Destroying it unregisters the device and lets
// the manager work again.
//
//     qxtest::tSupervisorPools pools;
//     pools.add("CalibrationPWM", 0, &pool);
//     settings.primitiveIdentifier = pools.identifier("CalibrationPWM", 0);
//     ... supervisor.reserve(status); EXPECT_EQ(pools.manager.calls(), ...);
#pragma once

#include "support/tFrameworkSide.h"

#include <qx/bench/resources.h>
#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tGUID.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {

class tSupervisorPools {
public:
    tSupervisorPools() = default;
    ~tSupervisorPools() {
        nQXHLOG100::tStatus2 status;
        manager.unregisterResource(nQXVEN100::tGUIDIdentifier(device()), status, 0);
        qxbench::failResourceManager(0);
    }
    tSupervisorPools(const tSupervisorPools&) = delete;
    tSupervisorPools& operator=(const tSupervisorPools&) = delete;

    static nQXVUX100::tGUID device() {
        std::uint8_t bytes[16] = {0x5C, 0xD7, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        return nQXVUX100::tGUID(bytes);
    }
    static nQXVEN100::tGeneralIdentifier identifier(const char* name, std::uint32_t number = 0) {
        std::int32_t code = 0;
        nQXVEN100::tGeneralIdentifier result(device(), name, number, code);
        EXPECT_EQ(code, 0);
        return result;
    }
    // Registers the pool, then forgets the registration call.
    void add(const char* name, std::uint32_t number, nQXVEN100::iLeafResourcePool* pool) {
        nQXHLOG100::tStatus2 status;
        manager.registerResource(identifier(name, number), pool, status);
        EXPECT_EQ(status.getCode(), 0);
        manager.clearCalls();
    }

    tRecordingResourceManager manager;
};

}  // namespace qxtest
