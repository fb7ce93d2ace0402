// The chip resource library's PLL factory and release function, and their bench side.
#include "../statusCodes.h"
#include "pllBench.h"

#include <qx/bench/kdx3r.h>
#include <qx/dub/memory.h>
#include <qx/kdx3r/tPLLPrimitive.h>

namespace nQXKDX3R100 {

namespace nBench {
// Bench switches and count. A nonzero failure code stays in force until the bench stores 0 again;
// it is not used up by the call it fails.
std::atomic<std::int32_t> factoryFailure{0};
std::atomic<std::int32_t> postFlushRegistrationFailure{0};
std::atomic<std::uint32_t> livePLLs{0};
}  // namespace nBench

namespace {

constexpr char kComponent[] = "kdx3r";
constexpr char kFile[] = "kdx3r/pllFactory";

// Keeps the first error: a negative code already in status stays, while success or a warning
// (positive) is replaced.
void report(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) {
    if (status.code < 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, kComponent, kFile, line, nullptr);
}

}  // namespace

tPLLPrimitive* makePLLPrimitive(const tPLLPrimitiveParameterPCIUniversal& parameter, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    // The code set through failPLLFactory is tested before the parameter, so it comes back even
    // for arguments that would be refused.
    if (const std::int32_t code = nBench::factoryFailure.load(); code != 0) {
        report(status, code, 30);
        return nullptr;
    }
    // busKindFlag may be 0 or 1 and variant 0 to 2; a variant of 3 is refused here, before
    // anything is allocated.
    if (parameter.busKindFlag > 1 || parameter.variant > 2) {
        report(status, qxstatus::kInvalidArgument, 34);
        return nullptr;
    }
    tPLLPrimitive* pll = new tPLLPrimitive(parameter);
    // The class's own operator new is noexcept and may return null, so this test is reached
    // instead of an exception.
    if (pll == nullptr) {
        report(status, qxstatus::kOutOfMemory, 39);
        return nullptr;
    }
    // The destructor lowers livePLLs only when this mark is set, so mark and count must change
    // together.
    pll->madeByFactory_ = true;
    nBench::livePLLs.fetch_add(1);
    return pll;
}

// Null is accepted, as delete ignores it. The destructor takes the PLL out of the live count.
void releasePLLPrimitive(tPLLPrimitive* pll, nQXHLOG100::tStatus2&) { delete pll; }

}  // namespace nQXKDX3R100

namespace qxbench {

void failPLLFactory(std::int32_t code) { nQXKDX3R100::nBench::factoryFailure.store(code); }

void failPLLPostFlushRegistration(std::int32_t code) {
    nQXKDX3R100::nBench::postFlushRegistrationFailure.store(code);
}

std::uint32_t livePLLPrimitives() { return nQXKDX3R100::nBench::livePLLs.load(); }

}  // namespace qxbench
