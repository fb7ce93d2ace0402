// The interrupt proxy: its resolver lists, attach and detach with the platform, and its teardown.
#include "tIrqTest.h"

#include "qxkdx3/tDrevokInterruptProxy.h"

#include <array>
#include <functional>
#include <thread>

namespace {

using nQXKDX3100::tDrevokInterruptProxy;
using qxtest::atDeferredLevel;
using qxtest::R;
using qxtest::tAccessLog;
using qxtest::tCallLog;
using qxtest::W;
using tWrites = std::vector<std::uint64_t>;

// Each test builds its own proxy on the manager made here. The proxy gets a raw pointer to that
// manager, so a proxy must be gone before TearDown resets it; proxies local to a test body are,
// since the body ends first.
class tIrqProxyTest : public qxtest::tIrqTest {
protected:
    void SetUp() override {
        tIrqTest::SetUp();
        manager_ = buildManager();
    }
    // Runs in the reverse order of SetUp, so the manager goes while what the base fixture set up
    // for it still stands.
    void TearDown() override {
        manager_.reset();
        tIrqTest::TearDown();
    }

    // Checks the constructor's status with EXPECT because ASSERT cannot be used in a function that
    // returns a value. Tests that want a constructor error or a different manager construct the
    // proxy directly instead.
    std::unique_ptr<tDrevokInterruptProxy> buildProxy(std::uint32_t simulated = 0) {
        nQXHLOG100::tStatus2 status;
        auto proxy = std::make_unique<tDrevokInterruptProxy>(manager_.get(), 1, handle_, &window_, simulated, status);
        EXPECT_EQ(status.code, 0);
        return proxy;
    }
    // A status may carry a code without a description, so the helper answers an empty string then
    // instead of following a null pointer. lineOf answers 0 in the same case.
    static std::string fileOf(const nQXHLOG100::tStatus2& status) {
        return status.description != nullptr ? status.description->getFileName() : "";
    }
    static std::uint32_t lineOf(const nQXHLOG100::tStatus2& status) {
        return status.description != nullptr ? status.description->getLineNumber() : 0;
    }

