/*
 * Turns particle effect objects from the database into fork descriptions, one per id. Preparing an
 * effect parses its block into an emitter record, which the services keep under the effect's
 * address, and wraps its textures in objects that own them. The source's Find then loads an
 * effect, has it prepared, picks up that record and builds a description that holds the effect and
 * shares the record. Descriptions stay in the source's table until Clear, so later requests for
 * the same id get the same object.
 */
#include "engine/client/render/particle/fork/EffectForkDescriptions.h"

#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DBAccess.h"

namespace {

// The render texture made for one of an effect's texture dependencies; the effect's table
// holds it, so the texture lives as long as the effect stays prepared.
class EffectRenderTexture final : public ParticleEffectTexture {
public:
    // Takes over the caller's reference without adding one; the destructor gives it back. Copying
    // is deleted because a second owner would release the same reference twice.
    explicit EffectRenderTexture(RenderTexture* texture) : m_texture(texture) {}
    ~EffectRenderTexture() override { m_texture->Release(); }
    EffectRenderTexture(const EffectRenderTexture&) = delete;
    EffectRenderTexture& operator=(const EffectRenderTexture&) = delete;

    RenderTexture* Texture() const { return m_texture; }

private:
    RenderTexture* m_texture;
};

} // namespace

bool CoreParticleEffectServices::PrepareEffectBlock(ParticleEffectData& effect)
{
    auto data = std::make_shared<PEmitterDescData>();
    std::string error;
    if (!PEmitterDescData::Read(effect.bytes.GetData(), effect.bytes.GetLength(), *data, error)) {
        ++blocksRefused;
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Particle effect 0x%08X: %s\n", effect.GetDID(),
                         error.c_str());
        return false;
    }
    // The key is the effect's address, so the entry has to be erased before that memory can belong
    // to another effect. A refused block never gets here and leaves the table as it was.
    m_records[&effect] = std::move(data);
    ++blocksRead;
    return true;
}

void CoreParticleEffectServices::ReleaseEmitterRenderObjects(ParticleEffectData& effect)
{
    // Drops only the table's share of the record; a description already built from it keeps the
    // data alive through its own shared pointer.
    m_records.erase(&effect);
}

std::shared_ptr<ParticleEffectTexture> CoreParticleEffectServices::MakeEffectTexture(DID texture)
{
    Surface* surface = GetDBObjectAs<Surface>(texture);
    if (surface == nullptr) {
        ++texturesMissing;
        return nullptr;
    }
    // The surface becomes a device texture in the format the device uses for it, converted on
    // the way when the device does not take the surface's own format.
    TextureFromSurfaceRequest request;
    request.surface = surface;
    const HRESULT made = CreateTextureFromSurface(request);
    // The surface is needed only while the texture is made, so its reference goes back before the
    // result is checked, which covers success and failure alike.
    surface->Release();
    // A success code with no texture counts as a failure too, so the wrapper never holds null.
    if (FAILED(made) || request.texture == nullptr) {
        ++texturesMissing;
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "Particle effect texture 0x%08X: no device texture could be made\n", texture);
        return nullptr;
    }
    ++texturesMade;
    return std::make_shared<EffectRenderTexture>(request.texture);
}

std::shared_ptr<PEmitterDescData> CoreParticleEffectServices::FindEmitterData(const ParticleEffectData& effect) const
{
    const auto found = m_records.find(&effect);
    return found != m_records.end() ? found->second : nullptr;
}

// The effect must not be null, as its bounds are read at once. The box is laid out as minimum x,
// y, z and then maximum x, y, z. The reference added here is the description's own, apart from the
// caller's.
EffectForkDescription::EffectForkDescription(ParticleEffectData* effect, std::shared_ptr<PEmitterDescData> data)
    : m_effect(effect), m_data(std::move(data)), m_box{effect->boundsMin.x, effect->boundsMin.y, effect->boundsMin.z,
                                                       effect->boundsMax.x, effect->boundsMax.y, effect->boundsMax.z}
{
    m_effect->AddRef();
}

EffectForkDescription::~EffectForkDescription()
{
    m_effect->Release();
}

