/*
 * Moves the attached stage's camera between two stored frames, one step per Update. Start records
 * the frames and the time; each Update turns the time since the last one into a share of the
 * flight's duration, eases the sum and writes the blended frame. Both calls must be given the same
 * clock in seconds.
 */
#include "game/client/ui/character/selection/screen/CameraTransition.h"

#include <algorithm>
#include <cmath>

#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"

namespace {

constexpr double kTransitionPi = 3.14159265358979323846;

Vec3 ForwardAxis(const Frame& frame)
{
    return frame.LocalToGlobalVector(Vec3{0.0f, 1.0f, 0.0f});
}

} // namespace

void CameraTransition::Start(const Frame& end, double now)
{
    if (m_marker == nullptr) return;
    Frame start;
    // With no readable camera frame the flight starts at its end, so the camera goes straight
    // there.
    if (!m_marker->GetCameraFrame(start)) start = end;
    m_start = start;
    m_lastUpdate = now;
    m_progress = 0.0f;
    m_end = end;
    m_active = true;
}

double CameraTransition::Duration(const Frame& start, const Frame& end)
{
    const Vec3 d = end.origin - start.origin;
    const double distance = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                      static_cast<double>(d.z) * d.z);
    const Vec3 a = ForwardAxis(start), b = ForwardAxis(end);
    const double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    // Three units apart with the same facing takes 0.5 * (1 + 0.5) = 0.75 seconds; with opposite
    // facing, 1.25. Even a flight between equal frames takes 0.25.
    return 0.5 * (distance / 3.0 + ((1.0 - dot) + 1.0) * 0.5);
}

float CameraTransition::Ease(float progress)
{
    return static_cast<float>(std::sin((static_cast<double>(progress) - 0.5) * kTransitionPi) * 0.5 + 0.5);
}

void CameraTransition::Update(double now)
{
    if (m_marker == nullptr || !m_active) return;
    const double duration = Duration(m_start, m_end);
    const double step = duration > 0.0 ? (now - m_lastUpdate) / duration : 1.0;
    m_progress = static_cast<float>(std::clamp(static_cast<double>(m_progress) + step, 0.0, 1.0));
    Frame frame;
    frame.Lerp(m_start, m_end, Ease(m_progress));
    m_marker->SetCameraFrame(frame);
    m_lastUpdate = now;
    if (m_progress >= 1.0f) m_active = false;
}
