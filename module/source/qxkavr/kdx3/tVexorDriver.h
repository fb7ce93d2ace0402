// The common base of the family drivers. The framework creates a family driver by class name, binds
// it to a device with initialize and then drives it only through control operations, each with an
// operation code and an input and an output parameter block. The base keeps the device's identity,
// node, catalog row and load state, dispatches the operations, tears the device down and brings it
// up again, and registers the load-failure pool in place of the device's pools when the device could
// not be loaded, so that every later reservation on it reports why. The family supplies the device
// specific steps (load, registerPools, unregister, unload, registerRoutes) and the hooks; the base
// never looks into the board.
//
// Parameter blocks are outside data: every size is checked before the block is read or written, and
// nothing is read or written beyond a block. Whatever order the operations come in, the driver holds
// one board at most: a load or a bring-up over a board it still holds is refused. The driver takes no
// lock; the framework calls it from one thread at a time.
#pragma once

#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "source/qxkavr/tDriverLoadFailureResourcePool.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/dub/atomic.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/iDriver.h>
#include <qx/ven/iResourceManager.h>
#include <qx/vux/tGUID.h>
#include <qx/vux/tObject.h>

#include <cstdint>

class iDeviceNode;

namespace nQXVEXOP100 {
class tEEPROM;
}

namespace nQXVEXOR100 {

class iVexorRoutableRegistrar;

class tVexorDriver : public virtual nQXVEN100::iDriver, public virtual nQXVUX100::tObject {
    QX_CLASS_IDENTITY(tVexorDriver, nQXVEN100::iDriver)

public:
    // Control operation codes.
    enum tOperation : std::uint32_t {
        kOpReset = 1,
        kOpTearDown = 2,
        kOpBringUp = 3,
        kOpIsLoaded = 5,
        kOpIsBound6 = 6,
        kOpLoad = 8,
        kOpProductKey = 11,
        kOpIsBound12 = 12,
        kOpIsBound13 = 13,
        kOpSelfTest = 16,
        kOpSimulated = 19,
        kOpRebootReset = 60,
        kOpHardwareInfo = 61,
        kOpPropertyThree = 62,
        kOpLoadFailure = 63,
        kOpEEPROMInfo = 64,
        kOpReadEEPROM = 65,
        kOpWriteEEPROM = 66,
        kOpMarkFailed = 67,
        kOpDeviceControl = 74,
        kOpReplaceFailureCode = 75,
    };

    // Report lines of "qxkavr/kdx3/tVexorDriver".
    struct tLine {
        static constexpr std::uint32_t kNoNode = 97;
        static constexpr std::uint32_t kNoRow = 105;
        static constexpr std::uint32_t kProductKeyBlock = 150;
        static constexpr std::uint32_t kOp5 = 163;
        static constexpr std::uint32_t kOp6 = 177;
        static constexpr std::uint32_t kOp12 = 191;
        static constexpr std::uint32_t kOp13 = 204;
        static constexpr std::uint32_t kSimulatedBlock = 226;
        static constexpr std::uint32_t kOwnNodeNotFound = 233;
        static constexpr std::uint32_t kSecondLoad = 248;
        static constexpr std::uint32_t kLoadBlock = 252;
        static constexpr std::uint32_t kPropertyThree = 349;
        static constexpr std::uint32_t kReplaceCodeBlock = 390;
        static constexpr std::uint32_t kUnknownOperation = 411;
        static constexpr std::uint32_t kPoolMemory = 590;
        static constexpr std::uint32_t kNoManager = 598;
        static constexpr std::uint32_t kBoardHeldAtBringUp = 612;
        static constexpr std::uint32_t kFPGATimeoutAtBringUp = 623;
        static constexpr std::uint32_t kHardwareInfo = 642;
        static constexpr std::uint32_t kMarkedFailed = 706;
        static constexpr std::uint32_t kUnloaded = 716;
        static constexpr std::uint32_t kEEPROMInfo = 731;
        static constexpr std::uint32_t kWriteHeader = 770;
        static constexpr std::uint32_t kWriteData = 778;
        static constexpr std::uint32_t kReadHeader = 813;
        static constexpr std::uint32_t kReadOutput = 821;
    };

