/*
 * Checks the desktop host through the calls the game makes: a test builds a DesktopHost over a
 * temporary directory, installs it and reads the answers of the static HostOps wrappers. Events
 * and game service texts travel the other way, from SDL or the client through the host to the
 * NativeReceiver set at that moment. The analytics log, URL opener and toast queue are also driven
 * directly, without a host. Settings, paths, operations and the receiver are shared by the whole
 * process, so the fixture resets the singletons around each test and tests that set a receiver put
 * the previous one back.
 */
#include "host/DesktopHost.h"

#include "engine/app/Singletons.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "host/NativeMethods.h"
#include "host/RecordingGameService.h"
#include "host/ToastQueue.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <json/reader.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Singletons::resetAll();
        // Set after the reset, so that the path lands on the instance the test goes on to use.
        engine::FileUtils::getInstance()->setWritablePath(dir.str());
    }
    void TearDown() override { engine::Singletons::resetAll(); }

    // Only the data directory is filled in; links, locale and opener keep their defaults, and a
    // test changes its own copy before it builds the host.
    DesktopHost::Config config() const {
        DesktopHost::Config c;
        c.dataDir = dir.str();
        return c;
    }

    // A stand-in for the desktop opener that writes its arguments, one per line, to `out`.
    std::string fakeOpener(const std::string& out) const {
        const std::string script = dir.file("opener.sh");
        // The output is written under a ".part" name and then renamed, so waitForFile cannot open
        // it half written. The stream is a temporary that closes at the end of this statement,
        // before the script can be run.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out
                              << ".part\n"
                              << "mv " << out << ".part " << out << "\n";
        ::chmod(script.c_str(), 0755);
        return script;
    }

    // The opener runs as a separate process, so its output appears some time after the call. This
    // polls 500 times at 10 ms, about five seconds, and then returns a marker text so that the
    // comparison fails with something readable instead of hanging.
    static std::string waitForFile(const std::string& path) {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(path);
            if (in) {
                std::stringstream ss;
                ss << in.rdbuf();
                return ss.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "<missing>";
    }

    // Hosts are locals of the test bodies, so they are gone before this directory object is
    // destroyed.
    testsupport::TempDir dir;
};

TEST_F(DesktopHostTest, CommandLineOptionsOverrideTheLocale) {
    // Covers both spellings, "--lang value" and "--country=value", and a flag that takes no value.
    // The last "--lang" has nothing after it: it must neither read past the eight arguments nor
    // clear the language given earlier.
    const char* argv[] = {"velumi",
                          "--lang",
                          "zh-Hant-TW",
                          "--country=TW",
                          "--headless",
                          "--store-url",
                          "https://store.test/app?id={package}",
                          "--lang"};
    const auto parsed = DesktopHost::Config::fromArgs(8, argv);
    EXPECT_EQ(parsed.language, "zh-Hant-TW");
    // The country is stored in lower case: "TW" goes in and "tw" comes out.
    EXPECT_EQ(parsed.country, "tw");
    EXPECT_EQ(parsed.storeUrl, "https://store.test/app?id={package}");

    // "C" is not accepted as a language, nor "toolong" as a country; both fields stay empty as if
    // the options had not been given.
    const char* bad[] = {"velumi", "--lang=C", "--country", "toolong"};
    const auto ignored = DesktopHost::Config::fromArgs(4, bad);
    EXPECT_EQ(ignored.language, "");
    EXPECT_EQ(ignored.country, "");

    auto c = config();
    c.language = "ko_KR";
    c.country = "kr";
    DesktopHost host(c);
    host.install();
    EXPECT_EQ(HostOps::getLanguage(), "ko_KR");
    EXPECT_EQ(HostOps::agm_getLanguage(), "ko_KR");
    EXPECT_EQ(HostOps::getCountry(), "kr");
    EXPECT_EQ(HostOps::gdpr_getCountry(), "kr");
}

TEST_F(DesktopHostTest, NoAdvertsConsentFinishedAndNoGameService) {
    DesktopHost host(config());
    host.install();
    // With no adverts the answer is 0, and the two void calls that follow only have to return.
    EXPECT_EQ(HostOps::showMidAd(0), 0);
    HostOps::showAd(0);
    HostOps::showFullAd();
    // The consent process counts as ended although no consent was given, so the two answers must
    // be kept apart.
    EXPECT_TRUE(HostOps::getConsentProcessEnd());
    EXPECT_FALSE(HostOps::getConsentOn());
    EXPECT_EQ(HostOps::agm_getPackage(), "com.kelvra.velumi");
    // Even a null command gets a JSON object back, with the same code as for a host without a game
    // service.
    EXPECT_EQ(HostOps::kvPlayGameMessage(Json::Value())["ret_code"].asString(), "50001");
}

