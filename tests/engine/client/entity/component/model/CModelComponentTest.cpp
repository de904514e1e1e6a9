// The client model component over code-built setups, meshes and visual descriptions: parts,
// sharing, bounds, picking, appearance replacements and the rebuild, bone-weight checks,
// skinning passes, frames and the pose listener.
#include "engine/client/entity/component/model/CModelComponent.h"

#include <cstring>

#include <gtest/gtest.h>

#include "../ComponentWorld.h"
#include "core/serialize/Archive.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshTypes.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace model_component_test {

using componenttest::ReportCapture;

// Builds models from small hand-made skeletons, meshes and visual descriptions and follows them
// from loading to drawing. A visual names a setup and meshes, Refresh turns the meshes into parts,
// appearance changes mark the model dirty, and UpdateMaterials rebuilds it. Tests that need a
// skeleton attach an animation component to an entity first, then the model, and then report the
// entity's construction to it. Mesh combining runs through a queue that records jobs, with the
// tests running the job themselves. Several hooks are global pointers, which a test sets and
// clears again.
constexpr DID kSetup = 0x04000030;
constexpr DID kOneBoneSetup = 0x04000031;
constexpr DID kBody = 0x0D000001;     // skinned, mesh type 5
constexpr DID kHead = 0x0D000002;     // skinned, mesh type 6
constexpr DID kHelmet = 0x0D000003;   // skinned, mesh type 7
constexpr DID kRock = 0x0D000004;     // static
constexpr DID kHighBone = 0x0D000005; // weighted to bone 1

// Skinned vertices carry two bone indices and two weights besides position and normal. AddMesh
// writes those at the blend offsets, which the static format does not provide, so the two must be
// changed together.
constexpr std::uint32_t kSkinFormat = vertexflags::kPosition | vertexflags::kNormal | (2u << 16);
constexpr std::uint32_t kStaticFormat = vertexflags::kPosition | vertexflags::kNormal;

class ModelComponentTest : public componenttest::ComponentWorld {
protected:
    // The meshes sit apart so that results can be told from one another: head at y 2, helmet at y
    // 3, rock at x 10. The high-bone mesh fits the setup with two bones and is one index too high
    // for the setup with one.
    void SetUp() override
    {
        ComponentWorld::SetUp();
        ASSERT_TRUE(RegisterMeshTypes());
        AddSetup(kSetup, 2);
        AddSetup(kOneBoneSetup, 1);
        AddMesh(kBody, 5, true, 0, {0, 0, 0});
        AddMesh(kHead, 6, true, 0, {0, 2, 0});
        AddMesh(kHelmet, 7, true, 0, {0, 3, 0});
        AddMesh(kRock, 5, false, 0, {10, 0, 0});
        AddMesh(kHighBone, 5, true, 1, {0, 0, 0});
    }
    void TearDown() override
    {
        // The list holds the reference each model was created with. These go before the base class
        // takes the world down, because models still hold meshes from its cache.
        for (EntityComponent* component : made)
            component->Release();
        made.clear();
        ComponentWorld::TearDown();
    }
    // One triangle of a unit's size at the offset, its vertices weighted to the bone.
    void AddMesh(DID did, std::int32_t meshType, bool skinned, std::uint8_t bone, Vec3 at)
    {
        auto* mesh = new RenderMesh();
        mesh->category = meshType;
        MeshVertexBuffer* vb = nullptr;
        MeshIndexBuffer* ib = nullptr;
        // The triangle twice (picking reads buffers of more than three vertices).
        ASSERT_TRUE(mesh->AddIndexedBatch(0, nullptr, 4, -1, 6, skinned ? kSkinFormat : kStaticFormat, 0, 0, 0, -1, 6,
                                          0, 0, &vb, &ib));
        const Vec3 corners[6] = {at, Vec3{at.x + 1, at.y, at.z}, Vec3{at.x, at.y + 1, at.z + 0.5f},
                                 at, Vec3{at.x + 1, at.y, at.z}, Vec3{at.x, at.y + 1, at.z + 0.5f}};
        for (std::uint32_t i = 0; i < 6; ++i) {
            // The stride and the offsets come from the buffer's own format, so the same loop fills
            // both skinned and static vertices.
            std::uint8_t* v = vb->data.data() + std::size_t{i} * vb->format.stride;
            std::memcpy(v, &corners[i], 12);
            const float normal[3] = {0, 0, 1};
            std::memcpy(v + vb->format.normalOffset, normal, 12);
            if (skinned) {
                const std::uint8_t bones[2] = {bone, bone};
                const float weights[2] = {1, 0};
                // The second influence names the same bone with weight 0, so the vertex follows
                // one bone and a check of bone indices has a single index to find.
                std::memcpy(v + vb->format.blendIndicesOffset, bones, 2);
                std::memcpy(v + vb->format.blendWeightsOffset, weights, 8);
            }
            ib->indices[i] = static_cast<std::uint16_t>(i);
        }
        // Bounds are set by hand to match the corners written above: one unit in x and y and 0.5
        // in z from the offset. They have to follow if the triangle is changed.
        vb->boundsMin = at;
        vb->boundsMax = Vec3{at.x + 1, at.y + 1, at.z + 0.5f};
        ib->Unlock();
        // The mesh is loaded after its data is complete and the index buffer is unlocked, and
        // before it is adopted under its id, so no model can meet it half built.
        ASSERT_TRUE(mesh->OnLoad());
        Adopt(did, mesh);
    }
    // Part 3 is the root and carries the setup; the meshes hang below it with ids counted from 4.
    // For {kBody, kHead} the body becomes part 4 and the head part 5, each with its id as its
    // kind.
    static VisualDesc Visual(DID setup, std::initializer_list<DID> meshes)
    {
        VisualDesc visual;
        VisualPart top;
        top.id = 3;
        top.model = setup;
        visual.AddPart(top);
        std::uint32_t id = 4;
        for (DID mesh : meshes) {
            VisualPart part;
            part.id = id++;
            part.parentId = 3;
            part.kind = part.id; // one child of each kind per parent
            part.model = mesh;
            visual.AddPart(part);
        }
        return visual;
    }
    // Builds synchronously and without an entity, so the parts exist on return. The fixture's list
    // owns the model; a test must not release it. An entity it is attached to takes a reference of
    // its own.
    CModelComponent* MakeModel(const VisualDesc& visual)
    {
        auto* model = new CModelComponent();
        made.push_back(model);
        HRESULT result = E_FAIL;
        model->SetVisualDesc(result, visual, nullptr);
        EXPECT_EQ(S_OK, model->Refresh(false));
        return model;
    }
    // The returned pointer is borrowed: after the Release the entity's reference keeps the
    // component alive, so it ends with DetachAllComponents unless the test adds a reference.
    CAnimationComponent* AttachAnimation(WorldEntity& entity, DID setup)
    {
        auto* animation = new CAnimationComponent();
        EXPECT_TRUE(animation->SetSetup(setup));
        EXPECT_TRUE(entity.AttachComponent(animation));
        animation->Release();
        return animation;
    }
    // A built, skinned one-part model of the entity, its materials applied, allowed to combine.
    CModelComponent* MakeCombinableModel(WorldEntity& entity)
    {
        // The skeleton has to be there before the model hears of the entity's construction,
        // because the model takes its bones from the animation component.
        AttachAnimation(entity, kSetup);
        CModelComponent* model = MakeModel(Visual(kSetup, {kBody}));
        entity.AttachComponent(model);
        HRESULT result = E_FAIL;
        model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
        model->SetRenderFrameNumber(1);
        // Clears the dirty state at frame 1. Tests that start here can treat a later
        // UpdateMaterials that does work as the effect of their own change.
        model->UpdateMaterials(true);
        model->AllowMeshCombining(true);
        return model;
    }

