/*
 * Opens libcurl at run time and fills a table of its functions, so callers go through the pointers
 * in CurlLibrary instead of linking to it. The first get() runs load once, which opens the
 * library, looks up each name and then initialises libcurl. Later calls return the same table, or
 * null if that one attempt failed.
 */
#include "engine/platform/CurlLibrary.h"

#include "util/Log.h"

#include <dlfcn.h>
#include <mutex>

namespace engine {

namespace {

// F is deduced from the field passed as `out`, so the address takes the type declared in the
// header; dlsym itself checks no signature.
template <typename F> bool resolve(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    if (!out) Log::warn("HttpClient", "libcurl has no %s", name);
    return out != nullptr;
}

bool load(CurlLibrary& c) {
    // The soname of the library the build was made against; a different major version would
    // not match the header's structures.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        Log::warn("HttpClient", "cannot open libcurl (%s); requests will fail", dlerror());
        return false;
    }
    // The chain stops at the first missing name, so the log shows one even if several are absent.
    const bool all =
        resolve(lib, "curl_global_init", c.global_init) && resolve(lib, "curl_easy_init", c.easy_init) &&
        resolve(lib, "curl_easy_cleanup", c.easy_cleanup) &&
        resolve(lib, "curl_easy_setopt", c.easy_setopt) &&
        resolve(lib, "curl_easy_getinfo", c.easy_getinfo) &&
        resolve(lib, "curl_easy_strerror", c.easy_strerror) &&
        resolve(lib, "curl_slist_append", c.slist_append) &&
        resolve(lib, "curl_slist_free_all", c.slist_free_all) &&
        resolve(lib, "curl_multi_init", c.multi_init) &&
        resolve(lib, "curl_multi_cleanup", c.multi_cleanup) &&
        resolve(lib, "curl_multi_add_handle", c.multi_add_handle) &&
        resolve(lib, "curl_multi_remove_handle", c.multi_remove_handle) &&
        resolve(lib, "curl_multi_perform", c.multi_perform) &&
        resolve(lib, "curl_multi_info_read", c.multi_info_read) &&
        resolve(lib, "curl_multi_poll", c.multi_poll) && resolve(lib, "curl_multi_wakeup", c.multi_wakeup);
    // global_init may be called only when every lookup succeeded. After dlclose the pointers
    // already filled in are stale, and s_ok staying false keeps the table from callers.
    if (!all || c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(lib);
        return false;
    }
    return true; // kept open for the life of the process, as a linked library would be
}

} // namespace

const CurlLibrary* CurlLibrary::get() {
    static CurlLibrary s_lib{};
    static bool s_ok = false;
    static std::once_flag s_once;
    // Threads arriving together wait here until load has finished, so s_ok and s_lib are settled
    // when read. A failure is not tried again.
    std::call_once(s_once, [] { s_ok = load(s_lib); });
    return s_ok ? &s_lib : nullptr;
}

} // namespace engine
