// The static objects of the test world: a tree and a rock, each a description naming its visual
// (the one-bone setup at the top, its mesh below), a mesh of flat-shaded faces with one batch,
// a material instance over a lit one-stage material and a texture of its own.
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Vec3.h"
#include "engine/client/entity/ClientDataListDesc.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "integration/support/content/TestWorldContent.h"
#include "platform/animkit/AnimKit.h"

namespace testworld::content {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kTextureSize = 16;
constexpr std::uint32_t kTopPart = 3;

Vec3 Ring(float radius, float angle, float z)
{
    return Vec3{radius * static_cast<float>(std::cos(angle)), radius * static_cast<float>(std::sin(angle)), z};
}

// A closed cone or prism around the z axis: `sides` faces from radius `low` at z0 to `high` at
// z1 (0: a point), capped below, textured from row v0 to v1 of the texture.
void AddRound(std::vector<Face>& faces, int sides, float low, float high, float z0, float z1, float v0, float v1)
{
    for (int i = 0; i < sides; ++i) {
        const float a0 = static_cast<float>(2.0 * kPi * i / sides), a1 = static_cast<float>(2.0 * kPi * (i + 1) / sides);
        const float u0 = static_cast<float>(i) / static_cast<float>(sides);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 b0 = Ring(low, a0, z0), b1 = Ring(low, a1, z0), t0 = Ring(high, a0, z1), t1 = Ring(high, a1, z1);
        faces.push_back({{b0, b1, t1}, {{u0, v1}, {u1, v1}, {u1, v0}}});
        if (high > 0.0f) faces.push_back({{b0, t1, t0}, {{u0, v1}, {u1, v0}, {u0, v0}}});
        faces.push_back({{Vec3{0.0f, 0.0f, z0}, b1, b0}, {{0.5f, v1}, {u1, v1}, {u0, v1}}});
    }
}

// A lumpy boulder: a ring of corners at uneven distances between a flattened top and bottom.
std::vector<Face> RockFaces()
{
    constexpr int kCorners = 9;
    const float radii[kCorners] = {1.6f, 1.3f, 1.75f, 1.45f, 1.2f, 1.65f, 1.5f, 1.25f, 1.7f};
    std::vector<Face> faces;
    const Vec3 top{0.2f, -0.1f, 1.9f}, bottom{0.0f, 0.0f, -0.2f};
    for (int i = 0; i < kCorners; ++i) {
        const int j = (i + 1) % kCorners;
        const float a0 = static_cast<float>(2.0 * kPi * i / kCorners), a1 = static_cast<float>(2.0 * kPi * j / kCorners);
        const Vec3 c0 = Ring(radii[i], a0, 0.7f + 0.15f * static_cast<float>(i % 3));
        const Vec3 c1 = Ring(radii[j], a1, 0.7f + 0.15f * static_cast<float>(j % 3));
        faces.push_back({{c0, c1, top}, {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.0f}}});
        faces.push_back({{c1, c0, bottom}, {{1.0f, 0.5f}, {0.0f, 0.5f}, {0.5f, 1.0f}}});
    }
    return faces;
}

// A fir: a six-sided trunk under two stacked cones of needles.
std::vector<Face> TreeFaces()
{
    std::vector<Face> faces;
    AddRound(faces, 6, 0.35f, 0.3f, 0.0f, 2.2f, 0.55f, 0.95f);
    AddRound(faces, 10, 2.4f, 0.0f, 1.6f, 5.2f, 0.05f, 0.45f);
    AddRound(faces, 10, 1.7f, 0.0f, 3.8f, 7.0f, 0.05f, 0.45f);
    return faces;
}

// The tree's texture: needles in the upper half, bark in the lower, each with its own specks.
std::vector<std::uint8_t> TreePixels()
{
    std::vector<std::uint8_t> rows;
    std::uint32_t seed = 0x9E3779B9u;
    for (std::uint32_t y = 0; y < kTextureSize; ++y)
        for (std::uint32_t x = 0; x < kTextureSize; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int shade = static_cast<int>((seed >> 16) % 24) - 12;
            const auto c = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + shade, 0, 255)); };
            if (y < kTextureSize / 2)
                rows.insert(rows.end(), {c(0x30), c(0x40), c(0x10), 0xFF}); // blue-green needles
            else
                rows.insert(rows.end(), {c(0x18), c(0x38), c(0x60), 0xFF}); // bark brown
        }
    return rows;
}

std::vector<std::uint8_t> BoulderPixels()
{
    std::vector<std::uint8_t> rows;
    std::uint32_t seed = 0x1234567u;
    for (std::uint32_t i = 0; i < kTextureSize * kTextureSize; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int shade = static_cast<int>((seed >> 16) % 24) - 12;
        const auto c = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + shade, 0, 255)); };
        rows.insert(rows.end(), {c(0x60), c(0x50), c(0x48), 0xFF}); // slate blue-grey
    }
    return rows;
}

