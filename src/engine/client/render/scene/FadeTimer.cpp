/*
 * Computes an opacity from accumulated update time with a small state machine. Start sets the
 * durations and the first state, Update advances it, and RequestFadeOut only raises a flag that
 * the next Update acts on. IsFinished also consults the frame clock, so it can turn true without
 * further updates.
 */
#include "engine/client/render/scene/FadeTimer.h"

#include "core/time/Clock.h"

namespace fadetimer_detail {

constexpr float kZeroTime = 0.0002f;

double Now()
{
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

} // namespace fadetimer_detail

using namespace fadetimer_detail;

FadeTimer::FadeTimer() : m_startTime(Now()) {}

void FadeTimer::Start(bool persistent, float fadeIn, float visible, float fadeOut)
{
    m_persistent = persistent;
    m_fadeIn = fadeIn;
    m_visible = visible;
    m_fadeOut = fadeOut;
    m_startTime = Now();
    m_elapsed = m_requestTime = m_fadeOutElapsed = 0.0;
    if (fadeIn > kZeroTime) {
        m_state = FadingIn;
        m_alpha = 0.0f;
    } else {
        m_state = Visible;
        m_alpha = 1.0f;
    }
}

// The state tests run in sequence, not as alternatives, so one call can pass through several
// states.
void FadeTimer::Update(double dt)
{
    if (m_state == Undecided) {
        if (m_fadeOutRequested) {
            m_state = Finished;
            m_alpha = 0.0f;
        } else if (m_fadeIn > kZeroTime) {
            m_state = FadingIn;
            m_alpha = 0.0f;
        } else {
            m_state = Visible;
            m_alpha = 1.0f;
        }
    }
    if (m_state == FadingIn) {
        m_alpha = static_cast<float>(m_elapsed / m_fadeIn);
        if (m_fadeOutRequested) {
            // Requested at alpha 0.75 with a 0.4 s fade-out, the fade starts 0.1 s in, and the
            // FadingOut block below yields 0.75 again.
            if (m_fadeOut > kZeroTime) {
                m_state = FadingOut;
                // The fade-out continues from the alpha reached.
                m_fadeOutElapsed = (1.0 - m_alpha) * m_fadeOut;
            } else {
                m_state = Finished;
                m_alpha = 0.0f;
            }
        } else if (m_alpha >= 1.0f) {
            m_state = Visible;
            m_alpha = 1.0f;
        }
    }
    if (m_state == Visible) {
        m_alpha = 1.0f;
        const bool expired = !m_persistent && m_elapsed > static_cast<double>(m_fadeIn) + m_visible;
        if (m_fadeOutRequested || expired) {
            m_fadeOutElapsed = 0.0;
            if (m_fadeOut > kZeroTime) {
                m_state = FadingOut;
            } else {
                m_state = Finished;
                m_alpha = 0.0f;
            }
        }
    }
    if (m_state == FadingOut) {
        // The divisor is not zero: this state is entered only with a fade-out above kZeroTime.
        m_alpha = static_cast<float>(1.0 - m_fadeOutElapsed / m_fadeOut);
        if (m_fadeOutElapsed > m_fadeOut) {
            m_state = Finished;
            m_alpha = 0.0f;
        }
    }
    m_elapsed += dt;
    if (m_state == FadingOut) m_fadeOutElapsed += dt;
}

void FadeTimer::RequestFadeOut()
{
    m_fadeOutRequested = true;
    m_requestTime = Now();
}

bool FadeTimer::IsFinished() const
{
    if (m_state == Finished) return true;
    const double now = Now();
    if (m_persistent) return m_fadeOutRequested && now - m_requestTime >= m_fadeOut;
    // An early request does not shorten this lifetime; such a timer ends sooner only through the
    // Finished state.
    return now - m_startTime >= static_cast<double>(m_fadeIn) + m_visible + m_fadeOut;
}
