// The family driver's counter group: one collection (counter, stream, window) per counter of the
// layout, at most four, then the frequency output.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

namespace nQXVEXOR100 {

// Builds each counter's resource, stream and window as one collection, then the frequency output
// once all collections succeeded. On an error the collections already appended stay in counters_
// until destroyCounterPools releases them.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createCounterPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    if (layout() == nullptr) {
        report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLines.counterLayout);
        return;
    }
    // The member keeps the layout's full number, while the loop uses the capped one: a layout with
    // 6 counters leaves 6 here and builds 4. Use counters_.size() for what was really built.
    counterCount_ = layout()->blocks[nQXKDX3100::tKDX3LayoutDescriptor::kCounter].count;
    if (counterCount_ == 0) {
        report(status, nQXQuarl000::nStatusCode::kTimerWrongState, tTraits::kLines.noCounters);
        return;
    }
    // The channel table has four entries: a layout with more counters builds four.
    const std::uint32_t count = counterCount_ < 4 ? counterCount_ : 4;
    const nQXVEXORLP100::tCounterCaps* const caps = getCaps()->counters;
    const std::uint16_t second = caps != nullptr && caps->block != nullptr ? caps->block->streamParameter : 0;
    for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
        const std::uint32_t channel = nStreamChannel::kCounters[i];
        const nQXKDX3R100::tStreamChannelConfig config = streamConfig(channel, channel, second, 1, 2);
        nQXKDX3R100::tCounterResourceParameter parameter;
        parameter.reservationCounter = getReservationCounter();
        parameter.counterIndex = i;
        parameter.pll = device_->pll;
        parameter.bus = chip();
        // The device may have fewer dispatchers than the layout has counters; a counter beyond
        // them gets null instead of a read past the table.
        parameter.interruptDispatcher = i < device_->counterCount ? device_->counterDispatchers[i] : nullptr;
        parameter.bridgeValueA = device_->firstBridgeSize;
        parameter.config = config;
        // Starts with null resources, so the collection can be released whatever the following
        // steps manage to make.
        tCounterResourceCollection collection{static_cast<std::int32_t>(i), nullptr, nullptr, nullptr};
        collection.counter = nQXKDX3R100::makeCounterResource(parameter, status);
        // The counter must be made first: the stream takes the configuration the counter resource
        // holds, and falls back to the requested one only when there is no counter.
        collection.transfer =
            makeStream(channel, collection.counter != nullptr ? collection.counter->counterParameter.config : config,
                       nullptr, nullptr, status);
        collection.mappedIO =
            createMappedIOResource(windowRecord(kCounterTransferWindow), layout()->kdx3Offset, i, 1, status);
        // Appended even if a step above failed, so that whatever was made has an owner; the loop
        // condition then ends the loop.
        appendCollection(collection, status);
    }
    if (status.isFatal()) return;
    nQXKDX3100::tTriggers* const triggers = chip()->getTriggers(0, status);
    if (status.isFatal()) return;
    nQXKDX3R100::tFREQOUTResourceParameter parameter;
    parameter.reservationCounter = getReservationCounter();
    parameter.triggers = triggers;
    parameter.pll = device_->pll;
    freqOut_ = nQXKDX3R100::makeFREQOUTResource(parameter, status);
}

// A collection that cannot be kept is released at once, so nothing it holds is lost.
template <class tTraits>
void tDrevokFamilyDriver<tTraits>::appendCollection(tCounterResourceCollection collection,
                                                    nQXHLOG100::tStatus2& status) {
    // The list shows a failed insert only by its unchanged size, so the size is taken before and
    // compared after.
    const std::size_t size = counters_.size();
    counters_._insert(size, 1);
    if (counters_.size() == size + 1) {
        // From here the list owns the three resources; the caller's copy must not be released as
        // well.
        counters_.data()[size] = collection;
        return;
    }
    status.setCode(nQXQuarl000::nStatusCode::kOutOfMemory, "", "", 0);
    // The resources are released through this by-value copy, so the caller's collection then holds
    // stale pointers and must not be used again.
    releaseCollection(collection, status);
}

template <class tTraits>
void tDrevokFamilyDriver<tTraits>::releaseCollection(tCounterResourceCollection& collection,
                                                     nQXHLOG100::tStatus2& status) {
    // Window and stream go before the counter, the reverse of how createCounterPools made them.
    releaseWindow(collection.mappedIO, status);
    releaseStream(collection.transfer, status);
    // The counter is released with a fresh status, so an earlier error is not passed into the
    // release.
    nQXHLOG100::tStatus2 local;
    nQXKDX3R100::releaseCounterResource(collection.counter, local);
    // The collection is taken by reference, so the null reaches the stored element and no stale
    // pointer remains in it.
    collection.counter = nullptr;
    status.assign(local);
}

template <class tTraits> void tDrevokFamilyDriver<tTraits>::registerCounterPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    nQXVEN100::tGeneralIdentifier identifier;
    identifier.setDevice(getIdentity());
    for (std::size_t k = 0; k < counters_.size(); ++k) {
        const tCounterResourceCollection& c = counters_.data()[k];
        // The index stored in the collection is used, not the list position.
        const auto i = static_cast<std::uint32_t>(c.index);
        enter(identifier, nQXKDX3R100::nResourceNames::kCounterResource, i, c.counter, status);
        // Transfer indices are shifted by one against the counter index: counter 0 is entered as
        // transfer 1, counter 3 as transfer 4. The mapped window below must use the same shift to
        // match its stream.
        enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, i + 1, c.transfer, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, i + 1, c.mappedIO, status);
    }
    enter(identifier, nQXKDX3R100::nResourceNames::kFREQOUTResource, 0, freqOut_, status);
    // A board without a PLL has no PLL resource to offer.
    if (pllPool_ != nullptr) enter(identifier, nQXKDX3R100::nResourceNames::kPLLResource, 0, pllPool_, status);
}

template <class tTraits> void tDrevokFamilyDriver<tTraits>::destroyCounterPools(nQXHLOG100::tStatus2& status) {
    nQXHLOG100::tStatus2 local;
    // The frequency output was made last and goes first, with a fresh status so that an earlier
    // error does not reach its release.
    nQXKDX3R100::releaseFREQOUTResource(freqOut_, local);
    freqOut_ = nullptr;
    status.assign(local);
    while (counters_.size() != 0) {
        // Works from the back: each collection is released in place before its element is erased,
        // and erasing the last one moves no other. An empty list skips the loop.
        releaseCollection(counters_.data()[counters_.size() - 1], status);
        counters_._erase(counters_.size() - 1, 1);
    }
    counterCount_ = 0;
}

}  // namespace nQXVEXOR100
