// The family driver's control operations with any operation code and any input and output block, in
// every load state, on a virtual board of each family bound the framework's way. An input picks the
// family, whether the board FPGA comes up, the state the driver is brought to (bound only, loaded,
// torn down, marked failed, reset), then a few operations with their blocks. Whatever it holds:
// no crash, no access outside the board, no block read or written past its end, and once the driver
// is deleted nothing registered, routed or allocated is left.
//
// Input: family (u8), state (u8: low bits the state, bit 7 the FPGA never ready), then per operation
// a code byte (below 0xC0: that value mod 81; else a u32 follows, any code), a flag byte (bit 0: an
// input block, bit 1: an output block), the output block's size (u8 mod 65), the input block's size
// (u8 mod 65) and its bytes.
#include "fuzzBench.h"
#include "fuzzInput.h"

#include "support/tBoundFamilyDriver.h"

#include "source/qxkavr/kdx3/tVexorDriver.h"

#include <qx/bench/kdx3r.h>
#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>
#include <qx/gox/routing.h>
#include <qx/gox/terminalRegistry.h>
#include <qx/ven/iControlParameterBlock.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern const std::size_t kPlainInputs = 1000;
extern const std::size_t kPlainInputBytes = 96;

namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;

constexpr std::size_t kMostOperations = 8;
constexpr std::size_t kMostBlockBytes = 64;

struct tFamily {
    tBoardFamily family;
    std::uint32_t subsystemId;
};
constexpr tFamily kFamilies[] = {{tBoardFamily::kQuenta, 0x7420},
                                 {tBoardFamily::kMalvora, 0x7430},
                                 {tBoardFamily::kZenk, 0x7410},
                                 {tBoardFamily::kTarvel, 0x7440},
                                 {tBoardFamily::kSolvander, 0x7450}};

// The states an input starts from, reached by the operations the framework uses for them.
enum tState : std::uint8_t { kBound, kLoaded, kTornDown, kMarkedFailed, kReset, kStates };

void enter(qxtest::tBoundFamilyDriver& bound, std::uint8_t state) {
    tStatus2 status;
    bound.create(status);
    if (bound.driver() == nullptr || state == kBound) return;
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    if (state == kTornDown) bound.operation(tVexorDriver::kOpTearDown, status);
    if (state == kMarkedFailed) bound.operation(tVexorDriver::kOpMarkFailed, status);
    if (state == kReset) bound.operation(tVexorDriver::kOpReset, status);
}

void runOperation(tVexorDriver& driver, qxfuzz::tFuzzInput& input) {
    const std::uint8_t codeByte = input.u8();
    const std::uint32_t code = codeByte < 0xC0 ? codeByte % 81u : input.u32();
    const std::uint8_t flags = input.u8();
    std::vector<std::uint8_t> out(input.u8() % (kMostBlockBytes + 1), 0xA5);
    std::vector<std::uint8_t> in = input.bytes(input.u8() % (kMostBlockBytes + 1));
    nQXVEN100::tControlParameterBlock inBlock(in.data(), in.size());
    nQXVEN100::tControlParameterBlock outBlock(out.data(), out.size());
    tStatus2 status;
    driver.control(code, (flags & 1) != 0 ? &inBlock : nullptr, (flags & 2) != 0 ? &outBlock : nullptr, status);
    qxfuzz::require(inBlock.getPosition() <= in.size(), "operation %u read past its input block", code);
    qxfuzz::require(outBlock.getPosition() <= out.size(), "operation %u wrote past its output block", code);
}

// What module-wide state the first bind of each family keeps (until the module goes) is made before
// any input counts allocations.
void warmUp() {
    static const bool warm = [] {
        for (const tFamily& f : kFamilies) {
            qxtest::tBoundFamilyDriver bound(f.family, f.subsystemId);
            enter(bound, kLoaded);
        }
        return true;
    }();
    (void)warm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qxfuzz::loadModuleOnce();
    warmUp();
    qxfuzz::startInput();
    const std::int64_t live = qxbench::liveAllocations();
    qxfuzz::tFuzzInput input(data, size);
    const tFamily& family = kFamilies[input.u8() % std::size(kFamilies)];
    const std::uint8_t state = input.u8();
    {
        const auto readiness =
            (state & 0x80) != 0 ? qxhw::tFpgaReadiness::kNeverConfigured : qxhw::tFpgaReadiness::kReady;
        qxtest::tBoundFamilyDriver bound(family.family, family.subsystemId, readiness);
        enter(bound, static_cast<std::uint8_t>((state & 0x7F) % kStates));
        for (std::size_t n = 0; n < kMostOperations && !input.empty() && bound.driver() != nullptr; ++n)
            runOperation(*bound.driver(), input);
        const nQXVUX100::tGUID device = bound.guid();
        bound.destroy();
        qxfuzz::require(qxbench::resourceRegistrations() == 0, "registrations left after the delete");
        qxfuzz::require(nQXGOX210::findNode(device) == nullptr, "a routing node left after the delete");
        qxfuzz::require(nQXGOX210::terminalRegistry().reservedCount(device) == 0, "terminals left after the delete");
    }
    qxfuzz::require(qxbench::liveKernelResources() == 0, "chip resources left after the delete");
    qxfuzz::requireNoPlatformFailures();
    qxfuzz::requireLive(live);
    return 0;
}
