// FixedStepTimer: drives a simulation in steps of fixed length from a clock that does not
// tick in such steps.
//
// Each Update takes as many steps as the time since the last one holds, and leaves the
// fraction of a step that is left over for interpolation. After a pause longer than the
// maximum elapsed time nothing is caught up: the times are reset and Skip is told how long
// the pause was. Without fixed steps, one step of the whole elapsed time is taken instead.
// A clock that goes back resets the times.
#pragma once

#include <cstdint>

class FixedStepTimer {
public:
    FixedStepTimer(float stepLength, float maxElapsed, bool fixedStep)
        : m_stepLength(stepLength), m_fixedStep(fixedStep ? 1 : 0), m_maxElapsed(maxElapsed)
    {
    }
    virtual ~FixedStepTimer() = default;

    virtual void Update();

    float GetStepLength() const { return m_stepLength; }
    void SetStepLength(float stepLength) { m_stepLength = stepLength; }
    double GetPreviousStepTime() const { return m_previousStepTime; }
    double GetAccumulatedTime() const { return m_accumulatedTime; }
    double GetLastStepCallTime() const { return m_lastStepCallTime; }
    // 0 to 1: how far the current time lies between the last two steps.
    float GetFraction() const { return m_fraction; }
    bool IsInStep() const { return m_inStep != 0; }

protected:
    // The current time in seconds.
    virtual double CurrentTime() = 0;
    // One step of the given length.
    virtual void Step(float length) = 0;
    // A pause above the maximum elapsed time that was not simulated.
    virtual void Skip(float elapsed) { (void)elapsed; }

private:
    void VariableStep(float elapsed);

    float m_stepLength;
    std::int32_t m_fixedStep;
    float m_maxElapsed;
    double m_previousStepTime = 0.0;
    double m_accumulatedTime = 0.0;
    double m_lastStepCallTime = 0.0;
    float m_fraction = 0.0f;
    std::uint8_t m_inStep = 0;
};
