// The singular reserver against the resource manager's log: pools of the test (one holder at a time,
// a class identity of their own, a typed primitive that may be null) registered under identifiers of
// one device.
#include "qxlowt/tSingularReserver.h"

#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iTypeSafeResource.h>
#include <qx/ven/tExclusiveReservationStrategy.h>

#include <deque>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tCalls = std::vector<std::string>;

// An empty type is enough, because the tests compare only the address of the primitive and read
// nothing from it.
struct tPrimitive {};

// One holder at a time over a typed primitive.
template <class T>
class tExclusivePool : public nQXVEN100::iLeafResourcePool, public nQXVEN120::iTypeSafeResource<T*> {
public:
    // The address of this member is the identity of the class and its null value means nothing.
    // Each instantiation of the template has its own copy, so a tOtherPool does not answer to the
    // identity of tPool although both share this code.
    static inline void* ___classID = nullptr;
    // An identity other than the pool's own goes on to the base class, so the pool can still be
    // cast to what the base answers for.
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }
    // The primitive may be null: the pool can then be reserved like the others but has nothing to
    // hand out.
    explicit tExclusivePool(T* primitive) : nQXVEN120::iTypeSafeResource<T*>(primitive) {}
    // The strategy's own count is read, so a test sees whether the pool is really held and need
    // not rely on the calls in the manager's log.
    bool isPartiallyReserved(tStatus2&) const override { return strategy_.getHeld() != 0; }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, tStatus2& status) override {
        return strategy_.reserve(identifier, status);
    }
    void release(const nQXVEN100::iResourceIdentifier* identifier, tStatus2& status) override {
        strategy_.release(identifier, status);
    }

private:
    nQXVEN100::tExclusiveReservationStrategy strategy_;
};

// The same shape, of another class.
struct tOtherPrimitive {};

using tPool = tExclusivePool<tPrimitive>;
using tOtherPool = tExclusivePool<tOtherPrimitive>;
using tReserver = nQXLOWT100::tSingularReserver<tPrimitive, tPool>;

