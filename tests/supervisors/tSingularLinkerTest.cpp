// The singular linker over a supervisor map of the test: the peer found by key and cast to its
// class, the peer's primitive handed to the own primitive and taken back, and what each step needs.
#include "qxlowt/tSingularLinker.h"

#include "broker/brokerClass.h"
#include "support/tFrameworkSide.h"
#include "support/tReport.h"

#include <qx/ven/iPrimitiveSupervisor.h>


namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

// A supervisor whose operations do nothing, of a class of its own.
class tIdleSupervisor : public nQXVEN100::iPrimitiveSupervisor {
public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
    void initialize(nQXVEN100::iPrimitiveSettings*, nQXVEN100::iSupervisorOwner*, tStatus2&) override {}
    void setSettings(nQXVEN100::iPrimitiveSettings*, tStatus2&) override {}
    void link(nQXVEN100::iPrimitiveSupervisorMap&, tStatus2&) override {}
    void reserve(tStatus2&) override {}
    void linkResources(tStatus2&) override {}
    void unlinkResources(tStatus2&) override {}
    void unreserve(tStatus2&) override {}
    void unlink(tStatus2&) override {}
    void control(std::uint32_t, nQXVEN100::iControlParameterBlock*, nQXVEN100::iControlParameterBlock*,
                 tStatus2&) override {}
    void cancel(tStatus2&) override {}
    void abort(tStatus2&) override {}
};

struct tPeerPrimitive {};

class tPeerSupervisor : public tIdleSupervisor {
    QX_CLASS_IDENTITY(tPeerSupervisor, tIdleSupervisor)
public:
    tPeerPrimitive primitive;
    std::int32_t failGetter = 0;  // the code the primitive getter reports
};

class tOtherSupervisor : public tIdleSupervisor {
    QX_CLASS_IDENTITY(tOtherSupervisor, tIdleSupervisor)
};

struct tOwnPrimitive {
    tPeerPrimitive* peer = nullptr;
    int handed = 0;
    std::int32_t failHand = 0;  // the code handing a peer (or null) reports
};

}  // namespace
}  // namespace qxtest

template <> struct nQXLOWT100::tLinkBinding<qxtest::tOwnPrimitive, qxtest::tPeerSupervisor, qxtest::tPeerPrimitive> {
    static qxtest::tPeerPrimitive* peerPrimitiveOf(qxtest::tPeerSupervisor& peer, nQXHLOG100::tStatus2& status) {
        if (peer.failGetter != 0) status.setCode(peer.failGetter, "qxvexork", "test", 2);
        return &peer.primitive;
    }
    static void hand(qxtest::tOwnPrimitive& own, qxtest::tPeerPrimitive* peer, nQXHLOG100::tStatus2& status) {
        ++own.handed;  // counted before the status check: the linker must not hand on an error
        if (status.code < 0) return;
        if (own.failHand != 0) {
            status.setCode(own.failHand, "qxvexork", "test", 3);
            return;
        }
        own.peer = peer;
    }
};