    std::unique_ptr<tManager> manager_;
};

// Both lists refuse a resolver they hold already and keep one entry of it.
TEST_F(tIrqProxyTest, AddingAResolverTwiceIsRefused) {
    // The line is the source line the proxy records with its refusal. Moving that code in the
    // proxy changes the number expected here, and the number also selects the list under test
    // below.
    struct tCase {
        const char* list;
        std::uint32_t line;
    };
    for (const tCase& c : {tCase{"status push", 269}, tCase{"I/O", 322}}) {
        SCOPED_TRACE(c.list);
        auto proxy = buildProxy();
        qxtest::tRecordingResolver resolver{"resolver", log_};
        const bool statusPush = c.line == 269;
        nQXHLOG100::tStatus2 status;
        // The first pass adds the resolver, the second must be refused. Both go through one
        // status, so the code checked afterwards is that of the second call.
        for (int i = 0; i < 2; ++i) {
            if (statusPush) proxy->addStatusPushHandler(&resolver, 0, 22, status);
            else proxy->addIOHandler(&resolver, 0, status);
        }
        EXPECT_EQ(status.code, -50004);
        EXPECT_EQ(fileOf(status), "qxkdx3/tDrevokInterruptProxy");
        EXPECT_EQ(lineOf(status), c.line);
        log_.clear();
        // Eleven 16-bit words make 22 bytes, exactly the range 0 to 22 the resolver was added
        // with.
        const std::array<std::uint16_t, 11> block{7};
        atDeferredLevel([&] {
            if (statusPush) proxy->handleStatusPush(block.data());
            else proxy->handleIOInterrupt(0);
        });
        // One call shows both halves of the rule: the first add took effect and the refused one
        // left no second entry.
        EXPECT_EQ(log_.size(), 1u);
    }
}

// The first resolver of a line registers the proxy for it; the line stays registered until the
// proxy goes, which gives it back.
TEST_F(tIrqProxyTest, ALineIsRegisteredByItsFirstResolverAndGivenBackByTheProxy) {
    auto proxy = buildProxy();
    qxtest::tRecordingResolver first{"first", log_}, second{"second", log_}, third{"third", log_};
    struct tCase {
        const char* name;
        std::function<void(nQXHLOG100::tStatus2&)> step;
        tWrites writes;
    };
    const tCase cases[] = {
        {"first on line 0", [&](auto& s) { proxy->addIOHandler(&first, 0, s); }, {0x94000600}},
        {"second on line 0", [&](auto& s) { proxy->addIOHandler(&second, 0, s); }, {}},
        {"first on line 1", [&](auto& s) { proxy->addIOHandler(&third, 1, s); }, {0x94000A00}},
        {"removing every resolver",
         [&](auto& s) {
             proxy->removeIOHandler(&first, s);
             proxy->removeIOHandler(&second, s);
             proxy->removeIOHandler(&third, s);
         },
         {}},
        {"the proxy goes", [&](auto&) { proxy.reset(); }, {0x94000900, 0x54000500}},
    };
    // Logging starts after the proxy is built, so accesses made by its construction do not count
    // towards the first row.
    qxbench::startAccessLog();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new status for each step keeps an error of one step from being taken for a result of
        // the next.
        nQXHLOG100::tStatus2 status;
        c.step(status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(takeControlWrites(), c.writes);
    }
    EXPECT_FALSE(bridge_.interruptEnabled());
}

TEST_F(tIrqProxyTest, ALineOtherThan0Or1IsRefused) {
    auto proxy = buildProxy();
    qxtest::tRecordingResolver resolver{"resolver", log_};
    nQXHLOG100::tStatus2 status;
    proxy->addIOHandler(&resolver, 2, status);
    EXPECT_EQ(status.code, -50150);
    atDeferredLevel([&] { proxy->handleIOInterrupt(2); });
    EXPECT_TRUE(log_.empty());
}

// Removal takes out the first entry of a resolver only; the others keep their order.
// A status-push resolver reads its range in the manager's status area (64 bytes with the 8 the
// bus passes): a range that ends past it is refused and the resolver is never called.
TEST_F(tIrqProxyTest, AStatusPushRangePastTheStatusAreaIsRefused) {
    // The cases below are boundary values of 64. With another area size they would no longer sit
    // on the edge, so the test stops here.
    ASSERT_EQ(manager_->getStatusAreaSize(), 64u);
    struct tCase {
        std::uint32_t offset, size;
        std::int32_t code;
    };
    // 62 + 2 ends exactly at 64 and is accepted, while 63 + 2 = 65 is one byte too far. In the
    // last case 0xFFFFFFFE + 4 wraps to 2 in 32 bits, so a check that only compared the 32-bit sum
    // with 64 would let it through.
    const tCase cases[] = {{0, 22, 0},      {24, 2, 0},      {62, 2, 0},
                           {63, 2, -50150}, {0, 65, -50150}, {0xFFFFFFFE, 4, -50150}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.size);
        // A new proxy for each case leaves at most one entry in the list, so the call count below
        // speaks for this range alone.
        auto proxy = buildProxy();
        qxtest::tRecordingResolver resolver{"resolver", log_};
        nQXHLOG100::tStatus2 status;
        proxy->addStatusPushHandler(&resolver, c.offset, c.size, status);
        EXPECT_EQ(status.code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(fileOf(status), "qxkdx3/tDrevokInterruptProxy");
            EXPECT_EQ(lineOf(status), 277u);
        }
        log_.clear();
        // Thirty-two 16-bit words are 64 bytes, the whole status area, so each accepted range lies
        // inside the block.
        const std::array<std::uint16_t, 32> block{};
        atDeferredLevel([&] { proxy->handleStatusPush(block.data()); });
        EXPECT_EQ(log_.size(), c.code == 0 ? 1u : 0u);
    }
}

