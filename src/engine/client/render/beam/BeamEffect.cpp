/*
 * Runs beams through their life: opacity over time, end points that follow entities, the band
 * between them, and the particles and entity that go with it. BeamEffectList::Update advances the
 * ramps, tells arrivals, emits and deletes finished beams; CheckMaterials sets the flag without
 * which Render draws nothing. Render works out the points, length and arrival that the next Update
 * reads, so until it has got that far length is 0 and nothing is emitted. Ramps count the dt they
 * are given, while end movement and emission use the ports' clock.
 */
#include "engine/client/render/beam/BeamEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/shared/database/DBObject.h"

namespace {

constexpr float kBeamTolerance = 0.0002f;

// Packs alpha, red, green and blue from the high byte down. Channels are cut, not rounded: {1,
// 0.5, 0, 1} gives 0xFFFF7F00, since 0.5 * 255 = 127.5 becomes 127.
std::uint32_t PackColour(const std::array<float, 4>& c)
{
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

} // namespace

bool BeamSharesCellSpace(const CellLocation& a, const CellLocation& b)
{
    if (!a.IsInside() && !b.IsInside()) return true;
    return a.region == b.region && a.instance == b.instance && a.blockX == b.blockX && a.blockY == b.blockY &&
           a.cell == b.cell;
}

// ---- ramp ------------------------------------------------------------------------------------

void BeamRamp::Start(bool p, float in, float hold, float out, double now)
{
    persistent = p;
    rampIn = in;
    sustain = hold;
    rampOut = out;
    state = kRampingIn;
    startTime = now;
    elapsed = 0.0f;
    opacity = in > kBeamTolerance ? 0.0f : 1.0f;
    stopRequested = false;
}

void BeamRamp::Advance(float dt)
{
    elapsed += dt;
    if (state == kRampingIn) {
        opacity = rampIn > kBeamTolerance ? std::min(elapsed / rampIn, 1.0f) : 1.0f;
        if (elapsed >= rampIn) {
            state = kSustaining;
            elapsed -= rampIn;
        }
    }
    if (state == kSustaining) {
        opacity = 1.0f;
        // A persistent beam leaves this state only by a stop, which begins the ramp out at zero
        // instead of carrying time over.
        if (stopRequested || (!persistent && elapsed >= sustain)) {
            state = kRampingOut;
            elapsed = stopRequested ? 0.0f : elapsed - sustain;
        }
    } else if (state == kRampingIn && stopRequested) {
        state = kRampingOut;
        elapsed = 0.0f;
    }
    if (state == kRampingOut) {
        opacity = rampOut > kBeamTolerance ? std::max(1.0f - elapsed / rampOut, 0.0f) : 0.0f;
        if (elapsed >= rampOut) {
            state = kDone;
            opacity = 0.0f;
        }
    }
}

// ---- one beam --------------------------------------------------------------------------------

BeamEffect::~BeamEffect()
{
    if (head != nullptr) m_ports.DestroyHeadEntity(head);
    if (beamParticles != nullptr) m_ports.DestroyParticleEffect(beamParticles);
    if (headParticles != nullptr) m_ports.DestroyParticleEffect(headParticles);
}

// Takes a direction from three draws in [-1, 1] and a distance of up to radius from a fourth.
// Dividing by the drawn length keeps the offset within radius; a draw too near zero gives no
// offset.
Vec3 BeamEffect::RandomOffset(float radius)
{
    if (radius <= kBeamTolerance) return {};
    Vec3 d{m_ports.Random() * 2.0f - 1.0f, m_ports.Random() * 2.0f - 1.0f, m_ports.Random() * 2.0f - 1.0f};
    const float l = d.Length();
    if (l < 1e-6f) return {};
    return d * (m_ports.Random() * radius / l);
}

// Runs once per beam, from Create: another call would replace the particle effects and head entity
// without giving the earlier ones back. The random offsets are drawn here and kept, so the ends do
// not jitter from frame to frame.
void BeamEffect::Setup(const BeamDesc& d)
{
    desc = d;
    const double now = m_ports.Now();
    ramp.Start(desc.persistent, desc.rampInTime, desc.sustainTime, desc.rampOutTime, now);
    startOffset = RandomOffset(desc.randomStartRadius);
    impactOffset = RandomOffset(desc.randomImpactRadius);
    if (desc.beamParticleSystem != 0) beamParticles = m_ports.CreateParticleEffect(desc.beamParticleSystem);
    if (desc.headParticleSystem != 0) headParticles = m_ports.CreateParticleEffect(desc.headParticleSystem);
    lastBeamEmission = lastHeadEmission = now;
    LoadMaterials();
    if (desc.headEntity != 0) {
        head = m_ports.CreateHeadEntity(desc.headEntity);
        if (head != nullptr) {
            head->SetIntProperty(kHeadProperty, 1);
            std::array<float, 3> scale = head->GetScale();
            for (std::size_t i = 0; i < 3; ++i)
                scale[i] *= desc.headEntityScale[i];
            head->SetScaleProperty(scale);
        }
    }
}

void BeamEffect::LoadMaterials()
{
    const std::uint32_t dids[3] = {desc.tailMaterial, desc.bodyMaterial, desc.headMaterial};
    // Where each part's missing material is reported, tail, body and head.
    constexpr std::int32_t kMissingSites[3] = {685, 663, 641};
    for (std::size_t i = 0; i < 3; ++i) {
        if (materialsLoaded[i] && dids[i] == 0) materialsLoaded[i] = false;
        if (!materialsLoaded[i] && dids[i] != 0) {
            materialsLoaded[i] = m_ports.LoadMaterial(dids[i]);
            if (!materialsLoaded[i]) {
                ++missingMaterials;
                const DataErrorRecord missing(dids[i], "BeamEffect", kMissingSites[i]);
            }
        }
    }
}

// Parts that failed to load are not waited for, so a missing tail does not hold back the rest.
bool BeamEffect::CheckMaterials()
{
    const std::uint32_t dids[3] = {desc.tailMaterial, desc.bodyMaterial, desc.headMaterial};
    bool ready = true;
    for (std::size_t i = 0; i < 3; ++i)
        if (materialsLoaded[i] && !m_ports.IsMaterialReady(dids[i])) ready = false;
    materialsReady = ready;
    return ready;
}

void BeamEffect::SetTargetPosition(bool use, const Vec3& position)
{
    desc.useTargetPosition = use;
    desc.targetPosition = position;
    desc.targetPositionValid = true;
}

// An end whose flag is false keeps its last point, which is how a detached end stays put; an
// explicit position is applied whatever the flag says. A source that is not found also keeps its
// last point, while a target entity that is not found makes the result false, and Render skips the
// frame.
bool BeamEffect::UpdateEndpoints(bool source, bool target)
{
    if (source && desc.sourceEntity != 0) {
        BeamEntityFrame frame;
        if (m_ports.FindEntityFrame(desc.sourceEntity, desc.source, frame)) {
            if (!referenceSet) reference.CopyLocation(frame.location);
            referenceSet = true;
            sourceSpace.CopyLocation(frame.location);
            sourcePoint = frame.point + startOffset;
            sourceValid = true;
            // Without a target the far end hangs on the source's frame, so it detaches with the
            // source.
            if (desc.targetEntity == 0 && !desc.useTargetPosition) {
                targetPoint = sourcePoint + frame.forward * desc.untargetedBeamLength;
                targetValid = true;
            }
        }
    }
    if (target && desc.targetEntity != 0 && !desc.useTargetPosition) {
        BeamEntityFrame frame;
        if (!m_ports.FindEntityFrame(desc.targetEntity, desc.target, frame)) return false;
        targetPoint = frame.point;
        targetValid = true;
    }
    if (desc.useTargetPosition && desc.targetPositionValid) {
        targetPoint = desc.targetPosition + impactOffset;
        targetValid = true;
    }
    return true;
}

bool BeamEffect::Render(const Vec3& camera)
{
    if (!materialsReady) return false;
    const float opacity = std::clamp(desc.colorAndOpacity[3] * ramp.opacity, 0.0f, 1.0f);
    colour = PackColour({desc.colorAndOpacity[0], desc.colorAndOpacity[1], desc.colorAndOpacity[2], opacity});
    if (beamParticles != nullptr) beamParticles->Place({}, opacity);
    if (headParticles != nullptr) headParticles->Place({}, opacity);
    const auto t = static_cast<float>(m_ports.Now() - ramp.startTime);
    if (t < 0.0f) return false;
    bool followSource = true, followTarget = true;
    // The comparison takes in kDone as well and relies on the order of the enum.
    if (desc.detachBeforeRampingOut && ramp.state >= BeamRamp::kRampingOut) {
        followSource = followTarget = false;
    } else {
        if (desc.sourceDetachTime > kBeamTolerance && t >= desc.sourceDetachTime) followSource = false;
        if (desc.targetDetachTime > kBeamTolerance && t >= desc.targetDetachTime) followTarget = false;
    }
    if (!UpdateEndpoints(followSource, followTarget)) return false;
    if (!referenceSet || !sourceValid || !targetValid || !m_ports.IsSpaceCurrent(sourceSpace)) return false;
    const Vec3 along = targetPoint - sourcePoint;
    length = along.Length();
    if (length <= kBeamTolerance) length = 0.01f;
    if (length > kMaxLength) return false;
    const float headFraction =
        BeamEndFraction(desc.headStartPos, desc.headAnimStartTime, desc.headAnimSpeed, t, length);
    const float tailFraction =
        BeamEndFraction(desc.tailStartPos, desc.tailAnimStartTime, desc.tailAnimSpeed, t, length);
    // Set before the cell and visibility tests, so a head that arrives out of view still counts;
    // the next Update tells the listener. A head without speed does not arrive, even if it starts
    // at the target.
    if (desc.headAnimSpeed > kBeamTolerance && headFraction > 0.9998f) headArrived = true;
    if (tailFraction > headFraction || !BeamSharesCellSpace(reference, m_ports.CameraLocation())) return false;
    const Vec3 direction = along * (1.0f / length);
    tailPoint = sourcePoint + direction * (length * tailFraction);
    headPoint = sourcePoint + direction * (length * headFraction);
    const float halfWidth = 0.5f * std::fabs(desc.beamWidth);
    const Vec3 boxMin{std::min(tailPoint.x, headPoint.x) - halfWidth, std::min(tailPoint.y, headPoint.y) - halfWidth,
                      std::min(tailPoint.z, headPoint.z) - halfWidth};
    const Vec3 boxMax{std::max(tailPoint.x, headPoint.x) + halfWidth, std::max(tailPoint.y, headPoint.y) + halfWidth,
                      std::max(tailPoint.z, headPoint.z) + halfWidth};
    if (!m_ports.IsBoxVisible(boxMin, boxMax)) return false;
    BeamBandSettings settings;
    settings.width = desc.beamWidth;
    settings.segmentSize = desc.segmentSize;
    settings.headSegments = desc.numHeadSegments;
    settings.tailSegments = desc.numTailSegments;
    // An end without material lays no segments, and the body takes up its length.
    settings.hasHead = materialsLoaded[2];
    settings.hasTail = materialsLoaded[0];
    settings.textureUScale = desc.textureUScale;
    settings.bodyTextureRepeat = desc.bodyTextureRepeat;
    if (!band.Build(tailPoint, headPoint, camera, settings, colour) || band.Primitives() == 0) return false;
    // A body without material draws nothing at all.
    if (!materialsLoaded[1]) return false;
    const BeamBand::Part parts[3] = {band.tail, band.body, band.head};
    const std::uint32_t dids[3] = {desc.tailMaterial, desc.bodyMaterial, desc.headMaterial};
    m_ports.BeginDraw();
    for (std::size_t i = 0; i < 3; ++i)
        if (materialsLoaded[i] && parts[i].primitives > 0)
            m_ports.DrawPart(dids[i], band.vertices.data() + parts[i].firstVertex, parts[i].primitives);
    m_ports.EndDraw();
    return true;
}

void BeamEffect::EmitParticles()
{
    if (length <= BeamBand::kMinimumLength || ramp.stopRequested || ramp.opacity <= kBeamTolerance) return;
    const double now = m_ports.Now();
    if (beamParticles != nullptr && !beamParticles->IsSuspended()) {
        double elapsed = now - lastBeamEmission;
        // After a gap of more than a second, 0.1 s worth of particles is made up instead of the
        // whole backlog.
        if (elapsed > 1.0) {
            elapsed = 0.1;
            lastBeamEmission = now - 0.1;
        }
        const float segment = desc.segmentSize > kBeamTolerance ? desc.segmentSize : length;
        // Length 10, segment size 1 and 10 per second make 100 a second, so 0.016 s gives 1.6,
        // rounded to 2. When the count rounds to 0, lastBeamEmission stays and the time builds up
        // until a particle is due.
        const auto n = static_cast<std::int64_t>(
            std::lround(static_cast<double>(length / segment) * elapsed * desc.beamSegmentParticlesPerSecond));
        const Vec3 band = headPoint - tailPoint;
        double time = lastBeamEmission;
        // Bounded by the longest beam at its densest second.
        const std::int64_t count = std::clamp<std::int64_t>(n, 0, 100000);
        for (std::int64_t i = 1; i <= count; ++i) {
            // Births are spread evenly over the elapsed time, the last falling on now, so a slow
            // frame does not show as a clump.
            time = lastBeamEmission + elapsed * static_cast<double>(i) / static_cast<double>(count);
            beamParticles->EmitAt(time, tailPoint + band * m_ports.Random());
        }
        if (count > 0) lastBeamEmission = time;
    }
    if (headParticles != nullptr && !headParticles->IsSuspended()) {
        const Vec3 gap = targetPoint - headPoint;
        // This is the squared distance: head particles stop once the head is within about 0.32 of
        // the target.
        if (gap.Dot(gap) > 0.1f) {
            double elapsed = now - lastHeadEmission;
            if (elapsed > 1.0) elapsed = 0.1;
            if (std::lround(elapsed * desc.headParticlesPerSecond) >= 1) {
                headParticles->EmitAt(now, headPoint);
                lastHeadEmission = now;
            }
        }
    }
}

// Hides the entity under the conditions that also stop the particles. Otherwise it is placed at
// the head point with three axes at right angles: a beam along +y gets side +x and up +z.
void BeamEffect::UpdateHeadEntity()
{
    if (head == nullptr) return;
    if (length <= BeamBand::kMinimumLength || ramp.stopRequested || ramp.opacity <= kBeamTolerance) {
        head->SetIntProperty(kEnabledProperty, 0);
        return;
    }
    head->SetIntProperty(kEnabledProperty, 1);
    Vec3 forward = headPoint - tailPoint;
    forward = forward.Length() > 1e-6f ? forward * (1.0f / forward.Length()) : Vec3{0.0f, 1.0f, 0.0f};
    Vec3 up{0.0f, 0.0f, 1.0f};
    // A nearly vertical beam starts from x instead, since its cross product with z would have
    // almost no length to divide by.
    if (std::fabs(forward.Dot(up)) > 0.9999f) up = {1.0f, 0.0f, 0.0f};
    Vec3 side = forward.Cross(up);
    side = side * (1.0f / side.Length());
    up = side.Cross(forward);
    head->Place(headPoint, forward, side, up);
}

// A listener set after the arrival was told is not called, as arrivalNotified stays set.
void BeamEffect::SetArrivalListener(BeamArrivalListener listener, void* context)
{
    arrivalListener = listener;
    arrivalContext = context;
}

// A finished ramp is not enough: deleting the beam then would cut off particles still alive.
bool BeamEffect::IsFinished() const
{
    const bool live = (beamParticles != nullptr && beamParticles->HasLiveParticles()) ||
                      (headParticles != nullptr && headParticles->HasLiveParticles());
    return !live && ramp.state == BeamRamp::kDone;
}

// ---- the list --------------------------------------------------------------------------------

BeamEffect* BeamEffectList::Create(const BeamDesc& desc)
{
    // The list owns the beam. The pointer returned holds until an Update finds the beam finished
    // or DestroyAll runs, and must not be used after that.
    auto* beam = new BeamEffect(m_ports);
    beam->Setup(desc);
    m_beams.push_back(beam);
    ++m_counts.made;
    return beam;
}

void BeamEffectList::SetTargetPosition(BeamEffect* beam, bool use, const Vec3& position)
{
    if (beam != nullptr) beam->SetTargetPosition(use, position);
}

void BeamEffectList::Stop(BeamEffect* beam)
{
    if (beam != nullptr) beam->Stop();
}

void BeamEffectList::SetArrivalListener(BeamEffect* beam, BeamArrivalListener listener, void* context)
{
    if (beam != nullptr) beam->SetArrivalListener(listener, context);
}

// Walks backwards by index, so a beam created by a listener is appended behind the walk and waits
// for the next Update. Finished beams are set to null and erased after the loop, which keeps the
// indices steady meanwhile.
void BeamEffectList::Update(float dt)
{
    ++m_counts.updates;
    bool cleared = false;
    for (std::size_t i = m_beams.size(); i-- > 0;) {
        BeamEffect* beam = m_beams[i];
        if (beam == nullptr) continue;
        beam->ramp.Advance(dt);
        if (beam->headArrived && !beam->arrivalNotified) {
            beam->arrivalNotified = true;
            ++m_counts.arrivals;
            if (beam->arrivalListener != nullptr) beam->arrivalListener(beam->arrivalContext);
        }
        beam->EmitParticles();
        beam->UpdateHeadEntity();
        if (beam->IsFinished()) {
            delete beam;
            m_beams[i] = nullptr;
            ++m_counts.destroyed;
            cleared = true;
        }
    }
    if (cleared) m_beams.erase(std::remove(m_beams.begin(), m_beams.end(), nullptr), m_beams.end());
}

void BeamEffectList::CheckMaterials()
{
    for (std::size_t i = m_beams.size(); i-- > 0;)
        m_beams[i]->CheckMaterials();
}

std::uint32_t BeamEffectList::Render(const Vec3& camera)
{
    std::uint32_t drawn = 0;
    for (std::size_t i = m_beams.size(); i-- > 0;) {
        if (!m_beams[i]->Render(camera)) continue;
        ++drawn;
        m_counts.primitives += m_beams[i]->band.Primitives();
    }
    m_counts.drawn += drawn;
    return drawn;
}

// Also run by the list's destructor, so the ports must outlive the list. Beams go at once, without
// ramping out or telling an arrival.
void BeamEffectList::DestroyAll()
{
    for (std::size_t i = m_beams.size(); i-- > 0;)
        delete m_beams[i];
    m_counts.destroyed += m_beams.size();
    m_beams.clear();
}
