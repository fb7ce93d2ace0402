// Where an object describes itself: one formatted line, written between the printer's prefix and
// suffix, which the describing object places itself.
#pragma once

namespace nQXVEXOR100::nQXADUB000 {

class iPrinter {
public:
    virtual ~iPrinter() = default;
    virtual void print(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;

    const char* prefix = "";
    const char* suffix = "";
};

}  // namespace nQXVEXOR100::nQXADUB000
