#pragma once
// The persistent key-value settings store: small device-local preferences and counters.
// Setters change the value at once for every getter; flush() commits everything changed since
// the last flush in one SQLite transaction, so the value survives the process being killed
// right afterwards. Safe to call from any thread (host callbacks write settings too).
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;

namespace engine {

class SettingsStore {
public:
    // Opens "settings.db" in FileUtils' writable directory on first use.
    static SettingsStore* getInstance();
    // Flushes and closes; the next getInstance() opens the database again.
    static void destroyInstance();

    // A store on an explicit database file (tests, tools). An empty path keeps values in memory.
    explicit SettingsStore(const std::string& dbPath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The stored value, or `fallback` when the key was never written or holds something that
    // does not read as the asked type.
    bool getBool(const std::string& key, bool fallback) const;
    int getInt(const std::string& key, int fallback) const;
    std::string getText(const std::string& key, const std::string& fallback) const;
    bool has(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setText(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    // Makes every change so far durable. False when the database could not be written; the
    // changes stay pending and the next flush tries again.
    bool flush();
    // While held, a flush waits: the changes stay pending (and readable) and releaseFlushes()
    // commits them in one transaction. A start holds them until its first picture is up, so
    // the few settings it writes cost one durable commit after it, not several before.
    void holdFlushes();
    bool releaseFlushes();

    // False when the store could not open its file and keeps values in memory only.
    bool isPersistent() const { return m_db != nullptr; }
    const std::string& getPath() const { return m_path; }

    static constexpr const char* kFileName = "settings.db";

private:
    using Stored = std::variant<int64_t, std::string>;
    void open();
    int openFile(); // an SQLite result code, or kForeignFile
    // Not ours to use as it is (a link, another table layout): moved aside like a damaged file.
    static constexpr int kForeignFile = -1;
    int loadAll();
    void set(const std::string& key, Stored value);

    std::string m_path;
    sqlite3* m_db = nullptr;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Stored> m_values;
    std::unordered_map<std::string, std::optional<Stored>> m_pending; // nullopt: removed
    bool m_held = false;
};

} // namespace engine
