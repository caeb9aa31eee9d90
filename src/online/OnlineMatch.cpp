/*
 * Runs a match between two devices as a phase machine: Waiting, Ready, Playing, Ending. In Waiting
 * the dealer repeats its board until the guest acknowledges it, which brings both sides to Ready;
 * playStarted then moves on to Playing. Messages, room events and the player's own actions feed
 * the same flags, and everything visible or sent goes out through m_screen. endGame settles an
 * ordinary finish, while giveUp and the opponent's departure set Ending themselves. rematch goes
 * back to Waiting and relies on the screen calling startGame again. Resends, pings and the rematch
 * poll advance only through update.
 */
#include "online/OnlineMatch.h"

#include "online/MatchRules.h"
#include "online/RoomEvent.h"

using Kind = MatchMessage::Kind;

OnlineMatch::OnlineMatch(Screen& screen, bool dealer, int cardCount, int kindCount, int32_t level,
                         int32_t boardSize)
    : m_screen(screen), m_dealer(dealer), m_cardCount(cardCount), m_kindCount(kindCount), m_level(level),
      m_boardSize(boardSize) {}

void OnlineMatch::startGame(int64_t nowMs) {
    m_now = nowMs;
    m_phase = Phase::Waiting;
    m_resending = false;
    // Only the first game starts the ping clock, which is -1 until then; a rematch keeps the
    // running schedule.
    if (m_nextPingAt < 0) m_nextPingAt = nowMs + kPingMs;
    // The guest stops here and waits for the dealer's InitGame in onMessage.
    if (!m_dealer || m_roomGone) return;
    // The deal is kept in m_board so that every resend carries the same cards.
    m_board = m_screen.dealBoard();
    sendBoard();
    m_resending = true;
    m_nextResendAt = nowMs + kResendMs;
}

void OnlineMatch::sendBoard() {
    m_screen.sendMatchMessage(MatchMessage::initGame(m_level, m_boardSize, m_board));
}

// Runs on each side once the board is agreed. Report numbers start again at 1 in each game, so a
// leftover m_lastReport of, say, 12 could make the new game's first reports look old.
void OnlineMatch::resetReports() {
    m_reportCount = 0;
    m_lastReport = 0;
    m_myScore = 0;
    m_oppScore = 0;
    m_screen.opponentScored(0);
}

bool OnlineMatch::playStarted() {
    // The room may have gone during the preview; the stopped game stays stopped.
    if (m_roomGone || m_phase != Phase::Ready) return false;
    m_phase = Phase::Playing;
    m_matchStarted = true;
    return true;
}

void OnlineMatch::update(int64_t nowMs) {
    m_now = nowMs;
    if (m_resending && nowMs >= m_nextResendAt) {
        sendBoard();
        // Counted from now, not from the missed time, so a long frame is followed by one board and
        // not a burst.
        m_nextResendAt = nowMs + kResendMs;
    }
    if (m_rematchCheck && nowMs >= m_nextRematchCheckAt) {
        m_nextRematchCheckAt = nowMs + kRematchCheckMs;
        // Covers a Retry that arrived before the game was over on this side: the poll goes on
        // until this side has finished and asked too.
        if (m_matchOver && m_myRetry && m_oppRetry) rematch();
    }
    if (m_paused) return; // the link check waits while the game is paused
    // A room that is gone has nobody to answer pings: its own notice has said so already.
    if (m_linkCheck && !m_roomGone && m_nextPingAt >= 0 && nowMs >= m_nextPingAt) {
        m_nextPingAt = nowMs + kPingMs;
        linkTick(nowMs);
    }
}

// Each ping counts as a miss until a PingAck clears the count. With no answers at all, pings go
// out at 5, 10, 15 and 20 seconds, the count reaches 4, and the tick at 25 seconds reports the
// link lost.
void OnlineMatch::linkTick(int64_t nowMs) {
    if (m_pingAnswered || m_pingMisses < MatchRules::kMaxPingMisses) {
        m_screen.sendMatchMessage(MatchMessage::bare(Kind::Ping));
        m_pingAnswered = false;
        ++m_pingMisses;
        m_pingSentAt = nowMs;
    } else {
        m_pingAnswered = true;
        m_pingLevel = 0;
        m_pingMisses = 0;
        // Stops further ticks, so the notice comes once; the counters cleared above give
        // restartLinkCheck a full set of pings again.
        m_linkCheck = false;
        m_screen.notice(Notice::LinkLost);
    }
    m_screen.showPingLevel(m_pingLevel);
}

