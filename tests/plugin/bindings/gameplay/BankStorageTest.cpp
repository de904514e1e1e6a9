/*
 * Drives the bank storage sources and their script objects against a fake game layer, from session
 * notice to script event. The fixture installs the fake queries; a session notice makes a source
 * ask for its container, and storage notices then change the records, capacity, names or owner
 * that belong to it. Changes go on to registered listeners: a recorder that keeps the raw
 * callbacks, or the storage objects that raise script events. Sources count positions from 0 and
 * scripts from 1, so a third item is "added 2" to the recorder and Index 3 to a script. A storage
 * has to be opened through an owner before scripts see its items.
 */
#include "GameplayTestWorld.h"

#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/StorageNoticeRecords.h"
#include "plugin/bindings/gameplay/items/BankNative.h"
#include "plugin/bindings/gameplay/items/BankStorageSource.h"

namespace bankstorage_test {

// The game layer's storage containers, as the tests set them.
class FakeStorageQueries final : public GamePluginQueries {
public:
    // Answers true even while the container is still the default one, so a test without a
    // container gets an empty identity here and not a failed query.
    bool QueryStorageContainer(std::uint32_t kind, GameStorageContainer& out) override
    {
        // Each call is noted, so a test can check both which kind was asked for and how often.
        kinds.push_back(kind);
        out = container;
        return true;
    }
    // Until the test sets ready, this fails and leaves the output list untouched, which stands for
    // a container whose items have not arrived.
    bool QueryStorageItems(std::vector<GameStorageItemRecord>& out) override
    {
        if (!ready) return false;
        out = items;
        return true;
    }
    GameStorageContainer container;
    // False by default: most tests leave it so and bring the contents in through OnContentsReset
    // or a notice, which keeps the query from supplying items of its own.
    bool ready = false;
    std::vector<GameStorageItemRecord> items;
    std::vector<std::uint32_t> kinds;
};

// Writes each callback down as text in the order it arrives, so one comparison checks the kind,
// the order and the number of calls. The indices are the source's own, counted from 0.
class RecordingBank final : public BankStorageListener {
public:
    void OnStorageSourceGone() override { events.push_back("gone"); }
    void OnStorageCapacityChanged() override { events.push_back("capacity"); }
    void OnStorageContentsReset() override { events.push_back("reset"); }
    void OnStorageItemAdded(std::uint32_t index) override { events.push_back("added " + std::to_string(index)); }
    // Grows until a test clears it; a check after a second step sees the earlier events too unless
    // they were cleared in between.
    std::vector<std::string> events;
};

// Sets the id alone; the definition and properties keep their defaults, which is enough where a
// test looks at positions and counts.
GameStorageItemRecord Record(InstanceID id)
{
    GameStorageItemRecord record;
    record.id = id;
    return record;
}

// An item record as the game scripts put it in a storage notice.
ItemSlotRecord SlotRecord(InstanceID id, std::uint32_t definition = 0)
{
    ItemSlotRecord record;
    record.owner = id;
    // A zero definition leaves the property out altogether instead of storing 0, so the reader
    // meets a record without a definition and has to give InvalidDID.
    if (definition != 0) {
        PropertyValue value(kStorageItemDefinition);
        value.SetUInt(definition);
        record.properties.Set(value);
    }
    return record;
}

// Keeps the order of the ids, and with it the positions the source will give the items.
List<ItemSlotRecord> SlotRecords(std::initializer_list<InstanceID> ids)
{
    List<ItemSlotRecord> list;
    for (InstanceID id : ids) list.PushBack(SlotRecord(id));
    return list;
}

} // namespace bankstorage_test

using bankstorage_test::SlotRecord;
using bankstorage_test::SlotRecords;
using bankstorage_test::FakeStorageQueries;
using bankstorage_test::Record;
using bankstorage_test::RecordingBank;

