// The immediate digital supervisor of the static port of a board with correlated digital I/O. Beside
// the line primitive the base reserves it holds the port's write redirector from reserve to
// unreserve, and sends every line-mode change (and, in line mode 7, the initial write) through it, so
// that static writes reach the port correctly while a correlated output task owns it.
//
// control: 1 commits the task's line configuration (state 3), 4 does nothing, 256 turns the lines of
// the input block's mask into inputs, 257 gives them the line mode; any other code goes to the base.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/cdio/iImmedDigWriteRedirector.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/wof/tImmedDigSup.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tCDIOImmedDigSupervisor : public nQXWOF110::tImmedDigSup {
    QX_BROKER_CLASS(tCDIOImmedDigSupervisor, ::nQXWOF110::tImmedDigSup)

public:
    static constexpr char kRedirectorName[] = "ImmedDigWriteRedirector";

    static constexpr std::uint32_t kLinesToInput = 256;
    static constexpr std::uint32_t kLinesToLineMode = 257;

    // Report lines of "qxkavr/cdio/tCDIOImmedDigSupervisor".
    static constexpr std::uint32_t kNoRedirectorLine = 131;
    static constexpr std::uint32_t kCommitWithoutLinesLine = 223;
    static constexpr std::uint32_t kToInputWithoutBlockLine = 317;
    static constexpr std::uint32_t kToInputShortBlockLine = 323;
    static constexpr std::uint32_t kToModeWithoutBlockLine = 353;
    static constexpr std::uint32_t kToModeShortBlockLine = 359;

    tCDIOImmedDigSupervisor() = default;
    ~tCDIOImmedDigSupervisor() override = default;

    // The base's reserve, then the write redirector; a failed redirector gives the base's back.
    void reserve(nQXHLOG100::tStatus2& status) override;
    // The redirector, then the base's reservation; both are always released.
    void unreserve(nQXHLOG100::tStatus2& status) override;
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;

    nQXVEXOP100::iImmedDigWriteRedirector* getWriteRedirector() const { return writeRedirector; }

protected:
    tCDIOImmedDigSupervisor(const tCDIOImmedDigSupervisor&) = delete;
    tCDIOImmedDigSupervisor& operator=(const tCDIOImmedDigSupervisor&) = delete;

    void reserveWriteRedirector(nQXHLOG100::tStatus2& status);
    void releaseWriteRedirector(nQXHLOG100::tStatus2& status);
    // Commands 256 and 257 (the others answer false and do nothing).
    bool lineCommand(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXHLOG100::tStatus2& status);
    // The line-mode step every commit begins with: the task's lines that are not active become
    // inputs (mode 6 ones in line mode 6).
    void configureInactiveLines(nQXHLOG100::tStatus2& status);

    nQXVEXOP100::iImmedDigWriteRedirector* writeRedirector = nullptr;

private:
    void commit(nQXHLOG100::tStatus2& status);
    nQXVEN100::tGeneralIdentifier redirectorIdentifier(nQXHLOG100::tStatus2& status) const;
};

}  // namespace nQXVEXOR100