void OnlineMatch::restartLinkCheck(int64_t nowMs) {
    m_linkCheck = true;
    m_nextPingAt = nowMs + kPingMs;
}

void OnlineMatch::onMessage(const std::string& text, int64_t nowMs) {
    m_now = nowMs;
    const auto m = MatchMessage::read(text);
    if (!m) return;
    switch (m->kind) {
    case Kind::InitGame: {
        // A resend that arrives after the board was taken is dropped, so it cannot rebuild the
        // cards under a running game.
        if (m_dealer || m_phase != Phase::Waiting || m_roomGone) return;
        // A short or foreign board is not built: the dealer resends until one fits.
        const auto kinds = m->boardKinds(m_cardCount, m_kindCount);
        if (!kinds) return;
        if (!m_screen.buildBoard(*kinds)) return;
        m_board = *kinds;
        m_phase = Phase::Ready;
        resetReports();
        m_screen.sendMatchMessage(MatchMessage::bare(Kind::InitGameAck));
        m_screen.beginGame();
        break;
    }
    case Kind::InitGameAck:
        if (!m_dealer || m_phase != Phase::Waiting || !m_resending) return;
        m_resending = false;
        m_phase = Phase::Ready;
        resetReports();
        m_screen.beginGame();
        break;
    case Kind::TurnEnd:
        // A repeated report must not set the score back to an older count.
        if (!m->acceptsReport(m_lastReport)) return;
        m_oppScore = MatchRules::clampScore(m->sc, m_cardCount);
        m_lastReport = m->ti;
        m_screen.opponentScored(m_oppScore);
        m_screen.sendMatchMessage(MatchMessage::bare(Kind::TurnEndAck));
        break;
    case Kind::GameEnd:
        // Each side keeps the outcome it decided first.
        if (m_matchOver || ending()) return;
        // The result is told from the sender's side, so 0 means this side won. Nothing is sent
        // back, or the two devices would answer each other's endings.
        endGame(m->result == 0, false);
        break;
    case Kind::TimeOver:
        // As on this side's own time-out, also while the board is still being agreed.
        if (m_matchOver || ending()) return;
        endGame(m_myScore >= m_oppScore, true);
        break;
    case Kind::GiveUp:
        m_giveUp = true;
        // During a game this is a win for this side, and earlier rematch wishes are dropped; once
        // the game is over, it means no rematch will come, so the screen leaves.
        if (!m_matchOver) {
            m_myRetry = m_oppRetry = false;
            endGame(true, false);
        } else {
            m_screen.leaveToTitle(0.5f);
        }
        break;
    case Kind::Retry:
        m_oppRetry = true;
        // If this side is still playing, the wish is only remembered and update polls for it; if
        // it has finished but not asked yet, askRematch starts the new game later.
        if (!m_matchOver) {
            m_rematchCheck = true;
            m_nextRematchCheckAt = m_now + kRematchCheckMs;
        } else if (m_myRetry) {
            rematch();
        }
        break;
    case Kind::Ping:
        m_screen.sendMatchMessage(MatchMessage::bare(Kind::PingAck));
        break;
    case Kind::PingAck:
        m_pingAnswered = true;
        m_pingMisses = 0;
        m_pingLevel = MatchRules::pingLevel(nowMs - m_pingSentAt);
        m_screen.showPingLevel(m_pingLevel);
        break;
    case Kind::Pause:
        // Only a running game pauses; elsewhere a peer's pause would freeze the screen.
        if (m_phase != Phase::Playing || m_paused) return;
        m_paused = true;
        m_screen.peerPause(true);
        break;
    case Kind::Resume:
        if (!m_paused) return;
        m_paused = false;
        m_screen.peerPause(false);
        break;
    case Kind::SendSaveData:
        m_screen.opponentRecord(m->win, m->lose);
        break;
    default:
        break;
    }
}

