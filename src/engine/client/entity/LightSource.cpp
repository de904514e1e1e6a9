/*
 * Feeds a dynamic light from data and turns it into numbers the scene and the render device can
 * use. A class description, built once, ties named fields to the members of each light; values
 * applied through it are followed by a reload of the projector texture and a requeue of the
 * light's scene entry. Per frame, the scene-side description asks its owner to recompute the
 * device record for the camera's cell and then copies that record out. The LOD distance comes from
 * an installed source, which must be in place before lights are constructed. Projector texture and
 * corona are owned by the light and freed with it.
 */
#include "engine/client/entity/LightSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/math/Color.h"
#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/flare/SceneLensFlarePort.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumFieldText.h"

using platform::d9::D3DLIGHT9;

namespace {

// Used both by the text reader and as the template argument of the node writer, so that "LODClass"
// is read and written by the same enumeration.
constexpr std::uint32_t kLODClassEnum = 127;
constexpr std::uint32_t kTextureDidMap = 15;
constexpr std::uint32_t kProjectorTextureKey = 56;
constexpr std::uint32_t kCoronaTextureKey = 102;

// Null until a source is installed; lights then keep the default distance of their member.
LightLODDistanceSource g_lodDistance = nullptr;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Fills all 16 bytes of the field, since a vector is transferred as a 16-byte value: the node's
// (1, 2, 3) is stored as (1, 2, 3, 0). When the node cannot be read, the value keeps what it had.
bool ReadVectorField(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    Vec3 v;
    if (!ReadVec3Node(node, v)) return false;
    const float four[4] = {v.x, v.y, v.z, 0.0f};
    std::memcpy(value, four, sizeof four);
    return true;
}

// Writes the first three components only; the fourth is padding and is lost in the text, where the
// reader puts 0 back.
bool WriteVectorField(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    float four[4];
    std::memcpy(four, value, sizeof four);
    return WriteVec3Node(node, Vec3(four[0], four[1], four[2]));
}

enum class Kind { Enum, DataId, Bool, Float, Vector, Colour, Waveform };

// One line of the field table. A propertyId of 0 means that the field has no property bound to it
// and is reached by its name only, as "Direction" is; propertyType then goes unused.
struct FieldRow {
    const char* name;
    Kind kind;
    std::uint32_t kindCode;
    std::uint32_t propertyId;
    std::uint32_t propertyType;
};

// Adds a field to the description and picks its accessors by kind; null when the description gives
// no field. The accessors must fit the member's storage: four bytes for enums and data ids, one
// byte for flags, 16 bytes for vectors and colours. Where the member itself is bound is left to
// AddField.
ReflectedField* NewField(ReflectedClass& d, const FieldRow& row)
{
    ReflectedField* field = d.NewField();
    if (field == nullptr) return nullptr;
    const RefString name(row.name);
    switch (row.kind) {
    case Kind::Enum:
        field->SetAccessors(&TransferFieldInt32, &SerializeElement32);
        field->SetNamedAccessors(name, &SetFieldInt32, &GetFieldInt32, &ReadLODClassEnum,
                                 &WriteEnumNodeField<kLODClassEnum>);
        break;
    case Kind::DataId:
        field->SetAccessors(&TransferFieldInt32, &SerializeElement32);
        // Data ids share the integer accessors but have no node writer.
        field->SetNamedAccessors(name, &SetFieldInt32, &GetFieldInt32, &ReadInt32Node, nullptr);
        break;
    case Kind::Bool:
        field->SetAccessors(&TransferFieldByte, &SerializeElementBool);
        field->SetNamedAccessors(name, &SetFieldByte, &GetFieldByte, &ReadBoolNode, &WriteBoolNodeField);
        break;
    case Kind::Float:
        field->SetAccessors(&TransferFieldFloat, &SerializeElement32);
        field->SetNamedAccessors(name, &SetFieldFloat, &GetFieldFloat, &ReadFloatNode, &WriteFloatNodeField);
        break;
    case Kind::Vector:
        field->SetAccessors(&TransferFieldValue16, &SerializeElement128);
        field->SetNamedAccessors(name, &SetFieldValue16, &GetFieldValue16, &ReadVectorField, &WriteVectorField);
        break;
    case Kind::Colour:
        field->SetAccessors(&TransferFieldValue16, &SerializeElement128);
        field->SetNamedAccessors(name, &SetFieldValue16, &GetFieldValue16, &ReadColorNodeField, &WriteColorNodeField);
        break;
    case Kind::Waveform:
        field->SetAccessors(&TransferFieldWaveform, &SerializeElementWaveform);
        field->SetNamedAccessors(name, &SetFieldWaveform, &GetFieldWaveform, &ReadWaveformNode, &WriteWaveformNode);
        break;
    }
    field->SetMemberKind(row.kindCode);
    // The unchecked flag is set on every field; the bound flag joins it only for a field with a
    // property id.
    std::uint32_t flags = PropertyValidator::kFlagUnchecked;
    if (row.propertyId != 0) {
        field->SetId(row.propertyId);
        field->SetAuxValue(row.propertyType);
        flags |= PropertyValidator::kFlagBound;
    }
    field->SetFlags(flags);
    return field;
}

// Creates the field and ties it to the member. A null setter makes S std::nullptr_t, so no setter
// is bound. Local is the value type handed to the setter and counts only when there is one: the
// integer type given for the waveform rows has no effect.
template <class Local, class M, class S>
void AddField(ReflectedClass& d, M LightSource::*member, S setter, const FieldRow& row)
{
    ReflectedField* field = NewField(d, row);
    if (field == nullptr) return;
    BindMemberAddress(*field, member);
    if constexpr (!std::is_same_v<S, std::nullptr_t>) BindSetter<Local>(*field, setter, 0);
}

// The 27 fields in the description's order ("CoronaFadeSpeed" before size and opacity).
void DescribeLightSource(ReflectedClass& d)
{
    using L = LightSource;
    using K = Kind;
    using I = std::int32_t;
    using B = std::uint8_t;
    using F = float;
    using W = ReflectValue16;
    d.SetName(RefString("LightSource"));
    AddField<W>(d, &L::direction, &L::SetDirection, {"Direction", K::Vector, 12, 0, 0});
    AddField<F>(d, &L::range, nullptr, {"Range", K::Float, 10, 1022, 9});
    AddField<W>(d, &L::diffuse, &L::SetDiffuse, {"Diffuse", K::Colour, 13, 1021, 16});
    AddField<I>(d, &L::diffuseIntensity, nullptr, {"DiffuseIntensity", K::Waveform, 16, 1264, 3});
    AddField<W>(d, &L::specular, &L::SetSpecular, {"Specular", K::Colour, 13, 1263, 16});
    AddField<F>(d, &L::falloff, nullptr, {"Falloff", K::Float, 10, 245, 9});
    AddField<B>(d, &L::projectorEnabled, nullptr, {"ProjectorEnabled", K::Bool, 3, 1648, 21});
    AddField<I>(d, &L::projectorTexture, nullptr, {"ProjectorTexture", K::DataId, 2, 551, 20});
    AddField<I>(d, &L::projectorYaw, nullptr, {"ProjectorYaw", K::Waveform, 16, 868, 3});
    AddField<I>(d, &L::projectorPitch, nullptr, {"ProjectorPitch", K::Waveform, 16, 710, 3});
    AddField<I>(d, &L::projectorRoll, nullptr, {"ProjectorRoll", K::Waveform, 16, 1715, 3});
    AddField<B>(d, &L::coronaEnabled, nullptr, {"CoronaEnabled", K::Bool, 3, 1108, 21});
    AddField<I>(d, &L::coronaTexture, nullptr, {"CoronaTexture", K::DataId, 2, 1020, 20});
    AddField<F>(d, &L::coronaFadeSpeed, nullptr, {"CoronaFadeSpeed", K::Float, 10, 150, 9});
    AddField<F>(d, &L::coronaSize, nullptr, {"CoronaSize", K::Float, 10, 632, 9});
    AddField<F>(d, &L::coronaOpacity, nullptr, {"CoronaOpacity", K::Float, 10, 331, 9});
    AddField<B>(d, &L::coronaOcclusion, nullptr, {"CoronaOcclusion", K::Bool, 3, 550, 21});
    AddField<F>(d, &L::coronaOcclusionSize, nullptr, {"CoronaOcclusionSize", K::Float, 10, 2101, 9});
    AddField<B>(d, &L::keyLight, nullptr, {"KeyLight", K::Bool, 3, 1109, 21});
    AddField<B>(d, &L::shadowCaster, nullptr, {"ShadowCaster", K::Bool, 3, 797, 21});
    AddField<B>(d, &L::allowBakedShadows, nullptr, {"AllowBakedShadows", K::Bool, 3, 149, 21});
    AddField<B>(d, &L::bakedLandscapeLight, nullptr, {"BakedLandscapeLight", K::Bool, 3, 1993, 21});
    AddField<B>(d, &L::onlyInfluenceParent, nullptr, {"OnlyInfluenceParent", K::Bool, 3, 2084, 21});
    AddField<B>(d, &L::neverInfluenceParent, nullptr, {"NeverInfluenceParent", K::Bool, 3, 2083, 21});
    AddField<B>(d, &L::globalLight, nullptr, {"GlobalLight", K::Bool, 3, 2122, 21});
    AddField<B>(d, &L::drivenByDayCycle, nullptr, {"DrivenByDayCycle", K::Bool, 3, 1799, 21});
    // Bound to its setter because a new class must also fetch a new distance; writing the member
    // directly would leave lodDistance at the old class's value.
    AddField<I>(d, &L::lodClass, &L::SetLODClass, {"LODClass", K::Enum, 1, 476, 8});
    d.Finalize();
}

} // namespace

