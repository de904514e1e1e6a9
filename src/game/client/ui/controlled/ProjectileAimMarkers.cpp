/*
 * Predicts where each projectile of a shot would land and keeps a marker entity at each of those
 * points. Bind ties the object to a launcher, builds one marker per projectile and places them;
 * aim changes and launcher moves then lead to UpdateAll, which predicts and places again. A shot
 * moves the markers to a retired list, where they play their end effect until a notice, the next
 * shot or a change of launcher removes them. The functions in the aim namespace are plain
 * arithmetic over their arguments and the ground probe.
 */
#include "game/client/ui/controlled/ProjectileAimMarkers.h"

#include <algorithm>
#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/shared/position/Position.h"

namespace aim {

// Spreads the projectiles around the centre in turn: indices 0, 1, 2, 3, 4 give 0, -1, 1, -2, 2.
std::int32_t SpreadFactor(std::uint32_t index)
{
    const auto half = static_cast<std::int32_t>((index + 1) / 2);
    return (index % 2) != 0 ? -half : static_cast<std::int32_t>(index / 2);
}

double LaunchSpeed(const LaunchAim& aim, const AmmunitionRecord& ammo, std::uint32_t index)
{
    const double p = std::clamp(static_cast<double>(aim.power) + ammo.powerBonus, 0.0, 1.0);
    const double spread = static_cast<double>(ammo.powerSpread) * SpreadFactor(index);
    // The spread is added after the clamp, so outer projectiles may pass the speeds of power 0 and
    // 1. With speeds 10 and 30, power 0.5, no bonus and a spread of 0.1, index 0 gets 20, index 1
    // gets 18 and index 2 gets 22.
    const double v = aim.speedAtZero + (p + spread) * (static_cast<double>(aim.speedAtOne) - aim.speedAtZero);
    return v < 0.0 ? 0.0 : v;
}

Frame LaunchOrigin(const Frame& launcher, const LaunchAim& aim, const AmmunitionRecord& ammo, std::uint32_t index)
{
    Frame origin = launcher;
    // The offset turns with the launcher's own facing, before the heading spread is applied, so
    // the projectiles leave from one point and fan out from there. A heading spread of 5 turns
    // index 3 by -10.
    origin.origin = launcher.origin + launcher.LocalToGlobalVector(aim.offset);
    const float spread = ammo.headingSpread * static_cast<float>(SpreadFactor(index));
    // Without spread the launcher's rotation is kept exactly, with no detour through a heading.
    if (spread != 0.0f) {
        Heading heading = origin.GetHeading();
        heading += spread;
        origin.SetHeading(heading);
    }
    return origin;
}

Vec3 TrajectoryPoint(const Frame& origin, double elevation, double speed, double t)
{
    // Y points forward and z up, and 4.9 is half of gravity's 9.8. At elevation 0 and speed 10,
    // one second gives (0, 10, -4.9) before the turn into the launcher's frame.
    const Vec3 local(0.0f, static_cast<float>(std::cos(elevation) * speed * t),
                     static_cast<float>(std::sin(elevation) * speed * t - 4.9 * t * t));
    return origin.origin + origin.LocalToGlobalVector(local);
}

// Starts from the time T at which the arc is back at launch height, 2 v sin(a) / 9.8; 30 degrees
// at speed 9.8 give one second. If the arc is still above ground there, it walks forward and keeps
// the last such point. Otherwise it walks back towards the launch to the first point that is above
// ground. The output point is written only when one is found.
bool PredictLanding(const Frame& launcher, const LaunchAim& aim, const AmmunitionRecord& ammo, std::uint32_t index,
                    LandingProbe& probe, Vec3& out, std::uint32_t* probes)
{
    std::uint32_t made = 0;
    const double a = aim.elevation * kRadiansPerDegree;
    const double v = LaunchSpeed(aim, ammo, index);
    double T = std::sin(a) * 2.0 * v / 9.8;
    // This must come before the walks: a NaN time fails every comparison, so the backward walk
    // would never reach its end.
    if (!std::isfinite(a) || !std::isfinite(v) || !std::isfinite(T)) return false;
    // A downward aim gives a negative T, and the walk then starts at the launch point.
    if (T < 0.0) T = 0.0;
    const double lift = std::cos(a) * v * kStep * 5.0;
    const Frame o = LaunchOrigin(launcher, aim, ammo, index);
    // One probe at a trajectory point lifted by L: whether the ground there is at or below it.
    const auto lands = [&](double t, Vec3& point) {
        point = TrajectoryPoint(o, a, v, t);
        // A speed near the largest float carries the arc past what a float holds: no place.
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
        // The ray goes straight down, so it starts higher, by the level distance flown in five
        // steps, to meet ground that rises above the arc. The ground is still compared with the
        // unlifted point, so such ground counts as a miss.
        Vec3 lifted = point;
        lifted.z += static_cast<float>(lift);
        float ground = 0.0f;
        ++made;
        return probe.GroundHeight(lifted, static_cast<float>(kSearchRange), ground) && ground <= point.z;
    };
    bool found = false;
    if (T <= kLongestFlight) {
        // Integer steps from T, so rounding never stalls or stretches the walk.
        for (std::uint32_t k = 0;; ++k) {
            const double t = T + k * kStep;
            if (t > kLongestFlight) break;
            Vec3 point;
            // One miss ends the forward walk, whether the ground lies above the arc or the probe
            // found none; the point stored last stands.
            if (!lands(t, point)) break;
            out = point;
            found = true;
        }
    }
    if (!found) {
        // A flight longer than the limit skips the forward walk and is searched back from the
        // limit.
        const double start = std::min(T, kLongestFlight);
        for (std::uint32_t k = 0;; ++k) {
            const double t = start - k * kStep;
            // Rounding can put the last step a hair below zero; the tolerance lets it through, and
            // it is then tested as exactly 0, the launch point.
            if (t < -1e-9) break;
            Vec3 point;
            if (lands(std::max(t, 0.0), point)) {
                out = point;
                found = true;
                break;
            }
        }
    }
    if (probes != nullptr) *probes = made;
    return found;
}

// The first of the launcher's values the landing arithmetic cannot take, or null when all are
// numbers: a non-finite one would put every marker nowhere, or at a point that is no place.
const char* UnusableAimValue(const Frame& launcher, const LaunchAim& aim)
{
    const auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(launcher.origin)) return "position";
    if (!std::isfinite(launcher.rotation.w) || !std::isfinite(launcher.rotation.x) || !std::isfinite(launcher.rotation.y) ||
        !std::isfinite(launcher.rotation.z))
        return "facing";
    if (!std::isfinite(aim.power)) return "power";
    if (!std::isfinite(aim.speedAtZero)) return "speed at power 0";
    if (!std::isfinite(aim.speedAtOne)) return "speed at power 1";
    if (!finite(aim.offset)) return "launch point offset";
    return nullptr;
}

} // namespace aim

