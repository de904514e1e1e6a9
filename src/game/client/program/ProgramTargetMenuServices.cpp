/*
 * Connects the target action menu to the running game: it looks up entities and their properties,
 * calls scripts, subscribes to notices, schedules range checks and builds the on-screen rows from
 * layout elements. The object installs itself as the menu's services on construction. Entities are
 * passed as IDs and looked up again on each call, so one that has gone is handled as null. HasMenu
 * creates the element tree and caches the pointers that the row, title and visibility methods use;
 * before it succeeds, those methods have no list to fill.
 */
#include "game/client/program/ProgramTargetMenuServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/gameplay/targetmenu/TargetActionMenu.h"
#include "game/client/ui/shared/TimedUICallbacks.h"
#include "game/client/ui/shared/element/ElementHelpers.h"

namespace {

// Gives null both for the invalid ID and for an entity that is no longer live, so callers need a
// single test.
WorldEntity* LiveTargetEntity(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
}

// Marks the text as a literal, so a text element takes the characters as given and needs no string
// table entry.
StringInfo LiteralOf(const std::u16string& text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text.c_str()), false);
    return info;
}

} // namespace

ProgramTargetMenuServices::ProgramTargetMenuServices()
{
    SetTargetMenuServices(this);
}

ProgramTargetMenuServices::~ProgramTargetMenuServices()
{
    // Withdraws only its own registration; if another object has been installed since, that one
    // stays in place.
    if (&GetTargetMenuServices() == this) SetTargetMenuServices(nullptr);
}

InstanceID ProgramTargetMenuServices::LocalPlayer()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    // With no local player this is the invalid ID, which LiveTargetEntity turns back into null.
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

bool ProgramTargetMenuServices::IsLive(InstanceID id)
{
    return LiveTargetEntity(id) != nullptr;
}

bool ProgramTargetMenuServices::Has(InstanceID id, PropertyID property)
{
    WorldEntity* entity = LiveTargetEntity(id);
    return entity != nullptr && EntityProperties::Has(entity, property);
}

bool ProgramTargetMenuServices::Inq(InstanceID id, PropertyID property, PropertyValue& out)
{
    WorldEntity* entity = LiveTargetEntity(id);
    // When the entity is not live, the property read is skipped and out keeps its old value.
    return entity != nullptr && EntityProperties::Inq(entity, property, out);
}

bool ProgramTargetMenuServices::Resolve(const StringInfo& text, std::u16string& out)
{
    // On failure out is left untouched, so callers must check the result before using it.
    if (!text.Resolve(false, false)) return false;
    const RefWString shown = text.GetText(false);
    out.assign(shown.CStr(), shown.Length());
    return true;
}

void ProgramTargetMenuServices::ScriptNoActions(InstanceID player, InstanceID target)
{
    // Either argument is null when its entity is not live.
    InvokeEntityScript_0117_0001(LiveTargetEntity(player), LiveTargetEntity(target));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "TargetActionMenu: no rows for 0x%016llX; script 0x01170001 called\n",
                     static_cast<unsigned long long>(target));
}

void ProgramTargetMenuServices::ScriptRunAction(InstanceID player, const PropertyCollection& arguments)
{
    InvokeEntityScript_0127_0002(LiveTargetEntity(player), arguments);
}

void ProgramTargetMenuServices::ScriptMenuClosed(InstanceID player)
{
    InvokeEntityScript_0127_0003(LiveTargetEntity(player));
}

void ProgramTargetMenuServices::ScriptInteractionStarted(InstanceID player)
{
    InvokeEntityScript_0127_003F(LiveTargetEntity(player));
}

void ProgramTargetMenuServices::ScriptMessage(std::int32_t message)
{
    InvokeScript_010C_0001(message);
}

void ProgramTargetMenuServices::RunEntityScript(InstanceID id, std::uint32_t key)
{
    // The leading :: is needed: inside this class the plain name finds the method itself, which
    // hides the free function.
    if (WorldEntity* entity = LiveTargetEntity(id)) ::RunEntityScript(entity, key, ScriptRunParams{});
}

void ProgramTargetMenuServices::SubscribePlayerNotices(TargetActionMenu& menu)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ECM_Game70::SubscribeToSource(AsNoticeEntity(player), ECM_Game70::kId_1000009B, &menu);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000213, &menu);
}

void ProgramTargetMenuServices::UnsubscribePlayerNotices(TargetActionMenu&) {}

void ProgramTargetMenuServices::RangeWatch::RecvNotice_100001A0(std::uint64_t entity)
{
    if (menu != nullptr) menu->OnOutOfRange(entity);
}

void ProgramTargetMenuServices::WatchRange(TargetActionMenu& menu, InstanceID target)
{
    // There is a single watch object, so watching for another menu redirects later notices to that
    // menu. The pointer is set before scheduling so that a notice finds it.
    m_rangeWatch.menu = &menu;
    ScheduleUseRangeCheck(&m_rangeWatch, &m_rangeWatch, target);
}

