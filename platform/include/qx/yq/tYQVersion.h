// System-services library: a version word and its text form.
#pragma once

#include <cstddef>
#include <cstdint>

// One 32-bit word: bits 31-24 major, 23-20 minor, 19-16 update, 15-14 phase, 13-0 build.
// Phases: 0 development, 1 alpha, 2 beta, 3 final.
class tYQVersion {
public:
    // The longest text, "255.15.15f16383", and its terminator.
    static constexpr std::size_t kTextSize = 16;

    constexpr tYQVersion() : word_(0) {}
    constexpr explicit tYQVersion(std::uint32_t word) : word_(word) {}
    // Each part is cut to its bits.
    static constexpr tYQVersion make(std::uint32_t major, std::uint32_t minor, std::uint32_t update,
                                     std::uint32_t phase, std::uint32_t build) {
        return tYQVersion((major & 0xFF) << 24 | (minor & 0xF) << 20 | (update & 0xF) << 16 | (phase & 0x3) << 14 |
                          (build & 0x3FFF));
    }

    constexpr std::uint32_t getWord() const { return word_; }
    constexpr std::uint32_t getMajor() const { return word_ >> 24; }
    constexpr std::uint32_t getMinor() const { return (word_ >> 20) & 0xF; }
    constexpr std::uint32_t getUpdate() const { return (word_ >> 16) & 0xF; }
    constexpr std::uint32_t getPhase() const { return (word_ >> 14) & 0x3; }
    constexpr std::uint32_t getBuild() const { return word_ & 0x3FFF; }

    // "major.minor.update", the phase letter (d, a, b, f) and the build: 0x0200C000 is "2.0.0f0".
    // Returns text.
    char* toString(char (&text)[kTextSize]) const;

private:
    std::uint32_t word_;
};