// A ring of charred logs for the camp fire.
std::vector<Face> FirePitFaces()
{
    std::vector<Face> faces;
    AddRound(faces, 7, 0.9f, 0.5f, 0.0f, 0.35f, 0.1f, 0.9f);
    return faces;
}

std::vector<std::uint8_t> CharcoalPixels()
{
    std::vector<std::uint8_t> rows;
    std::uint32_t seed = 0x7F4A7C15u;
    for (std::uint32_t i = 0; i < kTextureSize * kTextureSize; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int shade = static_cast<int>((seed >> 16) % 24) - 12;
        const auto c = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + shade, 0, 255)); };
        rows.insert(rows.end(), {c(0x14), c(0x1C), c(0x2C), 0xFF}); // charred wood
    }
    return rows;
}

// The description of an object, naming its stored script table when it has one.
std::vector<std::uint8_t> WriteObjectDescription(const ContentObject& object)
{
    EntityDesc desc(0, object.visual);
    desc.SetDID(object.description);
    if (object.scripts == InvalidDID && object.creationType == 0 && object.combinedPose == InvalidDID &&
        !object.onRadar)
        return dbtest::WriteObject(desc);
    // Values are typed by the master table in use: the properties written here, as the data
    // set's table defines them.
    auto* table = new MasterProperty(InvalidDID);
    table->AddDefinition(proptest::MakeDefinition(kPropertyScriptTables, PropertyType::Array));
    table->AddDefinition(proptest::MakeDefinition(kPropertyScriptTableMember, PropertyType::UInt32));
    table->AddDefinition(proptest::MakeDefinition(kPropertyCreationType, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(kPropertyCombinedPose, PropertyType::UInt32));
    table->AddDefinition(proptest::MakeDefinition(kPropertyOnRadar, PropertyType::Bool));
    MasterProperty::Install(table);
    PropertyCollection own;
    if (object.scripts != InvalidDID) {
        PropertyValue element(kPropertyScriptTableMember);
        element.SetUInt(object.scripts);
        PropertyValue tables(kPropertyScriptTables);
        tables.Append(element);
        own.Set(tables);
    }
    if (object.creationType != 0) own.SetEnum(kPropertyCreationType, object.creationType);
    if (object.combinedPose != InvalidDID) {
        PropertyValue pose(kPropertyCombinedPose);
        pose.SetUInt(object.combinedPose);
        own.Set(pose);
    }
    if (object.onRadar) own.SetBool(kPropertyOnRadar, true);
    desc.SetOwnProperties(own);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(desc);
    MasterProperty::ResetGlobal();
    table->Release();
    return bytes;
}

} // namespace

// The mesh of the faces, each flat-shaded (three vertices of its own), in one batch.
RenderMesh* MakeFacetedMesh(DID did, DID materialInstance, const std::vector<Face>& faces)
{
    constexpr std::uint32_t kFormat = vertexflags::kPosition | vertexflags::kNormal | 0x100;
    auto* mesh = new RenderMesh();
    mesh->SetDID(did);
    mesh->AddMaterial(materialInstance, nullptr);
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    const auto count = static_cast<std::uint32_t>(faces.size() * 3);
    constexpr std::uint32_t kTriangleList = 4;
    if (!mesh->AddIndexedBatch(0, nullptr, kTriangleList, -1, count, kFormat, 0, 0, 0, -1, count, 0, 0, &vertices,
                               &indices) ||
        vertices == nullptr || indices == nullptr) {
        ADD_FAILURE() << "the mesh " << std::hex << did << " was not made";
        return mesh;
    }
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    std::uint32_t vertex = 0;
    for (const Face& face : faces) {
        const Vec3 normal = (face.corner[1] - face.corner[0]).Cross(face.corner[2] - face.corner[0]).Normalized();
        for (int c = 0; c < 3; ++c, ++vertex) {
            // Meshes are kept in the device's axes: the height is the second coordinate.
            const Vec3& p = face.corner[c];
            const Vec3 position{p.x, p.z, p.y};
            const Vec3 deviceNormal{normal.x, normal.z, normal.y};
            std::uint8_t* at = vertices->data.data() + std::size_t{vertex} * vertices->format.stride;
            std::memcpy(at, &position, 12);
            std::memcpy(at + vertices->format.normalOffset, &deviceNormal, 12);
            std::memcpy(at + vertices->format.texCoordOffset[0], face.uv[c], 8);
            low = Vec3{std::min(low.x, position.x), std::min(low.y, position.y), std::min(low.z, position.z)};
            high = Vec3{std::max(high.x, position.x), std::max(high.y, position.y), std::max(high.z, position.z)};
            indices->indices[vertex] = static_cast<std::uint16_t>(vertex);
        }
    }
    vertices->boundsMin = low;
    vertices->boundsMax = high;
    indices->Unlock();
    mesh->DetailLod(0)->batches[0]->materialIndex = 0;
    return mesh;
}

