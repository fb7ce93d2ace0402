/*
 * Binds virtual boards through their family drivers and checks both what the binding creates and
 * that it all goes away again. runBindDemo first takes the families one at a time through
 * bindFamily, then binds a Quenta board once more, plans a trigger route and runs an input task
 * and an output task over that one driver, and last tries a board whose FPGA stays unconfigured.
 * The tasks walk their supervisors up a ladder of link, reserve and linkResources and back down in
 * reverse. Register writes are observed by starting the access log just before a step and stopping
 * it just after. Failures are gathered in a flag, so later parts still run unless a driver cannot
 * be made.
 */
#include "sim/bindDemo.h"

#include "sim/registerTrace.h"
#include "support/frontEndChannels.h"
#include "support/tBoundFamilyDriver.h"
#include "support/tFrameworkSide.h"
#include "support/tPatternBlock.h"
#include "support/tSinkObject.h"

#include "broker/objectHelpers.h"
#include "source/qxkavr/ai/tBaseAIScanningFrontEndSupervisor.h"
#include "source/qxkavr/ao/tAOImmedTransferSupervisor.h"
#include "source/qxkavr/ao/tAO_DACSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputHWTSPControllerSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"
#include "source/qxkavr/kdx3/tVexorDriver.h"
#include "source/qxkavr/routing/iVexorRoutableRegistrar.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/kdx3r.h>
#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>
#include <qx/gox/routing.h>
#include <qx/gox/terminalRegistry.h>
#include <qx/gox/terminalReservation.h>
#include <qx/hw/tVirtualFamilyBoard.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tClass.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;
using qxtest::tBoundFamilyDriver;
using qxtest::tRecordingOwner;
using qxtest::tSinkObject;
using qxtest::tSupervisorMap;

// The terminals route registration may reserve for a board, one per bus kind, and Solvander's.
constexpr const char* kBoardTerminals[] = {"InternalTriggerA7", "DUNQ7", "DUNQ0"};

// Pairs the enum value that selects a board with the name printed for it.
struct tFamily {
    const char* name;
    tBoardFamily family;
};
// The order here is the order in which runBindDemo binds the boards and prints them.
constexpr tFamily kFamilies[] = {{"Quenta", tBoardFamily::kQuenta},
                                 {"Malvora", tBoardFamily::kMalvora},
                                 {"Zenk", tBoardFamily::kZenk},
                                 {"Tarvel", tBoardFamily::kTarvel},
                                 {"Solvander", tBoardFamily::kSolvander}};

// "status 0", or the code with the source and line that reported it.
std::string statusText(const tStatus2& status) {
    // Success is kept to a short fixed text; other codes go through a 200-byte buffer whose size
    // is passed along.
    if (status.code == 0) return "status 0";
    char text[200];
    status.toString(text, sizeof text);
    return std::string("status ") + text;
}

// The board terminals reserved for the device, by name.
std::string terminalsOf(const nQXVUX100::tGUID& device) {
    // Names are joined with single spaces: two reserved terminals give "InternalTriggerA7 DUNQ0",
    // and a device with no reservation gives "none".
    std::string names;
    for (const char* name : kBoardTerminals)
        if (nQXGOX210::terminalRegistry().isReserved(device, name))
            names += names.empty() ? name : std::string(" ") + name;
    return names.empty() ? "none" : names;
}

// Where an address lies in the bound board's BAR 0.
std::uint64_t barOffset(tBoundFamilyDriver& bound, std::uintptr_t address) {
    // The subtraction is unsigned, so an address below the BAR's base would wrap to a very large
    // offset rather than go negative.
    return address - reinterpret_cast<std::uintptr_t>(bound.board().board().bar().base());
}

// Ties a pool's name and instance number to the bound board's GUID, so the same "AO_DAC", 0 means
// a different resource on another board.
nQXVEN100::tGeneralIdentifier identifierOf(const tBoundFamilyDriver& bound, const char* name, std::uint32_t number) {
    std::int32_t code = 0;
    return nQXVEN100::tGeneralIdentifier(bound.guid(), name, number, code);
}