    std::vector<EntityComponent*> made;
};

TEST_F(ModelComponentTest, everyMeshOfTheVisualBecomesAPart)
{
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody, kHead}));
    ASSERT_EQ(2u, model->GetPartCount());
    EXPECT_EQ(kBody, model->GetPart(0).source->GetDID());
    EXPECT_EQ(kHead, model->GetPart(1).source->GetDID());
    // Skinning writes moved vertices. With a copy per model, the source mesh in the cache keeps
    // its bind pose for other models that use it.
    EXPECT_NE(model->GetPart(0).source, model->GetPart(0).instance) << "a skinned mesh renders through a copy";
    EXPECT_EQ(2u, model->Parts().Count());
    EXPECT_EQ(kSetup, model->GetPhysicsDataID());
}

// Parts are added in the visual's order and the first failure stops the build. The body stays, and
// the head is not tried although it would load, so a caller seeing E_FAIL can still have a model
// with some parts.
TEST_F(ModelComponentTest, aMeshThatDoesNotLoadEndsTheBuildAndKeepsTheEarlierParts)
{
    auto* model = new CModelComponent();
    made.push_back(model);
    HRESULT result = E_FAIL;
    model->SetVisualDesc(result, Visual(kSetup, {kBody, 0x0D0000FE, kHead}), nullptr);
    EXPECT_EQ(E_FAIL, model->Refresh(false));
    ASSERT_EQ(1u, model->GetPartCount());
    EXPECT_EQ(kBody, model->GetPart(0).source->GetDID());
}

// A static mesh is not written to, so the source can be drawn directly without a copy. With no
// part at all, both bounds stay invalid instead of collapsing to a point at the origin.
TEST_F(ModelComponentTest, aStaticMeshRendersItselfAndAModelWithoutPartsHasNoBounds)
{
    CModelComponent* rock = MakeModel(Visual(kSetup, {kRock}));
    EXPECT_EQ(rock->GetPart(0).source, rock->GetPart(0).instance);
    EXPECT_FALSE(rock->IsSkinned());
    CModelComponent* empty = MakeModel(Visual(kSetup, {}));
    EXPECT_FALSE(empty->IsSkinned());
    EXPECT_FALSE(empty->GetStaticBounds().IsValid());
    EXPECT_FALSE(empty->GetVisibleBounds().IsValid());
}

// The box from (1, 2, 1) to (3, 4, 3) has its centre at (2, 3, 2) and half a size of 1. Widening
// by a fifth gives 1.2, so the upper x is 3.2 and the upper y 4.2. The lower corner would be (0.8,
// 1.8, 0.8), but the box is then stretched to include the origin. The skinned box itself keeps its
// minimum of 1.
TEST_F(ModelComponentTest, skinnedVisibleBoundsAreWidenedAboutTheirCentreAndReachTheOrigin)
{
    CModelComponent* model = MakeModel(Visual(kSetup, {kHead}));
    RenderMesh* instance = model->GetPart(0).instance;
    // The flag tells the model that the mesh's skinned bounds hold a result. The test sets both,
    // since no skinning pass has run.
    instance->flags |= CModelComponent::kMeshSkinnedBounds;
    instance->skinnedBounds = BoundingBox(Vec3{1, 2, 1}, Vec3{3, 4, 3});
    model->UpdateBounds();
    const BoundingBox& visible = model->GetVisibleBounds();
    EXPECT_FLOAT_EQ(0.0f, visible.min.x) << "grown to the origin";
    EXPECT_FLOAT_EQ(3.2f, visible.max.x);
    EXPECT_FLOAT_EQ(4.2f, visible.max.y);
    EXPECT_FLOAT_EQ(0.0f, visible.min.y);
    EXPECT_FLOAT_EQ(1.0f, model->GetSkinnedBoundsBox().min.x);
}

// The rock's triangle rises with y to 0.5 at y 1, so at y 0.2 its surface is at z 0.1 and a ray
// from z 5 travels 4.9. The second ray would hit after 10000.4. Its own length of 20000 allows
// that, so the miss comes from the limit of ten thousand.
TEST_F(ModelComponentTest, pickTakesTheNearestHitWithinTenThousand)
{
    CModelComponent* model = MakeModel(Visual(kSetup, {kRock}));
    float distance = 0;
    std::int32_t meshType = 0;
    EXPECT_TRUE(model->Pick(Ray(Vec3{10.2f, 0.2f, 5.0f}, Vec3{0, 0, -1}, 10.0f), distance, meshType));
    EXPECT_NEAR(4.9f, distance, 1e-3f);
    EXPECT_EQ(5, meshType);
    EXPECT_FALSE(model->Pick(Ray(Vec3{10.2f, 0.2f, 10000.5f}, Vec3{0, 0, -1}, 20000.0f), distance, meshType));
}

// Both requests have the same creation type and data id, so the second call returns the first
// instance with one more user. Creation type 8 with the same id gets an instance of its own.
TEST_F(ModelComponentTest, entitiesOfASharingCreationTypeShareOneInstanceByKey)
{
    EntityConstructionRequest request;
    request.creationType = 3;
    request.dataID = 0x70000010;
    EntityComponent* first = nullptr;
    EntityComponent* second = nullptr;
    ASSERT_EQ(S_OK, CreateClientModelComponent(request, &first));
    ASSERT_EQ(S_OK, CreateClientModelComponent(request, &second));
    EXPECT_EQ(first, second);
    auto* shared = static_cast<CModelComponent*>(first);
    EXPECT_TRUE(shared->IsShared());
    EXPECT_EQ(2u, shared->GetUserCount());
    WorldEntity entity;
    HRESULT result = E_FAIL;
    shared->OnEntityConstruction(result, &entity, request);
    // A shared instance serves several entities at once, so recording one of them as owner would
    // be wrong for the others.
    EXPECT_EQ(nullptr, shared->GetOwningEntity());
    MemoryArchive written;
    written.InitForWrite();
    shared->Serialize(written);
    EXPECT_TRUE(written.IsInError()) << "a shared instance refuses to be written";
    // The refusal comes before the first byte, so the failed archive holds no partial record.
    EXPECT_EQ(0u, written.GetWrittenSlice().GetLength());
    request.creationType = 8;
    EntityComponent* own = nullptr;
    ASSERT_EQ(S_OK, CreateClientModelComponent(request, &own));
    EXPECT_NE(first, own);
    own->Release();
    // Two creations gave two references to one object, so both pointers are released although they
    // are equal.
    second->Release();
    first->Release();
    EXPECT_EQ(nullptr, SharedComponentObjects::Find({8, 0x70000010})) << "the last user took it out";
}

