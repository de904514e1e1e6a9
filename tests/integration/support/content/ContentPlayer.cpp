#include "integration/support/content/ContentPlayer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Vec3.h"
#include "core/util/ProcessMode.h"
#include "engine/client/entity/ClientDataListDesc.h"
#include "engine/client/render/core/VertexFormat.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/action/ScriptAnimationNode.h"
#include "engine/shared/script/node/control/ScriptTimerNode.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "platform/animkit/AnimKit.h"

namespace testworld::content {

namespace {

constexpr ContentObject kPlayerObject{world::kPlayerDescription,
                                      kPlayerVisual,
                                      0x06000020,
                                      0x2B000140,
                                      0x31000140,
                                      0x40000140,
                                      0x41000140,
                                      world::kPlayerScriptTable,
                                      0x04000020};

// The bones, parents first, each placed from its parent (sideways and up; bones stand in the
// world's axes, the height third): the hips, the chest above them, the head and the shoulders on the chest,
// the legs from the hips.
enum Bone : std::uint8_t { kHips, kChest, kHead, kLeftArm, kRightArm, kLeftLeg, kRightLeg, kBoneCount };
struct BonePlace {
    const char* name;
    std::int16_t parent;
    float x, y;
};
constexpr BonePlace kBones[kBoneCount] = {
    {"hips", -1, 0.0f, 1.0f},     {"chest", kHips, 0.0f, 0.2f},     {"head", kChest, 0.0f, 0.45f},
    {"arm_l", kChest, -0.32f, 0.38f}, {"arm_r", kChest, 0.32f, 0.38f}, {"leg_l", kHips, -0.13f, 0.0f},
    {"leg_r", kHips, 0.13f, 0.0f},
};

// A box of the figure (the height second, as the device's axes have it), skinned to one bone (its lower face shared with
// a second bone at the given weight, so the waist bends smoothly) and coloured by a row of
// the texture.
struct Limb {
    Vec3 low, high;
    Bone bone;
    Bone lowerBone;
    float lowerWeight;
    float v;
};
constexpr float kSkinRow = 0.1f, kTunicRow = 0.45f, kTrouserRow = 0.85f;
constexpr Limb kLimbs[] = {
    {{-0.25f, 1.0f, -0.15f}, {0.25f, 1.62f, 0.15f}, kChest, kHips, 0.5f, kTunicRow},
    {{-0.22f, 0.9f, -0.14f}, {0.22f, 1.05f, 0.14f}, kHips, kHips, 0.0f, kTrouserRow},
    {{-0.14f, 1.66f, -0.14f}, {0.14f, 1.95f, 0.14f}, kHead, kHead, 0.0f, kSkinRow},
    {{-0.42f, 0.95f, -0.07f}, {-0.27f, 1.6f, 0.07f}, kLeftArm, kLeftArm, 0.0f, kTunicRow},
    {{0.27f, 0.95f, -0.07f}, {0.42f, 1.6f, 0.07f}, kRightArm, kRightArm, 0.0f, kTunicRow},
    {{-0.22f, 0.0f, -0.09f}, {-0.03f, 0.98f, 0.09f}, kLeftLeg, kLeftLeg, 0.0f, kTrouserRow},
    {{0.03f, 0.0f, -0.09f}, {0.22f, 0.98f, 0.09f}, kRightLeg, kRightLeg, 0.0f, kTrouserRow},
};

// Positions, normals, one texture pair, two blend weights per vertex.
constexpr std::uint32_t kSkinnedFormat = vertexflags::kPosition | vertexflags::kNormal | 0x100 | (2u << 16);

RenderMesh* MakeFigureMesh()
{
    constexpr std::uint32_t kTriangleList = 4, kFaces = 6;
    constexpr auto kLimbCount = static_cast<std::uint32_t>(std::size(kLimbs));
    const std::uint32_t vertexCount = kLimbCount * kFaces * 4, indexCount = kLimbCount * kFaces * 6;
    auto* mesh = new RenderMesh();
    mesh->SetDID(kPlayerObject.mesh);
    mesh->AddMaterial(kPlayerObject.materialInstance, nullptr);
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    if (!mesh->AddIndexedBatch(0, nullptr, kTriangleList, -1, vertexCount, kSkinnedFormat, 0, 0, 0, -1, indexCount, 0,
                               0, &vertices, &indices) ||
        vertices == nullptr || indices == nullptr) {
        ADD_FAILURE() << "the player's mesh was not made";
        return mesh;
    }
    // Each face: its normal and the two axes across it, as unit-cube directions.
    struct Face {
        Vec3 normal, u, v;
    };
    const Face faces[kFaces] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const VertexFormat& format = vertices->format;
    std::uint32_t vertex = 0, index = 0;
    for (const Limb& limb : kLimbs) {
        const Vec3 centre = (limb.low + limb.high) * 0.5f, half = (limb.high - limb.low) * 0.5f;
        for (const Face& face : faces) {
            const std::uint32_t first = vertex;
            for (const auto& corner : corners) {
                const Vec3 unit = face.normal + face.u * corner[0] + face.v * corner[1];
                const Vec3 position{centre.x + unit.x * half.x, centre.y + unit.y * half.y, centre.z + unit.z * half.z};
                const bool lower = unit.y < 0.0f;
                const std::uint8_t bones[4] = {limb.bone, limb.lowerBone, 0, 0};
                const float share = lower ? limb.lowerWeight : 0.0f;
                const float weights[2] = {1.0f - share, share};
                const float uv[2] = {0.5f, limb.v};
                // Unlike a static mesh, a skinned one keeps its vertices in the world's axes (the
                // height third), as its bones are: skinning turns them into the device's.
                const Vec3 world{position.x, position.z, position.y};
                const Vec3 normal{face.normal.x, face.normal.z, face.normal.y};
                std::uint8_t* at = vertices->data.data() + std::size_t{vertex} * format.stride;
                std::memcpy(at, &world, 12);
                std::memcpy(at + format.normalOffset, &normal, 12);
                std::memcpy(at + format.texCoordOffset[0], uv, 8);
                std::memcpy(at + format.blendIndicesOffset, bones, 4);
                std::memcpy(at + format.blendWeightsOffset, weights, 8);
                ++vertex;
            }
            for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
                indices->indices[index++] = static_cast<std::uint16_t>(first + corner);
        }
    }
    vertices->boundsMin = Vec3{-0.42f, -0.15f, 0.0f};
    vertices->boundsMax = Vec3{0.42f, 0.15f, 1.95f};
    indices->Unlock();
    mesh->DetailLod(0)->batches[0]->materialIndex = 0;
    return mesh;
}

// The texture's rows: skin above, a purple tunic in the middle, brown trousers below.
std::vector<std::uint8_t> FigurePixels()
{
    constexpr std::uint32_t kSize = 16;
    std::vector<std::uint8_t> rows;
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            if (y < 4)
                rows.insert(rows.end(), {0x90, 0xB0, 0xE0, 0xFF}); // skin
            else if (y < 11)
                rows.insert(rows.end(), {0xB0, 0x20, 0x90, 0xFF}); // purple tunic
            else
                rows.insert(rows.end(), {0x30, 0x40, 0x50, 0xFF}); // brown trousers
        }
    return rows;
}

void AddFigureSetup(clcachetest::ClientSetLayout& layout)
{
    animkit::Skeleton skeleton;
    skeleton.name = "player";
    for (const BonePlace& bone : kBones) {
        skeleton.bones.push_back({bone.name, false});
        skeleton.parentIndices.push_back(bone.parent);
        animkit::QsTransform reference;
        reference.translation = {bone.x, 0.0f, bone.y, 0.0f};
        skeleton.referencePose.push_back(reference);
    }
    auto* setup = new ClientDataListDesc();
    setup->SetDID(kPlayerObject.setup);
    setup->SetSkeleton(&skeleton);
    PutFile(layout.generalFiles, ContentObjectFile(*setup));
    setup->Release();
}

// How far each bone turns about the figure's sideways axis (radians), at a phase of the cycle
// (0 to 1): the idle breathes with the chest and lets the arms hang; walk and run swing the
// legs and the arms against each other, the run further and leaning forward.
float BoneTurn(std::size_t motion, Bone bone, float phase)
{
    const float wave = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * phase));
    constexpr float kSwing[] = {0.0f, 0.45f, 0.8f};
    constexpr float kLean[] = {0.0f, 0.05f, 0.2f};
    switch (bone) {
    case kChest: return motion == 0 ? 0.04f * wave : kLean[motion];
    case kLeftArm: return motion == 0 ? 0.05f * wave : -kSwing[motion] * wave;
    case kRightArm: return motion == 0 ? -0.05f * wave : kSwing[motion] * wave;
    case kLeftLeg: return kSwing[motion] * wave;
    case kRightLeg: return -kSwing[motion] * wave;
    default: return 0.0f;
    }
}