// Goes through a local number, so a failed read leaves the field as it was.
bool ReadLODClassEnum(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    std::uint32_t number = 0;
    if (!ReadEnumFieldText(kLODClassEnum, node, number)) return false;
    std::memcpy(value, &number, sizeof number);
    return true;
}

// Lights that already exist are not refreshed: a light asks the source when it is constructed and
// when its LOD class changes.
void SetLightLODDistanceSource(LightLODDistanceSource source)
{
    g_lodDistance = source;
}
bool HasLightLODDistanceSource() noexcept { return g_lodDistance != nullptr; }

// All lights share this one description. The static initialiser runs once, even when several
// threads arrive first together, and the storage lives as long as the process.
const ReflectedClass* GetLightSourceDescription()
{
    static ReflectedClass* description = []() {
        static ReflectedClass storage;
        DescribeLightSource(storage);
        return &storage;
    }();
    return description;
}

// The texture ids start from the mapped defaults instead of the members' 0, but the projector
// texture itself is not loaded until UpdateProjectorTexture runs. The distance is loaded directly
// because SetLODClass would return early for the class the light already has.
LightSource::LightSource()
{
    Bind(this, GetLightSourceDescription());
    DID did = InvalidDID;
    projectorTexture = static_cast<std::int32_t>(LookupMappedDID(did, kProjectorTextureKey, kTextureDidMap));
    did = InvalidDID;
    coronaTexture = static_cast<std::int32_t>(LookupMappedDID(did, kCoronaTextureKey, kTextureDidMap));
    LoadLODDistance();
}

