// Each family driver's own reports, provoked through the framework's path on a board of the family:
// the code, the family's report source and the line it gives, for every failure a bound board can
// show cheaply.
#include "support/brokerObject.h"
#include "support/tBoundFamilyDriver.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavr/kdx3/tDrevokSolvanderDriver.h"
#include "source/qxkavr/kdx3/tDrevokTarvelDriver.h"
#include "source/qxkavr/kdx3/tDrevokZenkDriver.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;
using tFamilyDriverReports = tLoadedModuleTest;

// Initialized while the device tree answers nothing: the base finds no row and leaves the status clean,
// so the family reports the missing row (-50150).
void initializeWithoutRow(tBoundFamilyDriver& bound, tStatus2& status) {
    qxbench::setDeviceTreePresent(false);
    bound.create(status);
    qxbench::setDeviceTreePresent(true);
}

// Bound cleanly, then the load's first allocation (the board device's memory) fails (-50352).
void loadWithoutDeviceMemory(tBoundFamilyDriver& bound, tStatus2& status) {
    bound.create(status);
    ASSERT_EQ(reportOf(status), kClean);
    qxbench::failNthAllocation(1);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    qxbench::clearAllocationFaults();
    EXPECT_EQ(bound.driver()->holdsBoard(), false);
}

// Bound cleanly, then initialized again while the resource library is down, so that the driver keeps
// no manager: the load's first pool has nowhere to go (-50004).
void loadWithoutManager(tBoundFamilyDriver& bound, tStatus2& status) {
    bound.create(status);
    ASSERT_EQ(reportOf(status), kClean);
    qxbench::failResourceManager(-50001);
    tStatus2 again;
    bound.driver()->initialize(bound.guid(), static_cast<std::int32_t>(tBoundFamilyDriver::kDeviceNumber), again);
    qxbench::failResourceManager(0);
    ASSERT_EQ(bound.driver()->getResourceManager(), nullptr);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
}

TEST_F(tFamilyDriverReports, EachFamilyReportsItsFailuresAtItsOwnLines) {
    struct tFamily {
        tBoardFamily family;
        std::uint32_t subsystemId;
        const char* file;
        std::uint32_t noRowLine, deviceMemoryLine;
    } const families[] = {
        {tBoardFamily::kZenk, 0x7410, "qxkavr/kdx3/tDrevokZenkDriver", 149, 178},
        {tBoardFamily::kQuenta, 0x7420, "qxkavr/kdx3/tDrevokQuentaDriver", 152, 181},
        {tBoardFamily::kMalvora, 0x7430, "qxkavr/kdx3/tDrevokMalvoraDriver", 152, 181},
        {tBoardFamily::kTarvel, 0x7440, "qxkavr/kdx3/tDrevokTarvelDriver", 155, 186},
        {tBoardFamily::kSolvander, 0x7450, "qxkavr/kdx3/tDrevokSolvanderDriver", 151, 181},
    };
    struct tFailure {
        const char* what;
        void (*provoke)(tBoundFamilyDriver&, tStatus2&);
        std::int32_t code;
        std::uint32_t tFamily::*line;
    } const failures[] = {
        {"no catalog row", initializeWithoutRow, -50150, &tFamily::noRowLine},
        {"no memory for the board device", loadWithoutDeviceMemory, -50352, &tFamily::deviceMemoryLine},
        {"no manager for the pools", loadWithoutManager, -50004, &tFamily::noRowLine},
    };
    for (const tFamily& f : families) {
        for (const tFailure& failure : failures) {
            SCOPED_TRACE(std::string(f.file) + ", " + failure.what);
            tBoundFamilyDriver bound(f.family, f.subsystemId);
            tStatus2 status;
            failure.provoke(bound, status);
            expectReport(status, failure.code, f.file, f.*failure.line);
            bound.destroy();
        }
    }
}

// A family's traits with the device bring-up and the AO stream hook in the test's hands, so that the
// load meets a device that the real bring-up never leaves: no bus, no layout, a layout without counters.
template <class tBase> struct tSteeredTraits : tBase {
    using tDevice = typename tBase::tDevice;
    static inline std::function<void(tDevice&, tVexorDriver&, tStatus2&)> bringUp;
    static inline std::function<void(tDevice&)> onAOStream;
    static void initializeDevice(tDevice& device, tVexorDriver& driver, tStatus2& status) {
        bringUp(device, driver, status);
    }
    static void* aoStreamCircuit(tDevice& device) {
        if (onAOStream) onAOStream(device);
        return tBase::aoStreamCircuit(device);
    }
};

template <class tBase> class tSteeredDriver final : public nQXVEXOR100::tDrevokFamilyDriver<tSteeredTraits<tBase>> {
public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
};

// The real bring-up, as the family's traits run it.
template <class tBase> void realBringUp(typename tBase::tDevice& device, tVexorDriver& driver, tStatus2& status) {
    tBase::initializeDevice(device, driver, status);
}
// The device's layout descriptors gone.
template <class tDevice> void dropLayout(tDevice& device) { device.descriptors._erase(0, device.descriptors.size()); }

