// Entries for the toolbox's composites and scopes that write each call into one shared log ("r1" for
// reserveResource of entry 1, "u1" releaseResource, "l1"/"x1" link/unlink, "lr1"/"ur1" linkResource/
// unlinkResource) and fail the operations a test names, with a code of their own.
#pragma once

#include "qxlowt/iLinker.h"
#include "qxlowt/iReserver.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qxtest {

using tCallLog = std::vector<std::string>;

// The code a failing entry reports: -1000 - its number, at "test" line 1.
inline std::int32_t codeOfEntry(int number) { return -1000 - number; }

class tRecordingEntry {
public:
    tRecordingEntry(int number, tCallLog& log) : number_(number), log_(log) {}
    // Operations ("r", "u", "l", "x", "lr", "ur") that fail.
    std::set<std::string> fails;

protected:
    void record(const char* operation, nQXHLOG100::tStatus2& status) {
        if (status.code < 0) return;
        log_.push_back(operation + std::to_string(number_));
        if (fails.count(operation) != 0) status.setCode(codeOfEntry(number_), "qxvexork", "test", 1);
    }

private:
    int number_;
    tCallLog& log_;
};

class tRecordingReserver : public nQXLOWT100::iReserver, public tRecordingEntry {
public:
    using tRecordingEntry::tRecordingEntry;
    void reserveResource(nQXHLOG100::tStatus2& status) override { record("r", status); }
    void releaseResource(nQXHLOG100::tStatus2& status) override { record("u", status); }
};

class tRecordingLinker : public nQXLOWT100::iLinker, public tRecordingEntry {
public:
    using tRecordingEntry::tRecordingEntry;
    void link(nQXVEN100::iPrimitiveSupervisorMap&, nQXHLOG100::tStatus2& status) override { record("l", status); }
    void linkResource(nQXHLOG100::tStatus2& status) override { record("lr", status); }
    void unlinkResource(nQXHLOG100::tStatus2& status) override { record("ur", status); }
    void unlink(nQXHLOG100::tStatus2& status) override { record("x", status); }
};

}  // namespace qxtest