void AddMotionAnimations(clcachetest::ClientSetLayout& layout)
{
    // The uncompressed animation is kept in the client's forms only.
    const std::uint32_t mode = GetProcessModeWord();
    SetProcessModeWord(kClientProcessMode);
    constexpr int kFrames = 17;
    for (std::size_t m = 0; m < std::size(kPlayerMotions); ++m) {
        const PlayerMotion& motion = kPlayerMotions[m];
        auto* data = new AnimationMotionData();
        data->SetDID(motion.animation);
        data->duration = motion.duration;
        data->animation = std::make_unique<animkit::InterleavedAnimation>();
        data->animation->duration = motion.duration;
        data->animation->transformTracks = kBoneCount;
        for (int frame = 0; frame < kFrames; ++frame) {
            const float phase = static_cast<float>(frame) / static_cast<float>(kFrames - 1);
            for (std::uint8_t b = 0; b < kBoneCount; ++b) {
                animkit::QsTransform pose;
                // The walk bobs the hips, twice a cycle.
                const float bob = m == 0 ? 0.0f
                                         : 0.03f * static_cast<float>(std::cos(4.0 * 3.14159265358979323846 * phase));
                pose.translation = {kBones[b].x, 0.0f, kBones[b].y + (b == kHips ? bob : 0.0f), 0.0f};
                const float half = 0.5f * BoneTurn(m, static_cast<Bone>(b), phase);
                pose.rotation = {static_cast<float>(std::sin(half)), 0.0f, 0.0f, static_cast<float>(std::cos(half))};
                data->animation->transforms.push_back(pose);
            }
        }
        PutFile(layout.animFiles, ContentObjectFile(*data));
        data->Release();
    }
    SetProcessModeWord(mode);
}

