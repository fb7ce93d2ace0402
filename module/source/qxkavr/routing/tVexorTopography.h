// What the nine topography classes share: their objects hold nothing but their broker part, and each
// operation goes to the class's shared graph record.
#pragma once

#include "source/qxkavr/routing/tTopographyRecord.h"

#include <qx/gox/iTopography.h>

namespace nQXVEXOR100 {

class tVexorTopography : public nQXGOX230::iReferenceCountingTopography {
public:
    const nQXGOX210::tGraph* getTopography() const override { return topography().graph->graph; }
    void addReference(std::int32_t& code) override { nTopographyRecord::addReference(topography(), code); }
    void releaseReference(std::int32_t& code) override { nTopographyRecord::releaseReference(topography(), code); }
    void writeExternal(nQXVUX100::iDataWriter&, std::int32_t&) const override {}
    void readExternal(nQXVUX100::iDataReader&, std::int32_t&) override {}

protected:
    virtual const tTopographyDescriptor& topography() const = 0;
};

}  // namespace nQXVEXOR100
