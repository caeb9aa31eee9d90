#pragma once
// The online side of one play screen: the board handshake, score reports, how a game ends and
// who won, rematches, giving up, the opponent's pause, the link check and the room's events. It knows
// nothing of the engine; the play screen drives it with the application clock (milliseconds) and
// carries out what it asks through Screen.
#include "online/MatchMessage.h"

#include <cstdint>
#include <string>
#include <vector>

class OnlineMatch {
public:
    enum class Phase {
        Waiting, // STATE_INIT: the board is not agreed yet
        Ready,   // board agreed: preview and start effect
        Playing, // STATE_PLAY
        Ending,  // STATE_MULTI_END, STATE_MULTI_RESULT or STATE_DONE
    };
    enum class Notice {
        OppOut,          // popup "oppout"
        RoomClosedToast, // toast "roomdisconnected"
        RoomClosedPopup, // popup "roomdisconnected"
        LinkLost,        // popup "pingerror" with yes / no
        WaitForOther,    // toast "Wait for other players." with the waiting overlay
    };

    class Screen {
    public:
        virtual ~Screen() = default;
        virtual void sendMatchMessage(const Json::Value& message) = 0;
        virtual void leaveRoom() = 0; // "leavematch"
        // Dealer: clear the board and deal a new one; the picture kinds in board order.
        virtual std::vector<int32_t> dealBoard() = 0;
        // Guest: the board from the dealer's kinds (already checked against the theme); false
        // when it cannot be built, and the guest waits for the next resend.
        virtual bool buildBoard(const std::vector<int32_t>& kinds) = 0;
        // Board agreed: STATE_OPP_READY, then the preview and play.
        virtual void beginGame() = 0;
        virtual void stopSolver() = 0;
        // The game ended (STATE_MULTI_END); its result is recorded and shown after 0.5 s.
        virtual void gameEnded(bool won) = 0;
        // The opponent left a started game: win panel and the win recorded at once, without
        // sending the record.
        virtual void opponentLeftWin() = 0;
        virtual void opponentScored(int32_t cards) = 0;
        virtual void opponentRecord(int32_t wins, int32_t losses) = 0;
        // Both asked for a rematch: a new game on both devices, back to STATE_INIT, where the
        // screen calls startGame again.
        virtual void resetGame() = 0;
        virtual void peerPause(bool paused) = 0;
        virtual void showPingLevel(int level) = 0;
        virtual void notice(Notice notice) = 0;
        virtual void leaveToTitle(float fadeSeconds) = 0;
    };

    static constexpr int64_t kResendMs = 1000;
    static constexpr int64_t kPingMs = 5000;
    static constexpr int64_t kRematchCheckMs = 100;

    // `level` and `boardSize` are the stage record's, carried in the dealt board's "lv" and "size".
    OnlineMatch(Screen& screen, bool dealer, int cardCount, int kindCount, int32_t level, int32_t boardSize);

    // --- what the play screen reports ------------------------------------------------------
    // STATE_INIT of a game: the dealer deals, sends the board and resends it every second.
    void startGame(int64_t nowMs);
    // The preview is over. False when the room went away meanwhile: the game must not start.
    bool playStarted();
    // Every frame: resends, the link check and the rematch check.
    void update(int64_t nowMs);
    void onMessage(const std::string& text, int64_t nowMs);
    void onSetData(const std::string& text);
    // After each pair this device matches, with its new matched-card count.
    void pairMatched(int32_t cards);
    void boardCleared();
    // This device's clock ran out.
    void clockOut();
    // The player gives the game up (the app went to the background, the pause menu's retry).
    void giveUp();
    // The rematch button of the online result.
    void askRematch();
    // Answers of the screen's popups.
    void restartLinkCheck(int64_t nowMs); // "pingerror": yes
    void closeRoomNotice();               // OK of "oppout" / "roomdisconnected"

    // --- what the screen reads -------------------------------------------------------------
    Phase phase() const { return m_phase; }
    bool isDealer() const { return m_dealer; }
    bool matchStarted() const { return m_matchStarted; }
    bool matchOver() const { return m_matchOver; }
    bool matchEnded() const { return m_matchEnded; }
    bool matchWon() const { return m_matchWon; }
    bool myRetry() const { return m_myRetry; }
    bool oppRetry() const { return m_oppRetry; }
    bool localLeft() const { return m_localLeft; }
    bool oppLeft() const { return m_oppLeft; }
    bool roomGone() const { return m_roomGone; }
    bool pausedByPeer() const { return m_paused; }
    int32_t myScore() const { return m_myScore; }
    int32_t oppScore() const { return m_oppScore; }
    int reportCount() const { return m_reportCount; }
    int pingLevel() const { return m_pingLevel; }
    // The rematch button shows while both are still in the room.
    bool canRematch() const { return !m_localLeft && !m_oppLeft; }

private:
    void endGame(bool won, bool tellOpponent);
    // Ending a game ends the peer's pause: the result must show, not wait under the pause menu.
    void endPause();
    void sendBoard();
    void resetReports();
    void linkTick(int64_t nowMs);
    void rematch();
    bool ending() const { return m_phase == Phase::Ending; }

    Screen& m_screen;
    bool m_dealer;
    int m_cardCount;
    int m_kindCount;
    int32_t m_level;
    int32_t m_boardSize;
    Phase m_phase = Phase::Waiting;
    int64_t m_now = 0;

    std::vector<int32_t> m_board;
    bool m_resending = false;
    int64_t m_nextResendAt = 0;

    int m_reportCount = 0;
    int32_t m_lastReport = 0;
    int32_t m_myScore = 0;
    int32_t m_oppScore = 0;

    bool m_matchStarted = false;
    bool m_matchOver = false;
    bool m_matchEnded = false;
    bool m_matchWon = false;
    bool m_giveUp = false;
    bool m_myRetry = false;
    bool m_oppRetry = false;
    bool m_rematchCheck = false;
    int64_t m_nextRematchCheckAt = 0;

    bool m_localLeft = false;
    bool m_oppLeft = false;
    bool m_roomGone = false;

    bool m_paused = false;

    bool m_linkCheck = true;
    int64_t m_nextPingAt = -1;
    bool m_pingAnswered = true;
    int m_pingMisses = 0;
    int64_t m_pingSentAt = 0;
    int m_pingLevel = 4;
};
