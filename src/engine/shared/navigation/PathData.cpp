/*
 * Loads path data for a place and picks the variant that suits an entity. A descriptor lists keys,
 * and the index of a key determines the DID of its blob. SelectPathData loads the descriptor
 * through the current source, scores its keys against a probe built from the entity, loads the
 * winning blob on first use and keeps it in the entry. If the place's region is acquired, the blob
 * also goes into that region's kit world. The caller receives its own reference to the blob.
 */
#include "engine/shared/navigation/PathData.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/navigation/IdTables.h"
#include "engine/shared/navigation/NavigationManager.h"
#include "engine/shared/property/DBProperties.h"
#include "platform/base/Result.h"

void PathDataKey::Serialize(Archive& archive)
{
    // This order is the stored format of both descriptor entries and blobs, so a change here
    // affects both.
    SerializeFloatField(archive, radius);
    SerializeFloatField(archive, height);
    archive.SerializeUInt32(id);
    archive.SerializeUInt32(kind);
    archive.SerializeBool(inside);
}

RefString PathDataName(std::uint32_t id)
{
    char text[16];
    // The id is in upper-case hex: 0x1f gives T:1F. The longest name, with eight digits, takes 11
    // bytes with its terminator.
    std::snprintf(text, sizeof(text), "T:%X", id);
    return RefString(text);
}

// ---- PathDataDescriptor ----------------------------------------------------------------------

PathDataDescriptor::~PathDataDescriptor()
{
    // Regions file loaded data under the blob's pointer, so the blobs are taken out of every
    // region before the entries go away.
    if (NavigationManager* manager = NavigationManager::Instance()) {
        for (PathDataEntry& entry : entries)
            if (entry.blob) manager->UnloadPathData(entry.blob.Get(), nullptr);
    }
}

void PathDataDescriptor::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    archive.SerializeUInt32(header[0]);
    archive.SerializeUInt32(header[1]);
    archive.SerializeUInt32(header[2]);
    // header[4] comes before header[3] in the stream. header[3] is present only from context value
    // 2 on; otherwise it keeps the value it had.
    archive.SerializeUInt32(header[4]);
    if (archive.QueryContext(kTagTIBL) >= 2) archive.SerializeUInt32(header[3]);
    archive.DeclareVersion(kTagTVPK, header[0]);
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    // Only reading resizes the array. The product is taken in 64 bits because a large count times
    // the entry size could wrap in 32 bits and pass the check.
    if (archive.IsReading()) {
        // A count the remaining bytes cannot hold would only grow the array for nothing.
        if (static_cast<std::uint64_t>(count) * kEntryBytes > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        entries.resize(count);
    }
    for (PathDataEntry& entry : entries) {
        if (archive.IsInError()) return;
        entry.key.Serialize(archive);
    }
}

void PathDataDescriptor::CollectDependencies(DataIDSet& set)
{
    // The index is part of the blob's id, so the order of the entries must match the stored blobs.
    for (std::uint32_t i = 0; i < entries.size(); ++i) set.Add(ComposeBlobId(*this, i), 8);
}

bool PathDataDescriptor::RefreshBlobs()
{
    // Entries without a blob are skipped; SelectPathData loads those on demand.
    for (PathDataEntry& entry : entries)
        if (entry.blob) entry.blob->Reload();
    return true;
}

// ---- PathDataBlob ----------------------------------------------------------------------------

PathDataBlob::~PathDataBlob()
{
    if (m_kitDatabase != nullptr) m_kitDatabase->Clear();
    platform::navkit::Delete(m_kitDatabase);
}

