// One member list of the group arrangement tab: the members of one sub-group of the local
// player's group, a row a member, each with its name, class icon, mark icon, state icon and a
// check box. Dropping a member on the list asks to move it into this sub-group, dropping it on
// another member asks to swap the two. The group is the scripts'; the list only shows what the
// group notices say and asks for changes.
//
// The group notices carry NamedLocation records (one a member) and a ScriptQueryResult (the
// whole group); their fields are named here once: id1 is the member's sub-group (its fellowship),
// id2 the member, as the fellowship list and the plug-in party read the same notices; name its
// name, word2 its class (word1 is its level), flag1 whether its state icon shows; the result's owner is the member the
// group marks.
//
// The chat client tells of a member's voice by client notices 0x13 (name, enabled) and 0x23
// (number, name, talking); the scripts find the member by that name.
//
// Every element is optional. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/string/RefWString.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/QueryRecords.h"

class GroupArrangementPanel;
class UIElement;
class UIElement_ListBox;
class WorldEntity;

namespace group_fields {
inline InstanceID Member(const NamedLocation& e) { return GroupEntryMember(e); }
inline InstanceID SubGroup(const NamedLocation& e) { return GroupEntryFellowship(e); }
inline std::uint32_t Class(const NamedLocation& e) { return GroupEntryClass(e); }
inline bool StateShown(const NamedLocation& e) { return e.flag1; }
} // namespace group_fields

class GroupArrangementList final : public UIElementObserver,
                                   public ECM_Session,
                                   public ECM_Client,
                                   public ECM_Game12,
                                   public ECM_Physics,
                                   public PropertyObserver {
public:
    static constexpr UIElementID kListBox = 0x10000AB6, kAllCheckBox = 0x10000AB5, kCheckBoxHeader = 0x10000AB3,
                                 kRowFrame = 0x10000AB7, kRowHandle = 0x10000AB8, kRowBack = 0x10000AB9,
                                 kRowName = 0x10000ABA, kRowClassIcon = 0x10000ABB, kRowMarkIcon = 0x10000ABC,
                                 kRowCheckBox = 0x10000ABD, kRowStateIcon = 0x10001081, kRowExtra = 0x1000108C;
    static constexpr PropertyID kMemberProperty = 0x10000C27, kNameProperty = 0x100015ED,
                                kSubGroupProperty = 0x10000150, kMarkedIsPlayer = 0x647, kChecked = 0x42A,
                                kPlayerStateProperty = 0x54A;
    static constexpr StateID kMarkedState = 0x100000D0, kAssistantState = 0x100000D1, kPlainState = 11,
                             kStateOn = 0x10000145, kStateOff = 0x10000144, kStateTold = 0x1000014E;

    GroupArrangementList(GroupArrangementPanel& owner, UIElement* area);
    ~GroupArrangementList() override;

    // The local player is available: its state notices and property.
    void RecvNotice_LoginFinished() override;
    // The local player going: the list stops hearing it and its property listeners leave it.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_1000023C(Entity*, std::uint64_t member, bool flag) override;
    void RecvNotice_00000013(RefString name, bool enabled) override;
    void RecvNotice_00000023(std::uint32_t number, RefString name, bool talking) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(owner, value);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    int HandleMessage(UIMessage& message) override;

    // Empties the list (rows, row map) and forgets its sub-group.
    void Clear();
    // The list shows this sub-group, with check boxes.
    void AssignSubGroup(InstanceID subGroup);
    // The list holds the local player: every row ticked, no check boxes.
    void BecomeLocalList();
    // A row for the entry when it is of this list's sub-group (filled again when it has one).
    void Place(const NamedLocation& entry);
    void CreateRow(const NamedLocation& entry);
    // Takes the member's row out of the list (destroyed later).
    void RemoveMember(InstanceID member);
    void Mark(InstanceID member);
    void SetMarkIconState(InstanceID member, StateID state);
    // Sets the row's check box and tells the game.
    void Tick(InstanceID member, bool ticked);
    void UpdateAllCheckBox();

    InstanceID GetSubGroup() const { return m_subGroup; }
    bool IsLocalList() const { return m_localList; }
    InstanceID GetMarked() const { return m_marked; }
    UIElement* RowOf(InstanceID member) const;
    std::size_t RowCount() const { return m_rows.size(); }
    UIElement_ListBox* GetListBox() const { return m_listBox; }

private:
    void Fill(UIElement* row, const NamedLocation& entry);
    void UpdateStateIcon(InstanceID member, bool shown);
    void OnPlayerProperty(void* owner, const PropertyValue& value);
    void OnDrop(const UIElement* dragged, UIElementID target, UIElement* targetElement);
    // The member the scripts know by a notice's name; invalid for an empty name.
    InstanceID NoticeMember(const RefString& name) const;

    GroupArrangementPanel& m_owner;
    UIElement* m_area = nullptr;
    UIElement_ListBox* m_listBox = nullptr;
    InstanceID m_subGroup = kInvalidEntityInstanceID;
    std::unordered_map<InstanceID, UIElement*> m_rows;
    InstanceID m_marked = kInvalidEntityInstanceID;
    WorldEntity* m_player = nullptr;
    bool m_localList = false;
};
