#include "host/AnalyticsLog.h"

#include <json/value.h>
#include <json/writer.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string oneLine(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // Empty indentation keeps the object on one line, so the added newline ends the record.
    builder["indentation"] = "";
    return Json::writeString(builder, value) + "\n";
}
} // namespace

AnalyticsLog::AnalyticsLog(std::string directory) : m_directory(std::move(directory)) {
    // An empty directory stays empty, because append takes that as the sign to write nothing.
    if (!m_directory.empty() && m_directory.back() != '/') m_directory.push_back('/');
}

std::string AnalyticsLog::path() const {
    return m_directory + kFileName;
}

bool AnalyticsLog::event(const std::string& screen, const std::string& area, const std::string& action,
                         const std::string& label, int64_t count) {
    Json::Value line(Json::objectValue);
    line["time"] = Json::Int64(nowMs());
    line["kind"] = "event";
    line["screen"] = screen;
    line["area"] = area;
    line["action"] = action;
    line["label"] = label;
    line["count"] = Json::Int64(count);
    return append(oneLine(line));
}

bool AnalyticsLog::screen(const std::string& name) {
    Json::Value line(Json::objectValue);
    line["time"] = Json::Int64(nowMs());
    line["kind"] = "screen";
    line["screen"] = name;
    return append(oneLine(line));
}

bool AnalyticsLog::append(const std::string& line) {
    if (m_directory.empty())
        return false; // no writable directory: better nothing than a file wherever we were started
    const std::string file = path();
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) + line.size() > kMaxBytes)
        std::rename(file.c_str(), (file + ".1").c_str());
    // A link planted in the data folder is not followed: the lines would land in its target.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // One write per line, so lines from one process never interleave.
    const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
    return written == static_cast<ssize_t>(line.size());
}
