// MountAppearancePanel (0x100001D3): the window in which the player dresses a mount. It lists the
// traits the player can choose in seven category sections of one grouped list (categories 9, 13,
// 8, 14, 10, 12, 11, items by name without case), filtered by its search box (every word of the
// search in the item's name followed by its category name); keeps seven saved sets (buttons shown
// by the scripts' availability, the current one selected, names from the set notice); tells its
// slot elements' try-ons and its pickers' values to the scripts and saves or reverts them; turns
// its preview by the rotate buttons (±20) and by dragging (−0.5 a pointer pixel); and binds the
// console variable "UI.MountAppearanceShowPlayerMounted" (a preference) to its show-rider box.
// Traits load once per notice 0x10000169; traits acquired afterwards are added with a new-trait
// marker, which hiding the panel takes away. The slot elements (0x100001DF) reach it as their
// stat-tree binding host. Main thread only.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/mounts/MountScripts.h"
#include "game/client/ui/blocks/records/slots/StatTreeBindingSlotElement.h"

class MountAppearancePicker;
class UIElement_TreeView;
class WorldEntity;

class MountAppearancePanel : public UIElement_Type14,
                             public ECM_Game02,
                             public ECM_Game14,
                             public ECM_Client,
                             public ECM_Game64,
                             public ECM_Game98,
                             public PropertyObserver,
                             public EntityWatcher,
                             public StatTreeBindingHost {
public:
    static constexpr std::uint32_t kClassId = 0x100001D3;
    static constexpr const char kShowRiderVariable[] = "UI.MountAppearanceShowPlayerMounted";
    static constexpr UIElementID kPreview = 0x10003135, kRiderBox = 0x10003167, kSectionList = 0x10003171,
                                 kSearchBox = 0x10003183, kSaveButton = 0x100031A0, kRevertButton = 0x100031A2,
                                 kRenameButton = 0x10003367, kRotateLeft = 0x10003386, kRotateRight = 0x10003387,
                                 kPickerButton = 0x100032D0, kPickerPopup = 0x100032F7;
    static constexpr UIElementID kFirstSetButton = 0x1000334A, kLastAlternate = 0x10003365;
    static constexpr UIElementID kPickers[] = {0x100032B8, 0x100032BC, 0x100032B9, 0x100032BA, 0x100033C9};
    static constexpr std::uint32_t kCategories[] = {9, 13, 8, 14, 10, 12, 11};
    static constexpr std::uint32_t kSetCount = 7, kTraitType = 16, kCategoryEnum = 0x100000BF;
    static constexpr std::uint32_t kLayoutKey = 0x100000E1;
    static constexpr UIElementID kSectionElement = 0x10003194, kHeaderElement = 0x1000317A, kHeaderText = 0x1000317B,
                                 kItemElement = 0x10003179, kItemIcon = 0x10003178, kNewMarker = 0x100033E1;
    static constexpr PropertyID kSlotIds = 0x10004FAA, kSetIndex = 0x10004E56, kTraitId = 0x10000A6B,
                                kSlotKey = 0x10004C9B, kCurrentSet = 0x10004FCA, kWatchA = 0x1D6, kWatchB = 0x10004A69,
                                kChecked = 1066, kLabelText = 0x70;
    static constexpr PropertyID kPlayerAppearance = 0x10004E8F, kAppearanceSlotKey = 0x10002EE6,
                                kAppearanceValue = 0x10004E8E;
    static constexpr StateID kNormal = 11, kSelected = 7;
    static constexpr std::int32_t kKind = 2;
    static constexpr float kRotateStep = 20.0f, kDragFactor = -0.5f;
    static constexpr std::uint32_t kPanelTable = 0x100000A1, kSaveQuestion = 0x0EE19517, kTryOnReason = 0x0E367DF4,
                                   kSaveTooltip = 0x04D2E9B4, kNothingReason = 0x0BABD834, kRenameTable = 0x10000012,
                                   kRenameQuestion = 0x0A33215D;

    MountAppearancePanel(LayoutDesc* layout, const ElementDesc& desc);
    ~MountAppearancePanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnShownOnScreenChanged(bool shown) override;

    void SetDialogHost(UIElement* host) { m_dialogHost = host; }

    // Player.
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Notices.
    void RecvNotice_10000169() override;                                   // the traits are ready
    void RecvNotice_100001EF(Entity*, NoticeObject* record) override;      // a trait was acquired
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override; // a dialog closed
    void RecvNotice_10000464(std::int32_t id) override;                    // a trait was applied
    void RecvNotice_10000469(Entity*, std::int32_t) override;              // the sets were reloaded
    void RecvNotice_10000466(Entity*, std::uint32_t kind, NoticeObjectList* names) override;
    // The dialog's answer (the dialog layer hands it with the closing notice's request number).
    void OnDialogClosed(std::uint32_t request, const PropertyCollection& result);

    // The slot elements' host: a slot tried a trait on, cleared its choice, or asks for the save
    // buttons again.
    void OnBindingChanged(std::uint32_t slotKey, DID trait) override;
    void OnBindingCleared(std::uint32_t slotKey) override;
    void ResetBinding() override { RefreshSaveButtons(); }

    // The trait sections and the search.
    void RebuildTraits();
    void ApplySearch();
    void AddTraitItem(const MountTraitRecord& record, bool isNew);
    void SetNewMarker(UIElement* item, bool shown);
    static int CompareItems(const UIElement* a, const UIElement* b);

    // Sets.
    void BuildSetButtons();
    void UpdateSetAvailability();
    void UpdateCurrentSet(bool force);

    // Choices.
    void SetPickerValue(std::int32_t value, std::int32_t mode);
    void RefreshSaveButtons();
    void AskSave();
    void AskRename();
    void SaveAppearance();
    void ClearChoices();
    // The player's own appearance values (property 0x10004E8F: a list of bags of a slot key
    // 0x10002EE6 and its value 0x10004E8E) go to the pickers of the flagged slots, each picker
    // shown as its slot's chosen trait says.
    void ApplyPlayerAppearance();
    void SetRotation(float angle);
    bool HasChangesPending() const { return m_changesPending; }
    void SetChangesPending(bool on) { m_changesPending = on; }

    // Read by tests and the program.
    float GetRotation() const { return m_rotation; }
    bool GetShowRider() const { return m_showRider; }
    bool AreTraitsLoaded() const { return m_traitsLoaded; }
    bool AreSetsBuilt() const { return m_setsBuilt; }
    std::int32_t GetCurrentSet() const { return m_currentSet; }
    UIElement_TreeView* GetSectionList() const { return m_sectionList; }
    UIElement_TreeView* FindSection(std::uint32_t category) const;
    const std::vector<UIElement_TreeView*>& GetSections() const { return m_sectionLists; }
    const std::vector<UIElement*>& GetNewItems() const { return m_newItems; }
    const std::vector<UIElement*>& GetSetButtons() const { return m_setButtons; }
    MountAppearancePicker* FindPicker(std::uint32_t mode) const;
    std::size_t GetSlotCount() const { return m_slots.size(); }
    std::uint32_t GetSaveDialog() const { return m_saveDialog; }
    std::uint32_t GetRenameDialog() const { return m_renameDialog; }
    // The process-wide search text the item filter reads.
    static const RefWString& GetSearchText();

private:
    void CollectItems();
    void BuildSections();
    UIElement* CreateSectionHeader(std::uint32_t category);
    void RefreshPreview();
    void DragRotate(const UIMessage& message);
    void HidePickersExcept(UIElement* picker);
    void SelectSetByButton(UIElement* button);
    void OnItemActivated(UIElement* element);
    void ReloadChoices();
    void MarkChange();
    void ShowPicker(std::uint32_t key, bool shown);
    UIElement* Child(UIElementID id) const { return FindDescendant(id); }

    bool m_previewBuilt = false;
    bool m_dragging = false;
    std::int32_t m_dragStartX = 0, m_dragStartY = 0;
    float m_dragStartAngle = 0.0f;
    float m_rotation = 0.0f;
    bool m_showRider = true;
    bool m_riderShown = true;
    bool m_variableRegistered = false;
    UIElement_TreeView* m_sectionList = nullptr;
    UIElement* m_searchBox = nullptr;
    std::unordered_map<std::uint32_t, UIElement_TreeView*> m_sections;
    std::unordered_map<std::uint32_t, UIElement*> m_headers;
    std::vector<UIElement*> m_newItems;
    std::uint32_t m_renameDialog = 0;
    bool m_setsBuilt = false;
    std::vector<UIElement*> m_setButtons, m_setAlternates, m_setLabels;
    std::int32_t m_currentSet = 0;
    std::vector<UIElement_TreeView*> m_sectionLists;
    UIElement* m_dialogHost = nullptr;
    std::uint32_t m_saveDialog = 0;
    std::unordered_map<std::uint32_t, UIElement*> m_slots;
    std::vector<std::uint32_t> m_slotOrder;
    std::unordered_map<std::uint32_t, UIElement*> m_pickers;
    std::set<std::uint32_t> m_triedOn;
    std::unordered_map<std::uint32_t, DID> m_chosen;
    bool m_traitsLoaded = false;
    bool m_changesPending = false;
    WorldEntity* m_player = nullptr;
    // Looked up again at the end: the entity may have gone before the element.
    std::uint64_t m_playerId = 0;
};
