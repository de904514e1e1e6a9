#include "shell/client/ClientProcess.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/script/component/ScriptLinkSets.h"
#include "engine/shared/script/component/NodeCallbackHandle.h"
#include "engine/shared/script/component/ScriptRequestDelivery.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/target/CombiningScriptTargets.h"

#include <cstdio>
#include <cstdlib>

#include "core/log/LogSystem.h"
#include "core/object/GuidText.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "engine/client/entity/ClientGameComponent.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/ComputedPropertyRegistry.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "game/client/app/GameClientStartup.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ServiceStartup.h"
#include "net/message/MessageFactory.h"
#include "engine/shared/physics/placement/PlacementObjectTest.h"
#include "support/TempHome.h"

// --- The entity layer's share of the start-up list -------------------------------------------

namespace {

// What the start-up list must have registered for the entity layer; one line per gap.
std::string MissingEntityRegistrations()
{
    std::string missing;
    for (const char* name : {"Entity_AllEntities_Counter", "Entity_AllStaticEntities_Counter",
                             "Entity_AllDynamicEntities_Counter", "Entity_LocalPlayers_Counter"})
        if (PerfCounterRegistry::FindByName(name) == nullptr) missing += std::string("counter ") + name + "\n";

    const std::uint32_t messages[] = {0x01, 0x16, 0x28, 0x2F, 0x30, 0x3A, 0x3D, 0x3E, 0x48, 0x50,
                                      0x51, 0x58, 0x59, 0x5F, 0x64, 0x65, 0x8B, 0x96, 0xA0, 0xA2,
                                      0xAD, 0xB7, 0xC0, 0xC9, 0xCA, 0xD3, 0xE3, 0xF1};
    for (std::uint32_t id : messages)
        if (!MessageFactory::Instance().IsRegistered(id)) missing += "message " + std::to_string(id) + "\n";
    for (std::uint32_t id : {0x38u, 0xE2u, 0x7Du, 0x47u})
        if (!MessageFactory::Instance().IsRegistered(id))
            missing += "entity action message " + std::to_string(id) + "\n";
    // The script messages create their own classes.
    for (std::uint32_t id : {0x46u, 0x5Eu, 0xAEu, 0xBEu, 0xF0u, 0x62u, 0xE5u, 0xD4u, 0x57u}) {
        NetMessage* made = nullptr;
        if (MessageFactory::Instance().Lookup(id, &made) != MessageFactory::kCreated || made == nullptr)
            missing += "script message " + std::to_string(id) + "\n";
        else if (made->GetTypeId() != id)
            missing += "script message class of " + std::to_string(id) + "\n";
        if (made != nullptr) made->Release();
    }
    // Messages without a compact form travel between peers in the full form: the script
    // messages, the entity request (28), the property watch and the entity request messages.
    for (std::uint32_t id : {0x46u, 0x5Eu, 0xAEu, 0xBEu, 28u, 0x48u, 0xE3u, 0x96u, 0xD3u, 0x3Au, 0x58u, 0x16u, 0xB7u,
                             0x8Bu, 0xADu, 0xF1u, 0x3Du, 0xA2u, 0x3Eu, 0xF0u, 0x62u, 0xE5u, 0xD4u, 0x57u})
        if (!MessageFactory::Instance().TravelsInFullForm(id))
            missing += "full-form message " + std::to_string(id) + "\n";
    // The chat service's messages: each chat id creates its own chat class, none is left to another.
    const std::uint32_t chatMessages = CountRegisteredChatMessages(MessageFactory::Instance());
    if (chatMessages != kChatMessageCount) missing += "chat messages " + std::to_string(chatMessages) + " of 58\n";

    if (GetTypeCacheOf(40) == nullptr) missing += "type cache 40 (UI layouts)\n";
    if (GetTypeCacheOf(80) == nullptr) missing += "type cache 80 (script channel sets)\n";
    if (GetTypeCacheOf(86) == nullptr) missing += "type cache 86 (script blobs)\n";

    for (PropertyID id : {849u, 963u, 1148u, 1149u, 1234u, 1440u, 1456u, 2170u, 274u})
        if (FindComputedProperty(id, nullptr) == nullptr) missing += "computed property " + std::to_string(id) + "\n";

    const CLSID classes[] = {
        MakeGuid(0xD6AADC83, 0xC750, 0x4FAD, 0x9608, 0x10AD763DB7D3ull),
        MakeGuid(0xC5744772, 0xE989, 0x4F35, 0xB0C3, 0x8BC2D2D2DCEEull),
        MakeGuid(0xB70BE275, 0x2E69, 0x4634, 0xB9EC, 0xD636096BFB47ull),
        MakeGuid(0xBFE3AE32, 0x0599, 0x4D2D, 0x9B81, 0xCA5732C20385ull),
        MakeGuid(0xA6DA4805, 0xC5D5, 0x43BF, 0xA259, 0x8CA3D19CB11Bull),
        MakeGuid(0xB5639F20, 0x49D6, 0x4110, 0xBB5E, 0x86D8F24D2DE9ull),
        MakeGuid(0x24053ADE, 0x62D5, 0x4114, 0xB896, 0x5582A22351ABull),
        MakeGuid(0xA576F84E, 0x73DD, 0x4114, 0xA732, 0x03346E9BC5ECull),
        MakeGuid(0x28D73E31, 0x8820, 0x41A3, 0x9341, 0x7861DD103FF0ull),
        MakeGuid(0x7DADD7AC, 0x868F, 0x4893, 0x92F4, 0x002BDFDE44FBull),
        MakeGuid(0xCF889F62, 0x98D0, 0x47A5, 0xA0D8, 0x31B994473D62ull),
        MakeGuid(0xE39EEA84, 0xB1C6, 0x4AEC, 0x9AC8, 0xF2C834C13607ull),
        MakeGuid(0xFF50F098, 0xD1C0, 0x4AB1, 0x9A50, 0x4D51EFB17C37ull),
        MakeGuid(0x31F3130A, 0xF28E, 0x409D, 0xA9DC, 0xA6537C246EFEull),
        // The client's entity classes.
        MakeGuid(0x31DFEAFF, 0xC846, 0x4DE3, 0xA8C1, 0x9A56C2EDE455ull),
        MakeGuid(0x59693B10, 0xB542, 0x47D6, 0x9C35, 0x7557FB14A23Eull),
        MakeGuid(0x3206EDFC, 0x260A, 0x412C, 0xB3CC, 0x8B1B1D62611Full),
        MakeGuid(0x99E7254D, 0x8155, 0x4B21, 0xBC5A, 0x12527945372Full),
        MakeGuid(0x440609B5, 0xF8BE, 0x4807, 0x855D, 0x2AD967CD881Full),
        MakeGuid(0xDF455926, 0x22D7, 0x460B, 0xA835, 0xA53A15EAB675ull),
        MakeGuid(0xCB1DB892, 0x3AF7, 0x439F, 0x9AB9, 0xAC8F55CE2F91ull),
        MakeGuid(0x4EA75F74, 0xF7E6, 0x4FC1, 0xA972, 0x2352621C20F3ull),
        // The model and animation components.
        MakeGuid(0x85233F68, 0x2B0B, 0x4931, 0xACD3, 0x7A81E3205B3Aull),
        MakeGuid(0x4A4AA431, 0x6E9B, 0x433E, 0x965D, 0xFD7C9FEF7694ull),
        // The registry of running actions (type 34).
        MakeGuid(0xBA6AFF4E, 0x31BF, 0x441F, 0x8CF1, 0xFDA28430C2FDull),
        // The damage reports (type 23).
        MakeGuid(0x4BF3BBF2, 0x7E94, 0x4DF4, 0xAA1D, 0xEB84269CFA82ull),
        // The script component (type 6).
        MakeGuid(0xB3294DF9, 0xA1A3, 0x4770, 0x924E, 0x613049482A06ull),
    };
    for (const CLSID& id : classes) {
        void* factory = nullptr;
        if (ServiceRegistry::Get() == nullptr ||
            ServiceRegistry::Get()->LookupInterface(id, IID_ClassFactory, &factory) != S_OK || factory == nullptr) {
            missing += std::string("class factory ") + FormatGuid(id).CStr() + "\n";
            continue;
        }
        static_cast<IUnknown*>(factory)->Release();
    }

    // The client's classes replace the engine's under the engine's ids, whatever order the list
    // files them in.
    struct ClientClass {
        CLSID id;
        IID clientInterface;
    };
    for (const ClientClass& c : {ClientClass{PhysicsComponent::ClassId, CPhysicsComponent::InterfaceId},
                                 ClientClass{CLSID_GameComponent, ClientGameComponent::InterfaceId}}) {
        void* made = nullptr;
        if (ServiceRegistry::Get() == nullptr ||
            ServiceRegistry::Get()->CreateInstance(c.id, c.clientInterface, nullptr, &made) != S_OK || made == nullptr) {
            missing += std::string("client class under ") + FormatGuid(c.id).CStr() + "\n";
            continue;
        }
        static_cast<EntityComponent*>(made)->Release();
    }

    // Debug render objects of the server's message 0xA1, created by their class ids.
    if (!MessageFactory::Instance().IsRegistered(0xA1)) missing += "message 161\n";
    // The world's object-enter bundle and position event, which the world renderer's units
    // rely on (registered with their owners).
    if (!MessageFactory::Instance().IsRegistered(0x4C)) missing += "message 76\n";
    if (!MessageFactory::Instance().IsRegistered(0xCE)) missing += "message 206\n";
    // The ray hit collector the placement test's callers may hold by reference.
    {
        void* made = nullptr;
        if (ServiceRegistry::Get() == nullptr ||
            ServiceRegistry::Get()->CreateInstance(RegisteredRayHitCollector::ClassId, RegisteredRayHitCollector::InterfaceId,
                                                   nullptr, &made) != S_OK ||
            made == nullptr)
            missing += "ray hit collector class\n";
        else
            static_cast<SerializableObject*>(made)->Release();
    }
    // The monitor work messages; the filter message is made under 0x3C with type word 41.
    for (std::uint32_t id : {0x1Eu, 0x31u, 0x3Cu, 0x4Au, 0xE6u})
        if (!MessageFactory::Instance().IsRegistered(id)) missing += "monitor message " + std::to_string(id) + "\n";
    if (NetMessage* filter = nullptr; MessageFactory::Instance().Lookup(0x3C, &filter) == MessageFactory::kCreated) {
        if (filter->GetTypeId() != 0x29) missing += "monitor filter message type\n";
        filter->Release();
    }
    for (const CLSID& id : {MakeGuid(0xE81E0C43, 0xAA81, 0x4450, 0xB345, 0x09EDD4CDB663ull),
                            MakeGuid(0x8B6F4170, 0x596D, 0x40BA, 0x8455, 0xBFAC4AD168A6ull)}) {
        void* factory = nullptr;
        if (ServiceRegistry::Get() == nullptr ||
            ServiceRegistry::Get()->LookupInterface(id, IID_ClassFactory, &factory) != S_OK || factory == nullptr) {
            missing += std::string("debug render class ") + FormatGuid(id).CStr() + "\n";
            continue;
        }
        static_cast<IUnknown*>(factory)->Release();
    }
    // The services the client's entities run on: the entity service, the float-property blender
    // and the fixed-step ticker.
    for (const CLSID& id : {MakeGuid(0x6EE2C7F0, 0x44B8, 0x439D, 0x9FFE, 0x047D6C56E4FDull),
                            MakeGuid(0xA8E827B2, 0xEEAE, 0x4362, 0xB56E, 0xCE14B33AAD0Dull),
                            MakeGuid(0x2887E707, 0xDDFE, 0x4B09, 0x8892, 0x419AE5445016ull),
                            // The game-time commands' object, which holds the two clock commands.
                            MakeGuid(0x817F5050, 0x26A2, 0x4C89, 0x8768, 0xE026F5D5EFD4ull)})
    {
        IUnknown* service = GetRegisteredService(id);
        if (service == nullptr) missing += std::string("service ") + FormatGuid(id).CStr() + "\n";
        else service->Release();
    }
    // The world manager's: the client landblock manager's service and the world renderer's class.
    {
        IUnknown* manager = nullptr;
        const CLSID landblocks = MakeGuid(0x6100A73B, 0x50E5, 0x436E, 0x9E12, 0xA8D6A0546A9Dull);
        if (ServiceRegistry::Get() == nullptr || ServiceRegistry::Get()->Lookup(landblocks, &manager) != S_OK ||
            manager == nullptr)
            missing += "service {6100A73B-50E5-436E-9E12-A8D6A0546A9D}\n";
        else
            manager->Release();
        void* factory = nullptr;
        // The world renderer's classes: the renderer and the precipitation probe filter.
        for (const CLSID& id : {MakeGuid(0x79EB28DB, 0x4904, 0x4AA2, 0xB247, 0xC1D77386CA80ull),
                                MakeGuid(0xC57F70A0, 0x3F6B, 0x4339, 0x8A09, 0x2D8B254ECD4Bull)}) {
            factory = nullptr;
            if (ServiceRegistry::Get() == nullptr ||
                ServiceRegistry::Get()->LookupInterface(id, IID_ClassFactory, &factory) != S_OK || factory == nullptr)
                missing += std::string("class factory ") + FormatGuid(id).CStr() + "\n";
            else
                static_cast<IUnknown*>(factory)->Release();
        }
    }

    InstanceID localPlayer = 0;
    GetLocalPlayerID(localPlayer);
    if (localPlayer != kInvalidEntityInstanceID) missing += "local player store not invalid\n";

    // Stored scripts name node and target types by number: number 1 of each creates.
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(1, node) || node == nullptr || node->GetTypeId() != 1) missing += "script node type 1\n";
    delete node;
    ScriptTargetDefinition* target = nullptr;
    if (!CreateScriptTarget(1, target) || target == nullptr || target->GetTypeId() != 1)
        missing += "script target type 1\n";
    // The selection targets are real classes, not the table's pending rows.
    if (dynamic_cast<CombinationScriptTarget*>(target) == nullptr) missing += "script target class of type 1\n";
    delete target;
    target = nullptr;
    if (!CreateScriptTarget(12, target) || dynamic_cast<DistanceFitScriptTarget*>(target) == nullptr)
        missing += "script target class of type 12\n";
    delete target;
    // The type tables say which classes are built: each row's state agrees with what the
    // start-up list filed for its number.
    for (std::uint32_t i = 0; i < GetScriptNodeTypeRowCount(); ++i) {
        const ScriptNodeTypeRow& row = GetScriptNodeTypeRow(i);
        const ScriptNodeFactory* factory = GetScriptNodeTypeRegistry().Find(row.id);
        if ((factory != nullptr && factory->GetRow().create != nullptr) != row.built)
            missing += std::string("ScriptNodeTypes.tsv row ") + std::to_string(row.id) + " (" + row.className +
                       ") says " + (row.built ? "built" : "not built") + "\n";
    }
    for (std::uint32_t i = 0; i < GetScriptTargetTypeRowCount(); ++i) {
        const ScriptTargetTypeRow& row = GetScriptTargetTypeRow(i);
        const ScriptTargetFactory* factory = GetScriptTargetTypeRegistry().Find(row.id);
        if ((factory != nullptr && factory->GetRow().create != nullptr) != row.built)
            missing += std::string("ScriptTargetTypes.tsv row ") + std::to_string(row.id) + " (" + row.className +
                       ") says " + (row.built ? "built" : "not built") + "\n";
    }
    // The node run-time makes the instances of the timer node type; the timer queue exists.
    ScriptNodeInstance* instance = nullptr;
    if (!CreateScriptNodeInstance(kTimerNodeType, instance) || instance == nullptr)
        missing += "script node instance of type 65\n";
    if (instance != nullptr) instance->Release();
    if (GetScriptTimerQueue() == nullptr) missing += "script timer queue\n";
    // The request objects and the two entity sets are made by class id.
    for (const CLSID& id : {RunScriptObjectRequest::ClassId, DetectScriptRequest::ClassId, ImpulseSelfRequest::ClassId,
                            ImpulseOtherRequest::ClassId, PersistentBlendSynchronizer::ClassId,
                            OnceBlendSynchronizer::ClassId, ScriptRunLink::ClassId, EntityLinkSet::ClassId,
                            EntityScriptListenerSet::ClassId}) {
        IUnknown* factory = nullptr;
        if (ServiceRegistry::Get()->Lookup(id, &factory) < 0 || factory == nullptr)
            missing += "script class factory\n";
        else
            factory->Release();
    }
    if (CountScriptRequestClasses() != 7) missing += "script request classes on the allow-list\n";
    if (!EntityComponentClasses::IsPersistable(EntityLinkSet::ClassId) ||
        !EntityComponentClasses::IsPersistable(EntityScriptListenerSet::ClassId))
        missing += "entity script sets on the component allow-list\n";
    if (!SerializableClassRegistry::IsRegisteredFor(ScriptStateObject::InterfaceId, ScriptInstanceRef::ClassId))
        missing += "script instance reference on the allow-list\n";
    if (!IsNodeCallbackHandleClassRegistered()) missing += "node callback handle on the allow-list\n";
    // Made by class id, the instance reference answers the interface the server names it by.
    void* reference = nullptr;
    if (ServiceRegistry::Get()->CreateInstance(ScriptInstanceRef::ClassId, ScriptInstanceRef::OwnInterfaceId, nullptr,
                                               &reference) != S_OK ||
        reference == nullptr)
        missing += "script instance reference's own interface\n";
    else
        static_cast<ScriptStateObject*>(reference)->Release();
    // A stopped node instance puts back what it changed.
    if (GetScriptRestoreDispatcher() != &ApplyScriptRestore) missing += "script restore dispatcher\n";
    if (!IsScriptRequestDeliveryInstalled() || GetScriptRequestReceiver() == nullptr)
        missing += "script request delivery\n";
    // A sequence read back from saved state is the running sequence, which steps on.
    ScriptNodeInstance* sequence = nullptr;
    if (!MakeScriptNodeInstance(SequenceScriptNode::kTypeId, ScriptInstanceKind::Pooled, sequence) ||
        dynamic_cast<SequenceInstance*>(sequence) == nullptr)
        missing += "running sequence made from saved state\n";
    if (sequence != nullptr) sequence->Release();
    return missing;
}

} // namespace