class BankStorageTest : public GameplayWorld {
protected:
    // The fake goes in before the test body runs, so sources created there already query it. The
    // layer it replaces is kept for the destructor to put back.
    BankStorageTest() { m_previous = SetGamePluginQueries(&game); }
    ~BankStorageTest() override
    {
        // The sources go while the fake is still installed. This also runs after tests that
        // registered none or have already unregistered them, so the call must accept having
        // nothing left to do.
        UnregisterBankStorageSources();
        SetGamePluginQueries(m_previous);
    }
    FakeStorageQueries game;
    int data = 0; // an object for the container's identity
    // Both boxes share the same object pointer and differ in the id alone, so a test that tells
    // them apart proves that the id is compared.
    GameStorageContainer vaultBox{&data, 0x0D00000000000001ull};
    GameStorageContainer otherBox{&data, 0x0D00000000000002ull};
    // The same containers as the storage notices name them.
    EntityTarget vaultTarget{2, 0x0D00000000000001ull};
    // Kind 2 is not the vault's kind, yet contents notices with this kind reach the vault's
    // source: they are matched by container id. Only the opening notice goes by the kind as well,
    // as the test on closing the vault shows.
    EntityTarget otherTarget{2, 0x0D00000000000002ull};

private:
    GamePluginQueries* m_previous = nullptr;
};

TEST_F(BankStorageTest, eachSessionNoticeResolvesTheContainerAgainAndRebuildsTheItems)
{
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    ASSERT_NE(vault, nullptr);
    // The test subscribes the vault's source itself, so that the sent login notice reaches it;
    // other tests call OnSessionNotice directly.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, vault);
    game.container = vaultBox;
    game.ready = true;
    game.items = {Record(0x0D10), Record(0x0D11)};
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(vault->GetContainer(), vaultBox);
    EXPECT_EQ(vault->GetItemCount(), 2u);
    EXPECT_TRUE(vault->IsWatchingLocalPlayer());
    // The second session's container, not ready yet: no items.
    game.container = otherBox;
    // The items of the first session are still set in the fake, so a count of 0 afterwards shows
    // that the old records were dropped and not merely left unqueried.
    game.ready = false;
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(vault->GetContainer(), otherBox);
    EXPECT_EQ(vault->GetItemCount(), 0u);
    // Two entries for two logins: one container query per session notice, both for the vault's
    // kind. A shared storage source that also heard the login would have added its own kind here.
    EXPECT_EQ(game.kinds, (std::vector<std::uint32_t>{BankStorageSource::kVaultKind, BankStorageSource::kVaultKind}));
    // The event names live with the sources.
    EXPECT_EQ(GetBankStorageEventName(BankStorageEvent::CapacityChanged), RefString("CapacityChanged"));
    UnregisterBankStorageSources();
    EXPECT_EQ(GetVaultSource(), nullptr);
    EXPECT_TRUE(GetBankStorageEventName(BankStorageEvent::CountChanged).IsEmpty());
    // A session notice after the teardown reaches nobody.
    ECM_Session::SendNotice_LoginFinished();
}

TEST_F(BankStorageTest, withoutALocalPlayerOnlyTheGlobalNoticesAreHeard)
{
    // Has to come before the session notice, since that is where the source would start to watch
    // the player.
    entities.SetLocalPlayer(nullptr);
    BankStorageSource source;
    source.OnSessionNotice();
    EXPECT_FALSE(source.IsWatchingLocalPlayer());
    // The global storage notices reach it all the same.
    game.container = vaultBox;
    // The second session notice is needed because the container was still the default one at the
    // first; without it the id in the notice below would match nothing.
    source.OnSessionNotice();
    const List<ItemSlotRecord> contents = SlotRecords({1});
    ECM_Game25::SendNotice_100003C6(AsStorageNoticeObject(vaultTarget), AsStorageNoticeContents(contents), 0, 30, nullptr);
    // The word before the capacity is 0 although one record is sent, so the number of records
    // comes from the list itself.
    EXPECT_EQ(source.GetRecords().size(), 1u);
    EXPECT_EQ(source.GetCapacity(), 30u);
}

