// A closed dialog's reply: the properties it closed with while it is the last one closed, the
// notice's answer word once a later dialog has closed.
#include <gtest/gtest.h>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"
#include "support/gameui/GameUITestKit.h"

TEST(ClosedDialogReply, theDialogsOwnAnswerHoldsUntilALaterDialogClosesThenTheNoticeWordDoes)
{
    gameuitest::GameUIElementWorld ui;
    const std::pair<PropertyID, PropertyType> defs[] = {{dialogprop::kKind, PropertyType::Enum},
                                                        {dialogprop::kQuestionAnswer, PropertyType::Bool},
                                                        {dialogprop::kQuestionText, PropertyType::StringInfo}};
    // Adds a definition only where none is registered yet, so one that already exists is kept.
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    // Open and last-closed dialogs are process-wide state; resetting at both ends keeps them from
    // leaking between tests.
    ResetUIDialogs();
    PropertyCollection question;
    question.SetEnum(dialogprop::kKind, 2);
    const std::uint32_t first = ShowUIDialog(nullptr, question);
    ASSERT_NE(first, 0u);
    ASSERT_NE(GetOpenUIDialog(), nullptr);
    // The answer has to be stored while the dialog is still open, since closing is what fixes the
    // properties the reply is read from.
    GetOpenUIDialog()->Properties().SetBool(dialogprop::kQuestionAnswer, true);
    CloseUIDialog(first);
    bool yes = false;
    // The word 0 would mean no, so reading true proves that the answer came from the dialog.
    EXPECT_TRUE(TakeClosedDialogReply(first, 0).GetBool(dialogprop::kQuestionAnswer, yes));
    EXPECT_TRUE(yes) << "the dialog's own answer wins over the notice's word";
    // Closes without an answer of its own; its purpose is to displace the first dialog as the last
    // one closed.
    const std::uint32_t second = ShowUIDialog(nullptr, question);
    ASSERT_NE(second, 0u);
    CloseUIDialog(second);
    // The first dialog had answered true, so a false for word 0 shows that its stored answer is no
    // longer used.
    for (std::uint32_t word : {0u, 1u}) {
        EXPECT_TRUE(TakeClosedDialogReply(first, word).GetBool(dialogprop::kQuestionAnswer, yes));
        EXPECT_EQ(yes, word != 0) << "replaced by the later dialog: the word stands for the answer";
    }
    ResetUIDialogs();
}
