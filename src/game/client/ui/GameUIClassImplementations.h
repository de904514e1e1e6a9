// The implementation classes the registered game UI classes build on. Until a game UI element
// subsystem contributes its own implementation, a class is built on its family's element type
// (the table's stand-in rows); the two unregistered game base classes live here, and the
// element classes of ui/blocks are reached through their headers.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uicontrol/UIElement_Viewport.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/chat/ChatInputLine.h"
#include "game/client/ui/chat/ChatTabStrip.h"
#include "game/client/ui/chat/ChatWindow.h"
#include "game/client/ui/chat/ChatPane.h"
#include "game/client/ui/chat/TellConversationList.h"
#include "game/client/ui/blocks/views/FlaggedQueryElement.h"
#include "game/client/ui/blocks/views/PixelRectElement.h"
#include "game/client/ui/blocks/views/StoreWebViewElement.h"
#include "game/client/ui/blocks/keys/ActionKeyLabel.h"
#include "game/client/ui/hud/NetworkStatusGraph.h"
#include "game/client/ui/hud/NoticeCountdownElement.h"
#include "game/client/ui/records/list/RecordList.h"
#include "game/client/ui/records/list/RecordListEntry.h"
#include "game/client/ui/records/list/RecordListPanel.h"
#include "game/client/ui/records/list/RecordOptionPicker.h"
#include "game/client/ui/records/list/MedalTogglePanel.h"
#include "game/client/ui/records/list/TrackedItemSlotPanel.h"
#include "game/client/ui/records/collections/ItemCollectionPanel.h"
#include "game/client/ui/records/collections/ItemCollectionSlot.h"
#include "game/client/ui/records/collections/CollectionPanel.h"
#include "game/client/ui/records/collections/ActiveEntryDisplay.h"
#include "game/client/ui/records/collections/ThresholdRewardList.h"
#include "game/client/ui/records/collections/ThreeChoiceSelector.h"
#include "game/client/ui/records/collections/ThresholdRewardPanel.h"
#include "game/client/ui/blocks/rates/EntityRateRow.h"
#include "game/client/ui/blocks/rates/LinkedElementPanel.h"
#include "game/client/ui/blocks/stats/StatTableRow.h"
#include "game/client/ui/blocks/stats/StatOwnersList.h"
#include "game/client/ui/blocks/stats/StatTotalsList.h"
#include "game/client/ui/blocks/stats/StatTableValueText.h"
#include "game/client/ui/blocks/stats/StatTreePanel.h"
#include "game/client/ui/blocks/stats/UIElement_StatTree.h"
#include "game/client/ui/blocks/stats/UIElement_StatTable.h"
#include "game/client/ui/blocks/groupflags/GroupFlagsPanel.h"
#include "game/client/ui/records/rewards/RewardEntryElement.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/details/RecordPopup.h"
#include "game/client/ui/records/details/RecordSummaryView.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/TextList.h"
#include "game/client/ui/records/loglist/RecordLogList.h"
#include "game/client/ui/blocks/progress/CategoryListElement.h"
#include "game/client/ui/blocks/progress/LoadProgressBar.h"
#include "game/client/ui/blocks/progress/PipCounter.h"
#include "game/client/ui/blocks/progress/RecordSlotButton.h"
#include "game/client/ui/records/tracker/RecordProgressBlock.h"
#include "game/client/ui/records/tracker/RecordTrackerList.h"
#include "game/client/ui/blocks/slots/ItemSlotDetailElement.h"
#include "game/client/ui/items/storage/BankGroupSection.h"
#include "game/client/ui/items/storage/BankItemSlot.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"
#include "game/client/ui/items/storage/CollectionPanels.h"
#include "game/client/ui/items/storage/EntryViews.h"
#include "game/client/ui/items/storage/LocatedEntryListPanel.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"
#include "game/client/ui/blocks/records/catalogue/RecordInfoSheet.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/slots/ItemSlotRecordElement.h"
#include "game/client/ui/blocks/slots/ItemSlotToggleElement.h"
#include "game/client/ui/blocks/icons/KeyedIconElement.h"
#include "game/client/ui/items/currency/CurrencyBalanceElement.h"
#include "game/client/ui/items/currency/gmCurrencyDisplay.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"
#include "game/client/ui/items/currency/CurrencyTooltipElement.h"
#include "game/client/ui/items/currency/CurrencyTypeBalanceElement.h"
#include "game/client/ui/alerts/AlertButtonElement.h"
#include "game/client/ui/dialogs/offers/NoticeTextButton.h"
#include "game/client/ui/shortcuts/PropertyShortcutList.h"
#include "game/client/ui/shortcuts/RecordShortcutList.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/vitals/EventStatusElement.h"
#include "game/client/ui/vitals/LevelProgressBar.h"
#include "game/client/ui/vitals/TrackedEntryList.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"
#include "game/client/ui/blocks/lists/ContainerSlotList.h"
#include "game/client/ui/blocks/lists/ExpiringListBox.h"
#include "game/client/ui/blocks/lists/ItemSourceList.h"
#include "game/client/ui/blocks/lists/PlayerRecordViewElement.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/lists/FilteredListBox.h"
#include "game/client/ui/blocks/lists/ListSearchBox.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/blocks/panels/BoundChildrenPanel.h"
#include "game/client/ui/blocks/panels/LinkedPanel.h"
#include "game/client/ui/blocks/panels/ListHostPanel.h"
#include "game/client/ui/blocks/panels/GamePanel_16C.h"
#include "game/client/ui/blocks/panels/GamePanel_1A2.h"
#include "game/client/ui/blocks/panels/PlainPanel.h"
#include "game/client/ui/blocks/panels/PlainPanelB.h"
#include "game/client/ui/blocks/panels/TargetActionPanel.h"
#include "game/client/ui/blocks/shortcuts/ConditionalShortcutBar.h"
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"
#include "game/client/ui/blocks/shortcuts/ShortcutListElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutPickerListElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/text/ContentToggleText.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/messages/gmCountdownBar.h"
#include "game/client/ui/targeting/tracking/actions/TargetedActionElement.h"
#include "game/client/ui/targeting/tracking/actions/TimedTargetedActionElement.h"
#include "game/client/ui/entities/panel/EntityEntryRow.h"
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "game/client/ui/mounts/MountIdResolver.h"
#include "game/client/ui/mounts/MountSummaryPanel.h"
#include "game/client/ui/mounts/MountDisplayPanel.h"
#include "game/client/ui/mounts/MountPagePopup.h"
#include "game/client/ui/entities/panel/EntityPanel.h"
#include "game/client/ui/entities/panel/EntityPortrait.h"
#include "game/client/ui/entities/panel/EntityRecordSlot.h"
#include "game/client/ui/entities/panel/EntityTimerElement.h"
#include "game/client/ui/entities/lists/CounterPanel.h"
#include "game/client/ui/entities/lists/EntryListBox.h"
#include "game/client/ui/entities/lists/StateStrip.h"
#include "game/client/ui/map/radar/RadarElement.h"
#include "game/client/ui/targeting/tracking/TrackedIdFlagIndicator.h"
#include "game/client/ui/targeting/tracking/TrackedIdIndicatorPlain.h"
#include "game/client/ui/targeting/tracking/TrackedIdMatchIndicator.h"
#include "game/client/ui/targeting/tracking/TrackedIdTimerIndicator.h"
#include "game/client/ui/targeting/tracking/watch/EntityWatchFrame.h"
#include "game/client/ui/targeting/tracking/watch/EntityWatchList.h"
#include "game/client/ui/entities/records/PlayerRecordList.h"
#include "game/client/ui/entities/records/PlayerRecordPanel.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"
#include "game/client/ui/entities/tasks/TaskRow.h"
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"
#include "game/client/ui/blocks/records/panels/DragSourcePanel.h"
#include "game/client/ui/blocks/records/panels/ElementGroupA.h"
#include "game/client/ui/blocks/records/panels/EntityBoundPanel.h"
#include "game/client/ui/blocks/records/panels/EnumeratedInfoPanel.h"
#include "game/client/ui/blocks/records/panels/KeyedIconPanel.h"
#include "game/client/ui/blocks/records/panels/ElementGroupB.h"
#include "game/client/ui/blocks/records/panels/PlayerLevelText.h"
#include "game/client/ui/blocks/records/panels/PlayerRefreshGroup.h"
#include "game/client/ui/blocks/records/panels/ProgressListPanel.h"
#include "game/client/ui/blocks/records/panels/ProgressMeterPanel.h"
#include "game/client/ui/blocks/records/log/RecordDetailsView.h"
#include "game/client/ui/blocks/records/log/RecordLogEntry.h"
#include "game/client/ui/blocks/records/log/RecordLogPanel.h"
#include "game/client/ui/blocks/records/log/RecordProgressCounter.h"
#include "game/client/ui/blocks/records/lists/CategoryRecordList.h"
#include "game/client/ui/blocks/records/lists/KeyedRecordList.h"
#include "game/client/ui/blocks/records/lists/RecordListBox.h"
#include "game/client/ui/blocks/records/lists/NoticeRecordListElement.h"
#include "game/client/ui/blocks/records/lists/SelectionNoticeList.h"
#include "game/client/ui/blocks/records/ranks/RankNodeElement.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotPlainElement.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotScriptElement.h"
#include "game/client/ui/blocks/records/slots/PlayerStateBindingSlotElement.h"
#include "game/client/ui/blocks/records/slots/StatTreeBindingSlotElement.h"
#include "game/client/ui/blocks/records/panels/TargetInfoPanel.h"
#include "game/client/ui/blocks/records/panels/TargetInfoText.h"
#include "game/client/ui/blocks/records/panels/TierListPanel.h"
#include "game/client/ui/blocks/records/panels/TrackedEntityCountPanel.h"
#include "game/client/ui/requests/store/StoreLinkButton.h"
#include "game/client/ui/requests/store/StoreLinkElement.h"
#include "game/client/ui/requests/store/PersistentWebViewElement.h"
#include "game/client/ui/requests/lists/ItemListElement.h"
#include "game/client/ui/requests/lists/ContainerFilteredList.h"
#include "game/client/ui/requests/lists/TwoPartPanel.h"
#include "game/client/ui/requests/lists/RecordListBoxes.h"
#include "game/client/ui/requests/finder/RecordFinderPanel.h"
#include "game/client/ui/requests/entries/RequestList.h"
#include "game/client/ui/requests/entries/RequestEntries.h"
#include "game/client/ui/requests/mask/MaskChoicePanel.h"
#include "game/client/ui/requests/mask/MaskFilterPanel.h"
#include "game/client/ui/requests/mask/RecordSlotDisplay.h"
#include "game/client/ui/requests/mask/RequestStatusPanel.h"
#include "game/client/ui/requests/mask/MaskRequestPanels.h"
#include "game/client/ui/requests/sound/PlayerTrackingPanel.h"
#include "game/client/ui/requests/sound/SoundLogPanel.h"
#include "game/client/ui/requests/web/WebPopupWindow.h"
#include "game/client/ui/blocks/text/FrameRateText.h"
#include "game/client/ui/blocks/text/LinkTextElement.h"
#include "game/client/ui/blocks/text/PlainTextHolder.h"
#include "game/client/ui/blocks/text/PlainTextLabel.h"
#include "game/client/ui/blocks/text/PlayerKindText.h"
#include "game/client/ui/blocks/text/ProgressPercentText.h"
#include "game/client/ui/blocks/text/PropertyStateText.h"
#include "game/client/ui/blocks/text/RandomStringText.h"
#include "game/client/ui/blocks/text/ToggleButtonText.h"
#include "game/client/ui/blocks/text/TooltipTextLabel.h"
#include "game/client/ui/blocks/text/TooltipTextLabelVariant.h"
#include "game/client/ui/blocks/text/ValueChoiceMenu.h"
#include "game/client/ui/requests/store/WebViewLabel.h"
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"
#include "game/client/ui/blocks/controls/ScriptedTextElement.h"
#include "game/client/ui/blocks/controls/SearchFieldPanel.h"
#include "game/client/ui/blocks/controls/TextEntryDialog.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"
#include "game/client/ui/blocks/controls/buttons/CountdownTooltipButton.h"
#include "game/client/ui/blocks/controls/buttons/NoticeRecordButton.h"
#include "game/client/ui/blocks/controls/buttons/PlayerFlagButton.h"
#include "game/client/ui/blocks/controls/buttons/ScriptSettingButton.h"
#include "game/client/ui/blocks/controls/objects/ObjectActionButtonPanel.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectActionPanel.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectQueryPanel.h"
#include "game/client/ui/blocks/controls/pets/PetCommandBarElement.h"
#include "game/client/ui/blocks/controls/pets/PetPortraitElement.h"
#include "game/client/ui/blocks/controls/web/SurveyWindow.h"
#include "game/client/ui/blocks/controls/web/WebPageWindow.h"
#include "game/client/ui/blocks/entity/badges/BadgeGroupPanel.h"
#include "game/client/ui/items/choice/KeyedTextPanel.h"
#include "game/client/ui/items/choice/PreviewChoiceDialog.h"
#include "game/client/ui/items/panels/DualSlotPanelElement.h"
#include "game/client/ui/items/panels/EntityActionPanel.h"
#include "game/client/ui/items/panels/LinkedEntityList.h"
#include "game/client/ui/items/panels/MessageReadPanel.h"
#include "game/client/ui/items/panels/NoticeGatedPanel.h"
#include "game/client/ui/items/panels/PlayerPropertyIndicator.h"
#include "game/client/ui/items/panels/PlayerStateCountdown.h"
#include "game/client/ui/items/panels/PlayerWatchPanel.h"
#include "game/client/ui/items/panels/RecordCountSlotPanel.h"
#include "game/client/ui/items/panels/RecordCountText.h"
#include "game/client/ui/items/panels/ScaledPanel.h"
#include "game/client/ui/blocks/controls/anchor/PointerPopupPanel.h"
#include "game/client/ui/blocks/controls/anchor/ScreenAnchorElement.h"
#include "game/client/ui/blocks/controls/bars/SplitProgressBar.h"
#include "game/client/ui/blocks/controls/frames/CollapsibleScaledFrame.h"
#include "game/client/ui/blocks/controls/gated/StateGatedMenuElement.h"
#include "game/client/ui/blocks/controls/gated/StateGatedProgressElement.h"
#include "game/client/ui/blocks/controls/notices/EntityKindText.h"
#include "game/client/ui/blocks/controls/notices/ModeButtonsPanel.h"
#include "game/client/ui/blocks/controls/notices/NoticeEntryList.h"
#include "game/client/ui/blocks/controls/notices/QueuedEntryElement.h"
#include "game/client/ui/blocks/controls/prompts/EntityChoicePrompt.h"
#include "game/client/ui/blocks/controls/trackers/SlotAssignmentTracker.h"
#include "game/client/ui/blocks/controls/listeners/ContainerViewPanel.h"
#include "game/client/ui/blocks/controls/listeners/RecordArrayListBox.h"
#include "game/client/ui/blocks/controls/listeners/RecordBoundText.h"
#include "game/client/ui/blocks/controls/listeners/VitalRegenText.h"
#include "game/client/ui/blocks/controls/timed/AnnouncementTextElement.h"
#include "game/client/ui/blocks/controls/timed/ClockElement.h"
#include "game/client/ui/items/panels/ScriptProgressPanelElement.h"
#include "game/client/ui/items/panels/ScriptRecordText.h"
#include "game/client/ui/items/panels/ScriptToggleButton.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/items/watch/GameElement_Game21Watch.h"
#include "game/client/ui/items/watch/GameElement_GlobalEventWatch.h"
#include "game/client/ui/items/watch/GameElement_PhysicsWatch.h"
#include "game/client/ui/blocks/entity/badges/EntityBadgeElement.h"
#include "game/client/ui/blocks/entity/badges/EntityIdBadgeElement.h"
#include "game/client/ui/blocks/entity/badges/PackedKeySlotGrid.h"
#include "game/client/ui/blocks/entity/bound/EntityQueuePanel.h"
#include "game/client/ui/blocks/entity/bound/PlayerPropertyMeter.h"
#include "game/client/ui/blocks/entity/bound/PlayerPropertyPairText.h"
#include "game/client/ui/blocks/entity/bound/PlayerRecordProgressCounter.h"
#include "game/client/ui/blocks/entity/bound/RecordSummaryElement.h"
#include "game/client/ui/blocks/entity/bound/TrackedEntityStateElement.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "game/client/ui/blocks/entity/frames/EntityFrameElement.h"
#include "game/client/ui/blocks/entity/pickers/ColorSwatchPicker.h"
#include "game/client/ui/blocks/entity/frames/EntityInfoPanel.h"
#include "game/client/ui/blocks/entity/player/ActivatableEntryElement.h"
#include "game/client/ui/blocks/entity/player/ConditionalVisibilityElement.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagStateElement.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagsVisibilityElement.h"
#include "game/client/ui/blocks/entity/player/PlayerProgressBar.h"
#include "game/client/ui/blocks/entity/player/PlayerPropertyCheckbox.h"
#include "game/client/ui/blocks/entity/player/PlayerStatPercentText.h"
#include "game/client/ui/blocks/entity/player/RecordProgressElement.h"
#include "game/client/ui/blocks/entity/player/StatCountText.h"
#include "game/client/ui/blocks/entity/player/StatValueText.h"
#include "game/client/ui/character/sheet/CappedRateElement.h"
#include "game/client/ui/character/sheet/appearance/AppearanceColourOption.h"
#include "game/client/ui/character/sheet/appearance/AppearanceSetPanel.h"
#include "game/client/ui/character/sheet/appearance/PlayerAppearancePanel.h"
#include "game/client/ui/character/sheet/appearance/AppearanceSliderOption.h"
#include "game/client/ui/character/sheet/appearance/AppearanceStepperOption.h"
#include "game/client/ui/character/sheet/appearance/AppearanceTableOption.h"
#include "game/client/ui/character/sheet/allocation/OptionAllocationPanel.h"
#include "game/client/ui/character/sheet/slots/EntitySlotElement.h"
#include "game/client/ui/developer/AutoCompleteBox.h"
#include "game/client/ui/developer/BoolWorldPropertyRow.h"
#include "game/client/ui/developer/EntityInspectorPanel.h"
#include "game/client/ui/developer/EnumWorldPropertyRow.h"
#include "game/client/ui/developer/FloatWorldPropertyRow.h"
#include "game/client/ui/developer/IntWorldPropertyRow.h"
#include "game/client/ui/developer/PlacesPanel.h"
#include "game/client/ui/developer/StringWorldPropertyRow.h"
#include "game/client/ui/developer/SuggestionMenu.h"
#include "game/client/ui/developer/ThreeLevelChooserPanel.h"
#include "game/client/ui/developer/WebRequestPanel.h"
#include "game/client/ui/developer/WorldEventPanel.h"
#include "game/client/ui/developer/WorldPropertyEditorPanel.h"
#include "game/client/ui/developer/WorldPropertyValueList.h"
#include "game/client/ui/blocks/slots/SlotElementBase.h"
#include "game/client/ui/character/sheet/FlagTogglePanel.h"
#include "game/client/ui/controlled/gmEntitySkillSlot.h"
#include "game/client/ui/controlled/gmSkillSelector.h"
#include "game/client/ui/character/sheet/LayoutItemList.h"
#include "game/client/ui/character/sheet/ModeValueElement.h"
#include "game/client/ui/character/sheet/RequirementStatElement.h"
#include "game/client/ui/character/sheet/StatBreakdownElement.h"
#include "game/client/ui/character/sheet/StatDisplayElement.h"
#include "game/client/ui/character/sheet/TargetActionButton.h"
#include "game/client/ui/blocks/entity/player/PlayerStatPercentTextGated.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyMeterElement.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyTextElement.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"

