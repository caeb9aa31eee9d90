// In the browser an address opens in a new tab, cut off from the game's page. With noopener the
// browser tells nothing back (not even a blocked pop-up), so asking is all there is to it.
#include "host/UrlOpener.h"
#include "util/Log.h"

#include <emscripten.h>

bool UrlOpener::open(const std::string& url) const {
    if (!isOpenable(url)) {
        Log::warn("host", "refused to open an address that is not a plain web address");
        return false;
    }
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
    return true;
}
