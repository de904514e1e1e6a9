/*
 * Keeps the recent movement snapshots in a small vector, oldest at the front. Add first removes
 * what the new snapshot supersedes, then drops it if it says nothing new, and only then makes
 * room, so a dropped snapshot never pushes out an old one. Serialize runs the same field order in
 * both directions, and a read that fails leaves the queue empty.
 */
#include "engine/shared/physics/aimove/PathSnapshotQueue.h"

#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "platform/base/Result.h"

namespace {
std::uint32_t g_nextSnapshotId = 0;
// A Position's compact form is at least its flag byte.
constexpr std::uint32_t kMinWaypointBytes = 1;
} // namespace

std::uint32_t PathMovementSnapshot::NextId()
{
    // After 0xFFFFFFFF the counter wraps to 0, which is skipped by a second increment.
    if (++g_nextSnapshotId == 0) ++g_nextSnapshotId;
    return g_nextSnapshotId;
}

bool PathMovementSnapshot::SameMovement(const PathMovementSnapshot& other) const
{
    if (flags != other.flags) return false;
    if ((flags & kHasHeading) != 0 && std::fabs(heading - other.heading) > 0.0002f) return false;
    if ((flags & kHasWaypoints) != 0) {
        if (waypoints.size() != other.waypoints.size()) return false;
        for (std::size_t i = 0; i < waypoints.size(); ++i) {
            // The limit is on the squared distance: 0.01 is 0.1 squared. Height is left out, and
            // so are the time and id of the snapshots.
            const Vec3 v = waypoints[i].VectorTo(other.waypoints[i]);
            if (v.x * v.x + v.y * v.y > 0.01f) return false;
        }
    }
    return true;
}

void PathSnapshotQueue::Add(const PathMovementSnapshot& snapshot)
{
    // With times 1, 2, 3 queued, a snapshot at time 2 removes 3 and 2 and is then compared with 1.
    while (!m_items.empty() && !(m_items.back().time < snapshot.time))
        m_items.pop_back();
    // The queued snapshot stays with its own id and time, so a follower that remembers that id can
    // still find it.
    if (!m_items.empty() && m_items.back().SameMovement(snapshot)) return;
    while (m_items.size() > kCapacity - 1)
        m_items.erase(m_items.begin());
    m_items.push_back(snapshot);
}

const PathMovementSnapshot* PathSnapshotQueue::Find(std::uint32_t id) const
{
    // The result points into the vector, so it holds only until the queue next changes.
    for (const PathMovementSnapshot& s : m_items)
        if (s.id == id) return &s;
    return nullptr;
}

void PathSnapshotQueue::Serialize(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(m_items.size());
    archive.SerializeUInt32(count);
    if (archive.IsReading()) {
        m_items.clear();
        // Each snapshot takes at least its id, time and flags.
        if (archive.IsInError() || count > kCapacity || count > archive.GetBytesLeft() / 14) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        PathMovementSnapshot local;
        // When reading, the queue has just been emptied, so fields go into the local and are
        // appended once the whole snapshot has been read.
        PathMovementSnapshot& s = archive.IsWriting() ? m_items[i] : local;
        archive.SerializeUInt32(s.id);
        SerializeDoubleField(archive, s.time);
        SerializeUInt16Field(archive, s.flags);
        if ((s.flags & PathMovementSnapshot::kHasHeading) != 0) SerializeFloatField(archive, s.heading);
        if ((s.flags & PathMovementSnapshot::kHasWaypoints) != 0) {
            std::uint32_t n = static_cast<std::uint32_t>(s.waypoints.size());
            archive.SerializeUInt32(n);
            if (archive.IsReading()) {
                // Checked before the resize, so a damaged count cannot ask for more waypoints than
                // the archive has bytes.
                if (archive.IsInError() || n > archive.GetBytesLeft() / kMinWaypointBytes) {
                    archive.SetError(E_FAIL);
                    m_items.clear();
                    return;
                }
                s.waypoints.resize(n);
            }
            for (Position& p : s.waypoints)
                p.SerializeCompact(archive);
        }
        if (archive.IsInError()) {
            if (archive.IsReading()) m_items.clear();
            return;
        }
        if (archive.IsReading()) m_items.push_back(s);
    }
}
