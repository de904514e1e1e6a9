// Database objects by data type: the first byte chooses the type, the rest is the object's
// stored form as the database cache hands it to the type. A form that reads through is
// written back, read again and its dependencies collected.
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/run/DBScriptBlob.h"
#include "engine/shared/script/run/ParticleEffectData.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/DBScriptlet.h"
#include "engine/shared/script/target/ScriptTargetTypes.h"
#include "fuzz/support/FuzzTarget.h"
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/ArchiveContext.h"
#include "core/util/ProcessMode.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/client/entity/ClientDataListDesc.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/client/entity/component/render/RenderDistanceTable.h"
#include "engine/client/movie/MovieTheatre.h"
#include "engine/client/render/compositor/ImageCompositor.h"
#include "engine/client/render/core/shader/ShaderDataBlock.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/reziruza/camera/CameraControllers.h"
#include "engine/client/reziruza/camera/DBCameraState.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/collision/PolygonGeometryObject.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DIDSelectionTable.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/environment/EnvironmentTable.h"
#include "engine/shared/gametime/GameTimeDesc.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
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
#include "engine/shared/region/LandBlockMesh.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionPropertyTable.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/SkyDesc.h"
#include "engine/shared/region/SkyState.h"
#include "engine/shared/region/WaterDesc.h"
#include "engine/shared/region/terrain/TerrainDesc.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/shared/segment/SegmentTable.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "engine/shared/taboo/TabooTable.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "fuzz/support/FuzzInput.h"

namespace {

using Reader = void (*)(std::span<const std::uint8_t>);

constexpr std::uint32_t kDatabaseDataVersion = 38;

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

template <class T> void ReadObject(std::span<const std::uint8_t> bytes)
{
    DBObject* object = new T();
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    object->Serialize(archive);
    if (!archive.IsInError()) {
        DataIDSet dependencies;
        object->CollectDependencies(dependencies);
        MemoryArchive out;
        out.InitForWrite();
        object->Serialize(out);
        if (!out.IsInError()) {
            DBObject* again = object->CreateNew();
            if (again != nullptr) {
                MemoryArchive back(out.GetWrittenSlice());
                again->Serialize(back);
                again->Release();
            }
        }
    }
    object->Release();
}

// An object whose reader asks the archive for section versions: read and written back under
// the newest data version's context.
template <class T> void ReadVersionedObject(std::span<const std::uint8_t> bytes)
{
    DBObject* object = new T();
    MemoryArchive archive;
    PrepareVersionedArchive(archive, kDatabaseDataVersion,
                            BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())), false);
    object->Serialize(archive);
    if (!archive.IsInError()) {
        DataIDSet dependencies;
        object->CollectDependencies(dependencies);
        DBObject* copy = object->Clone();
        if (copy != nullptr) copy->Release();
        MemoryArchive out;
        PrepareVersionedArchive(out, kDatabaseDataVersion, BufferSlice(), true);
        object->Serialize(out);
    }
    object->Release();
}

// A record that is read as part of other objects and has no DBObject of its own.
template <class T> void ReadRecord(std::span<const std::uint8_t> bytes)
{
    T record;
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    record.Serialize(archive);
    if (!archive.IsInError()) {
        DataIDSet dependencies;
        record.CollectDependencies(dependencies);
        MemoryArchive out;
        out.InitForWrite();
        record.Serialize(out);
    }
}

// Static world data: read both without section versions and under the newest data version.
template <class T> void ReadWorldObject(std::span<const std::uint8_t> bytes)
{
    ReadObject<T>(bytes);
    ReadVersionedObject<T>(bytes);
}

// A surface record keeps its pixels as a view of the archive's bytes and decodes them (JPEG,
// or a format conversion) when the load finishes.
void ReadSurface(std::span<const std::uint8_t> bytes)
{
    ReadObject<Surface>(bytes);
    Surface* surface = new Surface();
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    surface->Serialize(archive);
    if (!archive.IsInError()) surface->FinishLoad();
    surface->Release();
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

// A database object whose stored form depends on one archive section's version: the first
// byte is that version (0: the section is absent).
template <class T> void ReadSectionedObject(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) return;
    const std::uint32_t version = bytes[0];
    bytes = bytes.subspan(1);
    auto prepare = [version](MemoryArchive& archive, ArchiveContext* context) {
        context->PushEmptyFrame();
        archive.SetContext(context);
        if (version != 0) archive.DeclareVersion(T::kSectionTag, version);
    };
    auto* context = new ArchiveContext();
    DBObject* object = new T();
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    prepare(archive, context);
    object->Serialize(archive);
    if (!archive.IsInError()) {
        auto* outContext = new ArchiveContext();
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        prepare(out, outContext);
        object->Serialize(out);
        outContext->Release();
    }
    object->Release();
    context->Release();
}

