// The one record of the remoting calibration manager settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tRemotingCalibrationManagerParams : nSettingsField::tRecord<tRemotingCalibrationManagerParams> {
    std::uint32_t paramsValue1 = 0;
    nQXVUX100::tGUID guid;
    // A copy that cannot get storage keeps the old text and sets the string's flag, so check
    // allocationFailed() after copying the record instead of judging by the text.
    tSettingsString<char> paramsString;

    static constexpr auto fields() {
        return std::make_tuple(&tRemotingCalibrationManagerParams::paramsValue1,
                               &tRemotingCalibrationManagerParams::guid,
                               &tRemotingCalibrationManagerParams::paramsString);
    }
};

}  // namespace nQXVEXOR100
