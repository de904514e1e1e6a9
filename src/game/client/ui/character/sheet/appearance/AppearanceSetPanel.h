// AppearanceSetPanel (0x100001A5): the local player as he is (the base view) and wearing one of
// up to seven numbered appearance sets (the set view), the set rows, and the set's slots, onto
// which items are dropped or from which they are cleared after a confirmation. The number of
// usable sets the game script gives is kept within 0..7. Every listener it adds, on the player
// and on the account, goes when it does. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/services/PropertyListenerRegistrations.h"

class AppearanceModelView;

struct AppearanceSetRecord {
    StringInfo name;
    DID icon = InvalidDID;
    std::uint32_t kind = 0;
    std::uint32_t key = 0;
};

class AppearanceSetPanel : public UIElement, public EntityWatcher, public ECM_Client, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100001A5, kModelViewClass = 0x1000005E;
    static constexpr std::int32_t kMaxSets = 7, kInitialSetCount = 2;
    static constexpr UIElementID kBaseView = 0x10000141, kSetView = 0x100028B1, kConfiguration = 0x1000289A;
    static constexpr UIElementID kUnlockedMarker = 0x100028A4, kCaption = 0x10002965, kSelectButton = 0x10002BDA;
    static constexpr UIElementID kRow = 0x10002BD3, kRowList = 0x10002BD0, kTierList = 0x10002BD1, kTierRow = 0x10002BD5;
    static constexpr UIElementID kRecordIcon = 0x10002BCF, kRecordName = 0x10002BC6, kActiveMark = 0x100028EE;
    static constexpr std::uint32_t kStatTreeClass = 0x10000187, kIconDrawMode = 4;
    static constexpr StateID kCurrentState = 7, kOtherState = 11;
    static constexpr PropertyID kRowDisabled = 1311;
    static constexpr PropertyID kSlotList = 0x10001DA7, kMarkerList = 0x10001E77, kSetList = 0x10003E4E;
    static constexpr PropertyID kSetNumber = 0x10001C67, kSetIcon = 0x10003E4F, kSetKind = 0x10003E4D,
                                kSetName = 0x10003E50;
    static constexpr PropertyID kAccountA = 470, kAccountB = 0x10004A69, kLevel = 0x10001011, kSetState = 0x10001C65,
                                kLook = 0x10000EA8;
    static constexpr PropertyID kDialogKind = 1303, kDialogText = 1138, kDialogModal = 284, kAnswer = 1445;
    static constexpr PropertyID kDraggedEntity = 0x100013BF, kDraggedRecord = 0x10002F15, kDraggedObject = 0x10002F13;
    static constexpr std::uint32_t kDialogTable = 0x10000005, kClearToken = 108667486, kActiveToken = 198229828,
                                   kOtherToken = 86055212;
    static constexpr std::uint32_t kQuestionKind = 2, kNoSetMessage = 0x1000053B;
    static constexpr std::uint32_t kDropped = 15, kPicked = 50, kPressed = 53;

    AppearanceSetPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~AppearanceSetPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    bool LoadConfiguration(UIElement* element);

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    void ShowSet(std::int32_t set);
    void SelectSet(std::int32_t set);
    void UpdateControls();
    void ShowTierRows();
    void ConfirmClearSlot(std::uint32_t slot);
    void OnDialogResult(std::uint32_t request, const PropertyCollection& result);
    void DropItemOnSlot(UIElement* slot, const UIElement& dragged);
    // Slot notices: a set's slots changed (0 with the player's own slot bits).
    void OnSlotsChanged(std::int32_t set, std::uint32_t bits, bool shown);

    std::int32_t GetCurrentSet() const { return m_currentSet; }
    std::int32_t GetSetCount() const { return m_setCount; }
    std::uint32_t GetPendingDialog() const { return m_pendingDialog; }
    std::uint32_t GetPendingSlot() const { return m_pendingSlot; }
    const std::vector<UIElementID>& GetSlotElements() const { return m_slotElements; }
    const AppearanceSetRecord* FindSetRecord(std::int32_t set) const;
    UIElement* GetBaseViewElement() const { return m_baseView; }
    UIElement* GetSetViewElement() const { return m_setView; }
    std::size_t GetListenerCount() const { return m_listeners.Count(); }

    std::int32_t GetStatTreeValue() const { return m_statTree; }

private:
    AppearanceModelView* View(UIElement* element) const;
    // Shows a set's record on a row or the select button: icon, name and set number.
    void ShowRecord(UIElement& target, std::int32_t set);
    bool Unlocked(WorldEntity* player);
    std::int32_t PlayerLevel(WorldEntity* player) const;

    InstanceID m_player = kInvalidEntityInstanceID;
    UIElement* m_baseView = nullptr;
    UIElement* m_setView = nullptr;
    std::int32_t m_currentSet = 0;
    std::vector<UIElementID> m_slotElements;
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_kindsBySet{23};
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_stateBySet{23};
    HashTable<HashMapNode<std::uint32_t, UIElement*>> m_markersBySet{23};
    std::uint32_t m_pendingDialog = 0;
    std::uint32_t m_pendingSlot = 0;
    std::int32_t m_setCount = kInitialSetCount;
    std::int32_t m_statTree = 0;
    HashTable<HashMapNode<std::uint32_t, AppearanceSetRecord>> m_setRecords{23};
    PropertyListenerRegistrations m_listeners{this};
};

// The number of usable sets a script gives, kept within 0..7.
std::int32_t ClampAppearanceSetCount(std::int32_t count);