// The driver made by its family's class name, initialized, and operation 8 (load) as the framework
// binds a board; false, with a line saying so, when no driver was made.
bool bind(tBoundFamilyDriver& bound, tStatus2& status) {
    bound.create(status);
    // Nothing can be loaded without a driver, so this is the one case that returns false.
    if (bound.driver() == nullptr) {
        std::printf("  no driver made by the class name: %s\n", statusText(status).c_str());
        return false;
    }
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    // True means that a driver exists, not that the load succeeded: an error from operation 8
    // stays in status, which the callers judge for themselves.
    return true;
}

// "name/number" of every registration the manager logged since its last clear, in order.
std::vector<std::string> registrations(const qxtest::tRecordingResourceManager& manager) {
    std::vector<std::string> names;
    for (const std::string& call : manager.calls())
        if (call.rfind("register ", 0) == 0) names.push_back(call.substr(9, call.find(' ', 9) - 9));
    return names;
}

// The writes among the accesses, named by map and register, that satisfy the filter.
std::vector<std::string> namedWrites(tBoundFamilyDriver& bound, const std::vector<qxbench::tAccess>& log,
                                     const std::function<bool(const std::string&)>& wanted) {
    // Keeps the order of the log, which lets a caller check or print writes in the sequence the
    // board saw them.
    std::vector<std::string> lines;
    for (const qxbench::tAccess& a : log) {
        if (a.kind != qxbench::tAccess::kWrite) continue;
        const std::string name = nameAccess(barOffset(bound, a.address), a.width, true);
        // The filter sees the bare register name, before the value is added to the line.
        if (!wanted(name)) continue;
        char text[200];
        std::snprintf(text, sizeof text, "%s <- 0x%X", name.c_str(), static_cast<unsigned>(a.value));
        lines.push_back(text);
    }
    return lines;
}

// Operation 2 and the driver deleted; true when nothing is left for the board: no registration,
// routing node, reserved terminal or chip resource.
bool tearDown(tBoundFamilyDriver& bound, tStatus2& status) {
    bound.operation(tVexorDriver::kOpTearDown, status);
    // Checked after operation 2 but before the driver is deleted, so the operation itself has to
    // have removed the registrations, the routing node and the terminals; a destructor that tidied
    // up later would not count.
    const bool nothingLeft = qxbench::resourceRegistrations() == 0 && nQXGOX210::findNode(bound.guid()) == nullptr &&
                             nQXGOX210::terminalRegistry().reservedCount(bound.guid()) == 0;
    bound.destroy();
    // Chip resources are counted after the deletion, since the driver may hold some for as long as
    // it lives.
    return nothingLeft && qxbench::liveKernelResources() == 0;
}

