// The navigation data of the game's places as database objects: a PathDataDescriptor (data
// type 99) per landblock lists the variants built for kinds of movers, a PathDataBlob (data
// type 100) holds one variant's navigation-mesh blob, from which the kit builds a database.
// SelectPathData picks the variant that fits a mover best and loads it into the mover's
// navigation region.
//
// Both payloads are outside data: the descriptor's entry count is checked against the bytes
// left before the array grows, a blob with version 0 is refused (E_FAIL), and a blob whose
// bytes the kit cannot read builds no kit database (FinishLoad answers false). Errors stay in
// the archive; the objects keep what was read.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/serialize/SharedBuffer.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/navigation/NavigationTypes.h"
#include "platform/navkit/NavKit.h"

class Archive;
class DataIDSet;

struct PathDataKey {
    float radius = 0.0f;
    float height = 0.0f;
    std::uint32_t id = 0;
    std::uint32_t kind = 0;
    bool inside = false;

    void Serialize(Archive& archive);
};

// The mover a variant is chosen for (same field order as PathDataKey).
struct NavProbe {
    float radius = 0.0f;
    float height = 0.0f;
    std::uint32_t zero = 0;
    std::uint32_t kind = 0;
    bool inside = false;
};

// The kit name of a path-data variant: "T:%X" of its id.
RefString PathDataName(std::uint32_t id);

class PathDataBlob;

struct PathDataEntry {
    PathDataKey key;
    InterfaceHolder<PathDataBlob> blob;
};

class PathDataDescriptor : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 99;
    // "TIBL" and "TVPK" as bytes in memory.
    static constexpr std::uint32_t kTagTIBL = 0x4C424954;
    static constexpr std::uint32_t kTagTVPK = 0x4B505654;
    // The fewest bytes an entry takes.
    static constexpr std::uint32_t kEntryBytes = 17;

    static PathDataDescriptor* Create() { return new PathDataDescriptor(); }

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // Reloads every entry's loaded blob (the refresh hook of the data); true.
    bool RefreshBlobs();
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return Create(); }

    std::vector<PathDataEntry> entries;
    std::uint32_t header[5] = {};

protected:
    ~PathDataDescriptor() override;
};

class PathDataBlob : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 100;

    static PathDataBlob* Create() { return new PathDataBlob(); }

    void Serialize(Archive& archive) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return Create(); }
    // Builds the kit database from the blob bytes; false (and no database) when they are bad.
    bool FinishLoad();
    // The cache activates an object after loading it: the blob builds its database then.
    bool Activate() override { return FinishLoad(); }

    platform::navkit::BlobDatabase* GetKitDatabase() const { return m_kitDatabase; }

    PathDataKey key;
    BufferSlice data;
    std::uint32_t version = 1;

protected:
    ~PathDataBlob() override;

private:
    platform::navkit::BlobDatabase* m_kitDatabase = nullptr;
};

// Whether a variant serves the probe, and how well (higher is better).
bool MatchPathData(const PathDataKey& entry, const NavProbe& probe, float& score);
// The index of the best entry (the earlier of equal scores), or -1.
std::int32_t SelectEntry(const PathDataDescriptor& descriptor, const NavProbe& probe);
// The DID of the blob of an entry.
DID ComposeBlobId(const PathDataDescriptor& descriptor, std::uint32_t index);
NavProbe BuildProbe(const NavigationEntity& entity);
// The best variant's blob (one reference for the caller), loaded into the position's region
// when the manager has one; null when nothing fits.
PathDataBlob* SelectPathData(const Position& position, const NavProbe& probe);
PathDataBlob* SelectPathDataFor(const NavigationEntity& entity);

// Where the navigation code loads its database objects from; the default asks the database
// cache. Tests install a source of in-memory objects.
class PathDataSource {
public:
    // One reference for the caller, or null.
    virtual PathDataDescriptor* LoadDescriptor(DID did) = 0;
    virtual PathDataBlob* LoadBlob(DID did) = 0;

protected:
    ~PathDataSource() = default;
};
PathDataSource& GetPathDataSource();
void SetPathDataSource(PathDataSource* source);
// The built-in source over the database cache.
PathDataSource& GetBuiltInPathDataSource();

struct NavigationLayer {
    std::uint32_t layerId = 0;
    float first = 1.0f;
    float second = 1.0f;
};

struct NavigationSettings {
    std::int32_t value = 0;
    bool flags[3] = {};
    Buffer<NavigationLayer> layers;
};

// Reads the settings record (key 22 of map 11, data type 50); empty when it is missing.
NavigationSettings ReadNavigationSettings();

// Registers the database type caches of path data (99, 100) and the id tables (75, 88).
bool RegisterNavigationDataTypes();
