/*
 * Stands in for a game service by storing commands and playing back scripted answers, reactions
 * and host texts. One mutex guards all state, but reactions and the sink are copied out and run
 * after it is released, so they can call back into this object. Command names are lower-cased both
 * when stored as answer keys and when looked up.
 */
#include "host/RecordingGameService.h"

#include <json/writer.h>

namespace {
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}
std::string cmdOf(const Json::Value& command) {
    // A command that is not an object reads as null here and so has the empty name, instead of
    // failing on the member access.
    const Json::Value& cmd = command.isObject() ? command["cmd"] : Json::Value::nullSingleton();
    return cmd.isString() ? lower(cmd.asString()) : std::string();
}
} // namespace

void RecordingGameService::setHostTextSink(HostTextSink sink) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sink = std::move(sink);
}

std::string RecordingGameService::handleCommand(const Json::Value& command) {
    Reaction reaction;
    std::string answer;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Recorded before the reaction runs, so the reaction already finds this command in
        // commands(). The answer is fetched early as well: a script changed by the reaction
        // applies from the next command on.
        m_commands.push_back(command);
        reaction = m_reaction;
        const auto it = m_answers.find(cmdOf(command));
        if (it != m_answers.end()) answer = it->second;
    }
    if (reaction) reaction(command);
    return answer;
}

void RecordingGameService::answer(const std::string& cmd, std::string answer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers[lower(cmd)] = std::move(answer);
}

void RecordingGameService::react(Reaction reaction) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_reaction = std::move(reaction);
}

bool RecordingGameService::deliver(const std::string& hostText) {
    HostTextSink sink;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // std::mutex is not recursive, so calling the sink under the lock would deadlock if it led
        // back to handleCommand or deliver.
        sink = m_sink;
    }
    if (!sink) return false;
    sink(hostText);
    return true;
}

bool RecordingGameService::deliver(const std::string& cmd, const std::string& code,
                                   const std::string& message) {
    Json::Value text(Json::objectValue);
    text["cmd"] = cmd;
    text["ret_code"] = code;
    text["rmsg"] = message;
    return deliver(Json::FastWriter().write(text));
}

std::vector<Json::Value> RecordingGameService::commands() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_commands;
}

std::vector<Json::Value> RecordingGameService::commandsOf(const std::string& cmd) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<Json::Value> out;
    for (const auto& c : m_commands)
        if (cmdOf(c) == lower(cmd)) out.push_back(c);
    return out;
}

std::vector<std::string> RecordingGameService::sentMessages() const {
    std::vector<std::string> out;
    // commandsOf takes the lock itself, so this method must not hold it. Its matches are all
    // objects, which makes the member access below valid.
    for (const auto& c : commandsOf("sndmsg")) {
        const Json::Value& m = c["rmsg"];
        // A missing or non-text "rmsg" becomes an empty string, keeping one entry per command.
        out.push_back(m.isString() ? m.asString() : std::string());
    }
    return out;
}

void RecordingGameService::clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Forgets the recorded commands only; sink, reaction and scripted answers stay in force.
    m_commands.clear();
}
