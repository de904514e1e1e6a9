/*
 * Turns a request naming an entity into a run action or a shown list of rows. RecvNotice_1000009B
 * stores the target, OnUpdateRequest hands it to Open, and Open lets the loaded entries add rows
 * through AddRow or AddSubList, then closes, runs or shows by their count. CloseQuiet resets the
 * target, which marks the menu as not open; Close runs a script before it.
 */
#include "game/client/ui/targeting/menu/TargetActionMenu.h"

#include <string>
#include <utility>

#include "core/log/LogSystem.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {
constexpr std::int32_t kCloseValueA = 3, kCloseValueB = 5;
} // namespace

TargetActionMenu::TargetActionMenu(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    TargetMenuServices& s = GetTargetMenuServices();
    // Read once; without a menu no entries load, and SetState and Open return early.
    m_hasMenu = s.HasMenu();
    if (m_hasMenu) LoadEntries();
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_10000453, this);
    if (m_hasMenu) SetState(false);
    SubscribeToPlayer();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TargetActionMenu: created with %u entries%s\n",
                     static_cast<unsigned>(m_entries.size()), m_hasMenu ? "" : "; its layout has no menu");
}

TargetActionMenu::~TargetActionMenu()
{
    TargetMenuServices& s = GetTargetMenuServices();
    SetState(false);
    // The services were handed this object by reference, so the watch, update and notices are
    // withdrawn before it goes.
    s.CancelRangeWatch(*this);
    s.CancelUpdate(*this);
    m_target = kInvalidEntityInstanceID;
    s.ClearRows();
    s.UnsubscribePlayerNotices(*this);
    DetachAll();
}

void TargetActionMenu::LoadEntries()
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetTargetMenuServices().Definitions(list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count) || count == 0)
        return;
    // Cleared only after the checks, so a missing or empty list keeps the entries already loaded.
    m_entries.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue definition;
        if (!list.GetArrayElement(i, definition)) continue;
        if (auto entry = CreateTargetActionEntry(definition)) m_entries.push_back(std::move(entry));
    }
}

void TargetActionMenu::SetState(bool shown)
{
    if (!m_hasMenu) return;
    UIMessageHandler::SetState(shown);
    // The state after the base call decides, not the argument. Open bypasses this override to pass
    // a real title instead of an empty one.
    if (IsShown())
        GetTargetMenuServices().ShowMenu({});
    else
        GetTargetMenuServices().HideMenu();
}

void TargetActionMenu::RecvNotice_1000009B(Entity*, std::uint64_t target)
{
    if (target == kInvalidEntityInstanceID) return;
    m_pendingTarget = target;
    m_arguments.Clear();
    GetTargetMenuServices().RequestUpdate(*this);
}

void TargetActionMenu::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kOpenUpdate) return;
    // Copy, reset and cancel come before Open, so a request raised while Open runs keeps its
    // target and update.
    const InstanceID target = m_pendingTarget;
    m_pendingTarget = kInvalidEntityInstanceID;
    GetTargetMenuServices().CancelUpdate(*this);
    Open(target);
}

void TargetActionMenu::AddRow(TargetActionRow row)
{
    m_rows.push_back(std::move(row));
    // CloseQuiet empties m_rows but leaves this count standing until the next Open.
    ++m_rowCount;
}

void TargetActionMenu::AddSubList(std::uint32_t list, std::uint32_t header, std::vector<TargetActionRow> rows)
{
    for (TargetActionRow& row : rows) {
        row.subList = list;
        row.subListHeader = header;
        AddRow(std::move(row));
    }
}

