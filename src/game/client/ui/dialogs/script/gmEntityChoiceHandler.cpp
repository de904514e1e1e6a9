/*
 * Runs a pick-one dialog over a shortcut list for a single world object. Opening stores the
 * object, watches its range and departure, lets the scripts preselect an entry and enables OK only
 * if the list then has a selection. Later picks reach OnShortcutPicked, which updates m_selected,
 * the value Confirm sends to the scripts. The OK and close buttons, the closing notice and the
 * object's departure lead to Close, while OnClose drops the notices tied to an open panel and
 * resets the state.
 */
#include "game/client/ui/dialogs/script/gmEntityChoiceHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"

gmEntityChoiceHandler::gmEntityChoiceHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmEntityChoiceHandler", kLayoutKey, kRoot, 0)
{
    // If the child is missing or of another class, m_list stays null, so m_built becomes false and
    // Open returns without doing anything.
    if (UIElement* list = Child(kList, kListClass)) m_list = dynamic_cast<ShortcutPickerListElement*>(list);
    m_ok = Child(kOkButton, 9);
    m_built = IsBuilt();
    if (m_list != nullptr) m_list->SetOwnerCallback(this);
    ECM_Game99::Subscribe(ECM_Game99::kId_100003DB, this);
}

gmEntityChoiceHandler::~gmEntityChoiceHandler()
{
    // The list was given this handler as its callback, so the link is cut before the handler is
    // gone.
    if (m_list != nullptr) m_list->SetOwnerCallback(nullptr);
    DetachAll();
}

std::vector<std::uint32_t> gmEntityChoiceHandler::ListChoices() const
{
    std::vector<std::uint32_t> ids;
    if (m_list == nullptr) return ids;
    std::vector<std::uint32_t> shown;
    m_list->CollectShownIds(shown);
    // Ids without an entry are dropped and the order is kept: shown ids 5, 7, 9 with no entry for
    // 7 give 5, 9.
    for (const std::uint32_t id : shown)
        if (m_list->GetEntry(id) != nullptr) ids.push_back(id);
    return ids;
}

std::uint32_t gmEntityChoiceHandler::ListSelection() const
{
    ShortcutSlotElement* entry = m_list != nullptr ? m_list->GetSelectedEntry() : nullptr;
    return entry != nullptr ? ShortcutListElement::EntryActionId(entry) : kInvalidChoice;
}

void gmEntityChoiceHandler::SelectInList(std::uint32_t choice)
{
    if (m_list != nullptr) m_list->SelectEntry(choice);
}

void gmEntityChoiceHandler::SetOkDisabled(bool disabled)
{
    if (m_ok != nullptr) m_ok->SetBoolProperty(kOkDisabled, disabled);
}

void gmEntityChoiceHandler::RecvNotice_100003DB(std::uint64_t object)
{
    Open(object);
}

void gmEntityChoiceHandler::Open(InstanceID object)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(object);
    // Tested before any member changes, so a rejected object leaves the current one and its
    // watches as they were.
    if (entity == nullptr || !m_built) return;
    m_object = object;
    WatchRange(object);
    // A further Open can arrive while an earlier object is still watched; its departure notice is
    // dropped before m_watchedSource is overwritten.
    if (m_watchedSource != nullptr) ECM_Physics::UnsubscribeFromSource(m_watchedSource, ECM_Physics::kId_0000001F, this);
    m_watchedSource = AsNoticeEntity(entity);
    ECM_Physics::SubscribeToSource(m_watchedSource, ECM_Physics::kId_0000001F, this);
    ChooseDefault();
    // ChooseDefault works on the list's selection, so m_selected is read back only after it, and
    // the OK state follows from that.
    m_selected = ListSelection();
    SetOkDisabled(m_selected == kInvalidChoice);
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_10000172, this);
    ECM_Game101::Subscribe(ECM_Game101::kId_100002F4, this);
    ShowFor(object);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntityChoiceHandler::Open: opened for 0x%016llX, %s\n",
                     static_cast<unsigned long long>(object), m_selected == kInvalidChoice ? "nothing chosen" : "a choice made");
}

void gmEntityChoiceHandler::ChooseDefault()
{
    const std::vector<std::uint32_t> choices = ListChoices();
    // With no entry or a single one there is nothing to prefer, so the scripts are not asked and
    // the list's own selection stands.
    if (choices.size() <= 1) return;
    const std::uint32_t preferred = ScriptPanelScripts::Get().PreferredChoice(choices);
    if (preferred == kInvalidChoice) return;
    SelectInList(preferred);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmEntityChoiceHandler::ChooseDefault: %zu choices, the scripts prefer 0x%08X, 0x%08X is selected\n",
                     choices.size(), preferred, ListSelection());
}

void gmEntityChoiceHandler::OnShortcutPicked(std::uint32_t choice)
{
    m_selected = choice;
    SetOkDisabled(false);
}

void gmEntityChoiceHandler::Confirm()
{
    if (m_selected != kInvalidChoice && GetLocalPlayerEntity() != nullptr) {
        PropertyCollection choice;
        choice.SetUInt(kChoiceProperty, m_selected);
        ScriptPanelScripts::Get().ChoiceConfirmed(choice);
    }
    Close("confirmed");
}

void gmEntityChoiceHandler::RecvNotice_100002F4(std::uint64_t)
{
    Close("notice");
}

void gmEntityChoiceHandler::RecvNotice_10000172(Entity*, std::uint32_t argument, NoticeObjectList*)
{
    if (argument == 1) ChooseDefault();
}

void gmEntityChoiceHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (source == nullptr || source != m_watchedSource) return;
    // Unsubscribed and cleared before Close, so a later Open does not try to unsubscribe from an
    // entity that has left.
    ECM_Physics::UnsubscribeFromSource(m_watchedSource, ECM_Physics::kId_0000001F, this);
    m_watchedSource = nullptr;
    Close("the object left");
}

int gmEntityChoiceHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kCloseButton) {
        Close("close button");
        return 2;
    }
    if (message.type == kClick && message.targetId == kOkButton) {
        Confirm();
        return 2;
    }
    return ScriptPanelHandler::HandleMessage(message);
}

void gmEntityChoiceHandler::OnClose()
{
    ECM_Game101::Unsubscribe(ECM_Game101::kId_100002F4, this);
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game13::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game13::kId_10000172, this);
    // The scripts need the id, so this runs before m_object is reset below; with no object set
    // they are not called.
    if (m_object != kInvalidEntityInstanceID) ScriptPanelScripts::Get().EntityPanelClosed(m_object);
    m_selected = kInvalidChoice;
    m_object = kInvalidEntityInstanceID;
}
