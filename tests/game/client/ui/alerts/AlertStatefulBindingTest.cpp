/*
 * Checks the alerts that keep listening after they are raised: confirm dialogs, countdowns,
 * counts, subjects, offers and state texts. Each test adds an alert to the fixture's tray,
 * delivers events through DeliverAlertEvent as the game would, and then reads what the shared fake
 * recorded, such as dialogs, dismissals, labels and posted actions. A dismissal is merely recorded
 * by that fake, so a dismissed alert stays in the tray until the test removes it. Because the
 * records pile up during a test, several tests clear the dismissed list before the step they want
 * to measure.
 */
#include "AlertFake.h"

namespace alerts_test {

class StatefulAlertTest : public AlertTest {
protected:
    static void Notice(std::uint32_t id, std::vector<std::uint64_t> words, const PropertyCollection* collection = nullptr)
    {
        DeliverAlertEvent(AlertSource::Notice, id, {words, collection});
    }
    // Plays the player's reply: the dialog's number travels as the single word and the yes or no
    // as bool 1445. The collection is a local passed by pointer, so listeners have to read it
    // during the delivery.
    static void Answer(std::uint64_t dialog, bool yes)
    {
        PropertyCollection result;
        result.SetBool(1445, yes);
        const std::vector<std::uint64_t> words = {dialog};
        DeliverAlertEvent(AlertSource::ClientNotice, 0x15, {words, &result});
    }
    std::size_t Calls(std::uint32_t fn) const { return std::count(fake.scripts.begin(), fake.scripts.end(), fn); }

