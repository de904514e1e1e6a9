// Writes small seed inputs for the fuzz targets with the project's own writers, so the seeds
// are forms the program itself produces: archives made by the archive code, objects and
// collections written by their serialisers, script images by the test assembler, saved state
// by the interpreter, datagrams sent by the loopback server.
//   fuzz_seed_writer <fuzz folder>     writes <folder>/<target>/corpus/seed-*
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"
#include "engine/client/render/material/Material.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/run/DBScriptBlob.h"
#include "engine/shared/script/run/ParticleEffectData.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/DBScriptlet.h"
#include "engine/shared/script/target/CombiningScriptTargets.h"
#include "engine/shared/script/target/ScriptTargetBridge.h"
#include "engine/shared/script/target/ScriptTargetTypes.h"
#include "engine/shared/script/target/SimpleScriptTargets.h"
#include "core/settings/IniFile.h"
#include "core/crypto/ConnectionCipher.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/pfile/PFileNode.h"
#include "core/pfile/PFileValue.h"
#include "core/serialize/Archive.h"
#include "core/serialize/ArchiveContext.h"
#include "core/serialize/Compression.h"
#include "core/serialize/ScriptImage.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/entity/ClientDataListDesc.h"
#include "engine/client/render/flare/LensFlareEffect.h"
#include "engine/client/entity/component/render/RenderDistanceTable.h"
#include "engine/client/movie/MovieTheatre.h"
#include "engine/client/render/compositor/ImageCompositor.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/font/Font.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "engine/shared/script/desc/ParticleDescriptions.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/reziruza/camera/CameraControllers.h"
#include "engine/client/reziruza/camera/DBCameraState.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "fuzz/gameuilayout/GameUiLayoutProperties.h"
#include "fuzz/resourceset/ResourceSetFolder.h"
#include "fuzz/containernatives/ContainerNativeRows.h"
#include "fuzz/enginenatives/EngineNativeRows.h"
#include "fuzz/gamenatives/GameNativeRows.h"
#include "fuzz/cameradesc/CameraKinds.h"
#include "fuzz/lcdscreens/LcdScreensWorld.h"
#include "fuzz/scriptsbyid/ScriptsById.h"
#include "fuzz/support/MinimalScriptImage.h"
#include "fuzz/textnatives/TextNativeRows.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "fuzz/savedobjects/SavedObjects.h"
#include "core/math/Heading.h"
#include "core/serialize/VersionList.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/geometry/OrientedBox.h"
#include "engine/shared/geometry/ScaledTransform.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "engine/client/reziruza/camera/FlightCameraController.h"
#include "game/client/scriptglue/GameCameraControllers.h"
#include "net/message/NetMessage.h"
#include "fuzz/scriptdesc/ScriptDescTypes.h"
#include "fuzz/uilayoutrefs/UiLayoutRefs.h"
#include "engine/shared/entitywait/EntityWaitHandler.h"
#include "engine/shared/position/UISaveLocations.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/datfile/DiskController.h"
#include "engine/shared/datfile/RawArchive.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/property/PropertyWatch.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/environment/EnvironmentTable.h"
#include "engine/shared/gametime/GameTimeDesc.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"
#include "engine/shared/physics/aimove/LineOfSight.h"
#include "engine/shared/physics/aimove/PathFollowing.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/motion/MovementProxy.h"
#include "engine/shared/physics/placement/DeferredPlacementMessage.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/pparser/PFileParser.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/CellEntityTree.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/navigation/PathData.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockLayerSet.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionPropertyTable.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/SkyDesc.h"
#include "engine/shared/region/SkyState.h"
#include "engine/shared/region/WaterDesc.h"
#include "engine/shared/region/terrain/TerrainDesc.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/desc/support/SampleScriptNode.h"
#include "engine/shared/script/node/logic/ScriptRangeCheckNodes.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/node/action/ScriptAnimationNode.h"
#include "engine/shared/script/node/action/ScriptDetectNode.h"
#include "engine/shared/script/node/logic/ScriptMathNode.h"
#include "engine/shared/script/node/logic/ScriptStateNodes.h"
#include "engine/shared/script/node/logic/ScriptWhileNodes.h"
#include "engine/shared/script/node/logic/ScriptRaycastNode.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptAfterEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptBeamNode.h"
#include "engine/shared/script/node/effects/ScriptCameraNodes.h"
#include "engine/shared/script/node/effects/ScriptEntityVfxNode.h"
#include "engine/shared/script/node/effects/ScriptMeshEffectNode.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/node/control/ScriptExecuteNode.h"
#include "engine/shared/script/node/control/ScriptConditionNode.h"
#include "engine/shared/script/node/control/ScriptConversationNode.h"
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"
#include "engine/shared/script/node/control/ScriptScriptletNodes.h"
#include "engine/shared/script/node/control/ScriptJumpNodes.h"
#include "engine/shared/script/node/control/ScriptTimerNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/node/ScriptPropertyMaps.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTable.h"
#include "fuzz/chatbridge/ChatBridgeWorld.h"
#include "fuzz/chatwindowlayout/ChatWindowLayoutWorld.h"
#include "fuzz/deliveredscripts/DeliveredScriptsWorld.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/SavedStateProgram.h"
#include "fuzz/support/ScriptHost.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatObject.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/text/DisplayTexts.h"
#include "net/client/ClientNetComponent.h"
#include "net/client/KeyExchangeContext.h"
#include "net/client/NetAuthenticator.h"
#include "net/client/TestKeys.h"
#include "net/message/DictionaryFixture.h"
#include "net/message/WireMessage.h"
#include "net/packet/NetWire.h"
#include "net/packet/StandardHeaders.h"
#include "net/support/LoopbackLogon.h"
#include "net/support/LoopbackTestPeer.h"
#include "engine/shared/script/runtime/ScriptStateArchive.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/run/RunningScript.h"
#include "platform/animkit/AnimKit.h"
#include "platform/voicekit/VoiceKit.h"
#include "support/Bytes.h"
#include "support/FakeClock.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/component/ScriptLinkSets.h"
#include "engine/shared/script/request/ScriptControlMessages.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/node/run/RunScriptNodeRequest.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/node/run/ScriptMonitorObjectsNode.h"
#include "engine/shared/script/node/movement/ScriptMoveToNode.h"
#include "engine/shared/script/node/movement/ScriptMovementNodeTypes.h"
#include "engine/shared/script/node/movement/ScriptPhysicsImpulseNode.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "support/sound/SoundFiles.h"
#include "core/serialize/SerializeWords.h"
#include "fuzz/support/KeyedAction.h"
#include "core/time/CalendarTime.h"
#include "core/time/Duration.h"
#include "engine/shared/interp/natives/math/CalendarTextNatives.h"
#include "engine/shared/interp/natives/text/TextDataNatives.h"
#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/shared/cell/BspTree.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/physics/shape/CollisionShapeKit.h"
#include "platform/physkit/PhysKit.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/entitywait/EntityRequestMessage.h"
#include "game/client/chat/ChatWire.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "net/packet/BlobFragment.h"
#include "platform/d9/Formats.h"
#include "platform/d9x/Dxt.h"
#include "platform/navkit/TwoRooms.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Root of the fuzz folder. main sets it from its one argument before it calls the first writer,
// and Save and the dictionary write in WriteScriptDescriptions put it in front of their paths.
// Both add the slash themselves, so the argument is given without one.
std::string g_root;

// Every corpus seed goes through here. The target names a folder below g_root and the name
// completes the file: with root "fuzz", Save("archive", "compound", ...) writes
// fuzz/archive/corpus/seed-compound. A target and name pair has to be unique across all the
// writers, because two calls with the same pair aim at the same path.
void Save(const char* target, const std::string& name, const Bytes& bytes)
{
    const std::string path = g_root + "/" + target + "/corpus/seed-" + name;
    fuzzsupport::WriteWholeFile(path, bytes);
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
}

