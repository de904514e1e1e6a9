#include "game/client/app/GameClientStartup.h"

#include "core/console/Console.h"
#include "core/object/ClassFactory.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "core/version/CompatibilityVersion.h"
#include "game/client/app/GameUiModeWordService.h"
#include "game/client/app/gmClient.h"
#include "game/client/chat/ServiceStartup.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "game/client/music/GameMusic.h"
#include "game/client/notice/GlobalEventHandler.h"
#include "game/client/notice/WSLDbgService.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/scriptglue/GameCameraControllerFactory.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/GameModuleFactory.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/scriptnatives/GameNativeConventions.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptnatives/NoticeNativeRegistration.h"
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/scriptnatives/record/GameplayOptionsNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/data/DefinitionObjects.h"
#include "game/client/state/data/GameDataCache.h"
#include "game/client/state/GameRulesService.h"
#include "game/client/state/data/GameSettings.h"
#include "game/client/state/ManagedGameComponent.h"
#include "game/client/state/movement/MovementSendFilter.h"
#include "game/client/state/entities/PathDisplayLink.h"
#include "game/client/state/movement/PlayerPhysicsStateComponent.h"
#include "game/client/state/scripts/ScriptExecuteCallbacks.h"
#include "game/client/state/scripts/ScriptNodeCallbacks.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"
#include "game/client/targeting/TargetFilters.h"
#include "game/client/targeting/TargetingValueTypes.h"
#include "game/client/ui/GameUIFlow.h"
#include "game/client/ui/requests/web/WebPopupHandler.h"
#include "game/client/ui/frontend/WebPageCallbackHandler.h"

void RegisterClientClassFactory()
{
    RegisterClassFactoryOnce<gmClient>(CLSID_Client);
}

void RegisterGameServicesAndMessages()
{
    // The protocol and data generation this client was built for, set before anything asks.
    static const RefString compatibilityVersion = GetCompatibilityVersion(kBuiltInCompatibilityVersion);
    (void)compatibilityVersion;
    RegisterGlobalEventHandlerFactory();
    RegisterWSLDbgService({&Console::Exists, &Console::UnregisterCommand});
    InstallGameCameraControllerFactory();
    RegisterStaticEventMessages();
    RegisterClientRequestMessage();
    // The service components: the chat service's message classes and the instance name.
    RegisterServiceComponents();
    // The music natives reach the player-music manager through this adapter.
    InstallGameMusic();
    // The game UI natives reach the game UI's mode word.
    InstallGameUiModeWordService();
}

void RegisterGameScriptValueTypes()
{
    // After the engine's: the game registrar registers both tables.
    RegisterGameValueDescriptors();
    RegisterTargetingValueTypes();
    // Range filters measure an entity of the special categories by its definition's footprint.
    SetTargetFootprintSource(&GetEntityFootprint);
    RegisterGameValueTypeProviderFactory();
}

void RegisterGameScriptNatives()
{
    // The values the call stubs answer for a call that gives none, before any script runs.
    GameDefaults::Set(kInvalidEntityInstanceID, InvalidDID, MailMessage().flags);
    // The script natives read the game's integer settings through the settings objects.
    game_record_natives::SetGameSettingIntReader(&ReadGameSettingInt);
    RegisterGameNoticeNatives();
    RegisterGameConventionNatives();
    RegisterGameServiceNatives();
    RegisterGameRecordAccessorNatives();
    RegisterGameRecordNatives();
    // The profile import and export natives read and write their files through the game layer.
    SetGameplayOptionsXml(&GameplayOptionsXmlFiles());
    InstallPrivateEncounterRules();
}

void RegisterGameApplication()
{
    RegisterClientClassFactory();
    // The game UI flow, which display start-up makes by its class id.
    RegisterGameUIFlowFactory();
    // The web pages' calls into the game, which the program's web services hand on.
    RegisterWebPageCallbackHandlerFactory();
    // The host of the windows pages open, which the web core makes when it starts.
    RegisterWebPopupHost();
    // The service the movement controller asks before it sends a movement state.
    RegisterMovementSendFilterService();
    // The game's answers about allies, hit classes and attack styles for the entity scripts.
    RegisterGameRulesService();
    // The data-file cache the program opens is the game's (the program's own registration of
    // the engine's cache then finds this one).
    RegisterGameDataCacheClassFactory();
    // The game's game component; the game's initialisation files it under the engine's class id.
    RegisterManagedGameComponentFactory();
    // Its sub-components: the local player's physics state and the path display link, each with
    // its game callback.
    RegisterPlayerPhysicsStateComponent();
    RegisterPathDisplayLink();
    // The game's controller for entities the server moves, laid over the engine's interpolation.
    RegisterSmoothedMovementController();
    SetSmoothedMovementScriptCall([](WorldEntity* entity, std::uint32_t function) {
        if (function == 0x0D8E001F) InvokeEntityScript_0D8E_001F(entity);
        if (function == 0x0D8E0014) InvokeEntityScript_0D8E_0014(entity);
    });
    // The plain definition holders name their definition through the game script.
    SetDefinitionForValueCall([](std::int32_t value) -> DID { return InvokeScript_0691_0001(value); });
    // The filter the cell object layer asks before it creates an object of a cell.
    RegisterGameEntityFilter();
    // The engine's target movement asks the server to stop a move through the game's sender.
    SetTargetStopRequestSender([](std::uint32_t last, std::uint32_t stop) { return SendMsg_0095(last, stop) >= 0; });
    // The interpreter creates its native registrar from this factory when it starts: the engine's
    // natives, then the game's table with the handlers contributed by RegisterGameScriptNatives.
    RegisterGameNativeRegistryFactory();
    // The game's callbacks for script-execute nodes: root entity, data error text, array test, linked scripts.
    RegisterScriptExecuteCallbacks();
    // The game's callbacks for script nodes: the object-handed-over message.
    RegisterScriptNodeCallbacks();
}

ClientStartupHooks GameClientStartupHooks()
{
    ClientStartupHooks hooks;
    hooks.servicesAndMessages = &RegisterGameServicesAndMessages;
    hooks.scriptValueTypes = &RegisterGameScriptValueTypes;
    hooks.scriptNatives = &RegisterGameScriptNatives;
    hooks.application = &RegisterGameApplication;
    return hooks;
}
