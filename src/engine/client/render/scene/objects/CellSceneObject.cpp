/*
 * Presents an environment cell to the scene as a drawable object, taking geometry, bounds,
 * position and flags from the cell port. Create binds the cell, Initialize turns its description
 * bits into scene flags, and the attach and detach methods keep the cell's link back to this
 * object current. Per frame, UpdateTransform selects the last detail level, UpdateFade derives a
 * fade from distance, and PrepareToDraw uses that fade to choose the level to draw. The result in
 * levels[0] is shared by the draw, occluder, silhouette and shadow volume methods, and a negative
 * value means there is nothing to draw.
 */
#include "engine/client/render/scene/objects/CellSceneObject.h"

#include <algorithm>

#include "core/object/SerializableObject.h"
#include "engine/client/render/scene/objects/SceneObjectGeometry.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

namespace {

constexpr float kCellFadeTolerance = 0.0002f;

// Writes the bit either way, so a stale bit from earlier flags is cleared as well as a new one
// set.
void SetCellFlag(std::uint32_t& flags, std::uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

} // namespace

CellSceneObject::CellSceneObject()
{
    SetKind(KindCell);
}

CellSceneObject::~CellSceneObject()
{
    cell = nullptr;
}

// Returns null without a cell. The same port is stored as cell and as owner before the finishing
// step runs, and callers get that step's result, so they must not assume it is non-null.
CellSceneObject* CellSceneObject::Create(EnvironmentCellPort* environmentCell, std::uint32_t objectFlags)
{
    if (environmentCell == nullptr) return nullptr;
    auto* object = new CellSceneObject();
    object->SetFlags(objectFlags);
    object->cell = environmentCell;
    object->owner = environmentCell;
    return static_cast<CellSceneObject*>(FinishSceneObjectFactory(object));
}

HRESULT CellSceneObject::SecondInterface::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == kScriptRunCallbackId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Can run again after the cell's description changes, since it starts from the current flags and
// rewrites the mapped bits. It fails only when there is no cell.
bool CellSceneObject::Initialize()
{
    if (cell == nullptr) return false;
    const std::uint32_t d = cell->DescriptionFlags();
    bounds = cell->Bounds();
    std::uint32_t f = flags;
    // This bit is inverted: it is set when description bit 0x1 is clear. A description of 0x12
    // therefore sets 0x2, 0x20 and 0x400.
    SetCellFlag(f, 0x2, (d & 0x1u) == 0);
    SetCellFlag(f, 0x20, (d & 0x2u) != 0);
    SetCellFlag(f, 0x40, (d & 0x4u) != 0);
    SetCellFlag(f, 0x400, (d & 0x10u) != 0);
    SetCellFlag(f, 0x80, (d & 0x20u) != 0);
    SetCellFlag(f, 0x100, (d & 0x40u) != 0);
    // This bit and 0x4000 are only ever added here; a clear description bit leaves an existing
    // flag as it was.
    if ((d & 0x8u) != 0 && GetBlendMode() != 1) f |= 0x200u;
    if ((d & 0x80u) != 0) f |= 0x4000u;
    f &= ~FlagSortGroup;
    // Must follow the mapping above, which may have cleared 0x2. Environment and free-standing
    // objects keep it whatever the description says, and free-standing ones gain 0x8 too.
    if ((f & FlagEnvironment) != 0) f |= 0x2u;
    if ((f & FlagFreeStanding) != 0) f |= 0xAu;
    SetFlags(f);
    Buffer<SceneMeshPort*> occluderMeshes;
    occluderMeshes.Add(cell->Geometry());
    RefreshOccluderProxy(*this, bounds, occluderMeshes);
    KeepRouteAnswers(); // a cell answers none of the route questions
    return true;
}

void CellSceneObject::AttachToScene(Scene* newScene, bool attachFlag)
{
    // The base attaches first, so the cell learns of this object only once that is done.
    // DetachFromScene reverses the order, and the cell lets go before the base detaches.
    SceneObject::AttachToScene(newScene, attachFlag);
    if (cell != nullptr) cell->SetSceneObject(this);
}

void CellSceneObject::DetachFromScene()
{
    if (cell != nullptr) cell->SetSceneObject(nullptr);
    SceneObject::DetachFromScene();
}

void CellSceneObject::GetPosition(Position& out) const
{
    // Without a cell the caller's value is left untouched, so it should be initialised beforehand.
    if (cell != nullptr) out = cell->GetPosition();
}

// Points at the cell's own position rather than a copy, so it must not be kept longer than the
// cell.
const Position* CellSceneObject::GetPositionPointer() const
{
    return cell != nullptr ? &cell->GetPosition() : nullptr;
}

void CellSceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    if (!transformDirty || cell == nullptr) return;
    UpdateOwnerTransform(*this, cell, renderOrigin);
    const SceneMeshPort* geometry = cell->Geometry();
    // Four levels give 3; missing geometry or zero levels give -1, which the draw methods test
    // for. PrepareToDraw later replaces levels[0] only, so levels[1] stays at the last level.
    const std::int32_t top = geometry != nullptr ? static_cast<std::int32_t>(geometry->LevelCount()) - 1 : -1;
    levels[0] = levels[1] = top;
}