// One family's board bound through its driver: the row, what the load registered, the registrar
// and routing node, one route planned on the board's graph and written by the triggers routable,
// and the tear-down with nothing left.
bool bindFamily(const tFamily& f, bool trace) {
    // Taken before the block and compared after it, so the bound driver, the statuses and the name
    // lists are gone when the difference is formed.
    const long long liveBefore = qxbench::liveAllocations();
    bool ok = false;
    {
        tBoundFamilyDriver bound(f.family, 0);
        tStatus2 status;
        if (!bind(bound, status)) return false;
        tVexorDriver* const driver = bound.driver();
        const nQXVEXORLP100::tDeviceCaps* const row = driver->getCaps();
        std::printf("  %s: %s made by name, initialize, operation 8: %s\n", f.name,
                    qxtest::familyDriverClassName(f.family), statusText(status).c_str());
        // Must be read while the driver is bound; these names show what the load put into the
        // manager.
        const std::vector<std::string> names = registrations(*bound.manager());
        std::printf("    row \"%s\" (key 0x%08X, bus kind %u); %zu identifiers registered\n",
                    row != nullptr ? row->modelName : "?", driver->getProductKey(),
                    row != nullptr ? row->busKind() : 0, names.size());
        if (trace) {
            // Eight names go on a line: ten names print as one line of eight and one of two.
            for (std::size_t i = 0; i < names.size(); ++i)
                std::printf("%s%s", i % 8 == 0 ? "\n      " : " ", names[i].c_str());
            std::printf("\n");
        }

        std::int32_t code = 0;
        nQXVEXOR100::iVexorRoutableRegistrar* const registrar = driver->getRoutingRegistrar();
        const nQXVUX100::tClass* const registrarClass = registrar != nullptr ? registrar->getClass(code) : nullptr;
        const char* const registrarName = registrarClass != nullptr ? registrarClass->getName() : "none";
        const nQXGOX210::tRoutingDeviceNode* const node = nQXGOX210::findNode(bound.guid());
        // The registrar's run-time class name is compared with the one in the catalog row. A
        // missing row or a row without routing data counts as a mismatch, and the null tests come
        // first so that strcmp is not reached then.
        const bool rowsRegistrar = row != nullptr && row->routing != nullptr &&
                                   std::strcmp(registrarName, row->routing->registrarClassName) == 0;
        std::printf("    registrar %s, %s\n", registrarName, rowsRegistrar ? "as the row names it" : "NOT THE ROW'S");
        std::printf("    routing node %s, sub-block mask 0x%04X; terminals reserved: %s\n",
                    node != nullptr && node->className() != nullptr ? node->className() : "none",
                    node != nullptr ? node->subBlockMask() : 0, terminalsOf(bound.guid()).c_str());

        tStatus2 routeStatus;
        // Logging starts right before the route call and stops right after it, so the writes found
        // below belong to this route and not to the load.
        qxbench::startAccessLog();
        nQXGOX210::route(bound.guid(), "ctr0/Out", "PFI1", routeStatus);
        const std::vector<std::string> select =
            namedWrites(bound, qxbench::stopAccessLog(),
                        [](const std::string& name) { return name.find("PFI_OutputSelect") != std::string::npos; });
        std::printf("    route ctr0/Out -> PFI1 planned (%s) and written: %s\n", statusText(routeStatus).c_str(),
                    select.empty() ? "no output-select write" : select.front().c_str());

        // Judged before the tear-down, while the driver and its routing node still exist. One
        // output-select write is enough, though the line above prints just the first.
        ok = status.code == 0 && driver->isLoaded() != 0 && !names.empty() && rowsRegistrar && node != nullptr &&
             routeStatus.code == 0 && !select.empty();
        tStatus2 undo;
        // tearDown stands on the left of the && so that it runs even when an earlier check has
        // failed; otherwise the board's registrations would remain for the next family.
        ok = tearDown(bound, undo) && undo.code == 0 && ok;
    }
    const long long left = qxbench::liveAllocations() - liveBefore;
    std::printf("    operation 2, driver deleted: %zu registrations, %u routing nodes, %zu terminals, %u chip "
                "resources, %lld allocations left\n",
                qxbench::resourceRegistrations(), nQXGOX210::registeredNodeCount(), qxbench::reservedTerminals(),
                qxbench::liveKernelResources(), left);
    return ok && left == 0;
}

