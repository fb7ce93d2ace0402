#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"

#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXORLP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavrlp/vexory/tQuentaFPGARegisterAccessor");
// An enabled accessor without a configuration-port helper.
constexpr std::uint32_t kNoHelperLine = 48;
// An access past the window, or through an accessor whose construction failed.
constexpr std::uint32_t kRefusedAccessLine = 120;

// The window: 100 bytes asked for (the helper rounds up to 256), at or above this port-memory address.
constexpr std::uint32_t kWindowSize = 100;
constexpr std::uint32_t kLowestWindowAddress = 0x11000;

struct tFieldValue {
    std::uint32_t field;
    std::uint32_t value;
};

// The FPGA's transfer format, field by field in the order the registers are programmed.
constexpr tFieldValue kBusSettings[] = {{1, 0x0C}, {2, 4}, {3, 1}, {4, 0}, {5, 4}, {6, 0}, {7, 0}, {8, 4}, {10, 0}};
constexpr tFieldValue kReadMode[] = {{1, 2}, {2, 0}, {3, 0}, {4, 0},  {5, 1},  {6, 0},
                                     {7, 0}, {8, 6}, {9, 0}, {10, 0}, {11, 8}, {12, 0}};
constexpr tFieldValue kWriteMode[] = {{1, 2}, {2, 0}, {3, 0}, {4, 0},  {5, 0},  {6, 0},
                                      {7, 0}, {8, 6}, {9, 0}, {10, 0}, {11, 8}, {12, 0}};
constexpr tFieldValue kPrefix[] = {{1, 3}, {3, 0}};

// Fields into the shadow one after the other (each change marks the register dirty), then one flush
// without force: a register is written only when something changed. Under an error nothing happens.
template <class tRegister, std::size_t kCount>
void program(tRegister& reg, const tFieldValue (&fields)[kCount], nQXHLOG100::tStatus2& status) {
    for (const tFieldValue& f : fields) reg.setField(f.field, f.value, &status);
    reg.flush(&status, false);
}

}  // namespace

tQuentaFPGARegisterAccessor::tQuentaFPGARegisterAccessor(nQXKDX3100::tConfigPortHelper* portHelper,
                                                         std::uint32_t disabled, nQXHLOG100::tStatus2* status)
    : spiPort(nullptr), window(nullptr), portHelper(portHelper), disabled(disabled), reserved_(false), mapped_(false),
      failed_(false) {
    if (disabled != 0) return;
    failed_ = true;
    if (status != nullptr && status->isFatal()) return;
    if (portHelper == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoHelperLine);
        return;
    }
    // The helper reports into a status object; a caller without one still stops at the first error.
    nQXHLOG100::tStatus2 unreported;
    nQXHLOG100::tStatus2& s = status != nullptr ? *status : unreported;

    spiPort = portHelper->reserveSPIPort(kSPIPort, 0, s);
    reserved_ = !s.isFatal() && spiPort != nullptr;
    if (reserved_) {
        window = portHelper->mapPortMemory(kSPIPort, kWindowSize, s, kLowestWindowAddress);
        mapped_ = !s.isFatal() && window != nullptr;
    }
    if (!s.isFatal()) {
        program(spiPort->BusSettingsRegister, kBusSettings, s);
        program(spiPort->ReadModeRegister, kReadMode, s);
        program(spiPort->WriteModeRegister, kWriteMode, s);
        program(spiPort->PrefixRegister, kPrefix, s);
    }
    // A path half opened is given back at once: nothing of port 1 stays with an accessor that failed.
    if (s.isFatal()) {
        giveBack();
        return;
    }
    failed_ = false;
}

// Gives back only what this accessor took: a second accessor whose reservation failed must not tear
// down the first one's window and port.
tQuentaFPGARegisterAccessor::~tQuentaFPGARegisterAccessor() {
    giveBack();
    portHelper = nullptr;
}

void tQuentaFPGARegisterAccessor::giveBack() {
    if (portHelper != nullptr) {
        if (mapped_) {
            nQXHLOG100::tStatus2 discarded;
            portHelper->unmapPortMemory(kSPIPort, discarded);
        }
        if (reserved_) {
            nQXHLOG100::tStatus2 discarded;
            portHelper->releasePort(kSPIPort, discarded);
        }
    }
    mapped_ = false;
    reserved_ = false;
    window = nullptr;
    spiPort = nullptr;
}

tQuentaFPGARegisterAccessor::tPath tQuentaFPGARegisterAccessor::pathOf(std::uint32_t address,
                                                                       nQXHLOG100::tStatus2* status) const {
    if (status != nullptr && status->isFatal()) return tPath::kRefused;
    if (failed_ || address >= kWindowBytes) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kRefusedAccessLine);
        return tPath::kRefused;
    }
    return disabled == 0 && window != nullptr ? tPath::kWindow : tPath::kNoDevice;
}

void tQuentaFPGARegisterAccessor::write8(std::uint32_t address, std::uint8_t value, nQXHLOG100::tStatus2* status) {
    if (pathOf(address, status) == tPath::kWindow) window->write8(address, value, nullptr);
}

std::uint8_t tQuentaFPGARegisterAccessor::read8(std::uint32_t address, nQXHLOG100::tStatus2* status) {
    switch (pathOf(address, status)) {
    case tPath::kWindow: return window->read8(address, nullptr);
    case tPath::kNoDevice: return kNoDevice;
    case tPath::kRefused: break;
    }
    return kAllOnes;
}

}  // namespace nQXVEXORLP100
