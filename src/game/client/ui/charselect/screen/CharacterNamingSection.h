// The last creation page: the player picks a preset, types a name and creates the character.
// The page checks the name, sends the creation request, shows a busy message and turns the
// server's answer into an error message (the page stays, so another name can be tried) or the
// new character's return to the selection page. The typed name is formatted as it changes, with
// the caret kept in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/charselect/screen/CharacterScreenSection.h"

class UIElement_ListBox;
class UIElement_Text;
class CharacterDesc;

class CharacterNamingSection final : public CharacterScreenSection, public ECM_Session {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000044;
    static constexpr UIElementID kRoot = 0x10000D3B, kPresetList = 0x10002450, kPresetName = 0x10000D4F,
                                 kNameBox = 0x10000D59, kCreateButton = 0x10000D5F,
                                 kRestrictedCreateButton = 0x10003025, kFlaggedCreateButton = 0x10002EB2,
                                 kPresetChild = 0x10002459, kFocusMarker = 0x10000D3C;
    static constexpr PropertyID kPresetProperty = 0x10000D26, kMaxLength = 0x2F6;
    static constexpr std::uint32_t kTextChanged = 40, kSelectionChanged = 60, kFlaggedCreation = 8;

    explicit CharacterNamingSection(CharacterScreen& screen);
    ~CharacterNamingSection() override;

    int HandleMessage(UIMessage& message) override;
    void OnActivateNavigation() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBack() override;
    void OnCameraTransitionDone() override;
    void RecvNotice_00000008(std::uint32_t result, CharacterDesc* character, std::uint32_t detail) override;
    void OnCreationResult(std::uint32_t result, const CharacterDesc* character, std::uint32_t detail);

    void NormalizeName();
    // The text typed into the name box, as a player's typing leaves it (formatted).
    void TypeName(const std::u16string& text);
    bool ValidateName();
    bool SubmitCreation();
    void Create();
    void CreateWithFlag();
    void FillPresetList();
    void ApplyPresetSelection(std::int32_t index);

    const std::vector<std::uint32_t>& GetPresets() const { return m_presets; }
    bool IsGoingBack() const { return m_goingBack; }
    bool IsSubscribed() const { return m_subscribed; }

private:
    std::u16string NameText() const;

    UIElement_ListBox* m_presetList = nullptr;
    UIElement_Text* m_nameBox = nullptr;
    UIElement* m_flaggedCreateButton = nullptr;
    std::vector<std::uint32_t> m_presets;
    bool m_goingBack = false;
    bool m_subscribed = false;
};