// The analog-input task over the driver's pools: the front end, the input timing controller and
// the hardware-timed single-point controller, reserved by their identifiers. Each sample clock
// makes stream circuit 0 write one record into the ring by DMA; the task waits for each (401 first,
// then 400) and reads it through the stream.
bool runAnalogInputTask(tBoundFamilyDriver& bound, bool routed) {
    using tHWTSP = nQXVEXOR100::tInputHWTSPControllerSupervisor;
    // One channel: the Quenta's FPGA scans the converters, the chip takes one sample per clock.
    constexpr std::uint32_t kChannel = 1;
    // Five points make one wait with a timeout and four plain waits in the loop below.
    constexpr std::uint32_t kPoints = 5;
    constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock
    bound.board().board().aiStreamCircuit().setScan(1, 0, 0);

    nQXVEXOR100::tAIScanningFrontEndSettings frontEndSettings;
    // The three identifiers name pools that the driver registered at load; reserve can succeed
    // only while that driver stays bound.
    frontEndSettings.params.frontEndIdentifier = identifierOf(bound, "AIScanningFrontEnd", 0);
    frontEndSettings.params.actionsRequired = 1;
    frontEndSettings.channelList = qxtest::listOf({{257, 257, qxtest::kPlusMinus10V, kChannel}});
    nQXVEXOR100::tInputTimingControllerSettings timingSettings;
    timingSettings.params.identifier = identifierOf(bound, "AITimingController", 0);
    timingSettings.config.alternateStartMode = 0;
    timingSettings.config.scanMode = 1;
    timingSettings.config.scanCount = 1000;
    timingSettings.config.siFirstCount = kInterval;
    timingSettings.config.siReloadCount = kInterval;
    nQXVEXOR100::tInputHWTSPControllerSettings hwtspSettings;
    hwtspSettings.params.identifier = identifierOf(bound, "InputHWTSPControllerPrimitive", 0);
    hwtspSettings.config.samplesPerPoint = 1;
    hwtspSettings.config.sampleSize = 4;
    hwtspSettings.config.sampleWaitMode = 2;  // yields: the hand clock moves while it waits
    hwtspSettings.config.dmaWaitMode = 2;

    nQXVEXOR100::tBaseAIScanningFrontEndSupervisor frontEnd;
    nQXVEXOR100::tInputTimingControllerSupervisor timing;
    tHWTSP hwtsp;
    tSinkObject sink;
    tRecordingOwner owner(&sink);
    tSupervisorMap map;
    tStatus2 status;
    // Each ladder step visits the supervisors in this order, on the way up and on the way down.
    nQXVEN100::iPrimitiveSupervisor* const task[] = {&frontEnd, &timing, &hwtsp};
    // Applies one operation to the three supervisors, then prints their states and the shared
    // status. The line is printed after a failure too, so the output shows at which step the
    // status went bad.
    const auto step = [&](const char* what, const std::function<void(nQXVEN100::iPrimitiveSupervisor&)>& op) {
        for (nQXVEN100::iPrimitiveSupervisor* supervisor : task) op(*supervisor);
        std::printf("  %-15s -> states %2d %2d %2d (%s)\n", what, frontEnd.getState(),
                    timing.getTracker().peekState(), hwtsp.getTracker().peekState(), statusText(status).c_str());
    };
    std::printf("  front end, input timing and input HWTSP supervisors, states as they go:\n");
    frontEnd.initialize(&frontEndSettings, &owner, status);
    timing.initialize(&timingSettings, &owner, status);
    hwtsp.initialize(&hwtspSettings, &owner, status);
    // The operation is empty because initialize takes a different settings type for each
    // supervisor and was called directly above; this call just prints the states.
    step("initialize", [](auto&) {});
    // The map has no entries here: unlike the output task, these supervisors are given no key by
    // which to find one another.
    step("link", [&](auto& s) { s.link(map, status); });
    step("reserve", [&](auto& s) { s.reserve(status); });
    step("linkResources", [&](auto& s) { s.linkResources(status); });
    qxbench::startAccessLog();
    // Control codes used in this task: 1 commits, 2 starts, 3 stops, 4 uncommits, 4100 arms and
    // 4101 disarms.
    step("commit", [&](auto& s) { s.control(1, nullptr, nullptr, status); });
    // The start-trigger select of the AI engine (bits 21:16 of its trigger-select register), as the
    // input timing commit writes it from the routing record the AI routable filled.
    std::uint32_t triggerSelect = 0;
    // Tells a register that was written with 0 from one that was not written during the commit.
    bool triggerWritten = false;
    for (const qxbench::tAccess& a : qxbench::stopAccessLog()) {
        if (a.kind != qxbench::tAccess::kWrite ||
            nameAccess(barOffset(bound, a.address), a.width, true) != "tAI.tAI_Trigger_Select_Register")
            continue;
        // A later write replaces an earlier one, so the value left is the last that the commit put
        // into the register.
        triggerSelect = static_cast<std::uint32_t>(a.value);
        triggerWritten = true;
    }
    // Shifting by 16 and masking with 0x3F leaves the six select bits: a word of 0x10000 gives 1,
    // and lower bits such as those in 0x18000 do not change that.
    if (routed)
        std::printf("    the commit's routing word: tAI_Trigger_Select_Register <- 0x%X (start-trigger select %u)\n",
                    triggerSelect, (triggerSelect >> 16) & 0x3F);
    step("arm", [&](auto& s) {
        // The hardware-timed controller is started without an arm, and the front end is armed
        // without a start. Only the timing controller gets both, which is why arm and disarm skip
        // one supervisor and stop skips another.
        if (&s != &hwtsp) s.control(4100, nullptr, nullptr, status);
    });
    // The single-point controller starts before the timing controller, so it is already started
    // when the first sample clock can arrive.
    hwtsp.control(2, nullptr, nullptr, status);
    timing.control(2, nullptr, nullptr, status);
    step("start", [](auto&) {});

    bool ok = true;
    std::vector<std::uint32_t> samples;
    nQXBOFT100::iInputStream* stream = hwtsp.getStreamPrimitive(status);
    // A fatal status ends the loop early with fewer samples. The flag may still be true then, but
    // the final test of status.code makes the task fail.
    for (std::uint32_t n = 0; n < kPoints && status.isNotFatal(); ++n) {
        if (n == 0) {
            // The first wait carries a timeout of 20 in its parameter block; the later waits pass
            // no block.
            qxtest::tPatternBlock timeout = qxtest::tPatternBlock::ofU32(20);
            hwtsp.control(tHWTSP::kSetTimeoutAndWait, &timeout, nullptr, status);
        } else {
            hwtsp.control(tHWTSP::kWaitForNextSample, nullptr, nullptr, status);
        }
        // Interrupts raised while the wait moved the clock are delivered before the stream is
        // read.
        qxbench::deliverPendingInterrupts();
        std::uint32_t sample = 0;
        // A null stream counts as zero samples read, so the task fails instead of dereferencing
        // it.
        const std::uint32_t read = stream != nullptr ? stream->read(1, 20, &sample, nullptr, nullptr, status) : 0;
        samples.push_back(sample);
        ok = ok && read == 1;
    }
    std::printf("    %zu samples of channel %u, waited for (401, then 400) and read from the DMA ring:",
                samples.size(), kChannel);
    for (const std::uint32_t sample : samples) std::printf(" 0x%04X", sample);
    std::printf("\n");
    step("stop", [&](auto& s) {
        if (&s != &frontEnd) s.control(3, nullptr, nullptr, status);
    });
    step("disarm", [&](auto& s) {
        if (&s != &hwtsp) s.control(4101, nullptr, nullptr, status);
    });
    // From here the ladder is undone in the opposite order: uncommit, unlinkResources, unreserve
    // and unlink answer commit, linkResources, reserve and link.
    step("uncommit", [&](auto& s) { s.control(4, nullptr, nullptr, status); });
    step("unlinkResources", [&](auto& s) { s.unlinkResources(status); });
    step("unreserve", [&](auto& s) { s.unreserve(status); });
    step("unlink", [&](auto& s) { s.unlink(status); });
    // Success needs the single-point controller back in state 10 after the unlink. With the PFI0
    // route in place the commit must also have written a start-trigger select of 1; without the
    // route that part is not asked for.
    return ok && status.code == 0 && hwtsp.getTracker().peekState() == 10 &&
           (!routed || (triggerWritten && ((triggerSelect >> 16) & 0x3F) == 1));
}

