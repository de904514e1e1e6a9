// The test world's mailbox: the mail layout (layout key 0x1000006B) with the mailbox window, its
// letter list and the row each letter gets. "/mail" has a mailbox open to the player and the
// scripts' three letters listed, newest first, one coloured row each with the letter's sender
// ("From: " and the name) over its subject. The mailbox is the walking character, within whose
// reach the player stands, so the window stays open while the player stays there.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

class MasterProperty;

namespace testworld {

inline constexpr std::uint32_t kMailLayoutKey = 0x1000006B;
// I toggles the mailbox window: the in-game root's command of the mail panel.
inline constexpr std::uint32_t kMailWindowAction = 0x10000242;
inline constexpr std::uint32_t kMailWindowKeyCode = 0x17; // I
inline constexpr std::uint32_t kMailLayout = 0x22000380;

struct MailFrame {
    static constexpr std::uint32_t kWindow = 0x100003E5, kList = 0x100003E9, kRow = 0x100003F1;
    static constexpr int kX = 470, kY = 400, kWidth = 330, kHeight = 186;
    static constexpr std::uint32_t kColour = 0xF0A08818; // a dark gold, mostly opaque
    static constexpr int kListX = 10, kListY = 30, kListWidth = 310, kListHeight = 150, kRowHeight = 48;
    // A row's two lines of text (a line of the font each), inside its bar: the sender's and the
    // subject's.
    static constexpr std::uint32_t kSender = 0x100003F3, kSubject = 0x100003F4;
    static constexpr int kTextX = 6, kSenderY = 4, kSubjectY = 22, kTextWidth = kListWidth - 12, kTextHeight = 18;
    static constexpr std::uint32_t kRowColour = 0xFFD040C0; // an opaque magenta
};

// The window a letter opens in (a right press on its row): the letter's subject over its sender,
// and under them the list of its attached items, one slot each (the mail layout's attachment
// slot, whose layout marks it draggable).
struct LetterFrame {
    static constexpr std::uint32_t kWindow = 0x100003FA, kReadPanelClass = 0x10000014;
    static constexpr std::uint32_t kSubjectText = 0x100003FE, kSenderText = 0x10000406;
    static constexpr int kX = 470, kY = 280, kWidth = 330, kHeight = 100;
    static constexpr std::uint32_t kAttachmentList = 0x10003AFF, kAttachmentSlot = 0x10003B2A;
    static constexpr std::uint32_t kItemSlotClass = 0x10000081;
    static constexpr int kListX = 10, kListY = 56, kListWidth = kWidth - 20, kListHeight = 40, kSlotSide = 36;
    static constexpr std::uint32_t kSlotColour = 0xFF20B0A0; // an opaque teal
    // The letter's state button, right of the sender's line: whether its items can be taken.
    static constexpr std::uint32_t kStateButton = 0x10000402;
    static constexpr int kSenderWidth = kWidth - 110, kStateX = kWidth - 90, kStateY = 32, kStateWidth = 80,
                         kStateHeight = 18;
};

// The letters the mailbox lists: their mail ids (the newest the largest), senders and subjects,
// and the item each carries (none: the invalid id).
struct TestWorldLetter {
    std::uint64_t id;
    const char16_t* sender;
    const char16_t* subject;
    std::uint64_t attachment = 0;
};
inline constexpr TestWorldLetter kTestWorldLetters[3] = {
    {0x7100000000000002ull, u"Guide", u"Welcome to the world"},
    {0x7100000000000009ull, u"Walker", u"A walk through the lanes", 0x7200000000000001ull},
    {0x7100000000000005ull, u"Guide", u"About the shops"},
};

void AddTestWorldMail(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The properties the mailbox's rows and letters carry.
void AddTestWorldMailDefinitions(MasterProperty& table);

} // namespace testworld