// Copies the bytes an archive has written so far into a vector of their own. The copy matters
// because most callers hold the archive in a local that goes out of scope while the bytes travel
// on to WithByte, AppendPart or Save. It makes no error check, so a caller that cares asks
// IsInError itself.
Bytes Written(const Archive& archive)
{
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// The saved form of an object the writer made for it, which it then lets go.
template <class T> Bytes SerializedAndReleased(T* object)
{
    // Meant for counted objects the caller has just made. The caller's reference is used up here,
    // so the pointer must not be touched after the call. Callers that have to test IsInError
    // before saving spell these steps out themselves, since the archive is local to this function
    // and its error state is not passed on.
    MemoryArchive out;
    out.InitForWrite();
    object->Serialize(out);
    object->Release();
    // The object may be gone at this point. That does no harm, because its saved form already lies
    // in the archive and Written reads nothing else.
    return Written(out);
}

// Puts one selector byte in front of a form. Nested calls read from the outside in: WithByte(0,
// WithByte(7, form)) gives 0, 7 and then the form, which is how the targets that take a form byte
// followed by a type byte are fed.
Bytes WithByte(std::uint8_t first, const Bytes& rest)
{
    Bytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// --- archives ------------------------------------------------------------------------------

// A small archive from the raw-layout writer: a root over two leaves, a file chained over
// three blocks, compressed files, an extent list (version 112) and free space.
// Files of the reserved ids (above every ordinary id) with their content version.
struct ReservedFile {
    // RawArchive appends these entries after the ordinary ids 1 to entryCount and never sorts. The
    // ids must therefore be larger than the ordinary ones, and the list itself has to be in
    // ascending order for the tree's nodes to stay ordered.
    std::uint32_t fileId;
    Bytes content;
    // The version given to the file's directory entry. Where the content is itself written under a
    // declared version the two go together: WriteStampedArchives declares version 2 for the
    // iteration record and passes 2 here.
    std::uint16_t version;
};

// Builds the files first, then a directory tree of three nodes, then the free space, and finishes
// the image last, because each step needs the offsets of the step before. At least one entry must
// exist: the middle entry becomes the root, and an empty list would have no middle. The engine
// version decides two things, whether id 9 gets an extent list and which form the free space
// takes.
Bytes RawArchive(std::int32_t engineVersion, std::uint32_t entryCount, const std::vector<ReservedFile>& reserved = {})
{
    rawdat::RawImage image;
    image.engineVersion = engineVersion;
    image.gameVersion = 7;
    image.dataFileIdHigh = 0x01030000;
    std::vector<rawdat::RawEntry> entries;
    // The id decides how a file is stored. With 12 entries, id 7 is chained, ids 5 and 10 are
    // compressed, id 9 has an extent list from version 112 on, and the rest are plain. With 6
    // entries id 5 is the one special case, and with 4 there is none, so the entry count also
    // chooses which storage forms a seed covers.
    for (std::uint32_t id = 1; id <= entryCount; ++id) {
        rawdat::RawEntry entry;
        if (id == 7) {
            // 2500 bytes of content are spread over three blocks given as 1032 each, 3096
            // together. The entry keeps both figures: dataSize is what the helper reports for the
            // stored data, while size is the length of the content a reader gets back.
            const rawdat::RawChild where = image.AddChained(rawdat::Pattern(2500, 7), {1032, 1032, 1032});
            entry.fileId = id;
            entry.version = 1;
            entry.dataOffset = where.offset;
            entry.dataSize = where.size;
            entry.size = 2500;
        } else if (id == 9 && engineVersion >= 112) {
            // Under a version below 112 the condition fails and id 9 falls through to the plain
            // branch, since 9 is not a multiple of 5. That is why the two archives made by
            // WriteArchives differ in this file as well as in their free space.
            const rawdat::RawChild where = image.AddExtentList(rawdat::Pattern(3000, 9), 1024, {1024, 1200});
            entry.fileId = id;
            entry.flags = 2;
            entry.version = 1;
            entry.dataOffset = where.offset;
            entry.dataSize = where.size;
            entry.size = 3000;
        } else if (id % 5 == 0) {
            // A run of one repeated byte, which compresses to very little. Id 5 gives 605 copies
            // of 'f' and id 10 gives 610 copies of 'k', so the two files differ in both length and
            // content.
            entry = image.AddFile(id, rawdat::Compressed(Bytes(600 + id, static_cast<std::uint8_t>('a' + id))), true);
        } else {
            // Plain files grow with their id, for example 32 bytes for id 4 and 56 bytes for id
            // 12, so a reader that mixes up two entries gets a wrong length as well as wrong
            // bytes.
            entry = image.AddFile(id, rawdat::Pattern(20 + id * 3, id), false);
        }
        // Set after the branches because the AddFile branches replace the whole entry. Using the
        // id gives every ordinary file an iteration of its own.
        entry.iteration = id;
        entries.push_back(entry);
    }
    // The reserved files join the same list, so they are counted when the middle is chosen and end
    // up in the right leaf or, if there are enough of them, nearer the middle.
    for (const ReservedFile& file : reserved) {
        rawdat::RawEntry entry = image.AddFile(file.fileId, file.content, false, file.version);
        entry.iteration = 1;
        entries.push_back(entry);
    }
    // The middle entry goes to the root and is left out of both leaves. Twelve entries give half =
    // 6: ids 1 to 6 on the left, id 7 in the root and ids 8 to 12 on the right. Six ordinary files
    // with two reserved ones give half = 4: ids 1 to 4, then 5, then 6 and the two reserved ids.
    const std::size_t half = entries.size() / 2;
    const std::vector<rawdat::RawEntry> left(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(half));
    const std::vector<rawdat::RawEntry> right(entries.begin() + static_cast<std::ptrdiff_t>(half) + 1, entries.end());
    const rawdat::RawChild leaf0 = image.AddNode(left, {});
    const rawdat::RawChild leaf1 = image.AddNode(right, {});
    // A node with one entry has two children, the first for the smaller ids and the second for the
    // larger. The leaves have to be added first, since the root stores where they were placed.
    const rawdat::RawChild root = image.AddNode({entries[half]}, {leaf0, leaf1});
    image.rootOffset = root.offset;
    image.rootSize = root.size;
    // The two engine versions record free space differently, so the same two sizes are written as
    // ranges from version 112 on and as a chain before it.
    if (engineVersion >= 112)
        image.AddFreeRanges({2048, 1024});
    else
        image.AddFreeChain({2048, 1024});
    // Finish runs after rootOffset, rootSize and the free space are set, because nothing is added
    // to the image once its bytes are taken.
    return image.Finish();
}

void WriteArchives()
{
    // The same twelve files under both engine versions, so that one seed reaches the extent list
    // and the free ranges and the other the free chain.
    for (std::int32_t engine : {111, 112})
        Save("archive", "simple-" + std::to_string(engine), RawArchive(engine, 12));
    // A writable compound open of a main file alone, and with a journal beside it.
    Bytes container{'Q', 'F', 'Z', 'A', 1 | 2};
    // A container input starts with four marker letters and a mode byte, then carries whole files
    // as framed parts. In the mode byte 1 stands for a compound open and 2 for a writable one, so
    // 1 | 2 asks for both. The plain "simple" seeds have no such head and begin with the archive
    // itself.
    fuzzsupport::AppendPart(container, RawArchive(112, 6));
    Save("archive", "compound", container);
    Bytes journalled{'Q', 'F', 'Z', 'A', 2};
    fuzzsupport::AppendPart(journalled, RawArchive(111, 4));
    // The second part is the journal that lies beside the archive. It holds a single page of 64
    // bytes for offset 0x400, which gives the reader one page to replay into the archive.
    fuzzsupport::AppendPart(journalled, rawdat::MakeJournal(0x4000, {rawdat::RawPage{0x400, Bytes(64, 0x11)}}));
    Save("archive", "journal", journalled);
}

// --- dictionary ----------------------------------------------------------------------------

void WriteDictionaries()
{
    // The first dictionary is written by hand with codes 0, 10 and 11. None of them is the start
    // of another, which a bit-by-bit decoder needs in order to know where a symbol ends. The
    // second gets its codes from weights and has symbols of several letters, so longer matches
    // compete with shorter ones.
    const std::vector<std::vector<dictfixture::CodeEntry>> dictionaries = {
        {{"a", "0"}, {"b", "10"}, {"ab", "11"}},
        dictfixture::HuffmanEntries({{"e", 40}, {"t", 30}, {"a", 20}, {" ", 25}, {"th", 12}, {"the", 8}, {"\x00", 3}})};
    const char* blocks[] = {"aab", "the tea at the"};
    // Dictionaries and blocks are paired by position. A new dictionary needs a block at the same
    // place in the array, otherwise the loop reads past its end.
    for (std::size_t i = 0; i < dictionaries.size(); ++i) {
        const Bytes nodes = dictfixture::BuildNodeData(dictionaries[i]);
        // The node data is preceded by its length in two bytes, low byte first: 300 bytes would
        // give 0x2C, 0x01. The length has to stay below 65536. Whatever follows the nodes is the
        // block, which runs to the end of the input and so needs no length.
        Bytes input{static_cast<std::uint8_t>(nodes.size()), static_cast<std::uint8_t>(nodes.size() >> 8)};
        input.insert(input.end(), nodes.begin(), nodes.end());
        input.insert(input.end(), blocks[i], blocks[i] + std::strlen(blocks[i]));
        Save("dictionary", "dictionary-" + std::to_string(i), input);
    }
}

// --- database objects, property collections ------------------------------------------------

void WriteDatabaseAndProperties()
{
    // The registry goes in before the first database object is made or written, an order that
    // WriteLandBlockLoads and WriteWorldData keep too. Later writers in main also ask
    // DataTypeRegistry about header words and base ids.
    InstallDataTypeRegistry(new EngineDataTypeRegistry());
    // Values are bound through the world's master table, so it lives while they are made.
    proptest::PropertyTestWorld world;
    // The table must outlast both the values and the last archive written from them, so it is
    // released at the very end of the function. The table is also a seed of its own, written
    // before any value is made.
    MasterProperty* table = proptest::BuildMasterTable();
    // Indices into the database target's type table.
    Save("database", "master-table", WithByte(9, proptest::WriteMasterTable(*table)));
    // One collection with properties of several kinds, among them a number, a text, a list and a
    // record. It is used five times below, as two database objects and in three archive layouts,
    // so the same values reach the readers by different routes.
    PropertyCollection values;
    values.Set(proptest::IntValue(proptest::kCount, 12));
    values.Set(proptest::TextProperty(proptest::kName, "Seed"));
    values.Set(proptest::Value(proptest::kSpeed));
    values.Set(proptest::Value(proptest::kWhere));
    values.Set(proptest::Value(proptest::kList));
    values.Set(proptest::Value(proptest::kRecord));
    values.Set(proptest::Value(proptest::kLabel));
    Save("database", "properties", WithByte(10, proptest::WriteDBProperties(0x50000001, values)));
    Save("database", "properties-alt", WithByte(11, proptest::WriteDBProperties(0x41000001, values, 41)));
    // The objects and their reader numbers are two parallel arrays: DIDMap goes with 0,
    // EnvironmentTable with 4 and GameTimeDesc with 5. The number is used twice, as the selector
    // byte of the input and as the end of the seed's name. A new entry has to be added to both
    // arrays at the same place.
    DBObject* objects[] = {new DIDMap(), new EnvironmentTable(), new GameTimeDesc()};
    const std::uint8_t indices[] = {0, 4, 5};
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        MemoryArchive out;
        out.InitForWrite();
        objects[i]->Serialize(out);
        Save("database", "object-" + std::to_string(indices[i]), WithByte(indices[i], Written(out)));
        // The form has been copied into the seed by now, so each object can be let go inside the
        // loop.
        objects[i]->Release();
    }

    {
        const char* layouts[] = {"plain", "compact", "checkpoint"};
        // The layout byte stands in front of the form and chooses the archive flags: 0 for none, 1
        // for the compact form, 2 for flag 4000. The reader must set the same flags for the same
        // byte, because the flags change how the collection is laid out and are not stored in the
        // form itself.
        const std::uint32_t flags[] = {0, Archive::kFlagCompact, Archive::kFlag4000};
        for (std::uint8_t layout = 0; layout < 3; ++layout) {
            MemoryArchive out;
            out.InitForWrite();
            out.SetFlags(flags[layout]);
            values.Serialize(out);
            Save("property", layouts[layout], WithByte(layout, Written(out)));
        }
    }
    table->Release();
}

// The input command table (reader 49: a section version byte first) and a camera description
// with its third-person controller (reader 50).
void WriteInputAndCameraTables()
{
    // Keys 0x10 and 0x11 each appear in two of the table's maps: 0x10 has a toggle type and a
    // triple, 0x11 a toggle type and a pair. So every one of the three maps has an entry.
    InputCommandTable table;
    table.toggleTypes.Set(0x10u, 2u);
    table.toggleTypes.Set(0x11u, 6u);
    table.triples.Set(0x10u, InputCommandTriple{3, 9, 0.5f});
    table.pairs.Set(0x11u, InputCommandPair{4, 5});
    // The archive needs a context with a frame on it before DeclareVersion can record a version
    // for the table's section. The frame is pushed first, the context is set on the archive next,
    // and the version is declared last, just before the table is written.
    auto* context = new ArchiveContext();
    context->PushEmptyFrame();
    MemoryArchive out;
    out.InitForWrite();
    out.SetContext(context);
    out.DeclareVersion(InputCommandTable::kSectionTag, 2);
    table.Serialize(out);
    // The seed reads 49, 2, then the table: the reader number and the section version. The 2 has
    // to equal the version declared above, because the reader must expect the layout that was
    // written.
    Save("database", "input-command-table", WithByte(49, WithByte(2, Written(out))));
    context->Release();

    // The maker is set before the state gets its controller, so that the engine's controller kinds
    // are known when the state is written or read back.
    SetEngineCameraControllerMaker(&MakeEngineCameraController);
    DBCameraState state;
    state.SetController(new ThirdPersonCameraController());
    MemoryArchive camera;
    camera.InitForWrite();
    state.Serialize(camera);
    Save("database", "camera-state", WithByte(50, Written(camera)));

    // A script table of two included tables and two scripts, one a collection node whose
    // port holds two more, made here and written in its stored form, then read back so that
    // only a form the reader takes is saved. The built node types come first, as in the program.
    RegisterScriptFlowNodeTypes();
    // Registered after the flow nodes on purpose. This call files rows for types whose classes are
    // not built, and a type filed that way first would stand in for the real class, so the
    // families with real classes come before it.
    RegisterScriptNodeTypes();
    // Makes a tree node whose definition is a collection. With children it also creates a flow
    // port and moves the children into it, after which the tree owns them. An empty list makes a
    // leaf without a port, so collection({}) and collection({collection({})}) differ in depth by
    // one.
    const auto collection = [](std::vector<ScriptTreeNode*> children) {
        auto* tree = new ScriptTreeNode();
        tree->SetDefinition(new CollectionScriptNode());
        if (!children.empty()) {
            ScriptPort* port = nullptr;
            if (tree->GetDefinition()->CreateTransitionPort(kScriptPortFlow, port) && port != nullptr)
                tree->AddChildPort(kScriptPortFlow, port, std::move(children));
        }
        return tree;
    };
    // Written, read back whole into a fresh object, and only then saved as a seed of its type.
    const auto saveIfReadsBack = [&](const char* name, std::uint8_t type, auto* object, auto* fresh) {
        MemoryArchive out;
        out.InitForWrite();
        object->Serialize(out);
        const Bytes stored = Written(out);
        MemoryArchive in(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
        fresh->Serialize(in);
        // A seed is saved when three things hold: writing raised no error, reading raised none,
        // and the reader used up the whole form. Leftover bytes mean that the two directions
        // disagree about the layout, and then a message is printed in place of a seed.
        if (!out.IsInError() && !in.IsInError() && in.GetBytesLeft() == 0)
            Save("database", name, WithByte(type, stored));
        else
            std::printf("seed %s did not write\n", name);
        // Both objects are released whether or not the seed was saved, so callers pass new ones
        // and keep no pointer to them.
        fresh->Release();
        object->Release();
    };
    {
        // Script 5 has a root with two children on one port, script 9 a bare root, and script 5
        // also has a word list. Between them they give the reader nested ports, an empty node and
        // a filled list in one table.
        auto* scripts = new DBScriptTable(0x2A000001);
        scripts->includedTables = {DID(0x2A000002), DID(0x2A000003)};
        scripts->data.FindOrInsert(5)->roots.push_back(collection({collection({}), collection({})}));
        scripts->data.FindOrInsert(9)->roots.push_back(collection({}));
        scripts->wordLists.FindOrInsert(5)->Add(7);
        saveIfReadsBack("script-table", 51, scripts, new DBScriptTable());
    }
    // Tables whose one script is a custom-lighting node with two groups, or a beam node.
    const auto effectTable = [&](const char* name, ScriptNodeDefinition& node) {
        // The table is put together by hand around the node's own bytes, read into a table object
        // and written again. What gets saved is the second form. The hand-made bytes therefore
        // only have to be readable, and a table that does not read leaves no seed behind.
        MemoryArchive nodeOut;
        nodeOut.InitForWrite();
        node.Serialize(nodeOut);
        Bytes stored = {0x01, 0x00, 0x00, 0x2A, 0x02, 0x00, 0x00, 0x00, // DID, root kinds
                        0x00,                                           // no included tables
                        0x01, 0x01,                                     // scripts: bucket index, count
                        0x05, 0x00, 0x00, 0x00, 0x01};                  // script 5, one root
        // The node's type takes one byte here, ahead of its fields, so only type ids below 256 can
        // be placed in this form.
        stored.push_back(static_cast<std::uint8_t>(node.GetTypeId()));
        const Bytes fields = Written(nodeOut);
        stored.insert(stored.end(), fields.begin(), fields.end());
        for (const std::uint8_t b : {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x01, 0x00}) // no ports, properties or words
            stored.push_back(b);
        // This table serves as both reader and writer. The id it writes comes from the first four
        // hand-made bytes, low byte first: 01 00 00 2A reads as 0x2A000001.
        auto* table = new DBScriptTable();
        MemoryArchive in(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
        table->Serialize(in);
        MemoryArchive out;
        out.InitForWrite();
        table->Serialize(out);
        // Both archives are checked, since a failed read leaves a table whose second form says
        // nothing about the node being tried.
        if (!in.IsInError() && !out.IsInError()) Save("database", name, WithByte(51, Written(out)));
        table->Release();
    };
    // Two light groups under keys far apart, each with a different colour, so that the keys as
    // well as the values can be told apart after reading. WriteScriptDescriptions builds the same
    // node to get its archive and text forms.
    CustomLightingAfterEffectScriptNode tableLighting;
    tableLighting.lighting.groups.Insert(3, Color(1.0f, 0.5f, 0.0f, 1.0f));
    tableLighting.lighting.groups.Insert(26, Color(0.0f, 0.0f, 1.0f, 1.0f));
    effectTable("script-table-custom-lighting", tableLighting);
    BeamScriptNode tableBeam;
    tableBeam.useTargetPosition = true;
    effectTable("script-table-beam", tableBeam);
    // A table whose script's collection node carries target trees on its target ports: a
    // sequence of the owner and the run's initiator on one, nothing on the other.
    RegisterScriptTargetClasses();
    {
        // Wraps a target in a shared tree node. The target itself is owned by its node, and nodes
        // are shared so that a port can hold one.
        const auto leaf = [](std::unique_ptr<ScriptTarget> target) {
            return std::make_shared<ScriptTargetNode>(std::move(target));
        };
        // The two ports are added in the opposite order to their order field: the owner is added
        // first with order 2, the initiator second with order 1. A reader that goes by position
        // and one that goes by the field get different sequences.
        auto sequence = leaf(std::make_unique<SequenceScriptTarget>());
        sequence->AddPort(SequenceScriptTarget::kPortType, leaf(std::make_unique<ThisScriptTarget>())).order = 2;
        sequence->AddPort(SequenceScriptTarget::kPortType, leaf(std::make_unique<InitiatorScriptTarget>())).order = 1;
        // Builds a target port record whose target points at its own entry, the case where the
        // record owns the tree and does not refer to one held elsewhere. With a null tree the
        // entry stays empty but the pointer is still set, which gives the port with nothing on it.
        const auto targetRecord = [](std::uint32_t kind, std::shared_ptr<ScriptTargetNode> tree) {
            auto* record = new ScriptGraphPort(CreatePlainScriptPort(kind));
            record->target = &record->ownEntry;
            if (tree) record->ownEntry.object.Adopt(new ScriptTargetTreeObject(std::move(tree)));
            return record;
        };
        // This root has no child ports, unlike the collections above. Its two target ports are of
        // kinds 25 and 21, the first with the sequence and the second empty, so the reader meets
        // both a present and an absent tree.
        auto* root = new ScriptTreeNode();
        root->SetDefinition(new CollectionScriptNode());
        root->AddTargetPort(targetRecord(25, std::move(sequence)));
        root->AddTargetPort(targetRecord(21, nullptr));
        auto* table = new DBScriptTable(0x2A000001);
        table->data.FindOrInsert(5)->roots.push_back(root);
        MemoryArchive out;
        out.InitForWrite();
        table->Serialize(out);
        if (!out.IsInError()) Save("database", "script-table-targets", WithByte(51, Written(out)));
        table->Release();
    }

    // A scriptlet: one list (key 9) of one leaf collection, in the form the table's scripts take.
    {
        auto* scriptlet = new DBScriptlet();
        scriptlet->lists.FindOrInsert(9)->roots.push_back(collection({}));
        // Called after the list has its root and before the scriptlet is written, because it
        // collects the roots out of the lists and would find none any earlier.
        scriptlet->GatherRoots();
        saveIfReadsBack("scriptlet", 58, scriptlet, new DBScriptlet());
    }

    // A channel set: one exclusive channel listing two scripts with a transition, one include.
    auto* channels = new DBScriptChannels(0x43001001);
    // The channel's scripts are 5 and 6, and its transition names both of them. The set also
    // includes another set by id, which is only a reference here and not part of the seed.
    DBScriptChannels::ChannelInfo& channel = channels->AddChannel(1);
    channel.scripts.Insert(5u, DBScriptChannels::ScriptInfo{10, false});
    channel.scripts.Insert(6u, DBScriptChannels::ScriptInfo{20, true});
    channel.transitions = {{5, 6, 7}};
    channels->includedSets = {0x43001002};
    MemoryArchive channelsOut;
    channelsOut.InitForWrite();
    channels->Serialize(channelsOut);
    if (!channelsOut.IsInError()) Save("database", "script-channels", WithByte(54, Written(channelsOut)));
    channels->Release();

    // A script blob of four bytes with its flag set, and one announcing more bytes than follow.
    DBScriptBlob blob(0x44000001);
    const std::uint8_t raw[] = {1, 2, 3, 4};
    // Cloned, so that the blob holds bytes of its own and does not point at the local array.
    blob.bytes = BufferSlice(raw, sizeof(raw)).Clone();
    blob.flag = true;
    MemoryArchive blobOut;
    blobOut.InitForWrite();
    blob.Serialize(blobOut);
    const Bytes blobBytes = WithByte(55, Written(blobOut));
    Save("database", "script-blob", blobBytes);
    Bytes longBlob = blobBytes;
    // Counted from the end: one flag byte, four data bytes, then the last byte of the length,
    // which makes six. The length is stored low byte first, so 4 becomes 0x7F000004 while four
    // bytes follow. Adding a field behind the data or changing its size moves this position.
    longBlob[longBlob.size() - 6] = 0x7F; // the top byte of the length
    Save("database", "script-blob-length-too-large", longBlob);
    // A particle effect (reader 57) under the newest data version: its block, settings and tables.
    ParticleEffectData* effect = new ParticleEffectData(0x44000002);
    // The data block is the same four bytes the script blob used. The settings' text and the
    // dependency both use the name "glow", so the effect refers to one name from two of its
    // tables.
    effect->bytes = BufferSlice(raw, sizeof(raw)).Clone();
    effect->settings.name = RefString("flare");
    effect->settings.texts.Insert(RefString("glow"), RefString("texture"));
    effect->dependencies.Insert(0x41000001u, RefString("glow"));
    effect->timeValue = 1.5;
    MemoryArchive effectOut;
    // kDataVersionCount - 1 is the index of the newest data version, and the last argument opens
    // the archive for writing. The archive has to be prepared this way before Serialize, because
    // the effect's layout depends on the versions in its context.
    PrepareVersionedArchive(effectOut, kDataVersionCount - 1, BufferSlice(), true);
    effect->Serialize(effectOut);
    if (!effectOut.IsInError()) Save("database", "particle-effect", WithByte(57, Written(effectOut)));
    effect->Release();
}

// Key maps: a file as players edit it (reader 0) and the archive form of data type 44 (1).
void WriteKeyMaps()
{
    // A file in the form a player can edit: one joystick with its GUID, two meta keys, and
    // bindings in two groups. The bindings cover a keyboard key, a joystick hat and a mouse axis,
    // with a double click and a second activation form among the options.
    const std::string text = "Mine [ GUID_Virtual ]\nDevices [ Joystick [ GUID [ 0x12345678 0x1234 0x5678 1 2 3 4 5 6 7 "
                             "8 ] ] ]\nMetaKeys [ 1 [ 0 DIK_LSHIFT ] 2 [ 0 DIK_LCONTROL ] ]\nBindings [ Game [ Jump [ "
                             "User [ 0 DIK_W ] 0x00000003 DblClick ] Walk [ Old [ 8 DIJOFS_POV0 POVLeft ] ] ] Chat [ "
                             "Use [ User [ 1 DIMOFS_Z AxisPositive ] 0 Down/Tap ] ] ]\n";
    // The text is saved without a terminating zero, so its length is that of the input. The
    // leading byte separates the two seeds of this target, 0 for text and 1 for the archive form.
    Save("keymap", "text", WithByte(0, Bytes(text.begin(), text.end())));
    KeyMap map;
    // The built-in devices are added before any key, because the control keys made below name a
    // device by number. One meta key and two bindings follow, the second of them on another device
    // and without a meta mask.
    map.AddBuiltInDevices();
    map.AddMetaKey(MakeControlKey(0, 0, 0x2A), 0, 0x80000000u);
    map.AddBinding(1, 1, MakeControlKey(0, 0, 0x11), 0, 0x80000000u, 0x03, 0);
    map.AddBinding(2, 3, MakeControlKey(4, 3, 32), 0, 0, 0x18, 0);
    MemoryArchive out;
    out.InitForWrite();
    map.Serialize(out);
    Save("keymap", "archive", WithByte(1, Written(out)));
}

// --- static world data ---------------------------------------------------------------------

// Written with the newest data version's section versions; the first byte picks the world
// type in the database target, whose world readers follow its 30 other readers.
constexpr std::uint8_t kFirstWorldReader = 30;

// The reader number is the world type's index counted from 30, so index 8 gives 38. The seed's
// name gets a "world-" prefix, which keeps it apart from the other seeds of the database target. A
// write error is printed but does not stop the save. The object stays with the caller, who
// releases it.
template <class T> void SaveWorld(const char* name, std::uint8_t index, T& object)
{
    MemoryArchive out;
    PrepareVersionedArchive(out, kDataVersionCount - 1, BufferSlice(), true);
    object.Serialize(out);
    if (out.IsInError()) std::printf("world seed %s did not write\n", name);
    Save("database", std::string("world-") + name, WithByte(static_cast<std::uint8_t>(kFirstWorldReader + index), Written(out)));
}

// The newest-version form without any selector, for callers that put the form into a larger input
// or use it for several targets. Like SaveWorld it leaves the object with the caller.
Bytes VersionedBytes(DBObject& object)
{
    MemoryArchive out;
    PrepareVersionedArchive(out, kDataVersionCount - 1, BufferSlice(), true);
    object.Serialize(out);
    return Written(out);
}

// Landblocks made resident: a flat block whose first vertex names a scene of one object, its
// LBI, and that scene; loaded in full, light, and in full with a collision holder.
void WriteLandBlockLoads()
{
    InstallDataTypeRegistry(new EngineDataTypeRegistry());
    auto* land = new LandBlockData();
    land->SetDID(0x80010304);
    // Every sample has the same height, which makes the block flat. The grids are filled to their
    // full constants because a block's form has one value for each grid point.
    land->primaryHeights.samples.assign(kHeightGridSize, 20);
    land->vertexFlags.assign(kHeightGridSize, 0);
    land->terrainWords.assign(kTerrainGridSize, 0);
    // This id must equal the one set on the LBI a few lines below. It is the link by which loading
    // the block leads on to the second part of the seed.
    land->lbiDataID = 0x2E000001;
    auto* lbi = new LBI();
    lbi->SetDID(0x2E000001);
    auto* scene = new SceneData();
    auto group = std::make_unique<SceneGroup>();
    // One group with one variant of the object kind, the smallest scene that places something.
    group->groupId = 1;
    auto variant = std::make_unique<SceneVariant>();
    variant->kind = SceneVariant::kObject;
    variant->targetId = 0x01000001;
    group->variants.push_back(std::move(variant));
    scene->groups.push_back(std::move(group));
    // All three forms are taken once, before the loop and before the releases at the end, and then
    // used again by each mode.
    const Bytes landBytes = VersionedBytes(*land), lbiBytes = VersionedBytes(*lbi), sceneBytes = VersionedBytes(*scene);
    for (const auto& [name, mode] : {std::pair{"full", 0}, std::pair{"light", 1}, std::pair{"full-collision", 2}}) {
        // After the mode byte come 3 and 4, the same two values as the low bytes of the block's id
        // 0x80010304. They tell the target which block to ask for, so they must change together
        // with that id. The three forms follow as framed parts, the block first, then its LBI and
        // its scene.
        Bytes bytes{static_cast<std::uint8_t>(mode), 3, 4};
        fuzzsupport::AppendPart(bytes, landBytes);
        fuzzsupport::AppendPart(bytes, lbiBytes);
        fuzzsupport::AppendPart(bytes, sceneBytes);
        Save("landblock", name, bytes);
    }
    // The same bytes serve a second target, which reads one object at a time and so takes them
    // unframed behind its own type number.
    Save("worlddata", "landblock-data", WithByte(1, landBytes));
    Save("worlddata", "lbi", WithByte(2, lbiBytes));
    land->Release();
    lbi->Release();
    scene->Release();
}

void WriteWorldData()
{
    InstallDataTypeRegistry(new EngineDataTypeRegistry());
    // Each block of this function makes one object, saves it under the next index and releases it.
    // The indices 0 to 13 are the order of the database target's world readers, so an object
    // cannot be moved or dropped without giving the others wrong readers.
    auto* region = new Region();
    region->SetDID(0x0F000001);
    // The slots of descMaps say what kind of description an id stands for. Two slots are filled
    // here and the rest stay empty, so the reader meets both cases.
    region->descMaps[Region::kSceneDescSlot].Insert(0u, DID{0x4A000001});
    region->descMaps[Region::kPropertyTableSlot].Insert(0u, DID{0x21000001});
    region->cellAttributeTable = 0x35000001;
    SaveWorld("region", 0, *region);
    region->Release();

    auto* scenes = new SceneDesc();
    auto entry = std::make_unique<SceneDescEntry>();
    entry->sceneId = 5;
    // Two choices under one scene, so that the entry's list has more than one element to read.
    for (DID did : {0x3C000001u, 0x3C000002u}) {
        auto choice = std::make_unique<SceneChoice>();
        choice->sceneDataId = did;
        entry->choices.push_back(std::move(choice));
    }
    scenes->entries.push_back(std::move(entry));
    SaveWorld("scene-desc", 1, *scenes);
    scenes->Release();

    auto* data = new SceneData();
    auto group = std::make_unique<SceneGroup>();
    group->groupId = 1;
    // One variant of each of the kinds 1, 3 and 4. The kind is written with the variant and
    // decides how it is read, so a single scene takes the reader through three branches.
    for (std::uint32_t kind : {1u, 3u, 4u}) {
        auto variant = std::make_unique<SceneVariant>();
        variant->kind = kind;
        variant->targetId = 0x01000001;
        group->variants.push_back(std::move(variant));
    }
    data->groups.push_back(std::move(group));
    SaveWorld("scene-data", 2, *data);
    data->Release();

    auto* terrain = new TerrainDesc();
    // The default terrain is a member of its own and not part of the list. The list holds one
    // named terrain, with one scene attached to it.
    terrain->defaultTerrain = std::make_unique<TerrainEntry>();
    auto grass = std::make_unique<TerrainEntry>();
    grass->name = RefString("Grass");
    grass->terrainIndex = 4;
    grass->scenes.push_back(std::make_unique<TerrainScene>(TerrainScene{5, 0, 2}));
    terrain->terrains.push_back(std::move(grass));
    SaveWorld("terrain-desc", 3, *terrain);
    terrain->Release();

    auto* water = new WaterDesc();
    // A type left at its defaults comes first, followed by one marked as having no water, so both
    // values of that flag are in the seed.
    water->types.push_back(std::make_unique<WaterType>());
    auto dry = std::make_unique<WaterType>();
    dry->typeId = 3;
    dry->noWater = true;
    water->types.push_back(std::move(dry));
    SaveWorld("water-desc", 4, *water);
    water->Release();

    auto* sky = new SkyDesc();
    SkyDay day;
    day.id = 1;
    day.weight = 1.0f;
    // A weighted choice held by the day itself, in contrast to the day group further down, which
    // the day reaches by number.
    day.followGroup = std::make_shared<SkyWeightedChoice>();
    day.followGroup->entries.push_back({1, 1.0f});
    SkyLocalEntry local;
    local.localNameId = 7;
    // The entry is marked as a reference and names day group 40. The group added to the sky below
    // has id 40, so the reference resolves inside the same object.
    local.isReference = true;
    local.dayGroupId = 40;
    day.entries.push_back(local);
    sky->days.push_back(day);
    auto dayGroup = std::make_shared<SkyWeightedChoice>();
    dayGroup->id = 40;
    dayGroup->entries.push_back({0x30000001, 1.0f});
    sky->dayGroups.push_back(dayGroup);
    SaveWorld("sky-desc", 5, *sky);
    sky->Release();

    // A plain local object, not a counted one, which is why it is the only one here without a
    // Release.
    SkyState state;
    state.d = 0x1F000001;
    state.entries.push_back({4, 0x1F000002, 5, 6, Color(1, 1, 1, 1), 0});
    SaveWorld("sky-state", 6, state);

    auto* attributes = new BlockAttributeTable();
    attributes->SetDID(0x80110102);
    attributes->attributes.Insert(5u, std::uint8_t{7});
    SaveWorld("block-attributes", 7, *attributes);
    attributes->Release();

    auto* lbi = new LBI();
    lbi->SetDID(0x80210203);
    lbi->lbiWord = 5;
    // The instance id used here appears twice more, as the entity description's own id and as the
    // start of the link. The link's key is also a copy of this map key. Keeping them equal gives a
    // set whose parts refer to one another.
    lbi->idTable.Insert(EntityLinkKey{7, 0x80210102, 0x80210203, 0}, InstanceID{0x0110203000000042ull});
    lbi->sharedLists = std::make_shared<LBISharedLists>();
    // The returned key stands for the list {3, 4} in the shared lists. It is then used for the
    // cell record's visible cells and as the record's shared key, so the record points at a list
    // that exists.
    const std::uint16_t key = lbi->sharedLists->FindOrAddList({3, 4}, false);
    auto record = std::make_shared<LBICellRecord>();
    record->packed = true;
    record->links.resize(1);
    record->visibleCells.Set({0x105}, lbi->sharedLists, 0xFFFF);
    // Assigned after Set, so that the keys left in the record are exactly the one shared list,
    // whatever Set filed for the visible cell.
    record->visibleCells.keys = {key};
    record->sharedKey = key;
    lbi->cellRecords.Insert(std::uint16_t{0x100}, record);
    EntityDesc desc(7, InvalidDID);
    desc.RTIID = 0x0110203000000042ull;
    lbi->entitySet->descs.push_back(desc);
    EntityLink link;
    link.type = 9;
    link.from = desc.RTIID;
    link.key.reset(new EntityLinkKey{7, 0x80210102, 0x80210203, 0});
    lbi->entitySet->links.push_back(link);
    // The same LBI gives two seeds, whole under index 8 and its entity set alone under index 9. It
    // can only be released after the second.
    SaveWorld("lbi", 8, *lbi);
    SaveWorld("placement-list", 9, *lbi->entitySet);
    lbi->Release();

    auto* properties = new RegionPropertyTable();
    properties->SetDID(0x21000001);
    auto propertyEntry = std::make_unique<RegionPropertyEntry>();
    propertyEntry->propertyId = 5;
    propertyEntry->attributeIndex = 3;
    propertyEntry->unblended = true;
    // The map key repeats the entry's propertyId, so the entry is found under the id it carries.
    properties->entries.Insert(5u, std::move(propertyEntry));
    SaveWorld("region-properties", 10, *properties);
    properties->Release();

    auto* land = new LandBlockData();
    land->SetDID(0x80010203);
    land->hasSecondarySurface = true;
    // Only the secondary height field is filled. The primary layer gets one batch with one
    // triangle and a full set of cell attributes, which together give the block a surface, a layer
    // and a collision tree to read in one seed.
    land->secondaryHeights.samples.assign(kHeightGridSize, 7);
    land->primaryLayer.batches.push_back(LayerBatch{7, 0x06000001, false, 0, 2, 0, 4});
    land->primaryLayer.indices = {0, 1, 2};
    land->primaryLayer.cellAttributes.assign(kCellAttributeCount, 1);
    // Three arbitrary bytes stand for the collision tree. The holder keeps them as a shared
    // constant buffer, so writing them out involves no tree code.
    land->primaryCollisionTree = std::make_unique<CollisionTreeHolder>(
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3}));
    land->boxList = std::make_unique<std::vector<TerrainBox>>(1);
    SaveWorld("landblock", 11, *land);
    land->Release();

    auto* layers = new LandBlockLayerSet();
    // One terrain word, one record with two bytes of its own and one batch, all in the set's first
    // layer group. The second group stays as a new object has it.
    layers->SetDID(0x24010203);
    layers->first.terrainWords = {0x11223344};
    layers->first.records.push_back({1, 2, {0xAA, 0xBB}});
    layers->first.layer.batches.push_back(LayerBatch{7, 0x06000001, true, 0, 2, 0, 4});
    layers->first.layer.indices = {0, 1, 2};
    SaveWorld("layer-set", 12, *layers);
    layers->Release();

    auto* cellTree = new CellEntityTree();
    cellTree->SetDID(0x0E100001);
    cellTree->root = new CellEntityNode();
    cellTree->root->payload = std::make_unique<CellEntityPayload>();
    // The root carries an entity and its second branch is a bare node, so the reader sees one node
    // with a payload and one without.
    cellTree->root->payload->entity.desc.RTIID = 0x0110203000000042ull;
    cellTree->root->second = new CellEntityNode();
    // The back pointer is set by hand, because the child is assigned straight to the member and
    // nothing else records who its parent is.
    cellTree->root->second->parent = cellTree->root;
    SaveWorld("cell-entity-tree", 13, *cellTree);
    cellTree->Release();
}

// --- scripts -------------------------------------------------------------------------------

void WriteScripts()
{
    const testsupport::ScriptAssembler& program = fuzzsupport::SavedStateProgram();
    // Saved before anything is loaded, so this seed exists even if the interpreter below does not
    // start.
    Save("scriptimage", "classes", program.ImageBytes());
    testsupport::ScriptAssembler code;
    // The address is taken before the first instruction and handed to SetClass afterwards as the
    // class's one method. Emitting anything before this line would move the method's entry point.
    const std::uint32_t start = code.Here();
    const auto done = code.NewLabel();
    // The jump names a label that has no place yet, and Bind gives it one after the following
    // PushInt. The image therefore holds a forward jump over an instruction, which a linear check
    // of the code has to cope with.
    code.Enter(1, 0).PushInt(3).PushDouble(2.5).Jump(84, done).PushInt(1);
    code.Bind(done);
    code.Op(17);
    code.SetClass(0, {0, {InterpValue::MakeInt(0)}, {}, {start}, {}});
    code.AddString(u"hello");
    Save("scriptimage", "code", code.ImageBytes());
    // The run input is the code image as a framed part, followed by twelve bytes. Read as words
    // with the low byte first they are 0, 5 and 7.
    Bytes run;
    fuzzsupport::AppendPart(run, code.ImageBytes());
    run.insert(run.end(), {0, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0});
    Save("scriptrun", "code", run);

    ScriptImage image;
    // Leaving here or two lines on keeps the image and run seeds already written. The saved-state
    // seeds are simply missing then, because they need a live interpreter.
    if (!program.Load(image)) return;
    fuzzsupport::InterpreterScope interpreter(image);
    if (!interpreter.Started()) return;
    const ScriptHandle a = MakeScriptObject(1, nullptr);
    const ScriptHandle b = MakeScriptObject(1, nullptr);
    // The first object is made a global root, and the second one hangs on it through slot 4. That
    // gives the saver a small graph: starting at the first handle it has to follow one reference
    // and finds the value 99 at the end of it.
    ReferenceTable::Instance().AddGlobalRoot(a);
    ReferenceTable::Instance().Lookup(a)->slots[4] = InterpValue::MakeHandle(b);
    ReferenceTable::Instance().Lookup(b)->slots[0] = InterpValue::MakeInt(99);
    for (std::uint8_t form = 0; form < 3; ++form) {
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        // The form number chooses the archive flags and is also the first byte of the seed, so the
        // reader can set the same flags. The script state version is set after the flags and
        // before the graph is saved, as the readers of this form do it.
        out.SetFlags(fuzzsupport::SavedStateForm(form));
        SetScriptStateVersion(out, kScriptStateVersion);
        // A form the saver refuses is passed over without a message, so the number of seeds can be
        // smaller than three.
        if (!SaveObjectGraph(a, out)) continue;
        Save("savedstate", "form-" + std::to_string(form), WithByte(form, WithByte(0, Written(out))));
    }
}

// --- texts ---------------------------------------------------------------------------------

void WriteTexts()
{
    // One text with variables of several kinds: a string, a signed and an unsigned number, a
    // tagged number and a whole nested text. The string carries a grammar mark in brackets, which
    // a formatter has to take apart from the visible name.
    StringInfo info;
    info.SetTokenAndTableID(1, 0x25000001);
    info.SetTokenName(RefString("ID_COINS"));
    info.SetStringVariable(0x10, RefWString(u"Ann[f]"));
    info.SetIntVariable(0x20, -12);
    StringInfo nested;
    nested.SetTokenAndTableID(4, 0x25000001);
    nested.SetFloatVariable(9, 1.5, 2);
    // The nested text gets its own variable before this call, so what goes into the outer text is
    // already complete.
    info.SetVariableStringInfo(0x30, nested);
    info.SetTaggedNumberVariable(0x40, 5, 10, 1);
    info.SetUIntVariable(0x50, 7);
    for (std::uint8_t compact = 0; compact < 2; ++compact) {
        MemoryArchive out;
        out.InitForWrite();
        // The flag is set before Serialize because it changes the layout. The byte in front of the
        // form repeats the choice for the reader.
        if (compact != 0) out.SetFlags(Archive::kFlagCompact);
        info.Serialize(out);
        Save("stringinfo", compact != 0 ? "compact" : "full", WithByte(compact, Written(out)));
    }

    StringTable table;
    // Fills an entry from its pieces and the hashes of the variables that go between them. There
    // is one more piece than there are hashes: token 1 has three pieces for two variables and
    // token 3 one piece for none. An empty first or last piece is how a text that begins or ends
    // with a variable keeps that count.
    auto add = [&](std::uint32_t token, std::vector<const char16_t*> pieces, std::vector<std::uint32_t> hashes) {
        StringTableEntry& entry = table.AddEntry(token);
        for (const char16_t* p : pieces)
            entry.pieces.Add(RefWString(p));
        for (std::uint32_t h : hashes)
            entry.variableHashes.Add(h);
    };
    // The hashes are the variable numbers that the nested and numbered variables of the text above
    // use as well, and one of them appears in both entries.
    add(1, {u"", u" has ", u" coin{|s}."}, {0x10, 0x20});
    add(2, {u"^", u" [m]{he|she} #1:", u""}, {0x10, 0x30});
    add(3, {u"plain"}, {});
    MemoryArchive out;
    out.InitForWrite();
    table.Serialize(out);
    Bytes input;
    fuzzsupport::AppendPart(input, Written(out));
    // Behind the framed table each token adds 15 bytes: its number in four bytes with the low byte
    // first, then the same eleven bytes every time. The three groups use every entry of the table
    // in turn.
    for (std::uint32_t token : {1u, 2u, 3u}) {
        for (int k = 0; k < 4; ++k)
            input.push_back(static_cast<std::uint8_t>(token >> (8 * k)));
        input.insert(input.end(), {4, 1, 0, 0, 0, 0, 2, 0, 0, 0, 1});
    }
    Save("stringtable", "table", input);
}

// --- datagrams -----------------------------------------------------------------------------

// One seed of the netclient target, written as the target reads it: a fresh client logs on and
// the target answers the connect exchange (connect response, acknowledgement of the announce
// answer) itself, so the seed holds only what the server sends after it, in a session of its
// own: sequence numbers and keyed checksums follow on from that exchange's.
template <class Body> void WriteDatagramSession(const char* name, Body body)
{
    // The fake clock comes first so that the peer, the component and the logon run on a time that
    // does not move by itself. Otherwise the times in the datagrams, and with them the seed's
    // bytes, would change from run to run.
    testsupport::FakeClock clock;
    testsupport::LoopbackTestPeer peer;
    ClientNetComponent component{false};
    auto* authenticator = new NetAuthenticator();
    authenticator->SetIdentity(1, RefString::FromCString("account"));
    LogonParameters params;
    testsupport::PrepareLoopbackLogon(peer, authenticator, params);
    const testsupport::LoopbackLogonKeys keys;
    // Both steps have to succeed before the body may send anything, because its datagrams carry on
    // the session's sequence numbers and checksums. If either fails, no seed is saved for this
    // name.
    if (testsupport::StartLoopbackLogon(component, params, peer) &&
        testsupport::AnswerLoopbackLogon(component, peer, keys)) {
        Bytes input;
        // Takes the result of a send. On success it appends the datagram just sent as a framed
        // part behind a zero byte and lets the client pump, so the client has dealt with one
        // datagram before the next is made. A failed send adds nothing to the seed.
        auto capture = [&](bool sent) {
            if (!sent) return;
            fuzzsupport::AppendPart(input, WithByte(0, peer.GetLastSent()));
            component.Pump(0);
        };
        // The body decides what the server says. It receives the peer to send with and the capture
        // to report each send to, and every send has to be reported straight away because capture
        // looks at the last datagram only.
        body(peer, capture);
        Save("netclient", name, input);
    }
    // The component is stopped before the authenticator is released, so the session is closed
    // while its authenticator is still there.
    component.Stop();
    authenticator->Release();
}

void WriteDatagrams()
{
    // A big-endian double on the wire; the header's two words are stored little-endian.
    auto sendTime = [](std::uint64_t bits) {
        // The inner function keeps its own copy of bits, since it runs long after the call that
        // made it has returned.
        return [bits](testsupport::LoopbackTestPeer& peer, auto& capture) {
            std::uint8_t be[8];
            // The double goes on the wire with its high byte first, but the header stores its
            // words with the low byte first. Loading the big-endian bytes as little-endian words
            // cancels that out. For 100.0 the bytes start 40 59 00 00, the first word becomes
            // 0x00005940, and storing that word yields 40 59 00 00 again.
            netwire::StoreBE32(be, static_cast<std::uint32_t>(bits >> 32));
            netwire::StoreBE32(be + 4, static_cast<std::uint32_t>(bits));
            auto* sync = new TimeSyncHeader(serialize_detail::LoadLE32(be), serialize_detail::LoadLE32(be + 4));
            // The header must be encoded before it can be sent. If Encode fails, the send is
            // skipped and capture gets false.
            capture(sync->Encode() && peer.SendHeader(sync, false));
            sync->Release();
        };
    };
    WriteDatagramSession("logon-and-sync", sendTime(0x4059000000000000ull)); // 100 s
    // The server time of the fault: 1e188 s, far beyond 64-bit milliseconds.
    WriteDatagramSession("server-time-huge", sendTime(0x67036100000C2DC7ull));
    WriteDatagramSession("fragments", [](testsupport::LoopbackTestPeer& peer, auto& capture) {
        // 2500 bytes are too many for one datagram, so the message goes out in several pieces. The
        // pattern i * 7, cut to a byte, repeats every 256 bytes and makes a misplaced piece
        // visible.
        Bytes packed(2500);
        for (std::size_t i = 0; i < packed.size(); ++i)
            packed[i] = static_cast<std::uint8_t>(i * 7);
        // SendMessage hands back the sequence numbers of the pieces it stored. Each is then sent
        // separately, so each piece becomes a datagram of its own in the seed.
        for (std::uint32_t sequence : peer.SendMessage(0x1234, packed, true))
            capture(peer.SendStored(sequence, false));
        capture(peer.SendAck(1));
        capture(peer.SendRetransmitRequest({1, 2}));
    });
    // A message without a compact form in the full form, then the same bytes without the
    // routing flag (refused) and a compact message wrongly marked full (refused).
    WriteDatagramSession("full-form-records", [](testsupport::LoopbackTestPeer& peer, auto& capture) {
        MessageSendOptions full;
        full.flags = kSendFlagFullForm;
        const auto defaultAddress = WireMessage::GetDefaultAddress();
        // The result is the list of sequence numbers sent, so an empty list means that nothing
        // went out and capture should add nothing. The three sends differ in one thing at a time:
        // the first two in the flag, the first and third in the message id.
        capture(!peer.SendMessageTo(defaultAddress, 0xBE, Bytes{0x00}, full).empty());
        capture(!peer.SendMessageTo(defaultAddress, 0xBE, Bytes{0x00}).empty());
        capture(!peer.SendMessageTo(defaultAddress, 0x1234, Bytes{0x00}, full).empty());
    });
}

// --- render records ------------------------------------------------------------------------

// Surface, texture, compositor and movie records, read from the forms their tests pin and
// written back by their own serialisers; they follow the world readers in the database target.
template <class T> Bytes RoundTrip(const Bytes& stored)
{
    // Reads the stored form with a fresh object and writes it back, so the seed is what the
    // object's own writer produces. If the reading fails, nothing is written and the result is
    // empty. The message is printed in that case, and the caller goes on with the empty bytes.
    T* object = new T();
    MemoryArchive reader(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    object->Serialize(reader);
    MemoryArchive out;
    out.InitForWrite();
    if (!reader.IsInError()) object->Serialize(out);
    if (reader.IsInError() || out.IsInError()) std::printf("render seed did not round trip\n");
    Bytes written = Written(out);
    object->Release();
    return written;
}

void WriteRenderRecords()
{
    // 30 plus the 14 world readers gives 44 for the surface, then 45 for the texture, 46 for the
    // compositor and 47 for the movie. Adding a world reader to the target means raising the 14
    // here.
    constexpr std::uint8_t kFirstRenderReader = kFirstWorldReader + 14;
    using testsupport::HexBytes;
    Save("database", "surface",
         WithByte(kFirstRenderReader,
                  RoundTrip<Surface>(HexBytes("01000041 0F000000 02000000 01000000 15000000 08000000 10203040 50607080"))));
    Bytes texture = HexBytes("0100000A");
    // Some data types store an extra word behind the id. The registry knows which, so a zero word
    // is put in between when this type has one, and the fields that follow stay where the reader
    // expects them.
    if (DataTypeRegistry::HasHeaderWord(RenderTexture::kDataType)) texture.insert(texture.end(), {0, 0, 0, 0});
    const Bytes level = HexBytes("02 01 00 00 00  01000041  00000000  0F000000"); // 2D, one id, no flags; id; movie; rate
    texture.insert(texture.end(), level.begin(), level.end());
    Save("database", "texture", WithByte(kFirstRenderReader + 1, RoundTrip<RenderTexture>(texture)));
    // The compositor has no pinned form to read back, so a new one is simply written as it is.
    ImageCompositor* compositor = new ImageCompositor();
    MemoryArchive out;
    out.InitForWrite();
    compositor->Serialize(out);
    Save("database", "compositor", WithByte(kFirstRenderReader + 2, Written(out)));
    compositor->Release();
    Save("database", "movie", WithByte(kFirstRenderReader + 3, RoundTrip<MovieData>(HexBytes("01000008 03 AABBCC"))));
}

// The render distances by key and the model setup with its data list; the last two readers of
// the database target.
void WriteEntityRenderRecords()
{
    constexpr std::uint8_t kDistanceReader = 52, kDataListReader = 53;
    auto* distances = new RenderDistanceTable();
    // Two records: key 1 with the defaults and key 7 with distances of its own, so that a reader
    // has something to tell apart.
    distances->SetDID(0x3B000001);
    distances->records[1] = RenderDistances();
    RenderDistances near;
    near.d = {50.0f, 20.0f, 5.0f, 30.0f, 300.0f, 300.0f, 400.0f, 2.0f};
    distances->records[7] = near;
    MemoryArchive out;
    out.InitForWrite();
    distances->Serialize(out);
    if (out.IsInError()) std::printf("render distance seed did not write\n");
    Save("database", "render-distances", WithByte(kDistanceReader, Written(out)));
    distances->Release();

    auto* setup = new ClientDataListDesc();
    setup->SetDID(0x02000001);
    // The list gets its size before the entries are filled, because GetEntry hands out entries
    // that have to exist already.
    setup->Resize(2);
    setup->GetEntry(0)->dataId = 0x41000001;
    setup->GetEntry(1)->dataId = 0x05000002;
    Save("database", "client-data-list", WithByte(kDataListReader, VersionedBytes(*setup)));
    setup->Release();
}

void WriteFonts()
{
    // The font target reads a bare font, so this seed has no selector byte in front.
    auto save = [](const char* name, Font& font) {
        MemoryArchive out;
        out.InitForWrite();
        font.Serialize(out);
        Save("font", name, Written(out));
    };
    auto* font = new Font();
    font->SetDID(0x42000001);
    font->lineHeight = 12;
    font->fixedAdvance = 7;
    font->baseline = 9;
    font->pageId = 0x41000010;
    // Saved here while the font has its metrics but no glyph. The same object is filled further
    // down and saved again, which gives an empty and a filled font with identical head fields.
    save("empty", *font);
    // Two glyphs, one of them with negative offsets, and then an outline page with its extents.
    // All of it is set before the second save and the font is shared with the text element's seed
    // below.
    font->glyphs = {{5, 12, -1, 2, -3, 'A', 0x102, 3}, {4, 12, 0, 0, 0, '?', 0x10, 0}};
    font->outlineExtentX = 1;
    font->outlineExtentY = 2;
    font->outlinePageId = 0x41000011;
    save("two-glyphs", *font);
    // The same font as a text element loads it by id.
    {
        MemoryArchive out;
        out.InitForWrite();
        font->Serialize(out);
        Save("textfonts", "two-glyphs", Written(out));
    }
    font->Release();

    auto* scene = new UISceneDesc();
    scene->SetDID(0x21000005);
    // An entity of class 27 without a data id serves as the scene's camera, beside one ordinary
    // entity that has both. The fog values count only together with the override flag, so all
    // three are set.
    EntityDesc camera(27, InvalidDID);
    camera.label = RefString("Camera");
    EntityDesc hero(7, 0x70000001);
    hero.label = RefString("Hero");
    scene->entries = {hero, camera};
    scene->fogOverride = true;
    scene->fogStart = 10.0f;
    scene->fogEnd = 90.0f;
    MemoryArchive out;
    out.InitForWrite();
    scene->Serialize(out);
    Save("uiscene_desc", "entity-and-camera", Written(out));
    scene->Release();
}

// A material, a property set and an instance (pass format version 2), a mesh with one
// indexed batch, and a description carrying it.
void WriteMaterialsAndMeshes()
{
    // Writes an object with the material format version declared as 2 and puts the kind byte in
    // front. The declaration must come before Serialize, since the objects ask the archive for
    // this version to choose their layout. The mesh and its description go through here too.
    auto written = [](auto& object, std::uint8_t first) {
        MemoryArchive out;
        out.InitForWrite();
        out.DeclareVersion(Material::kFormatKey, 2);
        object.Serialize(out);
        return WithByte(first, Written(out));
    };
    Material* material = new Material();
    // A pass is built from the inside out: a shader variant with a code blob, one named texture
    // stage and one empty transform chain. Each is moved into the pass, and the pass into the
    // material, so nothing here is left to free by hand.
    auto pass = std::make_unique<MaterialPass>();
    pass->passKind = 1;
    pass->flagsB = 0x8;
    ShaderVariant variant;
    variant.shaderLevel = 2;
    const std::uint8_t code[4] = {0, 2, 0xFE, 0xFF};
    // Cloned, because the variant is copied into the pass and must not depend on the local array.
    variant.codeBlob1 = BufferSlice(code, 4).Clone();
    pass->variants.push_back(variant);
    auto stage = std::make_unique<LayerStage>();
    stage->name = "Diffuse";
    stage->textureId = 0x05000001;
    pass->stages.push_back(std::move(stage));
    pass->transforms.push_back(std::make_unique<TextureTransformChain>());
    material->passes.push_back(std::move(pass));
    auto property = std::make_unique<MaterialProperty>();
    property->SetId(2001);
    property->SetColor(Color(1, 0.5f, 0.25f, 1));
    property->bindings.push_back({0, 0, 0, 0});
    // The property is added after its value and its binding are set, since adding moves it away
    // and leaves nothing to edit here.
    material->defaultProperties.Add(std::move(property));
    Save("material", "material", written(*material, 0));
    // The material's own default properties give the property set's seed as well. That is why the
    // material is released only after the instance has been written.
    Save("material", "propertyset", written(material->defaultProperties, 1));
    MaterialInstance* instance = new MaterialInstance();
    instance->materialId = 0x13000001;
    instance->propertySetIds = {0x1F000001};
    Save("material", "instance", written(*instance, 2));
    instance->Release();
    material->Release();

    RenderMesh* mesh = new RenderMesh();
    // The id stands for the material and no loaded object is given with it. The batch below then
    // refers to this material by its position, 0.
    mesh->AddMaterial(0x2C000001, nullptr);
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    // The call returns the batch's new buffers through its last two arguments. The index buffer is
    // filled below, and only if the mesh handed one out.
    mesh->AddIndexedBatch(0, nullptr, 4, -1, 3, 0x2, 0, 0, 0, -1, 3, 0, 0, &vertices, &indices);
    if (indices != nullptr) {
        indices->indices = {0, 1, 2};
        // The range of vertices in use is derived from the indices, so it has to be worked out
        // again after they are assigned directly.
        indices->RefreshRange();
    }
    mesh->DetailLod(0)->batches[0]->materialIndex = 0;
    Save("rendermesh", "mesh", written(*mesh, 0));
    MeshCarryingDescription* description = new MeshCarryingDescription();
    // From here on the description carries the mesh, and the function releases only the
    // description. The mesh is saved on its own before this, as a seed of kind 0.
    description->mesh = mesh;
    Save("rendermesh", "description", written(*description, 1));
    Save("worlddata", "cell-description", WithByte(0, VersionedBytes(*description)));
    description->Release();
}

} // namespace

void WriteContainers()
{
    entitytest::ContainerWorld world;
    WorldEntity* bag = world.Make(0x0300000000000001ull);
    WorldEntity* pouch = world.Make(0x0300000000000002ull);
    const AttachmentRecord record{7, 1, Frame(), true};
    // The bag holds one plain item and the pouch, and the pouch holds another item. The seed
    // therefore has a container within a container, and three different kinds of attachment, one
    // of them with a record of its frame.
    GetHierarchyComponent(bag)->AttachChild(world.Make(0x0300000000000003ull), kAttachmentKindFrame, &record);
    GetHierarchyComponent(bag)->AttachChild(pouch, 4, nullptr);
    GetHierarchyComponent(pouch)->AttachChild(world.Make(0x0300000000000004ull), 2, nullptr);
    // Entity 5 is made here and never attached to anything, which gives the form of an entity with
    // an empty hierarchy to set against the bag.
    for (auto [name, entity] : {std::pair{"empty", world.Make(0x0300000000000005ull)}, std::pair{"bag", bag}}) {
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        // Called on the outer entity alone. The things it contains are written along with it
        // through its hierarchy.
        world.factory->SerializeEntity(archive, entity);
        Save("entity_container", name, Written(archive));
    }
}

// Entity messages: the index of the type in the target's list, a flag byte, the stored form.
void WriteEntityMessages()
{
    // The world has to live through the whole function, because the property values below are
    // bound through its master table.
    proptest::PropertyTestWorld world;
    // Takes over the message: it is written and then released, so callers pass new ones. The index
    // is the type's place in the target's list, and the zero behind it is the flag byte.
    auto save = [](const char* name, std::uint8_t index, NetMessage* message) {
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        message->Serialize(archive);
        Bytes bytes{index, 0};
        const Bytes written = Written(archive);
        bytes.insert(bytes.end(), written.begin(), written.end());
        Save("entity_messages", name, bytes);
        message->Release();
    };
    save("block-set", 1, new BlockPropertySetMessage(proptest::IntValue(proptest::kCount, 3)));
    auto* replace = new BlockPropertyReplaceMessage();
    replace->properties.Set(proptest::IntValue(proptest::kHealth, 9));
    replace->properties.Set(proptest::TextProperty(proptest::kName, "gate"));
    save("block-replace", 2, replace);
    save("entity-remove", 3, new EntityPropertyRemoveMessage(0x10000002));
    save("placement-done", 7, new PlacementDoneMessage(ScriptWaitRecord{}, 0x0300000000000001ull, 4));
    // Two property ids to watch, so that the list in the message is longer than one element.
    auto* watch = new WatchPropertiesMsg();
    watch->ids.Add(0x10000002);
    watch->ids.Add(0x10000017);
    save("watch", 8, watch);
    // The old and the new value are of the same property and differ in the number, as a real
    // change would report them.
    auto* changed = new WatchedPropertyChangedMsg();
    changed->oldValue = proptest::IntValue(proptest::kCount, 1);
    changed->newValue = proptest::IntValue(proptest::kCount, 2);
    save("watched-changed", 13, changed);
    save("remove-entity", 14, new RemoveEntityMessage());
    auto* fade = new FadeOutEntityMessage();
    fade->fadeDuration = 1.5f;
    fade->extraDelay = 0.25f;
    save("fade-out-entity", 15, fade);
    save("finish-component", 16, new FinishComponentMessage());
}

// The animation kit's three stored forms, each behind its form byte.
void WriteAnimationKit()
{
    const auto save = [](const char* name, std::uint8_t form, const std::vector<std::uint8_t>& blob) {
        Bytes bytes{form};
        bytes.insert(bytes.end(), blob.begin(), blob.end());
        Save("animkit", name, bytes);
    };
    // Three lists describe the bones and run in parallel: the names with their flags, the parents
    // and the reference pose. All have two elements. A parent of -1 marks the root, and the
    // child's 0 points at the first bone.
    animkit::Skeleton skeleton;
    skeleton.name = "two";
    skeleton.bones = {{"root", false}, {"child", true}};
    skeleton.parentIndices = {-1, 0};
    skeleton.referencePose.resize(2);
    skeleton.referencePose[1].translation = {0.0f, 1.0f, 0.0f, 0.0f};
    save("skeleton", 0, animkit::WriteSkeleton(skeleton));
    animkit::AnimatedReferenceFrame frame;
    frame.duration = 1.0f;
    frame.samples = {{0, 0, 0, 0}, {1, 0, 0, 0.5f}};
    save("reference-frame", 1, animkit::WriteReferenceFrame(frame));
    animkit::InterleavedAnimation animation;
    animation.duration = 1.0f;
    animation.transformTracks = 2;
    // Four transforms for two tracks make two poses, so the animation has a start and an end. The
    // count always has to be a multiple of the number of tracks.
    animation.transforms.resize(4);
    animation.transforms[2].translation = {1.0f, 0.0f, 0.0f, 0.0f};
    save("animation", 2, animkit::WriteInterleavedAnimation(animation));
}

void WritePhysics()
{
    // Filters and the component refer to world positions and object kinds, so the physics world is
    // set up before any of them is made.
    physicstest::PhysicsTestWorld world;
    // The holder takes the filter that is passed in, which is why nothing here releases it.
    // SerializeInterface goes through the holder, so the form says which class the filter is and a
    // reader can create the right one.
    const auto saveFilter = [](const char* name, ObjectFilter* object) {
        InterfaceHolder<ObjectFilter> filter;
        filter.Attach(object);
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        SerializeInterface(archive, filter);
        Save("physicsfilter", name, Written(archive));
    };
    ListFilter* list = NewListFilter(748);
    // One entry in each of two opposite lists, an object to ignore and one never to ignore.
    list->AddIgnored(0x0200000000000001ull);
    list->AddNeverIgnored(7);
    saveFilter("list", list);
    auto* entity = new EntityFilter();
    entity->PresetNoClass1();
    entity->onlyList.Add(5);
    saveFilter("entity", entity);
    auto* invert = new InvertFilter();
    // A filter inside a filter: the outer one writes its inner holder in turn, so reading this
    // seed creates a second object while the first is still being read.
    invert->inner.Attach(new MonitorFilter());
    saveFilter("invert", invert);
    auto* bits = new PropertyBits64Filter();
    bits->SetPropertyID(5000);
    bits->mask = 3;
    saveFilter("bits64", bits);

    auto* component = new PhysicsComponent();
    // The archived position and the allowed cell name the same indoor cell, 0x102 of block 3, 4,
    // so the component is placed where it is allowed to be.
    component->archivedPosition = physicstest::PhysicsTestWorld::Indoor(3, 4, 0x102, 1, 2, 3);
    component->SetAllowedCells({physicstest::PhysicsTestWorld::Indoor(3, 4, 0x102, 0, 0)});
    component->GetCollisionFilter().AddIgnored(WorldObjectRef(nullptr, kWotMobileEntity, 9));
    component->physicsVector = Vec3(1, 2, 3);
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    component->Serialize(archive);
    Save("physicscomponent", "placed", Written(archive));
    component->Release();
}

// --- key exchange --------------------------------------------------------------------------

// A client context over the test public key writes the public part and seals a message; the
// receiving side of the target reads both with the private key.
void WriteKeyExchange()
{
    const BufferSlice publicKey(netclienttest::kTestPublicKey, sizeof netclienttest::kTestPublicKey);
    // The plain key is kind 0 of this target and is saved first, because it does not depend on the
    // key exchange working.
    Save("keyexchange", "key-material", WithByte(0, Bytes(publicKey.GetData(), publicKey.GetData() + publicKey.GetLength())));

    auto* client = new KeyExchangeContext();
    // The seeds of kinds 1 and 2 exist only when the context takes the key. It gets a clone, so
    // the slice over the fixed test key is left alone.
    if (client->AcceptKeyMaterial(publicKey.Clone())) {
        MemoryArchive part;
        part.InitForWrite();
        client->SerializePublicPart(part);
        // Seal works on the slice it is given, so it needs a writable copy and not the literal. 18
        // is the length of the text without its terminating zero.
        BufferSlice sealed = BufferSlice(reinterpret_cast<const std::uint8_t*>("sealed credentials"), 18).Clone();
        if (!part.IsInError() && client->Seal(sealed)) {
            // Kind 1 frames the public part and lets the sealed message run to the end of the
            // input. Kind 2 below reuses the same sealed bytes without a public part.
            Bytes input{1};
            fuzzsupport::AppendPart(input, Written(part));
            input.insert(input.end(), sealed.GetData(), sealed.GetData() + sealed.GetLength());
            Save("keyexchange", "public-part-and-sealed", input);
            // The same message under another kind byte, which has the target treat it as one
            // coming from the other side.
            Bytes fromServer{2};
            fromServer.insert(fromServer.end(), sealed.GetData(), sealed.GetData() + sealed.GetLength());
            Save("keyexchange", "sealed-message", fromServer);
        }
    }
    client->Release();

    // A description carrying its key in the open, as it is read when no key is registered.
    MemoryArchive description;
    description.InitForWrite();
    RefString name("aes");
    description.SerializeString(name);
    // A fixed pattern and not random bytes, so that the seed is the same every time it is written.
    Bytes keyBytes(32);
    for (std::size_t i = 0; i < keyBytes.size(); ++i)
        keyBytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
    BufferSlice key = BufferSlice(keyBytes.data(), 32).Clone();
    // The description is three fields in a row: the cipher's name, the key with its bytes, and the
    // key's length once more as a number. The 32 appears three times here and has to be the same
    // each time.
    key.Serialize(description);
    std::uint32_t keyLength = 32;
    description.SerializeUInt32(keyLength);
    Bytes input{3};
    fuzzsupport::AppendPart(input, Written(description));
    // After the framed description come one byte and then 40 bytes of 0x5A, which is what the
    // target has left over to work on with the key it has just read.
    input.push_back(1);
    input.insert(input.end(), 40, 0x5A);
    Save("keyexchange", "open-description", input);
}

// --- component states ----------------------------------------------------------------------

class SeedModel final : public ModelComponent {
public:
    // ModelComponent leaves its class id open, so it cannot be created directly. This class adds
    // the id and nothing else, and the saved state it yields is the base's own.
    const GUID* GetClassID() override { return &kClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }

private:
    // It differs from the wait handler's id below in the last digit alone. The two must not be
    // equal, because the id is what names a class.
    static constexpr GUID kClassId = MakeGuid(0x7A3C0002, 0, 0x4000, 0x8000, 0xC0DE0008ull);
};

// The wait handler is completed by the class that waits.
class SeedWaitHandler final : public EntityWaitHandler {
public:
    const GUID* GetClassID() override { return &kClassId; }

private:
    // Private, so the object can only go by its own reference count. WriteCounted respects that,
    // since it releases the object and never deletes it.
    ~SeedWaitHandler() override = default;
    // The four callbacks have to exist for the class to be created, but no entity ever becomes
    // ready or fails while a seed is written.
    void OnFirstEntityReady() override {}
    void OnBothEntitiesReady() override {}
    void OnFirstEntityFailed() override {}
    void OnSecondEntityFailed() override {}
    static constexpr GUID kClassId = MakeGuid(0x7A3C0002, 0, 0x4000, 0x8000, 0xC0DE0009ull);
};

// For counted objects with a public default constructor. The object lives just long enough to
// write itself once.
template <class T> Bytes WriteCounted()
{
    return SerializedAndReleased(new T());
}

// For classes that are not counted. The writing method is a template argument, so one class can
// give several seeds through different methods: PathFollowing appears once with SerializeDamped
// and once with SerializeCursor. The method must take the archive and nothing else.
template <class T, void (T::*Write)(Archive&)> Bytes WritePlain()
{
    auto object = std::make_unique<T>();
    MemoryArchive out;
    out.InitForWrite();
    (object.get()->*Write)(out);
    return Written(out);
}

// Each reader's seed is a fresh object's saved state, in the target's reader order.
void WriteComponentStates()
{
    physicstest::PhysicsTestWorld world;
    // The position in this array is the reader's number, from 0 for the game component to 13 for
    // the watch subscriber. The names below run in parallel to it, so an entry has to be added to
    // both at the same place.
    const Bytes states[] = {
        WriteCounted<GameComponent>(),
        WriteCounted<SeedModel>(),
        WriteCounted<FloatPropertyBlender>(),
        WriteCounted<EntityPropertySource>(),
        WriteCounted<VolumeScriptTrigger>(),
        WriteCounted<AIMovementComponent>(),
        WriteCounted<AIPathFollowingComponent>(),
        WriteCounted<DeferredPlacementMessage>(),
        WritePlain<LineOfSight, &LineOfSight::Serialize>(),
        WritePlain<PathFollowing, &PathFollowing::SerializeDamped>(),
        WritePlain<PathFollowing, &PathFollowing::SerializeCursor>(),
        WritePlain<MovementProxy, &MovementProxy::Serialize>(),
        WritePlain<PropertyWatchPublisher, &PropertyWatchPublisher::Serialize>(),
        WritePlain<PropertyWatchSubscriber, &PropertyWatchSubscriber::Serialize>(),
    };
    const char* const names[] = {"game",       "model",          "blender",      "property-source",
                                 "volume-trigger", "ai-movement", "path-following-component",
                                 "deferred-placement", "line-of-sight", "path-damped", "path-cursor",
                                 "movement-proxy", "property-watch-publisher", "property-watch-subscriber"};
    for (std::size_t i = 0; i < std::size(states); ++i)
        Save("componentstate", names[i], WithByte(static_cast<std::uint8_t>(i), states[i]));

    // Watch tables with entries, so the per-entry readers run: two watchers of two properties
    // published, and two watched entities subscribed (a watcher object is not needed to list them).
    Buffer<PropertyID> ids;
    // Both watchers get the same two ids. The publisher then has two watchers filed under each
    // property, so the inner lists have more than one element as well.
    ids.Add(0x10000021);
    ids.Add(0x10000042);
    PropertyWatchPublisher publisher;
    publisher.AddWatches(0x0200000000000011ull, ids);
    publisher.AddWatches(0x0200000000000012ull, ids);
    MemoryArchive published;
    published.InitForWrite();
    publisher.Serialize(published);
    // 12 and 13 are the same reader numbers that the two empty watch tables get from their places
    // in the array above.
    Save("componentstate", "property-watch-publisher-filled", WithByte(12, Written(published)));
    PropertyWatchSubscriber subscriber;
    subscriber.AddWatcher(0x0200000000000021ull, ids, nullptr);
    subscriber.AddWatcher(0x0200000000000022ull, ids, nullptr);
    MemoryArchive subscribed;
    subscribed.InitForWrite();
    subscriber.Serialize(subscribed);
    Save("componentstate", "property-watch-subscriber-filled", WithByte(13, Written(subscribed)));

    // An entity wait handler that waits for nothing yet.
    Save("componentstate", "entity-wait-handler", WithByte(15, WriteCounted<SeedWaitHandler>()));
}

// --- entity archives -----------------------------------------------------------------------

// An entity archive: a default creation-info record, then a component block of one component
// in its stored form.
Bytes OneComponentEntityArchive(std::uint8_t type, GUID classId, const Bytes& form)
{
    // Writes what an entity saves, in order: the creation info, the number of components, then for
    // one component its type byte, its class id, the length of its form and the form. The length
    // lets a reader step over a component it does not know, so it has to match the bytes that
    // follow.
    MemoryArchive writer;
    writer.InitForWrite();
    auto* info = new EntityCreationInfo();
    info->Serialize(writer);
    info->Release();
    std::uint32_t count = 1;
    writer.SerializeUInt32(count);
    SerializeByteField(writer, type);
    SerializeGuidRecord(writer, classId);
    std::uint32_t length = static_cast<std::uint32_t>(form.size());
    writer.SerializeUInt32(length);
    // GetBytes makes room for the form in the archive and returns where to put it. With no room
    // there is nothing to copy to, and the copy is left out.
    if (std::uint8_t* bytes = writer.GetBytes(length)) std::memcpy(bytes, form.data(), length);
    return Written(writer);
}

// A creation-info record, then one type-34 record (the action registry) holding a stored
// action, and the same with an entry of a class nobody filed as a keyed object.
Bytes KeyedEntityArchive(bool filedClass)
{
    fuzzsupport::RegisterStoredKeyedAction();
    auto* registry = new KeyedObjectComponent();
    auto* action = new fuzzsupport::StoredKeyedAction(0x10, 0x20, 0x30);
    // The registry keeps a reference of its own to the action, so the one held here can be given
    // up at once.
    registry->AddObject(action);
    action->Release();
    Bytes form = SerializedAndReleased(registry);
    // Counting from 0, bytes 0 to 3 are the number of objects and byte 4 says that the object is
    // present, so byte 5 is the first of the class id. Flipping bits in it yields an id that no
    // class was registered under, while the rest of the form stays as it was.
    if (!filedClass) form[5] ^= 0x5A; // the class id's first byte, after the count and presence
    return OneComponentEntityArchive(KeyedObjectComponent::kComponentType, KeyedObjectComponent::ClassId, form);
}

void WriteEntityArchives()
{
    Save("entity_archive", "keyed-action", KeyedEntityArchive(true));
    Save("entity_archive", "keyed-unfiled-class", KeyedEntityArchive(false));
    // A script component as an entity saves it, with nothing running.
    auto* script = new ScriptComponent();
    MemoryArchive out;
    out.InitForWrite();
    script->Serialize(out);
    script->Release();
    // The form is checked before it is wrapped, which is why the component is written out here
    // step by step and not through SerializedAndReleased.
    if (!out.IsInError())
        Save("entity_archive", "script-component",
             OneComponentEntityArchive(ScriptComponent::kComponentType, ScriptComponent::ClassId, Written(out)));
}

// --- UI layouts ------------------------------------------------------------------------------

// A layout with a window of every basic class, a state with every action kind and a child,
// plain and compact (the first byte chooses).
void WriteUILayouts()
{
    // The property table must be there before the first PropertyValue of a layout is made and stay
    // until the last layout is written. The other layout writers begin the same way.
    const uitest::UIPropertyTable properties;
    auto* layout = new LayoutDesc(0x40000001);
    ElementDesc window = uitest::MakeDesc(0x10, 14, 10, 20, 300, 200, 2, 1);
    window.leftAnchor = 4;
    window.rightAnchor = 5;
    PropertyValue mode(uiprop::kObjectMode);
    // A mode is stored as a bare word inside the value, so no payload is made for it.
    mode.SetInlineWord(3);
    window.properties.Set(mode);
    StateDesc state;
    state.stateId = 7;
    state.propagate = true;
    // One action for each kind from 1 to 13 except 2. The kind is written ahead of the action's
    // fields, so this one state leads the reader through all these branches.
    for (std::uint32_t kind : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u})
        state.actions.push_back(StateAction::Create(kind));
    // The element receives the state after its actions are complete, and the layout receives the
    // window after its state and children are.
    window.AddState(state);
    // The child's id is 0x10 plus its type: types 1, 15 and 18 become the ids 0x11, 0x1F and 0x22.
    // That keeps the ids distinct from each other and from the window's 0x10.
    for (std::uint32_t type : {1u, 15u, 18u}) window.AddChild(uitest::MakeDesc(0x10 + type, type, 5, 5, 20, 20));
    layout->AddElement(window);
    Save("uilayout", "plain", WithByte(0, uitest::WriteLayout(*layout)));
    Save("uilayout", "compact", WithByte(1, uitest::WriteLayout(*layout, Archive::kFlagCompact)));
    layout->Release();
}

