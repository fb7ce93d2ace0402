// Finds one peer supervisor of the task in the supervisor map by a key (link) and hands the peer's
// primitive to the supervisor's own primitive (linkResource); unlinkResource hands null instead and
// unlink forgets the peer.
//
// How the peer gives its primitive and how the own primitive takes it differ per pairing: each pairing
// specialises tLinkBinding<OwnPrimitive, PeerSupervisor, PeerPrimitive> with
//     static PeerPrimitive* peerPrimitiveOf(PeerSupervisor& peer, nQXHLOG100::tStatus2& status);
//     static void hand(OwnPrimitive& own, PeerPrimitive* peerPrimitive, nQXHLOG100::tStatus2& status);
// PeerSupervisor is a supervisor class with its own class identity.
#pragma once

#include "qxlowt/iLinker.h"
#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/ven/iPrimitiveSupervisor.h>

#include <cstdint>

namespace nQXLOWT100 {

template <class OwnPrimitive, class PeerSupervisor, class PeerPrimitive> struct tLinkBinding;

namespace nSingularLinker {
inline constexpr nQXQuarl000::tReportSource kSource("qxlowt/tSingularLinker");
inline constexpr std::uint32_t kLinkResourceLine = 95;
inline constexpr std::uint32_t kUnlinkResourceLine = 114;
}  // namespace nSingularLinker

template <class OwnPrimitive, class PeerSupervisor, class PeerPrimitive,
          class Binding = tLinkBinding<OwnPrimitive, PeerSupervisor, PeerPrimitive>>
class tSingularLinker : public iLinker {
public:
    tSingularLinker() : key_(0), own_(nullptr), peer_(nullptr), peerPrimitive_(nullptr) {}

    void setKey(std::uint32_t key) { key_ = key; }
    void setOwnPrimitive(OwnPrimitive* own) { own_ = own; }
    PeerSupervisor* getPeer() const { return peer_; }
    PeerPrimitive* getPeerPrimitive() const { return peerPrimitive_; }

    // A peer the map does not find, or of another class, is -89000; the peer is null after any failure.
    void link(nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) override {
        if (holdsError(status)) return;
        peer_ = nullptr;
        nQXVEN100::iPrimitiveSupervisor* found = map.lookup(key_, status);
        if (holdsError(status)) return;
        void* typed = found != nullptr ? found->___TEXHUNDynamicCast(&PeerSupervisor::___classID) : nullptr;
        if (typed == nullptr) {
            reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCastFailed);
            return;
        }
        peer_ = static_cast<PeerSupervisor*>(typed);
    }

    // Needs the peer and the own primitive: -50004 otherwise.
    void linkResource(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status)) return;
        if (peer_ == nullptr || own_ == nullptr) {
            nSingularLinker::kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject,
                                            nSingularLinker::kLinkResourceLine);
            return;
        }
        peerPrimitive_ = Binding::peerPrimitiveOf(*peer_, status);
        if (holdsError(status)) return;
        Binding::hand(*own_, peerPrimitive_, status);
    }

    // Needs the own primitive: -50004 otherwise.
    void unlinkResource(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status)) return;
        if (own_ == nullptr) {
            nSingularLinker::kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject,
                                            nSingularLinker::kUnlinkResourceLine);
            return;
        }
        nQXHLOG100::tStatus2 local;
        Binding::hand(*own_, nullptr, local);
        status.assign(local);
        peerPrimitive_ = nullptr;
    }

    void unlink(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status)) return;
        peer_ = nullptr;
    }

private:
    std::uint32_t key_;
    OwnPrimitive* own_;
    PeerSupervisor* peer_;
    PeerPrimitive* peerPrimitive_;
};

}  // namespace nQXLOWT100