TEST_F(ModelComponentTest, aDetachedComponentRefusesToRefresh)
{
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody}));
    model->Detach();
    EXPECT_EQ(E_FAIL, model->Refresh(false));
    // Detaching a second time must be tolerated, as a model can be detached by hand and again on
    // its way out.
    model->Detach();
}

// The first argument selects parts by mesh type: 0 matches none, 6 matches the head alone, and 2
// matches whatever is there. The body, of type 5, is therefore replaced in the third call, and
// swapping it for a helmet of type 7 sets off the warning. The empty brackets in the text are the
// names of meshes that have none.
TEST_F(ModelComponentTest, meshTypeTwoReplacesEveryPartAndTypeZeroNoneWithTheWarning)
{
    ReportCapture reports;
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody, kHead}));
    model->ApplyMeshReplacement(0, kHelmet, false, false);
    EXPECT_EQ(kBody, model->GetPart(0).source->GetDID());
    EXPECT_FALSE(model->PartsDiffer());
    model->ApplyMeshReplacement(6, kHelmet, false, false);
    EXPECT_EQ(kBody, model->GetPart(0).source->GetDID()) << "only the head's type matches";
    EXPECT_EQ(kHelmet, model->GetPart(1).source->GetDID());
    model->ApplyMeshReplacement(2, kHelmet, false, false);
    EXPECT_EQ(kHelmet, model->GetPart(0).source->GetDID());
    EXPECT_TRUE(model->PartsDiffer());
    EXPECT_TRUE(reports.Has("An appearance change has triggered a mesh replacement that's replacing a mesh [] of type "
                            "[5] with a new mesh [] of type [7].  This can cause problems and should be fixed!"));
    model->ApplyMeshReplacement(2, 0x0D0000FF, false, false);
    EXPECT_EQ(kHelmet, model->GetPart(0).source->GetDID()) << "a mesh that does not load changes nothing";
    // Restoring goes back to the visual description, not to the state before the last replacement,
    // so it undoes several replacements in one step.
    model->RestoreParts(false, false, false);
    EXPECT_EQ(kBody, model->GetPart(0).source->GetDID()) << "restored from the visual";
    EXPECT_FALSE(model->PartsDiffer());
}

// Adding a change marks the model dirty and leaves the parts alone; the mesh is swapped in the
// rebuild that UpdateMaterials performs. The change's value 1.0 lies above the variant's threshold
// of 0.5, so the variant applies.
TEST_F(ModelComponentTest, anAppearanceChangeBringsItsReplacementMeshAtTheNextRebuild)
{
    ASSERT_TRUE(RegisterAppearanceTableType());
    constexpr DID kTable = 0x20000005;
    auto* table = new AppearanceTable();
    AppearanceChangeSet variant;
    variant.threshold = 0.5f;
    variant.meshOverrides.push_back({1.0f, kHelmet, CModelComponent::kEveryMeshType});
    table->entries.FindOrInsert(77)->variants.push_back(variant);
    Adopt(kTable, table);
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody}));
    EXPECT_EQ(E_INVALIDARG, model->AddAppearanceChanges({}, nullptr));
    ASSERT_EQ(S_OK, model->AddAppearanceChanges({{kTable, 77, 1.0f}}, nullptr));
    EXPECT_TRUE(model->IsDirty());
    model->UpdateMaterials(true);
    EXPECT_EQ(kHelmet, model->GetPart(0).source->GetDID());
    // The change is named by equal contents: the table, the key and the value must be those it was
    // added with.
    ASSERT_EQ(S_OK, model->RemoveAppearanceChanges({{kTable, 77, 1.0f}}, nullptr));
    model->UpdateMaterials(true);
    EXPECT_EQ(kBody, model->GetPart(0).source->GetDID()) << "the parts differ, so the rebuild restores them";
}

// An appearance table (key 78) whose material change brings a modifier naming one texture
// (and one empty texture slot); the texture is made but not yet built.
class TexturedModelTest : public ModelComponentTest {
protected:
    static constexpr DID kTable = 0x20000007;

    // The returned texture is borrowed, as the cache adopted it. It has an id but no contents,
    // since Init2D was not called, and the test of the waiting job depends on that.
    RenderTexture* AddTexturedAppearance()
    {
        EXPECT_TRUE(RegisterAppearanceTableType());
        EXPECT_TRUE(RegisterDefaultTypeCache<MaterialPropertySet>());
        EXPECT_TRUE(RegisterDefaultTypeCache<RenderTexture>());
        constexpr DID kModifier = 0x1C000001;
        constexpr DID kTexture = 0x05000001;
        auto* modifier = new MaterialPropertySet();
        // Two properties with the same id, one with a texture and one with the invalid id.
        // Collecting textures has to skip the second rather than ask for an object that cannot
        // exist.
        for (DID texture : {kTexture, InvalidDID}) {
            auto property = std::make_unique<MaterialProperty>();
            property->SetId(MaterialProperty::kTextureId);
            property->SetTextureDataID(texture);
            modifier->Add(std::move(property));
        }
        Adopt(kModifier, modifier);
        RenderTexture* texture = Adopt(kTexture, new RenderTexture());
        auto* table = new AppearanceTable();
        AppearanceChangeSet variant;
        variant.threshold = 0.5f;
        variant.materialOverrides.push_back({1.0f, kModifier, 0, CModelComponent::kEveryMeshType, 2});
        table->entries.FindOrInsert(78)->variants.push_back(variant);
        Adopt(kTable, table);
        return texture;
    }
};

TEST_F(TexturedModelTest, theTexturesAnAppearancesModifierNamesAreHeldUntilTheChangeGoes)
{
    AddTexturedAppearance();
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody}));
    ASSERT_EQ(S_OK, model->AddAppearanceChanges({{kTable, 78, 1.0f}}, nullptr));
    // The texture is counted before any rebuild has run, so loading can begin while the model
    // still shows its old look.
    EXPECT_EQ(1u, model->GetVisualTextureCount()) << "the empty texture slot names nothing";
    EXPECT_TRUE(model->IsDirty());
    ASSERT_EQ(S_OK, model->RemoveAppearanceChanges({{kTable, 78, 1.0f}}, nullptr));
    EXPECT_EQ(0u, model->GetVisualTextureCount());
}

