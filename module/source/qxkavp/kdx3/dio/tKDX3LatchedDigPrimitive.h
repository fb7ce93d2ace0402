// The port lines' change-detection latches of the DI block as a read-only digital primitive: a read
// answers the lines whose change was latched. What it does is tKDX3ChangeLatchDigPrimitive's, at this
// class's report source and lines.
#pragma once

#include "qxkdx3/tDI.gen.h"
#include "source/qxkavp/kdx3/dio/tKDX3ChangeLatchDigPrimitive.h"

namespace nQXVEXOP100 {

class tKDX3LatchedDigPrimitive : public tKDX3ChangeLatchDigPrimitive {
public:
    explicit tKDX3LatchedDigPrimitive(nQXKDX3100::tDI* di);
    ~tKDX3LatchedDigPrimitive() override;
};

}  // namespace nQXVEXOP100
