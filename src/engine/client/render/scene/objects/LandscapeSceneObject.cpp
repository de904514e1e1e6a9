/*
 * Puts one landscape block into the scene: flags, position, bounds, readiness and drawing are
 * answered by asking the block, which the object points to but does not release. Initialize turns
 * the block's description bits and queries into object flags and sets up the fade helper and
 * occluder proxies. Each frame PrepareToDraw resets the tint and draw parameters and records
 * whether the block is ready, and Draw relies on that answer. ChooseRecordLevel and PlaceRecords
 * stand apart: they work on the sizes, sources and record list passed in, not on the block.
 */
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/scene/objects/SceneFadeHelper.h"
#include "engine/client/render/scene/objects/SceneObjectGeometry.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

namespace {

// Clears the bit as well as setting it, so running Initialize again drops a flag whose condition
// no longer holds.
void SetLandscapeFlag(std::uint32_t& flags, std::uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

} // namespace

// One switch shared by all landscape objects, off at the start. Initialize reads it, so changing
// it does not by itself add or remove the helper of an existing object.
bool& LandscapeSceneObject::FadeHelperAllowed()
{
    static bool allowed = false;
    return allowed;
}

LandscapeSceneObject::LandscapeSceneObject()
{
    SetKind(KindLandscape);
    // Whether its block is ready to draw is asked again every frame.
    preparesEachFrame = true;
}

LandscapeSceneObject::~LandscapeSceneObject()
{
    block = nullptr;
    if (aux != nullptr) {
        aux->Release();
        aux = nullptr;
    }
}

LandscapeSceneObject* LandscapeSceneObject::Create(LandscapeBlockPort* landscapeBlock, std::uint32_t objectFlags)
{
    if (landscapeBlock == nullptr) return nullptr;
    auto* object = new LandscapeSceneObject();
    object->SetFlags(objectFlags);
    // Initialize fails without a block, so the block has to be stored before it runs.
    object->block = landscapeBlock;
    object->owner = landscapeBlock;
    return static_cast<LandscapeSceneObject*>(FinishSceneObjectFactory(object));
}

bool LandscapeSceneObject::Initialize()
{
    if (block == nullptr) return false;
    // A repeated Initialize keeps the helper it already has, and releases it once either condition
    // has gone.
    if (OwnerFlag(11) && FadeHelperAllowed()) {
        if (aux == nullptr) aux = SceneFadeHelper::Create(1.0f, 1.0f / 30.0f, 256, 0);
    } else if (aux != nullptr) {
        aux->Release();
        aux = nullptr;
    }
    const std::uint32_t w = block->DescriptionFlags();
    // Starts from the current flags, so bits not touched below survive. With w = 0x21, for
    // example, 0x2 is cleared (its test is inverted) and 0x80 is set, while 0x20, 0x200, 0x100 and
    // 0x4000 are cleared.
    std::uint32_t f = flags;
    SetLandscapeFlag(f, 0x2, (w & 0x1u) == 0);
    SetLandscapeFlag(f, 0x20, (w & 0x2u) != 0);
    f &= ~0x40u;
    SetLandscapeFlag(f, 0x200, (w & 0x8u) != 0 && (block->Query(2) || block->Query(1)));
    f &= ~0x400u;
    SetLandscapeFlag(f, 0x80, (w & 0x20u) != 0);
    SetLandscapeFlag(f, 0x100, (w & 0x40u) != 0);
    SetLandscapeFlag(f, 0x4000, (w & 0x80u) != 0);
    SetLandscapeFlag(f, 0x800, block->Query(3));
    SetLandscapeFlag(f, FlagSortGroup, kind != KindLandscape);
    SetLandscapeFlag(f, FlagQueryBatch, block->Query(2));
    // These two steps must follow the assignments above: they force 0x2 on even where the
    // description has just cleared it.
    if ((f & FlagEnvironment) != 0) f |= 0x2u;
    if ((f & FlagFreeStanding) != 0) f |= 0xAu;
    SetFlags(f);
    // An occluder box over the block's mesh (a plain box when the mesh gives no write models),
    // and a polygon list over its occluder polygons when it carries occluder geometry.
    Buffer<SceneMeshPort*> occluderMeshes;
    occluderMeshes.Add(block->Geometry());
    RefreshOccluderProxy(*this, GetLocalBounds(), occluderMeshes);
    RefreshOccluderPolygonProxy(*this, OwnerFlag(8) ? block->OccluderPolygons() : nullptr);
    return true;
}

void LandscapeSceneObject::AttachToScene(Scene* newScene, bool attachFlag)
{
    SceneObject::AttachToScene(newScene, attachFlag);
    if (block != nullptr) block->SetSceneObject(this);
}

void LandscapeSceneObject::DetachFromScene()
{
    // The block forgets this object before the base class detaches it, the reverse of the order in
    // AttachToScene.
    if (block != nullptr) block->SetSceneObject(nullptr);
    SceneObject::DetachFromScene();
}

void LandscapeSceneObject::GetPosition(Position& out) const
{
    // Without a block, out keeps whatever the caller had in it.
    if (block != nullptr) out = block->GetPosition();
}

const Position* LandscapeSceneObject::GetPositionPointer() const
{
    return block != nullptr ? &block->GetPosition() : nullptr;
}

void LandscapeSceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    UpdateOwnerTransform(*this, block, renderOrigin);
}

