// The per-block dispatchers over a virtual board's KDX3 blocks: the handlers of every set source in
// the block's visiting order, each source acknowledged through the block's register; the controllers'
// acknowledge, enable and disable values; resolve under an error or without a lock; handlers cleared
// while another thread resolves.
#include "interrupts/tBlockInterruptTest.h"

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"

#include <atomic>
#include <functional>
#include <thread>

namespace qxtest {
namespace {

using namespace nQXKDX3100;
using nQXHLOG100::tStatus2;

using tDispatchers = tBlockInterruptTest;

// Handlers for a list of sources of one record kind, named p<source> and s<source>.
template <class tDispatcher, class tData> struct tInstalled {
    // The records are given only the raw pointers of these handlers, so this object has to live
    // until the last resolve of the dispatcher they are installed on. Holding each handler through
    // a unique_ptr keeps its address fixed while the vectors grow.
    std::vector<std::unique_ptr<tPrimary>> primaries;
    std::vector<std::unique_ptr<tSecondary>> secondaries;
    void install(tData* record, std::uint32_t source, tCallLog& log) {
        // ASSERT_NE returns from install alone: a source the dispatcher lacks fails the test and
        // adds no handler, but the caller's loop goes on to the next source.
        ASSERT_NE(record, nullptr) << "source " << source;
        primaries.push_back(std::make_unique<tPrimary>("p" + std::to_string(source), log));
        secondaries.push_back(std::make_unique<tSecondary>("s" + std::to_string(source), log));
        record->setHandlers(primaries.back().get(), secondaries.back().get());
    }
};

// The order of the sources given here has no bearing on the expected call logs, because the log is
// filled when a word is resolved, in the dispatcher's own visiting order.
template <class tDispatcher>
void installOn(tDispatcher& dispatcher, std::initializer_list<std::uint32_t> sources,
               tInstalled<tDispatcher, typename tDispatcher::tData>& handlers, tCallLog& log) {
    for (std::uint32_t source : sources) handlers.install(dispatcher.getInterruptData(source), source, log);
}

// Bit n of the word stands for source n, so 0x0003 asks for sources 0 and 1. The dispatcher gets
// the address of the local copy. A status error fails the test, but the result is still returned
// for the caller to compare.
std::int32_t resolveWord(iInterruptResolver& dispatcher, std::uint16_t word) {
    tStatus2 status;
    const std::int32_t result = dispatcher.resolve(&word, status);
    EXPECT_EQ(status.code, 0);
    return result;
}

// Handlers only on source 1: source 0 is acknowledged with nothing written, source 1's handlers run
// and tGi_Interrupt1 of counter 2 receives its acknowledge bit.
TEST_F(tDispatchers, ACounterWordRunsItsSourcesInOrderAndAcknowledgesEach) {
    tStatus2 status;
    tKDX3CounterInterruptDispatcher dispatcher(&counters_[2]->map, status);
    tInstalled<tKDX3CounterInterruptDispatcher, tKDX3CounterInterruptDispatcher::tData> handlers;
    installOn(dispatcher, {1}, handlers, log_);
    // Empties the log of whatever building the dispatcher and installing the handlers left there,
    // so that the next takeAccesses holds only what resolve did.
    takeAccesses();
    EXPECT_EQ(resolveWord(dispatcher, 0x0003), 1);
    EXPECT_EQ(log_, (tCallLog{"p1", "s1"}));
    // Counter n's block starts at 0x300 + n * 0x40, which gives 0x380 for counter 2, and the
    // acknowledge register lies 0x2C into it. One single write proves that source 0, also set in
    // the word, wrote nothing.
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x380 + 0x2C, 0x80000000)}));
    EXPECT_EQ(dispatcher.getInterruptData(1)->primaryCount.load(), 1u);
    EXPECT_EQ(dispatcher.getInterruptData(1)->secondaryCount.load(), 1u);
    EXPECT_EQ(dispatcher.getInterruptData(0)->primaryCount.load(), 0u);
    // The counter's sources run from 0 to 12; asking for one past the end gives a null record, so
    // callers have to check before they use it.
    EXPECT_EQ(dispatcher.getInterruptData(13), nullptr);
}

