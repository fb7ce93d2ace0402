/*
 * Checks tSyncAtomicU32 first on one thread, for what each operation returns and how it wraps,
 * then with four threads incrementing one counter.
 */
#include "dubFixture.h"

#include <qx/dub/atomic.h>

#include <thread>
#include <vector>

namespace {

using tAtomic = qxtest::tDubTest;

TEST_F(tAtomic, OperationsReturnTheDocumentedSideOfTheChange) {
    tSyncAtomicU32 word(5);
    EXPECT_EQ(word.exchange(7), 5u);            // old value
    EXPECT_EQ(word.compareExchange(6, 9), 7u);  // mismatch: unchanged
    EXPECT_EQ(word.load(), 7u);
    EXPECT_EQ(word.compareExchange(7, 9), 7u);  // match: stored
    EXPECT_EQ(word.increment(), 10u);           // new value
    EXPECT_EQ(word.decrement(), 9u);
    word.store(0);
    EXPECT_EQ(word.decrement(), 0xFFFFFFFFu);                                // wraps
    // This holds only while the 32-bit value sits unencoded at the very start of the object.
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(&word), 0xFFFFFFFFu);  // a plain load sees it
}

TEST_F(tAtomic, ConcurrentIncrementsAreNotLost) {
    tSyncAtomicU32 count;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) count.increment();
            syncMemoryFence();
        });
    // Joining first makes all increments visible to the load; 4 threads times 20000 gives 80000,
    // and a lost update would leave less.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(count.load(), 80000u);
}

}  // namespace