void LandscapeSceneObject::UpdateTransformForced(const CellLocation& renderOrigin)
{
    forcedUpdate = true;
    UpdateTransform(renderOrigin);
}

std::uint32_t LandscapeSceneObject::GetBlendMode() const
{
    // A decal gets mode 1 even when hidden. Any other kind gets 2 when it is hidden or carries
    // 0x800, which Initialize takes from the block's Query(3).
    return kind != KindDecal && ((flags & 0x800u) != 0 || hidden) ? 2u : 1u;
}

std::uint32_t LandscapeSceneObject::OwnerFlags(std::uint32_t wanted) const
{
    // Takes a flag number, not a mask. Numbers 9 and 11 share one query, and without a block every
    // number answers false.
    const auto flag = [this](std::uint32_t number) -> bool {
        if (block == nullptr) return false;
        switch (number) {
        case 8: return (block->DescriptionFlags() & 0x8000u) != 0;
        case 9: return block->Query(1);
        case 11: return block->Query(1);
        default: return false;
        }
    };
    return EachOwnerFlag(wanted, flag);
}

void LandscapeSceneObject::PrepareToDraw(bool)
{
    // Tint and parameters go back to their defaults on every call, so values meant for this frame
    // have to be set afterwards.
    SetTint(1.0f, 1.0f, 1.0f, 1.0f);
    SetDrawParameters(0, 0, 0);
    SetWillDraw(block != nullptr && block->Prepare());
}

void LandscapeSceneObject::SetTint(float r, float g, float b, float a)
{
    colour[0] = r, colour[1] = g, colour[2] = b, colour[3] = a;
}

void LandscapeSceneObject::SetDrawParameters(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    drawParameters[0] = a;
    drawParameters[1] = b;
    drawParameterFlag = c != 0;
}

void LandscapeSceneObject::Draw(std::uint32_t lightingCode, std::uint32_t pass)
{
    if (!willDraw || block == nullptr) return;
    ApplyRenderWorldMatrix(*this);
    block->Draw(lightingCode, pass);
}

void LandscapeSceneObject::DrawForPass(std::uint32_t pass)
{
    // Passes 1 and 6 draw nothing. The two physics passes use the block's own pass routine, and
    // the rest go through its normal draw with lighting code 0. Unlike Draw, this does not consult
    // willDraw.
    if (block == nullptr || pass == 1 || pass == 6) return;
    ApplyRenderWorldMatrix(*this);
    if (pass == kPhysicsPass || pass == kPhysicsOverlayPass)
        block->DrawForPass(pass);
    else
        block->Draw(0, pass);
}

bool LandscapeSceneObject::DrawOccluder()
{
    if (block == nullptr) return true;
    ApplyRenderWorldMatrix(*this);
    block->DrawOccluder();
    return true;
}

const BoundingBox& LandscapeSceneObject::GetLocalBounds() const
{
    return block != nullptr ? block->Bounds() : SceneObject::GetLocalBounds();
}

bool LandscapeSceneObject::GetReflectionPlane(Vec3& normal, float& distance) const
{
    if (block == nullptr || !block->GetReflectionPlane(normal, distance)) return false;
    // The block is only moved into render space, never turned: the plane keeps its normal.
    const Vec3 t{drawMatrix.m[3][0], drawMatrix.m[3][1], drawMatrix.m[3][2]};
    // For a plane n·x + d = 0, moving it by t gives d - n·t. With normal (0, 0, 1), distance -5
    // and a move of 10 along z, the distance becomes -15: the plane z = 5 is now z = 15.
    distance -= normal.Dot(t);
    return true;
}