// The golden words of each dispatcher: the handlers in visiting order and the acknowledge writes. A
// word with every bit set runs each source of every dispatcher once, in the block's order.
TEST_F(tDispatchers, EachBlockVisitsItsSourcesInItsOrder) {
    tStatus2 status;
    tKDX3AIInterruptDispatcher ai(&ai_->map, status);
    tKDX3DIInterruptDispatcher di(&di_->map, status);
    tKDX3OutTimerInterruptDispatcher ao(&ao_->map.OutTimer, status);
    tKDX3OutTimerInterruptDispatcher dout(&do_->map.OutTimer, status);
    tKDX3GeneralInterruptDispatcher general(&brd_->map, status);
    tKDX3CounterInterruptDispatcher counter(&counters_[2]->map, status);
    // This dispatcher stands on the same in-timer registers as the one inside ai, so its
    // acknowledges land at 0x2DC as well. Its handler records are separate, which is why its case
    // installs its own.
    tKDX3InTimerInterruptDispatcher inTimer(&ai_->map.InTimer, status, true);
    tKDX3BCounterInterruptDispatcher bcounter(&counters_[1]->map);
    ASSERT_EQ(status.code, 0);
    // Source 6 of the B-counter counts only with bit 11 of its counter's status register set.
    board_.bar().poke32(0x20000 + 0x340 + 0x0C, 0x800);

    struct tCase {
        const char* name;
        std::function<void(tCallLog&, std::vector<std::function<void()>>&)> install;
        iInterruptResolver* dispatcher;
        std::uint16_t word;
        tCallLog calls;
        tAccessLog writes;
    };
    // Installs primary and secondary handlers on the sources of the dispatcher's own part and, for
    // the input blocks, of the in-timer part; the handlers live as long as the case.
    std::vector<std::shared_ptr<void>> keep;
    // Builds the install step of one case. The returned lambda copies the two source lists,
    // because they are parameters that end with this call, and refers to the dispatcher and to
    // keep, which both outlive the table of cases.
    auto onSources = [&](auto& dispatcher, std::vector<std::uint32_t> own, std::vector<std::uint32_t> inTimer) {
        return [&dispatcher, own, inTimer, &keep](tCallLog& log, std::vector<std::function<void()>>&) {
            // The record is taken as auto* because the block's own records and the in-timer
            // records may be of different types. A null record ends only this one call.
            auto add = [&](auto* record, std::uint32_t source) {
                ASSERT_NE(record, nullptr);
                auto p = std::make_shared<tPrimary>("p" + std::to_string(source), log);
                auto s = std::make_shared<tSecondary>("s" + std::to_string(source), log);
                record->setHandlers(p.get(), s.get());
                // A shared_ptr<void> made from a shared_ptr of the real type still destroys the
                // object as that type, so one vector can hold primary and secondary handlers
                // alike.
                keep.push_back(p);
                keep.push_back(s);
            };
            for (std::uint32_t source : own) add(dispatcher.getInterruptData(source), source);
            // The branch has to be decided at compile time: for a dispatcher without the in-timer
            // base the qualified call below would not compile. A class counts as its own base
            // here, so the plain in-timer dispatcher takes this branch too and gets its sources
            // from the second list alone.
            if constexpr (std::is_base_of_v<tKDX3InTimerInterruptDispatcher,
                                            std::remove_reference_t<decltype(dispatcher)>>) {
                // The input dispatchers have a getInterruptData of their own for the block's
                // sources, so the in-timer records are reached by naming the base class.
                for (std::uint32_t source : inTimer)
                    add(dispatcher.tKDX3InTimerInterruptDispatcher::getInterruptData(source), source);
            }
        };
    };
    // Each row pairs a word with the exact call log and the exact writes, both in order. For
    // example 0xFE00 sets bits 9 to 15: the out-timer visits 13, 9, 10, 15, 11, 14, 12, which
    // makes fourteen calls but only six writes, since 15 is not acknowledged. A change in visiting
    // order therefore shows in both lists.
    const tCase cases[] = {
        // In-timer source 6, then the block's 8, then 15, which has nothing to acknowledge.
        {"AI 0x8140",
         onSources(ai, {8, 15}, {6}),
         &ai,
         0x8140,
         {"p6", "s6", "p8", "s8", "p15", "s15"},
         {W(0x2DC, 0x80000000), W(0x2DC, 0x00400000)}},
        // The whole in-timer part comes first, in its order.
        {"AI every source",
         onSources(ai, {8, 13, 15}, {6, 7, 9, 10, 11, 12, 14}),
         &ai,
         0xFFFF,
         {"p6",  "s6",  "p7",  "s7",  "p9", "s9", "p10", "s10", "p11", "s11",
          "p12", "s12", "p14", "s14", "p8", "s8", "p13", "s13", "p15", "s15"},
         {W(0x2DC, 0x80000000), W(0x2DC, 0x40000000), W(0x2DC, 0x01000000), W(0x2DC, 0x02000000),
          W(0x2DC, 0x04000000), W(0x2DC, 0x08000000), W(0x2DC, 0x20000000), W(0x2DC, 0x00400000),
          W(0x2DC, 0x10000000)}},
        // Change detection is acknowledged in its own register, after the in-timer part.
        {"DI 0x2143",
         onSources(di, {0, 1, 8, 13}, {6}),
         &di,
         0x2143,
         {"p6", "s6", "p0", "s0", "p1", "s1", "p8", "s8", "p13", "s13"},
         {W(0x58C, 0x80000000), W(0x554, 0x1), W(0x554, 0x2), W(0x58C, 0x00400000), W(0x58C, 0x10000000)}},
        // Source 13 before 9.
        {"AO out-timer 0x2200",
         onSources(ao, {9, 13}, {}),
         &ao,
         0x2200,
         {"p13", "s13", "p9", "s9"},
         {W(0x498, 0x20000000), W(0x498, 0x00010000)}},
        // Source 15 runs its handlers and is not acknowledged.
        {"DO out-timer 0xFE00",
         onSources(dout, {9, 10, 11, 12, 13, 14, 15}, {}),
         &dout,
         0xFE00,
         {"p13", "s13", "p9", "s9", "p10", "s10", "p15", "s15", "p11", "s11", "p14", "s14", "p12", "s12"},
         {W(0x508, 0x20000000), W(0x508, 0x00010000), W(0x508, 0x01000000), W(0x508, 0x02000000),
          W(0x508, 0x00800000), W(0x508, 0x04000000)}},
        {"general 0x0003",
         onSources(general, {0, 1}, {}),
         &general,
         0x0003,
         {"p0", "s0", "p1", "s1"},
         {W(0x70, 0x10000), W(0x70, 0x20000)}},
        // Bits of sources a block does not have are ignored.
        {"general 0xFFFC", onSources(general, {}, {}), &general, 0xFFFC, {}, {}},
        {"general every source",
         onSources(general, {0, 1}, {}),
         &general,
         0xFFFF,
         {"p0", "s0", "p1", "s1"},
         {W(0x70, 0x10000), W(0x70, 0x20000)}},
        // Source 0 has nothing to acknowledge.
        {"counter every source",
         onSources(counter, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}),
         &counter,
         0xFFFF,
         {"p0", "s0", "p1", "s1", "p2", "s2", "p3", "s3",  "p4",  "s4",  "p5",  "s5",  "p6",
          "s6", "p7", "s7", "p8", "s8", "p9", "s9", "p10", "s10", "p11", "s11", "p12", "s12"},
         {W(0x3AC, 0x80000000), W(0x3AC, 0x40000000), W(0x3AC, 0x00080000), W(0x3AC, 0x00200000),
          W(0x3AC, 0x00400000), W(0x3AC, 0x20000000), W(0x3AC, 0x08000000), W(0x3AC, 0x10000000),
          W(0x3AC, 0x00100000), W(0x3AC, 0x04000000), W(0x3AC, 0x02000000), W(0x3AC, 0x01000000)}},
        {"B-counter every source",
         onSources(bcounter, {1, 3, 6}, {}),
         &bcounter,
         0xFFFF,
         {"p1", "s1", "p3", "s3", "p6", "s6"},
         {W(0x36C, 0x80000000), W(0x36C, 0x00100000), W(0x36C, 0x20000000)}},
        {"in-timer every source",
         onSources(inTimer, {}, {6, 7, 9, 10, 11, 12, 14}),
         &inTimer,
         0xFFFF,
         {"p6", "s6", "p7", "s7", "p9", "s9", "p10", "s10", "p11", "s11", "p12", "s12", "p14", "s14"},
         {W(0x2DC, 0x80000000), W(0x2DC, 0x40000000), W(0x2DC, 0x01000000), W(0x2DC, 0x02000000),
          W(0x2DC, 0x04000000), W(0x2DC, 0x08000000), W(0x2DC, 0x20000000)}},
        // The in-timer part first, then change detection, then the block's own 8, 13 and 15.
        {"DI every source",
         onSources(di, {0, 1, 8, 13, 15}, {6, 7, 9, 10, 11, 12, 14}),
         &di,
         0xFFFF,
         {"p6",  "s6",  "p7", "s7", "p9", "s9", "p10", "s10", "p11", "s11", "p12", "s12",
          "p14", "s14", "p0", "s0", "p1", "s1", "p8",  "s8",  "p13", "s13", "p15", "s15"},
         {W(0x58C, 0x80000000), W(0x58C, 0x40000000), W(0x58C, 0x01000000), W(0x58C, 0x02000000),
          W(0x58C, 0x04000000), W(0x58C, 0x08000000), W(0x58C, 0x20000000), W(0x554, 0x1), W(0x554, 0x2),
          W(0x58C, 0x00400000), W(0x58C, 0x10000000)}},
        {"AO out-timer every source",
         onSources(ao, {9, 10, 11, 12, 13, 14, 15}, {}),
         &ao,
         0xFFFF,
         {"p13", "s13", "p9", "s9", "p10", "s10", "p15", "s15", "p11", "s11", "p14", "s14", "p12", "s12"},
         {W(0x498, 0x20000000), W(0x498, 0x00010000), W(0x498, 0x01000000), W(0x498, 0x02000000),
          W(0x498, 0x00800000), W(0x498, 0x04000000)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log lives for one pass, while the handlers of earlier cases stay installed on the
        // shared dispatchers and still point to their own, ended log. A case therefore has to
        // install afresh on every source that its word runs and that an earlier case had used. The
        // second AI, DI, AO and general rows with such words do so.
        tCallLog log;
        std::vector<std::function<void()>> unused;
        c.install(log, unused);
        takeAccesses();
        // The result is 1 even for the word 0xFFFC on the general block, where no source is known
        // and nothing is called. It says that the word was worked through, not that a handler ran.
        EXPECT_EQ(resolveWord(*c.dispatcher, c.word), 1);
        EXPECT_EQ(log, c.calls);
        // Only writes are listed: the B-counter has to look at its counter's status register to
        // judge source 6, yet its row expects just the three acknowledges.
        EXPECT_EQ(takeAccesses(), c.writes);
    }
}

// A source without handlers is acknowledged all the same, and nothing else happens.
TEST_F(tDispatchers, ASourceWithoutHandlersIsStillAcknowledged) {
    tStatus2 status;
    tKDX3CounterInterruptDispatcher dispatcher(&counters_[0]->map, status);
    takeAccesses();
    // Bit 12 is the last counter source, and no handler was installed on any source of this
    // dispatcher. The acknowledge must come regardless, here as 0x01000000 to counter 0's register
    // at 0x32C.
    EXPECT_EQ(resolveWord(dispatcher, 1u << 12), 1);
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x300 + 0x2C, 0x01000000)}));
    // The count follows the handler calls and not the arrivals of the source, so an acknowledged
    // source without a handler leaves it at 0.
    EXPECT_EQ(dispatcher.getInterruptData(12)->primaryCount.load(), 0u);
}

