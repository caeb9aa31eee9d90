/*
 * Keeps a mutex-guarded table of host operations and runs them with their types checked on the way
 * in and out. Registration parses the signature once and stores it beside the function; a call
 * finds the entry, checks the arguments, runs the function and checks its answer. The typed
 * wrappers go through that one path and turn a missing result into their fallback. Since each call
 * looks its entry up afresh, a replaced operation takes effect from the next call.
 */
#include "host/HostOps.h"

#include "engine/app/Singletons.h"
#include "util/Log.h"

#include <cstdio>

namespace {
// Types must match exactly, with no widening: an int32_t given for a Long is refused, so callers
// pass int64_t there. The text limit covers arguments as well as answers, counted in bytes:
// 4,194,304 fit, one more does not.
bool fits(const HostValue& value, HostType type) {
    switch (type) {
    case HostType::Void:
        return std::holds_alternative<std::monostate>(value);
    case HostType::Bool:
        return std::holds_alternative<bool>(value);
    case HostType::Int:
        return std::holds_alternative<int32_t>(value);
    case HostType::Long:
        return std::holds_alternative<int64_t>(value);
    case HostType::String:
        return std::holds_alternative<std::string>(value) &&
               std::get<std::string>(value).size() <= HostOps::kMaxHostText;
    }
    return false;
}
} // namespace

HostOps& HostOps::getInstance() {
    static HostOps instance;
    // The static's initialiser runs once, so repeated calls add a single hook. The hook empties
    // the table but leaves the object in place, so references to it stay valid.
    static const bool reset = (engine::Singletons::add([] { HostOps::getInstance().clear(); }), true);
    (void)reset;
    return instance;
}

bool HostOps::registerOp(const std::string& classPath, const std::string& name, const std::string& signature,
                         Operation op) {
    auto sig = HostSignature::parse(signature);
    // An empty function is refused here because invoking it later would throw.
    if (!sig || !op) {
        Log::warn("host", "refused operation %s.%s with signature %s", classPath.c_str(), name.c_str(),
                  signature.c_str());
        return false;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    // The signature text is part of the key, so one name can hold several overloads, and a lookup
    // must spell the signature exactly as it was registered.
    m_ops[Key{classPath, name, signature}] = Entry{*sig, std::move(op)};
    return true;
}

// Removing an unknown key does nothing. A call that has already copied its entry still runs it, so
// whatever the operation captured must outlive such a call, even after this returns.
void HostOps::unregisterOp(const std::string& classPath, const std::string& name,
                           const std::string& signature) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_ops.erase(Key{classPath, name, signature});
}

void HostOps::clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_ops.clear();
}

bool HostOps::hasOp(const std::string& classPath, const std::string& name,
                    const std::string& signature) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_ops.count(Key{classPath, name, signature}) != 0;
}

std::optional<HostValue> HostOps::call(const std::string& classPath, const std::string& name,
                                       const std::string& signature, const Args& args) const {
    Entry entry;
    {
        // The operation runs outside the lock so that it may itself call or register operations.
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_ops.find(Key{classPath, name, signature});
        if (it == m_ops.end()) return std::nullopt;
        // Copied, not referenced: once the lock is released, the table's entry may be replaced or
        // erased, even by the operation itself. The mutex is not recursive, so running the
        // operation under it would block a nested call.
        entry = it->second;
    }
    const auto& params = entry.signature.params();
    // For "(ILjava/lang/String;)V" the caller must give an int32_t and then a std::string; one
    // argument too few or too many ends the call before the operation runs.
    if (args.size() != params.size()) return std::nullopt;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!fits(args[i], params[i])) return std::nullopt;
    }
    HostValue result = entry.op(args);
    // The operation has already run here, so a misfit answer is dropped but its side effects
    // remain. A void operation must return std::monostate.
    if (!fits(result, entry.signature.result())) return std::nullopt;
    return result;
}

void HostOps::callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                       const Args& args) const {
    // The result is discarded, so a missing operation passes silently.
    call(classPath, name, signature, args);
}

bool HostOps::callBool(const std::string& classPath, const std::string& name, const std::string& signature,
                       const Args& args) const {
    auto result = call(classPath, name, signature, args);
    // False can mean a real false or a failed call; use call to tell them apart. The type check
    // keeps std::get from throwing when the signature names another result type.
    return result && std::holds_alternative<bool>(*result) && std::get<bool>(*result);
}

int32_t HostOps::callInt(const std::string& classPath, const std::string& name, const std::string& signature,
                         const Args& args) const {
    auto result = call(classPath, name, signature, args);
    // A signature ending in "V" succeeds with std::monostate, which reads as 0 here.
    return result && std::holds_alternative<int32_t>(*result) ? std::get<int32_t>(*result) : 0;
}

std::string HostOps::callString(const std::string& classPath, const std::string& name,
                                const std::string& signature, const Args& args) const {
    auto result = call(classPath, name, signature, args);
    return result && std::holds_alternative<std::string>(*result) ? std::get<std::string>(*result)
                                                                  : std::string();
}

const std::vector<HostOps::OpName>& HostOps::operations() {
    // Listing an operation here does not register it, and call does not consult this table. The
    // members point at string literals, so a copied OpName stays usable without owning its text.
    static const std::vector<OpName> table = {
        {kJniMethods, "showAd", "(I)V"},
        {kJniMethods, "hideAd", "()V"},
        {kJniMethods, "showMidAd", "(I)I"},
        {kJniMethods, "hideMidAd", "()V"},
        {kJniMethods, "showFullAd", "()V"},
        {kJniMethods, "plusBtn_visible", "(ZZ)V"},
        {kJniMethods, "makeToast", "(Ljava/lang/String;)V"},
        {kJniMethods, "openUrl", "(Ljava/lang/String;)V"},
        {kJniMethods, "goMarketApp", "(ILjava/lang/String;)V"},
        {kJniMethods, "goGoogleKelvra", "()V"},
        {kJniMethods, "goKelvraYouTube", "()V"},
        {kJniMethods, "goshare", "(I)V"},
        {kJniMethods, "linkUnavailable", "(Ljava/lang/String;)Z"},
        {kJniMethods, "prefersReducedMotion", "()Z"},
        {kJniMethods, "sendTrackerInfo",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V"},
        {kJniMethods, "sendTrackerScreenInfo", "(Ljava/lang/String;)V"},
        {kJniMethods, "getCountry", "()Ljava/lang/String;"},
        {kJniMethods, "getLanguage", "()Ljava/lang/String;"},
        {kJniMethods, "getDeviceUuid", "()Ljava/lang/String;"},
        {kAppActivity, "kvPlayGameMessage", "(Ljava/lang/String;)Ljava/lang/String;"},
        {kAgreeManager, "agm_getLanguage", "()Ljava/lang/String;"},
        {kAgreeManager, "agm_getPackage", "()Ljava/lang/String;"},
        {kAgreeManager, "agm_openUrl", "(Ljava/lang/String;)V"},
        {kGdprManager, "gdpr_getCountry", "()Ljava/lang/String;"},
        {kGdprManager, "getConsentOn", "()Z"},
        {kGdprManager, "getConsentProcessEnd", "()Z"},
        {kGdprManager, "consentRequest", "()V"},
        {kGdprManager, "showPrivacyOptions", "()V"},
    };
    return table;
}
