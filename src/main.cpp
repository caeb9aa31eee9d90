// The game program: reads the command line and hands over to the application object.
#include "StartScreens.h"
#include "app/DataCheck.h"
#include "app/GameApp.h"
#include "app/GameOptions.h"
#include "engine/platform/FileUtils.h"

#include <cstdio>

// Exit codes: 2 for a command line that cannot be used, 1 for a failed data check, 0 for help,
// version and a passed check; otherwise whatever runProgram returns.
int main(int argc, char** argv) {
    auto parsed = GameOptions::parse(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    for (const auto& warning : parsed.warnings)
        std::fprintf(stderr, "%s\n", warning.c_str());
    const GameOptions& options = parsed.options;
    // Help wins over version, and both win over the data check, when several are asked for
    // together.
    if (options.help) {
        std::fputs(GameOptions::usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("velumi %s\n", GameOptions::kVersion);
        return 0;
    }
    if (options.checkData) {
        // The root has to be set before the check runs; an empty assetDir leaves it as it was.
        if (!options.assetDir.empty()) engine::FileUtils::getInstance()->setAssetRoot(options.assetDir);
        const auto faults = DataCheck::run();
        for (const auto& fault : faults)
            std::fprintf(stderr, "velumi: data check: %s\n", fault.c_str());
        if (faults.empty())
            std::printf("velumi: data check passed (%s)\n",
                        engine::FileUtils::getInstance()->getAssetRoot().c_str());
        return faults.empty() ? 0 : 1;
    }
    GameApp app(options, gameFirstScreens());
    return app.runProgram();
}
