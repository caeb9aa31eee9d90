/*
 * Creates a uniquely named folder under the system's temporary path and deletes it on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velumi-test-XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir() {
    // Removal errors land in ec instead of being thrown.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace testsupport