// While a request is pending, an unforced update leaves a dirty model as it is, so that it is not
// rebuilt from data still loading. The exception is a model that missed a frame: it was not shown,
// so there is no old picture to keep. Here the last update was at frame 1, frame 2 waits, and
// frame 4 goes ahead because 3 was missed.
TEST_F(ModelComponentTest, updateMaterialsWaitsForAPendingRequestUnlessAFrameWasSkipped)
{
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody}));
    ASSERT_TRUE(model->IsDirty());
    model->SetRenderFrameNumber(1);
    model->UpdateMaterials(false);
    ASSERT_FALSE(model->IsDirty());
    // Mesh type 0 selects no part, so this call must change nothing that the later checks depend
    // on.
    model->ApplyMeshReplacement(0, 0, false, false);
    HRESULT result = E_FAIL;
    VisualDesc visual = Visual(kSetup, {kBody});
    model->SetVisualDesc(result, visual, nullptr);
    model->CapturePose(); // no animation component: nothing happens
    // Imitates a load under way without asking the cache for anything. The steps after it make the
    // model dirty again while the flag is set.
    model->SetRequestPendingForTesting(true);
    model->Rebuild();
    model->ClearParts();
    ASSERT_EQ(S_OK, model->Refresh(false));
    ASSERT_TRUE(model->IsDirty());
    model->SetRenderFrameNumber(2);
    EXPECT_FALSE(model->UpdateMaterials(false)) << "the last update was the frame before";
    model->SetRenderFrameNumber(4);
    EXPECT_TRUE(model->UpdateMaterials(false)) << "frame 3 had no update";
    EXPECT_FALSE(model->IsDirty());
    // A forced update does its work even when the model is clean.
    EXPECT_TRUE(model->UpdateMaterials(true));
}

// The skeleton has one bone, so index 0 is valid, and the first mesh asks for index 1. Skinning it
// would read past the bone matrices, so that part is marked and left in its bind pose while the
// body beside it is skinned as usual.
TEST_F(ModelComponentTest, aWeightToAMissingBoneIsReportedAndThatPartStaysInItsBindPose)
{
    ReportCapture reports;
    WorldEntity entity;
    AttachAnimation(entity, kOneBoneSetup);
    CModelComponent* model = MakeModel(Visual(kOneBoneSetup, {kHighBone, kBody}));
    entity.AttachComponent(model);
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    EXPECT_TRUE(reports.Has("Entity has a mesh \"\" that's weighted to a bone index 1 that doesn't exist in it's "
                            "skeleton. There are only 1 bone in the skeleton."));
    EXPECT_TRUE(model->PartStaysInBindPose(0));
    EXPECT_FALSE(model->PartStaysInBindPose(1));
    std::uint32_t counter = 0;
    model->SkinParts(nullptr, false, nullptr, false, &counter, 1);
    // The level starts at -1 for a mesh that has not been skinned; 0 is the detail level that the
    // pass has just written.
    EXPECT_EQ(-1, model->GetPart(0).instance->skinnedLevelA) << "not skinned";
    EXPECT_EQ(0, model->GetPart(1).instance->skinnedLevelA);
    // The entity is a local variable and ends before TearDown releases the model, so its
    // components are taken off while both still exist.
    entity.DetachAllComponents();
}

// A model may be asked for skinning more than once in a pass, for example by several views. The
// pass number, the last argument, lets it recognise the repeat: pass 7 counts once, a forced
// repeat of 7 makes 2, and pass 8 makes 3.
TEST_F(ModelComponentTest, twoSkinningCallsInOnePassSkinOnceUnlessForced)
{
    WorldEntity entity;
    AttachAnimation(entity, kSetup);
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody, kHead}));
    entity.AttachComponent(model);
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    std::uint32_t counter = 0;
    model->SkinParts(nullptr, false, nullptr, false, &counter, 7);
    EXPECT_EQ(1u, counter);
    model->SkinParts(nullptr, false, nullptr, false, &counter, 7);
    EXPECT_EQ(1u, model->GetSkinningCounter());
    model->SkinParts(nullptr, false, nullptr, true, &counter, 7);
    EXPECT_EQ(2u, model->GetSkinningCounter());
    model->SkinParts(nullptr, false, nullptr, false, &counter, 8);
    EXPECT_EQ(3u, model->GetSkinningCounter()) << "a new pass skins again";
    entity.DetachAllComponents();
}

TEST_F(ModelComponentTest, holdingLocationsAndBoneFramesComeFromTheSkeleton)
{
    auto* setup = GetDBObjectAs<SkeletonDesc>(kSetup);
    ASSERT_NE(nullptr, setup);
    setup->transformsA = std::make_unique<SkeletonDesc::TransformMapA>(23);
    setup->transformsA->FindOrInsert(40)->last = -1;
    setup->transformsA->FindOrInsert(41)->last = 1;
    *setup->boneMap.FindOrInsert(900) = 1;
    // Gives back the reference that the lookup added. The records have to be in place by now,
    // before the animation component takes up this setup.
    setup->Release();
    WorldEntity entity;
    AttachAnimation(entity, kSetup);
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody}));
    entity.AttachComponent(model);
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    float matrix[16] = {};
    SkeletonTransformA record;
    // A record whose last field is -1 is attached to no bone, which is valid and gives the
    // identity. An unknown location such as 42 is the failing case, and it must leave the caller's
    // matrix as it was.
    EXPECT_TRUE(model->GetHoldingLocationFrame(40, &record, &matrix));
    EXPECT_EQ(1.0f, matrix[0]);
    EXPECT_EQ(0.0f, matrix[13]) << "no bone: the identity";
    EXPECT_TRUE(model->GetHoldingLocationFrame(41, nullptr, &matrix));
    // Index 13 is the y part of the translation: the second bone stands one unit up in y, and the
    // frame must include that in model space.
    EXPECT_FLOAT_EQ(1.0f, matrix[13]) << "the second bone's model-space frame";
    float untouched[16] = {7};
    EXPECT_FALSE(model->GetHoldingLocationFrame(42, &record, &untouched));
    EXPECT_EQ(7.0f, untouched[0]);
    float bone[16] = {};
    EXPECT_TRUE(model->GetBoneFrame(900, bone));
    EXPECT_FLOAT_EQ(1.0f, bone[13]);
    EXPECT_FALSE(model->GetBoneFrame(901, bone));
    entity.DetachAllComponents();
}

TEST_F(ModelComponentTest, thePoseListenerLeavesTheAnimationComponentOnDetachAndDestruction)
{
    WorldEntity entity;
    CAnimationComponent* animation = AttachAnimation(entity, kSetup);
    // An extra reference, because the animation component has to outlive DetachAllComponents below
    // to show that it no longer calls the model.
    animation->AddRef();
    // Not put into the fixture's list: this test must release the model itself, so that it is
    // really destroyed before the last call to the animation component.
    auto* model = new CModelComponent();
    HRESULT result = E_FAIL;
    model->SetVisualDesc(result, Visual(kSetup, {kBody}), nullptr);
    entity.AttachComponent(model);
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    std::uint32_t id = 0;
    animation->AddPoseOverride(id, {0x03000001, 0.0f});
    // Adding the override changes the pose and so calls the listener at once, which shows that
    // construction had registered it.
    EXPECT_TRUE(model->HasCapturedPose()) << "the listener captured the fixed pose";
    model->OnEntityDestruction(&entity, 0);
    EXPECT_TRUE(model->IsDetached());
    entity.DetachAllComponents();
    model->Release();
    animation->RemovePoseOverride(id); // would reach a destroyed model if it were still listening
    animation->Release();
}

