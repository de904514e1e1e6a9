// The window in which the player gives a character a new name: in account mode a character of
// the account is renamed by a request to the server after a confirmation; in own-character mode
// the local player's new name goes to the game scripts, and a compulsory rename (the player must
// choose a name) has no cancel and no confirmation. While a request is under way the confirm
// button stays off; every answer, the server's too, turns it back on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

class CharacterDesc;
class PropertyCollection;

// The dialogs, the name filter, the request and the scripts as the window reaches them.
class CharacterRenamePorts {
public:
    virtual ~CharacterRenamePorts() = default;
    virtual std::uint32_t ShowDialog(UIMessageHandlerBase* host, const PropertyCollection& properties);
    virtual void CloseDialog(std::uint32_t request);
    virtual bool GetDialogAnswer(std::uint32_t request, PropertyCollection& out);
    // The name filter's code for a name (0: accepted).
    virtual std::uint32_t CheckName(const std::u16string& name);
    // The rename request for an account's character; the local player's rename script.
    virtual bool SendRename(InstanceID character, const std::u16string& name);
    virtual bool RenameOwnCharacter(const std::u16string& name);
    // The text of a failure code; false when the scripts have none.
    virtual bool GetErrorText(std::uint32_t code, StringInfo& out);
    // The account's characters the account mode lists (the default: the front-end data's list).
    virtual std::vector<FrontEndCharacter> ListedCharacters();
    // Whether the account's scripts let this character alone be renamed (0C2D_0019, asked with the
    // account's connect text as the account queries of the character screen are), so the list
    // shows only it.
    virtual bool RenamesOnly(InstanceID character);
    // The longest name the name box takes (0882_0001; 0 or less: no limit).
    virtual std::int32_t NameLengthLimit();
    // The front end's character list takes a renamed character's record.
    virtual void UpdateCharacter(const CharacterDesc& character);
};

class CharacterRenameWindow final : public UIMessageHandler, public ECM_Client, public ECM_Game85, public ECM_Game80 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000D1;
    static constexpr UIElementID kWindow = 0x1000268C, kConfirmButton = 0x10002695, kCancelButton = 0x100026AE,
                                 kNameBox = 0x100026B8;
    static constexpr std::uint32_t kSameNameCode = 0x1000034A, kUnknownCode = 39;
    static constexpr std::uint32_t kErrorToken = 0x06707CD2, kErrorTable = 0x1000004A, kRenameTable = 0x1000008B,
                                   kConfirmToken = 0x045E5AAE, kRenamedToken = 0x06B20363,
                                   kOldNameVariable = 0x04092645, kNewNameVariable = 0x02AC2645;
    static constexpr PropertyID kDialogKind = 0x517, kQuestionText = 0x472, kMessageText = 0x55F, kModal = 0x11C,
                                kMovable = 0x644, kAnswer = 0x5A5;
    static constexpr std::uint32_t kActivated = 53;
    // Account mode lists the account's characters, one row (made from its template) a character:
    // the row's InstanceID 1234, its name as StringInfo 0x10003B56 and in its text 0x10002693.
    // Own-character mode names the player's character in 0x100027E2 instead.
    static constexpr UIElementID kCharacterList = 0x1000268D, kCharacterRow = 0x100026A9, kRowName = 0x10002693,
                                 kOwnCharacterText = 0x100027E2;
    static constexpr PropertyID kRowCharacter = 1234, kRowNameProperty = 0x10003B56;
    static constexpr std::uint32_t kOwnCharacterToken = 0x0800D71C, kOwnCharacterTable = 0x100000A0;
    static constexpr std::uint32_t kListSelectionChanged = 60;
    // The name box: its longest text, its typed keys (Enter confirms, Escape cancels, any other
    // key has the name put in its standard form) and its input actions.
    static constexpr PropertyID kMaxLength = 0x2F6;
    static constexpr std::uint32_t kKeyMessage = 40, kInputActionMessage = 63;
    static constexpr std::uintptr_t kEnterKey = 13, kEscapeKey = 27, kConfirmAction = 36, kCancelAction = 145;

    CharacterRenameWindow(UIMessageHandlerBase* host, CharacterRenamePorts& ports);
    ~CharacterRenameWindow() override;

    // Account mode: the character and its name now.
    void Open(InstanceID character, const std::u16string& currentName);
    // Own-character mode for the local player.
    void OpenForPlayer(InstanceID player, const std::u16string& currentName, bool compulsory);
    void Confirm(const std::u16string& typed);
    void Cancel();
    void Submit();
    void OnDialogResult(std::uint32_t request, const PropertyCollection& result);
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    // The server's answers to an account rename: the refusal's code, or the renamed record.
    void RecvNotice_100003CD(std::uint32_t code) override;
    void RecvNotice_100003CE(NoticeRecord* record) override;
    // The scripts' answer to the player's own rename, raised by the player.
    void RecvNotice_1000045C(Entity* player, std::uint32_t code) override;
    // The server's answers (account mode) and the scripts' answer (own-character mode).
    void OnRenamed(const CharacterDesc& character);
    void OnRenamed(const std::u16string& newName);
    void OnRenameFailed(std::uint32_t code);
    void OnOwnRenameResult(std::uint32_t code);
    int HandleMessage(UIMessage& message) override;

    InstanceID GetCharacter() const { return m_character; }
    bool IsOpen() const { return m_open; }
    bool IsBusy() const { return m_busy; }
    bool IsCompulsory() const { return m_compulsory; }
    bool IsCancelShown() const { return !m_compulsory; }
    std::uint32_t GetConfirmRequest() const { return m_confirmRequest; }
    std::uint32_t GetMessageRequest() const { return m_messageRequest; }
    UIElement* GetWindow() const { return m_window; }

private:
    void Show(InstanceID character, const std::u16string& currentName);
    void ShowMessage(const StringInfo& text);
    void ShowError(std::uint32_t code);
    void SetBusy(bool busy);
    void FillCharacterList();
    void SetUpNameBox(const std::u16string& name);
    int OnNameKey(const UIMessage& message);
    // The name box's text now (empty without the box).
    std::u16string TypedText() const;
    void ListenForAnswers(bool on);

    CharacterRenamePorts& m_ports;
    UIElement* m_window = nullptr;
    InstanceID m_character = kInvalidEntityInstanceID;
    std::u16string m_currentName, m_typedName;
    bool m_ownCharacter = false;
    bool m_compulsory = false;
    bool m_busy = false;
    bool m_open = false;
    bool m_listening = false;
    bool m_hearingAnswers = false;
    Entity* m_playerSource = nullptr;
    std::uint32_t m_confirmRequest = 0, m_messageRequest = 0;
};

// The rename window the in-game windows share: made with its host and neighbours on first use,
// opened in account mode for the character, and destroyed with the owner of those windows.
void OpenSharedWindowForPlayer(UIMessageHandlerBase* host, CharacterRenamePorts& ports, InstanceID character,
                               const std::u16string& name);
void DestroySharedWindowService();
// The shared window, or null before its first use and after the service is gone.
CharacterRenameWindow* GetSharedRenameWindow();
