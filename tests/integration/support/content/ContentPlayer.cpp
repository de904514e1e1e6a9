#include "integration/support/content/ContentPlayer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Vec3.h"
#include "core/util/ProcessMode.h"
#include "engine/client/entity/ClientDataListDesc.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/sound/SoundData.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/action/ScriptAnimationNode.h"
#include "engine/shared/script/node/control/ScriptConditionNode.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"
#include "engine/shared/script/node/movement/ScriptPhysicsImpulseNode.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "platform/animkit/AnimKit.h"
#include "support/sound/SoundFiles.h"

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
                                      0x04000020,
                                      kCreationTypeUniqueDynamicMobile,
                                      kPlayerMotions[0].animation};

constexpr float kFigureHeight = 1.95f;
constexpr float kBodyRadius = 0.35f;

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
    // The body the player walks with: a capsule standing on the origin as tall as the figure,
    // which the ground holds up and the fir and the boulder stop.
    setup->sizePairs.push_back({Vec3(0.0f, 0.0f, kBodyRadius), kFigureHeight - 2.0f * kBodyRadius, kBodyRadius});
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

// The player's properties by their ids: the movement's input and motion, as the movement
// publishes them, and the two the motion table watches.
constexpr PropertyID kMoving = 1676;
constexpr PropertyID kForwardSpeed = 1372;
constexpr std::pair<PropertyID, PropertyType> kMotionProperties[] = {
    {kMoving, PropertyType::Bool},   {960, PropertyType::Bool},         {428, PropertyType::Bool},
    {1675, PropertyType::Bool},      {1753, PropertyType::Bool},        {1825, PropertyType::Bool},
    {99, PropertyType::Float},       {kForwardSpeed, PropertyType::Float}, {1054, PropertyType::Float},
    {581, PropertyType::Float},      {669, PropertyType::Float},        {1136, PropertyType::Float},
    {512, PropertyType::Float},      {435, PropertyType::Float},        {1671, PropertyType::Enum},
    {1301, PropertyType::Enum},
};

// The player's script the movement input runs for the jump key.
constexpr std::uint32_t kJumpScriptKey = 9;

// A property check's operators, as its ports compare the watched value with theirs.
constexpr std::uint32_t kAtMost = 1, kNotEqual = 3, kEqual = 5, kAbove = 6;

// The check's port: its children run while the watched value compares with the port's value
// as op says; set gives the port its value.
template <class SetValue>
void AddCheckPort(WhenScriptNode& check, ScriptTreeNode& tree, std::uint32_t op, SetValue setValue,
                  std::vector<ScriptTreeNode*> children)
{
    ScriptPort* port = nullptr;
    if (!check.CreateTransitionPort(WhenScriptNodePort::kType, port) || port == nullptr) {
        ADD_FAILURE() << "the check took no port";
        return;
    }
    auto* when = static_cast<WhenScriptNodePort*>(port);
    when->op = op;
    EXPECT_TRUE(setValue(when->value));
    tree.AddChildPort(WhenScriptNodePort::kType, port, std::move(children));
}

// A check that keeps watching one property of the player and switches its ports as it changes.
ScriptTreeNode* MakeCheck(PropertyID property, WhenScriptNode*& check)
{
    check = new WhenScriptNode();
    EXPECT_TRUE(check->SetProperty(property)) << property;
    check->SetPersistent(true);
    auto* tree = new ScriptTreeNode();
    tree->SetDefinition(check);
    return tree;
}

// The gait's steps, looping at the player until the gait ends.
ScriptTreeNode* MakeStepsNode(DID sound)
{
    auto* steps = new SoundScriptNode();
    steps->sif = sound;
    steps->fireAndForget = false;
    auto* tree = new ScriptTreeNode();
    tree->SetDefinition(steps);
    return tree;
}

// A loop of two footfalls over the cycle's seconds as a WAV file: each a short thud that dies
// away, mono 16-bit at 22,050 samples a second.
std::vector<std::uint8_t> StepsWave(float cycle)
{
    constexpr std::uint32_t kRate = 22050;
    const auto samples = static_cast<std::uint32_t>(cycle * static_cast<float>(kRate));
    testsupport::Bytes bytes;
    std::uint32_t seed = 0x5EED;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const float since = static_cast<float>(i % (samples / 2)) / static_cast<float>(kRate);
        seed = seed * 1103515245u + 12345u;
        const float noise = static_cast<float>((seed >> 16) & 0x7FFF) / 16383.5f - 1.0f;
        const float thud = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * 90.0 * since));
        const float sample = std::exp(-since * 40.0f) * (0.6f * thud + 0.25f * noise);
        const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0f)));
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return testsupport::BuildWave(1, kRate, 16, bytes);
}

