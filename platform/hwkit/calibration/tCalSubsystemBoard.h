// One family's virtual board as its calibration subsystem sees it: the board (with its FPGA where the
// family has one), the family's calibration image on the memory behind configuration port 0 (SPI
// flash, or the Zenk serial EEPROM), the board's bus bound over it as the board device binds it, and
// the family's calibration subsystem built over that bus for a catalog row.
//
// Header-only and without the test framework, so that the demo binds the same boards.
#pragma once

#include "support/catalogRecords.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tMalvoraCalSubsystem.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaCalSubsystem.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tSolvanderCalSubsystem.h"
#include "source/qxkavp/kdx3/eeprom/tTarvelCalSubsystem.h"
#include "source/qxkavp/kdx3/eeprom/tZenkCalSubsystem.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraBus.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include <qx/hw/familyCalibrationImages.h>
#include <qx/hw/serialEEPROM.h>
#include <qx/hw/spiFlash.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace qxtest {

// Sets up a virtual board for one of five families and builds that family's calibration subsystem
// over it. The constructor picks the layout, makes the board, attaches the calibration memory and
// binds the bus, keeping the bus's status code for the caller to read. The subsystem comes later
// from build(), which can be called again for another row or simulated value and replaces what it
// built before. The accessors find the subsystem through whichever of five pointers is set, so
// callers need not know its class. Teardown runs the other way: subsystem, bus, memory, board.
enum class tCalFamily { kQuenta, kMalvora, kZenk, kTarvel, kSolvander };

inline const char* familyName(tCalFamily family) {
    switch (family) {
    case tCalFamily::kQuenta: return "Quenta";
    case tCalFamily::kMalvora: return "Malvora";
    case tCalFamily::kZenk: return "Zenk";
    case tCalFamily::kTarvel: return "Tarvel";
    case tCalFamily::kSolvander: return "Solvander";
    }
    // Reached just for a value outside the enumerators. With no default label, a compiler can warn
    // when a new family lacks a case.
    return "?";
}

// The family's catalog row.
inline const nQXVEXORLP100::tDeviceCaps* familyRow(tCalFamily family) {
    // The rows come back by reference from the catalog and their addresses are passed on, so
    // nothing here is owned by the caller. A model missing from the catalog ends the program
    // inside row() and does not give null.
    switch (family) {
    case tCalFamily::kQuenta: return &catalog::quentaRow();
    case tCalFamily::kMalvora: return &catalog::malvoraRow();
    case tCalFamily::kZenk: return &catalog::zenkRow();
    case tCalFamily::kTarvel: return &catalog::tarvelRow();
    case tCalFamily::kSolvander: return &catalog::solvanderRow();
    }
    return nullptr;
}

// Faults a caller can put into the board before its bus is bound. The defaults leave both out, and
// fpgaNeverReady is read for the Solvander alone.
struct tCalBoardOptions {
    // The bus's layout has no board-services block.
    bool withoutBrdServices = false;
    // The Solvander FPGA never reports itself configured: the bus waits out its time and has no FPGA part.
    bool fpgaNeverReady = false;
};

// Which members a subsystem holds.
struct tCalMembers {
    // The order matters: members() fills these by position, as memory, content map, facade, PWM,
    // sensor.
    bool memory, contentMap, facade, pwm, sensor;
    // Compares all five flags, so an expected set can be checked in one comparison.
    bool operator==(const tCalMembers&) const = default;
};

class tCalSubsystemBoard {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tCalSubsystemBoard(tCalFamily family, const tCalBoardOptions& options = {}) : family_(family) {
        const bool solvander = family == tCalFamily::kSolvander;
        // A copy, so that the change to the block count below stays with this board and leaves the
        // shared layout constants as they are.
        layout_ = solvander ? nQXKDX3100::kKDX3LayoutSolvander : nQXKDX3100::kKDX3Layout;
        if (options.withoutBrdServices) layout_.blocks[nQXKDX3100::tKDX3LayoutDescriptor::kBrdServices].count = 0;
        // The bus takes a list of layout pointers. One slot is inserted at index 0 and then
        // pointed at layout_, so the list refers to this object's own copy.
        layouts_._insert(0, 1);
        layouts_.data()[0] = &layout_;