// Each call builds an equal GUID, so identifiers made at different times name the same device, and
// TearDown can unregister by the device without repeating names and numbers.
nQXVUX100::tGUID device() {
    std::uint8_t bytes[16] = {0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

class tSingularReserver : public tLeakCheckedTest {
protected:
    // The base class is set up first and torn down last, so the manager and the identifiers are
    // created and destroyed within its span.
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        tStatus2 status;
        manager_ = std::make_unique<tRecordingResourceManager>();
        // The numbers pick the cases: 0 is a pool that fits, 1 a pool of another class, 2 a pool
        // without a primitive. Number 3 stays unregistered on purpose, for the case that finds
        // nothing.
        add("AIScanningFrontEnd", 0, &pool_, status);
        add("AIScanningFrontEnd", 1, &otherClass_, status);
        add("AIScanningFrontEnd", 2, &empty_, status);
        ASSERT_EQ(status.getCode(), 0);
        // The tests compare the whole log, so it has to start empty after the registrations.
        manager_->clearCalls();
    }
    // The pools are unregistered while the manager still exists, and the identifiers go only after
    // the manager. The forced manager failure is lifted here as well, so that it cannot reach the
    // next test.
    void TearDown() override {
        tStatus2 status;
        manager_->unregisterResource(nQXVEN100::tGUIDIdentifier(device()), status, 0);
        manager_.reset();
        identifiers_.clear();
        qxbench::failResourceManager(0);
        tLeakCheckedTest::TearDown();
    }
    void add(const char* name, std::uint32_t number, nQXVEN100::iLeafResourcePool* pool, tStatus2& status) {
        manager_->registerResource(*identifier(name, number), pool, status);
    }
    const nQXVEN100::tGeneralIdentifier* identifier(const char* name, std::uint32_t number) {
        std::int32_t code = 0;
        // A deque keeps references to its elements valid when it grows at the end. The reservers
        // are given pointers into it, which a growing vector would leave dangling.
        identifiers_.emplace_back(device(), name, number, code);
        // EXPECT is used because a fatal ASSERT returns without a value and so does not compile in
        // a function that returns a pointer.
        EXPECT_EQ(code, 0);
        return &identifiers_.back();
    }
    // A reserver of the owner over the identifier.
    tReserver& reserverOf(std::uint32_t number, nQXVEN100::iSupervisorOwner* owner) {
        // Each call sets up the same reserver_ again, so a reservation made through it must be
        // released before the next call replaces the identifier.
        reserver_.setOwner(owner);
        reserver_.setIdentifier(identifier("AIScanningFrontEnd", number));
        return reserver_;
    }

    tPrimitive primitive_;
    tOtherPrimitive other_;
    tPool pool_{&primitive_};
    tOtherPool otherClass_{&other_};
    tPool empty_{nullptr};
    std::unique_ptr<tRecordingResourceManager> manager_;
    std::deque<nQXVEN100::tGeneralIdentifier> identifiers_;
    tRecordingOwner owner_;
    tRecordingOwner rival_;
    tReserver reserver_;
};

// What reserveResource leaves and what the manager sees: a reservation that yields no primitive is
// given back at once; a refusal leaves nothing to give back.
TEST_F(tSingularReserver, AReservationWithoutAPrimitiveIsGivenBack) {
    struct tCase {
        const char* name;
        std::uint32_t number;
        std::int32_t code;
        std::uint32_t line;  // of "qxlowt/tSingularReserver"; 0: no location
        // This one flag decides three expectations: whether a primitive is returned, whether a
        // pool is still held, and whether the later release reaches the manager.
        bool reserved;
        tCalls calls;
    };
    // In the two middle cases the manager grants the reservation and the reserver then finds no
    // usable primitive, so a release follows in the log. In the last case the manager itself
    // refuses, which the log marks with an arrow and the code, and no release may follow.
    const tCase cases[] = {
        {"the pool's primitive", 0, 0, 0, true, {"reserve AIScanningFrontEnd/0 owner"}},
        {"a pool of another class",
         1,
         -89000,
         0,
         false,
         {"reserve AIScanningFrontEnd/1 owner", "release AIScanningFrontEnd/1 owner"}},
        {"a pool without a primitive",
         2,
         -1,
         94,
         false,
         {"reserve AIScanningFrontEnd/2 owner", "release AIScanningFrontEnd/2 owner"}},
        {"nothing registered",
         3,
         nQXVEN100::kResourceNotRegistered,
         0,
         false,
         {"reserve AIScanningFrontEnd/3 owner -> " + std::to_string(nQXVEN100::kResourceNotRegistered)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tReserver& reserver = reserverOf(c.number, &owner_);
        tStatus2 status;
        reserver.reserveResource(status);
        EXPECT_EQ(status.getCode(), c.code);
        if (c.line != 0) expectReport(status, c.code, "qxlowt/tSingularReserver", c.line);
        EXPECT_EQ(reserver.getPrimitive(), c.reserved ? &primitive_ : nullptr);
        EXPECT_EQ(manager_->calls(), c.calls);
        // A second status is needed because the first holds an error in the failing cases. A
        // release entered with an error does nothing, so the checks below would then prove
        // nothing.
        tStatus2 status2;
        // The pools themselves are asked, so a give-back that was logged but did not free the pool
        // would fail here.
        EXPECT_EQ(pool_.isPartiallyReserved(status2) || otherClass_.isPartiallyReserved(status2) ||
                      empty_.isPartiallyReserved(status2),
                  c.reserved);
        manager_->clearCalls();
        reserver.releaseResource(status2);
        // Only the first case still holds something, hence the fixed number 0. The cases that
        // already gave their pool back must not release it a second time.
        EXPECT_EQ(manager_->calls(), c.reserved ? tCalls{"release AIScanningFrontEnd/0 owner"} : tCalls{});
        EXPECT_EQ(reserver.getPrimitive(), nullptr);
        EXPECT_EQ(status2.getCode(), 0);
        manager_->clearCalls();
    }
}

// A pool another owner holds refuses; the reserver holds nothing and gives nothing back.
TEST_F(tSingularReserver, ARefusedReservationHoldsNothing) {
    // The rival is a separate reserver with another owner. Its identifier is a different object of
    // equal value, so both reservers ask for the same pool.
    tReserver rival;
    rival.setOwner(&rival_);
    rival.setIdentifier(identifier("AIScanningFrontEnd", 0));
    tStatus2 status;
    rival.reserveResource(status);
    ASSERT_EQ(rival.getPrimitive(), &primitive_);
    manager_->clearCalls();
    tReserver& mine = reserverOf(0, &owner_);
    mine.reserveResource(status);
    EXPECT_TRUE(status.isFatal());
    EXPECT_EQ(mine.getPrimitive(), nullptr);
    ASSERT_EQ(manager_->calls().size(), 1u);
    // A result of 0 from rfind with start position 0 means that the entry begins with this text.
    // The code after the arrow is left open.
    EXPECT_EQ(manager_->calls()[0].rfind("reserve AIScanningFrontEnd/0 owner -> ", 0), 0u);
    // The refusal left an error in status, and a release entered with it would be skipped, so both
    // releases run over a clean one.
    tStatus2 clean;
    mine.releaseResource(clean);
    rival.releaseResource(clean);
    // The log was not cleared since the refused reserve, which is the first entry. The second is
    // the rival's release, so mine added nothing.
    EXPECT_EQ(manager_->calls().size(), 2u);  // only the rival's release
    EXPECT_EQ(clean.getCode(), 0);
}

// releaseResource with nothing reserved calls nothing; entered with an error it keeps the primitive;
// a manager that cannot be had is reported and the primitive is forgotten all the same.
TEST_F(tSingularReserver, ReleaseGivesBackOnlyWhatItHolds) {
    tReserver& reserver = reserverOf(0, &owner_);
    tStatus2 status;
    reserver.releaseResource(status);
    EXPECT_EQ(manager_->calls(), tCalls{});
    reserver.reserveResource(status);
    ASSERT_EQ(reserver.getPrimitive(), &primitive_);
    manager_->clearCalls();

    // Keeping the primitive on an error lets a later release over a clean status still give the
    // pool back, as the next step relies on.
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    reserver.releaseResource(failed);
    EXPECT_EQ(reserver.getPrimitive(), &primitive_);
    EXPECT_EQ(manager_->calls(), tCalls{});

    // The failure is lifted right after the call, so it affects only this release. The empty log
    // shows that the manager was not reached.
    qxbench::failResourceManager(-50352);
    reserver.releaseResource(status);
    qxbench::failResourceManager(0);
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_EQ(reserver.getPrimitive(), nullptr);
    EXPECT_EQ(manager_->calls(), tCalls{});
    // The reserver has forgotten its primitive but owner_ still holds the pool, so a further
    // releaseResource would do nothing. The pool is therefore released directly at the manager.
    tStatus2 cleanup;
    manager_->release(*identifier("AIScanningFrontEnd", 0), &owner_, cleanup);
}

// A release the manager refuses (the owner no longer holds the pool) is reported to the caller, and
// the primitive is forgotten all the same.
TEST_F(tSingularReserver, AReleaseTheManagerRefusesIsReported) {
    tReserver& reserver = reserverOf(0, &owner_);
    tStatus2 status;
    reserver.reserveResource(status);
    ASSERT_EQ(reserver.getPrimitive(), &primitive_);
    // The pool is released behind the reserver's back. The reserver still has its primitive and
    // therefore asks the manager again, which now finds no holder.
    manager_->release(*identifier("AIScanningFrontEnd", 0), &owner_, status);
    ASSERT_EQ(status.getCode(), 0);
    manager_->clearCalls();
    reserver.releaseResource(status);
    EXPECT_EQ(status.getCode(), nQXVEN100::kNotReservationHolder);
    EXPECT_EQ(reserver.getPrimitive(), nullptr);
    EXPECT_EQ(manager_->calls(),
              tCalls{"release AIScanningFrontEnd/0 owner -> " + std::to_string(nQXVEN100::kNotReservationHolder)});
}

TEST_F(tSingularReserver, NeedsTheManagerAndAnIdentifier) {
    tReserver reserver;
    reserver.setOwner(&owner_);
    tStatus2 status;
    // The owner is set but the identifier is not, so this call shows the need for the identifier
    // alone. The manager is made unavailable only after the identifier is in place.
    reserver.reserveResource(status);
    expectReport(status, -50004, "qxlowt/tSingularReserver", 71);
    reserver.setIdentifier(identifier("AIScanningFrontEnd", 0));
    qxbench::failResourceManager(-50352);
    // The first status already holds -50004, which would hide what the second call reports.
    tStatus2 noManager;
    reserver.reserveResource(noManager);
    qxbench::failResourceManager(0);
    EXPECT_EQ(noManager.getCode(), -50352);
    EXPECT_EQ(reserver.getPrimitive(), nullptr);
    // The log covers both calls: neither failure got as far as asking the manager for a pool.
    EXPECT_EQ(manager_->calls(), tCalls{});
}

}  // namespace
}  // namespace qxtest
