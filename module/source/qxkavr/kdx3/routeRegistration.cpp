#include "source/qxkavr/kdx3/routeRegistration.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatusOps.h"
#include "qxquarl/status/tStatusRef.h"

namespace nQXVEXOR100::nRouteRegistration {

namespace {

using nQXQuarl000::nStatusCode::kInvalidArgument;
using nQXQuarl000::nStatusCode::kOutOfMemory;

constexpr std::uint8_t kDUNQLine0Select = 0x28;  // the low seven bits of DUNQ line 0's output select
constexpr std::uint8_t kKeptSelectBit = 0x80;

// A failed growth leaves its mark on the list, so the caller can go on appending and test
// allocationFailed once at the end.
void append(tNameList& list, const char* name) {
    list._insert(list.size(), 1);
    if (!list.allocationFailed()) list.data()[list.size() - 1] = name;
}

}  // namespace

void getRoutingSubsystemNames(const tSubsystemConditions& conditions, tNameList& list, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    append(list, "AI");
    if (conditions.hasAOCaps) append(list, "AO");
    for (const char* name : {"TRIGBUS", "CTR0", "CTR1", "CTR2", "CTR3", "DI", "DO", "IT0", "IT1"}) append(list, name);
    if (conditions.hasAnalogTriggerCaps) append(list, "ATRIG");
    if (conditions.apfi0) append(list, "APFI0");
    if (conditions.apfi1) append(list, "APFI1");
    // The registrar gets names.data() without a length, so this null entry is what ends the list.
    append(list, nullptr);
    if (list.allocationFailed()) nQXQuarl000::tStatusRef(status).merge(kOutOfMemory);
}

void reserveBoardTerminal(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status) {
    nQXGOX210::reserveTerminal(device, name, 0, L"", status);
}

void registerRoutes(const tRegistration& r, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // A time-out leaves the status untouched and is tested before the pointers, so missing objects
    // are not reported in that case.
    if (r.fpgaTimedOut) return;
    if (r.device == nullptr || r.routables == nullptr || r.registrar == nullptr) {
        nQXQuarl000::tStatusRef(status).merge(nQXQuarl000::nStatusCode::kMissingObject);
        return;
    }
    tNameList names;
    getRoutingSubsystemNames(r.conditions, names, status);
    if (status.isNotFatal()) {
        if (!r.hasBoardDevice) {
            nQXQuarl000::tStatusOps<nQXHLOG100::tStatus2>::setCode(
                status, kInvalidArgument, nQXQuarl000::kComponentName, r.driverFile, r.noBoardLine);
        } else {
            tRoutableSet& set = *r.routables;
            if (set.triggers != nullptr) set.triggers->beginRouteRegistration();
            // The registrar takes a plain array of iRoutableResource pointers, hence the copy; if
            // it cannot be allocated, registration is skipped but endRouteRegistration below still
            // runs to match the begin.
            nQXADUB000::tVector<nQXGOX210::iRoutableResource*> counters;
            counters._insert(0, set.counters.size());
            if (counters.allocationFailed()) {
                nQXQuarl000::tStatusRef(status).merge(kOutOfMemory);
            } else {
                for (std::size_t i = 0; i < set.counters.size(); ++i) counters.data()[i] = set.counters.data()[i];
                r.registrar->registerRoutes(*r.device, status.isFatal() ? nullptr : r.deviceTreeNode, set.ai, set.ao,
                                            set.brdServices, counters.data(),
                                            static_cast<std::uint32_t>(counters.size()), set.di, set.dout,
                                            set.inTimer, r.pll, set.triggers, names.data(), status);
            }
            if (set.triggers != nullptr) set.triggers->endRouteRegistration();
            if (r.busKind == kBusVORT) reserveBoardTerminal(*r.device, "InternalTriggerA7", status);
            else if (r.busKind == kBusPXIExpress) reserveBoardTerminal(*r.device, "DUNQ7", status);
            if (r.reservesDUNQLine0) {
                reserveBoardTerminal(*r.device, "DUNQ0", status);
                // With a null bus the terminal reservation above is still attempted, but no
                // register is touched.
                nQXKDX3100::tTriggers* triggers = r.bus == nullptr ? nullptr : r.bus->getTriggers(0, status);
                if (triggers != nullptr && status.isNotFatal()) {
                    auto& select = triggers->DUNQ_OutputSelectRegister_t[0];
                    // Bit 7 is carried over and the low seven bits are replaced: a shadow of 0x85
                    // gives 0x80 | 0x28 = 0xA8, while a shadow already at 0xA8 is not marked
                    // dirty.
                    const auto value = static_cast<std::uint8_t>((select.shadow & kKeptSelectBit) | kDUNQLine0Select);
                    if (value != select.shadow) {
                        select.shadow = value;
                        triggers->markDirty(nQXKDX3100::tTriggers::kDUNQ_OutputSelectRegister_t, &status);
                    }
                    select.flush(&status, false);
                    auto& direction = triggers->DUNQ_Direction_Register;
                    const auto withLine0 = static_cast<std::uint8_t>(direction.shadow | 1u);
                    if (withLine0 != direction.shadow) {
                        direction.shadow = withLine0;
                        triggers->markDirty(nQXKDX3100::tTriggers::kDUNQ_Direction_Register, &status);
                    }
                    direction.flush(&status, false);
                }
            }
        }
    }
}

}  // namespace nQXVEXOR100::nRouteRegistration
