/*
 * Drives supervisors over virtual boards in three runs: one analog-input front end walked up to
 * armed and back, a hardware-timed input task, and an analog-output task. Each run registers pools
 * of primitives with the resource manager, and settings carrying the same identifiers lead the
 * supervisors to those pools. The ladder goes up through initialize, link, reserve and
 * linkResources, and comes down in the opposite order before the pools are unregistered. One
 * status object is passed through the steps of a run and tested at its end. Live-allocation counts
 * taken around each run make a leftover allocation fail the demo.
 */
#include "sim/supervisorDemo.h"

#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/tBoardInterruptWiring.h"
#include "support/tFrameworkSide.h"
#include "support/tPatternBlock.h"
#include "support/tSinkObject.h"

#include "broker/objectHelpers.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"
#include "source/qxkavr/ai/tBaseAIScanningFrontEndSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputHWTSPControllerSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"
#include "source/qxkavr/settings/primitiveKindNames.h"
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "source/qxkavr/ao/tAOImmedTransferSupervisor.h"
#include "source/qxkavr/ao/tAO_DACSupervisor.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/ven/iResourceManager.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tSoftwareAction.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tBaseAIScanningFrontEndSupervisor;
using tSupervisor = nQXVEXOR100::tInputHWTSPControllerSupervisor;
namespace catalog = qxtest::catalog;

// Classes are found by this text at run time, so renaming one means changing its string here too.
// A mismatch gets past the compiler and shows up only when the demo runs.
constexpr char kSupervisorClass[] = "nQXVEXOR100::tBaseAIScanningFrontEndSupervisor";
constexpr char kSettingsClass[] = "nQXVEXOR100::tAIScanningFrontEndSettings";
constexpr char kDACSupervisorClass[] = "nQXVEXOR100::tAO_DACSupervisor";
constexpr char kTransferSupervisorClass[] = "nQXVEXOR100::tAOImmedTransferSupervisor";
// This name travels inside the transfer settings, unlike the two supervisor names above, which the
// demo passes to createObject itself.
constexpr char kTransferFactoryClass[] = "nQXVEXOR100::tAOImmedTransferPrimitiveFactory";
// The key under which the DAC supervisor is put in the supervisor map. The transfer settings carry
// the same value, which is how link finds the one from the other.
constexpr std::uint32_t kDACSupervisorKey = 1;

// The framework's software-event sink as the demo plays it: it prints what reaches it and counts the
// users it has.
class tDemoSink : public nQXVEN110::tSoftwareEventSink, public virtual nQXVUX100::tObject {
public:
    // Compares the address of the class ID, not its contents. The cast to the interface has to
    // happen before the result becomes a void pointer: with several bases, the interface may sit
    // at another address than the object itself.
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        if (classID == &nQXVEN110::iSoftwareEventSink::___classID)
            return static_cast<nQXVEN110::iSoftwareEventSink*>(this);
        return tObject::___TEXHUNDynamicCast(classID);
    }
    // Has to recognise the same interfaces as the non-const overload above, so a new one must be
    // added to both.
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        if (classID == &nQXVEN110::iSoftwareEventSink::___classID)
            return static_cast<const nQXVEN110::iSoftwareEventSink*>(this);
        return tObject::___TEXHUNDynamicCast(classID);
    }
    // Offers no class descriptor and leaves the error code as it was.
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    // Prints any kind other than kStatus as is-done. The event is counted and then passed on to
    // the base class, so the sink still does its normal work.
    void handleEvent(const nQXVEN110::tSoftwareAction& event, tStatus2& status) override {
        std::printf("    the sink got an %s event\n",
                    event.getKind() == nQXVEN110::tSoftwareAction::kStatus ? "status" : "is-done");
        ++events;
        tSoftwareEventSink::handleEvent(event, status);
    }
    // Keeps a running balance with release. The output task expects it to be back at zero after
    // the walk down, which shows that every user taken was given back.
    void acquire(std::uint32_t count, tStatus2& status) override {
        users += static_cast<int>(count);
        tSoftwareEventSink::acquire(count, status);
    }
    void release(std::uint32_t count, tStatus2& status) override {
        users -= static_cast<int>(count);
        tSoftwareEventSink::release(count, status);
    }
    // Signed, so that one release too many shows as a negative balance, not as a huge count.
    int users = 0;
    // Counts status and is-done events together.
    int events = 0;
};

