/*
 * Serves the sensor's read command: the input block names a number of readings, the primitive
 * reserved through the base is asked for them, and the output block gets a result word ahead of
 * any reading. A single reading goes through a local variable, a larger request through a heap
 * buffer whose size rests on the checked count.
 */
#include "source/qxkavr/cal/tTemperatureSensorSupervisor.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include <qx/dub/memory.h>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tTemperatureSensorSupervisor)

namespace nQXVEXOR100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavr/cal/tTemperatureSensorSupervisor");
namespace nCode = nQXQuarl000::nStatusCode;
constexpr std::uint64_t kWordSize = 4;

}  // namespace

tTemperatureSensorSupervisor::tTemperatureSensorSupervisor() : tCalibrationAidSupervisor(kSource) {}

void tTemperatureSensorSupervisor::control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                           nQXVEN100::iControlParameterBlock* out, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (code != kReadCommand) {
        kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine);
        return;
    }
    nQXVEXOP100::iTemperatureSensorPrimitive* primitive = getPrimitive();
    if (out == nullptr || in == nullptr || primitive == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoBlockOrPrimitiveLine);
        return;
    }
    std::int32_t block = 0;
    const std::uint32_t n = in->readU32(block);
    tParameterBlockValidateHelper::checkBlockStatus(block, status);
    if (status.isFatal()) return;
    // The count is the caller's: it must name at least one reading, and no more than the output block
    // holds after the result word, before it sizes anything.
    if (n == 0 || kWordSize * (static_cast<std::uint64_t>(n) + 1) > out->getSize()) {
        // For n = 3 the block must hold 4 * (3 + 1) = 16 bytes, so one of 12 ends here. The 64-bit
        // sum matters: in 32 bits n = 0xFFFFFFFF would wrap to a need of 0 and pass.
        kSource.report(status, nCode::kInvalidArgument, kBadCountLine);
        return;
    }

    if (n == 1) {
        // The output is written even when the read fails, so the zero gives it a defined value if
        // the primitive stores nothing.
        std::int32_t reading = 0;
        const bool result = primitive->read(&reading, 1, status);
        block = 0;
        out->writeU32(result ? 1 : 0, block);
        out->writeI32(reading, block);
        tParameterBlockValidateHelper::checkBlockStatus(block, status);
        return;
    }

    std::int32_t allocation = 0;
    auto* readings =
        static_cast<std::int32_t*>(_memNewUsingCRT(static_cast<std::size_t>(n) * kWordSize, 0, &allocation));
    if (readings == nullptr) {
        // A negative code from the allocator is reported as it is; otherwise kOutOfMemory stands
        // in.
        kSource.report(status, allocation < 0 ? allocation : nCode::kOutOfMemory, kBufferOutOfMemoryLine);
        return;
    }
    // Nothing may return between here and _memDelete, since only this function frees the buffer; a
    // failed read therefore runs on to the end too.
    const bool result = primitive->read(readings, n, status);
    const std::uint32_t count = result ? 1 : 0;
    block = 0;
    out->writeU32(count, block);
    for (std::uint32_t i = 0; i < count; ++i) out->writeI32(readings[i], block);
    tParameterBlockValidateHelper::checkBlockStatus(block, status);
    _memDelete(readings);
}

}  // namespace nQXVEXOR100
