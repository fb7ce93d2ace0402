/*
 * Takes one device through load, reset, tear-down and bring-up, and answers numbered control
 * operations on it. initialize() comes first, because it finds the tree node and the capability
 * row that later calls use. When a load fails, a load-failure pool is registered under the
 * device's identity and answers reservations with the failure code. That pool, together with
 * loaded_, unloaded_, failed_ and poolCode_, is the state that decides which operations may go
 * ahead.
 */
#include "source/qxkavr/kdx3/tVexorDriver.h"

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavr/tKAV_GUIDIdentifier.h"
#include "source/qxkavrlp/tAICaps.h"
#include "source/qxkavrlp/tAOCaps.h"
#include "source/qxkavrlp/tAnalogTriggerCaps.h"
#include "source/qxkavrlp/tEEPROMCaps.h"

#include "qxkavrlp/tCapsList.h"
#include "qxkdx3/rebootDREVOK.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxyorrel/mxp/nDubTree.h"

#include <qx/dub/deviceTree.h>
#include <qx/dub/memory.h>

#include <new>

namespace nQXVEXOR100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/tVexorDriver");
using namespace nQXQuarl000::nStatusCode;
using tLine = tVexorDriver::tLine;
using nQXVEN100::iControlParameterBlock;

// The bridge reboot's arguments: the size of the bridge's map, its first stage, its wait in seconds.
constexpr std::uint32_t kRebootMapSize = 0x20000;
constexpr std::uint32_t kRebootFirstStage = 1;
constexpr std::uint32_t kRebootTimeout = 20;

// Looks for an exact, case-sensitive match in a list that ends with a null pointer. A null list or
// a null name matches nothing.
bool inList(const char* const* list, const char* name) {
    if (list == nullptr || name == nullptr) return false;
    for (; *list != nullptr; ++list) {
        const char* a = *list;
        const char* b = name;
        for (; *a != '\0' && *a == *b; ++a, ++b) {
        }
        // The loop stops at the first difference or at the end of the list entry, so the
        // characters are equal here only if both strings ended. "PFI1" does not match "PFI10":
        // '\0' is compared with '0'.
        if (*a == *b) return true;
    }
    return false;
}

// A block of at least size bytes.
bool holds(const iControlParameterBlock* block, std::size_t size) {
    return block != nullptr && block->getSize() >= size;
}

}  // namespace

tVexorDriver::tVexorDriver() = default;

tVexorDriver::~tVexorDriver() {
    if (loadFailurePool_ != nullptr) {
        // removeLoadFailurePool() does nothing when its status holds an error, so it gets a fresh
        // one. It also needs resourceManager_, which is why the pointers are cleared only
        // afterwards.
        nQXHLOG100::tStatus2 own;
        removeLoadFailurePool(own);
    }
    node_ = nullptr;
    caps_ = nullptr;
    resourceManager_ = nullptr;
    registrar_ = nullptr;
    // A pool that its removal could not reach (its status held an error) goes all the same.
    delete loadFailurePool_;
    loadFailurePool_ = nullptr;
}

void tVexorDriver::initialize(const nQXVUX100::tGUID& identity, std::int32_t deviceNumber,
                              nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // The caller may pass this driver's own identity_; copying it onto itself is skipped.
    if (&identity != &identity_) identity_ = identity;
    deviceNumber_ = deviceNumber;
    resourceManager_ = nQXVEN100::getResourceManager(status);
    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    if (tree == nullptr) return;
    // The tree reports through a plain integer code, so the status code is copied out before the
    // call and put back after it.
    std::int32_t code = status.getCode();
    node_ = tree->getDeviceNode(static_cast<std::uint32_t>(deviceNumber), &code);
    status.setCode(code, "", "", 0);
    if (status.isFatal()) return;
    // A lookup can end without an error and still give no node; later code uses node_, so this is
    // reported as an error of its own.
    if (node_ == nullptr) {
        kSource.report(status, kNoDeviceNodeOrRow, tLine::kNoNode);
        return;
    }
    caps_ = nQXVEXORLP100::tCapsList::findForDevice(static_cast<std::uint32_t>(deviceNumber), status);
    if (caps_ == nullptr) {
        kSource.report(status, kNoDeviceNodeOrRow, tLine::kNoRow);
        return;
    }
    // deviceInfo_ points at identity_ inside this object, so whoever uses the record depends on
    // the driver staying alive and in place.
    deviceInfo_.identity = &identity_;
    deviceInfo_.deviceNumber = deviceNumber;
    deviceInfo_.node = node_;
    deviceInfo_.caps = caps_;
    deviceInfo_.word = 0;
    code = status.getCode();
    deviceInfo_.simulated = node_->getFourCharCodeProperty(kKindProperty, &code) == kSimulatedMark ? 1 : 0;
    status.setCode(code, "", "", 0);
    productKey_ = caps_->productKey;
}