// Under an error resolve returns 0 and touches nothing, and leaves the accessor's lock free; an
// accessor without a lock refuses, and resolve returns 0 without reading the word.
TEST_F(tDispatchers, ResolveUnderAnErrorOrWithoutALockDoesNothing) {
    tStatus2 status;
    tKDX3CounterInterruptDispatcher dispatcher(&counters_[0]->map, status);
    tInstalled<tKDX3CounterInterruptDispatcher, tKDX3CounterInterruptDispatcher::tData> handlers;
    // Source 1 gets handlers so that the empty call logs below mean something: the word 0x0002
    // would run them if resolve went ahead.
    installOn(dispatcher, {1}, handlers, log_);
    takeAccesses();
    std::uint16_t word = 0x0002;
    tStatus2 failed;
    makeFailed(failed);
    EXPECT_EQ(dispatcher.resolve(&word, failed), 0);
    EXPECT_EQ(failed.code, -1);
    EXPECT_EQ(log_, tCallLog{});
    EXPECT_EQ(takeAccesses(false), tAccessLog{});
    tStatus2 free;
    ASSERT_TRUE(counters_[0]->accessor.lock(free));
    counters_[0]->accessor.unlock(free);

    // The accessor's lock record is its first allocation.
    qxbench::failNthAllocation(1);
    // The failure strikes the first allocation after it was armed. Nothing that allocates may come
    // between the arming and the accessor's constructor, or the accessor would get its lock record
    // after all.
    tStatus2 lockless;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor(board_.kdx3(0x300), 0x40, 0x0C, &lockless);
    // The failure is disarmed before anything else is built, because the handlers installed
    // further down need memory.
    qxbench::clearAllocationFaults();
    ASSERT_EQ(lockless.code, -52000);
    tCounter map(&accessor, nullptr);
    // The dispatcher is built with the still clean status, not with the one that holds the
    // accessor's error. The refusal therefore shows up only when resolve asks for the lock, and it
    // is reported again as -52000 in the status of that call.
    tKDX3CounterInterruptDispatcher refused(&map, status);
    installOn(refused, {1}, handlers, log_);
    takeAccesses();
    tStatus2 resolveStatus;
    EXPECT_EQ(refused.resolve(&word, resolveStatus), 0);
    EXPECT_EQ(resolveStatus.code, -52000);
    EXPECT_EQ(log_, tCallLog{});
    EXPECT_EQ(takeAccesses(false), tAccessLog{});
}

