// The first page of the character screen: the account's characters a page at a time, playable
// ones first and then by name, with the selected one standing on the stage, and the buttons to
// play, create and delete (the delete request goes out only once the typed name matches). The
// list is built as rows first (what each row shows and whether it may be played), then shown in
// the list element when the layout has one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/character/selection/screen/CharacterModelHolder.h"
#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/character/selection/screen/CharacterScreenSection.h"

class CharacterScreenPorts;
class PropertyCollection;
class UIElement_ListBox;
struct FrontEndCharacter;

// One row of the list.
struct CharacterRow {
    InstanceID id = kInvalidEntityInstanceID;
    std::u16string name;
    bool playable = true;
    std::uint32_t lock = 0;
    bool restricted = false;
    // The race and class line (also the row's tooltip unless a lock or the location replaces it).
    StringInfo detail;
    StringInfo tooltip;
    StringInfo location;
    DID image = InvalidDID;
};

// The slots of one slot type: how many characters the account may keep and how many it has.
struct CharacterSlots {
    std::int32_t capacity = 0, used = 0;
    bool Free() const { return used < capacity; }
};

// What the create buttons show: which of the two is shown, whether each is enabled, and
// whether the world's block (with its reason) disables them.
struct CreateButtonState {
    bool alternateShown = false;
    bool createEnabled = false;
    bool alternateEnabled = false;
    bool blocked = false;
    bool slotFree = false;
};

// What the server button shows: enabled or not, and its text's token (0: no text; the level
// token carries the transfer's level).
struct ServerButtonState {
    bool enabled = false;
    std::uint32_t token = 0;
};

