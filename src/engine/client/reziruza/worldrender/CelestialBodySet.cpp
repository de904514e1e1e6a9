/*
 * Turns the sky objects of a time of day into bodies that hang around the camera, and draws their
 * flares. The set keeps one slot per description at the same index and drives the bodies through
 * CelestialBodyWorld, while flares and the sun lookup work from the descriptions alone. The
 * engine's own world makes each body an entity that may arrive later, so its handle remembers what
 * it was told until then. Descriptions come first, FollowCamera then keeps the bodies centred, and
 * Clear gives them back.
 */
#include "engine/client/reziruza/worldrender/CelestialBodySet.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/flare/SceneLensFlarePort.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/reziruza/worldrender/WorldLandscape.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr float kBodyPi = 3.14159265358979f;
constexpr float kBodyNearZero = 0.0002f;

// Each new set draws its bodies after the sets made before it.
std::atomic<std::uint32_t> g_nextSortBase{0};

} // namespace

// Flare parameters are compared only for being present, because SetupFromDescriptor clones them on
// every call and the pointers would never match.
bool CelestialBodyDescription::operator==(const CelestialBodyDescription& o) const
{
    return entity == o.entity && heading == o.heading && pitch == o.pitch && colour[0] == o.colour[0] &&
           colour[1] == o.colour[1] && colour[2] == o.colour[2] && scale == o.scale && flare == o.flare &&
           (flareParameters != nullptr) == (o.flareParameters != nullptr) && lightSource == o.lightSource;
}

CelestialBodySet::CelestialBodySet(CelestialBodyWorld* world)
    : m_world(world), m_sortBase(g_nextSortBase.fetch_add(kSortBaseStep))
{
}

CelestialBodySet::~CelestialBodySet()
{
    Clear();
}

// Pitch tilts about X first, then heading turns about Z. Pitch is negated so that larger values
// stand higher in the sky: heading 0 and pitch 90 point the body's forward axis straight down,
// which puts the body overhead.
Quaternion CelestialBodySet::Orientation(const CelestialBodyDescription& d)
{
    Quaternion heading, pitch;
    heading.SetFromAxisAngle({0.0f, 0.0f, 1.0f}, d.heading * kBodyPi / 180.0f);
    pitch.SetFromAxisAngle({1.0f, 0.0f, 0.0f}, -d.pitch * kBodyPi / 180.0f);
    return heading * pitch;
}

// Gives the unit direction from the camera to the body, the reverse of the body's forward axis,
// since a body looks back at the viewer. A zero length yields the same answer as heading 0 and
// pitch 0.
Vec3 CelestialBodySet::Direction(const CelestialBodyDescription& d)
{
    const Vec3 forward = Orientation(d).Rotate({0.0f, 1.0f, 0.0f});
    const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
    if (length <= 0.0f) return {0.0f, -1.0f, 0.0f};
    return {-forward.x / length, -forward.y / length, -forward.z / length};
}

// Rebuilds the whole list on each call and leaves it to SetDescriptions to notice that nothing
// changed.
void CelestialBodySet::SetupFromDescriptor(SkyDescription& descriptor, float timeOfDay)
{
    descriptor.UpdateSkyObjects(timeOfDay, m_instances);
    std::vector<CelestialBodyDescription> next;
    next.reserve(m_instances.size());
    for (const SkyObjectInstance& r : m_instances) {
        CelestialBodyDescription d;
        d.entity = r.object;
        d.heading = r.angleA;
        d.pitch = r.angleB;
        d.colour[0] = r.colour.r;
        d.colour[1] = r.colour.g;
        d.colour[2] = r.colour.b;
        d.scale = r.size;
        d.flare = r.hasFlare && r.lensFlare != nullptr;
        // The clone gives the description parameters of its own, so they do not hang on
        // m_instances, which the next call hands to the descriptor again.
        if (d.flare) d.flareParameters = std::shared_ptr<const SkyLensFlare>(r.lensFlare->Clone());
        d.lightSource = r.flag4;
        next.push_back(std::move(d));
    }
    SetDescriptions(std::move(next));
}

