// The input immediate transfer supervisor that has its transfer made by a factory whose broker class
// name its settings carry.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tSingularVUXEnabledCreator.h"
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitiveFactory.h"
#include "source/qxkavr/kdx3/input/tBaseInputImmediateTransferSupervisor.h"

namespace nQXVEXOR100 {

class tInputImmediateTransferSupervisor : public tBaseInputImmediateTransferSupervisor {
    QX_BROKER_CLASS(tInputImmediateTransferSupervisor, ::nQXVEXOR100::tBaseInputImmediateTransferSupervisor)

public:
    using tCreator = nQXLOWT100::tSingularVUXEnabledCreator<nQXVEXOP100::iInputImmediateTransferPrimitive,
                                                            nQXVEXOP100::iInputImmediateTransferPrimitiveFactory>;

    tInputImmediateTransferSupervisor();
    // Deletes the creator, which gives nothing back: unreserve comes first.
    ~tInputImmediateTransferSupervisor() override;

    // Makes the creator first (-50352 when it cannot).
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    tStatus2& status) override;
    // Also hands the factory class name to the creator.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) override;
    nQXVEXOP100::iInputImmediateTransferPrimitive* getTransferPrimitive(tStatus2& status) override;

    tCreator* getCreator() const { return creator_; }

private:
    tCreator* creator_;
};

}  // namespace nQXVEXOR100