// Records jobs and does not run them, so a test decides when RunCombineJob happens and can look at
// the state before and after. The two switches start off and choose how far a job gets: without a
// capture resource it ends early, and with both on it reaches the capture.
class RecordingCombiningQueue : public MeshCombiningQueue {
public:
    void Append(MeshCombineJob* job) override { appended.push_back(job); }
    void Remove(MeshCombineJob* job) override { removed.push_back(job); }
    bool DeviceCanCombine() const override { return true; }
    bool HasCaptureResource(std::uint32_t) const override { return captureResource; }
    // Returning null is the way to report that no texture could be made. Otherwise the texture
    // must be a render target, since the capture draws into it.
    RenderTexture* CreateCaptureTexture(std::uint32_t size) override
    {
        if (!makeTextures) return nullptr;
        auto* texture = new RenderTexture();
        texture->Init2D(size, size, 1, 21, RenderTexture::kUsageRenderTarget);
        return texture;
    }
    bool TextureRowsFromTop() const override { return true; }
    HRESULT RenderCapture(RenderTexture*, const std::array<CaptureView, 4>&, const std::vector<RenderMesh*>&,
                          std::int32_t) override
    {
        ++captures;
        return S_OK;
    }
    std::uint32_t CurrentTime() const override { return 77; }

    std::vector<MeshCombineJob*> appended, removed;
    bool captureResource = false;
    bool makeTextures = false;
    int captures = 0;
};

// Combining needs a request, permission and the render option together. Once a job is queued,
// further requests add nothing, and withdrawing permission removes it from the queue so that it
// cannot run for a model that no longer wants it.
TEST_F(ModelComponentTest, combiningIsQueuedOnceWhenRequestedAndAllowedAndTakenOutWhenDisallowed)
{
    RecordingCombiningQueue queue;
    SetMeshCombiningQueue(&queue);
    WorldEntity entity;
    AttachAnimation(entity, kSetup);
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody, kHead}));
    entity.AttachComponent(model);
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    ASSERT_TRUE(model->IsSkinned());

    model->RequestMeshCombining();
    EXPECT_TRUE(queue.appended.empty()) << "not allowed yet";
    model->AllowMeshCombining(true);
    model->RequestMeshCombining();
    model->RequestMeshCombining();
    EXPECT_EQ(1u, queue.appended.size());
    EXPECT_TRUE(model->IsCombineQueued());
    // Repeating the current permission must not queue or remove anything, so a caller may set it
    // each frame.
    model->AllowMeshCombining(true); // unchanged: nothing happens
    model->AllowMeshCombining(false);
    EXPECT_EQ(1u, queue.removed.size());
    EXPECT_FALSE(model->IsCombineQueued());

    RenderOptions().MeshCombining = false;
    model->AllowMeshCombining(true);
    model->RequestMeshCombining();
    EXPECT_EQ(1u, queue.appended.size()) << "the option switches it off";
    // The option is global and is put back both for the check below and for the tests that follow.
    RenderOptions().MeshCombining = true;
    model->Update();
    EXPECT_EQ(2u, queue.appended.size()) << "the scene's update of a shown model asks for combining";
    // The queue lives on this test's stack, so the global pointer is cleared before the queue goes
    // out of scope and before detaching the model could reach it.
    SetMeshCombiningQueue(nullptr);
    entity.DetachAllComponents();
}

// The job ends as done, because waiting would not bring the missing capture resource, and the
// model goes on showing its parts. It is not marked as failed, so a later request is accepted. The
// report appears because this entity has no description that names a pose for combining.
TEST_F(ModelComponentTest, aCombineJobWithoutCaptureResourceEndsDoneAndLeavesThePartsVisible)
{
    ReportCapture reports;
    RecordingCombiningQueue queue;
    SetMeshCombiningQueue(&queue);
    WorldEntity entity;
    AttachAnimation(entity, kSetup);
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody}));
    entity.AttachComponent(model);
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    model->AllowMeshCombining(true);
    model->RequestMeshCombining();
    ASSERT_TRUE(model->IsCombineQueued());
    bool done = false;
    model->RunCombineJob(done);
    EXPECT_TRUE(done);
    EXPECT_FALSE(model->IsCombineQueued());
    EXPECT_EQ(nullptr, model->GetCombinedMesh());
    EXPECT_EQ(nullptr, model->CombinedMesh());
    EXPECT_EQ(0, queue.captures);
    EXPECT_FALSE(model->IsCombineFailed()) << "only a failed mesh build blocks new requests";
    EXPECT_TRUE(reports.Has("Tried to override skinned pose for animated entity but it's pose animation data ID "
                            "property (for either mesh combining or imposter generation) was not set properly."));
    SetMeshCombiningQueue(nullptr);
    entity.DetachAllComponents();
}

// Contents of a render target can vanish with the device, and the captured picture cannot be read
// from a file again. The model therefore checks the flag in its update and, when the contents are
// lost, drops the combined texture and returns to its parts.
TEST_F(ModelComponentTest, aCapturedTextureWhoseContentsAreLostSendsTheModelBackToItsParts)
{
    RecordingCombiningQueue queue;
    queue.captureResource = queue.makeTextures = true;
    SetMeshCombiningQueue(&queue);
    WorldEntity entity;
    CModelComponent* model = MakeCombinableModel(entity);
    model->RequestMeshCombining();
    bool done = false;
    model->RunCombineJob(done);
    ASSERT_TRUE(done);
    EXPECT_EQ(1, queue.captures);
    ASSERT_NE(nullptr, model->GetCombinedTexture());
    ASSERT_FALSE(model->IsDirty());
    // Frames 2 and 3 directly follow the update at frame 1, so the rule for missed frames stays
    // out of play and the lost contents alone cause the work.
    model->SetRenderFrameNumber(2);
    EXPECT_FALSE(model->UpdateMaterials(false)) << "nothing to do while the texture holds";
    EXPECT_NE(nullptr, model->GetCombinedTexture());

    model->GetCombinedTexture()->contentsLost = true;
    model->SetRenderFrameNumber(3);
    EXPECT_TRUE(model->UpdateMaterials(false));
    EXPECT_EQ(nullptr, model->GetCombinedTexture());
    SetMeshCombiningQueue(nullptr);
    entity.DetachAllComponents();
}

