/*
 * Plays the part of the phone host on a desktop: it registers an operation for the host calls the
 * game makes and answers them from the command line, the environment and the settings store. Calls
 * arrive through HostOps by class path, name and signature, and events go back to the game through
 * the native callbacks. When a relay address is known, a network service and its overlay are
 * created as well, with the overlay referring to the service. The frame hooks, the overlay and the
 * registered operations all lead back to this object, so the destructor takes them down in a fixed
 * order.
 */
#include "host/DesktopHost.h"

#include "engine/app/Director.h"
#include "engine/base/FrameHooks.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "host/DesktopMotion.h"
#include "host/NativeMethods.h"
#include "util/JsonText.h"
#include "util/Log.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <random>
#include <unistd.h>

namespace {

std::string textArg(const HostOps::Args& args, size_t i) {
    // A missing argument or one of another type reads as empty text, so the operations need no
    // checks of their own. longArg does the same with 0.
    return i < args.size() && std::holds_alternative<std::string>(args[i]) ? std::get<std::string>(args[i])
                                                                           : std::string();
}

int64_t longArg(const HostOps::Args& args, size_t i) {
    return i < args.size() && std::holds_alternative<int64_t>(args[i]) ? std::get<int64_t>(args[i]) : 0;
}

bool isDeviceId(const std::string& id) {
    // The 8-4-4-4-12 text form: 32 hex digits, in either case, with dashes at 8, 13, 18 and 23.
    // The version and variant digits are not checked.
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

// Package names go into a web address: letters, digits, '.' and '_' only.
bool isPackageName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '.' && c != '_') return false;
    }
    return true;
}

// What this machine calls its user: the full name of the account when it has one, else the
// login name; what the name question offers at the first sign-in.
std::string systemUserName() {
    std::string name;
    if (const passwd* pw = ::getpwuid(::getuid())) {
        // The account field can hold further details after a comma: "Player One,Room 5" gives
        // "Player One". Without a comma, find returns npos and the whole text is kept.
        if (pw->pw_gecos) name = std::string(pw->pw_gecos).substr(0, std::string(pw->pw_gecos).find(','));
        if (!RelayGameService::cleanName(name) && pw->pw_name) name = pw->pw_name;
    }
    // Reached with an unusable name when the account has no entry or neither of its names passes
    // cleanName; the environment is the last source.
    if (!RelayGameService::cleanName(name))
        if (const char* user = std::getenv("USER")) name = user;
    const auto clean = RelayGameService::cleanName(name);
    return clean ? *clean : std::string();
}

std::string optionValue(const char* arg, const char* option, int& i, int argc, const char* const* argv,
                        bool& matched) {
    // Accepts "--lang=ko" and "--lang ko"; the second form moves i on, so the caller's loop does
    // not read the value as an option. Any other character after the option name is no match,
    // which keeps "--server-ca" from being taken for "--server". As the last argument, an option
    // matches with an empty value.
    const size_t n = std::strlen(option);
    matched = false;
    if (std::strncmp(arg, option, n) != 0) return {};
    if (arg[n] == '=') {
        matched = true;
        return arg + n + 1;
    }
    if (arg[n] == '\0') {
        matched = true;
        if (i + 1 < argc) return argv[++i];
    }
    return {};
}
} // namespace

