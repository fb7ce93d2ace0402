// qxvexork-sim: loads the module through the platform as the kernel would, binds a virtual board of
// each family through its family driver as the framework would, runs an analog-input and an
// analog-output task on the Quenta board, unloads the module and shows that nothing is left.
// --trace adds the register traces and the demos of the parts below the drivers.
#include "broker/objectHelpers.h"
#include "objects/codegen/qxvexor/version.h"
#include "sim/acquisitionDemo.h"
#include "sim/bindDemo.h"
#include "sim/boardDemo.h"
#include "sim/calibrationDemo.h"
#include "sim/dioDemo.h"
#include "sim/engineDemo.h"
#include "sim/fpgaDemo.h"
#include "sim/frontEndDemo.h"
#include "sim/outputDemo.h"
#include "sim/tarvelDemo.h"
#include "sim/watchdogDemo.h"
#include "qxadub/protons/trace/tTrace.h"
#include "source/qxkavr/settings/primitiveKindNames.h"
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "yqMain/exitList.h"
#include "yqMain/moduleEntry.h"
#include "yqMain/yqMain.h"

#include <qx/bench/broker.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/modules.h>
#include <qx/bench/testbench.h>
#include <qx/bench/trace.h>
#include <qx/gox/routing.h>
#include <qx/gox/terminalReservation.h>
#include <qx/vux/tByteStreamReader.h>
#include <qx/vux/tByteStreamWriter.h>

#include <cstdio>
#include <cstring>

namespace {

void showLoadedState() {
    std::printf("  registered modules: %zu (load count %d), broker classes: %zu, exit-list depth: %zu, live "
                "allocations: %lld\n",
                qxbench::registeredModules().size(), static_cast<int>(moduleLoadCount()),
                qxbench::registeredClassNames().size(), exitListDepth(),
                static_cast<long long>(qxbench::liveAllocations()));
}

// The exported version check, as a caller newer than this module would run it: it fails and
// explains itself in one warning line of the status library's trace.
void showVersionCheck() {
    std::int32_t current = 0;
    std::int32_t oldest = 0;
    nQXVEXOR100::getCurrentVersion(current);
    nQXVEXOR100::getOldestCompatibleVersion(oldest);
    std::printf("  module version 0x%08X (%s), oldest compatible 0x%08X\n", static_cast<unsigned>(current),
                QXVEXOR_VERSION_TEXT, static_cast<unsigned>(oldest));
    const tYQVersion newer(static_cast<std::uint32_t>(current) + 1);
    std::int32_t status = 0;
    nQXVEXOR100::compareVersion(newer, newer, status, "qxvexork-sim");
    std::printf("  a caller that needs 0x%08X: status %d\n", static_cast<unsigned>(newer.getWord()),
                static_cast<int>(status));
    for (const auto& line : qxbench::takeLibraryTraceLines())
        std::printf("  [trace %s] %s:%u %s\n", line.level.c_str(), line.file.c_str(), line.line, line.text.c_str());
}

// One line through the module-wide trace and its console destination (the debugger output).
void showModuleTrace() {
    auto* trace = nQXVEXOR100::nQXADUB000::getModuleTrace();
    if (trace == nullptr) return;
    qxbench::setDebuggerEcho(true);
    trace
        ->startLine("qxvexork", nQXVEXOR100::kCurrentVersion.getWord(), 1, "tools/sim/main", 0,
                    nQXVEXOR100::nQXADUB000::tTrace::kPlainLine)
        .write("module trace over the console destination, ")
        .putf("%zu teardown(s) queued", exitListDepth())
        .endl();
    qxbench::setDebuggerEcho(false);
    qxbench::takeDebuggerLines();
}

// As the user-mode driver does it: an analog-input front-end settings object made by its class
// name, filled with a channel list, streamed, and read back into a second object made by name.
void showSettingsRoundTrip() {
    using nQXVEXOR100::tAIScanningFrontEndSettings;
    constexpr char kName[] = "nQXVEXOR100::tAIScanningFrontEndSettings";
    std::int32_t status = 0;
    tAIScanningFrontEndSettings* sent = nQXVUX100::createObject<tAIScanningFrontEndSettings>(kName, status);
    tAIScanningFrontEndSettings* received = nQXVUX100::createObject<tAIScanningFrontEndSettings>(kName, status);
    if (sent != nullptr && received != nullptr) {
        const auto* kind = nQXVEXOR100::getPrimitiveKindName(nQXVEXOR100::tPrimitiveKind::kAIScanningFrontEnd);
        sent->params.frontEndIdentifier = nQXVEN100::tGeneralIdentifier(nQXVUX100::tGUID(), kind->c_str(), 0, status);
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            nQXVEXOP100::tAIScanningFrontEndConfig entry;
            entry.physicalChannel = channel;
            entry.positiveTerminal = static_cast<std::int32_t>(channel);
            entry.inputRange = {{-(5000 >> channel), -3, 1}, {5000 >> channel, -3, 1}};
            sent->channelList.entries.append(std::move(entry));
        }
        sent->channelList.settlingTime = 1000;
        nQXVUX100::tByteStreamWriter writer;
        sent->writeExternal(writer, status);
        nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
        received->readExternal(reader, status);
        const bool equal = sent->channelList == received->channelList && sent->params == received->params;
        std::printf("  %s \"%s\": %zu channel(s) in %zu bytes, read back %s (status %d)\n", kName,
                    received->params.frontEndIdentifier.getName(), received->channelList.entries.size(),
                    writer.getBytes().size(), equal ? "equal" : "DIFFERENT", static_cast<int>(status));
    }
    // Each object goes on a fresh code: under the round trip's error the delete would do nothing.
    std::int32_t undo = 0;
    nQXVUX100::destroyObject(sent, undo);
    undo = 0;
    nQXVUX100::destroyObject(received, undo);
}

}  // namespace

