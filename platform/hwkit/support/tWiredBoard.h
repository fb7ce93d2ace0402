// A family's board device loaded up to its interrupt wiring, for the tests and programs that build a
// subsystem or primitive of their own over a wired board: the device runs over the family's test row
// without its analog, digital and calibration records, so that it builds the bus, the interrupt proxy,
// the status-push resolver with one dispatcher per interrupting block in its slot, and the PLL (and a
// Tarvel board its FPGA part), but nothing that takes the dispatchers' handlers. The proxy stays
// detached until attach (resolvers of a board FPGA are added to it before, and removed after detach).
//
// Header-only and free of the test framework, so that the demo and the benchmarks bind the same
// wired boards.
#pragma once

#include "support/tBoardDevice.h"

#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/tDrevokBoardDevice.h"

#include <cstddef>
#include <type_traits>

namespace qxtest {

class tWiredBoard {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tWiredBoard(tBoardFamily family, tBoardDeviceOptions options = {})
        : row_(*familyTestRow(family)), device_(family, withRow(options)) {}
    ~tWiredBoard() { release(); }
    tWiredBoard(const tWiredBoard&) = delete;
    tWiredBoard& operator=(const tWiredBoard&) = delete;

    // The device built over the board, its proxy detached. The Quenta, Malvora and Solvander builds
    // need an analog-input record: without one they stop at that step with -50150, once the wiring
    // and the PLL stand, which is as far as this board goes; that report is the end of their build.
    void load(tStatus2& status) {
        if (status.isFatal()) return;
        tStatus2 local;
        device_.load(local);
        if (!stoppedAtAnalogInput(local)) status.assign(local);
    }
    // The proxy registered with the platform; nothing when attached already or not loaded.
    void attach(tStatus2& status) {
        if (status.isFatal() || attached_ || device_.device() == nullptr) return;
        device_.attachInterrupts(status);
        attached_ = !status.isFatal();
    }
    // The proxy detached, also after an error: once it returns no callback runs. Nothing when
    // detached.
    void detach(tStatus2& status) {
        if (!attached_) return;
        attached_ = false;
        tStatus2 local;
        device_.detachInterrupts(local);
        status.assign(local);
    }
    bool attached() const { return attached_; }
    // Detached and the device deleted (with its bus); it may be loaded again.
    void release() {
        tStatus2 local;
        detach(local);
        device_.destroy();
    }

    tBoardDevice& device() { return device_; }
    qxhw::tVirtualFamilyBoard& board() { return *device_.board(); }
    // The family's board as the given kind: the KDX3 board of every family, or its FPGA board.
    template <typename tBoard> tBoard& boardAs() {
        if constexpr (std::is_same_v<tBoard, qxhw::tVirtualQuentaBoard>) return *board().quenta();
        else if constexpr (std::is_same_v<tBoard, qxhw::tVirtualSolvanderBoard>) return *board().solvander();
        else if constexpr (std::is_same_v<tBoard, qxhw::tVirtualTarvelBoard>) return *board().tarvel();
        else return board().board();
    }
    nQXKDX3100::tDrevokKDX3Bus* bus() const { return device_.bus(); }
    // The family's own bus object (null when the family's bus is of another class).
    template <typename tBus> tBus* familyBus() const {
        return device_.visit([](auto& d) -> tBus* {
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(d.bus)>, tBus>) return d.bus;
            else return nullptr;
        });
    }

    nQXKDX3100::tKDX3AIInterruptDispatcher& ai() const {
        return *device_.visit([](auto& d) { return d.aiDispatcher; });
    }
    nQXKDX3100::tKDX3DIInterruptDispatcher& di() const {
        return *device_.visit([](auto& d) { return d.diDispatcher; });
    }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher& ao() const {
        return *device_.visit([](auto& d) { return d.aoDispatcher; });
    }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher& dout() const {
        return *device_.visit([](auto& d) { return d.doDispatcher; });
    }
    nQXKDX3100::tKDX3CounterInterruptDispatcher& counter(std::size_t i) const {
        return *device_.visit([i](auto& d) { return d.counterDispatchers[i]; });
    }
    nQXKDX3100::tKDX3GeneralInterruptDispatcher& general() const {
        return *device_.visit([](auto& d) { return d.generalDispatcher; });
    }
    nQXKDX3100::tDrevokInterruptProxy& proxy() const {
        return *device_.visit([](auto& d) { return d.interruptProxy; });
    }
    nQXKDX3100::tStatusPushingInterruptResolver& resolver() const {
        return *device_.visit([](auto& d) { return d.statusPushResolver; });
    }

private:
    static bool stoppedAtAnalogInput(const tStatus2& status) {
        return status.getCode() == nQXQuarl000::nStatusCode::kInvalidArgument && status.description != nullptr &&
               status.description->getLineNumber() == nQXVEXOP100::nBoardDeviceLine::kAIMandatory;
    }
    tBoardDeviceOptions withRow(tBoardDeviceOptions options) {
        row_.analogInput = nullptr;
        row_.analogOutput = nullptr;
        row_.digitalIO = nullptr;
        row_.correlatedDigitalIO = nullptr;
        row_.eeprom = nullptr;
        row_.calibration = nullptr;
        options.row = &row_;
        return options;
    }

    nQXVEXORLP100::tDeviceCaps row_;
    tBoardDevice device_;
    bool attached_ = false;
};

}  // namespace qxtest
