// The port of one device as the immediate digital supervisors see it: a recording port primitive and
// write redirector that log every call into one log, the port's masked strategy shared by the chip's
// pool ("KDX3ImmedDigPrim" 0) and the library's pool (kImmedDigPrimName 0), and the redirector pool,
// all registered with the library's manager for the test and unregistered at its end.
#pragma once

#include "source/qxkavp/kdx3/cdio/iImmedDigWriteRedirector.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavr/pools/tGenericResourcePoolExtStrategy.h"
#include "source/qxkavr/pools/tInfiniteResourcePool.h"
#include "source/qxkavr/settings/tKDX3CDIOImmedDigSettings.h"
#include "support/brokerObject.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/bench/resources.h>
#include <qx/gyb/tStaticDigitalMaskedReservationStrategy.h>
#include <qx/gox/terminalReservation.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/wof/resourceNames.h>
#include <qx/wof/tImmedDigResourcePool.h>
#include <qx/wof/tImmedDigSup.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qxtest {

using tStatus2 = nQXHLOG100::tStatus2;
using tCallLog = std::vector<std::string>;

// The # flag gives a nonzero number its 0x prefix but prints zero as a bare 0, so
// hexCall("prim.read", 0x30, 0) yields "prim.read(0x30,0)". Expected log entries have to be spelt
// that way.
inline std::string hexCall(const char* what, std::uint32_t a, std::uint32_t b) {
    char text[64];
    // The size argument makes an entry too long for the buffer come out cut short instead of
    // overrunning it.
    std::snprintf(text, sizeof text, "%s(%#x,%#x)", what, a, b);
    return text;
}

// Reads answer kLevels within the mask. Logs "prim.read", "prim.write", "prim.dir", "prim.width",
// "prim.capture" with their arguments.
class tRecordingPortPrimitive : public nQXVEXOP100::iKDX3ImmedDigPrim {
public:
    // Only bits inside the mask can come back set: a read with mask 0x0F answers 0x05, one with
    // mask 0x30 answers 0.
    static constexpr std::uint32_t kLevels = 0xC5;

    explicit tRecordingPortPrimitive(tCallLog& log) : log_(log) {}

    // With a fatal status passed in, nothing is logged and *value is left as the caller had it, so
    // a missing log entry shows that the call was stopped by the error.
    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override {
        if (status.isFatal()) return false;
        log_.push_back(hexCall("prim.read", mask, 0));
        *value = kLevels & mask;
        return true;
    }
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override {
        if (status.isFatal()) return false;
        log_.push_back(hexCall("prim.write", mask, value));
        return true;
    }
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override {
        if (status.isFatal()) return;
        log_.push_back(hexCall("prim.dir", mask, lineUse));
    }
    // Leaves no trace in the log, so a test cannot tell from the log whether this was called.
    void applyLineStates(const nQXVEXOP100::tLineStateRecord*, bool, tStatus2&) override {}
    void setSampleWidth(std::uint32_t width, std::uint32_t lane, std::uint32_t lineUse, tStatus2& status) override {
        if (status.isFatal()) return;
        // The line use follows the closing bracket in decimal with no separator: width 8, lane 0,
        // line use 1 gives "prim.width(0x8,0)1".
        log_.push_back(hexCall("prim.width", width, lane) + std::to_string(lineUse));
        // The entry is logged before the failure is set, so a call made to fail still shows in the
        // log. Zero or a positive value leaves the status alone.
        if (failSampleWidth < 0) status.code = failSampleWidth;
    }
    void selectFullWidthOutput(tStatus2&) override {}
    void captureInputs(tStatus2& status) override {
        if (status.isFatal()) return;
        log_.push_back("prim.capture");
    }

    // Set to a negative status code to make setSampleWidth report it on each call that arrives
    // without a fatal status.
    std::int32_t failSampleWidth = 0;

private:
    tCallLog& log_;
};

// Logs "redir.read", "redir.write", "redir.dir" with their arguments.
class tRecordingRedirector : public nQXVEXOP100::iImmedDigWriteRedirector {
public:
    explicit tRecordingRedirector(tCallLog& log) : log_(log) {}

    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override {
        if (status.isFatal()) return false;
        // Answers 0 whatever the mask, so a nonzero level read back cannot have come from the
        // redirector.
        log_.push_back(hexCall("redir.read", mask, 0));
        *value = 0;
        return true;
    }
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override {
        if (status.isFatal()) return false;
        log_.push_back(hexCall("redir.write", mask, value));
        return true;
    }
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override {
        if (status.isFatal()) return;
        log_.push_back(hexCall("redir.dir", mask, lineUse));
    }
    void reserved5() override {}

private:
    tCallLog& log_;
};

