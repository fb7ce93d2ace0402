/*
 * Builds the table of settings classes that tests can run through one interface, without knowing
 * the concrete types. Each case joins a class name and the stream expected from a default object
 * with operations to create, destroy, fill, compare and assign such objects. The interface passes
 * objects by their common base; a case casts them to its own class and then calls the fillSettings
 * or sameSettings overload that fits. Classes with a records() tuple are handled generically and
 * the others by overloads written out field by field. The table is built on first use and shared
 * from then on.
 */
#include "settingsCases.h"

#include "source/qxkavr/aoRefactor/tAORefactorDACSettings.h"
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "source/qxkavr/settings/tAOImmedTransferSettings.h"
#include "source/qxkavr/settings/tAORefactorMemoryMappedSettings.h"
#include "source/qxkavr/settings/tAnalogTriggerSettings.h"
#include "source/qxkavr/settings/tCalPWMSettings.h"
#include "source/qxkavr/settings/tEEPROMSettings.h"
#include "source/qxkavr/settings/tInputDMATransferSettings.h"
#include "source/qxkavr/settings/tInputHWTSPControllerSettings.h"
#include "source/qxkavr/settings/tInputImmediateTransferSettings.h"
#include "source/qxkavr/settings/tInputTimingControllerSettings.h"
#include "source/qxkavr/settings/tKDX3CDIOImmedDigSettings.h"
#include "source/qxkavr/settings/tKDX3ChangeDetectionSettings.h"
#include "source/qxkavr/settings/tOutputDMATransferSettings.h"
#include "source/qxkavr/settings/tOutputFIFOTransferSettings.h"
#include "source/qxkavr/settings/tOutputHWTSPControllerSettings.h"
#include "source/qxkavr/settings/tOutputTimingControllerSettings.h"
#include "source/qxkavr/settings/tRemotingCalibrationManagerSettings.h"
#include "source/qxkavr/settings/tTemperatureSensorSettings.h"
#include "source/qxkavr/tarvel/tAOBankSettings.h"

