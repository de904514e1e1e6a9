// The mailbox window over fake services: a host that builds the mailbox window, its letter
// windows and its composer from plain descriptions, scripts that answer from fields and record what was asked,
// and letters made in code. Shared by the window's tests and its benchmark.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/ui/blocks/panels/records/RecordRowTexts.h"
#include "game/client/ui/items/panels/MessageReadPanel.h"
#include "game/client/ui/mail/MailScripts.h"
#include "game/client/ui/mail/gmMailHandler.h"
#include "support/gameui/GameUITestKit.h"
#include "support/gameui/ScopedDefinitions.h"

namespace mailtest {

using M = ::gmMailHandler;

// Id of one entry inside the M::kSlotList array. DefineMailProperties declares it as an Int and
// MailHost fills it with SetInt, so the declaration and that setter have to change together.
constexpr PropertyID kComposerSlotEntry = 0x1000082D;
constexpr UIElementID kComposerSlots[3] = {0x10001A30, 0x10001A31, 0x10001A32};
// The order carries meaning: index i goes to the element M::kDenominations[i] when the composer is
// built, and TotalMoney weighs the same index by 1, 100 or 10000. Reordering the list changes what
// an amount typed into a field is worth.
constexpr DID kDenominations[3] = {0x78000001, 0x78000002, 0x78000003};

// Declares the property ids that the fake windows, the letters and the composer's slot list use,
// each with its value type. A test that stores a further property on these elements or letters
// adds its id here.
inline void DefineMailProperties(gameuitest::ScopedDefinitions& definitions)
{
    definitions.Add({{M::kRowMailId, PropertyType::InstanceID}, {M::kRowCod, PropertyType::Bool},
                     {M::kSubjectTyped, PropertyType::Bool}, {M::kSlotList, PropertyType::Array},
                     {kComposerSlotEntry, PropertyType::Int}, {M::kSlotItem, PropertyType::InstanceID},
                     {M::kDenomination, PropertyType::UInt32}, {M::kMoneyModeValue, PropertyType::Enum},
                     {M::kRecipientOpen, PropertyType::Bool}, {M::kDragKind, PropertyType::Enum},
                     {M::kDragItem, PropertyType::InstanceID}, {M::kStackCount, PropertyType::Int},
                     {MailMessage::kMailId, PropertyType::InstanceID}, {MailMessage::kSubject, PropertyType::StringInfo},
                     {MailMessage::kSenderName, PropertyType::StringInfo}, {MailMessage::kBody, PropertyType::StringInfo},
                     {MailMessage::kMoney, PropertyType::Int}, {MailMessage::kCashOnDelivery, PropertyType::Int},
                     {MailMessage::kAttachmentId, PropertyType::InstanceID}, {MailMessage::kSenderId, PropertyType::InstanceID},
                     {MailMessage::kAttachmentEntry, PropertyType::Struct}, {MailMessage::kAttachments, PropertyType::Array},
                     {0x10005EC6, PropertyType::Int}});
}

// A button or option with the looks the window sets: normal, disabled and checked.
inline ElementDesc Button(UIElementID id, std::uint32_t type = 9)
{
    // The size and position are nominal: buttons of one window all lie at the origin and overlap,
    // so tests have to reach them by id, not by a point on the screen.
    ElementDesc button = uitest::MakeDesc(id, type, 0, 0, 20, 20);
    // The states carry nothing but their id, enough for the window's switch between looks to be
    // seen on the element.
    for (StateID look : {M::kNormal, M::kDisabled, M::kChecked}) {
        StateDesc state;
        state.stateId = look;
        button.AddState(state);
    }
    return button;
}

// Builds one of three windows by element id and answers null for anything else. The elements are
// built in the UIWorld passed in, which is held by reference and so must outlive the host.
class MailHost final : public UIMainFramework {
public:
    explicit MailHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // The key is tested before the id, so a known window id asked for under another layout
        // also gets null.
        if (layoutKey != M::kLayoutKey) return nullptr;
        if (id == M::kRoot) {
            ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 400, 300);
            root.AddChild(uitest::MakeDesc(M::kList, 7, 0, 0, 400, 200));
            for (UIElementID button : {M::kDelete, M::kNewLetter, M::kClose, M::kReportSpam})
                root.AddChild(Button(button));
            return m_world.Build(root);
        }
        if (id == LetterWindow::kWindow) {
            // Counted per request, before the build, so a test can tell a newly made letter window
            // from one that was used again.
            ++lettersMade;
            // The letter window is the game's message read panel, with its texts.
            ElementDesc window = uitest::MakeDesc(id, MessageReadPanel::kClassId, 0, 0, 200, 200);
            for (UIElementID button : {LetterWindow::kReply, LetterWindow::kTakeAttachments, LetterWindow::kTakeMoney,
                                       LetterWindow::kDelete, LetterWindow::kClose, LetterWindow::kReturn})
                window.AddChild(Button(button));
            for (UIElementID text : {RecordRowTexts::kFirstPlain, RecordRowTexts::kFirstFiltered,
                                     RecordRowTexts::kSecondPlain, RecordRowTexts::kSecondFiltered})
                window.AddChild(uitest::MakeDesc(text, 16, 0, 0, 100, 20));
            window.AddChild(uitest::MakeDesc(MessageReadPanel::kAttachmentList, 7, 0, 100, 200, 60));
            return m_world.Build(window);
        }
        if (id == M::kComposer) {
            ElementDesc composer = uitest::MakeDesc(id, 14, 0, 0, 300, 300);
            composer.AddChild(uitest::MakeDesc(M::kRecipient, 16, 0, 0, 100, 20));
            for (UIElementID text : {M::kSubjectLine, M::kBody, M::kMoneyFields[0], M::kMoneyFields[1], M::kMoneyFields[2]})
                composer.AddChild(uitest::MakeDesc(text, 16, 0, 0, 100, 20));
            for (UIElementID plain : {M::kDenominations[0], M::kDenominations[1], M::kDenominations[2], M::kGuildArea,
                                      M::kMoneyMode, M::kShortMarker, M::kPostageMarker, M::kDropTarget})
                composer.AddChild(uitest::MakeDesc(plain, 14, 0, 0, 10, 10));
            for (UIElementID button : {M::kSend, M::kCloseComposer, M::kGuildOption, M::kCodOption, M::kMoneyOption,
                                       M::kCodControl})
                composer.AddChild(Button(button));
            // A slot has the looks of a button but class 14 instead of the default 9, and carries
            // its own marker child. The three markers share one id, so a search for a marker has
            // to start from its slot, not from the composer.
            for (UIElementID slot : kComposerSlots) {
                ElementDesc desc = Button(slot, 14);
                desc.AddChild(uitest::MakeDesc(M::kSlotMarker, 14, 0, 0, 4, 4));
                composer.AddChild(desc);
            }
            // The composer is built first because the slot list and the denominations are set as
            // properties on live elements, found by id in the finished tree.
            UIElement* built = m_world.Build(composer);
            // An array of three Ints naming the slot elements in order. The ids lie below
            // 0x80000000, so the cast to a signed value and back loses nothing: 0x10001A30 is
            // stored as 268442160.
            PropertyValue list(M::kSlotList);
            for (UIElementID slot : kComposerSlots) {
                PropertyValue entry(kComposerSlotEntry);
                entry.SetInt(static_cast<std::int32_t>(slot));
                list.Append(entry);
            }
            built->SetProperty(list);
            // Ties each money field's denomination element to its record, by index.
            for (int i = 0; i < 3; ++i)
                built->FindDescendant(M::kDenominations[i])->SetDataIDProperty(M::kDenomination,
                                                                              DataID::Raw(kDenominations[i], 0));
            return built;
        }
        return nullptr;
    }
    // Hides the element and clears the caller's pointer, but frees nothing. A test that kept its
    // own pointer can therefore still check that the window went invisible. An empty slot is
    // accepted.
    int DestroyElement(UIElement*& slot) override
    {
        if (slot != nullptr) slot->SetVisible(false);
        slot = nullptr;
        return 0;
    }
    int lettersMade = 0;

