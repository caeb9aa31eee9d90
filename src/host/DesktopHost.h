#pragma once
// The host a desktop player gets: toasts over the running scene, analytics as local JSON lines,
// web addresses in the browser, language and country from the locale or the command line, a
// device id kept in the settings, no adverts, and the consent process already finished. It also
// turns window events into the native callbacks a phone host would send.
#include "host/AnalyticsLog.h"
#include "host/DesktopLocale.h"
#include "host/GameServiceClient.h"
#include "host/HostOps.h"
#include "host/RelayGameService.h"
#include "host/ServiceOverlay.h"
#include "host/ToastQueue.h"
#include "host/ToastView.h"
#include "host/UrlOpener.h"

#include <memory>
#include <string>
#include <vector>

union SDL_Event;

class DesktopHost {
public:
    struct Config {
        std::string language;   // --lang; empty: from the locale
        std::string country;    // --country; empty: from the locale
        std::string storeUrl;   // --store-url; "{package}" is replaced by the package name
        std::string makerUrl;   // --maker-url: the maker's list of games
        std::string channelUrl; // --channel-url: the maker's video channel
        std::string shareUrl;   // --share-url: what "share" opens
        std::string opener = "xdg-open";
        std::string dataDir;    // where the analytics go; empty: the engine's writable directory
        std::string server;     // --server [tls://]HOST:PORT of the relay; empty: the RELAY_SERVER setting
        std::string serverCa;   // --server-ca FILE for a TLS relay; empty: the RELAY_CA_FILE setting
        std::string playerName; // --name: the display name a new player registers with

        // Takes the options above ("--lang ko" or "--lang=ko") and leaves everything else for
        // other readers. Unreadable values are ignored with a line on stderr.
        static Config fromArgs(int argc, const char* const* argv);
    };

    static constexpr const char* kDeviceIdKey = "DESKTOP_DEVICE_ID";

    explicit DesktopHost(Config config, HostOps& ops = HostOps::getInstance());
    ~DesktopHost(); // removes its operations
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Registers every operation; the game service only when a relay is named (see
    // startNetworkService) and no other client has been set.
    void install();

    // Routes "kvPlayGameMessage" to `client` (not owned; it must outlive the route) and its host
    // texts to the game's native callback. Null removes the route: every command then reads
    // "ret_code" "50001" again, as on a host without a game service.
    void setGameService(GameServiceClient* client);
    GameServiceClient* gameService() const { return m_gameService; }
    // Connects to the relay named by --server or the RELAY_SERVER setting and routes the game
    // service to it. False (online stays unavailable) when neither names a readable address.
    bool startNetworkService();
    RelayGameService* networkService() const { return m_network.get(); }
    ServiceOverlay* serviceOverlay() const { return m_overlay.get(); }
    // Where the service overlay takes its words from (the game's string table); kept for an
    // overlay made later, when the relay is named.
    void setServiceTexts(ServiceOverlay::TextLookup texts);

    const std::string& language() const { return m_locale.language; }
    const std::string& country() const { return m_locale.country; }
    // Made on first use and kept in the settings store, so it stays the same across starts.
    std::string deviceId();
    static std::string makeDeviceId();

    ToastQueue& toasts() { return m_toasts; }
    // Draws the toasts above every scene from now on, advancing them each frame.
    void attachToasts();
    ToastView* toastView() const { return m_toastView.get(); }
    AnalyticsLog& analytics() { return m_analytics; }

    // What the address of a link operation is, or empty when it is not configured.
    std::string storeAddress(const std::string& package) const;

    // Window events, reported the way a phone host reports them.
    void onMuteKey();        // toggles both sound settings
    void onHidden();         // minimised or hidden: pause
    void onCloseRequested(); // the window's close button: the game asks or ends
    void onRestored();       // back from the background: the music may play again
    // Starts hearing the window: M mutes and unmutes, minimising or hiding pauses (losing the
    // focus does not), closing asks the game. Stops when the host is destroyed.
    void attachWindow();
    void onSdlEvent(const SDL_Event& event);

private:
    engine::Node* overlayRoot();
    void add(const char* classPath, const char* name, const char* signature, HostOps::Operation op);
    void open(const std::string& url) const;
    void detachWindow();
    static int watchEvent(void* host, SDL_Event* event);

    Config m_config;
    HostOps& m_ops;
    DesktopLocale m_locale;
    ToastQueue m_toasts;
    AnalyticsLog m_analytics;
    UrlOpener m_opener;
    std::vector<HostOps::OpName> m_installed;
    bool m_watchingWindow = false;
    GameServiceClient* m_gameService = nullptr;
    std::unique_ptr<RelayGameService> m_network;
    std::unique_ptr<ServiceOverlay> m_overlay;
    ServiceOverlay::TextLookup m_serviceTexts;
    engine::RefPtr<engine::Node> m_overlayRoot; // toasts and the service overlay
    int m_overlayHook = 0;
    bool m_serviceButtons = false;
    std::unique_ptr<ToastView> m_toastView;
    int m_toastHook = 0;
};
