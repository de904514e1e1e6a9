// GroupFlagsPanel (0x100000CE): compares the 32-bit flag sets game data attaches to keys across
// the members of the player's group (bit n stands for the number n + 1). List A shows the
// player's own flags per key; list B the reference member's flags per key, with a state saying
// whether every member's flags lie within them; list C each member's flags for the key chosen in
// list B.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class NamedLocation;
class ScriptQueryResult;
class UIElement_ListBox;

using GroupFlagMap = std::map<DID, std::uint32_t>;

// The numbers a flag set stands for, ascending (bit n gives n + 1).
std::vector<std::uint32_t> GroupFlagNumbers(std::uint32_t flags);
// The flags text: the single number, or the list text chained bit by bit (table 0x1000003A).
StringInfo GroupFlagsText(std::uint32_t flags);

class GroupFlagsServices {
public:
    virtual ~GroupFlagsServices() = default;
    virtual StringInfo KeyName(DID key) = 0;
    // The reference member (the player's entity script 0x019D0039); invalid when none.
    virtual InstanceID ReferenceMember() = 0;
    virtual RefWString MemberName(InstanceID member) = 0;
    // Fills the group's query result of the entity (its script 0x019D000F); false when it gives none.
    virtual bool MembersOf(InstanceID entity, ScriptQueryResult& out) = 0;
    // Whether the entity's own flag changes count as a member's (its script 0x019D000E).
    virtual bool IsGroupMember(InstanceID entity) = 0;
    // A row of the list's row layout (the list's bag 0x5A8, DataID 0x1B8); null without one.
    virtual UIElement* CreateRow(UIElement_ListBox* list, UIElementID rowId) = 0;
};

// What a panel given no services of its own uses: the game scripts' answers, one for the process.
GroupFlagsServices& GetProgramGroupFlagsServices();
bool IsScriptGroupFlagsServices(const GroupFlagsServices& services);

class GroupFlagsPanel : public UIElement_Type14, public ECM_Session, public ECM_Game10, public ECM_Game12, public ECM_Game03 {
public:
    static constexpr std::uint32_t kClassId = 0x100000CE;
    static constexpr UIElementID kListA = 0x10000FFA, kListB = 0x10000FFD, kListC = 0x10000FFF;
    static constexpr UIElementID kRowA = 0x1000100B, kRowB = 0x1000100A, kNameA = 0x1000100F, kFlagsA = 0x10001010,
                                 kNameB = 0x1000100C, kFlagsB = 0x1000100E, kStateB = 0x1000100D;
    static constexpr PropertyID kRowKey = 0x10001680;
    static constexpr std::uint32_t kWithin = 0x1000013B, kOutside = 0x1000013C;
    static constexpr std::uint32_t kSelectMessage = 60;

    GroupFlagsPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~GroupFlagsPanel() override;
    UIElement* IsA(std::uint32_t classNumber) override;
    void UpdateChildren() override;
    // A selection (type 60) of a list B row chooses its key for list C; one without element, none.
    int HandleMessage(UIMessage& message) override;

    // The player is there: its group notices are followed.
    void SubscribePlayer();
    void RecvNotice_LoginFinished() override { SubscribePlayer(); }
    // The player's own flags as a map key -> flags.
    void RecvNotice_1000022A(NoticeRecord* flags) override;
    void RecvNotice_1000022B(Entity* source, std::int32_t key, std::int32_t flags) override;
    void RecvNotice_1000022C(Entity* source, std::uint64_t member, std::int32_t key, std::int32_t flags) override;
    void RecvNotice_1000005A(Entity* source, std::uint64_t member) override;
    void RecvNotice_100000E0(Entity* source) override;
    // The group's members arrive as a query result: each entry's counters are its flag map.
    void RecvNotice_100001B3(Entity* source, NoticeObject* result) override;
    void RecvNotice_10000072(Entity* source, NoticeObject* result) override;
    void RecvNotice_100001F9(Entity* source, std::uint64_t entity) override;
    void RecvNotice_10000212(Entity* source, std::uint64_t member, NoticeObject* record) override;
    void LoadMembers(const ScriptQueryResult& result);
    // A member record's flag map (its counters: key -> flags).
    static GroupFlagMap FlagsOf(const NamedLocation& record);
    DID GetSelectedKey() const { return m_selected; }

    // The services the panel asks; null restores the program's. Not owned.
    void SetServices(GroupFlagsServices* services) { m_services = services; }

    void SetOwnFlags(const GroupFlagMap& flags);
    void UpdateOwnFlag(InstanceID entity, DID key, std::uint32_t flags);
    void SetMemberFlags(InstanceID member, const GroupFlagMap& flags);
    void SetMemberFlag(InstanceID member, DID key, std::uint32_t flags);
    void RemoveMember(InstanceID member);
    void Clear();
    void SelectKey(DID key);
    void RebuildCombined();
    void RebuildMembers();

    struct Combined {
        bool within = true;
        std::uint32_t reference = 0;
    };
    const std::map<DID, Combined>& GetCombined() const { return m_combined; }
    UIElement_ListBox* GetList(int which) const { return which == 0 ? m_listA : which == 1 ? m_listB : m_listC; }

private:
    GroupFlagsServices& Services();
    UIElement* AddRow(UIElement_ListBox* list, UIElementID rowId, UIElementID nameId, const StringInfo& name,
                      UIElementID flagsId, std::uint32_t flags);
    static void EmptyList(UIElement_ListBox* list);

    GroupFlagsServices* m_services = nullptr;
    UIElement_ListBox* m_listA = nullptr;
    UIElement_ListBox* m_listB = nullptr;
    UIElement_ListBox* m_listC = nullptr;
    GroupFlagMap m_own;
    std::map<DID, Combined> m_combined;
    std::map<InstanceID, GroupFlagMap> m_members;
    DID m_selected = InvalidDID;
};