DesktopHost::Config DesktopHost::Config::fromArgs(int argc, const char* const* argv) {
    Config config;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) continue;
        bool matched = false;
        std::string value;
        // The condition assigns first and then tests matched, not the value, because an option
        // given with empty text still counts as recognised.
        if (value = optionValue(arg, "--lang", i, argc, argv, matched); matched) {
            const DesktopLocale locale = DesktopLocale::parse(value);
            if (locale.language.empty())
                Log::warn("host", "--lang needs a language such as ko or pt_BR; ignored");
            else
                config.language = locale.language;
        } else if (value = optionValue(arg, "--country", i, argc, argv, matched); matched) {
            config.country = DesktopLocale::normaliseCountry(value);
            if (config.country.empty())
                Log::warn("host", "--country needs a region code such as kr; ignored");
        } else if (value = optionValue(arg, "--store-url", i, argc, argv, matched); matched) {
            config.storeUrl = value;
        } else if (value = optionValue(arg, "--maker-url", i, argc, argv, matched); matched) {
            config.makerUrl = value;
        } else if (value = optionValue(arg, "--channel-url", i, argc, argv, matched); matched) {
            config.channelUrl = value;
        } else if (value = optionValue(arg, "--share-url", i, argc, argv, matched); matched) {
            config.shareUrl = value;
        } else if (value = optionValue(arg, "--server", i, argc, argv, matched); matched) {
            // Checked here so that a mistyped address is reported and dropped, leaving
            // startNetworkService to use the stored one.
            if (RelayGameService::Address::parse(value))
                config.server = value;
            else
                std::fprintf(stderr, "host: --server needs HOST:PORT or tls://HOST:PORT; ignored\n");
        } else if (value = optionValue(arg, "--server-ca", i, argc, argv, matched); matched) {
            config.serverCa = value;
        } else if (value = optionValue(arg, "--name", i, argc, argv, matched); matched) {
            config.playerName = value.substr(0, 32);
        }
    }
    return config;
}

DesktopHost::DesktopHost(Config config, HostOps& ops)
    : m_config(std::move(config)), m_ops(ops), m_locale(DesktopLocale::fromEnvironment()),
      m_analytics(m_config.dataDir.empty() ? engine::FileUtils::getInstance()->getWritablePath()
                                           : m_config.dataDir),
      m_opener(m_config.opener) {
    // Language and country are replaced separately: with only --country given, the language still
    // comes from the environment.
    if (!m_config.language.empty()) m_locale.language = m_config.language;
    if (!m_config.country.empty()) m_locale.country = m_config.country;
}

DesktopHost::~DesktopHost() {
    // The order matters. The hook goes first because it updates the overlay, then the overlay
    // because it refers to the network service. The service is then detached from the game, and
    // only after that destroyed.
    if (m_overlayHook) engine::Director::removeFrameHook(m_overlayHook);
    m_overlay.reset();
    setGameService(nullptr);
    m_network.reset();
    detachWindow();
    if (m_toastHook) engine::Director::removeFrameHook(m_toastHook);
    // Cleared only while it is still this host's node, so an overlay that someone else has set
    // since is left in place.
    if (m_overlayRoot && engine::Director::getInstance()->getOverlayNode() == m_overlayRoot.get())
        engine::Director::getInstance()->setOverlayNode(nullptr);
    for (const auto& entry : m_installed)
        m_ops.unregisterOp(entry.classPath, entry.name, entry.signature);
}

void DesktopHost::add(const char* classPath, const char* name, const char* signature, HostOps::Operation op) {
    // Only accepted registrations are recorded, so the destructor never removes an operation that
    // this host failed to install.
    if (m_ops.registerOp(classPath, name, signature, std::move(op)))
        m_installed.push_back({classPath, name, signature});
}

