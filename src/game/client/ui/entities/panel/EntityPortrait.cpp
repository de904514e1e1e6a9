/*
 * Shows one entity's image in a child element and keeps that entity's "seen" marker in step.
 * Notices, and the arrival of an awaited entity, all lead to SetEntity, which either takes the id
 * into m_entity or leaves it waiting in m_pendingEntity. ShowImage then reads the entity's
 * category and looks it up in m_images, which ApplyProperty fills through BuildImageTable. The
 * entity is held by id and looked up again at each use, so a pointer to it is not kept between
 * calls.
 */
#include "game/client/ui/entities/panel/EntityPortrait.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/panel/EntityArrival.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr std::uint32_t kPortraitVarKind = 0x053A16A2;

} // namespace

EntityPortrait::EntityPortrait(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

EntityPortrait::~EntityPortrait()
{
    DetachAll();
}

std::int32_t EntityPortrait::GetKind() const
{
    std::int32_t kind = 0;
    GetIntProperty(kKindProperty, kind);
    return kind;
}

void EntityPortrait::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    ECM_Game52::Subscribe(kId_100002C7, this);
    ECM_Game52::Subscribe(kId_10000286, this);
}

void EntityPortrait::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() == kKindProperty) {
        if (UIElement_Text* text = AsText(FindDescendant(kKindTextId))) {
            StringInfo shown;
            shown.SetTokenAndTable(kKindToken, kTexts);
            // The number shown is one above the stored kind: kind 0 reads as 1. Widening to 64
            // bits before the addition keeps the largest 32-bit kind, 2147483647, from
            // overflowing.
            shown.SetIntVariable(kPortraitVarKind, static_cast<std::int64_t>(GetKind()) + 1);
            text->SetTextContent(shown);
        }
    } else if (value.GetPropertyID() == kImageTable) {
        BuildImageTable();
    }
}

void EntityPortrait::BuildImageTable()
{
    // Clearing first means a missing or unreadable list leaves an empty table, not the old one.
    // With entries (0, A), (3, B), (3, C), category 3 gives B and category 5 falls back to A.
    m_images.clear();
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(kImageTable, list) || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue bag;
        std::uint32_t category = 0, image = 0;
        if (!list.GetArrayElement(i, bag) || bag.GetType() != PropertyType::Struct ||
            !ReadMemberEnum(bag, kImageCategory, category) || !ReadMemberUInt(bag, kImageDid, image))
            return; // a broken entry ends the table
        m_images.emplace(category, image); // the first image of a category wins
    }
}

DID EntityPortrait::ImageFor(std::uint32_t category) const
{
    auto found = m_images.find(category);
    if (found == m_images.end()) found = m_images.find(0);
    return found != m_images.end() ? found->second : InvalidDID;
}

void EntityPortrait::RecvNotice_10000286()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const InstanceID id = GetEntityWindowScripts().EntityOfKind(player, GetKind());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityPortrait 0x%08X: the player's entity of kind %d is 0x%016llX\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(GetKind()),
                     static_cast<unsigned long long>(id));
    SetEntity(id);
    // SetEntity returns early when the id equals m_entity, so a portrait that had no entity and
    // still has none would keep its earlier state and picture. This branch resets both explicitly.
    if (id == kInvalidEntityInstanceID && m_entity == kInvalidEntityInstanceID) {
        SetState(kPlainState);
        ShowImage();
    }
}

void EntityPortrait::RecvNotice_100002C7(std::int32_t kind, std::uint64_t entity)
{
    const bool own = kind == GetKind();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityPortrait 0x%08X: entity 0x%016llX named for kind %d, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(entity), static_cast<int>(kind),
                     own ? "its own" : "not its own");
    if (own) SetEntity(entity);
}

void EntityPortrait::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The id goes in by value, so SetEntity keeps the awaited id even if m_pendingEntity is
    // rewritten during the call.
    if (IsAwaitedArrival(m_pendingEntity, low, high)) SetEntity(m_pendingEntity);
}

void EntityPortrait::SetEntity(InstanceID id)
{
    // Runs before the equality test so that a repeated notice for the entity already held still
    // refreshes its marker.
    UpdateSeenMarker();
    if (id == m_entity) return;
    // On false the id is not taken: m_entity and the picture stay as they were until
    // RecvNotice_0000001C tries again.
    if (!TakeOrAwaitEntity(id, m_pendingEntity, this)) return;
    m_entity = id;
    if (m_entity == kInvalidEntityInstanceID) SetState(kPlainState);
    ShowImage();
}

void EntityPortrait::ShowImage()
{
    UIElement* image = FindDescendant(kImageId);
    if (image == nullptr) return;
    WorldEntity* entity = m_entity != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(m_entity) : nullptr;
    if (m_entity == kInvalidEntityInstanceID) {
        image->ClearImage();
        return;
    }
    const DID shown = ImageFor(ReadEntityEnum(entity, kCategory, 0));
    // With neither an own image nor one for category 0, the element keeps the image it had; only
    // losing the entity clears it.
    if (shown != InvalidDID) image->SetImageSource(shown, 4);
}

void EntityPortrait::UpdateSeenMarker()
{
    WorldEntity* entity = m_entity != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(m_entity) : nullptr;
    if (entity == nullptr) return;
    if (ReadEntityBool(entity, kSeenFlag, false)) {
        // The flag is cleared right after the marked state is set, but the state stays. The next
        // call reads the cleared flag and goes to the plain state.
        SetState(kMarkedState);
        if (IsVisibleOnScreen()) MarkSeen();
    } else {
        SetState(kPlainState);
    }
}

void EntityPortrait::MarkSeen()
{
    WorldEntity* entity = m_entity != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(m_entity) : nullptr;
    if (entity == nullptr) return;
    PropertyValue seen(kSeenFlag);
    seen.SetBool(false);
    EntityProperties::Set(entity, seen);
}

void EntityPortrait::SetVisible(bool visible)
{
    // Hiding clears the flag directly, without the on-screen test that UpdateSeenMarker makes and
    // without changing the state.
    if (visible)
        UpdateSeenMarker();
    else
        MarkSeen();
    UIElement_Type14::SetVisible(visible);
}
