/*
 * Keeps this element's text and tooltip, and optionally another element's tooltip, in step with
 * the player through two script calls. UpdateChildren starts the entity watcher; attaching asks
 * one script which properties to listen to, and a changed value leads to Refresh, which asks the
 * other script for new texts. m_watched keeps the entity's id so that the destructor can look it
 * up and remove the listeners.
 */
#include "game/client/ui/blocks/controls/ScriptedTextElement.h"

#include "core/container/Buffer.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

ScriptedTextElement::~ScriptedTextElement()
{
    if (WorldEntity* player = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(player, this);
}

// A missing property and a stored 0 both give 0, which callers treat as having no script text.
std::uint32_t ScriptedTextElement::GetTextId() const
{
    std::uint32_t id = 0;
    return GetEnumProperty(kTextId, id) ? id : 0;
}

void ScriptedTextElement::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    BindWatcher();
}

void ScriptedTextElement::OnEntityAttached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    m_watched = entity->instanceID;
    const std::uint32_t id = GetTextId();
    if (id == 0) return;
    Buffer<std::uint32_t> watched;
    if (!InvokeScript_011B_0009(static_cast<std::int32_t>(id), watched)) return;
    for (std::uint32_t i = 0; i < watched.Count(); ++i) EntityProperties::AddListener(entity, watched[i], this, false);
    Refresh();
}

void ScriptedTextElement::OnEntityDetached(WorldEntity* entity)
{
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    m_watched = kInvalidEntityInstanceID;
}

void ScriptedTextElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    Refresh();
}

void ScriptedTextElement::Refresh()
{
    const std::uint32_t id = GetTextId();
    if (id == 0) return;
    StringInfo text, tooltip;
    if (!InvokeScript_011B_000A(static_cast<std::int32_t>(id), text, tooltip)) return;
    SetTextContent(text);
    SetText(tooltip);
    std::uint32_t other = 0;
    // This element already received the tooltip above, so naming itself as target needs no second
    // call.
    if (!GetEnumProperty(kTooltipTarget, other) || other == 0 || other == GetElementID()) return;
    if (UIElementManager* manager = GetUIElementManager())
        if (UIElement* target = manager->FindElementById(other)) target->SetText(tooltip);
}
