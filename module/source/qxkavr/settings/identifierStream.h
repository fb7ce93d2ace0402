// What the settings classes that hold only a resource identifier share: the identifier, streamed
// in its own form before the base part, copied with it, and a read that takes effect only when it
// succeeded as a whole.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"

#include <qx/ven/tGeneralIdentifier.h>
#include <qx/ven/tPrimitiveSettings.h>

namespace nQXVEXOR100::nSettingsFrame {

// Identifier, then the base's part; nothing under an error.
void writeIdentifierAndBase(const nQXVEN100::tGeneralIdentifier& identifier,
                            const nQXVEN100::tPrimitiveSettings& base, nQXVUX100::iDataWriter& writer,
                            std::int32_t& status);
// Reads into a copy of the identifier, then the base's part; the identifier is taken over only
// when both succeeded.
void readIdentifierAndBase(nQXVEN100::tGeneralIdentifier& identifier, nQXVEN100::tPrimitiveSettings& base,
                           nQXVUX100::iDataReader& reader, std::int32_t& status);

}  // namespace nQXVEXOR100::nSettingsFrame
