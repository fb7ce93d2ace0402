// Change detection as the change-detection supervisors drive it: one sample of the port per change
// of a chosen line, read through the input stream. This base keeps the settings and the linked
// peer; the operations belong to the board's implementation. Abstract: made by name it is refused.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/dio/iChangeDetectionPeer.h"
#include "source/qxkavp/kdx3/dio/iChangeSampleSource.h"
#include "source/qxkavr/settings/tKDX3ChangeDetectionConfig.h"

#include <qx/boft/iInputStream.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3ChangeDetectionPrimitive : public nQXBOFT100::iInputStream {
public:
    QX_BROKER_CLASS(tKDX3ChangeDetectionPrimitive, nQXBOFT100::iInputStream)
    using tStatus2 = nQXHLOG100::tStatus2;
    using tConfig = nQXVEXOR100::tKDX3ChangeDetectionConfig;

    ~tKDX3ChangeDetectionPrimitive() override = default;

    // Copies the settings; they take effect at the next commit.
    virtual void setSettings(const tConfig& config, tStatus2& status);
    virtual void commit(tStatus2& status) = 0;
    virtual void start(tStatus2& status) = 0;
    virtual void stop(tStatus2& status) = 0;
    virtual void uncommit(tStatus2& status) = 0;
    // True once after changes were lost between reads or the hardware flagged a change error.
    virtual bool checkMissedChanges(tStatus2& status) = 0;
    virtual void cancel(tStatus2& status) = 0;
    virtual void setSampleSource(iChangeSampleSource* source, tStatus2& status) = 0;
    // Not supported: -50256.
    virtual void arm(tStatus2& status);
    virtual void disarm(tStatus2& status);

    void setLinkedPrimitive(iChangeDetectionPeer* peer, tStatus2& status);
    iChangeDetectionPeer* getLinkedPrimitive() const { return linked_; }
    const tConfig& getSettings() const { return config_; }

protected:
    tKDX3ChangeDetectionPrimitive() : config_(), linked_(nullptr) {}

    tConfig config_;
    iChangeDetectionPeer* linked_;
};

}  // namespace nQXVEXOP100
