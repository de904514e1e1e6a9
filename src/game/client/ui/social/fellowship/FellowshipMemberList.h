// FellowshipMemberList: the controller of the fellowship panel's member list. One item element per
// member of the local player's fellowship (the leader first), each driven by a
// FellowshipMemberEntry: name, level, class icon, two vitals displays, state icons and the marks.
// It follows the fellowship through the game notices the local player raises; a notice whose
// record names another fellowship changes nothing, and the local player itself is kept without an
// entry, so notices about it change nothing either. Unclaimed key presses select a member (0-4)
// or cycle the player's target through a member and the member's own targets. A timed state icon
// clears itself 60 seconds after it was set.
//
// A plain observer object made by the panel with its host and list elements; it keeps the list
// only while it observes it, so a list destroyed first leaves the controller harmless. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <optional>
#include <vector>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement;
class UIElement_ListBox;
class UIElement_Text;
class EntityVitalsElement;
class EffectIconList;
class NamedLocation;

// What a member notice carries about one member (the notices hand it over for the call).
struct FellowshipMemberRecord {
    StringInfo name;
    std::int32_t level = 0;
    std::uint32_t classValue = 0;
    std::uint8_t state[3] = {0, 0, 0};
    std::uint32_t portrait = 0;
    InstanceID fellowship = kInvalidEntityInstanceID;
    InstanceID member = kInvalidEntityInstanceID;
};

// The member record a group member's entry (the group query's NamedLocation) holds, field by
// field: its two words are the level and the class, its three flags the state bytes, its id
// word the portrait, its two ids the fellowship and the member.
FellowshipMemberRecord FellowshipMemberOf(const NamedLocation& entry);

// A fellowship as Rebuild takes it: its members in table order and its leader.
struct FellowshipRecord {
    std::vector<std::pair<InstanceID, FellowshipMemberRecord>> members;
    InstanceID leader = kInvalidEntityInstanceID;
};

// The world, the element manager, the clock and the game scripts the list asks. The stand-in
// reaches the real ones; tests install their own.
class FellowshipServices {
public:
    virtual ~FellowshipServices() = default;
    virtual InstanceID LocalPlayer();
    virtual InstanceID PlayerTarget();
    virtual std::uint32_t PlayerAlignmentCode();
    virtual double Now();
    // A new member item of the layout with the element id and no parent; null when none is made.
    virtual UIElement* CreateItem(std::uint32_t layoutKey, UIElementID id);
    virtual void SetPlayerBool(PropertyID id, bool value);
    // The scripts: 0x019D000D (player, member), 0x01230005 (member), 0x01230003, 0x01230025
    // (member), 0x01000002 (player, member), 0x01D60001 (player, target).
    virtual bool IsMemberMarked(InstanceID member);
    virtual bool ShowsFellowMark(InstanceID member);
    virtual bool UsesLeaderVariant();
    virtual bool ShowsState3b(InstanceID member);
    virtual void SelectMember(InstanceID member);
    virtual void CycleTargetTo(InstanceID target);
    // Notices raised by the local player reach the listener.
    virtual void SubscribeToPlayer(Listener* listener, const std::vector<std::pair<char, std::uint32_t>>& notices);
};
FellowshipServices* SetFellowshipServices(FellowshipServices* services);
FellowshipServices& GetFellowshipServices();

