// Database objects by data type: the first byte chooses the type, the rest is the object's
// stored form as the database cache hands it to the type. A form that reads through is
// written back, read again and its dependencies collected.
#include <cstdint>
#include <iterator>

#include "core/serialize/Archive.h"
#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/collision/PolygonGeometryObject.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DIDSelectionTable.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/environment/EnvironmentTable.h"
#include "engine/shared/gametime/GameTimeDesc.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/pparser/NestedTextTable.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/CellEntityTree.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockLayerSet.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionPropertyTable.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/SkyDesc.h"
#include "engine/shared/region/SkyState.h"
#include "engine/shared/region/WaterDesc.h"
#include "engine/shared/region/terrain/TerrainDesc.h"
#include "engine/shared/segment/SegmentTable.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "engine/shared/taboo/TabooTable.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "fuzz/support/FuzzInput.h"

namespace {

using Factory = DBObject* (*)();

template <class T> DBObject* Make()
{
    return new T();
}

// The sky state record is not a database object of its own; this carries it through the
// same read, write and read-again path.
class SkyStateObject : public DBObject {
public:
    void Serialize(Archive& archive) override { state.Serialize(archive); }
    void CollectDependencies(DataIDSet& set) override { state.CollectDependencies(set); }
    DBObject* CreateNew() const override { return new SkyStateObject(); }
    SkyState state;
};

// Every database object type with a reader of its own.
const Factory kFactories[] = {
    &Make<DIDMap>,
    &Make<EnumMapper>,
    &Make<DIDSelectionTable>,
    &Make<DIDSubstitutionTable>,
    &Make<EnvironmentTable>,
    &Make<GameTimeDesc>,
    &Make<StringTableObject>,
    &Make<LanguageGrammarObject>,
    &Make<NestedTextTable>,
    &Make<MasterProperty>,
    &Make<DBProperties>,
    &Make<DBPropertiesAlt>,
    &Make<ScriptProgramObject>,
    &Make<ScriptDataObject>,
    &Make<TerrainTypeTable>,
    &Make<NameFilterTable>,
    &Make<TabooTable>,
    &Make<PolygonGeometryObject>,
    &Make<CollisionMeshObject>,
    &Make<ScriptModuleData>,
    &Make<CellTreeData>,
    &Make<RecordTableData<45>>,
    &Make<RecordTableData<68>>,
    &Make<VisualDesc>,
};
constexpr std::size_t kObjectTypes = std::size(kFactories);

// Static world data, read both without section versions and with the newest data version's.
const Factory kWorldFactories[] = {
    &Make<Region>,
    &Make<SceneDesc>,
    &Make<SceneData>,
    &Make<TerrainDesc>,
    &Make<WaterDesc>,
    &Make<SkyDesc>,
    &Make<SkyStateObject>,
    &Make<BlockAttributeTable>,
    &Make<LBI>,
    &Make<EntityDescSet>,
    &Make<RegionPropertyTable>,
    &Make<LandBlockData>,
    &Make<LandBlockLayerSet>,
    &Make<CellEntityTree>,
};
constexpr std::size_t kWorldTypes = std::size(kWorldFactories);

template <class T> void ReadTable(std::span<const std::uint8_t> bytes)
{
    T* table = T::CreateEmpty();
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    table->Serialize(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite();
        table->Serialize(out);
    }
    table->Release();
}

// dataVersion 0: an archive without section versions.
void ReadObject(Factory factory, std::span<const std::uint8_t> bytes, std::uint32_t dataVersion = 0)
{
    DBObject* object = factory();
    const BufferSlice slice(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    MemoryArchive archive(slice);
    if (dataVersion != 0 && !PrepareVersionedArchive(archive, dataVersion, slice, false)) {
        object->Release();
        return;
    }
    object->Serialize(archive);
    if (!archive.IsInError()) {
        DataIDSet dependencies;
        object->CollectDependencies(dependencies);
        MemoryArchive out;
        if (dataVersion != 0)
            PrepareVersionedArchive(out, dataVersion, BufferSlice(), true);
        else
            out.InitForWrite();
        object->Serialize(out);
        if (!out.IsInError()) {
            DBObject* again = object->CreateNew();
            if (again != nullptr) {
                MemoryArchive back(out.GetWrittenSlice());
                if (dataVersion != 0) PrepareVersionedArchive(back, dataVersion, out.GetWrittenSlice(), false);
                again->Serialize(back);
                again->Release();
            }
        }
    }
    object->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = InstallDataTypeRegistry(new EngineDataTypeRegistry());
    (void)registered;
    fuzzsupport::FuzzInput input(data, size);
    const std::size_t type = input.Byte() % (kObjectTypes + 2 + kWorldTypes);
    const auto bytes = input.Rest();
    if (type < kObjectTypes) {
        ReadObject(kFactories[type], bytes);
    } else if (type == kObjectTypes) {
        ReadTable<SegmentTable>(bytes);
    } else if (type == kObjectTypes + 1) {
        ReadTable<PlacesTable>(bytes);
    } else {
        const Factory factory = kWorldFactories[type - kObjectTypes - 2];
        ReadObject(factory, bytes);
        ReadObject(factory, bytes, kDataVersionCount - 1);
    }
    return 0;
}
