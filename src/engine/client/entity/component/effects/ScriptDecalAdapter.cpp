/*
 * Carries out decal script nodes by copying node settings into decal volumes or static decal
 * parameters and handing them to whichever service owns the result. Attached and managed decals
 * both start from MakeVolume, while static decals fill a DecalParams instead. AddManagedDecal and
 * AddStaticDecal place their decal from a ScriptDecalSpot, which Locate fills from the entity's
 * attach frame, so a successful Locate comes before either when the spot is to follow the entity.
 * The manager and volume table are fetched through function pointers at each use and never cached,
 * and a null one makes the call do nothing. The public counters rise only when a service accepts a
 * decal.
 */
#include "engine/client/entity/component/effects/ScriptDecalAdapter.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/decal/DecalManager.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"

namespace {

EffectsComponent* DecalEffectsOf(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    return dynamic_cast<EffectsComponent*>(entity->GetComponent(EffectsComponent::kComponentType));
}

ReflectValue16 ColourValue(const Color& c)
{
    ReflectValue16 value{};
    const float channels[4] = {c.r, c.g, c.b, c.a};
    // The copy fills the whole 16-byte value, so this stops the build if the two sizes ever drift
    // apart.
    static_assert(sizeof(channels) == sizeof(value.bytes));
    std::memcpy(value.bytes, channels, sizeof(channels));
    return value;
}

ReflectValue16 ScaleValue(const Vec3& v)
{
    // Three floats cover only 12 of the 16 bytes. The value initialisation keeps the last four at
    // zero instead of leaving them undefined.
    ReflectValue16 value{};
    const float axes[3] = {v.x, v.y, v.z};
    std::memcpy(value.bytes, axes, sizeof(axes));
    return value;
}

// The settings every decal volume of a node gets.
DecalVolume* MakeVolume(const DecalScriptNode& node, const ScriptDecalPlacement& at)
{
    // The caller owns the returned volume until a component or table takes it. Allocation failure
    // comes back as null rather than an exception, so both callers test for it.
    auto* volume = new (std::nothrow) DecalVolume();
    if (volume == nullptr) return nullptr;
    volume->SetMaterial(node.material);
    volume->SetColorAndOpacity(ColourValue(node.color));
    volume->SetLightingBlend(node.lightingBlend);
    volume->SetUseBackfaceCulling(node.useBackfaceCulling);
    volume->SetUsePreciseBackfaceCulling(node.usePreciseBackfaceCulling);
    volume->SetUseLandscapeBackfaceCulling(node.useLandscapeBackfaceCulling);
    volume->SetUseHeightBasedOpacity(node.useHeightBasedOpacity);
    volume->SetBackfaceCullingAngle(node.backfaceCullingAngle);
    volume->SetHeightBasedOpacityRange(node.heightBasedOpacityRange);
    volume->SetUseDepthBasedOpacity(node.useDepthBasedOpacity);
    volume->SetDepthBasedOpacityRange(node.depthBasedOpacityRange);
    volume->SetStickToWorldEntities(node.stickToWorldEntities);
    volume->SetStickToCells(node.stickToCells);
    volume->SetStickToLandscape(node.stickToLandscape);
    volume->SetStickToWater(node.stickToWater);
    volume->SetRenderPhase(node.renderPhase);
    volume->SetOrthoScale(ScaleValue(at.size));
    return volume;
}

} // namespace

bool ScriptDecalAdapter::HasEffects(WorldEntity* entity)
{
    return DecalEffectsOf(entity) != nullptr;
}

// Packs the entity's position into one 32-bit id and returns 0 for a null entity or an invalid
// position.
std::uint32_t ScriptDecalAdapter::GetCell(WorldEntity* entity)
{
    if (entity == nullptr) return 0;
    const Position& position = GetEntityPosition(entity);
    if (!position.IsValid()) return 0;
    // Block X fills the top byte, block Y the next and the cell the low 16 bits: blocks 0x12 and
    // 0x34 with cell 0x0105 give 0x12340105. The casts come before the shifts so that a large
    // block X is not shifted into the sign bit of an int.
    return (static_cast<std::uint32_t>(position.blockX) << 24) | (static_cast<std::uint32_t>(position.blockY) << 16) |
           position.cell;
}