TEST_F(tIrqProxyTest, IOResolversOfALineAreCalledInTheOrderAdded) {
    auto proxy = buildProxy();
    qxtest::tRecordingResolver a{"a", log_}, b{"b", log_}, c{"c", log_}, unknown{"unknown", log_};
    nQXHLOG100::tStatus2 status;
    proxy->addIOHandler(&a, 0, status);
    proxy->addIOHandler(&b, 1, status);
    proxy->addIOHandler(&c, 0, status);
    atDeferredLevel([&] { proxy->handleIOInterrupt(0); });
    EXPECT_EQ(log_, (tCallLog{"a", "c"}));
    log_.clear();
    proxy->removeIOHandler(&a, status);
    // Removing a resolver that was never added changes nothing and is no error, as the final
    // status check shows.
    proxy->removeIOHandler(&unknown, status);
    atDeferredLevel([&] {
        proxy->handleIOInterrupt(0);
        proxy->handleIOInterrupt(1);
    });
    EXPECT_EQ(log_, (tCallLog{"c", "b"}));
    EXPECT_EQ(status.code, 0);
}

// The last non-zero result counts. Each resolver starts on a status of its own, so an error one of
// them reports does not silence the next.
TEST_F(tIrqProxyTest, HandleStatusPushAnswersTheLastNonZeroResult) {
    struct tCase {
        std::vector<std::int32_t> results;
        std::int32_t answer;
    };
    // In {0, 3, 0} the later zero does not replace the 3, in {2, 5} the later value wins, and in
    // {-1, 0} a negative result counts as non-zero. With no resolver, or with zeros alone, the
    // answer is 0.
    const tCase cases[] = {{{0, 3, 0}, 3}, {{}, 0}, {{1, 0}, 1}, {{2, 5}, 5}, {{0, 0}, 0}, {{-1, 0}, -1}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.results.size());
        auto proxy = buildProxy();
        // The proxy is given plain pointers, so each resolver is allocated on its own: growing the
        // vector moves the owning pointers but not the resolvers.
        std::vector<std::unique_ptr<qxtest::tRecordingResolver>> resolvers;
        nQXHLOG100::tStatus2 status;
        for (std::int32_t result : c.results) {
            resolvers.push_back(std::make_unique<qxtest::tRecordingResolver>("r", log_, result));
            resolvers.back()->action = [](nQXHLOG100::tStatus2& s) { s.setCode(-50003, "test", "test", 1); };
            proxy->addStatusPushHandler(resolvers.back().get(), 0, 22, status);
        }
        log_.clear();
        const std::array<std::uint16_t, 11> block{0x0100};
        atDeferredLevel([&] { EXPECT_EQ(proxy->handleStatusPush(block.data()), c.answer); });
        // The log must hold one entry per resolver although each of them sets an error. The first
        // word 0x0100, followed by a zero word, is logged as the 32-bit value 0x00000100.
        EXPECT_EQ(log_, tCallLog(c.results.size(), "r 0x00000100"));
    }
}

TEST_F(tIrqProxyTest, AttachRegistersWithThePlatformOnceAndDetachUndoesIt) {
    auto proxy = buildProxy();
    nQXHLOG100::tStatus2 status;
    qxbench::startAccessLog();
    proxy->attach(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(takeControlWrites(), (tWrites{0x80000000}));

    // The status still has no error here, so the refusal comes from the proxy being attached
    // already. It must be refused before any control write is made.
    proxy->attach(status);
    EXPECT_EQ(status.code, -50150);
    EXPECT_EQ(lineOf(status), 380u);
    EXPECT_TRUE(takeControlWrites().empty());
    // The first registration stands: the bridge's interrupt is claimed and drained.
    deliverThroughThePlatform();
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x200}, {}));
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_FALSE(bridge_.interruptPending());

    // The earlier status holds the error of the second attach, so detach gets a new one.
    nQXHLOG100::tStatus2 detachStatus;
    // Discards the accesses logged while the interrupt was delivered, so that the next comparison
    // sees those of detach alone.
    takeAccesses();
    proxy->detach(detachStatus);
    EXPECT_EQ(detachStatus.code, 0);
    // The order is part of the expectation: the write to 0x5C comes first, then a read of the same
    // register.
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x5C, 0x40000000), R(0x5C, 0x1)}));
    // The bench answers false because no registration is left on the device to take the interrupt.
    EXPECT_FALSE(qxbench::raiseInterrupt(device_.node()));

    // Detaching a detached proxy does nothing.
    proxy->detach(detachStatus);
    EXPECT_TRUE(takeAccesses().empty());
    EXPECT_EQ(detachStatus.code, 0);
}

