/*
 * Connects three copies of the player's text: the stored property, the filtered display and the
 * popup's edit field. The constructor looks up the elements and may leave some null, so later
 * methods test the ones they need. OK hands the typed text to a script call and does not touch the
 * display; RefreshText changes that at login or when notice 0x10000076 arrives for the local
 * player. The number takes a similar route through the menu, but is read from its property only at
 * login.
 */
#include "game/client/ui/social/panels/PlayerTextPanel.h"

#include <string>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace {

UIElement_Text* AsText(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// The player's own text, or an empty one.
bool ReadPlayerText(WorldEntity* player, StringInfo& out)
{
    // The type is checked before the string is read. Callers pass in a fresh StringInfo, so a
    // failed read leaves them with empty text.
    PropertyValue value;
    return player != nullptr && EntityProperties::Inq(player, PlayerTextPanel::kText, value) &&
           value.GetType() == PropertyType::StringInfo && value.GetStringInfo(out);
}

} // namespace

PlayerTextPanel::PlayerTextPanel(UIMessageHandlerBase* host) : GameWindowController(host, kWindow, kLayoutKey)
{
    if (UIElement* window = GetElement()) {
        m_display = AsText(FindChildElement(window, kDisplay));
        BuildNumberMenu();
        // The popup is a second element queried from the same layout, so the edit field is looked
        // up under it and not under the window.
        m_popup = QueryHost(kLayoutKey, kPopup);
        if (m_popup != nullptr) m_popup->SetVisible(false);
        m_editField = AsText(FindChildElement(m_popup, kEditField));
        // The typed text goes to the game scripts: only the name filter's player-text characters
        // (never the brackets the text's markup would read) may be typed.
        if (m_editField != nullptr) m_editField->SetCharacterFilter(&NameCharFilter32);
    }
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game74::Subscribe(ECM_Game74::kId_10000078, this);
    ECM_Game74::Subscribe(ECM_Game74::kId_1000018D, this);
    ECM_Game74::Subscribe(ECM_Game74::kId_1000021B, this);
}

PlayerTextPanel::~PlayerTextPanel()
{
    DetachAll();
    // The popup came from this class's own QueryHost call, so the host is notified about it here.
    if (m_popup != nullptr) NotifyHost(m_popup);
}

void PlayerTextPanel::BuildNumberMenu()
{
    UIElement* menu = FindChildElement(GetElement(), kNumberMenu);
    m_numberMenu = menu != nullptr ? static_cast<UIElement_Menu*>(menu->IsA(UIElement_Menu::kClassNumber)) : nullptr;
    if (m_numberMenu == nullptr) return;
    // Items are appended in counting order, so an item's index is its number minus one: "1" is at
    // 0 and "20" at 19. RefreshNumber and the apply button both convert by this rule.
    for (std::int32_t number = 1; number <= kNumberCount; ++number) {
        const std::string digits = std::to_string(number);
        StringInfo text;
        text.SetLiteral(RefWString::FromAnsi(digits.c_str()), false);
        m_numberMenu->AppendItem(text);
    }
}

void PlayerTextPanel::RefreshText(WorldEntity* player)
{
    StringInfo text;
    if (m_display == nullptr || m_editField == nullptr || !ReadPlayerText(player, text)) return;
    // The filter rewrites its argument, so it works on a copy; the edit field receives the
    // unfiltered text.
    StringInfo shown = text;
    ApplyTabooFilter(kTabooContext, &shown);
    m_display->SetTextContent(shown);
    m_editField->SetTextContent(text);
}

void PlayerTextPanel::RefreshNumber(WorldEntity* player)
{
    if (m_numberMenu == nullptr) return;
    // The item of the number (the first item is "1"): a stored 1 selects the first item.
    const std::int32_t index = ReadEntityInt(player, kNumber, 0) - 1;
    // A property that reads as 0 gives index -1, and one past the last item equals or exceeds the
    // count; either way the present selection stays.
    if (index < 0 || index >= m_numberMenu->GetItemCount()) return;
    m_numberMenu->SelectItem(m_numberMenu->GetItem(index), false);
}

int PlayerTextPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage) {
        if (message.targetId == kEditButton && m_popup != nullptr && m_editField != nullptr) {
            m_popup->SetVisible(true);
            // Scroll position and caret go back to the start, so an earlier edit does not decide
            // where typing begins.
            m_editField->SetScrollPosition(0, 0);
            m_editField->SetCaret(0, 0);
            if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(m_editField);
        } else if (message.targetId == kApplyButton && m_numberMenu != nullptr) {
            // The index is turned back into the number: the item at index 4 sends 5.
            InvokeScript_0119_0002(m_numberMenu->GetSelectedIndex() + 1);
        } else if (message.targetId == kCancelButton || message.targetId == kOkButton) {
            CloseEditor(message.targetId);
        }
    }
    // Clicks handled above still go on to the base class, whose result is returned.
    return GameWindowController::HandleMessage(message);
}

// Shared by OK, cancel and hiding the page. Only kOkButton with a local player sends the text;
// other ids just discard it.
void PlayerTextPanel::CloseEditor(UIElementID button)
{
    if (m_popup == nullptr) return;
    m_popup->SetVisible(false);
    UIElement_Text* field = AsText(FindChildElement(m_popup, kEditField));
    if (field == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (button == kOkButton && player != nullptr) {
        StringInfo typed;
        // The typed text must be taken before the field is overwritten at the end of this method.
        typed.SetLiteral(field->GetText(), false);
        InvokeEntityScript_016F_0001(player, typed);
    }
    // If the property cannot be read, this stays empty and the field is cleared.
    StringInfo stored;
    if (ReadPlayerText(player, stored)) ApplyTabooFilter(kTabooContext, &stored);
    field->SetTextContent(stored);
}

void PlayerTextPanel::SetState(bool shown)
{
    GameWindowController::SetState(shown);
    // The state is read back after the base call instead of relying on the argument. Passing the
    // cancel id closes the popup without sending anything.
    if (!IsShown() && GetLocalPlayerEntity() != nullptr) CloseEditor(kCancelButton);
}

void PlayerTextPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // These two subscriptions are tied to the player entity, so they wait for login, unlike the
    // ones made in the constructor. The refreshes then supply the values present before the first
    // notice.
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000076, this);
    RefreshText(player);
    RefreshNumber(player);
}

void PlayerTextPanel::RecvNotice_10000076(Entity* source, NoticeObject*)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && source == AsNoticeEntity(player)) RefreshText(player);
}

void PlayerTextPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // Ends the listening that login began on this entity.
    StopListening(source);
}

void PlayerTextPanel::SetNumberControlsDisabled(bool disabled)
{
    if (GetElement() == nullptr) return;
    SetChildElementDisabled(GetElement(), kApplyButton, disabled);
    SetChildElementDisabled(GetElement(), kNumberMenu, disabled);
}

void PlayerTextPanel::RecvNotice_10000078(std::uint64_t, std::int32_t, std::uint64_t, NoticeObject*)
{
    SetNumberControlsDisabled(true);
}

void PlayerTextPanel::RecvNotice_1000021B()
{
    SetNumberControlsDisabled(false);
}

void PlayerTextPanel::RecvNotice_1000018D(std::uint64_t flag, NoticeRecord*, NoticeRecord*)
{
    // This notice works both ways: 0 enables the controls and other values disable them. Nothing
    // is counted, so the latest of the three notices decides.
    SetNumberControlsDisabled(flag != 0);
}