// A query element of a game class bound to a data id with one request input, holding one
// animation that glides a child from another child's rectangle through two keyframes.
void WriteGameUILayouts()
{
    using namespace gameuilayoutfuzz;
    const uitest::UIPropertyTable properties;
    // Adds the game's own properties to the table made one line above. The values below use these
    // ids, so they can only be made after this call.
    AddGameUILayoutProperties();
    // Makes a value of the given property that holds an enumeration number. It is used throughout
    // this function for element ids and states, and also for array elements, where the id only
    // sets the type.
    auto enumValue = [](PropertyID id, std::uint32_t v) {
        PropertyValue value(id);
        value.SetEnum(v);
        return value;
    };
    // A keyframe is a bag of two members, its duration and the element whose rectangle it aims at.
    // MakePayloadUnique comes before each SetMember, so that the bag changed is this one and not a
    // payload shared with a copy.
    auto keyframe = [&](float seconds, std::uint32_t target) {
        PropertyValue bag(kBag);
        PropertyValue duration(kKeyframeDuration);
        duration.SetFloat(seconds);
        bag.MakePayloadUnique()->SetMember(kKeyframeDuration, duration);
        bag.MakePayloadUnique()->SetMember(kKeyframeTargetElement, enumValue(kKeyframeTargetElement, target));
        return bag;
    };
    PropertyValue frames(kAnimationKeyframes);
    // The first keyframe takes half a second to reach element 0x22, the second jumps to 0x23 in no
    // time. A duration of zero is a case of its own for code that divides by it.
    frames.Append(keyframe(0.5f, 0x22));
    frames.Append(keyframe(0.0f, 0x23));
    PropertyValue animation(kBag);
    animation.MakePayloadUnique()->SetMember(kAnimationID, enumValue(kAnimationID, 1));
    animation.MakePayloadUnique()->SetMember(kAnimationElement, enumValue(kAnimationElement, 0x21));
    animation.MakePayloadUnique()->SetMember(kAnimationStartElement, enumValue(kAnimationStartElement, 0x22));
    animation.MakePayloadUnique()->SetMember(kAnimationKeyframes, frames);
    PropertyValue animations(kAnimationList);
    animations.Append(animation);

    auto* layout = new LayoutDesc(0x40000002);
    // The element's id is 0x20 and its type a game class. The animation set on it names the ids
    // 0x21 to 0x23, and the loop below adds children with just these ids.
    ElementDesc query = uitest::MakeDesc(0x20, 0x10000008, 0, 0, 100, 40);
    PropertyValue target(0x10000421);
    target.SetUInt(0x0A000001);
    PropertyValue input(kInput);
    input.SetInt(3);
    query.properties.Set(target);
    query.properties.Set(input);
    query.properties.Set(animations);
    // The id also serves as the position: child 0x21 lies at 33, 33 and child 0x23 at 35, 35. The
    // three rectangles are therefore different, and a glide between them really moves.
    for (UIElementID id : {0x21u, 0x22u, 0x23u}) query.AddChild(uitest::MakeDesc(id, 14, id, id, 10, 10));
    layout->AddElement(query);
    Save("gameuilayout", "plain", WithByte(0, uitest::WriteLayout(*layout)));
    Save("gameuilayout", "compact", WithByte(1, uitest::WriteLayout(*layout, Archive::kFlagCompact)));
    layout->Release();

    // An item slot bound by its own value bag (data id and a quantity of 3), with its icon,
    // quantity label and cooldown sweep.
    auto* slots = new LayoutDesc(0x40000003);
    ElementDesc slot = uitest::MakeDesc(0x30, 0x10000081, 0, 0, 32, 32);
    PropertyValue bag(kItemSlotBag);
    // The data id value is the same one the query element used. Here it sits inside the slot's bag
    // and not directly among the element's properties.
    bag.MakePayloadUnique()->SetMember(0x10000421, target);
    PropertyValue values(0x100012C5);
    PropertyValue quantity(kItemSlotQuantity);
    quantity.SetInt(3);
    values.Append(quantity);
    bag.MakePayloadUnique()->SetMember(0x100012C5, values);
    slot.properties.Set(bag);
    slot.AddChild(uitest::MakeDesc(0x100000E4, 0x100000A7, 0, 0, 32, 32));
    slot.AddChild(uitest::MakeDesc(0x100000E7, 16, 0, 20, 32, 12));
    slot.AddChild(uitest::MakeDesc(0x100000ED, 17, 0, 0, 32, 32));
    slots->AddElement(slot);
    Save("gameuilayout", "item-slot", WithByte(0, uitest::WriteLayout(*slots)));
    slots->Release();

    // A reversed record view that keeps zeros, whose items come from its own layout and name the
    // record view itself.
    auto* records = new LayoutDesc(0x40000005);
    ElementDesc recordView = uitest::MakeDesc(0x50, 0x10000063, 0, 0, 120, 20);
    PropertyValue itemLayout(kRecordItemLayout);
    itemLayout.SetUInt(0x40000005);
    recordView.properties.Set(itemLayout);
    recordView.properties.Set(enumValue(kRecordItemElement, 0x50));
    // Both flags are plain true values, set one after the other through the same few lines.
    for (PropertyID flag : {kRecordShowZeros, kRecordReversed}) {
        PropertyValue on(flag);
        on.SetBool(true);
        recordView.properties.Set(on);
    }
    recordView.AddChild(uitest::MakeDesc(0x10000115, 16, 0, 0, 40, 20));
    records->AddElement(recordView);
    Save("gameuilayout", "record-view", WithByte(0, uitest::WriteLayout(*records)));
    records->Release();

    // A countdown text of 90 seconds in the clock format with two thresholds and an entry that
    // lacks its state.
    auto* countdowns = new LayoutDesc(0x40000004);
    ElementDesc countdown = uitest::MakeDesc(0x40, 0x100000AC, 0, 0, 100, 20);
    PropertyValue length(kCountdownLength);
    length.SetFloat(90.0f);
    countdown.properties.Set(length);
    PropertyValue clock(kCountdownClockFormat);
    clock.SetBool(true);
    countdown.properties.Set(clock);
    // Builds one threshold entry. A state of 0 means that the state member is left out altogether,
    // which is not the same as an entry with the state 0.
    auto threshold = [&](std::int32_t seconds, std::uint32_t state) {
        PropertyValue entry(kBag);
        PropertyValue at(kCountdownThresholdSeconds);
        at.SetInt(seconds);
        entry.MakePayloadUnique()->SetMember(kCountdownThresholdSeconds, at);
        if (state != 0)
            entry.MakePayloadUnique()->SetMember(kCountdownThresholdState, enumValue(kCountdownThresholdState, state));
        return entry;
    };
    PropertyValue thresholds(kCountdownThresholds);
    // The thresholds are not in order of time: 10, 60, 30. Code that expects them sorted has to
    // sort them, and the last entry has no state to switch to.
    thresholds.Append(threshold(10, 5));
    thresholds.Append(threshold(60, 7));
    thresholds.Append(threshold(30, 0));
    countdown.properties.Set(thresholds);
    countdowns->AddElement(countdown);
    Save("gameuilayout", "countdown", WithByte(0, uitest::WriteLayout(*countdowns)));
    countdowns->Release();

    // A shortcut bar with its list, a drag source and, on it, a shortcut slot whose record names
    // its icon, blocked overlay and range indicator (with its state) and whose action is set.
    auto* shortcuts = new LayoutDesc(0x40000005);
    ElementDesc bar = uitest::MakeDesc(0x50, 0x10000039, 0, 0, 400, 32);
    bar.properties.Set(enumValue(kShortcutBarList, 0x51));
    PropertyValue page(kShortcutBarPage);
    page.SetInt(0);
    bar.properties.Set(page);
    PropertyValue set(kShortcutBarSet);
    set.SetInt(3);
    bar.properties.Set(set);
    PropertyValue sources(kShortcutBarDragSources);
    // The array's element names 0x52 and borrows the list property's id for its type. 0x52 is the
    // shortcut slot added to the bar below, so the slot is also the bar's drag source.
    sources.Append(enumValue(kShortcutBarList, 0x52));
    bar.properties.Set(sources);
    bar.AddChild(uitest::MakeDesc(0x51, 7, 0, 0, 400, 32));
    ElementDesc shortcut = uitest::MakeDesc(0x52, 0x1000002D, 0, 0, 32, 32);
    PropertyValue active(kShortcutSlotActive);
    active.SetBool(true);
    shortcut.properties.Set(active);
    PropertyValue action(kShortcutSlotAction);
    action.SetUInt(0x79000F82);
    shortcut.properties.Set(action);
    PropertyValue range(kShortcutSlotRange);
    // The range indicator is a bag inside the record, holding the child's id and the state it
    // shows. It is finished before the record takes it up.
    range.MakePayloadUnique()->SetMember(kShortcutSlotRangeChild, enumValue(kShortcutSlotRangeChild, 0x55));
    PropertyValue rangeState(kShortcutSlotRangeState);
    rangeState.SetUInt(21);
    range.MakePayloadUnique()->SetMember(kShortcutSlotRangeState, rangeState);
    PropertyValue record(kShortcutSlotRecord);
    // The record names three children by id, 0x53, 0x54 and 0x55, and the slot gets children with
    // the same ids right after. If one side is renumbered, the record points at nothing.
    record.MakePayloadUnique()->SetMember(kShortcutSlotIcon, enumValue(kShortcutSlotIcon, 0x53));
    record.MakePayloadUnique()->SetMember(kShortcutSlotOverlay, enumValue(kShortcutSlotOverlay, 0x54));
    record.MakePayloadUnique()->SetMember(kShortcutSlotRange, range);
    shortcut.properties.Set(record);
    shortcut.AddChild(uitest::MakeDesc(0x53, 14, 0, 0, 32, 32));
    shortcut.AddChild(uitest::MakeDesc(0x54, 14, 0, 0, 32, 32));
    shortcut.AddChild(uitest::MakeDesc(0x55, 14, 0, 0, 8, 8));
    // The slot joins the bar only when its own properties and children are in place, and the bar
    // joins the layout last.
    bar.AddChild(shortcut);
    shortcuts->AddElement(bar);
    Save("gameuilayout", "shortcuts", WithByte(0, uitest::WriteLayout(*shortcuts)));
    shortcuts->Release();
    // A record log of category 6 whose filter values hold one outside 1 to 4, with its entry list,
    // mode switch, filter menu and a details view that names a record.
    auto* recordLogs = new LayoutDesc(0x40000006);
    ElementDesc recordLog = uitest::MakeDesc(0x60, 0x10000035, 0, 0, 200, 200);
    recordLog.properties.Set(enumValue(kRecordLogCategory, 6));
    PropertyValue filters(kRecordLogFilters);
    for (std::uint32_t filter : {2u, 9u, 4u}) filters.Append(enumValue(kRecordItemElement, filter));
    recordLog.properties.Set(filters);
    // The children are found by fixed ids that the record log's class looks for, so these numbers
    // belong to the class and cannot be chosen freely.
    recordLog.AddChild(uitest::MakeDesc(0x10000922, 7, 0, 0, 100, 150));
    recordLog.AddChild(uitest::MakeDesc(0x1000091E, 9, 100, 0, 20, 10));
    recordLog.AddChild(uitest::MakeDesc(0x1000091B, 4, 100, 20, 40, 10));
    ElementDesc details = uitest::MakeDesc(0x10000927, 0x10000074, 100, 40, 100, 100);
    PropertyValue shown(kRecordSelection);
    shown.SetUInt(0x78000001);
    details.properties.Set(shown);
    details.AddChild(uitest::MakeDesc(0x100024DE, 7, 0, 0, 100, 90));
    details.AddChild(uitest::MakeDesc(0x10002366, 14, 0, 90, 10, 10));
    recordLog.AddChild(details);
    recordLogs->AddElement(recordLog);
    Save("gameuilayout", "record-log", WithByte(0, uitest::WriteLayout(*recordLogs)));
    recordLogs->Release();

    // One query element of each base, whose layout values include the answer it then takes:
    // a text, a list of rows (one of them mistyped), a countdown, a record icon, a chosen value
    // and a light value; each answer carries the class's own result id.
    auto member = [](PropertyValue& bag, PropertyValue value) { bag.MakePayloadUnique()->SetMember(value.GetPropertyID(), value); };
    auto textValue = [](PropertyID id, const char16_t* text) {
        PropertyValue value(id);
        StringInfo shown;
        // The text is a literal and does not name an entry of a string table, so the element can
        // show it without any table being loaded.
        shown.SetLiteral(RefWString(text), true);
        value.SetStringInfo(shown);
        return value;
    };
    auto floatValue = [](PropertyID id, float f) {
        PropertyValue value(id);
        value.SetFloat(f);
        return value;
    };
    // One row for each query class: the seed's name, the class to create and the property that
    // carries its answer. An answer id of 0 stands for a class that gets none.
    struct QuerySeed {
        const char* name;
        std::uint32_t classId;
        PropertyID answerId;
    };
    // Every seed gets a layout id of its own, from 0x40000010 for the first to 0x40000015 for the
    // sixth.
    std::uint32_t layoutId = 0x40000010;
    for (const QuerySeed& seed : {QuerySeed{"query-text", 0x100000B1, kQueryTextAnswer},
                                  QuerySeed{"query-list", 0x1000015D, kQueryListAnswer},
                                  QuerySeed{"query-countdown", 0x10000093, kQueryCountdownAnswer},
                                  QuerySeed{"query-icon", 0x1000008D, kQueryIconAnswer},
                                  QuerySeed{"query-value", 0x10000070, kQueryValueAnswer},
                                  QuerySeed{"query-light", 0x10000047, 0}}) {
        auto* queries = new LayoutDesc(layoutId++);
        ElementDesc element = uitest::MakeDesc(0x70, seed.classId, 0, 0, 100, 20);
        // The template has a placeholder that the element replaces by the value of kQueryNumber,
        // which is set to 7 just below.
        element.properties.Set(textValue(kQueryTemplate, u"<value>"));
        element.properties.Set(enumValue(kQueryShown, kQueryNumber));
        PropertyValue number(kQueryNumber);
        number.SetInt(7);
        element.properties.Set(number);
        if (seed.answerId != 0) {
            PropertyValue answer(seed.answerId);
            // The answer holds the members of all the classes at once: text, state, number, times,
            // icon and rows. Each class picks those it understands and has to pass over the
            // others, so one builder does for every row of the table.
            member(answer, textValue(kQueryAnswerText, u"Ann"));
            member(answer, enumValue(kQueryAnswerState, 5));
            member(answer, number);
            member(answer, floatValue(kQueryCountdownAt, 30.0f));
            member(answer, floatValue(kQueryCountdownEnd, 0.0f));
            PropertyValue image(kQueryIconBase);
            image.SetUInt(0x06000001);
            member(answer, image);
            PropertyValue rows(kQueryRows);
            PropertyValue row(kBag);
            member(row, textValue(kQueryAnswerText, u"row"));
            member(row, enumValue(kQueryAnswerState, 7));
            rows.Append(row);
            PropertyValue mistyped(kBag);
            PropertyValue notText(kQueryNumber);
            notText.SetInt(1);
            // A number is filed under the id of a text. The list's reader finds the member it
            // looks for and then sees that its type is wrong.
            mistyped.MakePayloadUnique()->SetMember(kQueryAnswerText, notText);
            rows.Append(mistyped);
            member(answer, rows);
            element.properties.Set(answer);
        }
        queries->AddElement(element);
        Save("gameuilayout", seed.name, WithByte(0, uitest::WriteLayout(*queries)));
        queries->Release();
    }
    // A panel of entity elements: a text bound to the player, a state element whose table holds a
    // record without a state and a value that is no record, a badge whose table holds a record
    // without a key, and a show-if element comparing a value of the player.
    auto* entityLayouts = new LayoutDesc(0x40000007);
    ElementDesc holder = uitest::MakeDesc(0x70, 14, 0, 0, 200, 200);
    ElementDesc entityText = uitest::MakeDesc(0x71, 0x100000A3, 0, 0, 100, 20);
    entityText.properties.Set(enumValue(kEntityTextShown, 852));
    PropertyValue player(kEntityTextPlayer);
    player.SetBool(true);
    entityText.properties.Set(player);
    holder.AddChild(entityText);
    ElementDesc stateElement = uitest::MakeDesc(0x72, 0x100001BD, 0, 20, 20, 20);
    stateElement.properties.Set(enumValue(kStateWatched, 0x10000995));
    PropertyValue keys(kStateKeys);
    keys.Append(enumValue(kStateWatched, 4));
    PropertyValue stateRecord(kBag);
    // The record goes into the table twice. The first time it has only its keys. Then it gets a
    // state and is appended again. MakePayloadUnique gives it a payload of its own before the
    // change, so the copy already in the table stays without a state.
    stateRecord.MakePayloadUnique()->SetMember(kStateKeys, keys);
    PropertyValue stateTable(kStateTable);
    stateTable.Append(stateRecord);
    stateRecord.MakePayloadUnique()->SetMember(kStateState, enumValue(kStateState, 7));
    stateTable.Append(stateRecord);
    stateTable.Append(enumValue(kStateState, 9));
    stateElement.properties.Set(stateTable);
    holder.AddChild(stateElement);
    ElementDesc badge = uitest::MakeDesc(0x73, 0x1000001F, 20, 20, 20, 20);
    PropertyValue badgeRecord(kBag);
    badgeRecord.MakePayloadUnique()->SetMember(kBadgeState, enumValue(kBadgeState, 7));
    PropertyValue badgeTable(kBadgeTable);
    badgeTable.Append(badgeRecord);
    badge.properties.Set(badgeTable);
    holder.AddChild(badge);
    ElementDesc showIf = uitest::MakeDesc(0x74, 0x100001AD, 40, 20, 20, 20);
    PropertyValue compared(kShowIfCompared);
    // The comparison has a list of values to compare with and an operator given separately. Both
    // belong to the element and not to the value it watches.
    compared.Append(enumValue(kStateWatched, 3));
    showIf.properties.Set(compared);
    showIf.properties.Set(enumValue(kShowIfOperator, 9));
    holder.AddChild(showIf);
    entityLayouts->AddElement(holder);
    Save("gameuilayout", "entity-elements", WithByte(0, uitest::WriteLayout(*entityLayouts)));
    entityLayouts->Release();

    // A mask filter panel whose button list holds a good pair, a bag without its mask and a
    // plain value, beside a two-part panel that names both parts.
    auto* masks = new LayoutDesc(0x40000008);
    ElementDesc filter = uitest::MakeDesc(0x80, 0x100001C9, 0, 0, 200, 40);
    PropertyValue buttons(kMaskButtonList);
    PropertyValue good(kBag), noMask(kBag);
    PropertyValue mask(kMaskButtonMask);
    mask.SetBitfield32(0x10);
    // The good pair has a button id and a mask, the second bag only an id, and the third element
    // is no bag at all. The buttons 0x81 and 0x82 exist as children, so it is the missing mask and
    // not a missing button that sets the second pair apart.
    good.MakePayloadUnique()->SetMember(kMaskButtonId, enumValue(kMaskButtonId, 0x81));
    good.MakePayloadUnique()->SetMember(kMaskButtonMask, mask);
    noMask.MakePayloadUnique()->SetMember(kMaskButtonId, enumValue(kMaskButtonId, 0x82));
    buttons.Append(good);
    buttons.Append(noMask);
    buttons.Append(enumValue(kMaskButtonId, 0x83));
    filter.properties.Set(buttons);
    for (UIElementID id : {0x81u, 0x82u}) filter.AddChild(uitest::MakeDesc(id, 9, 0, 0, 20, 20));
    masks->AddElement(filter);
    ElementDesc twoParts = uitest::MakeDesc(0x90, 0x100000EF, 0, 50, 200, 20);
    // The panel names its parts 0x91 and 0x92, and both are added as children of different widths,
    // 30 and 40.
    twoParts.properties.Set(enumValue(kTwoPartLeft, 0x91));
    twoParts.properties.Set(enumValue(kTwoPartRight, 0x92));
    twoParts.AddChild(uitest::MakeDesc(0x91, 14, 0, 0, 30, 20));
    twoParts.AddChild(uitest::MakeDesc(0x92, 14, 0, 0, 40, 10));
    masks->AddElement(twoParts);
    Save("gameuilayout", "mask-panels", WithByte(0, uitest::WriteLayout(*masks)));
    masks->Release();
}