    // The four-character code of property 2 on a simulated device's node: " sim".
    static constexpr std::uint32_t kSimulatedMark = 0x2073696D;
    static constexpr std::uint32_t kKindProperty = 2;
    static constexpr std::uint32_t kPropertyThree = 3;

    ~tVexorDriver() override;

    // Binds the driver to the device: identity, device number, resource manager, device-tree node,
    // catalog row, simulated flag and product key. No node or no row: -50300.
    void initialize(const nQXVUX100::tGUID& identity, std::int32_t deviceNumber,
                    nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t operation, nQXVEN100::iControlParameterBlock* in,
                 nQXVEN100::iControlParameterBlock* out, nQXHLOG100::tStatus2& status) override;

    // Used by the family drivers.
    // Replaces every pool of the device by the load-failure pool holding code (nothing for 0, an
    // error status or a pool already there).
    void createLoadFailurePool(std::int32_t code, nQXHLOG100::tStatus2& status);
    void removeLoadFailurePool(nQXHLOG100::tStatus2& status);
    // failed: -201377; pool-code flag with a pool: the pool's code; unloaded: -200324.
    void checkLoadState(nQXHLOG100::tStatus2& status);
    bool isAOReferenceTerminal(const char* name) const;
    bool isAnalogTriggerSourceTerminal(const char* name) const;

    // What the family drivers and the boards read.
    const nQXVUX100::tGUID& getIdentity() const { return identity_; }
    std::int32_t getDeviceNumber() const { return deviceNumber_; }
    iDeviceNode* getDeviceNode() const { return node_; }
    std::uint32_t getProductKey() const { return productKey_; }
    const nQXVEXORLP100::tDeviceCaps* getCaps() const { return caps_; }
    tDeviceInfoBlock* getDeviceInfo() { return &deviceInfo_; }
    nQXVEN100::iResourceManager* getResourceManager() const { return resourceManager_; }
    tSyncAtomicU32* getReservationCounter() { return &reservationCount_; }
    // The flag the Tarvel and Solvander board devices set when their board FPGA did not become ready.
    std::uint32_t* getFPGATimeoutFlag() { return &fpgaTimeout_; }
    tDriverLoadFailureResourcePool* getLoadFailurePool() const { return loadFailurePool_; }
    iVexorRoutableRegistrar* getRoutingRegistrar() const { return registrar_; }
    void setRoutingRegistrar(iVexorRoutableRegistrar* registrar) { registrar_ = registrar; }

    std::uint32_t isUnloaded() const { return unloaded_; }
    std::uint32_t isLoaded() const { return loaded_; }
    std::uint32_t isMarkedFailed() const { return failed_; }
    std::uint32_t hasPoolCode() const { return poolCode_; }

protected:
    tVexorDriver();
    tVexorDriver(const tVexorDriver&) = delete;
    tVexorDriver& operator=(const tVexorDriver&) = delete;

    // The family load sets the loaded flag when it completed without error; its unload clears it.
    void setLoaded(std::uint32_t loaded) { loaded_ = loaded; }

    // Family steps. unregister and unload take a null status: each step then runs on a status of
    // its own whose result is dropped.
    virtual void load(nQXHLOG100::tStatus2& status) = 0;
    virtual void registerPools(nQXHLOG100::tStatus2& status) = 0;
    virtual void unregister(nQXHLOG100::tStatus2* status) = 0;
    virtual void unload(nQXHLOG100::tStatus2* status) = 0;
    virtual void registerRoutes(nQXHLOG100::tStatus2& status) = 0;
    virtual void selfTest(nQXHLOG100::tStatus2&) {}