InstanceID AimMarker::EnsureEntity(MarkerWorld& world, const AmmunitionRecord& ammo)
{
    // A marker of other ammunition, or one the world has dropped (its data then reads 0), is
    // removed and made anew. The running effect starts once per entity. If creation fails, the ID
    // stays invalid and the next update tries again.
    if (m_entity != kInvalidEntityInstanceID && world.MarkerData(m_entity) != ammo.markerData) DestroyEntity(world);
    if (m_entity == kInvalidEntityInstanceID) {
        m_entity = world.CreateMarker(ammo.markerData);
        if (m_entity != kInvalidEntityInstanceID) world.StartEffect(m_entity, ammo.runEffect, ammo.intensity);
    }
    return m_entity;
}

void AimMarker::DestroyEntity(MarkerWorld& world)
{
    if (m_entity != kInvalidEntityInstanceID) world.RemoveMarker(m_entity);
    m_entity = kInvalidEntityInstanceID;
}

bool AimMarker::UpdatePosition(MarkerWorld& world, LandingProbe& probe, const Frame& launcher, const LaunchAim& aim,
                               const AmmunitionRecord& ammo, Vec3* placedAt)
{
    const InstanceID entity = EnsureEntity(world, ammo);
    Vec3 landing;
    const bool found = aim::PredictLanding(launcher, aim, ammo, m_index, probe, landing);
    if (entity == kInvalidEntityInstanceID) return false;
    // On a miss, a marker with a physics shape leaves the world, while one without stays at its
    // last place. The two kinds are also placed with different flags, 0 and 2.
    if (world.HasPhysicsShape(entity)) {
        if (found)
            world.PlaceMarker(entity, landing, 0);
        else
            world.TakeOutOfWorld(entity);
    } else if (found) {
        world.PlaceMarker(entity, landing, 2);
    }
    if (found && placedAt != nullptr) *placedAt = landing;
    return found;
}

