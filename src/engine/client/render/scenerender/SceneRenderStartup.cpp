/*
 * Brings the scene render up and down and holds the state its parts share: three key lights, a
 * debug vertex buffer, a few prebuilt meshes, the after-effect list and the initialised flag.
 * Startup installs the debug materials first, registers console options, builds shared resources,
 * then starts culling and hooks the script, overlay and landscape services to them. Steps after
 * culling rely on what came before, and most failures end Startup with false. ShutdownSceneRender
 * takes the hooks away, releases the resources, unregisters the options and puts transforms and
 * tool options back to defaults. The getters between them hand out the shared pointers, which can
 * be null.
 */
#include <memory>

#include <strings.h>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/ports/PortOverrides.h"
#include "engine/client/render/compositor/ImageCompositor.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/cull/CullCamera.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/DebugMaterials.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneFrame.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/SceneTool.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/client/render/scene/objects/SceneSupport.h"
#include "engine/client/render/scenerender/SceneAfterEffectResources.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"
#include "engine/client/render/scenerender/SceneLandscapeServices.h"
#include "engine/client/render/scenerender/SceneScriptAfterEffects.h"
#include "engine/client/render/scenerender/SceneLandscapeServices.h"
#include "engine/client/render/scenerender/SceneScriptBeams.h"
#include "engine/shared/geometry/Frame.h"

// Returns the pointer slot by reference, not a copy of the pointer. Startup lets
// CullCamera::Create fill the slot, and ShutdownSceneRender writes null back through it. Both use
// indices 0 and 1.
CullCamera*& SceneRenderCullCamera(std::uint32_t index);

namespace scenerenderstartup_detail {

// The shared debug vertex ring: position, colour and one coordinate set, 258 vertices (a
// full circle of 256 segments plus its closing pair).
constexpr std::uint32_t kDebugVertexCount = 258;
constexpr std::uint32_t kDebugVertexFlags = 0x142;

// A camera-relative key light of the environment overrides: the source a light scene object
// is made from. It belongs to no scene; the environment step moves it with the camera.
class KeyLightSource final : public LightSourcePort {
public:
    std::uint32_t Type() const override { return description.type; }
    const Position& GetPosition() const override { return m_position; }
    float Range() const override { return description.range; }
    bool CastsShadows() const override { return description.castsShadows; }
    SceneLightDescription* Description() const override { return &description; }

    // Mutable because Description() is const and still returns a pointer through which the
    // description can be changed. Type(), Range() and CastsShadows() read it on each call, so a
    // change made that way shows in their next answer.
    mutable SceneLightDescription description;

private:
    Position m_position;
};

// Ties a light's source to the scene object made from it. The source is owned by the smart
// pointer, the object by a raw pointer that only Destroy deletes, so dropping a KeyLight without
// calling Destroy leaves the object behind.
struct KeyLight {
    std::unique_ptr<KeyLightSource> source;
    SceneObject* object = nullptr;

