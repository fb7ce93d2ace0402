// A software-timed analog-output transfer: the stream library writes blocks of updates through it,
// each update one 16-bit DAC code per DAC of the task, consecutive codes the configured stride apart,
// and it writes them to the DACs at once. The immediate-transfer supervisor creates it through the
// factory its settings name and hands it the task's DACs (and AO bank) at link resources.
// An interface: the broker refuses to create it.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"
#include "source/qxkavr/ao/iAOUpdateSource.h"
#include "source/qxkavr/settings/tAOImmedTransferConfig.h"

#include <qx/boft/iOutputStream.h>
#include <qx/hlog/tStatus2.h>

namespace nQXVEXOP100 {
class tAOBankPrimitive;
}  // namespace nQXVEXOP100

namespace nQXVEXOR100 {

class iAOImmedTransferPrimitive : public nQXBOFT100::iOutputStream {
    QX_BROKER_CLASS(iAOImmedTransferPrimitive, ::nQXBOFT100::iOutputStream)

public:
    using tStatus2 = nQXHLOG100::tStatus2;

    ~iAOImmedTransferPrimitive() override = default;

    // After write and writeSecond of the stream, in slot order. Each does nothing on an error status.
    virtual void setSettings(const tAOImmedTransferConfig& config, tStatus2& status) = 0;
    virtual void commit(tStatus2& status) = 0;
    virtual void arm(tStatus2& status) = 0;
    virtual void start(tStatus2& status) = 0;
    virtual void stop(tStatus2& status) = 0;
    virtual void disarm(tStatus2& status) = 0;
    virtual void uncommit(tStatus2& status) = 0;
    // The pointers are not owned; null takes them back.
    virtual void setMultiDACPrimitive(nQXVEXOP100::tMultiAO_DACPrimitive* dacs, tStatus2& status) = 0;
    virtual void setAOBankPrimitive(nQXVEXOP100::tAOBankPrimitive* bank, tStatus2& status) = 0;
    virtual void setUpdateSource(iAOUpdateSource* source, tStatus2& status) = 0;

protected:
    iAOImmedTransferPrimitive() = default;
};

}  // namespace nQXVEXOR100