// A landblock's height field, read as the block loader reads it and meshed with its collision
// tree, as a block's physics world asks for it.
void ReadLandBlock(std::span<const std::uint8_t> bytes)
{
    ReadWorldObject<LandBlockData>(bytes);
    auto* data = new LandBlockData();
    MemoryArchive archive;
    PrepareVersionedArchive(archive, kDatabaseDataVersion,
                            BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())), false);
    data->Serialize(archive);
    if (!archive.IsInError()) {
        data->PrepareDerivedData();
        LandBlockMesh mesh(data);
        mesh.LoadMesh(true, true);
        SurfaceTriangle triangle;
        mesh.GetTriangleAt(Vec3{80.0f, 80.0f, 0.0f}, triangle);
    }
    data->Release();
}

// A movie's stored form, and the same bytes as a movie file on disk.
void ReadMovie(std::span<const std::uint8_t> bytes)
{
    ReadObject<MovieData>(bytes);
    const fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.Write("intro.bik", bytes);
    auto* movie = new MovieData();
    if (movie->LoadFromFile(path.c_str()) && movie->Size() != bytes.size()) std::abort();
    movie->Release();
}

// Every reader of stored database objects, chosen by the first byte. New readers go at the
// end so the seeds keep their meaning.
const Reader kReaders[] = {
    &ReadObject<DIDMap>,
    &ReadObject<EnumMapper>,
    &ReadObject<DIDSelectionTable>,
    &ReadObject<DIDSubstitutionTable>,
    &ReadObject<EnvironmentTable>,
    &ReadObject<GameTimeDesc>,
    &ReadObject<StringTableObject>,
    &ReadObject<LanguageGrammarObject>,
    &ReadObject<NestedTextTable>,
    &ReadObject<MasterProperty>,
    &ReadObject<DBProperties>,
    &ReadObject<DBPropertiesAlt>,
    &ReadObject<ScriptProgramObject>,
    &ReadObject<ScriptDataObject>,
    &ReadObject<TerrainTypeTable>,
    &ReadObject<NameFilterTable>,
    &ReadObject<TabooTable>,
    &ReadObject<PolygonGeometryObject>,
    &ReadObject<CollisionMeshObject>,
    &ReadObject<ScriptModuleData>,
    &ReadObject<CellTreeData>,
    &ReadObject<MapNoteList>,
    &ReadObject<MapNoteRowList>,
    &ReadObject<VisualDesc>,
    &ReadTable<SegmentTable>,
    &ReadTable<PlacesTable>,
    &ReadObject<AppearanceTable>,
    &ReadRecord<AppearanceChangeSet>,
    &ReadVersionedObject<SkeletonDesc>,
    &ReadVersionedObject<AnimationMotionData>,
    &ReadWorldObject<Region>,
    &ReadWorldObject<SceneDesc>,
    &ReadWorldObject<SceneData>,
    &ReadWorldObject<TerrainDesc>,
    &ReadWorldObject<WaterDesc>,
    &ReadWorldObject<SkyDesc>,
    &ReadWorldObject<SkyStateObject>,
    &ReadWorldObject<BlockAttributeTable>,
    &ReadWorldObject<LBI>,
    &ReadWorldObject<EntityDescSet>,
    &ReadWorldObject<RegionPropertyTable>,
    &ReadLandBlock,
    &ReadWorldObject<LandBlockLayerSet>,
    &ReadWorldObject<CellEntityTree>,
    &ReadSurface,
    &ReadObject<RenderTexture>,
    &ReadObject<ImageCompositor>,
    &ReadMovie,
    &ReadObject<ShaderDataBlock>,
    &ReadSectionedObject<InputCommandTable>,
    &ReadObject<DBCameraState>,
    &ReadObject<DBScriptTable>,
    &ReadObject<RenderDistanceTable>,
    &ReadVersionedObject<ClientDataListDesc>,
    &ReadObject<DBScriptChannels>,
    &ReadObject<DBScriptBlob>,
    &ReadObject<PSDescRecord>,
    &ReadWorldObject<ParticleEffectData>,
    &ReadObject<DBScriptlet>,
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(database)(const uint8_t* data, size_t size)
{
    static const bool registered = InstallDataTypeRegistry(new EngineDataTypeRegistry());
    // Script tables create their nodes through the node type table, the built node types
    // first, as in the program.
    static const std::uint32_t builtTypes = RegisterScriptFlowNodeTypes();
    (void)builtTypes;
    static const bool nodeTypes = RegisterScriptNodeTypes();
    (void)nodeTypes;
    // Their target ports carry target trees, made through the target types.
    static const std::uint32_t targetTypes = RegisterScriptTargetClasses();
    (void)targetTypes;
    // Camera descriptions make their controllers through the engine's maker.
    SetEngineCameraControllerMaker(&MakeEngineCameraController);
    // The client's process mode: motion data carries its client-only sections.
    SetProcessModeWord(kClientProcessMode);
    (void)registered;
    fuzzsupport::FuzzInput input(data, size);
    const std::size_t type = input.Byte() % std::size(kReaders);
    kReaders[type](input.Rest());
    return 0;
}