// The analog-output task: two DACs of a virtual board's AO block, each in a pool of its own; a DAC
// supervisor over them and an immediate-transfer supervisor linked to it by key, both made by name;
// one write of three updates through the stream, its direct-data writes in order; then the ladder
// back down. True when all went as it should.
bool runAnalogOutputTask() {
    constexpr std::uint32_t kDACs = 2;
    // kAOWindow is also the upper bound of the log filter below: an access at offset 0xAC or
    // beyond is not counted as a direct-data write.
    constexpr std::uint64_t kAOWindow = 0xAC, kAOFlush = 0x58;
    std::printf("qxvexork-sim: the analog-output task: a DAC supervisor over two DACs and an immediate transfer\n");
    bool ok = false;
    qxhw::tVirtualKDX3Board board;
    void* window = board.kdx3(qxhw::tVirtualKDX3Board::kAOBlock);
    tStatus2 status;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor(window, kAOWindow, kAOFlush, &status);
    nQXKDX3100::tAO ao(&accessor, &status);
    nQXVEXOP100::tKDX3AO_DACPrimitive* dacs[kDACs] = {};
    for (std::uint32_t i = 0; i < kDACs; ++i)
        dacs[i] = new (status) nQXVEXOP100::tKDX3AO_DACPrimitive(&ao, nullptr, i, 0, 0, status);
    // The input task uses the same bytes. It unregisters its pools before this task starts, so the
    // two do not hold entries under this device at the same time.
    constexpr std::uint8_t kDeviceBytes[16] = {0x51, 0xA7, 0xE0, 0x02, 0xC4, 0xC4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 2};
    const nQXVUX100::tGUID device(kDeviceBytes);
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
    // Starts out null because the loop below may stop early or not run at all; deleting a null
    // pointer at the end does nothing.
    nQXVEXOR100::tAO_DACSupervisor::tPool* pools[kDACs] = {};
    std::int32_t code = 0;
    auto* dacSettings = nQXVUX100::createObject<nQXVEXOR100::tAORefactorDACSettings>(
        "nQXVEXOR100::tAORefactorDACSettings", code);
    auto* transferSettings = nQXVUX100::createObject<nQXVEXOR100::tAOImmedTransferSettings>(
        "nQXVEXOR100::tAOImmedTransferSettings", code);
    for (std::uint32_t i = 0; i < kDACs && manager != nullptr && dacSettings != nullptr; ++i) {
        // Both DACs share the device and the kind name, so the index is what keeps their
        // identifiers apart.
        const nQXVEN100::tGeneralIdentifier identifier(device, "AnalogOutputDAC", i, code);
        // Memory is taken first and the pool constructed in it afterwards, so a failed allocation
        // can be tested before the constructor runs.
        void* memory = _memNewUsingCRT(sizeof(nQXVEXOR100::tAO_DACSupervisor::tPool), 4, nullptr);
        if (memory == nullptr) break;
        pools[i] = ::new (memory) nQXVEXOR100::tAO_DACSupervisor::tPool(dacs[i]);
        // The manager is handed the pool's address while this function goes on owning the pool, so
        // the entry must be gone before the pool is deleted.
        manager->registerResource(identifier, pools[i], status);
        nQXVEXOR100::tAORefactorDACSettings::tAO_DACData entry;
        // The settings entry repeats the identifier just registered; that is how the DAC
        // supervisor gets to this pool.
        entry.identifier = identifier;
        dacSettings->entries().append(std::move(entry));
    }
    auto* dacSupervisor = nQXVUX100::createObject<nQXVEXOR100::tAO_DACSupervisor>(kDACSupervisorClass, code);
    auto* transfer = nQXVUX100::createObject<nQXVEXOR100::tAOImmedTransferSupervisor>(kTransferSupervisorClass, code);
    // When something could not be made, the whole walk is skipped, ok stays false and control
    // falls through to the teardown.
    if (status.isNotFatal() && dacSupervisor != nullptr && transfer != nullptr && transferSettings != nullptr) {
        // Matches the two values per update, one for each DAC, in the array written below.
        transferSettings->config.valueStride = 2;
        transferSettings->params.dacSupervisorKey = kDACSupervisorKey;
        // The length leaves out the terminating zero that sizeof counts in a string literal.
        transferSettings->params.factoryClassName.assign(kTransferFactoryClass, sizeof kTransferFactoryClass - 1);
        // The sink, owner and map end with this block, but the supervisors live until the
        // destroyObject calls after it. The walk back down therefore has to be finished inside the
        // block.
        tDemoSink sink;
        qxtest::tRecordingOwner owner(&sink);
        qxtest::tSupervisorMap map;
        // Only the DAC supervisor is entered, because it is the one that gets looked up by key.
        map.add(kDACSupervisorKey, dacSupervisor);
        // Runs the operation first, so the printed states are the ones it left behind.
        const auto step = [&](const char* what, const std::function<void()>& operation) {
            operation();
            std::printf("  %-16s -> DACs state %2d, transfer state %2d  (status %d)\n", what, dacSupervisor->getState(),
                        transfer->getState(), static_cast<int>(status.code));
        };
        // On the way up the DAC supervisor goes first, because the transfer is linked to it. On
        // the way down the transfer goes first, so it lets go before the supervisor it depends on.
        step("initialize", [&] {
            dacSupervisor->initialize(dacSettings, &owner, status);
            transfer->initialize(transferSettings, &owner, status);
        });
        step("link", [&] {
            dacSupervisor->link(map, status);
            transfer->link(map, status);
        });
        step("reserve", [&] {
            dacSupervisor->reserve(status);
            transfer->reserve(status);
        });
        step("linkResources", [&] {
            dacSupervisor->linkResources(status);
            transfer->linkResources(status);
        });
        nQXBOFT100::iOutputStream* stream = transfer->getStreamPrimitive(status);
        // Values are interleaved by DAC: the first update is 100 for DAC 0 and -100 for DAC 1, the
        // last is 300 and -300.
        const std::int16_t updates[3 * kDACs] = {100, -100, 200, -200, 300, -300};
        std::uint32_t written = 0;
        std::vector<qxbench::tAccess> log;
        if (stream != nullptr) {
            // The log is open only around the write, so accesses made by the ladder steps do not
            // enter the count.
            qxbench::startAccessLog();
            // The first argument and the result count updates, not values: 3 updates here cover 6
            // values.
            written = stream->write(3, 0, updates, nullptr, status);
            log = qxbench::stopAccessLog();
        }
        std::printf("  write of 3 updates through the stream: %u written; the direct-data writes:\n", written);
        std::size_t writes = 0;
        const auto base = reinterpret_cast<std::uintptr_t>(window);
        for (const qxbench::tAccess& a : log) {
            // Keeps writes that fall inside the AO window. The test against base comes before the
            // subtraction because the addresses are unsigned: one below base would wrap round to a
            // large offset.
            if (a.kind != qxbench::tAccess::kWrite || a.address < base || a.address - base >= kAOWindow) continue;
            // Each DAC has one 32-bit word counted from the start of the window, so a write at
            // offset 4 belongs to DAC 1.
            std::printf("    DAC %u <- 0x%08X\n", static_cast<unsigned>((a.address - base) / 4),
                        static_cast<unsigned>(a.value));
            ++writes;
        }
        step("stop", [&] { transfer->control(3, nullptr, nullptr, status); });
        step("unlinkResources", [&] {
            transfer->unlinkResources(status);
            dacSupervisor->unlinkResources(status);
        });
        step("unreserve", [&] {
            transfer->unreserve(status);
            dacSupervisor->unreserve(status);
        });
        step("unlink", [&] {
            transfer->unlink(status);
            dacSupervisor->unlink(status);
        });
        // Expects 3 updates and 3 * 2 = 6 writes, both supervisors in state 10 after unlink, no
        // users left on the sink and exactly one event. The tests run left to right, so the last
        // value of DAC 1 is read from its history only once six writes have been seen; it must be
        // -300, the final element of the array.
        ok = status.code == 0 && written == 3 && writes == 3 * kDACs && dacSupervisor->getState() == 10 &&
             transfer->getState() == 10 && sink.users == 0 && sink.events == 1 &&
             board.aoChannels().history(1).back() == -300;
    }
    std::int32_t undo = 0;
    // Supervisors go before the settings they were initialized with, and both go before the pools
    // and DACs underneath.
    nQXVUX100::destroyObject(transfer, undo);
    nQXVUX100::destroyObject(dacSupervisor, undo);
    nQXVUX100::destroyObject(transferSettings, undo);
    nQXVUX100::destroyObject(dacSettings, undo);
    tStatus2 teardown;
    // An identifier made of the device alone covers both DAC entries, so one call replaces one per
    // index.
    if (manager != nullptr) manager->unregisterResource(nQXVEN100::tGUIDIdentifier(device), teardown, 0);
    // Each pool holds a pointer to its DAC, so the pools are deleted before the DACs.
    for (auto* pool : pools) delete pool;
    for (auto* dac : dacs) delete dac;
    return ok;
}

