// A trace destination that keeps every line it is given, for the trace tests.
#pragma once

#include "qxadub/protons/trace/iTraceDestination.h"

#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

class tCaptureTraceDestination : public nQXVEXOR100::nQXADUB000::iTraceDestination {
public:
    // The defaulted comparison lets a test compare a whole list of captured lines at once.
    struct tLine {
        std::string text;
        bool endOfLine;
        bool operator==(const tLine&) const = default;
    };

    // accepts is the answer that activate() gives, so a test can play a destination that refuses.
    explicit tCaptureTraceDestination(std::string name = "capture", bool accepts = true)
        : name_(std::move(name)), accepts_(accepts) {}

    void writeLine(const char* text, bool endOfLine) override {
        // The text is copied under the lock, so several threads may write and the caller's buffer
        // need not outlive the call.
        std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back({text, endOfLine});
    }
    void write(const char* text, std::uint64_t length) override {
        // The bounded copy supplies the terminator that writeLine needs; a zero inside the range
        // cuts the captured text there.
        writeLine(std::string(text, length).c_str(), false);
    }
    void flush() override {}
    void describe(char* buffer, std::uint64_t size, std::uint64_t& length) const override {
        if (size != 0) buffer[0] = '\0';
        // Counts the terminator of the empty description, even when size is 0 and nothing is
        // written.
        length = 1;
    }
    bool activate() override {
        // Refused activations count too.
        ++activations;
        return accepts_;
    }
    void deactivate() override { ++deactivations; }
    const char* name() const override { return name_.c_str(); }

    // The lines so far; taking them empties the capture.
    std::vector<tLine> take() {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<tLine> out;
        out.swap(lines_);
        return out;
    }
    // Everything so far as one text.
    std::string takeText() {
        // Empties the capture through take(); the endOfLine marks are dropped and no line breaks
        // are added.
        std::string text;
        for (const auto& line : take()) text += line.text;
        return text;
    }

    int activations = 0;
    int deactivations = 0;

private:
    std::mutex lock_;
    std::vector<tLine> lines_;
    std::string name_;
    bool accepts_;
};

}  // namespace qxtest
