// Makes a software primitive through a factory created by class name: the supervisor sets the
// factory's class name from its settings, reserveResource creates the factory through the object
// broker and the primitive through the factory, releaseResource gives both back.
//
// The name comes from outside (a settings stream), so only the classes that Factory names as its
// factories are created: any other registered class is refused with -89000 before an instance of it
// is made; a name the broker does not know keeps the broker's code.
//
// Factory is a broker interface with its own class identity, the list of its factories'
// qualified class names as Factory::kFactoryClassNames, and
//     Primitive* createPrimitive(nQXHLOG100::tStatus2& status);
//     void destroyPrimitive(Primitive*& primitive);
#pragma once

#include "broker/objectHelpers.h"
#include "qxlowt/iReserver.h"
#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/vux/tClass.h>
#include <qx/vux/tObject.h>
#include <qx/vux/tStandardString.h>

#include <cstdint>
#include <cstring>

namespace nQXLOWT100 {

namespace nSingularVUXEnabledCreator {
inline constexpr nQXQuarl000::tReportSource kSource("qxlowt/tSingularVUXEnabledCreator");
inline constexpr std::uint32_t kNameStorageLine = 58;
}  // namespace nSingularVUXEnabledCreator

template <class Primitive, class Factory> class tSingularVUXEnabledCreator : public iReserver {
public:
    tSingularVUXEnabledCreator() : factory_(nullptr), primitive_(nullptr) {}
    // Gives nothing back: releaseResource comes first.
    ~tSingularVUXEnabledCreator() override = default;
    tSingularVUXEnabledCreator(const tSingularVUXEnabledCreator&) = delete;
    tSingularVUXEnabledCreator& operator=(const tSingularVUXEnabledCreator&) = delete;

    // A name that cannot be stored keeps the old one and reports -50352; null is the empty name.
    void setFactoryClassName(const char* name, nQXHLOG100::tStatus2& status) {
        if (holdsError(status)) return;
        const char* text = name != nullptr ? name : "";
        if (!name_.assign(text, std::strlen(text)))
            nSingularVUXEnabledCreator::kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory,
                                                       nSingularVUXEnabledCreator::kNameStorageLine);
    }
    const char* getFactoryClassName() const { return name_.c_str(); }
    Factory* getFactory() const { return factory_; }
    // Null while nothing is created.
    Primitive* getPrimitive() const { return primitive_; }

    // Whether the name is one of Factory's own factories.
    static bool isFactoryOfItsKind(const char* name) {
        for (const char* known : Factory::kFactoryClassNames)
            if (std::strcmp(known, name) == 0) return true;
        return false;
    }

    void reserveResource(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status)) return;
        const nQXVUX100::tClass found(name_.c_str(), status.code);
        if (holdsError(status)) return;
        if (!isFactoryOfItsKind(name_.c_str())) {
            reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCastFailed);
            return;
        }
        nQXVUX100::tObject* instance = found.newInstance(status.code);
        if (holdsError(status)) return;
        void* typed = instance != nullptr ? instance->___TEXHUNDynamicCast(&Factory::___classID) : nullptr;
        if (typed == nullptr) {
            reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCastFailed);
            std::int32_t undo = 0;
            nQXVUX100::destroyObject(instance, undo);
            if (undo != 0) reportWithoutLocation(status, undo);
            return;
        }
        factory_ = static_cast<Factory*>(typed);
        primitive_ = factory_->createPrimitive(status);
    }

    void releaseResource(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status) || factory_ == nullptr) return;
        factory_->destroyPrimitive(primitive_);
        primitive_ = nullptr;
        std::int32_t local = 0;
        nQXVUX100::destroyObject(factory_, local);
        if (local != 0) reportWithoutLocation(status, local);
        factory_ = nullptr;
    }

private:
    nQXVUX100::tStandardString<char> name_;
    Factory* factory_;
    Primitive* primitive_;
};

}  // namespace nQXLOWT100
