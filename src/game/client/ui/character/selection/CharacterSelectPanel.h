// The log-in flow's character list: the account's slots with their characters, the selected
// one turning in the preview, entering the world, naming an empty slot and deleting a character
// once its name is typed. Everything outside the panel goes through CharacterSelectPorts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/ui/frontend/CharacterFlowFrame.h"
#include "game/client/ui/character/selection/CharacterPreviewCamera.h"
#include "game/client/ui/character/selection/CharacterSelectPorts.h"

class CharacterSelectPanel final : public UIMainFramework {
public:
    static constexpr std::uint32_t kFlowPanel = 0x10000010, kGamePanel = 0x1000000D, kCreationPanel = 0x10000005,
                                   kBackPanel = 0x10000006, kEndPanel = 0x1000000F;
    static constexpr std::uint32_t kGameTable = 0x1000002D, kPanelTable = 0x10000065;
    static constexpr std::uint32_t kLongWaitToken = 0xBD244E3, kShortWaitToken = 0x18FEAD3,
                                   kMayNotPlayToken = 0xFFDB2F4, kRestrictedToken = 0xA3019B0,
                                   kNameSlotToken = 0x7D290B4, kDeleteToken = 0x4BD17CD,
                                   kQuitToken = 0x60B80F5, kUnplayableToken = 0xB2A0717;
    // The enter text is the button's own from its layout (token 0).
    static constexpr std::uint32_t kEnterToken = 0;
    static constexpr std::uint32_t kStateAvailable = 11, kStateBusy = 18;
    static constexpr std::int32_t kLongWaitSeconds = 300;
    static constexpr std::uint32_t kPreviewElement = 0x10000493, kModeSwitch = 0x10000D90, kList = 0x10000497,
                                   kNameEdit = 0x100010BE, kEnterButton = 0x1000049A, kDeleteButton = 0x10000499,
                                   kBackButton = 0x1000049B, kNameAccept = 0x100010BF, kNameCancel = 0x100010C0,
                                   kLeaveButton = 0x10002CA9, kQuitButton = 0x10002CAF, kSuggestButton = 0x10002CC5,
                                   kNextVariant = 0x10003B63, kPreviousVariant = 0x10003B64,
                                   kVariantLayout = 0x100004A1, kFirstPanelButton = 0x10002CAB,
                                   kSecondPanelButton = 0x10002DD9;
    // The variant's detail line: its value and the scripts' text for it, which names the variant.
    static constexpr std::uint32_t kDetailToken = 0xC3B3E5B, kDetailValueVariable = 0x5662B,
                                   kDetailTextVariable = 0x308BF65, kDetailNameVariable = 0xDA47675;
    static constexpr std::uint32_t kSelectState = 0x100002AC, kLeaveState = 0x100002AD;
    static constexpr std::uint32_t kEscapeCode = 145, kEnterKeyMessage = 50, kEnterKey = 51;

    CharacterSelectPanel(CharacterSelectPorts& ports, std::unique_ptr<PreviewCameraMover> mover,
                         std::function<double()> clock);
    ~CharacterSelectPanel() override;
    CharacterSelectPanel(const CharacterSelectPanel&) = delete;
    CharacterSelectPanel& operator=(const CharacterSelectPanel&) = delete;

    // The flow's creator for 0x10000010, over the ports installed for the program (null without them).
    static UIMainFramework* Create();
    static void SetProgramPorts(CharacterSelectPorts* ports);
    // The program's ports, or null while none are installed.
    static CharacterSelectPorts* GetProgramPorts();

    int HandleMessage(UIMessage& message) override;
    // Update kind 7 turns the preview; kind 6 with Escape (145) closes the naming box or leaves.
    void HandleUpdate(std::uint32_t kind, std::uint32_t code);
    // World properties 0x1000223E, 0x10003A3E, 0x10003A41 and the account's 470, 0x10003866,
    // 0x10004A69.
    void OnPropertyChanged(std::uint32_t property);

    void RefreshCharacters();
    void RebuildList();
    bool Select(std::int32_t index);
    bool ShowSelected();
    void CycleVariant(std::size_t itemIndex, bool forward);
    void UpdateEnterButton();
    void UpdateNameAcceptButton();
    bool EnterWorld();
    std::int32_t RemainingWait();
    void ShowNameBox();
    void HideNameBox();
    bool SuggestName();
    void NormalizeNameEdit();
    bool SubmitName();
    void OnNamingResult(std::uint32_t code, InstanceID reply, std::uint32_t subcode);
    bool ConfirmDelete();
    void OnDeleteDialogResult(const std::u16string& typed);
    void OnNoticeDialogResult(bool confirmed);
    void LeaveToCreation();

    const std::vector<CharacterListItem>& GetItems() const { return m_items; }
    std::int32_t GetSelected() const { return m_selected; }
    DID GetNamingRecord() const { return m_namingRecord; }
    bool IsNameBoxShown() const { return m_nameBoxShown; }
    InstanceID GetPendingDelete() const { return m_pendingDelete; }
    CharacterPreviewCamera& GetCamera() { return m_camera; }
    CharacterFlowFrame& GetFlowFrame() { return *m_flowFrame; }

private:
    const CharacterRecord* FindRecord(DID id) const;
    std::vector<SessionCharacter> CollectVariants(std::uint32_t key) const;
    CharacterListItem MakeListItem(const CharacterRecord& record) const;
    void FillVariantItem(CharacterListItem& item, const std::vector<SessionCharacter>& variants,
                         std::size_t index) const;
    void EnterWith(InstanceID character, DID record);
    void CloseDialogs();

    CharacterSelectPorts& m_ports;
    CharacterPreviewCamera m_camera;
    std::unique_ptr<CharacterFlowFrame> m_flowFrame;
    std::vector<CharacterRecord> m_records;
    std::vector<SessionCharacter> m_characters;
    std::vector<CharacterListItem> m_items;
    std::int32_t m_selected = -1;
    InstanceID m_pendingDelete = kInvalidEntityInstanceID;
    std::u16string m_pendingDeleteName;
    DID m_namingRecord = InvalidDID;
    bool m_nameBoxShown = false;
    std::u16string m_submittedName;
    std::uint32_t m_deleteDialog = 0, m_namingNotice = 0, m_quitNotice = 0;
};