void ProgramTargetMenuServices::CancelRangeWatch(TargetActionMenu&)
{
    // Cancels by the watch's address, the same one WatchRange scheduled with, whichever menu is
    // passed.
    CancelTriggersFor(&m_rangeWatch);
}

void ProgramTargetMenuServices::RequestUpdate(TargetActionMenu& menu)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(&menu, TargetActionMenu::kOpenUpdate);
}

void ProgramTargetMenuServices::CancelUpdate(TargetActionMenu& menu)
{
    // Must use the same menu and update key as RequestUpdate for the pending request to be
    // matched.
    if (UIElementManager* manager = GetUIElementManager())
        manager->RemoveUpdateRequest(&menu, TargetActionMenu::kOpenUpdate);
}

bool ProgramTargetMenuServices::HasMenu()
{
    // The root is built once and reused; if creation fails, the next call tries again.
    if (m_root == nullptr)
        m_root = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, TargetActionMenu::kRoot);
    if (m_root == nullptr) return false;
    // The children are looked up again on each call. A missing container or list makes the result
    // false, while a missing title does not, since ShowMenu can do without it.
    m_container = m_root->FindDescendant(TargetActionMenu::kContainer);
    m_list = m_container != nullptr ? dynamic_cast<UIElement_ListBox*>(m_container->FindDescendant(TargetActionMenu::kMainList))
                                    : nullptr;
    m_title = dynamic_cast<UIElement_Text*>(m_root->FindDescendant(TargetActionMenu::kTitle));
    return m_list != nullptr;
}

bool ProgramTargetMenuServices::Definitions(PropertyValue& out)
{
    return m_root != nullptr && m_root->GetProperty(TargetActionMenu::kDefinitions, out);
}

void ProgramTargetMenuServices::ClearRows()
{
    if (m_list != nullptr) m_list->ClearItems();
}

// Appends to whatever the list already holds, in the order of the vector, so ClearRows has to run
// first for a fresh menu.
void ProgramTargetMenuServices::AddRows(const std::vector<TargetActionRow>& rows)
{
    if (m_list == nullptr) return;
    const auto setType = [](UIElement* element, std::int32_t rowType) {
        PropertyValue type(TargetActionEntry::kRowType);
        type.SetEnum(static_cast<std::uint32_t>(rowType));
        element->SetProperty(type);
    };
    // Rows of one sub-list come in one run; the sub-list and its header are made at its first row.
    UIElement_ListBox* into = m_list;
    // Zero means no sub-list, so leading rows with 0 and 0 go straight into the main list.
    std::uint32_t subList = 0, header = 0;
    for (const TargetActionRow& row : rows) {
        // For example, rows with sub-list and header pairs (0,0), (5,6), (5,6), (0,0) put the
        // first in the main list, open a sub-list at the second, add the third to it and return to
        // the main list at the fourth. A pair that comes back after a different one opens a second
        // sub-list.
        if (row.subList != subList || row.subListHeader != header) {
            subList = row.subList;
            header = row.subListHeader;
            // Falls back to the main list first, so if the sub-list cannot be made, its rows still
            // appear there.
            into = m_list;
            if (subList != 0) {
                UIElement* made = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, subList);
                if (auto* list = dynamic_cast<UIElement_ListBox*>(made); list != nullptr) {
                    if (UIElement* top = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, header)) {
                        // The header takes the type of the first row in its run.
                        setType(top, row.type);
                        list->AppendItem(top);
                    }
                    m_list->AppendItem(list);
                    into = list;
                }
            }
        }
        UIElement* element = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, row.element);
        if (element == nullptr) continue;
        setType(element, row.type);
        if (row.value.IsBound()) element->SetProperty(row.value);
        // A zero textElement means the row's own element carries the text; if the element found is
        // no text element, the text is skipped.
        UIElement* shown = row.textElement != 0 ? element->FindDescendant(row.textElement) : element;
        if (auto* text = dynamic_cast<UIElement_Text*>(shown); text != nullptr && row.hasText)
            text->SetTextContent(LiteralOf(row.text));
        // Only hiding is done here; otherwise the countdown keeps the visibility its layout gave
        // it.
        if (row.countdown != 0 && row.countdownHidden) {
            if (UIElement* countdown = element->FindDescendant(row.countdown)) countdown->SetVisible(false);
        }
        if (row.disabled) SetElementDisabled(element, true);
        into->AppendItem(element);
    }
}

void ProgramTargetMenuServices::ShowMenu(const std::u16string& title)
{
    // An empty title leaves the previous text in place.
    if (m_title != nullptr && !title.empty()) m_title->SetTextContent(LiteralOf(title));
    if (m_container != nullptr) m_container->SetVisible(true);
    if (m_root != nullptr) m_root->SetVisible(true);
}

void ProgramTargetMenuServices::HideMenu()
{
    // Only the root is hidden; the tree and its rows are kept for the next opening.
    if (m_root != nullptr) m_root->SetVisible(false);
}

bool ProgramTargetMenuServices::TitleFor(const StringInfo& name, std::u16string& out)
{
    return Resolve(name, out);
}
