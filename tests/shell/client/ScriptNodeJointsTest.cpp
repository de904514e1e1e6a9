// What the client's start-up list gives the script nodes: the channel sets read through their
// description, the program's property defaults that script properties are stored against, the
// entity layer's callbacks that execute nodes reach under their ids, the listener events that
// arrive by message, and the behaviour scripts of mesh effects.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/entity/access/EntityStartupScripts.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "engine/shared/script/node/effects/ScriptMeshEffectNode.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/request/ScriptControlMessages.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/script/run/ScriptChannelsDescription.h"
#include "game/client/app/GameClientStartup.h"
#include "net/message/MessageFactory.h"
#include "net/message/NetMessage.h"
#include "shell/client/ClientProcess.h"
#include "support/TempHome.h"

namespace script_node_joints_test {

// Callback 1 runs the entity scriptlet the call names (property 798): filed by the entity layer,
// an execute node finds it in the one registry of its ids.
std::string EntityScriptletCallbackJoint()
{
    PropertyDefinition* definition = proptest::MakeDefinition(798, PropertyType::Enum);
    PropertyValue scriptlet;
    scriptlet.SetDefinition(definition);
    definition->Release();
    PropertyCollection call;
    call.Set(scriptlet);
    ScriptRunParams run;
    PropertyValue result;
    if (!GameCallbackRegistry::Call(1, nullptr, call, run, result))
        return "an execute node's callback 1 does not reach the entity scriptlet callback\n";
    return std::string();
}

// Message 0xAE carries a listener event to an entity that is elsewhere; arrived, the entity's
// listeners hear it (it starts no script).
std::string ListenerEventMessageJoint()
{
    NetMessage* made = nullptr;
    MessageFactory::Instance().Lookup(ListenerEventMessage::kTypeId, &made);
    const bool isEvent = dynamic_cast<ListenerEventMessage*>(made) != nullptr;
    if (made != nullptr) made->Release();
    if (!isEvent) return "message 0xAE is not the listener event\n";
    if (GetListenerEventDispatch() != &DispatchListenerEvent)
        return "an arriving listener event does not reach the entity's listeners\n";
    return std::string();
}

// Message 0xE5 brings a run that a run-script node started elsewhere to the node's time.
std::string RunTimeMessageJoint()
{
    NetMessage* made = nullptr;
    MessageFactory::Instance().Lookup(ScriptRunTimeMessage::kTypeId, &made);
    const bool isRunTime = dynamic_cast<ScriptRunTimeMessage*>(made) != nullptr;
    if (made != nullptr) made->Release();
    return isRunTime ? std::string() : "message 0xE5 does not bring a linked run to its run-script node's time\n";
}

// A mesh effect's entity is made from the client's creation info, which starts the node's
// Behavior script on it.
std::string MeshEffectBehaviorJoint()
{
    MeshFXScriptNode node;
    node.entity = 0x45000003;
    node.behavior = 0x77;
    EntityCreationInfo* info = MeshEffectSpawn::MakeCreationInfo(node, 0x0200000000000081ull, ScriptRunParams());
    if (info == nullptr) return "a mesh effect makes no creation info\n";
    void* asked = nullptr;
    std::string missing;
    if (FAILED(info->QueryInterface(EntityStartupScripts::InterfaceId, &asked)) || asked == nullptr) {
        missing = "a mesh effect's creation info starts no scripts\n";
    } else {
        auto* startup = static_cast<EntityStartupScripts*>(asked);
        const EntityStartupScriptList* list = startup->GetStartupScriptList();
        if (list == nullptr || list->entries.size() != 1 || list->entries[0].key != 0x77)
            missing = "a mesh effect's Behavior script is not started on its entity\n";
        startup->Release();
    }
    info->Release();
    return missing;
}

// A channel set of the client's type 80 is read through its description: a transition written
// by a set reads back into a fresh one.
std::string ScriptChannelsDescriptionJoint()
{
    DBTypeCache* cache = GetTypeCacheOf(DBScriptChannels::kDataType);
    DBObject* made = cache != nullptr ? cache->CreateObjectFresh() : nullptr;
    auto* read = dynamic_cast<DBScriptChannels*>(made);
    if (read == nullptr) {
        if (made != nullptr) made->Release();
        return "the client makes no channel sets\n";
    }
    DBScriptChannels written;
    written.AddChannel(3).transitions.push_back({7, 9, 11});
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    written.Serialize(writer);
    MemoryArchive reader(writer.GetWrittenSlice());
    read->Serialize(reader);
    const DBScriptChannels::ChannelInfo* channel = read->FindChannel(3);
    std::string missing;
    if (reader.IsInError() || channel == nullptr || channel->transitions.size() != 1 ||
        !(channel->transitions[0] == DBScriptChannels::TransitionInfo{7, 9, 11}) ||
        !GetScriptTransitionInfoDescription()->IsFinalized())
        missing = "a channel set is not read through its description\n";
    made->Release();
    return missing;
}

std::string MissingScriptNodeJoints()
{
    std::string missing;
    missing += ScriptChannelsDescriptionJoint();
    missing += MeshEffectBehaviorJoint();
    missing += ListenerEventMessageJoint();
    missing += RunTimeMessageJoint();
    if (GetScriptPropertyDefaultsSource() != &LoadMappedScriptPropertyDefaults)
        missing += "script properties are not stored against the program's property defaults\n";
    missing += EntityScriptletCallbackJoint();
    return missing;
}

} // namespace script_node_joints_test

// The start-up list runs in a child process, so the process-wide slots it fills do not leak
// into the other tests.
TEST(ClientScriptNodeJointsDeathTest, theStartUpListJoinsTheScriptNodesToTheirOwners)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = 1;
            {
                testsupport::TempHome home;
                const char* const argv[] = {"qorin"};
                ClientProcessStartup(1, argv, GameClientStartupHooks());
                const std::string missing = script_node_joints_test::MissingScriptNodeJoints();
                std::fputs(missing.c_str(), stderr);
                std::fflush(stderr);
                code = missing.empty() ? 0 : 1;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}