        qxhw::tVirtualKDX3Board* board = nullptr;
        switch (family) {
        case tCalFamily::kQuenta:
        case tCalFamily::kMalvora:
            // Quenta and Malvora share one virtual board class and differ in the FPGA contents it
            // is given.
            quentaBoard_ = std::make_unique<qxhw::tVirtualQuentaBoard>(
                family == tCalFamily::kMalvora ? qxhw::tQuentaFpgaContents::malvora() : qxhw::tQuentaFpgaContents{});
            board = &quentaBoard_->board();
            break;
        case tCalFamily::kSolvander:
            solvanderBoard_ = std::make_unique<qxhw::tVirtualSolvanderBoard>();
            // Has to be set before the bus is made further down, because binding the bus is what
            // polls the FPGA for its configured state.
            if (options.fpgaNeverReady) solvanderBoard_->fpgaLoad().setConfiguredPolls(qxhw::iPortDevice::kForever);
            board = &solvanderBoard_->board();
            break;
        case tCalFamily::kZenk:
        case tCalFamily::kTarvel:
            kdx3Board_ = std::make_unique<qxhw::tVirtualKDX3Board>();
            board = kdx3Board_.get();
            break;
        }
        // attachMemory() reaches the configuration ports through board_, so the pointer must be
        // set before the call.
        board_ = board;
        attachMemory();

        // The node is set once here and holds for the life of the board, while build() writes caps
        // again together with the simulated value.
        deviceInfo_.node = board->node();
        deviceInfo_.caps = familyRow(family);
        tStatus2 status;
        switch (family) {
        case tCalFamily::kQuenta:
            quentaBus_.reset(new (status) nQXVEXOP100::tDrevokQuentaBus(0, board->node(), &layouts_, guid_, status));
            // The allocation may yield null, which is tested before the address of the inner bus
            // is taken. This bus class holds the KDX3 bus as a member, whereas plainBus_ is itself
            // one.
            kdx3Bus_ = quentaBus_ ? &quentaBus_->bus : nullptr;
            break;
        case tCalFamily::kMalvora:
            malvoraBus_.reset(new (status)
                                  nQXVEXOP100::tDrevokMalvoraBus(0, board->node(), &layouts_, guid_, status));
            kdx3Bus_ = malvoraBus_ ? &malvoraBus_->bus : nullptr;
            break;
        case tCalFamily::kSolvander:
            solvanderBus_.reset(new (status) nQXVEXOP100::tDrevokSolvanderBus(0, board->node(), &layouts_, guid_,
                                                                              &fpgaAbsent_, status));
            kdx3Bus_ = solvanderBus_ ? &solvanderBus_->bus : nullptr;
            break;
        case tCalFamily::kZenk:
        case tCalFamily::kTarvel:
            plainBus_.reset(new (status) nQXKDX3100::tDrevokKDX3Bus(0, board->node(), &layouts_, guid_, status));
            kdx3Bus_ = plainBus_.get();
            break;
        }
        // The constructor does not report a failed binding in any other way, and a bus object that
        // was made is kept even then. Check busCode() before relying on bus().
        busCode_ = status.getCode();
    }

    ~tCalSubsystemBoard() {
        // The subsystem was built over the bus, so it goes first. The buses are then released
        // while the layout, the memory and the virtual board they were bound over still exist.
        destroy();
        quentaBus_.reset();
        malvoraBus_.reset();
        solvanderBus_.reset();
        plainBus_.reset();
    }
    // Buses and subsystems are handed addresses of members such as layouts_ and deviceInfo_, which
    // a copy would not redirect, and two copies would delete the same subsystem.
    tCalSubsystemBoard(const tCalSubsystemBoard&) = delete;
    tCalSubsystemBoard& operator=(const tCalSubsystemBoard&) = delete;

    // The family's subsystem over the bus, for the row (the family's own by default); simulated reaches
    // it as the board device passes it (its argument, or the device-info block on Zenk and Tarvel).
    void build(tStatus2& status, const nQXVEXORLP100::tDeviceCaps* row = nullptr, std::uint32_t simulated = 0) {
        // Removing the earlier subsystem first keeps at most one of the five pointers set, which
        // member() and built() rely on.
        destroy();
        if (row == nullptr) row = familyRow(family_);
        // Written before the switch because the Zenk and Tarvel constructors receive this block
        // instead of a simulated argument. The other three take the value directly.
        deviceInfo_.simulated = simulated;
        deviceInfo_.caps = row;
        switch (family_) {
        case tCalFamily::kQuenta:
            // The pointer is kept whatever the status says, so after a reported error built() can
            // still be true and the caller can look at which members exist.
            quenta_ = new (status) nQXVEXOP100::tQuentaCalSubsystem(row, quentaBus_.get(), simulated, status);
            break;
        case tCalFamily::kMalvora:
            malvora_ = new (status) nQXVEXOP100::tMalvoraCalSubsystem(row, malvoraBus_.get(), simulated, status);
            break;
        case tCalFamily::kSolvander:
            solvander_ =
                new (status) nQXVEXOP100::tSolvanderCalSubsystem(row, solvanderBus_.get(), simulated, status);
            break;
        case tCalFamily::kZenk:
            // Zenk and Tarvel take the configuration port helper and the board-services map from
            // the plain bus, not a bus object of their own family.
            zenk_ = new (status) nQXVEXOP100::tZenkCalSubsystem(row, kdx3Bus_->getConfigPortHelper(), brdServices(),
                                                                &deviceInfo_, status);
            break;
        case tCalFamily::kTarvel:
            tarvel_ = new (status) nQXVEXOP100::tTarvelCalSubsystem(row, kdx3Bus_->getConfigPortHelper(),
                                                                    brdServices(), &deviceInfo_, status);
            break;
        }
    }
    void destroy() {
        delete quenta_;
        delete malvora_;
        delete solvander_;
        delete zenk_;
        delete tarvel_;
        // Cleared so that a second destroy(), such as the one in the destructor after a caller's
        // own, deletes nothing, and the accessors return null.
        quenta_ = nullptr;
        malvora_ = nullptr;
        solvander_ = nullptr;
        zenk_ = nullptr;
        tarvel_ = nullptr;
    }
    bool built() const { return quenta_ || malvora_ || solvander_ || zenk_ || tarvel_; }