// The B-counter takes source 6 only while bit 11 of the counter's tGi_Status is set.
TEST_F(tDispatchers, TheBCounterQualifiesSource6ByTheCounterStatus) {
    tKDX3BCounterInterruptDispatcher dispatcher(&counters_[1]->map);
    tInstalled<tKDX3BCounterInterruptDispatcher, tKDX3BCounterInterruptDispatcher::tData> handlers;
    // The handlers are installed once and serve both passes, so the shared log is cleared at the
    // start of each pass.
    installOn(dispatcher, {1, 3, 6}, handlers, log_);
    for (bool qualified : {false, true}) {
        SCOPED_TRACE(qualified);
        log_.clear();
        // The poke takes an address in the whole register space, 0x20000 for the board's block
        // plus 0x340 for counter 1 plus 0x0C for its status. The logged writes count from the
        // block's start, so the same counter's acknowledge appears as 0x340 + 0x2C = 0x36C.
        board_.bar().poke32(0x20000 + 0x340 + 0x0C, qualified ? 0x800 : 0);
        takeAccesses();
        // 0x004A sets bits 1, 3 and 6, so source 6 is requested in both passes and only the status
        // bit decides whether it is taken.
        EXPECT_EQ(resolveWord(dispatcher, 0x004A), 1);
        const tCallLog expected =
            qualified ? tCallLog{"p1", "s1", "p3", "s3", "p6", "s6"} : tCallLog{"p1", "s1", "p3", "s3"};
        EXPECT_EQ(log_, expected);
        tAccessLog writes{W(0x36C, 0x80000000), W(0x36C, 0x00100000)};
        // An unqualified source 6 is skipped as a whole: its handlers do not run and its
        // acknowledge is not written either.
        if (qualified) writes.push_back(W(0x36C, 0x20000000));
        EXPECT_EQ(takeAccesses(), writes);
    }
}