TEST_F(DesktopHostTest, ALinkWithoutATargetIsReportedSoItsButtonCanGo) {
    auto c = config();
    // Only these two targets are configured, so "share" and "market" have something to open while
    // "channel" and "maker" are reported as unavailable. A name the host does not know gives
    // false.
    c.shareUrl = "https://example.org/share";
    c.storeUrl = "https://example.org/app/{package}";
    DesktopHost host(c);
    host.install();
    EXPECT_FALSE(HostOps::linkUnavailable("share"));
    EXPECT_FALSE(HostOps::linkUnavailable("market"));
    EXPECT_TRUE(HostOps::linkUnavailable("channel"));
    EXPECT_TRUE(HostOps::linkUnavailable("maker"));
    EXPECT_FALSE(HostOps::linkUnavailable("something else")) << "not the host's to hide";
}

TEST_F(DesktopHostTest, DeviceIdIsMadeOnceAndKeptInTheSettings) {
    std::string first;
    {
        DesktopHost host(config());
        host.install();
        first = HostOps::getDeviceUuid();
        // A UUID in text form is 32 hex digits and four hyphens. Index 14 is the first digit of
        // the third group (8 + 1 + 4 + 1 characters come before it) and holds the version, 4 for a
        // random id.
        EXPECT_EQ(first.size(), 36u);
        EXPECT_EQ(first[14], '4');
        EXPECT_EQ(HostOps::getDeviceUuid(), first);
    }
    // Drops the settings held in memory, so the next host can only find the same id if it was
    // written to the directory.
    engine::SettingsStore::destroyInstance(); // as a restart would
    DesktopHost again(config());
    EXPECT_EQ(again.deviceId(), first);
    // A damaged stored id is replaced by a fresh one.
    engine::SettingsStore::getInstance()->setText(DesktopHost::kDeviceIdKey, "junk");
    EXPECT_NE(again.deviceId(), "junk");
    EXPECT_NE(DesktopHost::makeDeviceId(), DesktopHost::makeDeviceId());
}