// Page calls: the debugging page's example call ("A Horse!", true, 7, 3.14, [1, 2, 3]), a call
// that an object cuts short, and arrays nested far past the converter's limit.
void WritePageCalls()
{
    // Adds a 32-bit number with its low byte first, as the call's integers are stored.
    auto u32 = [](Bytes& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Each argument starts with a byte for its kind. 3 is a text and is followed by its length,
    // here 8 for "A Horse!".
    Bytes horse{3, 8};
    for (char c : std::string("A Horse!"))
        horse.push_back(static_cast<std::uint8_t>(c));
    // These three bytes end one argument and open another: 0 and 1 are a boolean that is true, and
    // the last 1 announces an integer, whose four bytes are the 7 on the next line.
    horse.insert(horse.end(), {0, 1, 1});
    u32(horse, 7);
    horse.push_back(2);
    // A fraction is carried in hundredths, so 3.14 is stored as 314 behind its kind byte 2.
    u32(horse, 314);
    // Kind 4 is an array and the 3 its element count. Every element then has a kind byte of its
    // own, so an array could mix kinds; here all three are integers.
    horse.insert(horse.end(), {4, 3});
    for (std::uint32_t v : {1u, 2u, 3u}) {
        horse.push_back(1);
        u32(horse, v);
    }
    Save("webcall", "horse", horse);
    // A boolean comes first and reads well. The 5 behind it announces an object, and the call ends
    // there.
    Save("webcall", "object", Bytes{0, 1, 5, 0, 0});
    Bytes deep;
    // Each pair 4, 1 opens an array with a single element, which is the next array. After 300 of
    // them a boolean closes the nest, so the input is only 602 bytes long but 300 levels deep.
    for (int i = 0; i < 300; ++i)
        deep.insert(deep.end(), {4, 1});
    deep.insert(deep.end(), {0, 1});
    Save("webcall", "deep", deep);
}

// Voice packets: a speaker byte, the frame stamp, then Speex frames (whole, cut short, none).
void WriteSoundData()
{
    using namespace testsupport;
    // The samples are shared by the first wave seed and the raw one, so the same sound reaches the
    // decoder with and without a file around it.
    const Bytes tone = ToneSamples(64, 2, 11025);
    Save("sounddata", "wave-16-stereo", WithByte(0, BuildWave(2, 11025, 16, tone)));
    // Chunks of three bytes stand both before the format chunk and as the data. RIFF pads odd
    // chunks to an even length, so a reader has to step over the padding byte to find the next
    // chunk, and it has to skip the LIST chunk it does not need.
    Save("sounddata", "wave-8-mono-odd", WithByte(0, BuildRiff({{"LIST", Bytes{1, 2, 3}},
                                                              {"fmt ", WaveFormatChunk(1, 1, 8000, 8)},
                                                              {"data", Bytes{0x80, 0x90, 0x70}}})));
    Save("sounddata", "wave-adpcm", WithByte(0, BuildRiff({{"fmt ", WaveFormatChunk(85, 1, 8000, 16)},
                                                          {"data", Bytes(16, 0)}})));
    Save("sounddata", "pcm-16-stereo", WithByte(1, BuildPcm(11025, 16, 2, tone)));
    // The same Ogg data is used in three seeds: bare, inside an object that is decoded when it
    // loads, and inside an object that is streamed.
    const Bytes ogg = BuildOgg(2048, 1, 11025);
    Save("sounddata", "ogg-mono", WithByte(2, ogg));
    // Whole objects written by the object's own serialiser: a WAV and an Ogg to decode at load.
    auto object = [](const Bytes& payload, std::uint32_t format) {
        auto* data = new sound::SoundData();
        data->SetDID(0x0A000001);
        BufferSlice bytes;
        bytes.Reset();
        // The slice needs storage of exactly the payload's length before the copy, since GetData
        // is then written to directly.
        bytes.Reserve(static_cast<std::uint32_t>(payload.size()), BufferSlice::kReserveExactLength);
        std::memcpy(bytes.GetData(), payload.data(), payload.size());
        data->SetBytes(bytes);
        data->SetFormat(format);
        return SerializedAndReleased(data);
    };
    Save("sounddata", "object-wave", WithByte(3, object(BuildWave(1, 8000, 16, ToneSamples(32, 1, 8000)), 0)));
    Save("sounddata", "object-ogg-decoded", WithByte(3, object(ogg, 0)));
    Save("sounddata", "object-ogg-streamed", WithByte(3, object(ogg, sound::kFormatOggStream)));
}

void WriteVoicePackets()
{
    // One encoder makes all three frames. A speech codec carries state from frame to frame, so the
    // frames belong together as a continuous stream.
    platform::voicekit::SpeexEncoder encoder;
    Bytes frames;
    std::int16_t tone[platform::voicekit::kSamplesPerFrame];
    for (int f = 0; f < 3; ++f) {
        // A square wave that changes sign every four samples, raised by 100 for each frame. Sample
        // 5 of the second frame is -6000 + 100 = -5900. The shift keeps the frames from being
        // identical.
        for (int i = 0; i < platform::voicekit::kSamplesPerFrame; ++i)
            tone[i] = static_cast<std::int16_t>(((i / 4) % 2 == 0 ? 6000 : -6000) + f * 100);
        encoder.Encode(tone, frames);
    }
    // Lays out a packet: the speaker, the stamp with its low byte first, then the audio to the
    // end. The stamp 0x1234 becomes the bytes 34 12.
    auto packet = [](std::uint8_t source, std::uint16_t stamp, const Bytes& audio) {
        Bytes bytes{source, static_cast<std::uint8_t>(stamp & 0xFF), static_cast<std::uint8_t>(stamp >> 8)};
        bytes.insert(bytes.end(), audio.begin(), audio.end());
        return bytes;
    };
    Save("voicepacket", "three-frames", packet(7, 0x1234, frames));
    // Thirty bytes of the encoded frames, taken without regard to where a frame ends, so that the
    // decoder runs out of data.
    Save("voicepacket", "cut-frame", packet(8, 1, Bytes(frames.begin(), frames.begin() + 30)));
    Save("voicepacket", "header-only", packet(9, 2, {}));
    Save("voicepacket", "junk-frame", packet(10, 3, Bytes(20, 0xFF)));
}

// Typed chat lines as 16-bit units, little-endian: commands, quotes, variables, the channel.
void WriteChatInput()
{
    // Turns a line into bytes, two for every unit with the low one first. The terminating zero
    // ends the loop and is not written, so the reader has to go by the input's length.
    auto save = [](const char* name, const char16_t* line) {
        Bytes bytes;
        for (; *line != 0; ++line) {
            bytes.push_back(static_cast<std::uint8_t>(*line & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(*line >> 8));
        }
        Save("chatinput", name, bytes);
    };
    save("say", u"/Say hi\n");
    save("prefix-only", u"/");
    save("unknown", u"/nosuch x");
    save("quotes", u"/say \"hello there\" now a \"b c");
    save("variables", u"/s ;me and ;you ;");
    save("no-expand", u"/tell ;me");
    save("channel", u"plain words");
    // A command typed with the full-width slash and an ideographic space. These stand for '/' and
    // the blank on some keyboards, and a parser that compares with the ASCII characters alone
    // takes the line as plain talk.
    save("full-width", u"\uFF0Fsay wide\u3000text");
}

// The chat service's messages from their own writers: the index byte is the offset of the
// id from the first chat id.
void WriteChatMessages()
{
    // The first byte is the message's type id less the first chat id. The difference has to fit
    // into a byte, and it is taken from the message itself, so a seed cannot end up under the
    // wrong reader.
    auto save = [](const char* name, NetMessage* message) {
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        message->Serialize(archive);
        Bytes bytes{static_cast<std::uint8_t>(message->GetTypeId() - kFirstChatMessageId)};
        const Bytes written = Written(archive);
        bytes.insert(bytes.end(), written.begin(), written.end());
        Save("chatmessages", name, bytes);
        message->Release();
    };
    // An address given by number that also carries a display name, as participants have it.
    // Channels below are addressed by name instead.
    auto participant = [](std::uint32_t id, const char16_t* name) {
        ChatAddress a = ChatAddress::Numeric(id);
        a.text = RefWString(name);
        return a;
    };
    // Makes a channel with an attribute, one property of three bytes and one member. The reference
    // adopts the new object, so it goes away with the message that holds it.
    auto channel = [](const char16_t* name) {
        ChatObject* object = ChatObject::Create();
        object->SetAddress(ChatAddress::Named(RefWString(name)));
        object->SetFirstAttribute(3);
        const std::uint8_t value[] = {1, 2, 3};
        object->SetProperty(7, 1, BufferSlice(value, 3).Clone());
        object->AddMember(ChatAddress::Numeric(9));
        ChatObjectRef ref;
        ref.Adopt(object);
        return ref;
    };
    auto* heartbeat = new ChatMessage_0170();
    heartbeat->SetContextId(1);
    save("request-0170", heartbeat);
    auto* send = new ChatMessage_015C();
    const std::uint8_t text[] = {'h', 'e', 'l', 'l', 'o'};
    // The target is a named channel, and the value says how the bytes are to be read, here as
    // UTF-8 text. The delivered notice further down carries the same pair.
    send->payload.target = ChatAddress::Named(RefWString(u"General"));
    send->payload.value = kChatContentUtf8Text;
    send->payload.bytes = BufferSlice(text, 5).Clone();
    save("request-015c", send);
    auto* properties = new ChatMessage_0176();
    properties->payload.target = participant(4, u"Ann");
    // Keys, types and values are three parallel lists that describe one property each, so they
    // must have the same length.
    properties->payload.keys = {5};
    properties->payload.types = {6};
    properties->payload.values = {BufferSlice(text, 2).Clone()};
    save("request-0176", properties);
    auto* leave = new ChatMessage_0189();
    leave->payload.target = ChatAddress::Named(RefWString(u"Trade"));
    leave->payload.value = 0xFFFFFFFF;
    save("request-0189", leave);
    auto* connect = new ChatConnectResult();
    connect->result = 0;
    save("connect-0165", connect);
    auto* list = new ChatMessage_0190();
    list->SetContextId(2);
    list->payload.objects = {channel(u"General"), channel(u"Trade")};
    save("response-0190", list);
    auto* entries = new ChatMessage_0175();
    // Again lists that belong together by position: one address, one object and one value.
    entries->payload.addresses = {participant(1, u"a")};
    entries->payload.objects = {channel(u"c")};
    entries->payload.values = {2};
    save("response-0175", entries);
    auto* direct = new ChatMessage_018D();
    direct->payload.addresses = {participant(1, u"a"), participant(2, u"b")};
    direct->payload.values = {1, 2};
    save("response-018d", direct);
    // Three kinds of list in one message, with two, none and three elements, so their counts
    // cannot be mistaken for one another.
    auto* search = new ChatMessage_015E();
    search->payload.text = RefWString(u"q");
    search->payload.firstTexts = {RefWString(u"x"), RefWString(u"y")};
    search->payload.numbers = {1, 2, 3};
    save("response-015e", search);
    auto* delivered = new ChatMessage_0179();
    delivered->payload.first = participant(3, u"Borin");
    delivered->payload.second = ChatAddress::Named(RefWString(u"General"));
    delivered->payload.value = kChatContentUtf8Text;
    delivered->payload.bytes = BufferSlice(text, 5).Clone();
    save("notice-0179", delivered);
    auto* joined = new ChatMessage_0192();
    ChatObject* person = ChatObject::Create();
    person->SetAddress(participant(3, u"Borin"));
    // The person is linked to a second participant before the message adopts it, since afterwards
    // the message owns the object.
    person->AddLink(participant(4, u"Cala"), 1);
    joined->payload.first.Adopt(person);
    joined->payload.second = channel(u"General");
    joined->payload.value = 1;
    save("notice-0192", joined);
}

// --- described script classes --------------------------------------------------------------

// Form byte (0 archive, 1 text), node type number, then the node in that form.
void WriteScriptDescriptions()
{
    using namespace scriptdesc_sample;
    RegisterScriptNodeTypes();
    RegisterSampleNodes();
    SampleScriptNode sample;
    // FillSample sets the fields, and both the archive and the text form are taken from this one
    // object. The archive is also the source of the cut seed near the end of the function.
    FillSample(sample);
    BufferArchive archive;
    sample.Serialize(archive);
    Save("scriptdesc", "sample-archive", WithByte(0, WithByte(kSampleTypeId, Written(archive))));

    PFileNode* root = PFileNode::Create();
    // The text form takes two steps: the node describes itself as a tree of text nodes, then the
    // parser prints the tree. The tree is released as soon as it has been printed.
    WriteDescribedText(sample, root);
    RefString text;
    PFileParser parser;
    parser.WriteString(root, text);
    root->Release();
    const Bytes textBytes(text.CStr(), text.CStr() + text.Length());
    Save("scriptdesc", "sample-text", WithByte(1, WithByte(kSampleTypeId, textBytes)));

    SampleWideNode wide;
    // Twenty different words, the numbers from 0 to 57 in steps of three, so that each field's
    // place can be recognised by its value.
    for (std::uint32_t i = 0; i < 20; ++i) wide.words[i] = i * 3;
    BufferArchive wideArchive;
    wide.Serialize(wideArchive);
    Save("scriptdesc", "wide-archive", WithByte(0, WithByte(kWideTypeId, Written(wideArchive))));
    // A keyframe list and a map of property ids (ids without names in the fuzz world, so the
    // text seed shows the map's key and value reports).
    SampleContainerNode container;
    container.frames.Add(SampleFrame{0.25f, 3});
    container.frames.Add(SampleFrame{0.75f, 4});
    container.driven.Insert(0x10000003u, 0x10000017u);
    container.after = 9;
    BufferArchive containerArchive;
    container.Serialize(containerArchive);
    Save("scriptdesc", "container-archive", WithByte(0, WithByte(kContainerTypeId, Written(containerArchive))));
    // Two keyframes without fields, a pair of names in the map and a number. The array's
    // terminating zero is left off when the text is saved, hence the sizeof less one.
    const char containerText[] = "Keyframes [ Keyframe Keyframe ]\nDrivenProperties [ Speed [ Health ] ]\nAfter [ 9 ]\n";
    Save("scriptdesc", "container-text",
         WithByte(1, WithByte(kContainerTypeId, Bytes(containerText, containerText + sizeof containerText - 1))));
    // The built control node types, in both forms.
    RegisterScriptFlowNodeTypes();
    // Saves a node twice, as "<name>-archive" behind the bytes 0 and its type, and as
    // "<name>-text" behind 1 and its type. The type is asked from the node, so the caller gives
    // only a name. The node stays with the caller and can be changed and saved again, as the
    // entity effect below is.
    const auto both = [&](const char* name, ScriptNodeDefinition& node) {
        BufferArchive nodeArchive;
        node.Serialize(nodeArchive);
        const auto type = static_cast<std::uint8_t>(node.GetTypeId());
        Save("scriptdesc", (std::string(name) + "-archive").c_str(), WithByte(0, WithByte(type, Written(nodeArchive))));
        PFileNode* nodeRoot = PFileNode::Create();
        WriteDescribedText(node, nodeRoot);
        RefString nodeText;
        PFileParser nodeParser;
        nodeParser.WriteString(nodeRoot, nodeText);
        nodeRoot->Release();
        Save("scriptdesc", (std::string(name) + "-text").c_str(),
             WithByte(1, WithByte(type, Bytes(nodeText.CStr(), nodeText.CStr() + nodeText.Length()))));
    };
    // In the nodes that follow only some fields differ from a new node's. The text form leaves out
    // what is unchanged, so the fields set here are those the text seeds show.
    TimerScriptNode timer;
    timer.loopForever = true;
    timer.duration = 2.5f;
    timer.loopCount = 3;
    timer.speed = 2.0f;
    timer.speedMultiplier = 0.5f;
    timer.animationOverride = 0x12000007;
    both("timer", timer);
    GotoScriptNode jump;
    jump.name = RefString("Again");
    both("goto", jump);
    LabelScriptNode label;
    label.name = RefString("Again");
    both("label", label);
    SetResultScriptNode result;
    result.result = 2;
    both("set-result", result);
    ExecuteScriptNode execute;
    execute.id = 0x10000001;
    both("execute", execute);
    GameCallbackScriptNode callback;
    callback.package = 0x45000010;
    callback.callProperties.Set(PropertyValue(1));
    both("game-callback", callback);
    ColorScriptNode color;
    color.propagate = true;
    color.color = Color(0.5f, 0.25f, 1.0f, 1.0f);
    color.rampTime = 0.75f;
    both("color", color);
    LightScriptNode light;
    light.direction = Vec3(0.0f, 0.0f, -1.0f);
    light.coronaEnabled = true;
    light.lifespan = 2.0f;
    light.holdingLocation = 1;
    both("light", light);
    StreakInfoScriptNode streakInfo;
    streakInfo.material = 0x05000010;
    streakInfo.splineTesselation = 4;
    both("streak-info", streakInfo);
    StreakScriptNode streak;
    streak.stop = true;
    streak.holding = 2;
    both("streak", streak);
    DecalScriptNode decal;
    decal.persistent = true;
    decal.radius = Waveform::WaveformConstant(2.0f);
    decal.holdingLocation = 1;
    both("decal", decal);
    WhenScriptNode when;
    when.property = 0x10000002;
    when.SetSynchronized(true);
    both("when", when);
    SwitchScriptNode choice;
    choice.property = 0x10000002;
    choice.persistent = false;
    both("switch", choice);
    ConversationScriptNode talk;
    // The text is a literal made from a narrow string, so that the conversation can be written
    // without a string table.
    talk.endText.SetLiteral(RefWString::FromNarrowCString("Farewell", 0), true);
    talk.emoteScript = 3;
    talk.speaker = 0x41000005;
    both("conversation", talk);
    ScriptletScriptNode scriptlet;
    scriptlet.scriptlet = 0x0C000010;
    scriptlet.parameters.Set(PropertyValue(1));
    both("scriptlet", scriptlet);
    ScriptletParameterScriptNode parameter;
    parameter.parameterName = RefString("Target");
    both("scriptlet-parameter", parameter);
    BloomAfterEffectScriptNode bloom;
    bloom.persistent = true;
    both("bloom", bloom);
    OverlayAfterEffectScriptNode overlay;
    overlay.overlayMaterial = 0x16000002;
    both("overlay", overlay);
    // Left as a new node is, like the depth fog after it. These two cover the form in which every
    // field has its default.
    MotionBlurAfterEffectScriptNode blur;
    both("motion-blur", blur);
    DepthFogAfterEffectScriptNode fog;
    both("depth-fog", fog);
    CustomLightingAfterEffectScriptNode lighting;
    lighting.lighting.groups.Insert(3, Color(1.0f, 0.5f, 0.0f, 1.0f));
    lighting.lighting.groups.Insert(26, Color(0.0f, 0.0f, 1.0f, 1.0f));
    both("custom-lighting", lighting);
    BeamScriptNode beam;
    beam.useTargetPosition = true;
    beam.bodyMaterial = 0x16000003;
    both("beam", beam);
    CameraShakeScriptNode shake;
    shake.persistent = true;
    shake.offsetZ = Waveform::WaveformConstant(0.5f);
    both("camera-shake", shake);
    CinematicCameraScriptNode cinematic;
    cinematic.state.camera = 0x0D000002;
    cinematic.state.fadeIn = 0.5f;
    cinematic.state.targetInfo.offset = Vec3(0.0f, 0.0f, 2.0f);
    both("cinematic-camera", cinematic);
    EditMaterialScriptNode edit;
    edit.materialProperty = 1001;
    edit.textureValue = 0x05000011;
    both("edit-material", edit);
    EntityVFXScriptNode vfx;
    vfx.type = EntityVFXScriptNode::kRotate;
    vfx.rotateRotationVelocity = Waveform::WaveformConstant(90.0f);
    both("entity-vfx", vfx);
    // A Type outside the table.
    vfx.type = 42;
    // The same node under a second name, now with a type that no effect has. The other fields stay
    // valid, so the type is what the readers have to deal with.
    both("entity-vfx-unknown-type", vfx);
    MeshDeformerScriptNode deformer;
    deformer.animation = 0x03000012;
    deformer.time = 0.5f;
    both("mesh-deformer", deformer);
    AppearanceScriptNode appearance;
    appearance.appId = 0x21000003;
    appearance.mod = 0.75f;
    both("appearance", appearance);
    TextureCompositorScriptNode compositor;
    compositor.compositorName = 2;
    compositor.imageCompositorFile = 0x26000001;
    both("texture-compositor", compositor);
    ModifyCompositorColorScriptNode compositorColor;
    compositorColor.colorName = 3;
    compositorColor.color = Color(0.5f, 0.25f, 1.0f, 1.0f);
    both("compositor-color", compositorColor);
    ModifyCompositorLayerScriptNode compositorLayer;
    compositorLayer.layerName = 4;
    compositorLayer.imageNumber = 2;
    compositorLayer.opacity = 0.5f;
    both("compositor-layer", compositorLayer);
    MeshFXScriptNode meshEffect;
    meshEffect.entity = 0x45000002;
    meshEffect.persistent = true;
    // Two entries that differ in each of their three values, to make the list's stride visible.
    meshEffect.appearances.Add(MeshFXScriptNodeAppearance{0x21000003, 2, 0.5f});
    meshEffect.appearances.Add(MeshFXScriptNodeAppearance{0x21000004, 1, 1.0f});
    both("mesh-effect", meshEffect);
    // The run-script and listener-event nodes with their Parameters fields; only an empty map
    // has a text form, so the text seed with an entry shows the map's report.
    RegisterScriptRunScriptNodeTypes();
    RegisterScriptListenerNodeTypes();
    RunScriptNode runScript;
    runScript.id = 0x10000001;
    runScript.queuingType = 2;
    both("run-script", runScript);
    ListenerEventScriptNode listenerEvent;
    listenerEvent.listenerEvent = 3;
    both("listener-event", listenerEvent);
    const char parametersText[] = "ID [ 1 ]\nParameters [ Speed [ Health ] ]\n";
    Save("scriptdesc", "run-script-parameters-text",
         WithByte(1, WithByte(static_cast<std::uint8_t>(RunScriptNode::kTypeId),
                              Bytes(parametersText, parametersText + sizeof parametersText - 1))));
    // A node type whose class is not built yet reads nothing; number 8 creates nothing.
    Save("scriptdesc", "pending-node", Bytes{0, 36, 1, 2, 3});
    Save("scriptdesc", "unregistered-node", Bytes{1, 8, 'X'});
    // An include list announcing far more ids than the bytes that follow.
    Bytes truncated = WithByte(0, WithByte(kSampleTypeId, Written(archive)));
    // The last twelve bytes are cut off a form that was complete. The counts at its front are
    // unchanged and now promise more than there is.
    truncated.resize(truncated.size() - 12);
    Save("scriptdesc", "truncated-archive", truncated);
    // The particle system description (number 0xF0) in both forms: one emitter with a keyframe.
    PSDesc particles;
    particles.StopFade = 75.0f;
    // Emitters and keyframes are added empty first and then filled in place, since the lists hold
    // them by value.
    particles.Emitters.emplace_back();
    particles.Emitters[0].Name = RefString("smoke");
    particles.Emitters[0].Keyframes.emplace_back();
    particles.Emitters[0].Keyframes[0].Points = {Vec3(0.0f, 1.0f, 2.0f)};
    BufferArchive particleArchive;
    // The description's Serialize takes a material id by reference as well. Nothing is known of
    // one here, so it is passed a zero.
    std::uint32_t particleMaterial = 0;
    particles.Serialize(particleArchive, particleMaterial);
    Save("scriptdesc", "particle-system-archive", WithByte(0, WithByte(0xF0, Written(particleArchive))));
    const char particleText[] = "TimeStep [ 0.05 ]\nStopFade [ 75 ]\nEmitters [ Emitter ]\n";
    Save("scriptdesc", "particle-system-text",
         WithByte(1, WithByte(0xF0, Bytes(particleText, particleText + sizeof particleText - 1))));
    const char keyframeText[] = "Time [ 0.5 ]\nPoints [ item [ 1 2 3 ] item [ x ] ]\n";
    Save("scriptdesc", "particle-keyframe-text",
         WithByte(1, WithByte(0xF2, Bytes(keyframeText, keyframeText + sizeof keyframeText - 1))));
    // Every other type the target can create by its number, as a new node writes itself, and
    // the dictionary of their fields' names: a new node's text leaves its fields out, and the
    // names let the fuzzer write them.
    // Earlier writers registered the table's pending rows, which would stand in for the built
    // node types here: register as the target does, the built families first.
    ResetScriptTypeRegistries();
    scriptdesc_types::RegisterDescTypes();
    std::set<std::string> fieldNames;
    // The numbers from 0xF0 up are not node types. The seeds around here use them for the particle
    // descriptions, the parameter mapping and the ports, so the loop stops before them.
    for (std::uint32_t type = 0; type < 0xF0; ++type) {
        ScriptNodeDefinition* created = nullptr;
        // Most gaps in the numbering end here: no node is created and the number has no seed. What
        // CreateScriptNode does return belongs to this loop and is deleted at its end.
        if (!CreateScriptNode(type, created) || created == nullptr) continue;
        char name[32];
        std::snprintf(name, sizeof name, "type-%02X", type);
        both(name, *created);
        // A new node writes no text of its fields, so a text naming each field with a small
        // value is what leads the fuzzer into every field's text reader.
        std::string fieldsText;
        if (const ReflectedClass* description = created->GetClassDescription()) {
            // This walk goes over the class's own fields and collects names for the dictionary.
            // The walk below serves a different purpose: it goes through the bases too, and takes
            // only the fields that have named accessors.
            for (std::uint32_t i = 0; i < description->GetFieldCount(); ++i)
                if (const ReflectedField* field = description->GetField(i); field && !field->GetName().IsEmpty())
                    fieldNames.insert(field->GetName().CStr());
            // The text reader's own walk: the fields of the class and of its bases.
            for (MemberIteratorState it = description->GetStartState(); !it.IsAtEnd(); it.Next())
                if (const ReflectedField* field = it.GetField();
                    field != nullptr && !field->GetName().IsEmpty() &&
                    (field->GetFlags() & ReflectedField::kFlagNamedAccessors) != 0)
                    fieldsText += std::string(field->GetName().CStr()) + " [ 1 ]\n";
        }
        // Classes without such fields get no text seed, as the text would be empty.
        if (!fieldsText.empty())
            Save("scriptdesc", (std::string(name) + "-fields-text").c_str(),
                 WithByte(1, WithByte(static_cast<std::uint8_t>(type), Bytes(fieldsText.begin(), fieldsText.end()))));
        delete created;
    }
    // The file lists one quoted word on each line, with comments behind a hash sign, as
    // libFuzzer's dictionaries are written. The names come from a set, so they are sorted and
    // appear once, and the file does not change unless the fields do.
    std::string dictionary = "# Field names of the script node types (written by fuzz_seed_writer).\n";
    for (const std::string& field : fieldNames) dictionary += "\"" + field + "\"\n";
    // Written beside the corpus folder and not into it, because the dictionary is no input. That
    // is why it does not go through Save.
    fuzzsupport::WriteWholeFile(g_root + "/scriptdesc/scriptdesc.dict", Bytes(dictionary.begin(), dictionary.end()));
}

// --- script state -------------------------------------------------------------------------

// Saved running-script state (17 a node instance, 18 a running script, 19 a channel manager,
// 20 bit-set records), each also in a damaged form.
// A node instance of the type as saved state names it: the handle {id, 0x42} on the context.
ScriptNodeInstance* SavedStateInstance(std::uint32_t type, std::uint32_t id, const ScriptRunContext::Holder& context)
{
    ScriptNodeInstance* made = nullptr;
    // A type nobody registered is a mistake in the caller's set-up and not a missing seed, so the
    // program stops. The node types and the runtime have to be in place before this is called.
    if (!CreateScriptNodeInstance(type, made) || made == nullptr) std::abort();
    made->archivedType = type;
    made->id = id;
    // The second half of the handle is the key of the run the instance belongs to. The running
    // script made from these instances is created with the same 0x42.
    made->idWord = 0x42;
    made->GetRunContext() = context;
    return made;
}

void WriteSavedScriptState()
{
    // The built types first: a timer's saved state carries its place on the time line.
    RegisterScriptFlowNodeTypes();
    RegisterScriptNodeTypes();
    InstallScriptNodeRuntime();
    // Timers put themselves on this queue, so it exists before the first timer instance and is
    // destroyed at the end of the function.
    CreateScriptTimerQueue();
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, InstanceID(7), ScriptRunParams());
    ScriptNodeInstance* parent = SavedStateInstance(kTimerNodeType, 1, context);
    ScriptNodeInstance* child = SavedStateInstance(kTimerNodeType, 2, context);
    // The parent holds the child from here on, so the reference from SavedStateInstance can go.
    // The parent keeps its own until it has been handed to the running script.
    parent->AddChild(child);
    child->Release();
    MemoryArchive instanceArchive;
    instanceArchive.InitForWrite();
    parent->Serialize(instanceArchive);
    const Bytes saved = WithByte(17, Written(instanceArchive));
    Save("scriptstate", "node-instance-with-child", saved);
    Bytes unknownChild = saved;
    // The sum leads past the selector byte and the parent's head fields to the type of its child,
    // byte 51 of the seed. It has to be worked out again whenever the saved form of a node
    // instance grows or shrinks ahead of its children. 0xEE is a number no node type uses here.
    unknownChild[1 + 8 + 4 + 27 + 6 + 1 + 4] = 0xEE;
    Save("scriptstate", "node-instance-unknown-child-type", unknownChild);
    // A monitor objects instance ends with its subscription and its pairs: the map's index
    // byte and count, here 0, then each object's id and two run keys.
    RegisterScriptMonitorObjectsNodeTypes();
    RegisterScriptListenerNodeTypes();
    ScriptNodeInstance* monitor = SavedStateInstance(MonitorObjectsScriptNode::kTypeId, 3, context);
    // The copy for the damaged seed is taken before the good one is extended, so both start from
    // the same empty map.
    Bytes monitorBytes = WithByte(24, SerializedAndReleased(monitor));
    Bytes monitorTooMany = monitorBytes;
    // The last byte is the map's count. It goes from 0 to 1, and sixteen bytes follow for one
    // entry: eight for the object id 0x0300000000000062 with its low byte first, then the run key
    // 5 and a second key with every bit set.
    monitorBytes.back() = 1;
    for (const std::uint8_t byte : {0x62, 0, 0, 0, 0, 0, 0, 3, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})
        monitorBytes.push_back(byte);
    Save("scriptstate", "monitor-objects-instance", monitorBytes);
    // The count says five and no entry follows, so the reader meets the end of the data where the
    // first id should be.
    monitorTooMany.back() = 5;
    Save("scriptstate", "monitor-objects-instance-count-too-large", monitorTooMany);
    ScriptNodeInstance* listener = SavedStateInstance(ListenerScriptNode::kTypeId, 4, context);
    Save("scriptstate", "listener-instance", WithByte(25, SerializedAndReleased(listener)));
    // The timer's own state ends the form: passes, start, base, index. Index -2 is none.
    Bytes badIndex = saved;
    // The index is the last four bytes, low byte first. Changing the lowest of them to 0xFE turns
    // an index of -1, which is all FF, into -2.
    badIndex[badIndex.size() - 4] = 0xFE;
    Save("scriptstate", "timer-instance-bad-index", badIndex);

    RunningScript* run = RunningScript::Create(nullptr, 0x42);
    // The instance was saved on its own above and now becomes the root of a run. The run takes its
    // own reference, so this function gives up the last one it held.
    run->AddRootInstance(parent);
    parent->Release();
    // The entry is made by hand and linked into the map as a node, which then belongs to the map.
    // Its value names a channel table and one of its scripts.
    auto* entry = new RunningScriptSavedMap::NodeType();
    entry->key = 9;
    entry->value.table = 0x41000001;
    entry->value.scripts.Insert(5, DBScriptChannels::ScriptInfo{3, true});
    run->GetSavedEntries().InsertNode(entry);
    const Bytes runBytes = WithByte(18, SerializedAndReleased(run));
    Save("scriptstate", "running-script", runBytes);
    Bytes badState = runBytes;
    // The state is the fifth byte from the end of the run's form. As with the other positions
    // counted from the end, whatever is added behind it moves it.
    badState[badState.size() - 5] = 7;
    Save("scriptstate", "running-script-state-seven", badState);

    // One exclusive channel (4) whose current run 0x51 has a run 0x52 waiting behind it.
    const auto word = [](Bytes& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // A saved map names its bucket count by an index into a table of primes. The index is worked
    // out for 23 buckets, so the hand-made bytes match what the map's own writer would store.
    const std::uint8_t index23 = static_cast<std::uint8_t>(PrimeTableIndexFor(PrimeBucketCountFor(23)));
    // The form is put together by hand, byte by byte, because no channel manager is running whose
    // state could be saved. Two runs are filed, 0x51 and 0x52, and the words between them place
    // the second behind the first.
    Bytes channels{19, 1, index23, 1};
    word(channels, 4);
    word(channels, 0x51);
    word(channels, 7);
    channels.push_back(0);
    word(channels, 2);
    word(channels, 1);
    word(channels, 0x52);
    word(channels, 5);
    channels.push_back(1);
    word(channels, 2);
    channels.insert(channels.end(), {0, 1});
    word(channels, 2);
    word(channels, 0);
    channels.insert(channels.end(), {1, index23, 0});
    Save("scriptstate", "channel-manager-state", channels);
    Bytes badBool = channels;
    // Counted back from the end: three closing bytes, two words of four bytes each, and the pair
    // 0, 1 before them. That is 13 bytes, so the byte changed is the first of the pair, a boolean
    // that may only be 0 or 1.
    badBool[badBool.size() - 3 - 8 - 2] = 2;
    Save("scriptstate", "channel-manager-bool-two", badBool);

    std::vector<ScriptBitsRecord> records(1);
    // One record with bit 3 set and the value 11, enough for the list, the bit set and the
    // trailing word to be read once.
    records[0].bits.SetBit(3, true);
    records[0].value = 11;
    MemoryArchive recordArchive;
    recordArchive.InitForWrite();
    SerializeBitsRecords(recordArchive, records);
    Save("scriptstate", "bits-records", WithByte(20, Written(recordArchive)));
    // The count is 0x0FFFFFFF, low byte first, followed by a single byte. A reader that reserves
    // room for the count before it looks at the data would ask for far too much.
    Save("scriptstate", "bits-records-count-too-large", Bytes{20, 0xFF, 0xFF, 0xFF, 0x0F, 0});
    DestroyScriptTimerQueue();
}

// Saved node instances of the effect, logic and movement node types under a timer: each comes
// back as its own instance class, holding no effect.
void WriteEffectInstanceState()
{
    // The families with real classes are registered first and the remaining rows last. Only then
    // do the children below come back as instances of their own classes.
    RegisterScriptFlowNodeTypes();
    RegisterScriptLogicNodeTypes();
    RegisterScriptMovementNodeTypes();
    RegisterScriptNodeTypes();
    InstallScriptNodeRuntime();
    CreateScriptTimerQueue();
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, InstanceID(7), ScriptRunParams());
    // Each row gives a seed of its own. The child's type is all that changes between them; the
    // parent is always a timer, which gives every form the same ending.
    const struct {
        const char* name;
        std::uint32_t type;
    } kinds[] = {{"node-instance-light-child", LightScriptNode::kTypeId},
                 {"node-instance-streak-info-child", StreakInfoScriptNode::kTypeId},
                 {"node-instance-decal-child", DecalScriptNode::kTypeId},
                 {"node-instance-beam-child", BeamScriptNode::kTypeId},
                 {"node-instance-bloom-child", BloomAfterEffectScriptNode::kTypeId},
                 {"node-instance-overlay-child", OverlayAfterEffectScriptNode::kTypeId},
                 {"node-instance-motion-blur-child", MotionBlurAfterEffectScriptNode::kTypeId},
                 {"node-instance-depth-fog-child", DepthFogAfterEffectScriptNode::kTypeId},
                 {"node-instance-custom-lighting-child", CustomLightingAfterEffectScriptNode::kTypeId},
                 {"node-instance-math-child", MathScriptNode::kTypeId},
                 {"node-instance-distance-check-child", DistanceCheckScriptNode::kTypeId},
                 {"node-instance-heading-check-child", HeadingCheckScriptNode::kTypeId},
                 {"node-instance-when-running-child", WhenRunningScriptNode::kTypeId},
                 {"node-instance-while-resident-child", WhileResidentScriptNode::kTypeId},
                 {"node-instance-while-child", WhileScriptNode::kTypeId},
                 {"node-instance-raycast-child", RaycastScriptNode::kTypeId},
                 {"node-instance-player-physics-child", kPlayerPhysicsNodeType},
                 {"node-instance-physics-impulse-child", PhysicsImpulseScriptNode::kTypeId},
                 {"node-instance-sequence-child", SequenceScriptNode::kTypeId}};
    for (const auto& kind : kinds) {
        ScriptNodeInstance* parent = SavedStateInstance(kTimerNodeType, 1, context);
        ScriptNodeInstance* child = SavedStateInstance(kind.type, 2, context);
        // This instance keeps a controller id in its saved state, so it gets one that can be
        // recognised. For the other kinds the cast gives null and nothing is set.
        if (auto* physics = dynamic_cast<PlayerPhysicsNodeInstance*>(child)) physics->controllerId = 3;
        parent->AddChild(child);
        child->Release();
        MemoryArchive archive;
        archive.InitForWrite();
        parent->Serialize(archive);
        parent->Release();
        Save("scriptstate", kind.name, WithByte(17, Written(archive)));
        // Only the distance check has a damaged second form, so the loop goes on to the next kind
        // for all the others.
        if (kind.type != DistanceCheckScriptNode::kTypeId) continue;
        // The check's time is the last word pair before the timer's own 24 bytes: a NaN there
        // is refused.
        Bytes badTime = WithByte(17, Written(archive));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The time is a double of 8 bytes that ends where the timer's 24 closing bytes begin, so
        // it starts 32 bytes before the end. The bytes of the NaN are copied over it unchanged.
        std::memcpy(badTime.data() + badTime.size() - 24 - sizeof nan, &nan, sizeof nan);
        Save("scriptstate", "node-instance-distance-check-nan-time", badTime);
    }
    DestroyScriptTimerQueue();
}

// An entity archive whose script component files one run (key 0x42, no node instances):
// the component's form is put together from a bare run and an empty component, read back
// through the component, then written with its entity.
void WriteEntityScriptArchive()
{
    const auto word = [](Bytes& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // A run without instances and a component without runs are saved separately. The component's
    // form is then made by placing the run's bytes between a new head and the rest of the empty
    // form.
    RunningScript* bare = RunningScript::Create(nullptr, 0x42);
    auto* empty = new ScriptComponent();
    const Bytes run = SerializedAndReleased(bare);
    const Bytes tail = SerializedAndReleased(empty);
    Bytes form;
    word(form, 1);
    word(form, 0x42);
    word(form, 1);
    word(form, kFirstClientInstanceId);
    form.insert(form.end(), run.begin(), run.end());
    // The empty component's form starts with a count of zero in four bytes. Those are skipped,
    // because the head above already begins with the count 1 in their place. The rest of the form
    // follows unchanged.
    form.insert(form.end(), tail.begin() + 4, tail.end());

    auto* component = new ScriptComponent();
    MemoryArchive reader(BufferSlice(form.data(), static_cast<std::uint32_t>(form.size())));
    component->Serialize(reader);
    // The form counts as good when the component reads it without an error and then has one
    // instance under the key 0x42. If not, a message goes out and there is no seed.
    if (reader.IsInError() || component->CountInstances(0x42) != 1) {
        std::fprintf(stderr, "entity_archive: the script component's form did not read back\n");
        component->Release();
        return;
    }
    auto* info = new EntityCreationInfo();
    WorldEntity entity;
    entity.SetCreationInfo(info);
    entity.AttachComponent(component);
    // The entity holds the component now. It was given its creation info before, so both halves of
    // the archive come from the same entity.
    component->Release();
    MemoryArchive out;
    out.InitForWrite();
    // The creation info is written first and the components after it, the same order
    // OneComponentEntityArchive uses.
    info->Serialize(out);
    entity.SerializeComponents(out);
    info->Release();
    if (!out.IsInError()) Save("entity_archive", "script_component", Written(out));
    // The entity is a local variable, so its components are let go while it is still whole and not
    // in the middle of its destruction.
    entity.DetachAllComponents();
}

// What byte (0-9 a port kind, 10 a node group, 11 word pairs, 12 an interface holder, 13 a
// property value list, 14 a game-callback value port), then the archive.
void WriteScriptState()
{
    RegisterScriptStateClasses();
    // Writes a port behind its kind byte and releases it, so each port below is new and used once.
    const auto port = [](std::uint8_t kind, ScriptPort& p, const char* name) {
        MemoryArchive archive;
        archive.InitForWrite();
        p.Serialize(archive);
        Save("scriptstate", name, WithByte(kind, Written(archive)));
        p.Release();
    };
    auto* timer = new TimerScriptPort;
    timer->time = 1.5f;
    port(1, *timer, "timer-port");
    auto* distance = new DistanceCheckScriptPort;
    // The smallest distance is above the largest. Both are ordinary numbers, so the form itself is
    // sound and only their order is odd.
    distance->min = 5.0f;
    distance->max = 2.0f;
    port(3, *distance, "distance-port-min-above-max");
    auto* scriptlet = new ScriptletScriptPort(kScriptPortFlow);
    scriptlet->parameterName = RefString::FromCString("Speed");
    port(5, *scriptlet, "scriptlet-port");
    auto* states = new MoveToStateScriptPort;
    states->states.Add(1);
    states->states.Add(2);
    port(9, *states, "move-to-state-port");
    // Read with the low byte first the count is 0x000F4240, one million, while a single state
    // follows.
    Save("scriptstate", "move-to-state-count-too-large", Bytes{9, 0x40, 0x42, 0x0F, 0x00, 1, 0, 0, 0});

    ScriptNodeGroup group;
    // The group has no nodes. The stop leaves its mark on the group itself, and that is what makes
    // this form differ from a new group's.
    group.StopAll(2);
    MemoryArchive groupArchive;
    groupArchive.InitForWrite();
    group.Serialize(groupArchive);
    Save("scriptstate", "node-group", WithByte(10, Written(groupArchive)));

    Buffer<ScriptWordPair> pairs;
    pairs.Add({1, 2});
    pairs.Add({3, 4});
    MemoryArchive pairArchive;
    pairArchive.InitForWrite();
    SerializeWordPairs(pairArchive, pairs);
    Save("scriptstate", "word-pairs", WithByte(11, Written(pairArchive)));
    // The count is 65535 here and two bytes follow, less than a single pair needs.
    Save("scriptstate", "word-pairs-count-too-large", Bytes{11, 0xFF, 0xFF, 0, 0, 1, 2});

    // A reference list of two saved ids: closed flag, byte, word, presence, count, ids.
    Save("scriptstate", "reference-list",
         Bytes{15, 0, 1, 4, 0, 0, 0, 1, 2, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 9, 0, 0, 0, 0, 0, 0, 0});
    // A collection whose one port holds a child by reference and a full child with its origin.
    RegisterScriptFlowNodeTypes();
    {
        const auto collection = [] {
            auto* node = new ScriptTreeNode();
            node->SetDefinition(new CollectionScriptNode());
            return node;
        };
        ScriptTreeNode* referenced = collection();
        // The first child is a mere reference: it names a table and a script. The second one
        // carries its whole definition and adds where it came from. Both are on the same port, so
        // the reader has to decide child by child.
        referenced->SetReference({0x2A000001, 3});
        ScriptTreeNode* full = collection();
        full->SetOriginReference({0x2A000002, 5});
        ScriptTreeNode* root = collection();
        root->AddChildPort(kScriptPortFlow, CreatePlainScriptPort(kScriptPortFlow), {referenced, full});
        MemoryArchive treeArchive;
        treeArchive.InitForWrite();
        // Without this flag references are not written as such. It has to be set before the tree
        // is written, and the reader needs it as well.
        treeArchive.SetFlags(kArchiveTreeReferences);
        root->Serialize(treeArchive);
        if (!treeArchive.IsInError()) Save("scriptstate", "reference-tree", WithByte(16, Written(treeArchive)));
        root->Release();
    }

    auto* link = new ScriptEntityLink;
    link->first = 0x1122334455667788ull;
    link->second = 7;
    InterfaceHolder<ScriptStateObject> holder;
    // The holder takes the new link, so no Release follows. A holder's form starts with a byte
    // that says whether there is an object, then its class id and its state.
    holder.Attach(link);
    MemoryArchive linkArchive;
    linkArchive.InitForWrite();
    SerializeInterface(linkArchive, holder);
    Save("scriptstate", "entity-link", WithByte(12, Written(linkArchive)));
    // The byte behind the kind says that an object is present, and sixteen bytes from 0xA0 to 0xAF
    // follow as its class id. No class is filed under it, so nothing may be created.
    Bytes offList{12, 1};
    for (int i = 0; i < 16; ++i) offList.push_back(static_cast<std::uint8_t>(0xA0 + i));
    Save("scriptstate", "class-off-the-allow-list", offList);
    Save("scriptstate", "empty-holder", Bytes{12, 0});
    // The same steps as for the link above, for the state objects that need no damaged form.
    const auto saveHolder = [](const char* name, ScriptStateObject* object) {
        InterfaceHolder<ScriptStateObject> held;
        held.Attach(object);
        MemoryArchive archive;
        archive.InitForWrite();
        SerializeInterface(archive, held);
        Save("scriptstate", name, WithByte(12, Written(archive)));
    };
    auto* filter = new ScriptEntityListFilter;
    filter->included.Add(5);
    filter->excluded.Add(6);
    saveHolder("entity-list-filter", filter);
    saveHolder("physics-position-ref", new ScriptPhysicsPositionRef(ScriptNodeKey{1, 2}, 4.0));
    saveHolder("run-request", new ScriptRunRequest);

    // From here on there are property values, which need the world's master table. The seeds
    // before this line do without.
    proptest::PropertyTestWorld world;
    Buffer<PropertyValue> values;
    values.Add(proptest::IntValue(proptest::kCount, 12));
    values.Add(proptest::TextProperty(proptest::kName, "Seed"));
    values.Add(proptest::Value(proptest::kWhere));
    MemoryArchive listArchive;
    listArchive.InitForWrite();
    SerializePropertyValueList(listArchive, values);
    const Bytes list = WithByte(13, Written(listArchive));
    Save("scriptstate", "property-value-list", list);
    {
        auto* reference = new ScriptPropertyRef(ScriptNodeKey{3, 4}, proptest::kCount, false, 2.0);
        reference->value = proptest::IntValue(proptest::kCount, 5);
        // The value is set together with the flag that says it was captured, so the reference is
        // in the state it has once its property has been read.
        reference->flags |= ScriptPropertyRef::kFlagCaptured;
        InterfaceHolder<ScriptStateObject> held;
        held.Attach(reference);
        MemoryArchive archive;
        archive.InitForWrite();
        SerializeInterface(archive, held);
        Save("scriptstate", "property-ref", WithByte(12, Written(archive)));
    }
    // The list's form without its last two bytes, so the third value breaks off.
    Save("scriptstate", "property-value-list-cut", Bytes(list.begin(), list.end() - 2));
    Save("scriptstate", "property-value-list-count-too-large", Bytes{13, 0xFF, 0xFF, 0xFF, 0x0F, 0});

    auto* valuePort = new GameCallbackScriptPort(nullptr);
    valuePort->value = proptest::IntValue(proptest::kCount, 3);
    Save("scriptstate", "game-callback-value-port", WithByte(14, SerializedAndReleased(valuePort)));
    auto* response = new ResponseScriptPort();
    response->responseOrder = 2;
    response->responseText.SetLiteral(RefWString::FromNarrowCString("Yes", 0), true);
    Save("scriptstate", "response-port", WithByte(21, SerializedAndReleased(response)));
    auto* switchValues = new SwitchScriptValuePort();
    switchValues->values.Add(proptest::IntValue(proptest::kCount, 4));
    // The port has a list of values and a list of names, and the two are of different types. One
    // element in each shows where one list ends and the other begins.
    switchValues->names.Add(proptest::kHealth);
    switchValues->op = 1;
    Save("scriptstate", "switch-value-port", WithByte(22, SerializedAndReleased(switchValues)));
    auto* switchChange = new SwitchScriptTransitionPort();
    switchChange->valueTo = proptest::IntValue(proptest::kCount, 5);
    switchChange->fromIsDefault = true;
    Save("scriptstate", "switch-transition-port", WithByte(23, SerializedAndReleased(switchChange)));
    // These three writers belong to the same target and are called from here, so main does not
    // name them. They come last because they register node types and set up a runtime that the
    // ports above do not need.
    WriteSavedScriptState();
    WriteEntityScriptArchive();
    WriteEffectInstanceState();
}

// A delivery of one script whose root is a collection holding a sequence and a random node.
// Chat participants in their wire form as the chat bridge reads them, behind the byte that
// picks the bridge's route: a named one with a number property (named objects carry their
// properties), the same with a blob that does not read as a property value, and a numbered one.
// Item links, compressed and plain, and a linked-object record, as chat carries them.
void WriteChatLinks()
{
    // The item has an id, a data id and one property. The same archive gives the plain and the
    // compressed seed, so both hold the same item.
    display_texts::ItemLinkData item;
    item.item = 0x0200000000000001ull;
    item.itemData = 0x70000005;
    item.properties.SetUInt(0x10000001, 7);
    MemoryArchive archive;
    archive.InitForWrite();
    item.Serialize(archive);
    const Bytes plain = Written(archive);
    // The first byte tells the three forms apart: 0 for a compressed item, 1 for a plain one, 2
    // for a record. The form follows to the end of the input.
    Bytes input{1};
    input.insert(input.end(), plain.begin(), plain.end());
    Save("chatlink", "item", input);
    const BufferSlice packed = CompressToSlice(archive.GetWrittenSlice(), -1, 0);
    input = {0};
    input.insert(input.end(), packed.GetData(), packed.GetData() + packed.GetLength());
    Save("chatlink", "compressed-item", input);
    LinkedObjectRecord record;
    record.object = 0x0200000000000001ull;
    record.tableA.Set(1, 5);
    record.list.PushBack(7);
    MemoryArchive recordArchive;
    recordArchive.InitForWrite();
    record.Serialize(recordArchive);
    const Bytes recordBytes = Written(recordArchive);
    input = {2};
    input.insert(input.end(), recordBytes.begin(), recordBytes.end());
    Save("chatlink", "record", input);
}

// Saved chat layouts in a stored property collection, after the window index byte: windows of
// several indexes, a value that is no record, a tab without name and filter, names with dots
// and separators.
void WriteChatWindowLayouts()
{
    proptest::PropertyTestWorld world;
    // The layout's properties are added to the world's table before any value with these ids is
    // made.
    chatwindowlayout::DefineProperties();
    const auto named = [](const char16_t* text) {
        StringInfo info;
        info.SetRawLiteral(RefWString(text));
        return info;
    };
    // Puts the layout into a collection, as it is stored, and saves it behind the window's index.
    // The index is signed, so -1 is stored as the byte 0xFF. A collection that fails to write
    // leaves no seed.
    const auto save = [](const char* name, std::int8_t index, const PropertyValue& layout) {
        PropertyCollection collection;
        collection.Set(layout);
        MemoryArchive archive;
        archive.InitForWrite();
        collection.Serialize(archive);
        if (archive.IsInError()) return;
        Bytes bytes{static_cast<std::uint8_t>(index)};
        const Bytes written = Written(archive);
        bytes.insert(bytes.end(), written.begin(), written.end());
        Save("chatwindowlayout", name, bytes);
    };
    PropertyValue layout(chatui::kSavedChatLayout);
    PropertyValue record;
    // One filter of this window has a bit above the lower 32, and in the next window one has all
    // 64 set, so a filter that is cut to 32 bits anywhere loses something.
    chatui::WriteChatWindowRecord(0, {{named(u"Main"), 0x10}, {named(u"Trade"), 0x100000000ULL}}, record);
    layout.Append(record);
    // The record variable is written a second time after it has been appended. The layout has its
    // own copy of the first window by then.
    chatui::WriteChatWindowRecord(-1, {{named(u"../x"), 0x20}, {named(u"a:b/c"), ~0ULL}}, record);
    layout.Append(record);
    // Three seeds from one layout, which has the windows 0 and -1. Asking for 0 finds the first,
    // for -1 the second, and for 5 none.
    save("two-windows", 0, layout);
    save("other-window", -1, layout);
    save("no-match", 5, layout);
    PropertyValue odd(chatui::kSavedChatLayout);
    PropertyValue index(chatui::kChatWindowIndex);
    index.SetInt(0);
    odd.Append(index);
    // A record put together by hand, with an index and one tab that has neither a name nor a
    // filter. The payload has to be made before its collection can be used.
    PropertyValue bare(chatui::kChatWindowRecord);
    bare.MakePayloadUnique();
    bare.GetSubCollection()->Set(index);
    PropertyValue tabs(chatui::kChatTabRecords);
    tabs.Append(PropertyValue(chatui::kChatTabRecord));
    bare.GetSubCollection()->Set(tabs);
    odd.Append(bare);
    save("stray-and-bare", 1, odd);
}

void WriteChatBridge()
{
    proptest::PropertyTestWorld world;
    chatbridge::DefineProperties();
    // The route picks which of the bridge's entries reads the participant. The object is passed by
    // reference and keeps its state between calls, so the same participant can be sent down
    // several routes.
    const auto save = [](const char* name, std::uint8_t route, ChatObject& object) {
        MemoryArchive archive;
        archive.InitForWrite();
        object.Serialize(archive);
        if (archive.IsInError()) return;
        Bytes bytes{route};
        const Bytes written = Written(archive);
        bytes.insert(bytes.end(), written.begin(), written.end());
        Save("chatbridge", name, bytes);
    };
    ChatObjectRef object;
    object.Adopt(ChatObject::Create());
    // The address is by name but gets a number too. For the last seed it is the other way round,
    // an address by number with a text.
    ChatAddress address = ChatAddress::Named(RefWString(u"Cora"));
    address.id = 0x31;
    object->SetAddress(address);
    object->SetFirstAttribute(2);
    // A property of a chat object is a blob, and this one holds a serialised property value. The
    // value has to be written into an archive of its own first, and the blob is a clone of what
    // was written.
    PropertyValue number(0x92);
    number.SetUInt(21);
    MemoryArchive blob;
    blob.InitForWrite();
    number.Serialize(blob);
    object->SetProperty(1, 1, blob.GetWrittenSlice().Clone());
    save("member", 0, *object.Get());
    save("group-list", 1, *object.Get());
    save("channel-list", 2, *object.Get());
    save("snapshot", 4, *object.Get());
    const std::uint8_t bad[] = {0xFF, 0xFF, 0xFF};
    // Added after the four seeds above, so they do not contain it. The good property stays, and
    // the bridge has to get past one readable and one unreadable blob in the same object.
    object->SetProperty(2, 1, BufferSlice(bad, 3).Clone());
    save("bad-blob", 0, *object.Get());
    ChatObjectRef numbered;
    numbered.Adopt(ChatObject::Create());
    ChatAddress sender = ChatAddress::Numeric(0x31);
    sender.text = RefWString(u"Cora");
    numbered->SetAddress(sender);
    numbered->AddLink(ChatAddress::Numeric(5), 1);
    save("sender", 3, *numbered.Get());
}

void WriteDeliveredScripts()
{
    proptest::PropertyTestWorld world;
    deliveredscripts::DefineProperties();
    // A delivery is made of property values alone. This helper gives the ones that hold a single
    // word, such as a type or a port's kind.
    const auto id = [](PropertyID property, std::uint32_t word) {
        PropertyValue value(property);
        value.SetInlineWord(word);
        return value;
    };
    // Members are filed under their own property ids. Two members with the same id would therefore
    // replace each other, and where several are needed of one kind, an array is used.
    const auto structure = [](PropertyID property, std::initializer_list<PropertyValue> members) {
        PropertyValue value(property);
        if (PropertyPayload* payload = value.MakePayloadUnique())
            for (const PropertyValue& member : members) payload->SetMember(member.GetPropertyID(), member);
        return value;
    };
    // The array's elements keep their own ids but are found by position, so here the same id may
    // occur any number of times.
    const auto array = [](PropertyID property, std::initializer_list<PropertyValue> elements) {
        PropertyValue value(property);
        for (const PropertyValue& element : elements) value.Append(element);
        return value;
    };
    PropertyValue probability(627);
    probability.SetFloat(0.5f);
    // A node is a structure with its type under 1386 and its own fields under 1079. These two have
    // no fields, so the second member is an empty structure.
    const PropertyValue sequence =
        structure(deliveredscripts::kElement, {id(1386, SequenceScriptNode::kTypeId), structure(1079, {})});
    const PropertyValue random =
        structure(deliveredscripts::kElement, {id(1386, RandomScriptNode::kTypeId), structure(1079, {})});
    // A combination of the owner and the run's initiator on the collection's target port.
    const auto target = [&](PropertyID property, std::uint32_t type, std::initializer_list<PropertyValue> ports) {
        return structure(property, {id(45, type), structure(1079, {}), array(1464, ports)});
    };
    // The two targets sit on ports of different kinds, 20 and 16, each with its own target type.
    // The whole combination is itself a target with a field of its own.
    const PropertyValue combination =
        structure(1624, {id(45, 1), structure(1079, {id(316, 2)}),
                         array(1464, {structure(deliveredscripts::kElement, {id(682, 20), target(210, 13, {})}),
                                      structure(deliveredscripts::kElement, {id(682, 16), target(210, 9, {})})})});
    // The tree is built from the leaves up, since each value is put into the next by copy: the two
    // nodes and the target first, then this root, then the delivery around it.
    const PropertyValue root = structure(
        deliveredscripts::kElement,
        {id(1386, CollectionScriptNode::kTypeId), structure(1079, {probability}),
         array(1465, {structure(deliveredscripts::kElement, {id(682, 6), array(1463, {sequence, random})})}),
         array(1464, {structure(deliveredscripts::kElement, {id(682, 25), combination})})});
    const PropertyValue delivery = structure(
        1072, {array(126, {structure(deliveredscripts::kElement, {id(603, 5), array(683, {root}), structure(2807, {})})})});
    PropertyCollection values;
    values.Set(delivery);
    MemoryArchive out;
    out.InitForWrite();
    values.Serialize(out);
    if (!out.IsInError()) Save("deliveredscripts", "delivery", Written(out));
    ResetScriptTypeRegistries();
}

void WriteRichText()
{
    // The options byte comes first and the text follows in two bytes for each unit. The shift
    // binds closer than the or, so 1 | 10 << 1 is 21: bit 0 is one option and the rest holds the
    // number 10. The other two seeds have 13 and 6.
    auto utf16 = [](std::uint8_t options, const std::u16string& text) {
        Bytes bytes{options};
        for (char16_t c : text) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        return bytes;
    };
    Save("richtext", "markup", utf16(1 | 10 << 1, u"<b>bold</b> <i>it</i> <u>under</u><p>para<li>one<li>two</li> "
                                                 u"<rgb=#FF0000>red</rgb><rgb=255>blue</rgb> <<>b"));
    Save("richtext", "links", utf16(1 | 6 << 1, u"a <Item:Inst:0x10>x<\\Item> <Item:InstStr:1:Bob>b<\\Item> "
                                               u"<Item:Data:16>c<\\Item> <Item:InstData:0x1:0x2>d<\\Item> "
                                               u"<Item:InstEnum:0x1:Red>e<\\Item>"));
    // Numbers with letters in them, tags nobody knows, links without a close and loose angle
    // brackets, then some ideographs beside punctuation. Bit 0 of the options is off here, unlike
    // in the two seeds above.
    Save("richtext", "malformed", utf16(0 | 3 << 1, u"<rgb=12ab>x</rgb><blink><Item:Data:16x><Item::1>< <<<>>\n\n"
                                                   u"\u4E00\u4E01\u3002(\u4E03"));
}

// Emitter data blocks of fork descriptions: a plain head, and one with an attractor, a frame,
// a child emitter slot, a path and a keyframe set of two keys and an event.
// The objects the dbobjects target loads by id: the language grammar record, a picture and a
// particle effect whose block is an emitter the core reads.
void WriteDatabaseLoads()
{
    using testsupport::HexBytes;
    // Create returns a base pointer, so the cast is needed to reach the fields. The id set next is
    // the fixed one under which the program looks for its grammar.
    auto* grammar = static_cast<LanguageGrammarObject*>(LanguageGrammarObject::Create());
    grammar->SetDID(0x58000000);
    grammar->defaultRadix = 10;
    grammar->minimumDigits = 1;
    grammar->groupSize = 3;
    grammar->digits = u"0123456789";
    Save("dbobjects", "grammar", WithByte(0, SerializedAndReleased(grammar)));
    Save("dbobjects", "picture",
         WithByte(1, RoundTrip<Surface>(HexBytes("01000041 0F000000 02000000 01000000 15000000 08000000 10203040 50607080"))));
    // A 16-bit picture, which the composer has no kernel for: it unpacks each pixel's channels.
    Save("dbobjects", "picture-r5g6b5",
         WithByte(1, RoundTrip<Surface>(HexBytes("01000041 0F000000 02000000 01000000 17000000 04000000 1F00E007"))));
    Bytes block(488, 0);
    // Writes a float into the block at a byte offset. Copying the bytes avoids any demand on the
    // alignment of the position.
    auto putFloat = [&block](std::size_t at, float f) { std::memcpy(&block[at], &f, 4); };
    putFloat(88, 1.0f);
    putFloat(92, 1.0f);
    putFloat(204, 10.0f);
    putFloat(228, 100.0f);
    auto* effect = new ParticleEffectData(0x56000010);
    // The block is cloned because it is still needed: the animated effect below starts from the
    // same 488 bytes.
    effect->bytes = BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())).Clone();
    effect->flag = true;
    effect->timeValue = 2.5;
    MemoryArchive effectOut;
    PrepareVersionedArchive(effectOut, kDataVersionCount - 1, BufferSlice(), true);
    effect->Serialize(effectOut);
    if (!effectOut.IsInError()) Save("dbobjects", "fork-effect", WithByte(2, Written(effectOut)));
    effect->Release();
    // The same emitter with a keyframe set of two keys that animates its rate and its particles'
    // life, so the placed system's frames interpolate between the keys' heads.
    {
        Bytes animated = block;
        // The keyframe set is placed behind the emitter, at offset 488. It has a head of 72 bytes
        // and two keys of 492 each, a 4-byte time and a whole emitter block of 488. That makes 488
        // + 72 + 984 = 1544 bytes.
        const std::size_t set = animated.size();
        const std::size_t firstKey = 72, keyBytes = 4 + 488;
        animated.resize(set + firstKey + 2 * keyBytes, 0);
        auto put = [&animated](std::size_t at, std::uint32_t v) { std::memcpy(&animated[at], &v, 4); };
        // The emitter says that it has one set and where the set starts. This offset is counted
        // from the start of the whole buffer.
        put(312, 1);
        put(316, static_cast<std::uint32_t>(set));
        put(set + 32, 0x800 | 0x1000);
        const float timeScale = 1.0f;
        std::memcpy(&animated[set + 36], &timeScale, 4);
        put(set + 40, 2);
        put(set + 44, 64);
        for (std::size_t key = 0; key < 2; ++key) {
            const std::size_t at = firstKey + key * keyBytes;
            // The offsets of the keys are counted from the start of the set and not of the buffer:
            // 72 for the first and 564 for the second. The key's time is the first word there, 0
            // for the first and 2 for the second.
            put(set + 64 + 4 * key, static_cast<std::uint32_t>(at));
            put(set + at, key == 0 ? 0u : 2u);
            // Each key starts out as a copy of the plain emitter, so both agree in every field
            // that is not changed below.
            std::memcpy(&animated[set + at + 4], block.data(), 488);
        }
        const float keyRate = 40.0f, keyLife = 3.0f;
        // In the second key the rate at offset 204 goes from 10 to 40, and the lifetimes at 88 and
        // 92 go from 1 to 3. The position is the set's start, the first key's place, one whole
        // key, the time word and then the field.
        std::memcpy(&animated[set + firstKey + keyBytes + 4 + 204], &keyRate, 4);
        std::memcpy(&animated[set + firstKey + keyBytes + 4 + 88], &keyLife, 4);
        std::memcpy(&animated[set + firstKey + keyBytes + 4 + 92], &keyLife, 4);
        auto* animatedEffect = new ParticleEffectData(0x56000010);
        animatedEffect->bytes = BufferSlice(animated.data(), static_cast<std::uint32_t>(animated.size())).Clone();
        animatedEffect->flag = true;
        animatedEffect->timeValue = 2.5;
        MemoryArchive animatedOut;
        PrepareVersionedArchive(animatedOut, kDataVersionCount - 1, BufferSlice(), true);
        animatedEffect->Serialize(animatedOut);
        if (!animatedOut.IsInError()) Save("dbobjects", "fork-effect-animated", WithByte(2, Written(animatedOut)));
        animatedEffect->Release();
    }
    Save("dbobjects", "enumeration-mapper",
         WithByte(3, dbtest::WriteEnumMapper(0x23000031, {InvalidDID, {{1, "One"}, {2, "Two"}, {4, "Four"}}, {{2, u"Two"}}})));
    Save("dbobjects", "property-object", WithByte(4, proptest::WriteDBProperties(0x50000001, PropertyCollection())));
    auto* visual = new VisualDesc();
    // Base id plus one gives the first id in the type's own range. The key map and the compositor
    // below get theirs in the same way, so each object's header names an id that fits its type.
    visual->SetDID(DataTypeRegistry::GetBaseDID(VisualDesc::kDataType) + 1);
    Save("dbobjects", "visual-description", WithByte(5, SerializedAndReleased(visual)));
    KeyMap keys;
    keys.SetDID(DataTypeRegistry::GetBaseDID(KeyMap::kDataType) + 1);
    keys.AddBuiltInDevices();
    keys.AddBinding(1, 1, MakeControlKey(0, 0, 0x11), 0, 0x80000000u, 0x03, 0);
    MemoryArchive keysOut;
    keysOut.InitForWrite();
    keys.Serialize(keysOut);
    Save("dbobjects", "key-map", WithByte(6, Written(keysOut)));
    auto* compositor = new ImageCompositor();
    compositor->SetDID(DataTypeRegistry::GetBaseDID(ImageCompositor::kDataType) + 1);
    ImageCompositorLayer layer;
    layer.id = 3;
    layer.textureId = 0x41000001;
    layer.subLayers.push_back(ImageCompositorSubLayer{4, InvalidDID, 0x41000002, nullptr, nullptr});
    // One level with one layer, and in the layer one sub-layer with a texture of its own, so that
    // each of the nested lists is entered once.
    compositor->Levels().push_back(ImageCompositorLevel{1, {layer}});
    Save("dbobjects", "image-compositor", WithByte(7, SerializedAndReleased(compositor)));
}

