/*
 * Loads and stores particle effects and ties a loaded effect to the resources it names. Serialize
 * fills the blob, the settings and the dependencies; Prepare then hands the block to the installed
 * services and passes each dependency id to ResolveDependency, which sorts it by data type into
 * the nested effects, the held object or the textures. ReleaseRuntime drops what preparing made,
 * and Reset goes on to empty the stored data. The services pointer is shared by all effects and
 * fetched anew at each use, so it has to be set before Prepare and still be set when a prepared
 * effect is released.
 */
#include "engine/shared/script/run/ParticleEffectData.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

ParticleEffectServices* g_services = nullptr;

constexpr std::uint32_t kMatrixBytes = 16 * sizeof(float);
// The fewest bytes a stored property value can take, against which a legacy count is checked.
constexpr std::uint32_t kMinLegacyValueBytes = 4;

std::array<float, 16> Identity()
{
    std::array<float, 16> m{};
    // Steps along the diagonal of the 4 by 4 matrix: indices 0, 5, 10 and 15.
    for (std::size_t i = 0; i < 4; ++i)
        m[i * 5] = 1.0f;
    return m;
}

bool String(Archive& archive, RefString& value)
{
    return archive.SerializeString(value) != nullptr && !archive.IsInError();
}

// The version an archive's context gives a record: "NDCF", then the old readers' key 0, then 3.
std::uint32_t RecordVersion(const Archive& archive)
{
    std::uint32_t version = archive.QueryContext(ParticleEffectDataRecord::kVersionTag);
    if (version == 0) version = archive.QueryContext(0);
    return version == 0 ? ParticleEffectDataRecord::kVersion : version;
}

void SkipLegacyValues(Archive& archive)
{
    std::uint32_t count = 0;
    if (archive.SerializeUInt32(count) == nullptr || archive.IsInError()) return;
    // Stops an impossible count before the loop starts: with 40 bytes left, a count above 10 is
    // refused.
    if (count > archive.GetBytesLeft() / kMinLegacyValueBytes) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        PropertyValue dropped;
        // A value that fails without marking the archive is turned into an archive error, which
        // also ends the loop.
        if (!dropped.Serialize(archive) && !archive.IsInError()) archive.SetError(E_FAIL);
    }
}

void SerializeMatrix(Archive& archive, std::array<float, 16>& matrix)
{
    // One path serves both directions: writing sends 64, reading overwrites it with the stored
    // length, which is then checked.
    std::uint32_t length = kMatrixBytes;
    if (archive.SerializeUInt32(length) == nullptr || archive.IsInError()) return;
    // A transform of any other size is not a transform.
    if (length != kMatrixBytes) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint8_t* bytes = archive.GetBytes(kMatrixBytes);
    if (bytes == nullptr) return;
    if (archive.IsWriting())
        std::memcpy(bytes, matrix.data(), kMatrixBytes);
    else
        std::memcpy(matrix.data(), bytes, kMatrixBytes);
}

bool FiniteBound(Archive& archive, Vec3& v)
{
    v.Serialize(archive);
    return !archive.IsInError();
}

} // namespace

ParticleEffectDataRecord::ParticleEffectDataRecord() : matrix(Identity()) {}

void ParticleEffectDataRecord::Serialize(Archive& archive)
{
    std::uint32_t version = kVersion;
    if (archive.IsWriting()) {
        if (!archive.DeclareVersion(kVersionTag, kVersion)) return;
    } else {
        version = RecordVersion(archive);
    }
    if (!String(archive, name)) return;
    if (archive.IsReading()) texts.Clear();
    SerializePrimeIndexedMap(
        archive, texts, [](Archive& a, TextMap::NodeType& node) { a.SerializeString(node.key); },
        [](Archive& a, TextMap::NodeType& node) { return a.SerializeString(node.value) != nullptr; }, 2);
    if (archive.IsInError()) return;
    // Version 1 holds the name, the texts and a dropped value list, version 2 adds the matrix, and
    // version 3 replaces the list with properties. The steps follow the stored order, so they
    // cannot be rearranged.
    if (version >= 3)
        properties.Serialize(archive);
    else if (archive.IsReading())
        SkipLegacyValues(archive);
    if (archive.IsInError()) return;
    // A version 1 record leaves the matrix as it was, which is the identity after construction or
    // Reset.
    if (version >= 2) SerializeMatrix(archive, matrix);
}

void SetParticleEffectServices(ParticleEffectServices* services)
{
    g_services = services;
}

ParticleEffectServices* GetParticleEffectServices()
{
    return g_services;
}

ParticleEffectData::ParticleEffectData(DID did) noexcept : DBScriptBlob(did) {}

ParticleEffectData::~ParticleEffectData()
{
    ReleaseRuntime();
    ReleaseHeld();
}

void ParticleEffectData::ReleaseHeld()
{
    if (m_held != nullptr) m_held->Release();
    m_held = nullptr;
}