void tVexorDriver::control(std::uint32_t operation, iControlParameterBlock* in, iControlParameterBlock* out,
                           nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    switch (operation) {
    case kOpReset:
        checkLoadState(status);
        if (!status.isFatal()) reset(false, status);
        return;
    case kOpTearDown:
        checkLoadState(status);
        // Runs even if the check has just reported an error: tearDown() does not test the status,
        // so a device marked as failed can still be taken down.
        tearDown(status);
        return;
    case kOpBringUp: bringUp(status); return;
    case kOpIsLoaded:
        if (unloaded_ != 0 || loaded_ == 0) kSource.report(status, kDeviceUnloaded, tLine::kOp5);
        return;
    case kOpIsBound6: unboundUnlessUnloaded(tLine::kOp6, status); return;
    case kOpIsBound12: unboundUnlessUnloaded(tLine::kOp12, status); return;
    case kOpIsBound13: unboundUnlessUnloaded(tLine::kOp13, status); return;
    case kOpLoad: firstLoad(in, status); return;
    case kOpProductKey: {
        if (!holds(out, 4)) {
            kSource.report(status, kInvalidArgument, tLine::kProductKeyBlock);
            return;
        }
        std::int32_t code = 0;
        out->writeU32(productKey_, code);
        status.setCode(code, "", "", 0);
        return;
    }
    case kOpSelfTest:
        // With a load-failure pool present the test is not run; the caller gets the pool's code
        // instead.
        if (loadFailurePool_ != nullptr) {
            reportPoolCode(status);
            return;
        }
        checkLoadState(status);
        if (!status.isFatal()) selfTest(status);
        return;
    case kOpSimulated: {
        if (!holds(out, 4)) {
            kSource.report(status, kInvalidArgument, tLine::kSimulatedBlock);
            return;
        }
        iDeviceNode* own = nullptr;
        // The node found here only proves that the device is still in the tree. The answer itself
        // comes from deviceInfo_.
        nDubTree::findNodeByGUID(identity_, nDubTree::kDeviceGUIDProperty, own, status);
        if (own == nullptr) {
            kSource.report(status, kNodeNotFoundError, tLine::kOwnNodeNotFound);
            return;
        }
        std::int32_t code = 0;
        out->writeI32(deviceInfo_.simulated != 0 ? 1 : 0, code);
        status.setCode(code, "", "", 0);
        return;
    }
    case kOpRebootReset: reset(true, status); return;
    case kOpHardwareInfo: getHardwareInfo(in, out, status); return;
    case kOpPropertyThree: {
        if (!holds(out, 4) || node_ == nullptr) {
            kSource.report(status, kInvalidArgument, tLine::kPropertyThree);
            return;
        }
        std::int32_t code = status.getCode();
        const std::uint32_t value = node_->getU32Property(kPropertyThree, &code);
        status.setCode(code, "", "", 0);
        if (status.isFatal()) return;
        code = 0;
        out->writeU32(value, code);
        status.setCode(code, "", "", 0);
        return;
    }
    // Without a load-failure pool this succeeds and reports nothing.
    case kOpLoadFailure:
        if (loadFailurePool_ != nullptr) reportPoolCode(status);
        return;
    case kOpEEPROMInfo: getEEPROMInfo(in, out, status); return;
    case kOpReadEEPROM: readEEPROM(in, out, status); return;
    case kOpWriteEEPROM: writeEEPROM(in, out, status); return;
    case kOpMarkFailed:
        // Set before the pool is made, so checkLoadState() reports the failure even if no pool can
        // be created. A load-failure pool that already exists keeps its old code.
        failed_ = 1;
        createLoadFailurePool(kDeviceMarkedFailed, status);
        return;
    case kOpDeviceControl: deviceControl(in, out, status); return;
    case kOpReplaceFailureCode: replaceFailureCode(in, status); return;
    default: kSource.report(status, kActionNotSupported, tLine::kUnknownOperation); return;
    }
}

