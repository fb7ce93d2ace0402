// The reservers of a supervisor whose settings hold one entry per primitive (the DACs of an output
// task, its AO banks): one tSingularReserver per entry, in entry order, each pointing at its entry's
// identifier, all children of one multi reserver; and the reserved primitives in entry order for the
// fan-out of control.
//
// The settings live in two copies: a new settings object is copied into the spare one and validated
// there, and only a valid copy becomes the current one, so that every reserver always points at an
// identifier of the current copy, which stays alive: a failed change leaves everything as it was.
// While the primitives are reserved, settings with another entry count, or another identifier for an
// entry, are refused (-50150): the surplus reservers would lose their reservations, the new ones would
// hold none, and a release by a changed identifier would miss the pool that was reserved.
//
// Settings has entries() with .config and .identifier, validate(status) and copy assignment;
// Primitive has setSettings(config, status).
#pragma once

#include "qxlowt/iStateTracker.h"
#include "qxlowt/settingsCast.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/tMultiReserver.h"
#include "qxlowt/tSingularReserver.h"
#include "qxlowt/toolboxReports.h"
#include "source/qxkavr/settings/tRecordVector.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/iPrimitiveSettings.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100 {

template <class Settings, class Primitive, class Pool> class tEntryReservers {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tReserver = nQXLOWT100::tSingularReserver<Primitive, Pool>;

    // Where the supervisor reports a reserver array that could not grow and a refused entry count.
    struct tReports {
        nQXQuarl000::tReportSource source;
        std::uint32_t arrayLine;
        std::uint32_t entryCountLine;
    };

    tEntryReservers() = default;
    tEntryReservers(const tEntryReservers&) = delete;
    tEntryReservers& operator=(const tEntryReservers&) = delete;

    const Settings& settings() const { return copies_[current_]; }
    nQXLOWT100::tMultiReserver& multiReserver() { return multi_; }
    std::uint32_t count() const { return static_cast<std::uint32_t>(reservers_.size()); }
    // Reserver i's primitive, null when it holds none or i is beyond the entries.
    Primitive* primitiveAt(std::uint32_t i) const {
        return i < reservers_.size() ? reservers_[i].getPrimitive() : nullptr;
    }
    // The reserved primitives in entry order (refreshed by collect, emptied by forget).
    Primitive* const* primitives() const { return primitives_.begin(); }
    std::size_t primitiveCount() const { return primitives_.size(); }

    // setSettings whole: an object that is null or of another class is -89000 without location and
    // changes nothing; one of class Settings is applied.
    void applySettings(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner, bool reserved,
                       const tReports& reports, tStatus2& status) {
        if (status.isFatal()) return;
        const auto* found = nQXLOWT100::settingsAs<Settings>(settings, nQXLOWT100::tCastFailure::kMerge, status);
        if (found == nullptr) return;
        apply(*found, owner, reserved, reports, status);
    }

    // control over the reserved primitives in entry order: the automatic controller's fan-out form.
    template <class tCommands>
    void control(nQXLOWT100::iStateTracker& tracker, std::uint32_t action, nQXVEN100::iControlParameterBlock* in,
                 nQXVEN100::iControlParameterBlock* out, tCommands& commands, const nQXLOWT100::tControlSource& where,
                 tStatus2& status) {
        nQXLOWT100::tAutoController<Primitive>::controlFanOut(tracker, primitives(), primitiveCount(), action, in,
                                                              out, commands, where, status);
    }

    // The setSettings steps once the given object is of the right class: copy and validate into the
    // spare copy, the entry-count rule while reserved, the array resized (surplus reservers dropped
    // without release, new ones empty), then every reserver pointed at the new copy before it becomes
    // the current one; last, while reserved, each reserved primitive gets its entry's configuration.
    void apply(const Settings& given, nQXVEN100::iSupervisorOwner* owner, bool reserved, const tReports& reports,
               tStatus2& status) {
        if (status.isFatal()) return;
        Settings& fresh = copies_[1 - current_];
        fresh = given;
        fresh.validate(status);
        if (status.isFatal()) return;
        const std::size_t n = fresh.entries().size();
        if (n > UINT32_MAX) {
            nQXLOWT100::reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCountTooLarge);
            return;
        }
        if (reserved && !sameEntries(fresh)) {
            reports.source.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, reports.entryCountLine);
            return;
        }
        // Room first: a failure here moves nothing, so the reservers and the list stay as they were.
        if (!reservers_.reserve(n)) {
            reports.source.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, reports.arrayLine);
            return;
        }
        while (reservers_.size() > n) reservers_.removeLast();
        while (reservers_.size() < n) reservers_.appendDefault();
        for (std::size_t i = 0; i < n; ++i) {
            reservers_[i].setOwner(owner);
            reservers_[i].setIdentifier(&fresh.entries()[i].identifier);
        }
        current_ = 1 - current_;
        // The array may have moved: the list is built anew.
        multi_.clear(status);
        for (std::size_t i = 0; i < n && status.isNotFatal(); ++i) {
            if (reserved && reservers_[i].getPrimitive() != nullptr)
                reservers_[i].getPrimitive()->setSettings(fresh.entries()[i].config, status);
            multi_.add(&reservers_[i], status);
        }
        multi_.checkAllocation(status);
    }

    // Each reserved primitive its entry's configuration, in entry order, stopping at the first error;
    // then the list of the reserved primitives (-50352 from the list when it cannot be had).
    void configureAndCollect(const tReports& reports, tStatus2& status) {
        for (std::size_t i = 0; i < reservers_.size() && status.isNotFatal(); ++i)
            if (Primitive* primitive = reservers_[i].getPrimitive())
                primitive->setSettings(settings().entries()[i].config, status);
        if (status.isFatal()) return;
        primitives_.clear();
        if (!primitives_.reserve(reservers_.size())) {
            reports.source.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, reports.arrayLine);
            return;
        }
        for (const tReserver& reserver : reservers_) primitives_.append(reserver.getPrimitive());
    }
    void forget() { primitives_.clear(); }

private:
    bool sameEntries(const Settings& fresh) const {
        if (fresh.entries().size() != reservers_.size()) return false;
        for (std::size_t i = 0; i < reservers_.size(); ++i)
            if (!(fresh.entries()[i].identifier == settings().entries()[i].identifier)) return false;
        return true;
    }

    Settings copies_[2];
    int current_ = 0;
    tRecordVector<tReserver> reservers_;
    nQXLOWT100::tMultiReserver multi_;
    tRecordVector<Primitive*> primitives_;
};

}  // namespace nQXVEXOR100