// Copies 12 of the 16 bytes, so the fourth component stays 0. The vector is stored as given,
// without normalising it.
void LightSource::SetDirection(const ReflectValue16& value)
{
    std::memcpy(direction, value.bytes, sizeof(float) * 3);
}

void LightSource::SetDiffuse(const ReflectValue16& value)
{
    std::memcpy(diffuse, value.bytes, sizeof diffuse);
}

void LightSource::SetSpecular(const ReflectValue16& value)
{
    std::memcpy(specular, value.bytes, sizeof specular);
}

// The class must be stored before the distance is loaded, as LoadLODDistance looks it up by the
// member.
void LightSource::SetLODClass(std::int32_t value)
{
    if (value == lodClass) return;
    lodClass = value;
    LoadLODDistance();
}

// The source writes to a local, so a failed lookup cannot disturb the current distance, whatever
// it left there.
void LightSource::LoadLODDistance()
{
    float distance = 0.0f;
    if (g_lodDistance != nullptr && g_lodDistance(static_cast<std::uint32_t>(lodClass), distance))
        lodDistance = distance;
}

// The curve's value at the time, scaled and then clamped: a curve value of 0.5 gives 0.5 at scale
// 1 and 1 at scale 3.
float LightSource::GetIntensity(double time)
{
    return Clamp01(diffuseIntensity.Evaluate(0.0f, time) * intensityScale);
}

