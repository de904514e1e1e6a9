#include "game/client/program/ProgramPorts.h"

#include <initializer_list>
#include <typeinfo>
#include <vector>

#include "core/ports/PortOverrides.h"
#include "core/ports/PortRegistry.h"
#include "engine/shared/interp/InterpDataPackage.h"
#include "game/client/program/ProgramCommandForwardingPorts.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/program/gameplay/ProgramAlertServices.h"
#include "game/client/program/gameplay/ProgramOverheadDisplayServices.h"
#include "game/client/program/gameplay/ProgramTargetMenuServices.h"
#include "game/client/program/frontend/ProgramCharacterScreenPorts.h"
#include "game/client/program/frontend/ProgramCharacterSelectPorts.h"
#include "game/client/program/frontend/ProgramCreditsPorts.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "game/client/program/frontend/ProgramExternalLinkPorts.h"
#include "game/client/program/support/ProgramSupportWebPorts.h"
#include "game/client/program/devices/ProgramUIInputServices.h"
#include "game/client/program/world/ProgramModelMetrics.h"
#include "game/client/program/frontend/ProgramClientState.h"
#include "game/client/program/world/EntityMessageServices.h"
#include "game/client/program/gameplay/ProgramWorldMapServices.h"
#include "game/client/program/gameplay/ProgramRadarServices.h"
#include "game/client/program/gameplay/ProgramSocialDialogPanels.h"
#include "game/client/program/ProgramUserInterface.h"
#include "game/client/program/ProgramClientNeighbours.h"
#include "game/client/program/ProgramClientServices.h"
#include "game/client/app/gmClient.h"
#include "shell/client/Client.h"
#include "shell/client/ClientServices.h"
#include "shell/client/ClientServicesMethods.h"
#include "shell/client/UIDialogRangeCheck.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "game/client/eventmsg/MessageRecords.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"
#include "game/client/ui/blocks/panels/TargetActionPanel.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/services/GameUIFlowServices.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/windows/GameChatWindowManager.h"
#include "game/client/ui/targeting/menu/TargetPanelServices.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/scriptnatives/record/GameplayOptionsNatives.h"
#include "game/client/state/movement/PlayerPhysicsStateComponent.h"
#include "game/client/ui/records/list/TrackedItemSlotPanel.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/state/scripts/ProximityTriggers.h"
#include "game/client/state/GameRulesService.h"
#include "game/client/ui/character/previews/AppearancePreviewPanel.h"
#include "game/client/ui/items/auction/AuctionHousePanel.h"
#include "game/client/ui/items/barter/BarterPanel.h"
#include "game/client/ui/items/barter/gmBarterPanel.h"
#include "game/client/ui/records/collections/CollectionPanel.h"
#include "game/client/ui/blocks/progress/ComponentUnitScripts.h"
#include "game/client/ui/roots/pvp/CountdownItemListWindow.h"
#include "game/client/ui/items/currency/CurrencyServices.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/social/groups/gmGroupWindowsHandler.h"
#include "game/client/ui/records/collections/ItemCollectionPanel.h"
#include "game/client/ui/items/bags/ItemDropAction.h"
#include "game/client/ui/items/bags/ItemConfirmationPrompt.h"
#include "game/client/ui/mail/MailScripts.h"
#include "game/client/ui/mounts/MountScripts.h"
#include "game/client/ui/roots/pvp/NpcEntryPanel.h"
#include "game/client/ui/dialogs/offers/NpcOfferPanel.h"
#include "game/client/ui/items/npc/NpcWindowScripts.h"
#include "game/client/ui/dialogs/objects/ObjectDialogScripts.h"
#include "game/client/ui/items/npc/OfferListWindowController.h"
#include "game/client/ui/dialogs/offers/OfferWindow.h"
#include "game/client/ui/character/sheet/PanelActionScripts.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/entities/records/PlayerRecordData.h"
#include "game/client/ui/items/trade/QuantityDialogScripts.h"
#include "game/client/ui/records/list/RecordListScripts.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/social/groups/gmSlotMarkerWindow.h"
#include "game/client/ui/social/lists/SocialListScripts.h"
#include "game/client/ui/character/sheet/StatDisplayScripts.h"
#include "game/client/ui/roots/pvp/TargetWindow.h"
#include "game/client/ui/blocks/controls/TextEntryDialog.h"
#include "engine/client/ui/uitext/richtext/TextLink.h"
#include "game/client/ui/records/collections/ThresholdRewardList.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"
#include "game/client/ui/items/trade/TradeScripts.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "game/client/ui/items/vendor/VendorScripts.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "game/client/ui/dialogs/objects/ContainerWindowPorts.h"
#include "game/client/ui/map/radar/RadarServices.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/ui/alerts/AlertServices.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/overhead/OverheadDisplayServices.h"
#include "game/client/ui/targeting/menu/TargetMenuServices.h"
#include "game/client/program/ProgramOptionsWindow.h"
#include "game/client/program/gameplay/ProgramVitalsPanelScripts.h"
#include "game/client/program/world/ProgramTargetCycling.h"
#include "game/client/program/world/ProgramWorldViewServices.h"
#include "game/client/program/world/ProgramCameraModeControls.h"
#include "game/client/program/world/ProgramTheaterSceneServices.h"
#include "game/client/program/gameplay/ProgramPinnedFrameServices.h"
#include "game/client/ui/records/rewards/RecordRewardEntries.h"
#include "game/client/ui/blocks/previews/EntityPreviewModelServices.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/app/GameUiModeWordService.h"
#include "game/client/targeting/ReachQuery.h"
#include "game/client/ui/blocks/services/AppearancePanelServices.h"
#include "game/client/ui/character/sheet/slots/EntitySlotServices.h"
#include "game/client/ui/character/selection/CharacterSelectPanel.h"
#include "game/client/ui/character/selection/screen/CharacterModelHolder.h"
#include "game/client/state/scripts/PromptCallbacks.h"
#include "game/client/state/scripts/ScriptNodeCallbacks.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectQueryPanel.h"
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "game/client/ui/blocks/views/StoreWebViewElement.h"
#include "game/client/ui/blocks/keys/ActionKeySource.h"
#include "game/client/ui/records/rewards/RewardEntries.h"
#include "game/client/ui/records/rewards/RewardListServices.h"
#include "game/client/ui/records/details/RecordViewServices.h"
#include "game/client/ui/records/tracker/RecordTrackerServices.h"
#include "game/client/ui/items/currency/CurrencyStoreScripts.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/blocks/entity/badges/BadgeGroupPanel.h"
#include "game/client/ui/blocks/entity/bound/EntityQueuePanel.h"
#include "game/client/ui/blocks/entity/effects/EffectListServices.h"
#include "game/client/ui/blocks/entity/player/StatTextServices.h"
#include "game/client/ui/blocks/controls/notices/QueuedEntryElement.h"
#include "game/client/ui/social/lists/ContactListPanel.h"
#include "game/client/ui/vitals/VitalsPanelScripts.h"
#include "game/client/ui/frontend/GameScreenHandler.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/program/frontend/StartupCharacterEntry.h"
#include "game/client/program/gameplay/ProgramTargetPanelServices.h"
#include "game/client/ui/blocks/base/GameUIPanelElementServices.h"
#include "game/client/ui/blocks/services/GameUIServices.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "game/client/ui/controlled/SkillSlotScripts.h"
#include "game/client/ui/social/groups/GroupWindowsPorts.h"
#include "game/client/ui/dialogs/quest/QuestDialogScripts.h"
#include "game/client/ui/shortcuts/ShortcutViewListElement.h"
#include "game/client/ui/shortcuts/ItemShortcutView.h"
#include "game/client/ui/shortcuts/ShortcutView.h"
#include "game/client/ui/social/fellowship/FellowshipMemberList.h"
#include "game/client/ui/items/containers/ItemContainerView.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "game/client/ui/items/trade/gmQuantityDialogHandler.h"
#include "game/client/ui/items/storage/BankRepositoryServices.h"
#include "game/client/ui/items/storage/LocatedEntryListPanel.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"
#include "game/client/ui/blocks/groupflags/GroupFlagsPanel.h"
#include "game/client/ui/records/loglist/RecordLogList.h"
#include "game/client/ui/targeting/NearbyTargetCycler.h"
#include "game/client/ui/targeting/menu/PinnedFrameList.h"
#include "game/client/ui/map/world/WorldMapServices.h"
#include "game/client/ui/items/npc/ItemOfferWindowController.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/items/store/StoreScripts.h"
#include "game/client/ui/options/widgets/ChatOptionsPort.h"
#include "game/client/ui/options/widgets/OptionKeyMapPort.h"
#include "game/client/ui/overlays/roll/ItemRollScripts.h"
#include "game/client/ui/blocks/controls/SearchFieldPanel.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"
#include "game/client/ui/blocks/controls/web/WebPageWindow.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"
#include "game/client/ui/blocks/records/log/RecordRewardBuilders.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/ranks/RankTreeServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/roots/gameplay/camera/CameraModeControls.h"
#include "game/client/ui/roots/gameplay/commands/CommandForwardingPorts.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"
#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"
#include "game/client/ui/blocks/services/PointerPick.h"
#include "game/client/ui/blocks/services/entity/ExaminationValueSource.h"
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"
#include "game/client/ui/blocks/services/entity/StatCategorySource.h"
#include "game/client/ui/social/panels/PanelManager.h"
#include "game/client/ui/frontend/SupportWebPanel.h"
#include "game/client/ui/items/storage/CollectionPanels.h"
#include "game/client/ui/items/storage/EntryViews.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/eventmsg/KeyedPropertyMessages.h"
#include "game/client/ui/blocks/slots/ItemSlotServices.h"
#include "game/client/ui/items/panels/EntityActionPanel.h"
#include "game/client/ui/blocks/previews/ModelPreviewBadgeServices.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/shared/position/PositionServices.h"
#include "game/client/program/ProgramDataCacheServices.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/scriptglue/GameCameraControllers.h"
#include "game/client/state/companions/CompanionManager.h"
#include "game/client/state/data/CategoryNames.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"
#include "game/client/targeting/TargetFilters.h"
#include "game/client/ui/controlled/panels/gmEntityItemPicker.h"
#include "game/client/ui/controlled/panels/gmEntityRequestPanel.h"
#include "game/client/ui/items/containers/InventoryItemWatcher.h"
#include "game/client/ui/dialogs/script/gmItemOfferHandler.h"
#include "game/client/ui/frontend/CharacterRequestScreen.h"
#include "game/client/ui/frontend/CreditsScreen.h"
#include "game/client/ui/hud/controllers/ScoreboardPanel.h"
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"
#include "shell/device/DeviceNeighbours.h"
#include "shell/report/ClientLogon.h"
#include "shell/report/PerformanceMessages.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "game/client/ui/blocks/services/text/KeyRegistry.h"
#include "game/client/ui/blocks/services/text/NameRegistry.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/render/beam/SceneBeams.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/scenerender/SceneLandscapeServices.h"
#include "engine/shared/entity/component/monitor/SurfacePropertyProvider.h"

