#include "source/qxkavr/kdx3/dio/tKDX3PFIDigSupervisor.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/kdx3/dio/tKDX3PFIDigReserver.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tKDX3PFIDigSupervisor)

namespace nQXVEXOR100 {

namespace {
constexpr std::int32_t kPFICount = 16;
}  // namespace

void tKDX3PFIDigSupervisor::reserve(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tImmedDigSup::reserve(status);
    if (!holdsTerminals() || status.isFatal()) return;
    tKDX3PFIDigReserver terminals(identifier.getDevice(), nullptr, kPFICount, status);
    terminals.reserveLines(lineMask, status);
    if (status.isFatal()) {
        nQXHLOG100::tStatus2 local;
        tImmedDigSup::unreserve(local);
    }
}

void tKDX3PFIDigSupervisor::unreserve(nQXHLOG100::tStatus2& status) {
    // The terminals are held exactly while the base's reservation is: a reserve that failed gave
    // both back, and a terminal that another user holds must stay with it.
    const bool held = reserved_;
    nQXHLOG100::tStatus2 base;
    tImmedDigSup::unreserve(base);
    status.assign(base);
    if (!held || !holdsTerminals()) return;
    nQXHLOG100::tStatus2 local;
    tKDX3PFIDigReserver terminals(identifier.getDevice(), nullptr, kPFICount, local);
    terminals.releaseLines(lineMask, local);
    status.assign(local);
}

}  // namespace nQXVEXOR100