// Distance counts only for point lights, with the same curve as the attenuation in the render
// record. With range 25, falloff 1 and distance 25 the factor is 1 / (625 * 10 / 625 + 1) = 1/11,
// so a light does not reach zero at its range; an intensity of 0.5 becomes about 0.045.
float LightSource::GetAttenuatedIntensity(float distance, double time)
{
    float factor = 1.0f;
    if (lightType == kPointLight) {
        // The same floor as the render record: a range of 0 must not divide by zero.
        const float r = range > kMinimumRange ? range : kMinimumRange;
        factor = 1.0f / (distance * distance * (10.0f / (r * r)) * falloff + 1.0f);
    }
    // A negative falloff from data would make the factor negative or above 1.
    return Clamp01(factor * GetIntensity(time));
}

// A global light keeps its full range. Others lose up to 15 percent, in proportion to a falloff
// capped at 1: range 25 gives 21.25 at falloff 1 or more, and 23.125 at falloff 0.5.
float LightSource::GetEffectiveRange() const
{
    const float a = globalLight != 0 ? 1.0f : 0.85f;
    const float b = std::min(falloff, 1.0f);
    return range - range * (1.0f - a) * b;
}

// Ranks a light for a viewer by weighing nearness and brightness; lights that are not point lights
// get the top score. It uses the curve's maximum rather than its present value, so the score does
// not move with time. Range 25, distance 10, falloff 1, white, scale 1 and a maximum of 0.5 give s
// = t = 0.6 and a = 0.5, hence 0.3 + 0.12 + 0.15 = 0.57.
float LightSource::GetImportance(float distance) const
{
    if (lightType != kPointLight) return 1.0f;
    const float m = std::max({diffuse[0], diffuse[1], diffuse[2]});
    float w = 1.0f;
    // A curve that reports no maximum counts as 1, whatever the call left in w.
    if (!diffuseIntensity.GetMaxValue(w)) w = 1.0f;
    const float a = intensityScale * m * w;
    const float r = range < 0.01f ? 0.01f : range;
    // Beyond the range t turns negative and pulls the score down: at twice the range it is -1 and
    // takes off 0.2, while s is 0.
    const float t = (r - distance) / r;
    const float s = distance < r ? std::max(t, 1.0f - falloff) : 0.0f;
    return Clamp01(0.5f * s + 0.2f * t + 0.3f * a);
}

// Rebuilds the whole record in renderLight, relative to the reference cell. The direction is
// swapped for the device's axes, so (0, 0, -1) becomes (0, -1, 0).
void LightSource::ComputeRenderLight(const CellLocation& reference, double time)
{
    const float r = range > kMinimumRange ? range : kMinimumRange;
    const bool point = lightType == kPointLight;
    D3DLIGHT9& l = renderLight;
    l.Type = point ? platform::d9::D3DLIGHT_POINT : platform::d9::D3DLIGHT_DIRECTIONAL;
    const float intensity = GetIntensity(time);
    l.Diffuse = {diffuse[0] * intensity, diffuse[1] * intensity, diffuse[2] * intensity, diffuse[3]};
    // Specular follows the scale alone: neither the intensity curve nor the clamp applies to it.
    l.Specular = {specular[0] * intensityScale, specular[1] * intensityScale, specular[2] * intensityScale,
                  specular[3]};
    l.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 position;
    if (point) {
        // Moves the light into the reference's frame: the displacement between the blocks plus the
        // light's own offset, less the reference's. On one axis, a displacement of 100 with
        // offsets 5 and 20 gives 85, to which the local position is added.
        const Vec3 offset =
            reference.BlockDisplacement(worldPosition) + worldPosition.GetOffset() - reference.GetOffset();
        position = localPosition + offset;
    }
    l.Position = {position.x, position.z, position.y};
    l.Direction = {direction[0], direction[2], direction[1]};
    l.Range = r;
    l.Falloff = 0.0f;
    l.Attenuation0 = 1.0f;
    l.Attenuation1 = 0.0f;
    // Range 25 and falloff 1 give 10 / 625 = 0.016, which with the constant term of 1 is the
    // formula of GetAttenuatedIntensity.
    l.Attenuation2 = 10.0f / (r * r) * falloff;
    l.Theta = 0.0f;
    l.Phi = 0.0f;
}

LightSource::~LightSource()
{
    if (m_projector != nullptr) m_projector->Release();
    DropCorona();
}