class CharacterSelectSection final : public CharacterScreenSection,
                                     public CharacterModelOwner,
                                     public ECM_Client,
                                     public ECM_Session,
                                     public ECM_Game15,
                                     public ECM_Game85,
                                     public PropertyObserver,
                                     public PageSelectorListener {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000045;
    // The page the world names for the selection page's overlay (once a process): the overlay
    // element of the section's layout, whose web view shows it.
    static constexpr PropertyID kOverlayPageProperty = 0x100061B8;
    static constexpr UIElementID kOverlayElement = 0x10003C61;
    static constexpr UIElementID kRoot = 0x10000D65, kList = 0x10000D6B, kPlayButton = 0x10000D6E,
                                 kDeleteButton = 0x10000D70, kCreateButton = 0x10000D6D,
                                 kAlternateCreateButton = 0x10001EC8, kCreditsButton = 0x10000D72,
                                 kSwitchScreenButton = 0x100010AA, kPanel3Button = 0x10001233,
                                 kMenuButton = 0x100026A4, kPanel2Button = 0x10002DD7, kOtherScreenButton = 0x1000304A,
                                 kNameChild = 0x10000D77, kDetailChild = 0x10000D78, kImageChild = 0x10000D79,
                                 kLocationChild = 0x1000101B, kSlotCountText = 0x10001957,
                                 kBusyMarker = 0x10000EF8, kExtraButton = 0x100026A6, kInfoText = 0x100031D9,
                                 kInfoValueText = 0x100031E0, kAccountText = 0x1000233B;
    static constexpr PropertyID kRowsPerPage = 0x100039EA, kItemTemplate = 0x10000D76,
                                kRestrictedTemplate = 0x100031C0, kCharacterProperty = 1234, kHidden = 897;
    static constexpr std::uint32_t kSelectionChanged = 60, kDoubleClick = 29, kRestrictedKind = 8;
    static constexpr std::uint32_t kCreditsScreen = 0x10000006, kOtherScreen = 0x10000015;
    static constexpr std::uint32_t kStageSelector = 23, kStageVariant = 4096, kStageMarker = 0x10000042;
    // Texts of table 0x1000002D unless noted.
    static constexpr std::uint32_t kSameRaceClassToken = 0x0FAB885E, kRaceClassToken = 0x0BB533CE,
                                   kRaceVariable = 0x56575, kClassVariable = 0x480683, kLevelVariable = 0x50AA9C,
                                   kUnavailableLocationToken = 0x028C88F2, kUnavailableTooltipToken = 0x055DEAD5,
                                   kSpecialLock = 0x100006AD, kSpecialLockTooltip = 0x06DF81D4,
                                   kLockTooltip = 0x0DB47A64, kPlayToken = 0x08DC563E, kNotPlayableToken = 0x08BC9810,
                                   kBlockedToken = 0x03358BD0, kSpecialLockedToken = 0x0C651C90,
                                   kLockedToken = 0x02C0A1F0, kDeleteToken = 0x009EADE4, kDeleteTable = 0x10000065,
                                   kProtectedToken = 0x0F7BA1C5, kDeleteQuestionToken = 0x074B529D,
                                   kProtectedQuestionToken = 0x08696BC5, kProtectedVariable = 0x392A8DE,
                                   kNameVariable = 0x52615, kSlotCountToken = 0x0FEA2DC5,
                                   kCapacityVariable = 0x4A92625, kUsedVariable = 0x498FF84,
                                   kCreationBlockedToken = 0x074084C4, kPanel3Token = 0x00AD9F64,
                                   kServerUnavailableToken = 0x0060A3C0, kServerToken = 0x07108650,
                                   kServerLevelToken = 0x0EDF6AF0, kServerClosedToken = 0x0FFDB2F4,
                                   kRestrictedInfoToken = 0x07FCEA85;
    // The game options of the restricted mode and of the menu buttons.
    static constexpr std::uint32_t kRestrictedOption = 107, kMenuOption = 35;
    // The world's properties the page follows: the server button's two, the menu buttons' and
    // the info texts'; and the account's server-button properties.
    static constexpr PropertyID kServerProperty = 0x1000223E, kServerOpenProperty = 0x10003A91,
                                kMenuProperty = 0x10003BB4, kInfoProperty = 0x100047F7,
                                kServerAccountProperty = 0x10001731, kAccountKindProperty = 469;
    // The account's play block (bit 0), its protected character (and its list of protected
    // entries, each naming one in its member), and the world's creation block.
    static constexpr PropertyID kPlayBlockProperty = 0x1000251F, kProtectedProperty = 0x10001914,
                                kProtectedListProperty = 0x1000641B, kProtectedListMember = 0x1000641D,
                                kCreationBlockProperty = 0xB0B;
    // The account's properties the page follows: the list's four (the first two heard from their
    // next change on, the others told their value at once) and the menu buttons'.
    static constexpr PropertyID kAccountListProperties[] = {0x10003866, 0x66B, 0x10003876, 0x10003878};
    static constexpr std::size_t kQuietAccountListProperties = 2;
    static constexpr PropertyID kAccountMenuProperty = 0x10003B36;
    static constexpr PropertyID kCreationKindProperty = 0x10000C2F, kFadeProperty = 579, kFadeScaleProperty = 1599;
    static constexpr PropertyID kDeleteAskText = 966, kDeleteText = 967, kTypedText = 186;
    // The link dialog: its kind, its question (table 0x1000002D) and its two button texts (table
    // 0x10000065), and the locales whose language code is not "en".
    static constexpr std::uint32_t kLinkDialogKind = 2, kLinkQuestionToken = 0x0E3359E3,
                                   kLinkAcceptToken = 0x0A936D74, kLinkDeclineToken = 0x09FF49AC,
                                   kFrenchLocale = 0x10000003, kGermanLocale = 0x10000004;
    static constexpr PropertyID kAcceptText = 585, kDeclineText = 1683;
    // The server's notice dialog: its kind, text and flag.
    static constexpr std::uint32_t kNoticeDialogKind = 3;
    static constexpr PropertyID kNoticeText = 1375, kNoticeFlag = 1604;

    explicit CharacterSelectSection(CharacterScreen& screen);
    ~CharacterSelectSection() override;

    int HandleMessage(UIMessage& message) override;
    void OnActivateStage() override;
    void OnActivateNavigation() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnMenuClosed() override;
    void OnModelCreated(WorldEntity* entity) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    // The server's link offer: opens the link dialog, or closes the one that is open.
    void RecvNotice_000000CF() override;
    void OnLinkAnswer(const PropertyCollection& answer);
    std::uint32_t GetLinkDialog() const { return m_linkDialog; }
    // A notice of the server (a text and its flag) in a dialog of its own.
    void RecvNotice_10000040(NoticeObject* text, bool flag) override;
    // The game asks for the selected character's rename window, or for the list anew.
    void RecvNotice_100003CC(NoticeObject* value) override;
    void RecvNotice_100003CB() override;
    std::uint32_t GetNoticeDialog() const { return m_noticeDialog; }
    // The language code the link answer carries for a locale.
    static const char16_t* LinkLanguageCode(std::uint32_t locale);

    // The rows of the front-end data's list, sorted, and the row of `select` (-1: none).
    static std::vector<CharacterRow> BuildRows(CharacterScreenPorts& ports,
                                               const std::vector<FrontEndCharacter>& characters, InstanceID select,
                                               std::int32_t& selected);
    // Playable rows first, then by name in UTF-16 code units.
    static void SortRows(std::vector<CharacterRow>& rows);

    // The create buttons for the slots of both types (the first counts only when the list
    // offers it), the scripts' alternative, the world's block (property 0xB0B) and an open choice.
    static CreateButtonState DecideCreateButtons(bool firstTypeAvailable, CharacterSlots first, CharacterSlots second,
                                                 bool alternateOffered, bool worldBlocks, bool choosing);
    // The slots of a slot type: the world's allowance and the characters of that choice kind.
    static CharacterSlots CountSlots(const std::vector<FrontEndCharacter>& characters, std::int32_t capacity,
                                     std::uint32_t kind);
    // The account's protected characters (account property 0x10001914 and the list 0x1000641B).
    bool IsProtected(InstanceID character) const;

    void RefreshList();
    void RefreshButtons();
    // The server button (disabled without a text while `busy`), the restricted characters' info
    // texts and the two menu buttons.
    void RefreshServerButton(bool busy);
    static ServerButtonState DecideServerButton(bool busy, bool open, bool marked, bool accountServer,
                                                std::uint32_t accountKind, bool transferReady);
    void RefreshInfoTexts();
    void RefreshMenuButtons();
    // The world's properties the page follows.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    void OnWorldPropertyChanged(PropertyID id);
    void Select(std::int32_t row);
    bool Play();
    void OpenDeleteDialog();
    // The character choice, when the account must make it; its answer sends the result list.
    void OpenChoiceDialog();
    void OnChoiceAnswer(const PropertyCollection& answer);
    std::uint32_t GetChoiceDialog() const { return m_choiceDialog; }
    void OnDeleteAnswer(const PropertyCollection& answer);
    void ShowSelectedCharacter();
    // The world's overlay page, shown once a process over the section.
    void ShowOverlayPageOnce();
    // The menu button: the rename window for the selected character.
    void OpenRenameWindow();
    CharacterRenameWindow* GetRenameWindow() const { return m_renameWindow.get(); }

    InstanceID GetSelectedCharacter() const;
    bool IsSelectedPlayable() const;
    std::uint32_t GetSelectedLock() const;
    const std::vector<CharacterRow>& GetRows() const { return m_rows; }
    std::int32_t GetSelectedRow() const { return m_selected; }
    std::int32_t GetPageCount() const { return m_pageCount; }
    std::int32_t GetCurrentPage() const { return m_currentPage; }
    std::int32_t GetRowsPerPage() const { return m_rowsPerPage; }
    PageSelector* GetPageControl() const { return m_pageControl; }
    // The page control's page: the list shows that page's rows.
    void OnPageChanged(std::int32_t page) override;
    // The account's default character, the third choice of the character to select.
    static constexpr PropertyID kDefaultCharacterProperty = 0x10003885;
    // The page control is the child of class 0x10000185 of this element.
    static constexpr UIElementID kPageControlHolder = 0x100024A2;
    std::int32_t GetRestrictedCount() const { return m_restrictedCount; }
    UIElement* GetOverlayElement() const { return m_overlayElement; }
    std::uint32_t GetDeleteDialog() const { return m_deleteDialog; }
    InstanceID GetShownCharacter() const { return m_shownCharacter; }
    bool IsAwaitingFirstModel() const { return m_awaitingFirstModel; }

private:
    void ShowRows();
    void CloseDialog(std::uint32_t& request);

    UIElement_ListBox* m_characterList = nullptr;
    UIElement* m_playButton = nullptr;
    UIElement* m_deleteButton = nullptr;
    UIElement* m_createButton = nullptr;
    UIElement* m_alternateCreateButton = nullptr;
    UIElement* m_panel3Button = nullptr;
    UIElement* m_switchScreenButton = nullptr;
    UIElement* m_menuButton = nullptr;
    UIElement* m_extraButton = nullptr;
    UIElement* m_infoText = nullptr;
    UIElement* m_infoValueText = nullptr;
    InstanceID m_shownCharacter = kInvalidEntityInstanceID;
    bool m_awaitingFirstModel = false;
    // What the last refresh of the buttons counted: the slot types and whether a slot was free.
    std::size_t m_slotTypeCount = 0;
    bool m_slotFree = false;
    CharacterModelHolder* m_modelHolder = nullptr;
    std::uint32_t m_deleteDialog = 0, m_choiceDialog = 0, m_linkDialog = 0, m_noticeDialog = 0;
    std::int32_t m_rowsPerPage = 1;
    std::int32_t m_pageCount = 1;
    std::int32_t m_currentPage = 1;
    PageSelector* m_pageControl = nullptr;
    InstanceID m_deleteTarget = kInvalidEntityInstanceID;
    std::u16string m_deleteName;
    UIElement* m_overlayElement = nullptr;
    std::int32_t m_restrictedCount = 0;
    std::vector<CharacterRow> m_rows;
    std::int32_t m_selected = -1;
    std::unique_ptr<CharacterRenameWindow> m_renameWindow;
};