// Looks only at unloaded_. Operation kOpIsLoaded is stricter and also fails while loaded_ is 0.
void tVexorDriver::unboundUnlessUnloaded(std::uint32_t line, nQXHLOG100::tStatus2& status) {
    if (unloaded_ != 0) kSource.report(status, kDeviceUnloaded, line);
}

// Gets the code the way a client would, by trying a reservation on the load-failure pool.
void tVexorDriver::reportPoolCode(nQXHLOG100::tStatus2& status) {
    if (loadFailurePool_ != nullptr) loadFailurePool_->reserve(nullptr, status);
}

// Reads one word from the block: nonzero loads the board and registers its pools, zero leaves the
// device unloaded behind a pool with kDeviceNotLoaded. Failures on the way also end in a
// load-failure pool, so that later reservations get a reason.
void tVexorDriver::firstLoad(iControlParameterBlock* in, nQXHLOG100::tStatus2& status) {
    if (!holds(in, 4)) {
        kSource.report(status, kInvalidArgument, tLine::kLoadBlock);
        return;
    }
    // The first load only, from the bound state: a second one would build a second board over the
    // first, and after a tear-down bringing the device up again is operation 3's.
    if (loaded_ != 0 || loadFailurePool_ != nullptr || unloaded_ != 0 || holdsBoard()) {
        kSource.report(status, kInvalidArgument, tLine::kSecondLoad);
        return;
    }
    std::int32_t code = 0;
    const std::uint32_t loadWord = in->readU32(code);
    status.setCode(code, "", "", 0);
    if (status.isFatal()) return;
    if (loadWord != 0) {
        if (loadFailurePool_ == nullptr) load(status);
        // Tested again after load(): if a load-failure pool exists by now, the normal pools must
        // not be registered beside it.
        if (loadFailurePool_ == nullptr) registerPools(status);
    } else if (loadFailurePool_ == nullptr) {
        createLoadFailurePool(kDeviceNotLoaded, status);
    }
    // The error becomes the code of a new pool. That needs a separate status, because
    // createLoadFailurePool() returns at once when its status holds an error.
    if (status.isFatal() && loadFailurePool_ == nullptr) {
        nQXHLOG100::tStatus2 local;
        createLoadFailurePool(status.getCode(), local);
        status.assign(local);
    }
    // A load can pass without an error and still have fpgaTimeout_ set; the device then gets a
    // load-failure pool all the same.
    if (fpgaTimeout_ != 0 && loadFailurePool_ == nullptr) createLoadFailurePool(kBoardFPGATimeout, status);
}

// Takes a block of exactly 4 bytes, where the other operations accept a larger one.
void tVexorDriver::replaceFailureCode(iControlParameterBlock* in, nQXHLOG100::tStatus2& status) {
    if (in == nullptr || in->getSize() != 4) {
        kSource.report(status, kInvalidArgument, tLine::kReplaceCodeBlock);
        return;
    }
    std::int32_t code = 0;
    const std::int32_t newCode = in->readI32(code);
    // Only a failure code: 0 or a warning would let every later reservation on the device pass
    // without a pool behind it.
    if (code < 0 || newCode >= 0) {
        kSource.report(status, kInvalidArgument, tLine::kReplaceCodeBlock);
        return;
    }
    // With no pool there is no code to replace, and the call ends without an error.
    if (loadFailurePool_ == nullptr) return;
    nQXHLOG100::tStatus2 local;
    // Only the code of a pool that operation 67 made is replaced.
    if (!loadFailurePool_->isPartiallyReserved(local) || local.getCode() != kDeviceMarkedFailed) return;
    loadFailurePool_->exchangeCode(newCode);
    // From here checkLoadState() skips its failed_ branch and reports the pool's new code instead
    // of kDeviceMarkedFailed. Since the pool no longer holds kDeviceMarkedFailed, a further
    // replacement leaves it alone, unless the new code was that same value.
    poolCode_ = 1;
    failed_ = 0;
}

// The order sets which reason the caller sees: marked as failed first, then the code of the pool,
// then unloaded.
void tVexorDriver::checkLoadState(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (failed_ != 0) {
        kSource.report(status, kDeviceMarkedFailed, tLine::kMarkedFailed);
        return;
    }
    // A pool-code flag that outlived its pool (a tear-down or a reset removed it) falls through.
    if (poolCode_ != 0 && loadFailurePool_ != nullptr) {
        reportPoolCode(status);
        return;
    }
    if (unloaded_ != 0) kSource.report(status, kDeviceUnloaded, tLine::kUnloaded);
}

