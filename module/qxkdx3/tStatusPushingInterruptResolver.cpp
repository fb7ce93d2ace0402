#include "qxkdx3/tStatusPushingInterruptResolver.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tStatusPushingInterruptResolver");
// A slot index outside the eleven groups; a resolver built without an endpoint map.
constexpr std::uint32_t kSlotLine = 61;
constexpr std::uint32_t kNoEndpointLine = 38;

constexpr std::uint32_t kMSIEnable = 0x1;
constexpr std::uint32_t kMSIDisable = 0x2;
constexpr std::uint32_t kMSIBaseLowBits = 0xFF;

}  // namespace

tStatusPushingInterruptResolver::tStatusPushingInterruptResolver(tKdxEndpointRegMap* endpoint,
                                                                 nQXHLOG100::tStatus2& status)
    : resolvers_{}, resolving_(0), endpoint_(endpoint) {
    if (status.isFatal()) return;
    if (endpoint_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoEndpointLine);
        return;
    }
    auto& base = endpoint_->MSI_BaseAddressReg;
    if ((base.shadow & kMSIBaseLowBits) != 0) base.setRegister(base.shadow & ~kMSIBaseLowBits, &status);
    base.flush(&status, false);
    auto& control = endpoint_->MSI_ControlStatusReg;
    if (!status.isFatal()) control.setRegister(control.shadow | kMSIEnable, &status);
    control.flush(&status, true);
    if (!status.isFatal()) endpoint_->accessor->flush();
}

tStatusPushingInterruptResolver::~tStatusPushingInterruptResolver() {
    if (endpoint_ == nullptr) return;
    nQXHLOG100::tStatus2 local;
    auto& control = endpoint_->MSI_ControlStatusReg;
    control.setRegister(control.shadow | kMSIDisable, &local);
    control.flush(&local, true);
    endpoint_->accessor->flush();
}

std::int32_t tStatusPushingInterruptResolver::resolve(const std::uint16_t* block, nQXHLOG100::tStatus2& status) {
    // An error the caller already holds stops every group, as it would stop each dispatcher.
    if (block == nullptr || status.isFatal()) return 0;
    resolving_.fetch_add(1, std::memory_order_seq_cst);
    std::int32_t result = 0;
    for (std::int32_t group = 0; group < kGroupCount; ++group) {
        iInterruptResolver* const resolver = resolvers_[group].load(std::memory_order_seq_cst);
        if (block[group] == 0 || resolver == nullptr) continue;
        nQXHLOG100::tStatus2 local;
        const std::int32_t r = resolver->resolve(&block[group], local);
        status.assign(local);
        if (r != 0) result = r;
    }
    resolving_.fetch_sub(1, std::memory_order_seq_cst);
    return result;
}

void tStatusPushingInterruptResolver::setResolver(iInterruptResolver* resolver, std::int32_t index,
                                                  nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (index < 0 || index >= kGroupCount) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kSlotLine);
        return;
    }
    // A resolve that starts after the store finds the new resolver; one that may have found the old
    // one counted itself in before it looked (all in one total order), and is waited out.
    resolvers_[index].store(resolver, std::memory_order_seq_cst);
    while (resolving_.load(std::memory_order_seq_cst) != 0) {
    }
}

}  // namespace nQXKDX3100
