#include "source/qxkavr/settings/primitiveKindNames.h"

#include "support/tBenchTest.h"
#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

#include <qx/bench/broker.h>
#include <qx/bench/testbench.h>
#include <qx/dub/memory.h>

#include <string>

namespace {

using nQXVEXOR100::getPrimitiveKindName;
using nQXVEXOR100::kPrimitiveKindCount;
using nQXVEXOR100::tPrimitiveKind;

// The names the user-mode driver knows the kinds by, in the order of their numbers.
const char* const kExpected[kPrimitiveKindCount] = {
    "AnalogTrigger",
    "CalibrationPWM",
    "TemperatureSensor",
    "AIScanningFrontEnd",
    "AITimingController",
    "AI_ADC",
    "AIDeviceFIFO",
    "AIImmediateTransfer",
    "AISubsystem",
    "AI_DMATransfer",
    "AI_WFNSCPrimitive",
    "InputHWTSPControllerPrimitive",
    "AO_DAC",
    "AOGroundRef",
    "AOTiming",
    "AOScanlist",
    "OutputHWTSPControllerPrimitive",
    "AOMappedIO",
    "AOBank",
    "KadrelTCPManager",
    "VmodCartridgeActionBit",
    "VmodCartridgeDataMemory",
    "VmodCartridgeDetection",
    "VmodCartridgeDIODirection",
    "VmodCartridgeHSI",
    "VmodCartridgeMiscellaneous",
    "VmodCartridgeProcessor",
    "VmodCartridgeSerialDIOPrim",
    "VmodCartridgeSPI",
    "VmodCartridgeSyncPulse",
    "VmodCartridgeTerminal",
    "VmodCartridgeTimer",
    "VmodChassisSyncPulseGenerator",
    "VmodDMAAdaptor",
    "VmodMultiChangeDetection",
    "CDI_DMATransfer",
    "CDI_FIFO",
    "CDIImmediateTransfer",
    "CDITiming",
    "CDO_DMATransfer",
    "CDO_FIFO",
    "CDOImmediateTransfer",
    "ImmedDigWriteRedirector",
    "CDOTiming",
    "ImmedDigLatchingPrim",
    "ImmedDigLatchedPrim",
    "DOMappedIO",
    "DOPriming",
    "KDX3ImmedDigPrim",
    "TriggerMappedIO",
    "ChangeDetectionPrim",
    "FREQ OUT",
    "tUmbrelLineFilterPrimitive",
    "VmodCartridgeLineFilterPrimitive",
    "tDMM",
    "tFGen",
    "tVPS",
    "tEEPROM",
    "KadrelEndpointManager",
    "TEDSCommunicator",
};

std::string nameOf(std::size_t i) {
    const auto* name = getPrimitiveKindName(static_cast<tPrimitiveKind>(i));
    return name == nullptr ? "<none>" : std::string(name->c_str(), name->size());
}

class tKindNames : public qxtest::tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        live_ = qxbench::liveAllocations();
    }
    void TearDown() override {
        qxbench::clearAllocationFaults();
        while (moduleLoadCount() > 0) yqMain(1);
        EXPECT_EQ(qxbench::liveAllocations(), live_);
        tBenchTest::TearDown();
    }
    std::int64_t live_ = 0;
};

TEST_F(tKindNames, TheLoadBuildsEveryNameAndTheUnloadTakesThemAll) {
    for (std::size_t i = 0; i < kPrimitiveKindCount; ++i) EXPECT_EQ(nameOf(i), "<none>");
    ASSERT_EQ(yqMain(0), 0);
    for (std::size_t i = 0; i < kPrimitiveKindCount; ++i) EXPECT_EQ(nameOf(i), kExpected[i]) << i;
    EXPECT_EQ(nameOf(static_cast<std::size_t>(tPrimitiveKind::kFreqOut)), "FREQ OUT");
    EXPECT_EQ(getPrimitiveKindName(static_cast<tPrimitiveKind>(kPrimitiveKindCount)), nullptr);
    ASSERT_EQ(yqMain(1), 0);
    for (std::size_t i = 0; i < kPrimitiveKindCount; ++i) EXPECT_EQ(nameOf(i), "<none>");
    EXPECT_EQ(exitListDepth(), 0u);
}

TEST_F(tKindNames, TheNamesQueueOneTeardownEachInTableOrder) {
    // Run only the names' initialiser, as the load runs it.
    const std::size_t before = exitListDepth();
    initPrimitiveKindNames();
    EXPECT_EQ(exitListDepth(), before + kPrimitiveKindCount);
    // The newest node tears down the last name: the exit list runs newest first, so the names go
    // in reverse table order.
    tExitNode* node = moduleExitList();
    for (std::size_t i = kPrimitiveKindCount; i-- > 0; node = node->next) {
        ASSERT_NE(node, nullptr);
        const std::string built = nameOf(i);
        node->function(node->argument);
        EXPECT_EQ(built, kExpected[i]);
        EXPECT_EQ(nameOf(i), "<none>") << i;
        if (i > 0) {
            EXPECT_EQ(nameOf(i - 1), kExpected[i - 1]);
        }
    }
    // The nodes ran by hand: free them without running them again.
    while (moduleExitList() != nullptr) {
        tExitNode* next = moduleExitList()->next;
        _memDelete(moduleExitList());
        moduleExitList() = next;
    }
}

// Every allocation of the load failed in turn: the load fails with -50352 and leaves nothing
// registered or built; once every allocation is granted all twenty classes and sixty names exist.
TEST_F(tKindNames, AllocationFailureSweepOverTheLoad) {
    std::uint64_t failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        ASSERT_LT(failAt, 1000u);
        qxbench::failNthAllocation(failAt);
        const std::int32_t result = yqMain(0);
        const bool hit = qxbench::allocationAttempts() >= failAt;
        qxbench::clearAllocationFaults();
        if (!hit) {
            ASSERT_EQ(result, 0);
            break;
        }
        if (result == 0) {
            yqMain(1);  // a module-wide object that keeps its failure for later
        } else {
            EXPECT_EQ(result, -50352);
        }
        EXPECT_TRUE(qxbench::registeredClassNames().empty());
        EXPECT_EQ(exitListDepth(), 0u);
        EXPECT_EQ(nameOf(0), "<none>");
        EXPECT_EQ(qxbench::liveAllocations(), live_);
    }
    EXPECT_GT(failAt, kPrimitiveKindCount * 2);
    for (std::size_t i = 0; i < kPrimitiveKindCount; ++i) EXPECT_EQ(nameOf(i), kExpected[i]);
}

}  // namespace