void OnlineMatch::onSetData(const std::string& text) {
    const auto e = RoomEvent::read(text);
    if (!e) return;
    switch (e->kind) {
    case RoomEvent::Kind::OppOut:
        m_oppLeft = true;
        m_roomGone = true;
        m_resending = false;
        m_rematchCheck = false;
        m_screen.stopSolver();
        // Only a started game is won by the departure. From the result screen, or before play
        // began, the opponent's leaving brings just the notice below.
        if (m_matchStarted) {
            endPause();
            m_matchStarted = false;
            m_matchOver = true;
            m_matchWon = true;
            m_phase = Phase::Ending;
            m_screen.opponentLeftWin();
        }
        m_screen.notice(Notice::OppOut);
        break;
    case RoomEvent::Kind::DisconRoom: {
        // The popup is kept for a room that drops in the middle of a game; if either side's
        // leaving is already known, a toast is enough.
        const bool quiet = !m_matchStarted || m_localLeft || m_oppLeft;
        m_roomGone = true;
        m_resending = false;
        m_rematchCheck = false;
        m_screen.stopSolver();
        m_screen.notice(quiet ? Notice::RoomClosedToast : Notice::RoomClosedPopup);
        break;
    }
    case RoomEvent::Kind::MyOutEnd:
        m_localLeft = true;
        break;
    default:
        break;
    }
}

void OnlineMatch::closeRoomNotice() {
    endPause();
    m_screen.leaveRoom();
    m_screen.stopSolver();
    // In Ending the result stays on screen, so the player is not sent to the title from here.
    if (!ending()) m_screen.leaveToTitle(1.0f);
}

// Sends the running total and not the gain, so a lost report is made good by the next one.
void OnlineMatch::pairMatched(int32_t cards) {
    m_myScore = cards;
    ++m_reportCount;
    m_screen.sendMatchMessage(MatchMessage::turnEnd(m_reportCount, cards));
}

void OnlineMatch::boardCleared() {
    if (m_matchOver || ending()) return;
    endGame(true, true);
}

void OnlineMatch::clockOut() {
    // Before the board is agreed there are no scores to compare, so the clock decides nothing.
    if (m_matchOver || ending() || m_phase == Phase::Waiting) return;
    // A tie is a win for both sides: each compares with the last score it heard of.
    endGame(m_myScore >= m_oppScore, true);
}

void OnlineMatch::endPause() {
    if (!m_paused) return;
    m_paused = false;
    m_screen.peerPause(false);
}

// The state is settled before stopSolver and gameEnded are called, so a boardCleared or clockOut
// raised from them returns at its guard and cannot end the game twice.
void OnlineMatch::endGame(bool won, bool tellOpponent) {
    endPause();
    m_resending = false; // a game ended during the handshake deals nothing more
    m_matchWon = won;
    m_matchOver = true;
    // Unlike m_matchOver, this stays set through a rematch.
    m_matchEnded = true;
    m_matchStarted = false;
    m_phase = Phase::Ending;
    m_paused = false;
    // However the game ends, the cards take no more touches and a cleared board ends nothing.
    m_screen.stopSolver();
    if (tellOpponent) m_screen.sendMatchMessage(MatchMessage::gameEnd(won));
    m_screen.gameEnded(won);
}

// Works in any phase but Ending, also before play starts. The opponent gets GiveUp in place of
// GameEnd and counts it as its own win if its game is not over.
void OnlineMatch::giveUp() {
    if (ending()) return;
    endPause();
    m_myRetry = m_oppRetry = false;
    m_matchEnded = true;
    m_matchOver = true;
    m_matchWon = false;
    m_matchStarted = false;
    m_phase = Phase::Ending;
    m_paused = false;
    m_screen.stopSolver();
    m_screen.gameEnded(false);
    m_screen.sendMatchMessage(MatchMessage::bare(Kind::GiveUp));
}

void OnlineMatch::askRematch() {
    if (m_myRetry || !canRematch()) return;
    m_screen.sendMatchMessage(MatchMessage::bare(Kind::Retry));
    m_screen.notice(Notice::WaitForOther);
    m_myRetry = true;
    // If the opponent asked first, the new game starts here; otherwise its Retry message starts it
    // in onMessage.
    if (m_matchOver && m_oppRetry) rematch();
}

void OnlineMatch::rematch() {
    // Both devices reset their screen, the guest as well as the dealer.
    m_rematchCheck = false;
    m_myRetry = m_oppRetry = false;
    m_giveUp = false;
    m_matchOver = false;
    m_matchWon = false;
    m_matchStarted = false;
    m_paused = false;
    m_phase = Phase::Waiting;
    m_screen.stopSolver();
    // The screen goes back to its first state, which calls startGame: the dealer deals again.
    m_screen.resetGame();
}
