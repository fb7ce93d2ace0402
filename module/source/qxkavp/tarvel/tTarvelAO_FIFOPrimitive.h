// The sample FIFO of a Tarvel board: the samples go to the FIFO in the board FPGA (16-bit writes at
// the direct-data port 0x4000), whose state bits, clear bit, channel order and per-channel DAC
// registers this class drives. The chip's AO FIFO only paces the out-timer: with FIFO use on, the
// chip takes a one-channel order and two zero samples, and the zero fill ends with the chip's own.
// The error interrupt, the cleared mark and clearIfNeeded are the out-timer's (the base's).
#pragma once

#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tTarvelAO_FIFOPrimitive : public tKDX3OutputFIFOPrimitive {
public:
    // The FPGA's DAC registers: a channel-order entry names one of them.
    static constexpr std::uint32_t kChannels = 64;
    // Zero samples that push a FIFO in state 1 on before its clear.
    static constexpr std::uint32_t kZeroFill = 65;

    // Through the platform allocator: null at once on an error status, -50352 when short.
    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // chipFifo: the chip's AO FIFO of the same board; tarvelMap: the board FPGA's AO map. None owned.
    tTarvelAO_FIFOPrimitive(nQXKDX3100::tKDX3OutTimerHelper* helper, tKDX3AOTranslator* translator,
                            nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tKDX3AO_FIFOPrimitive* chipFifo,
                            nQXVEXORLP100::tTarvel* tarvelMap, tStatus2& status);
    ~tTarvelAO_FIFOPrimitive() override = default;
    tTarvelAO_FIFOPrimitive(const tTarvelAO_FIFOPrimitive&) = delete;
    tTarvelAO_FIFOPrimitive& operator=(const tTarvelAO_FIFOPrimitive&) = delete;

    // byteCount / 2 samples, each one 16-bit write at the FPGA's port, counting 2 bytes per write until
    // the first error; then one flush of the FPGA accessor.
    std::uint32_t write(const void* data, std::uint32_t byteCount, tStatus2& status) override;
    // The FPGA FIFO status bits 20, 22 and 21.
    bool isFIFOState1(tStatus2& status) override;
    bool isFIFOFull(tStatus2& status) override;
    bool isFIFOState2(tStatus2& status) override;
    // Not there on this FIFO: -50256.
    bool readStatusBit17(tStatus2& status) override;
    // The latched count (bits 0-17) below the number of channels of the order.
    bool readStatusBit26(tStatus2& status) override;
    // In state 1 the zero fill, then bit 24 of the FIFO status clears the FPGA FIFO; no settle.
    void clear(tStatus2& status) override;
    // Field 15 on: the chip takes a one-channel order, a clear and two zero samples. Then the FPGA:
    // Reset 8, Reset 2, one forced order write per channel, Reset 4. An entry of 64 or more is refused
    // with -50150 before anything is written.
    void programChannelOrder(tStatus2& status) override;
    // The chip's FIFO mode with mode 0 and its flag on; then Reset bits 7 and 5 from field 18.
    void programFIFOMode(tStatus2& status) override;
    // Reset bit 6 from field 18; every channel of the order outputs its DAC's last value again through
    // its direct-data register; the next clearIfNeeded clears again.
    void forgetCleared(tStatus2& status) override;
    // 65 zero samples to the FPGA (stopping at an error), then the chip FIFO's zero fill.
    void fillZeros(tStatus2& status) override;

    tKDX3AO_FIFOPrimitive* getChipFifo() const { return chipFifo_; }
    nQXVEXORLP100::tTarvel* getTarvelMap() const { return tarvelMap_; }

private:
    // The Tarvel map with its accessor, or null with -50004 in the status.
    nQXVEXORLP100::tTarvel* mapOrReport(tStatus2& status) const;
    // The order of the settings, or null after -50352 (failed vector) or -50150 (an entry beyond the
    // FPGA's DACs).
    const nQXVEXOR100::tRecordVector<std::uint32_t>* orderOrReport(const tSettings& settings, tStatus2& status) const;
    bool fifoStatusBit(std::uint32_t field, tStatus2& status);

    tKDX3AOTranslator* aoTranslator_;
    tKDX3AO_FIFOPrimitive* chipFifo_;
    nQXVEXORLP100::tTarvel* tarvelMap_;
};

}  // namespace nQXVEXOP100