ScriptDecalOwners::Handle ScriptDecalAdapter::AttachDecal(WorldEntity* entity, const DecalScriptNode& decal,
                                                          const ScriptDecalPlacement& at, std::uint32_t cell)
{
    (void)cell;
    // The component is looked up before the volume is made, so this early return has nothing to
    // free.
    EffectsComponent* effects = DecalEffectsOf(entity);
    if (effects == nullptr) return 0;
    DecalVolume* volume = MakeVolume(decal, at);
    if (volume == nullptr) return 0;
    // MakeVolume leaves depth bias and LOD class to its callers. Here both come from the node,
    // whereas AddManagedDecal uses a fixed LOD class.
    volume->SetDepthBias(decal.depthBias);
    volume->SetLODClass(decal.lodClass);
    EffectDecalDesc desc;
    desc.volume = volume;
    desc.boneType = decal.boneType;
    desc.holdingLocation = decal.holdingLocation;
    desc.offset = decal.boneOffset;
    desc.translationOnly = decal.removeBoneRotation;
    desc.secondOffset = at.origin;
    desc.heading = at.rotation;
    desc.scaled = decal.scaleWithParent;
    desc.persistent = decal.persistent;
    desc.fadeIn = decal.rampInTime;
    desc.hold = decal.lifespan;
    desc.fadeOut = decal.rampOutTime;
    // The component frees the volume when no table takes it.
    const std::uint32_t id = effects->AddDecal(desc);
    // An id of 0 means the decal was not taken. The counter totals the accepted decals and is not
    // lowered by DetachDecal, so it is not the number now alive.
    if (id != 0) ++attached;
    return id;
}

void ScriptDecalAdapter::DetachDecal(WorldEntity* entity, Handle decal)
{
    (void)entity;
    // The handle goes straight to the volume table, so a decal can be stopped without the entity
    // or its effects component.
    if (DecalVolumeTable* table = m_volumes()) table->Stop(decal);
}

bool ScriptDecalAdapter::Locate(WorldEntity* entity, const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                                ScriptDecalSpot& spot)
{
    EffectsComponent* effects = DecalEffectsOf(entity);
    // GetRenderComponent is called only with a non-null entity. Both components are required,
    // because the effects component computes the attach frame from the render component.
    RenderComponent* render = entity != nullptr ? GetRenderComponent(entity) : nullptr;
    if (effects == nullptr || render == nullptr) return false;
    Position frame;
    if (!effects->ComputeAttachFrame(*render, decal.boneType, decal.holdingLocation, decal.boneOffset,
                                     decal.removeBoneRotation, at.origin, at.rotation, frame))
        return false;
    // The spot is written only after the frame has been computed, so a false return leaves the
    // caller's spot as it was.
    spot.where = frame;
    spot.at = frame.frame.origin;
    // This height later becomes the base of the height-based opacity in AddStaticDecal.
    spot.height = frame.frame.origin.z;
    return true;
}

void ScriptDecalAdapter::AddManagedDecal(const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                                         const ScriptDecalSpot& spot)
{
    DecalVolumeTable* table = m_volumes();
    if (table == nullptr) return;
    DecalVolume* volume = MakeVolume(decal, at);
    if (volume == nullptr) return;
    volume->SetLODClass(1);
    // A managed volume gets its position once, from the located spot, and is not tied to the
    // entity through a bone or holding location as an attached one is.
    volume->SetPosition(spot.where);
    std::uint32_t id = 0;
    if (!table->AddVolume(volume, decal.persistent, decal.rampInTime, decal.lifespan, decal.rampOutTime,
                          GetRenderComponentScene(), id)) {
        // A refused volume still belongs to this method and must be deleted here. Once AddVolume
        // succeeds, the table has it and it must not be touched.
        delete volume;
        return;
    }
    ++managed;
}

void ScriptDecalAdapter::AddStaticDecal(const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                                        const ScriptDecalSpot& spot, std::uint32_t flags)
{
    DecalManager* manager = m_manager();
    if (manager == nullptr) return;
    constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
    DecalParams params;
    params.flags = flags;
    params.material = decal.material;
    params.lifetime = decal.lifespan;
    params.size = at.size;
    params.color[0] = decal.color.r;
    params.color[1] = decal.color.g;
    params.color[2] = decal.color.b;
    params.color[3] = decal.color.a;
    params.renderPhase = decal.renderPhase;
    params.depthBias = decal.depthBias;
    params.lightingBlend = decal.lightingBlend;
    // The node gives the culling angle in degrees, but the parameters take its cosine: 0 degrees
    // gives 1, 60 gives about 0.5 and 90 about 0. A larger angle therefore means a smaller value.
    params.backfaceCos = std::cos(decal.backfaceCullingAngle * kDegreesToRadians);
    // With an opacity switch off, its fields keep the defaults of DecalParams; no separate on/off
    // flag is copied for either one.
    if (decal.useHeightBasedOpacity) {
        params.heightBase = spot.height;
        params.heightRange = decal.heightBasedOpacityRange;
    }
    if (decal.useDepthBasedOpacity) {
        params.depthMin = decal.depthBasedOpacityMin;
        params.depthRange = decal.depthBasedOpacityRange;
    }
    // The id is needed only for the call. It is not returned, so script code gets no handle with
    // which to detach a static decal.
    std::uint32_t id = 0;
    // The decal is built against the geometry the manager reaches at its next update.
    if (manager->AddDecal(spot.where, params, nullptr, m_now(), id)) ++placedStatic;
}
