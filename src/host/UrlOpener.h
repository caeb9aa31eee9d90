#pragma once
// Opens a web address in the player's browser through the desktop's opener program, started
// directly with an argument vector (never through a shell). Only http and https addresses of
// plain printable characters are passed on, so an address can never become an option or a
// local file for the opener.
#include <string>

class UrlOpener {
public:
    static constexpr size_t kMaxUrlBytes = 4096;

    explicit UrlOpener(std::string program = "xdg-open");

    static bool isOpenable(const std::string& url);

    // False when the address is refused or the program cannot be started. The program is
    // reaped in the background; its outcome is not waited for.
    bool open(const std::string& url) const;

private:
    std::string m_program;
};
