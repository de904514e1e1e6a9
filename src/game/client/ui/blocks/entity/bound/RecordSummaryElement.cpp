/*
 * Sums up one record as a name and a row of pips, and redraws both whenever the watched property
 * of the local player changes. Attaching is the central step: it asks the scripts for the record's
 * data, moves the property listener and ends in a refresh. It runs from child setup when a player
 * exists already, or from the login notice. The player pointer is dropped when the presence notice
 * names that player.
 */
#include "game/client/ui/blocks/entity/bound/RecordSummaryElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

UIElement* PipFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, id) : nullptr;
}

RecordPipMaker g_pipMaker = &PipFromMappedLayout;

} // namespace

void SetRecordPipMaker(RecordPipMaker maker)
{
    // Null restores the default, so g_pipMaker always points to a function and Refresh can call it
    // unchecked.
    g_pipMaker = maker != nullptr ? maker : &PipFromMappedLayout;
}

RecordSummaryElement::RecordSummaryElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    PropertyValue record;
    std::uint32_t id = 0;
    if (GetProperty(kRecord, record) && record.GetType() == PropertyType::UInt32 && record.GetUInt(id)) m_recordId = id;
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

RecordSummaryElement::~RecordSummaryElement()
{
    DetachAll();
    // The stored pointer is compared with the current local player before use, so a player that
    // has been replaced is not touched.
    if (m_player != nullptr && m_player == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_player, this);
}

void RecordSummaryElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindDescendant(kListChild);
    // A child of another class gives null here, and Refresh then skips the pips but still sets the
    // text and flags.
    m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    m_text = AsTextElement(FindDescendant(kTextChild));
    // Made in the world, it does not wait for a login that has passed.
    if (m_player == nullptr)
        if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

void RecordSummaryElement::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

void RecordSummaryElement::Attach(WorldEntity* player)
{
    if (player == nullptr || !InstanceIDHasFlag0(player->instanceID)) return;
    std::int32_t watched = 0;
    if (!InvokeScript_0113_0005(static_cast<std::int32_t>(m_recordId), m_image, watched, m_name, m_second, m_base,
                                m_pips))
        watched = 0;
    // Attach can run more than once, so the old listener goes while m_player and m_watched still
    // name what it was added to; once they are overwritten it could not be found again.
    if (m_player != nullptr && m_watched != 0) EntityProperties::RemoveListener(m_player, m_watched, this);
    m_watched = static_cast<PropertyID>(watched);
    // Until the property reports a value, the current value equals the base, so no pip shows as
    // gained.
    m_current = m_base;
    m_player = player;
    SubscribeToPlayerPresence(*this, player);
    if (m_watched != 0) EntityProperties::AddListener(player, m_watched, this, false);
    Refresh();
}

void RecordSummaryElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    DetachAll();
    EntityProperties::RemoveAllListeners(m_player, this);
    m_player = nullptr;
}

void RecordSummaryElement::OnWatchedValue(const PropertyValue& value)
{
    std::int32_t number = 0;
    if (value.GetPropertyID() != m_watched || value.GetType() != PropertyType::Int || !value.GetInt(number)) return;
    m_current = number;
    Refresh();
}

void RecordSummaryElement::Refresh()
{
    if (m_list != nullptr) {
        m_list->ClearItems();
        for (std::int32_t i = 1; i <= m_pips; ++i) {
            UIElement* pip = g_pipMaker(kPipLayout, kPip);
            if (pip == nullptr) break;
            // The base is tested first and wins. With base 2, current 4 and five pips, pips 1 and
            // 2 get the base state, 3 and 4 the gained state, and 5 the ahead state.
            pip->SetState(m_base >= i ? kBaseState : m_current < i ? kAheadState : kGainedState);
            m_list->AppendItem(pip);
        }
    }
    if (m_text != nullptr) m_text->SetTextContent(m_name);
    GameInfoBlock block;
    InvokeScript_0125_0006(static_cast<std::int32_t>(m_recordId), 0, 0, 0, block);
    for (UIElement* target : {static_cast<UIElement*>(this), static_cast<UIElement*>(m_list)}) {
        if (target == nullptr) continue;
        PropertyValue record(kRecord);
        if (record.SetUInt(m_recordId)) target->SetProperty(record);
        target->SetBoolProperty(kBlockFlag, block.flag1);
        // Since the current value starts at the base, a nonzero base sets this flag before any
        // property change arrives.
        target->SetBoolProperty(kReachedFlag, m_current != 0);
    }
}
