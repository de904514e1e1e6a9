/*
 * Shows the local player's pet in a portrait child and offers a context menu to dismiss or rename
 * it. Player notices lead to ShowPet and HidePet, which keep m_pet and the portrait's kShownPet
 * property in step. The menu works from the id in the portrait, and its choices come back through
 * HandleMessage to OnMenuCommand. Renaming continues across a dialog: m_dialogRequest holds its
 * request until the closing notice arrives, and only then is the name sent to the player's script.
 */
#include "game/client/ui/blocks/controls/pets/PetPortraitElement.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

PetPortraitElement::PetPortraitElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // Binding first, the dialog notice after it, hiding last.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) WatchPlayer(player);
    // The rename dialog reports its end through this notice. Without it m_dialogRequest would stay
    // set, and AskForText would refuse every later rename.
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    SetVisible(false);
}

PetPortraitElement::~PetPortraitElement()
{
    // The request is nonzero only while a rename dialog is open, so a dialog does not outlive the
    // element that waits for its answer.
    if (m_dialogRequest != 0) CloseUIDialog(m_dialogRequest);
}

void PetPortraitElement::ApplyProperty(const PropertyValue& value)
{
    std::uint32_t id = 0;
    // The ids are resolved to elements once, when the property is applied, so the child must
    // already be a descendant at that time. The other methods check both pointers for null before
    // using them.
    if (value.GetType() == PropertyType::Enum && value.GetEnum(id)) {
        if (value.GetPropertyID() == kPortraitChild) m_portrait = FindDescendant(id);
        if (value.GetPropertyID() == kMenuChild) m_menuChild = FindDescendant(id);
    }
    UIElement_Type14::ApplyProperty(value);
}

void PetPortraitElement::RecvNotice_LoginFinished()
{
    WatchPlayer(GetLocalPlayerEntity());
}

void PetPortraitElement::WatchPlayer(WorldEntity* player)
{
    // A repeated call for the player already watched, as when the login follows a successful
    // binding in the constructor, must not subscribe twice.
    if (player == nullptr || player->instanceID == m_player) return;
    m_player = player->instanceID;
    Entity* source = AsNoticeEntity(player);
    ECM_Game09::SubscribeToSource(source, ECM_Game09::kId_100000BF, this);
    ECM_Game09::SubscribeToSource(source, ECM_Game09::kId_10000086, this);
    SubscribeToPlayerPresence(*this, player);
}

void PetPortraitElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}

bool PetPortraitElement::IsOwnPet(WorldEntity* entity, InstanceID pet)
{
    if (entity == nullptr) return false;
    const InstanceID own = InvokeScript_0187_0002(entity);
    // The first test matters when the player has no pet: two invalid ids are equal and would
    // otherwise pass as a match.
    return own != kInvalidEntityInstanceID && own == pet;
}

void PetPortraitElement::RecvNotice_100000BF(Entity* source, std::uint64_t pet)
{
    LogNoticeHeard("PetPortraitElement", *this, "the player names an id");
    ShowPet(FromNoticeEntity(source), pet);
}

void PetPortraitElement::RecvNotice_10000086(Entity*, std::uint64_t pet)
{
    LogNoticeHeard("PetPortraitElement", *this, "the player's id goes");
    HidePet(pet);
}

void PetPortraitElement::ShowPet(WorldEntity* owner, InstanceID pet)
{
    // The id in the notice is not taken on its own; the script must name the same pet for this
    // owner, or the portrait stays as it was.
    if (!IsOwnPet(owner, pet)) return;
    m_pet = pet;
    UpdateVisibility();
    if (m_portrait != nullptr) m_portrait->SetInstanceIDProperty(kShownPet, pet);
}

void PetPortraitElement::HidePet(InstanceID pet)
{
    // Only the pet on show can be hidden. If pet B has already replaced pet A, a late notice that
    // A is gone leaves B in the portrait.
    if (m_pet == kInvalidEntityInstanceID || m_pet != pet) return;
    m_pet = kInvalidEntityInstanceID;
    UpdateVisibility();
    if (m_portrait != nullptr) m_portrait->SetInstanceIDProperty(kShownPet, kInvalidEntityInstanceID);
}

InstanceID PetPortraitElement::PortraitPet() const
{
    std::uint64_t pet = kInvalidEntityInstanceID;
    // A missing portrait and a portrait without the property both read as no pet, so callers need
    // only one comparison.
    if (m_portrait == nullptr || !m_portrait->GetInstanceIDProperty(kShownPet, pet)) return kInvalidEntityInstanceID;
    return pet;
}

int PetPortraitElement::HandleMessage(UIMessage& message)
{
    // The menu opens from a message on any descendant, but a choice is taken only from
    // m_menuChild, the element BuildMenu sets as the menu's owner. Either way the message still
    // goes on to the base class.
    if (message.type == kOpenMenuMessage && message.target != nullptr && message.target->IsDescendantOf(this)) {
        if (PortraitPet() != kInvalidEntityInstanceID) OpenMenu();
    } else if (message.type == kMenuChosenMessage && message.target != nullptr && message.target == m_menuChild) {
        OnMenuCommand(static_cast<std::uint32_t>(message.param1), static_cast<std::uint32_t>(message.param2));
    }
    return UIElement_Type14::HandleMessage(message);
}

