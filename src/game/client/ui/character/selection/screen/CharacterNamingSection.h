// The last creation page: the player picks a preset, types a name and creates the character.
// The page checks the name, sends the creation request, shows a busy message and turns the
// server's answer into an error message (the page stays, so another name can be tried) or the
// new character's return to the selection page. The typed name is formatted as it changes, with
// the caret kept in place. The preset's appearance options are rows of the option list, rebuilt
// for every preset the player picks; a colour row that stays keeps its colour. While the page is
// the active one, a change of the world's or the account's properties it reads refreshes its
// buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/character/selection/screen/CharacterScreenSection.h"

class UIElement_ListBox;
class UIElement_Text;
class CharacterDesc;

class CharacterNamingSection final : public CharacterScreenSection, public ECM_Session, public PropertyObserver {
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
    // The option rows: an option record's gate (a flag), and the four record keys each naming its
    // row (the row's element in the page's layout and its class).
    static constexpr PropertyID kOptionGate = 0x10001C80;
    struct OptionRowKind {
        PropertyID key;
        UIElementID element;
        std::uint32_t classId;
    };
    static constexpr OptionRowKind kOptionRowKinds[] = {{0x100000F4, 0x10000D61, 0x10000034},
                                                        {0x10000CB1, 0x10000D62, 0x1000008B},
                                                        {0x100001E3, 0x10000D64, 0x1000009B},
                                                        {0x1000001B, 0x10000D63, 0x1000004D}};
    static constexpr std::uint32_t kColourRowClass = 0x1000009B;
    // The preview character's creation kind and highlight while the page is up.
    static constexpr PropertyID kCreationKindProperty = 0x10000C2F, kHighlightProperty = 0x100011C8;
    static constexpr std::uint32_t kNamingCreationKind = 6, kNoHighlight = 2;
    // Properties whose change refreshes the buttons: the world's (and the one option 107 names)
    // and the account's.
    static constexpr PropertyID kWatchedWorldProperties[] = {0x10003758, 0xB0B};
    static constexpr PropertyID kWatchedAccountProperties[] = {0x1D6, 0x10004A69};
    static constexpr std::uint32_t kSuggestionOption = 6;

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
    // The option rows of the record's options, as the scripts list them.
    void RebuildOptionRows();

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    const std::vector<std::uint32_t>& GetPresets() const { return m_presets; }
    bool IsGoingBack() const { return m_goingBack; }
    bool IsSubscribed() const { return m_subscribed; }
    UIElement_ListBox* GetOptionList() const { return m_optionList; }

private:
    std::u16string NameText() const;
    void StopListening();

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
    bool m_listening = false;
};