// The landscape's objects as its services load them: a terrain table of two kinds, an A8 mask
// surface, a material instance, a material, a landblock's data and a distant chunk, each in the
// stored form its own serialiser writes.
void WriteLandscapeObjects()
{
    using testsupport::HexBytes;
    // The database refuses an object whose header names another id than the one asked for.
    dbtest::EnsureEngineRegistry();
    TerrainTypeTable* table = TerrainTypeTable::Create();
    table->SetDID(0x35000001);
    table->Insert(1, new LandscapeTerrainTypeDesc());
    // The kinds are filed under 1 and 3 with nothing under 2, so a lookup can hit and miss within
    // the table's range.
    table->Insert(3, new LandscapeTerrainTypeDesc());
    Save("landscapeobjects", "terrain-table", WithByte(0, SerializedAndReleased(table)));
    Save("landscapeobjects", "mask-a8",
         WithByte(1, RoundTrip<Surface>(HexBytes("20000005 0F000000 02000000 02000000 1C000000 04000000 00408020"))));
    Save("landscapeobjects", "mask-not-a8",
         WithByte(1, RoundTrip<Surface>(HexBytes("20000005 0F000000 01000000 01000000 15000000 04000000 10203040"))));
    auto* instance = new MaterialInstance();
    instance->SetDID(0x36000002);
    Save("landscapeobjects", "material-instance", WithByte(2, SerializedAndReleased(instance)));
    auto* material = new Material();
    material->SetDID(0x51000003);
    Save("landscapeobjects", "material", WithByte(3, SerializedAndReleased(material)));
    CellLocation block;
    block.region = 1;
    block.blockX = 3;
    block.blockY = 6;
    block.cell = CellOutside;
    auto* land = new LandBlockData();
    DID landDid = InvalidDID;
    // The data id is worked out from the block's place. When it cannot be, the land keeps the id
    // of a new object. The distant chunk below is handled in the same way.
    if (WorldCell::MakeCellDataID(LandBlockData::kDataType, block, landDid)) land->SetDID(landDid);
    Save("landscapeobjects", "landblock", WithByte(4, SerializedAndReleased(land)));
    // A chunk's form depends on the data version, as the database's archives carry it.
    auto* chunk = new DistantLandscapeChunk();
    DID chunkDid = InvalidDID;
    if (SuperBlockDataID(1, 1, 2, chunkDid)) chunk->SetDID(chunkDid);
    MemoryArchive chunkOut;
    PrepareVersionedArchive(chunkOut, kDataVersionCount - 1, BufferSlice(), true);
    chunk->Serialize(chunkOut);
    if (!chunkOut.IsInError()) Save("landscapeobjects", "distant-chunk", WithByte(5, Written(chunkOut)));
    chunk->Release();
}