// Without a combined material in the data a job builds no mesh: the shown model's update must
// not queue the same job again on every frame, until the model is rebuilt.
TEST_F(ModelComponentTest, aCombineJobWithoutItsMaterialIsNotRepeatedUntilTheModelIsRebuilt)
{
    RecordingCombiningQueue queue;
    // Both switches are needed to bring the job past the capture to the step where it looks for
    // its material.
    queue.captureResource = queue.makeTextures = true;
    SetMeshCombiningQueue(&queue);
    WorldEntity entity;
    CModelComponent* model = MakeCombinableModel(entity);
    model->Update();
    ASSERT_EQ(1u, queue.appended.size());
    bool done = false;
    model->RunCombineJob(done);
    ASSERT_TRUE(done);
    EXPECT_EQ(nullptr, model->GetCombinedMesh());
    // The missing material has a flag of its own, apart from a failed build. It keeps Update from
    // queuing the job again, and a rebuild clears it, since new parts may come with new data.
    EXPECT_TRUE(model->IsCombineMaterialMissing());
    EXPECT_FALSE(model->IsCombineFailed());
    for (int frame = 0; frame < 3; ++frame)
        model->Update();
    EXPECT_EQ(1u, queue.appended.size()) << "nothing changed: the job would build nothing again";
    model->UpdateMaterials(true);
    EXPECT_FALSE(model->IsCombineMaterialMissing());
    model->Update();
    EXPECT_EQ(2u, queue.appended.size()) << "a rebuilt model tries again";
    SetMeshCombiningQueue(nullptr);
    entity.DetachAllComponents();
}

TEST_F(TexturedModelTest, aCombineJobWaitsWhileATextureOfTheModelIsNotReadyAndRetries)
{
    RenderTexture* texture = AddTexturedAppearance();
    RecordingCombiningQueue queue;
    SetMeshCombiningQueue(&queue);
    WorldEntity entity;
    AttachAnimation(entity, kSetup);
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody}));
    entity.AttachComponent(model);
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    ASSERT_EQ(S_OK, model->AddAppearanceChanges({{kTable, 78, 1.0f}}, nullptr));
    ASSERT_EQ(1u, model->GetVisualTextureCount());
    model->AllowMeshCombining(true);
    model->RequestMeshCombining();
    ASSERT_TRUE(model->IsCombineQueued());

    // Starts as the opposite of what is expected, so the check fails if the job does not write its
    // answer.
    bool done = true;
    model->RunCombineJob(done);
    EXPECT_FALSE(done) << "the texture is not built yet";
    EXPECT_TRUE(model->IsCombineQueued());
    ASSERT_TRUE(texture->Init2D(4, 4, 1, 21, 0));
    texture->contentsLost = true;
    // The same job is run again without a new request: as long as it answers that it is not done,
    // it keeps its place in the queue. A texture with lost contents delays it just like one not
    // built yet.
    model->RunCombineJob(done);
    EXPECT_FALSE(done) << "its contents were lost";
    texture->contentsLost = false;
    model->RunCombineJob(done);
    EXPECT_TRUE(done);
    EXPECT_FALSE(model->IsCombineQueued());
    SetMeshCombiningQueue(nullptr);
    entity.DetachAllComponents();
}

// The model has to notice that it has no skinned part before it looks for the pose. This entity
// names no pose, so looking first would produce a report, and the empty list shows that this does
// not happen.
TEST_F(ModelComponentTest, aPoseOverrideOnAModelWithoutSkinnedPartsDoesNothing)
{
    ReportCapture reports;
    WorldEntity entity;
    AttachAnimation(entity, kSetup);
    CModelComponent* model = MakeModel(Visual(kSetup, {kRock}));
    entity.AttachComponent(model);
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    model->SkinWithPoseOverride(CModelComponent::kPosePropertyId, true);
    EXPECT_EQ(0u, model->GetSkinningCounter());
    EXPECT_TRUE(reports.Texts().empty());
    entity.DetachAllComponents();
}

// Two ways of skinning exclude each other. A pass into the combined mesh makes it ready and leaves
// the part counter at 0; a later pass over the parts makes the combined mesh out of date, so the
// ready mark must go and the counter becomes 1.
TEST_F(ModelComponentTest, skinningIntoACombinedMeshMakesItReadyAndSkinningThePartsClearsThat)
{
    WorldEntity entity;
    AttachAnimation(entity, kSetup);
    CModelComponent* model = MakeModel(Visual(kSetup, {kBody, kHead}));
    entity.AttachComponent(model);
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    std::vector<RenderMesh*> parts{model->GetPart(0).instance, model->GetPart(1).instance};
    auto* material = new MaterialInstance();
    CombinedMeshBuild combined;
    // The bounds given here enclose the body at the origin and the head up to y 3, and are widened
    // before the build because skinned vertices can move beyond them.
    ASSERT_EQ(S_OK,
              BuildCombinedMesh(parts, -1, material, nullptr,
                                WidenCombinedBounds(BoundingBox(Vec3{0, 0, 0}, Vec3{1, 3, 0.5f})), true, combined));
    material->Release();
    std::uint32_t counter = 0;
    model->SkinParts(combined.mesh, true, nullptr, false, &counter, 3);
    EXPECT_TRUE(model->IsCombinedReady());
    EXPECT_EQ(0u, counter) << "a combined pass of an own instance skins no part";
    model->SkinParts(nullptr, false, nullptr, false, &counter, 4);
    EXPECT_FALSE(model->IsCombinedReady());
    EXPECT_EQ(1u, counter);
    combined.mesh->Release();
    entity.DetachAllComponents();
}

// Collecting gathers the ids that must be loaded before an entity can be shown. Mode 1 follows the
// visual to its setup and meshes; mode 7 leaves the set untouched. The expected result 1 is
// S_FALSE, a success code, so testing for S_OK would misread it as a failure.
TEST_F(ModelComponentTest, theFactorysCollectionGathersTheVisualsSetupAndMeshesAndTheDescription)
{
    constexpr DID kVisual = 0x20000040;
    ASSERT_TRUE(RegisterVisualDescType());
    auto* visual = new VisualDesc(Visual(kSetup, {kBody, kHead}));
    Adopt(kVisual, visual);
    SetEntityDataIdCollector(&CModelComponent::CollectEntityDataIds);
    DataIDSet set;
    EntityDesc desc;
    desc.SetDID(kVisual);
    EXPECT_EQ(1, CModelComponent::CollectEntityDataIds(desc, 1, set));
    EXPECT_TRUE(set.Contains(DataID(kSetup, 0)));
    EXPECT_TRUE(set.Contains(DataID(kBody, 0)));
    EXPECT_TRUE(set.Contains(DataID(kHead, 0)));
    DataIDSet none;
    EXPECT_EQ(1, CModelComponent::CollectEntityDataIds(desc, 7, none)) << "other modes add nothing";
    EXPECT_EQ(0u, none.Count());
    desc.SetDID(0x20000041);
    EXPECT_EQ(E_FAIL, CModelComponent::CollectEntityDataIds(desc, 1, none)) << "no such visual";
    DataIDSet fromFactory;
    // The visual behind this description is missing and the model's collector fails for it in mode
    // 1, yet the factory's own collection succeeds and still names the description, so that it can
    // be requested.
    EXPECT_EQ(S_OK, CollectEntityDataIds(desc, nullptr, fromFactory));
    EXPECT_TRUE(fromFactory.Contains(DataID(0x20000041, 0))) << "mode 0 adds the description itself";
    // A visual that arrives for an entity request names its own setup and meshes.
    DataIDSet forVisual;
    EXPECT_EQ(S_OK, CollectVisualDataIds(kVisual, EntityDesc(), forVisual));
    EXPECT_TRUE(forVisual.Contains(DataID(kSetup, 0)));
    EXPECT_TRUE(forVisual.Contains(DataID(kHead, 0)));
    EXPECT_EQ(E_FAIL, CollectVisualDataIds(0x20000041, EntityDesc(), forVisual)) << "no such visual";
    // The collector is a global function pointer, so it is removed again to keep other tests free
    // of the model's collection.
    SetEntityDataIdCollector(nullptr);
}

