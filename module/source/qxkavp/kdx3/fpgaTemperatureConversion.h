// One conversion of the temperature sensor behind the 8-bit board FPGA of the Quenta and Malvora
// boards (the maps tQuenta and tMalvora name the three registers alike): start it at 0x17, poll bit
// 1 of 0x17 for up to 10 ms without pausing between reads, then refresh the data bytes at 0x18 and
// 0x19. A disabled FPGA accessor (a simulated device) is neither written nor polled, so such a
// conversion runs into the time-out.
#pragma once

#include "qxdub/timer/tTimerTimeout.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>
#include <type_traits>

namespace nQXVEXOP100::nFpgaTemperature {

inline constexpr std::uint64_t kTimeoutMilliseconds = 10;

// The data bytes' shadows hold the result when this returns true. A time-out reports -50152 at the
// caller's source and line; an error that arises on the way (a register access) ends the poll and
// gives false with that error in the status.
template <class tFpgaMap>
bool convert(tFpgaMap& map, const nQXQuarl000::tReportSource& source, std::uint32_t timeoutLine,
             nQXHLOG100::tStatus2& status) {
    using tControl = std::remove_reference_t<decltype(map.TempSensorCtrlStat)>;
    const bool simulated = map.accessor->disabled != 0;
    if (!simulated) map.TempSensorCtrlStat.writeField(tControl::kStartField, 1, &status, false);
    std::int32_t timerCode = 0;
    const tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient> timeout(
        kTimeoutMilliseconds, kTimerTimeUnitMilliseconds, 1, &timerCode);
    for (;;) {
        if (status.isFatal()) break;
        if (!simulated &&
            (map.TempSensorCtrlStat.readRegister(&status) & tControl::fieldMask(tControl::kDoneField)) != 0)
            break;
        if (timeout.isTimeout(&timerCode)) {
            source.report(status, nQXQuarl000::nStatusCode::kHardwareTimeout, timeoutLine);
            return false;
        }
    }
    map.TempSensorDataHi.refresh(&status);
    map.TempSensorDataLo.refresh(&status);
    return !status.isFatal();
}

// One conversion, then the reading its data bytes hold: the high byte above the low one. False, with
// the word untouched, where the conversion gives false.
template <class tFpgaMap>
bool read(tFpgaMap& map, const nQXQuarl000::tReportSource& source, std::uint32_t timeoutLine, std::uint32_t& word,
          nQXHLOG100::tStatus2& status) {
    if (!convert(map, source, timeoutLine, status)) return false;
    using tHigh = std::remove_reference_t<decltype(map.TempSensorDataHi)>;
    using tLow = std::remove_reference_t<decltype(map.TempSensorDataLo)>;
    // Both data bytes were refreshed without an error: their shadows hold the reading.
    const std::uint32_t high = map.TempSensorDataHi.getField(tHigh::kWholeField, &status);
    const std::uint32_t low = map.TempSensorDataLo.getField(tLow::kWholeField, &status);
    word = (high << 8) | low;
    return true;
}

}  // namespace nQXVEXOP100::nFpgaTemperature
