/*
 * Moves the three DAC words of the settings to and from a stream. readOwn returns them in a
 * temporary and takeOwn stores them, so reading alone changes no member.
 */
#include "source/qxkavr/aoRefactor/tAORefactorDACSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAORefactorDACSettings)

namespace nQXVEXOR100 {

void tAORefactorDACSettings::writeOwn(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    writer.writeU32(dacWord1, status);
    writer.writeU32(dacWord2, status);
    writer.writeU32(dacWord3, status);
}

tAORefactorDACSettings::tWords tAORefactorDACSettings::readOwn(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    // All three are plain 32-bit reads, so an order other than writeOwn's would swap words
    // unnoticed.
    const std::uint32_t word1 = reader.readU32(status);
    const std::uint32_t word2 = reader.readU32(status);
    const std::uint32_t word3 = reader.readU32(status);
    return tWords{word1, word2, word3};
}

void tAORefactorDACSettings::takeOwn(const tWords& words) {
    dacWord1 = words.word1;
    dacWord2 = words.word2;
    dacWord3 = words.word3;
}

}  // namespace nQXVEXOR100
