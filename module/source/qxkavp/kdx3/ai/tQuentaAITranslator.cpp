/*
 * Turns a data format into two settings that must agree: a control word for the board FPGA's AI
 * FIFO and a wide bit for the chip's analog-input block. The width is decided completely before
 * either is written, so a refused format changes neither. An unreachable FPGA skips only its own
 * write, and the chip's bit is still programmed.
 */
#include "source/qxkavp/kdx3/ai/tQuentaAITranslator.h"

#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/ai/fpgaReachable.h"

namespace nQXVEXOP100 {

using nQXQuarl000::nStatusCode::kMissingObject;
using nQXQuarl000::nStatusCode::kOutOfRange;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tQuentaAITranslator");
constexpr std::uint32_t kNoProgrammerLine = 40;
constexpr std::uint32_t kNoFormatLine = 43;
constexpr std::uint32_t kWidthLine = 57;

// What the FPGA's AI FIFO control register takes: 4 for 2-byte samples or a 32-bit request, 8 for
// 4-byte samples.
constexpr std::uint8_t kFifoControl4 = 4;
constexpr std::uint8_t kFifoControl8 = 8;

}  // namespace

tQuentaAITranslator::tQuentaAITranslator(nQXVEXORLP100::tQuenta* fpga,
                                         nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                                         nQXKDX3100::tKDX3AIHelper* aiProgrammer, tStatus2&)
    : tKDX3AITranslator(dispatcher, aiProgrammer), fpga_(fpga) {}

tQuentaAITranslator::~tQuentaAITranslator() { fpga_ = nullptr; }

void tQuentaAITranslator::programDataWidth(const tDataFormat* format, tStatus2& status) {
    nQXKDX3100::tKDX3AIHelper* const programmer =
        widthProgrammer(format, kSource, kNoProgrammerLine, kNoFormatLine, status);
    if (programmer == nullptr) return;
    std::uint8_t fpgaWord = 0;
    bool wide = false;
    // The requests are tested before the sample width and override it: a 32-bit request with
    // sampleWidth 2 gives word 4 and wide true, while sampleWidth 4 with no request gives word 8
    // and wide true.
    if (format->quenta32BitRequest != 0) {
        fpgaWord = kFifoControl4;
        wide = true;
    } else if (format->quenta16BitRequest != 0 || format->sampleWidth == 2) {
        fpgaWord = kFifoControl4;
    } else if (format->sampleWidth == 4) {
        fpgaWord = kFifoControl8;
        wide = true;
    } else {
        kSource.report(status, kOutOfRange, kWidthLine);
        if (programmer->map->accessor != nullptr) programmer->map->accessor->flush();
        return;
    }
    if (fpgaReachable(fpga_)) fpga_->AiFifoCtrlStat.writeRegister(fpgaWord, &status);
    programWidthBit(*programmer, wide, status);
}

}  // namespace nQXVEXOP100