void DesktopHost::install() {
    const auto nothing = [](const HostOps::Args&) { return HostValue{}; };
    const char* J = HostOps::kJniMethods;
    // No adverts on the desktop: the calls are accepted and do nothing.
    add(J, "showAd", "(I)V", nothing);
    add(J, "hideAd", "()V", nothing);
    add(J, "showMidAd", "(I)I", [](const HostOps::Args&) { return HostValue{int32_t{0}}; });
    add(J, "hideMidAd", "()V", nothing);
    add(J, "showFullAd", "()V", nothing);
    add(J, "plusBtn_visible", "(ZZ)V", [this](const HostOps::Args& a) {
        auto flag = [&](size_t i) {
            return i < a.size() && std::holds_alternative<bool>(a[i]) && std::get<bool>(a[i]);
        };
        // Either flag shows the buttons. The result is also kept in a member, because
        // startNetworkService may create the overlay later and must give it the same state.
        m_serviceButtons = flag(0) || flag(1);
        if (m_overlay) m_overlay->setButtonsVisible(m_serviceButtons);
        return HostValue{};
    });

    add(J, "makeToast", "(Ljava/lang/String;)V", [this](const HostOps::Args& a) {
        m_toasts.push(textArg(a, 0));
        return HostValue{};
    });
    add(J, "openUrl", "(Ljava/lang/String;)V", [this](const HostOps::Args& a) {
        open(textArg(a, 0));
        return HostValue{};
    });
    add(J, "goMarketApp", "(ILjava/lang/String;)V", [this](const HostOps::Args& a) {
        // The package is the second argument; the number before it is not used. A package name
        // that storeAddress rejects yields an empty address, and open ignores that.
        open(storeAddress(textArg(a, 1)));
        return HostValue{};
    });
    add(J, "goGoogleKelvra", "()V", [this](const HostOps::Args&) {
        open(m_config.makerUrl);
        return HostValue{};
    });
    add(J, "goKelvraYouTube", "()V", [this](const HostOps::Args&) {
        open(m_config.channelUrl);
        return HostValue{};
    });
    add(J, "goshare", "(I)V", [this](const HostOps::Args&) {
        open(m_config.shareUrl);
        return HostValue{};
    });
    add(J, "linkUnavailable", "(Ljava/lang/String;)Z", [this](const HostOps::Args& a) {
        const std::string which = textArg(a, 0);
        // Uses the same sources as the operations that open these pages, so the answer agrees with
        // what a click would do. An unknown name gets a non-empty text and so is not reported as
        // unavailable.
        const std::string target = which == "market"    ? storeAddress(HostOps::kGamePackage)
                                   : which == "maker"   ? m_config.makerUrl
                                   : which == "channel" ? m_config.channelUrl
                                   : which == "share"   ? m_config.shareUrl
                                                        : std::string("unknown: not ours to judge");
        return HostValue{target.empty()};
    });
    // Read once: the desktop's choice is a start-up fact, and the player's own option wins anyway.
    add(J, "prefersReducedMotion", "()Z",
        [reduced = DesktopMotion::prefersReducedMotion()](const HostOps::Args&) {
            return HostValue{reduced};
        });
    add(J, "sendTrackerInfo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
        [this](const HostOps::Args& a) {
            m_analytics.event(textArg(a, 0), textArg(a, 1), textArg(a, 2), textArg(a, 3), longArg(a, 4));
            return HostValue{};
        });
    add(J, "sendTrackerScreenInfo", "(Ljava/lang/String;)V", [this](const HostOps::Args& a) {
        m_analytics.screen(textArg(a, 0));
        return HostValue{};
    });
    // Shared by several classes' operations. The locale is read at the time of the call, not when
    // the operation is installed.
    const auto country = [this](const HostOps::Args&) { return HostValue{m_locale.country}; };
    const auto language = [this](const HostOps::Args&) { return HostValue{m_locale.language}; };
    add(J, "getCountry", "()Ljava/lang/String;", country);
    add(J, "getLanguage", "()Ljava/lang/String;", language);
    add(J, "getDeviceUuid", "()Ljava/lang/String;",
        [this](const HostOps::Args&) { return HostValue{deviceId()}; });

    const char* A = HostOps::kAgreeManager;
    add(A, "agm_getLanguage", "()Ljava/lang/String;", language);
    add(A, "agm_getPackage", "()Ljava/lang/String;",
        [](const HostOps::Args&) { return HostValue{std::string(HostOps::kGamePackage)}; });
    add(A, "agm_openUrl", "(Ljava/lang/String;)V", [this](const HostOps::Args& a) {
        open(textArg(a, 0));
        return HostValue{};
    });

    // There is no consent form on the desktop: the process is over before it starts.
    const char* G = HostOps::kGdprManager;
    add(G, "gdpr_getCountry", "()Ljava/lang/String;", country);
    add(G, "getConsentOn", "()Z", [](const HostOps::Args&) { return HostValue{false}; });
    add(G, "getConsentProcessEnd", "()Z", [](const HostOps::Args&) { return HostValue{true}; });
    add(G, "consentRequest", "()V", nothing);
    add(G, "showPrivacyOptions", "()V", nothing);

    // The relay, when one is named; otherwise online stays unavailable.
    if (!m_gameService) startNetworkService();
}