// A proxy destroyed while attached detaches first: the platform never calls into freed memory.
TEST_F(tIrqProxyTest, DestroyingAnAttachedProxyDetachesIt) {
    auto proxy = buildProxy();
    nQXHLOG100::tStatus2 status;
    proxy->attach(status);
    ASSERT_EQ(status.code, 0);
    proxy.reset();
    EXPECT_FALSE(qxbench::raiseInterrupt(device_.node()));
    EXPECT_FALSE(bridge_.interruptEnabled());
}

// The platform refuses the registration when the device has one already; the proxy ends detached
// and can attach once the other registration is gone.
TEST_F(tIrqProxyTest, ARefusedRegistrationLeavesTheProxyDetached) {
    qxtest::tRecordingResolver resolver{"pushed", log_};
    // Stands in for another user of the device. Its only purpose is to occupy the registration, so
    // it answers 0 to whatever it is asked.
    class tClaim : public iBusInterruptResolver {
    public:
        std::int32_t resolve(std::uint32_t) override { return 0; }
    } claim;
    // The competing registration is made through a second handle of the same device node: the
    // limit is per device, not per handle.
    iDeviceHandle* other = device_.node()->openHandle(nullptr);
    std::uint64_t otherRegistration = other->registerInterrupt(0x7FFFFFFF, 1, &claim, &claim, nullptr);
    ASSERT_NE(otherRegistration, 0u);

    auto proxy = buildProxy();
    nQXHLOG100::tStatus2 status;
    // The resolver is added before attach because an attached proxy refuses changes to its lists.
    // It stays in the list through the failed attach and is called after the successful one.
    proxy->addStatusPushHandler(&resolver, 0, 22, status);
    qxbench::startAccessLog();
    proxy->attach(status);
    EXPECT_EQ(status.code, -50150);
    // A refused registration must leave the bridge alone: no control write may enable an interrupt
    // that the proxy would not receive.
    EXPECT_TRUE(takeControlWrites().empty());

    other->unregisterInterrupt(&otherRegistration, nullptr);
    device_.node()->releaseHandle(other, nullptr);
    // The first status keeps its -50150, so the retry needs one without an error.
    nQXHLOG100::tStatus2 again;
    proxy->attach(again);
    EXPECT_EQ(again.code, 0);
    deliverThroughThePlatform();
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 0>{}, std::array<std::uint16_t, 1>{0x0100}));
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(log_, (tCallLog{"pushed 0x00000100"}));
    proxy->detach(again);
}

// When the manager refuses the proxy, attach takes its platform registration back.
TEST_F(tIrqProxyTest, AManagerThatRefusesTheProxyUndoesTheAttach) {
    // Fails the one call that attach depends on and counts how often the proxy asks to be cleared.
    // The other methods do nothing, or answer with fixed values.
    class tRefusingManager : public nQXKDX3100::iKDX3InterruptManager {
    public:
        void setStatusPushHandler(nQXKDX3100::iDREVOKStatusPushInterruptHandler*, nQXHLOG100::tStatus2& s) override {
            s.setCode(-52000, "", "", 0);
        }
        void clearStatusPushHandler(nQXHLOG100::tStatus2&) override { ++clears; }
        void registerIOHandler(nQXKDX3100::iDREVOKIOInterruptHandler*, std::uint32_t,
                               nQXHLOG100::tStatus2&) override {}
        void unregisterIOHandler(std::uint32_t, nQXHLOG100::tStatus2&) override {}
        void registerDMAHandler(nQXKDX3100::iDREVOKDMAInterruptHandler*, std::uint32_t,
                                nQXHLOG100::tStatus2&) override {}
        void unregisterDMAHandler(std::uint32_t, nQXHLOG100::tStatus2&) override {}
        std::uint32_t getStatusAreaSize() const override { return 64; }
        bool handlePrimaryInterrupt() override { return true; }
        void handleSecondaryInterrupt() override {}
        int clears = 0;
    } refusing;
    nQXHLOG100::tStatus2 status;
    // The proxy is declared after the manager and is therefore destroyed before it.
    tDrevokInterruptProxy proxy(&refusing, 1, handle_, &window_, 0, status);
    proxy.attach(status);
    // The caller sees the manager's own code; the undoing that follows does not replace it.
    EXPECT_EQ(status.code, -52000);
    // The proxy clears its handler once even though setting it failed. The count is read before
    // the proxy's destructor runs.
    EXPECT_EQ(refusing.clears, 1);
    EXPECT_FALSE(qxbench::raiseInterrupt(device_.node()));
}

