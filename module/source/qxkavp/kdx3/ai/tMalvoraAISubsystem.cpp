#include "source/qxkavp/kdx3/ai/tMalvoraAISubsystem.h"

#include "source/qxkavp/kdx3/ai/quentaAISubsystemParts.h"

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;
using namespace nAISubsystemParts;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tMalvoraAISubsystem");
constexpr std::uint32_t kSubsystemLine = 33;
constexpr tQuentaFamilySource kWhere{kSource, 58, 66, 97};
constexpr std::uint32_t kFrontEndLine = 131;

}  // namespace

void* tMalvoraAISubsystem::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocate(size, status, kSource, kSubsystemLine);
}

void tMalvoraAISubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tMalvoraAISubsystem::tMalvoraAISubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, tDrevokMalvoraBus* bus,
                                       std::uint32_t firstBridgeSize, std::uint16_t secondBridgeSize,
                                       nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                                       nQXKDX3100::tDrevokInterruptProxy* interruptProxy,
                                       nQXKDX3R100::tPLLPrimitive* pll, std::uint32_t simulated, tStatus2& status)
    : translator(nullptr), fifo(nullptr), timingController(nullptr), notifier(nullptr), hwtspController(nullptr),
      hwtspErrorResolver(), interruptProxy(interruptProxy), overflowResolver(nullptr), frontEnd(nullptr),
      simulated(simulated) {
    if (!buildQuentaFamily(*this, catalog, bus, firstBridgeSize, secondBridgeSize, dispatcher, pll, kWhere, status))
        return;
    frontEnd = build<tMalvoraAIScanningFrontEndPrimitive>(status, kSource, kFrontEndLine, catalog, bus->malvora,
                                                         simulated, status);
}

tMalvoraAISubsystem::~tMalvoraAISubsystem() {
    deleteFrontEnd(frontEnd);
    releaseQuentaFamily(*this);
}

}  // namespace nQXVEXOP100