// What each controller writes, per source: acknowledge and enable to the first register, disable to
// the second; "none" where acknowledging writes nothing.
struct tValues {
    std::uint32_t source;
    // The type is 64 bits wide and signed so that -1 cannot be mistaken for a register value:
    // 0x80000000 stays a positive number here.
    std::int64_t acknowledge;  // -1: nothing written
    // Enabling also acknowledges. In the rows below the value holds the acknowledge bit together
    // with an enable bit, as in 0x80000040 = 0x80000000 + 0x40. Where nothing is acknowledged,
    // enable and disable are the same value and differ only in the register they go to.
    std::uint32_t enable;
    std::uint32_t disable;
};
constexpr std::int64_t kNone = -1;

// Checks every row against one pair of registers. The caller names tData explicitly, since it
// cannot be deduced from a lambda passed as a std::function. The record function lets the caller
// choose between a block's own records and those of its in-timer part.
template <class tData>
void expectControllerValues(tBlockInterruptTest& test, std::function<tData*(std::uint32_t)> record,
                            const std::vector<tValues>& rows, std::uint64_t first, std::uint64_t second,
                            std::function<tAccessLog()> take) {
    for (const tValues& row : rows) {
        SCOPED_TRACE(row.source);
        tData* const data = record(row.source);
        // A missing record ends the whole helper, so the rows after it go unchecked, while the
        // calling test goes on with its next block.
        ASSERT_NE(data, nullptr);
        auto* controller = data->getController();
        tStatus2 status;
        // Drops what the row before left in the log, so the comparison below covers just the three
        // calls on this controller.
        take();
        controller->acknowledge(status);
        controller->enable(true, &status);
        controller->enable(false, &status);
        EXPECT_EQ(status.code, 0);
        tAccessLog writes;
        if (row.acknowledge != kNone) writes.push_back(W(first, static_cast<std::uint64_t>(row.acknowledge)));
        writes.push_back(W(first, row.enable));
        writes.push_back(W(second, row.disable));
        EXPECT_EQ(take(), writes);
        // Nothing under an error; enable with no status at all acts.
        tStatus2 failed;
        makeFailed(failed);
        controller->acknowledge(failed);
        controller->enable(true, &failed);
        controller->enable(false, &failed);
        EXPECT_EQ(take(), tAccessLog{});
        // The status is optional for enable: a null pointer means there is no error to respect, so
        // the write is made, and it is the same value as under a clean status.
        controller->enable(true, nullptr);
        EXPECT_EQ(take(), tAccessLog{W(first, row.enable)});
    }
    (void)test;
}