ProjectileAimMarkers::~ProjectileAimMarkers()
{
    // The source was given the address of m_watch, so it has to let go before this object ends.
    if (m_launcher != kInvalidEntityInstanceID) m_source.WatchAim(m_launcher, &m_watch, false);
    DeleteAll(m_markers);
    DeleteAll(m_retired);
    DetachAll();
}

void ProjectileAimMarkers::DeleteAll(std::vector<std::unique_ptr<AimMarker>>& markers)
{
    for (auto& marker : markers)
        if (marker != nullptr) marker->DestroyEntity(m_world);
    markers.clear();
}

void ProjectileAimMarkers::Bind(InstanceID launcher)
{
    // A launcher that is not live leaves the present binding untouched. Binding the current
    // launcher again goes through Unbind and makes its markers afresh.
    if (!m_source.IsLive(launcher)) return;
    if (m_launcher != kInvalidEntityInstanceID) Unbind();
    m_launcher = launcher;
    m_source.WatchAim(launcher, &m_watch, true);
    m_noticeSource = m_source.NoticeSource(launcher);
    for (ControlledRole role : kLauncherRoles)
        SubscribeRoleToSource(m_noticeSource, role);
    // The markers must exist before UpdateAll, which creates their entities and places them;
    // RebuildMarkers itself makes no entity.
    RebuildMarkers();
    UpdateAll();
    DeleteAll(m_retired);
}

void ProjectileAimMarkers::Unbind()
{
    if (m_launcher == kInvalidEntityInstanceID) return;
    m_source.WatchAim(m_launcher, &m_watch, false);
    // A launcher that is gone took its notice source with it (which forgot this listener); only a
    // source the launcher still has is asked to drop the subscriptions.
    if (m_noticeSource != nullptr && m_source.NoticeSource(m_launcher) == m_noticeSource)
        for (ControlledRole role : kLauncherRoles)
            UnsubscribeRoleFromSource(m_noticeSource, role);
    m_noticeSource = nullptr;
    m_launcher = kInvalidEntityInstanceID;
    DeleteAll(m_markers);
    DeleteAll(m_retired);
}

void ProjectileAimMarkers::RebuildMarkers()
{
    // The old markers go first, so a missing launcher or ammunition 0 leaves none behind. A count
    // of zero or less makes none either.
    DeleteAll(m_markers);
    if (m_launcher == kInvalidEntityInstanceID) return;
    const LaunchAim aim = m_source.GetAim(m_launcher);
    if (aim.ammunition == 0) return;
    const AmmunitionRecord ammo = m_source.GetAmmunition(aim.ammunition);
    std::int32_t count = ammo.count;
    if (count > kMostMarkers) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "ProjectileAimMarkers: ammunition 0x%08X asks for %d markers, %d are made\n", aim.ammunition,
                         count, kMostMarkers);
        count = kMostMarkers;
    }
    for (std::int32_t i = 0; i < count; ++i)
        m_markers.push_back(std::make_unique<AimMarker>(aim.ammunition, static_cast<std::uint32_t>(i)));
}