TEST_F(BankStorageTest, resetsAndAdditionsKeepTheRecordsOfTheWatchedContainerOnly)
{
    game.container = vaultBox;
    BankStorageSource source;
    source.OnSessionNotice();
    RecordingBank bank;
    source.AddBankObject(&bank);
    // Another container's reset changes nothing.
    source.OnContentsReset(otherBox, {Record(1), Record(2)}, 40);
    EXPECT_TRUE(bank.events.empty());
    EXPECT_TRUE(source.GetRecords().empty());
    source.OnContentsReset(vaultBox, {Record(1), Record(2)}, 40);
    // The capacity is told before the contents, so a listener that refreshes its list on the reset
    // can already read the new capacity of 40.
    EXPECT_EQ(bank.events, (std::vector<std::string>{"capacity", "reset"}));
    // Two new items give the indices n and n + 1; one listed already changes only the capacity.
    bank.events.clear();
    // With two records held, this one lands at index 2 and the next at 3. The capacity stays 40,
    // so neither addition gives a capacity event.
    source.OnItemAdded(vaultBox, 40, Record(3));
    source.OnItemAdded(vaultBox, 40, Record(4));
    // Id 1 is already listed: the record is not added a second time, and only the step from 40 to
    // 50 is told. The size therefore ends at 4, not 5.
    source.OnItemAdded(vaultBox, 50, Record(1));
    EXPECT_EQ(bank.events, (std::vector<std::string>{"added 2", "added 3", "capacity"}));
    EXPECT_EQ(source.GetRecords().size(), 4u);
    // Through the notice itself.
    const ItemSlotRecord fifth = SlotRecord(5);
    // The capacity of 50 is the current one, so the addition at index 4 is the last event and no
    // capacity event follows it.
    ECM_Game25::SendNotice_100003BC(AsStorageNoticeObject(vaultTarget), 0, 50, AsStorageNoticeObject(fifth));
    EXPECT_EQ(bank.events.back(), "added 4");
    // The bank is declared after the source and so is destroyed first. Without this call the
    // source's destructor would tell a listener that no longer exists that it is gone.
    source.RemoveBankObject(&bank);
}

TEST_F(BankStorageTest, destroyingASourceLeavesItsStorageObjectsAlone)
{
    // Declared outside the inner block so that it outlives the source and can record what the
    // source's destructor tells it.
    RecordingBank bank;
    {
        BankStorageSource source;
        source.AddBankObject(&bank);
        // Adding the same listener again must not list it twice, or it would hear every change
        // twice, the departure below included.
        source.AddBankObject(&bank);
        EXPECT_EQ(source.GetBankObjectCount(), 1u);
        source.OnSessionNotice();
    }
    // The bank is still there, told once, and the notices reach no source.
    EXPECT_EQ(bank.events, (std::vector<std::string>{"gone"}));
    const List<ItemSlotRecord> contents;
    ECM_Game25::SendNotice_100003C6(AsStorageNoticeObject(vaultTarget), AsStorageNoticeContents(contents), 0, 1, nullptr);
    EXPECT_EQ(bank.events.size(), 1u);
}

TEST_F(BankStorageTest, theVaultMirrorsItsSourceAndRaisesItsNewItemsFromOne)
{
    RegisterBankStorageSources();
    game.container = vaultBox;
    GetVaultSource()->OnSessionNotice();
    // The contents arrive before any script object exists, so the vault made below has to read the
    // source's present records and cannot rely on events alone.
    GetVaultSource()->OnContentsReset(vaultBox, {Record(0x0D20), Record(0x0D21)}, 10);
    // Open: its counts answer only then.
    GetVaultSource()->SetOwner(0x0300000000000501, vaultBox);
    NewState();
    EXPECT_EQ(Run("vault = G.LocalPlayer.GetInstance():GetVault() log = {} "
                  "vault.ItemAdded = function(s, a) log[#log + 1] = a.Index .. ' ' .. tostring(a.Item:IsA(G.BankItem)) end "
                  "return tostring(vault:IsA(G.Vault)) .. ' ' .. vault:GetCount() .. ' ' .. vault:GetCapacity()"),
              "true 2 10");
    // Asking for the vault from script has registered it as a listener, which is what lets the
    // next addition reach ItemAdded.
    EXPECT_EQ(GetVaultSource()->GetBankObjectCount(), 1u);
    GetVaultSource()->OnItemAdded(vaultBox, 10, Record(0x0D22));
    // The source adds at its index 2, which the script sees as Index 3. Position 4 is one past the
    // end and gives nil, not an error.
    EXPECT_EQ(Run("return table.concat(log, ',') .. ' ' .. vault:GetCount() .. ' ' .. tostring(vault:GetItem(4))"), "3 true 3 nil");
    // The shared storage has a source of its own.
    EXPECT_EQ(Run("return G.LocalPlayer.GetInstance():GetSharedStorage():GetCount()"), "0");
    // The sources go first at exit: the storages forget them and keep their items.
    UnregisterBankStorageSources();
    // The count comes from the storage's own list and stays 3, while the capacity is asked of the
    // source and falls to 0 once that is gone.
    EXPECT_EQ(Run("return vault:GetCount() .. ' ' .. vault:GetCapacity()"), "3 0");
}