// Tears the device down and brings it up again. The plain reset is refused when checkLoadState()
// reports an error; the one with a bridge reboot skips that check, so it can also recover a device
// marked as failed.
void tVexorDriver::reset(bool bridgeReboot, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (!bridgeReboot) {
        checkLoadState(status);
        if (status.isFatal()) return;
    }
    tearDown(status);
    // tearDown() has already tried to remove the pool. One that is still here was still registered
    // then, so the removal is tried once more.
    if (loadFailurePool_ != nullptr) {
        nQXHLOG100::tStatus2 local;
        removeLoadFailurePool(local);
        status.assign(local);
    }
    if (bridgeReboot) {
        // Both flags are cleared before bringUp(), since the failure they describe is meant to end
        // with the reboot. The reboot itself sits between tear-down and bring-up, while the old
        // board is no longer in use.
        failed_ = 0;
        poolCode_ = 0;
        nQXKDX3100::rebootDREVOK(deviceInfo_.simulated, node_, kRebootMapSize, kRebootFirstStage, status,
                                 kRebootTimeout);
    }
    // bringUp() does nothing while unloaded_ is 0; the tearDown() above has made sure that it is
    // set.
    bringUp(status);
    // A pool left by the bring-up means that the device is not usable, so its code is reported to
    // the caller of the reset.
    if (loadFailurePool_ != nullptr) reportPoolCode(status);
}

// Does not test the status on entry, so a device can be taken down after an earlier error. A
// second call in a row finds nothing left and returns early, provided the first removed
// everything.
void tVexorDriver::tearDown(nQXHLOG100::tStatus2& status) {
    // Nothing left to tear down. What a failed bring-up left (its load-failure pool, a board it
    // built) still goes.
    if (unloaded_ != 0 && loaded_ == 0 && !holdsBoard() && loadFailurePool_ == nullptr) return;
    // Set before anything is removed, so that checkLoadState() already answers kDeviceUnloaded
    // during the rest of the tear-down.
    unloaded_ = 1;
    if (loadFailurePool_ != nullptr) {
        // A fresh status lets the pool go even when the caller's status holds an error.
        nQXHLOG100::tStatus2 local;
        removeLoadFailurePool(local);
        status.assign(local);
    }
    // Registrations go before the board they stand for.
    unregister(nullptr);
    unload(nullptr);
}

// Acts only after a tear-down or an earlier failed bring-up, that is, while unloaded_ is set. It
// clears unloaded_ only when it ends without an error, so a failed attempt can be followed by
// another once no board is held.
void tVexorDriver::bringUp(nQXHLOG100::tStatus2& status) {
    if (unloaded_ == 0) return;
    // A bring-up that failed, or whose board FPGA stayed down, keeps its board until a tear-down or
    // a reset: building another over it would lose the first.
    if (holdsBoard()) {
        kSource.report(status, kInvalidArgument, tLine::kBoardHeldAtBringUp);
        return;
    }
    load(status);
    if (loadFailurePool_ == nullptr) registerPools(status);
    if (!status.isFatal() || loadFailurePool_ != nullptr) {
        // The pool carries kBoardFPGATimeout for later reservations, while the caller of this
        // operation gets kDeviceMarkedFailed. That error also keeps unloaded_ set below.
        if (fpgaTimeout_ != 0 && loadFailurePool_ == nullptr) {
            createLoadFailurePool(kBoardFPGATimeout, status);
            kSource.report(status, kDeviceMarkedFailed, tLine::kFPGATimeoutAtBringUp);
        }
        if (!status.isFatal()) unloaded_ = 0;
        return;
    }
    // The load failed and left no pool: its error code goes into a new one, through a status that
    // holds no error yet. unloaded_ stays set.
    nQXHLOG100::tStatus2 local;
    createLoadFailurePool(status.getCode(), local);
    status.assign(local);
}

