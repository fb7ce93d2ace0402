// A text field of a settings record: the broker's string with an allocation-failure flag that
// copies carry and that is never cleared. Copying takes storage from the platform allocator; a copy
// that cannot get it keeps its old text and sets the flag.
#pragma once

#include <qx/vux/tStandardString.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace nQXVEXOR100 {

template <typename tChar> class tSettingsString {
public:
    using tText = nQXVUX100::tStandardString<tChar>;

    tSettingsString() = default;
    tSettingsString(const tSettingsString& other) { *this = other; }
    tSettingsString& operator=(const tSettingsString& other) {
        if (this == &other) return *this;
        if (!text_.assign(other.text_.c_str(), other.text_.size()) || other.allocationFailed()) failed_ = true;
        return *this;
    }
    tSettingsString(tSettingsString&& other) noexcept : text_(std::move(other.text_)), failed_(other.failed_) {}
    tSettingsString& operator=(tSettingsString&& other) noexcept {
        if (this == &other) return *this;
        text_ = std::move(other.text_);
        failed_ = other.failed_;
        return *this;
    }

    // What a string reader returned: a text that could not be stored carries the flag along.
    void take(tText&& text) {
        const bool failed = text.hasAllocationFailed();
        text_ = std::move(text);
        if (failed) failed_ = true;
    }
    // False (with the flag set) when storage cannot be had.
    bool assign(const tChar* characters, std::size_t count) {
        if (text_.assign(characters, count)) return true;
        failed_ = true;
        return false;
    }

    const tText& text() const { return text_; }
    const tChar* c_str() const { return text_.c_str(); }
    std::size_t size() const { return text_.size(); }
    bool allocationFailed() const { return failed_ || text_.hasAllocationFailed(); }

    // Equal length and characters.
    friend bool operator==(const tSettingsString& a, const tSettingsString& b) {
        return a.size() == b.size() && std::memcmp(a.c_str(), b.c_str(), a.size() * sizeof(tChar)) == 0;
    }

private:
    tText text_;
    bool failed_ = false;
};

}  // namespace nQXVEXOR100