TEST_F(tDispatchers, EveryControllerWritesItsSourcesValues) {
    tStatus2 status;
    tKDX3AIInterruptDispatcher ai(&ai_->map, status);
    tKDX3DIInterruptDispatcher di(&di_->map, status);
    tKDX3CounterInterruptDispatcher counter(&counters_[3]->map, status);
    tKDX3GeneralInterruptDispatcher general(&brd_->map, status);
    tKDX3OutTimerInterruptDispatcher ao(&ao_->map.OutTimer, status);
    tKDX3OutTimerInterruptDispatcher dout(&do_->map.OutTimer, status);
    tKDX3BCounterInterruptDispatcher bcounter(&counters_[0]->map);
    auto take = [this] { return takeAccesses(); };

    // The AI and DI blocks share this table and the next one, since their sources take the same
    // values and only the registers differ: 0x2DC and 0x2E0 for AI, 0x58C and 0x590 for DI. A
    // changed row affects the checks of both.
    const std::vector<tValues> inTimer{{6, 0x80000000, 0x80000040, 0x40}, {7, 0x40000000, 0x40000200, 0x200},
                                       {9, 0x01000000, 0x01000001, 0x1},  {10, 0x02000000, 0x02000002, 0x2},
                                       {11, 0x04000000, 0x04000004, 0x4}, {12, 0x08000000, 0x08000008, 0x8},
                                       {14, 0x20000000, 0x20000020, 0x20}};
    const std::vector<tValues> inputOwn{
        {8, 0x00400000, 0x00400100, 0x100}, {13, 0x10000000, 0x10000010, 0x10}, {15, kNone, 0x80, 0x80}};
    // Used for the out-timers of AO and DO alike. The rows are in source order and not in visiting
    // order, because here each controller is called directly and no word is resolved.
    const std::vector<tValues> outTimer{{9, 0x00010000, 0x00010200, 0x200}, {10, 0x01000000, 0x01000001, 0x1},
                                        {11, 0x02000000, 0x02000002, 0x2},  {12, 0x04000000, 0x04000004, 0x4},
                                        {13, 0x20000000, 0x20000020, 0x20}, {14, 0x00800000, 0x00800040, 0x40},
                                        {15, kNone, 0x100, 0x100}};
    const std::vector<tValues> counterRows{{0, kNone, 0x200, 0x200},
                                           {1, 0x80000000, 0x80000400, 0x400},
                                           {2, 0x40000000, 0x40000800, 0x800},
                                           {3, 0x00080000, 0x00081000, 0x1000},
                                           {4, 0x00200000, 0x00202000, 0x2000},
                                           {5, 0x00400000, 0x00404000, 0x4000},
                                           {6, 0x20000000, 0x20008000, 0x8000},
                                           {7, 0x08000000, 0x08000100, 0x100},
                                           {8, 0x10000000, 0x10000080, 0x80},
                                           {9, 0x00100000, 0x00100040, 0x40},
                                           {10, 0x04000000, 0x04000020, 0x20},
                                           {11, 0x02000000, 0x02000010, 0x10},
                                           {12, 0x01000000, 0x01000008, 0x8}};

    {
        SCOPED_TRACE("AI in-timer part");
        expectControllerValues<tKDX3InTimerInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return ai.tKDX3InTimerInterruptDispatcher::getInterruptData(s); }, inTimer,
            0x2DC, 0x2E0, take);
    }
    {
        SCOPED_TRACE("AI");
        expectControllerValues<tKDX3AIInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return ai.getInterruptData(s); }, inputOwn, 0x2DC, 0x2E0, take);
    }
    {
        SCOPED_TRACE("DI in-timer part");
        expectControllerValues<tKDX3InTimerInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return di.tKDX3InTimerInterruptDispatcher::getInterruptData(s); }, inTimer,
            0x58C, 0x590, take);
    }
    {
        SCOPED_TRACE("DI");
        expectControllerValues<tKDX3DIInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return di.getInterruptData(s); }, inputOwn, 0x58C, 0x590, take);
        // Change detection: all three in tDI_ChangeDetectIRQ.
        expectControllerValues<tKDX3DIInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return di.getInterruptData(s); },
            {{0, 0x1, 0x21, 0x10}, {1, 0x2, 0x82, 0x40}}, 0x554, 0x554, take);
    }
    {
        SCOPED_TRACE("counter 3");
        // Counter 3's block starts at 0x300 + 3 * 0x40 = 0x3C0, so acknowledge and enable go to
        // 0x3EC and disable to 0x3F0, the register right after it.
        expectControllerValues<tKDX3CounterInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return counter.getInterruptData(s); }, counterRows, 0x3EC, 0x3F0, take);
    }
    {
        SCOPED_TRACE("general");
        expectControllerValues<tKDX3GeneralInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return general.getInterruptData(s); },
            {{0, 0x10000, 0x10001, 0x1}, {1, 0x20000, 0x20002, 0x2}}, 0x70, 0x74, take);
    }
    {
        SCOPED_TRACE("AO out-timer");
        expectControllerValues<tKDX3OutTimerInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return ao.getInterruptData(s); }, outTimer, 0x498, 0x49C, take);
    }
    {
        SCOPED_TRACE("DO out-timer");
        expectControllerValues<tKDX3OutTimerInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return dout.getInterruptData(s); }, outTimer, 0x508, 0x50C, take);
    }
    {
        // These rows cannot be taken from the counter's table although the registers are the same
        // kind: source 3 has the values that the counter uses for its source 9, and source 6 has
        // 0x200 as its disable value where the counter has 0x8000.
        SCOPED_TRACE("B-counter");
        expectControllerValues<tKDX3BCounterInterruptDispatcher::tData>(
            *this, [&](std::uint32_t s) { return bcounter.getInterruptData(s); },
            {{1, 0x80000000, 0x80000400, 0x400},
             {3, 0x00100000, 0x00100040, 0x40},
             {6, 0x20000000, 0x20000200, 0x200}},
            0x32C, 0x330, take);
    }
}

