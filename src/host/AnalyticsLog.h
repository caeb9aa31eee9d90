#pragma once
// Analytics kept on the player's machine: one JSON object per line in a file of the writable
// directory. Nothing is ever sent anywhere. The file is rolled over to "<name>.1" when it
// grows past kMaxBytes so it cannot fill the disk.
#include <cstdint>
#include <string>

class AnalyticsLog {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr uint64_t kMaxBytes = 1024 * 1024;

    explicit AnalyticsLog(std::string directory);

    bool event(const std::string& screen, const std::string& area, const std::string& action,
               const std::string& label, int64_t count);
    bool screen(const std::string& name);

    std::string path() const;

private:
    bool append(const std::string& line);

    std::string m_directory;
};