TEST_F(BankStorageTest, aVaultClosesOnlyWhenTheObjectItWasOpenedThroughLeavesRange)
{
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    game.container = vaultBox;
    vault->OnSessionNotice();
    NewState();
    EXPECT_EQ(Run("vault = G.LocalPlayer.GetInstance():GetVault() n = 0 "
                  "vault.IsAvailableChanged = function() n = n + 1 end return tostring(vault:IsAvailable())"),
              "false");
    // The first id is the object the vault is opened through, and the source keeps it as its
    // owner; the second belongs to something else and must never close the vault.
    constexpr InstanceID kVaultKeeper = 0x0300000000000501, kOtherPanelsTarget = 0x0300000000000502;
    // The shared storage opened: not this storage.
    ECM_Game25::SendNotice_100003C5(kVaultKeeper, AsStorageNoticeObject(vaultTarget));
    EXPECT_EQ(Run("return n .. ' ' .. tostring(vault:IsAvailable())"), "0 false");
    // The same container id as before, now with the vault's kind: the kind alone decides that this
    // notice opens the vault.
    const EntityTarget opened{BankStorageSource::kVaultKind, vaultBox.id};
    ECM_Game25::SendNotice_100003C5(kVaultKeeper, AsStorageNoticeObject(opened));
    EXPECT_EQ(Run("return n .. ' ' .. tostring(vault:IsAvailable())"), "1 true");
    EXPECT_EQ(vault->GetOwner(), kVaultKeeper);
    // Another panel's target leaving range leaves the vault open.
    ECM_Game15::SendNotice_100001A0(kOtherPanelsTarget);
    EXPECT_EQ(Run("return n .. ' ' .. tostring(vault:IsAvailable())"), "1 true");
    ECM_Game15::SendNotice_100001A0(kVaultKeeper);
    EXPECT_EQ(Run("return n .. ' ' .. tostring(vault:IsAvailable())"), "2 false");
    // Closed already: the notice again changes nothing.
    ECM_Game15::SendNotice_100001A0(kVaultKeeper);
    // The owner was cleared by the first closing, so the repeated notice raises no second
    // IsAvailableChanged.
    EXPECT_EQ(Run("return n"), "2");
}

