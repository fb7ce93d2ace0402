// Digital resource library: the sub-identifier that names some lines of a digital port, {line mask,
// kind}. Attached beneath the port's general identifier (nQXVEN100::attachSubIdentifier), it tells
// the masked strategy which lines a reservation takes or gives back.
#pragma once

#include <qx/ven/iResourceIdentifier.h>

#include <cstdint>

namespace nQXWOF100 {

class tPRAXMaskedIdentifier : public nQXVEN100::iResourceIdentifier {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iResourceIdentifier::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iResourceIdentifier::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t& status) const override;
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    tPRAXMaskedIdentifier() = default;  // {0, 0}
    tPRAXMaskedIdentifier(std::uint32_t mask, std::uint32_t kind) : mask_(mask), kind_(kind) {}
    tPRAXMaskedIdentifier(const tPRAXMaskedIdentifier& other)
        : tObject(other), mask_(other.mask_), kind_(other.kind_) {}
    tPRAXMaskedIdentifier& operator=(const tPRAXMaskedIdentifier& other) {
        mask_ = other.mask_;
        kind_ = other.kind_;
        return *this;
    }
    ~tPRAXMaskedIdentifier() override = default;

    std::uint32_t getMask() const { return mask_; }
    std::uint32_t getKind() const { return kind_; }

    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    std::uint32_t hash() const override { return mask_ ^ kind_; }
    // Another masked identifier of the same mask and kind.
    bool equals(const iResourceIdentifier* other) const override;

    // Stream form: U32 mask, U32 kind.
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

private:
    std::uint32_t mask_ = 0;
    std::uint32_t kind_ = 0;
};

}  // namespace nQXWOF100
