// What the software-timed analog-output transfers over the task's DACs share: the configuration and
// the DAC and update-source links they take, the second write and the life-cycle operations and the
// bank link they refuse (-50256), each at the line of the class's own report source. Each class
// writes its updates itself. tTraits gives the report source and the lines.
#pragma once

#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"
#include "source/qxkavr/ao/aoUpdateData.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstdint>

namespace nQXVEXOR100 {

template <class tTraits> class tBaseAOImmedTransferPrimitive : public iAOImmedTransferPrimitive {
public:
    static constexpr std::uint32_t kNoUpdateSourceLine = tTraits::kNoUpdateSourceLine;
    static constexpr std::uint32_t kNoDACsLine = tTraits::kNoDACsLine;
    static constexpr std::uint32_t kSecondWriteLine = tTraits::kSecondWriteLine;
    static constexpr std::uint32_t kCommitLine = tTraits::kCommitLine, kArmLine = tTraits::kArmLine,
                                   kStartLine = tTraits::kStartLine, kStopLine = tTraits::kStopLine,
                                   kDisarmLine = tTraits::kDisarmLine, kUncommitLine = tTraits::kUncommitLine,
                                   kBankLine = tTraits::kBankLine;

    std::uint32_t writeSecond(std::uint32_t, std::uint32_t, const void*, const void*, tStatus2& status) override {
        if (status.isNotFatal())
            tTraits::kSource.report(status, nQXQuarl000::nStatusCode::kOutputStreamOperationNotSupported,
                                    kSecondWriteLine);
        return 0;
    }
    void setSettings(const tAOImmedTransferConfig& config, tStatus2& status) override {
        if (status.isNotFatal()) config_ = config;
    }
    void commit(tStatus2& status) override { refuse(status, kCommitLine); }
    void arm(tStatus2& status) override { refuse(status, kArmLine); }
    void start(tStatus2& status) override { refuse(status, kStartLine); }
    void stop(tStatus2& status) override { refuse(status, kStopLine); }
    void disarm(tStatus2& status) override { refuse(status, kDisarmLine); }
    void uncommit(tStatus2& status) override { refuse(status, kUncommitLine); }
    void setMultiDACPrimitive(nQXVEXOP100::tMultiAO_DACPrimitive* dacs, tStatus2& status) override {
        if (status.isNotFatal()) dacs_ = dacs;
    }
    void setAOBankPrimitive(nQXVEXOP100::tAOBankPrimitive*, tStatus2& status) override { refuse(status, kBankLine); }
    void setUpdateSource(iAOUpdateSource* source, tStatus2& status) override {
        if (status.isNotFatal()) updateSource_ = source;
    }

    const tAOImmedTransferConfig& getConfig() const { return config_; }
    nQXVEXOP100::tMultiAO_DACPrimitive* getDACs() const { return dacs_; }

protected:
    tBaseAOImmedTransferPrimitive() : config_(), dacs_(nullptr), updateSource_(nullptr) {}
    ~tBaseAOImmedTransferPrimitive() override = default;

    // The checks that open a write: false, with nothing to do, on an error status or for no updates;
    // -50004 at kNoDACsLine without DACs (or, when the class writes through one, with none in the
    // container) or without data, then at kNoUpdateSourceLine when the settings ask for updates and
    // there is no update source.
    bool canWrite(std::uint32_t n, const void* data, bool needsADAC, tStatus2& status) const {
        if (status.isFatal() || n == 0) return false;
        if (dacs_ == nullptr || data == nullptr || (needsADAC && dacs_->getCount() == 0)) {
            tTraits::kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoDACsLine);
            return false;
        }
        if (nAOUpdateData::wantsUpdate(config_) && updateSource_ == nullptr) {
            tTraits::kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoUpdateSourceLine);
            return false;
        }
        return true;
    }

    tAOImmedTransferConfig config_;
    nQXVEXOP100::tMultiAO_DACPrimitive* dacs_;  // not owned
    iAOUpdateSource* updateSource_;             // not owned

private:
    static void refuse(tStatus2& status, std::uint32_t line) {
        if (status.isNotFatal()) tTraits::kSource.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, line);
    }
};

}  // namespace nQXVEXOR100