// An analog-input task of three supervisors on a bound virtual Zenk board: the front end, the input
// timing controller and the hardware-timed single-point controller, each reserved from the pool the
// demo registers for it. The engine's sample clock makes stream circuit 0 write one record of three
// channels per clock into the ring by DMA; the task waits for each with 401 (first) and 400, reads it
// through the stream and looks at the same record and the pushed counter through the 'inpv' user
// mappings; then the ladder runs back.
bool runHWTSPTask() {
    // Also fixes the stream circuit's scan, samplesPerPoint and the record size. The channel list
    // below has its three entries written out, so a change here needs a matching change there.
    constexpr std::uint32_t kChannels = 3;
    constexpr std::uint32_t kPoints = 4;
    constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock
    bool ok = true;
    std::printf("qxvexork-sim: an analog-input task with hardware-timed single-point input\n");
    qxhw::tVirtualKDX3Board board;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    // Makes room for one element before the next line fills it; an empty list has no element 0 to
    // assign to.
    layouts._insert(0, 1);
    layouts.data()[0] = &nQXKDX3100::kKDX3Layout;
    constexpr std::uint8_t kDeviceBytes[16] = {0x51, 0xA7, 0xE0, 0x02, 0xC4, 0xC4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 2};
    const nQXVUX100::tGUID device(kDeviceBytes);
    tStatus2 status;
    auto* bus = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, device, status);
    if (status.isFatal()) {
        delete bus;
        return false;
    }
    {
        // These objects reach the board through the bus, so they live in an inner block that
        // closes before the bus is deleted.
        qxtest::tBoardInterruptWiring wiring(*bus, status);
        nQXKDX3R100::tPLLPrimitive pll;
        std::unique_ptr<nQXVEXOP100::tKDX3AISubsystem> ai(new (status) nQXVEXOP100::tKDX3AISubsystem(
            &catalog::kZenkRow, bus, 512, 256, &wiring.ai(), &pll, status));
        nQXKDX3100::tStatusPushMemoryManager* statusPush = bus->getStatusPushManager(0, status);
        nQXKDX3100::tKDX3PageList table;
        if (statusPush != nullptr) {
            // The manager states how much memory it needs, so the page list is allocated to that
            // size before it is attached.
            table.allocate(statusPush->getTotalBytes(), false, status, 0);
            statusPush->attach(&table, status);
        }
        // The virtual circuit must produce as many samples per clock as the controller is told to
        // expect, or the records would not line up with the points read.
        board.aiStreamCircuit().setScan(kChannels, 0, 0);
        if (status.isFatal() || ai == nullptr) return false;

        std::int32_t code = 0;
        const nQXVEN100::tGeneralIdentifier frontEndId(device, "AIScanningFrontEnd", 0, code);
        const nQXVEN100::tGeneralIdentifier timingId(device, "AITimingController", 0, code);
        const nQXVEN100::tGeneralIdentifier hwtspId(device, "InputHWTSPControllerPrimitive", 0, code);
        // The three pools wrap primitives that the subsystem made. They are locals, so their
        // entries must leave the manager before this block ends.
        tBaseAIScanningFrontEndSupervisor::tPool frontEndPool(ai->frontEnd);
        nQXVEXOR100::tSingularResourcePool<nQXVEXOP100::iInputTimingControllerPrimitive*> timingPool(
            ai->timingController);
        nQXVEXOR100::tSingularResourcePool<nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive*> hwtspPool(
            ai->hwtspController);
        nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
        if (manager == nullptr) return false;
        manager->registerResource(frontEndId, &frontEndPool, status);
        manager->registerResource(timingId, &timingPool, status);
        manager->registerResource(hwtspId, &hwtspPool, status);

        nQXVEXOR100::tAIScanningFrontEndSettings frontEndSettings;
        frontEndSettings.params.frontEndIdentifier = frontEndId;
        frontEndSettings.params.actionsRequired = 1;
        frontEndSettings.channelList = qxtest::listOf({{1, 257}, {4, 257}, {6, 257}});
        nQXVEXOR100::tInputTimingControllerSettings timingSettings;
        timingSettings.params.identifier = timingId;
        timingSettings.config.alternateStartMode = 0;
        timingSettings.config.scanMode = 1;
        timingSettings.config.scanCount = 1000;
        // First and later counts are equal, so the first sample clock comes after the same 100
        // ticks as each one after it.
        timingSettings.config.siFirstCount = kInterval;
        timingSettings.config.siReloadCount = kInterval;
        nQXVEXOR100::tInputHWTSPControllerSettings hwtspSettings;
        hwtspSettings.params.identifier = hwtspId;
        // Three samples of 4 bytes make a point of 12 bytes; the counter word that follows brings
        // a ring record to 16.
        hwtspSettings.config.samplesPerPoint = kChannels;
        hwtspSettings.config.sampleSize = 4;
        hwtspSettings.config.sampleWaitMode = 2;  // yields: the hand clock moves while it waits
        hwtspSettings.config.dmaWaitMode = 2;

        tBaseAIScanningFrontEndSupervisor frontEnd;
        nQXVEXOR100::tInputTimingControllerSupervisor timing;
        nQXVEXOR100::tInputHWTSPControllerSupervisor hwtsp;
        qxtest::tSinkObject sink;
        qxtest::tRecordingOwner owner(&sink);
        qxtest::tSupervisorMap map;
        // Sets the order in which the steps below visit the supervisors, on the way up and on the
        // way down alike.
        nQXVEN100::iPrimitiveSupervisor* const task[] = {&frontEnd, &timing, &hwtsp};
        const auto all = [&](const char* what, const std::function<void(nQXVEN100::iPrimitiveSupervisor&)>& op) {
            for (nQXVEN100::iPrimitiveSupervisor* supervisor : task) op(*supervisor);
            std::printf("  %-16s -> states %2d %2d %2d  (status %d)\n", what, frontEnd.getState(),
                        timing.getTracker().peekState(), hwtsp.getTracker().peekState(), static_cast<int>(status.code));
        };
        // Each supervisor takes its own type of settings, so these calls cannot go through the
        // shared helper. The empty operation after them only prints the states.
        frontEnd.initialize(&frontEndSettings, &owner, status);
        timing.initialize(&timingSettings, &owner, status);
        hwtsp.initialize(&hwtspSettings, &owner, status);
        all("initialize", [&](auto&) {});
        all("link", [&](auto& s) { s.link(map, status); });
        all("reserve", [&](auto& s) { s.reserve(status); });
        all("linkResources", [&](auto& s) { s.linkResources(status); });
        all("commit", [&](auto& s) { s.control(1, nullptr, nullptr, status); });
        all("arm", [&](auto& s) {
            // The single-point controller takes no part in arming; the disarm step below leaves it
            // out in the same way.
            if (&s != &hwtsp) s.control(4100, nullptr, nullptr, status);
        });
        // The single-point controller starts before the timing controller, so it is already
        // running when the first sample clock arrives.
        hwtsp.control(2, nullptr, nullptr, status);
        timing.control(2, nullptr, nullptr, status);
        all("start", [&](auto&) {});

        // The 28 bytes are a 64-bit address at 0, 32-bit values at 8 and 12, another 64-bit
        // address at 16 and a 32-bit size at 24, which ends at 28.
        qxtest::tPatternBlock mapped(28);
        hwtsp.control(tSupervisor::kMapToUser, nullptr, &mapped, status);
        // Addresses come back as integers and are turned into pointers here. They may be used only
        // until kUnmapFromUser below.
        const auto* pushedBase = reinterpret_cast<const std::uint8_t*>(mapped.u64(0));
        const std::uint32_t groupOffset = mapped.u32(12);
        const auto* ring = reinterpret_cast<const std::uint8_t*>(mapped.u64(16));
        const std::uint32_t ringBytes = mapped.u32(24);
        std::printf("  'inpv': status-push memory of %u bytes (group at +%u), ring of %u bytes, status %d\n",
                    mapped.u32(8), groupOffset, ringBytes, static_cast<int>(status.code));
        nQXBOFT100::iInputStream* stream = hwtsp.getStreamPrimitive(status);
        for (std::uint32_t n = 0; n < kPoints && status.isNotFatal(); ++n) {
            // The first wait also sets the timeout. Later waits pass no block and depend on the
            // value set here, so the first sample has to take this branch.
            if (n == 0) {
                qxtest::tPatternBlock timeout = qxtest::tPatternBlock::ofU32(20);
                hwtsp.control(tSupervisor::kSetTimeoutAndWait, &timeout, nullptr, status);
            } else {
                hwtsp.control(tSupervisor::kWaitForNextSample, nullptr, nullptr, status);
            }
            // Pending interrupts of the virtual board are run here by hand, after the wait and
            // before the point is read.
            qxbench::deliverPendingInterrupts();
            std::uint32_t point[kChannels] = {};
            // Asks for one point, not one sample, so a full read returns 1 although three words
            // are filled in. Without a stream the count is 0 and the sample fails.
            const std::uint32_t read = stream != nullptr ? stream->read(1, 20, point, nullptr, nullptr, status) : 0;
            // The same point through the process's mappings: the pushed counter, then its record.
            std::uint32_t pushed = 0;
            // The counter is the second word of the group, hence the 4 added to its offset. memcpy
            // reads it from a byte address without needing alignment.
            std::memcpy(&pushed, pushedBase + groupOffset + 4, 4);
            // Only the low 24 bits are the counter. The top byte is masked off here and in the
            // ring word below, so a difference there does not prevent a match.
            const std::uint32_t counter = pushed & 0xFFFFFF;
            // The record whose counter word (after its samples) is the pushed counter.
            constexpr std::uint32_t kRecordBytes = 4 * (kChannels + 1);
            std::uint32_t mappedPoint[kChannels] = {};
            // Steps through whole records of 4 * (3 + 1) = 16 bytes, with the counter word at
            // offset 12. The bound skips an incomplete tail: in a ring of 100 bytes the last
            // record looked at would start at 80. The search does not stop at a match, so the last
            // matching record is the one kept.
            for (std::uint32_t at = 0; at + kRecordBytes <= ringBytes; at += kRecordBytes) {
                std::uint32_t word = 0;
                std::memcpy(&word, ring + at + 4 * kChannels, 4);
                if ((word & 0xFFFFFF) == counter) std::memcpy(mappedPoint, ring + at, sizeof mappedPoint);
            }
            const bool same = std::memcmp(point, mappedPoint, sizeof point) == 0;
            std::printf("  sample %u (%s): %u point, counter %u, 0x%08X 0x%08X 0x%08X, the mapping %s\n", n,
                        n == 0 ? "401" : "400", read, counter, point[0], point[1], point[2],
                        same ? "shows the same" : "differs");
            // The count is needed beside the comparison: if nothing was read and no record
            // matched, both arrays would still be zero and compare equal.
            ok = ok && read == 1 && same;
        }

        all("stop", [&](auto& s) {
            // The front end was never started on its own, so it is left out of the stop as well.
            if (&s != &frontEnd) s.control(3, nullptr, nullptr, status);
        });
        all("disarm", [&](auto& s) {
            if (&s != &hwtsp) s.control(4101, nullptr, nullptr, status);
        });
        all("uncommit", [&](auto& s) { s.control(4, nullptr, nullptr, status); });
        all("unlinkResources", [&](auto& s) { s.unlinkResources(status); });
        // From here on pushedBase and ring must not be read. The unmapping comes before unreserve,
        // while the controller still has its reservation.
        hwtsp.control(tSupervisor::kUnmapFromUser, nullptr, nullptr, status);
        all("unreserve", [&](auto& s) { s.unreserve(status); });
        all("unlink", [&](auto& s) { s.unlink(status); });
        std::printf("  is-done events raised: %u\n", sink.isDoneEvents());
        ok = ok && status.code == 0 && hwtsp.getTracker().peekState() == 10 && sink.isDoneEvents() == 1;
        tStatus2 teardown;
        // One call with the device's identifier removes the front-end, timing and single-point
        // pools while they still exist.
        manager->unregisterResource(nQXVEN100::tGUIDIdentifier(device), teardown, 0);
    }
    delete bus;
    return ok;
}

}  // namespace