TEST_F(ModelComponentTest, withoutAppearancePropertiesTheVisualIsResolvedAsItIs)
{
    constexpr DID kVisual = 0x20000042;
    ASSERT_TRUE(RegisterVisualDescType());
    Adopt(kVisual, new VisualDesc(Visual(kSetup, {kBody})));
    EntityDesc desc;
    VisualDesc built;
    ASSERT_EQ(S_OK, CModelComponent::BuildAppearanceVisual(Visual(kSetup, {kBody}), desc, built));
    // Part 4 is the first mesh below the root in the visuals made by Visual, so finding it shows
    // that the body came through unchanged.
    EXPECT_NE(nullptr, built.FindPart(4));
    desc.SetDID(kVisual);
    DataIDSet set;
    EXPECT_EQ(1, CModelComponent::CollectEntityDataIds(desc, 1, set));
    EXPECT_TRUE(set.Contains(DataID(kBody, 0))) << "the built visual's meshes are collected";
}

TEST_F(ModelComponentTest, anAsynchronousRefreshLoadsTheVisualThenWhatItNamesAndThenBuilds)
{
    constexpr DID kVisual = 0x1F000051;
    ASSERT_TRUE(RegisterVisualDescType());
    Adopt(kVisual, new VisualDesc(Visual(kSetup, {kBody, kHead})));
    auto* model = new CModelComponent();
    made.push_back(model);
    // This visual has no parts of its own and names a parent. The model must load the parent
    // first, and only then learns which setup and meshes to request, which is why one round of
    // loading is not enough.
    VisualDesc child;
    child.parent = kVisual;
    HRESULT result = E_FAIL;
    model->SetVisualDesc(result, child, nullptr);
    ASSERT_EQ(S_OK, model->Refresh(true));
    EXPECT_TRUE(model->HasPendingRequests()) << "the visual is being loaded";
    EXPECT_EQ(0u, model->GetPartCount());
    // Bounded to eight rounds so that a request which never completes fails the check below
    // instead of hanging the test run.
    for (int i = 0; i < 8 && model->HasPendingRequests(); ++i)
        cache->Update(nullptr, ~std::uint64_t{0});
    EXPECT_FALSE(model->HasPendingRequests());
    EXPECT_EQ(2u, model->GetPartCount());
    model->Detach();
    EXPECT_EQ(E_FAIL, model->Refresh(true)) << "a detached model requests nothing";
    EXPECT_FALSE(model->HasPendingRequests());
}

TEST_F(ModelComponentTest, theModelIsSetUpFromTheEntitysVisualAtConstruction)
{
    // The shared model's natives answer "no model" until the visual of the description is taken.
    constexpr DID kVisual = 0x1F000050;
    constexpr DID kEntityDesc = 0x47000050;
    ASSERT_TRUE(RegisterVisualDescType());
    ASSERT_TRUE(RegisterEntityDescType());
    Adopt(kVisual, new VisualDesc(Visual(kSetup, {kBody})));
    Adopt(kEntityDesc, new EntityDesc(0, kVisual));
    auto* model = new CModelComponent();
    made.push_back(model);
    EXPECT_FALSE(model->IsInitializedFromVisualDesc());
    WorldEntity entity;
    EntityConstructionRequest request;
    request.dataID = kEntityDesc;
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(S_OK, result);
    EXPECT_TRUE(model->IsInitializedFromVisualDesc());
    // The entity's visual becomes the parent of the model's private one. Changes made for this
    // entity are kept in the private copy and leave the adopted visual alone.
    EXPECT_EQ(kVisual, model->GetPrivateVisualDesc().parent) << "the model derives from the entity's visual";
}

// An entity made from a script data object (data type 69) takes its visual, and later its
// pose for combining, from the description the object's properties name (property 1151).
TEST_F(ModelComponentTest, theModelOfAnEntityMadeFromAScriptDataObjectComesFromTheDescriptionItNames)
{
    // The lookup has several links: the script object has properties under an id of its own,
    // property 1151 there names the entity description, and that description names the visual and
    // carries the pose. A model that stopped at the script object would find neither.
    constexpr DID kVisual = 0x1F000051;
    constexpr DID kEntityDesc = 0x47000051;
    constexpr DID kScriptObject = 0x70000051;
    constexpr DID kScriptObjectProperties = 0x79000051;
    constexpr std::uint32_t kNamedDescription = 1151;
    ASSERT_TRUE(RegisterVisualDescType());
    ASSERT_TRUE(RegisterEntityDescType());
    proptest::RegisterPropertyTypeCaches();
    auto* table = new MasterProperty(0x34000051);
    // Both properties are defined before any collection sets them, because the master table
    // supplies their type.
    table->AddDefinition(proptest::MakeDefinition(kNamedDescription, PropertyType::UInt32));
    table->AddDefinition(proptest::MakeDefinition(CModelComponent::kPosePropertyId, PropertyType::UInt32));
    MasterProperty::Install(table);
    Adopt(kVisual, new VisualDesc(Visual(kSetup, {kBody})));
    auto* desc = Adopt(kEntityDesc, new EntityDesc(0, kVisual));
    PropertyCollection own;
    own.SetUInt(CModelComponent::kPosePropertyId, kSetup);
    desc->SetOwnProperties(own);
    Adopt(kScriptObject, new proptest::PropertyObjectStub());
    auto* properties = new DBProperties();
    properties->SetUInt(kNamedDescription, kEntityDesc);
    Adopt(kScriptObjectProperties, properties);
    // Checks the link from object to description on its own, so a broken lookup is not mistaken
    // for a fault of the model.
    ASSERT_EQ(kEntityDesc, EntityTypeHelpers::ResolveTypeDID(kScriptObject));

    ReportCapture reports;
    WorldEntity entity;
    AttachAnimation(entity, kSetup);
    auto* model = new CModelComponent();
    made.push_back(model);
    entity.AttachComponent(model);
    EntityConstructionRequest request;
    request.dataID = kScriptObject;
    HRESULT result = E_FAIL;
    model->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(S_OK, result);
    EXPECT_TRUE(model->IsInitializedFromVisualDesc());
    EXPECT_EQ(kVisual, model->GetPrivateVisualDesc().parent);
    model->SkinWithPoseOverride(CModelComponent::kPosePropertyId, true);
    EXPECT_FALSE(reports.Has("Tried to override skinned pose")) << "the description's pose was not found";
    entity.DetachAllComponents();
    // The global table is uninstalled first; then the test gives up the reference it got when
    // creating the table.
    MasterProperty::ResetGlobal();
    table->Release();
}