    // Can be called on an empty slot or twice in a row: deleting null does nothing and both
    // pointers end up null. MakeKeyLights relies on this when it clears slots that were never
    // filled.
    void Destroy()
    {
        // The object goes before the source because it was created from the source's raw pointer.
        // In the other order it would for a moment outlive the thing it was made from.
        delete object;
        object = nullptr;
        source.reset();
    }
};

// Filled by MakeKeyLights, which runs inside RegisterOptions, and emptied by ShutdownSceneRender.
// Slot 0 is set up differently from slots 1 and 2.
KeyLight g_keyLights[3];
VertexBuffer* g_debugVertexBuffer = nullptr;
RenderMesh* g_unitCylinderMesh = nullptr;
RenderMesh* g_unitSphereMesh = nullptr;
// Index 1 is the mesh built with BuildScreenQuadMesh(true), index 0 the one built with false.
RenderMesh* g_screenQuadMeshes[2] = {nullptr, nullptr};
AfterEffectList* g_afterEffects = nullptr;
// Set early in Startup, before the steps that can fail, and cleared as the last act of
// ShutdownSceneRender.
bool g_initialised = false;

// One console variable in table form. The address is untyped, so the type tag must match the field
// it points at; the compiler can't check that pair. When nameCount is not 0, names and values must
// each hold that many entries. A null callback means no function of this code is told about a
// change.
struct OptionRow {
    const char* name;
    ConsoleValueType type;
    void* address;
    const char* help;
    std::uint32_t nameCount;
    const RefString* names;
    const std::uint32_t* values;
    ConsoleChangeCallback callback;
};

// Names and values pair up by position, and the entry count is written by hand in the option's
// row. Adding a mode here means extending both arrays and raising the 11 in the
// SceneRender.NodeDebugMode row. These arrays live at file scope, so the pointers given to the
// console outlast the function that registers them.
const RefString kNodeDebugNames[] = {"None",     "TextureMemory", "DiffuseMapDensity", "NormalMapDensity",
                                     "NormalMapVisibility", "NormalMapStrength", "MeshComplexity", "Overdraw",
                                     "MipLevels", "Physics", "PhysicsOverlay"};
const std::uint32_t kNodeDebugValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const RefString kBrightnessNames[] = {"Default", "FullBright", "OverBright"};
const std::uint32_t kBrightnessValues[] = {0, 1, 2};
// The position of DebugStringProperty, 5, is quoted in the help text of
// SceneRender.DebugPropertyName as label [5]. Inserting a label before it would make that text
// wrong.
const RefString kLabelNames[] = {"None",    "Type",      "FileName",       "InstanceID",      "DataID",
                                 "DebugStringProperty", "DrawStats", "DistanceToAABB", "DistanceToOrigin"};
const std::uint32_t kLabelValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const RefString kInfluenceNames[] = {"Disabled", "AllLights", "OnlySimpleLights", "OnlyKeyLights"};
const std::uint32_t kInfluenceValues[] = {0, 1, 2, 3};

// Turns the property name into an id once per change, so that users of the options can read
// debugPropertyId without a lookup. It reads the name from the option field and not from the
// argument, which is ignored here.
void OnDebugPropertyNameChanged(const RefString& name)
{
    (void)name;
    SceneRenderOptionValues& o = SceneRenderOptions();
    o.debugPropertyId = GetSceneRenderServices().FindPropertyId(o.DebugPropertyName);
}

// Hands the row's fields over one by one and never the row itself, which is why the tables can be
// local arrays of the functions that call this. The address is that of the live option field, so
// that field has to stay in place while the variable is registered.
void Register(const OptionRow& row)
{
    Console::RegisterVariable(row.address, row.type, RefString(row.name), RefString(row.help), row.callback,
                              row.nameCount, row.names, row.values, true);
}

// Rebuilds all three key lights and resets the entity light pair. Since RegisterOptions calls it,
// a further registration replaces the light objects, and pointers obtained earlier from
// GetKeyLightObject then dangle.
void MakeKeyLights()
{
    for (int i = 0; i < 3; ++i) {
        KeyLight& slot = g_keyLights[i];
        // Frees what an earlier call left in the slot. Assigning a new source straight away would
        // destroy the old one while its object still existed.
        slot.Destroy();
        slot.source = std::make_unique<KeyLightSource>();
        SceneLightDescription& d = slot.source->description;
        d.type = SceneLightDescription::Point;
        d.light.type = 1;
        d.light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        // Light 0 reaches 9999 units and casts no shadows. Lights 1 and 2 cast shadows and keep
        // the range their description was constructed with. The range is stored twice, in the
        // description and in its inner light, and both are set together so that they agree.
        if (i == 0) {
            d.range = 9999.0f;
            d.light.range = 9999.0f;
            d.castsShadows = false;
        } else {
            d.castsShadows = true;
        }
        // Needs the finished description: type, range and shadow flag are set above so that they
        // are in place when the scene object is created.
        slot.object = LightSceneObject::Create(slot.source.get(), 0xB);
    }
    // A reference to shared state, so the assignment below resets the light in place. Starting
    // from a fresh SceneLight clears any field that the following lines don't set, such as values
    // left from an earlier run.
    SceneLight& pair = SceneEntityLightPair();
    pair = SceneLight();
    pair.type = 1;
    pair.diffuse = kSceneColourBlack;
    pair.specular = kSceneColourBlack;
    pair.range = 9999.0f;
    pair.attenuation0 = 1.0f;
}


// The mesh of a unit shape's triangles in the debug colour; null without the debug material.
RenderMesh* BuildUnitShapeMesh(const std::vector<Vec3>& points)
{
    std::vector<ColouredTriangle> triangles;
    triangles.reserve(points.size() / 3);
    // A triangle is read only when all three of its points exist, so stray points at the end are
    // dropped: with 7 points, i takes 0 and 3, and 6 fails because 8 is not below 7. Writing the
    // test as i + 2 also avoids subtracting from an unsigned size, which would wrap round for an
    // empty list.
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        ColouredTriangle t;
        for (std::size_t k = 0; k < 3; ++k) t.triangle.Append(points[i + k]);
        // Comes after the three Append calls because the plane is derived from the triangle's
        // points.
        t.triangle.ComputePlane();
        t.colour = Color{1.0f, 1.0f, 1.0f, 1.0f};
        triangles.push_back(std::move(t));
    }
    return BuildColouredTriangleMesh(triangles);
}

// Each pointer is set to null after its release. That makes a second call harmless and lets a
// later Startup, which builds only what is null, create the resources again. The meshes are given
// up through Release, while the vertex buffer is owned outright here and deleted.
void ReleaseSharedSceneResources()
{
    if (g_unitCylinderMesh != nullptr) g_unitCylinderMesh->Release();
    g_unitCylinderMesh = nullptr;
    if (g_unitSphereMesh != nullptr) g_unitSphereMesh->Release();
    g_unitSphereMesh = nullptr;
    for (RenderMesh*& quad : g_screenQuadMeshes) {
        if (quad != nullptr) quad->Release();
        quad = nullptr;
    }
    delete g_debugVertexBuffer;
    g_debugVertexBuffer = nullptr;
    ComposedImageCache::Shutdown();
}