void LandscapeSceneObject::DrawSilhouette(const Vec3& viewPoint)
{
    SceneMeshPort* geometry = block != nullptr ? block->Geometry() : nullptr;
    if (geometry == nullptr) return;
    SceneSilhouetteDraw draw;
    draw.level = 0;
    draw.world = drawMatrix;
    draw.viewPoint = viewPoint;
    draw.width = 0.025f;
    draw.time = GetSceneFadeSettings().gameTime;
    geometry->DrawSilhouetteOutline(draw);
}

// Picks the first limit that the largest size is strictly below. Sizes 0.5 and 2.0 give level 1
// and mode 3, while a largest size of exactly 9.0 gives level 3 and mode 1. An empty list with
// classOne set yields level 0 and mode 3; without classOne the sizes are not read.
void LandscapeSceneObject::ChooseRecordLevel(const float* sizes, std::uint32_t count, bool classOne,
                                             std::uint32_t& level, std::uint32_t& mode)
{
    level = 0;
    mode = 1;
    if (!classOne) return;
    float largest = -3.402823466e38f;
    for (std::uint32_t i = 0; i < count; ++i) largest = std::max(largest, sizes[i]);
    static constexpr float kLimits[3] = {0.9f, 3.0f, 9.0f};
    level = 3;
    for (std::uint32_t i = 0; i < 3; ++i) {
        if (largest < kLimits[i]) {
            level = i;
            break;
        }
    }
    mode = level <= 1 ? 3u : 1u;
}

void LandscapeSceneObject::DrawDebug()
{
    DrawOriginMarker(drawMatrix, 0.2f, {0.0f, 1.0f, 0.0f, 1.0f});
}

bool LandscapeSceneObject::CollectShadowVolumes(const Vec3& lightPosition, float range, const float* colour)
{
    return QueueMeshShadowVolume(block != nullptr ? block->Geometry() : nullptr, 0,
                                 MakeShadowVolumeSource(*this, lightPosition, range, colour));
}

void LandscapeSceneObject::PlaceRecords(LandscapeRecordList& list, const std::vector<LandscapeRecordSource>& sources,
                                        float low, float high, const float (&tableRatio)[2])
{
    // A record that no source places below ends with size 0, though its position, offset and bytes
    // keep their earlier values.
    for (LandscapePlacedRecord& record : list.records) record.size = 0.0f;
    // Ratio and geometry index come from the first source alone; if it has no geometry, the list
    // keeps the ones it had.
    if (!sources.empty() && sources.front().geometry != nullptr) {
        list.ratio[0] = tableRatio[0];
        list.ratio[1] = tableRatio[1];
        list.geometryIndex = sources.front().geometry->index;
    }
    constexpr float kTwoPi = 6.28318530717958647692f;
    for (const LandscapeRecordSource& source : sources) {
        if (source.geometry == nullptr) continue;
        const BoundingBox& box = source.geometry->box;
        // Measured before the source's frame is applied, so any scaling in the frame does not
        // change the size.
        const float extent = (box.max - box.min).Length();
        const Vec3 base = source.frame.TransformPointProjective(box.min);
        const std::size_t n = source.records.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t index = source.records[i];
            // An index past the list names no record: skip it rather than write past the end.
            if (index >= list.records.size()) continue;
            LandscapePlacedRecord& record = list.records[index];
            // Both ends of the range are included.
            if (record.measure < low || record.measure > high) continue;
            Vec3 p = base;
            if (source.ring) {
                // Spreads the records evenly about the y axis through the origin, leaving y
                // unchanged. With n = 4 and i = 1 the angle is a quarter turn, so a base of x = 2,
                // z = 0 lands at x = 0, z = -2. Skipped records still count in i and n and leave
                // gaps in the ring.
                const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
                const float c = std::cos(angle), s = std::sin(angle);
                p.x = c * base.x + s * base.z;
                p.z = -s * base.x + c * base.z;
            }
            // When several sources list the same index, the last one to reach it wins.
            record.position = p;
            record.size = extent;
            record.offset = -extent / 2.0f;
            record.bytes[0] = source.bytes[0];
            record.bytes[1] = source.bytes[1];
        }
    }
}

void LandscapeSceneObject::ReleaseSubscriptions()
{
    // Drops registrations in the reverse of their list order; the clear afterwards makes a second
    // call harmless.
    for (auto it = registrations.rbegin(); it != registrations.rend(); ++it)
        if (it->registry != nullptr) it->registry->DropRegistration(it->first, it->second);
    registrations.clear();
}
