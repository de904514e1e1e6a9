#include "integration/support/world/TestWorldTriggerObject.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"

namespace testworld {

namespace {

constexpr DID kTriggerDescription = 0x47000004;
constexpr DID kTriggerScriptTable = 0x07000004;
constexpr std::uint16_t kTriggerDataVersion = 38;
constexpr std::uint32_t kTriggerClientRoots = 2;
// The script an object entering the monitor runs on the trigger object.
constexpr std::uint32_t kEnterScriptKey = 0x42;
// Twenty metres below the others.
constexpr float kTriggerDepth = -10.0f;

// The monitor entries (42) and their members: the handle (1314), the box corners (1071, 40)
// and the class-1-only switch (1070, on unless given); the trigger entries (1693) and theirs:
// the monitor (1776), the enter (118) and leave (979) scripts. The two element ids are the
// test world's own.
constexpr PropertyID kMonitorEntries = 42;
constexpr PropertyID kMonitorEntry = 0x20000042;
constexpr PropertyID kMonitorHandle = 1314;
constexpr PropertyID kMonitorCornerA = 1071;
constexpr PropertyID kMonitorCornerB = 40;
constexpr PropertyID kMonitorClassOnly = 1070;
constexpr PropertyID kTriggerEntry = 0x20000693;

PropertyValue Member(PropertyID id, std::uint32_t enumValue)
{
    PropertyValue value(id);
    value.SetEnum(enumValue);
    return value;
}

PropertyValue Switch(PropertyID id, bool on)
{
    PropertyValue value(id);
    value.SetBool(on);
    return value;
}

PropertyValue Corner(PropertyID id, const Vec3& at)
{
    PropertyValue value(id);
    value.SetVector3(at);
    return value;
}

PropertyValue Entry(PropertyID id, std::initializer_list<PropertyValue> members)
{
    PropertyValue value(id);
    PropertyPayload* payload = value.MakePayloadUnique();
    if (payload == nullptr) ADD_FAILURE() << "no payload for the entry " << id;
    for (const PropertyValue& member : members)
        if (payload != nullptr) payload->SetMember(member.GetPropertyID(), member);
    return value;
}

// Its one script: an object came into the box, and the object tells a story hook. The hook runs
// in the second phase, so it hangs below a first-phase collection.
dbtest::Bytes WriteTriggerScriptTable()
{
    RegisterScriptFlowNodeTypes();
    RegisterScriptActionNodeTypes();
    auto* scripts = new DBScriptTable(kTriggerScriptTable);
    scripts->rootKinds = kTriggerClientRoots;
    auto* hook = new StoryHookScriptNode();
    hook->type = kTriggerHookType;
    auto* hookNode = new ScriptTreeNode();
    hookNode->SetDefinition(hook);
    auto* collection = new CollectionScriptNode();
    auto* root = new ScriptTreeNode();
    root->SetDefinition(collection);
    ScriptPort* flow = nullptr;
    collection->CreateTransitionPort(kScriptPortFlow, flow);
    root->AddChildPort(kScriptPortFlow, flow, {hookNode});
    scripts->data.FindOrInsert(kEnterScriptKey)->roots.push_back(root);
    MemoryArchive archive;
    PrepareVersionedArchive(archive, kTriggerDataVersion, BufferSlice(), true);
    archive.SetFlags(Archive::kFlag2000);
    scripts->Serialize(archive);
    scripts->Release();
    const BufferSlice written = archive.GetWrittenSlice();
    if (archive.IsInError() || written.GetData() == nullptr) return {};
    return dbtest::Bytes(written.GetData(), written.GetData() + written.GetLength());
}

datfiletest::BuildFile TriggerFile(DID did, dbtest::Bytes bytes)
{
    datfiletest::BuildFile out;
    out.id = did;
    out.bytes = std::move(bytes);
    out.version = kTriggerDataVersion;
    EXPECT_FALSE(out.bytes.empty()) << std::hex << did;
    return out;
}

} // namespace

void AddMasterDefinitions(clcachetest::ClientSetLayout& layout,
                          std::initializer_list<std::pair<PropertyID, PropertyType>> definitions)
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr) << "the test world's additions need the layout's master table installed";
    for (const auto& [id, type] : definitions)
        table->AddDefinition(proptest::MakeDefinition(id, type));
    for (datfiletest::BuildFile& file : layout.gameLogicFiles)
        if (file.id == world::kMasterTable) file.bytes = proptest::WriteMasterTable(*table);
}

void AddTriggerObject(clcachetest::ClientSetLayout& layout)
{
    AddMasterDefinitions(layout, {{kPropertyCreationType, PropertyType::Enum},
                                  {kMonitorEntries, PropertyType::Array},
                                  {kMonitorEntry, PropertyType::Struct},
                                  {kMonitorHandle, PropertyType::Enum},
                                  {kMonitorCornerA, PropertyType::Vector3},
                                  {kMonitorCornerB, PropertyType::Vector3},
                                  {kMonitorClassOnly, PropertyType::Bool},
                                  {kPropertyEntityLinks, PropertyType::Array},
                                  {kTriggerEntry, PropertyType::Struct},
                                  {kPropertyLinkKindMember, PropertyType::Enum},
                                  {kPropertyLinkFirstIdMember, PropertyType::Enum},
                                  {kPropertyLinkSecondIdMember, PropertyType::Enum}});

    PropertyValue tables(kPropertyScriptTables);
    PropertyValue element(kPropertyScriptTableMember);
    element.SetUInt(kTriggerScriptTable);
    tables.Append(element);
    // The object stands below the ground, where the camera never sees it (the world's pictures
    // stay as they were); its box of sixteen metres a side reaches up through the ground around
    // the player and the two other objects. It watches objects of every creation class, so the
    // player (and the objects) standing in it run the enter script.
    PropertyValue monitors(kMonitorEntries);
    monitors.Append(Entry(kMonitorEntry,
                          {Member(kMonitorHandle, kTriggerMonitor), Corner(kMonitorCornerA, Vec3(-8.0f, -8.0f, -2.0f)),
                           Corner(kMonitorCornerB, Vec3(8.0f, 8.0f, 30.0f)), Switch(kMonitorClassOnly, false)}));
    PropertyValue triggers(kPropertyEntityLinks);
    triggers.Append(Entry(kTriggerEntry, {Member(kPropertyLinkKindMember, kTriggerMonitor),
                                          Member(kPropertyLinkFirstIdMember, kEnterScriptKey)}));
    // An object of its own kind: a shared script component attaches nothing to its entities.
    PropertyCollection own;
    own.SetEnum(kPropertyCreationType, kCreationTypeUniqueClientOnlyImmobile);
    own.Set(tables);
    own.Set(monitors);
    own.Set(triggers);
    EntityDesc desc(0, 0x1F000001);
    desc.SetDID(kTriggerDescription);
    desc.SetOwnProperties(own);
    layout.gameLogicFiles.push_back(TriggerFile(kTriggerDescription, dbtest::WriteObject(desc)));
    layout.gameLogicFiles.push_back(TriggerFile(kTriggerScriptTable, WriteTriggerScriptTable()));
}

void QueueTriggerObject(testsupport::TestWorldServer& server)
{
    server.SendOnEntry(MakeCreateObject(kTriggerDescription), kTriggerObject, true);
    server.SendOnEntry(MakePositionEvent(PlayerBlock(), 100.0f, 100.0f, kTriggerDepth), kTriggerObject, true);
}

} // namespace testworld