TEST_F(BankStorageTest, removalsAndCapacityChangesKeepTheBanksListInLineWithItsSource)
{
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    game.container = vaultBox;
    vault->OnSessionNotice();
    vault->OnContentsReset(vaultBox, {Record(0x0D30), Record(0x0D31), Record(0x0D32)}, 10);
    vault->SetOwner(0x0300000000000501, vaultBox);
    NewState();
    // The helper appends the index when the event carries one, so the item events log as "removed
    // 3" and the count and capacity events as the bare name.
    EXPECT_EQ(Run("vault = G.LocalPlayer.GetInstance():GetVault() log = {} "
                  "local function note(name) return function(s, a) log[#log + 1] = name .. (a and a.Index and (' ' .. a.Index) or '') end end "
                  "vault.ItemRemoved = note('removed') vault.ItemAdded = note('added') "
                  "vault.CountChanged = note('count') vault.CapacityChanged = note('capacity') return vault:GetCount()"),
              "3");
    // An item the storage does not hold, or another container's notice: nothing.
    ECM_Game25::SendNotice_100003BD(AsStorageNoticeObject(vaultTarget), 10, 0, 0x0D99);
    ECM_Game25::SendNotice_100003BD(AsStorageNoticeObject(otherTarget), 10, 0, 0x0D31);
    // The lookup answers -1 for an id that is not held, so 0 stays a valid position.
    EXPECT_EQ(vault->FindEntry(0x0D99), -1);
    EXPECT_EQ(Run("return table.concat(log, ', ')"), "");
    // The last item leaves with its own position, then the count.
    ECM_Game25::SendNotice_100003BD(AsStorageNoticeObject(vaultTarget), 10, 0, 0x0D32);
    // Item 0x0D32 sits at source index 2, hence "removed 3". The event gives the position the item
    // had before it left, and the count is told after it, when GetCount already says 2.
    EXPECT_EQ(Run("local t = table.concat(log, ', ') log = {} return t .. ' / ' .. vault:GetCount()"), "removed 3, count / 2");
    // A capacity change lines the list up with records the source gained meanwhile.
    vault->OnItemAdded(otherBox, 12, Record(0x0D33)); // another container: ignored
    // Neither the record nor the capacity of 12 is taken over, since the container is checked
    // before anything else is used.
    EXPECT_EQ(Run("return #log"), "0");
    ECM_Game25::SendNotice_100003B9(AsStorageNoticeObject(vaultTarget), 20);
    EXPECT_EQ(Run("local t = table.concat(log, ', ') log = {} return t .. ' / ' .. vault:GetCapacity()"), "capacity / 20");
    ECM_Game25::SendNotice_100003B9(AsStorageNoticeObject(vaultTarget), 20); // unchanged
    EXPECT_EQ(Run("return #log"), "0");
}

TEST_F(BankStorageTest, elevenChestsTheirNamesFromTheResetAndARenameThatIsOnlyCaseIsNoChange)
{
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    game.container = vaultBox;
    vault->OnSessionNotice();
    NewState();
    // Eleven chests are there before any contents arrive, numbered 0 to 10; their count does not
    // depend on the storage being open, unlike the item count.
    EXPECT_EQ(Run("vault = G.LocalPlayer.GetInstance():GetVault() n = 0 vault.ChestNameChanged = function() n = n + 1 end\n"
                  "return vault:GetChestCount() .. ' ' .. vault:GetCount() .. ' ' .. tostring(vault:GetItem(1))"),
              "11 0 nil");
    // The reset's last word carries the names, keyed by chest (a key past the last chest is dropped).
    EnumNameOverrides names;
    names.SetName(0, RefWString(u"Weapons"));
    names.SetName(10, RefWString(u"Spare"));
    // Key 11 is the first one past the last chest. Three names go in but ChestNameChanged is
    // raised twice, once for each name that is kept.
    names.SetName(11, RefWString(u"Nowhere"));
    const List<ItemSlotRecord> contents = SlotRecords({0x0D40});
    ECM_Game25::SendNotice_100003C6(AsStorageNoticeObject(vaultTarget), AsStorageNoticeContents(contents), 0, 5,
                                    AsStorageNoticeObject(names));
    EXPECT_EQ(Run("return n .. ' ' .. vault:GetChestName(0) .. ' ' .. vault:GetChestName(10)"), "2 Weapons Spare");
    // Not open: the items listed do not show.
    EXPECT_EQ(Run("return vault:GetCount() .. ' ' .. tostring(vault:GetItem(1))"), "0 nil");
    StringInfo rename;
    rename.SetLiteral(RefWString(u"WEAPONS"), false);
    // Differs from "Weapons" in case alone, so the old spelling stays and the counter remains at
    // 2.
    ECM_Game24::SendNotice_1000044D(AsStorageNoticeObject(vaultTarget), 0, reinterpret_cast<NoticeObject*>(&rename));
    ECM_Game24::SendNotice_1000044D(AsStorageNoticeObject(otherTarget), 1, reinterpret_cast<NoticeObject*>(&rename));
    // The trailing space is part of the check: chest 1 still has the empty name, because the
    // rename sent for it named the other container.
    EXPECT_EQ(Run("return n .. ' ' .. vault:GetChestName(0) .. ' ' .. vault:GetChestName(1)"), "2 Weapons ");
    rename.SetLiteral(RefWString(u"Armour"), false);
    ECM_Game24::SendNotice_1000044D(AsStorageNoticeObject(vaultTarget), 1, reinterpret_cast<NoticeObject*>(&rename));
    EXPECT_EQ(Run("return n .. ' ' .. vault:GetChestName(1)"), "3 Armour");
    // The values just outside 0 to 10. Both raise the script error, whose text Run returns,
    // instead of giving an empty name.
    for (const char* chest : {"11", "-1"})
        EXPECT_NE(Run(std::string("return vault:GetChestName(") + chest + ")").find(BankNative::kInvalidChestMessage),
                  std::string::npos)
            << chest;
}

