// Where the static digital reads, writes and direction changes go while a correlated output task
// owns the port: reads and direction changes pass to the port primitive; a write becomes one full
// port word (the lines outside the mask keep their present level) put through the correlated-output
// FIFO and driven at once by a software update. Owns neither the port nor the controller.
#pragma once

#include "source/qxkavp/kdx3/cdio/iImmedDigWriteRedirector.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDOTimingControllerPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3ImmedDigWriteRedirector : public iImmedDigWriteRedirector {
public:
    explicit tKDX3ImmedDigWriteRedirector(tKDX3CDOTimingControllerPrimitive* controller);
    ~tKDX3ImmedDigWriteRedirector() override;

    // The board build sets the port right after building the subsystem, before any slot is called.
    void setImmedDigPrimitive(iKDX3ImmedDigPrim* port, tStatus2& status);

    // 0: the port's readLines.
    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override;
    // 1: full-width output on an empty FIFO, then the word (mask & value) | (~mask & present lines)
    // written through the FIFO and a software update; true when the word was written.
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override;
    // 2: the port's setLineDirection.
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override;
    // 5
    void reserved5() override;

private:
    // False with -50004 while the port or the controller is missing.
    bool collaboratorsOrReport(tStatus2& status) const;

    iKDX3ImmedDigPrim* port_;                        // not owned
    tKDX3CDOTimingControllerPrimitive* controller_;  // not owned
};

}  // namespace nQXVEXOP100
