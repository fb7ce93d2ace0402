// The immediate digital supervisor of a KDX3 board's static port (the catalog names it for the port
// of every KDX3 board). It reserves the chip's port primitive by the task's line mask itself, so
// that tasks on different lines share the port, and turns the pool's refusals into the codes the user
// sees: lines held by another task -200587 with the device GUID. The mode parameters of the settings
// go to the primitive whenever both are there.
#pragma once

#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavr/cdio/tCDIOImmedDigSupervisor.h"

#include <qx/gyb/tStaticDigitalIdentifier.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tKDX3CDIOImmedDigSupervisor : public tCDIOImmedDigSupervisor {
    QX_BROKER_CLASS(tKDX3CDIOImmedDigSupervisor, tCDIOImmedDigSupervisor)

public:
    // Report lines of "qxkavr/kdx3/cdio/tKDX3CDIOImmedDigSupervisor".
    static constexpr std::uint32_t kNoManagerLine = 104;
    static constexpr std::uint32_t kEmptyPoolLine = 111;
    static constexpr std::uint32_t kLinesRefusedLine = 146;
    static constexpr std::uint32_t kNoResourceLine = 152;
    static constexpr std::uint32_t kCommitWithoutLinesLine = 239;

    tKDX3CDIOImmedDigSupervisor() = default;
    ~tKDX3CDIOImmedDigSupervisor() override = default;

    // The base's initialize, then the static digital library records the owner in the identifier.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Settings of another class: -89000 without location.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    // The port lines by mask, the code translation, the redirector, the mode parameters (state 2);
    // anything that fails gives back what was taken.
    void reserve(nQXHLOG100::tStatus2& status) override;
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;

    nQXVEXOP100::iKDX3ImmedDigPrim* getKDX3Primitive() const { return kdx3Primitive; }
    std::uint32_t getModeKind() const { return modeKind; }
    std::uint32_t getModeValue() const { return modeValue; }
    const nQXGYB000::tStaticDigitalIdentifier& getStaticIdentifier() const { return staticIdentifier; }

private:
    tKDX3CDIOImmedDigSupervisor(const tKDX3CDIOImmedDigSupervisor&) = delete;
    tKDX3CDIOImmedDigSupervisor& operator=(const tKDX3CDIOImmedDigSupervisor&) = delete;

    void reservePort(nQXHLOG100::tStatus2& status);
    void commit(nQXHLOG100::tStatus2& status);

    nQXVEXOP100::iKDX3ImmedDigPrim* kdx3Primitive = nullptr;
    std::uint32_t modeKind = 0;
    std::uint32_t modeValue = 0;
    nQXGYB000::tStaticDigitalIdentifier staticIdentifier;
};

}  // namespace nQXVEXOR100
