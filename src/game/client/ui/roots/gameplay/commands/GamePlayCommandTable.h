// The commands the in-game root runs itself when the element manager reports a command
// (update kind 6), and the modal dialogs it opens, with the slot each keeps its number in. Any
// command not in the table toggles the panel or registered elements that carry its id.
#pragma once

#include <cstdint>

enum class GamePlayCommand : std::uint8_t {
    FlipChildElement, // the second child handler's element 0x10001242
    Escape,
    ToggleLocalFlag,  // the local player's bool 0x10000BEB, with its change notice 0x1000012F
    LeaveWorldScript, // script 0x018D0002, the registered handler 1, close notices
    RequestEndSession,
    PlayerScript,     // a script function with the player
    DefaultWhenShown, // toggles like an unknown id, but only while the root is shown
    ToggleBags,
    CycleLocalByte, // the player's byte 0x1000060A through 0, 1, 255
    ToggleHidden,
    Script, // a script function without arguments
    TogglePlayerPanel,
    TogglePluginManager,
    ModeScript, // by the player's enum 0x10002A3A, or its DataID 0x1000378B
    FireNotice, // a game notice without arguments
};

struct GamePlayCommandRow {
    std::uint32_t command;
    GamePlayCommand action;
    bool needsPlayer;
    std::uint32_t argument; // the script function or notice the action uses, 0 when none
};

inline constexpr GamePlayCommandRow kGamePlayCommands[] = {
    {42, GamePlayCommand::FlipChildElement, false, 0x10001242},
    {145, GamePlayCommand::Escape, false, 0},
    {0x10000006, GamePlayCommand::ToggleLocalFlag, false, 0x10000BEB},
    {0x10000060, GamePlayCommand::LeaveWorldScript, true, 0x018D0002},
    {0x10000072, GamePlayCommand::RequestEndSession, true, 0},
    {0x10000085, GamePlayCommand::PlayerScript, true, 0x01D60005},
    {0x10000090, GamePlayCommand::DefaultWhenShown, false, 0},
    {0x10000094, GamePlayCommand::ToggleBags, false, 0},
    {0x100000A7, GamePlayCommand::CycleLocalByte, true, 0x1000060A},
    {0x100000B3, GamePlayCommand::ToggleHidden, false, 0},
    {0x100000B7, GamePlayCommand::Script, false, 0x017A0007},
    {0x100001C9, GamePlayCommand::TogglePlayerPanel, false, 0x10000060},
    {0x100001D8, GamePlayCommand::TogglePluginManager, false, 0x10000410},
    {0x100001CC, GamePlayCommand::ModeScript, true, 0},
    {0x1000023D, GamePlayCommand::PlayerScript, true, 0x01D60049},
    {0x10000234, GamePlayCommand::PlayerScript, true, 0x017A0018},
    {0x100001D9, GamePlayCommand::FireNotice, false, 0x1000043D},
    {0x10000233, GamePlayCommand::FireNotice, false, 0x10000452},
    {0x10000236, GamePlayCommand::Script, false, 0x09590007},
    {0x10000235, GamePlayCommand::Script, false, 0x09590008},
};

// The row of `command`, or null: the command toggles panels.
constexpr const GamePlayCommandRow* FindGamePlayCommand(std::uint32_t command)
{
    for (const GamePlayCommandRow& row : kGamePlayCommands)
        if (row.command == command) return &row;
    return nullptr;
}

// The slots that keep a dialog's request number (0 = none), in the root's order.
enum class GamePlayDialogSlot : std::uint8_t {
    ChargenPrompt,
    LogoutPrompt,
    Confirm,
    Countdown,
    Info,
    CountdownAnswer,
    Message,
    ListOnly, // the number goes only into the list of message dialogs
};
inline constexpr std::uint32_t kGamePlayDialogSlotCount = 7;

enum class GamePlayDialogOpener : std::uint8_t {
    ShowConfirmDialog,
    ShowTimedMessage,
    ShowValueDialog,
    ShowCountdownDialog,
    ShowMessageDialog,
    ShowNoticeDialog,
};

struct GamePlayDialogRow {
    GamePlayDialogOpener opener;
    std::uint32_t trigger; // the game notice, or the client event 5 message code for the message dialog
    std::uint32_t kind;    // dialog property 1303
    GamePlayDialogSlot slot;
    bool listed; // the number also goes into the list of message dialogs
};

inline constexpr GamePlayDialogRow kGamePlayDialogs[] = {
    {GamePlayDialogOpener::ShowConfirmDialog, 0x100001CF, 2, GamePlayDialogSlot::Confirm, false},
    {GamePlayDialogOpener::ShowTimedMessage, 0x100001AB, 0x10000002, GamePlayDialogSlot::Countdown, false},
    {GamePlayDialogOpener::ShowValueDialog, 0x100001F1, 2, GamePlayDialogSlot::Info, false},
    {GamePlayDialogOpener::ShowCountdownDialog, 0x1000005E, 2, GamePlayDialogSlot::CountdownAnswer, false},
    {GamePlayDialogOpener::ShowMessageDialog, 0x2000000, 3, GamePlayDialogSlot::Message, true},
    {GamePlayDialogOpener::ShowNoticeDialog, 0x10000040, 3, GamePlayDialogSlot::ListOnly, true},
};

constexpr const GamePlayDialogRow& FindGamePlayDialog(GamePlayDialogOpener opener)
{
    for (const GamePlayDialogRow& row : kGamePlayDialogs)
        if (row.opener == opener) return row;
    return kGamePlayDialogs[0];
}

// Dialog property ids of the openers.
namespace gameplay_dialog_property {
inline constexpr std::uint32_t kKind = 1303, kValue = 1138, kTimeOut = 968, kText = 1375, kTitle = 831, kSeconds = 830,
                               kCountdownFlag = 1822, kStyle = 283, kNoticeFlag = 1604, kAnswer = 1445,
                               kTimedAnswer = 0x10002A98, kRemaining = 0x10002A99;
}

// What an opener asks the dialog queue for; the program turns it into the dialog properties.
struct GamePlayDialogRequest {
    std::uint32_t kind = 0;       // property 1303
    const void* object = nullptr; // the notice's value or text object (property 1138 or 1375), as given
    float timeOut = 0.0f;         // property 968, 0: none
    float seconds = 0.0f;         // property 830, 0: none
    bool flag = false;            // property 1604
    bool countdown = false;       // properties 1822 and 283 of the timed message
    float remaining = -1.0f;      // property 0x10002A99 of the timed message, below 0: not known
    bool messageBox = false;      // properties 1604, 284, 1888 and 1890 of a message box, all set
};

// A dialog's answer as the root routes it.
struct GamePlayDialogAnswer {
    std::uint32_t kind = 0;        // property 1303
    bool confirmed = false;        // bool 1445
    std::uint32_t timedAnswer = 0; // enum 0x10002A98 of the timed message
};
inline constexpr std::uint32_t kTimedAnswersAccepted[2] = {0x100034C3, 0x10001E0F};
