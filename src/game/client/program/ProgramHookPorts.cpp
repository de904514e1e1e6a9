// The process-wide function hooks (and the one-pointer seams like them) the program and the
// engine's own units install at start-up, each read as it stands when the registry asks: a hook
// left unset, or back at its built-in do-nothing body, lists its port and itself, so an install
// that goes missing shows in the run's list rather than as a feature that quietly does nothing.
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "core/console/ConsoleValueText.h"
#include "core/log/Diagnostic.h"
#include "core/ports/PortRegistry.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/entity/CEntityPropertySource.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/client/objmaint/EntityOperations.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/landscape/LandscapeLayerMaterial.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/particle/EmitterRuntimeBinding.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/manager/ImposterGroupSceneObject.h"
#include "engine/client/reziruza/BlockLoadingManager.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/client/sky/SkyDescription.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "engine/client/ui/uitext/richtext/TextLink.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptKeyHandling.h"
#include "engine/shared/entity/component/endpoint/LinkedDescComponent.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityEndpointSink.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/property/WorldPropertyCommands.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/interp/natives/math/VectorNatives.h"
#include "engine/shared/physics/aimove/ProjectileComponent.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "engine/shared/physics/movement/PhysicsControllerRegistry.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/position/PositionServices.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestSubmit.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/segment/SegmentTable.h"
#include "engine/shared/taboo/TabooTable.h"
#include "game/client/program/ProgramPorts.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/state/InventoryUIManager.h"
#include "game/client/state/companions/CompanionEntityWorld.h"
#include "game/client/state/data/DefinitionObjects.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"
#include "game/client/targeting/EntityQueryFilter.h"
#include "game/client/targeting/TargetFilters.h"
#include "game/client/ui/blocks/base/ElementWatchHelpers.h"
#include "game/client/ui/blocks/controls/anchor/ScreenAnchorElement.h"
#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagsVisibilityElement.h"
#include "game/client/ui/blocks/lists/ContainerSlotList.h"
#include "game/client/ui/blocks/lists/ItemContainerList.h"
#include "game/client/ui/blocks/previews/InspectWindow.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/blocks/services/entity/CharacterList.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlot.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/hud/controllers/RecordSummaryPanel.h"
#include "game/client/ui/social/panels/CategoryTabsWindowController.h"
#include "game/client/ui/social/panels/HostedPanelWindowController.h"
#include "net/message/MessageDispatcher.h"
#include "shell/device/Device_WIN32.h"

