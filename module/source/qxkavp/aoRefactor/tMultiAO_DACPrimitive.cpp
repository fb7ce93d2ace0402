/*
 * Holds a table of DAC pointers sized once, at construction. The count is set only after the slots
 * exist and are null, and setDAC() and getDAC() both test against it, so a container that got no
 * memory refuses every index and its null table is never read.
 */
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/aoRefactor/tMultiAO_DACPrimitive");
constexpr std::uint32_t kSetIndexLine = 64;
constexpr std::uint32_t kGetIndexLine = 91;
constexpr std::uint32_t kAllocationLine = 40;

}  // namespace

tMultiAO_DACPrimitive::tMultiAO_DACPrimitive(std::uint32_t count, nQXHLOG100::tStatus2& status)
    : count_(0), dacs_(nullptr) {
    if (status.isFatal() || count == 0) return;
    // The count is widened first, so the multiplication is done in size_t: 4 slots of 8-byte
    // pointers ask for 32 bytes.
    void* const memory =
        allocateOrReport(std::size_t{count} * sizeof(iAO_DACPrimitive*), 4, status, kSource, kAllocationLine);
    if (memory == nullptr) return;
    dacs_ = static_cast<iAO_DACPrimitive**>(memory);
    for (std::uint32_t i = 0; i < count; ++i) dacs_[i] = nullptr;
    count_ = count;
}

tMultiAO_DACPrimitive::~tMultiAO_DACPrimitive() { _memDelete(dacs_); }

void tMultiAO_DACPrimitive::setDAC(std::uint32_t index, iAO_DACPrimitive* dac, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (index >= count_) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kSetIndexLine);
        return;
    }
    // Overwrites the slot without deleting the DAC it held; a null empties the slot.
    dacs_[index] = dac;
}

iAO_DACPrimitive* tMultiAO_DACPrimitive::reportIndexBeyondCount(nQXHLOG100::tStatus2& status) {
    kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kGetIndexLine);
    return nullptr;
}

}  // namespace nQXVEXOP100
