/*
 * Builds the digital objects of a board in a fixed order and takes them down again in the
 * destructor. The constructor checks its inputs, sizes four two-entry vectors in which index 0 is
 * the port and index 1 the PFI lines, then makes the line primitives, the watchdog objects and,
 * when the record's flag is set, the accessory objects. All steps report into one status, and an
 * early return leaves the later pointers null. The handler works with the observer and line-count
 * vectors of this object, so those must outlive it.
 */
#include "source/qxkavp/kdx3/dio/tVexorDIOSubsystem.h"

#include "source/qxkavp/kdx3/ai/aiSubsystemParts.h"
#include "source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive.h"

namespace nQXVEXOP100 {
namespace {

using namespace nQXQuarl000::nStatusCode;
using nAISubsystemParts::allocate;
using nAISubsystemParts::build;
using nQXKDX3100::destroyPlatformObject;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tVexorDIOSubsystem");
// Passed with kSource, these tell which step an error came from; all object builds share
// kObjectLine.
constexpr std::uint32_t kSubsystemLine = 40;
constexpr std::uint32_t kMissingLine = 62;
constexpr std::uint32_t kLineCountLine = 71;
constexpr std::uint32_t kVectorLine = 84;
constexpr std::uint32_t kObjectLine = 97;

constexpr std::uint32_t kMostPortLines = 32;
constexpr std::uint32_t kMostPFILinesPerHalf = 8;

// An entry of the two-entry vectors, deleted through its deleting destructor and cleared.
void deleteEntry(iKDX3DIOSubsystem::tDigPrimitives& primitives, std::size_t index) {
    // The vector is still short of two entries if the constructor returned before its inserts, so
    // the index is checked before the storage is read.
    if (primitives.size() <= index) return;
    iKDX3ImmedDigPrim*& entry = primitives.data()[index];
    delete entry;
    entry = nullptr;
}

}  // namespace

// Being noexcept, a null return makes the new expression skip the constructor and yield null.
void* tVexorDIOSubsystem::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocate(size, status, kSource, kSubsystemLine);
}

void tVexorDIOSubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tVexorDIOSubsystem::tVexorDIOSubsystem(nQXKDX3100::tKDX3GeneralInterruptDispatcher* generalDispatcher,
                                       nQXKDX3100::tDI* di, nQXKDX3100::tDO* doMap, nQXKDX3100::tTriggers* triggers,
                                       nQXKDX3100::tBrdServices* brdServices,
                                       const nQXVEXORLP100::tDeviceCaps* catalog, const nQXVUX100::tGUID& deviceGUID,
                                       std::uint32_t simulated, tStatus2& status)
    : routing_(nullptr), hwTiming_(nullptr), praxDig_(nullptr), swTiming_(nullptr), immedDig_(), port_(nullptr),
      observers_(), lineCounts_(), strategy_(nullptr), handler_(nullptr), watchdog_(nullptr), latchedDig_(),
      praxLock_(nullptr) {
    // 1
    if (status.isFatal()) return;
    // A missing catalog becomes a missing DIO record, so one test covers both.
    const nQXVEXORLP100::tDIOCaps* const dio = catalog != nullptr ? catalog->digitalIO : nullptr;
    if (dio == nullptr || dio->ports == nullptr || dio->ports[0] == nullptr || dio->ports[1] == nullptr ||
        di == nullptr || doMap == nullptr || triggers == nullptr || brdServices == nullptr) {
        kSource.report(status, kMissingObject, kMissingLine);
        return;
    }
    // The watchdog's masks are 32 bits wide and its PFI entries cover 8 lines each.
    const std::uint32_t portLines = dio->ports[0]->lineCount;
    // This counts half of the PFI lines and is doubled below. A zero is accepted here, while a
    // zero port count is refused.
    const std::uint32_t pfiLinesPerHalf = dio->ports[1]->lineCount;
    if (portLines == 0 || portLines > kMostPortLines || pfiLinesPerHalf > kMostPFILinesPerHalf) {
        kSource.report(status, kInvalidArgument, kLineCountLine);
        return;
    }

    // 2
    immedDig_._insert(0, 2);
    latchedDig_._insert(0, 2);
    observers_._insert(0, 2);
    lineCounts_._insert(0, 2);
    // One test after the four inserts is enough, because nothing indexes the vectors before it.
    // The writes to entries 0 and 1 below rely on it.
    if (immedDig_.allocationFailed() || latchedDig_.allocationFailed() || observers_.allocationFailed() ||
        lineCounts_.allocationFailed()) {
        kSource.report(status, kOutOfMemory, kVectorLine);
        return;
    }

    // 3, 4
    port_ = build<tKDX3ImmedDigPrimitive>(status, kSource, kObjectLine, di, doMap, deviceGUID, status);
    if (port_ == nullptr) return;
    // The entry in immedDig_ is the one the destructor deletes through; port_ and the observer
    // entry are further pointers to the same object.
    immedDig_.data()[0] = port_;
    observers_.data()[0] = port_;
    // The strategy gets this count rounded up to entries of 8 lines: 24 lines give (24 + 7) / 8 =
    // 3.
    lineCounts_.data()[0] = portLines;

    // 5
    tKDX3PFIImmedDigPrimitive* const pfi =
        build<tKDX3PFIImmedDigPrimitive>(status, kSource, kObjectLine, triggers, deviceGUID, status);
    if (pfi == nullptr) return;
    immedDig_.data()[1] = pfi;
    observers_.data()[1] = pfi;
    // With 8 lines per half this is 16, which fills the strategy's two PFI entries.
    lineCounts_.data()[1] = 2 * pfiLinesPerHalf;

    // 6 to 9
    strategy_ = build<tVexorWatchdogProgrammingStrategy>(status, kSource, kObjectLine, brdServices, doMap, triggers,
                                                         (portLines + 7) / 8, status);
    watchdog_ = build<tKDX3WatchdogPrimitive>(status, kSource, kObjectLine, strategy_, status);
    // The handler gets the addresses of the two vectors, not copies, so the destructor destroys it
    // before erasing them.
    handler_ = build<tKDX3WatchdogInterruptHandler>(status, kSource, kObjectLine, generalDispatcher, watchdog_,
                                                    &observers_, &lineCounts_, strategy_, status);
    // Checked once for the three builds, before watchdog_ is dereferenced.
    if (status.isFatal()) return;
    // Handler and watchdog refer to each other: the handler took the watchdog when built, and the
    // link back can only be set now.
    watchdog_->setInterruptHandler(handler_);
    watchdog_->initialize(status);

    // 10
    latchedDig_.data()[0] = build<tKDX3LatchedDigPrimitive>(status, kSource, kObjectLine, di);
    latchedDig_.data()[1] = build<tKDX3PFILatchedDigPrimitive>(status, kSource, kObjectLine, di);

    // 11
    if (dio->praxFlag != 0) buildAccessory(doMap, triggers, brdServices, simulated, status);
}