// Supplies a material for the debug shapes without needing one in the data. Each call returns a
// new object.
MaterialInstance* PlainMaterial()
{
    return new MaterialInstance();
}

TEST_F(ModelComponentTest, theDebugShapeMeshIsBuiltOnceFromTheSetupsShapesAndGoesWithTheParts)
{
    SetDebugMaterialSource(&PlainMaterial);
    constexpr DID kShapedSetup = 0x04000032;
    SkeletonDesc* shaped = AddSetup(kShapedSetup, 1);
    shaped->sizes.push_back({Vec3{0, 0, 1}, 0.5f});
    shaped->sizePairs.push_back({Vec3{0, 0, 0}, 2.0f, 0.5f});
    CModelComponent* model = MakeModel(Visual(kShapedSetup, {kBody}));
    RenderMesh* mesh = model->GetDebugShapeMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(mesh, model->GetDebugShapeMesh()) << "kept";
    // The mesh belongs to the model and goes with its parts, so the pointer read above must not be
    // used after this line.
    model->ClearParts();
    CModelComponent* plain = MakeModel(Visual(kSetup, {kBody}));
    EXPECT_EQ(nullptr, plain->GetDebugShapeMesh()) << "a setup without shapes has none";
    SetDebugMaterialSource(nullptr);
}

TEST_F(ModelComponentTest, theDebugShapeMeshTakesTheTrianglesOfTheCollisionMeshTheSetupNames)
{
    SetDebugMaterialSource(&PlainMaterial);
    ASSERT_TRUE(RegisterCollisionMeshType());
    constexpr DID kCollision = 0x0E000001;
    auto* collision = new CollisionMesh();
    collision->SetSize(3, 1);
    collision->SetVertex(0, Vec3(0, 0, 0));
    collision->SetVertex(1, Vec3(1, 0, 0));
    collision->SetVertex(2, Vec3(0, 1, 0));
    ASSERT_TRUE(collision->SetTriangle(0, 0, 1, 2));
    auto* object = Adopt(kCollision, new CollisionMeshObject());
    object->SetMesh(collision);
    // The adopted object keeps the collision mesh from here on, so the test gives up its own
    // reference.
    collision->Release();

    // Only the named mesh gives this setup any shape, so the mesh stands for its triangles.
    constexpr DID kMeshSetup = 0x04000033;
    AddSetup(kMeshSetup, 1)->dependencyDID = kCollision;
    EXPECT_NE(nullptr, MakeModel(Visual(kMeshSetup, {kBody}))->GetDebugShapeMesh());

    constexpr DID kMissingMeshSetup = 0x04000034;
    AddSetup(kMissingMeshSetup, 1)->dependencyDID = 0x0E000002;
    EXPECT_EQ(nullptr, MakeModel(Visual(kMissingMeshSetup, {kBody}))->GetDebugShapeMesh())
        << "a named mesh that does not load adds nothing";
    SetDebugMaterialSource(nullptr);
}

} // namespace model_component_test

// ---- the mesh's occluder write models

namespace {

// One mesh to try: its primitive type, its indices into four fixed vertices, and whether an
// occluder can be made of it.
struct OccluderMeshCase {
    const char* name;
    std::int32_t primitiveType;
    std::vector<std::uint16_t> indices;
    bool gives;
};

class RenderMeshOccluderGeometry : public ::testing::TestWithParam<OccluderMeshCase> {};

// Culling reads the geometry on the processor and treats it as separate triangles, so the port
// must refuse what does not fit that: a strip, or an index past the last vertex. The write model
// is counted in all cases; the refusal comes when its geometry is requested.
TEST_P(RenderMeshOccluderGeometry, onlyAnIndexedTriangleListInsideItsVerticesGivesAWriteModel)
{
    const OccluderMeshCase& c = GetParam();
    RenderMesh* mesh = new RenderMesh();
    const Vec3 positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    ASSERT_TRUE(mesh->AddIndexedBatch(0, nullptr, c.primitiveType, -1, 4, vertexflags::kPosition, 0, 0, 0, -1,
                                      static_cast<std::uint32_t>(c.indices.size()), 0, 0, &vb, &ib));
    std::memcpy(vb->data.data(), positions, sizeof positions);
    std::copy(c.indices.begin(), c.indices.end(), ib->indices.begin());
    ib->Unlock();
    // The tables tell which batches belong to a detail level. They are built after the buffers are
    // filled and before the port asks for level 0.
    mesh->BuildLevelTables();

    RenderMeshScenePort port(mesh);
    ASSERT_EQ(port.OccluderSource(), &port);
    EXPECT_EQ(port.GetWriteModelCount(), 1u);
    CullMeshGeometry geometry;
    EXPECT_EQ(port.GetWriteModelGeometry(0, geometry), c.gives);
    if (c.gives) {
        EXPECT_EQ(geometry.vertexCount, 4u);
        EXPECT_EQ(geometry.indexCount, c.indices.size());
        EXPECT_EQ(geometry.indexSize, 2u);
        float first[3];
        // Steps one stride into the buffer to reach the second vertex at (1, 0, 0). A wrong stride
        // or base address would not give an x of 1 there.
        std::memcpy(first, geometry.vertices + geometry.vertexStride, sizeof first);
        EXPECT_EQ(first[0], 1.0f) << "the second vertex's position";
    }
    EXPECT_FALSE(port.GetWriteModelGeometry(1, geometry)) << "a level the mesh lacks";
    mesh->Release();
}

// Type 4 is a triangle list and 5 a strip. With four vertices the highest valid index is 3, so the
// second case differs from the first by a single index, 4, and must be refused for that alone.
INSTANTIATE_TEST_SUITE_P(Cases, RenderMeshOccluderGeometry,
                         ::testing::Values(OccluderMeshCase{"triangleList", 4, {0, 1, 2, 2, 1, 3}, true},
                                           OccluderMeshCase{"indexPastTheVertices", 4, {0, 1, 2, 2, 1, 4}, false},
                                           OccluderMeshCase{"triangleStrip", 5, {0, 1, 2, 3}, false}),
                         [](const ::testing::TestParamInfo<OccluderMeshCase>& info) {
                             // GoogleTest puts this into the test's name, so case names must be
                             // unique and may contain letters, digits and underscores, but no
                             // spaces.
                             return std::string(info.param.name);
                         });

// A port can exist before or without its mesh. It then reports zero write models, and a request
// for level 0 has to fail without touching the null pointer.
TEST(RenderMeshOccluderSource, aPortWithoutAMeshGivesNoWriteModel)
{
    RenderMeshScenePort port(nullptr);
    CullMeshGeometry geometry;
    EXPECT_EQ(port.GetWriteModelCount(), 0u);
    EXPECT_FALSE(port.GetWriteModelGeometry(0, geometry));
}

} // namespace
