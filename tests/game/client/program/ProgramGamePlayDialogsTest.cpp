/*
 * Checks how the game play services describe, show, close and answer dialogs, and how they work
 * out an activity's time left. The parameterised test turns one request at a time into a property
 * collection and reads the kind, text, flags and counts back from it. The answer tests go through
 * ShowDialog instead and follow the returned request numbers while dialogs replace each other and
 * close. Both kinds need the dialog properties defined first, which DialogProperties does, and it
 * resets the dialogs on its way out. The activity test needs none of this and works on plain
 * records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "game/client/ui/alerts/AlertServices.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/ui/roots/gameplay/commands/GamePlayCommandTable.h"

namespace {

// One request and what its description must hold. Flags in setFlags must be present and true,
// while those in unsetFlags must give no value at all when read. The request's object stays empty
// here, since the test supplies the text.
struct DescribedDialog {
    const char* name;
    GamePlayDialogRequest request;
    PropertyID textProperty;
    std::vector<PropertyID> setFlags;
    std::vector<PropertyID> unsetFlags;
};

// Requests carry the address of a StringInfo, so callers keep the result in a local that lives as
// long as the request is used.
StringInfo DialogLiteral(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

// The dialog properties as the data's master table types them.
class DialogProperties {
public:
    // The member world is built before this body runs, so the table is filled with that world in
    // place. An id that already has a definition keeps it, which avoids adding a second one for
    // the same property.
    DialogProperties()
    {
        MasterProperty* table = MasterProperty::Get();
        for (auto [id, type] : std::vector<std::pair<PropertyID, PropertyType>>{
                 {dialogprop::kKind, PropertyType::Enum},          {dialogprop::kInterrupts, PropertyType::Bool},
                 {dialogprop::kNotInterruptible, PropertyType::Bool}, {dialogprop::kWindowId, PropertyType::Enum},
                 {dialogprop::kModal, PropertyType::Bool},         {dialogprop::kNoKeys, PropertyType::Bool},
                 {dialogprop::kNoActivate, PropertyType::Bool},    {dialogprop::kQuestionTimeout, PropertyType::Float},
                 {dialogprop::kQuestionAnswer, PropertyType::Bool}, {dialogprop::kNoticeTimeout, PropertyType::Float},
                 {dialogprop::kQuestionText, PropertyType::StringInfo},
                 {dialogprop::kNoticeText, PropertyType::StringInfo}, {0x10002A98, PropertyType::Enum},
                 {dialogprop::kNoticeLabel, PropertyType::StringInfo},
                 {0x10002A99, PropertyType::TimeStamp}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // The dialogs are reset in the destructor's body, so they are gone before the member world is
    // torn down.
    ~DialogProperties() { ResetUIDialogs(); }

private:
    proptest::PropertyTestWorld m_world;
};

class ProgramGamePlayDialogs : public ::testing::TestWithParam<DescribedDialog> {
protected:
    DialogProperties m_properties;
};

// The roots' requests become the queue's descriptions: the kind, the text under the kind's text
// property, the counts and the flags of a message box or a replacing notice box.
TEST_P(ProgramGamePlayDialogs, aRequestShouldBeDescribedAsTheQueueReadsIt)
{
    const DescribedDialog& row = GetParam();
    const StringInfo text = DialogLiteral(u"Ready?");
    // The parameter is const and shared, so the text's address goes into a copy.
    GamePlayDialogRequest request = row.request;
    request.object = &text;
    const PropertyCollection described = ProgramGamePlayServices::DescribeDialog(request);
    std::uint32_t kind = 0;
    ASSERT_TRUE(described.GetEnum(dialogprop::kKind, kind));
    EXPECT_EQ(kind, request.kind);
    StringInfo shown;
    ASSERT_TRUE(described.GetStringInfo(row.textProperty, shown));
    RefWString rendered;
    shown.GetText(rendered, false);
    EXPECT_EQ(std::u16string(rendered.CStr()), u"Ready?");
    for (PropertyID id : row.setFlags) {
        bool flag = false;
        EXPECT_TRUE(described.GetBool(id, flag) && flag) << id;
    }
    for (PropertyID id : row.unsetFlags) {
        bool flag = false;
        EXPECT_FALSE(described.GetBool(id, flag)) << id;
    }
    float count = 0.0f;
    // A count is checked only when the row gives one. The confirmation's 15 seconds must appear as
    // the question timeout and the deadline's 30 as the notice timeout; a zero count makes no
    // claim either way.
    if (request.timeOut > 0.0f) {
        ASSERT_TRUE(described.GetFloat(dialogprop::kQuestionTimeout, count));
        EXPECT_FLOAT_EQ(count, request.timeOut);
    }
    if (request.seconds > 0.0f) {
        ASSERT_TRUE(described.GetFloat(dialogprop::kNoticeTimeout, count));
        EXPECT_FLOAT_EQ(count, request.seconds);
    }
    // The game's timed dialog carries its title from the string table.
    StringInfo title;
    // Comparing against the countdown flag covers both directions: the deadline row must have a
    // title, and the other three must have none.
    EXPECT_EQ(described.GetStringInfo(dialogprop::kNoticeLabel, title), request.countdown);
    if (request.countdown) {
        EXPECT_EQ(title.GetToken(), 0x0F3FB417u);
    }
}

// The lambda makes each row's name part of the test's name, so names have to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    ProgramGamePlayDialogKinds, ProgramGamePlayDialogs,
    ::testing::Values(
        DescribedDialog{"confirmation", {.kind = 2, .timeOut = 15.0f}, dialogprop::kQuestionText, {},
                        {dialogprop::kInterrupts}},
        DescribedDialog{"messageBox",
                        {.kind = 3, .messageBox = true},
                        dialogprop::kNoticeText,
                        {dialogprop::kInterrupts, dialogprop::kModal, dialogprop::kNoKeys, dialogprop::kNotInterruptible},
                        {}},
        DescribedDialog{"replacingNoticeBox", {.kind = 3, .flag = true}, dialogprop::kNoticeText,
                        {dialogprop::kInterrupts}, {dialogprop::kModal}},
        DescribedDialog{"deadline",
                        {.kind = 0x10000002, .seconds = 30.0f, .countdown = true},
                        dialogprop::kNoticeText,
                        {dialogprop::kNoActivate},
                        {dialogprop::kInterrupts}}),
    [](const ::testing::TestParamInfo<DescribedDialog>& info) { return std::string(info.param.name); });

// The answer of the dialog that closed last is read by its request number; another number reads
// nothing (its answer is gone), so a stale answer is never taken for a new dialog's.
TEST(ProgramGamePlayDialogAnswers, theClosedDialogsAnswerShouldBeReadByItsRequestOnly)
{
    DialogProperties properties;
    // Declared after the properties so that it is destroyed before them.
    ProgramGamePlayServices services;
    const StringInfo text = DialogLiteral(u"Leave the arena?");
    const std::uint32_t first = services.ShowDialog({.kind = 2, .object = &text, .timeOut = 15.0f});
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(services.IsUIDialogShown());
    EXPECT_TRUE(services.IsShownDialog(first));
    // A message box replaces the question, which waits to come back.
    const std::uint32_t second = services.ShowDialog({.kind = 3, .object = &text, .messageBox = true});
    EXPECT_TRUE(services.IsShownDialog(second));
    EXPECT_FALSE(services.IsShownDialog(first));
    services.CloseDialog(second);
    // Closing the message box brings the waiting question back under its old number, so a number
    // stays valid while its dialog is hidden.
    EXPECT_TRUE(services.IsShownDialog(first));
    GamePlayDialogAnswer answer;
    ASSERT_TRUE(services.ReadDialogAnswer(second, nullptr, answer));
    EXPECT_EQ(answer.kind, 3u);
    // The box was closed by the program and not by a reply, which counts as not confirmed.
    EXPECT_FALSE(answer.confirmed);
    // The first dialog is open again and hasn't closed, so there is no answer under its number
    // yet.
    EXPECT_FALSE(services.ReadDialogAnswer(first, nullptr, answer));
    services.CloseAllUIDialogs();
    EXPECT_FALSE(services.IsUIDialogShown());
}

// An alert binding's question goes to the same dialog service: the program's alert services show
// it and answer its number.
TEST(ProgramGamePlayDialogAnswers, anAlertsQuestionShouldShowThroughTheDialogService)
{
    DialogProperties properties;
    ProgramGamePlayServices services;
    PropertyCollection question;
    question.SetEnum(dialogprop::kKind, 2);
    question.SetStringInfo(dialogprop::kQuestionText, DialogLiteral(u"Join the queue?"));
    // The number comes from the alert services, yet the separate local object must recognise it as
    // shown. That only works if both reach the same dialogs.
    const std::uint32_t number = GetAlertServices().ShowDialog(AlertServices::DialogHost::Tray, question);
    ASSERT_NE(number, 0u);
    EXPECT_TRUE(services.IsShownDialog(number));
    services.CloseAllUIDialogs();
}

} // namespace

// The script handles of client events 2 and 20 that name nothing show and close nothing.
TEST(ProgramGamePlayDialogAnswers, handlesThatNameNoDescriptionOrValueShouldShowAndCloseNothing)
{
    DialogProperties properties;
    ProgramGamePlayServices services;
    const StringInfo text = DialogLiteral(u"Stay?");
    const std::uint32_t open = services.ShowDialog({.kind = 2, .object = &text});
    // The question opened above is the witness: for each handle the show call must return 0, the
    // number for no dialog, and the close call must leave the question on screen.
    for (std::uint32_t handle : {0xFFFFFFFFu, 0u, 0x7FFFFFFFu}) {
        EXPECT_EQ(services.ShowDescribedDialog(handle), 0u) << handle;
        services.CloseDialogsMatching(handle);
        EXPECT_TRUE(services.IsShownDialog(open)) << handle;
    }
}

namespace {

struct ActivityRecordRow {
    bool active;
    std::uint32_t activity;
    double start, length;
};

// The time left is compared only when a record is found, so the 0.0 in the other rows is a filler.
struct ActivityCase {
    const char* name;
    std::vector<ActivityRecordRow> records;
    bool found;
    double left;
};

} // namespace

// The deadline dialog's time left: the first active record of the activity counts, at its start
// plus its length against now; inactive records and those of other activities do not.
TEST(ProgramGamePlayActivity, theFirstActiveRecordOfTheActivityShouldGiveTheTimeLeft)
{
    // With now at 100, a start of 90 and a length of 30 leave 90 + 30 - 100 = 20. In the row with
    // two active records the first gives 80 + 40 - 100 = 20, while the second would give 99. The
    // ended activity gives 10 + 20 - 100 = -70 and still counts as found, so callers must expect
    // negative times.
    constexpr DID kActivity = 0x7A000001, kOther = 0x7A000002;
    constexpr double kNow = 100.0;
    const ActivityCase cases[] = {
        {"one active record", {{true, kActivity, 90.0, 30.0}}, true, 20.0},
        {"the inactive one is passed over", {{false, kActivity, 0.0, 500.0}, {true, kActivity, 95.0, 10.0}}, true, 5.0},
        {"the first active one wins", {{true, kActivity, 80.0, 40.0}, {true, kActivity, 99.0, 100.0}}, true, 20.0},
        {"another activity's record", {{true, kOther, 90.0, 30.0}}, false, 0.0},
        {"no records", {}, false, 0.0},
        {"an ended activity leaves a negative time", {{true, kActivity, 10.0, 20.0}}, true, -70.0},
    };
    for (const ActivityCase& row : cases) {
        List<DualTextRecord> records;
        // Records are appended in the row's order, which matters because the first active match
        // decides the result.
        for (const ActivityRecordRow& entry : row.records) {
            DualTextRecord record;
            record.f1 = entry.active;
            record.w1 = entry.activity;
            record.d1 = entry.start;
            record.d2 = entry.length;
            ASSERT_TRUE(records.PushBack(record));
        }
        double left = 0.0;
        EXPECT_EQ(ProgramGamePlayServices::ActivityTimeLeftIn(records, kActivity, kNow, left), row.found) << row.name;
        if (row.found) {
            EXPECT_DOUBLE_EQ(left, row.left) << row.name;
        }
    }
}