// The commander's questions about the frame, answered from the scene render's own state on
// top of the device's operations.
class SceneCullRenderPort final : public DeviceCullRenderPort {
public:
    bool LandscapeLightingWithShadows() override
    {
        // Both conditions have to hold: a landscape lighting quality other than 0 and shadows
        // enabled in the active parameters. They are read at each call, so the answer follows
        // option and parameter changes without any notification.
        return RenderOptions().LandscapeLightingQuality != 0 && ActiveSceneRenderParams().shadowsEnabled;
    }
    bool OverlaysWanted() override { return ActiveSceneRenderParams().wantOverlays; }
    bool SplitOpaque() override { return GetSceneRenderFrame().splitOpaque; }
    // A query-batch object is drawn lit as the frame's own objects are; outside a cull pass of
    // the scene render there is no camera to light it from.
    std::uint32_t ChooseObjectLights(SceneObject& object, bool flaggedSwitch) override
    {
        // Null outside a cull pass. The answer is then 0, and SceneRender::ChooseObjectLights,
        // which takes the camera by reference, is not called.
        const SceneCamera* camera = GetSceneRenderFrame().cullPassCamera;
        return camera != nullptr ? SceneRender::ChooseObjectLights(*camera, object, flaggedSwitch, true, true) : 0;
    }
};

// Has static storage, so the address Startup gives to SetCullRenderPort stays valid between scene
// render shutdowns and startups.
SceneCullRenderPort g_cullPort;

} // namespace scenerenderstartup_detail

using namespace scenerenderstartup_detail;

// The visibility commander's port, read from the scene render's class: the device's part is its
// base's.
PortMethods CullRenderPortMethods()
{
    using Owner = SceneCullRenderPort;
    using Port = CullRenderPort;
    // SceneCullRenderPort itself overrides four of the methods listed:
    // LandscapeLightingWithShadows, OverlaysWanted, SplitOpaque and ChooseObjectLights.
    // LandscapeSecondMode stands among them but is inherited. The installed port is looked up when
    // this function runs, so the result depends on whether Startup has already put g_cullPort in
    // place.
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetCullRenderPort()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, GetCoreType),
                                  QORIN_PORT_METHOD(Owner, Port, SetScissor),
                                  QORIN_PORT_METHOD(Owner, Port, GetViewportOrigin),
                                  QORIN_PORT_METHOD(Owner, Port, BeginOccluderDrawing),
                                  QORIN_PORT_METHOD(Owner, Port, EndCullingDrawing),
                                  QORIN_PORT_METHOD(Owner, Port, BeginQueryGeometryDrawing),
                                  QORIN_PORT_METHOD(Owner, Port, DrawQueryGeometry),
                                  QORIN_PORT_METHOD(Owner, Port, SetWorldIdentity),
                                  QORIN_PORT_METHOD(Owner, Port, GetTransforms),
                                  QORIN_PORT_METHOD(Owner, Port, SetTransforms),
                                  QORIN_PORT_METHOD(Owner, Port, DrawLine),
                                  QORIN_PORT_METHOD(Owner, Port, LandscapeLightingWithShadows),
                                  QORIN_PORT_METHOD(Owner, Port, OverlaysWanted),
                                  QORIN_PORT_METHOD(Owner, Port, SplitOpaque),
                                  QORIN_PORT_METHOD(Owner, Port, LandscapeSecondMode),
                                  QORIN_PORT_METHOD(Owner, Port, ChooseObjectLights),
                              });
}

// Null until Startup has created and initialised the buffer, and again after ShutdownSceneRender.
// The caller doesn't own it.
VertexBuffer* GetSceneDebugVertexBuffer()
{
    return g_debugVertexBuffer;
}

// May be null even after a successful Startup, because a mesh that couldn't be built doesn't stop
// it; callers need to check. The same holds for the sphere and the screen quads.
RenderMesh* GetSceneUnitCylinderMesh()
{
    return g_unitCylinderMesh;
}

RenderMesh* GetSceneUnitSphereMesh()
{
    return g_unitSphereMesh;
}

// An index of 2 or more gives null instead of reading past the array, so one null check covers
// both a bad index and a mesh that doesn't exist.
RenderMesh* GetSceneScreenQuadMesh(std::uint32_t index)
{
    return index < 2 ? g_screenQuadMeshes[index] : nullptr;
}

// Valid indices are 0 to 2; others give null. The object still belongs to its key light slot and
// must not be deleted by the caller.
SceneObject* GetKeyLightObject(std::uint32_t index)
{
    return index < 3 ? g_keyLights[index].object : nullptr;
}

// The list is created late in Startup, after culling and the offscreen resources, so code that
// runs during the earlier steps gets null.
AfterEffectList* GetSceneAfterEffectList()
{
    return g_afterEffects;
}

// True from the early part of Startup onwards, so it also holds while later steps are running and
// after one of them has failed. Whether startup succeeded is told by the return value of Startup.
bool SceneRender::IsInitialised()
{
    return g_initialised;
}