void ProjectileAimMarkers::UpdateAll()
{
    Frame frame;
    if (m_launcher == kInvalidEntityInstanceID || !m_source.GetFrame(m_launcher, frame)) return;
    Position place;
    // Landing points are offsets in the launcher's place, so probe and world must both have it
    // before a marker is updated. If no place can be read, they keep the one they had.
    if (m_source.GetPlace(m_launcher, place)) {
        m_probe.SetPlace(place);
        m_world.SetPlace(place);
    }
    const LaunchAim aim = m_source.GetAim(m_launcher);
    if (m_markers.empty()) return;
    // The server's values are outside input: one that is not a number leaves every marker where
    // it stands (a marker taken out of the world for it would look like a miss).
    if (const char* unusable = aim::UnusableAimValue(frame, aim)) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "ProjectileAimMarkers: the launcher's %s is not a finite number; the markers stay where they "
                         "were\n",
                         unusable);
        return;
    }
    const AmmunitionRecord ammo = m_source.GetAmmunition(aim.ammunition);
    // One line a round (rounds follow aim changes and launcher moves, never frames): how many
    // markers stand at a landing point, and where the first of them stands in the launcher's block.
    std::uint32_t placed = 0;
    Vec3 first;
    // The address of first is passed until one marker has been placed. A miss leaves it unwritten,
    // so it ends up with the first marker that landed, which need not be index 0.
    for (auto& marker : m_markers)
        if (marker->UpdatePosition(m_world, m_probe, frame, aim, ammo, placed == 0 ? &first : nullptr)) ++placed;
    if (placed == 0)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ProjectileAimMarkers: 0 of %u markers placed\n",
                         static_cast<unsigned>(m_markers.size()));
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ProjectileAimMarkers: %u markers placed, the first at (%.1f, %.1f, %.1f)\n", placed,
                         static_cast<double>(first.x), static_cast<double>(first.y), static_cast<double>(first.z));
}

void ProjectileAimMarkers::OnPropertyChanged(InstanceID entity, std::uint32_t property)
{
    if (entity != m_launcher || m_launcher == kInvalidEntityInstanceID) return;
    // The ammunition decides how many markers there are, so only its change rebuilds them; other
    // properties move the existing ones.
    if (property == LaunchAim::kAmmunition) RebuildMarkers();
    UpdateAll();
}

void ProjectileAimMarkers::OnLauncherMoved(InstanceID entity)
{
    if (entity == m_launcher && entity != kInvalidEntityInstanceID) UpdateAll();
}

void ProjectileAimMarkers::RetireMarkers()
{
    // Markers left from the previous shot are removed now, even if their end notice never came,
    // since the indices in later notices refer to the new list.
    DeleteAll(m_retired);
    m_retired = std::move(m_markers);
    // A moved-from vector has no promised content, so it is emptied explicitly. From here
    // UpdateAll has nothing to place until RebuildMarkers runs again.
    m_markers.clear();
    if (m_launcher == kInvalidEntityInstanceID) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ProjectileAimMarkers: shot, %u markers retired\n",
                     static_cast<unsigned>(m_retired.size()));
    const AmmunitionRecord ammo = m_source.GetAmmunition(m_source.GetAim(m_launcher).ammunition);
    for (auto& marker : m_retired)
        if (marker->GetEntity() != kInvalidEntityInstanceID) {
            m_world.StopEffect(marker->GetEntity(), ammo.runEffect);
            m_world.StartEffect(marker->GetEntity(), ammo.endEffect, ammo.intensity);
        }
}

void ProjectileAimMarkers::DropRetired(std::uint32_t index)
{
    if (index >= m_retired.size()) {
        // The index comes from the server: one past the retired markers names none of them.
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "ProjectileAimMarkers: marker %u is done, but %u markers are retired; nothing removed\n", index,
                         static_cast<unsigned>(m_retired.size()));
        return;
    }
    if (m_retired[index] == nullptr) return;
    m_retired[index]->DestroyEntity(m_world);
    // The slot is emptied, not erased, so the indices of the others hold: after marker 0 is done,
    // 1 still names the same marker. A repeated notice finds null and does nothing.
    m_retired[index].reset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ProjectileAimMarkers: retired marker %u done\n", index);
}

void ProjectileAimMarkers::RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments)
{
    switch (role) {
    case ControlledRole::LauncherMoved:
        // The launcher is passed to itself because the notice comes through the subscription Bind
        // made; with none bound, OnLauncherMoved does nothing.
        OnLauncherMoved(m_launcher);
        break;
    case ControlledRole::LauncherShot:
        RetireMarkers();
        break;
    case ControlledRole::MarkerDone:
        DropRetired(arguments.value);
        break;
    default:
        break;
    }
}
