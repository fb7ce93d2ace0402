// A primitive with the six control operations that writes each call into a shared log as a letter
// and its name ("c1" commit of primitive 1; a arm, s start, t stop, d disarm, u uncommit) and fails
// the operations it is told to, with the code it is given.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qxtest {

using tCallLog = std::vector<std::string>;

class tRecordingPrimitive {
public:
    tRecordingPrimitive(tCallLog& log, std::string name) : log_(&log), name_(std::move(name)) {}

    // The operation (by its letter) fails from now on with the code.
    void failOn(char operation, std::int32_t code = -7001) { failures_[operation] = code; }

    void commit(nQXHLOG100::tStatus2& status) { record('c', status); }
    void arm(nQXHLOG100::tStatus2& status) { record('a', status); }
    void start(nQXHLOG100::tStatus2& status) { record('s', status); }
    void stop(nQXHLOG100::tStatus2& status) { record('t', status); }
    void disarm(nQXHLOG100::tStatus2& status) { record('d', status); }
    void uncommit(nQXHLOG100::tStatus2& status) { record('u', status); }

private:
    void record(char operation, nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        log_->push_back(operation + name_);
        if (const auto failure = failures_.find(operation); failure != failures_.end())
            status.setCode(failure->second, "qxtest", "tRecordingPrimitive", 1);
    }

    tCallLog* log_;
    std::string name_;
    std::map<char, std::int32_t> failures_;
};

}  // namespace qxtest