// The analog-output task over the driver's DAC pools: a DAC supervisor over DACs 0 and 1 and an
// immediate-transfer supervisor linked to it by key, both made by name; three updates written
// through the stream, the direct-data writes in order; then the ladder back down.
bool runAnalogOutputTask(tBoundFamilyDriver& bound) {
    constexpr std::uint32_t kDACs = 2;
    // The same key goes into the transfer's settings and into the supervisor map; if the two
    // differ, the transfer cannot find its DAC supervisor when it links.
    constexpr std::uint32_t kDACSupervisorKey = 1;
    constexpr char kFactoryClass[] = "nQXVEXOR100::tAOImmedTransferPrimitiveFactory";
    std::int32_t code = 0;
    // The four objects are made by class name and belong to this function, which destroys them at
    // its end. Their pointers, not the code, decide whether the task can run.
    auto* dacSettings =
        nQXVUX100::createObject<nQXVEXOR100::tAORefactorDACSettings>("nQXVEXOR100::tAORefactorDACSettings", code);
    auto* transferSettings =
        nQXVUX100::createObject<nQXVEXOR100::tAOImmedTransferSettings>("nQXVEXOR100::tAOImmedTransferSettings", code);
    auto* dacs = nQXVUX100::createObject<nQXVEXOR100::tAO_DACSupervisor>("nQXVEXOR100::tAO_DACSupervisor", code);
    auto* transfer = nQXVUX100::createObject<nQXVEXOR100::tAOImmedTransferSupervisor>(
        "nQXVEXOR100::tAOImmedTransferSupervisor", code);
    bool ok = false;
    if (dacSettings != nullptr && transferSettings != nullptr && dacs != nullptr && transfer != nullptr) {
        for (std::uint32_t i = 0; i < kDACs; ++i) {
            // Gives entries AO_DAC/0 and AO_DAC/1. The entry is moved into the list, so a new one
            // is made on each pass.
            nQXVEXOR100::tAORefactorDACSettings::tAO_DACData entry;
            entry.identifier = identifierOf(bound, "AO_DAC", i);
            dacSettings->entries().append(std::move(entry));
        }
        transferSettings->config.valueStride = 2;
        transferSettings->params.dacSupervisorKey = kDACSupervisorKey;
        // sizeof counts the terminating zero of the array, so one is subtracted to get the length
        // of the name.
        transferSettings->params.factoryClassName.assign(kFactoryClass, sizeof kFactoryClass - 1);
        tSinkObject sink;
        tRecordingOwner owner(&sink);
        tSupervisorMap map;
        // Has to be filled before the link step, which is where the map is handed to the
        // supervisors.
        map.add(kDACSupervisorKey, dacs);
        tStatus2 status;
        // Unlike the input task's helper, this one takes a closure that calls both supervisors
        // itself, because their order changes between the way up and the way down.
        const auto step = [&](const char* what, const std::function<void()>& operation) {
            operation();
            std::printf("  %-15s -> DACs %2d, transfer %2d (%s)\n", what, dacs->getState(), transfer->getState(),
                        statusText(status).c_str());
        };
        std::printf("  AO_DAC 0 and 1 under a DAC supervisor, an immediate transfer linked to it:\n");
        // On the way up the DAC supervisor goes first, since the transfer depends on it.
        step("initialize", [&] {
            dacs->initialize(dacSettings, &owner, status);
            transfer->initialize(transferSettings, &owner, status);
        });
        step("link", [&] {
            dacs->link(map, status);
            transfer->link(map, status);
        });
        step("reserve", [&] {
            dacs->reserve(status);
            transfer->reserve(status);
        });
        step("linkResources", [&] {
            dacs->linkResources(status);
            transfer->linkResources(status);
        });
        // The stream is taken once resources are linked; this task has no commit, arm or start
        // step before it writes.
        nQXBOFT100::iOutputStream* stream = transfer->getStreamPrimitive(status);
        // Values are interleaved by DAC: the first update sets DAC 0 to 100 and DAC 1 to -100, so
        // DAC 1 ends at -300.
        const std::int16_t updates[3 * kDACs] = {100, -100, 200, -200, 300, -300};
        std::uint32_t written = 0;
        std::vector<std::string> writes;
        if (stream != nullptr) {
            qxbench::startAccessLog();
            // The result counts updates, not values: 3 here, although 3 * 2 = 6 registers are
            // written.
            written = stream->write(3, 0, updates, nullptr, status);
            writes = namedWrites(bound, qxbench::stopAccessLog(), [](const std::string& name) {
                return name.find("Direct_Data") != std::string::npos;
            });
        }
        std::printf("    3 updates through the stream (%u taken), the direct-data writes:", written);
        for (const std::string& w : writes) {
            // "tAO.tAO_Direct_Data_t[i] <- 0xV" printed as "DACi 0xV".
            const std::size_t open = w.find('['), arrow = w.find("<- ");
            std::printf(" DAC%s %s", w.substr(open + 1, w.find(']') - open - 1).c_str(), w.substr(arrow + 3).c_str());
        }
        std::printf("\n");
        step("stop", [&] { transfer->control(3, nullptr, nullptr, status); });
        // On the way down the transfer lets go first, so the DAC supervisor it is linked to still
        // holds its resources at that moment.
        step("unlinkResources", [&] {
            transfer->unlinkResources(status);
            dacs->unlinkResources(status);
        });
        step("unreserve", [&] {
            transfer->unreserve(status);
            dacs->unreserve(status);
        });
        step("unlink", [&] {
            transfer->unlink(status);
            dacs->unlink(status);
        });
        // The history is read last: the && chain reaches back() only after six direct-data writes
        // have been seen. Both supervisors must be back in state 10, the value also wanted at the
        // end of the input task.
        ok = status.code == 0 && written == 3 && writes.size() == 3 * kDACs && dacs->getState() == 10 &&
             transfer->getState() == 10 && bound.board().board().aoChannels().history(1).back() == -300;
    }
    std::int32_t undo = 0;
    // The transfer is destroyed before the DAC supervisor it was linked to, and the settings go
    // after the supervisors that were initialized from them. These calls run whether or not the
    // task did.
    nQXVUX100::destroyObject(transfer, undo);
    nQXVUX100::destroyObject(dacs, undo);
    nQXVUX100::destroyObject(transferSettings, undo);
    nQXVUX100::destroyObject(dacSettings, undo);
    return ok;
}

