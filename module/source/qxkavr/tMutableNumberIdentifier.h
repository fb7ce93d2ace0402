// The identifier of one of several interchangeable resources: a number, compared alone, and the
// index of the resource that a reservation was granted from, which the interchangeable pool writes
// into the identifier it was asked with (-1: not chosen yet, let the pool choose).
//
// A broker class ("nQXVEXOR100::tMutableNumberIdentifier"); stream form: I32 number, I32 chosen
// index.
#pragma once

#include "broker/brokerClass.h"

#include <qx/ven/iResourceIdentifier.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tMutableNumberIdentifier : public nQXVEN100::iResourceIdentifier {
    QX_BROKER_CLASS(tMutableNumberIdentifier, nQXVEN100::iResourceIdentifier)

public:
    tMutableNumberIdentifier() = default;
    tMutableNumberIdentifier(std::int32_t number, std::int32_t chosenIndex)
        : number_(number), chosenIndex_(chosenIndex) {}
    tMutableNumberIdentifier(const tMutableNumberIdentifier&) = delete;
    tMutableNumberIdentifier& operator=(const tMutableNumberIdentifier&) = delete;
    ~tMutableNumberIdentifier() override = default;

    std::int32_t getNumber() const { return number_; }
    void setNumber(std::int32_t number) { number_ = number; }
    std::int32_t getChosenIndex() const { return chosenIndex_; }
    // The chosen index is what a pool records in the identifier it was asked with, which it sees
    // as const.
    void setChosenIndex(std::int32_t index) const { chosenIndex_ = index; }

    // A new instance of the registered class with the same number and chosen index; as
    // tKAV_GUIDIdentifier::clone for a failure.
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    std::uint32_t hash() const override { return 0; }
    // Equal numbers of another tMutableNumberIdentifier; the chosen indexes are not compared.
    bool equals(const nQXVEN100::iResourceIdentifier* other) const override;

    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

private:
    std::int32_t number_ = -1;
    mutable std::int32_t chosenIndex_ = -1;
};

}  // namespace nQXVEXOR100