void TargetActionMenu::Open(InstanceID target)
{
    TargetMenuServices& s = GetTargetMenuServices();
    if (!m_hasMenu || target == kInvalidEntityInstanceID) return;
    m_target = target;
    s.WatchRange(*this, target);
    // RecvNotice_10000453 can call this on an open menu, so the previous rows, counts and flag
    // must go first.
    s.ClearRows();
    m_rows.clear();
    m_rowCount = 0;
    m_subListRowCount = 0;
    m_noAutoRun = false;
    if (!s.IsLive(target)) return;

    PropertyValue value;
    StringInfo description;
    std::u16string text;
    // The description adds nothing to m_rowCount: a target with a description and no rows still
    // takes the closing branch.
    if (s.Inq(target, kDescription, value) && value.GetType() == PropertyType::StringInfo &&
        value.GetStringInfo(description) && s.ScriptDescription(description, text))
        s.AddDescription(text);

    for (const auto& entry : m_entries) entry->AddRows(target, this);
    if (!m_rows.empty()) s.AddRows(m_rows);

    if (m_rowCount == 0) {
        const InstanceID player = s.LocalPlayer();
        if (player != kInvalidEntityInstanceID) s.ScriptNoActions(player, target);
        Close();
        return;
    }
    // An entry can set the flag through NoAutoRun(), and then even a single row is shown instead
    // of run.
    if (m_rowCount == 1 && !m_noAutoRun) {
        const TargetActionRow row = m_rows.back();
        RunRow(row);
        return;
    }
    StringInfo name;
    std::u16string title;
    if (!s.IsLive(target) || !s.Inq(target, kName, value) || value.GetType() != PropertyType::StringInfo ||
        !value.GetStringInfo(name) || !s.TitleFor(name, title))
        return;
    RunTargetScript(kShowScript);
    UIMessageHandler::SetState(true);
    s.ShowMenu(title);
}

void TargetActionMenu::ChooseRow(std::size_t index)
{
    if (index >= m_rows.size()) return;
    // Copied because RunRow takes a reference, and an entry that closes or reopens the menu would
    // empty m_rows under it. The index is flat: after two direct rows, a sub-list's first row is
    // 2.
    const TargetActionRow row = m_rows[index];
    RunRow(row);
    // RunRow closes only when an entry matches the row's type; this hides the menu when none does.
    SetState(false);
}

void TargetActionMenu::RunRow(const TargetActionRow& row)
{
    for (const auto& entry : m_entries) {
        if (entry->GetType() != row.type) continue;
        entry->Run(row, *this);
        // Closing comes after Run, so the entry can still read the target.
        CloseQuiet();
        return;
    }
}

void TargetActionMenu::RunTargetScript(PropertyID scriptProperty)
{
    TargetMenuServices& s = GetTargetMenuServices();
    PropertyValue value;
    if (!s.IsLive(m_target) || !s.Inq(m_target, scriptProperty, value)) return;
    if (value.GetType() != PropertyType::Enum && value.GetType() != PropertyType::PropertyName) return;
    s.RunEntityScript(m_target, value.GetWord32());
}

void TargetActionMenu::CloseQuiet()
{
    TargetMenuServices& s = GetTargetMenuServices();
    // The pending target and its update are left alone, so a waiting request still opens.
    SetState(false);
    s.CancelRangeWatch(*this);
    m_target = kInvalidEntityInstanceID;
    s.ClearRows();
    m_rows.clear();
}

void TargetActionMenu::Close()
{
    TargetMenuServices& s = GetTargetMenuServices();
    const InstanceID player = s.LocalPlayer();
    // The script runs while the target and rows still stand.
    if (player != kInvalidEntityInstanceID) s.ScriptMenuClosed(player);
    CloseQuiet();
}

void TargetActionMenu::OnOutOfRange(InstanceID entity)
{
    // A closed menu holds the invalid ID, so without the first test an invalid entity would match
    // it.
    if (entity != kInvalidEntityInstanceID && entity == m_target) Close();
}

void TargetActionMenu::RecvNotice_10000213(Entity*, std::int32_t value)
{
    if (value == kCloseValueA || value == kCloseValueB) Close();
}

void TargetActionMenu::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (!IsShownNow()) return;
    if (elementId == 0 || static_cast<UIElementID>(elementId) == kRoot) Close();
}

void TargetActionMenu::RecvNotice_10000453()
{
    TargetMenuServices& s = GetTargetMenuServices();
    // Only a menu opened on the player itself is rebuilt, and at once rather than at the next
    // update.
    if (IsShownNow() && m_target != kInvalidEntityInstanceID && m_target == s.LocalPlayer()) Open(m_target);
}

void TargetActionMenu::RecvNotice_LoginFinished()
{
    SubscribeToPlayer();
}

void TargetActionMenu::SubscribeToPlayer()
{
    // A root made once the player is in never hears the login; the player's notices are heard
    // from it then, once for each player.
    const InstanceID player = GetTargetMenuServices().LocalPlayer();
    if (player == kInvalidEntityInstanceID || player == m_subscribedPlayer) return;
    m_subscribedPlayer = player;
    GetTargetMenuServices().SubscribePlayerNotices(*this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TargetActionMenu: hears the player 0x%016llX\n",
                     static_cast<unsigned long long>(player));
}
