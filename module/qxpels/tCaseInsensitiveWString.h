// A wide string compared without regard to case, as the family drivers hold device names. The
// module carries its destructor; the buffer comes from the platform allocator.
#pragma once

namespace nQXPELS100 {

class tCaseInsensitiveWString {
public:
    tCaseInsensitiveWString() : buffer(nullptr) {}
    ~tCaseInsensitiveWString();
    tCaseInsensitiveWString(const tCaseInsensitiveWString&) = delete;
    tCaseInsensitiveWString& operator=(const tCaseInsensitiveWString&) = delete;

    // Owned; null when there is none.
    wchar_t* buffer;
};

}  // namespace nQXPELS100