// The whole start-up list runs in a child process, so the process-wide registries it fills do
// not leak into the other tests.
TEST(ClientStartupListDeathTest, registersEveryEntityCounterMessageComputedPropertyAndClassFactory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = 1;
            {
                // Gone before the child leaves: _Exit runs no destructor.
                testsupport::TempHome home;
                const char* const argv[] = {"qorin"};
                ClientProcessStartup(1, argv, GameClientStartupHooks());
                const std::string missing = MissingEntityRegistrations();
                std::fputs(missing.c_str(), stderr);
                std::fflush(stderr);
                code = missing.empty() ? 0 : 1;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

std::string g_hookCalls;

} // namespace

// The layers above put their registrations in at fixed places; each place is visited once, in
// the list's order, and a hook left empty is passed over.
TEST(ClientStartupListDeathTest, runsEachHookOnceInTheListsOrder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                testsupport::TempHome home;
                ClientStartupHooks hooks;
                hooks.servicesAndMessages = [] { g_hookCalls += "services "; };
                hooks.scriptValueTypes = [] { g_hookCalls += "values "; };
                hooks.application = [] { g_hookCalls += "application"; };
                const char* const argv[] = {"qorin"};
                ClientProcessStartup(1, argv, hooks);
                std::fputs(g_hookCalls.c_str(), stderr);
                std::fflush(stderr);
            }
            std::_Exit(g_hookCalls == "services values application" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