void CelestialBodySet::SetDescriptions(std::vector<CelestialBodyDescription> descriptions)
{
    // An unchanged list costs no body work and keeps the old flare parameters. Their address then
    // stays the same, which matters to a world that keys its flare state by it.
    if (descriptions == m_descriptions && descriptions.size() == m_slots.size()) return;
    m_descriptions = std::move(descriptions);
    UpdateBodies();
}

void CelestialBodySet::ReleaseSlot(Slot& slot)
{
    if (slot.body != nullptr && m_world != nullptr) m_world->ReleaseBody(slot.body);
    // Resetting the slot also clears its entity and vertical offset, so a new body does not
    // inherit the old one's placement.
    slot = Slot();
}

// Bodies are matched to descriptions by index. Going from A, B, C to A, C releases the third body,
// then finds B in slot 1, releases it and makes C anew; A is kept and only updated.
void CelestialBodySet::UpdateBodies()
{
    // Surplus slots are released one by one before the resize, which would otherwise drop their
    // handles with the bodies still alive.
    while (m_slots.size() > m_descriptions.size()) {
        ReleaseSlot(m_slots.back());
        m_slots.pop_back();
    }
    m_slots.resize(m_descriptions.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Slot& slot = m_slots[i];
        const CelestialBodyDescription& d = m_descriptions[i];
        if (slot.body != nullptr && slot.entity != d.entity) ReleaseSlot(slot);
        if (slot.body == nullptr && d.entity != InvalidDID && m_world != nullptr) {
            slot.body = m_world->CreateBody(d.entity, m_sortBase + static_cast<std::uint32_t>(i));
            // A failed creation leaves the slot empty, and the next UpdateBodies tries it again.
            slot.entity = slot.body != nullptr ? d.entity : InvalidDID;
        }
        if (slot.body == nullptr) continue;
        // The last camera position and the current fade are applied right away, so a new body need
        // not wait for the next FollowCamera or SetFade.
        Place(i, m_camera);
        m_world->SetColour(slot.body, {d.colour[0], d.colour[1], d.colour[2], 1.0f});
        m_world->SetScale(slot.body, d.scale * m_bodyFade);
    }
}

// The body's origin is the camera itself, raised by the slot's offset, so moving the camera never
// brings a body nearer.
void CelestialBodySet::Place(std::size_t i, const Position& at)
{
    Slot& slot = m_slots[i];
    if (slot.body == nullptr) return;
    Position p = at;
    p.frame.rotation = Orientation(m_descriptions[i]);
    p.frame.origin.z += slot.verticalOffset;
    m_world->SetFrame(slot.body, p);
}

void CelestialBodySet::Clear()
{
    for (Slot& slot : m_slots)
        ReleaseSlot(slot);
    m_slots.clear();
    m_descriptions.clear();
}

// Bodies fade by shrinking, not by colour: a scale of 2 at fade 0.5 is set as 1. The flare fade is
// just stored, since DrawFlares reads it on each draw.
void CelestialBodySet::SetFade(float bodyFade, float flareFade)
{
    if (bodyFade != m_bodyFade) {
        m_bodyFade = bodyFade;
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].body != nullptr) m_world->SetScale(m_slots[i].body, m_descriptions[i].scale * bodyFade);
    }
    m_flareFade = flareFade;
}

void CelestialBodySet::FollowCamera(const Position& camera)
{
    // Kept for bodies that UpdateBodies makes or changes between two camera moves.
    m_camera = camera;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        Place(i, camera);
}

