// A family's board device as its family driver makes it: the family's virtual board (or a simulated
// device of the family), the driver's device-info block and FPGA-absent flag, and the family's board
// device constructed over them and initialized (Tarvel through its own initialize). The catalog row
// is the shipped row the tests take for the family unless another is given; it replaces what the device found.
//
// Header-only and free of the test framework, so that the demo and the benchmarks bind the same
// boards and devices.
#pragma once

#include "support/catalogRecords.h"

#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "source/qxkavp/kdx3/tDrevokMalvoraDevice.h"
#include "source/qxkavp/kdx3/tDrevokQuentaDevice.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderDevice.h"
#include "source/qxkavp/kdx3/tDrevokTarvelDevice.h"
#include "source/qxkavp/kdx3/tDrevokZenkDevice.h"

#include <qx/hw/tVirtualFamilyBoard.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace qxtest {

using qxhw::tBoardFamily;

inline constexpr tBoardFamily kAllFamilies[] = {tBoardFamily::kZenk, tBoardFamily::kQuenta, tBoardFamily::kMalvora,
                                                tBoardFamily::kSolvander, tBoardFamily::kTarvel};

// The shipped catalog row the tests take for the family.
inline const nQXVEXORLP100::tDeviceCaps* familyTestRow(tBoardFamily family) {
    switch (family) {
    case tBoardFamily::kZenk: return &catalog::zenkRow();
    case tBoardFamily::kQuenta: return &catalog::quentaRow();
    case tBoardFamily::kMalvora: return &catalog::malvoraRow();
    case tBoardFamily::kSolvander: return &catalog::solvanderRow();
    case tBoardFamily::kTarvel: return &catalog::tarvelRow();
    }
    return nullptr;
}

struct tBoardDeviceOptions {
    bool simulated = false;
    std::uint32_t deviceNumber = 3;
    // Null: the family's row from familyTestRow; with catalogRow the row the device found in the catalog stays.
    const nQXVEXORLP100::tDeviceCaps* row = nullptr;
    bool catalogRow = false;
    // The FPGA-absent flag as the driver holds it before the load (a simulated bus keeps it).
    std::uint32_t fpgaAbsent = 0;
    // The identity the device is built with (its bus carries it).
    nQXVUX100::tGUID guid{};
    qxhw::tFamilyBoardOptions board{};
};

class tBoardDevice {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tBoardDevice(tBoardFamily family, const tBoardDeviceOptions& options = {})
        : family_(family), options_(options), guid_(options.guid), fpgaAbsent_(options.fpgaAbsent) {
        options_.board.deviceNumber = options.deviceNumber;
        if (options.simulated)
            simulated_ = std::make_unique<qxhw::tSimulatedFamilyDevice>(
                options.deviceNumber,
                options.board.subsystemId != 0 ? options.board.subsystemId : qxhw::defaultSubsystemId(family));
        else board_ = std::make_unique<qxhw::tVirtualFamilyBoard>(family, options_.board);
        deviceInfo_.identity = &guid_;
        deviceInfo_.deviceNumber = static_cast<std::int32_t>(options.deviceNumber);
        deviceInfo_.node = simulated_ ? simulated_->node() : board_->node();
        deviceInfo_.simulated = options.simulated ? 1 : 0;
        deviceInfo_.caps = row();
    }
    ~tBoardDevice() { destroy(); }
    tBoardDevice(const tBoardDevice&) = delete;
    tBoardDevice& operator=(const tBoardDevice&) = delete;

    // Step 1 of the driver's load: the family device, constructed; one that reports is deleted.
    void construct(tStatus2& status) {
        destroy();
        const std::uint32_t number = options_.deviceNumber;
        switch (family_) {
        case tBoardFamily::kZenk:
            device_ = new (status) nQXVEXOP100::tDrevokZenkDevice(number, guid_, &deviceInfo_, status);
            break;
        case tBoardFamily::kQuenta:
            device_ = new (status) nQXVEXOP100::tDrevokQuentaDevice(number, guid_, &deviceInfo_, status);
            break;
        case tBoardFamily::kMalvora:
            device_ = new (status) nQXVEXOP100::tDrevokMalvoraDevice(number, guid_, &deviceInfo_, status);
            break;
        case tBoardFamily::kSolvander:
            device_ =
                new (status) nQXVEXOP100::tDrevokSolvanderDevice(number, guid_, &deviceInfo_, &fpgaAbsent_, status);
            break;
        case tBoardFamily::kTarvel:
            device_ = new (status) nQXVEXOP100::tDrevokTarvelDevice(number, guid_, &deviceInfo_, status);
            break;
        }
        if (device_ != nullptr && status.isFatal()) destroy();
        if (device_ != nullptr && !options_.catalogRow) device_->catalog = row();
    }
    // Step 2: initialize (the device stays for the caller to look at, also when it reported).
    void initialize(tStatus2& status) {
        if (device_ == nullptr) return;
        if (family_ == tBoardFamily::kTarvel) tarvel()->initialize(&fpgaAbsent_, status);
        else device_->initialize(status);
    }
    // Both steps.
    void load(tStatus2& status) {
        construct(status);
        initialize(status);
    }
    // Deletes the device through its deleting destructor.
    void destroy() {
        delete device_;
        device_ = nullptr;
    }