namespace {

// The installed object is the port's own default exactly when its dynamic type is the port's
// class (or the default's class, where that has a name of its own).
template <class Default, class Port> PortState UnlessDefault(Port& current, PortState atDefault)
{
    // typeid on a reference to a polymorphic class reads the object's dynamic type, and the
    // comparison is exact. A class derived from Default therefore reads Real. For example,
    // WorldMapServices itself gives the caller's atDefault, while ProgramWorldMapServices gives
    // Real. A port class without virtual methods would give its static type here, so the answer
    // could never change.
    return typeid(current) == typeid(Default) ? atDefault : PortState::Real;
}

template <class Port> PortState UnlessOwnDefault(Port& current, PortState atDefault)
{
    // Default has to be named because it appears in no parameter, while Port is deduced from the
    // argument.
    return UnlessDefault<Port>(current, atDefault);
}

// A port whose own default is its owner and which nothing else in the program replaces: any other
// object installed in its place is a stand-in.
template <class Port> PortState OwnDefaultIsOwner(Port& current)
{
    // The reverse reading of UnlessOwnDefault: here the default is the good answer. The match is
    // exact, so even a class derived from Port reads StandIn. Use it only for a port that nothing
    // replaces on purpose, or a proper replacement would be reported as StandIn.
    return typeid(current) == typeid(Port) ? PortState::Real : PortState::StandIn;
}

// The bare test behind OwnDefaultIsOwner, for callers that need a bool. Most method rows below
// pass it to AllUnless, and the StoreWebViewServices row uses it to choose Partly instead of Real.
template <class Port> bool IsOwnDefault(Port& installed)
{
    // Exact dynamic type again, so this agrees with OwnDefaultIsOwner for the same object. A
    // port's state row and its method row must not use different tests, or one could say Real
    // while the other lists every method.
    return typeid(installed) == typeid(Port);
}

// Taking const void* lets one function serve every port that is handed out as an object pointer.
// It looks only at the pointer: whatever class is installed reads Real. A port that must tell one
// installed class from another needs a type test as well. In standard C++ hooks held as function
// pointers do not convert to const void*, so the hook tables are tested member by member.
PortState UnlessNull(const void* installed)
{
    return installed != nullptr ? PortState::Real : PortState::StandIn;
}

// A table of function hooks: every hook set, some, or none.
PortState HooksSet(std::initializer_list<bool> set)
{
    // Only the number of set hooks matters for the state. Which ones are unset is reported by the
    // method rows through HooksUnset.
    std::size_t count = 0;
    // Each bool adds one when true, so {true, false, true} leaves count at 2 of 3.
    for (bool one : set) count += one ? 1 : 0;
    // The full count is tested first, then zero; anything between is Partly. With three hooks, 3
    // gives Real, 0 gives StandIn, and 1 or 2 give Partly. The order decides the empty list: 0
    // equals its size of 0, so it reads Real.
    return count == set.size() ? PortState::Real : count == 0 ? PortState::StandIn : PortState::Partly;
}

// A table of function members, each with whether it answers from its owner (set, and not the
// table's built-in stand-in).
struct HookSlot {
    // A pointer to the hook's name, not a copy. The slot functions below pass string literals,
    // which live for the whole run, so a slot may outlive the function that built it.
    const char* name;
    bool set;
};

// The hooks of a table that are unset.
PortMethods HooksUnset(const std::vector<HookSlot>& hooks)
{
    // The total is the size of the whole table, set hooks included, so a reader can tell how many
    // of how many are unset. The list of names starts empty.
    PortMethods methods{static_cast<std::uint32_t>(hooks.size()), {}};
    // Unset hooks are added in the order of the table. With follows set and heading null, the
    // result is a total of 2 and the single name heading.
    for (const HookSlot& hook : hooks)
        if (!hook.set) methods.standIn.emplace_back(hook.name);
    // With every hook set the list stays empty and the total remains, which differs from a table
    // that has no hooks at all.
    return methods;
}

// Gets the state from the same list that the method row reports. The four tables with a slot
// function use it, so their state and their list of unset hooks cannot drift apart as two
// hand-written lists could.
PortState HooksState(const std::vector<HookSlot>& hooks)
{
    // The unset names are gathered first and the state is worked out from that result, so a slot
    // counts as unset here exactly when HooksUnset names it.
    return StateOfMethods(HooksUnset(hooks));
}

// Lists the shortcut slots' hooks once for both tables: the state row passes the list to
// HooksState and the method row to HooksUnset. It is built anew on each call, so a hook installed
// between two probes shows in the second one.
std::vector<HookSlot> ShortcutSlotServicesSlots()
{
    // The reference is to the table in force now. It is read only within this call and not kept,
    // so a later change of the table does no harm.
    const ShortcutSlotServices& s = CurrentShortcutSlotServices();
    // Each name must match the member tested beside it, since the name is all that a report shows.
    // A hook added to ShortcutSlotServices needs a pair here; without one neither the state nor
    // the method count would notice it unset.
    return {{"loadAction", s.loadAction != nullptr}, {"useCheck", s.useCheck != nullptr},
            {"idCheck", s.idCheck != nullptr},       {"highlighted", s.highlighted != nullptr},
            {"maximumRange", s.maximumRange != nullptr}, {"cooldownOf", s.cooldownOf != nullptr},
            {"mappedId", s.mappedId != nullptr},     {"adjusts", s.adjusts != nullptr},
            {"adjustedId", s.adjustedId != nullptr}, {"gameTime", s.gameTime != nullptr}};
}

// The shortcut bar's counterpart of the slot list above, shared in the same way by its state row
// and its method row. One entry, mainMenuOpen, needs more than a null test.
std::vector<HookSlot> ShortcutBarServicesSlots()
{
    // Taken once, so that the null tests and the ShortcutBarMainMenuIsStandIn check in one call
    // look at the same table.
    const ShortcutBarServices& s = CurrentShortcutBarServices();
    return {{"loadSet", s.loadSet != nullptr},
            {"shortcutAt", s.shortcutAt != nullptr},
            {"click", s.click != nullptr},
            {"action", s.action != nullptr},
            {"store", s.store != nullptr},
            {"playerCheck", s.playerCheck != nullptr},
            {"companionOf", s.companionOf != nullptr},
            {"mainMenuOpen", s.mainMenuOpen != nullptr && !ShortcutBarMainMenuIsStandIn(s)},
            {"mayUseItem", s.mayUseItem != nullptr}};
}

// The entity panels' sub-view operations are judged by the flags their owner reports, not by
// pointers, so a hook still at its built-in body counts as unset even though it can be called.
std::vector<HookSlot> EntitySubViewSlots()
{
    // One set of flags is read for all three slots, so they describe the same moment.
    const EntitySubViewBuiltIns builtIn = EntitySubViewOperationsBuiltIn();
    // The flags say built in, while a slot says set, hence the negations. The names differ too:
    // binder stands for bind, vitals for refreshVitals and pointer for point. With only vitals
    // still built in, refreshVitals is the single unset slot of three.
    return {{"bind", !builtIn.binder}, {"refreshVitals", !builtIn.vitals}, {"point", !builtIn.pointer}};
}

std::vector<HookSlot> TargetActionServicesSlots()
{
    // Nothing is installed by reading the table; the function only looks at what is there when the
    // probe runs.
    const TargetActionServices& s = CurrentTargetActionServices();
    // mayTarget counts as set only when it is not null and is not the built-in test. The null
    // check guards the second question. The other nine need only a pointer, so a table with all
    // ten pointers filled still gives one unset name, mayTarget, while the built-in test is in
    // place.
    return {{"actionList", s.actionList != nullptr},
            {"slotNumber", s.slotNumber != nullptr},
            {"useOnPlayer", s.useOnPlayer != nullptr},
            {"useValue", s.useValue != nullptr},
            {"showMessage", s.showMessage != nullptr},
            {"sendTarget", s.sendTarget != nullptr},
            {"mayTarget", s.mayTarget != nullptr && !TargetActionMayTargetIsStandIn(s)},
            {"createSlot", s.createSlot != nullptr},
            {"queryEntities", s.queryEntities != nullptr},
            {"entityCounts", s.entityCounts != nullptr}};
}

// The data-file cache reaches the program's neighbours (its update exchange, regions, resource
// sets and session notices) rather than its built-in ones.
PortState DataCacheNeighbours()
{
    // The default client services may be of another class, and the pointer form of dynamic_cast
    // then gives null instead of throwing. A class derived from ProgramClientServices passes as
    // well. The cast is needed because the data-file cache is asked for through the program's
    // class.
    auto* services = dynamic_cast<ProgramClientServices*>(&GetDefaultClientServices());
    // Null is carried forward: without the program's services there is no cache to ask, and the
    // return below turns that into StandIn.
    CLCache* cache = services != nullptr ? services->GetDataFileCache() : nullptr;
    // Two things must hold: there is a cache, and its services are the program's or derived from
    // them. A cache whose GetServices gives null also ends as StandIn, because dynamic_cast of a
    // null pointer is null. The cache check must stay first, since the second half goes through
    // the pointer.
    return cache != nullptr && dynamic_cast<ProgramDataCacheServices*>(cache->GetServices()) != nullptr
               ? PortState::Real
               : PortState::StandIn;
}

// The service registered under the cell locator's class answers as a cell locator.
PortState CellLocatorRegistered()
{
    // The pointer that comes back is treated as a counted reference that this function owns, so
    // each path after the null check has to release it once.
    IUnknown* service = GetRegisteredService(CLSID_CellLocator);
    // With nothing registered there is no reference to give back, so the function can leave here
    // at once.
    if (service == nullptr) return PortState::StandIn;
    // Set to null before the query, so that the test after it does not depend on what a failing
    // QueryInterface leaves in the out parameter.
    void* raw = nullptr;
    // Both the success code and a pointer that is not null are required. A service that is
    // registered under the class but does not support the interface therefore reads StandIn.
    const bool found = SUCCEEDED(service->QueryInterface(IID_CellLocator, &raw)) && raw != nullptr;
    // A successful QueryInterface adds a reference that belongs to the caller. The probe wanted
    // only the answer, so it gives that reference back; otherwise every probe would leave the
    // locator's count one higher. The cast is right because the raw pointer was returned for this
    // very interface.
    if (found) static_cast<CellLocator*>(raw)->Release();
    // Gives back the reference from GetRegisteredService. It comes after the interface's release,
    // and it runs whether or not the interface was found.
    service->Release();
    // Both pointers have been released by now, so the answer comes from the saved bool and not
    // from them.
    return found ? PortState::Real : PortState::StandIn;
}

PortState WhenBuiltIn(bool builtIn)
{
    // There is no Partly here: a port with some unanswered methods must choose its state in its
    // own probe.
    return builtIn ? PortState::Real : PortState::StandIn;
}

// One row of the state table. A row ties a name to a function without arguments, so everything the
// function needs has to come from process-wide getters.
struct ProgramPort {
    // The key of the port. The method table below uses the same spelling for the same port, so
    // rename both together. Some names carry a qualifier, such as gmEntityItemPicker::Scripts, and
    // it is part of the key.
    const char* name;
    // Asked for the state with no arguments. It should look the object up again each time; keeping
    // a pointer from an earlier call would report an object that may have been replaced since.
    PortProbe probe;
};

// Short names for the two states that rows pass as the worth of a default. S is for a default that
// counts as no owner and P for one that answers in part. Rows that return the full state spell out
// PortState::Real.
constexpr PortState S = PortState::StandIn, P = PortState::Partly;

// The state rows, filed in this order. The lambdas capture nothing, so a row depends only on what
// its getter returns when called. To add a port, first decide whose object is the good answer: use
// UnlessOwnDefault or UnlessDefault when the program replaces the default, OwnDefaultIsOwner when
// the default is the owner, and UnlessNull when there is no default.
const ProgramPort kProgramPorts[] = {
    // In-game root and world view.
    {"CameraModeControls", [] { return UnlessOwnDefault(GetCameraModeControls(), S); }},
    {"CommandForwardingPorts", [] { return UnlessOwnDefault(GetCommandForwardingPorts(), S); }},
    {"GamePlayUIServices", [] { return UnlessOwnDefault(GetGamePlayUIServices(), S); }},
    {"TheaterSceneServices", [] { return UnlessOwnDefault(GetTheaterSceneServices(), S); }},
    {"WorldViewServices", [] { return UnlessOwnDefault(GetWorldViewServices(), S); }},
    {"TargetCycleList", [] { return UnlessOwnDefault(GetWorldViewServices().Targets(), S); }},
    {"WorldObjectTooltips", [] { return UnlessOwnDefault(GetWorldViewServices().Tooltips(), S); }},
    // Front end and character select.
    // Its default is the owner: the stage models are made in the UI scenes' world.
    {"CharacterModelService", [] { return OwnDefaultIsOwner(GetCharacterModelService()); }},
    {"CharacterScreenPorts", [] { return UnlessOwnDefault(GetCharacterScreenPorts(), S); }},
    {"CharacterSelectPorts", [] { return UnlessNull(CharacterSelectPanel::GetProgramPorts()); }},
    {"PregameOverlayPorts", [] { return UnlessNull(GetCharacterScreenPorts().OverlayPorts()); }},
    {"SupportWebPorts", [] { return UnlessNull(SupportWebPanel::GetProgramPorts()); }},
    // Gameplay panels.
    // Its default is the owner: the fellowship member lists, the local player's group script and
    // the game's context-menu entry.
    {"GroupWindowsPorts", [] { return OwnDefaultIsOwner(GroupWindowsPorts::Get()); }},
    // Its default is the owner: the local player's contents, the item's description (the data
    // object it was made from) and the game scripts' item facts.
    {"InventoryWatchServices", [] { return OwnDefaultIsOwner(GetInventoryWatchServices()); }},
    {"PinnedFrameServices", [] { return UnlessOwnDefault(GetPinnedFrameServices(), S); }},
    {"QuestDialogScripts", [] { return UnlessOwnDefault(QuestDialogScripts::Get(), P); }},
    // Its default is the owner: the game scripts, the records' data and the effect records the
    // change notices carry.
    {"ShortcutViewListServices", [] { return OwnDefaultIsOwner(GetShortcutViewListServices()); }},
    {"SkillSlotScripts", [] { return UnlessOwnDefault(SkillSlotScripts::Get(), P); }},
    {"TargetingServices", [] { return UnlessOwnDefault(GetTargetingServices(), S); }},
    // The program's scripts add the plug-ins' switch to the default's scripts and name rules.
    {"VitalsPanelScripts", [] { return UnlessOwnDefault(GetVitalsPanelScripts(), P); }},
    // The program's map services place the note store's markers and notes, the quest overlay and
    // the tracked-quest lists.
    {"WorldMapServices", [] { return UnlessDefault<WorldMapServices>(GetWorldMapServices(), S); }},
    // Its default is the owner: the scripts the start-up role table files under the picker's roles.
    {"gmEntityItemPicker::Scripts", [] { return OwnDefaultIsOwner(gmEntityItemPicker::GetScripts()); }},
    // Radar, tracking, mount, entity windows.
    {"EntityWindowScripts", [] { return UnlessOwnDefault(GetEntityWindowScripts(), P); }},
    // Items, stores, previews.
    // Its default is the owner: the key check is answered by the UI's delivery of the code.
    {"CurrencyStoreScripts", [] { return OwnDefaultIsOwner(CurrencyStoreScripts::Get()); }},
    // The name state is the name colouring's; the panel's entity exclusion has no rule.
    {"EntityActionPanelServices", [] { return UnlessOwnDefault(GetEntityActionPanelServices(), P); }},
    // Its default is the owner: every question goes to the game scripts, the offer's own ones with
    // the encounter record the offer carries.
    {"ItemOfferScripts", [] { return OwnDefaultIsOwner(ItemOfferScripts::Get()); }},
    // The entity preview's services answer the model and its watches; the appearance record and
    // the named nodes have no owner (their methods' rows say which).
    {"PreviewModelServices",
     [] {
         // Taken by reference, since typeid must see the installed object and not a copy cut down
         // to the interface class.
         PreviewModelServices& current = GetPreviewModelServices();
         // Three outcomes. EntityPreviewModelServices itself is Partly, the interface's own object
         // is StandIn and any other class is Real. The first test has to come before
         // UnlessOwnDefault, which would call the entity services Real simply because they are not
         // the default.
         return typeid(current) == typeid(EntityPreviewModelServices) ? P : UnlessOwnDefault(current, S);
     }},
    {"StoreScripts", [] { return UnlessOwnDefault(StoreScripts::Get(), P); }},
    // Records, components, storage.
    // Its default is the owner: an input manager always exists, and it keeps no current device
    // entry, so the two constant answers are the right ones.
    {"ActionKeySource", [] { return OwnDefaultIsOwner(GetActionKeySource()); }},
    // Its default is the owner: each answer reaches the game (the stat-tree link goes to the link
    // element's own link operation).
    {"CollectionServices", [] { return OwnDefaultIsOwner(GetCollectionServices()); }},
    // Its default is the owner: the scripts, the reward entries' builders and the model views.
    {"EntryViewServices", [] { return OwnDefaultIsOwner(GetEntryViewServices()); }},
    {"InfoBlockServices", [] { return UnlessOwnDefault(GetInfoBlockServices(), P); }},
    {"RankTreeServices", [] { return UnlessOwnDefault(GetRankTreeServices(), P); }},
    {"RecordPanelServices", [] { return UnlessOwnDefault(GetRecordPanelServices(), P); }},
    {"RecordScriptServices", [] { return UnlessOwnDefault(GetRecordScriptServices(), P); }},
    {"RecordRewardBuilders", [] { return UnlessOwnDefault(GetRecordRewardBuilders(), S); }},
    // The lists, views and reward lists use the process-wide services unless given their own: the
    // program's are the owner (the player's properties, the records' data, the game scripts).
    {"RecordTrackerServices",
     [] {
         // The base class is an interface here, so the test names the script class that serves as
         // the program's default.
         const RecordTrackerServices& installed = GetRecordTrackerServices();
         return typeid(installed) == typeid(ScriptRecordTrackerServices) ? P : S;
     }},
    {"RecordViewServices",
     [] {
         // Held as a const reference: the row asks only for the class and changes nothing.
         const RecordViewServices& installed = GetRecordViewServices();
         // Unlike the tracker's services above, the script class here answers every method, so the
         // match is worth Real. The method row compares with the same class and lists nothing
         // while it is installed.
         return typeid(installed) == typeid(ScriptRecordViewServices) ? PortState::Real : S;
     }},
    // The program's services are its default: the records' data, the layouts, the player's scripts.
    {"RewardEntryServices",
     [] {
         // This getter belongs to RewardEntries and is not a free function as in the neighbouring
         // rows, but the test is the same exact type match.
         const RewardEntryServices& installed = RewardEntries::Services();
         // ScriptRewardEntryServices gives Real and anything else StandIn. The method row makes
         // the same comparison and then lists all eight methods when it fails, so the two rows
         // agree.
         return typeid(installed) == typeid(ScriptRewardEntryServices) ? PortState::Real : S;
     }},
    {"RewardListServices",
     [] {
         // These are the process-wide services that lists use when given none of their own. A list
         // with its own services is not seen by this row.
         const RewardListServices& installed = GetRewardListServices();
         // The same pair of outcomes as for the reward entries: the script class is the owner, and
         // another class, even a derived one, counts as StandIn.
         return typeid(installed) == typeid(ScriptRewardListServices) ? PortState::Real : S;
     }},
    // Its default is the owner: the game scripts' queries and an entity's description.
    {"ScriptQueryServices", [] { return OwnDefaultIsOwner(GetScriptQueryServices()); }},
    // Its default is the owner: the store scripts, the local account check and the game clock; the
    // shared web text the keep-alive passes has no writer in the client.
    {"StoreWebViewServices", [] { return IsOwnDefault(StoreWebViewServices::Get()) ? P : S; }},
    // Options.
    {"ChatOptionsPort", [] { return UnlessOwnDefault(ChatOptionsPort::Get(), P); }},
    {"OptionKeyMapPort", [] { return OwnDefaultIsOwner(OptionKeyMapPort::Get()); }},
    // Entity and character panels.
    {"AppearancePanelServices", [] { return UnlessOwnDefault(GetAppearancePanelServices(), P); }},
    // The program's services dress the partner, try entries on it and focus the group; the entry
    // check and the badges' float keep their defaults.
    {"BadgeGroupServices",
     [] {
         // Not const, because the fallback helper takes a plain reference to the port.
         BadgeGroupServices& current = GetBadgeGroupServices();
         // The program's badge services are only Partly an owner. The test for them precedes
         // UnlessOwnDefault, which would otherwise read them as Real. The interface's own object
         // is StandIn, and a third class is Real.
         return typeid(current) == typeid(ModelPreviewBadgeServices) ? P : UnlessOwnDefault(current, S);
     }},
    // Its default is the owner: the entity's script lists its effects.
    {"EffectListServices", [] { return OwnDefaultIsOwner(GetEffectListServices()); }},
    {"EntityQueueServices", [] { return UnlessOwnDefault(GetEntityQueueServices(), P); }},
    // Its default is the owner: the entity package's scripts and notices.
    {"EntitySlotServices", [] { return OwnDefaultIsOwner(GetEntitySlotServices()); }},
    // The script services ask for the record; the test and the percentage have no call.
    {"StatTextServices", [] { return &GetStatTextServices() == &GetScriptStatTextServices() ? P : PortState::Real; }},
    // Shared UI sources.
    {"ExaminationValueSource", [] { return UnlessNull(GetExaminationValueSource()); }},
    {"GameScreenWorldControls", [] { return UnlessOwnDefault(GameScreenWorldControls::Get(), S); }},
    {"ItemConfirmDialog", [] { return UnlessNull(GetItemConfirmDialog()); }},
    // Its default is the owner: the scripts, the player's rarity list, and the key check the UI's
    // delivery of the code answers.
    {"ItemRollScripts", [] { return OwnDefaultIsOwner(ItemRollScripts::Get()); }},
    // The contacts answer the social window's table; the chat-channel member menu has no owner.
    {"KnownNameSources", [] {
         // The getter hands out a pointer that may be null, so it is compared and tested but never
         // dereferenced here.
         const KnownNameSources* sources = GetKnownNameSources();
         // This is a test of identity, not of class: only the contact list's own KnownNames object
         // reads Partly. Its address is never null, so a null pointer falls through to UnlessNull
         // and gives StandIn, and any other object gives Real. The method row names
         // LookupChannelMemberName as the one gap of three.
         return sources == &ContactListPanel::KnownNames() ? P : UnlessNull(sources);
     }},
    // The program's client state answers all but the active flag, which nothing in the client sets.
    {"LocalPlayerFacts",
     [] {
         // Null until something is installed, so the next statement must deal with that before the
         // type is read.
         const LocalPlayerFacts* facts = GetLocalPlayerFacts();
         // This check has to precede the typeid below: typeid of a dereferenced null pointer to a
         // polymorphic class throws std::bad_typeid.
         if (facts == nullptr) return S;
         // ProgramClientState leaves IsClientStateActive unanswered, so it reads Partly. An object
         // of any other class is taken to answer everything and reads Real.
         return typeid(*facts) == typeid(ProgramClientState) ? P : PortState::Real;
     }},
    {"LocalPlayerWatches", [] { return UnlessOwnDefault(LocalPlayerWatches::Get(), S); }},
    // Its default is the owner: the game notice the tabbed view window opens on.
    {"OwnedObjectAnswerNotice", [] { return WhenBuiltIn(IsBuiltInOwnedObjectAnswerNotice()); }},
    {"PanelManagerCommands", [] { return UnlessOwnDefault(PanelManagerCommands::Get(), S); }},
    {"PlacementAdjustServices", [] { return UnlessOwnDefault(GetPlacementAdjustServices(), P); }},
    {"PointerRaySource", [] { return UnlessNull(GetPointerRaySource()); }},
    // Its default is the owner: the script services answer every question, the detail label included.
    {"QueuedEntryServices", [] { return WhenBuiltIn(&GetQueuedEntryServices() == &GetScriptQueuedEntryServices()); }},
    {"RestrictedPanelList", [] { return UnlessNull(GetRestrictedPanelList()); }},
    {"SearchFieldServices", [] { return UnlessOwnDefault(GetSearchFieldServices(), P); }},
    {"StatCategorySource", [] { return UnlessNull(GetStatCategorySource()); }},
    {"TimedOfferScripts", [] { return OwnDefaultIsOwner(GetTimedOfferScripts()); }},
    // The plug-in runtime installs it with its manager: the account its data is kept under.
    {"WebPageAccountService", [] { return UnlessNull(GetWebPageAccountService()); }},
    // Game state, script glue, messages.
    {"GameStateService", [] { return UnlessNull(GetGameStateService()); }},
    {"GameUiService", [] {
         // Fetched once, so the null test and the cast look at the same pointer.
         GameUiService* service = GetGameUiService();
         // Null is StandIn, the mode word's service is Partly and any other service is Real.
         // dynamic_cast also accepts a class derived from GameUiModeWordService, so a fuller
         // service built on top of it would still read Partly. The method row has the same three
         // cases, with twelve, six and no unanswered methods.
         return service == nullptr                                            ? S
                : dynamic_cast<GameUiModeWordService*>(service) != nullptr ? P
                                                                             : PortState::Real;
     }},
    {"KeyedPropertyStore", [] { return UnlessNull(KeyedPropertyStore::GetCurrent()); }},
    {"PendingSelectionSource", [] { return UnlessNull(GetPendingSelectionSource()); }},
    {"ReachCollisionService", [] { return UnlessNull(GetReachCollisionService()); }},
    {"EntityModelMetrics", [] { return UnlessNull(GetEntityModelMetrics()); }},
    {"ScriptEntrySource", [] { return UnlessNull(GetScriptEntrySource()); }},
    // The gameplay root's own services, the entity messages, the options and the web views.
    {"AlertServices", [] { return UnlessOwnDefault(GetAlertServices(), S); }},
    {"EntityMessageOps", [] { return UnlessNull(GetEntityMessageOps()); }},
    // The game rules decide what the damage report components show and which reactions run.
    {"DamageReportHandler", [] { return UnlessNull(GetDamageReportHandler()); }},
    {"OptionsServices", [] { return UnlessOwnDefault(OptionsServices::Get(), S); }},
    {"OverheadDisplayServices", [] { return UnlessOwnDefault(GetOverheadDisplayServices(), S); }},
    {"TargetMenuServices", [] { return UnlessOwnDefault(GetTargetMenuServices(), S); }},
    {"UIWebServices", [] { return UnlessOwnDefault(GetUIWebServices(), S); }},
    {"RadarServices", [] { return UnlessOwnDefault(GetRadarServices(), S); }},
    {"ContainerWindowPorts", [] { return UnlessOwnDefault(ContainerWindowPorts::Get(), S); }},
    {"UIScreenNotices", [] { return HasProgramScreenNotices() ? PortState::Real : S; }},
    // The application object's neighbours: the program's, or the game's own when it has none.
    {"ClientNeighbours",
     [] {
         // The application object may not exist when the probe runs, since Client::Get can give
         // null. Everything below goes through it, so it is fetched first.
         Client* client = Client::Get();
         // Without an application object there are no neighbours to look at, and that counts as
         // StandIn, not as an error.
         if (client == nullptr) return S;
         // Neighbours returns a reference, so there is no further null case to handle after the
         // client itself.
         ClientNeighbours& installed = client->Neighbours();
         // The three tests go from the fullest owner down. The program's class is Real. The game's
         // own neighbours are Partly, and they have to be caught before the last helper, which
         // would call them Real for not being the interface's own object. After that only the bare
         // default is StandIn.
         return typeid(installed) == typeid(ProgramClientNeighbours) ? PortState::Real
                : IsGameClientNeighbours(installed)                  ? P
                                                                     : UnlessOwnDefault(installed, S);
     }},
    {"ClientServices",
     [] {
         // The default services are returned by reference, so the probe needs no null check.
         ClientServices& installed = GetDefaultClientServices();
         // dynamic_cast is used here, not an exact match, so services derived from
         // ProgramClientServices are accepted too. Another class goes through UnlessOwnDefault:
         // ClientServices itself is StandIn and a third class is Real.
         return dynamic_cast<ProgramClientServices*>(&installed) != nullptr ? PortState::Real
                                                                            : UnlessOwnDefault(installed, S);
     }},
    // The front end's data, the game UI's flow and panels, the target panel, the dialogs, the chat
    // windows: each installed whole by its owner.
    {"FrontEndData", [] { return UnlessOwnDefault(GetFrontEndData(), S); }},
    {"GameUIFlowServices", [] { return UnlessDefault<GameUIFlowStandIns>(GetGameUIFlowServices(), S); }},
    {"GameUIPanelServices", [] { return UnlessOwnDefault(GameUIPanelServices::Get(), S); }},
    {"TargetPanelServices", [] { return UnlessOwnDefault(GetTargetPanelServices(), S); }},
    {"EmbeddedRecordProvider", [] { return UnlessNull(GetEmbeddedRecordProvider()); }},
    {"UIDialogCalls", [] { return UnlessNull(GetUIDialogCalls()); }},
    {"UIDialogServices", [] { return UnlessOwnDefault(GetUIDialogServices(), S); }},
    {"ChatLineRouter", [] { return UnlessNull(chatui::ChatLineRouter::Get()); }},
    // The game UI's query scripts, the music, the web views' version, the gameplay options' file
    // and the player's movement shape.
    {"GameUIQueryScripts", [] { return UnlessNull(GetGameUIQueryScripts()); }},
    {"GameMusicService", [] { return UnlessNull(GetMusicPlayer()); }},
    {"WebViewVersionSource", [] { return UnlessNull(GetWebViewVersionSource()); }},
    {"GameplayOptionsXml", [] { return UnlessNull(GetGameplayOptionsXml()); }},
    {"PlayerMovementShapeHost", [] { return UnlessNull(GetPlayerMovementShapeHost()); }},
    // Their defaults are the owners: the panels' and windows' game scripts, the records' and
    // collections' scripts, the local player's host, the text links' names and the text host.
    {"AppearanceScripts", [] { return OwnDefaultIsOwner(AppearanceScripts::Get()); }},
    {"AuctionScripts", [] { return OwnDefaultIsOwner(AuctionScripts::Get()); }},
    {"BarterScripts", [] { return OwnDefaultIsOwner(BarterScripts::Get()); }},
    {"CollectionEntryScripts", [] { return OwnDefaultIsOwner(collections::GetCollectionEntryScripts()); }},
    {"ComponentUnitScripts", [] { return OwnDefaultIsOwner(GetComponentUnitScripts()); }},
    {"CountdownListScripts", [] { return OwnDefaultIsOwner(CountdownListScripts::Get()); }},
    {"CurrencyServices", [] { return OwnDefaultIsOwner(CurrencyServices::Get()); }},
    {"DeveloperPanelServices", [] { return OwnDefaultIsOwner(GetDeveloperPanelServices()); }},
    {"EntityListenerHost", [] { return IsBuiltInEntityListenerHost() ? PortState::Real : S; }},
    {"GroupWindowsScripts", [] { return OwnDefaultIsOwner(GroupWindowsScripts::Get()); }},
    {"ItemCollectionScripts", [] { return OwnDefaultIsOwner(collections::GetItemCollectionScripts()); }},
    {"ItemDropScripts", [] { return OwnDefaultIsOwner(ItemDropScripts::Get()); }},
    {"ItemPromptScripts", [] { return OwnDefaultIsOwner(ItemPromptScripts::Get()); }},
    {"MailScripts", [] { return OwnDefaultIsOwner(MailScripts::Get()); }},
    {"MountScripts", [] { return OwnDefaultIsOwner(GetMountScripts()); }},
    {"NpcEntryScripts", [] { return OwnDefaultIsOwner(NpcEntryScripts::Get()); }},
    {"NpcOfferScripts", [] { return OwnDefaultIsOwner(NpcOfferScripts::Get()); }},
    {"NpcWindowScripts", [] { return OwnDefaultIsOwner(NpcWindowScripts::Get()); }},
    {"ObjectDialogScripts", [] { return OwnDefaultIsOwner(ObjectDialogScripts::Get()); }},
    {"OfferListScripts", [] { return OwnDefaultIsOwner(OfferListScripts::Get()); }},
    {"OfferWindowScripts", [] { return OwnDefaultIsOwner(OfferWindowScripts::Get()); }},
    {"PanelActionScripts", [] { return OwnDefaultIsOwner(GetPanelActionScripts()); }},
    {"LocalPlayerBinding::PlayerHost",
     [] { return LocalPlayerBinding::IsBuiltInPlayerHost() ? PortState::Real : S; }},
    {"PlayerRecordData", [] { return OwnDefaultIsOwner(GetPlayerRecordData()); }},
    {"QuantityDialogScripts", [] { return OwnDefaultIsOwner(QuantityDialogScripts::Get()); }},
    {"RecordListScripts", [] { return OwnDefaultIsOwner(recordpanels::GetRecordListScripts()); }},
    {"RelationScripts", [] { return OwnDefaultIsOwner(GetRelationScripts()); }},
    {"ScriptPanelScripts", [] { return OwnDefaultIsOwner(ScriptPanelScripts::Get()); }},
    {"SlotMarkerScripts", [] { return OwnDefaultIsOwner(SlotMarkerScripts::Get()); }},
    {"SocialListScripts", [] { return OwnDefaultIsOwner(SocialListScripts::Get()); }},
    {"StatDisplayScripts", [] { return OwnDefaultIsOwner(GetStatDisplayScripts()); }},
    {"TargetWindowScripts", [] { return OwnDefaultIsOwner(TargetWindowScripts::Get()); }},
    {"TextEntryScripts", [] { return OwnDefaultIsOwner(GetTextEntryScripts()); }},
    {"TextLinkNames", [] { return OwnDefaultIsOwner(GetTextLinkNames()); }},
    {"ThresholdRewardScripts", [] { return OwnDefaultIsOwner(collections::GetThresholdRewardScripts()); }},
    {"TrackingScripts", [] { return OwnDefaultIsOwner(GetTrackingScripts()); }},
    {"TradeScripts", [] { return OwnDefaultIsOwner(TradeScripts::Get()); }},
    {"UITextHost", [] { return OwnDefaultIsOwner(GetUITextHost()); }},
    {"VendorScripts", [] { return OwnDefaultIsOwner(VendorScripts::Get()); }},
    {"gmBarterScripts", [] { return OwnDefaultIsOwner(gmBarterScripts::Get()); }},
    {"TrackedSlotScripts", [] { return recordpanels::IsBuiltInTrackedSlotScripts() ? PortState::Real : S; }},
    {"VendorRowFactory", [] { return vendorrows::IsBuiltInRowFactory() ? PortState::Real : S; }},
    {"UISoundSink", [] { return IsBuiltInUISoundSink() ? PortState::Real : S; }},
    {"ProximityWorld", [] { return IsBuiltInProximityWorld() ? PortState::Real : S; }},
    {"RulesWorld", [] { return IsBuiltInRulesWorld() ? PortState::Real : S; }},
    // The front end's link window and credits, the local player's physics vector.
    {"ExternalLinkPorts", [] { return UnlessNull(PanelManager::GetExternalLinkPorts()); }},
    {"CreditsPorts", [] { return UnlessNull(CreditsScreen::GetProgramPorts()); }},
    {"LocalPlayerPhysics", [] { return UnlessOwnDefault(LocalPlayerPhysics::Get(), S); }},
    // Their built-in defaults are the owners: the game scripts, the entity system's world and the
    // world's player host; anything else installed in their place is a stand-in.
    {"CategoryNameSource", [] { return WhenBuiltIn(IsBuiltInCategoryNameSource()); }},
    {"CharacterRequestPorts", [] { return WhenBuiltIn(CharacterRequestScreen::HasBuiltInPorts()); }},
    {"CompanionWorld", [] { return WhenBuiltIn(CompanionManager::UsesEntityWorld()); }},
    {"gmUILCD_StatusScreen::PlayerHost", [] { return WhenBuiltIn(gmUILCD_StatusScreen::HasBuiltInPlayerHost()); }},
    {"ScoreboardPanel::Scripts", [] { return WhenBuiltIn(ScoreboardPanel::HasBuiltInScripts()); }},
    {"gmItemOfferHandler::Scripts", [] { return WhenBuiltIn(gmItemOfferHandler::HasBuiltInScripts()); }},
    {"gmEntityRequestPanel::Scripts", [] { return WhenBuiltIn(gmEntityRequestPanel::HasBuiltInScripts()); }},
    // The hook tables the game's start-up fills.
    {"GameCameraPlayerHooks",
     [] {
         // A plain table of hooks, not an object with virtual methods, so there is no type to
         // compare and each member is tested.
         const GameCameraPlayerHooks& hooks = GetGameCameraPlayerHooks();
         // All five must be set for Real; four of five give Partly. The method row repeats the
         // same five members with their names, so a hook added to the structure has to be entered
         // in both places.
         return HooksSet({hooks.readMovementBits != nullptr, hooks.readTraveling != nullptr,
                          hooks.storeLockWanted != nullptr, hooks.callHint != nullptr, hooks.readLockTarget != nullptr});
     }},
    {"TargetFilterScripts",
     [] {
         // The three scripts are members that hold functions, in spite of names written like
         // methods.
         const TargetFilterScripts& scripts = GetTargetFilterScripts();
         // Nothing is called here, only compared with null. With AcceptScripted alone set, the
         // count is 1 of 3 and the state Partly.
         return HooksSet({scripts.AcceptScripted != nullptr, scripts.MeetsCheck != nullptr,
                          scripts.CountVerdict != nullptr});
     }},
    {"SmoothedMovementCamera",
     [] {
         // Read through the getter each time, so a camera hook installed after registration is
         // counted by the next probe.
         const SmoothedMovementCamera& camera = GetSmoothedMovementCamera();
         // Two hooks: both give Real, one gives Partly, none gives StandIn. Partly therefore
         // always means exactly one, and the method row tells which.
         return HooksSet({camera.follows != nullptr, camera.heading != nullptr});
     }},
    // The shortcut slots' and bar's services and the target action panel's: their defaults are the
    // game's scripts, except the bar's main-menu test (no main menu panel) and the panel's target
    // test, which the program's world view installs.
    {"ShortcutSlotServices", [] { return HooksState(ShortcutSlotServicesSlots()); }},
    // The entity panels' sub-view operations (the program installs the component views').
    {"EntitySubViewOperations", [] { return HooksState(EntitySubViewSlots()); }},
    {"ShortcutBarServices", [] { return HooksState(ShortcutBarServicesSlots()); }},
    {"TargetActionServices", [] { return HooksState(TargetActionServicesSlots()); }},
    {"PrivateEncounterRules",
     [] {
         // These are the rules' function members; the method row below names the same three.
         const PrivateEncounterRules& rules = GetPrivateEncounterRules();
         // The state says nothing about whether a hook gives a sensible answer, only that
         // something is installed. fixedSize is tested like the other two, although its name could
         // be taken for a plain number.
         return HooksSet({rules.attributeKey != nullptr, rules.sizeDerivedValue != nullptr, rules.fixedSize != nullptr});
     }},
    // The engine's hook tables: the UI state actions' clock, random numbers and sound; the
    // scene's beams; the fork particles' draw; the surfaces of the terrain and the cells; the
    // device's default materials.
    {"StateActionEnvironment",
     [] {
         // The clock, the random source and the sound are separate hooks, so one subsystem can be
         // wired while another is not, which shows as Partly.
         const StateActionEnvironment& actions = GetStateActionEnvironment();
         // Tests the same three members as the method row. Keep both lists alike, since this state
         // is counted here and not worked out from those names.
         return HooksSet({actions.now != nullptr, actions.randomInRange != nullptr, actions.playSound != nullptr});
     }},
    {"SceneBeamHooks",
     [] {
         // One getter for the whole beam table; its members are installed one by one, hence the
         // count below.
         const SceneBeamHooks& beams = GetSceneBeamHooks();
         // Eight hooks are counted, so Partly covers anything from one to seven. The create and
         // destroy hooks for particle effects and for head entities are counted separately, and a
         // table with only half of such a pair reads Partly too.
         return HooksSet({beams.findEntityFrame != nullptr, beams.loadMaterial != nullptr,
                          beams.isMaterialReady != nullptr, beams.drawPart != nullptr,
                          beams.createParticleEffect != nullptr, beams.destroyParticleEffect != nullptr,
                          beams.createHeadEntity != nullptr, beams.destroyHeadEntity != nullptr});
     }},
    {"ForkDrawPorts",
     [] {
         // A const reference, so the probe cannot change the draw hooks that the particles use.
         const ForkDrawPorts& draw = GetForkDrawPorts();
         // Four hooks. Real needs all of them, the wind and camera distance readers included, not
         // just the two that write vertices and find the material.
         return HooksSet({draw.writeVertices != nullptr, draw.lookupMaterial != nullptr,
                          draw.windStrength != nullptr, draw.cameraDistance != nullptr});
     }},
    {"SurfaceLookups",
     [] {
         // The terrain's and the cells' lookups are independent: either may be installed without
         // the other.
         const SurfaceLookups& surfaces = GetSurfaceLookups();
         // The members are tested by a conversion to bool and not against null. The cast is
         // written out because the list holds plain bools, and a callable wrapper such as
         // std::function converts to bool only when asked.
         return HooksSet({static_cast<bool>(surfaces.terrain), static_cast<bool>(surfaces.cell)});
     }},
    {"DefaultMaterialHooks",
     [] {
         // The device's default materials are reached through hooks, so the state depends on which
         // were installed and not on a class.
         const DefaultMaterialHooks& materials = GetDefaultMaterialHooks();
         // Five hooks, among them the two that let go of layers and instances. A table that can
         // make the materials but has no hook to release them reads Partly, not Real.
         return HooksSet({materials.ensureOcclusionDrawInstance != nullptr, materials.selectDefaultLayer != nullptr,
                          materials.applyOcclusionQueryPass != nullptr, materials.forgetDefaultLayers != nullptr,
                          materials.releaseDefaultInstances != nullptr});
     }},
    // The landscape's neighbours: the scene renderer's answers over the database's and device's.
    {"LandscapeServices", [] { return UnlessOwnDefault(GetLandscapeServices(), S); }},
    // The engine's and the shell's neighbours: the data-file cache's, the performance reporter's
    // (made by the program's services when the logon asks for it; the shell's own answer none),
    // the frame-rate meter's pause count and the cell locator.
    {"CLCacheServices", &DataCacheNeighbours},
    {"PerformanceReporterNeighbours",
     [] {
         // Asks only whether the default client services are the program's and does not ask them
         // for the reporter. That keeps the probe free of side effects, because GetReporter makes
         // the reporter on first use. It also means the port reads Real before any reporter
         // exists.
         return dynamic_cast<ProgramClientServices*>(&GetDefaultClientServices()) != nullptr ? PortState::Real : S;
     }},
    {"FrameRateMeterPort", [] { return UnlessNull(GetDeviceNeighbours().frameRateMeter); }},
    // The display device's other neighbours: the input manager, the UI's input hook, the data's
    // current language, the world's screenshot render and the render device's maker.
    {"InputManagerPort", [] { return UnlessNull(GetDeviceNeighbours().inputManager); }},
    {"UIInputHookPort", [] { return UnlessNull(GetDeviceNeighbours().uiInputHook); }},
    {"LanguagePort", [] { return UnlessNull(GetDeviceNeighbours().language); }},
    {"WorldScreenshotPort", [] { return UnlessNull(GetDeviceNeighbours().world); }},
    {"RenderDeviceFactory",
     [] { return GetDeviceNeighbours().createRenderDevice != nullptr ? PortState::Real : S; }},
    // The game application's key map input: the program's input manager.
    {"KeyMapInput",
     [] {
         // Two null cases in one: no application object, or one that is not a gmClient.
         // dynamic_cast of a null pointer gives null, so Client::Get needs no test of its own.
         auto* client = dynamic_cast<gmClient*>(Client::Get());
         // The key map input is asked for only when the cast succeeded. No game client and a game
         // client without key map input both reach UnlessNull as null and read StandIn.
         return UnlessNull(client != nullptr ? client->GetKeyMapInput() : nullptr);
     }},
    {"CellLocator", &CellLocatorRegistered},
    // The logon's neighbours: the application object's bridge, which forwards the network, the
    // reporter, the server id and the download flushes to the client's services.
    {"LogonNeighbours",
     [] {
         // The logon's bridge belongs to the application object, so that object is the first thing
         // to look for.
         Client* client = Client::Get();
         // Two answers share this return. Without a client the state is StandIn; with a client
         // that has no logon bridge it is Real. Past this point there is a client, and it has the
         // bridge, so the next line can use both.
         if (client == nullptr || !client->HasLogonBridge()) return client == nullptr ? S : PortState::Real;
         // The bridge is only as good as the services behind it. With the program's services,
         // derived classes included, it is Real; with others it is Partly, because the method row
         // then lists eleven of its twenty-four methods as unanswered.
         return dynamic_cast<ProgramClientServices*>(&client->Services()) != nullptr ? PortState::Real : P;
     }},
    // Shell and engine UI.
    {"UIFrameworkServices", [] { return UnlessOwnDefault(GetUIFrameworkServices(), S); }},
    {"UIInputServices", [] {
         // The UI's element manager may not have been made yet; the probe treats that as nothing
         // installed.
         const UIElementManager* manager = GetUIElementManager();
         // Null covers both cases: no manager, and a manager that has no input services. The state
         // does not tell them apart.
         return UnlessNull(manager != nullptr ? manager->GetInputServices() : nullptr);
     }},
    {"UISkinHooks", [] {
         // The skins hang on the same manager as the input services, and are looked up separately
         // because a manager may have one without the other.
         const UIElementManager* manager = GetUIElementManager();
         // GetSkinHooks gives a pointer, so the null test is enough for the state; which class is
         // installed matters only to the method row.
         return UnlessNull(manager != nullptr ? manager->GetSkinHooks() : nullptr);
     }},
    {"UIWindowing", [] {
         // Fetched here again, since each probe runs on its own and cannot rely on what another
         // one found.
         const UIElementManager* manager = GetUIElementManager();
         // GetWindowing gives a reference and not a pointer, so the manager must be tested before
         // the call. Without a manager the answer is StandIn, the same as for a manager that still
         // has the interface's own windowing object.
         return manager != nullptr ? UnlessOwnDefault(manager->GetWindowing(), S) : S;
     }},
    // Their defaults are the owners: the fellowship list's, the item and other shortcut views',
    // the item containers', the located entries' and their map places', and the record
    // catalogue's bodies reach the game scripts, the player's entity and the UI's layouts.
    {"FellowshipServices", [] { return OwnDefaultIsOwner(GetFellowshipServices()); }},
    {"ItemShortcutServices", [] { return OwnDefaultIsOwner(GetItemShortcutServices()); }},
    {"ShortcutViewServices", [] { return OwnDefaultIsOwner(GetShortcutViewServices()); }},
    {"ItemContainerServices", [] { return OwnDefaultIsOwner(GetItemContainerServices()); }},
    {"LocatedEntryServices", [] { return OwnDefaultIsOwner(GetLocatedEntryServices()); }},
    {"MapLocationLookup", [] { return OwnDefaultIsOwner(GetMapLocationLookup()); }},
    {"RecordCatalogueViewServices", [] { return OwnDefaultIsOwner(GetRecordCatalogueViewServices()); }},
    // What the record logs, the bank repositories and the group flag panels use when given no
    // services of their own: the program's, one for the process.
    {"RecordLogServices",
     [] {
         // auto with a reference keeps the interface type without naming it, and typeid still sees
         // the dynamic class of the object behind it.
         const auto& installed = GetProgramRecordLogServices();
         // WhenBuiltIn is fed a type comparison in place of a flag: ScriptRecordLogServices is the
         // program's choice, and any other class reads StandIn.
         return WhenBuiltIn(typeid(installed) == typeid(ScriptRecordLogServices));
     }},
    {"BankRepositoryServices",
     [] {
         // The services that serve the whole process, not those that a single repository may have
         // been given.
         const auto& installed = GetProgramBankRepositoryServices();
         // Exact class again: a class derived from ProgramBankRepositoryServices would read
         // StandIn.
         return WhenBuiltIn(typeid(installed) == typeid(ProgramBankRepositoryServices));
     }},
    {"GroupFlagsServices", [] { return WhenBuiltIn(IsScriptGroupFlagsServices(GetProgramGroupFlagsServices())); }},
};

// A port's methods where the owner is one object (a default behind a getter) rather than a class:
// with the owner, the methods it leaves to stand-in bodies; none with anything else.
PortMethods MethodsWhen(bool owner, std::uint32_t total, std::initializer_list<const char*> gaps)
{
    // The total is set whether or not the owner is there, so the count of methods stays the same
    // in every case and only the list changes.
    PortMethods methods{total, {}};
    // The gaps are copied only when the condition holds. MethodsWhen(true, 3, {"TestStat",
    // "StatPercentage"}) gives two unanswered out of three; with false it gives none out of three.
    // The total is taken as passed and is not checked against the list.
    if (owner) methods.standIn.assign(gaps.begin(), gaps.end());
    return methods;
}

// One row of the method table, the partner of ProgramPort. Its probe gives a total and the names
// of the unanswered methods, where the other gives a single state.
struct ProgramPortMethods {
    // Has to be spelled as in the state table, since the name is what ties a port's two rows
    // together.
    const char* name;
    // Like the state probe it takes no arguments and looks at the installed object when it is
    // called.
    PortMethodsProbe probe;
};

// A port with no default: every method is a stand-in until its owner is installed.
PortMethods MethodsUnlessInstalled(const void* installed, std::initializer_list<const char*> methods)
{
    // The total is the length of the list, so the list must name every method of the port, not
    // just the important ones. PendingSelectionSource names four: null gives four of four
    // unanswered, and any object gives none of four.
    return MethodsWhen(installed == nullptr, static_cast<std::uint32_t>(methods.size()), methods);
}

// A port whose built-in default is its owner, every method of which reaches the game: any other
// object in its place (the port's row reads it as a stand-in) answers every method from its own.
PortMethods AllUnless(bool builtIn, std::initializer_list<const char*> methods)
{
    // The condition is turned round before it is passed on: the names are listed when the built-in
    // owner is not there. As in the function above, the list's length is the total, so a method
    // added to the port but not to the row is neither counted nor reported.
    return MethodsWhen(!builtIn, static_cast<std::uint32_t>(methods.size()), methods);
}

} // namespace

