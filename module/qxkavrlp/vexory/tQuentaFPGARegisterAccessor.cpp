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

// The window: 100 bytes asked for (the helper rounds up to 256), at or above this port-memory address.
constexpr std::uint32_t kWindowSize = 100;
constexpr std::uint32_t kLowestWindowAddress = 0x11000;

struct tFieldValue {
    std::uint32_t field;
    std::uint32_t value;
};

// The FPGA's transfer format, field by field in the order the registers are programmed.
constexpr tFieldValue kBusSettings[] = {{1, 0x0C}, {2, 4}, {3, 1}, {4, 0}, {5, 4}, {6, 0}, {7, 0}, {8, 4}, {10, 0}};
constexpr tFieldValue kReadMode[] = {{1, 2}, {2, 0}, {3, 0},  {4, 0},  {5, 1}, {6, 0},
                                     {7, 0}, {8, 6}, {9, 0},  {10, 0}, {11, 8}, {12, 0}};
constexpr tFieldValue kWriteMode[] = {{1, 2}, {2, 0}, {3, 0},  {4, 0},  {5, 0}, {6, 0},
                                      {7, 0}, {8, 6}, {9, 0},  {10, 0}, {11, 8}, {12, 0}};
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
    : spiPort(nullptr), window(nullptr), portHelper(portHelper), disabled(disabled), reserved_(false), mapped_(false) {
    if ((status != nullptr && status->isFatal()) || disabled != 0) return;
    if (portHelper == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoHelperLine);
        return;
    }
    // The helper reports into a status object; a caller without one still stops at the first error.
    nQXHLOG100::tStatus2 unreported;
    nQXHLOG100::tStatus2& s = status != nullptr ? *status : unreported;

    spiPort = portHelper->reserveSPIPort(kSPIPort, 0, s);
    if (s.isFatal()) return;
    reserved_ = true;
    window = portHelper->mapPortMemory(kSPIPort, kWindowSize, s, kLowestWindowAddress);
    if (s.isFatal()) return;
    mapped_ = window != nullptr;

    program(spiPort->BusSettingsRegister, kBusSettings, s);
    program(spiPort->ReadModeRegister, kReadMode, s);
    program(spiPort->WriteModeRegister, kWriteMode, s);
    program(spiPort->PrefixRegister, kPrefix, s);
}

// Gives back only what this accessor took: a second accessor whose reservation failed must not tear
// down the first one's window and port.
tQuentaFPGARegisterAccessor::~tQuentaFPGARegisterAccessor() {
    if (disabled == 0 && portHelper != nullptr) {
        if (mapped_) {
            nQXHLOG100::tStatus2 discarded;
            portHelper->unmapPortMemory(kSPIPort, discarded);
        }
        if (reserved_) {
            nQXHLOG100::tStatus2 discarded;
            portHelper->releasePort(kSPIPort, discarded);
        }
    }
    portHelper = nullptr;
    spiPort = nullptr;
    window = nullptr;
}

}  // namespace nQXVEXORLP100
