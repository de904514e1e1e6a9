// PetPortraitElement (0x10000052): the local player's pet. It stays hidden until the game reports
// a pet of the local player, hands the pet's id to its portrait child, and hides when the pet
// goes. A right press on it opens a context menu with the pet's name, from which the player runs
// pet commands or types a new text for the pet; the text goes to the player's script as a
// StringInfo only. It follows the local player (bound at once, or at the login) and hears the
// dialog-closed notice (client notice 0x15). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ContextMenu;
class WorldEntity;

class PetPortraitElement : public UIElement_Type14,
                           public ECM_Session,
                           public ECM_Client,
                           public ECM_Physics,
                           public ECM_Game09 {
public:
    static constexpr std::uint32_t kClassId = 0x10000052;
    static constexpr PropertyID kPortraitChild = 0x1000006A, kMenuChild = 0x10000F0F;
    static constexpr PropertyID kShownPet = 0x1000031E, kNameChild = 0x10000B4F;
    static constexpr std::uint32_t kOpenMenuMessage = 43, kMenuChosenMessage = 56;
    static constexpr std::uint32_t kRenameCommand = 0x10000037, kDismissCommand = 0x10000055,
                                   kScriptCommand = 0x10000074;
    static constexpr std::uint32_t kMenuTitleTable = 0x10000038, kMenuTitleToken = 0x7783535;
    static constexpr std::uint32_t kMenuTable = 0x10000001, kDismissLabel = 0x65E4F9C, kRenameLabel = 0x4EF1FFC;
    static constexpr std::uint32_t kNameVariable = 0x4A92645;
    static constexpr std::uint32_t kPromptTable = 0x1000003B;
    static constexpr std::uint32_t kPromptKind = 4;
    static constexpr PropertyID kPromptText = 0x3C7, kPromptFlag = 0x3C6, kPromptMaxLength = 0x1D;
    static constexpr PropertyID kDialogKind = 0x517, kReplyText = 0xBA;

    PetPortraitElement(LayoutDesc* layout, const ElementDesc& desc);
    ~PetPortraitElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    // The game's pet notices of the player: a pet shown, a pet gone.
    void RecvNotice_100000BF(Entity* source, std::uint64_t pet) override;
    void RecvNotice_10000086(Entity* source, std::uint64_t pet) override;

    virtual bool IsOwnPet(WorldEntity* entity, InstanceID pet);
    // Hands the typed name to the player's script (only as a text).
    virtual void SubmitName(WorldEntity* player, InstanceID pet, const StringInfo& name);
    void WatchPlayer(WorldEntity* player);
    void ShowPet(WorldEntity* owner, InstanceID pet);
    void HidePet(InstanceID pet);
    void UpdateVisibility() { SetVisible(m_pet != kInvalidEntityInstanceID); }
    // The menu it would show; false when a child or the pet is missing.
    bool BuildMenu(ContextMenu& menu);
    void OpenMenu();
    void OnMenuCommand(std::uint32_t command, std::uint32_t argument);
    void AskForText();
    // The closed text dialog's values: its text goes to the player's script with the pet.
    void OnDialogReply(std::uint32_t request, const PropertyCollection& reply);

    // The prompt's token of table 0x1000003B, which the game supplies.
    void SetPromptToken(std::uint32_t token) { m_promptToken = token; }
    InstanceID GetPet() const { return m_pet; }
    InstanceID GetBoundPlayer() const { return m_player; }
    std::uint32_t GetDialogRequest() const { return m_dialogRequest; }
    UIElement* GetPortrait() const { return m_portrait; }

private:
    InstanceID PortraitPet() const;
    StringInfo PetName() const;

    UIElement* m_portrait = nullptr;
    UIElement* m_menuChild = nullptr;
    StringInfo m_text;
    std::uint32_t m_dialogRequest = 0;
    InstanceID m_pet = kInvalidEntityInstanceID;
    InstanceID m_player = kInvalidEntityInstanceID;
    std::uint32_t m_promptToken = 0;
};
