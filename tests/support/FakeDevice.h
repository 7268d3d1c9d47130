#pragma once
// A cabinet played from a script: the test sets what each request answers and
// reads back which requests were made, in order.

#include "cabinet/Device.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rmk40::test {

class FakeDevice final : public Device {
public:
    // The status text; positions past its end keep the marks of the last one,
    // as in the library's buffer. An empty text is an unanswered query.
    void SetStatus(const std::string& text)
    {
        // Longer text is cut to leave room for the terminator. In a large enough buffer, "AB" set
        // after "XYZW" leaves A, B, the terminator and the old W.
        for (std::size_t i = 0; i < text.size() && i + 1 < marks_.size(); ++i)
            marks_[i] = text[i];
        marks_[std::min(text.size(), marks_.size() - 1)] = '\0';
    }

    bool Open(int portIndex) override
    {
        Log("Open " + std::to_string(portIndex));
        return opens;
    }
    void Close() override { Log("Close"); }

    Answer<std::string> Identity(IdentityField field) override
    {
        Log("Identity");
        return identity[field];
    }
    AlarmStatus ReadAlarmStatus() override
    {
        Log("Status");
        if (!nextStatuses.empty()) {
            SetStatus(nextStatuses.front());
            nextStatuses.pop_front();
        }
        queried_ = marks_;
        return AlarmStatus::FromBuffer(marks_.data());
    }
    Answer<int> Temperature() override
    {
        Log("Temperature");
        return temperature;
    }
    Answer<int> Humidity() override
    {
        Log("Humidity");
        return humidity;
    }
    Answer<int> Phase(int phaseIndex) override
    {
        Log("Phase " + std::to_string(phaseIndex));
        return phases.at(static_cast<std::size_t>(phaseIndex));
    }
    bool OutputOn(Output output) override
    {
        Log("Output " + std::to_string(static_cast<int>(output)));
        return outputs[output];
    }
    Answer<int> ReadThreshold(Threshold which) override
    {
        Log("Threshold " + std::to_string(static_cast<int>(which)));
        return thresholds[which];
    }
    Answer<int> SetThreshold(Threshold which, int index) override
    {
        Log("SetThreshold " + std::to_string(static_cast<int>(which)) + " " + std::to_string(index));
        BeforeWrite();
        if (!acknowledges)
            return NoAnswer;
        thresholds[which] = index;
        return index;
    }
    Answer<bool> ToggleOutput(Output output) override
    {
        Log("Toggle " + std::to_string(static_cast<int>(output)));
        BeforeWrite();
        if (!acknowledges)
            return NoAnswer;
        return forced[output] = !forced[output];
    }
    // As the library: the name of an input its last status query marked
    // absent is answered without a request (the test scripts the library's
    // not-in-use text in names, if it wants one).
    Answer<std::string> ReadName(NamedInput input) override
    {
        if (queried_[static_cast<std::size_t>(StatusSourceOf(input).Position)] == 'X')
            return names[input];
        Log("ReadName " + std::to_string(static_cast<int>(input)));
        return names[input];
    }
    Answer<std::string> WriteName(NamedInput input, std::string_view name) override
    {
        Log("WriteName " + std::to_string(static_cast<int>(input)));
        if (name.empty())
            return names[input];
        BeforeWrite();
        return names[input] = std::string(name);
    }

    // Takes the requests made so far.
    std::vector<std::string> TakeRequests() { return std::exchange(requests_, {}); }

    bool opens = true;
    bool acknowledges = true;  // the threshold and output writes
    // Runs as a write begins, on the thread that writes:
    // a test holds the write there.
    std::function<void()> beforeWrite;
    // Texts for the next status queries, one each, as SetStatus takes them.
    std::deque<std::string> nextStatuses;
    std::map<IdentityField, Answer<std::string>> identity;
    Answer<int> temperature;
    Answer<int> humidity;
    std::array<Answer<int>, 3> phases;
    std::map<Output, bool> outputs;
    std::map<Output, bool> forced;
    std::map<Threshold, Answer<int>> thresholds;
    std::map<NamedInput, Answer<std::string>> names;

private:
    void BeforeWrite()
    {
        if (beforeWrite)
            beforeWrite();
    }
    void Log(std::string request) { requests_.push_back(std::move(request)); }

    StatusMarks marks_ {};
    StatusMarks queried_ {};  // the marks the last status query answered
    std::vector<std::string> requests_;
};

}  // namespace rmk40::test