TEST_F(BankStorageTest, anItemUpdateOfTheLocalPlayerMovesItsItemBetweenChestsAndAnUnknownItemTellsNobody)
{
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    game.container = vaultBox;
    vault->OnSessionNotice();
    vault->OnContentsReset(vaultBox, {Record(0x0D50), Record(0x0D51)}, 10);
    vault->SetOwner(0x0300000000000501, vaultBox);
    NewState();
    // The script holds on to the item object at position 2, which is 0x0D51, so the later
    // comparison can show that an update changes that same object and does not replace it.
    EXPECT_EQ(Run("vault = G.LocalPlayer.GetInstance():GetVault() log = {} item = vault:GetItem(2)\n"
                  "vault.ItemMoved = function(s, a) log[#log + 1] = 'moved ' .. a.OldIndex .. '>' .. a.NewIndex .. ' ' ..\n"
                  "  tostring(a.Item == item) end\n"
                  "item.QuantityChanged = function() log[#log + 1] = 'quantity' end\n"
                  "item.ChestChanged = function() log[#log + 1] = 'chest' end\n"
                  "return item:GetQuantity() .. ' ' .. item:GetChest()"),
              "0 0");
    EntityTarget target(2, vaultBox.id);
    EntityTarget elsewhere(2, otherBox.id);
    ECM_Game25::SendNoticeToSource_100003BE(NoticeEntityOf(player), &elsewhere, 10, 0, 0x0D51, 5, 3);
    // An unknown item gives -1, and no listener hears of it, as the empty log below confirms.
    EXPECT_EQ(vault->UpdateItem(vaultBox, 10, 0x0D99, 1, 1), -1);
    EXPECT_EQ(Run("return #log"), "0");
    // The last two words are the new quantity, 5, and the new chest, 3; the capacity of 10 is
    // unchanged and raises nothing.
    ECM_Game25::SendNoticeToSource_100003BE(NoticeEntityOf(player), &target, 10, 0, 0x0D51, 5, 3);
    // The quantity and chest events of the item come before the storage's ItemMoved. OldIndex and
    // NewIndex are chests here, 0 to 3, not positions in the list.
    EXPECT_EQ(Run("return table.concat(log, ', ') .. ' / ' .. item:GetQuantity() .. ' ' .. item:GetChest()"),
              "quantity, chest, moved 0>3 true / 5 3");
    // The quantity alone: no move.
    EXPECT_EQ(Run("log = {}"), "");
    ECM_Game25::SendNoticeToSource_100003BE(NoticeEntityOf(player), &target, 10, 0, 0x0D51, 6, 3);
    EXPECT_EQ(Run("return table.concat(log, ', ')"), "quantity");
}