void DesktopHost::setGameService(GameServiceClient* client) {
    const char* A = HostOps::kAppActivity;
    const char* name = "kvPlayGameMessage";
    const char* signature = "(Ljava/lang/String;)Ljava/lang/String;";
    // The old client is disconnected in both directions before the new one is stored, as both use
    // the same operation name. The host keeps a plain pointer and does not own the client, so this
    // must be called with null before a client is destroyed.
    if (m_gameService) {
        m_gameService->setHostTextSink(nullptr);
        m_ops.unregisterOp(A, name, signature);
        // The record has to go along with the registration; add writes a fresh one for the next
        // client.
        std::erase_if(m_installed, [&](const HostOps::OpName& e) { return std::strcmp(e.name, name) == 0; });
    }
    m_gameService = client;
    if (!client) return;
    client->setHostTextSink([](const std::string& text) {
        // Through the native callback, which bounds the text and only queues it.
        Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd(text.c_str());
    });
    add(A, name, signature, [client](const HostOps::Args& a) {
        Json::Value command;
        // Text that is not a JSON object is answered with empty text and never reaches the client.
        if (!JsonText::parse(textArg(a, 0), command) || !command.isObject()) return HostValue{std::string()};
        return HostValue{client->handleCommand(command)};
    });
}

engine::Node* DesktopHost::overlayRoot() {
    if (!m_overlayRoot) m_overlayRoot = engine::Node::create();
    // Set on each call, not only at creation, so that calling this again puts the node back if the
    // director has lost it.
    engine::Director::getInstance()->setOverlayNode(m_overlayRoot.get());
    return m_overlayRoot.get();
}

void DesktopHost::attachToasts() {
    if (!m_toastView) {
        m_toastView = std::make_unique<ToastView>();
        // Toasts above the service overlay.
        overlayRoot()->addChild(m_toastView->node(), 10);
    }
    // On a repeated call the view and the hook already exist, and this line is what attaches the
    // root node again.
    overlayRoot();
    if (!m_toastHook) {
        m_toastHook = engine::Director::addFrameHook([this](float dt) {
            // The view changes only when update reports a change; between changes the hook just
            // keeps frames coming while a toast is up.
            if (m_toasts.update(dt)) m_toastView->show(m_toasts.current());
            if (m_toasts.current()) engine::FrameHooks::requestFrame(); // its time runs out in frames
        });
    }
}

std::string DesktopHost::storeAddress(const std::string& package) const {
    // An empty result means there is no page to open, and both the market operation and
    // linkUnavailable depend on that.
    if (m_config.storeUrl.empty() || !isPackageName(package)) return {};
    std::string url = m_config.storeUrl;
    const std::string placeholder = "{package}";
    // Replaces each occurrence and resumes the search behind the inserted name: "id={package}"
    // with the package "a.b" becomes "id=a.b".
    for (size_t pos = url.find(placeholder); pos != std::string::npos;
         pos = url.find(placeholder, pos + package.size()))
        url.replace(pos, placeholder.size(), package);
    return url;
}

void DesktopHost::open(const std::string& url) const {
    if (!url.empty()) m_opener.open(url);
}