void EffectForkDescription::Release()
{
    if (--m_references == 0) delete this;
}

std::uint32_t EffectForkDescription::GetDid() const
{
    return m_effect->GetDID();
}

bool EffectForkDescription::IsLooping() const
{
    return m_effect->flag;
}

float EffectForkDescription::GetDuration() const
{
    return static_cast<float>(m_effect->timeValue);
}

std::uint32_t EffectForkDescription::GetFlags() const
{
    return m_data != nullptr ? m_data->head.flags : 0;
}

const float* EffectForkDescription::GetMatrix() const
{
    // Points into the effect itself, so it is valid only while this description, or another
    // holder, keeps the effect alive.
    return m_effect->settings.matrix.data();
}

RenderTexture* EffectForkDescription::LookupEffectTexture(const RefString& name)
{
    const auto* node = m_effect->GetTextures().FindNode(name);
    if (node == nullptr) return nullptr;
    // The table stores the base type, so an entry of another kind gives null here, just as an
    // unknown name does. The texture returned is borrowed: no reference is added for the caller.
    const auto* texture = dynamic_cast<const EffectRenderTexture*>(node->value.get());
    return texture != nullptr ? texture->Texture() : nullptr;
}

EffectForkDescriptionSource::~EffectForkDescriptionSource()
{
    Clear();
}

void EffectForkDescriptionSource::Clear()
{
    // Gives back the table's reference only; a description still held elsewhere lives on until its
    // last holder releases it.
    for (auto& [did, description] : m_descriptions)
        description->Release();
    m_descriptions.clear();
}

ForkDescription* EffectForkDescriptionSource::Find(std::uint32_t did)
{
    if (const auto kept = m_descriptions.find(did); kept != m_descriptions.end()) {
        kept->second->AddRef();
        ++found;
        return kept->second;
    }
    DBObject* object = GetDBObject(did, ParticleEffectData::kDataType);
    auto* effect = dynamic_cast<ParticleEffectData*>(object);
    // The cast also yields null for an object of another type, which still carries a reference
    // that must be returned.
    if (effect == nullptr) {
        if (object != nullptr) object->Release();
        ++missing;
        return nullptr;
    }
    // An effect without dependencies answers false the first time and is prepared all the
    // same; what matters here is the core's record.
    effect->Prepare();
    std::shared_ptr<PEmitterDescData> data = m_services.FindEmitterData(*effect);
    // Both checks are needed, since the record comes from this source's services and not from the
    // effect. Failures are not remembered, so the next request for the id tries again.
    if (!effect->IsPrepared() || data == nullptr) {
        effect->Release();
        ++missing;
        return nullptr;
    }
    auto* description = new EffectForkDescription(effect, std::move(data));
    // The description took its own reference in its constructor, so the one from the database
    // lookup can go now; released any earlier, it could have been the last.
    effect->Release();
    m_descriptions[did] = description;
    // A new description starts with one reference, which the table keeps; this makes it two, the
    // second being the caller's to release.
    description->AddRef();
    ++found;
    return description;
}

CoreParticleEffectServices& GetCoreParticleEffectServices()
{
    static CoreParticleEffectServices services;
    return services;
}

EffectForkDescriptionSource& GetEffectForkDescriptionSource()
{
    // Fetching the services here finishes their construction first, so at exit they are destroyed
    // after the source, whose destructor still clears its table.
    static EffectForkDescriptionSource source(GetCoreParticleEffectServices());
    return source;
}

void InstallEffectForkDescriptions()
{
    SetParticleEffectServices(&GetCoreParticleEffectServices());
    SetForkDescriptionSource(&GetEffectForkDescriptionSource());
}

void RemoveEffectForkDescriptions()
{
    // Clearing comes first, while the services are still installed. Each pointer is then reset
    // only if it is still this program's own, so a replacement set by someone else stays in place.
    GetEffectForkDescriptionSource().Clear();
    if (GetForkDescriptionSource() == &GetEffectForkDescriptionSource()) SetForkDescriptionSource(nullptr);
    if (GetParticleEffectServices() == &GetCoreParticleEffectServices()) SetParticleEffectServices(nullptr);
}