// The motion's animation, looping until its script stops it, faded in and out.
ScriptTreeNode* MakeMotionNode(const PlayerMotion& motion)
{
    auto* node = new AnimationScriptNode();
    node->asset = motion.animation;
    node->layer = motion.layer;
    node->loopForever = true;
    node->rampIn = node->rampOut = 0.2f;
    auto* tree = new ScriptTreeNode();
    tree->SetDefinition(node);
    return tree;
}

} // namespace

void AddContentPlayer(clcachetest::ClientSetLayout& layout)
{
    AddFigureSetup(layout);
    RenderMesh* mesh = MakeFigureMesh();
    AddObjectFiles(layout, kPlayerObject, *mesh, FigurePixels());
    mesh->Release();
    AddMotionAnimations(layout);
}

void AddPlayerMotionScripts(DBScriptTable& scripts)
{
    for (const PlayerMotion& motion : kPlayerMotions)
        scripts.data.FindOrInsert(motion.scriptKey)->roots.push_back(MakeMotionNode(motion));
}

void AddPlayerWalkAfterStart(DBScriptTable& scripts, float seconds)
{
    auto* timer = new TimerScriptNode();
    timer->duration = seconds;
    auto* root = new ScriptTreeNode();
    root->SetDefinition(timer);
    ScriptPort* port = nullptr;
    if (!timer->CreateTransitionPort(kScriptPortFlow, port) || port == nullptr) {
        ADD_FAILURE() << "the timer took no port";
        root->Release();
        return;
    }
    if (auto* timed = dynamic_cast<TimerScriptPort*>(port)) timed->time = seconds;
    root->AddChildPort(kScriptPortFlow, port, {MakeMotionNode(kPlayerMotions[1])});
    scripts.data.FindOrInsert(kStartupScriptKey)->roots.push_back(root);
}

} // namespace testworld::content