// What the render device and the world renderer load by id: a texture with the surface it
// names, a material and an instance for the data-id map's keys, a region with its terrain,
// environment and block attribute tables, a distant chunk, a landblock's data, the settings
// text of the blob shadow material and a shader data file.
void WriteWorldLoaders()
{
    using testsupport::HexBytes;
    // Builds an input from the loader's number, any number of framed parts and a last part without
    // a frame. The last one needs no length, because it runs to the end of the input.
    auto parts = [](std::uint8_t loader, const std::vector<Bytes>& framed, const Bytes& rest) {
        Bytes out{loader};
        for (const Bytes& part : framed) fuzzsupport::AppendPart(out, part);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    const Bytes surface =
        RoundTrip<Surface>(HexBytes("01000041 0F000000 02000000 01000000 15000000 08000000 10203040 50607080"));
    Bytes texture = HexBytes("0100000A");
    if (DataTypeRegistry::HasHeaderWord(RenderTexture::kDataType)) texture.insert(texture.end(), {0, 0, 0, 0});
    const Bytes level = HexBytes("02 01 00 00 00  01000041  00000000  0F000000");
    texture.insert(texture.end(), level.begin(), level.end());
    // The texture's own bytes name the surface 0x41000001, and the surface's header has the same
    // id. That is how loading the one leads to the other.
    Save("worldloaders", "texture", parts(0, {RoundTrip<RenderTexture>(texture)}, surface));
    // The database refuses an object whose header names another id than the one asked for.
    dbtest::EnsureEngineRegistry();
    // This block's place is used for three seeds below, the region tables, the land and the path
    // data, so all their ids refer to the same block.
    CellLocation block;
    block.region = 1;
    block.blockX = 4;
    block.blockY = 5;
    block.cell = CellOutside;
    auto* material = new Material();
    material->SetDID(0x51000001);
    auto* instance = new MaterialInstance();
    instance->SetDID(0x36000001);
    Save("worldloaders", "materials", parts(1, {SerializedAndReleased(material)}, SerializedAndReleased(instance)));

    auto* region = new Region();
    region->SetDID(0x52000001);
    // The ids given here must be those of the objects that follow: 0x35000001 is the terrain table
    // and 0x17000001 the environment table. The region is what leads the loader to the two others.
    region->cellAttributeTable = 0x35000001;
    region->descMaps[Region::kEnvironmentSlot].Insert(0u, 0x17000001);
    // 38 is the data version under which the object is written, and the same number is used for
    // the other versioned parts of these inputs.
    const Bytes regionBytes = dbtest::WriteObject(*region, 38);
    region->Release();
    TerrainTypeTable* table = TerrainTypeTable::Create();
    table->SetDID(0x35000001);
    table->Insert(1, new LandscapeTerrainTypeDesc());
    table->Insert(2, new LandscapeTerrainTypeDesc());
    const Bytes tableBytes = SerializedAndReleased(table);
    EnvironmentRecord rain;
    rain.key = 2;
    rain.body.layers[2].mode = 7; // the light intensity layer
    rain.body.light.intensity2 = 0.5f;
    rain.body.flag = true;
    rain.body.trailing = 1;
    const Bytes environment = dbtest::WriteEnvironmentTable(0x17000001, 0, 7, {rain}, nullptr);
    auto* attributes = new BlockAttributeTable();
    DID blockDid = InvalidDID;
    if (WorldCell::MakeCellDataID(BlockAttributeTable::kDataType, block, blockDid)) attributes->SetDID(blockDid);
    // The value 2 is a key of the terrain table and of the environment record above. The value 9
    // is a key of neither, so a lookup through the second attribute finds nothing.
    attributes->attributes.Insert(7, static_cast<std::uint8_t>(2));
    attributes->attributes.Insert(8, static_cast<std::uint8_t>(9));
    const Bytes attributeBytes = dbtest::WriteObject(*attributes);
    attributes->Release();
    Save("worldloaders", "region-tables", parts(2, {regionBytes, tableBytes, environment}, attributeBytes));

    auto* chunk = new DistantLandscapeChunk();
    DID chunkDid = InvalidDID;
    if (SuperBlockDataID(1, 1, 2, chunkDid)) chunk->SetDID(chunkDid);
    // Has to be the id given to the texture table below, which travels as the second part of the
    // same seed.
    chunk->textureTableId = 0x30000001;
    MemoryArchive chunkOut;
    // The data version the in-memory store serves its files at.
    PrepareVersionedArchive(chunkOut, 38, BufferSlice(), true);
    chunk->Serialize(chunkOut);
    auto* sprites = new LandscapeTextureTable();
    sprites->SetDID(0x30000001);
    sprites->entries.Insert(5, LandscapeTextureEntry{1, 2, 1.0f, 3});
    sprites->textureId1 = 0x0A000001;
    sprites->valueE = 16.0f;
    sprites->valueF = 16.0f;
    // The texture table is released inside SerializedAndReleased when the seed is saved. If the
    // chunk did not write, that call is never made, and the other branch releases the table
    // instead.
    if (!chunkOut.IsInError())
        Save("worldloaders", "distant-chunk", parts(3, {Written(chunkOut)}, SerializedAndReleased(sprites)));
    else
        sprites->Release();
    chunk->Release();
    auto* land = new LandBlockData();
    DID landDid = InvalidDID;
    if (WorldCell::MakeCellDataID(LandBlockData::kDataType, block, landDid)) land->SetDID(landDid);
    Save("worldloaders", "landblock", WithByte(4, SerializedAndReleased(land)));

    const std::string setting = "[Software\\Morvane\\Qorin]\nBlobShadowMaterial=\"0x41000002\"\n";
    Save("worldloaders", "blob-shadow-setting", WithByte(5, Bytes(setting.begin(), setting.end())));
    Save("worldloaders", "shader-data-file", WithByte(6, HexBytes("0002FFFF FEFF0000 FFFF0000")));

    auto* descriptor = PathDataDescriptor::Create();
    PathDataEntry entry;
    entry.key = PathDataKey{0.5f, 2.0f, 0x77, 1, false};
    descriptor->entries.push_back(entry);
    DID pathDid = InvalidDID;
    if (WorldCell::MakeCellDataID(PathDataDescriptor::kDataType, block, pathDid)) descriptor->SetDID(pathDid);
    auto* blob = PathDataBlob::Create();
    // The blob's id is composed from the descriptor and the position of an entry in it. The
    // descriptor therefore needs its own id and its entries before this line, and the blob's key
    // repeats that of entry 0.
    blob->SetDID(ComposeBlobId(*descriptor, 0));
    blob->key = entry.key;
    const Bytes rooms = navkit_test::TwoRoomsBlob(12.0f, 30.0f);
    blob->data = BufferSlice(rooms.data(), static_cast<std::uint32_t>(rooms.size())).Clone();
    // The database reads them with its data version's context, which gives the descriptor's
    // form ("TIBL").
    const Bytes descriptorBytes = dbtest::WriteObject(*descriptor, 38);
    const Bytes blobBytes = dbtest::WriteObject(*blob, 38);
    descriptor->Release();
    blob->Release();
    Save("worldloaders", "path-data", parts(7, {descriptorBytes}, blobBytes));
    dbtest::DIDMapContent preload;
    // Ids and names are joined by their keys, 1 with 1 and 2 with 2. The second id is that of the
    // material instance saved with the materials above.
    preload.dids1 = {{1, 0x0A000001}, {2, 0x36000001}};
    preload.texts1 = {{1, "texture"}, {2, "instance"}};
    Save("worldloaders", "preload-list", WithByte(8, dbtest::WriteDIDMap(0x28000005, preload)));
    auto* weather = new PSDescRecord();
    weather->SetDID(0x39000001);
    weather->desc.WorldSpace = true;
    weather->desc.PhysicsDuration = 2.0f;
    weather->desc.Emitters.resize(1);
    weather->desc.Emitters[0].BirthRate = 0.1f;
    weather->desc.Emitters[0].BlastCount = 5.0f;
    weather->desc.Emitters[0].EmissionLimit = 12.0f;
    Save("worldloaders", "weather-emitter", WithByte(9, SerializedAndReleased(weather)));

    // A cell's geometry whose one part the surface override changes.
    auto firstOf = [](std::uint32_t type) { return DataTypeRegistry::GetBaseDID(type) + 1; };
    RenderMesh* cellMesh = new RenderMesh();
    // A part with no stored material of its own: the override gives it one.
    cellMesh->AddMaterial(InvalidDID, nullptr);
    MeshVertexBuffer* cellVertices = nullptr;
    MeshIndexBuffer* cellIndices = nullptr;
    cellMesh->AddIndexedBatch(0, nullptr, 4, -1, 3, 0x2, 0, 0, 0, -1, 3, 0, 0, &cellVertices, &cellIndices);
    if (cellIndices != nullptr) {
        cellIndices->indices = {0, 1, 2};
        cellIndices->RefreshRange();
    }
    // Material 0 is the one added above without a stored id. Pointing the batch at it is what
    // makes the override apply to this part.
    cellMesh->DetailLod(0)->batches[0]->materialIndex = 0;
    auto* geometry = new MeshCarryingDescription();
    geometry->SetDID(firstOf(MeshCarryingDescription::kDataType));
    geometry->mesh = cellMesh;
    // The smallest polygon tree, one leaf: a geometry without a tree does not write.
    geometry->tree.root = std::make_unique<BspNode>();
    geometry->tree.root->tag = kBspTagLeaf;
    // Its collision mesh, a 4 x 4 square, carries the tree the physics kit prebuilt for it.
    InstallCollisionShapeKit();
    {
        namespace kit = platform::physkit;
        // Four corners with three coordinates each, and two triangles that share the edge from
        // corner 0 to corner 2. The arrays are static because the kit's mesh part keeps pointers
        // to them and no copy.
        static const float corners[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
        static const std::uint16_t triangles[] = {0, 1, 2, 0, 2, 3};
        kit::KitMeshPart part;
        part.vertexBase = reinterpret_cast<const std::uint8_t*>(corners);
        part.vertexCount = 4;
        part.indices = triangles;
        part.triangleCount = 2;
        kit::KitShape* square = kit::KitShape::CreateMesh({part}, 0.05f, nullptr);
        auto* collision = new CollisionMesh();
        collision->SetSize(4, 2);
        // The collision mesh gets the same corners and triangles as the kit's shape. They have to
        // agree, since the prebuilt tree refers to the triangles by their position.
        for (std::uint32_t i = 0; i < 4; ++i)
            collision->SetVertex(i, Vec3(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]));
        collision->SetTriangle(0, 0, 1, 2);
        collision->SetTriangle(1, 0, 2, 3);
        if (square != nullptr) {
            auto packed = std::make_unique<KitPackedTree>();
            // The tree can be missing if the kit gave no shape or no code. The mesh then simply
            // has no prebuilt object, and the rest goes on as before.
            if (kit::KitTreeCode* code = kit::BuildMeshTreeCode(*square)) {
                packed->code.Set(code);
                // Set keeps a reference of its own, so the one that came with the new code is
                // given back.
                code->RemoveReference();
                collision->SetPrebuiltObject(std::move(packed));
            }
            square->RemoveReference();
        }
        auto* collisionObject = new CollisionMeshObject();
        collisionObject->SetMesh(collision);
        // Each object is released as soon as the next one holds it: the mesh by its object, the
        // object by the geometry. In the end only the geometry is left for this function to
        // release.
        collision->Release();
        geometry->SetMeshObject(collisionObject);
        collisionObject->Release();
    }
    auto* cellMaterial = new Material();
    cellMaterial->SetDID(firstOf(Material::kDataType));
    auto* surfaceSet = new MaterialPropertySet();
    surfaceSet->SetDID(firstOf(MaterialPropertySet::kDataType));
    Save("worldloaders", "cell-surfaces",
         parts(10, {dbtest::WriteObject(*geometry, 38), SerializedAndReleased(surfaceSet)},
               SerializedAndReleased(cellMaterial)));
    geometry->Release();

    // A script's beam node whose three parts draw with the instance stored beside it.
    auto* beamInstance = new MaterialInstance();
    beamInstance->SetDID(0x36000001);
    BeamScriptNode beam;
    // All three parts of the beam use the same material, the instance whose id is set just above.
    // Loading the beam therefore needs only the one other object in the seed.
    beam.headMaterial = beam.bodyMaterial = beam.tailMaterial = 0x36000001;
    BufferArchive beamOut;
    beam.Serialize(beamOut);
    const BufferSlice beamBytes = beamOut.GetWrittenSlice();
    Save("worldloaders", "script-beam",
         parts(11, {SerializedAndReleased(beamInstance)},
               Bytes(beamBytes.GetData(), beamBytes.GetData() + beamBytes.GetLength())));
}

// What the world's entities load by id: a description under a type-69 template, the template
// and its property object (naming a description of its own); a landblock's placement data with
// the property entry of one placed instance.
void WriteEntityLoaders()
{
    dbtest::EnsureEngineRegistry();
    entitytest::EntityTestWorld world;
    PropertyCollection own;
    own.Set(proptest::IntValue(proptest::kCount, 3));
    // The description refers to the template 0x70000010. The stub that follows has that id, and
    // the property object holds the template's values.
    EntityDesc desc(0, 0x70000010);
    desc.SetDID(0x47000021);
    desc.SetOwnProperties(own);
    proptest::PropertyObjectStub stub(0x70000010);
    PropertyCollection templateValues;
    templateValues.Set(proptest::IntValue(proptest::kHealth, 7));
    // The template's properties name a description of their own, 0x47000022. That is a different
    // id from the first description's 0x47000021, so the chain does not lead back to its start.
    templateValues.SetUInt(kPropertyTemplateDescDID, 0x47000022);
    Bytes chain{0};
    fuzzsupport::AppendPart(chain, dbtest::WriteObject(desc));
    fuzzsupport::AppendPart(chain, dbtest::WriteObject(stub));
    const Bytes templateProperties = proptest::WriteDBProperties(0x79000010, templateValues);
    // The description and the stub are framed and the properties are not, since they take up the
    // rest of the input.
    chain.insert(chain.end(), templateProperties.begin(), templateProperties.end());
    Save("entityloaders", "template-chain", chain);

    CellLocation block;
    block.region = 1;
    block.blockX = 3;
    block.blockY = 4;
    block.cell = CellOutside;
    auto* lbi = new LBI();
    DID lbiDid = InvalidDID;
    if (WorldCell::MakeCellDataID(LBI::kDataType, block, lbiDid)) lbi->SetDID(lbiDid);
    constexpr std::uint64_t kPlaced = 0x0000000700000042ull;
    // The override is filed under the same instance id that is written into the input below, so
    // the loader finds the entry when it asks for that instance.
    lbi->entityOverrides.Insert(kPlaced, own);
    Bytes placements{1};
    // The 64-bit id is written with its low byte first, so the eight bytes are 42 00 00 00 07 00
    // 00 00.
    for (int shift : {0, 8, 16, 24, 32, 40, 48, 56}) placements.push_back(static_cast<std::uint8_t>(kPlaced >> shift));
    const Bytes lbiBytes = VersionedBytes(*lbi);
    placements.insert(placements.end(), lbiBytes.begin(), lbiBytes.end());
    Save("entityloaders", "placements", placements);
    lbi->Release();

    // A model of one mesh part under its skeleton setup.
    auto* visual = new VisualDesc();
    visual->SetDID(DataTypeRegistry::GetBaseDID(VisualDesc::kDataType) + 1);
    // The model has two parts. The top one names the skeleton setup and the body names the mesh.
    // The body's parentId is the top part's id, so the mesh hangs under the skeleton. Both model
    // ids are set again on the objects below and have to agree with them.
    VisualPart top;
    top.id = 3;
    top.model = 0x04000030;
    visual->AddPart(top);
    VisualPart body;
    body.id = 4;
    body.parentId = 3;
    body.kind = 4;
    body.model = 0x0D000001;
    visual->AddPart(body);
    RenderMesh* mesh = new RenderMesh();
    mesh->SetDID(0x0D000001);
    mesh->category = 5;
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    mesh->AddIndexedBatch(0, nullptr, 4, -1, 3, 0x2, 0, 0, 0, -1, 3, 0, 0, &vertices, &indices);
    if (indices != nullptr) {
        indices->indices = {0, 1, 2};
        indices->RefreshRange();
    }
    animkit::Skeleton skeleton;
    // One bone with no parent and a pose for it, the smallest skeleton that the setup can carry.
    // It is a local, and the setup is written before it goes out of scope.
    skeleton.bones = {{"bone0", false}};
    skeleton.parentIndices = {-1};
    skeleton.referencePose.resize(1);
    auto* setup = new SkeletonDesc();
    setup->SetDID(0x04000030);
    setup->SetSkeleton(&skeleton);
    Bytes model{2};
    fuzzsupport::AppendPart(model, SerializedAndReleased(visual));
    fuzzsupport::AppendPart(model, dbtest::WriteObject(*mesh, 38));
    fuzzsupport::AppendPart(model, dbtest::WriteObject(*setup, 38));
    Save("entityloaders", "model-parts", model);
    mesh->Release();
    setup->Release();
}

void WriteEmitterDataBlocks()
{
    // Writes a word with its low byte first and makes the block longer if the position lies beyond
    // its end.
    auto put = [](Bytes& b, std::size_t at, std::uint32_t v) {
        if (b.size() < at + 4) b.resize(at + 4, 0);
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto putFloat = [&](Bytes& b, std::size_t at, float f) {
        std::uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        put(b, at, v);
    };
    // Adds a zeroed section at the end of the block and returns where it starts. Every section of
    // the full seed is placed this way, so the offsets follow from the order of the calls: 488,
    // 520, 808, 1096 and 1172, and the block ends at 2240.
    auto append = [](Bytes& b, std::size_t n) {
        const std::size_t at = b.size();
        b.resize(at + n, 0);
        return at;
    };
    // The head of an emitter alone is 488 bytes. A few floats and two bytes are set, and the rest,
    // with all counts and offsets, stays zero, so this seed has no sections.
    Bytes plain(488, 0);
    putFloat(plain, 88, 1.0f);
    putFloat(plain, 92, 2.0f);
    putFloat(plain, 204, 10.0f);
    putFloat(plain, 228, 64.0f);
    plain[232] = 3;
    plain[233] = 2;
    Save("forkdesc", "plain", plain);
    Bytes full = plain;
    const std::size_t attractor = append(full, 32);
    // Each kind of section has a count and an offset in the head, here 276 and 280. For the
    // attractor these become 1 and 488.
    put(full, 276, 1);
    put(full, 280, static_cast<std::uint32_t>(attractor));
    putFloat(full, attractor + 12, 2.0f);
    const std::size_t frame = append(full, 288);
    put(full, 292, 1);
    put(full, 300, static_cast<std::uint32_t>(frame));
    // Six bytes, the five letters and the terminating zero. The child emitter's name below is
    // copied in the same way, with seven.
    std::memcpy(&full[frame + 4], "frame", 6);
    putFloat(full, frame + 272, 1.0f);
    const std::size_t child = append(full, 288);
    put(full, 404, 1);
    put(full, 408, static_cast<std::uint32_t>(child));
    std::memcpy(&full[child + 4], "sparks", 7);
    // The path has a head of 28 bytes and two points of 24 bytes each.
    const std::size_t path = append(full, 28 + 2 * 24);
    put(full, 368, 1);
    put(full, 380, static_cast<std::uint32_t>(path));
    put(full, path, 2);
    putFloat(full, path + 4, 4.0f);
    // The points' offsets are counted from the start of the block: 1096 + 28 = 1124 and 1096 + 52
    // = 1148. The keyframe set below does it differently.
    put(full, path + 8, static_cast<std::uint32_t>(path + 28));
    put(full, path + 12, static_cast<std::uint32_t>(path + 52));
    // The set holds a head of 64 bytes, three offsets of 4, two keys of 492 and one event of 8,
    // which is 1068 bytes.
    const std::size_t set = append(full, 64 + 12 + 2 * 492 + 8);
    put(full, 312, 1);
    put(full, 316, static_cast<std::uint32_t>(set));
    putFloat(full, set + 36, 1000.0f);
    put(full, set + 40, 2);
    put(full, set + 44, 64);
    // Inside the set the offsets are counted from the set's own start. The keys are at 76 and 568,
    // and the second gets the time 1000 in its first word while the first keeps 0.
    put(full, set + 64, 76);
    put(full, set + 68, 76 + 492);
    put(full, set + 76 + 492, 1000);
    // One event, with its offset table at 72. The entry there is 76 + 984 = 1060, where the set's
    // last eight bytes begin. They stay zero.
    put(full, set + 56, 1);
    put(full, set + 60, 72);
    put(full, set + 72, 76 + 2 * 492);
    Save("forkdesc", "full", full);
}

// A sky description whose one sky object carries a lens flare of two elements, in the flare's
// current form (with the query size) and the older one (the version's top bit).
void WriteSkyLensFlares()
{
    // The factory must be in place before a sky object is made, because it is what puts a lens
    // flare of the right class into the object. The cast below relies on that.
    InstallLensFlareFactory();
    for (bool older : {false, true}) {
        auto* sky = new SkyDescription();
        SkyKeyframe keyframe;
        keyframe.state.s0 = 0.5f;
        sky->keyframes = {keyframe};
        SkyObjectDesc sun;
        sun.key = 1;
        // The sky object knows its flare only by a base class, and the factory installed above
        // makes this type, so a static cast is enough.
        auto& flare = static_cast<LensFlareEffect&>(*sun.lensFlare);
        flare.SetParameters(1.0f, 2.0f, true, 0.1f);
        for (float position : {0.5f, 1.5f}) {
            LensFlareElement element;
            element.position = position;
            element.textureId = 0x06000101;
            element.size = 0.25f;
            flare.AddElement(element);
        }
        sky->skyObjects = {sun};
        MemoryArchive out;
        out.InitForWrite();
        // Two versions are declared, one for the sky object and one for the flare. The first is 8
        // in both passes. The second decides whether the flare writes its older form or the
        // present one.
        out.DeclareVersion(SkyObjectDesc::kVersionTag, 8);
        out.DeclareVersion(LensFlareEffect::kVersionTag, older ? 1 : 2);
        sky->Serialize(out);
        if (!out.IsInError()) {
            // The second byte carries the sky object's version 8 in its lower bits, and the top
            // bit says that the flare has the older form, so the two seeds have 8 and 0x88.
            Bytes bytes{2, static_cast<std::uint8_t>(older ? 0x88 : 8)};
            const Bytes written = Written(out);
            bytes.insert(bytes.end(), written.begin(), written.end());
            Save("landscape", older ? "sky-object-flare-v1" : "sky-object-flare", bytes);
        }
        sky->Release();
    }
    // The factory is taken out again, so that sky descriptions made by later writers have no lens
    // flare.
    SetSkyLensFlareFactory(nullptr);
}

// A particle system description with two emitters, and one without emitters.
void WriteParticleDescriptions()
{
    for (std::uint32_t emitters : {2u, 0u}) {
        auto* record = new PSDescRecord();
        record->SetDID(0x39000001);
        record->desc.WorldSpace = emitters == 0;
        record->desc.HasValidBoundingBox = true;
        record->desc.BoundingBoxMax = {1.0f, 1.0f, 1.0f};
        record->desc.PhysicsDuration = 2.0f;
        record->desc.Emitters.resize(emitters);
        // With no emitters the loop does nothing and the record keeps only its own fields. The two
        // seeds also differ in the WorldSpace flag.
        for (PEmitterDesc& e : record->desc.Emitters) {
            e.BirthRate = 0.1f;
            e.BlastCount = 5.0f;
            e.EmissionLimit = 12.0f;
        }
        MemoryArchive out;
        out.InitForWrite();
        record->Serialize(out);
        if (!out.IsInError()) {
            Save("particledesc", emitters != 0 ? "emitters" : "empty", Written(out));
            // The database reader of data type 30 (reader 56).
            if (emitters != 0) Save("database", "particle-description", WithByte(56, Written(out)));
        }
        record->Release();
    }
}

// Script messages and objects: the selector of the target, a flag byte, the stored form.
void WriteScriptMessages()
{
    proptest::PropertyTestWorld world;
    // The writer is passed in as a function, since messages, sets and held objects are written by
    // different calls. What they share is the head of two bytes, the selector and a zero.
    auto save = [](const char* name, std::uint8_t selector, auto&& serialize) {
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        serialize(archive);
        Bytes bytes{selector, 0};
        const Bytes written = Written(archive);
        bytes.insert(bytes.end(), written.begin(), written.end());
        Save("scriptmessages", name, bytes);
    };
    // Takes the message over: it is written through save and then released.
    auto message = [&](const char* name, std::uint8_t selector, NetMessage* m) {
        save(name, selector, [m](Archive& a) { m->Serialize(a); });
        m->Release();
    };
    auto* submit = new ScriptSubmitMessage();
    submit->key = ScriptNodeKey{0x11, 0x22};
    message("submit", 0, submit);
    auto* value = new ScriptPropertyValueMessage();
    value->key = ScriptNodeKey{3, 0};
    value->value = proptest::IntValue(proptest::kCount, 7);
    message("value", 1, value);
    auto* run = new ListenerEventMessage();
    run->event = 0x10;
    run->params.intensity = 0.5f;
    message("run-script", 2, run);
    auto* request = new ScriptRunRequestMessage();
    request->key = ScriptNodeKey{4, 5};
    request->argument = proptest::IntValue(proptest::kHealth, 2);
    message("run-request", 3, request);
    // The same selector as the request above, with the flag for a request that came over a link.
    // Its other fields stay as a new message has them.
    auto* linked = new ScriptRunRequestMessage();
    linked->issuedByLink = true;
    message("run-request-linked", 3, linked);
    // As the receive path creates it from the network, in the full form (second byte 2).
    auto* received = new ScriptRunRequestMessage();
    received->key = ScriptNodeKey{4, 5};
    received->issuedByLink = true;
    MemoryArchive full;
    full.InitForWrite(BufferSlice());
    received->Serialize(full);
    received->Release();
    Bytes receivedBytes{3, 2};
    const Bytes fullBytes = Written(full);
    receivedBytes.insert(receivedBytes.end(), fullBytes.begin(), fullBytes.end());
    Save("scriptmessages", "run-request-received", receivedBytes);
    // The run and blend messages, each under its own id.
    auto* finished = new RunScriptFinishedMessage();
    finished->key = ScriptNodeKey{6, 0x40};
    finished->result = 2;
    message("run-finished", 0xF0, finished);
    auto* runResult = new RunScriptResultMessage();
    runResult->key = ScriptNodeKey{6, 0x40};
    runResult->result = 1;
    message("run-result", 0x62, runResult);
    message("run-time", 0xE5, new ScriptRunTimeMessage(0x40, 0xFFFFFFFFu, 0.5f));
    message("stop", 0xD4, new ScriptStopMessage(0x40, 3, true));
    auto* position = new ScalarBlendPositionMessage();
    position->key = ScriptNodeKey{2, 0x40};
    position->position = 0.5f;
    message("blend-position", 0x57, position);
    // A run-script node's two run entries (object, link, flag, time, handle byte).
    Bytes entries{0xE0, 0, 2, 0, 0, 0};
    for (const std::uint8_t link : {7, 8}) {
        // Eighteen bytes for each run: the object 0x0300000000000041 in eight, the link in four, a
        // flag, the time in four and a byte for the handle. 00 00 80 3F is the float 1.0. The two
        // entries differ in the link only.
        const std::uint8_t entry[] = {0x41, 0, 0, 0, 0, 0, 0, 3, link, 0, 0, 0, 1, 0, 0, 0x80, 0x3F, 0};
        entries.insert(entries.end(), std::begin(entry), std::end(entry));
    }
    Save("scriptmessages", "run-entries", entries);
    auto* runRequest = new RunScriptNodeRequest();
    runRequest->targetObject = 0x0300000000000041ull;
    runRequest->sourceObject = 0x0300000000000042ull;
    runRequest->node.id = 0x40;
    runRequest->key = ScriptNodeKey{6, 0x40};
    runRequest->startTime = 2.0;
    message("run-script-request", 0xE1, runRequest);

    // The sets are counted objects but no messages, so they are written through save directly and
    // released here.
    auto* listeners = new EntityScriptListenerSet();
    listeners->Add(MakeScriptInstanceKey(1, 2));
    listeners->Add(MakeScriptInstanceKey(3, 4));
    save("listener-set", 4, [listeners](Archive& a) { listeners->Serialize(a); });
    listeners->Release();
    auto* links = new EntityLinkSet();
    links->Add(0x0300000000000001ull);
    save("link-set", 5, [links](Archive& a) { links->Serialize(a); });
    links->Release();

    RegisterScriptStateClasses();
    RegisterScriptRequestClasses();
    // The holder lives until save has returned, which is long enough, because the function passed
    // in refers to it and is called at once. It also releases the object when it goes.
    auto object = [&](const char* name, ScriptStateObject* o) {
        InterfaceHolder<ScriptStateObject> holder;
        holder.Attach(o);
        save(name, 6, [&holder](Archive& a) { SerializeInterface(a, holder); });
    };
    auto* returnRecord = new ScriptRunLink();
    returnRecord->source = 0x0300000000000002ull;
    object("run-link", returnRecord);
    auto* detect = new DetectScriptRequest();
    detect->settings.useLos = true;
    object("detect-request", detect);
    auto* impulse = new ImpulseSelfRequest();
    impulse->type = 2;
    object("impulse-self", impulse);
    auto* blend = new PersistentBlendSynchronizer();
    // The flag says that the synchroniser carries a value, so the value set next belongs to the
    // form. The one that blends once is set up in the same way.
    blend->base.flags = ScriptSynchronizerFields::kValueCarried;
    blend->value = 0.25f;
    object("blend-persistent", blend);
    auto* once = new OnceBlendSynchronizer();
    once->base.flags = ScriptSynchronizerFields::kValueCarried;
    once->value = 0.75f;
    object("blend-once", once);
    auto* other = new ImpulseOtherRequest();
    other->time = 2.5;
    object("impulse-other", other);
    auto* runObject = new RunScriptObjectRequest();
    runObject->key = ScriptNodeKey{0x31, 0x32};
    runObject->time = 1.5;
    runObject->word = 7;
    runObject->properties.Set(proptest::IntValue(proptest::kCount, 3));
    object("run-object-request", runObject);
    auto* filter = new ScriptEntityListFilter();
    filter->included.Add(0x0300000000000003ull);
    object("list-filter", filter);
}

// The detect node's job in its stored form (physicsquery, first byte 0xFA), one with a bool
// byte of 2, and a timer holding a playing animation's saved state (scriptstate).
void WriteActionNodeState()
{
    DetectRequestSettings settings;
    settings.allObjectsId = 0x41;
    settings.detectBoxMin = Vec3(-5.0f, -5.0f, -1.0f);
    settings.detectBoxMax = Vec3(5.0f, 5.0f, 3.0f);
    // The job is about one entity, which is given both first and third, and has no second one. The
    // run parameters are the defaults.
    auto* job = new DetectionJob(0x0300000000000001ull, kInvalidEntityInstanceID, 0x0300000000000001ull,
                                 ScriptRunParams(), settings, 1);
    const Bytes jobBytes = WithByte(0xFA, SerializedAndReleased(job));
    Save("physicsquery", "detection-job", jobBytes);
    Bytes badBool = jobBytes;
    // The fifth byte from the end is a boolean, so four bytes follow it in the job's form. The
    // value 2 is neither true nor false.
    badBool[badBool.size() - 5] = 2;
    Save("physicsquery", "detection-job-exclude-two", badBool);

    RegisterScriptFlowNodeTypes();
    RegisterScriptActionNodeTypes();
    RegisterScriptNodeTypes();
    InstallScriptNodeRuntime();
    CreateScriptTimerQueue();
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, InstanceID(7), ScriptRunParams());
    ScriptNodeInstance* parent = SavedStateInstance(kTimerNodeType, 1, context);
    ScriptNodeInstance* child = SavedStateInstance(AnimationScriptNode::kTypeId, 2, context);
    parent->AddChild(child);
    child->Release();
    // The child went to the parent above, so writing and releasing the parent covers both
    // instances.
    Save("scriptstate", "node-instance-animation-child", WithByte(17, SerializedAndReleased(parent)));
}

// The archive forms of a move-to and an impulse node.
void WriteMovementNodeSeeds()
{
    MoveToScriptNode moveTo;
    moveTo.persistent = true;
    moveTo.losEtherealToTypes = 0x24;
    moveTo.moveToPosition.region = 1;
    // The position is given by region and block only. It is a field inside the node, so it is
    // written with the node's other fields.
    moveTo.moveToPosition.blockX = 10;
    moveTo.moveToPosition.blockY = 20;
    BufferArchive moveToArchive;
    moveTo.Serialize(moveToArchive);
    Save("scriptdesc", "move-to-archive",
         WithByte(0, WithByte(MoveToScriptNode::kTypeId, Written(moveToArchive))));
    PhysicsImpulseScriptNode jump;
    jump.isJump = true;
    jump.expectedGravity = 10.0f;
    jump.airTime = 1.0f;
    BufferArchive jumpArchive;
    jump.Serialize(jumpArchive);
    Save("scriptdesc", "physics-impulse-archive",
         WithByte(0, WithByte(PhysicsImpulseScriptNode::kTypeId, Written(jumpArchive))));
}

// --- readers of the update exchange, pixels, wire headers, game requests, world forms -------

Bytes MessageSeed(std::uint8_t kind, NetMessage& message)
{
    // Writes a message behind its kind. The message is passed by reference and stays with the
    // caller, so locals can be used as well as counted objects.
    MemoryArchive out;
    out.InitForWrite();
    message.Serialize(out);
    return WithByte(kind, Written(out));
}

// The resourceset target's inputs: the set "beta" as the target builds it, each of its
// archives in turn as the input's archive (mode byte: the file's place among beta's files),
// with the server accepting; then the set refused, and a set of another name.
void WriteResourceSets()
{
    fuzzsupport::ScratchFolder scratch;
    // Held for the whole function, so that the archives built below come out the same in every
    // run.
    const datfiletest::Deterministic deterministic;
    fuzzsupport::BuildResourceSets(scratch.Path());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        if (entry.path().filename().string().rfind("client_beta_", 0) == 0) names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, but the seeds refer to the files by their place.
    // Sorting the names fixes that place.
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The lowest bit of the mode byte is left free for the input that names another set, so
        // the file's place is shifted by one: the third file gives 4. The second byte is zero when
        // the server accepts.
        Bytes seed = {static_cast<std::uint8_t>(i << 1), 0};
        Bytes file = fuzzsupport::ReadWholeFile(scratch.File(names[i]));
        // The archive's unused space is zeros to its reserved size; a shorter file still reads.
        while (!file.empty() && file.back() == 0) file.pop_back();
        seed.insert(seed.end(), file.begin(), file.end());
        // What is left of the name between the prefix and the first dot becomes the end of the
        // seed's name.
        const std::string kind = names[i].substr(std::string("client_beta_").size());
        Save("resourceset", "beta-" + kind.substr(0, kind.find('.')), seed);
    }
    Save("resourceset", "beta-refused", Bytes{0, 1});
    // The lowest bit is set here, so the name of a set follows as a framed part, and behind it a
    // zero for a server that accepts.
    Bytes named = {1};
    fuzzsupport::AppendPart(named, std::string_view("gamma"));
    named.push_back(0);
    Save("resourceset", "gamma", named);
}

