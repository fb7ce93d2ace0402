/*
 * Carries static digital access to a port that a correlated output drives. Reads and direction
 * changes are forwarded to the port, while a masked write is merged with the present line levels
 * and sent through the timing controller's FIFO. The port is set after construction, and calls
 * made before that report a missing object.
 */
#include "source/qxkavp/kdx3/cdio/tKDX3ImmedDigWriteRedirector.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3ImmedDigWriteRedirector");
constexpr std::uint32_t kNoCollaboratorLine = 37;
constexpr std::uint32_t kNoFIFOLine = 61;

constexpr std::uint32_t kAllLines = 0xFFFFFFFFu;

}  // namespace

tKDX3ImmedDigWriteRedirector::tKDX3ImmedDigWriteRedirector(tKDX3CDOTimingControllerPrimitive* controller)
    : port_(nullptr), controller_(controller) {}

tKDX3ImmedDigWriteRedirector::~tKDX3ImmedDigWriteRedirector() = default;

void tKDX3ImmedDigWriteRedirector::setImmedDigPrimitive(iKDX3ImmedDigPrim* port, tStatus2& status) {
    if (!status.isFatal()) port_ = port;
}

bool tKDX3ImmedDigWriteRedirector::collaboratorsOrReport(tStatus2& status) const {
    if (port_ != nullptr && controller_ != nullptr) return true;
    kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoCollaboratorLine);
    return false;
}

bool tKDX3ImmedDigWriteRedirector::readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) {
    if (status.isFatal() || !collaboratorsOrReport(status)) return false;
    return port_->readLines(mask, value, status);
}

bool tKDX3ImmedDigWriteRedirector::writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) {
    if (status.isFatal() || !collaboratorsOrReport(status)) return false;
    // Comes before the FIFO lookup, so the port has already been asked for full width when a
    // missing FIFO ends the write.
    port_->selectFullWidthOutput(status);
    iOutputFIFOPrimitive* const fifo = controller_->getOutputFIFO();
    if (fifo == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoFIFOLine);
        return false;
    }
    std::uint32_t present = 0;
    // Reads all lines because the FIFO takes a whole port word, and lines outside the mask would
    // otherwise change.
    port_->readLines(kAllLines, &present, status);
    // With mask 0x0F, value 0x05 and present 0xA3, the word is 0x05 | 0xA0 = 0xA5.
    const std::uint32_t word = (mask & value) | (~mask & present);
    const std::uint32_t written = fifo->write(&word, sizeof word, status);
    // Without the update the word would wait in the FIFO for the next timed one.
    controller_->softwareUpdate(status);
    // Tells only whether the FIFO took the word; an error from the update is in the status alone.
    return written != 0;
}

void tKDX3ImmedDigWriteRedirector::setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) {
    if (status.isFatal() || !collaboratorsOrReport(status)) return;
    port_->setLineDirection(mask, lineUse, status);
}

void tKDX3ImmedDigWriteRedirector::reserved5() {}

}  // namespace nQXVEXOP100
