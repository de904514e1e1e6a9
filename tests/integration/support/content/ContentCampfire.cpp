// The camp fire: the pit's stored script table, whose start-up script starts a particle system
// and a looping crackle on it, and an orange light over it; the system (one emitter of soft glowing puffs that rise, grow and
// fade from orange to a dim red, drawn additively) and the crackle's sound.
#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/sound/SoundData.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptParticleNode.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"
#include "engine/shared/script/node/control/ScriptScriptletNodes.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/DBScriptlet.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "integration/support/TextureWriter.h"
#include "support/sound/SoundFiles.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "integration/support/content/TestWorldContent.h"

namespace testworld::content {

namespace {

constexpr std::uint32_t kPuffSize = 16;
// The client-side roots of a stored table.
constexpr std::uint32_t kClientSideRoots = 2;

// A white puff whose alpha falls off from its centre: the particles' shape.
std::vector<std::uint8_t> PuffPixels()
{
    std::vector<std::uint8_t> rows;
    for (std::uint32_t y = 0; y < kPuffSize; ++y)
        for (std::uint32_t x = 0; x < kPuffSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kPuffSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kPuffSize * 2.0f - 1.0f;
            const float fall = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            rows.insert(rows.end(), {0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(std::lround(fall * 255.0f))});
        }
    return rows;
}

datfiletest::BuildFile FireMaterial()
{
    auto* material = new Material();
    material->SetDID(kFireMaterial);
    auto pass = std::make_unique<MaterialPass>();
    // Unlit and added to what is behind, without hiding the puffs behind it.
    constexpr std::uint32_t kSourceAlpha = 5, kOne = 2, kNoCulling = 1;
    pass->sourceBlend = kSourceAlpha;
    pass->destBlend = kOne;
    pass->depthWrite = false;
    pass->cullMode = kNoCulling;
    auto stage = std::make_unique<LayerStage>();
    stage->textureId = kPuffTexture;
    constexpr std::uint32_t kModulate = 4, kArgDiffuse = 0, kArgTexture = 2;
    stage->colorOp = stage->alphaOp = kModulate;
    stage->colorArg1 = stage->alphaArg1 = kArgTexture;
    stage->colorArg2 = stage->alphaArg2 = kArgDiffuse;
    pass->stages.push_back(std::move(stage));
    material->passes.push_back(std::move(pass));
    datfiletest::BuildFile file = ContentObjectFile(*material);
    material->Release();
    return file;
}

PEKeyframeDesc Key(float time, float scale, const Color& colour)
{
    PEKeyframeDesc key;
    key.Time = time;
    key.ScaleX = key.ScaleY = scale;
    key.Color = colour;
    // Flying as launched, with no weight pulling it down.
    key.Mass = 0.0f;
    return key;
}

datfiletest::BuildFile FireSystem()
{
    auto* system = new PSDescRecord();
    system->SetDID(kFireSystem);
    system->desc.Material = kFireMaterialInstance;
    system->desc.StartFade = 150.0f;
    system->desc.StopFade = 200.0f;
    // Already burning on the first frame it is drawn.
    system->desc.FastForward = 2.0f;
    PEmitterDesc flames;
    // Seconds between bursts.
    flames.BirthRate = 0.04f;
    flames.BlastCount = 1.0f;
    flames.MaxParticles = 80;
    flames.Lifespan = Waveform::WaveformConstant(1.6f);
    flames.Velocity = Waveform::WaveformConstant(1.6f);
    flames.MinSpread = Waveform::WaveformConstant(0.0f);
    flames.MaxSpread = Waveform::WaveformConstant(18.0f);
    flames.Origin[2] = Waveform::WaveformConstant(0.3f);
    flames.Keyframes = {Key(0.0f, 1.0f, Color{1.0f, 0.55f, 0.1f, 0.9f}), Key(1.0f, 1.8f, Color{0.6f, 0.1f, 0.05f, 0.0f})};
    system->desc.Emitters.push_back(flames);
    datfiletest::BuildFile file = ContentObjectFile(*system);
    system->Release();
    return file;
}

// Half a second of the fire's crackle as a WAV file: a low hiss with sharp pops, mono 16-bit at
// 22,050 samples a second.
std::vector<std::uint8_t> CrackleWave()
{
    constexpr std::uint32_t kRate = 22050, kSamples = kRate / 2;
    testsupport::Bytes samples;
    std::uint32_t seed = 0xC0FFEEu;
    float pop = 0.0f;
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float noise = static_cast<float>((seed >> 16) & 0x7FFF) / 16383.5f - 1.0f;
        if (((seed >> 8) & 0x3FF) == 0) pop = 1.0f;
        pop *= 0.96f;
        const float sample = std::clamp(noise * (0.08f + 0.8f * pop), -1.0f, 1.0f);
        const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0f)));
        samples.push_back(static_cast<std::uint8_t>(value));
        samples.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return testsupport::BuildWave(1, kRate, 16, samples);
}

