// The two faces of a resolver that handles one block interrupt source. Both interfaces name their
// operation handleInterrupt, so a class that is both cannot tell them apart by itself: it derives from
// these two, which hand each call on under a name of its own.
#pragma once

#include "qxkdx3/iPrimaryInterruptHandler.h"
#include "qxkdx3/iSecondaryInterruptHandler.h"

#include <cstdint>

namespace nQXKDX3100 {

class tPrimaryHandlerFace : public iPrimaryInterruptHandler {
public:
    void handleInterrupt() final { (void)handlePrimary(); }
    // The dispatcher does not act on the answer.
    virtual std::uint32_t handlePrimary() = 0;
};

class tSecondaryHandlerFace : public iSecondaryInterruptHandler {
public:
    void handleInterrupt() final { handleSecondary(); }
    virtual void handleSecondary() = 0;
};

}  // namespace nQXKDX3100