TEST_F(DesktopHostTest, AnalyticsAreJsonLinesInTheWritableDirectory) {
    DesktopHost host(config());
    host.install();
    HostOps::sendTrackerScreenInfo("TITLE");
    // The quote and the line break must be escaped in the file. A raw line break would split the
    // event in two, and the getline loop below would then fail to parse the first half.
    HostOps::sendTrackerInfo("TITLE", "menu", "click", "quote \" and\nnewline");
    // The host is still alive here, so each event must already be in the file when its call
    // returns.
    std::ifstream in(dir.file(AnalyticsLog::kFileName));
    std::string line;
    std::vector<Json::Value> lines;
    while (std::getline(in, line)) {
        Json::Value v;
        ASSERT_TRUE(Json::Reader().parse(line, v)) << line;
        lines.push_back(v);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"].asString(), "screen");
    EXPECT_EQ(lines[0]["screen"].asString(), "TITLE");
    EXPECT_EQ(lines[1]["label"].asString(), "quote \" and\nnewline");
    // The wrapper was called without a count, which is recorded as 1.
    EXPECT_EQ(lines[1]["count"].asInt64(), 1);
}

TEST_F(DesktopHostTest, AnalyticsFileRollsOverInsteadOfGrowingWithoutEnd) {
    // 1200 events with a 1000 character label come to more than 1.2 million bytes. That total has
    // to stay above kMaxBytes: if the limit is raised past it, no rollover happens and the check
    // for the ".1" file fails.
    AnalyticsLog log(dir.str());
    const std::string label(1000, 'x');
    for (int i = 0; i < 1200; ++i)
        ASSERT_TRUE(log.event("S", "a", "b", label, 1));
    struct stat st {};
    ASSERT_EQ(::stat(log.path().c_str(), &st), 0);
    EXPECT_LE(static_cast<uint64_t>(st.st_size), AnalyticsLog::kMaxBytes);
    EXPECT_EQ(::stat((log.path() + ".1").c_str(), &st), 0);
}

TEST_F(DesktopHostTest, AnalyticsNeverAppendToAPlantedLinksTarget) {
    const std::string target = dir.file("elsewhere");
    std::ofstream(target) << "kept";
    AnalyticsLog log(dir.str());
    // Creating a link fails when the path already exists, so this also requires that constructing
    // the log does not create its file. The first write then meets the link, has to return false
    // and must leave the target's text as it was.
    ASSERT_EQ(::symlink(target.c_str(), log.path().c_str()), 0);
    EXPECT_FALSE(log.screen("TITLE"));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST_F(DesktopHostTest, OpensWebAddressesWithTheOpenerAsOneArgument) {
    auto c = config();
    const std::string out = dir.file("opened.txt");
    c.opener = fakeOpener(out);
    c.makerUrl = "https://maker.test/games";
    DesktopHost host(c);
    host.install();
    // The address is full of shell syntax: "&", "$(...)", "${IFS}" and backticks. The fake opener
    // prints one line for each argument, so an address split in pieces would show up as several
    // lines and an expanded one as different text.
    HostOps::openUrl("https://help.test/wiki?q=a&b=$(touch${IFS}pwned)&c=`id`");
    EXPECT_EQ(waitForFile(out), "https://help.test/wiki?q=a&b=$(touch${IFS}pwned)&c=`id`\n");
    struct stat st {};
    // A relative path: had a shell run the "touch", the file would be in the working directory.
    EXPECT_NE(::stat(std::string("pwned").c_str(), &st), 0);
    // Without this, the next waitForFile would return the first address at once.
    std::remove(out.c_str());
    HostOps::goGoogleKelvra();
    EXPECT_EQ(waitForFile(out), "https://maker.test/games\n");
}

TEST_F(DesktopHostTest, RefusesAddressesThatAreNotPlainWebAddresses) {
    // Refused are empty text, something that reads as an option, local paths, schemes other than
    // http and https, and addresses with a space or line break in them.
    for (const char* url : {"", "--help", "file:///etc/passwd", "/etc/passwd", "javascript:alert(1)",
                            "https://a.test/x y", "https://a.test/\n--x", "ftp://a.test"})
        EXPECT_FALSE(UrlOpener::isOpenable(url)) << url;
    // The prefix is 15 bytes long, so the whole address is 15 bytes over the limit.
    EXPECT_FALSE(UrlOpener::isOpenable("https://a.test/" + std::string(UrlOpener::kMaxUrlBytes, 'a')));
    EXPECT_TRUE(UrlOpener::isOpenable("http://a.test/x?y=1"));
    // The address itself is fine here; a program that cannot be started must still be reported to
    // the caller as false.
    EXPECT_FALSE(UrlOpener("/nonexistent/opener").open("https://a.test"));
}

TEST_F(DesktopHostTest, StoreLinksComeFromTheConfiguredAddressOrNothing) {
    auto c = config();
    DesktopHost unset(c);
    EXPECT_EQ(unset.storeAddress("com.kelvra.velumi"), "");
    // The placeholder stands twice to show that each occurrence is replaced, not only the first.
    c.storeUrl = "https://store.test/details?id={package}&ref={package}";
    DesktopHost set(c);
    EXPECT_EQ(set.storeAddress("com.kelvra.velumi"),
              "https://store.test/details?id=com.kelvra.velumi&ref=com.kelvra.velumi");
    // "&" and "=" would change the query the id is put into, so such an id gives no address at
    // all, and neither does an empty one.
    EXPECT_EQ(set.storeAddress("a&b=c"), "");
    EXPECT_EQ(set.storeAddress(""), "");
}

TEST_F(DesktopHostTest, WindowEventsBecomeNativeCallbacks) {
    struct Sink : NativeReceiver {
        std::vector<std::string> seen;
        void onGameMessage(const std::string&) override {}
        void onSoundMuteOn() override { seen.push_back("muteOn"); }
        void onSoundMuteOff() override { seen.push_back("muteOff"); }
        void onSoundResume() override { seen.push_back("resume"); }
        void onPause() override { seen.push_back("pause"); }
        void onGoEnd() override { seen.push_back("end"); }
        void onSetCloudReset(bool) override {}
        bool onGetCloudReset() override { return false; }
    } sink;
    // The receiver is a process-wide pointer and the sink is a local, so the previous one is saved
    // here and put back before the sink goes out of scope.
    NativeReceiver* previous = NativeMethods::getReceiver();
    NativeMethods::setReceiver(&sink);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    {
        DesktopHost host(config());
        host.attachWindow();
        // SDL calls event watches from inside SDL_PushEvent, so the host reacts during the push
        // and nothing here has to poll the queue. The lambda takes a copy because SDL wants a
        // non-const pointer.
        const auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_m;
        push(key); // sound is on by default: mute
        // The sink only records and does not change the setting, so the test does it. The key
        // press goes by the stored value: on gives "muteOn", off gives "muteOff".
        engine::SettingsStore::getInstance()->setBool("snd_on", false);
        push(key); // unmute
        key.key.repeat = 1;
        push(key); // a held key does not toggle again
        key.key.repeat = 0;
        // Another key must add nothing to the list.
        key.key.keysym.sym = SDLK_n;
        push(key);
        SDL_Event window{};
        window.type = SDL_WINDOWEVENT;
        // Of the six window events, minimized and hidden give "pause", restored and shown give
        // "resume", and the two focus events give nothing.
        window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        push(window);
        window.window.event = SDL_WINDOWEVENT_MINIMIZED;
        push(window);
        window.window.event = SDL_WINDOWEVENT_RESTORED;
        push(window);
        window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        push(window);
        window.window.event = SDL_WINDOWEVENT_HIDDEN;
        push(window);
        window.window.event = SDL_WINDOWEVENT_SHOWN;
        push(window);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
    }
    // The host is gone after the block above. If its watch were still in place, this event would
    // add a second "end" or reach a destroyed object.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit); // no longer watched
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    NativeMethods::setReceiver(previous);
    // Losing the focus (a click on another window) is not going to the background.
    EXPECT_EQ(sink.seen,
              (std::vector<std::string>{"muteOn", "muteOff", "pause", "resume", "pause", "resume", "end"}));
}

TEST(ToastQueue, ShowsEachToastForTwoSecondsInOrder) {
    ToastQueue toasts;
    EXPECT_FALSE(toasts.current());
    toasts.push("one");
    toasts.push("two");
    // An update returns true when the toast on show changes. Here "one" moves from the queue to
    // the screen.
    EXPECT_TRUE(toasts.update(0.016f));
    EXPECT_EQ(toasts.current(), "one");
    EXPECT_FALSE(toasts.update(1.9f));
    EXPECT_EQ(toasts.current(), "one");
    // 1.9 and 0.1 seconds make up the two seconds of "one", and "two" takes its place in the same
    // update.
    EXPECT_TRUE(toasts.update(0.1f));
    EXPECT_EQ(toasts.current(), "two");
    // Going from a toast to none is a change as well.
    EXPECT_TRUE(toasts.update(2.0f));
    EXPECT_FALSE(toasts.current());

    // A full queue drops its oldest entry. Of t0 to t19 the first twelve go, which leaves t12 to
    // t19, so the limit is eight.
    for (int i = 0; i < 20; ++i)
        toasts.push("t" + std::to_string(i));
    EXPECT_EQ(toasts.waiting(), ToastQueue::kMaxWaiting);
    toasts.update(0.0f);
    EXPECT_EQ(toasts.current(), "t12"); // the oldest of a burst went first
    // Showing "t12" freed one place, and this push fills it again.
    toasts.push(std::string(5000, 'x'));
    EXPECT_EQ(toasts.waiting(), ToastQueue::kMaxWaiting);
}

} // namespace

namespace {

TEST_F(DesktopHostTest, GameServiceCommandsGoToTheClientWhileOneIsSet) {
    DesktopHost host(config());
    host.install();
    Json::Value login(Json::objectValue);
    login["cmd"] = "googlelogin";
    // No client: the desktop answers as a host without a game service.
    EXPECT_EQ(HostOps::kvPlayGameMessage(login)["ret_code"].asString(), "50001");

    RecordingGameService service;
    // Scripted as "GoogleLogin" but sent as "googlelogin": the match does not depend on case.
    service.answer("GoogleLogin", R"({"ret_code": "0"})");
    // The host keeps using this pointer and, being declared first, outlives the service. It is
    // therefore set to null below before the service is destroyed.
    host.setGameService(&service);
    EXPECT_EQ(HostOps::kvPlayGameMessage(login)["ret_code"].asString(), "0");
    Json::Value unscripted(Json::objectValue);
    unscripted["cmd"] = "leavematch";
    EXPECT_EQ(HostOps::kvPlayGameMessage(unscripted)["ret_code"].asString(), "50001");
    // Only commands sent while the service was set are counted, including the one it had no answer
    // for; the first login went to the host alone.
    ASSERT_EQ(service.commands().size(), 2u);
    EXPECT_EQ(service.commands()[1]["cmd"].asString(), "leavematch");

    // The client's host texts reach the game's native callback.
    struct Receiver : NativeReceiver {
        std::vector<std::string> texts;
        void onGameMessage(const std::string& t) override { texts.push_back(t); }
        void onSoundMuteOn() override {}
        void onSoundMuteOff() override {}
        void onSoundResume() override {}
        void onPause() override {}
        void onGoEnd() override {}
        void onSetCloudReset(bool) override {}
        bool onGetCloudReset() override { return false; }
    } receiver;
    NativeReceiver* previous = NativeMethods::getReceiver();
    NativeMethods::setReceiver(&receiver);
    EXPECT_TRUE(service.deliver("googlelogin", "0", ""));
    NativeMethods::setReceiver(previous);
    ASSERT_EQ(receiver.texts.size(), 1u);
    EXPECT_NE(receiver.texts[0].find("googlelogin"), std::string::npos);

    host.setGameService(nullptr);
    // Taking the client away cuts both directions: its texts have nowhere to go, and the next
    // login no longer reaches it, so its count stays at two.
    EXPECT_FALSE(service.deliver("googlelogin", "0", ""));
    EXPECT_EQ(HostOps::kvPlayGameMessage(login)["ret_code"].asString(), "50001");
    EXPECT_EQ(service.commands().size(), 2u);
}

} // namespace