// Stands outside the unnamed namespace, so code elsewhere in the program can link to it. It turns
// a list of method names into a result for the client services, whose total comes from one shared
// count and not from the list, because the list holds only the gaps.
PortMethods ClientServicesMethodsAtStandIn(std::vector<const char*> left)
{
    // ClientServicesMethodCount is the full number of methods. With a list of five names the
    // result reads five unanswered out of that number.
    PortMethods methods{ClientServicesMethodCount(), {}};
    // The characters are not owned by the vector that was passed in, only pointers to them, so the
    // vector may go when the function returns.
    methods.standIn.assign(left.begin(), left.end());
    return methods;
}

// Chooses the list of unanswered methods by the exact class of the installed services. The state
// row is looser: it takes classes derived from ProgramClientServices as well. Those fall through
// to the last return here and report no gaps.
PortMethods ProgramClientServicesMethods(ClientServices& installed)
{
    // type_info objects live until the program ends, so holding a reference for both comparisons
    // is fine.
    const std::type_info& type = typeid(installed);
    // The class is given as a template argument, so the list follows the class itself; the
    // installed object is not asked.
    if (type == typeid(ProgramClientServices))
        return ClientServicesMethodsAtStandIn(ClientServicesMethodsLeftBy<ProgramClientServices>());
    // The shell's own services, with nothing of the program on top. The exact match matters,
    // because ProgramClientServices is also a ClientServices and would pass a dynamic_cast.
    if (type == typeid(ClientServices))
        return ClientServicesMethodsAtStandIn(ClientServicesMethodsLeftBy<ClientServices>());
    // Another class (a test's) answers every method from its own.
    return PortMethods{ClientServicesMethodCount(), {}};
}

