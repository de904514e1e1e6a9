/*
 * Runs the notification passes of the contact and attachment sets. Each pass lies between
 * BeginNotify and EndNotify, so changes made by a callback wait for its end. PositionChanged also
 * compares the new place with the last one to choose which calls to make.
 */
#include "engine/shared/physics/component/KeyedListenerSet.h"

void ContactListenerSet::NotifyFirst(const PhysicsContact& contact)
{
    BeginNotify();
    ForEach([&](ContactListener* listener) { listener->OnContactFirst(owner, contact); });
    EndNotify();
}

void ContactListenerSet::NotifySecond(const PhysicsContact& contact)
{
    BeginNotify();
    ForEach([&](ContactListener* listener) { listener->OnContactSecond(owner, contact); });
    EndNotify();
}

namespace keyedlisteners_detail {
bool LandblockDiffers(const CellLocation& a, const CellLocation& b)
{
    return a.region != b.region || a.blockX != b.blockX || a.blockY != b.blockY || a.instance != b.instance;
}
bool CellDiffers(const CellLocation& a, const CellLocation& b)
{
    // A region change by itself counts only if at least one of the two locations is valid; block,
    // instance and cell changes count regardless.
    const bool regionChanged = a.region != b.region && (a.IsLocationValid() || b.IsLocationValid());
    return regionChanged || a.blockX != b.blockX || a.blockY != b.blockY || a.instance != b.instance ||
           a.cell != b.cell;
}
} // namespace keyedlisteners_detail

void AttachmentSet::PositionChanged(std::uint32_t argument, const Position& position)
{
    using namespace keyedlisteners_detail;
    BeginNotify();
    if (LandblockDiffers(position, lastPosition))
        ForEach([&](AttachmentListener* listener) { listener->OnLandblockChanged(argument, position); });
    if (CellDiffers(position, lastPosition))
        ForEach([&](AttachmentListener* listener) { listener->OnCellChanged(argument, position); });
    ForEach([&](AttachmentListener* listener) { listener->OnMoved(argument, position); });
    // Stored after the calls, since both comparisons above need the place before the move.
    lastPosition.CopyLocation(position);
    lastPosition.frame = position.frame;
    EndNotify();
}