TEST_F(BankStorageTest, aResetRefreshesTheListAndOnlyAnAdditionAtItsEndIsTaken)
{
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    game.container = vaultBox;
    vault->OnSessionNotice();
    vault->SetOwner(0x0300000000000501, vaultBox);
    NewState();
    EXPECT_EQ(Run("vault = G.LocalPlayer.GetInstance():GetVault() log = {}\n"
                  "for _, e in ipairs({'ItemsRefreshed', 'CountChanged', 'ItemAdded'}) do\n"
                  "  vault[e] = function() log[#log + 1] = e end end"),
              "");
    // The vault is already open and listening, so the whole replacement arrives as one refresh and
    // a count change, without an ItemAdded for the record.
    vault->OnContentsReset(vaultBox, {Record(0x0D60)}, 10);
    EXPECT_EQ(Run("local t = table.concat(log, ', ') log = {} return t .. ' / ' .. vault:GetCount()"),
              "ItemsRefreshed, CountChanged / 1");
    // A listener told of a position other than the list's end takes nothing.
    BankNative* bank = LocalPlayerNative::GetInstance(current)->GetVault();
    ASSERT_NE(bank, nullptr);
    // The list holds one element, so the only index it accepts is 1. Taking 5 would leave a gap
    // between the list and the source's records.
    bank->OnStorageItemAdded(5);
    vault->OnItemAdded(vaultBox, 10, Record(0x0D61));
    EXPECT_EQ(Run("local t = table.concat(log, ', ') log = {} return t .. ' / ' .. vault:GetCount()"),
              "ItemAdded, CountChanged / 2");
}

TEST_F(BankStorageTest, withoutItemsAllowedTheListHoldsEmptyElements)
{
    // Set before the vault is created, as its items are made from the source's records when the
    // script first asks for it.
    features.Disallow(kItemFeature);
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    game.container = vaultBox;
    vault->OnSessionNotice();
    vault->OnContentsReset(vaultBox, {Record(0x0D70), Record(0x0D71)}, 10);
    vault->SetOwner(0x0300000000000501, vaultBox);
    NewState();
    // The elements are nil but still counted, so the positions keep matching those of the source's
    // records.
    EXPECT_EQ(Run("local v = G.LocalPlayer.GetInstance():GetVault()\n"
                  "return v:GetCount() .. ' ' .. tostring(v:GetItem(1)) .. ' ' .. tostring(v:GetItem(2))"),
              "2 nil nil");
}

TEST_F(BankStorageTest, aBankItemKeepsTheNameItsItemIsBoundToAndAnItemWithoutOneHasTheEmptyName)
{
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    game.container = vaultBox;
    vault->OnSessionNotice();
    // The name is in the table before the bank items are made; the second item has no entry, so
    // its owner reads as an empty string and not as nil.
    vault->GetOwnerNames().Insert(0x0D60, RefString("Aldwyn"));
    vault->OnContentsReset(vaultBox, {Record(0x0D60), Record(0x0D61)}, 10);
    vault->SetOwner(0x0300000000000501, vaultBox);
    NewState();
    EXPECT_EQ(Run("vault = G.LocalPlayer.GetInstance():GetVault()\n"
                  "return vault:GetItem(1):GetBoundOwner() .. '|' .. vault:GetItem(2):GetBoundOwner()"),
              "Aldwyn|");
    EXPECT_EQ(vault->GetItemOwnerName(kInvalidEntityInstanceID), RefWString());
    // The next session refills the names from the account's characters (none here).
    vault->OnSessionNotice();
    // The entry put in by hand is gone, which shows that a session notice rebuilds the table
    // instead of adding to it.
    EXPECT_EQ(vault->GetItemOwnerName(0x0D60), RefWString());
}

