#include "integration/support/TestWorldSession.h"

#include <utility>

#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/DBCameraState.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/EntityCreationInfo.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/scriptglue/GameCameraControllers.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/TestWorldServer.h"

namespace testworld {

CellLocation PlayerBlock()
{
    return integrationtest::Block(3, 4);
}

clcachetest::ClientSetLayout TestWorldLayout()
{
    // The block data ids are made by the data types of the region's files.
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
    RegisterRegionDataTypes();
    clcachetest::ClientSetLayout layout = clcachetest::ClientStartupLayout();
    for (const CellLocation& block : {integrationtest::Block(3, 4), integrationtest::Block(4, 4)})
        layout.cellFiles.push_back(integrationtest::FlatBlock(block));
    integrationtest::AddRegionTerrain(layout);
    const auto file = [](DID did, dbtest::Bytes bytes) {
        datfiletest::BuildFile out;
        out.id = did;
        out.bytes = std::move(bytes);
        return out;
    };
    EntityDesc desc(0, 0x1F000001);
    desc.SetDID(world::kDescription);
    // Descriptions and property objects are game logic; DID maps are general data.
    layout.gameLogicFiles.push_back(file(world::kDescription, dbtest::WriteObject(desc)));
    layout.masterEntries.push_back({11, world::kDefaultsMap});
    dbtest::DIDMapContent defaults;
    defaults.dids2 = {{6, world::kDefaults6}, {1, world::kDefaults1}};
    layout.generalFiles.push_back(file(world::kDefaultsMap, dbtest::WriteDIDMap(world::kDefaultsMap, defaults)));
    for (DID did : {world::kDefaults6, world::kDefaults1})
        layout.gameLogicFiles.push_back(file(did, proptest::WriteDBProperties(did, PropertyCollection())));
    // The default camera (kind 1, the game's key 0x10000041 of the object map): a third-person camera behind the
    // player.
    auto* camera = new DBCameraState();
    camera->SetDID(world::kCamera);
    camera->SetController(new gmThirdPersonCameraController());
    layout.generalFiles.push_back(file(world::kCamera, dbtest::WriteObject(*camera)));
    camera->Release();
    layout.objectMapEntries.push_back({0x10000041, world::kCamera});
    return layout;
}

Evt_CharSet* MakeCharacterSet(std::initializer_list<const char16_t*> names)
{
    auto* message = new Evt_CharSet();
    std::uint64_t id = kFirstCharacter;
    for (const char16_t* name : names) {
        CharacterDesc character;
        character.id = id++;
        character.name = RefWString::FromCString(name);
        message->characters.characters.push_back(character);
    }
    return message;
}

Evt_CharSet* MakeCharacterSet(const char16_t* name)
{
    return MakeCharacterSet({name});
}

Evt_WorldName* MakeWorldName(const char16_t* name)
{
    auto* message = new Evt_WorldName();
    message->name.SetLiteral(RefWString::FromCString(name), false);
    return message;
}

Evt_PlayerSessionStart_ServerToClient* MakeSessionStart(std::uint64_t player)
{
    auto* message = new Evt_PlayerSessionStart_ServerToClient();
    message->playerId = player;
    return message;
}

Msg_0098* MakeCreateObject(DID description)
{
    auto* message = new Msg_0098();
    auto* info = new EntityCreationInfo();
    info->dataID = description;
    message->object = info;
    info->Release();
    return message;
}

EntityPositionEvent* MakePositionEvent(const CellLocation& block, float x, float y, float z)
{
    auto* event = new EntityPositionEvent();
    event->position.SetOutside(block.region, block.blockX, block.blockY, 0);
    event->position.SetOffset(Vec3{x, y, z});
    return event;
}

void QueueTestWorldSession(testsupport::TestWorldServer& server)
{
    server.Send(MakeCharacterSet(u"Tester"));
    server.Send(MakeWorldName(u"Test World"));
    const std::uint64_t player = kFirstCharacter;
    server.SendOnEntry(MakeSessionStart(player), testsupport::TestWorldServer::kClientAddress);
    const CellLocation block = PlayerBlock();
    server.SendOnEntry(MakeCreateObject(world::kDescription), player, true);
    server.SendOnEntry(MakePositionEvent(block, 96.0f, 96.0f, 10.0f), player, true);
    float x = 100.0f;
    for (std::uint64_t object : world::kObjects) {
        server.SendOnEntry(MakeCreateObject(world::kDescription), object, true);
        server.SendOnEntry(MakePositionEvent(block, x, 96.0f, 10.0f), object, true);
        x += 4.0f;
    }
}

} // namespace testworld
