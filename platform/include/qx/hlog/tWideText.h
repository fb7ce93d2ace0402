// Status library: the wide text that reports are generated into. It grows in memory of the platform
// allocator and never fails loudly: an append that cannot get memory leaves the text as it was and
// sets the failure flag, which stays set.
#pragma once

#include <cstddef>

namespace nQXHLOG100 {

class tWideText {
public:
    tWideText() : characters_(nullptr), length_(0), capacity_(0), failed_(false) {}
    ~tWideText();
    tWideText(const tWideText&) = delete;
    tWideText& operator=(const tWideText&) = delete;

    // Appends a zero-terminated text (null is taken as empty); false when memory was short.
    bool append(const wchar_t* text);

    // Always zero-terminated.
    const wchar_t* c_str() const { return characters_ != nullptr ? characters_ : L""; }
    std::size_t length() const { return length_; }
    bool allocationFailed() const { return failed_; }

private:
    wchar_t* characters_;
    std::size_t length_;
    std::size_t capacity_;  // characters, not counting the terminating zero
    bool failed_;
};

}  // namespace nQXHLOG100