    // Calls get on the one subsystem that is set, or returns null when none is. The five classes
    // are separate types, so get must compile for each of them, and what it returns must convert
    // to tResult*.
    template <typename tResult, typename tGet> tResult* member(tGet get) const {
        if (quenta_ != nullptr) return get(*quenta_);
        if (malvora_ != nullptr) return get(*malvora_);
        if (solvander_ != nullptr) return get(*solvander_);
        if (zenk_ != nullptr) return get(*zenk_);
        if (tarvel_ != nullptr) return get(*tarvel_);
        return nullptr;
    }
    nQXVEXOP100::tEEPROM* facade() const {
        return member<nQXVEXOP100::tEEPROM>([](auto& s) { return s.getEEPROM(); });
    }
    nQXVEXOP100::iReferenceVoltagePrimitive* pwm() const {
        return member<nQXVEXOP100::iReferenceVoltagePrimitive>([](auto& s) { return s.getCalibrationPWM(); });
    }
    nQXVEXOP100::iTemperatureSensorPrimitive* sensor() const {
        return member<nQXVEXOP100::iTemperatureSensorPrimitive>([](auto& s) { return s.getTemperatureSensor(); });
    }
    nQXVEXOP100::iEEPROMContentMap* contentMap() const {
        return member<nQXVEXOP100::iEEPROMContentMap>([](auto& s) { return s.getContentMap(); });
    }
    const void* memory() const {
        // The memory's type differs between Zenk and the flash families, so the lambda states a
        // common return type. The result serves for presence and identity, not for access.
        return member<const void>([](auto& s) -> const void* { return s.getMemory(); });
    }
    tCalMembers members() const {
        return {memory() != nullptr, contentMap() != nullptr, facade() != nullptr, pwm() != nullptr,
                sensor() != nullptr};
    }

    // The reading the family's sensor reports: the Quenta and Malvora data pair, the Solvander's first
    // sensor word. Nothing on Zenk and Tarvel.
    void setTemperature(std::uint8_t high, std::uint8_t low) {
        if (quentaBoard_) quentaBoard_->fpga().setTemperature(high, low);
        // The two bytes form one 16-bit value with high on top: high 0x0C and low 0x80 give
        // 0x0C80. Zenk and Tarvel have neither board, so both tests fail and the call does
        // nothing.
        if (solvanderBoard_) solvanderBoard_->fpga().setTemperatureWord(0, std::uint32_t{high} << 8 | low);
    }

    // The subsystem's flash memory (flash families) or serial EEPROM (Zenk); null before it is built.
    nQXVEXOP100::tSST25SeriesFlashEEPROM* flashMemory() const {
        return member<nQXVEXOP100::tSST25SeriesFlashEEPROM>([](auto& s) {
            // Zenk's getMemory() returns a serial EEPROM, which does not convert to the flash
            // type, so that call must be discarded at compile time. A run-time test would not
            // compile.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(s)>, nQXVEXOP100::tZenkCalSubsystem>)
                return static_cast<nQXVEXOP100::tSST25SeriesFlashEEPROM*>(nullptr);
            else return s.getMemory();
        });
    }
    nQXVEXOP100::tDrevokKDX3EEPROM* serialEEPROM() const { return zenk_ != nullptr ? zenk_->getMemory() : nullptr; }
    // The chips behind port 0.
    qxhw::tSpiFlash* flashChip() const { return flash_ ? &flash_->chip() : nullptr; }
    qxhw::tSerialEEPROM* eepromChip() const { return eeprom_ ? &eeprom_->chip() : nullptr; }

    // Transactions the calibration memory has answered.
    std::uint64_t memoryTransactions() const {
        // attachMemory() sets one of the two for a family, so the count comes from whichever chip
        // exists.
        return flash_ ? flash_->chip().transactions() : eeprom_ ? eeprom_->chip().transactions() : 0;
    }

