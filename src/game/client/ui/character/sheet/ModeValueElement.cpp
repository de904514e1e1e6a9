/*
 * Shows a script-computed number as text and keeps it current for the local player. The
 * constructor subscribes only to the login notice; Attach, reached from that notice or from
 * UpdateChildren once a player exists, reads the layout and registers for the rest. It listens
 * either to one player property or to three game notices, not both. Property changes go through
 * Refresh, which asks the scripts again, while the two flagged item notices go through
 * ShowNoticeValue, which replaces the text alone. LetGo undoes the registrations and must run
 * before the element is destroyed or attached again.
 */
#include "game/client/ui/character/sheet/ModeValueElement.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/character/sheet/StatDisplayElement.h"
#include "game/client/ui/character/sheet/StatDisplayScripts.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

ModeValueElement::ModeValueElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

ModeValueElement::~ModeValueElement()
{
    LetGo(GetLocalPlayerEntity());
}

// The property listener sits on the player entity, so it is removed separately from the notice
// subscriptions, under the id it was added with. With no player there is nothing to remove it from
// and only the notices are dropped.
void ModeValueElement::LetGo(WorldEntity* player)
{
    DetachAll();
    if (player != nullptr && m_statProperty != 0) EntityProperties::RemoveListener(player, m_statProperty, this);
    m_attached = false;
}

void ModeValueElement::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    // Made in the world, it does not wait for a session that has begun.
    if (GetLocalPlayerEntity() != nullptr) Attach();
}

void ModeValueElement::Attach()
{
    // Attaching twice would register everything twice, so the old registrations go first. LetGo
    // also drops the login subscription, which therefore has to be made again here.
    if (m_attached) {
        LetGo(GetLocalPlayerEntity());
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
    std::uint32_t mode = 0;
    if (!GetEnumProperty(kMode, mode)) return;
    // Mode and mask are stored before the player check, so both getters answer even while the
    // element is still unattached.
    m_mode = static_cast<std::int32_t>(mode);
    m_modeMask = MaskOfMode(m_mode);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    SetFlags2(kF2Tooltip, true);
    std::uint32_t stat = 0;
    // A property id of zero counts as none and selects the notices instead. Since Refresh builds a
    // tooltip only for a nonzero m_statProperty, this choice also decides whether there is one.
    if (GetEnumProperty(kStat, stat) && stat != 0) {
        m_statProperty = stat;
        EntityProperties::AddListener(player, m_statProperty, this, false);
    } else {
        ECM_Game04::Subscribe(ECM_Game04::kId_10000021, this);
        ECM_Game04::Subscribe(ECM_Game04::kId_100001B8, this);
        ECM_Game52::Subscribe(ECM_Game52::kId_100003AA, this);
    }
    SubscribeToPlayerPresence(*this, player);
    m_attached = true;
    if (m_mode == kCaptionMode && !InstanceIDHasAnyFlag(player->instanceID)) {
        std::uint32_t linked = 0;
        if (GetEnumProperty(kLinked, linked) && linked != 0) {
            UIElement* found = FindRelative(linked);
            // IsA yields null for an element of another class, so a linked element that is not a
            // text is left alone.
            auto* text = found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber))
                                          : nullptr;
            if (text != nullptr) text->SetTextContent(GetStatDisplayScripts().ModeCaption());
        }
    }
    Refresh();
}

void ModeValueElement::ShowValue(float value)
{
    // Negative values are shown as zero: -0.4 appears as 0.0, and 12.34 as 12.3.
    StringInfo text = StatDisplayElement::TableText(StatDisplayElement::kValueToken);
    text.SetFloatVariable(NameHash("VALUE"), std::max(value, 0.0f), 1);
    SetTextContent(text);
}

void ModeValueElement::Refresh()
{
    // The scripts return the whole value and put its second part in y, so the first part is the
    // rest. With x = 12.5 and y = 4 the tooltip gets 12.5, 8.5 and 4.0. Each is clamped at zero by
    // itself, so with a negative x the parts need not add up to the total.
    float y = 0.0f;
    const float x = GetStatDisplayScripts().ModeValue(m_mode, y);
    ShowValue(x);
    if (m_statProperty == 0) return;
    StringInfo tooltip = StatDisplayElement::TableText(kTooltipToken);
    tooltip.SetFloatVariable(NameHash("VALUE"), std::max(x, 0.0f), 1);
    tooltip.SetFloatVariable(kFirstPartVariable, std::max(x - y, 0.0f), 1);
    tooltip.SetFloatVariable(kSecondPartVariable, std::max(y, 0.0f), 1);
    UIElement::SetText(tooltip);
    std::uint32_t linked = 0;
    if (GetEnumProperty(kLinked, linked) && linked != 0)
        if (UIElement* other = FindRelative(linked); other != nullptr && other != this) other->SetText(tooltip);
}

// An invalid id means there is no object, and zero is shown without asking the scripts. The
// tooltip is not touched.
void ModeValueElement::ShowNoticeValue(InstanceID id)
{
    const float value = id == kInvalidEntityInstanceID ? 0.0f : GetStatDisplayScripts().ObjectValue(id);
    ShowValue(value);
    if (id == kInvalidEntityInstanceID)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ModeValueElement 0x%08X: an item notice of mode %d's flags, no object: shows %.1f\n",
                         static_cast<unsigned>(GetElementID()), static_cast<int>(m_mode), static_cast<double>(value));
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ModeValueElement 0x%08X: an item notice of mode %d's flags for 0x%016llX: shows %.1f\n",
                         static_cast<unsigned>(GetElementID()), static_cast<int>(m_mode),
                         static_cast<unsigned long long>(id), static_cast<double>(std::max(value, 0.0f)));
}

void ModeValueElement::RecvNotice_10000021(std::uint64_t id, std::uint32_t flags, std::uint32_t, std::uint32_t,
                                           std::uint32_t, std::uint32_t)
{
    // Mode 3 has mask 0x40000, so flags of 0x60000 pass and flags of 0x20000 do not. A mode
    // without a mask, such as 4, ignores these notices and changes only through Refresh.
    if (m_modeMask != 0 && (flags & m_modeMask) != 0) ShowNoticeValue(id);
}

void ModeValueElement::RecvNotice_100001B8(std::uint64_t, std::uint32_t flags, std::uint32_t, std::uint32_t,
                                           std::uint32_t, std::uint32_t)
{
    // The id this notice carries is ignored: a matching flag resets the display to zero.
    if (m_modeMask != 0 && (flags & m_modeMask) != 0) ShowNoticeValue(kInvalidEntityInstanceID);
}

void ModeValueElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    if (entity != nullptr && IsLocalPlayer(entity)) LetGo(entity);
}