void WriteDataFileExchange()
{
    // One file id for all the messages that name a file, so the seeds fit together as an exchange
    // about the same file.
    const DataFileId file = DataFileId::Make(1, 3, 0, 0);
    CLNoticeMessage notice;
    Save("datexchange", "notice", MessageSeed(0, notice));
    CLUpdateListMessage updates;
    updates.value = 2;
    FileUpdateRecord record;
    record.dataFileId = file;
    record.iteration = 7;
    updates.records.push_back(record);
    Save("datexchange", "update-list", MessageSeed(1, updates));
    CLRetireMessage retire;
    retire.dataType = 6;
    retire.did = 0x06000123;
    Save("datexchange", "retire", MessageSeed(2, retire));
    CLFileDataMessage fileData;
    fileData.dataFileId = file;
    fileData.dataType = 6;
    fileData.did = 0x06000123;
    fileData.iteration = 3;
    const Bytes payload = {1, 2, 3, 4, 5, 6, 7, 8};
    // The slice points at the local bytes and is no clone, so the payload has to live until the
    // message has been written.
    fileData.data = BufferSlice(payload.data(), static_cast<std::uint32_t>(payload.size()));
    Save("datexchange", "file-data", MessageSeed(3, fileData));
    CLExchangeStartMessage start;
    start.region = 1;
    start.languageListKey = 0x41;
    start.list = {1, 2, 3};
    Save("datexchange", "exchange-start", MessageSeed(4, start));
    CLVersionMarkerMessage marker;
    marker.dataType = 6;
    marker.did = 0x06000123;
    marker.marker = 9;
    Save("datexchange", "version-marker", MessageSeed(5, marker));
    CLUpdateDoneMessage done;
    Save("datexchange", "update-done", MessageSeed(6, done));
    CLExtraSetStateMessage extra;
    extra.flag = 1;
    Save("datexchange", "extra-set-state", MessageSeed(7, extra));
    // The message is the same class for both lists and its constructor says which one it is. The
    // kind follows from that: 8 for the normal list and 9 for the extra one.
    for (const bool extraSet : {false, true}) {
        CLFileListMessage list(extraSet);
        list.language = 1;
        CLFileListMessage::FileEntry entry;
        entry.dataFileId = file;
        entry.record.values = {4, 5};
        // The same entry is put in both of the message's lists, so neither of them is empty.
        list.files.push_back(entry);
        list.second.push_back(entry);
        Save("datexchange", extraSet ? "extra-file-list" : "file-list", MessageSeed(extraSet ? 9 : 8, list));
    }
    CLResourceSetsMessage sets;
    sets.wanted.SetBit(3, true);
    sets.loaded.SetBit(1, true);
    Save("datexchange", "resource-sets", MessageSeed(10, sets));
}

void WritePixelData()
{
    using namespace platform::d9;
    // Eight by eight pixels are two by two of the 4 x 4 blocks that the DXT formats use, so the
    // image has no partial blocks.
    constexpr std::uint32_t kSide = 8;
    std::vector<D3DCOLOR> pixels(kSide * kSide);
    // Every pixel gets its own colour: red rises by 4, green falls by 4 and blue goes up in steps
    // of 31, all at half opacity. Pixel 1 is 0x8004FB1F. The highest index is 63, so red ends at
    // 252 and no channel spills into the next.
    for (std::uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0x80000000u | (i * 4) << 16 | (255 - i * 4) << 8 | (i * 31 & 0xFF);
    // Indices into the target's format list.
    const struct {
        std::uint8_t index;
        D3DFORMAT format;
        const char* name;
    } images[] = {{0, D3DFMT_R8G8B8, "r8g8b8"}, {3, D3DFMT_R5G6B5, "r5g6b5"}, {5, D3DFMT_A1R5G5B5, "a1r5g5b5"},
                  {11, D3DFMT_A2B10G10R10, "a2b10g10r10"}, {18, D3DFMT_A8L8, "a8l8"}, {20, D3DFMT_DXT1, "dxt1"},
                  {22, D3DFMT_DXT3, "dxt3"}, {24, D3DFMT_DXT5, "dxt5"}};
    for (const auto& image : images) {
        const auto pitch = static_cast<std::uint32_t>(RowPitch(image.format, kSide));
        Bytes bytes(SurfaceBytes(image.format, kSide, kSide));
        // Block formats are encoded as a whole image, because a block covers four rows. The others
        // are packed row by row, each row starting a pitch after the last.
        if (IsBlockCompressed(image.format)) {
            platform::d9x::EncodeDxtImage(image.format, pixels.data(), kSide, kSide, kSide, bytes.data(), pitch);
        } else {
            for (std::uint32_t y = 0; y < kSide; ++y)
                PackRow(*FindFormat(image.format), pixels.data() + y * kSide, kSide, bytes.data() + y * pitch);
        }
        // Width and height are stored less one, so that a byte can say 1 to 256. Here both are 7.
        Bytes seed{image.index, kSide - 1, kSide - 1};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        Save("pixeldata", image.name, seed);
    }
}

void WriteWireHeaders()
{
    // The header is encoded before the call, as its last argument, and the payload can be read
    // only after that. A header that did not encode is released without a seed.
    auto save = [](const char* name, std::uint8_t index, OptionalHeader* header, bool encoded) {
        if (encoded)
            Save("wireheaders", name,
                 WithByte(index, Bytes(header->GetPayload(), header->GetPayload() + header->GetPayloadLength())));
        header->Release();
    };
    auto* serverSwitch = new ServerSwitchHeader(0x1234);
    save("server-switch", 0, serverSwitch, serverSwitch->Encode());
    auto* ack = new AckHeader(41);
    save("ack", 5, ack, ack->Encode());
    auto* word64 = new Word64Header(0x0102030405060708ull);
    save("word64", 8, word64, word64->Encode());
    auto* pair = new WordPairHeader(kHeaderWordPair100000, 3, 4);
    save("word-pair", 11, pair, pair->Encode());
    auto* close = new CloseRequestHeader(1, 2);
    save("close-request", 13, close, close->Encode());
    auto* timeSync = new TimeSyncHeader(100, 200);
    save("time-sync", 14, timeSync, timeSync->Encode());
    auto* echo = new EchoRequestHeader(5000);
    save("echo-request", 15, echo, echo->Encode());
    auto* answer = new EchoAnswerHeader(5000, 5100);
    save("echo-answer", 16, answer, answer->Encode());
    auto* flow = new FlowBytesHeader(1400, 2);
    save("flow-bytes", 17, flow, flow->Encode());

    // Two fragments of one blob, one after the other.
    Bytes blob{18};
    const Bytes part = {'q', 'o', 'r', 'i', 'n', 0, 1, 2};
    for (std::uint32_t index = 0; index < 2; ++index) {
        auto* fragment = new BlobFragment();
        fragment->id = 0x0000000100000002ull;
        fragment->index = index;
        fragment->count = 2;
        fragment->totalSize = 16;
        // The fragment gets its data before it is encoded, because the header states the size of
        // what follows.
        fragment->SetData(BufferSlice(part.data(), static_cast<std::uint32_t>(part.size())));
        if (fragment->Encode()) {
            blob.insert(blob.end(), fragment->GetHeaderBytes(), fragment->GetHeaderBytes() + fragment->GetHeaderSize());
            blob.insert(blob.end(), part.begin(), part.end());
        }
        fragment->Release();
    }
    Save("wireheaders", "blob-fragments", blob);
}

void WriteGameWire()
{
    proptest::PropertyTestWorld world;
    // The message is written and then released, so each call is passed a new one.
    auto save = [](const char* name, std::uint8_t kind, NetMessage* message) {
        Save("gamewire", name, MessageSeed(kind, *message));
        message->Release();
    };
    save("property-request", 0, new Msg_3000001E(7, proptest::IntValue(proptest::kCount, 3)));
    StringInfo name;
    name.SetTokenAndTableID(2, 0x25000001);
    name.SetStringVariable(0x10, RefWString(u"Ann"));
    save("named-request", 1, new Msg_3000001F(0x10, 0x7F000000, name, 4));
    auto* flags = new Msg_30000035();
    // The fields not named here keep their defaults, so the form has both set and unset words and
    // flags.
    flags->w1 = 1, flags->w2 = 2, flags->w3 = 3, flags->w4 = 4, flags->f1 = true, flags->w7 = 9, flags->f3 = true;
    save("words-and-flags", 2, flags);
    save("word-and-text", 3, new Msg_30000038(5, RefWString(u"hello there")));
    save("text", 4, new Msg_30000042(RefWString(u"/who")));
    MemoryArchive texts;
    texts.InitForWrite();
    std::vector<RefWString> list = {RefWString(u"General"), RefWString(u"Trade"), RefWString(u"")};
    SerializeChatTextList(texts, list);
    Save("gamewire", "chat-text-list", WithByte(5, Written(texts)));
    MemoryArchive numbers;
    numbers.InitForWrite();
    std::vector<std::uint32_t> values = {1, 0x7FFFFFFF, 3};
    SerializeChatNumberList(numbers, values);
    Save("gamewire", "chat-number-list", WithByte(6, Written(numbers)));
    auto* account = new AccountPropertyProvider();
    account->SetProperty(proptest::IntValue(proptest::kCount, 3));
    MemoryArchive properties;
    properties.InitForWrite();
    // Load goes either way, depending on the archive. This one was opened for writing, so the
    // provider's properties go out and are not read in.
    account->Load(properties);
    account->Release();
    Save("gamewire", "account-properties", WithByte(8, Written(properties)));
}

void WriteWorldForms()
{
    for (const int kind : {0, 1, 2}) {
        BspTree tree(kind);
        auto root = std::make_unique<BspNode>();
        // A node with both branches: the plane looks along z, the positive side is an open leaf
        // and the negative one a solid leaf. The tree's kind is not part of this structure but
        // changes what is written, so each kind has its own seed.
        root->tag = kBspTagBoth;
        root->plane.normal = {0.0f, 0.0f, 1.0f};
        auto front = std::make_unique<BspLeaf>();
        front->tag = kBspTagLeaf;
        auto back = std::make_unique<BspLeaf>();
        back->tag = kBspTagLeaf;
        back->solid = true;
        root->positive = std::move(front);
        root->negative = std::move(back);
        tree.root = std::move(root);
        MemoryArchive out;
        out.InitForWrite();
        tree.Serialize(out);
        Save("worldforms", "bsp-kind-" + std::to_string(kind), WithByte(static_cast<std::uint8_t>(kind), Written(out)));
    }
    proptest::PropertyTestWorld world;
    LandBlock block;
    block.requestCount = 2;
    block.keepResident = true;
    MemoryArchive out;
    out.InitForWrite();
    block.Serialize(out);
    Save("worldforms", "landblock-state", WithByte(3, Written(out)));
}

void WriteEntityRequest()
{
    auto* request = new EntityRequestMessage();
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    request->Serialize(archive);
    request->Release();
    // The selector 0xFE is not an index into the list that WriteEntityMessages uses. It picks this
    // one message, and the flag byte behind it is zero as in the others.
    Bytes bytes{0xFE, 0};
    const Bytes written = Written(archive);
    bytes.insert(bytes.end(), written.begin(), written.end());
    Save("entity_messages", "entity-wait-request", bytes);
}

// Calls of the text natives on texts the program writes itself (a duration, a date, a place),
// each native of the first groups (text data, calendar texts) once with the first two texts
// and a number as its arguments.
void WriteTextNatives()
{
    RefWString duration, date, place;
    // 93600 seconds are 26 hours, so the text names a day and two hours, the same length as the
    // typed text "1d 2h" further down.
    FormatDuration(93600.0, duration);
    Time32ToText(1700000000, date);
    Position where;
    where.SetOutside(1, 3, 4, 0);
    RefString placeText;
    where.ToString(placeText);
    // 65001 is the Windows code page number for UTF-8, which is how the narrow text is turned into
    // a wide one.
    place = RefWString::FromNarrow(placeText, 65001);
    auto utf16 = [](const RefWString& text) {
        Bytes bytes;
        for (std::uint32_t i = 0; i < text.Length(); ++i) {
            bytes.push_back(static_cast<std::uint8_t>(text.CStr()[i]));
            bytes.push_back(static_cast<std::uint8_t>(text.CStr()[i] >> 8));
        }
        return bytes;
    };
    // The number of rows is the sum of the two groups. The target's list begins with these groups,
    // so a running number over both is also the row's number there.
    const std::size_t natives = interp_natives::TextDataNativeRows().size() + interp_natives::CalendarTextNativeRows().size();
    for (std::size_t row = 0; row < natives; ++row) {
        Bytes seed{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8)};
        // Even rows get the duration as their first text and odd rows the date, so neighbouring
        // natives see different input. The other three texts are the same for every row.
        fuzzsupport::AppendPart(seed, utf16(row % 2 == 0 ? duration : date));
        fuzzsupport::AppendPart(seed, utf16(place));
        fuzzsupport::AppendPart(seed, utf16(RefWString(u"1d 2h")));
        fuzzsupport::AppendPart(seed, utf16(RefWString(u"12/25/2026 10:30")));
        seed.push_back(3); // three slots: handles 0 and 1, then the number 0
        for (std::uint32_t h : {0u, 1u})
            seed.insert(seed.end(), {static_cast<std::uint8_t>(h), 0, 0, 0, static_cast<std::uint8_t>(InterpTag::Handle)});
        seed.insert(seed.end(), {0, 0, 0, 0, static_cast<std::uint8_t>(InterpTag::Int)});
        Save("textnatives", "row-" + std::to_string(row), seed);
    }
}

// Layouts that name one another by data id with the placements a player saved: a window whose
// description comes from a base in the second layout, placed by the store; a menu whose popup
// and list come from the third layout; and two bases that name each other.
void WriteUILayoutRefs()
{
    using namespace uilayoutrefsfuzz;
    const uitest::UIPropertyTable properties;
    // The menu's properties are added to the table before any of the descriptions below uses them.
    AddMenuProperties();
    auto withBool = [](ElementDesc& desc, PropertyID id) {
        PropertyValue value(id);
        value.SetBool(true);
        desc.properties.Set(value);
    };
    // A description that says little about itself: its id and the element and layout it is based
    // on. Everything else has to come from the base.
    auto derived = [](UIElementID id, UIElementID baseId, DID baseLayout) {
        ElementDesc desc;
        desc.elementId = id;
        desc.baseElementId = baseId;
        desc.baseLayout = baseLayout;
        return desc;
    };
    // Makes a layout around one element, writes it with the given flags and releases it. Only the
    // bytes are kept, since the input is made of bytes.
    auto layoutBytes = [](DID did, const ElementDesc& element, std::uint32_t flags) {
        auto* layout = new LayoutDesc(did);
        layout->width = 800;
        layout->height = 600;
        layout->AddElement(element);
        Bytes bytes = uitest::WriteLayout(*layout, flags);
        layout->Release();
        return bytes;
    };
    // The store's bytes for one saved rectangle. Some of its edges are negative, so the signs
    // matter when the place is worked out.
    auto storeBytes = [](DID layout, UIElementID element) {
        UISaveLocations store;
        SavedRect rect;
        rect.left = -0.5f;
        rect.top = 0.5f;
        rect.right = 0.25f;
        rect.bottom = -0.25f;
        rect.flag = false;
        store.SetRect(layout, element, rect);
        MemoryArchive out;
        out.InitForWrite();
        store.Serialize(out);
        return Written(out);
    };

    ElementDesc window = uitest::MakeDesc(0x20, 14, 40, 30, 200, 150);
    for (PropertyID id : {uiprop::kMovable, uiprop::kResizable, uiprop::kSaveVisibility}) withBool(window, id);
    window.AddChild(uitest::MakeDesc(0x21, 1, 5, 5, 20, 20));
    // Both layouts are written in the same form, and the input's first byte says which one it is.
    // The store is not affected by the flag.
    for (std::uint32_t flags : {0u, static_cast<std::uint32_t>(Archive::kFlagCompact)}) {
        Bytes input{static_cast<std::uint8_t>(flags != 0 ? 1 : 0)};
        // The rectangle is saved for element 0x10 of the first layout. That is the derived
        // element, while its size and children come from element 0x20 in the second layout.
        fuzzsupport::AppendPart(input, storeBytes(kFirstLayout, 0x10));
        fuzzsupport::AppendPart(input, layoutBytes(kFirstLayout, derived(0x10, 0x20, kFirstLayout + 1), flags));
        fuzzsupport::AppendPart(input, layoutBytes(kFirstLayout + 1, window, flags));
        Save("uilayoutrefs", flags != 0 ? "window-from-base-compact" : "window-from-base", input);
    }

    ElementDesc menu = uitest::MakeDesc(0x10, 4, 10, 10, 120, 24);
    PropertyValue popupLayout(kMenuPopupLayout);
    // The menu names the layout of its popup by id and the popup and its list by their element
    // ids. The ids 0x30 and 0x31 are used again for the popup and its child below.
    popupLayout.SetInlineWord(kFirstLayout + 2);
    menu.properties.Set(popupLayout);
    for (auto [id, value] : {std::pair<PropertyID, std::uint32_t>{kMenuPopupId, 0x30}, {kMenuListId, 0x31}}) {
        PropertyValue e(id);
        e.SetEnum(value);
        menu.properties.Set(e);
    }
    ElementDesc popup = uitest::MakeDesc(0x30, 14, 0, 0, 120, 200);
    popup.AddChild(uitest::MakeDesc(0x31, 7, 0, 0, 120, 200));
    {
        Bytes input{0};
        fuzzsupport::AppendPart(input, storeBytes(kFirstLayout + 2, 0x30));
        fuzzsupport::AppendPart(input, layoutBytes(kFirstLayout, menu, 0));
        // The second layout plays no part in the menu but keeps its place, so that the popup's
        // layout is the third.
        fuzzsupport::AppendPart(input, layoutBytes(kFirstLayout + 1, window, 0));
        fuzzsupport::AppendPart(input, layoutBytes(kFirstLayout + 2, popup, 0));
        Save("uilayoutrefs", "menu-popup-by-id", input);
    }
    {
        Bytes input{0};
        // An empty part where the store would be, since the parts are recognised by their order.
        // The two layouts after it name each other's element as base, so following the bases comes
        // back to the start.
        fuzzsupport::AppendPart(input, Bytes{});
        fuzzsupport::AppendPart(input, layoutBytes(kFirstLayout, derived(0x10, 0x20, kFirstLayout + 1), 0));
        fuzzsupport::AppendPart(input, layoutBytes(kFirstLayout + 1, derived(0x20, 0x10, kFirstLayout), 0));
        Save("uilayoutrefs", "base-cycle", input);
    }
}

// Plug-in folders: description files, packages and their data files as the manager finds them.
void WritePluginFolders()
{
    // An input is one byte for the loads, then a path and its content for every file, each as a
    // framed part. The content is taken by its full length, zeros included.
    auto folder = [](std::uint8_t loads, std::initializer_list<std::pair<const char*, std::string>> files) {
        Bytes input{loads};
        for (const auto& [path, text] : files) {
            fuzzsupport::AppendPart(input, std::string_view(path));
            fuzzsupport::AppendPart(input, std::string_view(text));
        }
        return input;
    };
    // The text of a plug-in's description file. The apartment is optional: an empty one leaves the
    // Configuration element out and does not write an empty attribute.
    auto description = [](const std::string& name, const std::string& package, const std::string& apartment) {
        return "<Plugin><Information><Name>" + name + "</Name><Version>1.0</Version><Author>Me</Author></Information>"
               "<Package>" + package + "</Package>" +
               (apartment.empty() ? std::string() : "<Configuration Apartment=\"" + apartment + "\"/>") + "</Plugin>";
    };
    // The plug-in loads data at account, server and character level, and there is a file for each
    // at the path that goes with the level. One of the loads and the save happen in its Load
    // handler, and the options file marks it to be loaded on its own.
    Save("pluginfolder", "plugin-with-data",
         folder(1, {{"Plugins/Author/Tracker.plugin", description("Tracker", "Author.Tracker.Main", "")},
                    {"Plugins/Author/Tracker/Main.lua",
                     "local D = Morvane.DataScope local P = Morvane.PluginData\n"
                     "kept = P.Load(D.Account, 'Kept')\n"
                     "server = P.Load(D.Server, 'S')\n"
                     "plugin.Load = function(sender, args)\n"
                     "  P.Load(D.Character, 'C', function(v) late = v end)\n"
                     "  P.Save(D.Account, 'Out', {n = kept and kept.n, list = {1, 2, 'three'}})\n"
                     "end\n"},
                    {"PluginData/Account/AllServers/Kept.plugindata", "return {n = 7, s = \"x\", [2] = {true}}"},
                    {"PluginData/Account/Server/AllCharacters/S.plugindata", "return \"server\""},
                    {"PluginData/Account/Server/Hero/C.plugindata", "return 0.100000"},
                    {"PluginData/Account/Server/PluginOptions.xml",
                     "<PluginOptions><AutoloadOptions><Plugin AllCharacters=\"true\" Name=\"Tracker\"/>"
                     "</AutoloadOptions></PluginOptions>"}}));
    // The first plug-in asks for an apartment of its own and the second does not, so they run
    // apart. The first also imports a package that is not its own, through that package's __init__
    // file.
    Save("pluginfolder", "two-apartments-and-import",
         folder(3, {{"Plugins/A/First.plugin", description("First", "A.First.Main", "Tools")},
                    {"Plugins/A/First/Main.lua", "import 'A.Shared'\nfirst = A.Shared.value\n"},
                    {"Plugins/A/Shared/__init__.lua", "A = A or {} A.Shared = {value = 1}\n"},
                    {"Plugins/A/Second.plugin", description("Second", "A.Second.Main", "")},
                    {"Plugins/A/Second/Main.lua",
                     "plugin.Unload = function() Morvane.Shell.WriteLine('second out') end\n"}}));
    // The files are broken in different ways: a description that stops half-way, a script that
    // does not parse, a script and a data file that are compiled chunks, and a data file that
    // returns something other than data. The two binary strings are made with an explicit length,
    // because the first has a zero inside.
    Save("pluginfolder", "broken-files",
         folder(3, {{"Plugins/B/Bad.plugin", "<Plugin><Information><Name>Bad</Name></Information><Package>B.Bad"},
                    {"Plugins/B/Syntax.plugin", description("Syntax", "B.Syntax.Main", "")},
                    {"Plugins/B/Syntax/Main.lua", "function ( end"},
                    {"Plugins/B/Binary.plugin", description("Binary", "B.Binary.Main", "")},
                    {"Plugins/B/Binary/Main.lua", std::string("\x1bLua\x51\x00", 6)},
                    {"Plugins/B/Data.plugin", description("Data", "B.Data.Main", "")},
                    {"Plugins/B/Data/Main.lua",
                     "x = Morvane.PluginData.Load(1, 'Sneaky') y = Morvane.PluginData.Load(1, 'Bin')"},
                    {"PluginData/Account/AllServers/Sneaky.plugindata", "return Morvane"},
                    {"PluginData/Account/AllServers/Bin.plugindata", std::string("\x1bLua", 4)}}));
}

// Property-file values of each kind: a text of the kind and the value's stream form, in the
// target's kind order.
void WritePFileValues()
{
    // Names and samples are two arrays in the order of the target's kinds. The position is written
    // as the first byte, so both have to follow that order.
    const char* const names[] = {"text",  "uint32", "int32",  "double", "float",    "uint16", "hex64", "bool",
                                 "hex32", "blob",   "uint64", "int64",  "hexuint64", "guid",  "short-text"};
    const std::pair<std::uint32_t, const char*> samples[] = {
        {kPFileText, "a text"},      {kPFileUInt32, "4000000000"}, {kPFileInt32, "-42"},
        {kPFileDouble, "2.5e-3"},    {kPFileFloat, "1.25"},        {kPFileUInt16, "65535"},
        {kPFileHex64, "0x0123456789ABCDEF"}, {kPFileBool, "true"}, {kPFileHex32, "0x7A3C0002"},
        {kPFileBlob, "00FF10A0"},    {kPFileUInt64, "18446744073709551615"}, {kPFileInt64, "-9000000000"},
        {kPFileHexUInt64, "0xFFFFFFFF00000001"}, {kPFileGuid, "8E523A98-2751-469B-A9E9-8F1F6EDB3175"},
        {kPFileShortText, "short"},
    };
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        // The value is created inside this buffer and not on the heap, so the buffer must have the
        // size and alignment for any kind. For the same reason the destructor is called by hand
        // below and nothing is deleted.
        alignas(kPFileValueAlign) unsigned char storage[kPFileValueStorage];
        PFileValue* value = CreatePFileValue(storage, samples[i].first);
        if (value == nullptr) continue;
        // The result decides only the seed's name. A text that was not accepted is still saved,
        // with "-unparsed" added, together with the stream form of whatever the value holds then.
        const bool parsed = value->ParseText(RefString(samples[i].second));
        MemoryArchive out;
        out.InitForWrite();
        value->Serialize(out);
        Bytes input{static_cast<std::uint8_t>(i)};
        // The text is framed and the stream runs to the end, so one input tests both ways of
        // reading the same kind.
        fuzzsupport::AppendPart(input, std::string_view(samples[i].second));
        const Bytes stream = Written(out);
        input.insert(input.end(), stream.begin(), stream.end());
        Save("pfilevalue", std::string(names[i]) + (parsed ? "" : "-unparsed"), input);
        value->~PFileValue();
    }
}

// One call of each engine native the enginenatives target calls: the receiver of the row's own
// class, the first argument one of the objects, the others zero.
void WriteEngineNativeCalls()
{
    const std::size_t rows = enginenatives::Rows().size();
    for (std::size_t row = 0; row < rows; ++row) {
        // The first byte holds the flags. Its lowest bit asks for one of the objects as the first
        // argument. Then come the row, low byte first, and six words of zeros, 27 bytes in all.
        Bytes seed{0x01, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8)};
        seed.resize(seed.size() + 6 * 4, 0);
        Save("enginenatives", "row-" + std::to_string(row), seed);
    }
}

// One call of each game native the gamenatives target calls: no container elements, handles of
// a value, word and handle buffers, a position, a text, a string and an entity's object, and
// eight small integer slots.
void WriteGameNativeCalls()
{
    const std::size_t rows = gamenatives::Rows().size();
    for (std::size_t row = 0; row < rows; ++row) {
        // The row is followed by a zero for no container elements. Ten bytes then choose what the
        // handles stand for, and eight slots follow, which makes 3 + 10 + 1 + 40 = 54 bytes.
        Bytes seed{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8), 0};
        for (const std::uint8_t kind : {24, 16, 15, 13, 12, 14, 2, 3, 6, 9}) seed.push_back(kind);
        seed.push_back(8);
        for (std::uint8_t slot = 0; slot < 8; ++slot)
            for (const std::uint8_t byte : {slot, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{1}})
                seed.push_back(byte);
        Save("gamenatives", "row-" + std::to_string(row), seed);
    }
}

// A block for each server notice decoder, in the target's order: zero words (empty lists and
// targets, no flags) with a double among them, enough for every decoder's fixed fields.
void WriteServerNoticeBlocks()
{
    // The ids come from the decoder table itself, and the position in this list is the selector. A
    // new decoder therefore gets its seed without a change here.
    const std::vector<std::uint32_t> ids = ServerNoticeDecoderIds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        MemoryArchive out;
        out.InitForWrite();
        std::uint32_t word = 0;
        // Four words, a double and six words are 16 + 8 + 24 = 48 bytes. A decoder with shorter
        // fixed fields simply leaves the rest.
        for (int n = 0; n < 4; ++n) out.SerializeUInt32(word);
        double value = 1.5;
        SerializeDoubleField(out, value);
        for (int n = 0; n < 6; ++n) out.SerializeUInt32(word);
        char name[32];
        std::snprintf(name, sizeof name, "decoder-%08X", ids[i]);
        Save("noticedecoders", name, WithByte(static_cast<std::uint8_t>(i), Written(out)));
    }
}