// Publishes the SceneRender options on the console and then creates the key lights. The lights are
// therefore a side effect of registering, and Startup has no separate step for them.
void SceneRender::RegisterOptions()
{
    using T = ConsoleValueType;
    SceneRenderOptionValues& o = SceneRenderOptions();
    const OptionRow rows[] = {
        {"SceneRender.UseCullingSystem", T::Bool, &o.UseCullingSystem, "Enables object culling", 0, nullptr, nullptr, nullptr},
        {"SceneRender.UseStaticPVSCulling", T::Bool, &o.UseStaticPVSCulling,
         "Enables use of the static potentially visible set to cull objects based on which cell they lie within", 0,
         nullptr, nullptr, nullptr},
        {"SceneRender.LockCullCamera", T::Bool, &o.LockCullCamera, "Locks the virtual \"culling camera\" in place", 0,
         nullptr, nullptr, nullptr},
        {"SceneRender.AllowLODs", T::Bool, &o.AllowLODs,
         "Allow use of distance-based LODs?  When disabled, objects will not degrade in quality with distance, nor "
         "disappear with distance.",
         0, nullptr, nullptr, nullptr},
        {"SceneRender.CameraFollowsPhysics", T::Bool, &o.CameraFollowsPhysics,
         "Whether the camera follows the player's physics position, instead of his render position.  Try it with "
         "physics visualization on.",
         0, nullptr, nullptr, nullptr},
        {"SceneRender.DrawLandBlockBoundaries", T::Bool, &o.DrawLandBlockBoundaries,
         "Draw green lines on block boundaries", 0, nullptr, nullptr, nullptr},
        {"SceneRender.DrawTerrainDepthComplexity", T::Bool, &o.DrawTerrainDepthComplexity,
         "Draws depth complexity view for landscape terrain", 0, nullptr, nullptr, nullptr},
        {"SceneRender.NodeDebugMode", T::UInt32, &o.NodeDebugMode, "Sets a mode to visualize nodes in the scene with",
         11, kNodeDebugNames, kNodeDebugValues, nullptr},
        {"SceneRender.OverdrawVisualizationMax", T::UInt32, &o.OverdrawVisualizationMax,
         "The amount of overdraw that's considered 'maxed-out'", 0, nullptr, nullptr, nullptr},
        {"SceneRender.MeshComplexityTargetRatio", T::UInt32, &o.MeshComplexityTargetRatio,
         "The target pixels-per-vertex ratio for the mesh complexity visualization", 0, nullptr, nullptr, nullptr},
        {"SceneRender.TextureMemoryThreshhold", T::Float, &o.TextureMemoryThreshhold,
         "The maximum allowable texture memory (in megabytes) to be used to render a single batch", 0, nullptr,
         nullptr, nullptr},
        {"SceneRender.DrawPointLightVolumes", T::Bool, &o.DrawPointLightVolumes,
         "Draw point light volumes as transparent spheres", 0, nullptr, nullptr, nullptr},
        {"SceneRender.DrawAABBs", T::Bool, &o.DrawAABBs, "Draw axis-aligned bounding boxes", 0, nullptr, nullptr,
         nullptr},
        {"SceneRender.DrawOrigins", T::Bool, &o.DrawOrigins, "Draw origins", 0, nullptr, nullptr, nullptr},
        {"SceneRender.DrawSpatialDatabaseAABBs", T::Bool, &o.DrawSpatialDatabaseAABBs,
         "Draw an axis-aligned bounding box for each object in the spatial database (no culling)", 0, nullptr,
         nullptr, nullptr},
        {"SceneRender.DrawOBBs", T::Bool, &o.DrawOBBs, "Draw oriented/scaled bounding boxes", 0, nullptr, nullptr,
         nullptr},
        {"SceneRender.DrawSkinnedOBBs", T::Bool, &o.DrawSkinnedOBBs, "Draw oriented bounding boxes for skinned objects",
         0, nullptr, nullptr, nullptr},
        {"SceneRender.DrawSilhouettes", T::Bool, &o.DrawSilhouettes,
         "Draw camera-relative silhouettes for visible objects", 0, nullptr, nullptr, nullptr},
        {"SceneRender.AllowModelSkinning", T::Bool, &o.AllowModelSkinning,
         "When disabled, models will not be skeletally deformed.  Useful for debugging.", 0, nullptr, nullptr,
         nullptr},
        {"SceneRender.OverrideRimLighting", T::Bool, &o.OverrideRimLighting, "Override default rim lighting effects?",
         0, nullptr, nullptr, nullptr},
        {"SceneRender.OverrideRimLightIntensity", T::Float, &o.OverrideRimLightIntensity,
         "When overriding rim lighting, the intensity of rim lighting effect", 0, nullptr, nullptr, nullptr},
        {"SceneRender.RimLightDistance", T::Float, &o.RimLightDistance,
         "Distance between rim light and center of object (along camera -> object axis)", 0, nullptr, nullptr,
         nullptr},
        {"SceneRender.RimLightRightOffset", T::Float, &o.RimLightRightOffset,
         "Offset along camera's 'right vector' to position rim light relative to the object", 0, nullptr, nullptr,
         nullptr},
        {"SceneRender.RimLightUpOffset", T::Float, &o.RimLightUpOffset,
         "Offset along camera's 'up vector' to position rim light relative to the object", 0, nullptr, nullptr,
         nullptr},
        {"SceneRender.OverrideDeshading", T::Bool, &o.OverrideDeshading, "Override default 'deshading' settings?", 0,
         nullptr, nullptr, nullptr},
        {"SceneRender.OverrideDeshadeStrength", T::Float, &o.OverrideDeshadeStrength,
         "When overriding deshading, this controls the deshading strength", 0, nullptr, nullptr, nullptr},
        {"SceneRender.OverrideSpecularPowerScale", T::Bool, &o.OverrideSpecularPowerScale,
         "Override default specular power scale settings?", 0, nullptr, nullptr, nullptr},
        {"SceneRender.OverrideSpecularPowerScaleStrength", T::Float, &o.OverrideSpecularPowerScaleStrength,
         "When overriding specular power scale, this controls the strength", 0, nullptr, nullptr, nullptr},
        {"SceneRender.AlwaysDrawInvisibleObjects", T::Bool, &o.AlwaysDrawInvisibleObjects,
         "When enabled, forces all objects that are marked as 'Render_Draw=false' to be visible", 0, nullptr, nullptr,
         nullptr},
        {"SceneRender.AllowLightCoronas", T::Bool, &o.AllowLightCoronas, "Enable rendering of light corona effects?", 0,
         nullptr, nullptr, nullptr},
        {"SceneRender.ForceKeyLights", T::Bool, &o.ForceKeyLights, "Forces all lights to be 'key lights'", 0, nullptr,
         nullptr, nullptr},
        {"SceneRender.ForceBakedStencilShadows", T::Bool, &o.ForceBakedStencilShadows,
         "Forces all scenery objects and cells to cast baked stencil shadows from key lights", 0, nullptr, nullptr,
         nullptr},
        {"SceneRender.ForceCombinedMeshes", T::Bool, &o.ForceCombinedMeshes,
         "Forces combined meshes to be rendered for all entities that have those; also enables debug overlay", 0,
         nullptr, nullptr, nullptr},
        {"SceneRender.TranslucentObjectMode", T::UInt32, &o.TranslucentObjectMode,
         "Sets the translucent object rendering mode", 0, nullptr, nullptr, nullptr},
        {"SceneRender.DebugShadowMaps", T::Bool, &o.DebugShadowMaps, "Enables shadow map debugging visualization", 0,
         nullptr, nullptr, nullptr},
        {"SceneRender.DebugImposterGroups", T::Bool, &o.DebugImposterGroups,
         "Enables imposter group debugging visualization", 0, nullptr, nullptr, nullptr},
        {"SceneRender.DebugVideoPost", T::Bool, &o.DebugVideoPost, "Enables video post debugging visualization", 0,
         nullptr, nullptr, nullptr},
        {"SceneRender.BrightnessLevel", T::UInt32, &o.BrightnessLevel,
         "Sets rendering brightness level (0 = Default, 1 = FullBright, 2 = OverBright)", 3, kBrightnessNames,
         kBrightnessValues, nullptr},
        {"SceneRender.NodeLabels", T::UInt32, &o.NodeLabels,
         "Type of labels to draw over nodes in the scene.  This feature can be used for debugging.", 9, kLabelNames,
         kLabelValues, nullptr},
        {"SceneRender.DebugPropertyName", T::String, &o.DebugPropertyName,
         "Name of a property that will show up in the DebugStringProperty Node label ( label [5] )", 0, nullptr,
         nullptr, &OnDebugPropertyNameChanged},
        {"SceneRender.LightInfluenceMode", T::UInt32, &o.LightInfluenceMode,
         "Render objects in solid colors as indications of the number of influencing lights", 4, kInfluenceNames,
         kInfluenceValues, nullptr},
    };
    // Forces whoever adds or removes a row to change this number. UnregisterSceneRenderOptions
    // keeps a separate name list with a count of its own, which has to be extended along with the
    // table.
    static_assert(sizeof rows / sizeof rows[0] == 41);
    for (const OptionRow& row : rows) Register(row);
    MakeKeyLights();
}

