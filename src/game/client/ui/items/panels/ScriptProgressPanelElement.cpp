/*
 * Follows the local player and hands the work on to the shared ScriptProgressPanel steps, which
 * reach this panel through its host interface. A player is taken on at construction or at login,
 * and its id in m_player tells whether one is being heard. Changes to the two watched properties
 * then update the bar, and notice 0x0000001F from that player lets it go.
 */
#include "game/client/ui/items/panels/ScriptProgressPanelElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/panels/ScriptProgressBar.h"

ScriptProgressPanelElement::ScriptProgressPanelElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // The player may already be in when the panel is built, so it is looked for now as well as at
    // login.
    OnPlayerAttached();
}

ScriptProgressPanelElement::~ScriptProgressPanelElement()
{
    // The player is looked up by id because it may have gone before the panel.
    ScriptProgressPanel::DropPlayerListeners(*this, GetEntityByInstanceID(m_player));
    DetachAll();
}

void ScriptProgressPanelElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_text = FindChildElementOfType16(this, kTextChild);
    m_bar = FindChildElementOfType17(this, kBarChild);
    // The loop below runs only while m_label is null, so a pointer left from an earlier call would
    // stop it before it began. It looks at direct children only and takes the first match.
    m_label = nullptr;
    for (UIElement* child = GetFirstChild(); child != nullptr && m_label == nullptr; child = child->GetNextSibling())
        if (child->GetElementID() == kLabelChild) m_label = child;
    m_record = FindChildElementOfClass4F(this, kRecordChild);
    // The bar is updated at once, as the next property change may be a long time coming.
    ScriptProgressPanel::UpdateBar(m_bar);
    StringInfo tooltip;
    if (m_bar != nullptr && m_bar->GetStringInfoProperty(ScriptProgressBar::kTooltipText, tooltip))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ScriptProgressPanelElement 0x%08X: its bar tells text 0x%08X\n",
                         GetElementID(), tooltip.GetToken());
}

void ScriptProgressPanelElement::OnPlayerAttached()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Construction and login can both report the same player, and this check keeps the listeners
    // from being added twice. A different player replaces the old one, whose listeners are dropped
    // first.
    if (player == nullptr || player->instanceID == m_player) return;
    ScriptProgressPanel::DropPlayerListeners(*this, GetEntityByInstanceID(m_player));
    m_player = player->instanceID;
    ScriptProgressPanel::SubscribePlayerListeners(*this);
}

void ScriptProgressPanelElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    // Only the player being heard is let go; the same notice from another entity is ignored.
    if (entity == nullptr || entity->instanceID != m_player) return;
    ScriptProgressPanel::DropPlayerListeners(*this, entity);
    m_player = kInvalidEntityInstanceID;
}

void ScriptProgressPanelElement::OnPlayerProperty(void*, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    // Either property updates the bar, but only the text property also refreshes the text.
    if (id != ScriptProgressPanelListeners::kTextProperty && id != ScriptProgressPanelListeners::kBarProperty) return;
    if (id == ScriptProgressPanelListeners::kTextProperty) RefreshText();
    ScriptProgressPanel::UpdateBar(m_bar);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ScriptProgressPanelElement 0x%08X: the player's 0x%08X changed, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id),
                     m_bar != nullptr ? "its bar updated" : "no bar");
}

void ScriptProgressPanelElement::RefreshText()
{
    // The text comes from a game script whose landed call answers a yes or no for a house access
    // record, not a text: the text child keeps what its layout gives until the call carries one.
}
