/*
 * Runs the script nodes' beams in the scene's beam list. Creating a beam turns the node's fields
 * into a description, has the list make the beam and gives back the address of a heap link as the
 * handle; the same link is the context of the beam's arrival listener. A link ends either by
 * release, which stops the beam, or by the head's arrival, which tells the owner, and the handle
 * is dead after both. The list may destroy a beam on its own, so calls that start from a handle
 * look the beam up before touching it.
 */
#include "engine/client/render/scenerender/SceneScriptBeams.h"

#include <algorithm>

#include "engine/client/render/beam/SceneBeams.h"

namespace {

// The unsigned numbers go into signed fields unchanged in their bits, so 0xFFFFFFFF arrives as -1.
BeamDesc::Attachment AttachmentOf(std::uint32_t holding, std::uint32_t bone, const Vec3& offset, bool boxCentre)
{
    BeamDesc::Attachment a;
    a.holdingLocation = static_cast<std::int32_t>(holding);
    a.boneType = static_cast<std::int32_t>(bone);
    a.boneOffset = offset;
    a.useBoundingBoxCenter = boxCentre;
    return a;
}

// The adapter is built on the first call and stays bound to the beam list found then, so a later
// install takes up the same links and counts.
BeamListScriptAdapter& SceneAdapter()
{
    static BeamListScriptAdapter adapter(GetSceneBeamList());
    return adapter;
}

// Lets the counts be asked for without building the adapter as a side effect.
bool g_sceneAdapterMade = false;

} // namespace

// The links die with the adapter while their beams may play on, so each live beam must lose its
// listener first or its arrival would reach a destroyed link.
BeamListScriptAdapter::~BeamListScriptAdapter()
{
    for (const std::unique_ptr<Link>& link : m_links)
        if (BeamEffect* beam = LiveBeam(*link)) m_list.SetArrivalListener(beam, nullptr, nullptr);
}

BeamDesc BeamListScriptAdapter::Describe(const BeamScriptNode& node, InstanceID source, InstanceID target,
                                         const Vec3& headScale)
{
    BeamDesc d;
    d.persistent = node.persistent;
    d.colorAndOpacity = {node.colorAndOpacity.r, node.colorAndOpacity.g, node.colorAndOpacity.b,
                         node.colorAndOpacity.a};
    d.sourceEntity = source;
    d.targetEntity = target;
    // One call fills the point and says whether it is usable, so the flag must travel with the
    // point.
    d.targetPositionValid = node.targetPosition.GetRegionCoordinates(d.targetPosition);
    d.useTargetPosition = node.useTargetPosition;
    d.beamWidth = node.beamWidth;
    d.untargetedBeamLength = node.untargetedBeamLength;
    d.segmentSize = node.segmentSize;
    d.numHeadSegments = static_cast<std::int32_t>(node.numHeadSegments);
    d.numTailSegments = static_cast<std::int32_t>(node.numTailSegments);
    d.headMaterial = node.headMaterial;
    d.bodyMaterial = node.bodyMaterial;
    d.tailMaterial = node.tailMaterial;
    d.textureUScale = node.textureUScale;
    d.headStartPos = node.headStartPos;
    d.headAnimStartTime = node.headAnimStartTime;
    d.headAnimSpeed = node.headAnimSpeed;
    d.tailStartPos = node.tailStartPos;
    d.tailAnimStartTime = node.tailAnimStartTime;
    d.tailAnimSpeed = node.tailAnimSpeed;
    d.rampInTime = node.rampInTime;
    d.sustainTime = node.sustainTime;
    d.rampOutTime = node.rampOutTime;
    d.source = AttachmentOf(node.sourceHoldingLocation, node.sourceBoneType, node.sourceBoneOffset,
                            node.sourceUseBoundingBoxCenter);
    d.target = AttachmentOf(node.targetHoldingLocation, node.targetBoneType, node.targetBoneOffset,
                            node.targetUseBoundingBoxCenter);
    d.detachBeforeRampingOut = node.detachBeforeRampingOut;
    d.sourceDetachTime = node.sourceDetachTime;
    d.targetDetachTime = node.targetDetachTime;
    d.randomStartRadius = node.randomStartRadius;
    d.randomImpactRadius = node.randomImpactRadius;
    d.beamParticleSystem = node.beamParticleSystem;
    d.headParticleSystem = node.headParticleSystem;
    d.beamSegmentParticlesPerSecond = static_cast<std::int32_t>(node.beamSegmentParticlesPerSecond);
    d.headParticlesPerSecond = static_cast<std::int32_t>(node.headParticlesPerSecond);
    d.headEntity = node.headEntity;
    d.headEntityScale = {headScale.x, headScale.y, headScale.z};
    return d;
}

