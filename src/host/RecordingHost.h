#pragma once
// A host for tests: it registers the game's operations, records every call with its arguments
// and answers from a script (a fixed answer per operation and/or a queue of one-shot answers).
#include "host/HostOps.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class RecordingHost {
public:
    struct Call {
        std::string classPath;
        std::string name;
        std::string signature;
        HostOps::Args args;
    };

    explicit RecordingHost(HostOps& ops = HostOps::getInstance());
    // Removes the operations it registered.
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // Registers every operation of HostOps::operations(), or only those named.
    void install();
    void install(const std::vector<std::string>& names);

    // Every later call of `name` answers `value` (unless a queued answer is waiting).
    void answer(const std::string& name, HostValue value);
    // The next call of `name` answers `value`; queued answers are used in order.
    void queueAnswer(const std::string& name, HostValue value);

    std::vector<Call> calls() const;
    std::vector<Call> callsOf(const std::string& name) const;
    void clearCalls();

private:
    void installOne(const HostOps::OpName& entry);
    HostValue onCall(const HostOps::OpName& entry, const HostOps::Args& args);

    HostOps& m_ops;
    std::vector<HostOps::OpName> m_installed;
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::map<std::string, HostValue> m_answers;
    std::map<std::string, std::deque<HostValue>> m_queued;
};
