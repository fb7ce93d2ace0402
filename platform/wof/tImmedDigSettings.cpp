#include <qx/wof/tImmedDigSettings.h>

namespace nQXWOF110 {

void* tImmedDigSettings::___classID = nullptr;

void tImmedDigSettings::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    writer.writeU32(lineMask_, status);
    tPrimitiveSettings::writeExternal(writer, status);
}

void tImmedDigSettings::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    const std::uint32_t lineMask = reader.readU32(status);
    const std::uint32_t options = getFrameworkOptions();
    tPrimitiveSettings::readExternal(reader, status);
    if (status < 0) {
        setFrameworkOptions(options);
        return;
    }
    lineMask_ = lineMask;
}

}  // namespace nQXWOF110
