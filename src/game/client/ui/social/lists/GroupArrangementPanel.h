// The group arrangement tab of the social window: the local player's group divided into its
// sub-groups, up to four member lists (GroupArrangementList), rebuilt from the group notices on
// the local player. Members may be moved and swapped by dragging, ticked in check boxes (the
// choice is told to the game by notice) and the two buttons ask the scripts. The panel keeps
// which members are unticked across rebuilds.
//
// Every element is optional: a missing list area ends the lists there. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/social/lists/GroupArrangementList.h"

class WorldEntity;

class GroupArrangementPanel final : public UIMessageHandler,
                                    public ECM_Session,
                                    public ECM_Game12,
                                    public ECM_Game03,
                                    public ECM_Physics,
                                    public PropertyObserver {
public:
    static constexpr UIElementID kGroupArea = 0x10000ACB, kReadyButton = 0x1000103B, kShareBox = 0x10001045;
    static constexpr UIElementID kListAreas[] = {0x10000AAA, 0x10000AAC, 0x10000AAE, 0x10000AB0};
    static constexpr PropertyID kShareProperty = 0x100024A4, kDisabledProperty = 0x51F;

    GroupArrangementPanel(UIMessageHandlerBase* host, UIElement* hostElement);
    ~GroupArrangementPanel() override;

    int HandleMessage(UIMessage& message) override;
    // The local player is available: the group notices on it, its share property, the buttons.
    void RecvNotice_LoginFinished() override;
    // The local player going: the panel's property listeners leave it.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void RecvNotice_100001B3(Entity*, NoticeObject* result) override;
    void RecvNotice_10000147(Entity*, std::uint64_t member, NoticeObject* entry) override;
    void RecvNotice_10000202(Entity*, std::uint64_t member) override;
    void RecvNotice_10000160(Entity*, std::uint64_t member) override;
    void RecvNotice_10000212(Entity*, std::uint64_t member, NoticeObject* entry) override;
    void RecvNotice_1000005A(Entity*, std::uint64_t member) override;
    void RecvNotice_100000E0(Entity*) override;
    void RecvNotice_100001D7(Entity*, std::uint64_t member, bool ticked) override;
    void RecvNotice_10000072(Entity*, NoticeObject*) override { UpdateButtons(); }
    void RecvNotice_100001F9(Entity*, std::uint64_t member) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(owner, value);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Rebuilds every list from a group result.
    void Rebuild(const ScriptQueryResult& result);
    // A row for the entry in the list of its sub-group (filled again when it has one).
    void Place(const NamedLocation& entry);
    void UpdateButtons();
    bool IsUnticked(InstanceID member) const { return m_unticked.count(member) != 0; }

    std::size_t ListCount() const { return m_lists.size(); }
    GroupArrangementList& List(std::size_t i) const { return *m_lists[i]; }
    // The list showing the sub-group (null when none does).
    GroupArrangementList* ListOf(InstanceID subGroup) const;
    UIElement* GetHostElement() const { return m_host; }
    // One line for the log: the lists and the rows shown.
    std::string Describe() const;

private:
    void ClearLists();
    void OnPlayerProperty(void* owner, const PropertyValue& value);

    UIElement* m_host = nullptr;
    UIElement* m_area = nullptr;
    std::vector<std::unique_ptr<GroupArrangementList>> m_lists;
    std::unordered_map<InstanceID, GroupArrangementList*> m_listMap;
    std::unordered_set<InstanceID> m_unticked;
    WorldEntity* m_player = nullptr;
};