// The crackle as the data set holds it: a looping sound heard around its emitter, and its bytes.
void AddCrackle(clcachetest::ClientSetLayout& layout)
{
    sound::RegisterSoundTypes();
    auto* description = new sound::SoundDescription();
    description->SetDID(kFireSound);
    description->flags = sound::SoundDescription::kFlagLooping | sound::SoundDescription::kFlag3D;
    description->minimumDistance = 2.0f;
    description->maximumDistance = 60.0f;
    description->soundData = kFireSoundData;
    PutFile(layout.generalFiles, ContentObjectFile(*description));
    description->Release();
    auto* data = new sound::SoundData();
    data->SetDID(kFireSoundData);
    const std::vector<std::uint8_t> wave = CrackleWave();
    data->SetBytes(BufferSlice(wave.data(), static_cast<std::uint32_t>(wave.size())).Clone());
    PutFile(layout.soundFiles, ContentObjectFile(*data));
    data->Release();
}

template <class Scripts> std::vector<std::uint8_t> StoredScripts(Scripts* scripts)
{
    // Stored as the client reads tables: without the editor's fields.
    MemoryArchive archive;
    PrepareVersionedArchive(archive, kDataVersion, BufferSlice(), true);
    archive.SetFlags(Archive::kFlag2000);
    scripts->Serialize(archive);
    scripts->Release();
    const BufferSlice written = archive.GetWrittenSlice();
    std::vector<std::uint8_t> bytes;
    if (!archive.IsInError() && written.GetData() != nullptr)
        bytes.assign(written.GetData(), written.GetData() + written.GetLength());
    return bytes;
}

// The fire's glow: an orange light over the pit, reaching the ground around it.
datfiletest::BuildFile GlowScriptlet()
{
    auto* scriptlet = new DBScriptlet(kFireScriptlet);
    auto* glow = new LightScriptNode();
    glow->range = 14.0f;
    glow->diffuse = Color{1.0f, 0.6f, 0.25f, 1.0f};
    glow->diffuseIntensity = Waveform::WaveformConstant(1.0f);
    glow->offset = Vec3{0.0f, 0.0f, 1.0f};
    auto* root = new ScriptTreeNode();
    root->SetDefinition(glow);
    scriptlet->lists.FindOrInsert(1)->roots.push_back(root);
    return ContentFile(kFireScriptlet, StoredScripts(scriptlet));
}

// The pit's script table: its start-up script (on the client's side) starts the fire on it and
// its crackle, which plays for as long as the fire burns.
datfiletest::BuildFile FireScriptTable()
{
    RegisterScriptParticleNodeTypes();
    RegisterScriptSoundNodeTypes();
    auto* scripts = new DBScriptTable(kFireScripts);
    scripts->rootKinds = kClientSideRoots;
    auto* fire = new ParticleScriptNode();
    fire->SetPSDesc(kFireSystem);
    auto* root = new ScriptTreeNode();
    root->SetDefinition(fire);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(root);
    // The fire's glow runs in place in the scriptlet (a start-up script's own roots do not
    // make lights).
    auto* inPlace = new ScriptletScriptNode();
    inPlace->scriptlet = kFireScriptlet;
    auto* inPlaceRoot = new ScriptTreeNode();
    inPlaceRoot->SetDefinition(inPlace);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(inPlaceRoot);
    auto* crackle = new SoundScriptNode();
    crackle->sif = kFireSound;
    crackle->fireAndForget = false;
    auto* crackleRoot = new ScriptTreeNode();
    crackleRoot->SetDefinition(crackle);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(crackleRoot);
    return ContentFile(kFireScripts, StoredScripts(scripts));
}

} // namespace

std::vector<std::uint8_t> StoredScriptTable(DBScriptTable* scripts)
{
    return StoredScripts(scripts);
}

void AddContentCampfire(clcachetest::ClientSetLayout& layout)
{
    PutFile(layout.surfaceFiles,
            testsupport::WriteSurface(kPuffSurface, kPuffSize, kPuffSize, kFormatArgb, PuffPixels(), kDataVersion));
    PutFile(layout.generalFiles, testsupport::WriteTextureOver(kPuffTexture, kPuffSurface, kDataVersion));
    PutFile(layout.generalFiles, FireMaterial());
    auto* instance = new MaterialInstance();
    instance->SetDID(kFireMaterialInstance);
    instance->materialId = kFireMaterial;
    PutFile(layout.generalFiles, ContentObjectFile(*instance));
    instance->Release();
    PutFile(layout.generalFiles, FireSystem());
    PutFile(layout.gameLogicFiles, FireScriptTable());
    PutFile(layout.gameLogicFiles, GlowScriptlet());
    AddCrackle(layout);
}

} // namespace testworld::content
