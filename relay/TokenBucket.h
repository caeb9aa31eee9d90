#pragma once
// A rate limit: `rate` tokens a second, at most `burst` saved up; each message takes one.
#include <algorithm>
#include <chrono>

class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double rate, double burst)
        : m_rate(rate), m_burst(burst), m_tokens(burst), m_last(Clock::now()) {}

    bool take(Clock::time_point now = Clock::now()) {
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        m_tokens = std::min(m_burst, m_tokens + seconds * m_rate);
        if (m_tokens < 1.0) return false;
        m_tokens -= 1.0;
        return true;
    }

    // Nothing taken that has not come back by `now`.
    bool full(Clock::time_point now) const {
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        return m_tokens + seconds * m_rate >= m_burst;
    }

private:
    double m_rate;
    double m_burst;
    double m_tokens;
    Clock::time_point m_last;
};