namespace qxtest {
namespace {

using tLinker = nQXLOWT100::tSingularLinker<tOwnPrimitive, tPeerSupervisor, tPeerPrimitive>;
constexpr const char* kSource = "qxlowt/tSingularLinker";
const tReport kCastFailed{-89000, "", 0};

class tSingularLinker : public ::testing::Test {
protected:
    void SetUp() override {
        map.add(7, &peer);
        map.add(8, &other);
        linker.setKey(7);
        linker.setOwnPrimitive(&own);
    }
    tPeerSupervisor peer;
    tOtherSupervisor other;
    tOwnPrimitive own;
    tSupervisorMap map;
    tLinker linker;
};

TEST_F(tSingularLinker, LinkFindsThePeerOfItsClassByKey) {
    struct tCase {
        const char* name;
        std::uint32_t key;
        std::int32_t failLookup;  // 0: the lookup answers
        tReport report;
        bool linked;
    };
    const tCase cases[] = {
        {"found", 7, 0, kClean, true},
        {"nothing under the key", 9, 0, kCastFailed, false},
        {"a supervisor of another class", 8, 0, kCastFailed, false},
        {"the lookup reports", 7, -50150, {-50150, "tSupervisorMap", 0}, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        linker.setKey(7);
        tStatus2 ok;
        linker.link(map, ok);  // a peer from before: a failed link forgets it
        ASSERT_EQ(linker.getPeer(), &peer);
        linker.setKey(c.key);
        if (c.failLookup != 0) map.failWith(c.failLookup);
        tStatus2 status;
        linker.link(map, status);
        map.failWith(0);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(linker.getPeer(), c.linked ? &peer : nullptr);
    }
}

TEST_F(tSingularLinker, LinkResourceHandsThePeersPrimitiveAndUnlinkResourceTakesItBack) {
    tStatus2 status;
    linker.link(map, status);
    linker.linkResource(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(own.peer, &peer.primitive);
    EXPECT_EQ(linker.getPeerPrimitive(), &peer.primitive);
    // A failing hand-back is merged, and the peer primitive is forgotten all the same.
    own.failHand = -50005;
    linker.unlinkResource(status);
    EXPECT_EQ(reportOf(status), (tReport{-50005, "test", 3}));
    EXPECT_EQ(linker.getPeerPrimitive(), nullptr);
    own.failHand = 0;
    status.clear();
    linker.unlinkResource(status);
    EXPECT_EQ(own.peer, nullptr);
    linker.unlink(status);
    EXPECT_EQ(linker.getPeer(), nullptr);
    EXPECT_EQ(status.getCode(), 0);
    // The peer's getter reports into the caller's status; nothing is handed then.
    peer.failGetter = -50004;
    linker.link(map, status);
    own.handed = 0;
    linker.linkResource(status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, "test", 2}));
    EXPECT_EQ(own.handed, 0);
}

// An error status on entry keeps the linker as it was: link does not forget the peer nor look up
// another, link resource takes no peer primitive and hands nothing, unlink keeps the peer.
TEST_F(tSingularLinker, AnErrorStatusOnEntryChangesNothing) {
    tStatus2 status;
    linker.link(map, status);
    ASSERT_EQ(linker.getPeer(), &peer);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    linker.setKey(8);
    linker.link(map, failed);
    EXPECT_EQ(linker.getPeer(), &peer);
    linker.linkResource(failed);
    EXPECT_EQ(linker.getPeerPrimitive(), nullptr);
    EXPECT_EQ(own.handed, 0);
    EXPECT_EQ(own.peer, nullptr);
    linker.unlink(failed);
    EXPECT_EQ(linker.getPeer(), &peer);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
}

TEST_F(tSingularLinker, EachStepNeedsWhatItWorksOn) {
    struct tCase {
        const char* name;
        bool peer;
        bool own;
        bool unlink;
        tReport report;
    };
    const tCase cases[] = {
        {"link resource without a peer", false, true, false, {-50004, kSource, 95}},
        {"link resource without an own primitive", true, false, false, {-50004, kSource, 95}},
        {"unlink resource without an own primitive", true, false, true, {-50004, kSource, 114}},
        {"unlink resource without a peer", false, true, true, kClean},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tLinker fresh;
        fresh.setKey(7);
        tOwnPrimitive mine;
        if (c.own) fresh.setOwnPrimitive(&mine);
        tStatus2 status;
        if (c.peer) fresh.link(map, status);
        if (c.unlink) fresh.unlinkResource(status);
        else fresh.linkResource(status);
        expectReport(status, c.report.code, c.report.file.c_str(), c.report.line);
        EXPECT_EQ(mine.handed, c.unlink && c.own ? 1 : 0);
        EXPECT_EQ(mine.peer, nullptr);
    }
}

}  // namespace
}  // namespace qxtest