void PathDataBlob::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(version) == nullptr) return;
    if (archive.IsReading() && version < 1) {
        archive.SetError(E_FAIL);
        return;
    }
    key.Serialize(archive);
    std::uint32_t length = data.GetLength();
    if (archive.SerializeUInt32(length) == nullptr) return;
    if (archive.IsWriting()) {
        // The archive provides room for length bytes and the data is copied in; an empty blob
        // writes just its length.
        if (std::uint8_t* p = archive.GetBytes(length); p != nullptr && length != 0)
            std::memcpy(p, data.GetData(), length);
        return;
    }
    // The length comes from the stream, so it is checked against the remaining bytes before any
    // are taken.
    if (length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    const std::uint8_t* p = archive.GetBytes(length);
    if (p == nullptr) return;
    // The slice refers to the archive's bytes; the clone gives the blob data of its own.
    data = BufferSlice(p, length).Clone();
    // Bytes left plus cursor is the whole archive: 60 left at cursor 940 gives 1000, wherever
    // reading stopped.
    SetSize(archive.GetBytesLeft() + archive.GetCursor());
}

bool PathDataBlob::FinishLoad()
{
    // The old database goes first, so after a failed load m_kitDatabase is null. The new one is
    // stored only once Load has returned 0.
    if (m_kitDatabase != nullptr) {
        m_kitDatabase->Clear();
        platform::navkit::Delete(m_kitDatabase);
        m_kitDatabase = nullptr;
    }
    auto* database = platform::navkit::New<platform::navkit::BlobDatabase>();
    if (database->Load(data.GetData(), data.GetData() != nullptr ? data.GetLength() : -1) != 0) {
        database->Clear();
        platform::navkit::Delete(database);
        return false;
    }
    m_kitDatabase = database;
    return true;
}

// ---- Selection -------------------------------------------------------------------------------

bool MatchPathData(const PathDataKey& entry, const NavProbe& probe, float& score)
{
    // An entry of kind 0 serves any probe, and kinds 1 and 2 also stand in for each other and for
    // probe kind 0. Any other kind needs an exact match.
    if (entry.kind != probe.kind && entry.kind != 0) {
        const bool usable = (entry.kind == 1 || entry.kind == 2) && probe.kind <= 2;
        if (!usable) return false;
    }
    if (entry.inside != probe.inside) return false;
    // The closest radius wins, and a substitute kind costs 500. For a probe of kind 1 and radius
    // 0.5, an entry of kind 1 and radius 0.8 scores -0.3 and beats one of kind 2 and radius 0.5 at
    // -500.
    score = -std::fabs(entry.radius - probe.radius);
    if (entry.kind != probe.kind) score -= 500.0f;
    return true;
}

std::int32_t SelectEntry(const PathDataDescriptor& descriptor, const NavProbe& probe)
{
    // Stays -1 when nothing matches or the list is empty. On equal scores the earlier entry wins,
    // because the comparison is strict.
    std::int32_t best = -1;
    float bestScore = -10000.0f;
    for (std::size_t i = 0; i < descriptor.entries.size(); ++i) {
        float score = 0.0f;
        if (MatchPathData(descriptor.entries[i].key, probe, score) && score > bestScore) {
            best = static_cast<std::int32_t>(i);
            bestScore = score;
        }
    }
    return best;
}

DID ComposeBlobId(const PathDataDescriptor& descriptor, std::uint32_t index)
{
    // The base is looked up once, on the first call. Its top four bits are joined with the index
    // from bit 20 and the descriptor's low 20 bits: index 3 and 0x12345 give 0x00312345 below the
    // type bits. An index above 255 would run into those bits.
    static const DID base = DataTypeRegistry::GetBaseDID(PathDataBlob::kDataType);
    return (base & 0xF0000000u) | (index << 20) | (descriptor.GetDID() & 0xFFFFFu);
}

NavProbe BuildProbe(const NavigationEntity& entity)
{
    NavProbe probe;
    const Position position = entity.GetPosition();
    probe.radius = entity.GetRadius();
    probe.height = entity.GetHeight();
    probe.inside = position.IsLocationValid() && position.cell != CellOutside;
    probe.kind = entity.GetNavClass();
    // An entity without a class counts as kind 1 in instance 0 only; elsewhere it stays 0 and
    // prefers entries of kind 0.
    if (probe.kind == 0 && position.instance == 0) probe.kind = 1;
    return probe;
}