// Returns false at the first required step that fails and leaves the earlier steps in place;
// undoing them is the work of ShutdownSceneRender. Shared meshes, the vertex buffer and the cull
// cameras are made only where their pointer is null, so existing ones are kept.
bool SceneRender::Startup()
{
    // Drops any storage the render lists still hold, so that startup begins with empty lists
    // whatever ran before.
    GetSceneRenderLists().ReleaseStorage();
    SetRenderOrigin(CellLocation());
    SceneTransformState& transforms = GetSceneTransformState();
    // Current and saved matrices are reset together. With only the current set replaced, restoring
    // the saved one would bring back the old matrices.
    transforms.currentWorld = transforms.currentView = transforms.currentProjection = IdentityRenderMatrix();
    transforms.savedWorld = transforms.savedView = transforms.savedProjection = IdentityRenderMatrix();
    // Has to precede the unit shape meshes below, since BuildUnitShapeMesh gives null without the
    // debug material.
    InstallDebugMaterials();
    // Materials pick their technique with the frame's render feature word from now on.
    SetMaterialConditionSource(&GetSceneRenderFlags);
    // The filter is handed over by address, so it must outlive this call; a plain local would
    // leave ScenePick with a dangling pointer. ShutdownSceneRender sets the filter back to null.
    static const PickFilter gatherFilter = SceneGatherFilter;
    ScenePick::SetFilter(&gatherFilter);
    SetShadowVolumeSink(&SceneFrameShadowVolumeSink());
    // Set before the steps that can fail. ShutdownSceneRender returns at once while this is false,
    // so setting it at the end would make a half-finished startup impossible to undo.
    g_initialised = true;
    RegisterOptions();
    if (g_unitCylinderMesh == nullptr) g_unitCylinderMesh = BuildUnitShapeMesh(UnitCylinderTriangles());
    if (g_unitSphereMesh == nullptr) g_unitSphereMesh = BuildUnitShapeMesh(UnitSphereTriangles());
    for (std::uint32_t i = 0; i < 2; ++i)
        if (g_screenQuadMeshes[i] == nullptr) g_screenQuadMeshes[i] = BuildScreenQuadMesh(i == 1);
    if (g_debugVertexBuffer == nullptr) {
        RenderDevice* device = GetCurrentRenderDevice();
        // Without a current device a plain VertexBuffer is made instead. Either way Init below
        // decides whether it can be used.
        g_debugVertexBuffer = device != nullptr ? device->CreateVertexBuffer() : new VertexBuffer();
        if (g_debugVertexBuffer == nullptr) return false;
        if (!g_debugVertexBuffer->Init(kDebugVertexCount, kDebugVertexFlags, VertexBuffer::kDynamic)) {
            // The pointer must not stay set after a failed Init: the getter would hand out an
            // unusable buffer, and the null test above would keep a later Startup from trying
            // again.
            delete g_debugVertexBuffer;
            g_debugVertexBuffer = nullptr;
            return false;
        }
    }
    if (!StartSceneCulling()) return false;
    // Whoever started the culling system, its commander asks the scene render's frame from now on.
    SetCullRenderPort(&g_cullPort);
    if (!CreateSceneOffscreenResources()) return false;
    // Create fills g_afterEffects through the reference. The list has to exist before the script
    // after-effect nodes are connected below, because they start their effects on it.
    if (AfterEffectList::Create(g_afterEffects) != S_OK) return false;
    // Overlays find the textures and materials they name through the database from now on.
    InstallSceneAfterEffectResources(true);
    // After-effect nodes of scripts start their effects on this list from now on.
    InstallSceneScriptAfterEffects(true);
    // Beam nodes of scripts make their beams on the scene's beam list from now on.
    InstallSceneScriptBeams(true);
    // The landscape's draws take their pass, tool switch and render time from the scene from now on.
    InstallSceneLandscapeServices(true);
    for (std::uint32_t i = 0; i < 2; ++i)
        if (SceneRenderCullCamera(i) == nullptr && CullCamera::Create(SceneRenderCullCamera(i)) != S_OK) return false;
    if (ComposedImageCache::Startup() != S_OK) return false;
    // Particles without their buffers draw nothing; the scene goes on without them.
    ParticleRenderBuffers::Init();
    // The screenshot tiles, overlays and full-screen passes draw with the tool set; a data set
    // without some of its materials leaves those tools without them, not the scene.
    (void)SceneTool::CreateResources();
    // Gives the scene camera a defined starting frame, the default-constructed one, before the
    // first real camera update.
    ApplyCameraFrame(Frame());

    using T = ConsoleValueType;
    SceneToolOptionValues& t = SceneToolOptions();
    // By the help texts below, a scale of 1 in each direction means a single subdivision frame
    // with index 0, which lies inside the window 0 to 9. These values are set before registration,
    // so the console variables start out with them.
    t.ScreenShotWidthScale = t.ScreenShotHeightScale = 1;
    t.ScreenShotMinX = t.ScreenShotMinY = 0;
    t.ScreenShotMaxX = t.ScreenShotMaxY = 9;
    const OptionRow tools[] = {
        {"SceneTool.ScreenShotWidthScale", T::UInt32, &t.ScreenShotWidthScale,
         "Number of horizontal screen shot subdivision frames to capture (for high resolution images)", 0, nullptr,
         nullptr, nullptr},
        {"SceneTool.ScreenShotHeightScale", T::UInt32, &t.ScreenShotHeightScale,
         "Number of vertical screen shot subdivision frames to capture (for high resolution images)", 0, nullptr,
         nullptr, nullptr},
        {"SceneTool.ScreenShotMinX", T::UInt32, &t.ScreenShotMinX,
         "Zero-based index of first horizontal screen shot subdivision frame with the 'width' range to capture", 0,
         nullptr, nullptr, nullptr},
        {"SceneTool.ScreenShotMinY", T::UInt32, &t.ScreenShotMinY,
         "Zero-based index of first vertical screen shot subdivision frame with the 'height' range to capture", 0,
         nullptr, nullptr, nullptr},
        {"SceneTool.ScreenShotMaxX", T::UInt32, &t.ScreenShotMaxX,
         "Zero-based index of last horizontal screen shot subdivision frame with the 'width' range to capture", 0,
         nullptr, nullptr, nullptr},
        {"SceneTool.ScreenShotMaxY", T::UInt32, &t.ScreenShotMaxY,
         "Zero-based index of last vertical screen shot subdivision frame with the 'height' range to capture", 0,
         nullptr, nullptr, nullptr},
        {"SceneTool.ShowShadowVolumes", T::Bool, &t.ShowShadowVolumes,
         "Toggles visualization of the actual shadow volumes for stencil shadows", 0, nullptr, nullptr, nullptr},
        {"SceneTool.ShowSkeletons", T::Bool, &t.ShowSkeletons, "Toggles drawing of skeleton hierarchies", 0, nullptr,
         nullptr, nullptr},
        {"SceneTool.RenderUIObjects", T::Bool, &t.RenderUIObjects, "Toggles drawing of UI objects", 0, nullptr, nullptr,
         nullptr},
        {"SceneTool.BakedLandscapeLightMapSize", T::UInt32, &t.BakedLandscapeLightMapSize,
         "Size of dynamic baked landscape light map.)", 0, nullptr, nullptr, &OnSceneToolOptionChanged},
        {"SceneTool.DisableNormalMaps", T::Bool, &t.DisableNormalMaps,
         "Replaces all normal maps with a flat normal map.  Per-pixel lighting is still used, but normal mapping is "
         "effectively turned off.",
         0, nullptr, nullptr, nullptr},
    };
    // The tool options are registered at the very end, so a Startup that failed earlier has not
    // put them on the console.
    for (const OptionRow& row : tools) Register(row);
    // Brings the device flag in line with the size the option holds now, so that it is right
    // before any change of the option. Startup doesn't set the size itself: after a shutdown it is
    // 128, which turns the flag on.
    ApplyBakedLandscapeLightMapSize();
    return true;
}

