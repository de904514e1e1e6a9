// LightSource: one dynamic light — its kind, colours, intensity curve, range and falloff, an
// optional projected texture and corona, and the flags that steer shadows, baking and what it
// lights. Read from text data and property collections through the "LightSource" class
// description (27 fields, in the description's order), placed by landblocks and effects, and
// turned each frame into the render device's light record. It answers the scene's questions:
// intensity at a time and at a distance, effective range and importance for a viewer.
//
// Guarantees: intensities lie in [0, 1]; a range of 0 (or less) is treated as 0.0002 wherever it
// divides, so no answer is NaN; the render record swaps the second and third components of
// position and direction (the world's up axis is the third, the device's the second).
#pragma once

#include <cstdint>

#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/desc/PropertyValidator.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/position/Position.h"
#include "platform/d9/D3D9Types.h"

class LightSource;
class PFileNode;
class ReflectedClass;
class RenderTexture;
struct SceneLensFlare;

// What the scene renderer binds a light source by: each frame it brings the render record up
// to date for the camera (the camera's cell is the reference position).
class LightSourceDescription final : public SceneLightDescription {
public:
    explicit LightSourceDescription(LightSource& owner) : m_owner(owner) {}
    void Update(const SceneCamera& camera, double gameTime) override;
    float IntensityAt(double time) const override;

private:
    LightSource& m_owner;
};

// The "LightSource" class description, built on first use.
const ReflectedClass* GetLightSourceDescription();

// The LOD distance of a LOD class (the render distance table: the class is the key and the
// first distance of its record is the light's); false when the table or the class is missing,
// which leaves the light's distance as it was. Installed by the program; none in tests.
using LightLODDistanceSource = bool (*)(std::uint32_t lodClass, float& out);
void SetLightLODDistanceSource(LightLODDistanceSource source);
bool HasLightLODDistanceSource() noexcept;
// The text reader of "LODClass": a name of enumeration 127, or a number it knows (with the
// NUMBER warning); failures are reported on the node.
bool ReadLODClassEnum(void* object, void* value, PFileNode* node, void* handlerObject, const std::uint8_t* data);

class LightSource : public PropertyValidator, public LightSourcePort {
public:
    static constexpr std::int32_t kPointLight = 2;
    static constexpr float kMinimumRange = 0.0002f;

    LightSource();
    ~LightSource() override;
    LightSource(const LightSource&) = delete;
    LightSource& operator=(const LightSource&) = delete;

    std::int32_t AddRef() { return ++m_references; }
    std::int32_t Release()
    {
        const std::int32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }

    void SetDirection(const ReflectValue16& value);
    void SetDiffuse(const ReflectValue16& value);
    void SetSpecular(const ReflectValue16& value);
    void SetLODClass(std::int32_t value);
    std::int32_t GetLODClass() const { return lodClass; }

    float GetIntensity(double time);
    float GetAttenuatedIntensity(float distance, double time);
    float GetEffectiveRange() const override;
    float GetImportance(float distance) const;
    void ComputeRenderLight(const CellLocation& reference, double time);
    const platform::d9::D3DLIGHT9& GetRenderLight() const { return renderLight; }
    // Loads or drops the projector texture to match "ProjectorTexture".
    void UpdateProjectorTexture();
    RenderTexture* GetProjectorTexture() const { return m_projector; }

    bool ApplyProperty(const PropertyValue& value) override;
    bool ApplyProperties(const PropertyCollection& values) override;

    // LightSourcePort.
    std::uint32_t Type() const override { return static_cast<std::uint32_t>(lightType); }
    // Where the light stands: its world position's cell and frame with the local position
    // added, as the render record places it (effects and blocks keep the point local).
    const Position& GetPosition() const override
    {
        m_placed = worldPosition;
        m_placed.frame.origin = worldPosition.frame.origin + localPosition;
        return m_placed;
    }
    float Range() const override { return range; }
    bool CastsShadows() const override { return shadowCaster != 0; }
    float IntensityAt(float distance, double time) const override
    {
        return const_cast<LightSource*>(this)->GetAttenuatedIntensity(distance, time);
    }
    void Colour(float (&out)[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = diffuse[i];
    }
    void SetSceneObject(SceneObject* object) override { sceneEntry = object; }
    // The scene picks the lights it bakes into the landscape by this mark before it updates
    // them, so the mark follows the light's own field whenever the scene asks.
    SceneLightDescription* Description() const override
    {
        m_description.bakedIntoLandscape = bakedLandscapeLight != 0;
        return &m_description;
    }
    bool HasCorona() const override { return coronaEnabled != 0; }
    // The corona is a lens flare made from the corona settings on first use; false when they
    // make none (no texture, or a size too small to draw).
    bool DrawCorona(const Vec3& at, float strength) override;
    void DropCorona() override;

    std::int32_t lightType = kPointLight;
    float direction[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localPosition;
    float range = 25.0f;
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Waveform diffuseIntensity = Waveform::WaveformConstant(0.5f);
    float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float falloff = 1.0f;
    std::uint8_t projectorEnabled = 0;
    std::int32_t projectorTexture = 0;
    Waveform projectorYaw = Waveform::WaveformConstant(0.0f);
    Waveform projectorPitch = Waveform::WaveformConstant(0.0f);
    Waveform projectorRoll = Waveform::WaveformConstant(0.0f);
    std::uint8_t coronaEnabled = 0;
    std::int32_t coronaTexture = 0;
    float coronaSize = 0.4f;
    float coronaOpacity = 0.2f;
    float coronaFadeSpeed = 3.0f;
    std::uint8_t coronaOcclusion = 1;
    float coronaOcclusionSize = 0.06f;
    std::uint8_t keyLight = 0;
    std::uint8_t shadowCaster = 0;
    std::uint8_t allowBakedShadows = 1;
    std::uint8_t bakedLandscapeLight = 0;
    std::uint8_t onlyInfluenceParent = 0;
    std::uint8_t neverInfluenceParent = 0;
    std::uint8_t globalLight = 0;
    std::uint8_t drivenByDayCycle = 0;
    std::int32_t lodClass = 3;
    SceneLensFlare* corona = nullptr;
    Position worldPosition;
    float intensityScale = 1.0f;
    platform::d9::D3DLIGHT9 renderLight{};
    DID loadedProjectorId = InvalidDID;
    SceneObject* sceneEntry = nullptr;
    float lodDistance = 140.0f;

private:
    void LoadLODDistance();
    void RefreshSceneEntry();
    std::int32_t m_references = 1;
    RenderTexture* m_projector = nullptr;
    mutable LightSourceDescription m_description{*this};
    mutable Position m_placed;
};