void ParticleEffectData::Reset()
{
    // Comes before the base class is emptied, so the services still see the effect as it was
    // prepared.
    ReleaseRuntime();
    ReleaseHeld();
    DBScriptBlob::Reset();
    // ReleaseRuntime leaves this flag set. Were it kept here, Prepare would answer true for newly
    // read data without handing over its block.
    m_prepared = false;
    dependencies.Clear();
    timeValue = 0.0;
    boundsMin = Vec3{};
    boundsMax = Vec3{};
    settings = ParticleEffectDataRecord();
}

void ParticleEffectData::Serialize(Archive& archive)
{
    const std::uint32_t version = archive.QueryContext(kVersionTag);
    // Checked before the blob's part goes out, so a refused write leaves nothing of this object in
    // the archive.
    if (archive.IsWriting() && version < 3) {
        archive.SetError(E_FAIL);
        return;
    }
    DBScriptBlob::Serialize(archive);
    if (archive.IsInError()) return;
    // A blob stored on its own carries no tables.
    if (archive.IsReading() && archive.GetBytesLeft() == 0) return;
    settings.Serialize(archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) dependencies.Clear();
    SerializeHashMapPrimeIndexed(
        archive, dependencies, [](Archive& a, Dependencies::NodeType& node) { return String(a, node.value); }, 1);
    // An older archive ends here; the time value and the bounds keep what they held.
    if (archive.IsInError() || version < 3) return;
    std::uint8_t* time = archive.GetBytes(sizeof(double));
    if (time == nullptr) return;
    if (archive.IsWriting())
        std::memcpy(time, &timeValue, sizeof(double));
    else
        std::memcpy(&timeValue, time, sizeof(double));
    (void)(FiniteBound(archive, boundsMin) && FiniteBound(archive, boundsMax));
}

bool ParticleEffectData::Prepare()
{
    // After ReleaseRuntime the pointer is null and the flag alone gives this answer. A block that
    // was missing or refused sets neither, so a later call tries again.
    if (m_prepared || m_preparedData != nullptr) return true;
    const std::uint8_t* block = bytes.GetData();
    if (block == nullptr || bytes.GetLength() == 0) return false;
    ParticleEffectServices* services = GetParticleEffectServices();
    if (services == nullptr || !services->PrepareEffectBlock(*this)) return false;
    m_preparedData = block;
    // Set before the dependencies, so effects that name each other end the recursion here.
    m_prepared = true;
    if (dependencies.IsEmpty()) return false;
    bool all = true;
    for (auto it = dependencies.Begin(); it != dependencies.End(); ++it)
        if (!ResolveDependency(static_cast<DID>(it.GetNode()->key))) all = false;
    return all;
}

bool ParticleEffectData::ResolveDependency(DID did)
{
    // Null when the id is not in the table. Nested effects and textures then fail, as they are
    // stored under the entry's name; the held object needs no name.
    const Dependencies::NodeType* entry = dependencies.FindNode(static_cast<std::uint32_t>(did));
    switch (DataTypeRegistry::GetTypeOfDID(did)) {
    case kDataType: {
        ParticleEffectData* nested = GetDBObjectAs<ParticleEffectData>(did);
        if (nested == nullptr) return false;
        if (!nested->Prepare() || entry == nullptr) {
            nested->Release();
            return false;
        }
        // The table holds no reference: the nested effect lives as long as its database object.
        if (!m_nested.Contains(entry->value)) m_nested.Insert(entry->value, nested);
        nested->Release();
        return true;
    }
    case kHeldObjectType: {
        DBObject* held = GetDBObject(did, kHeldObjectType);
        // Exactly one reference is kept: a different object replaces the old one, and the same
        // object gives back the reference just taken. A failed lookup drops the old object, and
        // the case still answers true.
        if (held != m_held) {
            ReleaseHeld();
            m_held = held;
        } else if (held != nullptr) {
            held->Release();
        }
        return true;
    }
    case kTextureType: {
        ParticleEffectServices* services = GetParticleEffectServices();
        if (services == nullptr) return false;
        std::shared_ptr<ParticleEffectTexture> texture = services->MakeEffectTexture(did);
        if (texture == nullptr || entry == nullptr) return false;
        // The first texture under a name stays; a second one is let go when the local pointer
        // ends.
        if (!m_textures.Contains(entry->value)) m_textures.Insert(entry->value, std::move(texture));
        return true;
    }
    default: return false;
    }
}

void ParticleEffectData::ReleaseRuntime()
{
    // The pointer is set only once the services accepted the block, so an effect that was never
    // prepared makes no release call.
    if (m_preparedData != nullptr) {
        if (ParticleEffectServices* services = GetParticleEffectServices())
            services->ReleaseEmitterRenderObjects(*this);
        m_preparedData = nullptr;
    }
    // Clearing the nested table releases no references, since it holds plain pointers; clearing
    // the textures drops the effect's share of each.
    m_nested.Clear();
    m_textures.Clear();
}

bool RegisterParticleEffectDataType()
{
    DBTypeCache* cache = new DBTypeCache(&ParticleEffectData::Create, ParticleEffectData::kDataType);
    if (RegisterTypeCache(cache)) return true;
    delete cache;
    return false;
}
