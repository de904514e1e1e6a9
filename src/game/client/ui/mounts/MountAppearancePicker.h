// MountAppearancePicker (0x100001E8): chooses one appearance value for one appearance slot (its
// mode, enum 0x10004F52 of its layout) of the mount appearance panel. Its popup's choice list
// (0x100032AB) holds groups of choices: first the ungrouped group, which always holds the value
// 0, with the offered values the player owns; then each group the scripts name that the player
// has not hidden, with the offered values of that group. A group grid's column count (0x202) is 1
// for one choice, else half the count rounded away from zero. Setting a value shows it on the value
// button and tells the panel of a change. Inert without a mode or a choice list. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "core/container/BitSet.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"

// What a choice of the picker shows: the enumerated value item, given the picker's mode as its
// tag, the group key, the group's information and the value, with the value's picture.
using MountAppearanceChoice = EnumValueIconText;

class MountAppearancePanel;
class UIElement_TreeView;
class WorldEntity;

class MountAppearancePicker : public UIElement_Type14,
                              public EntityWatcher,
                              public PropertyObserver,
                              public RecordGroupRefresh {
public:
    static constexpr std::uint32_t kClassId = 0x100001E8, kPanelClass = 0x100001D3;
    static constexpr PropertyID kMode = 0x10004F52, kPlayerBits = 0x10004F8B, kHiddenGroups = 0x10004FA1,
                                kHiddenGroupValue = 0x10004F89, kColumns = 0x202;
    static constexpr UIElementID kChoiceList = 0x100032AB, kValueButton = 0x100032D0, kValueImage = 0x100032F0,
                                 kPopup = 0x100032F7, kGroup = 0x10003300, kGroupGrid = 0x100032FF,
                                 kChoice = 0x100032A9;
    static constexpr std::uint32_t kLayoutKey = 0x100000E1;
    static constexpr StateID kGroupState = 0x10000344, kUngroupedState = 0x10000345;
    static constexpr std::uint32_t kValueNames = 0x10000130, kNoValueToken = 0x0C348F84, kNoValueTable = 0x10000065;
    static constexpr PropertyID kChoiceValue = 0x10004F52;
    static constexpr std::uint32_t kPressMessages[2] = {41, 53};
    static constexpr std::uint32_t kValueImageMode = 2;

    MountAppearancePicker(LayoutDesc* layout, const ElementDesc& desc);
    ~MountAppearancePicker() override;

    void UpdateChildren() override;
    void OnShownOnScreenChanged(bool shown) override;
    // A press on a choice (or inside it) picks the choice's value.
    int HandleMessage(UIMessage& message) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Rebuild();
    void SetValue(std::int32_t value);
    std::int32_t GetValue() const { return m_value; }
    // A choice button inside the picker hands it the value it ran the scripts with.
    void RefreshRecordGroup(std::int32_t value) override;
    std::int32_t GetRecordGroupValue() const override { return m_value; }
    std::int32_t GetMode() const { return m_mode; }
    UIElement_TreeView* GetChoiceList() const { return m_choiceList; }
    // The choice element of a value; null when no group holds it.
    UIElement* FindChoice(std::uint32_t value) const;
    // The value of the choice an element is or lies in; false for any other element.
    bool ValueOfChoice(const UIElement* element, std::uint32_t& value) const;
    std::size_t GetChoiceCount() const { return m_choices.size(); }

    // A choice's picture: the image its layout gave it (InvalidDID before it shows one).
    static DID ChoiceImage(const UIElement& choice);
    // The image id of the choice of a value: the picture its item shows for its value; InvalidDID
    // without such a choice or picture.
    DID ChoiceImageId(std::uint32_t value) const;
    // The item that shows a choice's value, its group and its picture; null for any other element.
    const MountAppearanceChoice* ChoiceItem(const UIElement* choice) const;
    // The grid's column count for a group of `count` choices.
    static std::int32_t ColumnsFor(std::int32_t count);
    // The player's bit array of a list property (value type 22); false (out untouched) otherwise.
    static bool GetEntityListProperty(WorldEntity* entity, PropertyID id, BitSet& out);

private:
    void AddGroup(std::uint32_t group, bool grouped, const BitSet& offered, const BitSet& filter);
    bool AddChoice(UIElement_TreeView& grid, std::uint32_t value, std::uint32_t group,
                   std::optional<std::uint32_t> groupInfo);
    void ShowValue();
    MountAppearancePanel* OwnerPanel() const;

    UIElement_TreeView* m_choiceList = nullptr;
    std::int32_t m_mode = 0;
    std::int32_t m_value = 0;
    std::unordered_map<std::uint32_t, UIElement*> m_choices;
    // Each choice's item: its value, the picker's mode as its tag, its group and group information.
    std::unordered_map<const UIElement*, MountAppearanceChoice> m_choiceItems;
    UIElement* m_ownerPanel = nullptr;
    WorldEntity* m_player = nullptr;
    // Looked up again at the end: the entity may have gone before the element.
    std::uint64_t m_playerId = 0;
};