// A controller of a source its block does not have reports -50150 at its line and writes nothing.
TEST_F(tDispatchers, AnUnknownSourceIsRefusedAtTheControllersLine) {
    struct tCase {
        const char* file;
        std::uint32_t acknowledgeLine, enableLine, disableLine;
        // Hands out the controller's two methods as plain functions, so that one loop can drive
        // seven controllers of different types.
        std::function<void(std::function<void(tStatus2&)>&, std::function<void(bool, tStatus2*)>&)> make;
    };
    tKDX3InTimerInterruptController inTimer;
    tKDX3AIInterruptController ai;
    tKDX3DIInterruptController di;
    tKDX3CounterInterruptController counter;
    tKDX3GeneralInterruptController general;
    tKDX3OutTimerInterruptController outTimer;
    tKDX3BCounterInterruptController bcounter;
    // Each controller is bound to a source outside its own set. Some belong to a neighbour, as 8
    // does to the input block and 6 to the in-timer part, and others lie just past the end, as 13
    // does for the counter. Binding takes no status, so the refusal can only come when the
    // controller is used.
    inTimer.bind(8, &ai_->map.InTimer);
    ai.bind(6, &ai_->map);
    di.bind(2, &di_->map);
    counter.bind(13, &counters_[0]->map);
    general.bind(2, &brd_->map);
    outTimer.bind(8, &ao_->map.OutTimer);
    bcounter.bind(0, &counters_[0]->map);
    // The lambdas refer to the controller and do not copy it, so the controllers have to be
    // declared before the table and outlive it.
    auto of = [](auto& controller) {
        return
            [&controller](std::function<void(tStatus2&)>& acknowledge, std::function<void(bool, tStatus2*)>& enable) {
                acknowledge = [&controller](tStatus2& s) { controller.acknowledge(s); };
                enable = [&controller](bool on, tStatus2* s) { controller.enable(on, s); };
            };
    };
    const std::string prefix = "qxkdx3/interruptDispatchers/";
    const tCase cases[] = {
        {"tKDX3InTimerInterruptDispatcher", 120, 79, 97, of(inTimer)},
        {"tKDX3AIInterruptDispatcher", 91, 60, 73, of(ai)},
        {"tKDX3DIInterruptDispatcher", 101, 66, 81, of(di)},
        {"tKDX3CounterInterruptDispatcher", 171, 120, 143, of(counter)},
        {"tKDX3GeneralInterruptDispatcher", 82, 53, 65, of(general)},
        {"tKDX3OutTimerInterruptDispatcher", 122, 83, 100, of(outTimer)},
        {"tKDX3BCounterInterruptDispatcher", 115, 84, 97, of(bcounter)},
    };
    takeAccesses();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::function<void(tStatus2&)> acknowledge;
        std::function<void(bool, tStatus2*)> enable;
        c.make(acknowledge, enable);
        // The path is kept in a named string because the checks below get a pointer into it, which
        // must stay valid until the last of them.
        const std::string file = prefix + c.file;
        // Each call gets a status of its own. The controllers do nothing under an error, so with a
        // shared status the first refusal would silence the two that follow.
        tStatus2 a, on, off;
        acknowledge(a);
        enable(true, &on);
        enable(false, &off);
        expectReport(a, -50150, file.c_str(), c.acknowledgeLine);
        expectReport(on, -50150, file.c_str(), c.enableLine);
        expectReport(off, -50150, file.c_str(), c.disableLine);
        EXPECT_EQ(takeAccesses(), tAccessLog{});
    }
}

