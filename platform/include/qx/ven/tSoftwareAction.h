// Resource library: the software events a primitive raises towards the framework through its event
// sink. An event is built on the stack, handed to the sink and destroyed; the sink copies what it
// keeps.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEN110 {

class tSoftwareAction {
public:
    enum tKind : std::uint32_t { kIsDone = 1, kStatus = 2 };

    tKind getKind() const { return kind_; }

protected:
    explicit tSoftwareAction(tKind kind) : kind_(kind) {}
    ~tSoftwareAction() = default;

private:
    tKind kind_;
};

// "The primitive is done": raised when a hardware-timed primitive stops. The status is not used; it
// is there for the library's form of the call.
class tSoftwareActionForIsDoneEvent : public tSoftwareAction {
public:
    explicit tSoftwareActionForIsDoneEvent(nQXHLOG100::tStatus2& status) : tSoftwareAction(kIsDone) {}
};

// "The primitive reports a status": raised with the status a primitive ended with (its code and
// description are the sink's to copy). The reported status must outlive the event.
class tSoftwareActionForStatusEvent : public tSoftwareAction {
public:
    tSoftwareActionForStatusEvent(const nQXHLOG100::tStatus2& reported, nQXHLOG100::tStatus2& status)
        : tSoftwareAction(kStatus), reported_(reported) {}

    const nQXHLOG100::tStatus2& getReportedStatus() const { return reported_; }

private:
    const nQXHLOG100::tStatus2& reported_;
};

}  // namespace nQXVEN110
