/*
 * Checks how alert buttons are made, labelled and clicked, and how the plain and embedded trays
 * order, replace and count them. Buttons come from CreateAlertButton, either directly or through a
 * tray, and take their label and state when Bind is called. The fake services shared through the
 * fixture supply the answers and record buttons made and destroyed, labels, flashes, dismissals
 * and fired notices. Those records run on through a test, so the expected totals depend on the
 * order of the steps.
 */
#include "AlertFake.h"

namespace alerts_test {

TEST_F(AlertTest, FactoryMakesOnlyListedBuiltIdsWhoseElementIsAnAlertButton)
{
    EXPECT_EQ(CreateAlertButton(2, none, nullptr), nullptr);  // not in the table
    EXPECT_EQ(CreateAlertButton(-1, none, nullptr), nullptr);
    EXPECT_EQ(CreateAlertButton(6, none, nullptr), nullptr);  // its element is no alert button
    EXPECT_EQ(CreateAlertButton(22, none, nullptr), nullptr); // no element in the parameters

    auto plain = CreateAlertButton(1, none, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->AlertId(), 1);
    EXPECT_EQ(plain->Binding(), nullptr);
    EXPECT_NE(CreateAlertButton(13, none, nullptr)->Binding(), nullptr);

    PropertyCollection chosen;
    // Alert 22 takes its element from this parameter, which is why the same id was refused above
    // without it.
    chosen.SetEnum(0x10001C2B, 0x20000022);
    EXPECT_NE(CreateAlertButton(22, chosen, nullptr), nullptr);
    // Alerts 1, 13 and 22 were made; the refused ids, 6 among them, add nothing to the count.
    EXPECT_EQ(fake.made, 3);
}

TEST_F(AlertTest, LabelFallsBackToTheIdTextAndVisualStateOnlyWhenGiven)
{
    PropertyCollection progress;
    progress.SetEnum(0x10001C2B, 0x20000022);
    progress.SetInt(0x10000338, 40); // no text: the binding gives no label
    auto half = CreateAlertButton(22, progress, nullptr);
    ASSERT_TRUE(half->Bind(progress));
    EXPECT_EQ(fake.labels[half.get()], kEnumTextToken);
    // Asked with contains, because indexing would insert the very entry that must be absent.
    EXPECT_FALSE(fake.states.contains(half.get()));

    progress.SetStringInfo(0x100014BF, StringInfo(5));
    progress.SetEnum(0x100056B3, 3);
    auto full = CreateAlertButton(22, progress, nullptr);
    ASSERT_TRUE(full->Bind(progress));
    EXPECT_EQ(fake.labels[full.get()], 0x0EE7654Eu);
    EXPECT_EQ(fake.states[full.get()], 3u);

    auto plain = CreateAlertButton(1, none, nullptr);
    plain->Bind(none);
    EXPECT_EQ(fake.labels[plain.get()], kEnumTextToken);
}

TEST_F(AlertTest, ClicksRunTheActionAndDismissOnlyAsTheButtonSays)
{
    auto social = CreateAlertButton(4, none, nullptr);
    ASSERT_TRUE(social->Bind(none));
    social->OnClicked();
    EXPECT_EQ(fake.dismissed, std::vector<std::int32_t>{57}); // not 4

    fake.dismissed.clear();
    // These values become the words of the notice a click fires: 0x10000111, then 9.
    fake.elements[0x10000273].SetEnum(0x10005AFC, 0x10000111);
    fake.elements[0x10000273].SetEnum(0x10005AFE, 9);
    fake.elements[0x10000273].SetBool(0x10005B00, true);
    auto generic = CreateAlertButton(13, none, nullptr);
    generic->Bind(none);
    // Dismissing skips the action, so nothing is fired, while the click below fires the notice and
    // dismisses as well, giving the second 13.
    generic->OnDismissClicked();
    EXPECT_TRUE(fake.fired.empty());
    EXPECT_EQ(fake.dismissed, std::vector<std::int32_t>{13});
    generic->OnClicked();
    EXPECT_EQ(fake.fired, (std::vector<Fired>{{0x10000065, {0x10000111, 9}}}));
    EXPECT_EQ(fake.dismissed, (std::vector<std::int32_t>{13, 13}));

    // Without a valid player no dismissal is sent, and the count stays at 2.
    fake.player = kInvalidEntityInstanceID;
    generic->OnDismissClicked();
    EXPECT_EQ(fake.dismissed.size(), 2u);
}

TEST_F(AlertTest, RefusedAlertShowsNothingAndIsDismissedAtOnce)
{
    AlertTray tray(true);
    // Alert 4 is refused when it binds, so its button has been made by then and must be destroyed
    // again.
    fake.socialActive = true;
    tray.AddAlert(4, none, true);
    EXPECT_EQ(tray.Count(), 0u);
    EXPECT_EQ(fake.destroyed, 1);
    EXPECT_EQ(fake.dismissed, std::vector<std::int32_t>{4});

    fake.mayShow = false;
    tray.AddAlert(1, none, true);
    fake.mayShow = true;
    fake.player = kInvalidEntityInstanceID;
    tray.AddAlert(1, none, true);
    AlertTray noList(false);
    fake.player = kPlayer;
    noList.AddAlert(1, none, true);
    EXPECT_EQ(tray.Count() + noList.Count(), 0u);
    // The one button made was alert 4's. The other three attempts, with showing forbidden, with no
    // player and with a tray without a list, end before a button is created.
    EXPECT_EQ(fake.made, 1);
}

TEST_F(AlertTest, WindowAlertsRaiseOnlyWhileTheirWindowExistsHidden)
{
    AlertTray tray(true);
    for (const auto& [id, window] : {std::pair{15, 0x1000280Eu}, std::pair{18, 0x10002836u}}) {
        SCOPED_TRACE(id);
        // Three cases per window: no entry means it does not exist, false means shown, true means
        // hidden. The first two each dismiss the alert, hence two entries per id further down.
        fake.windowHidden.erase(window);
        tray.AddAlert(id, none, true); // no window
        fake.windowHidden[window] = false;
        tray.AddAlert(id, none, true); // shown
        EXPECT_FALSE(tray.HasAlert(id));
        fake.windowHidden[window] = true;
        // The last argument puts the alert at the front, so At(0) is the one just added even while
        // 15 is still listed.
        tray.AddAlert(id, none, true);
        ASSERT_TRUE(tray.HasAlert(id));
        EXPECT_EQ(fake.labels[tray.At(0)], id == 15 ? 0x0807AC34u : 0x0D64685Eu); // no record
    }
    EXPECT_EQ(fake.dismissed, (std::vector<std::int32_t>{15, 15, 18, 18}));
    fake.dismissed.clear();
    tray.At(0)->OnClicked(); // 18 with its window hidden: opens it
    EXPECT_EQ(fake.fired, (std::vector<Fired>{{0x10000065, {0x10002836, 0}}}));
    EXPECT_EQ(fake.dismissed, std::vector<std::int32_t>{18});
}

TEST_F(AlertTest, NewerAlertOfAnIdReplacesTheOlderAtTheFront)
{
    AlertTray tray(true);
    tray.AddAlert(1, none, false);
    tray.AddAlert(52, none, false);
    tray.AddAlert(1, none, false); // appended, and the older 1 goes
    ASSERT_EQ(tray.Count(), 2u);
    EXPECT_EQ(tray.At(0)->AlertId(), 52);
    // Serials follow creation: 1 for the first alert, 2 for alert 52, 3 for the replacement, so a
    // 3 here proves the newer button stayed.
    EXPECT_EQ(Serial(tray.At(1)), 3);
    EXPECT_EQ(fake.destroyed, 1);

    PropertyCollection first;
    // This parameter moves the new alert to the front although the call itself asks for the end.
    first.SetBool(0x10004F37, true);
    tray.AddAlert(52, first, false);
    ASSERT_EQ(tray.Count(), 2u);
    EXPECT_EQ(Serial(tray.At(0)), 4);
    EXPECT_EQ(tray.At(1)->AlertId(), 1);
    EXPECT_EQ(fake.flashed.size(), 4u); // not counted: every addition flashes
    EXPECT_TRUE(fake.fired.empty());

    EXPECT_FALSE(tray.RemoveAlert(13));
    EXPECT_TRUE(tray.RemoveAlert(1));
    EXPECT_FALSE(tray.HasAlert(1));
    EXPECT_TRUE(fake.fired.empty());
}

TEST_F(AlertTest, EmbeddedTrayPublishesItsCountAsAlert64)
{
    fake.countedIds = {1, 13};
    EmbeddedAlertTray tray(true);
    tray.OnAlertRaised(52, none); // not counted: the gameplay tray's
    EXPECT_EQ(tray.Count(), 0u);
    EXPECT_TRUE(fake.fired.empty());

    tray.OnAlertRaised(1, none);
    tray.OnAlertRaised(13, none);
    // Each raise fires the new count and then raises alert 64 again, so two alerts give four
    // notices.
    const std::vector<Fired> raised = {{0x1000049A, {1}}, {0x10000214, {64}}, {0x1000049A, {2}}, {0x10000214, {64}}};
    EXPECT_EQ(fake.fired, raised);
    ASSERT_EQ(fake.firedCollections.size(), 2u);
    std::int32_t count = 0;
    bool first = false;
    // The second collection belongs to the second raise: it holds count 2 and asks for the front
    // place.
    EXPECT_TRUE(fake.firedCollections[1].GetInt(0x100056F6, count));
    EXPECT_TRUE(fake.firedCollections[1].GetBool(0x10004F37, first));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(first);
    EXPECT_TRUE(fake.flashed.empty());

    fake.fired.clear();
    tray.OnAlertWithdrawn(52); // absent: nothing
    tray.OnAlertWithdrawn(1);
    tray.OnAlertWithdrawn(13);
    // With one alert left, the count notice is followed by a fresh raise of 64; at zero, 64 is
    // withdrawn through 0x10000077 instead.
    const std::vector<Fired> withdrawn = {{0x1000049C, {1}}, {0x10000214, {64}}, {0x1000049C, {0}}, {0x10000077, {64}}};
    EXPECT_EQ(fake.fired, withdrawn);
    EXPECT_FALSE(tray.Shown());
}

} // namespace alerts_test