    AlertTray tray{true};
};

TEST_F(StatefulAlertTest, ConfirmKeepsOneDialogPendingAndAnswersOnlyItsOwn)
{
    // The confirm dialog opens only while this script answers true; the end of the test turns it
    // off to show that.
    fake.answers[0x01CC001F] = true;
    tray.AddAlert(53, none, true);
    ASSERT_TRUE(tray.HasAlert(53));
    AlertButton& button = *tray.At(0);
    button.OnClicked();
    Notice(0x100003BB, {}); // the player asks again while the dialog is open
    button.OnClicked();
    // Two clicks and one notice all asked for the dialog, yet one was opened, because the first is
    // still unanswered.
    ASSERT_EQ(fake.dialogs.size(), 1u);
    EXPECT_EQ(fake.dialogs[0].host, AlertServices::DialogHost::Tray);
    bool forward = false;
    EXPECT_TRUE(fake.dialogs[0].contents.GetBool(284, forward) && forward);

    // The first dialog is number 41 and the next 42, so 99 matches nothing and must leave the
    // pending one waiting.
    Answer(99, true); // another dialog's answer
    EXPECT_EQ(Calls(0x01CC001E), 0u);
    Answer(41, true);
    EXPECT_EQ(Calls(0x01CC001E), 1u);
    Answer(41, true); // forgotten: a repeated answer does nothing
    EXPECT_EQ(Calls(0x01CC001E), 1u);

    // Once answered, the alert may ask again. Refusing dialog 42 leaves the script count at 1.
    Notice(0x100003BB, {});
    ASSERT_EQ(fake.dialogs.size(), 2u);
    Answer(42, false);
    EXPECT_EQ(Calls(0x01CC001E), 1u);

    fake.answers[0x01CC001F] = false;
    button.OnClicked();
    // With no tray there is nothing to host the dialog. The script answers true again before the
    // click, so the missing tray alone keeps the dialog count at 2.
    auto trayless = CreateAlertButton(53, none, nullptr);
    fake.answers[0x01CC001F] = true;
    trayless->Bind(none);
    trayless->OnClicked();
    EXPECT_EQ(fake.dialogs.size(), 2u);
}

TEST_F(StatefulAlertTest, CountdownRefusesAnEndAlreadyPastAndWithdrawsWhenItRunsOut)
{
    PropertyCollection past;
    past.SetFloat(0x10000154, 99.0f);
    tray.AddAlert(34, past, true);
    tray.AddAlert(34, none, true); // no end time
    EXPECT_EQ(tray.Count(), 0u);
    // Each of the two refused alerts is dismissed twice, which makes four entries.
    EXPECT_EQ(fake.dismissed, (std::vector<std::int32_t>{34, 34, 34, 34})); // the binding's and the tray's
    EXPECT_FALSE(AlertEventHeard(AlertSource::Update, 7));

    fake.dismissed.clear();
    PropertyCollection soon;
    // The end lies between the last two times tried: 102.4 is still before 102.5 and dismisses
    // nothing, while 103.0 is past it.
    soon.SetFloat(0x10000154, 102.5f);
    soon.SetStringInfo(0x100014BF, StringInfo(9));
    tray.AddAlert(34, soon, true);
    ASSERT_TRUE(tray.HasAlert(34));
    EXPECT_TRUE(AlertEventHeard(AlertSource::Update, 7));
    for (double t : {100.5, 101.0, 102.0, 102.4})
        fake.now = t, DeliverAlertEvent(AlertSource::Update, 7);
    EXPECT_TRUE(fake.dismissed.empty());
    fake.now = 103.0;
    DeliverAlertEvent(AlertSource::Update, 7);
    EXPECT_EQ(fake.dismissed, std::vector<std::int32_t>{34});
    // The binding stops listening for updates once it has run out, so later ticks cannot dismiss
    // the alert again.
    EXPECT_FALSE(AlertEventHeard(AlertSource::Update, 7));
}

TEST_F(StatefulAlertTest, TrayCountFlashesOnlyWhenAnAlertIsAdded)
{
    PropertyCollection two;
    two.SetInt(0x100056F6, 2);
    // Indexing is enough to give the element an empty set of properties.
    fake.elements[0x100035F5];
    tray.AddAlert(64, two, true);
    AlertButton* button = tray.At(0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(fake.descendantTexts[button][0x10003652], 0x00DE4133u);
    // Adding alert 64 may itself have flashed, so the test compares with the count at this point
    // instead of zero.
    const std::size_t before = fake.flashed.size();
    // 0x1000049C reports a count that fell, here from 2 to 1, and must not flash; 0x1000049A
    // reports one that rose back to 2 and flashes once.
    Notice(0x1000049C, {1});
    EXPECT_EQ(fake.flashed.size(), before);
    Notice(0x1000049A, {2});
    EXPECT_EQ(fake.flashed.size(), before + 1);
}

TEST_F(StatefulAlertTest, AlertsWithdrawThemselvesOnlyForTheirOwnSubject)
{
    // One row per alert: the property that holds its subject, the notice it listens to, and the
    // words that must leave it alone or withdraw it.
    struct Case {
        std::int32_t id;
        PropertyID member;
        std::uint32_t notice;
        std::vector<std::uint64_t> other;
        std::vector<std::uint64_t> own;
    };
    constexpr std::uint64_t kOther = 0x7000000000000002ull;
    constexpr std::uint64_t kTargetId = 0x7000000000000001ull;
    // The first three rows differ in the subject itself. In the last two the first word is 1, the
    // low half of kTargetId, both times, so the second word decides: 3 withdraws alert 60 and
    // 0x10000000 does not, 1 withdraws alert 75 and 0 does not.
    const Case cases[] = {
        {26, 0x1000265B, 0x100002EE, {kOther}, {kTargetId}},
        {27, 0x1000265B, 0x100002ED, {kOther}, {kTargetId}},
        {30, 0x1000265B, 0x10000179, {kOther}, {kTargetId}},
        {60, 0x100007CF, 0x1000019F, {kTargetId & 0xFFFFFFFF, 0x10000000}, {kTargetId & 0xFFFFFFFF, 3}},
        {75, 0x1000535B, 0x100004E0, {kTargetId & 0xFFFFFFFF, 0}, {kTargetId & 0xFFFFFFFF, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fake.dismissed.clear();
        PropertyCollection parameters;
        // The subject has to be stored with the type its property has: an instance id, an enum or
        // an unsigned int.
        if (c.member == 0x1000265B)
            parameters.SetInstanceID(c.member, kTargetId);
        else if (c.member == 0x1000535B)
            parameters.SetEnum(c.member, kTargetId & 0xFFFFFFFF);
        else
            parameters.SetUInt(c.member, kTargetId & 0xFFFFFFFF);
        tray.AddAlert(c.id, parameters, true);
        ASSERT_TRUE(tray.HasAlert(c.id));
        Notice(c.notice, c.other);
        EXPECT_TRUE(fake.dismissed.empty());
        Notice(c.notice, c.own);
        EXPECT_EQ(fake.dismissed, std::vector<std::int32_t>{c.id});
        // The dismissal left the button in place, so it is taken out here before the next row
        // starts.
        tray.RemoveAlert(c.id);
    }
}

TEST_F(StatefulAlertTest, ABindingWithdrawnByAnEarlierListenerIsNotCalled)
{
    // The program withdraws an alert when it is dismissed: the first listener's reaction
    // destroys the second listener's button.
    struct Withdrawing : FakeAlertServices {
        AlertTray* tray = nullptr;
        void ScriptDismiss(InstanceID player, std::int32_t id) override
        {
            // Recorded first, so the dismissal counts even though the next line destroys the other
            // alert's button in the middle of the delivery.
            FakeAlertServices::ScriptDismiss(player, id);
            tray->RemoveAlert(id == 26 ? 27 : 26);
        }
    } withdrawing;
    withdrawing.elements = fake.elements;
    withdrawing.tray = &tray;
    SetAlertServices(&withdrawing);
    PropertyCollection parameters;
    parameters.SetInstanceID(0x1000265B, 5);
    tray.AddAlert(26, parameters, true);
    tray.AddAlert(27, parameters, true);
    Notice(0x100002EE, {5});
    // One dismissal and one alert left mean that the listener which ran kept its button, and the
    // one it destroyed was not called afterwards.
    EXPECT_EQ(withdrawing.dismissed.size(), 1u);
    EXPECT_EQ(tray.Count(), 1u);
    // The test does not fix which alert survived, so both ids are removed. This and restoring the
    // fake must come before the local services object goes out of scope, since the tray belongs to
    // the fixture and outlives it.
    tray.RemoveAlert(26);
    tray.RemoveAlert(27);
    SetAlertServices(&fake);
}

TEST_F(StatefulAlertTest, OfferWithdrawsWhenItsProductIsNoLongerAvailable)
{
    PropertyCollection offer;
    offer.SetUInt(0x10003893, 0x70000001);
    offer.SetStringInfo(0x1000389C, StringInfo(11));
    // With the store off the offer is refused; the same parameters are accepted once it is on.
    fake.store = false;
    tray.AddAlert(45, offer, true);
    EXPECT_FALSE(tray.HasAlert(45));
    fake.store = true;
    tray.AddAlert(45, offer, true);
    ASSERT_TRUE(tray.HasAlert(45));
    fake.dismissed.clear();
    // The product can still be had, so this property event changes nothing. After the script
    // answers true, the event for 0x10004A69 dismisses the offer.
    DeliverAlertEvent(AlertSource::Property, 0x1D6);
    EXPECT_TRUE(fake.dismissed.empty());
    fake.answers[0x09E80054] = true; // owned now
    DeliverAlertEvent(AlertSource::Property, 0x10004A69);
    EXPECT_EQ(fake.dismissed, std::vector<std::int32_t>{45});

    // The dismissed offer is still in the tray and can be clicked. Its dialog belongs to the main
    // menu, not the tray, and carries the product number from the parameters.
    tray.At(0)->OnClicked();
    ASSERT_EQ(fake.dialogs.size(), 1u);
    EXPECT_EQ(fake.dialogs[0].host, AlertServices::DialogHost::MainMenu);
    std::uint32_t product = 0;
    EXPECT_TRUE(fake.dialogs[0].contents.GetUInt(0x10003893, product));
    EXPECT_EQ(product, 0x70000001u);
}

TEST_F(StatefulAlertTest, StateTextFollowsThePlayerStateAndWithdrawsAtZero)
{
    tray.AddAlert(58, none, true); // the element has no state texts
    EXPECT_FALSE(tray.HasAlert(58));
    fake.stateTextsGiven = {{1, StringInfo(0x31)}, {2, StringInfo(0x32)}};
    tray.AddAlert(58, none, true);
    ASSERT_TRUE(tray.HasAlert(58));
    const AlertButton* button = tray.At(0);
    fake.dismissed.clear();
    // State 2 picks the second text, 0x32. State 7 has no text and sets the label back to 0
    // without a dismissal; state 0 is what withdraws the alert.
    fake.playerEnums[0x10003DCA] = 2;
    DeliverAlertEvent(AlertSource::Property, 0x10003DCA);
    EXPECT_EQ(fake.labels[button], 0x32u);
    fake.playerEnums[0x10003DCA] = 7;
    DeliverAlertEvent(AlertSource::Property, 0x10003DCA);
    EXPECT_EQ(fake.labels[button], 0u);
    fake.playerEnums[0x10003DCA] = 0;
    DeliverAlertEvent(AlertSource::Property, 0x10003DCA);
    EXPECT_EQ(fake.dismissed, std::vector<std::int32_t>{58});
}

TEST_F(StatefulAlertTest, ListCountRunsItsActionOnlyWhenTheActionIsBound)
{
    tray.AddAlert(61, none, true);
    ASSERT_TRUE(tray.HasAlert(61));
    AlertButton& button = *tray.At(0);
    Notice(0x1000045B, {1, 2, 3});
    EXPECT_EQ(fake.labels[&button], 0x0BF117B4u);
    fake.actionOfButton = 0x44;
    button.OnClicked();
    // The button names action 0x44, but a click posts nothing until that action is among the bound
    // ones.
    EXPECT_TRUE(fake.posted.empty());
    fake.boundActions = {0x44};
    button.OnClicked();
    EXPECT_EQ(fake.posted, std::vector<std::uint32_t>{0x44});
}

} // namespace alerts_test
