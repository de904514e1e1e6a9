// The implementation classes the registered game UI classes build on. Until a game UI element
// subsystem contributes its own implementation, a class is built on its family's element type
// (the table's stand-in rows); the two unregistered game base classes live here, and the
// element classes of ui/elements are reached through their headers.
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
#include "game/client/ui/component/FlaggedQueryElement.h"
#include "game/client/ui/component/PixelRectElement.h"
#include "game/client/ui/component/StoreWebViewElement.h"
#include "game/client/ui/component/keys/ActionKeyLabel.h"
#include "game/client/ui/gameplay/panels/NetworkStatusGraph.h"
#include "game/client/ui/gameplay/panels/NoticeCountdownElement.h"
#include "game/client/ui/gameplay/records/RecordList.h"
#include "game/client/ui/gameplay/records/RecordListEntry.h"
#include "game/client/ui/gameplay/records/RecordListPanel.h"
#include "game/client/ui/gameplay/records/RecordOptionPicker.h"
#include "game/client/ui/gameplay/records/MedalTogglePanel.h"
#include "game/client/ui/gameplay/records/TrackedItemSlotPanel.h"
#include "game/client/ui/gameplay/collections/ItemCollectionPanel.h"
#include "game/client/ui/gameplay/collections/ItemCollectionSlot.h"
#include "game/client/ui/gameplay/collections/CollectionPanel.h"
#include "game/client/ui/gameplay/collections/ActiveEntryDisplay.h"
#include "game/client/ui/gameplay/collections/ThresholdRewardList.h"
#include "game/client/ui/gameplay/collections/ThreeChoiceSelector.h"
#include "game/client/ui/gameplay/collections/ThresholdRewardPanel.h"
#include "game/client/ui/component/rate/EntityRateRow.h"
#include "game/client/ui/component/rate/LinkedElementPanel.h"
#include "game/client/ui/component/stats/StatTableRow.h"
#include "game/client/ui/component/stats/StatOwnersList.h"
#include "game/client/ui/component/stats/StatTotalsList.h"
#include "game/client/ui/component/stats/StatTableValueText.h"
#include "game/client/ui/component/stats/StatTreePanel.h"
#include "game/client/ui/component/stats/UIElement_StatTree.h"
#include "game/client/ui/component/stats/UIElement_StatTable.h"
#include "game/client/ui/component/group/GroupFlagsPanel.h"
#include "game/client/ui/component/reward/RewardEntryElement.h"
#include "game/client/ui/component/record/RecordDetailsList.h"
#include "game/client/ui/component/record/RecordPopup.h"
#include "game/client/ui/component/record/RecordSummaryView.h"
#include "game/client/ui/component/reward/RewardList.h"
#include "game/client/ui/component/reward/TextList.h"
#include "game/client/ui/component/log/RecordLogList.h"
#include "game/client/ui/component/progress/CategoryListElement.h"
#include "game/client/ui/component/progress/LoadProgressBar.h"
#include "game/client/ui/component/progress/PipCounter.h"
#include "game/client/ui/component/progress/RecordSlotButton.h"
#include "game/client/ui/component/tracker/RecordProgressBlock.h"
#include "game/client/ui/component/tracker/RecordTrackerList.h"
#include "game/client/ui/elements/slots/ItemSlotDetailElement.h"
#include "game/client/ui/storage/BankGroupSection.h"
#include "game/client/ui/storage/BankItemSlot.h"
#include "game/client/ui/storage/BankRepositoryPanel.h"
#include "game/client/ui/storage/CollectionPanels.h"
#include "game/client/ui/storage/EntryViews.h"
#include "game/client/ui/storage/LocatedEntryListPanel.h"
#include "game/client/ui/storage/RecordCatalogueViews.h"
#include "game/client/ui/storage/RecordInfoSheet.h"
#include "game/client/ui/elements/slots/ItemSlotElement.h"
#include "game/client/ui/elements/slots/ItemSlotRecordElement.h"
#include "game/client/ui/elements/slots/ItemSlotToggleElement.h"
#include "game/client/ui/elements/icons/KeyedIconElement.h"
#include "game/client/ui/currency/CurrencyBalanceElement.h"
#include "game/client/ui/currency/gmCurrencyDisplay.h"
#include "game/client/ui/currency/CurrencyCostElement.h"
#include "game/client/ui/currency/CurrencyTooltipElement.h"
#include "game/client/ui/currency/CurrencyTypeBalanceElement.h"
#include "game/client/ui/gameplay/alerts/AlertButtonElement.h"
#include "game/client/ui/gameplay/offers/NoticeTextButton.h"
#include "game/client/ui/gameplay/shortcuts/PropertyShortcutList.h"
#include "game/client/ui/gameplay/shortcuts/RecordShortcutList.h"
#include "game/client/ui/gameplay/vitals/EntityVitalsElement.h"
#include "game/client/ui/gameplay/vitals/EventStatusElement.h"
#include "game/client/ui/gameplay/vitals/LevelProgressBar.h"
#include "game/client/ui/gameplay/vitals/TrackedEntryList.h"
#include "game/client/ui/gameplay/worldmap/UIElement_MapFog.h"
#include "game/client/ui/elements/lists/AutoSizeListBox.h"
#include "game/client/ui/elements/lists/ContainerSlotList.h"
#include "game/client/ui/elements/lists/ExpiringListBox.h"
#include "game/client/ui/elements/lists/ItemSourceList.h"
#include "game/client/ui/elements/lists/PlayerRecordViewElement.h"
#include "game/client/ui/elements/lists/RecordViewElement.h"
#include "game/client/ui/elements/lists/FilteredListBox.h"
#include "game/client/ui/elements/lists/ListSearchBox.h"
#include "game/client/ui/elements/lists/PageSelector.h"
#include "game/client/ui/elements/panels/BoundChildrenPanel.h"
#include "game/client/ui/elements/panels/LinkedPanel.h"
#include "game/client/ui/elements/panels/ListHostPanel.h"
#include "game/client/ui/elements/panels/GamePanel_16C.h"
#include "game/client/ui/elements/panels/GamePanel_1A2.h"
#include "game/client/ui/elements/panels/PlainPanel.h"
#include "game/client/ui/elements/panels/PlainPanelB.h"
#include "game/client/ui/elements/panels/TargetActionPanel.h"
#include "game/client/ui/elements/shortcuts/ConditionalShortcutBar.h"
#include "game/client/ui/elements/shortcuts/ShortcutBar.h"
#include "game/client/ui/elements/shortcuts/ShortcutListElement.h"
#include "game/client/ui/elements/shortcuts/ShortcutPickerListElement.h"
#include "game/client/ui/elements/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/elements/text/ContentToggleText.h"
#include "game/client/ui/elements/text/CountdownTextElement.h"
#include "game/client/ui/gameplay/messages/gmCountdownBar.h"
#include "game/client/ui/elements31/actions/TargetedActionElement.h"
#include "game/client/ui/elements31/actions/TimedTargetedActionElement.h"
#include "game/client/ui/elements31/entity/EntityEntryRow.h"
#include "game/client/ui/elements31/mount/MountAppearancePanel.h"
#include "game/client/ui/elements31/mount/MountAppearancePicker.h"
#include "game/client/ui/elements31/mount/MountIdResolver.h"
#include "game/client/ui/elements31/mount/MountSummaryPanel.h"
#include "game/client/ui/elements31/mount/MountDisplayPanel.h"
#include "game/client/ui/elements31/mount/MountPagePopup.h"
#include "game/client/ui/elements31/entity/EntityPanel.h"
#include "game/client/ui/elements31/entity/EntityPortrait.h"
#include "game/client/ui/elements31/entity/EntityRecordSlot.h"
#include "game/client/ui/elements31/entity/EntityTimerElement.h"
#include "game/client/ui/elements31/lists/CounterPanel.h"
#include "game/client/ui/elements31/lists/EntryListBox.h"
#include "game/client/ui/elements31/lists/StateStrip.h"
#include "game/client/ui/elements31/radar/RadarElement.h"
#include "game/client/ui/elements31/tracking/TrackedIdFlagIndicator.h"
#include "game/client/ui/elements31/tracking/TrackedIdIndicatorPlain.h"
#include "game/client/ui/elements31/tracking/TrackedIdMatchIndicator.h"
#include "game/client/ui/elements31/tracking/TrackedIdTimerIndicator.h"
#include "game/client/ui/elements31/watch/EntityWatchFrame.h"
#include "game/client/ui/elements31/watch/EntityWatchList.h"
#include "game/client/ui/elements31/records/PlayerRecordList.h"
#include "game/client/ui/elements31/records/PlayerRecordPanel.h"
#include "game/client/ui/elements31/records/PlayerRecordRow.h"
#include "game/client/ui/elements31/tasks/TaskRow.h"
#include "game/client/ui/elements31/tasks/TaskSummaryElement.h"
#include "game/client/ui/records/panels/DragSourcePanel.h"
#include "game/client/ui/records/panels/ElementGroupA.h"
#include "game/client/ui/records/panels/EntityBoundPanel.h"
#include "game/client/ui/records/panels/EnumeratedInfoPanel.h"
#include "game/client/ui/records/panels/KeyedIconPanel.h"
#include "game/client/ui/records/panels/ElementGroupB.h"
#include "game/client/ui/records/panels/PlayerLevelText.h"
#include "game/client/ui/records/panels/PlayerRefreshGroup.h"
#include "game/client/ui/records/panels/ProgressListPanel.h"
#include "game/client/ui/records/panels/ProgressMeterPanel.h"
#include "game/client/ui/records/log/RecordDetailsView.h"
#include "game/client/ui/records/log/RecordLogEntry.h"
#include "game/client/ui/records/log/RecordLogPanel.h"
#include "game/client/ui/records/log/RecordProgressCounter.h"
#include "game/client/ui/records/lists/CategoryRecordList.h"
#include "game/client/ui/records/lists/KeyedRecordList.h"
#include "game/client/ui/records/lists/RecordListBox.h"
#include "game/client/ui/records/lists/NoticeRecordListElement.h"
#include "game/client/ui/records/lists/SelectionNoticeList.h"
#include "game/client/ui/records/ranks/RankNodeElement.h"
#include "game/client/ui/records/ranks/RankTreePanel.h"
#include "game/client/ui/records/slots/BindingSlotElement.h"
#include "game/client/ui/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/records/slots/InfoBlockSlotPlainElement.h"
#include "game/client/ui/records/slots/InfoBlockSlotScriptElement.h"
#include "game/client/ui/records/slots/PlayerStateBindingSlotElement.h"
#include "game/client/ui/records/slots/StatTreeBindingSlotElement.h"
#include "game/client/ui/records/panels/TargetInfoPanel.h"
#include "game/client/ui/records/panels/TargetInfoText.h"
#include "game/client/ui/records/panels/TierListPanel.h"
#include "game/client/ui/records/panels/TrackedEntityCountPanel.h"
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
#include "game/client/ui/elements/text/FrameRateText.h"
#include "game/client/ui/elements/text/LinkTextElement.h"
#include "game/client/ui/elements/text/PlainTextHolder.h"
#include "game/client/ui/elements/text/PlainTextLabel.h"
#include "game/client/ui/elements/text/PlayerKindText.h"
#include "game/client/ui/elements/text/ProgressPercentText.h"
#include "game/client/ui/elements/text/PropertyStateText.h"
#include "game/client/ui/elements/text/RandomStringText.h"
#include "game/client/ui/elements/text/ToggleButtonText.h"
#include "game/client/ui/elements/text/TooltipTextLabel.h"
#include "game/client/ui/elements/text/TooltipTextLabelVariant.h"
#include "game/client/ui/elements/text/ValueChoiceMenu.h"
#include "game/client/ui/requests/store/WebViewLabel.h"
#include "game/client/ui/panels/placement/PlacementAdjustPanel.h"
#include "game/client/ui/panels/RosterPermissionsPanel.h"
#include "game/client/ui/panels/ScriptedTextElement.h"
#include "game/client/ui/panels/SearchFieldPanel.h"
#include "game/client/ui/panels/TextEntryDialog.h"
#include "game/client/ui/panels/TimedOfferElement.h"
#include "game/client/ui/panels/buttons/CountdownTooltipButton.h"
#include "game/client/ui/panels/buttons/NoticeRecordButton.h"
#include "game/client/ui/panels/buttons/PlayerFlagButton.h"
#include "game/client/ui/panels/buttons/ScriptSettingButton.h"
#include "game/client/ui/panels/objects/ObjectActionButtonPanel.h"
#include "game/client/ui/panels/objects/OwnedObjectActionPanel.h"
#include "game/client/ui/panels/objects/OwnedObjectQueryPanel.h"
#include "game/client/ui/panels/pets/PetCommandBarElement.h"
#include "game/client/ui/panels/pets/PetPortraitElement.h"
#include "game/client/ui/panels/web/SurveyWindow.h"
#include "game/client/ui/panels/web/WebPageWindow.h"
#include "game/client/ui/entity/badges/BadgeGroupPanel.h"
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
#include "game/client/ui/panels/anchor/PointerPopupPanel.h"
#include "game/client/ui/panels/anchor/ScreenAnchorElement.h"
#include "game/client/ui/panels/bars/SplitProgressBar.h"
#include "game/client/ui/panels/frames/CollapsibleScaledFrame.h"
#include "game/client/ui/panels/gated/StateGatedMenuElement.h"
#include "game/client/ui/panels/gated/StateGatedProgressElement.h"
#include "game/client/ui/panels/notices/EntityKindText.h"
#include "game/client/ui/panels/notices/ModeButtonsPanel.h"
#include "game/client/ui/panels/notices/NoticeEntryList.h"
#include "game/client/ui/panels/notices/QueuedEntryElement.h"
#include "game/client/ui/panels/prompts/EntityChoicePrompt.h"
#include "game/client/ui/panels/trackers/SlotAssignmentTracker.h"
#include "game/client/ui/panels/listeners/ContainerViewPanel.h"
#include "game/client/ui/panels/listeners/RecordArrayListBox.h"
#include "game/client/ui/panels/listeners/RecordBoundText.h"
#include "game/client/ui/panels/listeners/VitalRegenText.h"
#include "game/client/ui/panels/timed/AnnouncementTextElement.h"
#include "game/client/ui/panels/timed/ClockElement.h"
#include "game/client/ui/items/panels/ScriptProgressPanelElement.h"
#include "game/client/ui/items/panels/ScriptRecordText.h"
#include "game/client/ui/items/panels/ScriptToggleButton.h"
#include "game/client/ui/items/preview/ModelPreviewElement.h"
#include "game/client/ui/items/preview/ModelPreviewPanel.h"
#include "game/client/ui/items/watch/GameElement_Game21Watch.h"
#include "game/client/ui/items/watch/GameElement_GlobalEventWatch.h"
#include "game/client/ui/items/watch/GameElement_PhysicsWatch.h"
#include "game/client/ui/entity/badges/EntityBadgeElement.h"
#include "game/client/ui/entity/badges/EntityIdBadgeElement.h"
#include "game/client/ui/entity/badges/PackedKeySlotGrid.h"
#include "game/client/ui/entity/bound/EntityQueuePanel.h"
#include "game/client/ui/entity/bound/PlayerPropertyMeter.h"
#include "game/client/ui/entity/bound/PlayerPropertyPairText.h"
#include "game/client/ui/entity/bound/PlayerRecordProgressCounter.h"
#include "game/client/ui/entity/bound/RecordSummaryElement.h"
#include "game/client/ui/entity/bound/TrackedEntityStateElement.h"
#include "game/client/ui/entity/effects/EffectIconList.h"
#include "game/client/ui/entity/frames/EntityFrameElement.h"
#include "game/client/ui/entity/pickers/ColorSwatchPicker.h"
#include "game/client/ui/entity/frames/EntityInfoPanel.h"
#include "game/client/ui/entity/player/ActivatableEntryElement.h"
#include "game/client/ui/entity/player/ConditionalVisibilityElement.h"
#include "game/client/ui/entity/player/PlayerFlagStateElement.h"
#include "game/client/ui/entity/player/PlayerFlagsVisibilityElement.h"
#include "game/client/ui/entity/player/PlayerProgressBar.h"
#include "game/client/ui/entity/player/PlayerPropertyCheckbox.h"
#include "game/client/ui/entity/player/PlayerStatPercentText.h"
#include "game/client/ui/entity/player/RecordProgressElement.h"
#include "game/client/ui/entity/player/StatCountText.h"
#include "game/client/ui/entity/player/StatValueText.h"
#include "game/client/ui/character/CappedRateElement.h"
#include "game/client/ui/character/appearance/AppearanceColourOption.h"
#include "game/client/ui/character/appearance/AppearanceSetPanel.h"
#include "game/client/ui/character/appearance/PlayerAppearancePanel.h"
#include "game/client/ui/character/appearance/AppearanceSliderOption.h"
#include "game/client/ui/character/appearance/AppearanceStepperOption.h"
#include "game/client/ui/character/appearance/AppearanceTableOption.h"
#include "game/client/ui/character/allocation/OptionAllocationPanel.h"
#include "game/client/ui/character/slots/EntitySlotElement.h"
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
#include "game/client/ui/character/slots/SlotElementBase.h"
#include "game/client/ui/character/FlagTogglePanel.h"
#include "game/client/ui/gameplay/controlled/gmEntitySkillSlot.h"
#include "game/client/ui/gameplay/controlled/gmSkillSelector.h"
#include "game/client/ui/character/LayoutItemList.h"
#include "game/client/ui/character/ModeValueElement.h"
#include "game/client/ui/character/RequirementStatElement.h"
#include "game/client/ui/character/StatBreakdownElement.h"
#include "game/client/ui/character/StatDisplayElement.h"
#include "game/client/ui/character/TargetActionButton.h"
#include "game/client/ui/entity/player/PlayerStatPercentTextGated.h"
#include "game/client/ui/entity/watched/EntityPropertyMeterElement.h"
#include "game/client/ui/entity/watched/EntityPropertyTextElement.h"
#include "game/client/ui/entity/watched/EntityStateElements.h"