// Applies to bodies whose heading and pitch are both near zero. The vertical scale is set at once,
// but the offset is only stored and shows when Place next runs, so this belongs before
// FollowCamera.
void CelestialBodySet::PlaceForHorizon(float cameraHeight, float horizonDistance, float horizonHeight)
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const CelestialBodyDescription& d = m_descriptions[i];
        Slot& slot = m_slots[i];
        if (slot.body == nullptr || std::fabs(d.heading) > kBodyNearZero || std::fabs(d.pitch) > kBodyNearZero)
            continue;
        BoundingBox box;
        if (!m_world->GetBox(slot.body, box)) continue;
        float offset = 0.0f, scale = 1.0f;
        WorldLandscape::HorizonSkirt(cameraHeight, horizonDistance, horizonHeight, box.max.x, box.max.y, box.min.z,
                                     box.max.z, offset, scale);
        slot.verticalOffset = offset;
        m_world->SetAxisScale(slot.body, {1.0f, 1.0f, scale});
    }
}

void CelestialBodySet::DrawFlares(const Position& camera, bool allowed)
{
    if (!allowed || m_world == nullptr) return;
    for (const CelestialBodyDescription& d : m_descriptions) {
        if (!d.flare || d.flareParameters == nullptr) continue;
        // The flare's strength travels as the fourth colour component; one faded to nearly nothing
        // is not drawn at all.
        const float intensity = m_flareFade * d.scale;
        if (intensity <= kBodyNearZero) continue;
        const Vec3 direction = Direction(d);
        Position at = camera;
        at.frame.origin = at.frame.origin + direction * kFlareDistance;
        m_world->DrawFlare(at, {d.colour[0], d.colour[1], d.colour[2], intensity}, *d.flareParameters);
    }
}

// Picks the light source with the greatest faded scale. At fade 0.5, scales 1 and 0.4 give 0.5 and
// 0.2, so the first wins and 0.5 becomes the colour's fourth component. Equal strengths keep the
// earlier body, and one of strength 0 is never chosen. Either output may be null, and both stay
// untouched when false is returned.
bool CelestialBodySet::FindSun(const Position& camera, float distance, Position* position, EnvColour* colour) const
{
    const CelestialBodyDescription* sun = nullptr;
    float best = 0.0f;
    for (const CelestialBodyDescription& d : m_descriptions) {
        const float strength = m_bodyFade * d.scale;
        if (d.lightSource && strength > best) {
            best = strength;
            sun = &d;
        }
    }
    if (sun == nullptr) return false;
    if (position != nullptr) {
        *position = camera;
        position->frame.origin = position->frame.origin + Direction(*sun) * distance;
    }
    if (colour != nullptr) *colour = {sun->colour[0], sun->colour[1], sun->colour[2], best};
    return true;
}

// ---------------------------------------------------------------- the program's bodies

