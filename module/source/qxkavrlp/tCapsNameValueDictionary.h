// A name/value dictionary over two constant tables of {name, value}, each ended by a null name.
// Names are found without regard to the case of ASCII letters (other bytes compare exactly). Not
// called by the system.
#pragma once

#include <cstdint>

namespace nQXVEXORLP100 {

class tCapsNameValueDictionary {
public:
    struct tEntry {
        const char* name;
        std::int32_t value;
    };

    // Either table may be null (no entries).
    constexpr tCapsNameValueDictionary(const tEntry* first, const tEntry* second) : first_(first), second_(second) {}

    // The first entry of one table with the name; null for none or a null name.
    static const tEntry* findName(const tEntry* table, const char* name);
    // The first entry with the value, the first table before the second; null for none.
    const tEntry* findValue(std::int32_t value) const;
    // The value of the name, looked up in the first table, then the second; -1 in neither.
    std::int32_t valueOf(const char* name) const;

    const tEntry* getFirst() const { return first_; }
    const tEntry* getSecond() const { return second_; }

private:
    const tEntry* first_;
    const tEntry* second_;
};

}  // namespace nQXVEXORLP100