TEST_F(tIrqProxyTest, AProxyWithoutManagerHandleOrWindowNeverAttaches) {
    struct tCase {
        const char* missing;
        bool manager, handle, window;
    };
    // Each case leaves out exactly one of the three. The constructor reports the error but the
    // object exists all the same, so its later calls must refuse too.
    for (const tCase& c : {tCase{"manager", false, true, true}, tCase{"device handle", true, false, true},
                           tCase{"bridge window", true, true, false}}) {
        SCOPED_TRACE(c.missing);
        nQXHLOG100::tStatus2 status;
        tDrevokInterruptProxy proxy(c.manager ? manager_.get() : nullptr, 1, c.handle ? handle_ : nullptr,
                                    c.window ? &window_ : nullptr, 0, status);
        EXPECT_EQ(status.code, -50004);
        EXPECT_EQ(lineOf(status), 175u);
        qxtest::tRecordingResolver resolver{"resolver", log_};
        nQXHLOG100::tStatus2 later;
        proxy.attach(later);
        EXPECT_EQ(later.code, -50004);
        // Without the clear, the -50004 left by attach would satisfy the check on addIOHandler.
        later.clear();
        proxy.addIOHandler(&resolver, 0, later);
        EXPECT_EQ(later.code, -50004);
        EXPECT_FALSE(qxbench::raiseInterrupt(device_.node()));
    }
}

// What the proxy's teardown writes: on a simulated device the enable first, then a read of 0x5C
// (the bridge answers with its word buffer armed).
TEST_F(tIrqProxyTest, DestroyingTheProxyOfASimulatedDeviceEnablesTheInterrupt) {
    // With 0 the teardown only reads 0x5C; with 1 the write of 0x80000000 comes before that read.
    for (std::uint32_t simulated : {0u, 1u}) {
        SCOPED_TRACE(simulated);
        auto proxy = buildProxy(simulated);
        qxbench::startAccessLog();
        proxy.reset();
        const tAccessLog expected =
            simulated != 0 ? tAccessLog{W(0x5C, 0x80000000), R(0x5C, 0x1)} : tAccessLog{R(0x5C, 0x1)};
        EXPECT_EQ(takeAccesses(), expected);
        qxbench::stopAccessLog();
    }
}