namespace {

// The method rows, filed after the states. Rows built by AllUnless and MethodsUnlessInstalled take
// their total from the length of their list, so a name left out lowers the total without a word.
// Rows built by MethodsWhen carry the total as a number that has to be changed by hand. The other
// rows list their methods one by one, each marked with who answers it.
const ProgramPortMethods kProgramPortMethods[] = {
    // The panel's own bodies are its owner: they reach the player, the game data and the sets'
    // script calls. The set limit, lock and every-set tests and the slot item calls answer from
    // their inline stand-ins: no script call of the sets' package is named for them.
    {"AppearancePanelServices",
     [] {
         return MethodsByInstalled(WhichIsInstalled<AppearancePanelServices>(GetAppearancePanelServices()),
                                   {
                                       QORIN_PORT_DEFAULT_ANSWERS(ButtonsEnabled),
                                       QORIN_PORT_DEFAULT_ANSWERS(ButtonCount),
                                       QORIN_PORT_DEFAULT_ANSWERS(DropItem),
                                       QORIN_PORT_DEFAULT_ANSWERS(OpenPlayerPanel),
                                       QORIN_PORT_DEFAULT_ANSWERS(SlotWord),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetSetCount),
                                       QORIN_PORT_STAND_IN(MayUseEverySet),
                                       QORIN_PORT_STAND_IN(SetLimit),
                                       QORIN_PORT_DEFAULT_ANSWERS(CurrentSet),
                                       QORIN_PORT_DEFAULT_ANSWERS(MakeCurrent),
                                       QORIN_PORT_DEFAULT_ANSWERS(SetItemList),
                                       QORIN_PORT_STAND_IN(IsLocked),
                                       QORIN_PORT_STAND_IN(PlayerItemInSlot),
                                       QORIN_PORT_STAND_IN(SetItem),
                                       QORIN_PORT_STAND_IN(SetValue),
                                       QORIN_PORT_STAND_IN(ClearSlot),
                                       QORIN_PORT_STAND_IN(PutItem),
                                       QORIN_PORT_DEFAULT_ANSWERS(SlotBitOfObject),
                                       QORIN_PORT_DEFAULT_ANSWERS(RunMessage),
                                       QORIN_PORT_DEFAULT_ANSWERS(ViewOf),
                                   });
     }},
    {"BadgeGroupServices",
     [] {
         using Owner = ModelPreviewBadgeServices;
         using Port = BadgeGroupServices;
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetBadgeGroupServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, CheckEntry),
                                       QORIN_PORT_METHOD(Owner, Port, ApplyEntry),
                                       QORIN_PORT_METHOD(Owner, Port, FillPartner),
                                       QORIN_PORT_METHOD(Owner, Port, FocusAndActivate),
                                       QORIN_PORT_METHOD(Owner, Port, ValueForEntry),
                                       QORIN_PORT_METHOD(Owner, Port, ApplyEntryValue),
                                   });
     }},
    {"EntityActionPanelServices",
     [] {
         using Port = EntityActionPanelServices;
         // Port serves as its own owner. One of the two methods, IsExcluded, has no answer behind
         // it, which matches the state row's P for the default object.
         return MethodsByInstalled(WhichIsInstalled<Port>(GetEntityActionPanelServices()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, NameState),
                                       QORIN_PORT_STAND_IN(IsExcluded),
                                   });
     }},
    {"EntityQueueServices",
     [] {
         using Port = EntityQueueServices;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetEntityQueueServices()),
                                   {
                                       QORIN_PORT_STAND_IN(DescribeHead),
                                       QORIN_PORT_STAND_IN(HandOn),
                                       QORIN_PORT_DEFAULT_BODY(Port, FillList),
                                   });
     }},
    {"ExaminationValueSource", [] { return MethodsUnlessInstalled(GetExaminationValueSource(), {"GetExaminationValue"}); }},
    {"GameStateService",
     [] {
         // Six methods and no default object: before installation all six are unanswered, and
         // afterwards the row trusts the installed object for all of them without looking at its
         // class.
         return MethodsUnlessInstalled(GetGameStateService(),
                                       {"HasEntityTracker", "TrackerRefresh", "TrackerAdd", "TrackerRemove",
                                        "KeyedTableHasKey", "KeyedTableNotify"});
     }},
    {"GameUiService",
     [] {
         // The service is read once and then sorted into three cases below: the mode word's
         // service, null, and anything else.
         GameUiService* service = GetGameUiService();
         // The mode word's service answers the mode word, the object and local player checks and
         // the status code.
         if (dynamic_cast<GameUiModeWordService*>(service) != nullptr)
             return MethodsWhen(true, 12,
                                {"FloatFlagsOp", "IntScaleOp", "MakeHandleOp", "LocalPlayerOp", "RootForward", "RegistryLookup"});
         // Reached with null, since a cast of null fails the test above, and with any fuller
         // service. Null lists all twelve methods; another service lists none. The mode word's
         // service has already returned with six of the twelve, so it cannot be mistaken for a
         // complete one.
         return MethodsUnlessInstalled(
             service, {"GetObjectStatusCode", "FloatFlagsOp", "IntScaleOp", "MakeHandleOp", "LocalPlayerCheck",
                       "LocalPlayerOp", "ObjectCheck", "ReportedModeWord", "ModeWord", "SetModeWord", "RootForward",
                       "RegistryLookup"});
     }},
    {"KeyedPropertyStore", [] { return MethodsUnlessInstalled(KeyedPropertyStore::GetCurrent(), {"InsertOrMerge"}); }},
    // The program's client state answers all but the active flag, which nothing in the client sets.
    {"LocalPlayerFacts",
     [] {
         using Owner = ProgramClientState;
         using Port = LocalPlayerFacts;
         // Held as a pointer because the next statement has to tell nothing installed from an
         // object of the wrong class.
         const LocalPlayerFacts* facts = GetLocalPlayerFacts();
         return MethodsByInstalled(facts != nullptr ? WhichIsInstalled<Owner>(*facts) : PortInstalled::Missing,
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, GetAccountFlags469),
                                       QORIN_PORT_METHOD(Owner, Port, HasClientState),
                                       QORIN_PORT_STAND_IN(IsClientStateActive),
                                       QORIN_PORT_METHOD(Owner, Port, GetClientStateProperties),
                                   });
     }},
    {"OwnedObjectAnswerNotice", [] { return AllUnless(IsBuiltInOwnedObjectAnswerNotice(), {"Send"}); }},
    {"PanelManagerCommands",
     [] {
         using Port = PanelManagerCommands;
         return MethodsByInstalled(WhichIsInstalled<Port>(PanelManagerCommands::Get()),
                                   {
                                       QORIN_PORT_STAND_IN(ToggleBagByCommand),
                                       QORIN_PORT_STAND_IN(GetCurrentObjectId),
                                       QORIN_PORT_STAND_IN(PlayerSessionTest),
                                   });
     }},
    {"PendingSelectionSource",
     [] {
         // Four methods with no default behind them. SelectionPosition and SelectionWord belong to
         // the pending selection as much as Active does, so they are counted even when nothing is
         // pending.
         return MethodsUnlessInstalled(GetPendingSelectionSource(),
                                       {"Active", "Callback", "SelectionPosition", "SelectionWord"});
     }},
    {"PlacementAdjustServices",
     [] {
         using Port = PlacementAdjustServices;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetPlacementAdjustServices()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, OpenPlacement),
                                       QORIN_PORT_DEFAULT_BODY(Port, ClosePlacement),
                                       QORIN_PORT_DEFAULT_BODY(Port, RequestItem),
                                       QORIN_PORT_DEFAULT_BODY(Port, ClearItem),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetPlacedObject),
                                       QORIN_PORT_DEFAULT_BODY(Port, AllowsOffsets),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRotationMode),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRotationRange),
                                       QORIN_PORT_DEFAULT_BODY(Port, MappedImage),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendRotation),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendOffset),
                                       QORIN_PORT_DEFAULT_BODY(Port, Confirm),
                                       QORIN_PORT_DEFAULT_BODY(Port, Exists),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetFloat),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetVector),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetBits),
                                       QORIN_PORT_STAND_IN(SetMarked),
                                       QORIN_PORT_DEFAULT_BODY(Port, MoveInFrame),
                                       QORIN_PORT_DEFAULT_BODY(Port, Turn),
                                   });
     }},
    {"QuestDialogScripts", [] {
         using Port = QuestDialogScripts;
         // Of the twenty-four methods RecordTest alone has no real body. The state row's P for
         // this class rests on that single line, so the two have to be changed together.
         return MethodsByInstalled(WhichIsInstalled<Port>(QuestDialogScripts::Get()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, SharedOffer),
                                       QORIN_PORT_DEFAULT_BODY(Port, ObjectOffer),
                                       QORIN_PORT_DEFAULT_BODY(Port, AnswerShared),
                                       QORIN_PORT_DEFAULT_BODY(Port, PageText),
                                       QORIN_PORT_DEFAULT_BODY(Port, OfferAccepted),
                                       QORIN_PORT_DEFAULT_BODY(Port, OfferChosen),
                                       QORIN_PORT_DEFAULT_BODY(Port, PageShown),
                                       QORIN_PORT_DEFAULT_BODY(Port, Answer),
                                       QORIN_PORT_DEFAULT_BODY(Port, Shareable),
                                       QORIN_PORT_DEFAULT_BODY(Port, ShareAllowed),
                                       QORIN_PORT_DEFAULT_BODY(Port, NeedsRequirements),
                                       QORIN_PORT_DEFAULT_BODY(Port, AcceptTooltip),
                                       QORIN_PORT_DEFAULT_BODY(Port, KeepsRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, DropRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, ShareText),
                                       QORIN_PORT_DEFAULT_BODY(Port, ClosesOnChange),
                                       QORIN_PORT_DEFAULT_BODY(Port, LevelState),
                                       QORIN_PORT_STAND_IN(RecordTest),
                                       QORIN_PORT_DEFAULT_BODY(Port, LoadQuest),
                                       QORIN_PORT_DEFAULT_BODY(Port, PlayerInt),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeReward),
                                       QORIN_PORT_DEFAULT_BODY(Port, ChoiceMissing),
                                       QORIN_PORT_DEFAULT_BODY(Port, ShowDialog),
                                       QORIN_PORT_DEFAULT_BODY(Port, CloseDialogsWith),
                                   });
     }},
    {"RankTreeServices",
     [] {
         using Port = RankTreeServices;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetRankTreeServices()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, TreeNodes),
                                       QORIN_PORT_STAND_IN(PointCap),
                                       QORIN_PORT_STAND_IN(ShowsRequirements),
                                   });
     }},
    {"RecordPanelServices",
     [] {
         using Port = RecordPanelServices;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetRecordPanelServices()),
                                   {
                                       QORIN_PORT_STAND_IN(FindLevelRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, PromptLengthLimit),
                                       QORIN_PORT_DEFAULT_BODY(Port, RunPromptChoice),
                                       QORIN_PORT_DEFAULT_BODY(Port, SubmitPromptText),
                                       QORIN_PORT_DEFAULT_BODY(Port, ReachedTier),
                                       QORIN_PORT_DEFAULT_BODY(Port, HighestTier),
                                       QORIN_PORT_STAND_IN(TierName),
                                       QORIN_PORT_DEFAULT_BODY(Port, ProgressThreshold),
                                       QORIN_PORT_DEFAULT_BODY(Port, ProgressRecords),
                                       QORIN_PORT_DEFAULT_BODY(Port, AcceptsProgressRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, LastProgressStep),
                                       QORIN_PORT_DEFAULT_BODY(Port, ProgressRecordAt),
                                       QORIN_PORT_DEFAULT_BODY(Port, ProgressStepName),
                                       QORIN_PORT_DEFAULT_BODY(Port, DragWidthScale),
                                       QORIN_PORT_DEFAULT_BODY(Port, EnumeratedInfo),
                                       QORIN_PORT_DEFAULT_BODY(Port, PressTargetInfo),
                                       QORIN_PORT_DEFAULT_BODY(Port, CurrentTargetId),
                                       QORIN_PORT_DEFAULT_BODY(Port, SelectionEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeLayoutElement),
                                       QORIN_PORT_STAND_IN(CategoryRecords),
                                       QORIN_PORT_DEFAULT_BODY(Port, AddTemplateItem),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeMappedElement),
                                   });
     }},
    {"RecordScriptServices",
     [] {
         using Port = RecordScriptServices;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetRecordScriptServices()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, LoadRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, Description),
                                       QORIN_PORT_DEFAULT_BODY(Port, DescriptionTooltip),
                                       QORIN_PORT_DEFAULT_BODY(Port, Steps),
                                       QORIN_PORT_DEFAULT_BODY(Port, State),
                                       QORIN_PORT_DEFAULT_BODY(Port, Rewards),
                                       QORIN_PORT_DEFAULT_BODY(Port, FirstAlternativeApplies),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeAlternativeEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeFurtherEntry),
                                       QORIN_PORT_STAND_IN(WatchedPropertyFor),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeLayoutEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, Progress),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActionFlags),
                                       QORIN_PORT_DEFAULT_BODY(Port, PressAction),
                                       QORIN_PORT_DEFAULT_BODY(Port, DetailRows),
                                       QORIN_PORT_DEFAULT_BODY(Port, RankedValueCounts),
                                       QORIN_PORT_DEFAULT_BODY(Port, NamedValueName),
                                       QORIN_PORT_DEFAULT_BODY(Port, TextValue),
                                       QORIN_PORT_DEFAULT_BODY(Port, DetailsPicture),
                                       QORIN_PORT_STAND_IN(EntryState),
                                       QORIN_PORT_DEFAULT_BODY(Port, AddStepRow),
                                   });
     }},
    // The script services' highlight and record-removed notices are do-nothing bodies of their own.
    {"RecordTrackerServices",
     [] {
         using Owner = ScriptRecordTrackerServices;
         using Port = RecordTrackerServices;
         // SendHighlight and SendRecordRemoved are marked by hand. The owner has bodies of its own
         // for them, so the fact that it declares them would not show that they do nothing. These
         // two lines are also why the state row gives the script class Partly. When either notice
         // is sent for real, its line should name the owner like the others.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetRecordTrackerServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, HasLocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, FocusedRecord),
                                       QORIN_PORT_METHOD(Owner, Port, ListedRecords),
                                       QORIN_PORT_METHOD(Owner, Port, RecordKind),
                                       QORIN_PORT_METHOD(Owner, Port, IsSpecialRecord),
                                       QORIN_PORT_METHOD(Owner, Port, IsFlaggedRecord),
                                       QORIN_PORT_METHOD(Owner, Port, BlockedRecord),
                                       QORIN_PORT_METHOD(Owner, Port, RemainingTime),
                                       QORIN_PORT_METHOD(Owner, Port, StateIconVisible),
                                       QORIN_PORT_METHOD(Owner, Port, ActionVisible),
                                       QORIN_PORT_METHOD(Owner, Port, ObjectivesAllowed),
                                       QORIN_PORT_METHOD(Owner, Port, Progress),
                                       QORIN_PORT_METHOD(Owner, Port, MarkingMode),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerAlignmentCode),
                                       QORIN_PORT_METHOD(Owner, Port, ShareBlocked),
                                       QORIN_PORT_METHOD(Owner, Port, RunRecordScript),
                                       QORIN_PORT_STAND_IN(SendHighlight),
                                       QORIN_PORT_STAND_IN(SendRecordRemoved),
                                       QORIN_PORT_METHOD(Owner, Port, SendMenuNotice),
                                       QORIN_PORT_METHOD(Owner, Port, CreateRow),
                                       QORIN_PORT_METHOD(Owner, Port, RecordName),
                                       QORIN_PORT_METHOD(Owner, Port, RecordLevel),
                                       QORIN_PORT_METHOD(Owner, Port, Description),
                                       QORIN_PORT_METHOD(Owner, Port, TitleState),
                                       QORIN_PORT_METHOD(Owner, Port, DisabledReason),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerBool),
                                       QORIN_PORT_METHOD(Owner, Port, WorldPropertyHandle),
                                       QORIN_PORT_METHOD(Owner, Port, InitialActionFlag),
                                       QORIN_PORT_METHOD(Owner, Port, WatchWorldProperty),
                                       QORIN_PORT_METHOD(Owner, Port, RecordShortcut),
                                       QORIN_PORT_METHOD(Owner, Port, CreateShortcutElement),
                                       QORIN_PORT_METHOD(Owner, Port, UseShortcut),
                                       QORIN_PORT_METHOD(Owner, Port, Objectives),
                                       QORIN_PORT_METHOD(Owner, Port, ShowObjective),
                                       QORIN_PORT_METHOD(Owner, Port, ShowsProgress),
                                       QORIN_PORT_METHOD(Owner, Port, ProgressFraction),
                                       QORIN_PORT_METHOD(Owner, Port, ProgressTexts),
                                       QORIN_PORT_METHOD(Owner, Port, ShowMenu),
                                       QORIN_PORT_METHOD(Owner, Port, SendActionNotice),
                                       QORIN_PORT_METHOD(Owner, Port, SelectRecord),
                                       QORIN_PORT_METHOD(Owner, Port, OpenRecordView),
                                   });
     }},
    {"RestrictedPanelList",
     [] { return MethodsUnlessInstalled(GetRestrictedPanelList(), {"RestrictsAll", "Holds"}); }},
    {"ScriptEntrySource", [] { return MethodsUnlessInstalled(GetScriptEntrySource(), {"FindScriptEntries"}); }},
    {"SearchFieldServices",
     [] {
         using Port = SearchFieldServices;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetSearchFieldServices()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, BroadcastText),
                                       QORIN_PORT_STAND_IN(ToggleSharedPanel),
                                       QORIN_PORT_STAND_IN(OpenSharedPanelHelp),
                                       QORIN_PORT_DEFAULT_BODY(Port, OpenHelpDialog),
                                   });
     }},
    {"ShortcutViewListServices",
     [] {
         using Port = ShortcutViewListServices;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetShortcutViewListServices()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeShortcut),
                                       QORIN_PORT_DEFAULT_BODY(Port, UseShortcut),
                                       QORIN_PORT_DEFAULT_BODY(Port, RecordProperties),
                                       QORIN_PORT_DEFAULT_BODY(Port, GroupMembers),
                                       QORIN_PORT_DEFAULT_BODY(Port, GroupCurrentMember),
                                       QORIN_PORT_DEFAULT_BODY(Port, RecordUsable),
                                       QORIN_PORT_DEFAULT_BODY(Port, ReadChangeNotice),
                                   });
     }},
    {"SkillSlotScripts", [] {
         using Port = SkillSlotScripts;
         return MethodsByInstalled(WhichIsInstalled<Port>(SkillSlotScripts::Get()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, LoadInfo),
                                       QORIN_PORT_DEFAULT_BODY(Port, State),
                                       QORIN_PORT_DEFAULT_BODY(Port, Cooldown),
                                       QORIN_PORT_DEFAULT_BODY(Port, GroupCooldown),
                                       QORIN_PORT_DEFAULT_BODY(Port, Induction),
                                       QORIN_PORT_DEFAULT_BODY(Port, CanUse),
                                       QORIN_PORT_DEFAULT_BODY(Port, Range),
                                       QORIN_PORT_DEFAULT_BODY(Port, Use),
                                       QORIN_PORT_DEFAULT_BODY(Port, ToggleOff),
                                       QORIN_PORT_STAND_IN(SkillBarSwitch),
                                       QORIN_PORT_DEFAULT_BODY(Port, Now),
                                       QORIN_PORT_DEFAULT_BODY(Port, MayOperate),
                                       QORIN_PORT_DEFAULT_BODY(Port, PanelClosed),
                                   });
     }},
    {"StatCategorySource", [] { return MethodsUnlessInstalled(GetStatCategorySource(), {"GetProperties"}); }},
    {"StoreScripts", [] {
         using Port = StoreScripts;
         return MethodsByInstalled(WhichIsInstalled<Port>(StoreScripts::Get()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, GoodsList),
                                       QORIN_PORT_DEFAULT_BODY(Port, GoodsRow),
                                       QORIN_PORT_DEFAULT_BODY(Port, ItemCategory),
                                       QORIN_PORT_DEFAULT_BODY(Port, CategoryText),
                                       QORIN_PORT_DEFAULT_BODY(Port, Cost),
                                       QORIN_PORT_DEFAULT_BODY(Port, Limits),
                                       QORIN_PORT_DEFAULT_BODY(Port, Buy),
                                       QORIN_PORT_DEFAULT_BODY(Port, BuyToLimit),
                                       QORIN_PORT_DEFAULT_BODY(Port, ReasonText),
                                       QORIN_PORT_DEFAULT_BODY(Port, Wallet),
                                       QORIN_PORT_DEFAULT_BODY(Port, OwnItems),
                                       QORIN_PORT_DEFAULT_BODY(Port, OwnItemValue),
                                       QORIN_PORT_DEFAULT_BODY(Port, NpcTakes),
                                       QORIN_PORT_DEFAULT_BODY(Port, HandIn),
                                       QORIN_PORT_STAND_IN(ItemGrade),
                                       QORIN_PORT_STAND_IN(IsExcluded),
                                       QORIN_PORT_DEFAULT_BODY(Port, TakeBack),
                                       QORIN_PORT_DEFAULT_BODY(Port, ContainerItems),
                                       QORIN_PORT_DEFAULT_BODY(Port, ContainerEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, ContainerAccepts),
                                       QORIN_PORT_DEFAULT_BODY(Port, TakeFromContainer),
                                       QORIN_PORT_DEFAULT_BODY(Port, TakeAllFromContainer),
                                       QORIN_PORT_DEFAULT_BODY(Port, ReportTooLarge),
                                       QORIN_PORT_DEFAULT_BODY(Port, RequestPlayerBool),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeRow),
                                   });
     }},
    {"TimedOfferScripts", [] {
         using Port = TimedOfferScripts;
         // Eight methods, each with a real default body, in line with the state row where the
         // default is the owner.
         return MethodsByInstalled(WhichIsInstalled<Port>(GetTimedOfferScripts()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClaimCount),
                                       QORIN_PORT_DEFAULT_BODY(Port, CheckOffer),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClaimAmount),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetTimeStep),
                                       QORIN_PORT_DEFAULT_BODY(Port, IsFeatureOn),
                                       QORIN_PORT_DEFAULT_BODY(Port, RefreshOffer),
                                       QORIN_PORT_DEFAULT_BODY(Port, Purchase),
                                       QORIN_PORT_DEFAULT_BODY(Port, RequestOfferRefresh),
                                   });
     }},
    // The map's own bodies reach the player, the scripts, the game data, the sounds, the context menu
    // and the process's quest-point registry; the program's add the notes and quest points, the quest
    // overlay and lists.
    {"WorldMapServices",
     [] {
         using Owner = ProgramWorldMapServices;
         using Port = WorldMapServices;
         // Two classes share the work. Eighteen of the thirty-one lines name the program's class;
         // the other thirteen are marked as answered by the map's own bodies, so the program's
         // class need not override them. When such an override is added, the method's line should
         // change to name the owner.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetWorldMapServices()),
                                   {
                                       QORIN_PORT_DEFAULT_ANSWERS(PlayerInstanceMap),
                                       QORIN_PORT_DEFAULT_ANSWERS(AreaOfPosition),
                                       QORIN_PORT_DEFAULT_ANSWERS(PlayerPosition),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerHeading),
                                       QORIN_PORT_METHOD(Owner, Port, NotesForMap),
                                       QORIN_PORT_METHOD(Owner, Port, HasNoteManager),
                                       QORIN_PORT_METHOD(Owner, Port, OutsidePosition),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerPositionOnMap),
                                       QORIN_PORT_METHOD(Owner, Port, QuestOverlayAllowed),
                                       QORIN_PORT_METHOD(Owner, Port, QuestOverlayOn),
                                       QORIN_PORT_METHOD(Owner, Port, TrackedQuests),
                                       QORIN_PORT_METHOD(Owner, Port, TrackedObjectQuests),
                                       QORIN_PORT_DEFAULT_ANSWERS(TrackedObjectShowsQuests),
                                       QORIN_PORT_DEFAULT_ANSWERS(QuestLandblocks),
                                       QORIN_PORT_METHOD(Owner, Port, QuestName),
                                       QORIN_PORT_DEFAULT_ANSWERS(ReportQuestArea),
                                       QORIN_PORT_DEFAULT_ANSWERS(SwitchAllowed),
                                       QORIN_PORT_DEFAULT_ANSWERS(PlaySound),
                                       QORIN_PORT_DEFAULT_ANSWERS(ShowMapMenu),
                                       QORIN_PORT_METHOD(Owner, Port, CategoryName),
                                       QORIN_PORT_METHOD(Owner, Port, CategoryIcon),
                                       QORIN_PORT_DEFAULT_ANSWERS(ObjectOfPosition),
                                       QORIN_PORT_DEFAULT_ANSWERS(ObjectPosition),
                                       QORIN_PORT_METHOD(Owner, Port, PointsInRange),
                                       QORIN_PORT_METHOD(Owner, Port, PointsOfInstance),
                                       QORIN_PORT_METHOD(Owner, Port, QuestPointOfNote),
                                       QORIN_PORT_METHOD(Owner, Port, FlagRemovedQuestPoints),
                                       QORIN_PORT_METHOD(Owner, Port, PlaceOnMap),
                                       QORIN_PORT_METHOD(Owner, Port, ConfigureMarker),
                                       QORIN_PORT_DEFAULT_ANSWERS(ReferenceText),
                                       QORIN_PORT_DEFAULT_ANSWERS(QuestPoints),
                                   });
     }},
    {"AlertServices",
     [] {
         using Owner = ProgramAlertServices;
         using Port = AlertServices;
         // Every line names the program's class: no body of the interface is marked as a real
         // answer. With the plain interface object installed the port is therefore worth S in the
         // state row and not P.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetAlertServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, LocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptDismiss),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptCounted),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptMayShow),
                                       QORIN_PORT_METHOD(Owner, Port, Script),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptText),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptAmountText),
                                       QORIN_PORT_METHOD(Owner, Port, RecordText),
                                       QORIN_PORT_METHOD(Owner, Port, EntityText),
                                       QORIN_PORT_METHOD(Owner, Port, FireNotice),
                                       QORIN_PORT_METHOD(Owner, Port, FireNoticeWithCollection),
                                       QORIN_PORT_METHOD(Owner, Port, SocialWindowActive),
                                       QORIN_PORT_METHOD(Owner, Port, WindowHidden),
                                       QORIN_PORT_METHOD(Owner, Port, RequestAll),
                                       QORIN_PORT_METHOD(Owner, Port, GameTime),
                                       QORIN_PORT_METHOD(Owner, Port, FormatDuration),
                                       QORIN_PORT_METHOD(Owner, Port, StoreAvailable),
                                       QORIN_PORT_METHOD(Owner, Port, ShowDialog),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptInt),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptFloat),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptPropertyID),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerInt),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerEnum),
                                       QORIN_PORT_METHOD(Owner, Port, SetDescendantText),
                                       QORIN_PORT_METHOD(Owner, Port, DescendantEnum),
                                       QORIN_PORT_METHOD(Owner, Port, SetPointerTracking),
                                       QORIN_PORT_METHOD(Owner, Port, StateTexts),
                                       QORIN_PORT_METHOD(Owner, Port, ActionBoundToKind4),
                                       QORIN_PORT_METHOD(Owner, Port, PostInputEvent),
                                       QORIN_PORT_METHOD(Owner, Port, CreateButtonElement),
                                       QORIN_PORT_METHOD(Owner, Port, DestroyButtonElement),
                                       QORIN_PORT_METHOD(Owner, Port, AlertIdText),
                                       QORIN_PORT_METHOD(Owner, Port, SetLabel),
                                       QORIN_PORT_METHOD(Owner, Port, SetVisualState),
                                       QORIN_PORT_METHOD(Owner, Port, AddIcon),
                                       QORIN_PORT_METHOD(Owner, Port, Flash),
                                       QORIN_PORT_METHOD(Owner, Port, InsertButton),
                                       QORIN_PORT_METHOD(Owner, Port, RemoveButton),
                                   });
     }},
    // The landscape's own bodies load from the database and the material device and read the device's
    // caps and the render options; the light maps are baked at run time, so no block names one.
    {"LandscapeServices",
     [] {
         using Owner = SceneLandscapeServices;
         using Port = LandscapeServices;
         // Five of the nineteen come from the scene's class: the default material, the static
         // shadow texture, the pass switches, the tool switch and the render time. The other
         // fourteen are the landscape's own answers. GetLightMapID is among those, although it
         // names no light map.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetLandscapeServices()),
                                   {
                                       QORIN_PORT_DEFAULT_ANSWERS(LoadLandBlockData),
                                       QORIN_PORT_DEFAULT_ANSWERS(PrepareLandBlock),
                                       QORIN_PORT_DEFAULT_ANSWERS(LoadTerrainTable),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetLightMapID),
                                       QORIN_PORT_DEFAULT_ANSWERS(LoadTexture),
                                       QORIN_PORT_DEFAULT_ANSWERS(LoadSurface),
                                       QORIN_PORT_DEFAULT_ANSWERS(LoadDeviceTexture),
                                       QORIN_PORT_DEFAULT_ANSWERS(CreateLightMapTexture),
                                       QORIN_PORT_DEFAULT_ANSWERS(LoadMappedMaterial),
                                       QORIN_PORT_DEFAULT_ANSWERS(LoadMappedMaterialInstance),
                                       QORIN_PORT_DEFAULT_ANSWERS(LoadMaterialInstance),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetWaterMaterialID),
                                       QORIN_PORT_METHOD(Owner, Port, GetDefaultMaterial),
                                       QORIN_PORT_METHOD(Owner, Port, GetStaticShadowTexture),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetDeviceCaps),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetOptions),
                                       QORIN_PORT_METHOD(Owner, Port, GetPassSwitches),
                                       QORIN_PORT_METHOD(Owner, Port, GetSceneToolSwitch),
                                       QORIN_PORT_METHOD(Owner, Port, GetRenderTime),
                                   });
     }},
    {"DamageReportHandler",
     [] {
         using Owner = GameRulesService;
         using Port = DamageReportHandler;
         // The getter gives a pointer, and the At form takes it as it is, so no null check is
         // needed in the row. The state row reads Real for any handler that is installed; this one
         // also asks whether it is the GameRulesService.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(GetDamageReportHandler()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, AddScriptProperties),
                                       QORIN_PORT_METHOD(Owner, Port, ShowDamageEntry),
                                       QORIN_PORT_METHOD(Owner, Port, OnLocalReportStart),
                                       QORIN_PORT_METHOD(Owner, Port, OnLocalReportEnd),
                                       QORIN_PORT_METHOD(Owner, Port, GetVitalDamageMask),
                                       QORIN_PORT_METHOD(Owner, Port, WantsReactionScript),
                                       QORIN_PORT_METHOD(Owner, Port, KeepsEarlierReactions),
                                   });
     }},
    {"EntityMessageOps",
     [] {
         using Owner = EntityMessageServices;
         using Port = EntityMessageOps;
         // No default stands behind this port, so the pointer is passed on and may be null. Many
         // methods are named only by a number, and the names have to be copied exactly: On0017 and
         // On0018 are two different methods, as are On0152 and On0153.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(GetEntityMessageOps()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, HasPropertySourceComponent),
                                       QORIN_PORT_METHOD(Owner, Port, SettlePendingChange),
                                       QORIN_PORT_METHOD(Owner, Port, FindClientKeptProperties),
                                       QORIN_PORT_METHOD(Owner, Port, PrintOnConsole),
                                       QORIN_PORT_METHOD(Owner, Port, On015B),
                                       QORIN_PORT_METHOD(Owner, Port, On00C7),
                                       QORIN_PORT_METHOD(Owner, Port, On0153),
                                       QORIN_PORT_METHOD(Owner, Port, On001B),
                                       QORIN_PORT_METHOD(Owner, Port, On00E7),
                                       QORIN_PORT_METHOD(Owner, Port, On000E),
                                       QORIN_PORT_METHOD(Owner, Port, On0088),
                                       QORIN_PORT_METHOD(Owner, Port, On0092),
                                       QORIN_PORT_METHOD(Owner, Port, On0052),
                                       QORIN_PORT_METHOD(Owner, Port, On0073),
                                       QORIN_PORT_METHOD(Owner, Port, On0152),
                                       QORIN_PORT_METHOD(Owner, Port, On0017),
                                       QORIN_PORT_METHOD(Owner, Port, On001D),
                                       QORIN_PORT_METHOD(Owner, Port, On0039),
                                       QORIN_PORT_METHOD(Owner, Port, On0060),
                                       QORIN_PORT_METHOD(Owner, Port, On0072),
                                       QORIN_PORT_METHOD(Owner, Port, On005A),
                                       QORIN_PORT_METHOD(Owner, Port, On00ED),
                                       QORIN_PORT_METHOD(Owner, Port, On00A7),
                                       QORIN_PORT_METHOD(Owner, Port, On0086),
                                       QORIN_PORT_METHOD(Owner, Port, On0089),
                                       QORIN_PORT_METHOD(Owner, Port, On00BD),
                                       QORIN_PORT_METHOD(Owner, Port, On00CC),
                                       QORIN_PORT_METHOD(Owner, Port, On00A8),
                                       QORIN_PORT_METHOD(Owner, Port, On0158),
                                       QORIN_PORT_METHOD(Owner, Port, On0018),
                                       QORIN_PORT_METHOD(Owner, Port, On0063),
                                       QORIN_PORT_METHOD(Owner, Port, On30000033),
                                       QORIN_PORT_METHOD(Owner, Port, On30000034),
                                   });
     }},
    // The options' own bodies reach the local player, the game data, the graphics core, the voice
    // layer, the dialog queue, the scripts and the text filter; the program's add the flow panel and
    // the key map save.
    {"OptionsServices",
     [] {
         using Owner = ProgramOptionsServices;
         using Port = OptionsServices;
         // Four methods come from the program: GetFlowPanel, SaveKeyMap, IsPreviewPermitted and
         // IsChoiceAvailable. The other twenty-two are the interface's own bodies.
         // RecordAllowsPreview and PlayerRecordAllowsPreview stay with the interface although
         // IsPreviewPermitted does not, so do not move them together by their names.
         return MethodsByInstalled(WhichIsInstalled<Owner>(OptionsServices::Get()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, GetFlowPanel),
                                       QORIN_PORT_DEFAULT_ANSWERS(HasLocalPlayer),
                                       QORIN_PORT_DEFAULT_ANSWERS(ReadPlayerProperty),
                                       QORIN_PORT_DEFAULT_ANSWERS(ReadPlayerDefault),
                                       QORIN_PORT_DEFAULT_ANSWERS(RequestPlayerChange),
                                       QORIN_PORT_DEFAULT_ANSWERS(SetPlayerBool),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetPropertyTexts),
                                       QORIN_PORT_METHOD(Owner, Port, SaveKeyMap),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetGraphicsCoreType),
                                       QORIN_PORT_DEFAULT_ANSWERS(IsTextureDataMissing),
                                       QORIN_PORT_DEFAULT_ANSWERS(IsVoiceChatEnabled),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetVoiceDevices),
                                       QORIN_PORT_DEFAULT_ANSWERS(IsNoVoiceDeviceOffered),
                                       QORIN_PORT_DEFAULT_ANSWERS(RunMicrophoneTestScript),
                                       QORIN_PORT_DEFAULT_ANSWERS(ReadWorldBool),
                                       QORIN_PORT_DEFAULT_ANSWERS(ShowDialog),
                                       QORIN_PORT_DEFAULT_ANSWERS(CloseDialog),
                                       QORIN_PORT_METHOD(Owner, Port, IsPreviewPermitted),
                                       QORIN_PORT_DEFAULT_ANSWERS(RecordAllowsPreview),
                                       QORIN_PORT_DEFAULT_ANSWERS(PlayerRecordAllowsPreview),
                                       QORIN_PORT_METHOD(Owner, Port, IsChoiceAvailable),
                                       QORIN_PORT_DEFAULT_ANSWERS(IsRestrictedChoiceAllowed),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetScaleRecords),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetChoiceRecords),
                                       QORIN_PORT_DEFAULT_ANSWERS(LocalPlayerHasFlag0),
                                       QORIN_PORT_DEFAULT_ANSWERS(MatchesSearch),
                                   });
     }},
    {"OverheadDisplayServices",
     [] {
         using Owner = ProgramOverheadDisplayServices;
         using Port = OverheadDisplayServices;
         // Nothing here is left to the interface: each line names the program's class.
         // LocalPlayer, GameTime and a few more are also methods of other ports, but each port
         // needs its own body, so they are listed and counted again.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetOverheadDisplayServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, LocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, NoticeEntity),
                                       QORIN_PORT_METHOD(Owner, Port, IdOfEntity),
                                       QORIN_PORT_METHOD(Owner, Port, IsLive),
                                       QORIN_PORT_METHOD(Owner, Port, ListEntities),
                                       QORIN_PORT_METHOD(Owner, Port, IsUsable),
                                       QORIN_PORT_METHOD(Owner, Port, IsOwnRoot),
                                       QORIN_PORT_METHOD(Owner, Port, HasVisual),
                                       QORIN_PORT_METHOD(Owner, Port, PhysicsFlag),
                                       QORIN_PORT_METHOD(Owner, Port, Bool),
                                       QORIN_PORT_METHOD(Owner, Port, Enum),
                                       QORIN_PORT_METHOD(Owner, Port, Bits),
                                       QORIN_PORT_METHOD(Owner, Port, Instance),
                                       QORIN_PORT_METHOD(Owner, Port, HasValidDataId),
                                       QORIN_PORT_METHOD(Owner, Port, TypeFlags),
                                       QORIN_PORT_METHOD(Owner, Port, TargetOf),
                                       QORIN_PORT_METHOD(Owner, Port, ShowsOverheadByType),
                                       QORIN_PORT_METHOD(Owner, Port, RelationState),
                                       QORIN_PORT_METHOD(Owner, Port, VitalsState),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerOptions),
                                       QORIN_PORT_METHOD(Owner, Port, RequestPlayerOptions),
                                       QORIN_PORT_METHOD(Owner, Port, SendOptionsToggled),
                                       QORIN_PORT_METHOD(Owner, Port, LocalAccountCheck),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptShowsOverhead),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptRelatedEntity),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptIsFellow),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptNameAndTitle),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptDisplayName),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptViewerRanges),
                                       QORIN_PORT_METHOD(Owner, Port, NamePrefix),
                                       QORIN_PORT_METHOD(Owner, Port, EntityClick),
                                       QORIN_PORT_METHOD(Owner, Port, HoverRange),
                                       QORIN_PORT_METHOD(Owner, Port, DistanceToPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptHoverBegin),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptHoverRange),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptHoverEnd),
                                       QORIN_PORT_METHOD(Owner, Port, HoveredElement),
                                       QORIN_PORT_METHOD(Owner, Port, WatchProperties),
                                       QORIN_PORT_METHOD(Owner, Port, StopWatching),
                                       QORIN_PORT_METHOD(Owner, Port, StopWatchingProperties),
                                       QORIN_PORT_METHOD(Owner, Port, StopWatchingAll),
                                       QORIN_PORT_METHOD(Owner, Port, SetBool),
                                       QORIN_PORT_METHOD(Owner, Port, Integer),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptGainProperties),
                                       QORIN_PORT_METHOD(Owner, Port, GainText),
                                       QORIN_PORT_METHOD(Owner, Port, ItemText),
                                       QORIN_PORT_METHOD(Owner, Port, ItemName),
                                       QORIN_PORT_METHOD(Owner, Port, NoticeText),
                                       QORIN_PORT_METHOD(Owner, Port, NoticeOverheadText),
                                       QORIN_PORT_METHOD(Owner, Port, ChatFilterOn),
                                       QORIN_PORT_METHOD(Owner, Port, FilterChat),
                                       QORIN_PORT_METHOD(Owner, Port, FrameTime),
                                       QORIN_PORT_METHOD(Owner, Port, GameTime),
                                       QORIN_PORT_METHOD(Owner, Port, ViewerSpot),
                                       QORIN_PORT_METHOD(Owner, Port, MaxOverheadOpacity),
                                       QORIN_PORT_METHOD(Owner, Port, OverheadsOnTop),
                                       QORIN_PORT_METHOD(Owner, Port, Scene),
                                   });
     }},
    {"TargetMenuServices",
     [] {
         using Owner = ProgramTargetMenuServices;
         using Port = TargetMenuServices;
         // All lines name the program's class, from the scripts to the menu's rows. WatchRange and
         // CancelRangeWatch also occur in the target panel's services; an answer there does not
         // fill the methods here.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetTargetMenuServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, LocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, IsLive),
                                       QORIN_PORT_METHOD(Owner, Port, Has),
                                       QORIN_PORT_METHOD(Owner, Port, Inq),
                                       QORIN_PORT_METHOD(Owner, Port, Resolve),
                                       QORIN_PORT_METHOD(Owner, Port, GameTime),
                                       QORIN_PORT_METHOD(Owner, Port, GameSettingInt),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptNoActions),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptRunAction),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptMenuClosed),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptInteractionStarted),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptInteractionTarget),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptAcceptsInteraction),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptFlaggedActionAvailable),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptHoldsInteraction),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptCoolDown),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptMessage),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptDescription),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptIdList),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptIdLists),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptIntList),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptRecords),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptTest),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptItemInt),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptItemText),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptItemScript),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptBlockingMessage),
                                       QORIN_PORT_METHOD(Owner, Port, DatabaseText),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerFlagged),
                                       QORIN_PORT_METHOD(Owner, Port, EnumText),
                                       QORIN_PORT_METHOD(Owner, Port, Format),
                                       QORIN_PORT_METHOD(Owner, Port, RunEntityScript),
                                       QORIN_PORT_METHOD(Owner, Port, SendInteraction),
                                       QORIN_PORT_METHOD(Owner, Port, SendUseItem),
                                       QORIN_PORT_METHOD(Owner, Port, SubscribePlayerNotices),
                                       QORIN_PORT_METHOD(Owner, Port, UnsubscribePlayerNotices),
                                       QORIN_PORT_METHOD(Owner, Port, WatchRange),
                                       QORIN_PORT_METHOD(Owner, Port, CancelRangeWatch),
                                       QORIN_PORT_METHOD(Owner, Port, RequestUpdate),
                                       QORIN_PORT_METHOD(Owner, Port, CancelUpdate),
                                       QORIN_PORT_METHOD(Owner, Port, HasMenu),
                                       QORIN_PORT_METHOD(Owner, Port, Definitions),
                                       QORIN_PORT_METHOD(Owner, Port, ClearRows),
                                       QORIN_PORT_METHOD(Owner, Port, IsListElement),
                                       QORIN_PORT_METHOD(Owner, Port, SortClassOf),
                                       QORIN_PORT_METHOD(Owner, Port, AddDescription),
                                       QORIN_PORT_METHOD(Owner, Port, AddRows),
                                       QORIN_PORT_METHOD(Owner, Port, ShowMenu),
                                       QORIN_PORT_METHOD(Owner, Port, HideMenu),
                                       QORIN_PORT_METHOD(Owner, Port, TitleFor),
                                   });
     }},
    // The colour entries are the player's colour array property, which the port's own bodies read and
    // ask the server to change.
    {"ChatOptionsPort",
     [] {
         using Owner = ProgramChatOptionsPort;
         using Port = ChatOptionsPort;
         // Five methods come from the program's class and two, ReadEntry and WriteEntry, from the
         // port's own bodies. Those two are the reason why the bare default is worth P in the
         // state row and not S.
         return MethodsByInstalled(WhichIsInstalled<Owner>(ChatOptionsPort::Get()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, GetPlayerChatMask),
                                       QORIN_PORT_METHOD(Owner, Port, GetChatTypeDefault),
                                       QORIN_PORT_METHOD(Owner, Port, GetColourNameCount),
                                       QORIN_PORT_METHOD(Owner, Port, GetColourName),
                                       QORIN_PORT_METHOD(Owner, Port, GetColorForId),
                                       QORIN_PORT_DEFAULT_ANSWERS(ReadEntry),
                                       QORIN_PORT_DEFAULT_ANSWERS(WriteEntry),
                                   });
     }},
    {"CommandForwardingPorts",
     [] {
         using Owner = ProgramCommandForwardingPorts;
         using Port = CommandForwardingPorts;
         // Nine methods, all from the program's class. Without it the state row reads StandIn,
         // since the interface's object has none marked as a real answer.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetCommandForwardingPorts()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, ReadShortcutTable),
                                       QORIN_PORT_METHOD(Owner, Port, KeyTextForCommand),
                                       QORIN_PORT_METHOD(Owner, Port, SetCommandCategory),
                                       QORIN_PORT_METHOD(Owner, Port, IsActionHeld),
                                       QORIN_PORT_METHOD(Owner, Port, EndHeldAction),
                                       QORIN_PORT_METHOD(Owner, Port, ActionStarted),
                                       QORIN_PORT_METHOD(Owner, Port, ActionEnded),
                                       QORIN_PORT_METHOD(Owner, Port, ActionOfCommand),
                                       QORIN_PORT_METHOD(Owner, Port, ShowHeldActionEndedText),
                                   });
     }},
    {"EffectListServices", [] {
         using Port = EffectListServices;
         // The interface is its own owner with four real bodies, so the only way to lose this port
         // is to install another class in its place.
         return MethodsByInstalled(WhichIsInstalled<Port>(GetEffectListServices()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, FillEffects),
                                       QORIN_PORT_DEFAULT_BODY(Port, IsOwnerKind),
                                       QORIN_PORT_DEFAULT_BODY(Port, IsPinnedEffect),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeLayoutElement),
                                   });
     }},
    {"EntityWindowScripts", [] {
         using Port = EntityWindowScripts;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetEntityWindowScripts()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, EntryKindRank),
                                       QORIN_PORT_DEFAULT_BODY(Port, ReportReason),
                                       QORIN_PORT_DEFAULT_BODY(Port, ShowConfirmDialog),
                                       QORIN_PORT_DEFAULT_BODY(Port, PlayerRecordCounts),
                                       QORIN_PORT_DEFAULT_BODY(Port, CheckRecordAction),
                                       QORIN_PORT_DEFAULT_BODY(Port, ApplyRecordAction),
                                       QORIN_PORT_DEFAULT_BODY(Port, EntityOfKind),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActOnEntitySpecial),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActOnEntityEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActOnEntityOther),
                                       QORIN_PORT_DEFAULT_BODY(Port, EntityEntries),
                                       QORIN_PORT_DEFAULT_BODY(Port, SpecialEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, EntityTasks),
                                       QORIN_PORT_DEFAULT_BODY(Port, PlayerItems),
                                       QORIN_PORT_DEFAULT_BODY(Port, AcceptsItem),
                                       QORIN_PORT_DEFAULT_BODY(Port, ChooseItem),
                                       QORIN_PORT_DEFAULT_BODY(Port, OfferOtherItem),
                                       QORIN_PORT_DEFAULT_BODY(Port, RenameLimit),
                                       QORIN_PORT_DEFAULT_BODY(Port, RenameEntity),
                                       QORIN_PORT_DEFAULT_BODY(Port, TimerBase),
                                       QORIN_PORT_DEFAULT_BODY(Port, PlayerUsage),
                                       QORIN_PORT_DEFAULT_BODY(Port, OwnerName),
                                       QORIN_PORT_DEFAULT_BODY(Port, EntityReady),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActionsAllowed),
                                       QORIN_PORT_DEFAULT_BODY(Port, RunEntityAction),
                                       QORIN_PORT_DEFAULT_BODY(Port, SlotRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, CheckSlotRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, PutSlotRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, CounterCount),
                                       QORIN_PORT_DEFAULT_BODY(Port, CounterShown),
                                       QORIN_PORT_DEFAULT_BODY(Port, CounterStates),
                                       QORIN_PORT_DEFAULT_BODY(Port, CounterRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, CounterTextRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, CounterClicked),
                                       QORIN_PORT_DEFAULT_BODY(Port, RecordText),
                                       QORIN_PORT_DEFAULT_BODY(Port, ReadListEntries),
                                       QORIN_PORT_DEFAULT_BODY(Port, GroupName),
                                       QORIN_PORT_DEFAULT_BODY(Port, PlayNewEntrySound),
                                       QORIN_PORT_DEFAULT_BODY(Port, EntityNameState),
                                       QORIN_PORT_STAND_IN(HasMainMenuPanel),
                                   });
     }},
    // The player check goes through the owner's LocalPlayer; the theater and the ground-target state
    // are the theater scene services' and the world view's.
    {"GamePlayUIServices",
     [] {
         using Owner = ProgramGamePlayServices;
         using Port = GamePlayUIServices;
         // Four methods are left to the interface on purpose: HasLocalPlayer, IsCommandAvailable,
         // CreateTheater and IsGroundTargeting. They answer through other calls or other ports, so
         // they are real although the owner does not override them. Marking one with the owner's
         // name would ask for an override that the owner does not need.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetGamePlayUIServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, LocalPlayer),
                                       QORIN_PORT_DEFAULT_ANSWERS(HasLocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerHasPhysicsShape),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerTeleportStamp),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerPassesKindTwo),
                                       QORIN_PORT_METHOD(Owner, Port, HasElementManager),
                                       QORIN_PORT_METHOD(Owner, Port, FocusedElement),
                                       QORIN_PORT_METHOD(Owner, Port, HoldsElement),
                                       QORIN_PORT_METHOD(Owner, Port, SetFocus),
                                       QORIN_PORT_METHOD(Owner, Port, TellManagerState),
                                       QORIN_PORT_METHOD(Owner, Port, CloseAllUIDialogs),
                                       QORIN_PORT_METHOD(Owner, Port, IsCommandEnabled),
                                       QORIN_PORT_DEFAULT_ANSWERS(IsCommandAvailable),
                                       QORIN_PORT_METHOD(Owner, Port, RunScript),
                                       QORIN_PORT_METHOD(Owner, Port, RunScriptWith),
                                       QORIN_PORT_METHOD(Owner, Port, RunRegisteredHandler),
                                       QORIN_PORT_METHOD(Owner, Port, RequestFlowPanel),
                                       QORIN_PORT_METHOD(Owner, Port, UnloadAllPlugins),
                                       QORIN_PORT_METHOD(Owner, Port, RecordSessionStatistics),
                                       QORIN_PORT_METHOD(Owner, Port, RequestNextFrameDrawn),
                                       QORIN_PORT_METHOD(Owner, Port, PortalSpaceEntered),
                                       QORIN_PORT_METHOD(Owner, Port, SendPendingInstance),
                                       QORIN_PORT_METHOD(Owner, Port, StopAcceptingServerMessages),
                                       QORIN_PORT_METHOD(Owner, Port, SendPortalSpaceExited),
                                       QORIN_PORT_METHOD(Owner, Port, StopFrontEndSound),
                                       QORIN_PORT_METHOD(Owner, Port, SetInGameInput),
                                       QORIN_PORT_METHOD(Owner, Port, SetTheaterSoundFlag),
                                       QORIN_PORT_METHOD(Owner, Port, TakeInitialScene),
                                       QORIN_PORT_METHOD(Owner, Port, LookupMappedDataID),
                                       QORIN_PORT_METHOD(Owner, Port, ActivityTimeLeft),
                                       QORIN_PORT_METHOD(Owner, Port, LoadScene),
                                       QORIN_PORT_DEFAULT_ANSWERS(CreateTheater),
                                       QORIN_PORT_METHOD(Owner, Port, CreatePanel),
                                       QORIN_PORT_METHOD(Owner, Port, CopySessionProperties),
                                       QORIN_PORT_METHOD(Owner, Port, SetSessionFlag),
                                       QORIN_PORT_METHOD(Owner, Port, Now),
                                       QORIN_PORT_METHOD(Owner, Port, GetPlayerBool),
                                       QORIN_PORT_METHOD(Owner, Port, SetPlayerBool),
                                       QORIN_PORT_METHOD(Owner, Port, SetPlayerByte),
                                       QORIN_PORT_METHOD(Owner, Port, GetPlayerEnum),
                                       QORIN_PORT_METHOD(Owner, Port, GetPlayerDID),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerInstance),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerNamesValidObject),
                                       QORIN_PORT_METHOD(Owner, Port, RunPlayerScript),
                                       QORIN_PORT_METHOD(Owner, Port, AskScript),
                                       QORIN_PORT_METHOD(Owner, Port, HasPendingOperation),
                                       QORIN_PORT_DEFAULT_ANSWERS(IsGroundTargeting),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerHasFlagTwoOrThree),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerName),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerTarget),
                                       QORIN_PORT_METHOD(Owner, Port, ShowDialog),
                                       QORIN_PORT_METHOD(Owner, Port, IsUIDialogShown),
                                       QORIN_PORT_METHOD(Owner, Port, IsShownDialog),
                                       QORIN_PORT_METHOD(Owner, Port, CloseDialog),
                                       QORIN_PORT_METHOD(Owner, Port, ShowDescribedDialog),
                                       QORIN_PORT_METHOD(Owner, Port, CloseDialogsMatching),
                                       QORIN_PORT_METHOD(Owner, Port, ReadDialogAnswer),
                                       QORIN_PORT_METHOD(Owner, Port, StoredLayoutName),
                                       QORIN_PORT_METHOD(Owner, Port, DefaultLayoutName),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptSetEntry),
                                       QORIN_PORT_METHOD(Owner, Port, OfferPlayerData),
                                       QORIN_PORT_METHOD(Owner, Port, OfferEmptyRecord),
                                       QORIN_PORT_METHOD(Owner, Port, ApplyOfferedRecord),
                                       QORIN_PORT_METHOD(Owner, Port, ListenToPlayerProperty),
                                       QORIN_PORT_METHOD(Owner, Port, StopListeningToPlayerProperty),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerModeFromScript),
                                       QORIN_PORT_METHOD(Owner, Port, LastInputTime),
                                       QORIN_PORT_METHOD(Owner, Port, GetWorldFloat),
                                   });
     }},
    {"GameScreenWorldControls",
     [] {
         using Owner = ProgramGameScreenWorldControls;
         using Port = GameScreenWorldControls;
         // A small port of four methods, all the program's. Its state row is S for the interface's
         // object, so the state and this list move together when the program's class is installed.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GameScreenWorldControls::Get()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, HasControllerSet),
                                       QORIN_PORT_METHOD(Owner, Port, IsFirstControllerActive),
                                       QORIN_PORT_METHOD(Owner, Port, DeactivateControllers),
                                       QORIN_PORT_METHOD(Owner, Port, SetInputMode),
                                   });
     }},
    {"GroupWindowsPorts", [] {
         using Port = GroupWindowsPorts;
         // Three real default bodies. Do not confuse the port with GroupWindowsScripts, which
         // serves the same windows through a separate object and has its own row further down.
         return MethodsByInstalled(WhichIsInstalled<Port>(GroupWindowsPorts::Get()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeList),
                                       QORIN_PORT_DEFAULT_BODY(Port, PlayerGroupRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, OpenPlayerMenu),
                                   });
     }},
    {"InfoBlockServices", [] {
         using Port = InfoBlockServices;
         return MethodsByInstalled(WhichIsInstalled<Port>(GetInfoBlockServices()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, QueryRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActionsAllowed),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActionTarget),
                                       QORIN_PORT_DEFAULT_BODY(Port, IsRecordTaken),
                                       QORIN_PORT_DEFAULT_BODY(Port, IsRecordMet),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActivateRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, UseRecord),
                                       QORIN_PORT_DEFAULT_BODY(Port, ActivationObject),
                                       QORIN_PORT_DEFAULT_BODY(Port, RunActivationObject),
                                       QORIN_PORT_DEFAULT_BODY(Port, RankBounds),
                                       QORIN_PORT_DEFAULT_BODY(Port, RankChangeAllowed),
                                       QORIN_PORT_DEFAULT_BODY(Port, AssignEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, UnassignEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, AssignStatEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, AssignPlayerStateEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, UnassignPlayerStateEntry),
                                       QORIN_PORT_DEFAULT_BODY(Port, EntryVisualState),
                                       QORIN_PORT_DEFAULT_BODY(Port, DataProperty),
                                       QORIN_PORT_DEFAULT_BODY(Port, OpenEntryLink),
                                       QORIN_PORT_STAND_IN(CommitSlotChange),
                                       QORIN_PORT_DEFAULT_BODY(Port, QuerySlotBlock),
                                   });
     }},
    {"ItemOfferScripts", [] {
         using Port = ItemOfferScripts;
         return MethodsByInstalled(WhichIsInstalled<Port>(ItemOfferScripts::Get()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, LinksInsteadOfTaking),
                                       QORIN_PORT_DEFAULT_BODY(Port, CanTakeItem),
                                       QORIN_PORT_DEFAULT_BODY(Port, NotTakenText),
                                       QORIN_PORT_DEFAULT_BODY(Port, TakeObjection),
                                       QORIN_PORT_DEFAULT_BODY(Port, ObjectionText),
                                       QORIN_PORT_DEFAULT_BODY(Port, SecondaryObjection),
                                       QORIN_PORT_DEFAULT_BODY(Port, ReasonText),
                                       QORIN_PORT_DEFAULT_BODY(Port, Countdown),
                                       QORIN_PORT_DEFAULT_BODY(Port, Take),
                                       QORIN_PORT_DEFAULT_BODY(Port, Secondary),
                                       QORIN_PORT_DEFAULT_BODY(Port, ItemName),
                                       QORIN_PORT_DEFAULT_BODY(Port, Description),
                                       QORIN_PORT_DEFAULT_BODY(Port, Progress),
                                       QORIN_PORT_DEFAULT_BODY(Port, ItemValue),
                                       QORIN_PORT_DEFAULT_BODY(Port, EnumText),
                                       QORIN_PORT_DEFAULT_BODY(Port, ShowsExtra),
                                       QORIN_PORT_DEFAULT_BODY(Port, LevelBlocked),
                                       QORIN_PORT_DEFAULT_BODY(Port, PlayerLevel),
                                       QORIN_PORT_DEFAULT_BODY(Port, MakeRow),
                                   });
     }},
    {"KnownNameSources",
     [] { return MethodsWhen(GetKnownNameSources() == &ContactListPanel::KnownNames(), 3, {"LookupChannelMemberName"}); }},
    {"PreviewModelServices",
     [] {
         using Owner = EntityPreviewModelServices;
         using Port = PreviewModelServices;
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetPreviewModelServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, ReadAppearanceRecord),
                                       QORIN_PORT_METHOD(Owner, Port, FindNode),
                                       QORIN_PORT_METHOD(Owner, Port, ApplyToNode),
                                       QORIN_PORT_METHOD(Owner, Port, PlaceNode),
                                       QORIN_PORT_METHOD(Owner, Port, ApplyAppearanceValue),
                                       QORIN_PORT_METHOD(Owner, Port, MeasureModel),
                                       QORIN_PORT_METHOD(Owner, Port, Watch),
                                       QORIN_PORT_METHOD(Owner, Port, Unwatch),
                                   });
     }},
    {"QueuedEntryServices",
     [] {
         // Compares addresses, not classes: the script services are one particular object, and
         // another object of the same class would not count. The state row uses the same
         // comparison, so both change together. On a mismatch all five methods are listed.
         return AllUnless(&GetQueuedEntryServices() == &GetScriptQueuedEntryServices(),
                          {"QueueApplies", "Summarize", "DetailLabel", "DetailIds", "GameSeconds"});
     }},
    {"StatTextServices",
     [] {
         // Here the list is filled when the default is installed, the opposite of AllUnless. The
         // script services leave TestStat and StatPercentage of three methods unanswered. Any
         // other object gives none of three, which matches the state row, where the script
         // services are P and everything else is Real.
         return MethodsWhen(&GetStatTextServices() == &GetScriptStatTextServices(), 3, {"TestStat", "StatPercentage"});
     }},
    // The long-range switch, the listed targets and the sight test are the local player's scripts.
    {"TargetingServices",
     [] {
         using Owner = ProgramTargetingServices;
         using Port = TargetingServices;
         // Three of eight are the interface's own bodies: LongRangeTargeting, ListedTargets and
         // PlayerScriptSees. The clock, the nearby query, the live test, the listed distance and
         // the state display come from the program.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetTargetingServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, Now),
                                       QORIN_PORT_DEFAULT_ANSWERS(LongRangeTargeting),
                                       QORIN_PORT_METHOD(Owner, Port, QueryNearby),
                                       QORIN_PORT_METHOD(Owner, Port, IsLiveValidTarget),
                                       QORIN_PORT_DEFAULT_ANSWERS(ListedTargets),
                                       QORIN_PORT_METHOD(Owner, Port, ListedDistance),
                                       QORIN_PORT_METHOD(Owner, Port, ShowsCurrentState),
                                       QORIN_PORT_DEFAULT_ANSWERS(PlayerScriptSees),
                                   });
     }},
    // The program's framework services answer every method, the exclusive-UI flag with the world
    // manager's.
    {"UIFrameworkServices", [] { return ProgramFrameworkServicesMethods(GetUIFrameworkServices()); }},
    // Every answer but the built-in UI switch is a game script (the display state the name colouring's).
    {"VitalsPanelScripts",
     [] {
         using Owner = ProgramVitalsPanelScripts;
         using Port = VitalsPanelScripts;
         // The program's class adds only BuiltInUIShown; the other sixteen are the default's own
         // bodies. This is why the plain default is worth P in the state row: it lacks one answer
         // of seventeen.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetVitalsPanelScripts()),
                                   {
                                       QORIN_PORT_DEFAULT_ANSWERS(StatusMarker),
                                       QORIN_PORT_DEFAULT_ANSWERS(FirstTargetCandidate),
                                       QORIN_PORT_DEFAULT_ANSWERS(SecondTargetCandidate),
                                       QORIN_PORT_DEFAULT_ANSWERS(NameAction),
                                       QORIN_PORT_DEFAULT_ANSWERS(BadgeScript),
                                       QORIN_PORT_DEFAULT_ANSWERS(Target),
                                       QORIN_PORT_DEFAULT_ANSWERS(MaxLevel),
                                       QORIN_PORT_DEFAULT_ANSWERS(EventMaximum),
                                       QORIN_PORT_DEFAULT_ANSWERS(EventValues),
                                       QORIN_PORT_DEFAULT_ANSWERS(MemberRecord),
                                       QORIN_PORT_DEFAULT_ANSWERS(LevelRange),
                                       QORIN_PORT_METHOD(Owner, Port, BuiltInUIShown),
                                       QORIN_PORT_DEFAULT_ANSWERS(ActionEnabled),
                                       QORIN_PORT_DEFAULT_ANSWERS(ActionOn),
                                       QORIN_PORT_DEFAULT_ANSWERS(ActionShown),
                                       QORIN_PORT_DEFAULT_ANSWERS(DisplayState),
                                       QORIN_PORT_DEFAULT_ANSWERS(DisplayName),
                                   });
     }},
    {"RadarServices", [] { return ProgramRadarServicesMethods(GetRadarServices()); }},
    {"ContainerWindowPorts", [] { return ProgramContainerWindowPortsMethods(ContainerWindowPorts::Get()); }},
    {"UIWebServices", [] { return ProgramWebServicesMethods(GetUIWebServices()); }},
    {"UIScreenNotices", [] { return ProgramScreenNoticesMethods(); }},
    {"ClientNeighbours",
     [] {
         using Owner = ProgramClientNeighbours;
         using Port = ClientNeighbours;
         // The client is read first because both the game's own case and the program's go through
         // its neighbours.
         Client* client = Client::Get();
         // The game's own answer the input method, the version text, the codecs and the network object.
         if (client != nullptr && IsGameClientNeighbours(client->Neighbours()))
             return GameClientNeighboursMethods(client->Neighbours());
         // The game's own neighbours have returned by now with a list of their own. Without a
         // client there is no object to take a type from, so PortInstalled::Other is passed in
         // place of a lookup; the state row gives StandIn for that case. The nine lines name the
         // program's class.
         return MethodsByInstalled(client != nullptr ? WhichIsInstalled<Owner>(client->Neighbours()) : PortInstalled::Other,
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, SetDisplaySafeSettings),
                                       QORIN_PORT_METHOD(Owner, Port, SetRenderSafeSettings),
                                       QORIN_PORT_METHOD(Owner, Port, GetNetworkCompatibilityVersion),
                                       QORIN_PORT_METHOD(Owner, Port, GetCacheVersionStamp),
                                       QORIN_PORT_METHOD(Owner, Port, FindMappedObject),
                                       QORIN_PORT_METHOD(Owner, Port, GetNetworkObject),
                                       QORIN_PORT_METHOD(Owner, Port, SetAccountTicketProperty),
                                       QORIN_PORT_METHOD(Owner, Port, FireTicketChanged),
                                       QORIN_PORT_METHOD(Owner, Port, RegisterInputMethodFlag),
                                   });
     }},
    // The services the program and its network layer leave to the shell's bodies, read from what
    // the installed class overrides; the plug-in layer's services replace the row with theirs.
    {"ClientServices", [] { return ProgramClientServicesMethods(GetDefaultClientServices()); }},
    // The data-file cache's neighbours: the built-in ones answer the error report, the exit, the
    // send and the language list as the client does; the regions, the resource-set properties
    // and the session notices only the program's answer.
    {"CLCacheServices",
     [] {
         using Owner = ProgramDataCacheServices;
         using Port = CLCacheServices;
         // The same walk as in DataCacheNeighbours. It is done again because this row needs the
         // services object itself and not just the state.
         auto* services = dynamic_cast<ProgramClientServices*>(&GetDefaultClientServices());
         // Only the program's services are asked for the cache, so with any others the cache is
         // null here.
         CLCache* cache = services != nullptr ? services->GetDataFileCache() : nullptr;
         // A null cache and a cache without services both leave this null, and the next statement
         // treats them alike.
         CLCacheServices* installed = cache != nullptr ? cache->GetServices() : nullptr;
         // The null check guards the dereference, and null is passed on as PortInstalled::Missing.
         // Four methods are real even with the built-in services: the error report, the exit, the
         // send and the language check. The state row is stricter and reads StandIn unless the
         // program's class is there.
         return MethodsByInstalled(installed != nullptr ? WhichIsInstalled<Owner>(*installed) : PortInstalled::Missing,
                                   {
                                       QORIN_PORT_DEFAULT_ANSWERS(ReportClientError),
                                       QORIN_PORT_DEFAULT_ANSWERS(ImmediateExit),
                                       QORIN_PORT_DEFAULT_ANSWERS(Send),
                                       QORIN_PORT_DEFAULT_ANSWERS(IsLanguageListed),
                                       QORIN_PORT_METHOD(Owner, Port, RegionOfDataID),
                                       QORIN_PORT_METHOD(Owner, Port, PublishResourceSetProperties),
                                       QORIN_PORT_METHOD(Owner, Port, SubscribeSessionNotices),
                                       QORIN_PORT_METHOD(Owner, Port, UnsubscribeSessionNotices),
                                   });
     }},
    // The logon's bridge forwards these to the client's services: the shell's own answer them with
    // do-nothing bodies (no network, no reporter, no server), the program's reach the game.
    {"LogonNeighbours",
     [] {
         // One pointer serves the three tests below, so they cannot look at different clients.
         Client* client = Client::Get();
         // True only when there is a client, it has the bridge and the services behind it are not
         // the program's. Evaluation stops at the first failure, so Services is never asked of a
         // null client. This is the case that the state row calls Partly.
         const bool shellServices = client != nullptr && client->HasLogonBridge() &&
                                    dynamic_cast<ProgramClientServices*>(&client->Services()) == nullptr;
         // Eleven of the bridge's twenty-four methods are listed in that case, so thirteen count
         // as answered. The total is a plain number, not the list's length, and has to be
         // corrected by hand when the bridge gains a method. Without a client nothing is listed,
         // although the state row reads StandIn.
         return MethodsWhen(shellServices, 24,
                            {"GetDefaultCategory", "AttachNetwork", "SetAccountAlias", "BeginLogon", "StartConnection",
                             "CreatePerformanceReporter", "GetCurrentServerId", "FlushTextDataCaches", "FlushDatabase",
                             "RereadTextData", "RefreshSound"});
     }},
    // The performance reporter's neighbours are the program's reporting, which the program's
    // services make when the logon asks for the reporter; the shell's services make none.
    {"PerformanceReporterNeighbours",
     [] {
         // Twelve methods, the same twelve that ProgramPerformanceReporting overrides from the
         // reporter's neighbours. With the program's services none is listed, even before the
         // reporter exists. GetPlayerServerId is counted separately although its body only returns
         // GetClientServerId.
         return MethodsWhen(dynamic_cast<ProgramClientServices*>(&GetDefaultClientServices()) == nullptr, 12,
                            {"GetNow", "IsReportingEnabled", "GetDataCounter", "GetPlayerPosition", "GetWorldFloat",
                             "GetWorldInstanceId", "GetPlayerId", "EntityHasProperty", "EntityBool", "Subscribe",
                             "GetClientServerId", "GetPlayerServerId"});
     }},
    // The application's hold of the frame-rate meter while its window is inactive.
    {"FrameRateMeterPort",
     [] { return MethodsUnlessInstalled(GetDeviceNeighbours().frameRateMeter, {"RaisePause", "LowerPause"}); }},
    // The physics clock registers itself as the cell locator.
    {"CellLocator", [] { return MethodsWhen(CellLocatorRegistered() != PortState::Real, 1, {"FindCell"}); }},
    // The hook tables: a hook the start-up left unset answers nothing.
    {"GameCameraPlayerHooks",
     [] {
         // Reads the same table as the state row, but keeps the name of each hook so that the
         // report can say which one is unset.
         const GameCameraPlayerHooks& hooks = GetGameCameraPlayerHooks();
         // These five pairs repeat the five tests of the state row. If a hook is added to one list
         // and not to the other, the port could read Real while this row still names a gap.
         return HooksUnset({{"readMovementBits", hooks.readMovementBits != nullptr},
                            {"readTraveling", hooks.readTraveling != nullptr},
                            {"storeLockWanted", hooks.storeLockWanted != nullptr},
                            {"callHint", hooks.callHint != nullptr},
                            {"readLockTarget", hooks.readLockTarget != nullptr}});
     }},
    {"TargetFilterScripts",
     [] {
         // The table may have been filled only in part when the probe runs, so each script is
         // tested alone and not by one flag for all.
         const TargetFilterScripts& scripts = GetTargetFilterScripts();
         // A null CountVerdict alone gives one name of three here, and the state row reads Partly
         // at the same time.
         return HooksUnset({{"AcceptScripted", scripts.AcceptScripted != nullptr},
                            {"MeetsCheck", scripts.MeetsCheck != nullptr},
                            {"CountVerdict", scripts.CountVerdict != nullptr}});
     }},
    {"SmoothedMovementCamera",
     [] {
         // No object is made or kept for the camera; the row reads the two function members and
         // nothing else.
         const SmoothedMovementCamera& camera = GetSmoothedMovementCamera();
         // The braces build the slots in place: a name and whether its member is set. Both set
         // gives an empty list with a total of two.
         return HooksUnset({{"follows", camera.follows != nullptr}, {"heading", camera.heading != nullptr}});
     }},
    {"ShortcutSlotServices", [] { return HooksUnset(ShortcutSlotServicesSlots()); }},
    {"EntitySubViewOperations", [] { return HooksUnset(EntitySubViewSlots()); }},
    {"ShortcutBarServices", [] { return HooksUnset(ShortcutBarServicesSlots()); }},
    {"TargetActionServices", [] { return HooksUnset(TargetActionServicesSlots()); }},
    {"PrivateEncounterRules",
     [] {
         // Taken from the same getter as the state row, so both rows judge the rules that are in
         // force.
         const PrivateEncounterRules& rules = GetPrivateEncounterRules();
         // Three slots, with names written as the members are. HooksUnset keeps their order in the
         // report.
         return HooksUnset({{"attributeKey", rules.attributeKey != nullptr},
                            {"sizeDerivedValue", rules.sizeDerivedValue != nullptr},
                            {"fixedSize", rules.fixedSize != nullptr}});
     }},
    {"StateActionEnvironment",
     [] {
         // The three members belong to different subsystems, so the name in the report points at
         // the one whose start-up did not fill its hook.
         const StateActionEnvironment& actions = GetStateActionEnvironment();
         // A report with playSound alone means that UI state actions have a clock and random
         // numbers but nothing that plays their sounds.
         return HooksUnset({{"now", actions.now != nullptr},
                            {"randomInRange", actions.randomInRange != nullptr},
                            {"playSound", actions.playSound != nullptr}});
     }},
    {"SceneBeamHooks",
     [] {
         // A reference to the beams' table, valid for the whole expression below.
         const SceneBeamHooks& beams = GetSceneBeamHooks();
         // All eight hooks with their names, in the order used by the state row. With the two
         // head-entity hooks unset the result is two of eight, and the state is Partly.
         return HooksUnset({{"findEntityFrame", beams.findEntityFrame != nullptr},
                            {"loadMaterial", beams.loadMaterial != nullptr},
                            {"isMaterialReady", beams.isMaterialReady != nullptr},
                            {"drawPart", beams.drawPart != nullptr},
                            {"createParticleEffect", beams.createParticleEffect != nullptr},
                            {"destroyParticleEffect", beams.destroyParticleEffect != nullptr},
                            {"createHeadEntity", beams.createHeadEntity != nullptr},
                            {"destroyHeadEntity", beams.destroyHeadEntity != nullptr}});
     }},
    {"ForkDrawPorts",
     [] {
         // The fork particles have their own table, apart from the beams', though both have a hook
         // for a material.
         const ForkDrawPorts& draw = GetForkDrawPorts();
         // Four slots. The beams' loadMaterial and this table's lookupMaterial are different
         // hooks, so one being set says nothing about the other.
         return HooksUnset({{"writeVertices", draw.writeVertices != nullptr},
                            {"lookupMaterial", draw.lookupMaterial != nullptr},
                            {"windStrength", draw.windStrength != nullptr},
                            {"cameraDistance", draw.cameraDistance != nullptr}});
     }},
    {"SurfaceLookups",
     [] {
         // Holds the two surface lookups, which are tested as bools and not against null, as in
         // the state row.
         const SurfaceLookups& surfaces = GetSurfaceLookups();
         // static_cast is needed for each member because a slot's second field is a plain bool and
         // an explicit conversion does not happen by itself inside braces.
         return HooksUnset({{"terrain", static_cast<bool>(surfaces.terrain)}, {"cell", static_cast<bool>(surfaces.cell)}});
     }},
    {"DefaultMaterialHooks",
     [] {
         // The same table that the state row reads; what is new here is the names.
         const DefaultMaterialHooks& materials = GetDefaultMaterialHooks();
         // Five slots. forgetDefaultLayers and releaseDefaultInstances are listed next to the
         // hooks that make use of the materials, so a table that can only draw is seen to lack its
         // clean-up.
         return HooksUnset({{"ensureOcclusionDrawInstance", materials.ensureOcclusionDrawInstance != nullptr},
                            {"selectDefaultLayer", materials.selectDefaultLayer != nullptr},
                            {"applyOcclusionQueryPass", materials.applyOcclusionQueryPass != nullptr},
                            {"forgetDefaultLayers", materials.forgetDefaultLayers != nullptr},
                            {"releaseDefaultInstances", materials.releaseDefaultInstances != nullptr}});
     }},
    {"WorldViewServices",
     [] {
         using Owner = ProgramWorldViewServices;
         using Port = WorldViewServices;
         // Targets and Tooltips, the last two lines, hand out objects that are ports with rows of
         // their own, TargetCycleList and WorldObjectTooltips. This row says only that the
         // program's class supplies them; whether those objects answer is reported there.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetWorldViewServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, LocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, NoticeEntity),
                                       QORIN_PORT_METHOD(Owner, Port, IdOfEntity),
                                       QORIN_PORT_METHOD(Owner, Port, IsLive),
                                       QORIN_PORT_METHOD(Owner, Port, ListEntities),
                                       QORIN_PORT_METHOD(Owner, Port, ListWatchableEntities),
                                       QORIN_PORT_METHOD(Owner, Port, QueryComponentNine),
                                       QORIN_PORT_METHOD(Owner, Port, TypeFlags),
                                       QORIN_PORT_METHOD(Owner, Port, EntityEnum),
                                       QORIN_PORT_METHOD(Owner, Port, OffsetFromPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, ObjectDistance),
                                       QORIN_PORT_METHOD(Owner, Port, DistanceToPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerBool),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerFloat),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerInstance),
                                       QORIN_PORT_METHOD(Owner, Port, WatchPlayerProperty),
                                       QORIN_PORT_METHOD(Owner, Port, StopWatchingProperties),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptAccepts),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptReturnsId),
                                       QORIN_PORT_METHOD(Owner, Port, CallScript),
                                       QORIN_PORT_METHOD(Owner, Port, CallScriptValues),
                                       QORIN_PORT_METHOD(Owner, Port, AssistTarget),
                                       QORIN_PORT_METHOD(Owner, Port, AttachPickCallback),
                                       QORIN_PORT_METHOD(Owner, Port, DetachPickCallback),
                                       QORIN_PORT_METHOD(Owner, Port, SetInputSet),
                                       QORIN_PORT_METHOD(Owner, Port, InputStateFlag),
                                       QORIN_PORT_METHOD(Owner, Port, Now),
                                       QORIN_PORT_METHOD(Owner, Port, HoverDelay),
                                       QORIN_PORT_METHOD(Owner, Port, IsCurrentScreenShown),
                                       QORIN_PORT_METHOD(Owner, Port, ClearKeyboardFocus),
                                       QORIN_PORT_METHOD(Owner, Port, SetPointerShape),
                                       QORIN_PORT_METHOD(Owner, Port, ResetPointerShape),
                                       QORIN_PORT_METHOD(Owner, Port, WorldClick),
                                       QORIN_PORT_METHOD(Owner, Port, PickGround),
                                       QORIN_PORT_METHOD(Owner, Port, GetPlayerPosition),
                                       QORIN_PORT_METHOD(Owner, Port, LineTestFromPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, CreateMarker),
                                       QORIN_PORT_METHOD(Owner, Port, DestroyMarker),
                                       QORIN_PORT_METHOD(Owner, Port, PlaceMarker),
                                       QORIN_PORT_METHOD(Owner, Port, HideMarker),
                                       QORIN_PORT_METHOD(Owner, Port, RunMarkerScript),
                                       QORIN_PORT_METHOD(Owner, Port, StopMarkerScript),
                                       QORIN_PORT_METHOD(Owner, Port, ConfirmGroundTarget),
                                       QORIN_PORT_METHOD(Owner, Port, CancelGroundTarget),
                                       QORIN_PORT_METHOD(Owner, Port, RetainCallback),
                                       QORIN_PORT_METHOD(Owner, Port, ReleaseCallback),
                                       QORIN_PORT_METHOD(Owner, Port, Targets),
                                       QORIN_PORT_METHOD(Owner, Port, Tooltips),
                                   });
     }},
    // The front end's ports and data, the game UI's flow and panels, the target panel, the dialogs,
    // the chat windows, the music, the skins and the UI's windowing: each installed whole by its
    // owner. Without it every method the owner answers falls to the interface's own body (or to
    // nothing where the interface has none).
    {"ExternalLinkPorts",
     [] {
         using Owner = ProgramExternalLinkPorts;
         using Port = ExternalLinkPorts;
         // The ports are kept by the panel manager as a pointer that may be null, and it goes into
         // the At form unchecked. The state row asks only for null, while this one also asks for
         // the program's class.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(PanelManager::GetExternalLinkPorts()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, IsWebLinkAvailable),
                                       QORIN_PORT_METHOD(Owner, Port, ShowsInformationInstead),
                                       QORIN_PORT_METHOD(Owner, Port, ShowDialog),
                                       QORIN_PORT_METHOD(Owner, Port, GetLinkBase),
                                       QORIN_PORT_METHOD(Owner, Port, CallWindowScript),
                                       QORIN_PORT_METHOD(Owner, Port, IsFullScreen),
                                       QORIN_PORT_METHOD(Owner, Port, MinimizeWindow),
                                   });
     }},
    {"CreditsPorts",
     [] {
         using Owner = ProgramCreditsPorts;
         using Port = CreditsPorts;
         // Ten methods looked for on the program's credits ports. The credits have their own Now,
         // PlayTrack and CloseDialog; none of them is borrowed from another port with methods of
         // the same name.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(CreditsScreen::GetProgramPorts()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, AlternativeVariant),
                                       QORIN_PORT_METHOD(Owner, Port, Now),
                                       QORIN_PORT_METHOD(Owner, Port, GetScreenSize),
                                       QORIN_PORT_METHOD(Owner, Port, ShowPicture),
                                       QORIN_PORT_METHOD(Owner, Port, HasSound),
                                       QORIN_PORT_METHOD(Owner, Port, IsPlaying),
                                       QORIN_PORT_METHOD(Owner, Port, PlayTrack),
                                       QORIN_PORT_METHOD(Owner, Port, StopTrack),
                                       QORIN_PORT_METHOD(Owner, Port, ShowEndDialog),
                                       QORIN_PORT_METHOD(Owner, Port, CloseDialog),
                                   });
     }},
    // The pending world instance and the screen request are the interface's own answers (the
    // character entry's record and the screen manager's request).
    {"FrontEndData",
     [] {
         using Owner = StartupCharacterEntry;
         using Port = FrontEndData;
         // Two of the nineteen are the interface's own answers: GetPendingWorldInstance and
         // RequestScreen. The matching SetPendingWorldInstance is the owner's, so writing and
         // reading the pending instance are marked differently.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetFrontEndData()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, GetCharacterList),
                                       QORIN_PORT_METHOD(Owner, Port, TakeStartupCharacterName),
                                       QORIN_PORT_METHOD(Owner, Port, SetPendingWorldInstance),
                                       QORIN_PORT_DEFAULT_ANSWERS(GetPendingWorldInstance),
                                       QORIN_PORT_METHOD(Owner, Port, AllowanceOfKind),
                                       QORIN_PORT_METHOD(Owner, Port, GetProperties),
                                       QORIN_PORT_METHOD(Owner, Port, AddCharacter),
                                       QORIN_PORT_METHOD(Owner, Port, UpdateCharacter),
                                       QORIN_PORT_METHOD(Owner, Port, CreateResourcePreloader),
                                       QORIN_PORT_METHOD(Owner, Port, Now),
                                       QORIN_PORT_METHOD(Owner, Port, RequestQuit),
                                       QORIN_PORT_METHOD(Owner, Port, Connect),
                                       QORIN_PORT_METHOD(Owner, Port, AddLogonProgressListener),
                                       QORIN_PORT_METHOD(Owner, Port, RemoveLogonProgressListener),
                                       QORIN_PORT_METHOD(Owner, Port, AddDownloadProgressListener),
                                       QORIN_PORT_METHOD(Owner, Port, RemoveDownloadProgressListener),
                                       QORIN_PORT_METHOD(Owner, Port, GetServerText),
                                       QORIN_PORT_METHOD(Owner, Port, GetPort),
                                       QORIN_PORT_DEFAULT_ANSWERS(RequestScreen),
                                   });
     }},
    {"GameUIFlowServices",
     [] {
         using Owner = GameUIServices;
         using Port = GameUIFlowServices;
         // The port's default is an object of a class with a name of its own, GameUIFlowStandIns.
         // It has to be given as the second class, just as the state row uses UnlessDefault with
         // it. Without it the default would look like some other installed object.
         return MethodsByInstalled(WhichIsInstalledWithStandIn<Owner, GameUIFlowStandIns>(GetGameUIFlowServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, RegisterScreen),
                                       QORIN_PORT_METHOD(Owner, Port, ApplyStartupUIData),
                                       QORIN_PORT_METHOD(Owner, Port, TakeGameUIData),
                                       QORIN_PORT_METHOD(Owner, Port, SharedSetUp),
                                       QORIN_PORT_METHOD(Owner, Port, SharedTeardown),
                                       QORIN_PORT_METHOD(Owner, Port, StoreApplicationValue),
                                   });
     }},
    {"GameUIPanelServices",
     [] {
         using Owner = GameUIPanelElementServices;
         using Port = GameUIPanelServices;
         // Four methods from the panel element services. The state row gives S for the interface's
         // object, so nothing there is counted as a real default.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GameUIPanelServices::Get()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, RunElementOpenedScript),
                                       QORIN_PORT_METHOD(Owner, Port, FindChildElement),
                                       QORIN_PORT_METHOD(Owner, Port, ActivateTopLevel),
                                       QORIN_PORT_METHOD(Owner, Port, SelectElementPath),
                                   });
     }},
    {"TargetPanelServices",
     [] {
         using Owner = ProgramTargetPanelServices;
         using Port = TargetPanelServices;
         // All lines name the program's class: the scripts, the dialogs, the range watch and the
         // panels. The list follows the port, so a new method of TargetPanelServices needs a line
         // here.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetTargetPanelServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, LocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, SubscribePlayerChange),
                                       QORIN_PORT_METHOD(Owner, Port, HasPanel),
                                       QORIN_PORT_METHOD(Owner, Port, HandStoragePanelTo),
                                       QORIN_PORT_METHOD(Owner, Port, ShowPanel),
                                       QORIN_PORT_METHOD(Owner, Port, ShowRecord),
                                       QORIN_PORT_METHOD(Owner, Port, RecordViewInUse),
                                       QORIN_PORT_METHOD(Owner, Port, SetRequestTexts),
                                       QORIN_PORT_METHOD(Owner, Port, WatchRange),
                                       QORIN_PORT_METHOD(Owner, Port, CancelRangeWatch),
                                       QORIN_PORT_METHOD(Owner, Port, ShowDialog),
                                       QORIN_PORT_METHOD(Owner, Port, CloseDialog),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptRecordInfo),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptRecordData),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptActOnRecord),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptRecordAmount),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptInteractionRecord),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptTargetAction),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptRecordName),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptRequestText),
                                       QORIN_PORT_METHOD(Owner, Port, ScriptCarryOutRequest),
                                       QORIN_PORT_METHOD(Owner, Port, FireInteraction),
                                       QORIN_PORT_METHOD(Owner, Port, TargetName),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerConfirmSetting),
                                   });
     }},
    {"LocalPlayerPhysics",
     [] {
         using Owner = EntityLocalPlayerPhysics;
         using Port = LocalPlayerPhysics;
         // A port with a single method. The owner's class has to match for it to count; the state
         // row accepts anything except the interface's own object.
         return MethodsByInstalled(WhichIsInstalled<Owner>(LocalPlayerPhysics::Get()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, GetLocalPhysicsVector),
                                   });
     }},
    {"EmbeddedRecordProvider", [] { return MethodsUnlessInstalled(GetEmbeddedRecordProvider(), {"Create"}); }},
    {"UIDialogServices", [] { return ProgramDialogServicesMethods(GetUIDialogServices()); }},
    {"UIDialogCalls",
     [] { return MethodsUnlessInstalled(GetUIDialogCalls(), {"IsCurrentUIDialog", "CloseUIDialog"}); }},
    {"ChatLineRouter",
     [] {
         // Sending a line and stepping back and forward through earlier ones make up the port. All
         // three are unanswered until a router is installed, since a pointer with no default
         // stands behind it.
         return MethodsUnlessInstalled(chatui::ChatLineRouter::Get(),
                                       {"SendChatLine", "GetPreviousSentLine", "GetNextSentLine"});
     }},
    {"GameUIQueryScripts", [] { return MethodsUnlessInstalled(GetGameUIQueryScripts(), {"Query"}); }},
    {"GameMusicService",
     [] {
         // Ten methods, all or none. The port is called GameMusicService while its object comes
         // from GetMusicPlayer; both rows use that getter.
         return MethodsUnlessInstalled(GetMusicPlayer(),
                                       {"TakeText", "SetTimes", "ListSongFiles", "AddEvent", "EndAllForId", "HasEntry",
                                        "QueueItems", "RecordQuery", "RecordFloatQuery", "AppendKeysFor"});
     }},
    {"WebViewVersionSource", [] { return MethodsUnlessInstalled(GetWebViewVersionSource(), {"GetVersionText"}); }},
    {"GameplayOptionsXml",
     [] { return MethodsUnlessInstalled(GetGameplayOptionsXml(), {"ExportOptionsToXML", "ImportOptionsFromXML"}); }},
    {"PlayerMovementShapeHost",
     [] {
         // Covers the whole life of the player's shape: read its kind, set its properties, remove
         // it and install one. The installed host is trusted with all four as soon as the pointer
         // is not null.
         return MethodsUnlessInstalled(GetPlayerMovementShapeHost(),
                                       {"CurrentShapeKind", "SetCurrentShapeProperties", "RemoveShape",
                                        "InstallShape"});
     }},
    {"UISkinHooks",
     [] {
         using Owner = UISkinManager;
         using Port = UISkinHooks;
         // Null until the UI's element manager exists, and the hooks can be reached only through
         // it.
         const UIElementManager* manager = GetUIElementManager();
         // A null manager is turned into a null pointer for the At form, so no manager and no
         // hooks are reported the same way. Of the eleven methods, the user skins' and the game
         // skin's calls are separate lines even where the names are close, such as
         // ActivateUserSkin and ActivateGameSkin.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(manager != nullptr ? manager->GetSkinHooks() : nullptr),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, ApplySkins),
                                       QORIN_PORT_METHOD(Owner, Port, LoadBaseSkinMappings),
                                       QORIN_PORT_METHOD(Owner, Port, LoadUserSkins),
                                       QORIN_PORT_METHOD(Owner, Port, ResolveArt),
                                       QORIN_PORT_METHOD(Owner, Port, ActivateUserSkin),
                                       QORIN_PORT_METHOD(Owner, Port, DeactivateUserSkin),
                                       QORIN_PORT_METHOD(Owner, Port, DeactivateAllUserSkins),
                                       QORIN_PORT_METHOD(Owner, Port, GetUserSkinNames),
                                       QORIN_PORT_METHOD(Owner, Port, LoadGameSkin),
                                       QORIN_PORT_METHOD(Owner, Port, ActivateGameSkin),
                                       QORIN_PORT_METHOD(Owner, Port, DeactivateGameSkin),
                                   });
     }},
    // The interface's own bodies do nothing (and say tooltips are on). Without an element manager
    // there is no windowing to ask.
    {"UIWindowing",
     [] {
         using Owner = UIInputRouter;
         using Port = UIWindowing;
         // The manager is asked for its windowing by reference, which is why it is tested in the
         // next statement before use.
         const UIElementManager* manager = GetUIElementManager();
         // The reference form cannot take null, so a manager that does not exist is reported as
         // PortInstalled::Other. The state row returns StandIn for that same moment, so read the
         // two rows together.
         return MethodsByInstalled(manager != nullptr ? WhichIsInstalled<Owner>(manager->GetWindowing())
                                                      : PortInstalled::Other,
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, OnShownOnScreenChanged),
                                       QORIN_PORT_METHOD(Owner, Port, ShowTooltip),
                                       QORIN_PORT_METHOD(Owner, Port, HideTooltipOf),
                                       QORIN_PORT_METHOD(Owner, Port, OnTooltipTextChanged),
                                       QORIN_PORT_METHOD(Owner, Port, TooltipsEnabled),
                                       QORIN_PORT_METHOD(Owner, Port, ContinueMove),
                                       QORIN_PORT_METHOD(Owner, Port, ContinueResize),
                                       QORIN_PORT_METHOD(Owner, Port, BeginMove),
                                       QORIN_PORT_METHOD(Owner, Port, EndMove),
                                       QORIN_PORT_METHOD(Owner, Port, BeginResize),
                                       QORIN_PORT_METHOD(Owner, Port, EndResize),
                                       QORIN_PORT_METHOD(Owner, Port, ReleaseFocus),
                                       QORIN_PORT_METHOD(Owner, Port, ForgetElement),
                                       QORIN_PORT_METHOD(Owner, Port, HoldsCapture),
                                       QORIN_PORT_METHOD(Owner, Port, RefreshCursor),
                                       QORIN_PORT_METHOD(Owner, Port, TooltipStep),
                                       QORIN_PORT_METHOD(Owner, Port, ReevaluateHover),
                                       QORIN_PORT_METHOD(Owner, Port, ClearHover),
                                       QORIN_PORT_METHOD(Owner, Port, OnManagerShutdown),
                                       QORIN_PORT_METHOD(Owner, Port, ShowContextMenu),
                                       QORIN_PORT_METHOD(Owner, Port, HideContextMenu),
                                       QORIN_PORT_METHOD(Owner, Port, HasContextMenu),
                                       QORIN_PORT_METHOD(Owner, Port, SetUIVisible),
                                       QORIN_PORT_METHOD(Owner, Port, SavePlacements),
                                       QORIN_PORT_METHOD(Owner, Port, LoadPlacements),
                                       QORIN_PORT_METHOD(Owner, Port, RestorePlacementOf),
                                   });
     }},
    // Ports whose own default is their owner (each row above says what it reaches); their constant
    // answers are the ones the rows above give reasons for (the key checks the UI's delivery of
    // the code answers, the action keys' device entry, the stage model that is never pending).
    {"ActionKeySource",
     [] {
         // Uses the same type test as the state row. While the interface's own object is installed
         // no name is listed, although CurrentDeviceKey gives a constant: that constant is the
         // right answer here and so does not count as a gap.
         return AllUnless(IsOwnDefault(GetActionKeySource()),
                          {"Available", "GetActionBindings", "GetBindingText", "CurrentDeviceKey"});
     }},
    {"CollectionServices",
     [] {
         // Fourteen methods, from the list of entries to the preview's scripts. They appear all
         // together or not at all, since the row judges the object and not each method.
         return AllUnless(IsOwnDefault(GetCollectionServices()),
                          {"ReadEntryList", "EntryProperties", "OwnedEntries", "CreateItem", "SendChatLine",
                           "RunEntryScript", "AnnounceOpen", "RunOpenHook", "ApplyStatTreeLink", "ShowPlayerAppearance",
                           "ModelEntity", "RunPreviewScript", "StopPreviewScript", "MarkPreviewEntity"});
     }},
    {"CurrencyStoreScripts",
     [] {
         // Eight methods. KeyFired is among them although the key is really answered by the UI's
         // delivery of the code, so it is no gap while the default is in place.
         return AllUnless(IsOwnDefault(CurrencyStoreScripts::Get()),
                          {"Allows", "WatchedProperty", "Currency", "Amount", "UnitPrice", "Buy", "RequestMessage",
                           "KeyFired"});
     }},
    {"EntitySlotServices",
     [] {
         // Subscribe and Unsubscribe are counted along with the slot questions, which makes seven.
         // If the default is replaced, listening is reported as lost too.
         return AllUnless(IsOwnDefault(GetEntitySlotServices()),
                          {"IsSlotDataReady", "EntityInSlot", "EntityValue", "Subscribe", "Unsubscribe",
                           "FireSlotEvent", "ViewOf"});
     }},
    {"EntryViewServices",
     [] {
         // Seven names, with the local player asked for in two forms: whether there is one, and
         // its property source. Both belong to the port and both are counted.
         return AllUnless(IsOwnDefault(GetEntryViewServices()),
                          {"Progress", "Related", "GroupEntries", "BuildReward", "ShowModel", "HasLocalPlayer",
                           "LocalPlayerSource"});
     }},
    {"InventoryWatchServices",
     [] {
         // Eight methods. Three of them, PlaySound, IsQuietKind and IsValueNoticed, concern how a
         // new item is announced and not what it is, and the default answers them as well.
         return AllUnless(IsOwnDefault(GetInventoryWatchServices()),
                          {"LocalPlayer", "IsGameObject", "DescriptionOf", "ItemInfo", "ItemEntered", "PlaySound",
                           "IsQuietKind", "IsValueNoticed"});
     }},
    {"ItemRollScripts",
     [] {
         // Eleven methods, Now included: the roll's clock belongs to this port and is not taken
         // from another one.
         return AllUnless(IsOwnDefault(ItemRollScripts::Get()),
                          {"Count", "Acknowledge", "ReleasePending", "Allows", "WatchedProperty", "Choose", "KeyFired",
                           "SourceHasStock", "RarityStates", "CreateRowElement", "Now"});
     }},
    {"OptionKeyMapPort",
     [] {
         // Seventeen methods. Loading the defaults, reading them and releasing them are three
         // separate entries, as are starting and stopping a capture, so an object in the default's
         // place would need a body for each half.
         return AllUnless(IsOwnDefault(OptionKeyMapPort::Get()),
                          {"IsAvailable", "GetActionInputs", "GetInputText", "StartCapture", "StopCapture",
                           "ClassifyInput", "FindInputAssignments", "UnassignInput", "AssignInput",
                           "CanClearActionInputs", "IsUIActionOfType2", "ResetToTables", "LoadDefaults",
                           "GetDefaultActionInputs", "ReleaseDefaults", "GetDescription", "IsActionAllowed"});
     }},
    {"ScriptQueryServices",
     [] {
         // Eight queries and reports, listed together when the default is not installed. The state
         // row uses the same exact type test.
         return AllUnless(IsOwnDefault(GetScriptQueryServices()),
                          {"QueryLocations", "LocationValue", "HandLocationKeys", "QueryEntries", "HeldAmount",
                           "ReportProblem", "DescriptionOf", "LoadObject"});
     }},
    {"StoreWebViewServices",
     [] {
         // The shared web text answers from its stand-in whatever is installed: nothing writes one.
         if (IsOwnDefault(StoreWebViewServices::Get())) return MethodsWhen(true, 9, {"SharedWebText"});
         // Reached only when something else is installed, since the default returned above with
         // one gap of nine. The constant false makes AllUnless list all nine names, SharedWebText
         // included. So the row never reports nine of nine answered, and that agrees with the
         // state row, which gives P or S but never Real.
         return AllUnless(false, {"StoreMayShow", "LocalAccount", "NavigateHome", "DispatchCallback", "SharedWebText",
                                  "KeepAliveWanted", "SendKeepAlive", "Now", "PrintToPlayer"});
     }},
    {"gmBarterScripts",
     [] {
         // These ten belong to the gmBarterPanel's scripts. BarterScripts further down is another
         // port with its own object, though both have a PlaySound.
         return AllUnless(IsOwnDefault(gmBarterScripts::Get()),
                          {"ListOffers", "ReadOffer", "Count", "CategoryName", "StateText", "Exchange", "PlaySound",
                           "Allows", "WatchedProperty", "CreateRow"});
     }},
    {"CharacterModelService",
     [] {
         // Five methods. The state row also takes the port's own class as the owner, so a class
         // derived from it would make the row list all five.
         return AllUnless(IsOwnDefault(GetCharacterModelService()),
                          {"Request", "Cancel", "ApplyVisual", "GetVisual", "Settle"});
     }},
    {"gmEntityItemPicker::Scripts",
     [] {
         // Four methods. The name carries the class qualifier because Scripts is nested in the
         // picker; the state row is spelled in the same way.
         return AllUnless(IsOwnDefault(gmEntityItemPicker::GetScripts()),
                          {"Candidates", "Accepts", "HandOver", "Release"});
     }},
    // Ports with no default: while nothing is installed, every method answers nothing.
    {"EntityModelMetrics",
     [] {
         using Owner = ProgramModelMetrics;
         using Port = EntityModelMetrics;
         // The pointer may be null and goes straight into the At form. Both methods measure a
         // model; each has to come from ProgramModelMetrics to count as the owner's.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(GetEntityModelMetrics()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, GetRadiusAndHeight),
                                       QORIN_PORT_METHOD(Owner, Port, GetViewExtent),
                                   });
     }},
    {"ItemConfirmDialog", [] { return MethodsUnlessInstalled(GetItemConfirmDialog(), {"OpenItemConfirmation"}); }},
    {"PointerRaySource",
     [] {
         // Eight methods that together take a pointer position to a ray in the world. One pointer
         // decides for all of them: either the source is installed and trusted with every step, or
         // all eight are listed.
         return MethodsUnlessInstalled(GetPointerRaySource(),
                                       {"GetPointer", "GetCamera", "ScreenToViewport", "ViewToWorldDirection",
                                        "ViewPlaneOffset", "IsOrthographic", "CastRay", "GetFacing"});
     }},
    {"ReachCollisionService",
     [] { return MethodsUnlessInstalled(GetReachCollisionService(), {"QuerySync", "QueryAsync"}); }},
    {"WebPageAccountService", [] { return MethodsUnlessInstalled(GetWebPageAccountService(), {"GetAccountText"}); }},
    {"InputManagerPort",
     [] {
         // Five methods of the input manager. Both HandleImeMessage and HandleMessage are listed;
         // the UI's input hook in the next row has a HandleMessage too, which is a different
         // object's.
         return MethodsUnlessInstalled(GetDeviceNeighbours().inputManager,
                                       {"Initialize", "Shutdown", "HandleImeMessage", "HandleMessage", "SetActive"});
     }},
    {"UIInputHookPort", [] { return MethodsUnlessInstalled(GetDeviceNeighbours().uiInputHook, {"HandleMessage"}); }},
    {"LanguagePort", [] { return MethodsUnlessInstalled(GetDeviceNeighbours().language, {"GetLanguageCode"}); }},
    {"WorldScreenshotPort", [] { return MethodsUnlessInstalled(GetDeviceNeighbours().world, {"RenderScreenshot"}); }},
    // The interface's frame keeps the panel's mode switch itself.
    {"CharacterSelectPorts",
     [] {
         using Owner = ProgramCharacterSelectPorts;
         using Port = CharacterSelectPorts;
         // CreateFlowFrame is the only line marked as the interface's own answer; the rest name
         // the program's class. The ports are given to the character panel as a pointer, so the At
         // form is used.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(CharacterSelectPanel::GetProgramPorts()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, Bind),
                                       QORIN_PORT_METHOD(Owner, Port, Unbind),
                                       QORIN_PORT_METHOD(Owner, Port, LoadRecords),
                                       QORIN_PORT_METHOD(Owner, Port, GetSessionCharacters),
                                       QORIN_PORT_METHOD(Owner, Port, GetLastPlayedCharacter),
                                       QORIN_PORT_METHOD(Owner, Port, AccountMayPlay),
                                       QORIN_PORT_METHOD(Owner, Port, IsAccountRestricted),
                                       QORIN_PORT_METHOD(Owner, Port, IsSessionReady),
                                       QORIN_PORT_METHOD(Owner, Port, GetWaitStamp),
                                       QORIN_PORT_METHOD(Owner, Port, GetWaitLength),
                                       QORIN_PORT_METHOD(Owner, Port, Now),
                                       QORIN_PORT_METHOD(Owner, Port, IsRecordPlayable),
                                       QORIN_PORT_METHOD(Owner, Port, GetPreviewScene),
                                       QORIN_PORT_METHOD(Owner, Port, ShowModel),
                                       QORIN_PORT_METHOD(Owner, Port, SetSelectedCharacter),
                                       QORIN_PORT_METHOD(Owner, Port, SetFlowStart),
                                       QORIN_PORT_METHOD(Owner, Port, SwitchTo),
                                       QORIN_PORT_METHOD(Owner, Port, SendNamingRequest),
                                       QORIN_PORT_METHOD(Owner, Port, SendDeleteRequest),
                                       QORIN_PORT_METHOD(Owner, Port, ShowDialog),
                                       QORIN_PORT_METHOD(Owner, Port, CloseDialog),
                                       QORIN_PORT_METHOD(Owner, Port, GenerateName),
                                       QORIN_PORT_METHOD(Owner, Port, PassesNameFilters),
                                       QORIN_PORT_METHOD(Owner, Port, ShowList),
                                       QORIN_PORT_METHOD(Owner, Port, ShowSelectedLines),
                                       QORIN_PORT_METHOD(Owner, Port, SetEnterButton),
                                       QORIN_PORT_METHOD(Owner, Port, SetDeleteButtonState),
                                       QORIN_PORT_METHOD(Owner, Port, SetWarning),
                                       QORIN_PORT_METHOD(Owner, Port, SetNameBox),
                                       QORIN_PORT_METHOD(Owner, Port, GetNameEditText),
                                       QORIN_PORT_METHOD(Owner, Port, SetNameEditText),
                                       QORIN_PORT_METHOD(Owner, Port, SetNameAcceptButton),
                                       QORIN_PORT_METHOD(Owner, Port, SetNameControlsState),
                                       QORIN_PORT_METHOD(Owner, Port, GetPreviewView),
                                       QORIN_PORT_METHOD(Owner, Port, CreateCameraMover),
                                       QORIN_PORT_DEFAULT_ANSWERS(CreateFlowFrame),
                                       QORIN_PORT_METHOD(Owner, Port, VariantDetailText),
                                   });
     }},
    {"SupportWebPorts",
     [] {
         using Owner = ProgramSupportWebPorts;
         using Port = SupportWebPorts;
         // Three methods. The support page needs its values gathered, its request loaded and its
         // tickets refreshed, and the program's class is looked for on each line.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(SupportWebPanel::GetProgramPorts()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, GatherValues),
                                       QORIN_PORT_METHOD(Owner, Port, LoadRequest),
                                       QORIN_PORT_METHOD(Owner, Port, RefreshTickets),
                                   });
     }},
    // The character screen's own default bodies reach the game for all but the four methods the
    // program's ports answer: the overlay and rename ports, the tooltips and the location name.
    {"CharacterScreenPorts",
     [] {
         using Owner = ProgramCharacterScreenPorts;
         using Port = CharacterScreenPorts;
         // Four lines name the program's class: GetLocationName, OverlayPorts, RenamePorts and
         // CreateTooltipManager. All the others are the port's own bodies and stay real with the
         // plain default. Even so, the state row reads that default as S. OverlayPorts also
         // decides the next port's answer, since that port is reached through it.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetCharacterScreenPorts()),
                                   {
                                       QORIN_PORT_DEFAULT_BODY(Port, CreateLayout),
                                       QORIN_PORT_DEFAULT_BODY(Port, ReleaseLayout),
                                       QORIN_PORT_DEFAULT_BODY(Port, ShowDialog),
                                       QORIN_PORT_DEFAULT_BODY(Port, CloseDialog),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetDialogAnswer),
                                       QORIN_PORT_DEFAULT_BODY(Port, TimerTime),
                                       QORIN_PORT_DEFAULT_BODY(Port, ClockTime),
                                       QORIN_PORT_DEFAULT_BODY(Port, LastInputTime),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetPointer),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetStageFor),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRaceText),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClassText),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClassImage),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetLock),
                                       QORIN_PORT_DEFAULT_BODY(Port, AccountNoticeDue),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendAccountNotice),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetAccountText),
                                       QORIN_PORT_METHOD(Owner, Port, GetLocationName),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetWorldBool),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetWorldText),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetAccountBool),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetAccountWord),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetAccountInstance),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetAccountValue),
                                       QORIN_PORT_DEFAULT_BODY(Port, IsFirstSlotTypeAvailable),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetSlotTypes),
                                       QORIN_PORT_DEFAULT_BODY(Port, AlternateCreationOffered),
                                       QORIN_PORT_DEFAULT_BODY(Port, GameOption),
                                       QORIN_PORT_DEFAULT_BODY(Port, AccountMarked),
                                       QORIN_PORT_DEFAULT_BODY(Port, TransferReady),
                                       QORIN_PORT_DEFAULT_BODY(Port, TransferLevel),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRestrictedLimit),
                                       QORIN_PORT_DEFAULT_BODY(Port, MenuEntries),
                                       QORIN_PORT_DEFAULT_BODY(Port, ListenToWorldProperty),
                                       QORIN_PORT_DEFAULT_BODY(Port, StopListeningToWorld),
                                       QORIN_PORT_DEFAULT_BODY(Port, AccountChoosesCharacters),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendCharacterChoice),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendDeleteCharacter),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendLinkAnswer),
                                       QORIN_PORT_DEFAULT_BODY(Port, ClientLanguage),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRaces),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetVariants),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRaceInfo),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRaceTraits),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClasses),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClassInfo),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetAllowedClasses),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRaceImage),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRaceExtraImage),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClassExtraImage),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClassSortValue),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRaceDescription),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetClassDescription),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetPresetIcon),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetPresetDetail),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetCreationStage),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetModelDescription),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetDescriptionCreationType),
                                       QORIN_PORT_DEFAULT_BODY(Port, RunClassChangeScript),
                                       QORIN_PORT_DEFAULT_BODY(Port, MayCreate),
                                       QORIN_PORT_DEFAULT_BODY(Port, StoreOffered),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetPresets),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetPresetInfo),
                                       QORIN_PORT_DEFAULT_BODY(Port, AccountRestricted),
                                       QORIN_PORT_DEFAULT_BODY(Port, OptionOffered),
                                       QORIN_PORT_DEFAULT_BODY(Port, SuggestName),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetNameLengthLimit),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendCreationRequest),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendRequestMessage),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetTemplates),
                                       QORIN_PORT_DEFAULT_BODY(Port, PrepareTemplateCharacter),
                                       QORIN_PORT_DEFAULT_BODY(Port, StartTemplateCharacter),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetTemplateItems),
                                       QORIN_PORT_DEFAULT_BODY(Port, SendPlayCharacter),
                                       QORIN_PORT_DEFAULT_BODY(Port, TemplateCountdown),
                                       QORIN_PORT_DEFAULT_BODY(Port, DismissTemplateNotice),
                                       QORIN_PORT_DEFAULT_BODY(Port, ShowTemplateChoice),
                                       QORIN_PORT_DEFAULT_BODY(Port, LocalPlayerNoticeSource),
                                       QORIN_PORT_DEFAULT_BODY(Port, LocalPlayerId),
                                       QORIN_PORT_DEFAULT_BODY(Port, LocalPlayerFlag),
                                       QORIN_PORT_DEFAULT_BODY(Port, OpenInstancePanelForLocalPlayer),
                                       QORIN_PORT_DEFAULT_BODY(Port, EndTemplateSession),
                                       QORIN_PORT_DEFAULT_BODY(Port, SetPreviewProperty),
                                       QORIN_PORT_DEFAULT_BODY(Port, ApplyPreviewAppearance),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetOptionRecords),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetRecordAppearance),
                                       QORIN_PORT_DEFAULT_BODY(Port, GetListedAppearance),
                                       QORIN_PORT_DEFAULT_BODY(Port, ApplyModelVisual),
                                       QORIN_PORT_DEFAULT_BODY(Port, NameSuggestionOffered),
                                       QORIN_PORT_DEFAULT_BODY(Port, GameOptionProperty),
                                       QORIN_PORT_DEFAULT_BODY(Port, ListenToAccountProperty),
                                       QORIN_PORT_DEFAULT_BODY(Port, StopListeningToAccountProperty),
                                       QORIN_PORT_DEFAULT_BODY(Port, SetKeyboardFocus),
                                       QORIN_PORT_DEFAULT_BODY(Port, Stage),
                                       QORIN_PORT_METHOD(Owner, Port, OverlayPorts),
                                       QORIN_PORT_METHOD(Owner, Port, RenamePorts),
                                       QORIN_PORT_METHOD(Owner, Port, CreateTooltipManager),
                                   });
     }},
    {"PregameOverlayPorts",
     [] {
         using Owner = ProgramPregameOverlayPorts;
         using Port = PregameOverlayPorts;
         // The overlay's ports are got through whichever character screen ports are installed, so
         // this answer changes with that port too. Null is passed on to the At form as nothing
         // installed.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(GetCharacterScreenPorts().OverlayPorts()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, PlayMusic),
                                       QORIN_PORT_METHOD(Owner, Port, StopMusic),
                                       QORIN_PORT_METHOD(Owner, Port, SetMusicVolume),
                                       QORIN_PORT_METHOD(Owner, Port, CreatePanel),
                                       QORIN_PORT_METHOD(Owner, Port, PanelAcceptsDescription),
                                       QORIN_PORT_METHOD(Owner, Port, ShowDescriptionText),
                                       QORIN_PORT_METHOD(Owner, Port, LinkPorts),
                                   });
     }},
    {"RenderDeviceFactory",
     [] { return MethodsWhen(GetDeviceNeighbours().createRenderDevice == nullptr, 1, {"createRenderDevice"}); }},
    {"KeyMapInput",
     [] {
         // The cast covers both an application object that does not exist and one of another
         // class, as in the state row.
         auto* client = dynamic_cast<gmClient*>(Client::Get());
         // A client that is not the game's and a game client without key map input give the same
         // result: all five names. SaveKeyMap is also a method of the options' services, where the
         // program's class answers it.
         return MethodsUnlessInstalled(client != nullptr ? client->GetKeyMapInput() : nullptr,
                                       {"ClearKeyMap", "LoadKeyMap", "RebuildActiveBindings", "AddBuiltInBindings",
                                        "SaveKeyMap"});
     }},
    {"UIInputServices",
     [] {
         using Owner = ProgramUIInputServices;
         using Port = UIInputServices;
         // The input services are owned by the element manager, so there is nothing to ask before
         // the manager exists.
         const UIElementManager* manager = GetUIElementManager();
         // The conditional keeps the call away from a null manager and hands null to the At form
         // instead. Six methods then count as having no owner. AddListener and RemoveListener are
         // joined by ForgetOwner, a separate method that needs its own body.
         return MethodsByInstalled(WhichIsInstalledAt<Owner>(manager != nullptr ? manager->GetInputServices() : nullptr),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, AddListener),
                                       QORIN_PORT_METHOD(Owner, Port, RemoveListener),
                                       QORIN_PORT_METHOD(Owner, Port, ForgetOwner),
                                       QORIN_PORT_METHOD(Owner, Port, GetCursor),
                                       QORIN_PORT_METHOD(Owner, Port, IsMouseLook),
                                       QORIN_PORT_METHOD(Owner, Port, Update),
                                   });
     }},
    // The in-game root's camera, theater, target cycle, pinned frames and record rewards, and the
    // local player's watches: the interface's own bodies answer nothing; the camera's UI check and
    // the theater's clock are the interface's own answers, which reach the game.
    {"CameraModeControls",
     [] {
         using Owner = ProgramCameraModeControls;
         using Port = CameraModeControls;
         // HasUIManager is the one line that the interface answers by itself. The other six ask
         // about the controllers, the input manager or the focus and name the program's class.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetCameraModeControls()),
                                   {
                                  QORIN_PORT_DEFAULT_ANSWERS(HasUIManager),
                                  QORIN_PORT_METHOD(Owner, Port, HasActiveController),
                                  QORIN_PORT_METHOD(Owner, Port, IsActiveInSteeringMode),
                                  QORIN_PORT_METHOD(Owner, Port, SetSteeringMode),
                                  QORIN_PORT_METHOD(Owner, Port, SetSecondarySwitch),
                                  QORIN_PORT_METHOD(Owner, Port, TellInputManager),
                                  QORIN_PORT_METHOD(Owner, Port, FocusedElement),
                                   });
     }},
    {"TheaterSceneServices",
     [] {
         using Owner = ProgramTheaterSceneServices;
         using Port = TheaterSceneServices;
         // Now, the last line, is the interface's own clock. The other ten name the program's
         // class, and preload and sound each have a separate line for starting and stopping.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetTheaterSceneServices()),
                                   {
                                  QORIN_PORT_METHOD(Owner, Port, LoadSceneDescription),
                                  QORIN_PORT_METHOD(Owner, Port, AllResident),
                                  QORIN_PORT_METHOD(Owner, Port, RequestPreload),
                                  QORIN_PORT_METHOD(Owner, Port, CancelPreload),
                                  QORIN_PORT_METHOD(Owner, Port, HasSoundManager),
                                  QORIN_PORT_METHOD(Owner, Port, PlaySound),
                                  QORIN_PORT_METHOD(Owner, Port, StopSound),
                                  QORIN_PORT_METHOD(Owner, Port, ReadMediaPath),
                                  QORIN_PORT_METHOD(Owner, Port, SetMediaSource),
                                  QORIN_PORT_METHOD(Owner, Port, SetLoadingProgress),
                                  QORIN_PORT_DEFAULT_ANSWERS(Now),
                                   });
     }},
    {"TargetCycleList",
     [] {
         using Owner = ProgramTargetCycleList;
         using Port = TargetCycleList;
         // The list is taken from the installed world view services, so without the program's
         // world view this port falls back together with it. Seven methods, with SecondNext and
         // SecondPrevious as entries of their own beside Next and Previous.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetWorldViewServices().Targets()),
                                   {
                                  QORIN_PORT_METHOD(Owner, Port, BindToPlayer),
                                  QORIN_PORT_METHOD(Owner, Port, First),
                                  QORIN_PORT_METHOD(Owner, Port, Next),
                                  QORIN_PORT_METHOD(Owner, Port, Previous),
                                  QORIN_PORT_METHOD(Owner, Port, SecondNext),
                                  QORIN_PORT_METHOD(Owner, Port, SecondPrevious),
                                  QORIN_PORT_METHOD(Owner, Port, PassesAttackerTest),
                                   });
     }},
    {"PinnedFrameServices",
     [] {
         using Owner = ProgramPinnedFrameServices;
         using Port = PinnedFrameServices;
         // Eleven methods, all named with the program's class. SavedPins reads and
         // RequestSavedPins asks for a change; both are needed, and each is checked on its own
         // line.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetPinnedFrameServices()),
                                   {
                                  QORIN_PORT_METHOD(Owner, Port, HasList),
                                  QORIN_PORT_METHOD(Owner, Port, ReleaseList),
                                  QORIN_PORT_METHOD(Owner, Port, LayoutTable),
                                  QORIN_PORT_METHOD(Owner, Port, ItemCount),
                                  QORIN_PORT_METHOD(Owner, Port, ItemAt),
                                  QORIN_PORT_METHOD(Owner, Port, RemoveItemAt),
                                  QORIN_PORT_METHOD(Owner, Port, AddItem),
                                  QORIN_PORT_METHOD(Owner, Port, HasPlayer),
                                  QORIN_PORT_METHOD(Owner, Port, SavedPins),
                                  QORIN_PORT_METHOD(Owner, Port, RequestSavedPins),
                                  QORIN_PORT_METHOD(Owner, Port, ShowList),
                                   });
     }},
    {"RecordRewardBuilders",
     [] {
         using Owner = RecordRewardEntries;
         using Port = RecordRewardBuilders;
         // Two builders, both from RecordRewardEntries. The class is not named after the program
         // like most owners, but it is the one that the port is expected to hold.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetRecordRewardBuilders()),
                                   {
                                  QORIN_PORT_METHOD(Owner, Port, BuildDataElements),
                                  QORIN_PORT_METHOD(Owner, Port, BuildRelatedRecord),
                                   });
     }},
    {"LocalPlayerWatches",
     [] {
         using Owner = EntityLocalPlayerWatches;
         using Port = LocalPlayerWatches;
         // WatchPhysics is separate from Watch, and StopListening from UnwatchAll, so the port has
         // seven methods and not three pairs. All of them name the entity-based owner.
         return MethodsByInstalled(WhichIsInstalled<Owner>(LocalPlayerWatches::Get()),
                                   {
                                  QORIN_PORT_METHOD(Owner, Port, HasLocalPlayer),
                                  QORIN_PORT_METHOD(Owner, Port, IsListening),
                                  QORIN_PORT_METHOD(Owner, Port, Watch),
                                  QORIN_PORT_METHOD(Owner, Port, Unwatch),
                                  QORIN_PORT_METHOD(Owner, Port, UnwatchAll),
                                  QORIN_PORT_METHOD(Owner, Port, WatchPhysics),
                                  QORIN_PORT_METHOD(Owner, Port, StopListening),
                                   });
     }},
    // The panels' and windows' scripts, the records' and collections' scripts, the local player's
    // hosts, the text links' names, the text host and the worlds of the companions, proximity
    // triggers and rules: their built-in defaults answer every method through the game.
    {"AppearanceScripts",
     [] {
         // Seven methods. The default passes only on an exact type match, so even a thin wrapper
         // around it would make all seven appear.
         return AllUnless(IsOwnDefault(AppearanceScripts::Get()),
                          {"Entries", "ExtraA", "ExtraB", "Price", "Commit", "CostText", "IsLive"});
     }},
    {"AuctionScripts",
     [] {
         // Thirty-nine methods, among the longest lists given as plain names. The names are not
         // checked against the port by the compiler, unlike the type in the test, so a renamed
         // method has to be corrected here by hand.
         return AllUnless(IsOwnDefault(AuctionScripts::Get()),
                          {"FeatureOn", "Restricted", "PlayerFlag", "Call", "Release", "MinimumNameLength", "Search",
                           "Bid", "RemoveBid", "BusyUntil", "MinimumNextBid", "CancelListing", "ShowMessage",
                           "MessageText", "MoneyAmount", "SplitMoney", "PlayerId", "Post", "Deposit",
                           "SuggestedStartBid", "ItemType", "ListingSlots", "ListingSlotsMax", "RestrictionId",
                           "RestrictionAllowed", "PlayerSetting", "ChangePlayerSetting", "TierGrades",
                           "SlotUpgradeOffer", "CategoryTree", "FilterValues", "TierCount", "BidListLimit",
                           "MarketCurrency", "CurrencyIcon", "CurrencyAmount", "ItemName", "ListingEnumProperties",
                           "PipProperties"});
     }},
    {"BarterScripts",
     [] {
         // Sixteen methods. The neighbouring names CategoryState, CategoryStateText and
         // CategoryLabel are three different ones; leaving out any of them would make the total
         // fifteen.
         return AllUnless(IsOwnDefault(BarterScripts::Get()),
                          {"Categories", "Offers", "CategoryState", "ItemCount", "CategoryStateText", "MessageText",
                           "Trade", "CategoryLabel", "FactionStanding", "FactionName", "ShowsCategoryMenu", "IsLive",
                           "SpecialItem", "PlaySound", "ResultPropertyValue", "ResultItemProperties"});
     }},
    {"CategoryNameSource", [] { return AllUnless(IsBuiltInCategoryNameSource(), {"Word", "Name", "Text"}); }},
    {"CharacterRequestPorts",
     [] {
         // The class itself reports whether its ports are the built-in ones, so the port's type is
         // not needed here. The state row asks the same question. Two methods are listed when the
         // answer is no.
         return AllUnless(CharacterRequestScreen::HasBuiltInPorts(),
                          {"SendRequest", "CompleteEntry"});
     }},
    {"CollectionEntryScripts",
     [] {
         // Nine methods. Category and CategoryName are both on the list, as are MakeActive and
         // ClearActive, so the total counts each half.
         return AllUnless(IsOwnDefault(collections::GetCollectionEntryScripts()),
                          {"Name", "Description", "Icon", "Owned", "MakeActive", "ClearActive", "StoreOption",
                           "Category", "CategoryName"});
     }},
    {"CompanionWorld",
     [] {
         // Twenty-six methods, asked for by whether the manager still uses the entity world. The
         // list covers making, placing and destroying a companion as well as attaching to and
         // detaching from its owner, so another world would have to supply all of that.
         return AllUnless(CompanionManager::UsesEntityWorld(),
                          {"EntityExists", "LocalPlayer", "ReadSettings", "ReadCompanionName", "HidesOtherCompanions",
                           "CompanionDescription", "MotionMode", "CreateCompanion", "DestroyCompanion",
                           "SetCompanionName", "RunCompanionScript", "MakeMotion", "SampleOwner", "PlaceCompanion",
                           "ApplyCompanionPosition", "StopCompanion", "OwnerPosition", "AttachOwner", "DetachOwner",
                           "DetachOwnerMovement", "IdOfSource", "IsWorldHeld", "RegisterForUpdates",
                           "UnregisterFromUpdates", "WatchHideFlag", "KnownEntities"});
     }},
    {"ComponentUnitScripts",
     [] {
         // Four methods. The type test is on the component units' own scripts object and says
         // nothing about the record services that other panels use.
         return AllUnless(IsOwnDefault(GetComponentUnitScripts()),
                          {"PoolOfPips", "FillRecordSlot", "UseRecord", "Collection"});
     }},
    {"CountdownListScripts",
     [] {
         // UseEntry and UseEntryAlternative are two methods, so four names are listed when the
         // default has been replaced.
         return AllUnless(IsOwnDefault(CountdownListScripts::Get()),
                          {"Refresh", "UseEntry", "UseEntryAlternative", "MaximumEntries"});
     }},
    {"CurrencyServices",
     [] {
         // Sixteen methods. ReadBalance, SpendableBalance and UncappedValue are separate questions
         // about the same currency and are counted one by one.
         return AllUnless(IsOwnDefault(CurrencyServices::Get()),
                          {"CurrencyOfType", "IconOfType", "AmountText", "TitleText", "ReadBalance", "UncappedValue",
                           "IsFlagged", "SpendableBalance", "UnitPrice", "Description", "Confirm", "DataUInt",
                           "DataEnum", "DataProperty", "CategoryName", "CreateRow"});
     }},
    {"DeveloperPanelServices",
     [] {
         // Thirty-two methods, since this panel gathers several unrelated tools: choosers, places,
         // world events, web requests and object inspection. They share one object, so the row can
         // only report them all or none.
         return AllUnless(IsOwnDefault(GetDeveloperPanelServices()),
                          {"MakeMappedElement", "MakeLayoutElement", "LocalPlayer", "MakeListRow", "AllowedValues",
                           "DescriptorTitle", "RowPresentation", "DescriptorList", "CategoryEntries", "ChooserMenuIds",
                           "ChooserListIds", "ChooserFirstChosen", "ChooserSecondChosen", "ChooserConfirm", "Places",
                           "GoToPlace", "RunPlaceText", "WorldEventProperty", "WorldEventEditable",
                           "WorldEventIsToggle", "RefreshWorldEvents", "RunChatCommand", "WebRequestsAllowed",
                           "WebStatusValue", "WebStatusText", "WebStatusName", "WebPurchase", "WebText",
                           "AccountValue", "StoreAccountValue", "InspectObject", "InspectedName"});
     }},
    {"EntityListenerHost",
     [] {
         // The registry reports by a bool whether its host is the built-in one, and the state row
         // reads the same bool. Of the six methods, four add or remove listeners, so a host put in
         // its place must support both directions for entities and for global listeners.
         return AllUnless(IsBuiltInEntityListenerHost(),
                          {"AddEntityListener", "RemoveEntityListener", "AddGlobalListener", "RemoveGlobalListener",
                           "EnumerateEntities", "IsAvailable"});
     }},
    {"GroupWindowsScripts",
     [] {
         // Six script methods. The lists and the menu of the same windows belong to
         // GroupWindowsPorts and are reported in that row.
         return AllUnless(IsOwnDefault(GroupWindowsScripts::Get()),
                          {"GroupIds", "OptionsApply", "MarksLocation", "MemberAction", "Target", "TellPlayer"});
     }},
    {"ItemCollectionScripts",
     [] {
         // Twelve methods, on the scripts in the collections namespace. StartPreview and
         // EndPreview are listed with the rest and are not answered by the preview ports.
         return AllUnless(IsOwnDefault(collections::GetItemCollectionScripts()),
                          {"SingleSlots", "Category", "Capacity", "SingleSlotValue", "Act", "AddItem", "AddShortcut",
                           "StartPreview", "EndPreview", "Activate", "Publish", "ItemName"});
     }},
    {"ItemDropScripts",
     [] {
         // Eight methods. Refusing a drop, following a link and playing the sound are part of the
         // port as well as the drop itself, so they are counted.
         return AllUnless(IsOwnDefault(ItemDropScripts::Get()),
                          {"OwnQuantity", "QuantityName", "IsLinkKind", "LinkedText", "ReportRefusal", "Drop",
                           "FollowLink", "PlaySound"});
     }},
    {"ItemPromptScripts",
     [] {
         // Two methods, one for each kind of item prompt. With the default in place none is listed
         // out of two.
         return AllUnless(IsOwnDefault(ItemPromptScripts::Get()),
                          {"AcceptKind1", "AcceptKind2"});
     }},
    {"MailScripts",
     [] {
         // Thirty-three methods. Balance, TotalMoney, Postage and CanAfford are separate entries,
         // and the dialog calls of this port are its own and not shared with the trade or vendor
         // scripts.
         return AllUnless(IsOwnDefault(MailScripts::Get()),
                          {"MakeElement", "Now", "GameSetting", "Signal", "CloseMailbox", "ReadLetter",
                           "TakeAttachments", "TakeMoney", "RequestReturn", "DeleteLetter", "MarkSpam", "Availability",
                           "ShowGameMessage", "MoneyText", "IsKnownItem", "ReportsAllowed", "SubmitSpamReport",
                           "WalletHandle", "MaySendGuildMail", "CheckAttachable", "Postage", "MayPost", "CanAfford",
                           "Send", "TotalMoney", "Balance", "GuildName", "KnownRecipients", "SuggestedNames",
                           "PlaySound", "ShowDialog", "CloseDialog", "DialogAnswer"});
     }},
    {"MountScripts",
     [] {
         // Thirty methods. TraitRecords and TraitRecord differ by one letter and are both needed,
         // as are AppearanceValues and SetAppearanceValue. A name dropped as an apparent duplicate
         // would lower the total.
         return AllUnless(IsOwnDefault(GetMountScripts()),
                          {"ResolveMountIds", "TraitRecords", "TraitRecord", "TriesOn", "CurrentTraits",
                           "SetAvailability", "SelectSet", "SetsShown", "RenameSet", "SaveAppearance",
                           "SetAppearanceValue", "AppliedTrait", "OfferedValues", "ValueGroups", "GroupInfo",
                           "AppearanceValues", "RenameMount", "DropOnMount", "ContainerOf", "BindBagView",
                           "ActivePage", "OfferPages", "PageAvailable", "SavePage", "ItemName", "DressPreview",
                           "ShowRider", "TurnPreview", "ResetPreviewPose", "ShowMounted"});
     }},
    {"NpcEntryScripts",
     [] {
         // Seven methods. As in the state row, only the scripts' own class counts as the owner.
         return AllUnless(IsOwnDefault(NpcEntryScripts::Get()),
                          {"ExtraCheckFails", "PlayerAllows", "Acquire", "Entries", "LoggedOn", "Count", "Declined"});
     }},
    {"NpcOfferScripts",
     [] {
         // Twenty-five methods. Several come in a plural and a singular form, such as
         // FourthRecords and FourthRecord or WatchedThirdRecords and WatchedThirdRecord; each form
         // is a method of its own.
         return AllUnless(IsOwnDefault(NpcOfferScripts::Get()),
                          {"MainRecords", "ThirdRecords", "WatchedThirdRecords", "FourthRecords", "CategoryRecords",
                           "FourthRecord", "WatchedThirdRecord", "CategoryRecord", "WatchedProperty", "EntryCount",
                           "EntryDependingOn", "UnlockedLevel", "ThirdListWatched", "MainPrerequisite",
                           "ThirdPrerequisite", "SecondTabShown", "MarksSlot", "CategoryLocked", "ItemCount",
                           "LinkShown", "CategoryCount", "ReasonText", "ReportReason", "Acquire", "SetOption"});
     }},
    {"NpcWindowScripts",
     [] {
         // Twenty-one methods, seven of them beginning with Tally. PlayerWrapsConfirmation and
         // GameWrapsConfirmation are two separate questions and both stay on the list.
         return AllUnless(IsOwnDefault(NpcWindowScripts::Get()),
                          {"PromptText", "ConfirmText", "Perform", "OptionalChoiceShown", "ChoiceClosed",
                           "ChoiceTarget", "TallyFactor", "TallyCancel", "TallyConfirm", "TallyReset", "TallyBlocked",
                           "ReasonText", "AmountText", "PlayerWrapsConfirmation", "GameWrapsConfirmation",
                           "TallyOpenedForFlaggedPlayer", "TallyGateData", "TallyGateOpen", "EntryValue", "ShowDialog",
                           "CloseDialog"});
     }},
    {"ObjectDialogScripts",
     [] {
         // Thirteen methods. AnswerRequest, AnswerListOffer and AnswerSingleOffer are separate
         // replies, so a class installed in the default's place would need all three.
         return AllUnless(IsOwnDefault(ObjectDialogScripts::Get()),
                          {"RequestText", "AnswerRequest", "AcceptRecordOffer", "RecordOfferText", "AnswerListOffer",
                           "AnswerSingleOffer", "EntryText", "DeclineChoice", "Choose", "ValueCategory", "LevelState",
                           "ClosedByPlayer", "TakeAll"});
     }},
    {"OfferListScripts",
     [] {
         // Twenty methods. Acquire and AcquireWithPayment are both counted, as are the three
         // watched values, which have names that are easy to take for one another.
         return AllUnless(IsOwnDefault(OfferListScripts::Get()),
                          {"Offers", "Available", "Learnable", "ResultProperties", "Record", "Level", "OfferedNow",
                           "OfferedHere", "ResultReady", "MayAcquire", "Acquire", "AcquireWithPayment",
                           "PaymentSuspended", "KindBlocked", "MakeRow", "ReasonText", "KindValue", "WatchedValue",
                           "WatchedWorldProperty", "WatchedKindProperty"});
     }},
    {"OfferWindowScripts",
     [] {
         // Eight methods for the single offer's window. The offer list above has its own scripts
         // object, and the two can be replaced independently.
         return AllUnless(IsOwnDefault(OfferWindowScripts::Get()),
                          {"FillRecord", "Details", "Objection", "ReasonText", "WantsConfirmation", "Accept",
                           "ShowDialog", "CloseDialog"});
     }},
    {"PanelActionScripts",
     [] {
         // Two methods, both listed when another object is installed. The test is the same exact
         // type match as in the state row.
         return AllUnless(IsOwnDefault(GetPanelActionScripts()),
                          {"RunTargetAction", "RequestFlag"});
     }},
    {"gmUILCD_StatusScreen::PlayerHost",
     [] {
         // The host is judged by the screen's own bool, since the type of the host is not named
         // here. Six methods, of which WatchPlayer and RemoveListeners make up the listening.
         return AllUnless(gmUILCD_StatusScreen::HasBuiltInPlayerHost(),
                          {"LocalPlayer", "LocalPlayerID", "PlayerPosition", "AreaNameAt", "WatchPlayer",
                           "RemoveListeners"});
     }},
    {"LocalPlayerBinding::PlayerHost",
     [] {
         // The binding reports its own host. Two methods: getting the player and hearing of its
         // removal; a host that gave the player but not the removal would still have to be entered
         // as a gap by hand.
         return AllUnless(LocalPlayerBinding::IsBuiltInPlayerHost(),
                          {"LocalPlayer", "WatchRemoval"});
     }},
    {"PlayerRecordData", [] { return AllUnless(IsOwnDefault(GetPlayerRecordData()), {"Name", "Tier", "Mask"}); }},
    {"ProximityWorld",
     [] {
         // Five methods, judged by a bool from the triggers' side. LocalPlayer and IsLive appear
         // here again because the proximity world is asked directly and not through another port.
         return AllUnless(IsBuiltInProximityWorld(),
                          {"LocalPlayer", "IsLive", "Distance", "ReadFloat", "ReportDistance"});
     }},
    {"QuantityDialogScripts",
     [] {
         // Five methods. FirstLimit and SecondLimit are separate from DescriptionLimit, so three
         // limits are counted.
         return AllUnless(IsOwnDefault(QuantityDialogScripts::Get()),
                          {"FirstLimit", "SecondLimit", "ItemPrompt", "DescriptionPrompt", "DescriptionLimit"});
     }},
    {"RecordListScripts",
     [] {
         // Fifteen methods. BlockingText, BlockingValueText and ShowBlockingValue are three
         // different ones, and SecondAction has its text in SecondActionText.
         return AllUnless(IsOwnDefault(recordpanels::GetRecordListScripts()),
                          {"MarkerShown", "BlockingText", "RecordFlag", "Check", "Perform", "PreferredFirstOption",
                           "SortValue", "BlockingValueText", "ShowBlockingValue", "TakesParameter", "ParameterKey",
                           "PlayerLevel", "PickerLevel", "SecondActionText", "SecondAction"});
     }},
    {"RelationScripts",
     [] {
         // Three of the four names carry only a number, so they have to be copied exactly as they
         // are declared. The type test is the same as in the state row.
         return AllUnless(IsOwnDefault(GetRelationScripts()),
                          {"Script0124", "Script01B2", "Script0126", "PortraitScript"});
     }},
    {"RulesWorld",
     [] {
         // Fourteen methods that the rules use to reach the world. The bool tells whether the
         // built-in world is in place. The rules service itself is judged elsewhere, in the row
         // for the damage reports' handler.
         return AllUnless(IsBuiltInRulesWorld(),
                          {"LocalPlayer", "IsLive", "ReadInstanceID", "ReadBool", "ReadInt", "ReadWord",
                           "HasScriptComponent", "RunScript", "ResolveScripts", "DamageScript", "ReportHitScript",
                           "HeadingTo", "FireHitNotice", "SendRecordText"});
     }},
    {"ScriptPanelScripts",
     [] {
         // Thirty-nine methods for several windows that share one scripts object. CatalogueCountA
         // and CatalogueCountB are two entries, and the four Pair methods belong together but are
         // counted one by one.
         return AllUnless(IsOwnDefault(ScriptPanelScripts::Get()),
                          {"FirstChoiceAvailable", "OffersTwoChoices", "SecondChoiceAvailable", "TabFlags",
                           "EntityViewClosed", "ConfirmOffer", "ListOpened", "ConfirmRecord", "InspectRecord",
                           "KnownFilterToggles", "RecordOfObject", "ObjectIcon", "ObjectName", "ObjectCategory",
                           "CatalogueAction", "CatalogueTake", "CatalogueRefresh", "CategoryImage", "DeferRefresh",
                           "RefreshThreshold", "CatalogueCountA", "CatalogueCountB", "ItemOfferClosed",
                           "PreferredChoice", "ChoiceConfirmed", "EntityPanelClosed", "EntityOptions", "ChooseOption",
                           "OutsideChoice", "NothingToOffer", "Candidates", "CandidateDetails", "ActOnTarget",
                           "PairOptions", "PairChoices", "PairValue", "PairSubmit", "ItemExtra", "UseItem"});
     }},
    {"ScoreboardPanel::Scripts",
     [] {
         // The two names begin with small letters, unlike most method names in this table. Keep
         // them as they are, since the report shows them unchanged.
         return AllUnless(ScoreboardPanel::HasBuiltInScripts(),
                          {"playerKey", "action"});
     }},
    {"gmItemOfferHandler::Scripts",
     [] {
         // Nine methods. Count and RecordCount are separate, as are Price and PriceMet. The
         // handler's own bool decides, as it does in the state row.
         return AllUnless(gmItemOfferHandler::HasBuiltInScripts(),
                          {"OwnOfferKept", "CanBuy", "Price", "Buy", "Closed", "Count", "RecordCount", "MoneyText",
                           "PriceMet"});
     }},
    {"gmEntityRequestPanel::Scripts",
     [] {
         // Five methods. Accept and Accepted differ by two letters and are both part of the port,
         // so neither is a slip to be removed.
         return AllUnless(gmEntityRequestPanel::HasBuiltInScripts(),
                          {"Title", "Body", "Note", "Accept", "Accepted"});
     }},
    {"SlotMarkerScripts",
     [] {
         // Three methods. They appear together whenever the object installed is not exactly the
         // scripts' own class.
         return AllUnless(IsOwnDefault(SlotMarkerScripts::Get()),
                          {"OpenSlots", "ContentAvailable", "PlayerMayView"});
     }},
    {"SocialListScripts",
     [] {
         // Sixteen methods. The Call and Ask families differ by what they pass along, such as a
         // member, a text, a note or a number, and each variant is a method that has to be
         // counted.
         return AllUnless(IsOwnDefault(SocialListScripts::Get()),
                          {"Call", "CallWithMember", "CallWithText", "CallWithNote", "Ask", "AskAbout", "AskAboutPair",
                           "NamedMember", "CallWithNumber", "Number", "AskWithName", "MemberNamed", "SubGroups",
                           "RankText", "RankImage", "QueryList"});
     }},
    {"StatDisplayScripts",
     [] {
         // Ten methods. TwoValues and FourValues are names of methods, not counts, and each is one
         // entry.
         return AllUnless(IsOwnDefault(GetStatDisplayScripts()),
                          {"Convert", "TwoValues", "Constant", "WrittenValue", "FourValues", "EntityValue",
                           "ModeValue", "ObjectValue", "ModeCaption", "RateLimit"});
     }},
    {"TargetWindowScripts",
     [] {
         // Three methods. This port's scripts are apart from the target panel's services, which
         // have a longer row of their own above.
         return AllUnless(IsOwnDefault(TargetWindowScripts::Get()),
                          {"ShowsOptional", "FirstAction", "MakeTarget"});
     }},
    {"TextEntryScripts",
     [] {
         // Four methods of the text entry dialog: its minimum, a player value, the record's id and
         // the submission.
         return AllUnless(IsOwnDefault(GetTextEntryScripts()),
                          {"GetMinimum", "GetPlayerValue", "GetRecordId", "Submit"});
     }},
    {"TextLinkNames", [] { return AllUnless(IsOwnDefault(GetTextLinkNames()), {"ValueOfName", "NameOfValue"}); }},
    {"ThresholdRewardScripts",
     [] {
         // Twelve methods. Choose and Confirm are both listed, because they are two methods of the
         // port, and so are Options and ListForOption.
         return AllUnless(IsOwnDefault(collections::GetThresholdRewardScripts()),
                          {"Entries", "UnlockedCount", "ReachedSound", "ListForOption", "IconForOption", "Choose",
                           "SelectionSource", "Options", "ListValue", "PanelValue", "IndexLabel", "Confirm"});
     }},
    {"TrackedSlotScripts",
     [] {
         // A bool in the recordpanels namespace says whether the scripts are built in. The state
         // row reads it too, so the four names are listed exactly when that row says StandIn.
         return AllUnless(recordpanels::IsBuiltInTrackedSlotScripts(),
                          {"RecordForKey", "ItemComplete", "ItemClicked", "CompletionSound"});
     }},
    {"TrackingScripts",
     [] {
         // Seventeen methods. ActionCheckA and ActionCheckB are two separate checks, and
         // KindSecondIcon stands beside KindIcon, so none of them is a repeat.
         return AllUnless(IsOwnDefault(GetTrackingScripts()),
                          {"TrackedId", "TrackingFlag", "KindIcon", "KindSecondIcon", "Cooldown", "TrackedObject",
                           "ObjectIdentity", "WatchCapacity", "KeepWatchList", "StorePlayerProperty", "SelectEntity",
                           "ActionCheckA", "ActionCheckB", "ActionValue", "ActionUsableWith", "UseAction",
                           "ActOnEntity"});
     }},
    {"TradeScripts",
     [] {
         // Sixteen methods. AcceptRequest and Accept are different entries, and so are Total and
         // Purse. The dialog calls at the end are this port's own.
         return AllUnless(IsOwnDefault(TradeScripts::Get()),
                          {"AcceptRequest", "Cancel", "Accept", "OfferItem", "OfferMoney", "TakeBack", "MayOffer",
                           "ShowGameMessage", "Total", "Purse", "Availability", "MakeEntry", "Now", "ShowDialog",
                           "CloseDialog", "DialogAnswer"});
     }},
    // The record views' and reward lists' script services answer every method (each is pure in
    // its interface); any other object in their place answers them all from its own.
    {"RecordViewServices",
     [] {
         // The comparison names the script class, since the installed object is held through its
         // interface.
         const RecordViewServices& installed = GetRecordViewServices();
         // Seventeen names are listed unless the class matches exactly. The state row makes the
         // same comparison and gives Real for it, so a change of the owner's class has to be made
         // in both rows.
         return AllUnless(typeid(installed) == typeid(ScriptRecordViewServices),
                          {"HasLocalPlayer", "AlignmentCode", "Facts", "RecordKind", "Subtitle", "CategoryName",
                           "ShowsBadge", "ScriptText", "SecondText", "EntryCount", "EntryText", "CreateSection",
                           "TitleState", "ShowsCountIcon", "RewardStates", "RemainingTime", "StateIconVisible"});
     }},
    {"RewardEntryServices",
     [] {
         // The same getter as in the state row, so both judge the entries' process-wide services.
         const RewardEntryServices& installed = RewardEntries::Services();
         // Eight methods, and the type comparison is written out because IsOwnDefault would
         // compare with the interface's class and never match this owner.
         return AllUnless(typeid(installed) == typeid(ScriptRewardEntryServices),
                          {"ReadList", "CreateEntry", "HasLocalPlayer", "GrantRecord", "IconText", "NamedIcon",
                           "DataUInt", "DataText"});
     }},
    {"RewardListServices",
     [] {
         // Taken by const reference; the row needs only the dynamic class of the services.
         const RewardListServices& installed = GetRewardListServices();
         // Twelve methods. DataUInt has the same name as one in the reward entries' services
         // above, but belongs to this port and needs its own body.
         return AllUnless(typeid(installed) == typeid(ScriptRewardListServices),
                          {"FillRewards", "CreateSection", "FillChoiceSection", "SetSectionObject",
                           "AmountUsesAlternateTexts", "ValueDApplies", "ItemHasEntries", "ItemHasGrants", "DataUInt",
                           "OwnText", "Description", "ItemLines"});
     }},
    // The world view's default answers the hover tooltip with nothing; the program's services
    // answer it with the game tooltip manager's (their class for it is their own).
    {"WorldObjectTooltips", [] { return ProgramWorldViewServices::TooltipsMethods(GetWorldViewServices().Tooltips()); }},
    {"UISoundSink", [] { return AllUnless(IsBuiltInUISoundSink(), {"IsAvailable", "Play"}); }},
    {"UITextHost",
     [] {
         // Nineteen methods. The text host also covers the clipboard, the caret's blink time, the
         // modifier keys and the input method editor's window, so an object put in the default's
         // place would have to supply more than text.
         return AllUnless(IsOwnDefault(GetUITextHost()),
                          {"Now", "HasInputManager", "CaretBlinkTime", "SetTextInputMode", "AddCharacterListener",
                           "RemoveCharacterListener", "ActivateInputMap", "DeactivateInputMap", "IsShiftDown",
                           "IsControlDown", "IsWindowsKeyDown", "FireUIAction", "SetClipboardText", "GetClipboardText",
                           "TakePressFocus", "BeginImeEdit", "EndImeEdit", "MoveImeWindow", "GetImeEditElement"});
     }},
    {"VendorRowFactory",
     [] {
         // The factory reports for itself whether it is built in. Its two methods make a row from
         // a layout or from a mapped layout, and both are listed when it has been replaced.
         return AllUnless(vendorrows::IsBuiltInRowFactory(),
                          {"FromLayout", "FromMappedLayout"});
     }},
    {"VendorScripts",
     [] {
         // Fifty-four methods, the longest list of plain names in the table. Selling, buying,
         // exchanging, browsing and the trader's and offer windows all go through one object, so
         // replacing it lists every one of them.
         return AllUnless(IsOwnDefault(VendorScripts::Get()),
                          {"HasLocalPlayer", "IsLive", "PlayerCurrency", "PlayerBool", "SetPlayerBool",
                           "RemovePlayerProperty", "EntityHas", "IsWorn", "EntityName", "AltCurrency",
                           "AltCurrencyBalance", "GroupListed", "GroupRecords", "Holdings", "RecordGroup", "GroupName",
                           "HeldCount", "ExchangeOffer", "Exchange", "SellableItems", "SellPrice", "QuantityOptions",
                           "SellNeedsWarning", "Sell", "BrowseRecords", "BrowseRecordRow", "CategoryName",
                           "BrowseReward", "ItemName", "GroupImage", "RecordCosts", "Purchase", "RecordNumber",
                           "UseRecord", "TraderItems", "TraderPrice", "TraderAccepts", "TraderAct", "OfferCandidates",
                           "OfferPrice", "OfferTextLimit", "SendOffer", "ChoiceOptions", "ChoiceCurrent", "OptionText",
                           "ItemAction", "DetailsUseTasks", "DetailTasks", "DetailOptions", "SetProgramFilterText",
                           "WindowScript", "PlayReadySound", "ShowDialog", "CloseDialog"});
     }},
    {"FellowshipServices",
     [] {
         // Thirteen methods. ShowsState3b keeps its odd spelling because it has to match the
         // method. SubscribeToPlayer is counted with the questions, so listening is reported as
         // lost when the default is gone.
         return AllUnless(IsOwnDefault(GetFellowshipServices()),
                          {"LocalPlayer", "PlayerTarget", "PlayerAlignmentCode", "Now", "CreateItem", "SetPlayerBool",
                           "IsMemberMarked", "ShowsFellowMark", "UsesLeaderVariant", "ShowsState3b", "SelectMember",
                           "CycleTargetTo", "SubscribeToPlayer"});
     }},
    {"ItemShortcutServices",
     [] {
         // Eleven methods. The three whose names begin with Fire send notices and return no
         // answer, but an object without them would still leave the item views silent, so they
         // count.
         return AllUnless(IsOwnDefault(GetItemShortcutServices()),
                          {"IsHeldByPlayer", "CountHeld", "HeldInstances", "StoreShortcut", "ItemDataFloat",
                           "PlayerTarget", "DistanceToPlayer", "SubscribeTargetNotices", "FireShortcutStored",
                           "FireOverlaysUpdated", "FireItemReached"});
     }},
    {"ShortcutViewServices",
     [] {
         // Nine methods for the shortcut views. SubscribeToElement and SubscribeEmoteNotice are
         // separate from the item shortcuts' SubscribeTargetNotices above.
         return AllUnless(IsOwnDefault(GetShortcutViewServices()),
                          {"HasLocalPlayer", "CreateElement", "SubscribeToElement", "SubscribeEmoteNotice",
                           "FireShortcutGone", "ShortcutName", "EmoteInfo", "PlayerHasEmote", "PetTooltip"});
     }},
    {"ItemContainerServices",
     [] {
         // Six methods, listed on the same exact type test as in the state row.
         return AllUnless(IsOwnDefault(GetItemContainerServices()),
                          {"SlotCount", "ShowAnswer", "IsShiftHeld", "IsGameObject", "CreateSlot", "RequestMove"});
     }},
    {"LocatedEntryServices",
     [] {
         // Eleven methods. Two other ports serve the same entries in part: showing an entry on the
         // map is here, while the lookup of the map place itself is in the next row.
         return AllUnless(IsOwnDefault(GetLocatedEntryServices()),
                          {"OpenEntry", "DoneKeys", "IsDone", "ResolvePlace", "PlaceTexts", "PlayerBusy",
                           "ActionBlocked", "RewardNames", "ShowOnMap", "PlaceAction", "LocalPlayer"});
     }},
    {"MapLocationLookup",
     [] { return AllUnless(IsOwnDefault(GetMapLocationLookup()), {"LocationOf", "MapValueOf"}); }},
    {"RecordCatalogueViewServices",
     [] {
         // Three methods. The default is the interface's own class, so IsOwnDefault is enough and
         // no script class has to be named.
         return AllUnless(IsOwnDefault(GetRecordCatalogueViewServices()),
                          {"CreateLayout", "RecordState", "LocalPlayerSource"});
     }},
    // The program's record log services answer what their class declares again; the rest keep the
    // interface's "none" answers.
    {"RecordLogServices",
     [] {
         using Owner = ScriptRecordLogServices;
         using Port = RecordLogServices;
         // Fourteen lines, each naming both the script class and the interface, so a method that
         // the class does not declare again can be told from one that it does. The state row asks
         // only for the class and reads Real for it.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetProgramRecordLogServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, HasLocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerRecords),
                                       QORIN_PORT_METHOD(Owner, Port, Facts),
                                       QORIN_PORT_METHOD(Owner, Port, RemainingTime),
                                       QORIN_PORT_METHOD(Owner, Port, CreateFromTemplate),
                                       QORIN_PORT_METHOD(Owner, Port, CategoryName),
                                       QORIN_PORT_METHOD(Owner, Port, TitleState),
                                       QORIN_PORT_METHOD(Owner, Port, WatchedPropertyOf),
                                       QORIN_PORT_METHOD(Owner, Port, PlayerOwnRecord),
                                       QORIN_PORT_METHOD(Owner, Port, FirstOwnedMarker),
                                       QORIN_PORT_METHOD(Owner, Port, StateIconVisible),
                                       QORIN_PORT_METHOD(Owner, Port, RewardColumns),
                                       QORIN_PORT_METHOD(Owner, Port, ActionTicked),
                                       QORIN_PORT_METHOD(Owner, Port, RunRecordAction),
                                   });
     }},
    {"BankRepositoryServices",
     [] {
         using Owner = ProgramBankRepositoryServices;
         using Port = BankRepositoryServices;
         // The bank's own class is looked for, not the interface's, and it is named on every line.
         // Withdraw, MoveToGroup, Deposit and Transfer are four different ways to move an item, so
         // each has to be answered separately.
         return MethodsByInstalled(WhichIsInstalled<Owner>(GetProgramBankRepositoryServices()),
                                   {
                                       QORIN_PORT_METHOD(Owner, Port, CreateFromLayout),
                                       QORIN_PORT_METHOD(Owner, Port, GroupIds),
                                       QORIN_PORT_METHOD(Owner, Port, CategoryName),
                                       QORIN_PORT_METHOD(Owner, Port, HasLocalPlayer),
                                       QORIN_PORT_METHOD(Owner, Port, LocalPlayerId),
                                       QORIN_PORT_METHOD(Owner, Port, LocalPlayerOtherId),
                                       QORIN_PORT_METHOD(Owner, Port, StoreFilter),
                                       QORIN_PORT_METHOD(Owner, Port, IsSplitModifierDown),
                                       QORIN_PORT_METHOD(Owner, Port, OpenQuantityDialog),
                                       QORIN_PORT_METHOD(Owner, Port, CloseQuantityDialog),
                                       QORIN_PORT_METHOD(Owner, Port, AnnounceShown),
                                       QORIN_PORT_METHOD(Owner, Port, IsKeptFromDestruction),
                                       QORIN_PORT_METHOD(Owner, Port, ShowContextMenu),
                                       QORIN_PORT_METHOD(Owner, Port, ShowConfirmation),
                                       QORIN_PORT_METHOD(Owner, Port, GroupNameLength),
                                       QORIN_PORT_METHOD(Owner, Port, RequestContents),
                                       QORIN_PORT_METHOD(Owner, Port, Withdraw),
                                       QORIN_PORT_METHOD(Owner, Port, MoveToGroup),
                                       QORIN_PORT_METHOD(Owner, Port, Deposit),
                                       QORIN_PORT_METHOD(Owner, Port, Transfer),
                                       QORIN_PORT_METHOD(Owner, Port, Destroy),
                                       QORIN_PORT_METHOD(Owner, Port, RenameGroup),
                                   });
     }},
    // Every method is pure in the interface: the program's class answers each.
    {"GroupFlagsServices",
     [] {
         // The owner is recognised by a function and not by its type, and the state row calls the
         // same one. Six names are listed when it says no.
         return AllUnless(IsScriptGroupFlagsServices(GetProgramGroupFlagsServices()),
                          {"KeyName", "ReferenceMember", "MemberName", "MembersOf", "IsGroupMember", "CreateRow"});
     }},
};

} // namespace

