/*
 * Update compares the derived class's clock with the accumulated time, then resets, skips, takes
 * one variable step or loops over fixed ones. Less than a step's worth of time runs nothing, but
 * the interpolation fraction is refreshed on every call.
 */
#include "core/util/FixedStepTimer.h"

void FixedStepTimer::VariableStep(float elapsed)
{
    m_accumulatedTime += elapsed;
    m_lastStepCallTime = CurrentTime();
    m_inStep = 1;
    Step(elapsed);
    m_inStep = 0;
}

void FixedStepTimer::Update()
{
    const double now = CurrentTime();
    float elapsed = static_cast<float>(now - m_accumulatedTime);
    if (elapsed < 0.0f) {
        m_accumulatedTime = now;
        m_previousStepTime = now;
    } else if (elapsed >= m_stepLength) {
        if (elapsed > m_maxElapsed) {
            if (m_fixedStep != 0) {
                m_accumulatedTime = now;
                m_previousStepTime = now;
                Skip(elapsed);
            } else {
                VariableStep(elapsed);
            }
        } else if (m_fixedStep != 0) {
            // A step length of 0 or less would never end the loop; such a timer takes none.
            while (m_stepLength > 0.0f && elapsed >= m_stepLength) {
                // Copied because Step may change the step length; both times must move by the
                // length actually run.
                const float length = m_stepLength;
                m_previousStepTime = m_accumulatedTime;
                m_accumulatedTime += length;
                m_lastStepCallTime = CurrentTime();
                m_inStep = 1;
                Step(length);
                m_inStep = 0;
                elapsed -= length;
            }
        } else {
            VariableStep(elapsed);
        }
    }
    const double divisor = m_accumulatedTime - m_previousStepTime;
    double fraction = divisor != 0.0 ? (CurrentTime() - m_accumulatedTime) / divisor : 0.0;
    // Written as a negation so that not-a-number becomes 0 too. With steps of 0.1 and 0.25
    // elapsed, two steps run and the fraction is about 0.5.
    if (!(fraction >= 0.0)) fraction = 0.0;
    if (fraction > 1.0) fraction = 1.0;
    m_fraction = static_cast<float>(fraction);
}
