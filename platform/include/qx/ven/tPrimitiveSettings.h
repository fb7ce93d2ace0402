// Resource library: the base of every settings class. Its own state is one word of framework
// options (default 0); its stream part is that word as one U32, written and read after the
// settings class's own fields. A read that fails leaves the word as it was.
#pragma once

#include <qx/ven/iPrimitiveSettings.h>

#include <cstdint>

namespace nQXVEN100 {

class tPrimitiveSettings : public iPrimitiveSettings {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iPrimitiveSettings::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iPrimitiveSettings::___TEXHUNDynamicCast(classID);
    }

    std::uint32_t getFrameworkOptions() const override { return options_; }
    void setFrameworkOptions(std::uint32_t options) override { options_ = options; }

    // The stream part; both do nothing when the status holds an error. Defined here, so that the
    // class has no key function and code built with run-time type information can derive from it.
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override {
        if (status < 0) return;
        writer.writeU32(options_, status);
    }
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override {
        if (status < 0) return;
        const std::uint32_t options = reader.readU32(status);
        if (status >= 0) options_ = options;
    }

protected:
    tPrimitiveSettings() : options_(0) {}
    tPrimitiveSettings(const tPrimitiveSettings& other) : tObject(other), options_(other.options_) {}
    // The tObject part is not assigned.
    tPrimitiveSettings& operator=(const tPrimitiveSettings& other) {
        options_ = other.options_;
        return *this;
    }
    ~tPrimitiveSettings() override = default;

private:
    std::uint32_t options_;
};

}  // namespace nQXVEN100