TEST_F(BankStorageTest, storageNoticesAreReadAsTheGameScriptsRaiseThem)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kStorageItemDefinition, PropertyType::UInt32));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(item_properties::kBankQuantity, PropertyType::Int));
    game.container = vaultBox;
    BankStorageSource source;
    source.OnSessionNotice();
    // The item records become the source's own: the item, its definition and its properties.
    List<ItemSlotRecord> contents;
    contents.PushBack(SlotRecord(0x0D80, 0x70001234));
    ItemSlotRecord second = SlotRecord(0x0D81);
    PropertyValue quantity(item_properties::kBankQuantity);
    quantity.SetInt(7);
    second.properties.Set(quantity);
    contents.PushBack(second);
    // The list is followed by the item count, 2, and the capacity, 12; the last word, null here,
    // would carry the chest names.
    ECM_Game25::SendNotice_100003C6(AsStorageNoticeObject(vaultTarget), AsStorageNoticeContents(contents), 2, 12, nullptr);
    ASSERT_EQ(source.GetRecords().size(), 2u);
    EXPECT_EQ(source.GetRecords()[0].id, 0x0D80u);
    EXPECT_EQ(source.GetRecords()[0].definition, 0x70001234u);
    // The second record was built without the definition property, so the source reports the
    // invalid id instead of 0.
    EXPECT_EQ(source.GetRecords()[1].definition, InvalidDID);
    PropertyValue read;
    std::int32_t number = 0;
    ASSERT_TRUE(source.GetRecords()[1].properties.Get(item_properties::kBankQuantity, read));
    EXPECT_TRUE(read.GetInt(number));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(source.GetCapacity(), 12u);
    // A container named by another id, or none, and missing parts change nothing.
    ECM_Game25::SendNotice_100003C6(AsStorageNoticeObject(otherTarget), AsStorageNoticeContents(SlotRecords({1})), 0, 3, nullptr);
    ECM_Game25::SendNotice_100003C6(nullptr, AsStorageNoticeContents(SlotRecords({1})), 0, 3, nullptr);
    // The container matches but there is no item record, so nothing is added.
    ECM_Game25::SendNotice_100003BC(AsStorageNoticeObject(vaultTarget), 0, 12, nullptr);
    EXPECT_EQ(source.GetRecords().size(), 2u);
    EXPECT_EQ(source.GetCapacity(), 12u);
    // A reset without a list empties the storage.
    ECM_Game25::SendNotice_100003C6(AsStorageNoticeObject(vaultTarget), nullptr, 0, 12, nullptr);
    EXPECT_TRUE(source.GetRecords().empty());
}

// The game layer need not answer for the containers: the storage the player opens names its kind
// and its container, which becomes the watched one of that kind's source, so its contents reach
// the shared storage's script object; the vault, of the other kind, stays closed and empty.
TEST_F(BankStorageTest, theStorageThePlayerOpensIsWatchedByTheSourceOfItsKind)
{
    RegisterBankStorageSources();
    BankStorageSource* vault = GetVaultSource();
    BankStorageSource* shared = GetSharedStorageSource();
    ASSERT_NE(vault, nullptr);
    ASSERT_NE(shared, nullptr);
    // No container from the game layer.
    vault->OnSessionNotice();
    shared->OnSessionNotice();
    const EntityTarget sharedStorage{BankStorageSource::kSharedStorageKind, 0x0D00000000000007ull};
    ECM_Game25::SendNotice_100003C6(AsStorageNoticeObject(sharedStorage), AsStorageNoticeContents(SlotRecords({1})), 0, 5,
                                    nullptr);
    // Contents of a storage nobody opened wait for its opening.
    EXPECT_TRUE(shared->GetRecords().empty());
    constexpr InstanceID kPlayer = 0x0300000000000601;
    NewState();
    // The handler is set before the storage opens, so it also catches the refresh that the opening
    // itself brings.
    EXPECT_EQ(Run("s = G.LocalPlayer.GetInstance():GetSharedStorage() log = {}\n"
                  "s.ItemsRefreshed = function(sender) log[#log + 1] = sender:GetCount() .. ' of ' .. sender:GetCapacity() end"),
              "");
    // The source takes its container from this notice, since the session notices gave it none.
    ECM_Game25::SendNotice_100003C5(kPlayer, AsStorageNoticeObject(sharedStorage));
    EXPECT_EQ(shared->GetContainer().id, sharedStorage.GetId());
    EXPECT_TRUE(shared->IsAvailable());
    EXPECT_FALSE(vault->IsAvailable());
    ECM_Game25::SendNotice_100003C6(AsStorageNoticeObject(sharedStorage), AsStorageNoticeContents(SlotRecords({0x0D90, 0x0D91})),
                                    2, 10, nullptr);
    EXPECT_EQ(shared->GetRecords().size(), 2u);
    EXPECT_EQ(shared->GetCapacity(), 10u);
    EXPECT_TRUE(vault->GetRecords().empty());
    // The first entry, "1 of 5", is the contents sent before the opening, held back and applied
    // when the storage opened. The second comes from the reset sent after it.
    EXPECT_EQ(Run("return table.concat(log, ', ') .. ' / ' .. s:GetCount() .. ' ' .. s:GetCapacity() .. ' ' .. tostring(s:IsAvailable())"),
              "1 of 5, 2 of 10 / 2 10 true");
}
