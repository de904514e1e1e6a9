// gmGroupWindowsHandler: the local player's group set in up to four windows, one group each, the
// player's own group in the first. Each window holds a group member list; the handler decides
// which group goes where, rebuilds the lists from the player's group notices, passes the player's
// four display options to every list, and turns clicks on the entries into targeting, a context
// menu or a script call. While plug-ins suppress its panel (0x10000002) the windows never show.
// A group record that does not give exactly four group ids leaves every window empty.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

#include "game/client/ui/social/groups/GroupMemberList.h"
class ScriptQueryResult;
class WorldEntity;
class UIElement_ListBox;

// The game scripts the group windows ask; tests install their own (null restores the default).
class GroupWindowsScripts {
public:
    virtual ~GroupWindowsScripts() = default;
    virtual bool GroupIds(std::vector<InstanceID>& out);               // 0x0123000A
    virtual bool OptionsApply();                                        // 0x01230003
    virtual bool MarksLocation(InstanceID id);                          // 0x01230005
    virtual void MemberAction(WorldEntity* player, InstanceID member);  // 0x01000002
    virtual void Target(WorldEntity* player, InstanceID member);        // 0x01D60001
    virtual void TellPlayer(WorldEntity* player, const StringInfo& text);

    static GroupWindowsScripts& Get();
    static void Set(GroupWindowsScripts* scripts);
};

class gmGroupWindowsHandler final : public UIMessageHandler,
                                    public ECM_Physics,
                                    public ECM_Game03,
                                    public ECM_Game12,
                                    public ECM_Session,
                                    public PropertyObserver {
public:
    static constexpr std::uint32_t kCommandUpdates = 6;
    static constexpr std::uint32_t kLayoutKey = 0x1000003B, kPanelKey = 0x10000002;
    static constexpr UIElementID kWindows[4] = {0x10000442, 0x10000443, 0x10000444, 0x10000445};
    static constexpr UIElementID kList = 0x1000044B;
    static constexpr PropertyID kShowA = 0x100016B4, kShowB = 0x100016CA, kShowC = 0x100016CB, kStyle = 0x1000302C;
    static constexpr PropertyID kMemberId = 0x10000C27, kElementId = 1234;
    static constexpr std::uint32_t kTextTable = 0x10000017, kFlaggedToken = 0x04CF6294, kPlainToken = 0x0571E4C5,
                                   kNameVariable = 0x04AA1147;

    explicit gmGroupWindowsHandler(UIMessageHandlerBase* host);
    ~gmGroupWindowsHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_0000001F(Entity*, std::uint32_t) override {}
    void RecvNotice_100001DE(Entity*) override { SetState(true); }
    void RecvNotice_100000E0(Entity*) override;
    void RecvNotice_100001D7(Entity*, std::uint64_t id, bool remove) override;
    void RecvNotice_100001B3(Entity*, NoticeObject* record) override;
    void RecvNotice_10000072(Entity*, NoticeObject* data) override;
    void RecvNotice_LoginFinished() override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnOption(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Rebuild(const ScriptQueryResult& record);
    void UpdateGroup(const ScriptQueryResult& data);
    void TargetMember(InstanceID id);
    void MemberMenu(InstanceID id);
    void ShowExtraWindows(bool shown);

    std::size_t WindowCount() const { return m_windows.size(); }
    UIElement* GetWindow(std::size_t i) const { return i < m_windows.size() ? m_windows[i].window : nullptr; }
    GroupMemberList* ListFor(InstanceID group) const;
    std::size_t ListCount() const { return m_lists.size(); }
    UIElement* WindowOf(InstanceID group) const;
    bool IsMarked(InstanceID id) const { return m_marked.count(id) != 0; }
    InstanceID GetSelected() const { return m_selected; }

private:
    struct Window {
        UIElement* window = nullptr;
        UIElement_ListBox* list = nullptr;
    };
    struct Shown {
        std::unique_ptr<GroupMemberList> list;
        std::size_t window = 0;
    };

    void ReadPlayerOptions();
    void SubscribeToPlayer();
    void ClearLists();
    GroupMemberList* MakeList(std::size_t window, InstanceID group);
    bool FindMember(InstanceID id, GroupMemberRecord& out) const;
    void OnOption(const PropertyValue& value);
    static InstanceID MemberIdOf(const UIElement* element);

    std::uint8_t m_firstWindowShown = 0;
    std::uint8_t m_showA = 0, m_showB = 0, m_showC = 0;
    std::uint32_t m_style = 0;
    std::map<InstanceID, Shown> m_lists;
    std::vector<Window> m_windows;
    InstanceID m_selected = kInvalidEntityInstanceID;
    std::set<InstanceID> m_marked;
    WorldEntity* m_watched = nullptr;
};