// Base of 0x100001B1 until the enumerated row is built; never registered on its own.
class GameUIBase_1000019E : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000019E;
    GameUIBase_1000019E(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    UIElement* IsA(std::uint32_t id) override
    {
        return id == kClassId || id == UIElement_Type14::kClassNumber ? this : nullptr;
    }
    std::uint32_t GetClassNumber() const override { return kClassId; }
};

// The small interface that many game panels put ahead of their element: three operations whose
// defaults all end in the second.
class InterfaceBase {
public:
    virtual ~InterfaceBase() = default;
    virtual void OnFirst(std::uint32_t a, std::uint32_t b) = 0;
    virtual void OnSecond(std::uint32_t a, std::uint32_t b, std::uint32_t c) = 0;
    virtual void OnThird(std::uint32_t a, std::uint32_t b) = 0;
};

class InterfaceBaseDefault : public InterfaceBase {
public:
    static constexpr PropertyID kEnumPropertyID = 0x100012AC;
    void OnFirst(std::uint32_t a, std::uint32_t b) override { OnSecond(a, b, b); }
    void OnSecond(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void OnThird(std::uint32_t a, std::uint32_t b) override { OnSecond(a, b, b); }
    // The enumerated element property the implementations over this interface set on their element.
    static PropertyID GetEnumPropertyID() { return kEnumPropertyID; }
};

// A listener or small interface that an implementation lists ahead of its element.
class GameUILeadingInterface {
public:
    virtual ~GameUILeadingInterface() = default;
};

// An implementation whose element is not the first part of the object: the factory hands out
// the element part, and destroying it runs the element's destructor before the interface's.
template <class First, class Element> class GameUIInterfaceFirst : public First, public Element {
public:
    GameUIInterfaceFirst(LayoutDesc* layout, const ElementDesc& desc) : Element(layout, desc) {}
};

// 0x1000004B: owns one element (handed to DestroyLater when it has no parent as this one goes)
// and a 64-bit field, 16 after construction; 0x10000054 adds a pointer field of its own.
class GameUIOwnerTextElement : public UIElement_Button {
public:
    GameUIOwnerTextElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~GameUIOwnerTextElement() override
    {
        if (m_owned != nullptr && m_owned->GetParent() == nullptr) m_owned->DestroyLater();
    }
    virtual UIElement* GetOwnedElement() const { return m_owned; }
    virtual void* GetPointerField() const { return m_owned; }
    virtual std::uint64_t StoreField(std::uint64_t value) { return m_field = value; }
    std::uint64_t GetField() const { return m_field; }
    void SetOwnedElement(UIElement* element) { m_owned = element; }

private:
    UIElement* m_owned = nullptr;
    std::uint64_t m_field = 16;
};

class GameUIOwnerTextElementEx : public GameUIOwnerTextElement {
public:
    GameUIOwnerTextElementEx(LayoutDesc* layout, const ElementDesc& desc) : GameUIOwnerTextElement(layout, desc) {}
    void* GetPointerField() const override { return m_pointer; }

private:
    void* m_pointer = nullptr;
};