class FellowshipMemberEntry final : public UIElementObserver,
                                    public ECM_Game03,
                                    public ECM_Game12,
                                    public ECM_Physics,
                                    public ECM_Client {
public:
    static constexpr UIElementID kNameText = 0x10000438, kLevelText = 0x10000440, kClassIcon = 0x10000439,
                                 kStateIcon1 = 0x1000043B, kStateIcon2 = 0x100010C9, kLeaderMark = 0x1000043A,
                                 kFellowMark = 0x10000447, kStateIcon3 = 0x1000043C, kNameMatchIcon = 0x1000043D,
                                 kStateIcon3b = 0x100010CE, kTimedIcon = 0x1000106A, kPortrait = 0x10000455,
                                 kSelfMarker = 0x1000043E, kVitalsA = 0x10000452, kVitalsB = 0x10000453;
    static constexpr UIElementID kTargetA = 0x1000044D, kTargetB = 0x1000044F, kTargetState = 0x100011C1,
                                 kTargetShown = 0x10000441;
    static constexpr PropertyID kClassColours = 0x10000A67, kClassKey = 0x10000C0E, kClassColour = 0x100016B8,
                                kMemberId = 0x10000C27, kTargetProperty = 1234, kSelfFlag = 0x10000E15,
                                kSelfMember = 0x100011C3, kValueProperty = 0x10000C2B;
    static constexpr std::uint32_t kTargetStateValue = 0x1000008B;
    static constexpr std::uint32_t kMarkPlain = 0x100000C2, kMarkLeader = 0x1000012B, kMarkAligned = 0x1000026B;
    static constexpr std::uint32_t kLevelTable = 0x10000065;
    static constexpr double kTimedStateSeconds = 60.0;

    FellowshipMemberEntry(UIElement* element, const FellowshipMemberRecord& record, InstanceID member, bool flagB);
    ~FellowshipMemberEntry() override;

    UIElement* GetElement() const;
    InstanceID GetMemberId() const { return m_memberId; }
    InstanceID GetTargetA() const { return m_targetA; }
    InstanceID GetTargetB() const { return m_targetB; }
    void SetTargetB(InstanceID id) { m_targetB = id; }
    double GetTimedSince() const { return m_timedSince; }

    void Update(const FellowshipMemberRecord& record);
    void RefreshMark(bool on);
    void SetState3(bool on);
    void SetSelfMarker();
    void SetTarget(InstanceID id);
    void ApplyNameColour();
    void SetNameMode(std::uint32_t mode) { m_nameMode = mode; }
    void SetOptions(bool optionA, bool optionB);
    void SetTimedState(std::uint32_t value);
    void SetFellowMarkShown(bool shown);
    void SetStateIcon2Shown(bool shown);
    // The children, while they exist (null when the layout lacks them).
    UIElement* Child(UIElementID id) const;

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void RecvNotice_1000023C(Entity*, std::uint64_t member, bool on) override;
    void RecvNotice_100001A8(Entity*, std::uint64_t member, std::int32_t level) override;
    void RecvNotice_10000016(Entity*, std::uint64_t member, std::int32_t value) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The chat client's voice notices about the member of that name (case ignored): whether its
    // voice is enabled, and whether it is talking.
    void RecvNotice_00000013(RefString name, bool enabled) override;
    void RecvNotice_00000023(std::uint32_t number, RefString name, bool talking) override;

private:
    bool IsNamed(const RefString& name) const;
    void SetLevel(std::int32_t level);
    void ApplyClassValue(std::uint32_t value);
    void ApplyClassColour(std::uint32_t value);
    void Show(UIElementID id, bool shown);
    void SetValue(UIElementID id, std::uint32_t value);

    UIElement* m_element = nullptr;
    StringInfo m_name;
    InstanceID m_memberId = kInvalidEntityInstanceID;
    InstanceID m_targetA = kInvalidEntityInstanceID;
    InstanceID m_targetB = kInvalidEntityInstanceID;
    std::uint32_t m_nameMode = 1;
    std::uint32_t m_classValue = 0;
    FloatColour m_nameColour;
    bool m_hasNameColour = false;
    std::uint8_t m_optionA = 0, m_optionB = 0, m_state1 = 1;
    double m_timedSince = 0.0;
    bool m_timed = false;
};