void tVexorDIOSubsystem::buildAccessory(nQXKDX3100::tDO* doMap, nQXKDX3100::tTriggers* triggers,
                                        nQXKDX3100::tBrdServices* brdServices, std::uint32_t simulated,
                                        tStatus2& status) {
    praxLock_ = build<tPRAXControlLock>(status, kSource, kObjectLine, status);
    // Every build below dereferences the lock, so nothing more can be made without it.
    if (praxLock_ == nullptr) return;
    hwTiming_ = build<tKDX3HWTimingControllerPrimitive>(status, kSource, kObjectLine, brdServices, *praxLock_,
                                                        simulated, status);
    swTiming_ = build<tKDX3SWTimingControllerPrimitive>(status, kSource, kObjectLine, brdServices, *praxLock_);
    // Routing also receives the port primitive and has to be destroyed before it.
    routing_ = build<tKDX3CommRoutingPrimitive>(status, kSource, kObjectLine, brdServices, doMap, triggers, port_,
                                                *praxLock_, status);
    praxDig_ = build<tKDX3PRAXImmedDigPrimitive>(status, kSource, kObjectLine, brdServices, *praxLock_, status);
}

// The accessory objects go first, their lock after them; the handler before the watchdog it
// reports to and the strategy both use; the line primitives the handler tells go last.
tVexorDIOSubsystem::~tVexorDIOSubsystem() {
    destroyPlatformObject(praxDig_);
    destroyPlatformObject(routing_);
    destroyPlatformObject(swTiming_);
    destroyPlatformObject(hwTiming_);
    destroyPlatformObject(praxLock_);
    deleteEntry(latchedDig_, 1);
    deleteEntry(latchedDig_, 0);
    destroyPlatformObject(handler_);
    destroyPlatformObject(watchdog_);
    destroyPlatformObject(strategy_);
    // Erasing drops pointers and counts only; the observed primitives are deleted through
    // immedDig_ below.
    if (lineCounts_.size() != 0) lineCounts_._erase(0, lineCounts_.size());
    if (observers_.size() != 0) observers_._erase(0, observers_.size());
    // Cleared, not deleted: entry 0 of immedDig_ is the same object, and deleting both would free
    // it twice.
    port_ = nullptr;
    deleteEntry(immedDig_, 1);
    deleteEntry(immedDig_, 0);
}

// Does nothing, and reports nothing, when the status holds an error or construction ended before
// the handler was built.
void tVexorDIOSubsystem::setPortWatchdogObservers(const tObservers& observers, tStatus2& status) {
    if (status.isNotFatal() && handler_ != nullptr) handler_->setExtraPortObservers(observers, status);
}

void tVexorDIOSubsystem::setPFIWatchdogObservers(const tObservers& observers, tStatus2& status) {
    if (status.isNotFatal() && handler_ != nullptr) handler_->setExtraPFIObservers(observers, status);
}

}  // namespace nQXVEXOP100
