/*
 * Shows a product of two player properties as text and keeps it current. OnEntity registers the
 * element as a listener on both properties and refreshes at once; after that the observer
 * callbacks lead back to Refresh whenever one is added, changed or removed. Refresh reads both
 * properties and the limit anew and keeps no result between calls. m_entity records whom the
 * element listens to, so that a change of entity or the destructor can drop the right listeners.
 */
#include "game/client/ui/character/sheet/CappedRateElement.h"

#include <algorithm>

#include "core/string/NameHash.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/character/sheet/StatDisplayElement.h"
#include "game/client/ui/character/sheet/StatDisplayScripts.h"

namespace {

// Falls back for a null entity, a missing property and a value that is no float. The failure path
// returns the fallback itself and not out, so it does not depend on what a failed GetFloat leaves
// there.
float EntityFloatOr(WorldEntity* entity, PropertyID id, float fallback)
{
    PropertyValue value;
    float out = fallback;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || !value.GetFloat(out)) return fallback;
    return out;
}

} // namespace

CappedRateElement::CappedRateElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    BindWatcher();
}

CappedRateElement::~CappedRateElement()
{
    if (m_entity != nullptr) EntityProperties::RemoveAllListeners(m_entity, this);
}

void CappedRateElement::OnEntity(WorldEntity* entity)
{
    if (entity == nullptr) return;
    // The old entity must be let go before m_entity is overwritten, as no other pointer to it is
    // kept here.
    if (m_entity != nullptr && m_entity != entity) EntityProperties::RemoveAllListeners(m_entity, this);
    m_entity = entity;
    EntityProperties::AddListener(entity, kFactor, this, false);
    EntityProperties::AddListener(entity, kAmount, this, false);
    Refresh();
}

void CappedRateElement::OnEntityGone(WorldEntity* entity)
{
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    if (entity == m_entity) m_entity = nullptr;
}

void CappedRateElement::Refresh()
{
    WorldEntity* player = GetLocalPlayerEntity();
    float v = 0.0f;
    if (player != nullptr) {
        const float a = EntityFloatOr(player, kAmount, 0.0f);
        // A missing factor counts as 1 and leaves the amount unchanged, while a missing amount
        // makes the product 0. With amount 4, factor 1.5 and limit 5 the product 6 is cut to 5;
        // without the factor, 4 is shown.
        const float b = EntityFloatOr(player, kFactor, 1.0f);
        const float limit = GetStatDisplayScripts().RateLimit(kLimitKey);
        v = a * b > limit ? limit : a * b;
    }
    StringInfo text = StatDisplayElement::TableText(StatDisplayElement::kValueToken);
    // The floor is applied last, so a negative product or a negative limit shows as 0.
    text.SetFloatVariable(NameHash("VALUE"), std::max(v, 0.0f), 1);
    SetTextContent(text);
    StringInfo tooltip;
    // The tooltip is optional; by this point the value text is already set.
    if (!GetStringInfoProperty(kFixedTooltip, tooltip)) return;
    UIElement::SetText(tooltip);
    std::uint32_t linked = 0;
    if (GetEnumProperty(kLinked, linked) && linked != 0)
        if (UIElement* other = FindRelative(linked); other != nullptr && other != this) other->SetText(tooltip);
}
