#include <qx/ven/tPrimitiveSettings.h>

namespace nQXVEN100 {

void* iPrimitiveSettings::___classID = nullptr;
void* tPrimitiveSettings::___classID = nullptr;

void tPrimitiveSettings::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    writer.writeU32(options_, status);
}

void tPrimitiveSettings::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    const std::uint32_t options = reader.readU32(status);
    if (status >= 0) options_ = options;
}

}  // namespace nQXVEN100