class FellowshipMemberList final : public UIElementObserver, public ECM_Physics, public ECM_Game12, public ECM_Game03 {
public:
    static constexpr std::uint32_t kItemLayout = 0x1000003B;
    static constexpr UIElementID kItemAll = 0x1000103D, kItemNoC = 0x10000446, kItemFlavour = 0x10000436;
    static constexpr PropertyID kPlayerKeyFlag = 1421;
    static constexpr std::uint32_t kKeyFlagAction = 0x10000063;
    static constexpr std::uint32_t kTimedAll = 0x10000152, kTimedOn = 0x1000013F, kTimedOff = 0x10000140;
    static constexpr std::uint32_t kSelectActions[5] = {0x100000E9, 0x100000E8, 0x100000EC, 0x100000EB, 0x100000EA};
    static constexpr std::uint32_t kCycleActions[5] = {0x1000008C, 0x10000052, 0x1000008B, 0x10000008, 0x10000043};

    FellowshipMemberList(void* owner, UIElement* host, UIElement_ListBox* list, bool layoutFlavour);
    ~FellowshipMemberList() override;

    // The creating panel's settings, set after construction.
    void SetFlags(bool flagB, bool flagC) { m_flagB = flagB, m_flagC = flagC; }
    void SetNameModeValue(std::uint32_t mode) { m_nameMode = mode; }
    void SetFellowshipId(InstanceID id) { m_fellowshipId = id; }

    bool AddMember(InstanceID member, const FellowshipMemberRecord& record);
    bool Rebuild(const FellowshipRecord& fellowship);
    void UpdateMember(InstanceID member, const FellowshipMemberRecord& record);
    void RemoveMember(InstanceID member);
    void SetLeader(InstanceID id);
    void SetMemberMark(InstanceID id, bool on);
    void ShowMembersNotIn(const std::vector<InstanceID>& ids);
    void SetNameMode();
    void SetMarkerOptionA(bool on);
    void SetMarkerOptionB(bool on);
    InstanceID MemberIdAt(std::int32_t index) const;
    void SelectMember(std::int32_t n);
    void CycleTarget(std::int32_t n);

    FellowshipMemberEntry* FindEntry(InstanceID member) const;
    bool HasMember(InstanceID member) const { return m_entries.count(member) != 0; }
    std::size_t GetEntryCount() const { return m_entries.size(); }
    InstanceID GetLeader() const { return m_leader; }

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // The member's entry comes as the group query's NamedLocation.
    void RecvNotice_10000212(Entity*, std::uint64_t member, NoticeObject* entry) override;
    void RecvNotice_10000147(Entity*, std::uint64_t member, NoticeObject* record) override;
    void RecvNotice_1000005A(Entity*, std::uint64_t member) override;
    void RecvNotice_100000FE(Entity*, NoticeObject* record, std::uint64_t target) override;
    void RecvNotice_100000CC(Entity*, NoticeObject* record, std::uint64_t target, std::int32_t flags) override;
    void RecvNotice_100001F9(Entity*, std::uint64_t member) override;
    void RecvNotice_100001D7(Entity*, std::uint64_t member, bool shown) override;
    void RecvNotice_10000246(Entity*, std::uint64_t member, bool on) override;
    void RecvNotice_1000023A(Entity*) override;
    void RecvNotice_1000023B(Entity*, std::uint64_t member, bool on) override;
    void RecvNotice_10000202(Entity*, std::uint64_t member) override;
    void RecvNotice_10000160(Entity*, std::uint64_t member) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

private:
    UIElement_ListBox* List() const;
    // The record names this list's fellowship.
    // The member record of a notice's group entry (a NamedLocation), when it names this fellowship.
    std::optional<FellowshipMemberRecord> Matching(NoticeObject* entry) const;

    void* m_owner = nullptr;
    UIElement* m_host = nullptr;
    UIElement_ListBox* m_list = nullptr;
    // Null entries stand for the local player.
    std::unordered_map<InstanceID, std::unique_ptr<FellowshipMemberEntry>> m_entries;
    bool m_layoutFlavour = false;
    bool m_flagB = false;
    InstanceID m_leader = kInvalidEntityInstanceID;
    InstanceID m_fellowshipId = kInvalidEntityInstanceID;
    bool m_flagC = true;
    std::uint32_t m_nameMode = 1;
    bool m_markerOptionA = false, m_markerOptionB = false;
    bool m_requests = false;
};
