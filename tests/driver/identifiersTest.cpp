// The device-GUID and number identifiers (equality, hash, stream form, clone, creation by name),
// the interchangeable pool that records its choice in a number identifier, and the load-failure
// pool on its own.
#include "driver/driverFixture.h"

#include "source/qxkavr/pools/tInterchangeableResourcePool.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"
#include "source/qxkavr/tDriverLoadFailureResourcePool.h"
#include "source/qxkavr/tKAV_GUIDIdentifier.h"
#include "source/qxkavr/tMutableNumberIdentifier.h"

#include "broker/classRegistration.h"
#include "broker/objectHelpers.h"
#include "support/testBrokerClass.h"

#include <qx/bench/testbench.h>
#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tByteStreamReader.h>
#include <qx/vux/tByteStreamWriter.h>

#include <cstring>

namespace qxtest::driver {
namespace {

using nQXVEXOR100::tDriverLoadFailureResourcePool;
using nQXVEXOR100::tInterchangeableResourcePool;
using nQXVEXOR100::tKAV_GUIDIdentifier;
using nQXVEXOR100::tMutableNumberIdentifier;
using nQXVUX100::tGUID;

// The GUID with word k (0-3) changed.
tGUID withWord(const tGUID& guid, int k, std::uint32_t value) {
    // Only bytes 4k to 4k+3 change, in the host's byte order: k = 2 overwrites bytes 8 to 11. A k
    // outside 0 to 3 would write past the array. The GUID passed in stays as it was.
    std::uint8_t bytes[16];
    std::memcpy(bytes, guid.getBytes(), 16);
    std::memcpy(bytes + 4 * k, &value, 4);
    return tGUID(bytes);
}

// Counts the reads a stream reader serves and reports the stream's end as a warning when asked to.
class tCountingReader : public nQXVUX100::tByteStreamReader {
public:
    tCountingReader(const std::vector<std::uint8_t>& bytes, bool endAsWarning)
        : tByteStreamReader(bytes.data(), bytes.size()), endAsWarning_(endAsWarning) {}
    // The count goes up before the read, so the read that finds the end is counted too. Only the
    // end-of-stream code is rewritten, to a positive value that a caller takes for a warning and
    // reads on after; other codes pass unchanged.
    std::uint8_t readU8(std::int32_t& status) override {
        ++u8Reads;
        const std::uint8_t value = tByteStreamReader::readU8(status);
        if (endAsWarning_ && status == nQXVUX100::kStreamEnd) status = +52012;
        return value;
    }
    // Counted but never rewritten: an end found here stays an error even when endAsWarning_ is
    // set.
    std::uint64_t readU64(std::int32_t& status) override {
        ++u64Reads;
        return tByteStreamReader::readU64(status);
    }
    std::uint64_t u8Reads = 0;
    std::uint64_t u64Reads = 0;

private:
    bool endAsWarning_;
};

// Writes the count with its most significant byte first, then filler bytes from 0xA0 upwards:
// streamOf(3, 3) gives 00 00 00 03 A0 A1 A2. The count and the number of bytes after it are
// independent, so a stream can promise more than it holds.
std::vector<std::uint8_t> streamOf(std::uint32_t count, std::size_t bytesAfter) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(count >> 24), static_cast<std::uint8_t>(count >> 16),
                                    static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
    for (std::size_t i = 0; i < bytesAfter; ++i) bytes.push_back(static_cast<std::uint8_t>(0xA0 + i));
    return bytes;
}

// Tests on this fixture run with the module loaded, which cloning and creation by name need to
// find the identifiers' classes. The tests under tIdentifiersUnregistered do without it on
// purpose.
class tIdentifiers : public tLoadedModuleTest {};

TEST_F(tIdentifiers, ADeviceGUIDIdentifierEqualsEveryIdentifierOfItsDevice) {
    const tGUID g = deviceGUID();
    std::int32_t code = 0;
    const nQXVEN100::tGeneralIdentifier dac(g, "AO_DAC", 3, code);
    const nQXVEN100::tGeneralIdentifier timing(g, "CDITiming", 0, code);
    const tKAV_GUIDIdentifier same(g);
    const nQXVEN100::tGUIDIdentifier plain(g);
    // Both altered GUIDs differ from the device's in one word only, so the name and number shared
    // with dac must not be enough to make otherDevice equal.
    const nQXVEN100::tGeneralIdentifier otherDevice(withWord(g, 2, 0), "AO_DAC", 3, code);
    const nQXVEN100::tGUIDIdentifier otherPlain(withWord(g, 0, 1));
    const tMutableNumberIdentifier number(5, -1);
    const tKAV_GUIDIdentifier kav(g);
    struct {
        const nQXVEN100::iResourceIdentifier* other;
        bool equal;
    } const matrix[] = {{&dac, true},          {&timing, true},      {&same, true},    {&plain, true},
                        {&otherDevice, false}, {&otherPlain, false}, {&number, false}, {nullptr, false}};
    // The trace prints the row's index, the only way to tell which pair failed. The last row asks
    // about a null pointer, which equals must answer with false.
    for (std::size_t i = 0; i < std::size(matrix); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kav.equals(matrix[i].other), matrix[i].equal);
    }
    // One word differs at a time, so a comparison that left out any of the four would fail here
    // for that k.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const tKAV_GUIDIdentifier differs(withWord(g, k, 0xDEADBEEF));
        EXPECT_FALSE(kav.equals(&differs));
    }
}

