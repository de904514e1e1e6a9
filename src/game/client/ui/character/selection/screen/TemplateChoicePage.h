// The template screen's choice page: the templates of list kinds 1 and 3 as rows sorted by name,
// the choose button (off until a row is picked), the group's members with the templates they
// picked and the player's own row. Picking a row clears the other list's pick, tells the scripts
// and names the template in the own row; the choose button announces the picked template to
// every listener (the group's choice notice, which the screen turns into its request).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"

// A member of the player's group on the choice page: its row's text, the name of the template
// it chose (empty before it chose) and its row in the page's member list (null without one).
struct TemplateMemberRow {
    InstanceID id = kInvalidEntityInstanceID;
    std::u16string text;
    StringInfo choice;
    UIElement* element = nullptr;
};

class TemplateChoicePage final : public GameUIPanel, public ECM_Session, public ECM_Game80 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000E6;
    static constexpr UIElementID kRoot = 0x100031A8, kClose = 0x100031C1, kChooseButton = 0x10003253,
                                 kFirstList = 0x1000324D, kSecondList = 0x1000324E, kTemplateRow = 0x1000324F,
                                 kTemplateRowName = 0x1000323A, kMemberList = 0x10003235, kMemberRow = 0x10003236,
                                 kOwnRow = 0x10003242, kMemberRowText = 0x10003243;
    static constexpr PropertyID kTemplateProperty = 0x100049DD, kInstanceFlagProperty = 0x10004EA0;
    static constexpr std::uint32_t kFirstKind = 1, kSecondKind = 3, kSelectionChanged = 60;
    // The game's option that keeps the page closed.
    static constexpr std::uint32_t kClosedOption = 135;

    TemplateChoicePage(UIMessageHandlerBase* owner, CharacterScreenPorts& ports);
    ~TemplateChoicePage() override;

    int HandleMessage(UIMessage& message) override;
    // The local player arrived after the page: its group's notices replace the wait for it.
    void RecvNotice_LoginFinished() override;
    // The group's members as the notice carries them: their InstanceIDs to their texts.
    void RecvNotice_10000456(Entity*, NoticeRecord* members) override;
    void RecvNotice_10000458(Entity*, std::uint32_t idLow, std::uint32_t idHigh, std::uint32_t templateId) override
    {
        OnMemberChoice((InstanceID{idHigh} << 32) | idLow, static_cast<DID>(templateId));
    }

    // A row of list kind 1 or 3 picked: the other list's pick goes, the choose button is on.
    void SelectTemplate(std::uint32_t kind, std::int32_t row);
    // The picked row's template (the first list's before the second's) announced; false without one.
    bool Choose();
    // The local player's entry goes into the own row, every other member gets a row (one each);
    // then the page opens.
    void OnMembers(const std::vector<std::pair<InstanceID, std::u16string>>& members, InstanceID localPlayer);
    void OnMemberChoice(InstanceID member, DID templateId);

    const std::vector<CharacterScreenPorts::TemplateEntry>& GetList(std::uint32_t kind) const
    {
        return kind == kFirstKind ? m_first : m_second;
    }
    const std::vector<TemplateMemberRow>& GetMembers() const { return m_members; }
    const TemplateMemberRow& GetOwnRow() const { return m_ownRow; }
    bool IsChooseEnabled() const { return m_chooseEnabled; }

private:
    void ListenToPlayer(Entity* player);
    void FillTemplateList(UIElementID list, const std::vector<CharacterScreenPorts::TemplateEntry>& entries);
    // The template's name into a row's name part.
    void ShowChoice(UIElement* row, const StringInfo& name);
    // The remembered name of a listed template (empty when it is not listed).
    StringInfo TemplateName(DID templateId) const;

    CharacterScreenPorts& m_ports;
    std::vector<CharacterScreenPorts::TemplateEntry> m_first, m_second;
    std::int32_t m_firstSelected = -1, m_secondSelected = -1;
    std::vector<TemplateMemberRow> m_members;
    TemplateMemberRow m_ownRow;
    Entity* m_player = nullptr;
    bool m_waitingForPlayer = false;
    bool m_chooseEnabled = false;
};
