/*
 * Shows the two template lists and the group's members, and turns the player's pick into a global
 * notice. The constructor sorts and fills the lists; a selection message leads to SelectTemplate,
 * which keeps one pick across both lists and enables the choose button, and Choose announces it as
 * notice 10000459. The member map rebuilds the member rows, and OnMemberChoice then writes each
 * member's pick into its row. The player's notices need a local player, so without one the page
 * first waits for the login notice.
 */
#include "game/client/ui/character/selection/screen/TemplateChoicePage.h"

#include <algorithm>

#include "core/container/HashMap.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"

namespace {

// A name that cannot be resolved becomes an empty string, which sorts before every other name.
std::u16string NameText(const StringInfo& text)
{
    RefWString out;
    if (!text.Resolve(true, false) || !text.GetText(out, false)) return std::u16string();
    return std::u16string(out.CStr(), out.Length());
}

void SortByName(std::vector<CharacterScreenPorts::TemplateEntry>& list)
{
    // Names compare by UTF-16 code unit, so "Zed" (Z is 0x5A) comes before "adam" (a is 0x61). The
    // stable sort keeps templates of equal name in the order they were given.
    std::stable_sort(list.begin(), list.end(),
                     [](const CharacterScreenPorts::TemplateEntry& a, const CharacterScreenPorts::TemplateEntry& b) {
                         return NameText(a.name) < NameText(b.name);
                     });
}

// Gives null both for a missing element and for one that is not a list box, so callers need a
// single test.
UIElement_ListBox* ListIn(UIElement* root, UIElementID id)
{
    UIElement* found = FindChildElement(root, id);
    return found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
}

StringInfo Literal(const std::u16string& text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text.c_str()), false);
    return out;
}

} // namespace

TemplateChoicePage::TemplateChoicePage(UIMessageHandlerBase* owner, CharacterScreenPorts& ports)
    : GameUIPanel(owner, kLayoutKey, kRoot, kClose), m_ports(ports)
{
    // A player who already exists is subscribed at once. Otherwise the login notice does it later,
    // and unless the closed option is set the constructor leaves the page's open state alone.
    if (Entity* player = m_ports.LocalPlayerNoticeSource()) {
        ListenToPlayer(player);
    } else {
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        m_waitingForPlayer = true;
    }
    m_first = m_ports.GetTemplates(kFirstKind);
    m_second = m_ports.GetTemplates(kSecondKind);
    SortByName(m_first);
    SortByName(m_second);
    FillTemplateList(kFirstList, m_first);
    FillTemplateList(kSecondList, m_second);
    // The button stays disabled until SelectTemplate accepts a row.
    SetChildElementDisabled(GetElement(), kChooseButton, true);
    // The page opens for a player without the instance flag, unless the game keeps it closed.
    if (m_ports.GameOption(kClosedOption))
        SetState(false);
    else if (m_player != nullptr)
        SetState(!m_ports.LocalPlayerFlag(kInstanceFlagProperty));
}

