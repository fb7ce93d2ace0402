// A watchdog observer that writes what it is told into a log shared with other observers, so that a
// test sees the order in which the watchdog's handler and strategy told them: "<name> expired",
// "<name> cleared", "<name> masks <action> <drive>" (hexadecimal). It keeps the last masks too.
#pragma once

#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogObserver.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qxtest {

class tRecordingWatchdogObserver : public nQXVEXOP100::iKDX3WatchdogObserver {
public:
    tRecordingWatchdogObserver(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    void onWatchdogExpired(tStatus2&) override { log_.push_back(name_ + " expired"); }
    void onWatchdogExpirationCleared(tStatus2&) override { log_.push_back(name_ + " cleared"); }
    void setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask, tStatus2&) override {
        action = actionMask;
        drive = driveMask;
        log_.push_back(masksEntry(name_, actionMask, driveMask));
    }

    static std::string masksEntry(const std::string& name, std::uint32_t actionMask, std::uint32_t driveMask) {
        char text[64];
        std::snprintf(text, sizeof text, " masks %X %X", actionMask, driveMask);
        return name + text;
    }

    std::uint32_t action = 0;
    std::uint32_t drive = 0;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

}  // namespace qxtest
