// The face through which the static digital writes go while a correlated output task owns the port:
// slots 0 to 4 as the imported digital interface orders them (read, write, direction, destructors),
// then slot 5, which does nothing.
#pragma once

#include <qx/hej/iImmedDigPrim.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iImmedDigWriteRedirector : public nQXHEJ100::iImmedDigPrim {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // 0
    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override = 0;
    // 1
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override = 0;
    // 2
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override = 0;
    // 3, 4
    ~iImmedDigWriteRedirector() override = default;
    // 5
    virtual void reserved5() = 0;

protected:
    iImmedDigWriteRedirector() = default;
};

}  // namespace nQXVEXOP100