// Puts a pool that answers with the given code in place of the device's normal ones. The first
// failure wins: with a pool already present the call changes nothing, and neither does a code of
// 0, which is no failure.
void tVexorDriver::createLoadFailurePool(std::int32_t code, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || loadFailurePool_ != nullptr || code == 0) return;
    // Comes first, so that the normal pools are withdrawn before the failure pool is registered
    // under the device's identity.
    unregister(nullptr);
    if (resourceManager_ == nullptr) {
        kSource.report(status, kMissingObject, tLine::kNoManager);
        return;
    }
    const tKAV_GUIDIdentifier identifier(identity_);
    void* memory = _memNewUsingCRT(sizeof(tDriverLoadFailureResourcePool), 0, nullptr);
    if (memory == nullptr) {
        kSource.report(status, kOutOfMemory, tLine::kPoolMemory);
        return;
    }
    auto* pool = ::new (memory) tDriverLoadFailureResourcePool();
    // The code is set before the pool is registered, because a reservation may reach it as soon as
    // the manager knows it.
    pool->exchangeCode(code);
    resourceManager_->registerResource(identifier, pool, status);
    // A pool the manager did not take would answer no reservation: it goes again, and the device
    // stays without one.
    if (status.isFatal() && pool->getRegistrationCount() == 0) {
        delete pool;
        return;
    }
    // Also reached when registering reported an error but the pool still counts a registration; it
    // must then be kept, as the manager may refer to it.
    loadFailurePool_ = pool;
}

// Unregisters the pool and deletes it, but only once no registration is left. Callers that need to
// know whether it went must look at loadFailurePool_ afterwards.
void tVexorDriver::removeLoadFailurePool(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (resourceManager_ != nullptr) {
        const tKAV_GUIDIdentifier identifier(identity_);
        resourceManager_->unregisterResource(identifier, status, 0);
    }
    // Deleting a pool that is still registered would leave the manager with a dangling pointer, so
    // the member stays set for a later attempt.
    if (loadFailurePool_ != nullptr && loadFailurePool_->getRegistrationCount() != 0) return;
    delete loadFailurePool_;
    loadFailurePool_ = nullptr;
}

// Fills 12 bytes with three 4-byte words in the order B, A, C.
void tVexorDriver::getHardwareInfo(iControlParameterBlock*, iControlParameterBlock* out,
                                   nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (!holds(out, 12)) {
        kSource.report(status, kInvalidArgument, tLine::kHardwareInfo);
        return;
    }
    const std::uint32_t b = getHardwareWordB(status);
    const std::uint32_t a = getHardwareWordA(status);
    // Word C is optional: its error stays in a status of its own, and 0 is written in its place.
    nQXHLOG100::tStatus2 local;
    std::uint32_t c = getHardwareWordC(local);
    if (local.isFatal()) c = 0;
    std::int32_t code = 0;
    out->writeU32(b, code);
    out->writeU32(a, code);
    out->writeU32(c, code);
    status.setCode(code, "", "", 0);
}

// Tests a range against the size the EEPROM object gives or, without one, the size in the
// capability row. If neither is there the size is 0, and only an empty range at address 0 passes.
bool tVexorDriver::insideStorage(const nQXVEXOP100::tEEPROM* eeprom, std::uint32_t address,
                                 std::uint32_t length) const {
    std::uint32_t size = 0;
    if (eeprom != nullptr) size = eeprom->getMemorySize();
    else if (caps_ != nullptr && caps_->eeprom != nullptr) size = caps_->eeprom->storageSize;
    // Subtracting avoids the wrap-around of a sum: address 16 with length 0xFFFFFFF8 would add up
    // to 8 in 32 bits. With a size of 4096, address 4000 allows a length of 96 but not 97.
    return address <= size && length <= size - address;
}

void tVexorDriver::getEEPROMInfo(iControlParameterBlock* in, iControlParameterBlock* out,
                                 nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // EEPROM operations are accepted only while a load-failure pool exists, so not on a device
    // that loaded normally.
    if (loadFailurePool_ == nullptr || !holds(in, 4) || !holds(out, 8)) {
        kSource.report(status, kInvalidArgument, tLine::kEEPROMInfo);
        return;
    }
    nQXVEXOP100::tEEPROM* eeprom = getEEPROM(status);
    if (eeprom == nullptr) {
        // Without an EEPROM object the load state supplies the reason, if it has one.
        checkLoadState(status);
        return;
    }
    eeprom->open(status);
    if (status.isFatal()) return;
    std::int32_t code = 0;
    const std::int32_t selector = in->readI32(code);
    status.setCode(code, "", "", 0);
    const std::uint32_t size = eeprom->getSectionSize(static_cast<std::uint32_t>(selector), status);
    const std::uint32_t address = eeprom->getSectionAddress(static_cast<std::uint32_t>(selector), status);
    if (!status.isFatal()) {
        // The size goes out first, then the address, 4 bytes each. After an error the block stays
        // untouched, but the EEPROM is still closed below.
        out->writeU32(size, code);
        out->writeU32(address, code);
        status.setCode(code, "", "", 0);
    }
    closeEEPROM(*eeprom, status);
}