    tCalFamily family() const { return family_; }
    std::int32_t busCode() const { return busCode_; }
    nQXKDX3100::tDrevokKDX3Bus* bus() const { return kdx3Bus_; }
    qxhw::tVirtualKDX3Board& board() const { return *board_; }
    // The words the image holds for the DAC calibration of channels 0 to 3.
    static const std::vector<std::uint32_t>& dacWords() { return qxhw::kDACWords; }

private:
    // The board-services map the board device hands the Zenk and Tarvel subsystems.
    nQXKDX3100::tBrdServices* brdServices() {
        // A failure to get the map stays in this local status and does not reach the status given
        // to build().
        tStatus2 scratch;
        return kdx3Bus_ != nullptr ? kdx3Bus_->getBrdServices(0, scratch) : nullptr;
    }

    void attachMemory() {
        qxhw::tConfigPorts& ports = board_->configPorts();
        switch (family_) {
        case tCalFamily::kZenk:
            // Zenk alone has its image on a serial EEPROM, so eeprom_ is set and flash_ stays
            // null. For the other families it is the reverse.
            eeprom_ = std::make_unique<qxhw::tCalibrationEEPROM>(ports, qxhw::zenkCalibrationImage().eeprom.image);
            return;
        case tCalFamily::kQuenta: flash_ = flashOf(ports, qxhw::quentaCalibrationImage()); return;
        case tCalFamily::kMalvora: flash_ = flashOf(ports, qxhw::malvoraCalibrationImage()); return;
        case tCalFamily::kTarvel: flash_ = flashOf(ports, qxhw::tarvelCalibrationImage()); return;
        case tCalFamily::kSolvander: flash_ = flashOf(ports, qxhw::solvanderCalibrationImage()); return;
        }
    }
    static std::unique_ptr<qxhw::tCalibrationFlash> flashOf(qxhw::tConfigPorts& ports,
                                                            const qxhw::tFlashCalibrationImage& image) {
        return std::make_unique<qxhw::tCalibrationFlash>(ports, image.image);
    }

    template <typename tBus> struct tBusDeleter {
        void operator()(tBus* bus) const { delete bus; }
    };
    template <typename tBus> using tOwnedBus = std::unique_ptr<tBus, tBusDeleter<tBus>>;

    tCalFamily family_;
    nQXKDX3100::tKDX3LayoutDescriptor layout_{};
    // Holds the address of layout_ and is itself passed to the bus by address. Both are declared
    // ahead of the buses and so outlive them.
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    nQXVUX100::tGUID guid_;
    // Passed by address to the Solvander bus, so it too must outlive that bus.
    std::uint32_t fpgaAbsent_ = 0;
    nQXVEXOR100::tDeviceInfoBlock deviceInfo_;

    std::unique_ptr<qxhw::tVirtualQuentaBoard> quentaBoard_;
    std::unique_ptr<qxhw::tVirtualSolvanderBoard> solvanderBoard_;
    std::unique_ptr<qxhw::tVirtualKDX3Board> kdx3Board_;
    // Not owned: points at kdx3Board_ or at the board inside the Quenta or Solvander one.
    qxhw::tVirtualKDX3Board* board_ = nullptr;
    // Made over the board's configuration ports. Declared after the boards, so that it is
    // destroyed before them.
    std::unique_ptr<qxhw::tCalibrationFlash> flash_;
    std::unique_ptr<qxhw::tCalibrationEEPROM> eeprom_;

    tOwnedBus<nQXVEXOP100::tDrevokQuentaBus> quentaBus_;
    tOwnedBus<nQXVEXOP100::tDrevokMalvoraBus> malvoraBus_;
    tOwnedBus<nQXVEXOP100::tDrevokSolvanderBus> solvanderBus_;
    tOwnedBus<nQXKDX3100::tDrevokKDX3Bus> plainBus_;
    // Not owned: the KDX3 bus within whichever owner above is set, or null when the allocation
    // gave none.
    nQXKDX3100::tDrevokKDX3Bus* kdx3Bus_ = nullptr;
    std::int32_t busCode_ = 0;

    // Owned through raw pointers, with at most one set at a time. build() fills one and destroy()
    // deletes it.
    nQXVEXOP100::tQuentaCalSubsystem* quenta_ = nullptr;
    nQXVEXOP100::tMalvoraCalSubsystem* malvora_ = nullptr;
    nQXVEXOP100::tSolvanderCalSubsystem* solvander_ = nullptr;
    nQXVEXOP100::tZenkCalSubsystem* zenk_ = nullptr;
    nQXVEXOP100::tTarvelCalSubsystem* tarvel_ = nullptr;
};

}  // namespace qxtest