std::string DesktopHost::makeDeviceId() {
    unsigned char bytes[16];
    // A non-zero result means the system gave no random bytes, and the standard library's source
    // fills the array instead.
    if (::getentropy(bytes, sizeof bytes) != 0) {
        std::random_device rd;
        for (auto& b : bytes)
            b = static_cast<unsigned char>(rd());
    }
    // The upper four bits are fixed and the lower four stay random: 0xa7 becomes 0x47, so the
    // third group starts with 4. Below, 0xff becomes 0xbf, so the fourth group starts with 8, 9, a
    // or b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // variant 1
    // 32 hex digits, four dashes and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

bool DesktopHost::startNetworkService() {
    auto* settings = engine::SettingsStore::getInstance();
    const std::string text =
        m_config.server.empty() ? settings->getText(RelayGameService::kServerKey, "") : m_config.server;
    const std::optional<RelayGameService::Address> address = RelayGameService::Address::parse(text);
    // Returns before anything is changed, so a service already running keeps going when no usable
    // address is found.
    if (!address) return false;
    RelayGameService::Options options;
    options.device = deviceId();
    options.caFile =
        m_config.serverCa.empty() ? settings->getText(RelayGameService::kCaFileKey, "") : m_config.serverCa;
    options.displayName = m_config.playerName;
    options.suggestedName = systemUserName();
    // The old overlay refers to the old service and has to be removed from the scene and destroyed
    // before that service is replaced below.
    if (m_overlay) {
        m_overlayRoot->removeChild(m_overlay->node());
        m_overlay.reset();
    }
    // Detaches the old client while it still exists; the assignment on the next line destroys it.
    setGameService(nullptr);
    m_network = std::make_unique<RelayGameService>(*address, *settings, options);
    setGameService(m_network.get());
    m_overlay = std::make_unique<ServiceOverlay>(*m_network, m_serviceTexts);
    m_overlay->setButtonsVisible(m_serviceButtons);
    overlayRoot()->addChild(m_overlay->node());
    // One hook serves every later overlay too: it looks at m_overlay in each frame instead of
    // holding on to a particular one.
    if (!m_overlayHook)
        m_overlayHook = engine::Director::addFrameHook([this](float) {
            if (m_overlay) m_overlay->update();
        });
    return true;
}

void DesktopHost::setServiceTexts(ServiceOverlay::TextLookup texts) {
    // Kept even without an overlay, for one created later and for the toast in onMuteKey.
    m_serviceTexts = std::move(texts);
    if (m_overlay) m_overlay->setTexts(m_serviceTexts);
}

std::string DesktopHost::deviceId() {
    auto* settings = engine::SettingsStore::getInstance();
    std::string id = settings->getText(kDeviceIdKey, "");
    // A missing or damaged id is replaced and flushed at once, so that later calls and starts get
    // the same one.
    if (!isDeviceId(id)) {
        id = makeDeviceId();
        settings->setText(kDeviceIdKey, id);
        settings->flush();
    }
    return id;
}

void DesktopHost::onMuteKey() {
    // A phone host silences its own audio output along with telling the game; here the running
    // music is paused and resumed the same way.
    const bool muting = engine::SettingsStore::getInstance()->getBool("snd_on", true);
    // The stored setting gives the direction: sound that is on, or was never set, is muted by this
    // press.
    if (muting) {
        Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOn();
        engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    } else {
        Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOff();
        engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    }
    // A key press with nothing to see or hear would leave the player guessing.
    const std::string said = m_serviceTexts ? m_serviceTexts(muting ? "soundoff" : "soundon") : std::string();
    // The English words stand in when no lookup is set or it has no text for the key.
    m_toasts.push(said.empty() ? (muting ? "Sound off" : "Sound on") : said);
}

void DesktopHost::onHidden() {
    Java_com_kelvra_util_NativeMethods_NativeSetPause();
}
void DesktopHost::onRestored() {
    Java_com_kelvra_util_NativeMethods_NativeSetSoundResume();
}
void DesktopHost::onCloseRequested() {
    NativeMethods::closeRequested();
}
