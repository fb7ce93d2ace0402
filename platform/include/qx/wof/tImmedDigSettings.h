// Digital resource library: the settings base of immediate digital supervisors. Its own state is
// the mask of lines the supervisor drives (default 0); its stream part is that mask as one U32,
// followed by the tPrimitiveSettings part. A read that fails leaves both as they were.
#pragma once

#include <qx/ven/tPrimitiveSettings.h>

#include <cstdint>

namespace nQXWOF110 {

class tImmedDigSettings : public nQXVEN100::tPrimitiveSettings {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tPrimitiveSettings::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tPrimitiveSettings::___TEXHUNDynamicCast(classID);
    }

    std::uint32_t getLineMask() const { return lineMask_; }
    void setLineMask(std::uint32_t mask) { lineMask_ = mask; }

    // Defined here, so that the class has no key function (see tPrimitiveSettings).
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override {
        if (status < 0) return;
        writer.writeU32(lineMask_, status);
        tPrimitiveSettings::writeExternal(writer, status);
    }
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override {
        if (status < 0) return;
        const std::uint32_t lineMask = reader.readU32(status);
        tPrimitiveSettings::readExternal(reader, status);  // does nothing after a failed read
        if (status >= 0) lineMask_ = lineMask;
    }

protected:
    tImmedDigSettings() : lineMask_(0) {}
    tImmedDigSettings(const tImmedDigSettings& other)
        : tObject(other), tPrimitiveSettings(other), lineMask_(other.lineMask_) {}
    tImmedDigSettings& operator=(const tImmedDigSettings& other) {
        lineMask_ = other.lineMask_;
        tPrimitiveSettings::operator=(other);
        return *this;
    }
    ~tImmedDigSettings() override = default;

private:
    std::uint32_t lineMask_;
};

}  // namespace nQXWOF110
