// Broker classes that the runtime tests register through the module's own registration mechanism.
#pragma once

#include "broker/brokerClass.h"
#include "yqMain/staticInitialisers.h"

#include <cstddef>

namespace nQXTEST100 {

class iShape {
    QX_CLASS_IDENTITY(iShape)
    virtual ~iShape() = default;
    virtual int corners() const = 0;
};

// An interface of broker objects, reached through a virtual base.
class iLabelled : public virtual nQXVUX100::tObject {
    QX_CLASS_IDENTITY(iLabelled, nQXVUX100::tObject)
    virtual const char* label() const = 0;
};

class iUnrelated {
    QX_CLASS_IDENTITY(iUnrelated)
    virtual ~iUnrelated() = default;
};

// Counts its constructions and destructions, so a test sees an instance deleted exactly once.
class tSquare : public iShape, public virtual iLabelled {
    QX_BROKER_CLASS(tSquare, iShape, iLabelled)
    tSquare() { ++constructed; }
    ~tSquare() override { ++destroyed; }
    int corners() const override { return 4; }
    const char* label() const override { return "square"; }

    static inline int constructed = 0;
    static inline int destroyed = 0;
    static void resetCounts() { constructed = destroyed = 0; }
};

class tCircle : public virtual nQXVUX100::tObject {
    QX_BROKER_CLASS(tCircle, nQXVUX100::tObject)
    std::uint64_t radius = 0;
};

// Abstract: registered with a factory and a delete function that refuse.
class tAbstractShape : public virtual nQXVUX100::tObject {
    QX_BROKER_CLASS(tAbstractShape, nQXVUX100::tObject)
    virtual int sides() const = 0;
};

inline constexpr char kSquareName[] = "nQXTEST100::tSquare";
inline constexpr char kCircleName[] = "nQXTEST100::tCircle";
inline constexpr char kAbstractShapeName[] = "nQXTEST100::tAbstractShape";

// Registrations of the three classes, in list order (so they register abstract, circle, square).
inline constexpr std::size_t kTestClassCount = 3;
extern const tInitialiser kTestClassRegistrations[kTestClassCount];

}  // namespace nQXTEST100
