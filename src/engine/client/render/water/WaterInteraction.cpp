/*
 * Steps a water height field around the player on the render device and publishes the result
 * through displayed. Contact ids held by a reference-counted listener become disturbances, which
 * are stamped into stateA before Update runs at most four simulation steps, swapping stateA and
 * stateB after each. Initialize has to find the shaders and the flat texture before option changes
 * take effect, and SetQuality then decides whether the textures exist and whether Update
 * simulates. The listener also gets an archive form and a class factory, so it can be created by
 * class id.
 */
#include "engine/client/render/water/WaterInteraction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"

void WaterContactListener::OnContactAdded(WaterInstanceId contact)
{
    // A contact reported twice is stored once, so a single removal is enough to forget it.
    if (std::find(m_contacts.begin(), m_contacts.end(), contact) == m_contacts.end()) m_contacts.push_back(contact);
}

void WaterContactListener::OnContactRemoved(WaterInstanceId contact)
{
    const auto it = std::find(m_contacts.begin(), m_contacts.end(), contact);
    // An unknown id is ignored. Otherwise the last element overwrites the removed one, which
    // avoids shifting the rest but does not keep the order.
    if (it == m_contacts.end()) return;
    *it = m_contacts.back();
    m_contacts.pop_back();
}

HRESULT WaterContactListener::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // All four accepted ids yield the same SerializableObject pointer; any other id leaves the
    // caller's pointer null.
    if (iid != ContactInterfaceId && iid != ListenerInterfaceId && iid != SerializableObject::InterfaceId &&
        iid != IID_Base)
        return E_NOINTERFACE;
    *out = static_cast<SerializableObject*>(this);
    AddRef();
    return S_OK;
}

void WaterContactListener::Serialize(Archive& archive)
{
    // One call serves both directions: when writing it emits the list size, when reading it
    // replaces count with the stored value.
    std::uint32_t count = static_cast<std::uint32_t>(m_contacts.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Checked before allocating, so a corrupt count cannot demand a huge vector. The product
        // is 64-bit because a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
        if (std::uint64_t{count} * 8u > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // Filled separately and moved in at the end, so a read that fails halfway leaves
        // m_contacts unchanged.
        std::vector<WaterInstanceId> read(count);
        for (WaterInstanceId& contact : read) {
            std::uint32_t low = 0, high = 0;
            if (archive.SerializeUInt32(low) == nullptr || archive.SerializeUInt32(high) == nullptr) return;
            // The high word is widened before the shift, since shifting a 32-bit value by 32 is
            // undefined. High 1 and low 2 give 0x100000002.
            contact = (WaterInstanceId{high} << 32) | low;
        }
        m_contacts = std::move(read);
        return;
    }
    for (WaterInstanceId contact : m_contacts) {
        std::uint32_t low = static_cast<std::uint32_t>(contact), high = static_cast<std::uint32_t>(contact >> 32);
        archive.SerializeUInt32(low);
        archive.SerializeUInt32(high);
    }
}

namespace {

// Starts with one reference for its creator and deletes itself when the last is released; the
// private destructor keeps it off the stack.
class WaterContactListenerFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_ClassFactory && iid != IID_Base) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer != nullptr) {
            if (out != nullptr) *out = nullptr;
            return CLASS_E_NOAGGREGATION;
        }
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        auto* listener = new (std::nothrow) WaterContactListener();
        if (listener == nullptr) return E_OUTOFMEMORY;
        // The new listener starts with one reference and a successful query adds the caller's. The
        // Release below drops the first, leaving one; if the interface is unsupported it drops the
        // count to zero and destroys the listener.
        const HRESULT result = listener->QueryInterface(iid, out);
        listener->Release();
        return result;
    }

private:
    ~WaterContactListenerFactory() = default;
    std::uint32_t m_references = 1;
};

} // namespace

bool RegisterWaterContactListenerClass()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    IUnknown* existing = nullptr;
    // A successful lookup hands over a reference that has to be released. An existing registration
    // counts as success, so repeated calls do no harm.
    if (registry->Lookup(WaterContactListener::ClassId, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return true;
    }
    auto* factory = new WaterContactListenerFactory();
    const HRESULT result = registry->Register(WaterContactListener::ClassId, factory);
    // Gives up the creation reference; the factory now lives only on references taken during
    // Register.
    factory->Release();
    return result >= 0;
}

WaterInteraction::~WaterInteraction()
{
    ReleaseTextures();
    DropListener();
}

void WaterInteraction::ReleaseTextures()
{
    // Clearing each handle makes a second call release nothing. The flat texture is left out
    // because it was looked up rather than created here.
    for (WaterResource* texture : {&normalMap, &stateA, &stateB}) {
        if (*texture != 0 && m_device != nullptr) m_device->ReleaseResource(*texture);
        *texture = 0;
    }
}

