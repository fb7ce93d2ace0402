/*
 * Holds the part of change detection that touches no hardware: it stores the settings and the peer
 * that a derived primitive uses later, and refuses arming and disarming.
 */
#include "source/qxkavp/kdx3/dio/tKDX3ChangeDetectionPrimitive.h"

#include "broker/classRegistration.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOP100, tKDX3ChangeDetectionPrimitive)

namespace nQXVEXOP100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3ChangeDetectionPrimitive");
constexpr std::uint32_t kArmLine = 91;
constexpr std::uint32_t kDisarmLine = 100;
}  // namespace

void tKDX3ChangeDetectionPrimitive::setSettings(const tConfig& config, tStatus2& status) {
    if (status.isFatal()) return;
    config_ = config;
}

void tKDX3ChangeDetectionPrimitive::arm(tStatus2& status) {
    kSource.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, kArmLine);
}

void tKDX3ChangeDetectionPrimitive::disarm(tStatus2& status) {
    kSource.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, kDisarmLine);
}

void tKDX3ChangeDetectionPrimitive::setLinkedPrimitive(iChangeDetectionPeer* peer, tStatus2& status) {
    if (status.isFatal()) return;
    // Only the pointer is kept, so the peer must live until the link is dropped. Link it before
    // commit, which decides from it whether interrupt handlers are needed.
    linked_ = peer;
}

}  // namespace nQXVEXOP100