// Base of 0x100001B1 until the enumerated row is built; never registered on its own.
class GameUIBase_1000019E : public UIElement_Type14 {
public:
    // IsA and GetClassNumber below both read this constant, so the two cannot disagree. A derived
    // class that overrides neither of them answers with this id, even if it declares a kClassId of
    // its own, because the name is resolved inside this class.
    static constexpr std::uint32_t kClassId = 0x1000019E;
    // Both arguments go straight to the base and nothing is stored here, so the class adds no
    // state to UIElement_Type14. While the base constructor runs, virtual calls still reach the
    // base's versions; GetClassNumber gives kClassId only after that constructor has returned.
    GameUIBase_1000019E(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    // A checked cast by id: the caller gets the element back when the id names this class or its
    // direct base, and null otherwise, so the result has to be tested before use. The pointer is
    // typed as UIElement and needs a further cast to reach the members of the class asked for.
    UIElement* IsA(std::uint32_t id) override
    {
        // The comparisons bind tighter than the conditional, so this reads as (either id matches)
        // ? this : null. 0x1000019E and the number of UIElement_Type14 both give this object. The
        // inherited IsA is not called, so an id that should be accepted has to be listed here; a
        // derived class asked for 0x100001B1 gets null unless it overrides this method.
        return id == kClassId || id == UIElement_Type14::kClassNumber ? this : nullptr;
    }
    // Names the most derived class that overrides it, not the whole chain. An element that reports
    // 0x1000019E still answers IsA for the number of UIElement_Type14, so test for a kind of
    // element with IsA and use this only for an exact match.
    std::uint32_t GetClassNumber() const override { return kClassId; }
};

// The small interface that many game panels put ahead of their element: three operations whose
// defaults all end in the second.
class InterfaceBase {
public:
    // Virtual so that a panel can be destroyed through a pointer to this interface, with the
    // element part destroyed along with it.
    virtual ~InterfaceBase() = default;
    // Pure here, so a class built directly on this interface has to define all three operations
    // before it can be created; one built on InterfaceBaseDefault may define none of them.
    virtual void OnFirst(std::uint32_t a, std::uint32_t b) = 0;
    // The only operation with three arguments. The other two can be expressed through it by
    // repeating their second argument, which is how InterfaceBaseDefault implements them.
    virtual void OnSecond(std::uint32_t a, std::uint32_t b, std::uint32_t c) = 0;
    // Has the same signature as OnFirst but a slot of its own, so a class that must tell the two
    // events apart has to override them separately.
    virtual void OnThird(std::uint32_t a, std::uint32_t b) = 0;
};

// Lets a panel handle all three operations by overriding OnSecond alone, since the other two
// forward to it through a virtual call. Overriding OnFirst or OnThird takes just that operation
// out of the chain, and OnSecond then no longer hears of it unless the override calls it. The
// class holds no data, so it can be placed ahead of an element with nothing to set up.
class InterfaceBaseDefault : public InterfaceBase {
public:
    // Shared by every class over this interface, being static. GetEnumPropertyID reads this very
    // constant, so a derived class that declares another kEnumPropertyID does not change what that
    // function returns.
    static constexpr PropertyID kEnumPropertyID = 0x100012AC;
    // The second argument is passed twice to fill the third place: OnFirst(5, 9) arrives as
    // OnSecond(5, 9, 9). The call is virtual, so it lands in the most derived override of
    // OnSecond.
    void OnFirst(std::uint32_t a, std::uint32_t b) override { OnSecond(a, b, b); }
    // The end of the chain: with no override, all three operations do nothing. An override must
    // not call the default OnFirst or OnThird, because both come straight back to OnSecond and the
    // recursion would not end.
    void OnSecond(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    // Forwards exactly as OnFirst does, so OnThird(5, 9) also arrives as OnSecond(5, 9, 9). An
    // OnSecond override therefore cannot tell from its arguments which of the two was called, nor
    // whether OnSecond was called directly with equal last arguments.
    void OnThird(std::uint32_t a, std::uint32_t b) override { OnSecond(a, b, b); }
    // The enumerated element property the implementations over this interface set on their element.
    static PropertyID GetEnumPropertyID() { return kEnumPropertyID; }
};

// A listener or small interface that an implementation lists ahead of its element.
class GameUILeadingInterface {
public:
    // The sole member, and it makes the class polymorphic: an object can be destroyed through this
    // interface, and dynamic_cast can go from it to the element part. Interfaces derived from it
    // inherit both properties and add their own operations.
    virtual ~GameUILeadingInterface() = default;
};

// An implementation whose element is not the first part of the object: the factory hands out
// the element part, and destroying it runs the element's destructor before the interface's.
template <class First, class Element> class GameUIInterfaceFirst : public First, public Element {
public:
    // First is not named in the initializer list, so it is default-constructed and needs a default
    // constructor that is reachable from here. Bases are built in the order they are declared, so
    // First is complete before Element's constructor starts. The two parts have different
    // addresses: convert between them with typed casts, as a trip through void* or a
    // reinterpret_cast would skip the pointer adjustment. If First leaves pure virtual functions
    // open, as InterfaceBase does, the result stays abstract until a further class defines them.
    GameUIInterfaceFirst(LayoutDesc* layout, const ElementDesc& desc) : Element(layout, desc) {}
};

// 0x1000004B: owns one element (handed to DestroyLater when it has no parent as this one goes)
// and a 64-bit field, 16 after construction; 0x10000054 adds a pointer field of its own.
class GameUIOwnerTextElement : public UIElement_Button {
public:
    // Only the base needs the arguments; the two members take their initial values from their
    // declarations. The object starts without an owned element, and one is attached afterwards
    // through SetOwnedElement.
    GameUIOwnerTextElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    // Runs before the destructor of UIElement_Button, so the button part is still whole while the
    // owned element is dealt with. It also runs for GameUIOwnerTextElementEx, which adds no
    // cleanup of its own.
    ~GameUIOwnerTextElement() override
    {
        // The null test has to come first because GetParent is called through the pointer. An
        // element that has a parent is left alone, since it still belongs to an element tree and
        // destroying it from here would interfere with that; one without a parent has only this
        // object to release it. The member is read directly rather than through GetOwnedElement,
        // so overriding that getter does not change which element is released.
        if (m_owned != nullptr && m_owned->GetParent() == nullptr) m_owned->DestroyLater();
    }
    // Hands out the pointer without giving up ownership, and it is null until SetOwnedElement has
    // been called. The caller must not delete the element, because the destructor above still uses
    // the same pointer.
    virtual UIElement* GetOwnedElement() const { return m_owned; }
    // In this class it is the same address as GetOwnedElement, converted from UIElement* to void*,
    // so cast it back to UIElement* and to nothing else. GameUIOwnerTextElementEx returns an
    // unrelated pointer from this slot, so code that wants the element should call
    // GetOwnedElement.
    virtual void* GetPointerField() const { return m_owned; }
    // Returns the value just stored, so StoreField(5) gives 5 and GetField gives 5 from then on.
    // No range is checked and no one is notified. As m_field is private, an override that still
    // wants the value kept has to call this version by its qualified name.
    virtual std::uint64_t StoreField(std::uint64_t value) { return m_field = value; }
    std::uint64_t GetField() const { return m_field; }
    // Replaces the pointer and nothing more: the element held before gets no call, so the caller
    // decides what becomes of it first. From here on the destructor reads the new element, which
    // must therefore outlive this object or be replaced by null before it goes. Passing null
    // detaches the element and leaves the destructor nothing to do.
    void SetOwnedElement(UIElement* element) { m_owned = element; }

private:
    // A plain pointer with conditional ownership: whether this object releases the element depends
    // on its parent at the moment of destruction, not at the time it was set. An element set
    // without a parent and attached to one later is left to that parent.
    UIElement* m_owned = nullptr;
    // Set by the declaration, so derived classes start with the same value and need no constructor
    // code for it. The full 64 bits are kept: 0x100000000 comes back whole, and callers should not
    // narrow it to 32 bits.
    std::uint64_t m_field = 16;
};

// Separates what the base treats as one: GetPointerField answers from a member of this class,
// while GetOwnedElement, StoreField and the release of the owned element are inherited unchanged.
class GameUIOwnerTextElementEx : public GameUIOwnerTextElement {
public:
    // Leaves both sets of members to their declarations; the base part, with its null element and
    // its field of 16, is complete before m_pointer is initialized.
    GameUIOwnerTextElementEx(LayoutDesc* layout, const ElementDesc& desc) : GameUIOwnerTextElement(layout, desc) {}
    // Calls through a GameUIOwnerTextElement pointer arrive here too, so a null result says
    // nothing about whether an owned element is set.
    void* GetPointerField() const override { return m_pointer; }

private:
    // Not owned: the inherited destructor looks at m_owned only, and a void* carries no type
    // through which its target could be destroyed.
    void* m_pointer = nullptr;
};