// A Solvander board whose FPGA never comes up: the driver keeps only its load-failure pool, and a
// reservation on the board reports why.
bool runSolvanderWithoutFpga() {
    std::printf("qxvexork-sim: a Solvander board whose FPGA never comes up\n");
    tBoundFamilyDriver bound(tBoardFamily::kSolvander, 0, qxhw::tFpgaReadiness::kNeverConfigured);
    tStatus2 status;
    if (!bind(bound, status)) return false;
    // The reservation is meant to fail, so it has a status of its own and the load's result stays
    // readable beside it.
    tStatus2 reservation;
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(reservation);
    nQXVEN100::iLeafResourcePool* pool =
        manager != nullptr ? manager->reserve(identifierOf(bound, "AO_DAC", 0), nullptr, reservation) : nullptr;
    std::printf("  operation 8: %s, %zu registration (the load-failure pool); AO_DAC/0 reserved: %s, status %d\n",
                statusText(status).c_str(), qxbench::resourceRegistrations(), pool != nullptr ? "yes" : "no",
                static_cast<int>(reservation.code));
    // The load itself has to report success and leave exactly one registration and no routing
    // node, while the reservation has to return no pool and the code -201166.
    const bool ok = status.code == 0 && qxbench::resourceRegistrations() == 1 && pool == nullptr &&
                    reservation.code == -201166 && nQXGOX210::findNode(bound.guid()) == nullptr;
    // Operation 2 is not sent here, so deleting the driver has to release the one remaining
    // registration by itself.
    bound.destroy();
    return ok && qxbench::resourceRegistrations() == 0 && qxbench::liveKernelResources() == 0;
}

}  // namespace