// The standard layout with no counter block.
const nQXKDX3100::tKDX3LayoutDescriptor kNoCounterLayout = [] {
    nQXKDX3100::tKDX3LayoutDescriptor layout = nQXKDX3100::kKDX3Layout;
    layout.blocks[nQXKDX3100::tKDX3LayoutDescriptor::kCounter].count = 0;
    return layout;
}();

// Binds the steered driver to a board of the family and loads it; the load's report.
template <class tBase>
tReport loadSteered(tBoardFamily family, std::uint32_t subsystemId,
                    std::function<void(typename tBase::tDevice&, tVexorDriver&, tStatus2&)> bringUp,
                    std::function<void(typename tBase::tDevice&)> onAOStream = nullptr) {
    using tTraits = tSteeredTraits<tBase>;
    tTraits::bringUp = std::move(bringUp);
    tTraits::onAOStream = std::move(onAOStream);
    tBoundFamilyDriver board(family, subsystemId);
    tRecordingResourceManager manager;
    auto driver = newObject<tSteeredDriver<tBase>>();
    tStatus2 status;
    driver->initialize(board.guid(), static_cast<std::int32_t>(tBoundFamilyDriver::kDeviceNumber), status);
    EXPECT_EQ(reportOf(status), kClean);
    std::vector<std::uint32_t> words{1};
    nQXVEN100::tControlParameterBlock block(reinterpret_cast<std::uint8_t*>(words.data()), 4);
    driver->control(tVexorDriver::kOpLoad, &block, nullptr, status);
    const tReport report = reportOf(status);
    driver.reset();
    tTraits::bringUp = nullptr;
    tTraits::onAOStream = nullptr;
    return report;
}

// The load's checks of what the bring-up left, each at its family's line: a board that waits for its
// FPGA and came up without a bus (-50152), a device without a layout for the analog input, for the
// analog output (after an FPGA time-out, which skips the analog input) and for the counters (the
// layout gone while the analog output is built), and a layout without counters (-50006).
TEST_F(tFamilyDriverReports, TheLoadRefusesWhatTheBringUpLeftOut) {
    using nQXVEXOR100::tSolvanderDriverTraits;
    using nQXVEXOR100::tTarvelDriverTraits;
    using nQXVEXOR100::tZenkDriverTraits;
    using tZenkDevice = tZenkDriverTraits::tDevice;
    using tTarvelDevice = tTarvelDriverTraits::tDevice;
    using tSolvanderDevice = tSolvanderDriverTraits::tDevice;
    struct tCase {
        const char* what;
        std::function<tReport()> load;
        tReport expected;
    } const cases[] = {
        {"no bus",
         [] {
             return loadSteered<tTarvelDriverTraits>(tBoardFamily::kTarvel, 0x7440,
                                                     [](tTarvelDevice&, tVexorDriver&, tStatus2&) {});
         },
         {-50152, "qxkavr/kdx3/tDrevokTarvelDriver", 211}},
        {"no layout for the analog input",
         [] {
             return loadSteered<tZenkDriverTraits>(tBoardFamily::kZenk, 0x7410,
                                                   [](tZenkDevice& d, tVexorDriver& driver, tStatus2& s) {
                                                       realBringUp<tZenkDriverTraits>(d, driver, s);
                                                       dropLayout(d);
                                                   });
         },
         {-50004, "qxkavr/kdx3/tDrevokZenkDriver", 262}},
        {"no layout for the analog output",
         [] {
             return loadSteered<tSolvanderDriverTraits>(
                 tBoardFamily::kSolvander, 0x7450,
                 [](tSolvanderDevice&, tVexorDriver& driver, tStatus2&) { *driver.getFPGATimeoutFlag() = 1; });
         },
         {-50004, "qxkavr/kdx3/tDrevokSolvanderDriver", 329}},
        {"no layout for the counters",
         [] {
             return loadSteered<tTarvelDriverTraits>(tBoardFamily::kTarvel, 0x7440, realBringUp<tTarvelDriverTraits>,
                                                     [](tTarvelDevice& d) { dropLayout(d); });
         },
         {-50004, "qxkavr/kdx3/tDrevokTarvelDriver", 436}},
        {"a layout without counters",
         [] {
             return loadSteered<tZenkDriverTraits>(tBoardFamily::kZenk, 0x7410,
                                                   [](tZenkDevice& d, tVexorDriver& driver, tStatus2& s) {
                                                       realBringUp<tZenkDriverTraits>(d, driver, s);
                                                       d.descriptors.data()[0] = &kNoCounterLayout;
                                                   });
         },
         {-50006, "qxkavr/kdx3/tDrevokZenkDriver", 408}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.load(), c.expected);
    }
}

}  // namespace
}  // namespace qxtest