void WaterInteraction::DropListener()
{
    if (m_listener != nullptr) m_listener->Release();
    m_listener = nullptr;
}

bool WaterInteraction::Initialize(std::uint32_t interactiveWater)
{
    // Without compute support nothing is simulated; the water draws with its own normals.
    if (m_device == nullptr || !m_device->HasCompute()) return true;
    splatShader = m_device->GetShader(453);
    simulationShader = m_device->GetShader(452);
    flatTexture = m_device->GetFlatTexture();
    // Returning before initialised is set keeps OnOptionChanged inactive. A device without compute
    // returned true above, so true does not imply that water is simulated.
    if (splatShader == 0 || simulationShader == 0 || flatTexture == 0) return false;
    displayed = flatTexture;
    initialised = true;
    // The result is not passed on: if the textures cannot be created, enabled stays false and
    // Update shows the flat texture.
    SetQuality(interactiveWater);
    return true;
}

bool WaterInteraction::SetQuality(std::uint32_t newQuality)
{
    // The old state is torn down first, so every early return leaves the simulation disabled and
    // without textures.
    ReleaseTextures();
    displayed = 0;
    enabled = false;
    quality = newQuality;
    if (newQuality == 0 || m_device == nullptr) return true;
    const std::uint32_t factor = QualityFactor(newQuality);
    textureSide = 512 * factor;
    normalMap = m_device->CreateTexture(textureSide, kWaterNormalFormat);
    stateA = m_device->CreateTexture(textureSide, kWaterStateFormat);
    stateB = m_device->CreateTexture(textureSide, kWaterStateFormat);
    if (normalMap == 0 || stateA == 0 || stateB == 0) {
        ReleaseTextures();
        return false;
    }
    // Texture side and area grow by the same factor, which keeps the texel size at kTexelSize.
    // Quality 3 has factor 4, so 2048 texels cover 80 units, and 80 / 2048 = 0.0390625.
    areaSide = 20.0f * static_cast<float>(factor);
    m_device->SetWaterExtent(areaSide);
    displayed = flatTexture;
    enabled = true;
    return true;
}

void WaterInteraction::OnOptionChanged(const char* name, std::uint32_t interactiveWater, bool dialBack, bool hasPlayer)
{
    if (!initialised || name == nullptr) return;
    if (std::strcmp(name, "Render.InteractiveWater") != 0 && std::strcmp(name, "Render.DialBackGraphics") != 0) return;
    // Dialling back overrides the option with quality 0, which frees the textures.
    const std::uint32_t wanted = dialBack ? 0 : interactiveWater;
    SetQuality(wanted);
    if (hasPlayer) AttachPhantom(wanted);
}

void WaterInteraction::AttachPhantom(std::uint32_t withQuality)
{
    if (m_world == nullptr) return;
    // Half the side of the simulated area: quality 3 gives 40 for an 80-unit grid. Quality 0 maps
    // to factor 1 and so gives 10.
    const float half = 10.0f * static_cast<float>(QualityFactor(withQuality));
    WaterContactListener* listener = m_world->AttachPhantom(half);
    // The old reference goes only after the new one is held, because the port may return the same
    // listener.
    DropListener();
    m_listener = listener;
}

void WaterInteraction::Reset()
{
    // With the time back at zero, the next update counts all of now as elapsed: 100 seconds make
    // about 6000 steps, of which Update runs four.
    lastStepTime = 0.0;
    stepAccumulator = 0.0f;
    DropListener();
    disturbances.clear();
}

void WaterInteraction::CollectDisturbances()
{
    if (m_listener == nullptr || m_world == nullptr) return;
    for (WaterInstanceId contact : m_listener->Contacts()) {
        WaterEntityState entity;
        if (!m_world->FindEntity(contact, entity) || !entity.inWater) continue;
        float strength = 1.0f;
        // Strength rises linearly with speed: 0.1 gives 0, 2.55 gives 0.5, and 5 or more gives 1.
        // Slower entities come out at zero or below and are skipped by the next test.
        if (!entity.alwaysSplash) strength = std::min(1.0f, (entity.velocity.Length() - 0.1f) / 4.9f);
        if (!(strength > 0.0f)) continue;
        disturbances.push_back({entity.position, (entity.halfExtent.x + entity.halfExtent.y) * 0.5f, strength});
    }
}

