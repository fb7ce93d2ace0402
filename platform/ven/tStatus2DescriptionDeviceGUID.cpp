/*
 * Writes the description of a device GUID into the caller's buffer, followed by the reportables if
 * there is room, and returns the length of the text.
 */
#include <qx/hlog/tReportTranslator.h>
#include <qx/ven/tStatus2DescriptionDeviceGUID.h>

#include <cstdio>

namespace nQXVEN110 {

void* tStatus2DescriptionDeviceGUID::___classID = nullptr;

std::int32_t tStatus2DescriptionDeviceGUID::describeDevice(char* buffer, std::size_t size) const {
    if (buffer == nullptr || size == 0) return 0;
    nQXHLOG100::tValueText guid;
    const nQXHLOG100::tReportTranslator translator(nQXBRUN100::kUsageDeviceGUID);
    int n = std::snprintf(buffer, size, "%ls%ls", translator.getOpeningText(),
                          translator.getValueText(deviceGUID_, guid));
    if (n < 0) n = 0;
    // snprintf returns the length it needed, not what fitted: with size 10 and n 38, written
    // becomes 9.
    std::size_t written = static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : size - 1;
    // Leaves room for the separator, one further character and the terminator.
    if (getReportableCount() != 0 && written + 3 < size) {
        buffer[written++] = ';';
        buffer[written++] = ' ';
        written += static_cast<std::size_t>(describeReportables(buffer + written, size - written));
    }
    return static_cast<std::int32_t>(written);
}

}  // namespace nQXVEN110