// Saved game values the game values target reads by their type id: the notes a music
// performance hands to the scripts (2052) and a web link's query (4067).
void WriteGameValueRecords()
{
    // The type id comes first in two bytes with the low one in front: 2052 is 0x0804 and becomes
    // 04 08, 4067 is 0x0FE3 and becomes E3 0F.
    const auto save = [](const char* name, std::uint16_t type, const Bytes& body) {
        Bytes seed{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8)};
        seed.insert(seed.end(), body.begin(), body.end());
        Save("gamevalues", name, seed);
    };
    MusicNoteBatch notes;
    notes.Append(MusicNoteEvent(1, 0.5, 2, 60));
    notes.Append(MusicNoteEvent(2, 1.25, 3, 64));
    notes.performer = 0x5000000100000002ull;
    notes.flagA = true;
    notes.word = 7;
    MemoryArchive notesOut;
    notesOut.InitForWrite();
    notes.Serialize(notesOut);
    save("musicnotebatch", 2052, Written(notesOut));
    WebLinkParameters link;
    link.AddParameter(1, RefWString(u"en"));
    // The value has a space and an ampersand, both of which have to be escaped before it can be
    // part of a query.
    link.AddParameter(59, RefWString(u"a b&c"));
    MemoryArchive linkOut;
    linkOut.InitForWrite();
    link.Serialize(linkOut);
    save("weblinkparameters", 4067, Written(linkOut));
}

// The small stored values, each as a new one writes itself, in the target's order.
void WriteArchivedValues()
{
    // This value needs its own lines because SerializeShifted takes a second argument, which
    // WritePlain cannot supply. The null stands for no base to shift against.
    const auto shifted = [] {
        DampedFloat value;
        value.value = 0.5f;
        MemoryArchive out;
        out.InitForWrite();
        value.SerializeShifted(nullptr, out);
        return Written(out);
    };
    // The position is the selector again. The first two rows hold the same bytes on purpose: they
    // go to two different readers of the version list.
    const std::pair<const char*, Bytes> values[] = {
        {"version-list", WritePlain<VersionList, &VersionList::Serialize>()},
        {"version-header", WritePlain<VersionList, &VersionList::Serialize>()},
        {"heading-byte", WritePlain<Heading, &Heading::SerializeAsByte>()},
        {"damped-float-shifted", shifted()},
        {"waveform-vector3", WritePlain<WaveformVector3, &WaveformVector3::Serialize>()},
        {"oriented-box", WritePlain<OrientedBox, &OrientedBox::Serialize>()},
        {"scaled-transform", WritePlain<ScaledTransform, &ScaledTransform::Serialize>()},
        {"cell-sphere", WritePlain<CellSphere, &CellSphere::Serialize>()},
        {"message-address", WritePlain<MessageAddress, &MessageAddress::Serialize>()},
        {"record-379", WritePlain<ScriptRecord379, &ScriptRecord379::Serialize>()},
        {"record-1935", WritePlain<ScriptRecord1935, &ScriptRecord1935::Serialize>()},
        {"record-1942", WritePlain<ScriptRecord1942, &ScriptRecord1942::Serialize>()},
        {"timed-id-entry", WritePlain<TimedIdEntry, &TimedIdEntry::Serialize>()},
        {"record-3911", WritePlain<ScriptRecord3911, &ScriptRecord3911::Serialize>()},
        {"word-triple", WritePlain<WordTriple, &WordTriple::Serialize>()},
        {"record-3710", WritePlain<GameRecord3710, &GameRecord3710::Serialize>()},
        {"description-choice", WritePlain<DescriptionChoice, &DescriptionChoice::Serialize>()},
        {"description-choice-list", WritePlain<DescriptionChoiceList, &DescriptionChoiceList::Serialize>()},
        {"record-3346", WritePlain<GameRecord3346, &GameRecord3346::Serialize>()},
        {"property-data-entry", WritePlain<PropertyDataEntry, &PropertyDataEntry::Serialize>()},
        {"coloured-text", WritePlain<ColoredTextRecord, &ColoredTextRecord::Serialize>()},
        {"named-id", WritePlain<NamedIdRecord, &NamedIdRecord::Serialize>()},
        {"dual-text", WritePlain<DualTextRecord, &DualTextRecord::Serialize>()},
        {"id-flag", WritePlain<IdFlagRecord, &IdFlagRecord::Serialize>()},
        {"target-reference", WritePlain<TargetReference, &TargetReference::Serialize>()},
        {"timed-progress", WritePlain<TimedProgress, &TimedProgress::Serialize>()},
        {"sound-description", WriteCounted<sound::SoundDescription>()},
        {"third-person-camera", WritePlain<gmThirdPersonCameraController, &gmThirdPersonCameraController::Serialize>()},
    };
    for (std::size_t i = 0; i < std::size(values); ++i)
        Save("archivedvalues", values[i].first, WithByte(static_cast<std::uint8_t>(i), values[i].second));
}

// One new object of every class the client lets saved state create through each interface,
// written as that interface's holder (two of them, as a saved state holds several).
void WriteSavedObjects()
{
    physicstest::PhysicsTestWorld world;
    savedobjects::RegisterSavedObjectClasses();
    for (std::size_t i = 0; i < std::size(savedobjects::kInterfaces); ++i) {
        const auto& family = savedobjects::kInterfaces[i];
        // The classes come from the registry that was filled above, so the seeds cover whatever is
        // registered and no list is kept here.
        for (const GUID& classId : SerializableClassRegistry::ClassesFor(family.interfaceId)) {
            const Bytes one = family.writeNew(classId);
            // An empty form means that this class could not be written as a new object, and it
            // gets no seed.
            if (one.empty()) continue;
            Bytes two = one;
            two.insert(two.end(), one.begin(), one.end());
            char name[64];
            // The name has only the first word of the class id in it. Two classes of one family
            // that agree in that word would be saved under the same name.
            std::snprintf(name, sizeof name, "%s-%08X", family.name, classId.Data1);
            Save("savedobjects", name, WithByte(static_cast<std::uint8_t>(i), two));
        }
    }
}

// Game natives that write through reference arguments, called with an entity, values and a
// string among the handles and their references naming fields of the entry without payload
// (field n holds handle n): the four-part counter read into four variables, and a list parsed
// from a property value into another.
void WriteGameNativeReferenceCalls()
{
    const std::vector<interp_natives::NativeRow> rows = gamenatives::Rows();
    struct Call {
        const char* name;
        NativeId id;
        // The slots hold handle numbers. A reference argument takes two of them, the object and
        // the field, so {1, 0} and the like below are pairs.
        std::vector<std::uint32_t> slots; // slot 1 first
    };
    // Handle 0: fields; 1: an entity; 2, 4: property values; 3: a string.
    const Call calls[] = {
        {"counter-read-all", 0x0C260008, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0}},
        {"property-list-parse", 0x0C620002, {2, 0, 0, 4, 0, 3, 0}},
    };
    for (const Call& call : calls) {
        // The seed has to name the row by its number, while the calls here name it by its id. The
        // search turns one into the other, and a native that is not in the list is passed over.
        std::size_t row = 0;
        while (row < rows.size() && rows[row].id != call.id) ++row;
        if (row == rows.size()) continue;
        Bytes seed{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8), 0};
        // The ten kinds give the handles 0 to 9 their objects in order. Handle 1 is therefore the
        // entity, 2 and 4 are property values and 3 is a string, as the calls above assume.
        for (const std::uint8_t kind : {1, 2, 24, 14, 24, 16, 15, 13, 12, 3}) seed.push_back(kind);
        seed.push_back(static_cast<std::uint8_t>(call.slots.size()));
        // The slots are listed with the first one in front but written from the last to the first,
        // so slot 1 ends up on top, where an argument stack has it.
        for (std::size_t i = call.slots.size(); i-- > 0;)
            seed.insert(seed.end(), {static_cast<std::uint8_t>(call.slots[i]), 0, 0, 0, static_cast<std::uint8_t>(InterpTag::Handle)});
        Save("gamenatives", call.name, seed);
    }
}

// Text natives that read a parsed tree or a list of texts into what reference arguments and
// handles name: the fourth text is text data (handle 7 its tree), handle 8 the object whose
// field n holds handle n, 9 and 10 a list and an array of the four texts.
void WriteTextNativeReferenceCalls()
{
    const std::vector<interp_natives::NativeRow> rows = textnatives::Rows();
    Position where;
    where.SetOutside(1, 3, 4, 0);
    RefString placeText;
    where.ToString(placeText);
    // The fourth text is a small piece of text data with a value of several types: a number, a
    // flag, a fraction, a quoted text and a list. The natives below read its parts by their
    // position.
    const std::string texts[4] = {placeText.CStr(), "0", "0", "count(12) flag(true) scale(1.5) name(\"a text\") list[ 1 2 ]"};
    struct Call {
        const char* name;
        NativeId id;
        std::vector<std::uint32_t> slots; // slot 1 first
    };
    // Handle 7 is the parsed tree in the first seven calls. The 2 or 0 and the 8 at the end name
    // field and object for the result. The last two calls read places into the list and the array.
    const Call calls[] = {
        {"node-read-int", 0x0046000D, {7, 2, 8}},
        {"node-read-leaf-float", 0x00460015, {7, 2, 8}},
        {"node-read-child-uint", 0x00460019, {7, 0, 2, 8}},
        {"node-read-child-bool", 0x00460018, {7, 1, 2, 8}},
        {"node-leaf-text", 0x00460011, {7, 0, 8}},
        {"node-only-child-text", 0x00460016, {7, 0, 8}},
        {"node-child-text", 0x00460017, {7, 3, 1, 8}},
        {"place-parse-list", MakeNativeId(164, 3), {9, 4, 0}},
        {"place-parse-array", MakeNativeId(164, 4), {10, 4, 0}},
    };
    for (const Call& call : calls) {
        std::size_t row = 0;
        while (row < rows.size() && rows[row].id != call.id) ++row;
        if (row == rows.size()) continue;
        Bytes seed{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8)};
        for (const std::string& text : texts) {
            Bytes utf16;
            // The texts are plain ASCII, so putting a zero behind each character gives its 16-bit
            // form.
            for (const char c : text) utf16.insert(utf16.end(), {static_cast<std::uint8_t>(c), 0});
            fuzzsupport::AppendPart(seed, utf16);
        }
        seed.push_back(static_cast<std::uint8_t>(call.slots.size()));
        for (std::size_t i = call.slots.size(); i-- > 0;)
            seed.insert(seed.end(), {static_cast<std::uint8_t>(call.slots[i]), 0, 0, 0, static_cast<std::uint8_t>(InterpTag::Handle)});
        Save("textnatives", call.name, seed);
    }
}

// A call as NativeRowCalls.h reads it: the flags, the row, six words.
Bytes NativeRowCall(std::uint8_t flags, std::size_t row, const std::array<std::uint32_t, 6>& words)
{
    // One call is always 27 bytes long: the flags, two bytes for the row and six words of four
    // bytes, all with the low byte first. Calls can therefore follow one another without a
    // separator, which WriteEngineNativeArgumentCalls makes use of.
    Bytes call{flags, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8)};
    for (const std::uint32_t word : words)
        call.insert(call.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)});
    return call;
}

// One call of each container and property native: the receiver of the row's own class, the
// other words zero.
void WriteContainerNativeCalls()
{
    const std::size_t rows = containernatives::Rows().size();
    for (std::size_t row = 0; row < rows; ++row) Save("containernatives", "row-" + std::to_string(row), NativeRowCall(0, row, {}));
}

// Engine natives that take arrays and places as arguments, with those objects in their slots
// (a word 0xFFFDnnnn names argument class nnnn of the target's list): names of a bitfield's
// values through the mapper of slot 1 into a handle array, values of names into a word array,
// and a landblock's cell and placed ids, each of the latter with every receiver some flags pass
// (the block's region or place).
void WriteEngineNativeArgumentCalls()
{
    const std::vector<interp_natives::NativeRow>& rows = enginenatives::Rows();
    // Finds a class in the target's list and returns the word that stands for an object of it. The
    // fourth class in the list gives 0xFFFD0003. The number depends on the list's order, so it is
    // looked up and not written down.
    const auto argument = [](std::uint32_t cls) {
        std::uint32_t n = 0;
        while (n < std::size(enginenatives::kArgumentClasses) && enginenatives::kArgumentClasses[n] != cls) ++n;
        return 0xFFFD0000u | n;
    };
    // Returns the number of rows when the id is unknown. The callers compare with that and leave
    // the seed out.
    const auto rowOf = [&](NativeId id) {
        std::size_t row = 0;
        while (row < rows.size() && rows[row].id != id) ++row;
        return row;
    };
    // The objects the calls need: an array for handles, one for words, one for long words and a
    // bit set. The classes are given by number and must be in the target's list.
    const std::uint32_t handles = argument(176), words = argument(17), longWords = argument(104), bits = argument(57);
    struct Call {
        const char* name;
        NativeId id;
        std::array<std::uint32_t, 6> words;
    };
    const Call calls[] = {
        {"bit-names", 0x00400001, {5, handles}},
        {"bit-texts-wide", 0x00410003, {5, 0, handles}},
        {"bits-of-names", 0x00400003, {handles, 0xFFFE0000}},
        {"bit-set-names", 0x09CA0001, {bits, handles}},
        {"values-of-names", 0x09CA0003, {handles, words}},
    };
    for (const Call& call : calls) {
        const std::size_t row = rowOf(call.id);
        if (row < rows.size()) Save("enginenatives", call.name, NativeRowCall(0, row, call.words));
    }
    // Receivers through flag bit 7, with the flag bits of slots these natives do not read.
    const auto everyReceiver = [&](const char* name, NativeId id, std::uint8_t freeBits, std::uint8_t maxDropped,
                                   const std::array<std::uint32_t, 6>& callWords) {
        const std::size_t row = rowOf(id);
        if (row == rows.size()) return;
        Bytes seed;
        // The flags are counted in an unsigned and not in a byte, because a byte would go from
        // 0xFF back to 0 and the loop would not end. The second condition limits the seed to 64
        // calls.
        for (unsigned flags = 0x80; flags <= 0xFF && seed.size() < 64 * 27; ++flags) {
            // The low four bits may only use those named in freeBits, and bits 4 to 6 must not say
            // more than maxDropped. For the cell ids that is 4 times 5, or 20 calls. For the
            // placed ids it is 8 times 6, or 48.
            if ((flags & 0x0F & ~freeBits) != 0 || ((flags >> 4) & 7) > maxDropped) continue;
            const Bytes call = NativeRowCall(static_cast<std::uint8_t>(flags), row, callWords);
            seed.insert(seed.end(), call.begin(), call.end());
        }
        Save("enginenatives", name, seed);
    };
    everyReceiver("block-cell-ids", 0x00670001, 0x0C, 4, {0x0304, words});
    everyReceiver("block-placed-ids", 0x00670004, 0x0E, 5, {longWords});
}

// An archive that carries its version stamp (two stamps and the program's text) and its
// iteration record in the form with the last (iteration, data file) pairs.
void WriteStampedArchives()
{
    // Two stamps and a text. The first stamp's value differs from the second's in every byte, so a
    // swap would show.
    VersionRecord stamp;
    stamp.first.a = 0x01020304;
    stamp.second.a = 0x05060708;
    stamp.SetText("Qorin 1.0");
    MemoryArchive stampOut;
    stampOut.InitForWrite();
    stamp.Serialize(stampOut);
    IterationRecord iterations;
    DataFileId file;
    file.low = 0x01030000;
    file.high = 1;
    // Two iterations for the same data file, so that the list of pairs has more than one element.
    iterations.AddIteration(3, file);
    iterations.AddIteration(5, file);
    MemoryArchive iterationsOut;
    iterationsOut.InitForWrite();
    // The version picks the form that has the pairs at its end. It is declared before the record
    // is written and given again as the reserved file's version below, so that the archive's
    // reader picks the same form.
    iterationsOut.DeclareVersion(MakeVersionTag("Iter"), 2);
    iterations.Serialize(iterationsOut);
    // Either record is useless without the other here, so one error ends the function before any
    // archive is built.
    if (stampOut.IsInError() || iterationsOut.IsInError()) return;
    const std::vector<ReservedFile> reserved = {{kIterationRecordId, Written(iterationsOut), 2},
                                                {kVersionStampId, Written(stampOut), 1}};
    // Six ordinary files and the two reserved ones. Their order in the list above is kept, and
    // RawArchive puts them behind the ordinary ids.
    const Bytes stamped = RawArchive(112, 6, reserved);
    Save("archive", "simple-stamped", stamped);
    // Opened writable, which reads the iteration record as well; alone and as a compound's main file.
    for (const std::uint8_t mode : {2, 1 | 2}) {
        Bytes container{'Q', 'F', 'Z', 'A', mode};
        fuzzsupport::AppendPart(container, stamped);
        Save("archive", mode == 2 ? "simple-stamped-writable" : "compound-stamped", container);
    }
    // With the record a conversion leaves, whose two parts of the converter's own form the
    // archive keeps as bytes.
    ConversionRecord conversion;
    conversion.stamp.a = 0x090A0B0C;
    conversion.version = stamp;
    conversion.firstPart = {1, 2, 3, 4};
    conversion.firstList = {3, 4, 9};
    conversion.values.Set(0x01030001u, 5u);
    conversion.secondPart = {0xFF};
    MemoryArchive conversionOut;
    conversionOut.InitForWrite();
    // The conversion record contains parts with a version of their own, so two tags have to be
    // declared, its own and the one of the iteration form.
    conversionOut.DeclareVersion(MakeVersionTag("PCvt"), 1);
    conversionOut.DeclareVersion(MakeVersionTag("Iter"), 2);
    if (!conversion.Serialize(conversionOut)) return;
    // A copy of the list, so that the conversion record joins the two others and the stamped
    // archives above stay as they are.
    std::vector<ReservedFile> converted = reserved;
    converted.push_back({kConversionRecordId, Written(conversionOut), 1});
    Save("archive", "simple-converted", RawArchive(112, 6, converted));
}

// A node's parameter mapping and the ports a node's tree links its children with, each in its
// archive and its text form, as the program writes them.
void WriteScriptPortDescriptions()
{
    proptest::PropertyTestWorld world;
    proptest::BuildMasterTable();
    // Does for an object with a field description what the script nodes do for themselves: the
    // archive form comes from the function passed in, the text form from the description and a
    // pointer to the object.
    const auto save = [](const char* name, std::uint8_t type, const ReflectedClass* description, void* object,
                         const auto& serialize) {
        BufferArchive archive;
        serialize(archive);
        Save("scriptdesc", std::string(name) + "-archive", WithByte(0, WithByte(type, Written(archive))));
        PFileNode* root = PFileNode::Create();
        WriteFieldsToText(object, description, root);
        RefString text;
        PFileParser parser;
        parser.WriteString(root, text);
        root->Release();
        Save("scriptdesc", std::string(name) + "-text",
             WithByte(1, WithByte(type, Bytes(text.CStr(), text.CStr() + text.Length()))));
    };
    ParameterMapping mapping;
    mapping.name = proptest::kCount;
    mapping.value = proptest::IntValue(proptest::kCount, 3);
    save("parameter-mapping", 0xF3, ParameterMapping::GetClassDescription(), &mapping,
         [&](Archive& a) { mapping.Serialize(a); });
    const auto port = [&](const char* name, std::uint8_t type, ScriptPort* value) {
        // The text writer finds the fields by their offsets in the object's real class. The cast
        // to void* gives the start of the whole object, whatever base the ScriptPort pointer
        // refers to, so the offsets are right.
        save(name, type, value->GetDescription(), dynamic_cast<void*>(value), [&](Archive& a) { value->Serialize(a); });
        value->Release();
    };
    auto* states = new MoveToStateScriptPort();
    states->states.Add(1);
    states->states.Add(2);
    port("port-move-to-state", 0xF4, states);
    auto* callback = new GameCallbackTargetPort();
    // The targets name a property here and not a value. The id comes from the sample table, so it
    // has a name that the text form can show.
    callback->name = proptest::kName;
    port("port-callback-target", 0xF5, callback);
    auto* execute = new ExecuteTargetPort();
    execute->name = proptest::kSpeed;
    port("port-execute-target", 0xF6, execute);
    auto* random = new RandomScriptPort();
    random->weight = 3;
    port("port-random", 0xF7, random);
    auto* timer = new TimerScriptPort();
    timer->time = 1.5f;
    port("port-timer", 0xF8, timer);
    auto* sequence = new SequenceScriptPort();
    sequence->sequence = 2;
    port("port-sequence", 0xF9, sequence);
    // A new port without changes, like the heading check after it, so both show the form with
    // defaults only.
    port("port-distance-check", 0xFA, new DistanceCheckScriptPort());
    port("port-heading-check", 0xFB, new HeadingCheckScriptPort());
}

// Scripts asked for by id: a table whose one script is a scriptlet node naming the scriptlet
// served beside it, and the game program (the smallest one the interpreter starts over) with
// the data object of its class.
void WriteScriptsById()
{
    // In the form the database cache reads stored objects with.
    const auto forFile = [](MemoryArchive& archive) {
        // The cache reads its objects with these two flags set. Everything in this function is
        // written with them and read back with them, because a form made without them has another
        // layout.
        archive.InitForWrite();
        archive.SetFlags(0x400 | Archive::kFlag2000);
    };
    // Both parts are framed, also the second, and the first byte says which pair the input holds:
    // 0 for a table and a scriptlet, 1 for a program and its class data.
    const auto twoParts = [](std::uint8_t pick, const Bytes& first, const Bytes& second) {
        Bytes seed{pick};
        fuzzsupport::AppendPart(seed, first);
        fuzzsupport::AppendPart(seed, second);
        return seed;
    };
    ScriptletScriptNode node;
    // The node names the scriptlet by the id that the second part gets below. That is how asking
    // for the table leads to the scriptlet.
    node.scriptlet = scriptsbyid::ScriptletId();
    MemoryArchive nodeOut;
    forFile(nodeOut);
    node.Serialize(nodeOut);
    Bytes stored = {0x01, 0x00, 0x00, 0x2A, 0x02, 0x00, 0x00, 0x00, // DID, root kinds
                    0x00,                                           // no included tables
                    0x01, 0x01,                                     // scripts: bucket index, count
                    0x05, 0x00, 0x00, 0x00, 0x01};                  // script 5, one root
    stored.push_back(static_cast<std::uint8_t>(node.GetTypeId()));
    const Bytes fields = Written(nodeOut);
    stored.insert(stored.end(), fields.begin(), fields.end());
    for (const std::uint8_t b : {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x01, 0x00}) // no ports, properties or words
        stored.push_back(b);
    auto* table = new DBScriptTable(scriptsbyid::TableId());
    MemoryArchive tableIn(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    tableIn.SetFlags(0x400 | Archive::kFlag2000);
    table->Serialize(tableIn);
    // Set again after reading, because the bytes above bring an id with them and the table must be
    // stored under the one the target asks for.
    table->SetDID(scriptsbyid::TableId());
    MemoryArchive tableOut;
    forFile(tableOut);
    table->Serialize(tableOut);
    // Worked out while both archives are at hand and used further down, when the scriptlet's
    // result is known too.
    const bool tableRead = !tableIn.IsInError() && !tableOut.IsInError();
    table->Release();
    // One list (key 9) of one label node.
    LabelScriptNode label;
    label.name = RefString("Start");
    MemoryArchive labelOut;
    forFile(labelOut);
    label.Serialize(labelOut);
    // The scriptlet's bytes hold no id, unlike the table's. They start with the bucket index and
    // the count, then the key 9 in four bytes, the number of roots and the type of the one node.
    Bytes storedScriptlet = {0x01, 0x01, 0x09, 0x00, 0x00, 0x00, 0x01, static_cast<std::uint8_t>(label.GetTypeId())};
    const Bytes labelFields = Written(labelOut);
    storedScriptlet.insert(storedScriptlet.end(), labelFields.begin(), labelFields.end());
    storedScriptlet.insert(storedScriptlet.end(), 8, 0); // no ports, no target ports
    auto* scriptlet = new DBScriptlet();
    MemoryArchive scriptletIn(BufferSlice(storedScriptlet.data(), static_cast<std::uint32_t>(storedScriptlet.size())));
    scriptletIn.SetFlags(0x400 | Archive::kFlag2000);
    scriptlet->Serialize(scriptletIn);
    scriptlet->SetDID(scriptsbyid::ScriptletId());
    MemoryArchive scriptletOut;
    forFile(scriptletOut);
    scriptlet->Serialize(scriptletOut);
    const bool scriptletRead = !scriptletIn.IsInError() && !scriptletOut.IsInError();
    scriptlet->Release();
    // The seed needs both parts, since the table alone would point at a scriptlet that is not
    // there.
    if (tableRead && scriptletRead)
        Save("scriptsbyid", "table-with-scriptlet", twoParts(0, Written(tableOut), Written(scriptletOut)));

    // The program's stored form: its header, the image, its flag (a reader takes the image as
    // it is stored; a program object writes only its header and flag).
    auto* program = new ScriptProgramObject(scriptsbyid::ProgramId());
    MemoryArchive programOut;
    forFile(programOut);
    program->Serialize(programOut);
    program->Release();
    Bytes storedProgram = Written(programOut);
    if (storedProgram.empty()) return;
    // The flag is the last byte of what the program writes. It is taken off, the image is put in
    // its place and the flag is added again, which gives the order header, image, flag.
    const std::uint8_t flag = storedProgram.back();
    storedProgram.pop_back();
    const Bytes imageBytes = fuzzsupport::MinimalScriptProgram().ImageBytes();
    storedProgram.insert(storedProgram.end(), imageBytes.begin(), imageBytes.end());
    storedProgram.push_back(flag);
    // The id is made for class 1 and the object says that it belongs to class 1. The two have to
    // agree.
    auto* classData = new ScriptDataObject(ScriptClassDataDID(1));
    classData->classIndex = 1;
    MemoryArchive classOut;
    forFile(classOut);
    classData->Serialize(classOut);
    classData->Release();
    if (!programOut.IsInError() && !classOut.IsInError())
        Save("scriptsbyid", "program", twoParts(1, storedProgram, Written(classOut)));
}

// Songs asked for by name: a tune file with two tunes, played and prepared by the name typed
// without its extension; and a name that climbs out of the Music folder.
void WriteSongFiles()
{
    const std::string tunes = "X:1\nT:First\nM:4/4\nL:1/8\nK:C\nCDEF GABc|\n\nX:2\nT:Second\nK:G\nG2B2 d4|\n";
    const std::string notes = "X:1\nT:Notes\nK:D\nDFA d2|\n";
    // The input is the typed name as a framed part, the tune's number in four bytes with the low
    // one first, the byte that asks for preparing only, and then the two files, framed as well.
    const auto seed = [&](const std::string& typed, std::uint32_t tune, std::uint8_t prepare) {
        Bytes bytes;
        fuzzsupport::AppendPart(bytes, Bytes(typed.begin(), typed.end()));
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tune >> (8 * i)));
        bytes.push_back(prepare);
        fuzzsupport::AppendPart(bytes, Bytes(tunes.begin(), tunes.end()));
        fuzzsupport::AppendPart(bytes, Bytes(notes.begin(), notes.end()));
        return bytes;
    };
    Save("songfile", "play-second-tune", seed("song", 2, 0));
    // The same name as above with the other tune and the last byte set, so this one is prepared
    // and not played.
    Save("songfile", "prepare-first-tune", seed("song", 1, 1));
    Save("songfile", "text-file", seed("notes", 1, 0));
    Save("songfile", "outside-the-folder", seed("../song", 1, 0));
}

// The keyboard LCD's screen list: a plain text screen with its line, the status screen, and an
// element of a class no screen has.
void WriteLcdScreenLists()
{
    proptest::PropertyTestWorld world;
    lcdscreens::DefineProperties();
    // Makes one entry of the screen list: a structure with the screen's type and, if a text is
    // given, a line for it. The payload is asked for once and used for both members. If there were
    // none, the entry would be left without members.
    const auto element = [](std::int32_t kind, const char16_t* text) {
        PropertyValue value(lcdscreens::kScreenDescription);
        PropertyPayload* payload = value.MakePayloadUnique();
        PropertyValue member(LcdScreenList::kTypeProperty);
        member.SetEnum(static_cast<std::uint32_t>(kind));
        if (payload != nullptr) payload->SetMember(member.GetPropertyID(), member);
        if (text != nullptr && payload != nullptr) {
            StringInfo info;
            info.SetRawLiteral(RefWString(text));
            PropertyValue line(gmUILCD_TextScreen::kTextProperty);
            line.SetStringInfo(info);
            payload->SetMember(line.GetPropertyID(), line);
        }
        return value;
    };
    PropertyValue screens(LcdScreenList::kScreensProperty);
    screens.Append(element(LcdScreenList::kBasicScreen, u"Welcome"));
    screens.Append(element(LcdScreenList::kTextAndProgressScreen, nullptr));
    // 7 is a type that none of the screens has. The entry is otherwise built like the second one,
    // so it is the type alone that has to be refused.
    screens.Append(element(7, nullptr));
    PropertyCollection values;
    values.Set(screens);
    // The collection is written as a property object under the id from which the target loads its
    // list.
    Save("lcdscreens", "text-status-and-unknown", proptest::WriteDBProperties(lcdscreens::kListObject, values));
}

// Camera descriptions whose controller is named by its kind: the game's third-person camera
// with its own fields, as it writes them, and the engine's flight camera.
void WriteCameraControllerTexts()
{
    // The text names the controller by its kind, so a small tree is built around the controller's
    // own text: the field "Controller", below it the kind, and below that whatever the controller
    // writes. Releasing the root afterwards lets go of the whole tree.
    const auto save = [](const char* name, const char* kind, CameraController& controller) {
        PFileNode* root = PFileNode::Create();
        PFileNode* field = root->CreateChild();
        field->SetText(RefString("Controller"));
        PFileNode* named = field->CreateChild();
        named->SetText(RefString(kind));
        controller.WriteText(named);
        RefString text;
        PFileParser parser;
        parser.WriteString(root, text);
        root->Release();
        Save("cameradesc", name, Bytes(text.CStr(), text.CStr() + text.Length()));
    };
    gmThirdPersonCameraController third;
    // The kind's name is taken from the target's own table, entry 0 for the game's camera and
    // entry 3 for the flight camera. These positions have to name the same classes as the objects
    // passed along.
    save("controller-game-third-person", cameradesc::KindNames()[0].second.c_str(), third);
    FlightCameraController flight;
    save("controller-flight", cameradesc::KindNames()[3].second.c_str(), flight);
}

// Preferences files as the client saves them (through its INI writer): the display keys with
// a windowed size the display does not offer, one it offers, one in the old numeric form and
// one that does not read as a size.
void WriteDisplayPreferences()
{
    // Two settings change from seed to seed, the windowed size and the screen mode. The others are
    // the same each time, among them a full-screen resolution that the display does offer.
    const auto save = [](const char* name, const char16_t* windowed, const char16_t* mode) {
        IniFile file;
        file.Set(u"Display", u"ScreenMode", mode);
        file.Set(u"Display", u"Resolution", u"1024x768");
        file.Set(u"Display", u"WindowedResolution", windowed);
        file.Set(u"Display", u"RefreshRate", u"Auto");
        file.Set(u"Display", u"TripleBuffering", u"true");
        const std::string text = file.Serialize();
        Save("displaypreferences", name, Bytes(text.begin(), text.end()));
    };
    save("windowed-size-not-offered", u"1366x705", u"Windowed");
    // The windowed size here equals the fixed resolution set above, so this is the case in which
    // nothing has to be corrected.
    save("windowed-size-offered", u"1024x768", u"Windowed");
    save("windowed-size-numeric", u"83886800", u"FullScreenWindowed");
    save("windowed-size-unreadable", u"1366x", u"FullScreen");
}

int main(int argc, char** argv)
{
    // Exactly one argument is taken. Without this check a missing one would leave g_root empty,
    // and the seeds would be written below the root of the file system.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <fuzz folder>\n");
        return 1;
    }
    g_root = argv[1];
    // The writers share some settings that last for the whole run, such as the data type registry
    // and the registered script types, so their order is not free. WriteDatabaseAndProperties
    // installs the registry before the later writers use it.
    WriteArchives();
    WriteDictionaries();
    WriteDatabaseAndProperties();
    WriteInputAndCameraTables();
    WriteKeyMaps();
    WriteRichText();
    WriteWorldData();
    WriteLandBlockLoads();
    WriteRenderRecords();
    WriteEntityRenderRecords();
    WriteFonts();
    WriteMaterialsAndMeshes();
    WriteParticleDescriptions();
    WriteEmitterDataBlocks();
    WriteDatabaseLoads();
    WriteSkyLensFlares();
    WriteScripts();
    WriteTexts();
    WriteDatagrams();
    WriteContainers();
    WriteEntityMessages();
    WritePhysics();
    WriteAnimationKit();
    WriteKeyExchange();
    WriteComponentStates();
    WriteEntityArchives();
    WriteUILayouts();
    WriteUILayoutRefs();
    WritePluginFolders();
    WritePFileValues();
    WriteGameUILayouts();
    WritePageCalls();
    WriteChatMessages();
    WriteChatInput();
    WriteVoicePackets();
    WriteSoundData();
    // This writer empties the script type registries and registers them anew. The script writers
    // that come after it call the registrations they need again, so each can rely on its own
    // calls.
    WriteScriptDescriptions();
    WriteScriptState();
    // Runs after the two big script writers and leaves the script type registries empty behind it,
    // which WriteActionNodeState further down depends on.
    WriteDeliveredScripts();
    WriteChatBridge();
    WriteChatWindowLayouts();
    WriteScriptMessages();
    WriteChatLinks();
    WriteActionNodeState();
    WriteMovementNodeSeeds();
    WriteDataFileExchange();
    WriteResourceSets();
    WritePixelData();
    WriteWireHeaders();
    WriteGameWire();
    WriteWorldForms();
    WriteEntityRequest();
    WriteTextNatives();
    WriteLandscapeObjects();
    WriteSavedObjects();
    WriteArchivedValues();
    WriteEngineNativeCalls();
    WriteGameNativeCalls();
    WriteGameValueRecords();
    WriteServerNoticeBlocks();
    WriteWorldLoaders();
    WriteEntityLoaders();
    WriteGameNativeReferenceCalls();
    WriteTextNativeReferenceCalls();
    WriteContainerNativeCalls();
    WriteEngineNativeArgumentCalls();
    WriteScriptPortDescriptions();
    WriteScriptsById();
    WriteStampedArchives();
    WriteSongFiles();
    WriteLcdScreenLists();
    WriteCameraControllerTexts();
    WriteDisplayPreferences();
    // A seed that could not be written is reported on the console or left out, and does not change
    // the exit code. Whoever runs this has to look at the list of files it prints to see whether
    // all the seeds are there.
    return 0;
}
