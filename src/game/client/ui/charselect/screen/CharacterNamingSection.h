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
class PropertyValue;

class CharacterNamingSection final : public CharacterScreenSection, public ECM_Session {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000044;
    static constexpr UIElementID kRoot = 0x10000D3B, kPresetList = 0x10002450, kPresetName = 0x10000D4F,
                                 kNameBox = 0x10000D59, kCreateButton = 0x10000D5F,
                                 kRestrictedCreateButton = 0x10003025, kFlaggedCreateButton = 0x10002EB2,
                                 kPresetChild = 0x10002459, kFocusMarker = 0x10000D3C,
                                 kAltCreateGroup = 0x1000302B, kRestrictedInfo = 0x10002EB7,
                                 kRestrictedPanel = 0x10002EAF, kRestrictedText = 0x10002EB8,
                                 kOptionCheckbox = 0x10001DF9, kOptionCheckbox2 = 0x10003029,
                                 kOptionGroup = 0x10001DFA, kRestrictedOptionGroup = 0x10003028,
                                 kSuggestButton = 0x100024EB, kPresetItemIcon = 0x10002457,
                                 kPresetDetail = 0x10002454, kPresetDescription = 0x10002455,
                                 kPresetIcon = 0x1000245C, kPresetSummary = 0x1000245D, kOptionList = 0x10000D46,
                                 kRandomiseButton = 0x10000D48;
    static constexpr PropertyID kPresetProperty = 0x10000D26, kMaxLength = 0x2F6, kTicked = 0x42A,
                                kDisabled = 0x51F;
    // The option's default: the world's (when set), else the account's; the world's creation block.
    static constexpr PropertyID kWorldOptionDefault = 0x1000372A, kAccountOptionDefault = 0x100029ED,
                                kCreationBlockProperty = 0xB0B;
    // Texts of table 0x1000002D, but the restricted text's (table 0x10000082).
    static constexpr std::uint32_t kRestrictedOption = 107, kRestrictedKind = 8, kFlaggedToken = 0x06F11624,
                                   kFlaggedFullToken = 0x0A3A02F4, kRestrictedCreateToken = 0x09EC80F4,
                                   kRestrictedTextToken = 0x02A6F390, kRestrictedTextTable = 0x10000082,
                                   kCreationBlockedToken = 0x074084C4, kPresetSummaryToken = 0x05FE807C,
                                   kPresetNameVariable = 0x04786679, kIconDrawMode = 4;
    static constexpr std::uint32_t kTextChanged = 40, kSelectionChanged = 60, kFlaggedCreation = 8,
                                   kOptionChanged = 0x10000008, kOptionRowClass = 0x1000019D;
    // The appearance value the updater applies, and the entity's appearance it leaves.
    static constexpr PropertyID kAppearanceValue = 0x157, kEntityAppearance = 0x54F;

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
    // The creation option: offered (both boxes ticked by its default), shown, stored.
    void InitOptionCheckboxes();
    void UpdateOptionVisibility();
    void StoreOptionCheckbox();
    // The restricted mode's elements and the create buttons.
    void SetUpRestrictedElements();
    void UpdateButtons();
    // (allowed, below the limit) of restricted characters.
    void CheckRestrictedLimit(bool& allowed, bool& belowLimit);
    // Every option row draws a random value; an option row's new value goes onto the preview
    // character and into the record's appearance choices.
    void RandomiseOptions();
    void ApplyOptionValue(const PropertyValue& value);
    // A suggested name into the name box.
    void SuggestName();
    void ApplyPresetSelection(std::int32_t index);
    void ShowPresetInfo(std::uint32_t preset);

    const std::vector<std::uint32_t>& GetPresets() const { return m_presets; }
    bool IsGoingBack() const { return m_goingBack; }
    bool IsSubscribed() const { return m_subscribed; }

private:
    std::u16string NameText() const;

    UIElement_ListBox* m_presetList = nullptr;
    UIElement_ListBox* m_optionList = nullptr;
    UIElement_Text* m_nameBox = nullptr;
    UIElement* m_flaggedCreateButton = nullptr;
    UIElement* m_createButton = nullptr;
    UIElement* m_altCreateGroup = nullptr;
    UIElement* m_restrictedInfo = nullptr;
    UIElement* m_restrictedPanel = nullptr;
    UIElement* m_restrictedText = nullptr;
    UIElement* m_restrictedCreateButton = nullptr;
    UIElement* m_optionCheckbox = nullptr;
    UIElement* m_optionCheckbox2 = nullptr;
    std::vector<std::uint32_t> m_presets;
    bool m_goingBack = false;
    bool m_subscribed = false;
};