// Answers 0 when the list makes no beam, and the other calls take 0 as nothing to do.
ScriptBeams::Handle BeamListScriptAdapter::CreateBeam(const BeamScriptNode& node, InstanceID source, InstanceID target,
                                                      const Vec3& headScale)
{
    BeamEffect* beam = m_list.Create(Describe(node, source, target, headScale));
    if (beam == nullptr) return 0;
    auto link = std::make_unique<Link>();
    link->adapter = this;
    link->beam = beam;
    link->persistent = node.persistent;
    // The context is the link on the heap, whose address stays the same when its pointer moves
    // into the vector and when the vector grows.
    m_list.SetArrivalListener(beam, &BeamListScriptAdapter::OnArrival, link.get());
    ++m_counts.made;
    m_links.push_back(std::move(link));
    return reinterpret_cast<Handle>(m_links.back().get());
}

// The handle is used as a link without a lookup, so it must not have been released or ended
// before.
void BeamListScriptAdapter::SetOwner(Handle beam, BeamScriptInstance* owner)
{
    if (beam != 0) reinterpret_cast<Link*>(beam)->owner = owner;
}

void BeamListScriptAdapter::SetTarget(Handle beam, bool useTargetPosition, const Position& position)
{
    if (beam == 0) return;
    BeamEffect* live = LiveBeam(*reinterpret_cast<Link*>(beam));
    Vec3 point;
    if (live != nullptr && position.GetRegionCoordinates(point))
        m_list.SetTargetPosition(live, useTargetPosition, point);
}

void BeamListScriptAdapter::RampOutAndRelease(Handle beam)
{
    if (beam == 0) return;
    auto* link = reinterpret_cast<Link*>(beam);
    if (BeamEffect* live = LiveBeam(*link)) {
        // The listener goes before the stop, so an arrival while the beam ramps out cannot reach
        // the link destroyed below.
        m_list.SetArrivalListener(live, nullptr, nullptr);
        m_list.Stop(live);
    }
    // Counted even when the list had already destroyed the beam, since the handle is given up
    // either way.
    ++m_counts.released;
    Forget(link);
}

void BeamListScriptAdapter::OnArrival(void* context)
{
    auto* link = static_cast<Link*>(context);
    // A persistent beam holds until its instance stops it; forgetting it here would leave it
    // drawn with nothing to remove it.
    if (link->persistent) return;
    // Adapter and owner are copied out because Forget destroys the link that holds them.
    BeamListScriptAdapter& adapter = *link->adapter;
    BeamScriptInstance* owner = link->owner;
    adapter.m_list.SetArrivalListener(link->beam, nullptr, nullptr);
    ++adapter.m_counts.ended;
    adapter.Forget(link);
    // The owner is told last, when the link is gone and the count stands, so whatever it calls
    // back finds the adapter settled.
    if (owner != nullptr) owner->OnBeamEnded();
}

BeamEffect* BeamListScriptAdapter::LiveBeam(const Link& link) const
{
    const std::vector<BeamEffect*>& beams = m_list.Beams();
    const bool listed = std::find(beams.begin(), beams.end(), link.beam) != beams.end();
    // The lookup must come first: link.beam may point to a destroyed beam and is read only once
    // the list is known to hold that address.
    return listed && link.beam->arrivalContext == &link ? link.beam : nullptr;
}

// Destroys the link, so the caller must not touch it or its handle afterwards. A pointer the
// adapter does not hold removes nothing.
void BeamListScriptAdapter::Forget(Link* link)
{
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                 [link](const std::unique_ptr<Link>& held) { return held.get() == link; }),
                  m_links.end());
}

void InstallSceneScriptBeams(bool install)
{
    if (install) g_sceneAdapterMade = true;
    // Removing only takes the adapter away from the script nodes; the adapter itself, its links
    // and its counts stay.
    SetScriptBeams(install ? &SceneAdapter() : nullptr);
}

BeamListScriptAdapter::Counts GetSceneScriptBeamCounts()
{
    return g_sceneAdapterMade ? SceneAdapter().GetCounts() : BeamListScriptAdapter::Counts{};
}
