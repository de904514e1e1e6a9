// The dialog in which the player picks exactly as many characters of choice kind 2 as the world
// allows: each such character of the account with a check box, a check past the allowance undone
// at once, the confirm button usable only when the ticks equal the allowance, and the choice
// returned as the dialog's result list (0x10003878: per character its id and whether ticked).
// Made by the dialog system for dialog kind 0x10000003.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class CharacterChoiceDialog final : public UIDialog {
public:
    static constexpr std::uint32_t kDialogKind = 0x10000003, kLayoutKey = 0x10000045, kChoiceKind = 2;
    static constexpr UIElementID kWindow = 0x10002331, kList = 0x10002332, kHeaderText = 0x10002334,
                                 kRowTemplate = 0x10002335, kCheckBox = 0x10002336, kRowName = 0x10002337,
                                 kSecondText = 0x10002338, kConfirmButton = 0x10002339;
    static constexpr std::uint32_t kTextTable = 0x1000002D, kHeaderToken = 0x0E0A79F2, kSecondToken = 0x0E3569F2;
    static constexpr std::uint32_t kFirstVariable = 0x00546771, kSecondVariable = 0x00546772,
                                   kThirdVariable = 0x00546773;
    // The account kinds the second text leaves unrestricted.
    static constexpr std::uint32_t kOpenKinds[] = {6, 7};
    static constexpr PropertyID kRowCharacter = 0x4D2, kTicked = 0x42A, kResultList = 0x10003878,
                                kResultEntry = 0x10003875, kResultCharacter = 0x10003877, kResultTicked = 0x10003879,
                                kConfirmed = 0x5A5;
    static constexpr std::uint32_t kActivated = 53, kCommand = 63, kKeyCommand = 45, kEnter = 36, kEscape = 145;

    struct Row {
        InstanceID id = kInvalidEntityInstanceID;
        std::u16string name;
        bool ticked = false;
    };

    CharacterChoiceDialog(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties);
    ~CharacterChoiceDialog() override;

    static UIDialog* Make(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties);
    static void Register();
    static CharacterChoiceDialog* GetFirst();

    UIElementID WindowId() const override { return kWindow; }
    bool Open() override;
    int HandleMessage(UIMessage& message) override;

    // The header's count and allowance, and the second text from the account's scripts.
    void FillHeader();
    void FillSecondText();
    StringInfo HeaderText() const;
    // A row's box clicked to `ticked`; one past the allowance is undone.
    void OnCheckBox(std::size_t row, bool ticked);
    void UpdateConfirm();
    // Nothing while the confirm button is off.
    bool Confirm();

    const std::vector<Row>& GetRows() const { return m_rows; }
    bool IsConfirmEnabled() const { return m_confirmEnabled; }
    std::int32_t GetAllowance() const;
    std::size_t TickedCount() const;
    // How many characters of the choice kind the account has.
    std::size_t CountOfKind() const;

private:
    UIElement* m_root = nullptr;
    UIElement* m_list = nullptr;
    std::vector<Row> m_rows;
    bool m_confirmEnabled = false;
};