private:
    uitest::UIWorld& m_world;
};

// Answers as its fields say and records the calls as lines.
class FakeMailScripts final : public MailScripts {
public:
    // Installs itself on construction, so it has to exist before the window first asks for its
    // scripts. The destructor sets null and does not bring back an earlier instance, so two of
    // these should not overlap.
    explicit FakeMailScripts(uitest::UIWorld& world) : m_world(world) { MailScripts::Set(this); }
    ~FakeMailScripts() override { MailScripts::Set(nullptr); }

    // Ignores the layout key and builds a mailbox row for whatever id is asked: five text fields
    // and three plain markers.
    UIElement* MakeElement(std::uint32_t, UIElementID id) override
    {
        ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 300, 20);
        for (UIElementID text : {M::kSender, M::kSubject, M::kExpiry, M::kMoney, M::kCod})
            row.AddChild(uitest::MakeDesc(text, 16, 0, 0, 50, 20));
        for (UIElementID plain : {M::kStateIcon, M::kAttachment, M::kAttachments})
            row.AddChild(uitest::MakeDesc(plain, 14, 0, 0, 10, 10));
        return m_world.Build(row);
    }
    // Time stands still until a test changes the field, which keeps expiry texts repeatable.
    double Now() override { return now; }
    std::int32_t GameSetting(std::uint32_t) override { return 0; }
    void Signal(std::int32_t value) override { calls.push_back("signal " + std::to_string(value)); }
    void CloseMailbox(WorldEntity*) override { calls.push_back("close mailbox"); }
    void ReadLetter(WorldEntity*, InstanceID mail, InstanceID) override { calls.push_back("read " + std::to_string(mail)); }
    void TakeAttachments(WorldEntity*, InstanceID mail, InstanceID) override
    {
        calls.push_back("take items " + std::to_string(mail));
    }
    void TakeMoney(WorldEntity*, InstanceID mail, InstanceID) override { calls.push_back("take money " + std::to_string(mail)); }
    // The attempt is recorded even when deleteWorks is false, so a test can see both the request
    // and how the window takes the refusal.
    bool DeleteLetter(WorldEntity*, InstanceID mail, InstanceID) override
    {
        calls.push_back("delete " + std::to_string(mail));
        return deleteWorks;
    }
    void MarkSpam(WorldEntity*, InstanceID mail, InstanceID) override { calls.push_back("spam " + std::to_string(mail)); }
    std::uint32_t Availability(WorldEntity*) override { return unavailable; }
    void ShowGameMessage(std::uint32_t message) override { messages.push_back(message); }
    // Plain digits with no split into denominations: 12345 reads "12345".
    StringInfo MoneyText(std::int32_t amount) override
    {
        StringInfo text;
        text.SetLiteral(RefWString::FromFormat(u"%d", amount), false);
        return text;
    }
    bool IsKnownItem(InstanceID) override { return true; }
    bool ReportsAllowed() override { return true; }
    // Keeps the sender only; the second text is dropped.
    bool SubmitSpamReport(const std::u16string& sender, const std::u16string&) override
    {
        reported.push_back(sender);
        return true;
    }
    std::int32_t WalletHandle() override { return 5; }
    bool MaySendGuildMail(WorldEntity*) override { return true; }
    std::uint32_t CheckAttachable(WorldEntity*, InstanceID, bool, bool& marker) override
    {
        marker = false;
        return refuseAttach;
    }
    // Costs 10 of the first denomination per attached item: three items give 30, none gives 0, and
    // the call still succeeds.
    bool Postage(WorldEntity*, const Buffer<InstanceID>& items, bool, DID& record, std::uint32_t& amount) override
    {
        record = 0x78000001;
        amount = 10 * items.Count();
        return true;
    }
    bool MayPost(WorldEntity*, const Buffer<InstanceID>&, std::uint32_t, bool) override { return mayPost; }
    // Does not look at balance; that field shows only through Balance.
    bool CanAfford(WorldEntity*, std::uint32_t) override { return true; }
    // Two items sent with 150 money and no cash on delivery give "send 150 0 2", with " guild"
    // added for guild mail. Recipient and texts are not recorded.
    bool Send(WorldEntity*, InstanceID, const StringInfo&, const StringInfo&, const StringInfo&, std::uint32_t money,
              std::uint32_t cod, const Buffer<InstanceID>& items, bool guild, bool) override
    {
        calls.push_back("send " + std::to_string(money) + " " + std::to_string(cod) + " " +
                        std::to_string(items.Count()) + (guild ? " guild" : ""));
        return true;
    }
    std::uint32_t TotalMoney(const CounterTable& amounts) override
    {
        // Denomination k counts 100^(k-1): the fields read copper, silver, gold.
        std::uint32_t total = 0, count = 0;
        // Counts of 5, 2 and 1 give 5 + 200 + 10000 = 10205. A denomination missing from the table
        // adds nothing. The sum is 32-bit and wraps from 429497 of the third denomination upwards.
        for (std::uint32_t i = 0; i < 3; ++i)
            if (amounts.Find(kDenominations[i], count)) total += count * (i == 0 ? 1 : i == 1 ? 100 : 10000);
        return total;
    }
    std::uint32_t Balance(std::int32_t) override { return balance; }
    StringInfo GuildName(WorldEntity*) override { return StringInfo(); }
    void KnownRecipients(std::vector<std::u16string>& out) override { out = {u"alt"}; }
    void SuggestedNames(std::vector<RefWString>& out) override { out.clear(); }
    void PlaySound(std::uint64_t key) override { sounds.push_back(key); }
    std::uint32_t ShowDialog(const PropertyCollection& description) override
    {
        // Incremented before use, so the first request is 1 and 0 is not handed out. The
        // description is kept under that number for DialogAnswer.
        dialogs[++lastDialog] = description;
        return lastDialog;
    }
    // Only notes the request; the entry in dialogs stays, so its answer can still be read
    // afterwards.
    void CloseDialog(std::uint32_t request) override { closedDialogs.push_back(request); }
    // Hands back the stored description as the answer. To play the user's choice, a test edits
    // dialogs[request] before the window asks. An unknown request gives false and leaves out
    // untouched.
    bool DialogAnswer(std::uint32_t request, PropertyCollection& out) override
    {
        const auto found = dialogs.find(request);
        if (found == dialogs.end()) return false;
        out = found->second;
        return true;
    }

    double now = 0.0;
    // The starting values let deleting and posting succeed; a test flips one to follow the refused
    // path.
    bool deleteWorks = true, mayPost = true;
    std::uint32_t unavailable = 0, refuseAttach = 0, balance = 1000;
    // Lines stand in call order. Messages, sounds, spam reports and closed dialogs go to lists of
    // their own, so the order between them and these lines is not kept.
    std::vector<std::string> calls;
    std::vector<std::uint32_t> messages;
    std::vector<std::u16string> reported;
    std::vector<std::uint64_t> sounds;
    std::map<std::uint32_t, PropertyCollection> dialogs;
    std::vector<std::uint32_t> closedDialogs;
    std::uint32_t lastDialog = 0;

private:
    uitest::UIWorld& m_world;
};

inline StringInfo MailLiteralText(const char16_t* text)
{
    StringInfo literal;
    literal.SetLiteral(RefWString::FromCString(text), false);
    return literal;
}

// Sets only the id, flags, sender and subject. Body, money, cash on delivery and attachments are
// left for the test to add.
inline MailMessage Letter(InstanceID id, std::uint32_t flags = 0, const char16_t* sender = u"Sender")
{
    MailMessage letter;
    letter.flags = flags;
    letter.SetMailID(id);
    letter.SetText(MailMessage::kSenderName, MailLiteralText(sender));
    letter.SetText(MailMessage::kSubject, MailLiteralText(u"Subject"));
    return letter;
}

} // namespace mailtest