// The gaits' steps, heard around the player.
void AddStepSounds(clcachetest::ClientSetLayout& layout)
{
    sound::RegisterSoundTypes();
    for (const auto& [sound, data, motion] : {std::tuple{kWalkStepsSound, kWalkStepsData, kPlayerMotions[1]},
                                              std::tuple{kRunStepsSound, kRunStepsData, kPlayerMotions[2]}}) {
        auto* description = new sound::SoundDescription();
        description->SetDID(sound);
        description->flags = sound::SoundDescription::kFlagLooping | sound::SoundDescription::kFlag3D;
        description->minimumDistance = 1.0f;
        description->maximumDistance = 25.0f;
        description->soundData = data;
        PutFile(layout.generalFiles, ContentObjectFile(*description));
        description->Release();
        auto* bytes = new sound::SoundData();
        bytes->SetDID(data);
        const std::vector<std::uint8_t> wave = StepsWave(motion.duration);
        bytes->SetBytes(BufferSlice(wave.data(), static_cast<std::uint32_t>(wave.size())).Clone());
        PutFile(layout.soundFiles, ContentObjectFile(*bytes));
        bytes->Release();
    }
}

} // namespace

void AddContentPlayer(clcachetest::ClientSetLayout& layout)
{
    AddFigureSetup(layout);
    RenderMesh* mesh = MakeFigureMesh();
    AddObjectFiles(layout, kPlayerObject, *mesh, FigurePixels());
    mesh->Release();
    AddMotionAnimations(layout);
    AddStepSounds(layout);
}

void AddPlayerMotionDefinitions(MasterProperty& table)
{
    for (const auto& [id, type] : kMotionProperties)
        table.AddDefinition(proptest::MakeDefinition(id, type));
    table.AddDefinition(proptest::MakeDefinition(kPropertyCombinedPose, PropertyType::UInt32));
}

void AddPlayerMotionTable(DBScriptTable& scripts)
{
    // The checks' values are typed by the definitions of the data set's table.
    auto* table = new MasterProperty(InvalidDID);
    AddPlayerMotionDefinitions(*table);
    MasterProperty::Install(table);
    RegisterScriptSoundNodeTypes();
    WhenScriptNode* gait = nullptr;
    ScriptTreeNode* gaits = MakeCheck(kForwardSpeed, gait);
    AddCheckPort(*gait, *gaits, kAbove, [](PropertyValue& v) { return v.SetFloat(kRunAbove); },
                 {MakeMotionNode(kPlayerMotions[2]), MakeStepsNode(kRunStepsSound)});
    AddCheckPort(*gait, *gaits, kAtMost, [](PropertyValue& v) { return v.SetFloat(kRunAbove); },
                 {MakeMotionNode(kPlayerMotions[1]), MakeStepsNode(kWalkStepsSound)});
    WhenScriptNode* moving = nullptr;
    ScriptTreeNode* root = MakeCheck(kMoving, moving);
    AddCheckPort(*moving, *root, kEqual, [](PropertyValue& v) { return v.SetBool(true); }, {gaits});
    AddCheckPort(*moving, *root, kNotEqual, [](PropertyValue& v) { return v.SetBool(true); },
                 {MakeMotionNode(kPlayerMotions[0])});
    scripts.data.FindOrInsert(kStartupScriptKey)->roots.push_back(root);
    // The jump: the movement input runs the player's script of key 9 as the jump key goes down;
    // it pushes the player up against the input movement's gravity (40 m/s²), a hop of about a
    // metre.
    auto* jump = new PhysicsImpulseScriptNode();
    jump->isJump = true;
    jump->expectedGravity = 40.0f;
    jump->airTime = 0.4f;
    auto* jumpRoot = new ScriptTreeNode();
    jumpRoot->SetDefinition(jump);
    scripts.data.FindOrInsert(kJumpScriptKey)->roots.push_back(jumpRoot);
    MasterProperty::ResetGlobal();
    table->Release();
}

} // namespace testworld::content
