// The body of a kernel thread that a thread controller starts.
#pragma once

namespace nQXVEXOR100::nQXADUB000 {

class iThread {
public:
    virtual ~iThread() = default;
    virtual void run() = 0;
};

}  // namespace nQXVEXOR100::nQXADUB000
