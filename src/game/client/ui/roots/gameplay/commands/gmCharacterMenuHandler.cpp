/*
 * Shows a small window whose root element is looked up once in the constructor; later steps reach
 * the other elements through a lookup that tolerates a missing root. Window notices addressed to
 * the root element open and close it, and clicks on its buttons become a close, a script run or an
 * update request served by the manager. The name line is written at login and again when the
 * watched player entity reports its name property.
 */
#include "game/client/ui/roots/gameplay/commands/gmCharacterMenuHandler.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

namespace {
gmCharacterMenuHandler* g_menu = nullptr;
constexpr std::uint32_t kMenuClick = 53, kMenuUpdateKind = 6;
} // namespace

gmCharacterMenuHandler::gmCharacterMenuHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_root = QueryHost(kLayout, kRoot);
    // Has to follow the root lookup, since SetState can only hide an element that m_root already
    // points to.
    SetState(false);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game10::Subscribe(ECM_Game10::kId_1000048F, this);
    g_menu = this;
}

gmCharacterMenuHandler::~gmCharacterMenuHandler()
{
    // The player may be gone already: the listener leaves every entity the service knows.
    if (m_watched != nullptr) StopListeningToAllEntities(this);
    DetachAll();
    if (m_root != nullptr) NotifyHost(m_root);
    // A newer instance may have taken over g_menu, and its registration must survive this
    // destructor.
    if (g_menu == this) g_menu = nullptr;
}

gmCharacterMenuHandler* gmCharacterMenuHandler::GetInstance()
{
    return g_menu;
}

UIElement* gmCharacterMenuHandler::Child(UIElementID id) const
{
    return m_root != nullptr ? m_root->FindDescendant(id) : nullptr;
}

void gmCharacterMenuHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_root != nullptr) m_root->SetVisible(shown);
}

int gmCharacterMenuHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kMenuClick) {
        if (message.targetId == kMenuButton) {
            if (UIElementManager* manager = GetUIElementManager())
                manager->ServiceUpdateRequests(kMenuUpdateKind, kOptionsClass);
        } else if (message.targetId == kClose || message.targetId == kCloseSecond) {
            // The close buttons go through the notice handler, so a click obeys the same shown and
            // suspended tests as a close notice.
            RecvNotice_1000004D(static_cast<std::int32_t>(kRoot), 0);
        } else if (message.targetId == kScriptButton) {
            GetGamePlayUIServices().RunScript(kScript);
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

void gmCharacterMenuHandler::RecvNotice_LoginFinished()
{
    GamePlayUIServices& services = GetGamePlayUIServices();
    if (UIElement* menu = Child(kMenuButton)) menu->SetVisible(services.PlayerHasFlagTwoOrThree());
    UpdateNameText();
    // A repeated login with the same entity adds no second listener; for a different entity the
    // old listener is removed first.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && player != m_watched) {
        if (m_watched != nullptr) EntityProperties::RemoveListener(m_watched, kNameProperty, this);
        if (EntityProperties::AddListener(player, kNameProperty, this, false)) m_watched = player;
    }
}

void gmCharacterMenuHandler::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kNameProperty) UpdateNameText();
}

void gmCharacterMenuHandler::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (value.GetPropertyID() == kNameProperty) UpdateNameText();
}

void gmCharacterMenuHandler::UpdateNameText()
{
    RefWString name;
    UIElement* element = Child(kName);
    if (element == nullptr || !GetGamePlayUIServices().PlayerName(name)) return;
    // An element that is not a text element yields null here, and the name line is then left as it
    // was.
    auto* text = static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber));
    if (text == nullptr) return;
    StringInfo line(kNameToken);
    line.SetTable(kNameTable);
    // The name is the player's own, shown as typed.
    line.SetStringVariable(kNameVariable, name);
    text->SetTextContent(line);
}

void gmCharacterMenuHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Element id 0 is accepted as well as this window's own id, so a close without a particular
    // address works too. A suspended window ignores the close.
    if ((elementId == 0 || static_cast<UIElementID>(elementId) == kRoot) && GetShownByte() && !IsSuspended())
        SetState(false);
}

void gmCharacterMenuHandler::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    if (static_cast<UIElementID>(elementId) == kRoot && !GetShownByte()) SetState(true);
}

void gmCharacterMenuHandler::RecvNotice_1000048F(bool scripted)
{
    // The script button and the two plain elements replace each other: true shows only the button,
    // false only the pair.
    if (UIElement* a = Child(kPlainB)) a->SetVisible(!scripted);
    if (UIElement* b = Child(kPlainA)) b->SetVisible(!scripted);
    if (UIElement* c = Child(kScriptButton)) c->SetVisible(scripted);
}