void CellSceneObject::UpdateTransformForced(const CellLocation& renderOrigin)
{
    forcedUpdate = true;
    UpdateTransform(renderOrigin);
}

// Falls linearly from 1 at the viewer to 0 at the range. With a detail distance of 0.5 the range
// is 100, so a distance of 25 gives 0.75 and anything from 100 on gives 0.
void CellSceneObject::UpdateFade()
{
    const SceneFadeSettings& settings = GetSceneFadeSettings();
    const float range = 200.0f * settings.cellDetailDistance;
    // The tolerance keeps the division away from a zero range; a range that small, or fades
    // switched off, gives full detail.
    if (range > kCellFadeTolerance && !settings.fadesOff) {
        const float distance = ViewDistance(GetSceneCullStamps().viewIndex & 3u);
        fade = std::max(0.0f, 1.0f - distance / range);
    } else {
        fade = 1.0f;
    }
}

std::uint32_t CellSceneObject::OwnerFlags(std::uint32_t wanted) const
{
    // Answers one numbered question from the cell. Numbers other than 5, 8 and 9 are false, and so
    // is every number when there is no cell.
    const auto flag = [this](std::uint32_t number) -> bool {
        if (cell == nullptr) return false;
        switch (number) {
        case 5: return cell->FirstFlagByte() != 0;
        case 8: return (cell->DescriptionFlags() & 0x8000u) != 0;
        case 9: return cell->SecondFlagByte() != 0;
        default: return false;
        }
    };
    return EachOwnerFlag(wanted, flag);
}

void CellSceneObject::PrepareToDraw(bool)
{
    SetTint(1.0f, 1.0f, 1.0f, 1.0f);
    SetDrawParameters(0, 0, 0);
    SetWillDraw(true);
    SceneMeshPort* geometry = cell != nullptr ? cell->Geometry() : nullptr;
    // Uses the fade, so UpdateFade has to run before this for the level to match the current
    // distance. Without levels, levels[0] keeps its earlier value.
    if (geometry != nullptr && geometry->LevelCount() > 0) levels[0] = static_cast<std::int32_t>(geometry->ChooseLevel(fade));
}

// A tint or draw parameters set by the frame (a tool, a debug view, the params' tint) hold
// for that frame only: the next preparation puts the plain ones back.
void CellSceneObject::SetTint(float r, float g, float b, float a)
{
    // Setting the same tint again returns early, so ListPrepared runs only for a real change.
    if (colour[0] == r && colour[1] == g && colour[2] == b && colour[3] == a) return;
    colour[0] = r, colour[1] = g, colour[2] = b, colour[3] = a;
    ListPrepared();
}

void CellSceneObject::SetDrawParameters(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // The third value counts only as zero or non-zero, so going from 1 to 2 is no change.
    if (drawParameters[0] == a && drawParameters[1] == b && drawParameterFlag == (c != 0)) return;
    drawParameters[0] = a;
    drawParameters[1] = b;
    drawParameterFlag = c != 0;
    ListPrepared();
}

void CellSceneObject::Draw(std::uint32_t lightingCode, std::uint32_t)
{
    SceneMeshPort* geometry = cell != nullptr ? cell->Geometry() : nullptr;
    // The level test must precede the unsigned cast below, which would turn -1 into 4294967295.
    if (geometry == nullptr || levels[0] < 0) return;
    ApplyRenderWorldMatrix(*this);
    SceneMeshDraw draw;
    draw.level = static_cast<std::uint32_t>(levels[0]);
    for (int i = 0; i < 4; ++i) {
        draw.tint[i] = colour[i];
        draw.added[i] = 0.0f;
    }
    draw.time = GetSceneFadeSettings().gameTime;
    draw.lightingCode = lightingCode;
    geometry->Draw(draw);
}

