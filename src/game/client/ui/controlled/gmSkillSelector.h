// gmSkillSelector (0x10000219): a group entry of a controlled entity's skill list: a skill slot
// that shows the group's current skill, a group button standing for the group while no skill is
// shown, and a popup list with one entry per skill of the group (entries may be groups again).
// Using a skill of the popup makes it the shown skill and closes the popup; when that skill goes
// idle the button comes back. An entry that cannot be configured is removed again and makes
// Configure report false, while the later entries are still made. The group button shows the
// group's icon settings (0x10005CBF, through the layout applier). Main thread only.
#pragma once

#include "game/client/ui/controlled/gmSkillOption.h"

class UIElement_ListBox;
class gmEntitySkillSlot;

class gmSkillSelector : public gmSkillOption {
public:
    static constexpr std::uint32_t kClassId = 0x10000219;
    static constexpr std::uint32_t kSkill = 0x100057B1, kEntries = 0x100057BC, kMode = 0x10005CDF,
                                   kIconSettings = 0x10005CBF, kTitle = 0x10005CDD, kSubGroup = 0x10005D36;
    static constexpr std::uint32_t kPopupLayout = 0x10005C9B, kPopupElement = 0x10005C9A, kPopupParent = 0x10005CA4,
                                   kPopupList = 0x10005C9F, kPopupClose = 0x10005CA3, kColumns = 514,
                                   kPopupFlag = 1686, kModeProperty = 0x10005CDF;
    static constexpr UIElementID kSlot = 0x100039AA, kGroupButton = 0x10003990, kTitleText = 0x100039BF,
                                 kEntryList = 0x1000398B, kSkillEntry = 0x10003768, kGroupEntry = 0x1000398C,
                                 kSubGroupEntry = 0x1000398D;
    static constexpr std::uintptr_t kUsedParameter = 0x10000648;

    gmSkillSelector(LayoutDesc* layout, const ElementDesc& desc);
    ~gmSkillSelector() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    // The state changes and skill uses of the entries' slots, heard by their layout id.
    int HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type, std::uintptr_t param1) override;
    void Clear() override;
    bool Configure(InstanceID entity, const PropertyValue& bag) override;
    bool SecondaryAction() override { return ToggleOrUse(); }

    // Makes one entry per bag of the group's list (skills and groups); false when one failed.
    static bool FillOptions(InstanceID entity, UIElement_ListBox* list, const PropertyValue& bag, std::int32_t mode);
    // A top-level entry of the controlled entity panel.
    static bool MakeEntry(InstanceID entity, UIElement_ListBox* list, const PropertyValue& bag);
    static gmSkillOption* CreateOption(InstanceID entity, UIElement_ListBox* list, UIElementID layoutElement,
                                       const PropertyValue& bag);

    void SetPopupOpen(bool open);
    void SetSlotShown(bool shown);
    void SelectSkill(InstanceID entity, std::uint32_t skill);
    bool ToggleOrUse();

    bool IsPopupOpen() const { return m_popupOpen; }
    UIElement* GetPopup() const { return m_popup; }
    UIElement_ListBox* GetPopupList() const { return m_popupList; }
    gmEntitySkillSlot* GetSlot() const { return m_slot; }
    // Tests put a popup of their own (with its list) in place of the layout's.
    void AdoptPopup(UIElement* popup, UIElement_ListBox* list);

    // How an entry element is made from a layout element of the list (tests replace it).
    using EntryMaker = UIElement* (*)(UIElement_ListBox* list, UIElementID layoutElement);
    static void SetEntryMaker(EntryMaker maker);

private:
    void HearPopup();

    bool m_popupOpen = false;
    UIElement* m_popup = nullptr;
    UIElement_ListBox* m_popupList = nullptr;
    gmEntitySkillSlot* m_slot = nullptr;
    UIElement* m_groupButton = nullptr;
    UIElementID m_closeControl = 0;
    bool m_subscribed = false;
};