StringInfo PetPortraitElement::PetName() const
{
    StringInfo name;
    std::uint32_t nameId = 0;
    UIElement_Text* text = nullptr;
    // The name is read from the text the portrait displays. If the portrait, its name property or
    // the text child is missing, the literal "Pet" stands in, so the menu labels still have a name
    // to insert.
    if (m_portrait != nullptr && m_portrait->GetEnumProperty(kNameChild, nameId))
        text = static_cast<UIElement_Text*>(FindChildElementOfType16(m_portrait, nameId));
    name.SetLiteral(text != nullptr ? text->GetText() : RefWString(u"Pet"), false);
    return name;
}

bool PetPortraitElement::BuildMenu(ContextMenu& menu)
{
    const InstanceID pet = PortraitPet();
    if (m_menuChild == nullptr || m_portrait == nullptr || pet == kInvalidEntityInstanceID) return false;
    const StringInfo name = PetName();
    menu.owner = m_menuChild;
    menu.SetPosition(m_menuChild->GetScreenX(), m_menuChild->GetScreenY());
    menu.title.SetTokenAndTable(kMenuTitleToken, kMenuTitleTable);
    const std::pair<std::uint32_t, std::uint32_t> actions[] = {{kDismissCommand, kDismissLabel},
                                                               {kRenameCommand, kRenameLabel}};
    // Dismiss is added before rename, and each label receives the pet's name as a variable.
    for (const auto& [command, label] : actions) {
        ContextMenuItem item;
        item.kind = ContextMenuItem::kAction;
        item.commandId = command;
        item.label.SetTokenAndTable(label, kMenuTable);
        item.label.SetVariableStringInfo(kNameVariable, name);
        menu.AddItem(item);
    }
    // The script gets the menu after the two fixed items are in it. A choice with kScriptCommand
    // goes back to the script in OnMenuCommand, with the item's argument.
    InvokeScript_0736_0007(menu, 0, pet, name);
    return true;
}

void PetPortraitElement::OpenMenu()
{
    ContextMenu menu;
    if (BuildMenu(menu)) ShowContextMenu(menu);
}

void PetPortraitElement::OnMenuCommand(std::uint32_t command, std::uint32_t argument)
{
    WorldEntity* player = GetLocalPlayerEntity();
    const InstanceID pet = PortraitPet();
    // The pet is looked up again because it may have gone while the menu was open; the choice is
    // then dropped.
    if (player == nullptr || m_portrait == nullptr || pet == kInvalidEntityInstanceID) return;
    switch (command) {
    case kRenameCommand: AskForText(); break;
    case kDismissCommand: InvokeEntityScript_00FE_0007(player, pet); break;
    case kScriptCommand: InvokeEntityScript_0736_0004(player, pet, static_cast<std::int32_t>(argument)); break;
    default: break;
    }
}

void PetPortraitElement::AskForText()
{
    // One rename dialog at a time: a second request would overwrite the first id, and the first
    // dialog's answer would no longer be recognised.
    if (m_dialogRequest != 0) return;
    PropertyCollection prompt;
    prompt.SetEnum(kDialogKind, kPromptKind);
    StringInfo text;
    text.SetTokenAndTable(m_promptToken, kPromptTable);
    prompt.SetStringInfo(kPromptText, text);
    prompt.SetBool(kPromptFlag, true);
    // The limit is one less than the script's number: if it returns 20, the prompt is given 19.
    prompt.SetInt(kPromptMaxLength, static_cast<std::int32_t>(InvokeScript_01BE_0006()) - 1);
    m_dialogRequest = ShowUIDialog(nullptr, prompt);
}

void PetPortraitElement::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    // The notice also arrives for dialogs opened elsewhere, so the request id has to match before
    // the reply is taken.
    const bool answer = IsUIDialogAccepted(properties);
    // Whatever the dialog closed with, the request ends and a new one may open.
    if (m_dialogRequest != 0 && request == m_dialogRequest) OnDialogReply(request, TakeClosedDialogReply(request, answer));
}

void PetPortraitElement::OnDialogReply(std::uint32_t request, const PropertyCollection& reply)
{
    if (m_dialogRequest == 0 || request != m_dialogRequest) return;
    m_dialogRequest = 0;
    StringInfo text;
    // A reply without text, a text that does not resolve and an empty text all end here, so no
    // name is sent. The request was cleared above, so the player can choose rename again.
    if (!reply.GetStringInfo(kReplyText, text) || !text.Resolve(true, false) || text.GetText().Length() == 0) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) SubmitName(player, m_pet, text);
}

void PetPortraitElement::SubmitName(WorldEntity* player, InstanceID pet, const StringInfo& name)
{
    InvokeEntityScript_00FE_000A(player, pet, name);
}
