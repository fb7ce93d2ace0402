// The trace destination that prints through the debug print. One module-wide instance, built first
// at load and torn down last.
#pragma once

#include "qxadub/protons/trace/iTraceDestination.h"

namespace nQXVEXOR100::nQXADUB000 {

class tConsoleTraceDestination : public iTraceDestination {
public:
    void writeLine(const char* text, bool endOfLine) override;
    void write(const char* text, std::uint64_t length) override;
    void flush() override {}
    void describe(char* buffer, std::uint64_t size, std::uint64_t& length) const override;
    bool activate() override { return true; }
    void deactivate() override {}
    const char* name() const override { return "qxsdbg_printf"; }
};

// The module-wide console destination; null while the module is not loaded.
tConsoleTraceDestination* getConsoleTraceDestination();

}  // namespace nQXVEXOR100::nQXADUB000

// Initialiser of the module-wide console destination (the last entry of the initialiser list).
void initialiseConsoleTraceDestination();
