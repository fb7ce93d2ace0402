// A status description that reports two attributes that conflict: each set adds the attribute's
// identifier (usage 43) and its value (usage 25). Its own failures go to its internal status.
#pragma once

#include "broker/brokerClass.h"
#include "qxadub/protons/containers/tBasicString.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/hlog/reportables.h>

#include <cstdint>

namespace nQXYORREL_1_0 {

class tConflictingAttributesStatusDescription : public nQXHLOG100::tStatus2Description {
    QX_BROKER_CLASS(tConflictingAttributesStatusDescription, nQXHLOG100::tStatus2Description)
    tConflictingAttributesStatusDescription() = default;

    void set(std::uint32_t attributeID, std::uint32_t value);
    void set(std::uint32_t attributeID, std::uint64_t value);
    void set(std::uint32_t attributeID, const nQXVEXOR100::nQXADUB000::tWString& value);
    void set(std::uint32_t attributeID, nQXHLOG100::tEnumPropertyValue value);

    // Whether the internal status holds no error.
    bool isNotFatal() const { return status_.isNotFatal(); }
    nQXHLOG100::tStatus2& getStatus() { return status_; }
    // Empties the internal status and removes every reportable.
    void reset();

private:
    template <class T> void setValue(std::uint32_t attributeID, const T& value);

    nQXHLOG100::tStatus2 status_;
};

}  // namespace nQXYORREL_1_0
