#include "host/RecordingHost.h"

#include <algorithm>

namespace {
// The answer of an unscripted call: the empty value of the signature's result type.
HostValue emptyAnswer(const char* signature) {
    switch (HostSignature::parse(signature)->result()) {
    case HostType::Bool: return false;
    case HostType::Int: return int32_t{0};
    case HostType::Long: return int64_t{0};
    case HostType::String: return std::string();
    case HostType::Void: break;
    }
    return std::monostate{};
}
} // namespace

RecordingHost::RecordingHost(HostOps& ops) : m_ops(ops) {}

RecordingHost::~RecordingHost() {
    for (const auto& spec : m_installed)
        m_ops.unregisterOp(spec.classPath, spec.name, spec.signature);
}

void RecordingHost::install() {
    for (const auto& spec : HostOps::operations())
        installOne(spec);
}

void RecordingHost::install(const std::vector<std::string>& names) {
    for (const auto& spec : HostOps::operations()) {
        if (std::find(names.begin(), names.end(), spec.name) != names.end())
            installOne(spec);
    }
}

void RecordingHost::installOne(const HostOps::OpSpec& spec) {
    m_ops.registerOp(spec.classPath, spec.name, spec.signature,
                     [this, spec](const HostOps::Args& args) { return onCall(spec, args); });
    m_installed.push_back(spec);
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
        if (call.name == name)
            out.push_back(call);
    }
    return out;
}

void RecordingHost::clearCalls() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.clear();
}

HostValue RecordingHost::onCall(const HostOps::OpSpec& spec, const HostOps::Args& args) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.push_back(Call{spec.classPath, spec.name, spec.signature, args});
    auto queued = m_queued.find(spec.name);
    if (queued != m_queued.end() && !queued->second.empty()) {
        HostValue value = std::move(queued->second.front());
        queued->second.pop_front();
        return value;
    }
    auto fixed = m_answers.find(spec.name);
    if (fixed != m_answers.end())
        return fixed->second;
    return emptyAnswer(spec.signature);
}
