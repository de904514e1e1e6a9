/*
 * Checks two panel handlers for a target: the record panel, opened by an interaction, and the
 * request panel, opened by a request. The fake logs range watches and script calls, hands out
 * dialog ids and gives fixed records and names. Tests send clicks as messages and give the dialog
 * answers themselves, with the id from PendingDialog. The record panel forgets its pending dialog
 * when it closes, so a late answer does nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/targeting/menu/TargetPanelServices.h"
#include "game/client/ui/targeting/menu/TargetRecordPanelHandler.h"
#include "game/client/ui/targeting/menu/TargetRequestPanelHandler.h"

namespace targetpanel_test {

constexpr InstanceID kPlayer = 0x5000000000000001ull;
constexpr InstanceID kTarget = 0x7000000000000042ull;
constexpr std::uint32_t kRecord = 0x70000099;

class FakePanelServices : public TargetPanelServices {
public:
    bool panels = true;
    bool shown[2] = {false, false};
    std::vector<std::string> calls;
    std::vector<std::uint32_t> closedDialogs;
    std::uint32_t dialogs = 0;
    std::uint32_t confirmSetting = 0;
    TargetRecordView view;

    InstanceID LocalPlayer() override { return kPlayer; }
    bool HasPanel(Panel) override { return panels; }
    void HandStoragePanelTo(UIMessageHandlerBase* handler) override { storageHosts.push_back(handler); }
    // Nulls are kept as well: a record panel adds itself when made and null when destroyed.
    std::vector<UIMessageHandlerBase*> storageHosts;
    // The panel's enum value is the index, so it must be 0 or 1.
    void ShowPanel(Panel panel, bool visible) override { shown[static_cast<int>(panel)] = visible; }
    void ShowRecord(const TargetRecordView& shownView) override { view = shownView; }
    void WatchRange(UIMessageHandler&, InstanceID) override { calls.push_back("watch"); }
    void CancelRangeWatch(UIMessageHandler&) override { calls.push_back("unwatch"); }
    // Ids run 21, 22 and so on, apart from the 0 that PendingDialog gives for none, while dialogs
    // tells how many were opened.
    std::uint32_t ShowDialog(UIMessageHandler&, const PropertyCollection&) override { return ++dialogs + 20; }
    void CloseDialog(std::uint32_t dialog) override { closedDialogs.push_back(dialog); }
    bool ScriptRecordInfo(const EntityTarget&) override { return true; }
    bool ScriptRecordData(const EntityTarget&, std::uint32_t& out) override
    {
        out = kRecord;
        return true;
    }
    void ScriptActOnRecord(const EntityTarget&) override { calls.push_back("act"); }
    bool TargetName(InstanceID, StringInfo& out) override
    {
        out = StringInfo(3);
        return true;
    }
    void ScriptCarryOutRequest(InstanceID, std::uint32_t) override { calls.push_back("carry out"); }
    // 0 lets an accepted request go through at once; 1 puts a dialog first.
    std::uint32_t PlayerConfirmSetting() override { return confirmSetting; }
};

class TargetPanelTest : public ::testing::Test {
protected:
    TargetPanelTest()
    {
        MasterProperty* table = MasterProperty::Get();
        for (const auto& [id, type] : {std::pair{0x517u, PropertyType::Enum}, std::pair{0x472u, PropertyType::StringInfo},
                                       std::pair{0x11Cu, PropertyType::Bool}})
            table->AddDefinition(proptest::MakeDefinition(id, type));
        // Must come before a panel is made, as the record panel already calls the services while
        // it is constructed.
        SetTargetPanelServices(&fake);
    }
    // A test's own panels are gone by now, so their last calls still reached the fake; the pointer
    // is cleared before the fake itself is destroyed.
    ~TargetPanelTest() override { SetTargetPanelServices(nullptr); }

    static void Click(UIMessageHandler& handler, UIElementID element)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = element;
        handler.HandleMessage(message);
    }
    std::size_t Count(const std::string& call) const { return std::count(fake.calls.begin(), fake.calls.end(), call); }

    proptest::PropertyTestWorld world;
    FakePanelServices fake;
};

TEST_F(TargetPanelTest, RecordPanelOpensOnlyForItsKindOfRecordAndShowsTheRecord)
{
    TargetRecordPanelHandler panel(nullptr);
    panel.OnInteraction(kTarget, EntityTarget(3, kTarget), false);
    EXPECT_FALSE(panel.GetShownByte());
    panel.OnInteraction(kTarget, EntityTarget(1, kTarget), true);
    EXPECT_TRUE(panel.GetShownByte());
    // One watch in all: the kind 3 interaction started none.
    EXPECT_EQ(Count("watch"), 1u);
    EXPECT_EQ(fake.view.record, kRecord);
    EXPECT_EQ(fake.view.actionState, 11u); // the record view is not in its in-use state
    EXPECT_EQ(fake.view.text.GetToken(), 0xAF2C720u);
}

TEST_F(TargetPanelTest, EveryCloseOfTheRecordPanelForgetsItsDialogAndRangeWatch)
{
    struct Case {
        const char* how;
        void (*close)(TargetRecordPanelHandler&);
    };
    const Case cases[] = {
        {"close button", [](TargetRecordPanelHandler& p) { Click(p, TargetRecordPanelHandler::kCloseButton); }},
        {"out of range", [](TargetRecordPanelHandler& p) { p.OnOutOfRange(kTarget); }},
        {"close notice", [](TargetRecordPanelHandler& p) { p.RecvNotice_1000004D(0, 0); }},
        {"its element", [](TargetRecordPanelHandler& p) {
             p.RecvNotice_1000004D(static_cast<std::int32_t>(TargetRecordPanelHandler::kPanel), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        fake.calls.clear();
        fake.closedDialogs.clear();
        // A new panel for each way of closing; the fake's counter runs on, so the four dialogs get
        // ids 21 to 24.
        TargetRecordPanelHandler panel(nullptr);
        panel.OnInteraction(kTarget, EntityTarget(1, kTarget), true);
        Click(panel, TargetRecordPanelHandler::kActionButton);
        // Read before the close, as the late answer below needs the id.
        const std::uint32_t dialog = panel.PendingDialog();
        ASSERT_NE(dialog, 0u);
        c.close(panel);
        EXPECT_FALSE(panel.GetShownByte());
        // Compares the whole list: the panel closes its own dialog, and does so once.
        EXPECT_EQ(fake.closedDialogs, std::vector<std::uint32_t>{dialog});
        EXPECT_GE(Count("unwatch"), 1u);
        panel.OnDialogAnswer(dialog, true); // the answer comes after the close
        EXPECT_EQ(Count("act"), 0u);
    }
}

TEST_F(TargetPanelTest, RecordPanelActsOnlyOnAYesToItsOwnDialogAndIgnoresOtherCloses)
{
    TargetRecordPanelHandler panel(nullptr);
    panel.OnInteraction(kTarget, EntityTarget(1, kTarget), true);
    panel.RecvNotice_1000004D(0x12345, 0); // another element's close
    panel.OnOutOfRange(0x7000000000000001ull);
    ASSERT_TRUE(panel.GetShownByte());
    Click(panel, TargetRecordPanelHandler::kActionButton);
    const std::uint32_t dialog = panel.PendingDialog();
    // The first dialog is 21, so 22 belongs to no dialog and is ignored although the answer is
    // yes.
    panel.OnDialogAnswer(dialog + 1, true);
    EXPECT_EQ(Count("act"), 0u);
    panel.OnDialogAnswer(dialog, true);
    EXPECT_EQ(Count("act"), 1u);
    EXPECT_EQ(panel.PendingDialog(), 0u);
    // The first yes cleared the pending id; a second for the same dialog finds none and does not
    // act again.
    panel.OnDialogAnswer(dialog, true);
    EXPECT_EQ(Count("act"), 1u);
}

TEST_F(TargetPanelTest, RequestPanelConfirmsWhenThePlayerAsksAndIgnoresClicksMeanwhile)
{
    TargetRequestPanelHandler panel(nullptr);
    panel.OnRequest(kTarget, 7);
    EXPECT_TRUE(panel.GetShownByte());
    Click(panel, TargetRequestPanelHandler::kAcceptButton); // no confirmation asked for
    EXPECT_EQ(Count("carry out"), 1u);
    EXPECT_FALSE(panel.GetShownByte());
    EXPECT_EQ(panel.Request(), 0u);

    fake.confirmSetting = 1;
    panel.OnRequest(kTarget, 7);
    Click(panel, TargetRequestPanelHandler::kAcceptButton);
    const std::uint32_t dialog = panel.PendingDialog();
    ASSERT_NE(dialog, 0u);
    // With the dialog open, accept opens no second one and decline does not close the panel.
    Click(panel, TargetRequestPanelHandler::kAcceptButton);
    Click(panel, TargetRequestPanelHandler::kDeclineButton);
    EXPECT_TRUE(panel.GetShownByte());
    EXPECT_EQ(fake.dialogs, 1u);
    panel.OnDialogAnswer(dialog, true);
    // One from the request without a dialog, one from this yes.
    EXPECT_EQ(Count("carry out"), 2u);
    EXPECT_FALSE(panel.GetShownByte());

    panel.OnRequest(kTarget, 7);
    // Going out of range clears the target as well as hiding the panel.
    panel.OnOutOfRange(kTarget);
    EXPECT_FALSE(panel.GetShownByte());
    EXPECT_EQ(panel.Target(), kInvalidEntityInstanceID);
}

// The record panel hands itself to its storage element when it is made and takes itself back when
// it goes: the storage's confirmations open under a handler that is there.
TEST_F(TargetPanelTest, RecordPanelHandsItselfToItsStorageWhileItLives)
{
    UIMessageHandlerBase* made = nullptr;
    {
        TargetRecordPanelHandler panel(nullptr);
        // Converted to the base pointer type that the fake stores, so both sides of the comparison
        // hold the same address.
        made = &panel;
        ASSERT_EQ(fake.storageHosts.size(), 1u);
        EXPECT_EQ(fake.storageHosts[0], made);
    }
    // The block has ended the panel, and its destructor added the second entry.
    ASSERT_EQ(fake.storageHosts.size(), 2u);
    EXPECT_EQ(fake.storageHosts[1], nullptr);
}

} // namespace targetpanel_test
