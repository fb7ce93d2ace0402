// What the calibration PWM and temperature sensor supervisors share: a state word of their own
// (0 new, 1 initialized, 2 linked, 3 reserved, 4 resources linked), the identifier taken from the
// settings at initialize only, and a direct reservation of the primitive's pool. Forward steps land
// only on a clean status, backward steps whatever happened. The concrete class adds its command.
//
// tSettings holds the pool's identifier as primitiveIdentifier; tPrimitive is the pooled primitive.
#pragma once

#include "qxlowt/settingsCast.h"
#include "qxlowt/tStateWordSupervisor.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"
#include "source/qxkavr/poolPrimitiveReservation.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include <qx/ven/iPrimitiveSupervisor.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>

namespace nQXVEXOR100 {

template <class tSettings, class tPrimitive>
class tCalibrationAidSupervisor : public nQXLOWT100::tStateWordSupervisor<nQXVEN100::iPrimitiveSupervisor> {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tPool = tSingularResourcePool<tPrimitive*>;

    // Report lines of the steps shared, the same in the source of each concrete class.
    static constexpr std::uint32_t kCopyOutOfMemoryLine = 120;  // the settings or identifier copy lost its text
    static constexpr std::uint32_t kNothingGivenLine = 170;     // the manager or the pool null without an error
    static constexpr std::uint32_t kNoPrimitiveLine = 180;      // the pool holds no primitive

    // Stores the owner; settings of another class: -89000 (no location) and nothing else changes. A
    // copy that could not store its text reports -50352 and leaves the state.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override {
        if (status.isFatal()) return;
        owner_ = owner;
        const tSettings* found = castSettings(settings, status);
        if (found == nullptr) return;
        identifier_ = found->primitiveIdentifier;
        settings_ = *found;
        if (copied(status)) state_ = kStateInitialized;
    }
    // Replaces the copy; the identifier keeps what initialize took.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override {
        if (status.isFatal()) return;
        const tSettings* found = castSettings(settings, status);
        if (found == nullptr) return;
        settings_ = *found;
        copied(status);
    }
    // Only a reservation that yields a primitive is kept; state 3 then.
    void reserve(tStatus2& status) override {
        if (status.isFatal()) return;
        tPrimitive* primitive = reservePoolPrimitive<tPool>(identifier_, owner_, reservationLines(), status);
        if (primitive == nullptr || status.isFatal()) return;
        primitive_ = primitive;
        state_ = kStateReserved;
    }
    // Runs whatever the status: forgets the primitive, releases the identifier, state 2.
    void unreserve(tStatus2& status) override {
        const bool held = primitive_ != nullptr;
        primitive_ = nullptr;
        if (held) releasePoolReservation(identifier_, owner_, source_, kNothingGivenLine, status);
        state_ = kStateLinked;
    }
    void abort(tStatus2&) override {
        if (state_ > kStateResourcesLinked) state_ = kStateResourcesLinked;
    }

    tPrimitive* getPrimitive() const { return primitive_; }
    nQXVEN100::iSupervisorOwner* getOwner() const { return owner_; }
    const nQXVEN100::tGeneralIdentifier& getIdentifier() const { return identifier_; }
    const tSettings& getSettings() const { return settings_; }

protected:
    explicit tCalibrationAidSupervisor(const nQXQuarl000::tReportSource& source)
        : primitive_(nullptr), owner_(nullptr), identifier_(), settings_(), source_(source) {}
    ~tCalibrationAidSupervisor() override = default;
    tCalibrationAidSupervisor(const tCalibrationAidSupervisor&) = delete;
    tCalibrationAidSupervisor& operator=(const tCalibrationAidSupervisor&) = delete;

    const nQXQuarl000::tReportSource& getSource() const { return source_; }

private:
    const tSettings* castSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) const {
        return nQXLOWT100::settingsAs<tSettings>(settings, nQXLOWT100::tCastFailure::kReplace, status);
    }
    // Whether the identifier and the settings copy stored their text; otherwise -50352.
    bool copied(tStatus2& status) const {
        std::int32_t code = 0;
        settings_.checkAllocation(code);
        if (code >= 0 && !identifier_.hasAllocationFailed()) return true;
        source_.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kCopyOutOfMemoryLine);
        return false;
    }
    tPoolReservationLines reservationLines() const { return {source_, kNothingGivenLine, kNoPrimitiveLine}; }

    tPrimitive* primitive_;
    nQXVEN100::iSupervisorOwner* owner_;
    nQXVEN100::tGeneralIdentifier identifier_;
    tSettings settings_;
    nQXQuarl000::tReportSource source_;
};

}  // namespace nQXVEXOR100
