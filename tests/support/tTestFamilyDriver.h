// A family driver for tests of the driver base: every family step and hook is logged by name, the
// load can be made to fail or to find the board FPGA not ready, registerPools registers one pool
// under a general identifier of the device (so tests see what a reservation reaches), and the EEPROM
// hook answers whatever facade the test hands it. Built with qxtest::newObject (platform memory).
#pragma once

#include "source/qxkavr/kdx3/tVexorDriver.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>
#include <new>
#include <string>

namespace qxtest {

class tTestFamilyDriver : public nQXVEXOR100::tVexorDriver {
    QX_CLASS_IDENTITY(tTestFamilyDriver, nQXVEXOR100::tVexorDriver)

public:
    // The resource that registerPools registers, by name and number.
    static constexpr const char* kPoolName = "AO_DAC";
    static constexpr std::uint32_t kPoolNumber = 0;
    static constexpr nQXQuarl000::tReportSource kSource{"tests/support/tTestFamilyDriver"};

    tTestFamilyDriver() = default;
    ~tTestFamilyDriver() override { dropPool(); }

    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    // The hooks called since the last take, separated by blanks.
    std::string takeLog() {
        std::string taken;
        taken.swap(log_);
        return taken;
    }
    bool hasPool() const { return pool_ != nullptr; }

    // What the steps do.
    std::int32_t loadCode = 0;           // reported by load instead of loading
    bool fpgaTimesOut = false;           // load sets the FPGA-timeout flag
    std::int32_t hardwareWordCCode = 0;  // reported by getHardwareWordC
    nQXVEXOP100::tEEPROM* eeprom = nullptr;

    using tVexorDriver::bringUp;
    using tVexorDriver::reset;
    using tVexorDriver::tearDown;

protected:
    void load(nQXHLOG100::tStatus2& status) override {
        note("load");
        if (status.isFatal()) return;
        if (loadCode != 0) {
            kSource.report(status, loadCode, 1);
            return;
        }
        if (fpgaTimesOut) *getFPGATimeoutFlag() = 1;
        setLoaded(1);
    }
    void registerPools(nQXHLOG100::tStatus2& status) override {
        note("registerPools");
        if (status.isFatal() || pool_ != nullptr || getResourceManager() == nullptr) return;
        void* memory = _memNewUsingCRT(sizeof(tPool), 0, nullptr);
        if (memory == nullptr) {
            kSource.report(status, -50352, 2);
            return;
        }
        pool_ = ::new (memory) tPool(nullptr);
        std::int32_t code = 0;
        const nQXVEN100::tGeneralIdentifier identifier(getIdentity(), kPoolName, kPoolNumber, code);
        status.setCode(code, "", "", 0);
        getResourceManager()->registerResource(identifier, pool_, status);
        if (status.isFatal()) dropPool();
    }
    void unregister(nQXHLOG100::tStatus2*) override {
        note("unregister");
        dropPool();
    }
    void unload(nQXHLOG100::tStatus2*) override {
        note("unload");
        setLoaded(0);
    }
    void registerRoutes(nQXHLOG100::tStatus2&) override { note("registerRoutes"); }
    void selfTest(nQXHLOG100::tStatus2&) override { note("selfTest"); }
    void deviceControl(nQXVEN100::iControlParameterBlock*, nQXVEN100::iControlParameterBlock*,
                       nQXHLOG100::tStatus2&) override {
        note("deviceControl");
    }
    std::uint32_t getHardwareWordA(nQXHLOG100::tStatus2&) override { return 0xA0A0A0A0u; }
    std::uint32_t getHardwareWordB(nQXHLOG100::tStatus2&) override { return 0xB0B0B0B0u; }
    std::uint32_t getHardwareWordC(nQXHLOG100::tStatus2& status) override {
        if (hardwareWordCCode != 0) kSource.report(status, hardwareWordCCode, 3);
        return 0xC0C0C0C0u;
    }
    nQXVEXOP100::tEEPROM* getEEPROM(nQXHLOG100::tStatus2&) override { return eeprom; }

private:
    using tPool = nQXVEXOR100::tSingularResourcePool<tTestFamilyDriver*>;

    void note(const char* hook) {
        if (!log_.empty()) log_ += ' ';
        log_ += hook;
    }
    // Unregisters the device's pools (every registration of its GUID) and frees the pool.
    void dropPool() {
        if (pool_ == nullptr) return;
        if (getResourceManager() != nullptr) {
            nQXHLOG100::tStatus2 own;
            std::int32_t code = 0;
            const nQXVEN100::tGeneralIdentifier identifier(getIdentity(), kPoolName, kPoolNumber, code);
            getResourceManager()->unregisterResource(identifier, own, 0);
        }
        delete pool_;
        pool_ = nullptr;
    }

    std::string log_;
    tPool* pool_ = nullptr;
};

}  // namespace qxtest