TEST_F(tIdentifiers, TheHashIsTheExclusiveOrOfTheFourWords) {
    // Read as little-endian words these are 1, 2, 4 and 0x80000008. No two share a bit, so the
    // result 0x8000000F lacks a bit if any word is left out.
    std::uint8_t bytes[16] = {1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0x80};
    const tKAV_GUIDIdentifier a{tGUID(bytes)};
    EXPECT_EQ(a.hash(), 0x8000000Fu);
    // Two words swapped: the same hash, not equal.
    std::swap_ranges(bytes, bytes + 4, bytes + 4);
    // Exclusive-or does not depend on order, so words 2, 1 in place of 1, 2 hash the same. Equal
    // hashes therefore never prove equal identifiers; equals has to decide.
    const tKAV_GUIDIdentifier swapped{tGUID(bytes)};
    EXPECT_EQ(swapped.hash(), a.hash());
    EXPECT_FALSE(swapped.equals(&a));
    // Number identifiers all hash alike.
    EXPECT_EQ(tMutableNumberIdentifier(5, 2).hash(), 0u);
    // A constant hash still keeps the rule that equal identifiers hash alike, whatever their
    // number or chosen index.
    EXPECT_EQ(tMutableNumberIdentifier(-9, -1).hash(), 0u);
}

TEST_F(tIdentifiers, NumberIdentifiersCompareTheirNumbersOnly) {
    // a and b share the number 5 and differ only in the chosen index. A pool writes that index
    // during reserve, so if it counted in equals, an identifier would stop matching its equals
    // once it was granted.
    const tMutableNumberIdentifier a(5, -1);
    const tMutableNumberIdentifier b(5, 2);
    const tMutableNumberIdentifier c(6, -1);
    const tKAV_GUIDIdentifier kav(deviceGUID());
    EXPECT_TRUE(a.equals(&b));
    EXPECT_TRUE(b.equals(&a));
    EXPECT_FALSE(a.equals(&c));
    EXPECT_FALSE(a.equals(&kav));
    EXPECT_FALSE(a.equals(nullptr));
}