// Reduces the size to an on/off flag for the device: 128 gives true, 0 gives false. Call it after
// any direct write to the option, since such a write doesn't run the console callback.
void ApplyBakedLandscapeLightMapSize()
{
    GetSceneRenderDevice().bakedLandscapeLighting = SceneToolOptions().BakedLandscapeLightMapSize > 0;
}

// Console callback for tool options. The name is compared without regard to case, and any name
// other than the light map size is ignored, so the function could be attached to further options
// without side effects.
void OnSceneToolOptionChanged(const RefString& name)
{
    if (strcasecmp(name.CStr(), "SceneTool.BakedLandscapeLightMapSize") != 0) return;
    // The flag is updated before the refresh so that the world is rebuilt under the new setting.
    // Without a world manager only the flag changes.
    ApplyBakedLandscapeLightMapSize();
    SceneRenderServices& services = GetSceneRenderServices();
    if (services.HasWorldManager()) services.RefreshBakedLandscapeLighting();
}

// Removes the options by name, independent of the table that registered them. The order of the
// names differs from that table and has no bearing on the result; the count below guards only the
// length of the list.
void UnregisterSceneRenderOptions()
{
    static const char* const kNames[] = {
        "SceneRender.UseCullingSystem", "SceneRender.UseStaticPVSCulling", "SceneRender.LockCullCamera",
        "SceneRender.AllowLODs", "SceneRender.LightInfluenceMode", "SceneRender.CameraFollowsPhysics",
        "SceneRender.DebugPropertyName", "SceneRender.DrawLandblockBoundaries",
        "SceneRender.DrawTerrainDepthComplexity", "SceneRender.NodeDebugMode",
        "SceneRender.OverdrawVisualizationMax", "SceneRender.MeshComplexityTargetRatio",
        "SceneRender.TextureMemoryThreshhold", "SceneRender.DrawPointLightVolumes", "SceneRender.DrawAABBs",
        "SceneRender.DrawOrigins", "SceneRender.DrawSpatialDatabaseAABBs", "SceneRender.DrawOBBs",
        "SceneRender.DrawSkinnedOBBs", "SceneRender.DrawSilhouettes", "SceneRender.AllowModelSkinning",
        "SceneRender.BrightnessLevel", "SceneRender.NodeLabels", "SceneRender.OverrideRimLighting",
        "SceneRender.OverrideRimLightIntensity", "SceneRender.RimLightDistance", "SceneRender.RimLightRightOffset",
        "SceneRender.RimLightUpOffset", "SceneRender.OverrideDeshading", "SceneRender.OverrideDeshadeStrength",
        "SceneRender.OverrideSpecularPowerScale", "SceneRender.OverrideSpecularPowerScaleStrength",
        "SceneRender.AlwaysDrawInvisibleObjects", "SceneRender.AllowLightCoronas", "SceneRender.ForceKeyLights",
        "SceneRender.ForceBakedStencilShadows", "SceneRender.ForceCombinedMeshes",
        "SceneRender.TranslucentObjectMode", "SceneRender.DebugShadowMaps", "SceneRender.DebugImposterGroups",
        "SceneRender.DebugVideoPost"};
    static_assert(sizeof kNames / sizeof kNames[0] == 41);
    for (const char* name : kNames) Console::UnregisterVariable(RefString(name));
}