void WaterInteraction::SplatDisturbances()
{
    if (disturbances.empty() || m_device == nullptr) return;
    for (const WaterDisturbance& d : disturbances) {
        // Measured from the centre the last step left behind, because stateA still has that
        // layout; Update moves the centre only after stamping.
        const Vec3 v = gridCentre.VectorTo(d.position);
        // Converts to texels with the grid centre in the middle: at zero offset and a 20-unit
        // area, 10 / 0.0390625 = 256, half of 512.
        const float cx = (v.x + areaSide * 0.5f) / kTexelSize;
        const float cy = (v.y + areaSide * 0.5f) / kTexelSize;
        const float r = d.radius / kTexelSize * 0.6f;
        // A point-sized entity stamps nothing (and must not divide by zero); one off the
        // grid would only ask for groups that touch no texel.
        const float side = static_cast<float>(textureSide);
        // The conditions are written as negated comparisons so that a NaN radius or centre is
        // skipped as well.
        if (!(r > 0.0f) || !(cx + r >= 0.0f && cy + r >= 0.0f && cx - r <= side && cy - r <= side)) continue;
        const WaterSplatConstants constants{cx,
                                            cy,
                                            1.0f / r,
                                            d.strength,
                                            static_cast<std::int32_t>(std::floor(cx - r)),
                                            static_cast<std::int32_t>(std::floor(cy - r))};
        // Enough groups to span the stamp's diameter at 32 texels each, rounded up: r = 40 gives
        // 80 / 32 = 2.5, so 3.
        m_device->Splat(splatShader, stateA, constants, static_cast<std::uint32_t>(std::ceil(2.0f * r / 32.0f)));
    }
    disturbances.clear();
}

void WaterInteraction::Update(double now, const Position& camera, const Position* player)
{
    lastSteps = 0;
    if (!enabled || player == nullptr) {
        displayed = flatTexture;
        return;
    }
    // Tried again on each update while there is no listener, since AttachPhantom returns null for
    // a player without physics.
    if (m_listener == nullptr) AttachPhantom(quality);
    CollectDisturbances();
    SplatDisturbances();
    // The accumulator counts steps, not seconds: 0.05 s at a timestep of 1/60 adds 3. Fractions
    // carry over to later frames.
    stepAccumulator += static_cast<float>((now - lastStepTime) / static_cast<double>(timestep));
    lastStepTime = now;
    if (stepAccumulator < 1.0f) return;
    // A long frame loses simulated time rather than catching up.
    const auto whole = static_cast<std::uint32_t>(std::min(stepAccumulator, 1.0e6f));
    // Subtracts the full whole count, not the capped one: 7.25 leaves 0.25 although only four
    // steps run.
    stepAccumulator -= static_cast<float>(whole);
    const std::uint32_t steps = std::min<std::uint32_t>(whole, 4);

    const Vec3 v = camera.BlockDisplacement(*player) + player->frame.origin;
    const float sx = std::ceil(v.x / kTexelSize) * kTexelSize, sy = std::ceil(v.y / kTexelSize) * kTexelSize;
    // No null check is needed here because SetQuality enables the simulation only when there is a
    // device.
    m_device->SetWaterStart(sx - areaSide * 0.5f, sy - areaSide * 0.5f);

    Position snapped = *player;
    Vec3& offset = snapped.frame.origin;
    // Rounds up to whole texels so that the grid moves in texel steps: 1.0 is 25.6 texels, which
    // becomes 26, or 1.015625.
    offset = {std::ceil(offset.x / kTexelSize) * kTexelSize, std::ceil(offset.y / kTexelSize) * kTexelSize,
              std::ceil(offset.z / kTexelSize) * kTexelSize};
    // The scroll is whole texels; a first grid or a jump past the whole field scrolls it all.
    const float limit = static_cast<float>(textureSide);
    Vec3 shift = gridCentre.IsValid() ? gridCentre.VectorTo(snapped) / kTexelSize : Vec3{limit, limit, 0.0f};
    // Bounded before the integer casts below, as converting an out-of-range or non-finite float is
    // undefined.
    shift.x = std::isfinite(shift.x) ? std::clamp(shift.x, -limit, limit) : limit;
    shift.y = std::isfinite(shift.y) ? std::clamp(shift.y, -limit, limit) : limit;
    gridCentre = snapped;
    // Damping is passed as the fraction kept, so 0.02 becomes 0.98.
    WaterStepConstants constants{static_cast<std::int32_t>(shift.x),
                                 static_cast<std::int32_t>(shift.y),
                                 springConstant,
                                 1.0f,
                                 1.0f - damping,
                                 levelForce,
                                 normalStrength};
    const std::uint32_t groups = (textureSide + 31) / 32;
    for (std::uint32_t i = 0; i < steps; ++i) {
        m_device->Step(simulationShader, stateA, stateB, normalMap, constants, groups, groups);
        // After the swap stateA holds the newest heights, which the next step reads and the next
        // splat stamps into.
        std::swap(stateA, stateB);
        // The scroll applies once.
        constants.shiftX = constants.shiftY = 0;
    }
    lastSteps = steps;
    displayed = normalMap;
}