TEST_F(tIdentifiers, StreamRoundTripsAndSkips) {
    const tKAV_GUIDIdentifier original(deviceGUID());
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    original.writeExternal(writer, status);
    ASSERT_EQ(status, 0);
    const std::vector<std::uint8_t> bytes = writer.getBytes();
    // Four bytes of count and sixteen of GUID. The writer puts the count at 0, so its own streams
    // have nothing to skip.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    tKAV_GUIDIdentifier read;
    nQXVUX100::tByteStreamReader reader(bytes.data(), bytes.size());
    read.readExternal(reader, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(read.equals(&original));

    // A count of 3: three bytes skipped before the GUID.
    std::vector<std::uint8_t> skipped = streamOf(3, 3);
    // Only the GUID bytes are taken from the first stream, since streamOf has already written a
    // count: 4 + 3 + 16 = 23 bytes in all.
    skipped.insert(skipped.end(), bytes.begin() + 4, bytes.end());
    tKAV_GUIDIdentifier afterSkip;
    nQXVUX100::tByteStreamReader skipReader(skipped.data(), skipped.size());
    afterSkip.readExternal(skipReader, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(afterSkip.equals(&original));
    // Nothing remaining shows that the read took exactly the count, the skipped bytes and the
    // GUID, so a value that followed in the same stream would start at the right place.
    EXPECT_EQ(skipReader.getRemaining(), 0u);

    // A negative number and an index other than the default -1, so a lost sign or a field that was
    // not streamed would show.
    const tMutableNumberIdentifier number(-7, 3);
    nQXVUX100::tByteStreamWriter numberWriter;
    number.writeExternal(numberWriter, status);
    tMutableNumberIdentifier numberRead;
    nQXVUX100::tByteStreamReader numberReader(numberWriter.getBytes().data(), numberWriter.getBytes().size());
    numberRead.readExternal(numberReader, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(numberRead.getNumber(), -7);
    EXPECT_EQ(numberRead.getChosenIndex(), 3);
}

// A read entered with an error keeps the number and the chosen index.
TEST_F(tIdentifiers, ANumberReadEnteredWithAnErrorKeepsItsValues) {
    // The stream is whole and would give -7 and 3. That 5 and 1 survive is therefore due to the
    // error on entry, not to missing data.
    const tMutableNumberIdentifier source(-7, 3);
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t clean = 0;
    source.writeExternal(writer, clean);
    tMutableNumberIdentifier number(5, 1);
    nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
    std::int32_t status = -7;
    number.readExternal(reader, status);
    EXPECT_EQ(status, -7);
    EXPECT_EQ(number.getNumber(), 5);
    EXPECT_EQ(number.getChosenIndex(), 1);
}

TEST_F(tIdentifiers, AHugeCountEndsAtTheStreamsEnd) {
    for (bool asWarning : {false, true}) {
        SCOPED_TRACE(asWarning);
        // The count promises over four billion bytes where five follow. A skip loop that did not
        // look at the status after each read would go on for the whole count.
        const std::vector<std::uint8_t> bytes = streamOf(0xFFFFFFFF, 5);
        tCountingReader reader(bytes, asWarning);
        tKAV_GUIDIdentifier id(deviceGUID());
        std::int32_t status = 0;
        id.readExternal(reader, status);
        // Five bytes skipped, the sixth read found the end. After the error nothing is read; after
        // the warning the GUID's read finds the end too.
        EXPECT_EQ(reader.u8Reads, 6u);
        // The same code both ways. In the warning case the skip leaves +52012, and the error from
        // the GUID's read, which tCountingReader does not rewrite, takes its place.
        EXPECT_EQ(status, -88303);
        if (!asWarning) EXPECT_EQ(reader.u64Reads, 0u);
        else EXPECT_GE(reader.u64Reads, 1u);
    }
}

TEST_F(tIdentifiers, ClonesAreNewInstancesOfTheRegisteredClass) {
    std::int32_t status = 0;
    const tKAV_GUIDIdentifier kav(deviceGUID());
    // The caller owns the clone and has to give it back through destroyObject. kavCopy below is
    // the same object seen as its own class, so it must not be used after that call.
    nQXVUX100::iCloneable* copy = kav.clone(status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(status, 0);
    const auto* kavCopy = nQXTEXHUN110::dynamicCast<const tKAV_GUIDIdentifier>(copy, status);
    ASSERT_NE(kavCopy, nullptr);
    EXPECT_EQ(kavCopy->getDevice(), deviceGUID());
    EXPECT_NE(static_cast<const void*>(kavCopy), static_cast<const void*>(&kav));
    nQXVUX100::destroyObject(copy, status);

    const tMutableNumberIdentifier number(5, 2);
    nQXVUX100::iCloneable* numberCopy = number.clone(status);
    const auto* n = nQXTEXHUN110::dynamicCast<const tMutableNumberIdentifier>(numberCopy, status);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getNumber(), 5);
    EXPECT_EQ(n->getChosenIndex(), 2);
    nQXVUX100::destroyObject(numberCopy, status);
    EXPECT_EQ(status, 0);

    // A status that already holds an error makes clone return null and is left as it was, so the
    // first error is the one reported.
    std::int32_t failed = -5;
    EXPECT_EQ(kav.clone(failed), nullptr);
    EXPECT_EQ(failed, -5);
}

TEST_F(tIdentifiers, CreatedByNameWithTheirInitialValues) {
    std::int32_t status = 0;
    auto* kav = nQXVUX100::createObject<tKAV_GUIDIdentifier>("nQXVEXOR100::tKAV_GUIDIdentifier", status);
    ASSERT_NE(kav, nullptr);
    EXPECT_EQ(kav->getDevice(), tGUID());
    auto* number = nQXVUX100::createObject<tMutableNumberIdentifier>("nQXVEXOR100::tMutableNumberIdentifier", status);
    ASSERT_NE(number, nullptr);
    // -1 as the chosen index means that no choice has been made; the pool tests below pass it to
    // let the pool pick a sub-pool.
    EXPECT_EQ(number->getNumber(), -1);
    EXPECT_EQ(number->getChosenIndex(), -1);
    nQXVUX100::destroyObject(kav, status);
    nQXVUX100::destroyObject(number, status);
    EXPECT_EQ(status, 0);
}

TEST(tIdentifiersUnregistered, ACloneWithoutItsClassFailsTheCast) {
    // The module is not loaded here: no class to create the copy from.
    std::int32_t status = 0;
    const tKAV_GUIDIdentifier kav(deviceGUID());
    EXPECT_EQ(kav.clone(status), nullptr);
    EXPECT_EQ(status, -89000);
    // A status of its own: with the error left by the first clone, the second would return null
    // for that reason and never look for its class.
    std::int32_t numberStatus = 0;
    EXPECT_EQ(tMutableNumberIdentifier(1, 1).clone(numberStatus), nullptr);
    EXPECT_EQ(numberStatus, -89000);
}

// A broker class that is no identifier: what a class registered under an identifier's name might
// make instead; its instances count themselves.
class tDecoy : public nQXVUX100::tObject {
    QX_BROKER_CLASS(tDecoy, ::nQXVUX100::tObject)

public:
    tDecoy() { ++made, ++live; }
    ~tDecoy() override { --live; }
    // made only grows, while live falls again with each destructor. Both are static and never
    // reset, so another test that makes decoys has to compare differences, not totals.
    static inline int made = 0;
    static inline int live = 0;
};

// The class registered under each identifier's name makes a decoy: the clone fails the cast, and the
// decoy it was given is deleted again, so nothing is left.
TEST(tIdentifiersUnregistered, ACloneOfTheWrongClassIsDeletedAgain) {
    // Taken before the registrations, so whatever they allocate has to be gone as well when the
    // count is compared at the end.
    const std::int64_t before = qxbench::liveAllocations();
    qxtest::registerTestBrokerClass<tDecoy>("nQXTEST100::tDecoy");
    // The identifier's own registration, name and class ID are used, but with the factory of
    // tDecoy. A clone then finds a class under the name it looks up and gets an object of the
    // wrong type.
    nQXVUX100::registerBrokerClass(tKAV_GUIDIdentifier::___registration, "nQXVEXOR100::tKAV_GUIDIdentifier",
                                   &nQXVUX100::newBrokerObject<tDecoy>, &nQXVUX100::deleteBrokerObject,
                                   &tKAV_GUIDIdentifier::___classID);
    nQXVUX100::registerBrokerClass(tMutableNumberIdentifier::___registration, "nQXVEXOR100::tMutableNumberIdentifier",
                                   &nQXVUX100::newBrokerObject<tDecoy>, &nQXVUX100::deleteBrokerObject,
                                   &tMutableNumberIdentifier::___classID);
    std::int32_t status = 0;
    const tKAV_GUIDIdentifier kav(deviceGUID());
    EXPECT_EQ(kav.clone(status), nullptr);
    EXPECT_EQ(status, -89000);
    std::int32_t numberStatus = 0;
    EXPECT_EQ(tMutableNumberIdentifier(1, 1).clone(numberStatus), nullptr);
    EXPECT_EQ(numberStatus, -89000);
    // One decoy for each clone. A missing class gives -89000 too, so only this count shows that
    // the objects were made and then failed the cast.
    EXPECT_EQ(tDecoy::made, 2);
    EXPECT_EQ(tDecoy::live, 0) << "each decoy made was deleted";
    // The exit list runs before the allocations are compared, because this test has no fixture to
    // take the registrations down for it.
    runExitList(moduleExitList());
    EXPECT_EQ(qxbench::liveAllocations(), before);
}

// ---- Pools --------------------------------------------------------------------------------------

class tPools : public tLoadedModuleTest {
protected:
    using tSingular = nQXVEXOR100::tSingularResourcePool<int*>;
    tSingular a_{nullptr}, b_{nullptr}, c_{nullptr};
    // The position here is the index a pool records: a_ is 0, b_ is 1 and c_ is 2.
    nQXVEN100::iLeafResourcePool* subPools_[3] = {&a_, &b_, &c_};
};

TEST_F(tPools, TheInterchangeablePoolGrantsInOrderAndRecordsItsChoice) {
    tInterchangeableResourcePool pool(subPools_, 3);
    const char* const kFile = "qxkavr/pools/tInterchangeableResourcePool";
    tStatus2 fresh;
    EXPECT_FALSE(pool.isPartiallyReserved(fresh)) << "no sub-pool holds anything yet";
    for (std::int32_t expected = 0; expected < 3; ++expected) {
        // A fresh identifier each time, since an index left by an earlier grant would name that
        // sub-pool instead of starting a walk. The identifier is const, yet reserve records its
        // choice in it.
        const tMutableNumberIdentifier id(1, -1);
        tStatus2 status;
        EXPECT_TRUE(pool.reserve(&id, status));
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(id.getChosenIndex(), expected);
    }
    tStatus2 status;
    EXPECT_TRUE(pool.isPartiallyReserved(status));
    const tMutableNumberIdentifier none(1, -1);
    // With all three sub-pools held, the walk ends with the pool's own report, and the identifier
    // keeps -1 rather than the last index tried.
    EXPECT_FALSE(pool.reserve(&none, status));
    EXPECT_EQ(reportOf(status), (tReport{-50103, kFile, 118}));
    EXPECT_EQ(none.getChosenIndex(), -1);

    // Release the middle one: the next free choice is that one.
    const tMutableNumberIdentifier middle(1, 1);
    tStatus2 release;
    // middle is not the object that was granted; the same number and the index 1 are enough to
    // free b_.
    pool.release(&middle, release);
    EXPECT_EQ(reportOf(release), kClean);
    const tMutableNumberIdentifier next(1, -1);
    tStatus2 again;
    EXPECT_TRUE(pool.reserve(&next, again));
    EXPECT_EQ(next.getChosenIndex(), 1);

    // With three sub-pools the valid indexes are 0 to 2, and -1 asks for a walk. So 3 is the first
    // value too high and -2 the first too low. Reserve and release must both refuse them with the
    // same report.
    for (std::int32_t bad : {3, -2, 100}) {
        SCOPED_TRACE(bad);
        const tMutableNumberIdentifier badIndex(1, bad);
        tStatus2 reserve;
        EXPECT_FALSE(pool.reserve(&badIndex, reserve));
        EXPECT_EQ(reportOf(reserve), (tReport{-50003, kFile, 86}));
        tStatus2 releaseBad;
        pool.release(&badIndex, releaseBad);
        EXPECT_EQ(reportOf(releaseBad), (tReport{-50003, kFile, 86}));
    }
    const tKAV_GUIDIdentifier notANumber(deviceGUID());
    tStatus2 cast;
    EXPECT_FALSE(pool.reserve(&notANumber, cast));
    EXPECT_EQ(cast.getCode(), -89000);
}

// Entered with an error, reserve and release touch no sub-pool; an identifier of another class is
// refused by release before any sub-pool is chosen.
TEST_F(tPools, TheInterchangeablePoolOnAnErrorOrAnotherIdentifierTouchesNoSubPool) {
    tInterchangeableResourcePool pool(subPools_, 3);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    const tMutableNumberIdentifier id(1, -1);
    EXPECT_FALSE(pool.reserve(&id, failed));
    EXPECT_EQ(id.getChosenIndex(), -1);
    tStatus2 status;
    EXPECT_FALSE(pool.isPartiallyReserved(status));

    const tMutableNumberIdentifier held(1, -1);
    ASSERT_TRUE(pool.reserve(&held, status));
    ASSERT_EQ(held.getChosenIndex(), 0);
    pool.release(&held, failed);
    EXPECT_TRUE(a_.isPartiallyReserved(status)) << "still held";
    const tKAV_GUIDIdentifier notANumber(deviceGUID());
    // A clean status is needed here: with failed, release would turn back at the error and the
    // identifier's class would never be checked.
    tStatus2 cast;
    pool.release(&notANumber, cast);
    EXPECT_EQ(cast.getCode(), -89000);
    EXPECT_TRUE(a_.isPartiallyReserved(status));
    // Two calls later the first error is still there unchanged, neither cleared nor replaced.
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tPools, ARefusalOtherThanReservedStopsTheWalk) {
    tDriverLoadFailureResourcePool failed;
    failed.exchangeCode(-201427);
    // The failing pool sits between two free ones. The first reserve takes a_. The second passes
    // a_, which is merely reserved, and meets -201427 at index 1, which ends the walk although c_
    // could have granted.
    nQXVEN100::iLeafResourcePool* subPools[] = {&a_, &failed, &c_};
    tInterchangeableResourcePool pool(subPools, 3);
    const tMutableNumberIdentifier first(1, -1);
    tStatus2 status;
    EXPECT_TRUE(pool.reserve(&first, status));
    const tMutableNumberIdentifier second(1, -1);
    EXPECT_FALSE(pool.reserve(&second, status));
    EXPECT_EQ(reportOf(status), (tReport{-201427, kPoolFile, 89}));
    EXPECT_EQ(c_.isPartiallyReserved(status), false);
}

TEST_F(tPools, TheLoadFailurePoolReportsItsCode) {
    tDriverLoadFailureResourcePool pool;
    tStatus2 clean;
    // Even with no code set, the pool refuses and counts as partially reserved, but leaves the
    // status clean. A caller has to look at the returned bool, not only at the status.
    EXPECT_FALSE(pool.reserve(nullptr, clean));
    EXPECT_TRUE(pool.isPartiallyReserved(clean));
    EXPECT_EQ(reportOf(clean), kClean);

    // exchangeCode returns the code it replaces: first the initial 0, then -201377. Later reports
    // carry only the newest code, -50150.
    EXPECT_EQ(pool.exchangeCode(-201377), 0);
    EXPECT_EQ(pool.exchangeCode(-50150), -201377);
    tStatus2 reserve;
    EXPECT_FALSE(pool.reserve(nullptr, reserve));
    EXPECT_EQ(reportOf(reserve), (tReport{-50150, kPoolFile, 89}));
    tStatus2 partial;
    EXPECT_TRUE(pool.isPartiallyReserved(partial));
    EXPECT_EQ(reportOf(partial), (tReport{-50150, kPoolFile, 107}));
    tStatus2 release;
    // Release neither reports the code nor clears it, so the pool goes on refusing afterwards.
    pool.release(nullptr, release);
    EXPECT_EQ(reportOf(release), kClean);
    EXPECT_EQ(pool.getCode(), -50150);
}

// A sub-pool that grants with a warning.
class tWarningPool : public nQXVEXOR100::tSingularResourcePool<int*> {
public:
    tWarningPool() : tSingularResourcePool(nullptr) {}
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override {
        const bool granted = tSingularResourcePool::reserve(identifier, status);
        // The warning is set only after a grant. A refusal keeps the base pool's own code, which
        // the interchangeable pool needs to tell a reserved sub-pool from a failure.
        if (granted) status.setCode(7, "qxvexork", "test", 3);
        return granted;
    }
};

// The warning of the sub-pool that grants reaches the caller with the grant, whether the walk found
// that sub-pool or the identifier named it.
TEST_F(tPools, TheWarningOfTheGrantingSubPoolReachesTheCaller) {
    tWarningPool warning;
    nQXVEN100::iLeafResourcePool* subPools[] = {&a_, &warning};
    tInterchangeableResourcePool pool(subPools, 2);
    const tMutableNumberIdentifier first(1, -1);
    tStatus2 status;
    // Holding a_ forces the next walk past index 0, so the grant has to come from the warning pool
    // at index 1. The refusal met on the way must not show in walked.
    ASSERT_TRUE(pool.reserve(&first, status));
    ASSERT_EQ(first.getChosenIndex(), 0);
    const tMutableNumberIdentifier found(1, -1);
    tStatus2 walked;
    EXPECT_TRUE(pool.reserve(&found, walked));
    EXPECT_EQ(found.getChosenIndex(), 1);
    EXPECT_EQ(reportOf(walked), (tReport{7, "test", 3}));
    // Index 1 has to be free again before named can ask for it directly, without a walk.
    pool.release(&found, status);
    const tMutableNumberIdentifier named(1, 1);
    tStatus2 direct;
    EXPECT_TRUE(pool.reserve(&named, direct));
    EXPECT_EQ(reportOf(direct), (tReport{7, "test", 3}));
    pool.release(&named, status);
    pool.release(&first, status);
    EXPECT_EQ(reportOf(status), kClean);
    // Both sub-pools are free again, and the shared status stayed clean through the grant and all
    // three releases.
    EXPECT_FALSE(pool.isPartiallyReserved(status));
}


// The count given bounds the sub-pools looked at: one past it, though reserved, is not the pool's.
TEST_F(tPools, ASubPoolPastTheCountIsNotLookedAt) {
    // The array has three entries but the count is 2, so c_ lies just outside. It is reserved
    // directly below, since this pool would never choose it.
    tInterchangeableResourcePool pool(subPools_, 2);
    const tMutableNumberIdentifier outside(1, -1);
    tStatus2 status;
    ASSERT_TRUE(c_.reserve(&outside, status));
    EXPECT_FALSE(pool.isPartiallyReserved(status));
    EXPECT_EQ(reportOf(status), kClean);
    // Given back on c_ itself, as it was taken, and before outside goes out of scope; c_ belongs
    // to the fixture and lives longer.
    c_.release(&outside, status);
}

}  // namespace
}  // namespace qxtest::driver
