// RecordOptionPicker (0x10000218): two groups of option buttons whose pair of values selects one
// record of the option table (data key 0x100000FE). Buttons of the second group below the
// player's level bound, or not allowed for the chosen first option, are disabled with their
// reason as tooltip; when the chosen second option becomes unusable the smallest usable one is
// taken. The element lists the chosen record's items, asks the scripts whether its action may
// start, and offers two action buttons: perform the request, or hand the record to the second
// action with a code derived from the second option. It refreshes on the local player's notices
// and properties. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/data/DefinitionObjects.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

class PrivateEncounterInfo;

namespace recordpanels {

class RecordOptionPicker : public UIElement_Type14,
                           public EntityWatcher,
                           public ECM_Game45,
                           public ECM_Game03,
                           public PropertyObserver,
                           public ECM_Game10,
                           public ECM_Game28 {
public:
    static constexpr std::uint32_t kClassId = 0x10000218;
    static constexpr PropertyID kFirstGroup = 0x10005C45, kFirstButton = 0x10005C44, kFirstValue = 0x10005C49,
                                kSecondGroup = 0x10005C47, kSecondButton = 0x10005C48, kSecondValue = 0x10005C4A,
                                kTicked = 0x42A, kRecordLevel = 0x10005C3A, kActionRecord = 0x100047C7,
                                kActionList = 0x100047CB;
    static constexpr PropertyID kWatched[] = {0x100042D7, 0x10003DCA};
    static constexpr UIElementID kPerformButton = 0x1000389E, kSecondActionButton = 0x1000389F, kItemList = 0x10003858,
                                 kFirstOptionText = 0x10003870, kMainName = 0x10003871, kMainView = 0x1000386A;
    static constexpr std::uint32_t kOptionNames = 0x1000014C, kReasonTable = 0x100000AC, kFirstReasonToken = 0x0E4BF9B5,
                                   kFirstReasonVariable = 0x084A7282, kNoFirstToken = 0x0B609C54,
                                   kLowReasonTable = 0x10000090, kLowReasonToken = 0x06DEF382,
                                   kNoSecondToken = 0x06BDEFF4, kFixedSecondToken = 0x0D4EE8B4;
    static constexpr std::uint32_t kItemLayout = 0x10000102, kClickMessage = 53, kTabbedRoot = 0x10003812;
    static constexpr StateID kNoItemState = 0x10000368;

    RecordOptionPicker(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordOptionPicker() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;

    void RecvNotice_10000440(Entity*, NoticeRecordList*) override { Refresh(); }
    void RecvNotice_10000072(Entity*, NoticeObject*) override { Refresh(); }
    void RecvNotice_100000E0(Entity*) override
    {
        LogNoticeHeard("RecordOptionPicker", *this, "the player's records changed");
        Refresh();
    }
    void RecvNotice_100001F9(Entity*, std::uint64_t) override { Refresh(); }
    void RecvNotice_100003A7(Entity*, std::int32_t, std::int32_t) override { Refresh(); }
    void RecvNotice_10000212(Entity*, std::uint64_t, NoticeObject*) override { Refresh(); }
    void RecvNotice_1000005A(Entity*, std::uint64_t) override { Refresh(); }
    void RecvNotice_10000210(Entity*, std::int32_t) override;
    void RecvNotice_10000244(Entity*, std::int32_t) override;
    void RecvNotice_10000125(Entity*) override
    {
        LogNoticeHeard("RecordOptionPicker", *this, "the player's event ends");
        Refresh();
    }
    void RecvNotice_10000245(Entity*) override { Refresh(); }
    void RecvNotice_100004BD(NoticeRecord*) override { ShowItems(m_chosenRecord); }
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Refresh();
    void ShowItems(DID record);
    void Perform();
    void SecondAction();
    // The code the second action sends for a second option.
    static std::uint16_t SecondActionCode(std::uint32_t optionB);

    std::uint32_t GetOptionA() const { return m_optionA; }
    std::uint32_t GetOptionB() const { return m_optionB; }
    DID GetChosenRecord() const { return m_chosenRecord; }
    std::int32_t GetChosenLevel() const { return m_chosenLevel; }
    // The option table (tests fill its groups directly).
    DefinitionGroups& Table() { return m_table; }

private:
    void BuildRequest(PrivateEncounterInfo& request) const;

    DID m_chosenRecord = InvalidDID;
    std::int32_t m_chosenLevel = 0;
    std::uint32_t m_optionA = 1;
    std::uint32_t m_optionB = 0;
    std::unordered_map<std::uint32_t, std::uint32_t> m_groupA;
    std::unordered_map<std::uint32_t, std::uint32_t> m_groupB;
    DefinitionGroups m_table;
    WorldEntity* m_player = nullptr;
};

} // namespace recordpanels