namespace qxtest {
namespace {

using namespace nQXVEXOR100;
constexpr std::uint32_t kAll = 0xFFFFFFFF;

// Holds for a class with a static records() that can be called without arguments. The two
// templates below expect it to return a tuple of pointers to data members.
template <typename T>
concept tGenerated = requires {
    T::records();
};

// The comma fold runs from left to right, so one filler visits the records in the order of the
// tuple. The framework options are not part of records() and are set separately; left out, they
// would keep their default and a copy that lost them would still look equal.
template <tGenerated T> void fillSettings(T& object) {
    tFiller filler;
    std::apply([&](auto... record) { (filler(object.*record), ...); }, T::records());
    object.setFrameworkOptions(0xBA5E);
}
// Stops at the first record that differs and compares the framework options last. A member missing
// from records() is neither filled nor compared, so the tuple has to be complete for a test to
// notice its loss.
template <tGenerated T> bool sameSettings(const T& a, const T& b) {
    return std::apply([&](auto... record) { return ((a.*record == b.*record) && ...); }, T::records()) &&
           a.getFrameworkOptions() == b.getFrameworkOptions();
}

// The hand-written classes, field by field.
void fillSettings(tKDX3CDIOImmedDigSettings& o) {
    tFiller f;
    // The six words are visited through pointers, with one filler for all of them. The line mask
    // is reached through its setter and getter instead.
    for (std::uint32_t* v : {&o.modeKind, &o.modeValue, &o.identifierKind, &o.value4, &o.value5, &o.value6}) f(*v);
    o.setLineMask(0x5A5A);
    o.setFrameworkOptions(7);
}
bool sameSettings(const tKDX3CDIOImmedDigSettings& a, const tKDX3CDIOImmedDigSettings& b) {
    return a.modeKind == b.modeKind && a.modeValue == b.modeValue && a.identifierKind == b.identifierKind &&
           a.value4 == b.value4 && a.value5 == b.value5 && a.value6 == b.value6 &&
           a.getLineMask() == b.getLineMask() && a.getFrameworkOptions() == b.getFrameworkOptions();
}
// Serves classes that have a primitiveIdentifier and no overload of their own, since a plain
// function wins over a template. A class that also had records() would match both constrained
// templates and the call would be ambiguous.
template <typename T>
requires requires(T t) { t.primitiveIdentifier; }
void fillSettings(T& o) {
    tFiller()(o.primitiveIdentifier);
    o.setFrameworkOptions(3);
}
template <typename T>
requires requires(T t) { t.primitiveIdentifier; }
bool sameSettings(const T& a, const T& b) {
    return a.primitiveIdentifier == b.primitiveIdentifier && a.getFrameworkOptions() == b.getFrameworkOptions();
}
void fillSettings(tEEPROMSettings& o) {
    tFiller f;
    f(o.eepromIdentifier);
    f(o.eepromValue);
    f(o.eepromString);
    o.setFrameworkOptions(4);
}
// The options are compared beside the class's own ==, so they count here whether or not that
// operator looks at them.
bool sameSettings(const tEEPROMSettings& a, const tEEPROMSettings& b) {
    return a == b && a.getFrameworkOptions() == b.getFrameworkOptions();
}
void fillSettings(tAnalogTriggerSettings& o) {
    tFiller f;
    // The commas are sequence points, so the filler meets the fields from left to right. A field
    // added to the class has to be added here and in sameSettings below, or its loss in a copy
    // goes unnoticed.
    f(o.source), f(o.condition), f(o.level1), f(o.level2), f(o.channel), f(o.value5);
    f(o.value7), f(o.value8), f(o.value9), f(o.value10), f(o.triggerIdentifier);
    o.setFrameworkOptions(5);
}
bool sameSettings(const tAnalogTriggerSettings& a, const tAnalogTriggerSettings& b) {
    return a.source == b.source && a.condition == b.condition && a.level1 == b.level1 && a.level2 == b.level2 &&
           a.channel == b.channel && a.value5 == b.value5 && a.value7 == b.value7 && a.value8 == b.value8 &&
           a.value9 == b.value9 && a.value10 == b.value10 && a.triggerIdentifier == b.triggerIdentifier &&
           a.getFrameworkOptions() == b.getFrameworkOptions();
}
// Clears the list first, so that filling an object twice still leaves three entries and not six.
// One filler runs through all of them, taking the config and then the identifier of each entry.
template <typename T> void fillEntries(T& o) {
    tFiller f;
    o.entries().clear();
    for (int i = 0; i < 3; ++i) {
        // The entry type is taken from the container's index operator. The expression inside
        // decltype is never evaluated, so the list may be empty at this point, as it is after
        // clear().
        typename std::remove_reference_t<decltype(o.entries()[0])> entry;
        f(entry.config);
        f(entry.identifier);
        o.entries().append(std::move(entry));
    }
    o.setFrameworkOptions(6);
}
void fillSettings(tAORefactorDACSettings& o) {
    fillEntries(o);
    // A second filler starts here for the three words, since the one in fillEntries ended with
    // that call.
    tFiller f;
    f(o.dacWord1), f(o.dacWord2), f(o.dacWord3);
}
bool sameSettings(const tAORefactorDACSettings& a, const tAORefactorDACSettings& b) {
    return a.entries() == b.entries() && a.dacWord1 == b.dacWord1 && a.dacWord2 == b.dacWord2 &&
           a.dacWord3 == b.dacWord3 && a.getFrameworkOptions() == b.getFrameworkOptions();
}
void fillSettings(tAOBankSettings& o) { fillEntries(o); }
bool sameSettings(const tAOBankSettings& a, const tAOBankSettings& b) {
    return a.entries() == b.entries() && a.getFrameworkOptions() == b.getFrameworkOptions();
}

// Ties one concrete class T to the interface. The overloads of fillSettings and sameSettings have
// to be declared above this template, because ordinary lookup from its body does not see functions
// declared later in the file.
template <typename T> class tCase : public iSettingsCase {
public:
    // Only the pointer to the name is kept, so the text has to outlive the case; the string
    // literals passed in buildCases do.
    tCase(const char* name, tWire wire) : name_(name), wire_(std::move(wire)) {}
    const char* name() const override { return name_; }
    tWire defaultWire() const override { return wire_; }
    nQXVEN100::tPrimitiveSettings* create(std::int32_t& status) const override {
        // The name serves both as the label of the case and as the key for creating the object, so
        // it has to be the full class name with its namespace. The object belongs to the caller,
        // who gives it back through destroy().
        return nQXVUX100::createObject<T>(name_, status);
    }
    void destroy(nQXVEN100::tPrimitiveSettings* object) const override {
        std::int32_t status = 0;
        // The object goes back through the library that created it and not through delete. The
        // status is local, so a failure here is not passed on.
        nQXVUX100::destroyObject(object->___VUXGetTObject(), status);
    }
    void fill(nQXVEN100::tPrimitiveSettings& object) const override { fillSettings(cast(object)); }
    bool same(const nQXVEN100::tPrimitiveSettings& a, const nQXVEN100::tPrimitiveSettings& b) const override {
        return sameSettings(cast(a), cast(b));
    }
    void assign(nQXVEN100::tPrimitiveSettings& to, const nQXVEN100::tPrimitiveSettings& from) const override {
        // Both sides are cast to T first, so that the assignment operator of the concrete class
        // runs and not the one of the base.
        cast(to) = cast(from);
    }

private:
    // The object must be of the case's own class, such as one made by create() of the same case.
    // The lookup by class ID finds the T inside the object, and the static_cast only gives the
    // result its type.
    static T& cast(nQXVEN100::tPrimitiveSettings& object) {
        return *static_cast<T*>(object.___TEXHUNDynamicCast(&T::___classID));
    }
    static const T& cast(const nQXVEN100::tPrimitiveSettings& object) {
        return *static_cast<const T*>(object.___TEXHUNDynamicCast(&T::___classID));
    }
    const char* name_;
    tWire wire_;
};

template <typename T> std::unique_ptr<iSettingsCase> makeCase(const char* name, tWire wire) {
    return std::make_unique<tCase<T>>(name, std::move(wire));
}

// The default streams, written from the documented field tables.
std::vector<std::unique_ptr<iSettingsCase>> buildCases() {
    std::vector<std::unique_ptr<iSettingsCase>> cases;
    // The first five rows are the empty channel list, its count 0 and four fields; the params
    // record starts at identifier().
    cases.push_back(makeCase<tAIScanningFrontEndSettings>("nQXVEXOR100::tAIScanningFrontEndSettings",
                                                          u32(0) + i32(0) + u32(0) + u32(0) + u32(0) + identifier() +
                                                              u32(0) + u32(1) + u32(kAll) + basePart()));
    cases.push_back(makeCase<tKDX3ChangeDetectionSettings>("nQXVEXOR100::tKDX3ChangeDetectionSettings",
                                                           u32(0) + i32(0) + u32(0) + u32(0) + u32(0) + u16(0) +
                                                               u16(0) + u32(0) + u32(0) + u64(0) + identifier() +
                                                               repeat(4, u32(kAll)) + basePart()));
    cases.push_back(makeCase<tRemotingCalibrationManagerSettings>("nQXVEXOR100::tRemotingCalibrationManagerSettings",
                                                                  u32(0) + guid() + str("") + basePart()));
    cases.push_back(makeCase<tAOImmedTransferSettings>("nQXVEXOR100::tAOImmedTransferSettings",
                                                       u32(0) + u32(0) + u32(0) + u16(0) + u32(kAll) + u32(kAll) +
                                                           str("") + u32(0) + u32(kAll) + u32(kAll) + basePart()));
    cases.push_back(makeCase<tAORefactorMemoryMappedSettings>("nQXVEXOR100::tAORefactorMemoryMappedSettings",
                                                              u32(kAll) + u32(kAll) + u16(0) + u32(0) + u32(0) +
                                                                  u32(0) + basePart()));
    // fixedPoint(0, 0) stands for the four zero words of the sample period, and the u32(0) after
    // it closes the config.
    cases.push_back(makeCase<tInputHWTSPControllerSettings>(
        "nQXVEXOR100::tInputHWTSPControllerSettings", u32(4) + u32(2) + u32(1) + u32(100) + u32(0) + u32(0) + i32(1) +
                                                          i32(1) + fixedPoint(0, 0) + u32(0) + identifier() +
                                                          u32(kAll) + u32(kAll) + u32(0) + basePart()));
    cases.push_back(makeCase<tOutputHWTSPControllerSettings>("nQXVEXOR100::tOutputHWTSPControllerSettings",
                                                             u32(4) + u32(100) + u32(0) + i32(1) + i32(1) + u32(0) +
                                                                 identifier() + repeat(3, u32(kAll)) + u32(0) +
                                                                 basePart()));
    // The FIFO record is streamed in place as field 19, between the plain fields 18 and 20, so its
    // rows must not be moved to the end of the config.
    cases.push_back(makeCase<tInputTimingControllerSettings>(
        "nQXVEXOR100::tInputTimingControllerSettings",
        i32(0) + i32(0) + u32(0) + u32(0) + u32(0) + u32(1) + i32(0) + u32(0) + i32(0) + repeat(4, u32(0)) + u32(1) +
            i32(0) + repeat(3, u32(0)) +                             // fields 1 to 18
            i32(0) + u32(4) + repeat(5, u32(0)) + u64(0) + u32(0) +  // the FIFO record
            u32(0) + u32(kAll) + u32(0) + u32(0) +                   // fields 20 to 23
            identifier() + repeat(4, u32(0)) + u32(kAll) + basePart()));
    cases.push_back(makeCase<tOutputTimingControllerSettings>(
        "nQXVEXOR100::tOutputTimingControllerSettings",
        repeat(4, u32(0)) + i32(0) + i32(1) + i32(1) + i32(0) + i32(1) + i32(0) + u32(2) + repeat(3, i32(0)) +
            u32(1) + u32(0) + i32(0) + u32(0) + u32(0) /* channel order count */ + u32(1) + repeat(3, u32(0)) +
            u64(0) + u32(0) + i32(0) + repeat(4, u32(0)) + u32(kAll) + identifier() + repeat(3, u32(0)) + u32(kAll) +
            basePart()));
    cases.push_back(makeCase<tInputImmediateTransferSettings>(
        "nQXVEXOR100::tInputImmediateTransferSettings",
        i32(1) + u32(0) + u32(0) + u32(0) + u64(0) + u32(0) + fixedPoint(0, 0) + u32(1) + u32(0) + u32(0) +
            identifier() + u32(kAll) + str("") + u32(kAll) + u32(0) + u32(kAll) + basePart()));
    cases.push_back(makeCase<tOutputFIFOTransferSettings>("nQXVEXOR100::tOutputFIFOTransferSettings",
                                                          u32(0) + u32(0) + u32(0) + u64(0) + u32(kAll) + u32(kAll) +
                                                              basePart()));
    cases.push_back(makeCase<tInputDMATransferSettings>("nQXVEXOR100::tInputDMATransferSettings",
                                                        i32(2) + u32(0) + u32(kAll) + u32(kAll) + identifier() +
                                                            u32(kAll) + basePart()));
    cases.push_back(makeCase<tOutputDMATransferSettings>(
        "nQXVEXOR100::tOutputDMATransferSettings",
        i32(0) + u32(0) + i32(1) + u32(0) + u32(0) + repeat(3, u32(kAll)) + identifier() + u32(kAll) + basePart()));
    // Six words of the class itself come first, in line with the six that fillSettings sets, and
    // then the line mask from the digital base.
    cases.push_back(makeCase<tKDX3CDIOImmedDigSettings>("nQXVEXOR100::tKDX3CDIOImmedDigSettings",
                                                        u32(0) + u32(0) + u32(0) + u32(kAll) + u32(kAll) + u32(0) +
                                                            u32(0) /* the digital base's line mask */ + basePart()));
    cases.push_back(makeCase<tCalPWMSettings>("nQXVEXOR100::tCalPWMSettings", identifier() + basePart()));
    cases.push_back(
        makeCase<tTemperatureSensorSettings>("nQXVEXOR100::tTemperatureSensorSettings", identifier() + basePart()));
    // The string is a wide one here, hence wstr and not the str used for other classes.
    cases.push_back(
        makeCase<tEEPROMSettings>("nQXVEXOR100::tEEPROMSettings", identifier() + i32(0) + wstr("") + basePart()));
    cases.push_back(makeCase<tAnalogTriggerSettings>("nQXVEXOR100::tAnalogTriggerSettings",
                                                     i32(0) + i32(0) + u32(0) + u32(0) + i32(0) + u32(0) +
                                                         repeat(4, u32(kAll)) + identifier() + basePart()));
    // The leading u32(0) is the count of the empty entry list, and the three words after it start
    // with all bits set.
    cases.push_back(makeCase<tAORefactorDACSettings>("nQXVEXOR100::tAORefactorDACSettings",
                                                     u32(0) + repeat(3, u32(kAll)) + basePart()));
    cases.push_back(makeCase<tAOBankSettings>("nQXVEXOR100::tAOBankSettings", u32(0) + basePart()));
    return cases;
}

}  // namespace

const std::vector<std::unique_ptr<iSettingsCase>>& allSettingsCases() {
    // Built once, on the first call, and initialised safely even if several threads make that call
    // together. The returned reference stays valid until the program's static objects are
    // destroyed.
    static const auto cases = buildCases();
    return cases;
}

}  // namespace qxtest