    virtual void reset(bool bridgeReboot, nQXHLOG100::tStatus2& status);
    virtual void tearDown(nQXHLOG100::tStatus2& status);
    virtual void bringUp(nQXHLOG100::tStatus2& status);
    virtual void getHardwareInfo(nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                                 nQXHLOG100::tStatus2& status);
    virtual std::uint32_t getHardwareWordA(nQXHLOG100::tStatus2&) { return 0; }
    virtual std::uint32_t getHardwareWordB(nQXHLOG100::tStatus2&) { return 0; }
    virtual std::uint32_t getHardwareWordC(nQXHLOG100::tStatus2&) { return 0; }
    virtual void getEEPROMInfo(nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                               nQXHLOG100::tStatus2& status);
    virtual void deviceControl(nQXVEN100::iControlParameterBlock*, nQXVEN100::iControlParameterBlock*,
                               nQXHLOG100::tStatus2&) {}
    virtual void readEEPROM(nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                            nQXHLOG100::tStatus2& status);
    virtual void writeEEPROM(nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                             nQXHLOG100::tStatus2& status);
    virtual nQXVEXOP100::tEEPROM* getEEPROM(nQXHLOG100::tStatus2&) { return nullptr; }

public:
    // Whether the family holds a built board (also what a failed load left behind). The base builds
    // no second board over it and tears it down whatever its flags say.
    virtual bool holdsBoard() const { return false; }

private:
    void firstLoad(nQXVEN100::iControlParameterBlock* in, nQXHLOG100::tStatus2& status);
    void replaceFailureCode(nQXVEN100::iControlParameterBlock* in, nQXHLOG100::tStatus2& status);
    void reportPoolCode(nQXHLOG100::tStatus2& status);
    void unboundUnlessUnloaded(std::uint32_t line, nQXHLOG100::tStatus2& status);
    // Whether address and length lie inside the memory the calibration storage holds; without a
    // storage object, inside the row's EEPROM record (no record: none).
    bool insideStorage(const nQXVEXOP100::tEEPROM* eeprom, std::uint32_t address, std::uint32_t length) const;
    // The {address, length} header of an EEPROM read or write: -50150 at headerLine without the
    // load-failure pool or without the 8 bytes; then the block's own error. False when nothing may go on.
    bool readEEPROMHeader(nQXVEN100::iControlParameterBlock* in, std::uint32_t headerLine, std::uint32_t* address,
                          std::uint32_t* length, nQXHLOG100::tStatus2& status);
    // The storage the range lies in: -50150 at line when it lies outside it, and without a storage
    // object the load state's report; null in both cases.
    nQXVEXOP100::tEEPROM* storageFor(std::uint32_t address, std::uint32_t length, std::uint32_t line,
                                     nQXHLOG100::tStatus2& status);
    // Closes the storage on a fresh status, which then becomes the call's.
    static void closeEEPROM(nQXVEXOP100::tEEPROM& eeprom, nQXHLOG100::tStatus2& status);

    nQXVUX100::tGUID identity_;
    std::int32_t deviceNumber_ = -1;
    iDeviceNode* node_ = nullptr;
    std::uint32_t productKey_ = 0;
    const nQXVEXORLP100::tDeviceCaps* caps_ = nullptr;
    tDeviceInfoBlock deviceInfo_;
    std::uint32_t unloaded_ = 0;
    std::uint32_t loaded_ = 0;
    std::uint32_t failed_ = 0;
    std::uint32_t poolCode_ = 0;
    std::uint32_t fpgaTimeout_ = 0;
    tSyncAtomicU32 reservationCount_;
    nQXVEN100::iResourceManager* resourceManager_ = nullptr;
    iVexorRoutableRegistrar* registrar_ = nullptr;
    tDriverLoadFailureResourcePool* loadFailurePool_ = nullptr;
};

}  // namespace nQXVEXOR100