// A list that once failed to grow reports -50352 on every later change of that list; removals are
// made all the same.
TEST_F(tIrqProxyTest, AListThatFailedToGrowSaysSoOnEveryLaterChange) {
    struct tCase {
        const char* list;
        bool statusPush;
    };
    for (const tCase& c : {tCase{"status push", true}, tCase{"I/O", false}}) {
        SCOPED_TRACE(c.list);
        auto proxy = buildProxy();
        qxtest::tRecordingResolver a{"a", log_}, b{"b", log_};
        const auto add = [&](qxtest::tRecordingResolver& r, nQXHLOG100::tStatus2& s) {
            if (c.statusPush) proxy->addStatusPushHandler(&r, 0, 22, s);
            else proxy->addIOHandler(&r, 0, s);
        };
        const auto remove = [&](qxtest::tRecordingResolver& r, nQXHLOG100::tStatus2& s) {
            if (c.statusPush) proxy->removeStatusPushHandler(&r, s);
            else proxy->removeIOHandler(&r, s);
        };
        // Empties the shared log, runs one dispatch and returns a copy of the log, so each result
        // covers that single dispatch.
        const auto call = [&] {
            log_.clear();
            const std::array<std::uint16_t, 11> block{};
            atDeferredLevel([&] {
                if (c.statusPush) proxy->handleStatusPush(block.data());
                else proxy->handleIOInterrupt(0);
            });
            return log_;
        };
        nQXHLOG100::tStatus2 status;
        add(a, status);
        ASSERT_EQ(status.code, 0);
        // The line is registered already when b comes: the growth is the next allocation.
        qxbench::failNthAllocation(1);
        add(b, status);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(status.code, -50352);
        EXPECT_EQ(fileOf(status), "qxkdx3/tDrevokInterruptProxy");
        // The resolver a is still called and b was not added: a failed growth leaves the existing
        // entries in place.
        EXPECT_EQ(call().size(), 1u);

        // No allocation fault is armed any more, so the -50352 on both steps comes from the list
        // remembering its failure. Each step gets a new status, so the code cannot be a leftover.
        for (const auto& step : {std::function<void(nQXHLOG100::tStatus2&)>([&](auto& s) { add(b, s); }),
                                 std::function<void(nQXHLOG100::tStatus2&)>([&](auto& s) { remove(a, s); })}) {
            nQXHLOG100::tStatus2 later;
            step(later);
            EXPECT_EQ(later.code, -50352);
        }
        // An empty log needs both outcomes: the second add of b put nothing in the list, and a was
        // taken out despite the reported error.
        EXPECT_TRUE(call().empty()) << "the removal was made";
    }
}

// The interrupt paths walk the lists without a lock, so an attached proxy refuses every change:
// one thread takes interrupts while another tries to change both lists.
TEST_F(tIrqProxyTest, TheListsChangeOnlyWhileDetached) {
    // Both resolvers are declared before the proxy and so outlive it; the proxy keeps pointers to
    // them.
    qxtest::tRecordingResolver pushed{"pushed", log_};
    qxtest::tRecordingResolver late{"late", log_};
    auto proxy = buildProxy();
    nQXHLOG100::tStatus2 status;
    proxy->addStatusPushHandler(&pushed, 0, 22, status);
    proxy->attach(status);
    ASSERT_EQ(status.code, 0);
    deliverThroughThePlatform();

    constexpr int kInterrupts = 200;
    std::thread interrupts([&] {
        // Each interrupt is delivered before the next is raised, so 200 raises must give 200
        // calls.
        for (int i = 0; i < kInterrupts; ++i) {
            bridge_.raiseInterrupt(std::array<std::uint32_t, 0>{}, std::array<std::uint16_t, 1>{0x0100});
            qxbench::deliverPendingInterrupts();
        }
    });
    const std::function<void(nQXHLOG100::tStatus2&)> changes[] = {
        [&](auto& s) { proxy->addStatusPushHandler(&late, 0, 22, s); },
        [&](auto& s) { proxy->addIOHandler(&late, 0, s); },
        [&](auto& s) { proxy->removeStatusPushHandler(&pushed, s); },
        [&](auto& s) { proxy->removeIOHandler(&late, s); },
    };
    // Results are gathered first and compared after the join. 50 rounds of 4 changes give 200
    // entries in each vector.
    std::vector<std::int32_t> codes;
    std::vector<std::uint32_t> lines;
    for (int round = 0; round < 50; ++round) {
        for (const auto& change : changes) {
            nQXHLOG100::tStatus2 s;
            change(s);
            codes.push_back(s.code);
            lines.push_back(lineOf(s));
        }
    }
    // The other thread appends to the log, so the log may be read only after this join.
    interrupts.join();
    EXPECT_EQ(codes, std::vector<std::int32_t>(codes.size(), -50150));
    // The same recorded line as for a second attach: an attached proxy answers both from one
    // place.
    EXPECT_EQ(lines, std::vector<std::uint32_t>(lines.size(), 380u));
    // The exact count shows that the refused removal of the first resolver never took hold and
    // that the late one was never called.
    EXPECT_EQ(log_, tCallLog(kInterrupts, "pushed 0x00000100"));

    // Detached, the same changes are made.
    proxy->detach(status);
    for (const auto& change : changes) change(status);
    EXPECT_EQ(status.code, 0);
}

}  // namespace