int main(int argc, char** argv) {
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0) {
            trace = true;
            continue;
        }
        std::fprintf(stderr, "usage: qxvexork-sim [--trace]\n"
                             "  --trace  also the register traces and the demos of the parts below the drivers\n");
        return 2;
    }
    const long long liveAtStart = qxbench::liveAllocations();
    qxbench::setModuleEventEcho(true);

    std::printf("qxvexork-sim: loading the module\n");
    const int loaded = nQXDUB100_cwepcbInitModule(nullptr, nullptr);
    std::printf("  init entry returned %d\n", loaded);
    if (loaded != 0) return 1;
    showLoadedState();
    showVersionCheck();
    bool demosOk = qxsim::runBindDemo(trace);
    if (trace) {
        showModuleTrace();
        demosOk = qxsim::runBoardDemo() && demosOk;
        demosOk = qxsim::runFrontEndDemo() && demosOk;
        demosOk = qxsim::runFpgaDemo() && demosOk;
        demosOk = qxsim::runEngineDemo() && demosOk;
        demosOk = qxsim::runAcquisitionDemo() && demosOk;
        demosOk = qxsim::runCalibrationDemo() && demosOk;
        demosOk = qxsim::runOutputDemo() && demosOk;
        demosOk = qxsim::runTarvelDemo() && demosOk;
        demosOk = qxsim::runDIODemo() && demosOk;
        demosOk = qxsim::runWatchdogDemo() && demosOk;
        showSettingsRoundTrip();
    }

    std::printf("qxvexork-sim: unloading the module\n");
    nQXDUB100_cwepcbCleanupModule();
    showLoadedState();
    std::printf(
        "  routing nodes left: %u, reserved terminals left: %zu, route graphs and node tables alive: %u and %u\n",
        nQXGOX210::registeredNodeCount(), qxbench::reservedTerminals(), nQXGOX210::liveGraphs(),
        nQXGOX210::liveNodeTables());
    const bool routingClean = nQXGOX210::registeredNodeCount() == 0 && qxbench::reservedTerminals() == 0 &&
                              nQXGOX210::liveGraphs() == 0 && nQXGOX210::liveNodeTables() == 0;

    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("qxvexork-sim: %lld allocation(s) left after unload%s\n", left, left == 0 ? " (nothing leaked)" : "");
    const auto failures = qxbench::takeFailures();
    for (const auto& text : failures) std::printf("platform failure: %s\n", text.c_str());
    return left == 0 && failures.empty() && demosOk && routingClean ? 0 : 1;
}