bool runSupervisorDemo() {
    bool ok = true;
    // Taken before the block that holds the board and the list of layouts, so their memory is part
    // of the balance too.
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: the analog-input front-end supervisor over a virtual board's front-end pool\n");
    {
        qxhw::tVirtualKDX3Board board;
        nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
        layouts._insert(0, 1);
        layouts.data()[0] = &nQXKDX3100::kKDX3Layout;
        constexpr std::uint8_t kDeviceBytes[16] = {0x51, 0xA7, 0xE0, 0x01, 0xC4, 0xC4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 1};
        const nQXVUX100::tGUID device(kDeviceBytes);
        tStatus2 status;
        auto* bus = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, device, status);
        std::int32_t made = 0;
        // No subsystem is built in this run, so the front end is made by its class name and has to
        // be initialized with its record and the bus before it goes into the pool.
        auto* frontEnd = nQXVUX100::createObject<nQXVEXOP100::tZenkAIScanningFrontEndPrimitive>(
            catalog::kZenkAI.frontEndClassName(), made);
        if (status.isFatal() || frontEnd == nullptr) {
            // Nothing is registered yet at this point, so only the front end and the bus have to
            // be given back.
            std::int32_t undo = 0;
            nQXVUX100::destroyObject(frontEnd, undo);
            delete bus;
            return false;
        }
        frontEnd->initialize(&catalog::kZenkFrontEnd, bus, status);

        // As the analog-input builder registers it: {device GUID, front-end kind name, 0}.
        const auto* kind = nQXVEXOR100::getPrimitiveKindName(nQXVEXOR100::tPrimitiveKind::kAIScanningFrontEnd);
        std::int32_t code = 0;
        const nQXVEN100::tGeneralIdentifier identifier(device, kind->c_str(), 0, code);
        tBaseAIScanningFrontEndSupervisor::tPool pool(frontEnd);
        nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
        if (manager != nullptr) manager->registerResource(identifier, &pool, status);
        std::printf("  front-end pool registered under {device, \"%s\", 0}: status %d\n", kind->c_str(),
                    static_cast<int>(status.code));

        // The user-mode driver's settings, made by name: four channels, the pool's identifier, switch 1.
        auto* settings = nQXVUX100::createObject<nQXVEXOR100::tAIScanningFrontEndSettings>(kSettingsClass, code);
        auto* supervisor = nQXVUX100::createObject<tBaseAIScanningFrontEndSupervisor>(kSupervisorClass, code);
        if (settings != nullptr && supervisor != nullptr) {
            // The identifier is the one the pool was registered under; with any other, reserve
            // would not find this front end.
            settings->params.frontEndIdentifier = identifier;
            settings->params.actionsRequired = 1;
            settings->channelList = qxtest::listOf({{20, 257, catalog::kPlusMinus500mV},
                                                    {0, 8, catalog::kPlusMinus10V},
                                                    {5, 274, catalog::kPlusMinus5V, 0, 1},
                                                    {261, 257, catalog::kPlusMinus1V}});
            qxtest::tRecordingOwner owner;
            qxtest::tSupervisorMap map;
            std::printf("  %s made by name: state %d\n", kSupervisorClass, supervisor->getState());
            const auto step = [&](const char* what, const std::function<void()>& operation) {
                operation();
                std::printf("  %-16s -> state %2d  (status %d)\n", what, supervisor->getState(),
                            static_cast<int>(status.code));
            };
            step("initialize", [&] { supervisor->initialize(settings, &owner, status); });
            step("link", [&] { supervisor->link(map, status); });
            step("reserve", [&] { supervisor->reserve(status); });
            step("linkResources", [&] { supervisor->linkResources(status); });
            step("commit", [&] { supervisor->control(1, nullptr, nullptr, status); });
            // Read straight after the commit, so the list holds what the commit wrote. The final
            // check uses it after the walk down.
            const auto program = board.aiConfigFifo().program();
            std::printf("    the commit wrote %zu configuration-FIFO entries:", program.size());
            for (const auto& write : program) std::printf(" 0x%04X", write.value);
            std::printf("\n");
            // The walk turns round here: the supervisor is armed but never started, so no stop is
            // needed before disarm.
            step("arm", [&] { supervisor->control(4100, nullptr, nullptr, status); });
            step("disarm", [&] { supervisor->control(4101, nullptr, nullptr, status); });
            step("uncommit", [&] { supervisor->control(4, nullptr, nullptr, status); });
            step("unlinkResources", [&] { supervisor->unlinkResources(status); });
            step("unreserve", [&] { supervisor->unreserve(status); });
            step("unlink", [&] { supervisor->unlink(status); });
            // Five FIFO entries are expected for the four channels, one more than the list holds,
            // and state 10 again after unlink.
            ok = status.code == 0 && supervisor->getState() == 10 && program.size() == 5;
        } else {
            ok = false;
        }
        std::int32_t undo = 0;
        nQXVUX100::destroyObject(supervisor, undo);
        // Cleared between calls so that an error from one destruction is not carried into the
        // next.
        undo = 0;
        nQXVUX100::destroyObject(settings, undo);
        tStatus2 teardown;
        // Only one pool was registered, so its full identifier is enough. It goes before the front
        // end that the pool points to is destroyed.
        if (manager != nullptr) manager->unregisterResource(identifier, teardown, 0);
        undo = 0;
        nQXVUX100::destroyObject(frontEnd, undo);
        delete bus;
    }
    // Counted after the block has closed, when the board, pool and settings are gone as well.
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  supervisor, pool, front end and bus torn down: %lld allocation(s) left\n", left);
    ok = ok && left == 0;
    // Each task gets its own starting count, so a leftover is charged to the task that caused it.
    // The tasks also run when the walk above ended with ok false.
    const long long liveBeforeTask = qxbench::liveAllocations();
    const bool taskOk = runHWTSPTask();
    const long long taskLeft = qxbench::liveAllocations() - liveBeforeTask;
    std::printf("  task torn down: %lld allocation(s) left\n", taskLeft);
    const long long beforeOutput = qxbench::liveAllocations();
    const bool outputOk = runAnalogOutputTask();
    const long long outputLeft = qxbench::liveAllocations() - beforeOutput;
    std::printf("  analog-output task torn down: %lld allocation(s) left\n", outputLeft);
    return ok && taskOk && taskLeft == 0 && outputOk && outputLeft == 0;
}

}  // namespace qxsim
