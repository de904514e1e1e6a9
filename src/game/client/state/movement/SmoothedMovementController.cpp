/*
 * Movement updates and server samples enter two bounded histories, and each update then runs one
 * frame that places the entity from both. The frame first replays the delayed update history
 * through the host's base controller, then pulls the resulting place towards the samples by the
 * blend factor, so the second step depends on the first having run. The blend factor, hold time
 * and launch flag are shared: receiving updates or samples sets them, and the frame reads them.
 * Turning and input actions run separately and share only the turn input and turn direction
 * between calls.
 */
#include "game/client/state/movement/SmoothedMovementController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Result lies in [0, 360). fmod keeps the sign, so -90 becomes 270; a tiny negative plus 360 can
// round to exactly 360, which the last line turns into 0.
float WrapDegrees(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

// Signed difference in (-180, 180].
float SignedDegrees(float degrees)
{
    // 270 gives -90 and 190 gives -170, while 180 itself stays positive.
    float d = WrapDegrees(degrees);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// Fields other than origin and rotation, such as valid, come from a.
SmoothedPlace Blend(const SmoothedPlace& a, const SmoothedPlace& b, float f)
{
    SmoothedPlace out = a;
    out.origin = a.origin + (b.origin - a.origin) * f;
    out.rotation = Quaternion::Slerp(a.rotation, b.rotation, f);
    return out;
}

} // namespace

// True only when the entity has speed and the samples cannot say more: fewer than two are held, or
// the newest still moves and the sample time has passed it. While a newer sample lies ahead the
// result is false, which lets the blend climb towards the samples.
bool SmoothedMovementController::IsMoving() const
{
    if (m_host.GetVelocity().LengthSquared() < 1.0f) return false;
    if (m_samples.Count() < 2) return true;
    const SmoothedMovementSample& newest = m_samples.Newest();
    if (newest.velocity.LengthSquared() < 1.0f) return false;
    return m_host.SampleTime() > newest.time;
}

int SmoothedMovementController::ReceiveMovementUpdate(const MovementHistoryEntry& entry)
{
    if (!m_smoothing) {
        m_host.BaseReceiveMovementUpdate(entry, 0, 0);
        return 0;
    }
    // Append refuses an entry when the ring is full, so room must be made first or the new update
    // would be lost.
    if (m_history.Full()) m_history.DropOldest();
    m_history.Append(entry);
    // The flag makes this run once per launch: later updates with the same launch velocity neither
    // reset the blend nor extend the hold.
    if (m_host.LaunchVelocity().LengthSquared() > 0.0f && !m_launched) {
        m_blend = 0.0f;
        m_launched = true;
        m_holdTime = m_host.Now() + kLaunchHold;
    }
    UpdateFrame(entry.rate);
    // Cleared only after the frame, because ApplySamples reads the flag to leave a launched entity
    // off the ground search.
    if (m_launched && (!m_host.HasPhysics() || m_host.IsSupported())) m_launched = false;
    return 0;
}

void SmoothedMovementController::UpdateFrame(float rate)
{
    // Taken before anything moves the entity; the later steps use it as the frame's starting place
    // and facing.
    const SmoothedPlace start = m_host.GetPlace();
    const bool steered = m_host.IsSteered();
    const bool moving = IsMoving();
    const double now = m_host.Now();
    if (steered || m_typeMatch || moving) {
        if (steered || m_typeMatch)
            m_blend = 1.0f;
        else
            m_blend = 0.0f;
        m_host.SetMovingMark(moving);
    } else {
        // Exactly 1 at the end of the climb, not a float just under it.
        if (now >= m_holdTime) m_blend = std::min(1.0f, m_blend + rate / kBlendClimbSeconds);
        m_host.SetMovingMark(false);
    }

    bool fast = false;
    if (moving && !m_samples.Empty()) {
        const Vec3 gap = m_samples.Newest().place.origin - start.origin;
        // The squared limit 1296 means the newest sample is more than 36 units away.
        fast = gap.LengthSquared() > kFastMoveDistanceSquared && (!m_host.HasPhysics() || m_host.IsSupported());
    }
    // Leaving the fast state is immediate, but entering it again must wait until 2 seconds after
    // the previous entry; until then the frame carries on as normal.
    if (fast != m_fastMove) {
        if (!fast) {
            m_fastMove = false;
        } else if (now > m_fastMoveTime) {
            m_fastMove = true;
            m_fastMoveTime = now + kFastMoveInterval;
            m_host.ReseatPhysics(start);
            m_host.AnimationStep(Vec3{}, start, start);
        }
    }

    // In the fast state neither the replay nor the samples place the entity.
    if (!m_fastMove) {
        if (!m_history.Empty() && m_blend < kBlendDone) {
            // 3.5 ticks is about 0.39 seconds behind now, which usually leaves a recorded entry on
            // each side to interpolate between.
            const MovementHistoryEntry delayed = InterpolateHistory(now - 3.5 * static_cast<double>(kMovementTick));
            m_host.BaseReceiveMovementUpdate(delayed, 1, 0);
        }
        ApplySamples(rate, m_blend, start);
    }

    if (m_debug) {
        const Vec3 moved = m_host.GetPlace().origin - start.origin;
        char text[64];
        std::snprintf(text, sizeof text, "sblnd=%.2f,v=%.2f", static_cast<double>(m_blend),
                      rate > 0.0f ? static_cast<double>(moved.Length() / rate) : 0.0);
        m_host.DebugTrace(text);
    }
}

// Searches backwards from the newest entry for the first one before t. The movement block is
// copied from that older entry, while rate, time and heading are interpolated.
MovementHistoryEntry SmoothedMovementController::InterpolateHistory(double t) const
{
    if (m_history.Empty()) return {};
    const std::size_t newestIndex = m_history.Count() - 1;
    const MovementHistoryEntry& newest = m_history.At(newestIndex);
    if (t > newest.time) return newest;
    for (std::size_t i = newestIndex; i-- > 0;) {
        const MovementHistoryEntry& older = m_history.At(i);
        if (older.time >= t) continue;
        const MovementHistoryEntry& newer = m_history.At(i + 1);
        const double span = newer.time - older.time;
        const float f = span > 0.0 ? static_cast<float>((t - older.time) / span) : 0.0f;
        MovementHistoryEntry out = older;
        out.rate = older.rate + (newer.rate - older.rate) * f;
        out.time = older.time + (newer.time - older.time) * static_cast<double>(f);
        // Takes the short way round: from 350 to 10 the difference -340 wraps to 20, so halfway
        // gives 0 and not 180.
        float d = WrapDegrees(newer.heading - older.heading);
        if (d > 180.0f) d -= 360.0f;
        out.heading = WrapDegrees(older.heading + d * f);
        return out;
    }
    return newest;
}

// Relies on sample times rising from oldest to newest, which PushSample maintains. The sample
// reported through from is the newer of a bracketing pair, or the end sample when t lies outside
// the range.
bool SmoothedMovementController::FindSample(double t, bool extrapolate, SmoothedPlace& target,
                                            const SmoothedMovementSample** from) const
{
    if (m_samples.Empty()) return false;
    std::size_t i = 0;
    while (i < m_samples.Count() && m_samples.At(i).time < t)
        ++i;
    const SmoothedMovementSample* s0 = nullptr;
    const SmoothedMovementSample* s1 = nullptr;
    const SmoothedMovementSample* result = nullptr;
    float f = 0.0f;
    // t is past every sample: the newest place is held, or carried on along its velocity when
    // extrapolating.
    if (i == m_samples.Count()) {
        result = &m_samples.Newest();
        target = result->place;
        if (extrapolate) target.origin += result->velocity * static_cast<float>(t - result->time);
        s0 = result;
    } else if (i == 0) {
        result = &m_samples.At(0);
        target = result->place;
        s0 = result;
    } else {
        s0 = &m_samples.At(i - 1);
        s1 = &m_samples.At(i);
        result = s1;
        const double span = s1->time - s0->time;
        f = span > 0.0 ? static_cast<float>((t - s0->time) / span) : 0.0f;
        // An origin is interpolated only between two valid places; otherwise the newer place is
        // taken whole, though the rotation below is still interpolated.
        if (s0->place.valid && s1->place.valid) {
            target = s1->place;
            target.origin = s0->place.origin + (s1->place.origin - s0->place.origin) * f;
        } else {
            target = s1->place;
        }
    }
    if (s1 == nullptr)
        target.rotation = s0->place.rotation;
    else if (s1->time == s0->time)
        target.rotation = Quaternion{};
    else
        target.rotation = Quaternion::Slerp(s0->place.rotation, s1->place.rotation, f);
    if (from != nullptr) *from = result;
    return true;
}

void SmoothedMovementController::ApplySamples(float /*rate*/, float blend, const SmoothedPlace& start)
{
    if (m_samples.Empty()) return;
    const float b = std::clamp(blend, 0.0f, 1.0f);
    SmoothedPlace target;
    const SmoothedMovementSample* sample = nullptr;
    if (!FindSample(m_host.SampleTime(), false, target, &sample)) return;
    const bool keepOwnFacing = !(m_host.IsSteered() || m_typeMatch);
    // GetPlace is read again here, since the base replay may have moved the entity since start was
    // taken.
    SmoothedPlace goal = Blend(m_host.GetPlace(), target, b);
    if (keepOwnFacing) goal.rotation = start.rotation;
    // With a partial blend the goal is a mix of two places and may not rest on ground. If no
    // ground is found, the entity keeps the place it has now.
    if (b != 1.0f && !m_launched && !m_host.PlaceOnGround(goal, kGroundSearchRange)) {
        goal = m_host.GetPlace();
        if (keepOwnFacing) goal.rotation = start.rotation;
    }
    m_host.ApplyPlace(goal, start);
    // The exact comparison works because UpdateFrame caps the climb at 1; a blend stuck just below
    // it would never adopt the sample's state.
    if (b == 1.0f) m_host.AdoptSample(*sample);
    m_host.AnimationStep(sample->velocity, goal, start);
}

void SmoothedMovementController::PushSample(const SmoothedMovementSample& sample)
{
    if (!m_samples.Empty()) {
        const double newest = m_samples.Newest().time;
        // Samples come from the server: an older one is stale, an equal one a correction.
        if (newest > sample.time) return;
        // Removing the equal one keeps times strictly rising, so FindSample never meets two
        // samples of the same time.
        if (newest == sample.time) m_samples.DropNewest();
    }
    if (m_host.GetVelocity().LengthSquared() >= 1.0f) {
        // Judged before the new sample is appended, so it asks whether the earlier samples had
        // already run out. The count test comes first, so Newest is not read on an empty ring.
        const bool renew = m_samples.Count() < 2 || (m_samples.Newest().velocity.LengthSquared() >= 1.0f &&
                                                     m_host.SampleTime() > m_samples.Newest().time);
        if (renew) m_holdTime = m_host.Now() + 5.0 * static_cast<double>(kMovementTick);
    }
    if (m_samples.Full()) m_samples.DropOldest();
    m_samples.Append(sample);
    // Near full blend the replay no longer runs, so the velocities are set from the sample here.
    // The input velocity carries only the speed, along x for style 2 and along y otherwise.
    if (m_blend >= kBlendDone) {
        m_host.SetVelocity(sample.velocity);
        const float speed = sample.velocity.Length();
        m_host.SetInputVelocity(m_host.MovementStyle() == 2 ? Vec3{speed, 0.0f, 0.0f} : Vec3{0.0f, speed, 0.0f});
    }
}

void SmoothedMovementController::OnInputAction(std::uint32_t category, std::uint32_t action, float value)
{
    if (category != 3) return;
    if (action == 11) {
        const double now = m_host.Now();
        // The window runs from the last counted press: presses at 1.0 and 1.2 with a release
        // between make a double tap, while a second press at 1.3 starts again at one.
        if (now - m_lastTap > kDoubleTapWindow) {
            m_taps = 0;
            m_tapPressed = false;
        }
        if (std::fabs(value) > 0.0002f) {
            // A held input counts once, as a release must re-arm it within the window.
            if (!m_tapPressed) {
                ++m_taps;
                m_tapPressed = true;
                m_lastTap = now;
            }
        } else {
            m_tapPressed = false;
        }
        if (m_taps > 1) {
            m_taps = 0;
            m_tapPressed = false;
            m_host.RunDoubleTapScript();
        }
    } else if (action == 14) {
        m_host.CallEntityScript(0x0D8E001F);
    }
    // Reached for every category 3 action, not just the two handled above.
    if (m_host.ReadsActionScriptFlag()) m_host.CallEntityScript(0x0D8E0014);
}

// With camera 10 and entity 350 the difference is 20: a rate of 90 and input 0.1 turn by 9, while
// input 0.5 would give 45 and is cut to 20.
float ComputeCameraFollowTurn(float cameraHeading, float entityHeading, float turnRate, float input)
{
    const float diff = SignedDegrees(cameraHeading - entityHeading);
    const float s = diff > 0.0002f ? 1.0f : (diff < -0.0002f ? -1.0f : 0.0f);
    const float step = s * turnRate * input;
    if (std::fabs(step) <= 0.0002f) return 0.0f;
    // The direction comes from the difference alone, so a negative rate or input cannot turn the
    // entity away from the camera.
    const float signedStep = std::copysign(std::fabs(step), diff);
    return signedStep > 0.0f ? std::clamp(diff, 0.0f, signedStep) : std::clamp(diff, signedStep, 0.0f);
}

void SmoothedMovementController::SetTurnInput(float input)
{
    // Stored ahead of the early returns, because UpdateTurn uses it even when nothing is turned
    // here.
    m_turnInput = input;
    if (m_host.HasPhysics() && !m_host.IsSupported()) return;
    if (!m_host.HasTurnInputs()) return;
    if (!m_host.MouseLookWithFollowingCamera() && !m_host.ReadsTurnLock()) {
        const float d = m_host.MovementInputTurnDirection();
        if (std::fabs(d) > 0.0002f) {
            m_turnDirection = d;
            m_host.SetTurn(d * SignedDegrees(m_host.TurnRate() * input));
        } else {
            m_host.SetTurn(0.0f);
        }
    }
    // Under mouse-look the direction was left by UpdateTurn; it is used once and then cleared, so
    // without a new turn the property blends to 0.
    m_host.BlendTurnProperty(m_turnDirection);
    m_turnDirection = 0.0f;
}

void SmoothedMovementController::UpdateTurn()
{
    if (!m_smoothing) {
        m_host.BaseUpdateTurn();
        return;
    }
    if (m_host.HasPhysics() && !m_host.IsSupported()) return;
    if (!m_host.HasMovementInput() || m_host.ReadsTurnLock() || !m_host.MouseLookWithFollowingCamera()) return;
    const float camera = m_host.CameraHeading();
    const float entity = m_host.EntityHeading();
    const float diff = SignedDegrees(camera - entity);
    // Within the small dead zone the previous direction is kept.
    if (diff > 0.0002f) m_turnDirection = 1.0f;
    if (diff < -0.0002f) m_turnDirection = -1.0f;
    m_host.SetTurn(ComputeCameraFollowTurn(camera, entity, m_host.TurnRate(), m_turnInput));
}