TemplateChoicePage::~TemplateChoicePage()
{
    // RecvNotice_LoginFinished drops this subscription itself once it finds the player; the flag
    // tells whether it still stands.
    if (m_waitingForPlayer) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void TemplateChoicePage::ListenToPlayer(Entity* player)
{
    m_player = player;
    ECM_Game80::SubscribeToSource(m_player, ECM_Game80::kId_10000456, this);
    ECM_Game80::SubscribeToSource(m_player, ECM_Game80::kId_10000458, this);
}

void TemplateChoicePage::RecvNotice_LoginFinished()
{
    Entity* player = m_ports.LocalPlayerNoticeSource();
    // If the player is still missing the page goes on waiting. The flag test keeps a repeated
    // notice from subscribing to the player twice.
    if (player == nullptr || !m_waitingForPlayer) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waitingForPlayer = false;
    ListenToPlayer(player);
}

void TemplateChoicePage::FillTemplateList(UIElementID id, const std::vector<CharacterScreenPorts::TemplateEntry>& entries)
{
    UIElement_ListBox* list = ListIn(GetElement(), id);
    if (list == nullptr) return;
    list->ClearItems();
    for (const CharacterScreenPorts::TemplateEntry& entry : entries) {
        UIElement* row = m_ports.CreateLayout(*this, list, kLayoutKey, kTemplateRow);
        if (row == nullptr) continue;
        SetChildText(row, kTemplateRowName, entry.name);
        // The row carries its template id, which the screen's message handler reads when an
        // element holding one is activated.
        row->SetDataIDProperty(kTemplateProperty, DataID(entry.id, 0));
        list->AppendItem(row);
    }
    // SelectTemplate uses a row's number as an index into m_first or m_second, so this order has
    // to agree with the one SortByName gave the vectors.
    list->SortItems([](const UIElement* a, const UIElement* b) {
        return LessByChildText_1000323A(const_cast<UIElement*>(a), const_cast<UIElement*>(b));
    });
}

void TemplateChoicePage::ShowChoice(UIElement* row, const StringInfo& name)
{
    SetChildText(row, kTemplateRowName, name);
}

// The first list is searched first, so an id present in both takes its name from there. An unknown
// id gives an empty text.
StringInfo TemplateChoicePage::TemplateName(DID templateId) const
{
    for (const auto* list : {&m_first, &m_second})
        for (const CharacterScreenPorts::TemplateEntry& entry : *list)
            if (entry.id == templateId) return entry.name;
    return StringInfo();
}

// Keeps at most one pick over both lists. After row 5 of the second list, picking row 2 of the
// first sets m_firstSelected to 2 and m_secondSelected to -1, and clears the second list's
// highlight. A negative or too large row returns early and leaves the earlier pick standing.
void TemplateChoicePage::SelectTemplate(std::uint32_t kind, std::int32_t row)
{
    const auto& list = GetList(kind);
    if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return;
    (kind == kFirstKind ? m_firstSelected : m_secondSelected) = row;
    (kind == kFirstKind ? m_secondSelected : m_firstSelected) = -1;
    if (UIElement_ListBox* other = ListIn(GetElement(), kind == kFirstKind ? kSecondList : kFirstList))
        other->SetCurrentItem(nullptr, false);
    const DID chosen = list[static_cast<std::size_t>(row)].id;
    m_ports.ShowTemplateChoice(chosen);
    m_ownRow.choice = TemplateName(chosen);
    ShowChoice(FindChildElement(GetElement(), kOwnRow), m_ownRow.choice);
    m_chooseEnabled = true;
    SetChildElementDisabled(GetElement(), kChooseButton, false);
}

// The stored indices are valid because SelectTemplate checked them against the same vectors. With
// both at -1 nothing is announced and the result is false.
bool TemplateChoicePage::Choose()
{
    DID chosen = InvalidDID;
    if (m_firstSelected >= 0)
        chosen = m_first[static_cast<std::size_t>(m_firstSelected)].id;
    else if (m_secondSelected >= 0)
        chosen = m_second[static_cast<std::size_t>(m_secondSelected)].id;
    if (chosen == InvalidDID) return false;
    ECM_Game80::SendNotice_10000459(static_cast<std::int32_t>(chosen));
    return true;
}

// Rebuilds the member rows from scratch, so their earlier picks are gone until OnMemberChoice
// brings new ones, while the own row keeps its choice. With local player 9, the members (7, "A"),
// (9, "B"), (7, "C") give one member row, 7 with "C", and the own row "B".
void TemplateChoicePage::OnMembers(const std::vector<std::pair<InstanceID, std::u16string>>& members,
                                   InstanceID localPlayer)
{
    UIElement_ListBox* list = ListIn(GetElement(), kMemberList);
    if (list != nullptr) list->ClearItems();
    m_members.clear();
    for (const auto& [id, text] : members) {
        if (id == localPlayer) {
            m_ownRow.id = id;
            m_ownRow.text = text;
            continue;
        }
        // A member listed twice keeps one row.
        const auto known = std::find_if(m_members.begin(), m_members.end(),
                                        [memberId = id](const TemplateMemberRow& row) { return row.id == memberId; });
        if (known != m_members.end()) {
            known->text = text;
            continue;
        }
        TemplateMemberRow row;
        row.id = id;
        row.text = text;
        m_members.push_back(std::move(row));
    }
    // When the local player is not among the members, the own row shows the text it had before.
    SetChildText(FindChildElement(GetElement(), kOwnRow), kMemberRowText, Literal(m_ownRow.text));
    for (TemplateMemberRow& row : m_members) {
        // Without a list box the members are still kept in m_members, only without elements.
        if (list == nullptr) break;
        row.element = m_ports.CreateLayout(*this, list, kLayoutKey, kMemberRow);
        if (row.element == nullptr) continue;
        SetChildText(row.element, kMemberRowText, Literal(row.text));
        list->AppendItem(row.element);
    }
    // A member list opens the page even if the constructor had closed it.
    SetState(true);
}

void TemplateChoicePage::RecvNotice_10000456(Entity*, NoticeRecord* members)
{
    // The raiser hands the members over as a map of InstanceIDs to texts.
    const auto* map = reinterpret_cast<const HashTable<HashMapNode<std::uint64_t, StringInfo>>*>(members);
    if (map == nullptr) return;
    // The entries are copied in the map's own iteration order, which becomes the order of the
    // member rows; no sort follows.
    std::vector<std::pair<InstanceID, std::u16string>> listed;
    for (auto it = map->Begin(); it != map->End(); ++it) {
        RefWString text;
        it->value.GetText(text, false);
        listed.emplace_back(it->key, std::u16string(text.CStr(), text.Length()));
    }
    OnMembers(listed, m_ports.LocalPlayerId());
}

// Only m_members is searched, so the local player's id matches no row here; SelectTemplate writes
// the own row instead. An unknown member is ignored.
void TemplateChoicePage::OnMemberChoice(InstanceID member, DID templateId)
{
    for (TemplateMemberRow& row : m_members)
        if (row.id == member) {
            row.choice = TemplateName(templateId);
            ShowChoice(row.element, row.choice);
        }
}

int TemplateChoicePage::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.targetId == kChooseButton) Choose();
    if (message.type == kSelectionChanged && (message.targetId == kFirstList || message.targetId == kSecondList))
        if (UIElement_ListBox* list = ListIn(GetElement(), message.targetId))
            SelectTemplate(message.targetId == kFirstList ? kFirstKind : kSecondKind, list->GetCurrentIndex());
    // The base class gets every message, including those handled above.
    return GameUIPanel::HandleMessage(message);
}
