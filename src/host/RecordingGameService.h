#pragma once
// A game service for tests: it records every command, answers from a script, reacts to commands
// as a test tells it (a reply host text at once, a relay to another game), and delivers host
// texts the test composes through the sink the desktop host installed.
#include "host/GameServiceClient.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class RecordingGameService : public GameServiceClient {
public:
    using Reaction = std::function<void(const Json::Value& command)>;

    void setHostTextSink(HostTextSink sink) override;
    std::string handleCommand(const Json::Value& command) override;

    // Later commands named `cmd` (any letter case) answer `answer`; unscripted ones answer "".
    void answer(const std::string& cmd, std::string answer);
    // Runs after each command is recorded, on the caller's thread.
    void react(Reaction reaction);

    // Hands a host text to the sink; false when no sink is installed.
    bool deliver(const std::string& hostText);
    // {"cmd": cmd, "ret_code": code, "rmsg": message} through the sink.
    bool deliver(const std::string& cmd, const std::string& code, const std::string& message);

    std::vector<Json::Value> commands() const;
    // The commands named `cmd` (any letter case), oldest first.
    std::vector<Json::Value> commandsOf(const std::string& cmd) const;
    // The "rmsg" texts of every "sndmsg", oldest first.
    std::vector<std::string> sentMessages() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    HostTextSink m_sink;
    Reaction m_reaction;
    std::map<std::string, std::string> m_answers;
    std::vector<Json::Value> m_commands;
};