// Reads the header that reads and writes share: 4 bytes of address, then 4 bytes of length. The
// caller passes its own report line, so the two operations can be told apart. The outputs count
// only when it returns true.
bool tVexorDriver::readEEPROMHeader(iControlParameterBlock* in, std::uint32_t headerLine, std::uint32_t* address,
                                    std::uint32_t* length, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    if (loadFailurePool_ == nullptr || !holds(in, 8)) {
        kSource.report(status, kInvalidArgument, headerLine);
        return false;
    }
    std::int32_t code = 0;
    *address = in->readU32(code);
    *length = in->readU32(code);
    status.setCode(code, "", "", 0);
    return !status.isFatal();
}

nQXVEXOP100::tEEPROM* tVexorDriver::storageFor(std::uint32_t address, std::uint32_t length, std::uint32_t line,
                                               nQXHLOG100::tStatus2& status) {
    nQXVEXOP100::tEEPROM* eeprom = getEEPROM(status);
    // The range is tested before the null check, so a bad range is reported as such even when
    // there is no EEPROM object.
    if (!insideStorage(eeprom, address, length)) {
        kSource.report(status, kInvalidArgument, line);
        return nullptr;
    }
    if (eeprom == nullptr) checkLoadState(status);
    return eeprom;
}

void tVexorDriver::closeEEPROM(nQXVEXOP100::tEEPROM& eeprom, nQXHLOG100::tStatus2& status) {
    // Closing starts with a clean status, so an error from the transfer before it is not passed
    // into close().
    nQXHLOG100::tStatus2 local;
    eeprom.close(local);
    status.assign(local);
}

void tVexorDriver::readEEPROM(iControlParameterBlock* in, iControlParameterBlock* out, nQXHLOG100::tStatus2& status) {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    if (!readEEPROMHeader(in, tLine::kReadHeader, &address, &length, status)) return;
    // The output block must hold the whole length before the EEPROM is even looked up, because
    // readDirect() writes straight into its data.
    if (!holds(out, length)) {
        kSource.report(status, kInvalidArgument, tLine::kReadOutput);
        return;
    }
    // Nothing past the memory the storage holds is read, not even the memory opened.
    nQXVEXOP100::tEEPROM* eeprom = storageFor(address, length, tLine::kReadOutput, status);
    if (eeprom == nullptr) return;
    eeprom->open(status);
    if (status.isFatal()) return;
    eeprom->readDirect(address, out->getData(), length, status);
    closeEEPROM(*eeprom, status);
}

void tVexorDriver::writeEEPROM(iControlParameterBlock* in, iControlParameterBlock*, nQXHLOG100::tStatus2& status) {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    if (!readEEPROMHeader(in, tLine::kWriteHeader, &address, &length, status)) return;
    // The data follow the 8-byte header; compared without wrap-around.
    if (in->getSize() - 8 < length) {
        kSource.report(status, kInvalidArgument, tLine::kWriteData);
        return;
    }
    // Nothing past the memory the storage holds is written, not even writes enabled.
    nQXVEXOP100::tEEPROM* eeprom = storageFor(address, length, tLine::kWriteData, status);
    if (eeprom == nullptr) return;
    // Takes the place that open() has in readEEPROM(); the data are written only if it succeeds.
    eeprom->enableWrites(status);
    if (status.isFatal()) return;
    eeprom->writeDirect(address, in->getData() + 8, length, status);
    closeEEPROM(*eeprom, status);
}

// A device without analog output in its capability row has no such terminals, so the answer is
// false and not an error.
bool tVexorDriver::isAOReferenceTerminal(const char* name) const {
    if (caps_ == nullptr || caps_->analogOutput == nullptr) return false;
    return inList(caps_->analogOutput->referenceTerminals, name);
}

// The list hangs three levels deep in the capability row, and a missing level means that the
// device has no analog trigger sources.
bool tVexorDriver::isAnalogTriggerSourceTerminal(const char* name) const {
    if (caps_ == nullptr || caps_->analogInput == nullptr || caps_->analogInput->analogTrigger == nullptr)
        return false;
    return inList(caps_->analogInput->analogTrigger->sourceTerminals, name);
}

}  // namespace nQXVEXOR100
