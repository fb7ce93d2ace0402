// The interrupt-source slots an input block's translator shares, written once for the analog-input
// and the digital-input block: sources 13 (end of scan) and 8 (scan overrun) through the records and
// controllers of the block's dispatcher. Each translator passes its report file and the line that
// reports a missing record. The class adds no virtual slot of its own: the block translators keep
// the face's layout.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/iKDX3InputTranslator.h"

#include <cstdint>

namespace nQXVEXOP100 {

template <class tDispatcher> class tKDX3InputTranslatorSources : public iKDX3InputTranslator {
public:
    tKDX3InputTranslatorSources(const tKDX3InputTranslatorSources&) = delete;
    tKDX3InputTranslatorSources& operator=(const tKDX3InputTranslatorSources&) = delete;

    void setSource13Handlers(tPrimary* primary, tSecondary* secondary, tStatus2& status) override {
        installHandlers(kEndOfScanSource, primary, secondary, status);
    }
    void enableSource13(tStatus2& status) override { enableSource(kEndOfScanSource, true, &status); }
    void disableSource13(tStatus2* status) override { enableSource(kEndOfScanSource, false, status); }
    void acknowledgeSource13(tStatus2& status) override { acknowledgeSource(kEndOfScanSource, status); }
    void clearSource13Handlers(tPrimary*, tSecondary*, tStatus2* status) override {
        clearHandlers(kEndOfScanSource, status);
    }

    void setSource8Handlers(tPrimary* primary, tSecondary* secondary, tStatus2& status) override {
        installHandlers(kScanOverrunSource, primary, secondary, status);
    }
    void enableSource8(tStatus2& status) override { enableSource(kScanOverrunSource, true, &status); }
    void disableSource8(tStatus2* status) override { enableSource(kScanOverrunSource, false, status); }
    void acknowledgeSource8(tStatus2& status) override { acknowledgeSource(kScanOverrunSource, status); }
    void clearSource8Handlers(tPrimary*, tSecondary*, tStatus2* status) override {
        clearHandlers(kScanOverrunSource, status);
    }

protected:
    // Stores the dispatcher (not owned); a missing record reports -50004 at the given line of file.
    tKDX3InputTranslatorSources(tDispatcher* dispatcher, const nQXQuarl000::tReportSource& file,
                                std::uint32_t noRecordLine)
        : dispatcher_(dispatcher), file_(file), noRecordLine_(noRecordLine) {}
    ~tKDX3InputTranslatorSources() override = default;

    tDispatcher* dispatcher_;  // not owned

private:
    using tData = typename tDispatcher::tData;

    static constexpr std::uint32_t kEndOfScanSource = 13;
    static constexpr std::uint32_t kScanOverrunSource = 8;

    // The dispatcher's record of the source, or null after -50004 (nothing reported with a null status).
    tData* recordOrReport(std::uint32_t source, tStatus2* status) const {
        tData* const record = dispatcher_ != nullptr ? dispatcher_->getInterruptData(source) : nullptr;
        if (record == nullptr) file_.report(status, nQXQuarl000::nStatusCode::kMissingObject, noRecordLine_);
        return record;
    }

    void installHandlers(std::uint32_t source, tPrimary* primary, tSecondary* secondary, tStatus2& status) {
        if (status.isFatal()) return;
        if (tData* const record = recordOrReport(source, &status))
            record->installHandlers(primary, secondary, &status);
    }

    // The source's counts start again from 0 each time it is enabled.
    void enableSource(std::uint32_t source, bool on, tStatus2* status) {
        if (status != nullptr && status->isFatal()) return;
        tData* const record = recordOrReport(source, status);
        if (record == nullptr) return;
        if (on) {
            record->primaryCount.exchange(0);
            record->secondaryCount.exchange(0);
        }
        record->getController()->enable(on, status);
    }

    void acknowledgeSource(std::uint32_t source, tStatus2& status) {
        if (status.isFatal()) return;
        if (tData* const record = recordOrReport(source, &status)) record->getController()->acknowledge(status);
    }

    void clearHandlers(std::uint32_t source, tStatus2* status) {
        if (status != nullptr && status->isFatal()) return;
        if (tData* const record = recordOrReport(source, status)) record->clearHandlers(nullptr, nullptr, status);
    }

    const nQXQuarl000::tReportSource& file_;
    std::uint32_t noRecordLine_;
};

}  // namespace nQXVEXOP100