PathDataBlob* SelectPathData(const Position& position, const NavProbe& probe)
{
    PathDataDescriptor* descriptor = NavigationManager::LoadDescriptor(position);
    if (descriptor == nullptr) return nullptr;
    PathDataBlob* result = nullptr;
    const std::int32_t best = SelectEntry(*descriptor, probe);
    if (best >= 0) {
        PathDataEntry& entry = descriptor->entries[static_cast<std::size_t>(best)];
        // The entry takes over the reference LoadBlob returned, so later selections through this
        // descriptor reuse the blob.
        if (!entry.blob) entry.blob.Attach(GetPathDataSource().LoadBlob(ComposeBlobId(*descriptor, static_cast<std::uint32_t>(best))));
        if (entry.blob) {
            NavigationManager* manager = NavigationManager::Instance();
            // A place whose region is not acquired still yields its blob; only the loading into a
            // world is skipped.
            if (manager != nullptr && manager->GetRegionWorld(position) != nullptr)
                manager->LoadPathData(entry.blob.Get(), position);
            result = entry.blob.Get();
            // The caller's reference is taken before the descriptor is released, since the
            // descriptor may go away and drop its entry's hold on the blob.
            result->AddRef();
        }
    }
    descriptor->Release();
    return result;
}

PathDataBlob* SelectPathDataFor(const NavigationEntity& entity)
{
    return SelectPathData(entity.GetPosition(), BuildProbe(entity));
}

// ---- Sources ---------------------------------------------------------------------------------

namespace {

class CachePathDataSource final : public PathDataSource {
public:
    PathDataDescriptor* LoadDescriptor(DID did) override { return GetDBObjectAs<PathDataDescriptor>(did); }
    PathDataBlob* LoadBlob(DID did) override { return GetDBObjectAs<PathDataBlob>(did); }
};

CachePathDataSource g_cachePathDataSource;
PathDataSource* g_pathDataSource = nullptr;

} // namespace

PathDataSource& GetPathDataSource() { return g_pathDataSource != nullptr ? *g_pathDataSource : g_cachePathDataSource; }
void SetPathDataSource(PathDataSource* source) { g_pathDataSource = source; }
PathDataSource& GetBuiltInPathDataSource() { return g_cachePathDataSource; }

NavigationSettings ReadNavigationSettings()
{
    NavigationSettings settings;
    DBObject* object = GetMappedDBObject(22, 11, DBProperties::kDataType);
    // If the object is missing or of another type, the settings keep their defaults. The release
    // below uses the original pointer, so it also covers a failed cast.
    auto* properties = dynamic_cast<DBProperties*>(object);
    if (properties != nullptr) {
        properties->GetInt(2499, settings.value);
        properties->GetBool(2510, settings.flags[0]);
        properties->GetBool(2505, settings.flags[1]);
        properties->GetBool(2506, settings.flags[2]);
        PropertyValue layers;
        std::uint32_t count = 0;
        if (properties->PropertyCollection::Get(2501, layers) && layers.GetArraySize(count)) {
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue element;
                // Elements that cannot be read or hold no record are skipped, so there may be
                // fewer layers than array elements. AcquireRegion takes its layer count from this
                // list.
                if (!layers.GetArrayElement(i, element)) continue;
                const PropertyCollection* record = element.GetSubCollection();
                if (record == nullptr) continue;
                NavigationLayer layer;
                // The layer id may be stored as an unsigned number or as an enum; the enum is
                // tried only when the first read fails.
                if (!record->GetUInt(2509, layer.layerId)) record->GetEnum(2509, layer.layerId);
                record->GetFloat(2498, layer.first);
                record->GetFloat(2512, layer.second);
                settings.layers.Add(layer);
            }
        }
    }
    if (object != nullptr) object->Release();
    return settings;
}

bool RegisterNavigationDataTypes()
{
    // All four registrations run even if one fails, and the result is true only when each
    // succeeded.
    const bool descriptors = RegisterDefaultTypeCache<PathDataDescriptor>();
    const bool blobs = RegisterDefaultTypeCache<PathDataBlob>();
    const bool names = RegisterDefaultTypeCache<IdNameTable>();
    const bool pairs = RegisterDefaultTypeCache<IdPairTable>();
    return descriptors && blobs && names && pairs;
}