// Undoes Startup, including one that stopped partway, which is why pointers are tested before they
// are released. A second call, or one without a Startup before it, returns at once.
void ShutdownSceneRender()
{
    if (!g_initialised) return;
    // The pick filter, shadow volume sink and material condition source are detached first, so
    // nothing calls back into the scene render through them while its resources go away.
    ScenePick::SetFilter(nullptr);
    SetShadowVolumeSink(nullptr);
    SetMaterialConditionSource(nullptr);
    static const char* const kToolNames[] = {
        "SceneTool.ScreenshotWidthScale", "SceneTool.ScreenshotHeightScale", "SceneTool.ScreenShotMinX",
        "SceneTool.ScreenShotMinY", "SceneTool.ScreenShotMaxX", "SceneTool.ScreenShotMaxY",
        "SceneTool.ShowShadowVolumes", "SceneTool.ShowSkeletons", "SceneTool.RenderUIObjects",
        "SceneTool.BakedLandscapeLightMapSize", "SceneTool.DisableNormalMaps", "SceneTool.LogManagedTextures"};
    for (const char* name : kToolNames) Console::UnregisterVariable(RefString(name));

    for (std::uint32_t i = 0; i < 2; ++i) {
        if (SceneRenderCullCamera(i) != nullptr) SceneRenderCullCamera(i)->Release();
        // Writing null through the slot reference matters for the next Startup, which creates a
        // cull camera only where the slot is empty.
        SceneRenderCullCamera(i) = nullptr;
    }
    ReleaseSceneOffscreenResources();
    // Scripts are cut off from the after-effect list before the list is released below; otherwise
    // a node could still start an effect on a list that is gone.
    InstallSceneScriptAfterEffects(false);
    InstallSceneScriptBeams(false);
    InstallSceneLandscapeServices(false);
    if (g_afterEffects != nullptr) g_afterEffects->Release();
    g_afterEffects = nullptr;
    // The lookup of overlay textures and materials stays installed until the after-effect list has
    // been released, so it is still there while the effects go.
    InstallSceneAfterEffectResources(false);
    for (KeyLight& light : g_keyLights) light.Destroy();
    ReleaseSharedSceneResources();
    // The totals are read and logged before ParticleRenderBuffers::Shutdown. The result is a
    // reference into the particle code's own counters and not a copy, so this order keeps the
    // report independent of what Shutdown does to them.
    const ParticleRenderBuffers::Counts& particles = ParticleRenderBuffers::GetCounts();
    // Each counter is cast to unsigned long long because the %llu format demands exactly that
    // type, whatever integer type the counters have.
    LogPrintfChannel(
        kLogLevelInfo, kLogChannelDefault,
        "ParticleRenderBuffers: %llu particle passes, %llu systems drawn, %llu vertex fills, %llu draw "
        "calls, %llu triangles\n",
        static_cast<unsigned long long>(particles.passes), static_cast<unsigned long long>(particles.systemsDrawn),
        static_cast<unsigned long long>(particles.fills), static_cast<unsigned long long>(particles.drawCalls),
        static_cast<unsigned long long>(particles.primitives));
    ParticleRenderBuffers::Shutdown();
    SceneTool::ReleaseResources();
    // Follows the release of the shared meshes above, since the unit shapes were built with a
    // debug material.
    RemoveDebugMaterials();
    GetSceneRenderLists().ReleaseStorage();

    UnregisterSceneRenderOptions();

    SetRenderOrigin(CellLocation());
    SceneTransformState& transforms = GetSceneTransformState();
    transforms.currentWorld = transforms.currentView = transforms.currentProjection = IdentityRenderMatrix();
    transforms.savedWorld = transforms.savedView = transforms.savedProjection = IdentityRenderMatrix();
    // Startup resets the matrices but not these projection values, so this is where figures from
    // the last camera are cleared. The product field is stored separately and has to be zeroed as
    // well.
    transforms.nearDistance = transforms.farDistance = transforms.aspect = transforms.fieldOfView = 0.0f;
    transforms.fieldOfViewTimesAspect = 0.0f;
    SceneToolOptionValues& t = SceneToolOptions();
    t.ScreenShotWidthScale = t.ScreenShotHeightScale = 1;
    t.ScreenShotMinX = t.ScreenShotMinY = 0;
    t.ScreenShotMaxX = t.ScreenShotMaxY = 9;
    // Written straight to the field after its console variable was unregistered, so no callback
    // follows. The flag below is set to false by hand, because deriving it from 128 through
    // ApplyBakedLandscapeLightMapSize would give true.
    t.BakedLandscapeLightMapSize = 128;
    GetSceneRenderDevice().bakedLandscapeLighting = false;
    // This function and the next return references to shared flags, so the assignments clear the
    // flags themselves and the next run doesn't start with results from this one.
    SceneShadowMapRendered() = false;
    SceneStencilWritten() = false;
    g_initialised = false;
}
