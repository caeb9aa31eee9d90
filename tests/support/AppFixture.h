#pragma once
// A started application core on a fresh headless Director, a fresh writable folder (settings,
// save file) and the committed assets, with a recording host answering the device questions.
#include "app/AppManager.h"
#include "host/RecordingHost.h"
#include "support/HeadlessFixture.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace testsupport {

class AppFixture : public HeadlessFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the core (once); the host answers `language` and `country`.
    AppManager* start(const std::string& language = "en_US", const std::string& country = "us");
    std::string writable(const std::string& name) const { return dir.file(name); }

    TempDir dir;
    std::unique_ptr<RecordingHost> host;
};

} // namespace testsupport
