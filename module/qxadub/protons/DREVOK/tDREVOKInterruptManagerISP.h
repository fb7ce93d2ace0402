// Bridge interrupt control with the interrupt word buffer: the bridge writes each interrupt's words,
// and behind them the status words the chip pushes with it, into a small buffer of host DMA memory,
// from which the driver reads them without register reads.
#pragma once

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxadub/protons/DREVOK/tDREVOKInterruptManager.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxadub/protons/status/tStatus.h"

#include <atomic>
#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tDREVOKInterruptManagerISP : public tDREVOKInterruptManager {
public:
    // A buffer of (a + b) * 8 bytes: 2 * b interrupt words, then a status area of 8 * a bytes. The
    // buffer is allocated, mapped, loaded and handed to the bridge; failures report into the status
    // and leave the bridge's word buffer off. A geometry the bridge's control word cannot hold (more
    // than 63 words, a status area above 1023 bytes) is refused with -52005 before anything is built.
    tDREVOKInterruptManagerISP(const tDREVOKBridgeWindow* bridgeWindow, tDMAConfiguration& configuration,
                               std::uint32_t a, std::uint32_t b, bool claimAlways, nQXADUBS100::tStatus& status);
    ~tDREVOKInterruptManagerISP() override;

    void deactivate() override;
    void reactivate() override;
    // The claim, the dequeue and the re-arm are here, so that the interrupt paths' calls inline.
    bool claimInterrupt() override {
        if (claimsAlways()) return true;
        const std::uint32_t control = readRegister(nDREVOKBridge::kInterruptControl);
        // Bit 0 set means the buffer holds no interrupt of the board's; an all-ones read (a bridge that
        // no longer answers) has it set too.
        if ((control & nDREVOKBridge::kInterruptEnable) == 0 || (control & nDREVOKBridge::kArmWordBuffer) != 0)
            return false;
        writeRegister(nDREVOKBridge::kInterruptControl, nDREVOKBridge::kInterruptMask);
        return true;
    }
    std::uint32_t dequeueInterrupt() override {
        if (readIndex_ >= wordCount_ || words_ == nullptr) return 0;
        if (readIndex_ == 0) synchronizeForProcessor();
        return words_[readIndex_++];
    }
    void rearm() override {
        if (bounced_) dmaMap_.prepareForDMA();
        // Every slot the drain read is emptied, also in the memory the bridge writes: a drain that finds
        // no new word stops at once, and one whose last word says more follow finds no earlier word.
        if (words_ != nullptr) {
            const std::uint32_t used = readIndex_ > 1 ? readIndex_ : 1;
            for (std::uint32_t i = 0; i < used; ++i) words_[i] = 0;
            if (bounced_) dmaMap_.writeThroughToDevice(4 * std::uint64_t{used});
        }
        readIndex_ = 0;
        synced_ = false;
        writeRegister(nDREVOKBridge::kInterruptControl,
                      nDREVOKBridge::kInterruptEnable | nDREVOKBridge::kArmWordBuffer);
    }

    void stopWordBuffer();
    void programWordBuffer();

    // Makes what the bridge wrote for the current interrupt (its words and the status area behind
    // them) visible to the processor, once per interrupt; nothing of the buffer may be read before.
    // The first dequeue does it too.
    void synchronizeForProcessor() {
        if (synced_ || words_ == nullptr) return;
        if (bounced_) dmaMap_.completeDMA(kEverything);
        // No word may be read before the buffer was synchronised for the processor.
        std::atomic_thread_fence(std::memory_order_acquire);
        synced_ = true;
    }

    // The buffer as the processor sees it (null until mapped), and its number of interrupt words;
    // the status area starts at words + word count.
    const std::uint32_t* getWords() const { return const_cast<const std::uint32_t*>(words_); }
    std::uint32_t getWordCount() const { return wordCount_; }
    // The bytes of the status area behind the words (8 * a).
    std::uint32_t getStatusAreaBytes() const { return statusAreaBytes_; }
    bool isProgrammed() const { return programmed_; }

private:
    static constexpr std::uint64_t kEverything = ~std::uint64_t{0};

    // What the claim, the drain and the re-arm read lies together, ahead of the buffer's records.
    volatile std::uint32_t* words_;
    std::uint32_t wordCount_;
    std::uint32_t statusAreaBytes_;
    std::uint32_t readIndex_;
    bool programmed_;
    // The buffer was synced for the processor since it was last handed to the bridge.
    bool synced_;
    // The map, loaded once by the constructor, has bounced parts: only then has a sync or a re-arm
    // anything to copy.
    bool bounced_;
    tPageList bufferPages_;
    tDirectDMAMap dmaMap_;
};

}  // namespace nQXVEXOR100::nQXADUB000
