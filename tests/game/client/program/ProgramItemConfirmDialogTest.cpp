// An item slot's confirmation as the program gives it: a yes/no question of the dialog queue with
// the slot's text, whose closing reaches the game as the answer notice the slot waits for.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/program/gameplay/ProgramItemConfirmDialog.h"
#include "../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace {

constexpr InstanceID kItem = 0x5000000000000101ull, kOtherItem = 0x5000000000000102ull;

struct HeardAnswer {
    std::uint32_t dialog;
    std::uint64_t item;
    std::uint32_t answer;
    // Member-wise equality lets the test compare the whole list of heard answers, order included,
    // in one expectation.
    bool operator==(const HeardAnswer&) const = default;
};

// What an item slot hears: the game's answer notice.
class AnswerListener final : public ECM_Game15 {
public:
    // Subscribing happens during construction, so the notice sources must already exist; the
    // destructor takes the same subscription back, leaving no pointer to a dead listener.
    AnswerListener() { ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this); }
    ~AnswerListener() override { ECM_Game15::Unsubscribe(ECM_Game15::kId_100001F2, this); }
    void RecvNotice_100001F2(std::uint32_t dialog, std::uint64_t item, std::uint32_t answer) override
    {
        // Answers are appended in arrival order and never merged, so a repeated or misdirected
        // notice would show up as an extra entry.
        heard.push_back({dialog, item, answer});
    }
    std::vector<HeardAnswer> heard;
};

class ProgramItemConfirmation : public ::testing::Test {
protected:
    ProgramItemConfirmation()
    {
        // Each definition is added only when the table lacks it, so one already present is kept.
        // The question's kind and text are read back through these two properties.
        MasterProperty* table = MasterProperty::Get();
        if (table->FindDefinition(dialogprop::kKind) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(dialogprop::kKind, PropertyType::Enum));
        if (table->FindDefinition(dialogprop::kQuestionText) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(dialogprop::kQuestionText, PropertyType::StringInfo));
    }
    // The destructor body runs before the members are destroyed, so the dialogs are reset while
    // the confirmation, the listener and the notice sources are still alive.
    ~ProgramItemConfirmation() override { ResetUIDialogs(); }
    static StringInfo Text(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return info;
    }

    proptest::PropertyTestWorld world;
    NoticeTestSources sources; // before the listeners: they subscribe as they are made
    AnswerListener listener;
    ProgramItemConfirmDialog dialog;
};

TEST_F(ProgramItemConfirmation, theProgramInstallsItAsTheSlotsConfirmationWhileItLives)
{
    EXPECT_EQ(GetItemConfirmDialog(), &dialog);
    {
        // The newest instance takes over the single installed slot. When it goes, the slot becomes
        // null; the fixture's older dialog is not put back, although it is still alive.
        ProgramItemConfirmDialog later;
        EXPECT_EQ(GetItemConfirmDialog(), &later);
    }
    EXPECT_EQ(GetItemConfirmDialog(), nullptr) << "a dialog that went is not left installed";
}

TEST_F(ProgramItemConfirmation, theQuestionsClosingIsTheAnswerOfItsOwnItemOnce)
{
    const StringInfo text = Text(u"Use the flask?");
    const std::uint32_t first = dialog.OpenItemConfirmation(text, kItem);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(IsCurrentUIDialog(first));
    const std::uint32_t second = dialog.OpenItemConfirmation(Text(u"Use the scroll?"), kOtherItem);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(1u, GetWaitingUIDialogCount()) << "the second question waits behind the first";
    if (UIDialog* open = GetOpenUIDialog()) {
        std::uint32_t kind = 0;
        StringInfo shown;
        EXPECT_TRUE(open->Properties().GetEnum(dialogprop::kKind, kind));
        EXPECT_EQ(ProgramItemConfirmDialog::kQuestionKind, kind);
        EXPECT_TRUE(open->Properties().GetStringInfo(dialogprop::kQuestionText, shown));
        EXPECT_TRUE(shown == text);
    }

    // The dialog queue's closing notices: an unrelated dialog's is not an item's answer.
    ECM_Client::SendNotice_00000015(first + second + 7, uitest::ClosedDialog(1).Properties());
    // The id sent above differs from both questions' ids: with ids 1 and 2 it would be 10.
    EXPECT_TRUE(listener.heard.empty());
    // The waiting question is closed before the open one, which shows that an answer is matched to
    // its item by dialog id and not by queue position.
    ECM_Client::SendNotice_00000015(second, uitest::ClosedDialog(0).Properties());
    ECM_Client::SendNotice_00000015(first, uitest::ClosedDialog(1).Properties());
    // The same closing is sent again: the first one used up the question, so this one must add no
    // second answer.
    ECM_Client::SendNotice_00000015(first, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(listener.heard, (std::vector<HeardAnswer>{{second, kOtherItem, 0}, {first, kItem, 1}}));
    // Both questions are answered, so neither may still be counted as open.
    EXPECT_EQ(0u, dialog.GetOpenCount());
}

} // namespace
