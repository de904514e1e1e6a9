/*
 * Keeps one text child in step with notices about an entity's kinds. Each kind notice is compared
 * with the bound entity and the element's own kKind property, and a match sets or empties the
 * text. The bound entity comes from the local player, found at construction or else at login. A
 * second path, through the player's watched property, writes the player's name when the kind is
 * kNameKind. Both paths need m_text, which UpdateChildren finds, and do nothing while it is null.
 */
#include "game/client/ui/blocks/controls/notices/EntityKindText.h"

#include "core/container/HashMap.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"

EntityKindText::EntityKindText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game74::Subscribe(ECM_Game74::kId_10000078, this);
    ECM_Game74::Subscribe(ECM_Game74::kId_1000018C, this);
    ECM_Game74::Subscribe(ECM_Game74::kId_1000018D, this);
    // Without a player yet, RecvNotice_LoginFinished calls WatchPlayer later.
    if (BindLocalPlayerOrWait(*this) != nullptr) WatchPlayer();
}

void EntityKindText::RecvNotice_10000078(std::uint64_t entity, std::int32_t kind, std::uint64_t, NoticeObject* text)
{
    const auto* shown = static_cast<const StringInfo*>(text);
    OnKindAvailable(entity, static_cast<std::uint32_t>(kind), shown != nullptr ? *shown : StringInfo());
}

void EntityKindText::RecvNotice_1000018C(std::uint64_t entity, std::int32_t kind)
{
    LogNoticeHeard("EntityKindText", *this, "a kind goes");
    OnKindUnavailable(entity, static_cast<std::uint32_t>(kind));
}

EntityKindText::~EntityKindText()
{
    DetachAll();
    // The stored pointer is compared with the current local player before use, so the listener is
    // removed only from a player that is still the local one.
    if (m_player != nullptr && m_player == GetLocalPlayerEntity())
        EntityProperties::RemoveListener(m_player, kWatchedPlayerProperty, this);
}

void EntityKindText::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_text = AsTextElement(FindDescendant(kTextChild));
}

void EntityKindText::WatchPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Returning for a player already held keeps a second call from subscribing and adding the
    // listener again.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    SubscribeToPlayerPresence(*this, player);
    // Filled only while invalid, so a later call keeps the id already bound.
    if (m_bound == kInvalidEntityInstanceID) m_bound = player->instanceID;
    EntityProperties::AddListener(player, kWatchedPlayerProperty, this, true);
}

void EntityKindText::RecvNotice_LoginFinished()
{
    WatchPlayer();
    // WatchPlayer may have returned early, so the name is brought up to date here in either case.
    OnPlayerPropertyChanged();
}

void EntityKindText::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // The player went: nothing of it is heard any more.
    StopListeningOnNotice(*this, source);
    if (m_player != nullptr) EntityProperties::RemoveListener(m_player, kWatchedPlayerProperty, this);
    m_player = nullptr;
}

bool EntityKindText::IsMine(InstanceID id, std::uint32_t kind) const
{
    std::uint32_t mine = 0;
    // An element whose kKind is 5 accepts kind 5 for the bound id and refuses kind 6. One without
    // an enum kKind matches nothing.
    return id == m_bound && GetEnumProperty(kKind, mine) && mine == kind;
}

void EntityKindText::OnKindAvailable(InstanceID id, std::uint32_t kind, const StringInfo& text)
{
    if (!IsMine(id, kind) || m_text == nullptr) return;
    m_text->SetTextContent(text);
    LogNoticeHeard("EntityKindText", *this, "its kind is available, its text set");
}

void EntityKindText::OnKindUnavailable(InstanceID id, std::uint32_t kind)
{
    if (IsMine(id, kind) && m_text != nullptr) m_text->ResetContent();
}

void EntityKindText::RecvNotice_1000018D(std::uint64_t entity, NoticeRecord*, NoticeRecord* texts)
{
    std::map<std::uint32_t, StringInfo> byKind;
    // A null map leaves byKind empty, so the lookup finds nothing and the text stays as it was.
    if (const auto* map = reinterpret_cast<const HashTable<HashMapNode<std::uint32_t, StringInfo>>*>(texts))
        for (const auto& node : *map)
            byKind.emplace(node.key, node.value);
    OnKindsAvailable(entity, byKind);
}

void EntityKindText::OnKindsAvailable(InstanceID id, const std::map<std::uint32_t, StringInfo>& texts)
{
    std::uint32_t kind = 0;
    if (id != m_bound || !GetEnumProperty(kKind, kind)) return;
    auto it = texts.find(kind);
    // A map that lacks this element's kind does not empty the text; only the unavailable notice
    // does that.
    if (it != texts.end() && m_text != nullptr) m_text->SetTextContent(it->second);
}

void EntityKindText::OnPlayerPropertyChanged()
{
    std::uint32_t kind = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_text == nullptr || !GetEnumProperty(kKind, kind) || kind != kNameKind) return;
    StringInfo name;
    m_text->SetTextContent(GetEntityName(name, player));
}
