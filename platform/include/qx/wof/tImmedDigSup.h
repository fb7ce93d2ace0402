// Digital resource library: the base of the immediate digital supervisors. It carries the
// supervisor protocol for them and the reservation of the task's line primitive:
// - initialize stores the owner and applies the settings (state 1); setSettings takes the line
//   mask of a nQXWOF110::tImmedDigSettings (anything else: -89000 without location);
// - reserve reserves the identifier, with a nQXWOF100::tPRAXMaskedIdentifier {lineMask, 1}
//   attached, for the owner; the pool must be a nQXWOF100::tImmedDigResourcePool (else -89000) that
//   holds a primitive (else -50004), and anything that fails after the grant gives it back (state 2);
// - unreserve always releases a held reservation, on a fresh status merged into the caller's
//   (state 1); control 1 commits (state 3), 4 uncommits (state 2), any other code reports -50256;
// - link, linkResources, unlinkResources, unlink and cancel change nothing; abort takes a committed
//   task back to state 2.
// The line configuration beyond the mask (presets, line mode, active lines, passive) is set through
// setLineConfiguration. Every operation returns at once when the status holds an error, except
// unreserve.
#pragma once

#include <qx/hej/iImmedDigPrim.h>
#include <qx/ven/iPrimitiveSupervisor.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/wof/iImmedDigPrimSup.h>

#include <cstdint>

namespace nQXWOF110 {

class tImmedDigSup : public nQXWOF100::iImmedDigPrimSup, public nQXVEN100::iPrimitiveSupervisor {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override;
    const void* ___TEXHUNDynamicCast(void* const* classID) const override;

    static constexpr std::int32_t kStateConstructed = 0;
    static constexpr std::int32_t kStateInitialized = 1;
    static constexpr std::int32_t kStateReserved = 2;
    static constexpr std::int32_t kStateCommitted = 3;

    static constexpr std::uint32_t kCommit = 1;
    static constexpr std::uint32_t kUncommit = 4;
    // The kind of the masked identifier the reservation carries.
    static constexpr std::uint32_t kMaskedKind = 1;

    // Report lines of "wof/tImmedDigSup".
    static constexpr std::uint32_t kEmptyPoolLine = 96;
    static constexpr std::uint32_t kUnknownControlLine = 151;
    static constexpr std::uint32_t kNoLinesLine = 170;

    struct tLineConfiguration {
        std::uint32_t presetMask;
        std::uint32_t presetValue;
        std::uint32_t presetLines;
        std::int32_t lineMode;
        std::uint32_t activeLines;
        std::int32_t passive;
    };

    ~tImmedDigSup() override = default;

    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override;
    void reserve(nQXHLOG100::tStatus2& status) override;
    void linkResources(nQXHLOG100::tStatus2& status) override;
    void unlinkResources(nQXHLOG100::tStatus2& status) override;
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void unlink(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t action, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    void cancel(nQXHLOG100::tStatus2& status) override;
    void abort(nQXHLOG100::tStatus2& status) override;
    // The lines of the primitive held now, as a readable primitive (null while none is held).
    nQXWOF100::iDigReadablePrim* getReadablePrimitive(nQXHLOG100::tStatus2& status) override;

    // The resource the task reserves (its device GUID names the device of every reservation).
    void setIdentifier(const nQXVEN100::tGeneralIdentifier& resource) { identifier = resource; }
    void setLineConfiguration(const tLineConfiguration& configuration);

    std::int32_t getState() const { return state; }
    nQXHEJ100::iImmedDigPrim* getPrimitive() const { return primitive; }
    const nQXVEN100::tGeneralIdentifier& getIdentifier() const { return identifier; }
    nQXVEN100::iSupervisorOwner* getOwner() const { return owner; }
    std::uint32_t getLineMask() const { return lineMask; }
    std::uint32_t getActiveLines() const { return activeLines; }
    std::int32_t getLineMode() const { return lineMode; }
    // Whether the base holds its own reservation of the primitive.
    bool holdsReservation() const { return reserved_; }

protected:
    tImmedDigSup() = default;
    tImmedDigSup(const tImmedDigSup&) = delete;
    tImmedDigSup& operator=(const tImmedDigSup&) = delete;

    std::int32_t state = kStateConstructed;
    nQXHEJ100::iImmedDigPrim* primitive = nullptr;
    nQXVEN100::tGeneralIdentifier identifier;
    nQXVEN100::iSupervisorOwner* owner = nullptr;
    std::uint32_t presetMask = 0;
    std::uint32_t presetValue = 0;
    std::uint32_t presetLines = 0;
    std::int32_t lineMode = 0;
    std::uint32_t lineMask = 0;
    std::uint32_t activeLines = 0;
    std::int32_t passive = 0;
    // True while the task's lines are reserved under heldIdentifier_ (the masked identifier the
    // reservation was made with, kept so that unreserve needs no memory); unreserve releases them.
    bool reserved_ = false;
    nQXVEN100::tGeneralIdentifier heldIdentifier_;

    // Reads the present line values of the held primitive: a sample is the 32-bit line word, read
    // whole at each request (an immediate read, so the time-out is not needed).
    class tLineReader final : public nQXWOF100::iDigReadablePrim {
    public:
        explicit tLineReader(const tImmedDigSup& owner) : owner_(owner) {}
        void readSample(std::uint32_t offset, void* destination, std::uint32_t size, std::uint32_t timeout,
                        std::uint32_t* count, nQXHLOG100::tStatus2& status) override;

    private:
        const tImmedDigSup& owner_;
    };
    tLineReader reader_{*this};

    // The identifier with the task's masked sub-identifier {lineMask, 1} attached.
    void maskedIdentifier(nQXVEN100::tGeneralIdentifier& masked, nQXHLOG100::tStatus2& status) const;
};

}  // namespace nQXWOF110