namespace {

// Ties one hook test to the port it is reported under, and the code below turns a table of such
// rows into registry answers. A compile-time check matches the table with the port list, and
// HooksOf walks the rows of one port and collects the hooks whose test fails. The templates after
// it give each port its own argument-free functions, which RegisterHookPorts hands to the
// registry. Nothing is cached between questions, so an answer follows the hooks as they stand at
// that moment.
struct HookRow {
    // The group the row counts towards, compared by its text with the entries of kHookPorts.
    // Several rows may share one port: both waveform hooks sit under ConsoleWaveformText.
    const char* port;
    const char* hook;
    // True means a real hook is in place. A test that asks the opposite question has to be negated
    // in its row, as PreviewEntityCheckIsBuiltIn is, and a getter is compared with null. The
    // pointer is a plain function pointer, so a lambda in the table cannot capture anything. A row
    // that reaches its hook through an object that may not exist tests the object first: without a
    // sound manager both sound rows answer false.
    bool (*installed)();
};

// The control classes the engine's element manager builds from layouts: every one has its maker.
bool ControlElementFactoriesRegistered()
{
    // The makers live in the element manager and not in a process-wide hook, so this test depends
    // on the manager existing at the time of the question.
    const UIElementManager* manager = GetUIElementManager();
    // With no manager there is nowhere for a maker to be registered, so the row counts as not
    // installed. This also has to come before the loop, which uses the pointer.
    if (manager == nullptr) return false;
    // One class number without a factory fails the whole row. The port's list then shows
    // ControlElementFactories once, however many makers are absent and without saying which;
    // finding the class means going through the same numbers by hand.
    for (std::uint32_t classNumber : ControlElementClassNumbers())
        if (manager->FindFactory(classNumber) == nullptr) return false;
    // Reached when no number lacked a factory, which would also be the case for an empty set of
    // class numbers.
    return true;
}

// By the unit that owns the hooks, in the order of the ports below.
constexpr HookRow kHookRows[] = {
    {"ConsoleWaveformText", "WaveformFormatter", &console_text::HasWaveformFormatter},
    {"ConsoleWaveformText", "WaveformConstantSetter", &console_text::HasWaveformConstantSetter},
    {"LandBlockRequestHooks", "LandBlockRequestStarter", &HasLandBlockRequestStarter},
    {"ClientPropertySourceHooks", "PredictionNoticeSender", &HasPredictionNoticeSender},
    {"ClientPropertySourceHooks", "ClientKeptPropertyTest", &HasClientKeptPropertyTest},
    {"ClientPropertySourceHooks", "LocalPlayerOptionTest", &HasLocalPlayerOptionTest},
    {"CameraControllerHooks", "EngineCameraControllerMaker", &HasEngineCameraControllerMaker},
    {"CameraControllerHooks", "CameraClock", &HasCameraClock},
    {"CameraControllerHooks", "CameraInputManager", [] { return GetCameraInputManager() != nullptr; }},
    {"ClientEntityFactoryHooks", "EntityComponentCreator", &HasEntityComponentCreator},
    {"ClientEntityFactoryHooks", "EntityDataIdCollector", &HasEntityDataIdCollector},
    {"ClientEntityFactoryHooks", "EntityDataRequestMaker", &HasEntityDataRequestMaker},
    {"ClientEntityFactoryHooks", "LightLODDistanceSource", &HasLightLODDistanceSource},
    {"ClientMovementHooks", "VisualOffsetReset", &HasVisualOffsetReset},
    {"ClientMovementHooks", "MoveSendFilter", &HasMoveSendFilter},
    {"ClientMovementHooks", "MovePredictionMadeNotice", &HasMovePredictionMadeNotice},
    {"ClientMovementHooks", "AnimatingPhysicsQuery", &HasAnimatingPhysicsQuery},
    {"ClientMovementHooks", "ServerPropertyApplier", &HasServerPropertyApplier},
    {"ClientMovementHooks", "TargetStopRequestSender", &HasTargetStopRequestSender},
    {"ClientMovementHooks", "PredictedMovementLookup", &HasPredictedMovementLookup},
    {"ClientMovementHooks", "MovementWatchListSource", &HasMovementWatchListSource},
    {"RenderCoreHooks", "BuiltInCoreFactory", &HasBuiltInCoreFactory},
    {"RenderCoreHooks", "ForcedMemoryBalancer", &HasForcedMemoryBalancer},
    {"RenderCoreHooks", "TextureMovieOpener", &HasTextureMovieOpener},
    {"RenderCoreHooks", "EmitterRuntimeCreator", &HasEmitterRuntimeCreator},
    {"RenderCoreHooks", "ParticleSceneLiveness", [] { return GetParticleFactory().HasSceneLiveness(); }},
    {"RenderCoreHooks", "MaterialConditionSource", &HasMaterialConditionSource},
    {"RenderSceneHooks", "ScreenshotSurfaces", &HasScreenshotSurfaces},
    {"RenderSceneHooks", "RenderMemoryBalancer", &HasRenderMemoryBalancer},
    {"RenderSceneHooks", "SkyLensFlareFactory", &HasSkyLensFlareFactory},
    {"RenderSceneHooks", "SceneRemovalHook", &HasSceneRemovalHook},
    {"RenderSceneHooks", "ImposterReleaseHook", &HasImposterReleaseHook},
    {"RenderSceneHooks", "ImposterTerrainSource", &HasImposterTerrainSource},
    {"RenderSceneHooks", "VisibilityCellFactory", &HasVisibilityCellFactory},
    {"WorldLoadingHooks", "PinningBlockLoader", &HasPinningBlockLoader},
    {"WorldLoadingHooks", "CameraRigFactory", &HasCameraRigFactory},
    {"EngineUIHooks", "UIPaletteLoader", &HasUIPaletteLoader},
    {"EngineUIHooks", "ControlElementFactories", &ControlElementFactoriesRegistered},
    {"EngineUIHooks", "UIContextMenuFactory", &HasUIContextMenuFactory},
    {"EngineUIHooks", "TextTagHandler", [] { return GetTextTagHandler() != nullptr; }},
    {"EntityHooks", "EntityScriptHandleReader", &HasEntityScriptHandleReader},
    {"EntityHooks", "EntityRemovalPoster", &HasEntityRemovalPoster},
    {"EntityHooks", "EntityScriptletRunner", &HasEntityScriptletRunner},
    {"EntityHooks", "LinkedDescFinder", &HasLinkedDescFinder},
    {"EntityHooks", "TemplatePropertiesLookup", &HasTemplatePropertiesLookup},
    {"EntityHooks", "EntityRootResolver", &HasEntityRootResolver},
    {"EntityHooks", "SkeletonResourceBuilder", &SkeletonDesc::HasResourceBuilder},
    {"EntityHooks", "EntityEndpointSink", &HasEntityEndpointSink},
    {"EntityAccessHooks", "EntityFrameTimeReader", &HasEntityFrameTimeReader},
    {"EntityAccessHooks", "GlobalGameClock", &HasGlobalGameClock},
    {"EntityAccessHooks", "ScriptWaker", &HasScriptWaker},
    {"EntityAccessHooks", "ScriptGraphKeyQuery", &HasScriptGraphKeyQuery},
    {"EntityPropertyHooks", "EntityPropertyWatchTableFactory", &HasEntityPropertyWatchTableFactory},
    {"EntityPropertyHooks", "ClassOverrideReader", &HasClassOverrideReader},
    {"EntityPropertyHooks", "PlacementWaitResumer", &HasPlacementWaitResumer},
    {"EntityPropertyHooks", "WorldPropertyCommands", &HasWorldPropertyCommands},
    {"ScriptNativeHooks", "ScriptEntityGeometryReader",
     [] { return interp_natives::GetScriptEntityGeometryReader() != nullptr; }},
    {"ScriptNativeHooks", "DataObjectResolver", [] { return GetDataObjectResolver() != nullptr; }},
    {"ProjectileHooks", "ProjectileRemovalPoster", &HasProjectileRemovalPoster},
    {"ProjectileHooks", "ProjectileCarriedPositionReader", &HasProjectileCarriedPositionReader},
    {"ProjectileHooks", "ProjectileOwnMotionReader", &HasProjectileOwnMotionReader},
    {"PhysicsHooks", "PhysicsEntityClock", &HasPhysicsEntityClock},
    {"PhysicsHooks", "MonitorListenerWrapper", &HasMonitorListenerWrapper},
    {"PhysicsHooks", "ShadowHoldHook", &HasShadowHoldHook},
    {"PhysicsHooks", "DefaultMovementController", &HasDefaultMovementController},
    {"PhysicsHooks", "ControllerTypePropertySource", &HasControllerTypePropertySource},
    {"PhysicsHooks", "MovementModeCreator", &HasMovementModeCreator},
    {"PhysicsHooks", "TouchedSetHandler", &HasTouchedSetHandler},
    {"PhysicsHooks", "OutOfBoundsNoticeHook", &HasOutOfBoundsNoticeHook},
    {"NamedPositionSources", "PlacesTableSource", &PlacesTable::HasSource},
    {"NamedPositionSources", "SegmentTableSource", &SegmentTable::HasSource},
    {"NamedPositionSources", "PlaceLookup", &HasPlaceLookup},
    {"ScriptRuntimeHooks", "ScriptPropertyDefaultsSource", [] { return GetScriptPropertyDefaultsSource() != nullptr; }},
    {"ScriptRuntimeHooks", "ScriptDrivingValueReader", &HasScriptDrivingValueReader},
    {"ScriptRuntimeHooks", "ScriptNodeInstanceMaker", &HasScriptNodeInstanceMaker},
    {"ScriptRuntimeHooks", "ListenerEventDispatch", [] { return GetListenerEventDispatch() != nullptr; }},
    {"ScriptRuntimeHooks", "ScriptPositionRequestSubmitter", &HasScriptPositionRequestSubmitter},
    {"ScriptRuntimeHooks", "ScriptTargetPortReader", &HasScriptTargetPortReader},
    {"ScriptRuntimeHooks", "ScriptTargetPortArchiver", &HasScriptTargetPortArchiver},
    {"ScriptRuntimeHooks", "ScriptRestoreDispatcher", &HasScriptRestoreDispatcher},
    {"ScriptRuntimeHooks", "ScriptRunRequestFallback", &HasScriptRunRequestFallback},
    {"ScriptRuntimeHooks", "InterpEngineServices", [] { return InterpGetEngineServices() != nullptr; }},
    {"ScriptRuntimeHooks", "DataObjectBinding", &InterpHasDataObjectBinding},
    {"ScriptRuntimeHooks", "ResumedCallCloser", &InterpHasResumedCallCloser},
    {"NameFilterHooks", "TabooCharacterFilter", &HasTabooCharacterFilter},
    {"GameStateHooks", "DefinitionForValueCall", &HasDefinitionForValueCall},
    {"GameStateHooks", "EntityPointRequester", &EntityPointCache::HasRequester},
    {"GameStateHooks", "SmoothedMovementScriptCall", &HasSmoothedMovementScriptCall},
    {"GameTargetingHooks", "PanelEntityTest", [] { return EntityQueryFilter::GetPanelEntityTest() != nullptr; }},
    {"GameTargetingHooks", "TargetFootprintSource", [] { return GetTargetFootprintSource() != nullptr; }},
    {"GameUIBlockHooks", "EntitySubViewPointer", [] { return !EntitySubViewOperationsBuiltIn().pointer; }},
    {"GameUIBlockHooks", "ItemSlotViewFinder", &HasItemSlotViewFinder},
    {"GameUIBlockHooks", "NoticeEntryListVisibilitySink", &HasNoticeEntryListVisibilitySink},
    {"GameUIBlockHooks", "ShortcutSlotFactory", &HasShortcutSlotFactory},
    {"ChatHooks", "ChatScriptTap", &chatui::HasChatScriptTap},
    {"SocialPanelHooks", "ActionButtonRefresh", &CategoryTabsWindowController::HasActionButtonRefresh},
    {"SocialPanelHooks", "HostedPanelMaker", &HostedPanelWindowController::HasPanelMaker},

    {"DataFileCacheHooks", "ClientErrorPresenter", &HasClientErrorPresenter},
    {"DataFileCacheHooks", "DataTypeRegistry", [] { return GetInstalledDataTypeRegistry() != nullptr; }},
    {"ClientEntityComponentHooks", "EffectsDecalTable", &HasEffectsDecalTable},
    {"ClientEntityComponentHooks", "RenderComponentScene", &HasRenderComponentScene},
    {"GameScriptNativeHooks", "PropertyFallbackQuery", &HasPropertyFallbackQuery},
    {"GameScriptNativeHooks", "GameSettingIntReader", &game_record_natives::HasGameSettingIntReader},
    {"InventoryHooks", "ProgramElementSuppressionTest", &HasProgramElementSuppressionTest},
    {"InventoryHooks", "ProgramSortKeyBuilder", &HasProgramSortKeyBuilder},
    {"NetMessageHooks", "MessageSink", [] { return GetMessageSink() != nullptr; }},
    {"WindowDeviceHooks", "PumpFrameCallback", &Device_WIN32::HasPumpFrameCallback},
    {"SoundManagerHooks", "SoundCategoryCallback",
     [] { return sound::SoundManager::Get() != nullptr && sound::SoundManager::Get()->GetCategoryCallback() != nullptr; }},
    {"SoundManagerHooks", "SoundFocusQuery",
     [] { return sound::SoundManager::Get() != nullptr && sound::SoundManager::Get()->HasFocusQuery(); }},
    // Single hooks whose built-in answer is a stand-in; the method names are the allow list's.
    {"PreviewEntityCheck", "check", [] { return !PreviewEntityCheckIsBuiltIn(); }},
    {"RecordedValueReader", "read", &HasRecordedValueReader},
    {"DeferredCallPoster", "post", [] { return GetDeferredCallPoster() != nullptr; }},
    {"DistantOverlaySource", "initialise", &HasDistantOverlaySource},
    {"NativeObjectNameLookup", "lookup", &HasNativeObjectNameLookup},
    {"ContainerItemShownCheck", "check", &HasContainerItemShownCheck},
    {"ContainerLastSlotSource", "lastSlot", &HasContainerLastSlotSource},
    {"ScreenAnchorGroupLookup", "lookup", &HasScreenAnchorGroupLookup},
    {"RecordIconScript", "run", &HasRecordIconScript},
    {"PlayerFlagsButtonScript", "run", &HasPlayerFlagsButtonScript},
    {"InspectWindowFactory", "make", &HasInspectWindowFactory},
    {"CompanionWorldHoldTest", "test", &HasCompanionWorldHoldTest},
    {"ItemWatchedPropertySource", "list", &HasItemWatchedPropertySource},
    {"RecordSummaryReader", "read", &RecordSummaryPanel::HasSummaryReader},
    {"ScriptContextHook", "context", &HasScriptContextHook},
};

// The ports to register, one entry for each distinct port name in the rows above. The position of
// an entry is the template index its two functions are made with, and the array's size sets how
// many are made, so adding a port needs only an entry here and at least one row. Name each port
// once: the check below compares membership and does not look for repeats.
constexpr std::array kHookPorts = {
    "ConsoleWaveformText",
    "LandBlockRequestHooks",
    "ClientPropertySourceHooks",
    "CameraControllerHooks",
    "ClientEntityFactoryHooks",
    "ClientMovementHooks",
    "RenderCoreHooks",
    "RenderSceneHooks",
    "WorldLoadingHooks",
    "EngineUIHooks",
    "EntityHooks",
    "EntityAccessHooks",
    "EntityPropertyHooks",
    "ScriptNativeHooks",
    "ProjectileHooks",
    "PhysicsHooks",
    "NamedPositionSources",
    "ScriptRuntimeHooks",
    "NameFilterHooks",
    "GameStateHooks",
    "GameTargetingHooks",
    "GameUIBlockHooks",
    "ChatHooks",
    "SocialPanelHooks",
    "DataFileCacheHooks",
    "ClientEntityComponentHooks",
    "GameScriptNativeHooks",
    "InventoryHooks",
    "NetMessageHooks",
    "WindowDeviceHooks",
    "SoundManagerHooks",
    "PreviewEntityCheck",
    "RecordedValueReader",
    "DeferredCallPoster",
    "DistantOverlaySource",
    "NativeObjectNameLookup",
    "ContainerItemShownCheck",
    "ContainerLastSlotSource",
    "ScreenAnchorGroupLookup",
    "RecordIconScript",
    "PlayerFlagsButtonScript",
    "InspectWindowFactory",
    "CompanionWorldHoldTest",
    "ItemWatchedPropertySource",
    "RecordSummaryReader",
    "ScriptContextHook",
};

// A row naming a port the list lacks would never be read, a port without rows never fail.
constexpr bool EveryRowAndPortMatch()
{
    // First direction: each row must find its port in the list. This runs at compile time, which
    // is why both tables are constexpr and the search is written as plain loops.
    for (const HookRow& row : kHookRows) {
        // Starts again for each row, so a match found for one row cannot vouch for the next.
        bool listed = false;
        // The string_view makes this a comparison of characters. The two tables hold separate
        // string literals, and comparing their pointers would not tell whether the names are
        // equal.
        for (std::string_view port : kHookPorts)
            listed = listed || port == row.port;
        // A row spelled ChatHook beside a listed ChatHooks ends here, since no entry has exactly
        // that text.
        if (!listed) return false;
    }
    // Second direction: each listed port must be named by a row. The first pass cannot show this,
    // because an entry that no row mentions never fails a row's search.
    for (std::string_view port : kHookPorts) {
        // Starts again for each port, for the same reason as in the first pass.
        bool used = false;
        for (const HookRow& row : kHookRows)
            used = used || port == row.port;
        if (!used) return false;
    }
    // Both passes held, so the set of names in the rows and the set in the list are the same.
    return true;
}
// Stops the build on a mismatch, so a renamed or forgotten port is caught before the program runs.
// It covers port names only; hook names and the choice of test function are not checked.
static_assert(EveryRowAndPortMatch());

// Asks the hooks of one port and returns how many there are, with the names of those not
// installed. For ConsoleWaveformText there are two rows: with the formatter set and the constant
// setter unset, the total is 2 and the list holds WaveformConstantSetter alone. Both the state and
// the method list of a port are built from this result.
PortMethods HooksOf(std::string_view port)
{
    // The count below relies on a new PortMethods starting with a total of zero and an empty list,
    // as nothing here sets them.
    PortMethods methods;
    // The whole table is scanned without stopping after the first group, so the rows of a port
    // need not stand together. Names are collected in table order.
    for (const HookRow& row : kHookRows) {
        // Rows of other ports are passed over before their test is called, so a question about one
        // port runs only that port's tests.
        if (port != row.port) continue;
        // Counted before the test, so the total covers installed and missing hooks alike and the
        // list can be read against it.
        ++methods.total;
        // The test runs here, once for each question, which is how a hook installed or taken away
        // after registration changes the next answer.
        if (!row.installed()) methods.standIn.emplace_back(row.hook);
    }
    // A port with everything installed returns its total with an empty list.
    return methods;
}

// The registered function takes no argument that could say which port is meant, so the port is
// fixed by the template index and each index makes a function of its own. Index 0 answers for
// ConsoleWaveformText and index 1 for LandBlockRequestHooks.
template <std::size_t I> PortMethods HookPortMethods()
{
    // The index is a constant smaller than the array's size, as RegisterEach takes it from a
    // sequence of exactly that length.
    return HooksOf(kHookPorts[I]);
}

// The short answer for the same port, made by the same indexing as HookPortMethods.
template <std::size_t I> PortState HookPortState()
{
    // The state is worked out from the hook list and not kept apart from it, so the two answers
    // rest on the same tests. The tests run anew for this call, so a hook changed between the two
    // questions can show in one and not in the other.
    return StateOfMethods(HooksOf(kHookPorts[I]));
}

// The parameter is there only so that the compiler can deduce the indices; its value is not used.
// Each fold expands to one call per index, from the lowest up, and the first fold finishes before
// the second starts, so all ports are registered before any method list. For index 0 the calls
// pass ConsoleWaveformText with HookPortState<0>, then with HookPortMethods<0>.
template <std::size_t... I> void RegisterEach(std::index_sequence<I...>)
{
    (RegisterPort(kHookPorts[I], &HookPortState<I>), ...);
    (RegisterPortMethods(kHookPorts[I], &HookPortMethods<I>), ...);
}

} // namespace

// Passes functions to the registry and not results, so it can run before the hooks themselves are
// installed.
void RegisterHookPorts()
{
    // Makes the indices from 0 to one below the number of ports, so the registrations follow the
    // list's length without a count to keep up by hand.
    RegisterEach(std::make_index_sequence<kHookPorts.size()>{});
    // The in-game root registers the full set of game dialogs as it makes its panels, the tip
    // dialog's opener with them.
    RegisterInWorldPort("GameDialogHooks", [] { return HasTipDialogOpener() ? PortState::Real : PortState::StandIn; });
    // This port is written out by hand because it goes through the in-world calls, while the
    // table's ports go through RegisterPort. Its name must be spelled as in the call above, and
    // the compile-time check does not cover it. The total is fixed at 1 for its single hook: with
    // an opener set the list is empty and the state is Real, without one the list holds
    // TipDialogOpener and the state is StandIn. A second hook here would need both calls changed
    // together.
    RegisterInWorldPortMethods("GameDialogHooks", [] {
        PortMethods methods{1, {}};
        if (!HasTipDialogOpener()) methods.standIn.emplace_back("TipDialogOpener");
        return methods;
    });
}
