// Turns a change of the board's PLL into a generic error of a timing engine's hardware-event notifier,
// so that a primitive waiting on the engine hears of it. The PLL's arguments are not handed on: the
// notifier gets a fresh status (code 0).
#pragma once

#include "source/qxkavp/kdx3/input/iGenericErrorHandler.h"

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/iPLLObserver.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tPLLObserverAdapter final : public nQXKDX3R100::iPLLObserver {
public:
    // A null target reports -50004 (into a clean status); the owner then deletes the adapter.
    tPLLObserverAdapter(iGenericErrorHandler* target, nQXHLOG100::tStatus2& status);
    ~tPLLObserverAdapter() override;
    tPLLObserverAdapter(const tPLLObserverAdapter&) = delete;
    tPLLObserverAdapter& operator=(const tPLLObserverAdapter&) = delete;

    void notify(std::uint32_t change, nQXHLOG100::tStatus2& status) override;

private:
    iGenericErrorHandler* target_;
};

// An owner's last step: the adapter taken off the PLL (on a fresh status, when both are set) and
// deleted; both pointers end null.
void releasePLLObserver(nQXKDX3R100::tPLLPrimitive*& pll, tPLLObserverAdapter*& adapter);

}  // namespace nQXVEXOP100
