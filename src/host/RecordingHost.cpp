/*
 * Puts a lambda into HostOps for each selected operation; each lambda leads to onCall, which logs
 * the call and then picks its answer. A queued answer goes first, then the fixed one, then the
 * empty value of the signature's result type. Answers are keyed by operation name alone, so
 * entries that share a name share a script. One mutex guards the log and both scripts, so calls
 * may come from other threads than the one that reads them.
 */
#include "host/RecordingHost.h"

#include <algorithm>

namespace {
// The answer of an unscripted call: the empty value of the signature's result type.
HostValue emptyAnswer(const char* signature) {
    switch (HostSignature::parse(signature)->result()) {
    case HostType::Bool:
        return false;
    case HostType::Int:
        return int32_t{0};
    case HostType::Long:
        return int64_t{0};
    case HostType::String:
        return std::string();
    case HostType::Void:
        break;
    }
    return std::monostate{};
}
} // namespace

RecordingHost::RecordingHost(HostOps& ops) : m_ops(ops) {}

// The registered lambdas hold this, so they must be out of m_ops before the members they use are
// destroyed.
RecordingHost::~RecordingHost() {
    for (const auto& entry : m_installed)
        m_ops.unregisterOp(entry.classPath, entry.name, entry.signature);
}

void RecordingHost::install() {
    for (const auto& entry : HostOps::operations())
        installOne(entry);
}

void RecordingHost::install(const std::vector<std::string>& names) {
    for (const auto& entry : HostOps::operations()) {
        if (std::find(names.begin(), names.end(), entry.name) != names.end()) installOne(entry);
    }
}

void RecordingHost::installOne(const HostOps::OpName& entry) {
    // The lambda keeps its own copy of entry and does not lean on the caller's reference.
    m_ops.registerOp(entry.classPath, entry.name, entry.signature,
                     [this, entry](const HostOps::Args& args) { return onCall(entry, args); });
    m_installed.push_back(entry);
}

void RecordingHost::answer(const std::string& name, HostValue value) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers[name] = std::move(value);
}

void RecordingHost::queueAnswer(const std::string& name, HostValue value) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_queued[name].push_back(std::move(value));
}

std::vector<RecordingHost::Call> RecordingHost::calls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

std::vector<RecordingHost::Call> RecordingHost::callsOf(const std::string& name) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<Call> out;
    for (const auto& call : m_calls) {
        if (call.name == name) out.push_back(call);
    }
    return out;
}

void RecordingHost::clearCalls() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.clear();
}

HostValue RecordingHost::onCall(const HostOps::OpName& entry, const HostOps::Args& args) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.push_back(Call{entry.classPath, entry.name, entry.signature, args});
    auto queued = m_queued.find(entry.name);
    // A used-up queue stays in the map, so finding the name is not enough: after two queued
    // answers the third call falls through to the fixed one.
    if (queued != m_queued.end() && !queued->second.empty()) {
        HostValue value = std::move(queued->second.front());
        queued->second.pop_front();
        return value;
    }
    auto fixed = m_answers.find(entry.name);
    if (fixed != m_answers.end()) return fixed->second;
    return emptyAnswer(entry.signature);
}