// The flare is built on the first call and kept. Texture, size, fade speed and occlusion are read
// only then, so a change to them shows after DropCorona; colour and opacity are read on each draw.
// If the settings are refused, the half-made flare is freed, corona stays null and the next call
// tries again.
bool LightSource::DrawCorona(const Vec3& at, float strength)
{
    if (corona == nullptr) {
        auto made = std::make_unique<SceneLensFlare>();
        LensFlareElement element;
        element.position = 0.0f;
        element.textureId = static_cast<DID>(coronaTexture);
        element.size = coronaSize;
        if (!made->effect.SetParameters(1.0f, coronaFadeSpeed, coronaOcclusion != 0, coronaOcclusionSize) ||
            !made->effect.AddElement(element))
            return false;
        corona = made.release();
    }
    corona->effect.Render(corona->port, at, {diffuse[0], diffuse[1], diffuse[2], coronaOpacity * strength}, false);
    return true;
}

// Clearing the pointer is what lets the next DrawCorona build a new flare.
void LightSource::DropCorona()
{
    delete corona;
    corona = nullptr;
}

// Keeps the loaded texture when its id is still the wanted one; otherwise releases the old one
// before loading. After a failed load the pointer is null, so the next call tries again even
// though the id has not changed.
void LightSource::UpdateProjectorTexture()
{
    const DID wanted = static_cast<DID>(projectorTexture);
    if (wanted == InvalidDID) {
        if (m_projector != nullptr) m_projector->Release();
        m_projector = nullptr;
    } else if (m_projector == nullptr || loadedProjectorId != wanted) {
        if (m_projector != nullptr) m_projector->Release();
        m_projector = nullptr;
        // A texture that cannot be loaded leaves the light without one.
        DBObject* object = GetDBObject(wanted, RenderTexture::kDataType);
        m_projector = dynamic_cast<RenderTexture*>(object);
        // An object of another type is of no use here, but its reference is still held and must be
        // given back.
        if (m_projector == nullptr && object != nullptr) object->Release();
    }
    loadedProjectorId = wanted;
}

// The scene entry's deferred refresh re-reads the light; it cannot fail.
void LightSource::RefreshSceneEntry()
{
    // A light outside any scene has no entry to refresh.
    if (sceneEntry != nullptr) sceneEntry->RequeueDeferredUpdate();
}

// The projector texture follows "ProjectorTexture" whenever the values change, so a light read
// from a placement or changed by its properties projects what it names.
bool LightSource::ApplyProperty(const PropertyValue& value)
{
    // The values go in first, as the texture is chosen from the id they may have changed. Both
    // follow-up steps run even when applying reports false.
    const bool applied = PropertyValidator::ApplyProperty(value);
    UpdateProjectorTexture();
    RefreshSceneEntry();
    return applied;
}

bool LightSource::ApplyProperties(const PropertyCollection& values)
{
    const bool applied = PropertyValidator::ApplyProperties(values);
    UpdateProjectorTexture();
    RefreshSceneEntry();
    return applied;
}

// The record must be computed before it is copied, and it is the owner's own renderLight that is
// rewritten. The plain range is the light's value as set, while light.range carries the floored
// one, so a range of 0 gives 0 and 0.0002.
void LightSourceDescription::Update(const SceneCamera& camera, double gameTime)
{
    LightSource& l = m_owner;
    l.ComputeRenderLight(camera.cellLocation, gameTime);
    type = l.lightType == LightSource::kPointLight ? Point : Directional;
    range = l.range;
    castsShadows = l.shadowCaster != 0;
    isKeyLight = l.keyLight != 0;
    castsBakedShadows = l.allowBakedShadows != 0;
    const platform::d9::D3DLIGHT9& r = l.renderLight;
    light.type = static_cast<std::uint32_t>(r.Type);
    light.diffuse = {r.Diffuse.r, r.Diffuse.g, r.Diffuse.b, r.Diffuse.a};
    light.specular = {r.Specular.r, r.Specular.g, r.Specular.b, r.Specular.a};
    light.ambient = {r.Ambient.r, r.Ambient.g, r.Ambient.b, r.Ambient.a};
    light.position = {r.Position.x, r.Position.y, r.Position.z};
    light.direction = {r.Direction.x, r.Direction.y, r.Direction.z};
    light.range = r.Range;
    light.falloff = r.Falloff;
    light.attenuation0 = r.Attenuation0;
    light.attenuation1 = r.Attenuation1;
    light.attenuation2 = r.Attenuation2;
    light.theta = r.Theta;
    light.phi = r.Phi;
}

// The light's own intensity without attenuation, as no distance is given.
float LightSourceDescription::IntensityAt(double time) const
{
    return m_owner.GetIntensity(time);
}
