/*
 * Streams a resource identifier followed by the primitive settings' base part; both directions
 * keep this order, which is what lets a written stream be read back.
 */
#include "source/qxkavr/settings/identifierStream.h"

#include <utility>

namespace nQXVEXOR100::nSettingsFrame {

void writeIdentifierAndBase(const nQXVEN100::tGeneralIdentifier& identifier,
                            const nQXVEN100::tPrimitiveSettings& base, nQXVUX100::iDataWriter& writer,
                            std::int32_t& status) {
    if (status < 0) return;
    identifier.writeExternal(writer, status);
    // The qualified name calls the base version directly, so an override in the settings class is
    // not entered.
    base.nQXVEN100::tPrimitiveSettings::writeExternal(writer, status);
}

void readIdentifierAndBase(nQXVEN100::tGeneralIdentifier& identifier, nQXVEN100::tPrimitiveSettings& base,
                           nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    nQXVEN100::tGeneralIdentifier fresh;
    fresh.readExternal(reader, status);
    // Stops before the base part is touched.
    if (status < 0) return;
    base.nQXVEN100::tPrimitiveSettings::readExternal(reader, status);
    if (status >= 0) identifier = std::move(fresh);
}

}  // namespace nQXVEXOR100::nSettingsFrame