class tImmedDigFixture : public tLeakCheckedTest {
protected:
    using tPortPool =
        nQXVEXOR100::tGenericResourcePoolExtStrategy<nQXVEXOP100::iKDX3ImmedDigPrim,
                                                     nQXGYB000::tStaticDigitalMaskedReservationStrategy>;
    using tRedirectorPool = nQXVEXOR100::tInfiniteResourcePool<nQXVEXOP100::iImmedDigWriteRedirector*>;

    // Static, so that lambdas without a capture can call it from a test body.
    static nQXVUX100::tGUID deviceGUID() {
        const std::uint8_t bytes[16] = {0x28, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        return nQXVUX100::tGUID(bytes);
    }
    // The code the constructor hands back is dropped, so a failure to build the identifier is not
    // reported from here.
    static nQXVEN100::tGeneralIdentifier identifierOf(const char* name, std::uint32_t number = 0) {
        std::int32_t code = 0;
        return nQXVEN100::tGeneralIdentifier(deviceGUID(), name, number, code);
    }

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        tStatus2 s;
        qxbench::libraryResourceManager().registerResource(identifierOf("KDX3ImmedDigPrim"), &portPool, s);
        qxbench::libraryResourceManager().registerResource(identifierOf(nQXWOF100::kImmedDigPrimName), &libraryPool,
                                                           s);
        // The flag is read here once, so a derived fixture has to clear it before this runs, for
        // instance in its constructor.
        if (withRedirector)
            qxbench::libraryResourceManager().registerResource(identifierOf("ImmedDigWriteRedirector"),
                                                               &redirectorPool, s);
        ASSERT_EQ(reportOf(s), kClean);
    }
    void TearDown() override {
        tStatus2 s;
        // The manager was given the addresses of pools that are members of this fixture, so they
        // are taken out before the fixture is destroyed. All three names are tried even when no
        // redirector was registered, and the status is not checked.
        for (const char* name : {"KDX3ImmedDigPrim", nQXWOF100::kImmedDigPrimName, "ImmedDigWriteRedirector"})
            qxbench::libraryResourceManager().unregisterResource(identifierOf(name), s, 0);
        tLeakCheckedTest::TearDown();
    }

    // Initialised with a line mask, for the device's resource of the name, with the rest of the line
    // configuration.
    void prepare(nQXWOF110::tImmedDigSup& supervisor, const char* resource, std::uint32_t lineMask,
                 const nQXWOF110::tImmedDigSup::tLineConfiguration& lines) {
        // Every supervisor prepared in a test is given the same settings object, so a second call
        // rewrites the mask in the object the first one was handed.
        settings.setLineMask(lineMask);
        tStatus2 s;
        supervisor.initialize(&settings, &owner, s);
        // A failure here leaves only this helper: the identifier and line configuration stay unset
        // and the calling test carries on.
        ASSERT_EQ(reportOf(s), kClean);
        supervisor.setIdentifier(identifierOf(resource));
        supervisor.setLineConfiguration(lines);
    }

    // Declaration order matters from here down: the log precedes the two recorders that keep a
    // reference to it, and the primitive, redirector and strategy precede the pools built on their
    // addresses. Destruction runs the other way round.
    tCallLog log;
    tRecordingPortPrimitive primitive{log};
    tRecordingRedirector redirector{log};
    tStatus2 strategyStatus;
    nQXGYB000::tStaticDigitalMaskedReservationStrategy strategy{deviceGUID(), 0, 32, 1, 0, 0, strategyStatus};
    tPortPool portPool{&primitive, &strategy, nullptr};
    // Built on the same strategy object as portPool, so lines taken through either pool count
    // against both.
    nQXWOF100::tImmedDigResourcePool libraryPool{&primitive, &strategy};
    tRedirectorPool redirectorPool{&redirector};
    bool withRedirector = true;
    tRecordingOwner owner;
    nQXVEXOR100::tKDX3CDIOImmedDigSettings settings;
};

}  // namespace qxtest