    // The family device's operation f(device), whatever its class.
    template <typename tFunction> decltype(auto) visit(tFunction&& f) const {
        switch (family_) {
        case tBoardFamily::kQuenta: return f(*static_cast<nQXVEXOP100::tDrevokQuentaDevice*>(device_));
        case tBoardFamily::kMalvora: return f(*static_cast<nQXVEXOP100::tDrevokMalvoraDevice*>(device_));
        case tBoardFamily::kSolvander: return f(*static_cast<nQXVEXOP100::tDrevokSolvanderDevice*>(device_));
        case tBoardFamily::kTarvel: return f(*static_cast<nQXVEXOP100::tDrevokTarvelDevice*>(device_));
        case tBoardFamily::kZenk: break;
        }
        return f(*static_cast<nQXVEXOP100::tDrevokZenkDevice*>(device_));
    }

    void attachInterrupts(tStatus2& status) {
        visit([&](auto& d) { d.attachInterrupts(status); });
    }
    void detachInterrupts(tStatus2& status) {
        visit([&](auto& d) { d.detachInterrupts(status); });
    }
    void testBoardScratchRegister(tStatus2& status) {
        visit([&](auto& d) { d.testBoardScratchRegister(status); });
    }
    // Nothing on the families without an FPGA self test.
    void testFpgaScratchRegister(tStatus2& status) {
        visit([&](auto& d) {
            if constexpr (requires { d.testFpgaScratchRegister(status); }) d.testFpgaScratchRegister(status);
        });
    }

    tBoardFamily family() const { return family_; }
    nQXVEXOP100::tVexorDevice* device() const { return device_; }
    nQXVEXOP100::tDrevokTarvelDevice* tarvel() const {
        return family_ == tBoardFamily::kTarvel ? static_cast<nQXVEXOP100::tDrevokTarvelDevice*>(device_) : nullptr;
    }
    nQXVEXOP100::tDrevokSolvanderDevice* solvander() const {
        return family_ == tBoardFamily::kSolvander ? static_cast<nQXVEXOP100::tDrevokSolvanderDevice*>(device_)
                                                   : nullptr;
    }
    nQXKDX3100::tDrevokKDX3Bus* bus() const {
        return device_ == nullptr ? nullptr : visit([](auto& d) { return d.kdx3Bus(); });
    }
    nQXKDX3100::tDrevokInterruptProxy* proxy() const {
        return device_ == nullptr ? nullptr : visit([](auto& d) { return d.interruptProxy; });
    }
    // The board (null for a simulated device) and the driver's flag.
    qxhw::tVirtualFamilyBoard* board() const { return board_.get(); }
    std::uint32_t fpgaAbsent() const { return fpgaAbsent_; }
    const nQXVEXORLP100::tDeviceCaps* row() const {
        return options_.row != nullptr ? options_.row : familyTestRow(family_);
    }
    nQXVEXOR100::tDeviceInfoBlock& deviceInfo() { return deviceInfo_; }

private:
    tBoardFamily family_;
    tBoardDeviceOptions options_;
    std::unique_ptr<qxhw::tVirtualFamilyBoard> board_;
    std::unique_ptr<qxhw::tSimulatedFamilyDevice> simulated_;
    nQXVUX100::tGUID guid_{};
    nQXVEXOR100::tDeviceInfoBlock deviceInfo_{};
    std::uint32_t fpgaAbsent_;
    nQXVEXOP100::tVexorDevice* device_ = nullptr;
};

}  // namespace qxtest