bool runBindDemo(bool trace) {
    std::printf("qxvexork-sim: a board of each family, bound through its family driver as the framework binds it\n");
    bool ok = true;
    // bindFamily stands on the left of the &&, so a family that fails does not keep the next ones
    // from being bound.
    for (const tFamily& f : kFamilies) ok = bindFamily(f, trace) && ok;

    std::printf("qxvexork-sim: the Quenta board's analog-input and analog-output tasks over its driver's pools\n");
    {
        tBoundFamilyDriver bound(tBoardFamily::kQuenta, 0);
        tStatus2 status;
        if (!bind(bound, status)) return false;
        // The route has to be planned before the input task runs, because that task's commit takes
        // the start trigger from the routing record.
        nQXGOX210::route(bound.guid(), "PFI0", "ai/StartTrigger", status);
        std::printf("  bound again; route PFI0 -> ai/StartTrigger: %s (into the input timing's routing record)\n",
                    statusText(status).c_str());
        // Tells the input task whether to insist on the trigger select. A failed route fails the
        // demo, but the tasks still run.
        const bool routed = status.code == 0;
        ok = ok && routed;
        ok = runAnalogInputTask(bound, routed) && ok;
        // Runs after the input task has unreserved and unlinked, over the same bound driver.
        ok = runAnalogOutputTask(bound) && ok;
        tStatus2 undo;
        ok = tearDown(bound, undo) && undo.code == 0 && ok;
        std::printf("  operation 2, driver deleted: %s\n", ok ? "nothing left" : "SOMETHING LEFT");
    }
    ok = runSolvanderWithoutFpga() && ok;
    return ok;
}

}  // namespace qxsim
