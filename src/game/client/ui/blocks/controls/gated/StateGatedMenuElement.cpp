/*
 * Shows or hides an element, its pointer input and its partner by what the local player's
 * properties say, and keeps its text in step with them. Attach starts the property watch, from the
 * constructor or at login, and each property added or changed then passes through
 * OnPlayerProperty. That method is virtual, so a derived class can apply its own rule and still
 * use Gate. The child pointers come from ApplyProperty and stay null until the layout names them.
 */
#include "game/client/ui/blocks/controls/gated/StateGatedMenuElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"

// The shared watch listens to the gameui IDs while OnPlayerProperty switches on this class's own,
// so the build must stop if the two sets ever differ.
static_assert(StateGatedMenuElement::kPlayerState == gameui::kWatchB1 &&
              StateGatedMenuElement::kMarkedKindText == gameui::kWatchB2 &&
              StateGatedMenuElement::kOtherKindText == gameui::kWatchB3);

StateGatedMenuElement::StateGatedMenuElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) Attach(player);
    // Hidden until the player's state shows it.
    SetVisible(false);
}

StateGatedMenuElement::~StateGatedMenuElement()
{
    m_menu.Close();
    DetachAll();
    // The stored pointer is only compared, not followed, until it proves to be the current local
    // player; a player that has since been replaced is left alone.
    if (m_player != nullptr && m_player == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_player, this);
}

void StateGatedMenuElement::Attach(WorldEntity* player)
{
    // Login may report the player the constructor already found, and this test keeps the watch
    // from being set up twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    // The state and the two kind texts, then the player's leaving: the watch the game UI shares.
    gameui::WatchSecondThreeProperties(static_cast<ECM_Physics*>(this));
}

void StateGatedMenuElement::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

void StateGatedMenuElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // Only the leaving of the watched player counts. The listeners are removed while m_player
    // still points to it, and the pointer is cleared after that.
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    EntityProperties::RemoveAllListeners(m_player, this);
    m_player = nullptr;
    DetachAll();
}

void StateGatedMenuElement::ApplyProperty(const PropertyValue& value)
{
    std::uint32_t id = 0;
    // The layout may type the child's ID as an enumeration or as an unsigned integer, so both are
    // tried. A value of another type leaves the pointers untouched.
    const bool named = value.GetEnum(id) || value.GetUInt(id);
    switch (value.GetPropertyID()) {
    case kPartner:
        if (named) m_partner = FindDescendant(id);
        break;
    case kMenuAnchor:
        if (named) m_menuAnchor = FindDescendant(id);
        break;
    case kTextChild:
        if (named) m_text = AsTextElement(FindDescendant(id));
        break;
    default:
        break;
    }
    UIElement_Type14::ApplyProperty(value);
}

int StateGatedMenuElement::HandleMessage(UIMessage& message)
{
    if (message.type == kMenuMessage && m_menuAnchor != nullptr) {
        // The text's context menu, for the text it shows: its commands go to the watcher until one
        // is chosen.
        StringInfo shown;
        // Without a text child the string stays empty and the menu opens at the anchor instead.
        if (m_text != nullptr) shown.SetLiteral(m_text->GetText(), false);
        const bool opened = m_menu.Open(m_text != nullptr ? static_cast<UIElement*>(m_text) : m_menuAnchor, shown);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StateGatedMenuElement: element 0x%08X %s its menu\n",
                         static_cast<unsigned>(GetElementID()), opened ? "opened" : "could not open");
    }
    return UIElement_Type14::HandleMessage(message);
}

bool StateGatedMenuElement::IsMarkedKind()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    std::uint32_t bits = 0;
    // With no player, no property or a value of another type, the answer is false, so the player
    // is treated as one of the others.
    if (player == nullptr || !EntityProperties::Inq(player, kPlayerKind, value) || !value.GetBitfield32(bits)) return false;
    // One shared bit is enough: 0x10 & 0x38 is 0x10, so marked, while 0x07 & 0x38 is 0, so not
    // marked.
    return (bits & kMarkedKindBits) != 0;
}

void StateGatedMenuElement::Gate(bool shown)
{
    // The test comes before SetVisible so that only real changes are logged, not each repeated
    // report.
    if (shown != IsVisible())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StateGatedMenuElement: element 0x%08X (class 0x%08X) %s by the player's state\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(GetClassNumber()),
                         shown ? "shown" : "hidden");
    SetVisible(shown);
    SetMouseEnabled(shown);
    if (m_partner != nullptr) m_partner->SetVisible(shown);
}

void StateGatedMenuElement::OnPlayerProperty(const PropertyValue& value)
{
    std::uint32_t state = 0;
    switch (value.GetPropertyID()) {
    case kPlayerState:
        // A state that cannot be read as an enumeration hides the element, as does any state other
        // than 5. State 5 with kind bits 0x08 also hides it, since that player is marked.
        Gate(value.GetEnum(state) && state == kShownState && !IsMarkedKind());
        break;
    // A text that does not render keeps the last one shown.
    case kMarkedKindText:
        // Both text properties are heard for every player, so the kind decides which one may write
        // to the shared text child.
        if (IsMarkedKind()) gameui::SetTextFromProperty(m_text, value);
        break;
    case kOtherKindText:
        if (!IsMarkedKind()) gameui::SetTextFromProperty(m_text, value);
        break;
    default:
        break;
    }
}