void AddObjectFiles(clcachetest::ClientSetLayout& layout, const ContentObject& object, RenderMesh& mesh,
                    const std::vector<std::uint8_t>& pixels)
{
    auto* visual = new VisualDesc();
    visual->SetDID(object.visual);
    VisualPart top;
    top.id = kTopPart;
    top.model = object.setup;
    visual->AddPart(top);
    VisualPart body;
    body.id = kTopPart + 1;
    body.parentId = kTopPart;
    body.kind = body.id;
    body.model = object.mesh;
    visual->AddPart(body);
    PutFile(layout.generalFiles, ContentObjectFile(*visual));
    visual->Release();

    PutFile(layout.meshFiles, ContentObjectFile(mesh));
    AddObjectLook(layout, object, pixels);
}

void AddObjectLook(clcachetest::ClientSetLayout& layout, const ContentObject& object,
                   const std::vector<std::uint8_t>& pixels)
{
    AddObjectMaterial(layout, object, pixels);
    PutFile(layout.gameLogicFiles, ContentFile(object.description, WriteObjectDescription(object)));
}

void AddObjectMaterial(clcachetest::ClientSetLayout& layout, const ContentObject& object,
                       const std::vector<std::uint8_t>& pixels)
{
    // Lit like the ground, so the faces turned from the sun are darker; both sides drawn.
    auto* material = new Material();
    material->SetDID(object.material);
    auto pass = std::make_unique<MaterialPass>();
    constexpr std::uint32_t kLit = 0x02, kFogged = 0x10, kNoCulling = 1;
    pass->flagsA = kLit | kFogged;
    pass->cullMode = kNoCulling;
    auto stage = std::make_unique<LayerStage>();
    stage->textureId = object.texture;
    constexpr std::uint32_t kModulate2x = 5, kArgDiffuse = 0, kArgTexture = 2;
    stage->colorOp = kModulate2x;
    stage->colorArg1 = kArgTexture;
    stage->colorArg2 = kArgDiffuse;
    pass->stages.push_back(std::move(stage));
    material->passes.push_back(std::move(pass));
    PutFile(layout.generalFiles, ContentObjectFile(*material));
    material->Release();

    auto* instance = new MaterialInstance();
    instance->SetDID(object.materialInstance);
    instance->materialId = object.material;
    PutFile(layout.generalFiles, ContentObjectFile(*instance));
    instance->Release();

    PutFile(layout.surfaceFiles,
            testsupport::WriteSurface(object.surface, kTextureSize, kTextureSize, kFormatArgb, pixels, kDataVersion));
    PutFile(layout.generalFiles, testsupport::WriteTextureOver(object.texture, object.surface, kDataVersion));
}

namespace {

// A setup of one bone whose body is the given capsule or sphere (its radius 0: none).
void AddBodySetup(clcachetest::ClientSetLayout& layout, DID did, const SkeletonSizePairRecord& capsule,
                  const SkeletonSizeRecord& sphere)
{
    animkit::Skeleton skeleton;
    skeleton.bones.push_back({"root", false});
    skeleton.parentIndices.push_back(-1);
    skeleton.referencePose.push_back(animkit::QsTransform());
    auto* setup = new ClientDataListDesc();
    setup->SetDID(did);
    setup->SetSkeleton(&skeleton);
    if (capsule.second > 0.0f) setup->sizePairs.push_back(capsule);
    if (sphere.size > 0.0f) setup->sizes.push_back(sphere);
    PutFile(layout.generalFiles, ContentObjectFile(*setup));
    setup->Release();
}

} // namespace

void AddContentObjects(clcachetest::ClientSetLayout& layout)
{
    // The fir's trunk, and a ball within the boulder's faces from the ground to near its top.
    AddBodySetup(layout, kTreeSetup, {Vec3(0.0f, 0.0f, 0.35f), 1.5f, 0.35f}, {});
    AddBodySetup(layout, kRockSetup, {}, {Vec3(0.0f, 0.0f, 0.3f), 1.35f});
    for (const auto& [object, faces, pixels] : {std::tuple{kTreeObject, TreeFaces(), TreePixels()},
                                                std::tuple{kRockObject, RockFaces(), BoulderPixels()},
                                                std::tuple{kFirePitObject, FirePitFaces(), CharcoalPixels()}}) {
        RenderMesh* mesh = MakeFacetedMesh(object.mesh, object.materialInstance, faces);
        AddObjectFiles(layout, object, *mesh, pixels);
        mesh->Release();
    }
}

} // namespace testworld::content
