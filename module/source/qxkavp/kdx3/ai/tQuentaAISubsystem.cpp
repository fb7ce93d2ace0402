#include "source/qxkavp/kdx3/ai/tQuentaAISubsystem.h"

#include "source/qxkavp/kdx3/ai/quentaAISubsystemParts.h"

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;
using namespace nAISubsystemParts;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tQuentaAISubsystem");
constexpr std::uint32_t kSubsystemLine = 33;
constexpr tQuentaFamilySource kWhere{kSource, 58, 66, 97};
constexpr std::uint32_t kFrontEndLine = 131;

}  // namespace

void* tQuentaAISubsystem::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocate(size, status, kSource, kSubsystemLine);
}

void tQuentaAISubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tQuentaAISubsystem::tQuentaAISubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, tDrevokQuentaBus* bus,
                                       std::uint32_t firstBridgeSize, std::uint16_t secondBridgeSize,
                                       nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                                       nQXKDX3100::tDrevokInterruptProxy* interruptProxy,
                                       nQXKDX3R100::tPLLPrimitive* pll, std::uint32_t simulated, tStatus2& status)
    : translator(nullptr), fifo(nullptr), timingController(nullptr), notifier(nullptr), hwtspController(nullptr),
      hwtspErrorResolver(), interruptProxy(interruptProxy), overflowResolver(nullptr), frontEnd(nullptr),
      simulated(simulated) {
    if (!buildQuentaFamily(*this, catalog, bus, firstBridgeSize, secondBridgeSize, dispatcher, pll, kWhere, status))
        return;
    frontEnd = build<tQuentaAIScanningFrontEndPrimitive>(status, kSource, kFrontEndLine, catalog, bus->quenta,
                                                         simulated, status);
}

tQuentaAISubsystem::~tQuentaAISubsystem() {
    deleteFrontEnd(frontEnd);
    releaseQuentaFamily(*this);
}

}  // namespace nQXVEXOP100
