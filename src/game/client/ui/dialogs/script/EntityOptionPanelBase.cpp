/*
 * Runs a panel that offers a script's options for one live entity and sends the player's choice
 * back to the scripts. Open records the script object and entity, watches the entity and calls
 * Fill, which decides whether the panel is shown. Confirm passes the selected id on, and the
 * scripts decide whether the panel then closes. The closing paths report the entity before hiding
 * the panel, because hiding it clears the stored ids.
 */
#include "game/client/ui/dialogs/script/EntityOptionPanelBase.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/requests/lists/ItemListElement.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

EntityOptionPanelBase::EntityOptionPanelBase(UIMessageHandlerBase* host, const Ids& ids)
    : GameUIPanel(host, ids.layoutKey, ids.panel, 0), m_ids(ids)
{
    if (GetElement() != nullptr) {
        m_selection = GetElement()->FindDescendant(ids.selection);
        if (m_selection != nullptr) m_selection = m_selection->IsA(kSelectionClass);
    }
    // The class name is kept as a bare pointer and logged again in Open, so the string must
    // outlive the panel.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s::%s: %s\n", ids.className, ids.className,
                     GetElement() != nullptr ? "window found" : "no window");
}

EntityOptionPanelBase::~EntityOptionPanelBase()
{
    DetachAll();
}

InstanceID EntityOptionPanelBase::ChosenOption() const
{
    // A missing or differently typed selection element makes the cast null, which reads as no
    // choice, so Confirm does nothing.
    const auto* list = dynamic_cast<const ItemListElement*>(m_selection);
    return list != nullptr ? list->GetSelectedItemId() : kInvalidEntityInstanceID;
}

void EntityOptionPanelBase::ShowOptions(const std::vector<InstanceID>& options)
{
    auto* list = dynamic_cast<ItemListElement*>(m_selection);
    if (list == nullptr) return;
    if (UIElement_ListBox* items = list->GetItemList()) items->ClearItems();
    for (const InstanceID option : options)
        list->AddItem(option);
}

void EntityOptionPanelBase::Open(std::int32_t scriptObject, InstanceID entity)
{
    WorldEntity* live = GetLiveEntityByInstanceID(entity);
    // An entity that is not live leaves the panel's current state untouched.
    if (live == nullptr) return;
    m_scriptObject = scriptObject;
    m_entity = entity;
    // Drops the watch on the previous entity first, since m_source can remember only one.
    EndWatch();
    m_source = AsNoticeEntity(live);
    ECM_Physics::SubscribeToSource(m_source, ECM_Physics::kId_0000001F, this);
    if (Fill()) {
        ECM_Game101::Subscribe(ECM_Game101::kId_100002F4, this);
        SetState(true);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s::Open: %u options for 0x%016llX\n", m_ids.className,
                         static_cast<unsigned>(m_options.size()), static_cast<unsigned long long>(entity));
    } else {
        ScriptPanelScripts::Get().NothingToOffer(m_ids.nothingMessage);
    }
}

// Rebuilds the option list and returns whether anything is left to offer. Invalid ids are dropped:
// three given ids with one invalid leave two options and true, while a single invalid id gives
// false.
bool EntityOptionPanelBase::Fill()
{
    if (m_entity == kInvalidEntityInstanceID) return false;
    m_options.clear();
    StringInfo text;
    std::vector<InstanceID> given;
    if (ScriptPanelScripts::Get().EntityOptions(m_scriptObject, m_entity, text, given)) {
        // A text that does not resolve leaves the panel's own in place.
        if (GetElement() != nullptr && text.Resolve(true, false))
            SetElementText(GetElement()->FindDescendant(m_ids.text), text);
        for (const InstanceID id : given)
            if (id != kInvalidEntityInstanceID) m_options.push_back(id);
    }
    // Runs for an empty result too, so options from an earlier fill do not stay listed.
    ShowOptions(m_options);
    return !m_options.empty();
}

void EntityOptionPanelBase::Report()
{
    if (m_entity != kInvalidEntityInstanceID) ScriptPanelScripts::Get().EntityPanelClosed(m_entity);
}

void EntityOptionPanelBase::Close()
{
    ECM_Game101::Unsubscribe(ECM_Game101::kId_100002F4, this);
    // Must come before SetState(false), which resets m_entity; Report would then find an invalid
    // id and tell the scripts nothing.
    Report();
    SetState(false);
}

void EntityOptionPanelBase::EndWatch()
{
    if (m_source != nullptr) ECM_Physics::UnsubscribeFromSource(m_source, ECM_Physics::kId_0000001F, this);
    m_source = nullptr;
}

void EntityOptionPanelBase::Confirm()
{
    const InstanceID chosen = ChosenOption();
    if (chosen == kInvalidEntityInstanceID) return;
    // Stays false unless the scripts set it, so a choice can leave the panel open.
    bool close = false;
    ScriptPanelScripts::Get().ChooseOption(m_scriptObject, m_entity, chosen, close);
    if (close) Close();
}

void EntityOptionPanelBase::SetState(bool shown)
{
    GameUIPanel::SetState(shown);
    if (GetElement() != nullptr) GetElement()->Refresh(0);
    // Tests the resulting state rather than the argument, so the ids are cleared only once the
    // panel is really hidden.
    if (!IsShown()) {
        m_scriptObject = 0;
        m_entity = kInvalidEntityInstanceID;
    }
}

void EntityOptionPanelBase::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // Only the watched entity closes the panel; a notice from another source is ignored.
    if (source == nullptr || source != m_source) return;
    ECM_Game101::Unsubscribe(ECM_Game101::kId_100002F4, this);
    Report();
    SetState(false);
    // Forgets the departing entity, so m_source does not keep pointing at it.
    EndWatch();
}

void EntityOptionPanelBase::RecvNotice_100002F4(std::uint64_t)
{
    ECM_Game101::Unsubscribe(ECM_Game101::kId_100002F4, this);
    Report();
    SetState(false);
}

int EntityOptionPanelBase::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.targetId == m_ids.closeButton) {
        Close();
        return 2;
    }
    if (message.type == kClickMessage && message.targetId == m_ids.confirmButton) {
        Confirm();
        return 2;
    }
    // Other messages, including clicks on other elements, go to the base panel.
    return GameUIPanel::HandleMessage(message);
}