// Files every probe with the registry. It only hands over names and functions: the getters run
// when a probe is asked, so ports may be installed after this. The tables are constants that live
// for the whole run, which keeps the names and functions valid however long the registry holds
// them.
void RegisterProgramPorts()
{
    // States go first, in the order of the table. A port without a row here has no state from this
    // function unless one of the registrations below supplies it.
    for (const ProgramPort& port : kProgramPorts) RegisterPort(port.name, port.probe);
    // The method rows follow and use the same names as the states. The two tables differ in length
    // and order, so they are walked separately and not index by index.
    for (const ProgramPortMethods& port : kProgramPortMethods) RegisterPortMethods(port.name, port.probe);
    // The engine's ports are filed by their own function, after the program's two tables.
    RegisterEnginePorts();
    // The hook ports likewise come from a separate function. The hook tables that the game's
    // start-up fills are already covered by rows of the program's table.
    RegisterHookPorts();
    // Made by the in-game root and the panel manager once the player enters: the quick-slot key
    // map's action and key-name registries, the game tooltip manager and the item search
    // panel's filter text the item slots read.
    RegisterInWorldPort("KeyRegistry", [] { return UnlessNull(KeyRegistry::Get()); });
    // Null reads StandIn and any registry Real. Like the key registry it is looked up when asked,
    // so the answer changes once the owner has been made.
    RegisterInWorldPort("NameRegistry", [] { return UnlessNull(NameRegistry::Get()); });
    // Instance is tested for null only. The method registration below uses the same pointer to
    // list the manager's twelve methods while it is not there.
    RegisterInWorldPort("GameTooltipManager", [] { return UnlessNull(GameTooltipManager::Instance()); });
    // Reports the source of the filter text, not the text. A source that gives an empty filter
    // therefore still reads Real.
    RegisterInWorldPort("ItemFilterText", [] { return UnlessNull(GetItemFilterTextSource()); });
    // The performance reporter the logon makes as it connects answers the server's report requests.
    RegisterInWorldPort("PerformanceRequestRouting", [] { return UnlessNull(PerformanceRequestMessage::GetRouting()); });
    // The panel manager makes the chat windows' keeper with its panels; until then the program's
    // counting manager only counts tabs.
    RegisterInWorldPort("ChatWindowManager", &GameChatWindowManager::InstalledManagerState);
    // The gameplay root's quantity dialog handler installs itself as the item views' prompts.
    RegisterInWorldPort("QuantityDialogs", [] { return UnlessNull(GetQuantityDialogs()); });
    // Their methods: every one answers nothing while the owner is not made (the object tooltip
    // is the tooltip manager's interface's own "none" until then).
    RegisterInWorldPortMethods("KeyRegistry",
                               [] { return MethodsUnlessInstalled(KeyRegistry::Get(), {"FindShortcutIndex"}); });
    // One method, so the result is either one of one unanswered or none of one. The port uses the
    // in-world registration, like its state above.
    RegisterInWorldPortMethods("NameRegistry",
                               [] { return MethodsUnlessInstalled(NameRegistry::Get(), {"FindName"}); });
    // Uses the in-world registration because the tooltip manager is made with the in-game panels.
    // Filed with the ordinary ports it would be judged before its owner could exist.
    RegisterInWorldPortMethods("GameTooltipManager", [] {
        // Twelve methods, listed in full while there is no manager. They include the bookkeeping
        // of pending loads as well as the placing of a tooltip, because the pointer decides for
        // all of them at once.
        return MethodsUnlessInstalled(GameTooltipManager::Instance(),
                                      {"AddPendingLoad", "HasPendingLoads", "RemovePendingLoad", "FindTooltip",
                                       "FindLoadRoot", "LayoutTooltip", "IsCurrentTooltip", "PlaceTooltip",
                                       "IsAnyChildLoading", "WrapInFrame", "RefreshElementTooltip",
                                       "ShowWorldObjectTooltip"});
    });
    // The single method is listed until a source is set. The name and the getter are the same as
    // in the state registration above.
    RegisterInWorldPortMethods("ItemFilterText",
                               [] { return MethodsUnlessInstalled(GetItemFilterTextSource(), {"GetItemFilterText"}); });
    // Passes a function of the chat window manager directly, without a lambda, as the state
    // registration does with InstalledManagerState. Both answers therefore come from the manager's
    // side, which knows its counting manager from the full one.
    RegisterInWorldPortMethods("ChatWindowManager", &GameChatWindowManager::InstalledManagerMethods);
    // The state registration asks only for null, while this one also checks that the handler is
    // the expected class.
    RegisterInWorldPortMethods("QuantityDialogs", [] {
        using Owner = gmQuantityDialogHandler;
        using Port = QuantityDialogs;
        // Null is passed to the At form until the handler has installed itself. Both prompts, for
        // a stack and for a bank item, are looked for on gmQuantityDialogHandler.
        return MethodsByInstalled(WhichIsInstalledAt<Owner>(GetQuantityDialogs()),
                                  {
                                      QORIN_PORT_METHOD(Owner, Port, PromptStackSplit),
                                      QORIN_PORT_METHOD(Owner, Port, PromptBankItemSplit),
                                  });
    });
    // Filed as in-world because the routing is there only once the logon has made the reporter,
    // not when the program starts.
    RegisterInWorldPortMethods("PerformanceRequestRouting", [] {
        // The two server ids are what a report request needs to find its way. They have the same
        // names as two of the reporter's neighbours' methods, but they are counted here for the
        // routing object, which may be null while the neighbours' row already reads as answered.
        return MethodsUnlessInstalled(PerformanceRequestMessage::GetRouting(),
                                      {"GetClientServerId", "GetPlayerServerId"});
    });
}
