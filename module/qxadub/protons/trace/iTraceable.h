// An object that can write itself into a trace.
#pragma once

namespace nQXVEXOR100::nQXADUB000 {

class tTrace;

class iTraceable {
public:
    virtual ~iTraceable() = default;
    virtual void trace(tTrace& trace) const = 0;
};

}  // namespace nQXVEXOR100::nQXADUB000