// clearHandlers does nothing under an error; with no status at all it clears both handlers.
TEST_F(tDispatchers, ClearHandlersClearsBothUnlessTheStatusHoldsAnError) {
    tStatus2 status;
    tKDX3GeneralInterruptDispatcher dispatcher(&brd_->map, status);
    tPrimary primary("p", log_);
    tSecondary secondary("s", log_);
    auto* record = dispatcher.getInterruptData(0);
    record->setHandlers(&primary, &secondary);
    tStatus2 failed;
    makeFailed(failed);
    // The failed status comes first, while both handlers are still installed; the two loads below
    // would give null if the call had cleared anything.
    record->clearHandlers(nullptr, nullptr, &failed);
    EXPECT_EQ(record->loadPrimary(), &primary);
    EXPECT_EQ(record->loadSecondary(), &secondary);
    record->clearHandlers(&primary, &secondary, nullptr);
    EXPECT_EQ(record->loadPrimary(), nullptr);
    EXPECT_EQ(record->loadSecondary(), nullptr);
    // The source still resolves with result 1 after the clear; only the calls are gone.
    EXPECT_EQ(resolveWord(dispatcher, 0x0001), 1);
    EXPECT_EQ(log_, tCallLog{});
}

// A handler cleared while another thread keeps resolving its source is never called once
// clearHandlers has returned: the clear waits out a resolve in progress.
TEST_F(tDispatchers, AHandlerClearedWhileAnotherThreadResolvesIsNeverCalledAfterwards) {
    tStatus2 status;
    tKDX3CounterInterruptDispatcher dispatcher(&counters_[1]->map, status);
    auto* record = dispatcher.getInterruptData(5);
    std::atomic<bool> cleared{false};
    std::atomic<int> callsAfterClear{0};
    std::atomic<int> calls{0};
    struct tHandler : iPrimaryInterruptHandler {
        std::function<void()> work;
        void handleInterrupt() override { work(); }
    } handler;
    handler.work = [&] {
        // The flag is looked at twice. The check on entry catches a call that began after the
        // clear had returned, and the one at the end catches a call that was still running when
        // the clear returned.
        if (cleared.load()) ++callsAfterClear;
        ++calls;
        // Long enough that the clear often arrives while this resolve holds the lock.
        for (int i = 0; i < 20; ++i) std::this_thread::yield();
        if (cleared.load()) ++callsAfterClear;
    };
    // The resolver thread acknowledges source 5 on each turn, and nothing bounds the number of its
    // turns, so accesses are not logged during the rounds. Logging is turned on again at the end.
    qxbench::stopAccessLog();
    for (int round = 0; round < 100; ++round) {
        // Both this and the reset of the flag come before the resolver thread starts, so no call
        // can meet the flag of the round before. The source gets a primary handler only.
        record->setHandlers(&handler, nullptr);
        cleared = false;
        std::atomic<bool> stop{false};
        std::thread resolver([&] {
            while (!stop.load()) {
                std::uint16_t word = 1u << 5;
                tStatus2 s;
                dispatcher.resolve(&word, s);
            }
        });
        while (calls.load() == 0) std::this_thread::yield();
        // The loop above waits until the handler has been entered at least once. It counts its
        // call before it starts yielding, so the clear often meets a call that is still in
        // progress.
        record->clearHandlers(nullptr, nullptr, nullptr);
        // The flag may be set only once clearHandlers has returned. Set any earlier, it would
        // count a call that the clear was still rightly waiting for.
        cleared = true;
        // Leaves the resolver time for further turns on the cleared source, so that a late call
        // would have a chance to show itself.
        for (int spin = 0; spin < 50; ++spin) std::this_thread::yield();
        stop = true;
        // The thread uses stop by reference, and stop ends with this round, so it has to be joined
        // here. After that the call count can be reset without a race, and the next round again
        // waits for a call of its own.
        resolver.join();
        calls = 0;
    }
    EXPECT_EQ(callsAfterClear.load(), 0);
    qxbench::startAccessLog();
}

}  // namespace
}  // namespace qxtest