// Only passes 9 and 10 are handled. The cell does this drawing itself, so neither the mesh nor its
// level is checked here.
void CellSceneObject::DrawForPass(std::uint32_t pass)
{
    if ((pass != 9 && pass != 10) || cell == nullptr) return;
    ApplyRenderWorldMatrix(*this);
    cell->DrawForPass(pass);
}

// False also covers the case where there was nothing to draw.
bool CellSceneObject::DrawOccluder()
{
    SceneMeshPort* geometry = cell != nullptr ? cell->Geometry() : nullptr;
    if (geometry == nullptr || levels[0] < 0) return false;
    ApplyRenderWorldMatrix(*this);
    return geometry->DrawOccluder(static_cast<std::uint32_t>(levels[0]));
}

void CellSceneObject::DrawSilhouette(const Vec3& viewPoint)
{
    SceneMeshPort* geometry = cell != nullptr ? cell->Geometry() : nullptr;
    if (geometry == nullptr || levels[0] < 0) return;
    SceneSilhouetteDraw draw;
    draw.level = static_cast<std::uint32_t>(levels[0]);
    // The matrix travels in the draw record here, whereas Draw and DrawOccluder apply it through
    // ApplyRenderWorldMatrix.
    draw.world = drawMatrix;
    draw.viewPoint = viewPoint;
    draw.width = 0.025f;
    draw.time = GetSceneFadeSettings().gameTime;
    geometry->DrawSilhouetteOutline(draw);
}

// The outputs are set before the test, so a miss without geometry still leaves fraction at 1, the
// far end of the segment. The part is 0 on every path.
bool CellSceneObject::PickMesh(const Ray& ray, float& fraction, std::uint32_t& part)
{
    // Rays longer than this are taken as reaching no farther.
    constexpr float kCellPickReach = 10000.0f;
    fraction = 1.0f;
    part = 0;
    SceneMeshPort* mesh = cell != nullptr ? cell->Geometry() : nullptr;
    return mesh != nullptr && mesh->RayTest(MeshSpaceSegment(drawMatrix, ray, kCellPickReach), fraction);
}

void CellSceneObject::ProjectVertices(const BoundingBox& box, const Position& position, Buffer<float>& vertices)
{
    SceneMeshPort* mesh = cell != nullptr ? cell->Geometry() : nullptr;
    if (mesh == nullptr) return;
    MeshProjection projection;
    const Position& owner = cell->GetPosition();
    projection.displacement = position.BlockDisplacement(owner);
    projection.frame = owner.frame;
    // The buffer may already hold vertices from other objects. Taking the count before collecting
    // lets the last step place only what this mesh added.
    const std::uint32_t first = vertices.Count();
    mesh->CollectVerticesInBox(MeshProjectionBox(projection, box), vertices);
    PlaceProjectedVertices(projection, vertices, first);
}

void CellSceneObject::DrawDebug()
{
    DrawOriginMarker(drawMatrix, 0.2f, {1.0f, 1.0f, 0.0f, 1.0f});
}

// Reports true even when no mesh was added, so callers must look at the list. The edges come from
// level 0, not from the level chosen for drawing.
bool CellSceneObject::GetShadowCasterMeshes(Buffer<const ShadowEdgeMeshView*>& meshes, Vec3& scale,
                                            float& reach) const
{
    if (cell != nullptr)
        if (const ShadowEdgeMeshView* edges = ShadowEdgesOfLevel(cell->Geometry(), 0))
            meshes.Add(edges);
    scale = {1.0f, 1.0f, 1.0f};
    reach = 60.0f;
    return true;
}

bool CellSceneObject::CollectShadowVolumes(const Vec3& lightPosition, float range, const float* colour)
{
    // Unlike the caster meshes above, this uses the level chosen for drawing. A null mesh or a
    // level of -1 is passed on as it is, and the callee's answer is returned.
    return QueueMeshShadowVolume(cell != nullptr ? cell->Geometry() : nullptr, levels[0],
                                 MakeShadowVolumeSource(*this, lightPosition, range, colour));
}
