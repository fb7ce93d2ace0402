// The behaviour of every generated enum translator, once: a translator is a sorted table of
// (settings value, field value) pairs over this lookup. A listed value gives its field value whatever
// the status holds; any other value reports -50150 at the translator's own line of its generated
// file (merge rule of the status) and gives the translator's fallback.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100::nEnumTranslation {

// Settings values of 32-bit signed and unsigned translators alike.
struct tPair {
    std::int64_t value;
    std::uint32_t field;
};

// Pairs in ascending settings order, each value once (the generator emits them so).
std::uint32_t translate(const tPair* pairs, std::size_t count, std::int64_t value, std::uint32_t fallback,
                        const nQXQuarl000::tReportSource& source, std::uint32_t line,
                        const nQXQuarl000::tStatusRef& status);

template <std::size_t N>
std::uint32_t translate(const tPair (&pairs)[N], std::int64_t value, std::uint32_t fallback,
                        const nQXQuarl000::tReportSource& source, std::uint32_t line,
                        const nQXQuarl000::tStatusRef& status) {
    return translate(pairs, N, value, fallback, source, line, status);
}

}  // namespace nQXVEXOP100::nEnumTranslation
