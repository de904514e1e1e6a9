/*
 * Keeps one cached entry id, m_active, and draws a name, a description and an icon from it through
 * the shared collection entry scripts. The id is read from the player on subscribing and later
 * taken from notice 100001C6, while the child pointers arrive separately through ApplyProperty.
 * Since either can come first, both paths end in Refresh, which skips a child that is null.
 */
#include "game/client/ui/records/collections/ActiveEntryDisplay.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/records/collections/CollectionPanel.h"

namespace collections {

// The child pointers are still null here, so the Refresh reached through SubscribeToPlayer draws
// nothing, but m_active is ready for the properties applied later.
ActiveEntryDisplay::ActiveEntryDisplay(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
    SubscribeToPlayer();
}

ActiveEntryDisplay::~ActiveEntryDisplay()
{
    ECM_Game02::DetachAll();
}

void ActiveEntryDisplay::SubscribeToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100001C6, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100001E5, this);
    m_active = GetActiveCollectionEntry(player);
    Refresh();
}

void ActiveEntryDisplay::ApplyProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kIconProperty || id == kNameProperty || id == kDescriptionProperty) {
        std::uint32_t childId = 0;
        // An enumeration value of 0 names no child. A failed lookup gives null, which also
        // replaces a pointer set earlier.
        UIElement* child = value.GetEnum(childId) && childId != 0 ? FindDescendant(childId) : nullptr;
        if (id == kIconProperty) {
            m_icon = child != nullptr ? child->IsA(14) : nullptr;
        } else {
            UIElement* text = child != nullptr ? child->IsA(UIElement_Text::kClassNumber) : nullptr;
            (id == kNameProperty ? m_name : m_description) = static_cast<UIElement_Text*>(text);
        }
        Refresh();
    }
    UIElement_Type14::ApplyProperty(value);
}

void ActiveEntryDisplay::Refresh()
{
    if (m_active == InvalidDID) {
        if (m_name != nullptr) m_name->SetLiteralText(RefWString());
        if (m_description != nullptr) m_description->SetLiteralText(RefWString());
        if (m_icon != nullptr) m_icon->ClearImage();
        return;
    }
    CollectionEntryScripts& scripts = GetCollectionEntryScripts();
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_name != nullptr) m_name->SetTextContent(scripts.Name(player, m_active));
    if (m_description != nullptr) {
        m_description->SetLiteralText(scripts.Description(player, m_active));
        m_description->SetScrollPosition(0, 0);
    }
    if (m_icon != nullptr) m_icon->SetImageSource(scripts.Icon(player, m_active), kIconDrawMode);
}

void ActiveEntryDisplay::RecvNotice_10000169()
{
    LogNoticeHeard("ActiveEntryDisplay", *this, "the player is ready");
    // DetachAll drops 10000169 too, so it is subscribed again before the player is looked up;
    // without a player the display still hears the next announcement.
    ECM_Game02::DetachAll();
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
    SubscribeToPlayer();
    // SubscribeToPlayer returns before its own Refresh when there is no player; this call redraws
    // in that case too.
    Refresh();
}

void ActiveEntryDisplay::RecvNotice_100001C6(Entity*, std::int32_t entry, NoticeObject*)
{
    m_active = static_cast<DID>(entry);
    Refresh();
}

void ActiveEntryDisplay::RecvNotice_100001E5(Entity*)
{
    Refresh();
}

} // namespace collections