namespace {

// Bodies are entities of the entity service, each made from a creation info once the data its
// model needs has loaded (an entity built before that has no model to draw). Until then the body
// is a handle that keeps the frame, colour and scale it was last given and hands them to the
// entity when it comes. Without an entity service no body is made.
struct EngineCelestialBody;

// Links a running creation request to its body. It is reference counted apart from the body, so
// the answer can still arrive after the body is deleted; done shows that it has come.
class CelestialBodyCreation final : public CountedCreationCallback {
public:
    explicit CelestialBodyCreation(EngineCelestialBody* body) : body(body) {}
    void OnEntityCreated(WorldEntity* entity, std::uint32_t, HRESULT result) override;
    // Null once the body was released before its entity came.
    EngineCelestialBody* body;
    bool done = false;
};

// The has flags mark which values were given while no entity existed, so defaults are not pushed
// onto it. request is nonzero only while an answer is pending.
struct EngineCelestialBody {
    InstanceID entity = kInvalidEntityInstanceID;
    std::uint32_t sortKey = 0;
    CelestialBodyCreation* creation = nullptr;
    std::uint32_t request = 0;
    bool hasFrame = false, hasColour = false, hasScale = false, hasAxisScale = false;
    Position frame;
    EnvColour colour{};
    float scale = 0.0f;
    Vec3 axisScale{1.0f, 1.0f, 1.0f};
};

void ApplyBodyFrame(WorldEntity* entity, const Position& position)
{
    // Bodies hang around the camera, wherever that is: no cell decides whether they may stand
    // there.
    SetEntityPositionIgnoringCells(entity, position, 0);
}

// An entity enters the world scene as a placed object, which the culling keeps only while it
// lies in a visible cell; a body around the camera lies in none. It goes back in as a
// free-standing environment object that culling leaves alone, drawn in its set's sort order.
void PutBodyInSky(WorldEntity* entity, std::uint32_t sortKey)
{
    auto* render = dynamic_cast<RenderComponent*>(entity->GetComponent(RenderComponent::kComponentType));
    Scene* scene = GetRenderComponentScene();
    // With no render component or no scene the entity keeps the render object it has.
    if (render == nullptr || scene == nullptr) return;
    render->DetachRenderObject();
    render->CreateRenderObject(*scene, CelestialBodyWorld::kSceneMode, sortKey);
}

void ApplyBodyColour(WorldEntity* entity, const EnvColour& c)
{
    PropertyValue value(CelestialBodyWorld::kColourProperty);
    if (value.SetVector4({c[0], c[1], c[2], c[3]})) EntityProperties::SetObject(entity, value, 0);
}

void ApplyBodyScale(WorldEntity* entity, float scale)
{
    PropertyValue value(CelestialBodyWorld::kScaleProperty);
    if (value.SetFloat(scale)) EntityProperties::SetObject(entity, value, 0);
}

void CelestialBodyCreation::OnEntityCreated(WorldEntity* entity, std::uint32_t, HRESULT result)
{
    done = true;
    if (body == nullptr) {
        // Released while it was being made.
        if (entity != nullptr)
            if (WorldEntityFactory* factory = GetEntityFactory()) factory->Destroy(entity, 0);
        return;
    }
    // Cleared so that ReleaseBody does not cancel a request that is already answered.
    body->request = 0;
    // After a late failure the handle lives on without an entity, and the setters merely record
    // their values.
    if (FAILED(result) || entity == nullptr) return;
    body->entity = entity->instanceID;
    PutBodyInSky(entity, body->sortKey);
    if (body->hasFrame) ApplyBodyFrame(entity, body->frame);
    if (body->hasColour) ApplyBodyColour(entity, body->colour);
    if (body->hasScale) ApplyBodyScale(entity, body->scale);
}

class EngineCelestialBodyWorld final : public CelestialBodyWorld {
public:
    // The callback may run inside the creation call or later. Done without an entity means refusal
    // and returns null; done with one means the body is ready; otherwise the body is returned as a
    // handle that waits.
    CelestialBody CreateBody(DID description, std::uint32_t sortKey) override
    {
        WorldEntityFactory* factory = GetEntityFactory();
        if (factory == nullptr) return nullptr;
        // A body lives only while its sky does: it is never stored with the world.
        EntityCreationInfo* info = new EntityCreationInfo();
        info->dataID = description;
        info->flags |= EntityCreationInfo::kFlagNeverStored;
        auto* body = new EngineCelestialBody();
        body->sortKey = sortKey;
        body->creation = new CelestialBodyCreation(body);
        const std::uint32_t request = factory->CreateFromCreationInfoAsync(info, body->creation, kConstructedByCode);
        info->Release();
        if (body->creation->done && body->entity == kInvalidEntityInstanceID) {
            // Refused at once: the slot stays empty and the set tries again later.
            body->creation->body = nullptr;
            body->creation->Release();
            delete body;
            return nullptr;
        }
        // Stored only while pending: a callback that already ran has set request to 0, and writing
        // the number now would leave a finished request to cancel.
        if (!body->creation->done) body->request = request;
        return body;
    }
    // Frees the handle whether its entity has come, is pending or failed. The entity is looked up
    // by ID, so one that is already gone is simply not found.
    void ReleaseBody(CelestialBody handle) override
    {
        auto* body = static_cast<EngineCelestialBody*>(handle);
        if (body == nullptr) return;
        WorldEntityFactory* factory = GetEntityFactory();
        // Cut the link before cancelling, so a callback that runs during or after the cancel finds
        // no body and does not touch freed memory.
        body->creation->body = nullptr;
        if (body->request != 0 && factory != nullptr) factory->CancelCreationRequest(body->request);
        body->creation->Release();
        if (factory != nullptr)
            if (WorldEntity* entity = factory->Find(body->entity)) factory->Destroy(entity, 0);
        delete body;
    }
    // Like the other setters, records the value first and applies it if the entity is there. The
    // handle must not be null, since it is written to unchecked.
    void SetFrame(CelestialBody handle, const Position& position) override
    {
        auto* body = static_cast<EngineCelestialBody*>(handle);
        body->frame = position;
        body->hasFrame = true;
        if (WorldEntity* entity = Entity(body)) ApplyBodyFrame(entity, position);
    }
    void SetAxisScale(CelestialBody handle, const Vec3& scale) override
    {
        auto* body = static_cast<EngineCelestialBody*>(handle);
        body->axisScale = scale;
        body->hasAxisScale = true;
    }
    void SetColour(CelestialBody handle, const EnvColour& c) override
    {
        auto* body = static_cast<EngineCelestialBody*>(handle);
        body->colour = c;
        body->hasColour = true;
        if (WorldEntity* entity = Entity(body)) ApplyBodyColour(entity, c);
    }
    void SetScale(CelestialBody handle, float scale) override
    {
        auto* body = static_cast<EngineCelestialBody*>(handle);
        body->scale = scale;
        body->hasScale = true;
        if (WorldEntity* entity = Entity(body)) ApplyBodyScale(entity, scale);
    }
    bool GetBox(CelestialBody, BoundingBox&) override { return false; }
    WorldEntity* GetEntity(CelestialBody handle) override { return Entity(static_cast<EngineCelestialBody*>(handle)); }
    // The sun's and moon's flares as far lights, each with its own run-time state and query.
    void DrawFlare(const Position& at, const EnvColour& colour, const SkyLensFlare& flare) override
    {
        const auto* description = dynamic_cast<const LensFlareEffect*>(&flare);
        // Only flares that are LensFlareEffect objects can be drawn; others are passed over.
        if (description == nullptr) return;
        const std::uint32_t frame = DeviceFrameCounter();
        Flare& slot = m_flares[&flare];
        // A description not drawn last frame may be a new one at a freed address.
        if (slot.state == nullptr || frame - slot.lastFrame > 1) {
            slot.state = std::make_unique<SceneLensFlare>();
            slot.state->effect.Assign(*description);
        }
        slot.lastFrame = frame;
        // The effect gets the light relative to the render origin, not as a world position.
        const Vec3 light = GetSceneTransformState().renderOrigin.VectorTo(at);
        slot.state->effect.Render(slot.state->port, light, {colour[0], colour[1], colour[2], colour[3]}, true);
        // Drops the state of flares that have gone undrawn for more than a frame. The entry just
        // drawn has a gap of 0, so it stays.
        for (auto it = m_flares.begin(); it != m_flares.end();)
            it = frame - it->second.lastFrame > 1 ? m_flares.erase(it) : std::next(it);
    }

private:
    // Finds the entity by ID on each use instead of keeping a pointer, so one destroyed elsewhere
    // gives null.
    static WorldEntity* Entity(const EngineCelestialBody* body)
    {
        if (body == nullptr || body->entity == kInvalidEntityInstanceID) return nullptr;
        WorldEntityFactory* factory = GetEntityFactory();
        return factory != nullptr ? factory->Find(body->entity) : nullptr;
    }
    struct Flare {
        std::unique_ptr<SceneLensFlare> state;
        std::uint32_t lastFrame = 0;
    };
    std::unordered_map<const SkyLensFlare*, Flare> m_flares;
};

} // namespace

CelestialBodyWorld& GetEngineCelestialBodyWorld()
{
    // Made on first use and shared by all callers; the sets' sort bases keep their bodies' draw
    // order apart.
    static EngineCelestialBodyWorld world;
    return world;
}
