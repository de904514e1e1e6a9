// A target menu world for the tests: entities as property maps, texts by token, and a record of
// every script call, notice and element change the menu makes.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/targeting/menu/TargetActionEntry.h"
#include "game/client/ui/targeting/menu/TargetMenuServices.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace targetmenu_test {

// MenuWorld puts only the first two ids into the entity map, so kOther is not live until a test
// calls Put for it.
inline constexpr InstanceID kPlayer = 0x5000000000000001ull, kTarget = 0x7000000000000002ull,
                            kOther = 0x7000000000000003ull;
// Properties the tests put on entities.
inline constexpr PropertyID kHas = 0x20000001, kFlag = 0x20000002, kText = 0x20000003, kScriptKey = 0x20000004,
                            kRowValue = 0x20000005, kItemValue = 0x20000007;

// Queries are answered from public fields that a test fills beforehand, and effects are written
// back to public fields that it reads afterwards. Nothing here runs on its own: time stands still
// and a requested update is only counted.
class FakeMenuServices final : public TargetMenuServices {
public:
    // An id is live when it has a key here, even if its property map is empty.
    std::map<InstanceID, std::map<PropertyID, PropertyValue>> entities;
    // Stays unbound until SetDefinitions is called, and Definitions returns false for as long as
    // it is.
    PropertyValue definitions;
    bool hasMenu = true;
    InstanceID player = kPlayer;
    // A test moves the time by writing to now, since no method here advances it.
    double now = 100.0, coolDown = 0.0;
    std::vector<std::string> calls;
    std::vector<TargetActionRow> shownRows;
    std::u16string title;
    bool shown = false;
    int updates = 0;
    std::vector<PropertyCollection> actions;
    // List scripts by function id; item answers by (function, item).
    std::map<std::uint32_t, std::vector<std::uint32_t>> idLists;
    std::vector<std::uint32_t> firstX, firstY;
    std::vector<std::int32_t> levels;
    std::uint32_t recordListId = 0;
    std::vector<TargetListRecord> records;
    // Keyed by function first and item second. A pair that was never set reads as 0, which
    // ScriptTest reports as false.
    std::map<std::pair<std::uint32_t, std::uint64_t>, std::int32_t> itemInts;
    std::map<std::uint32_t, std::uint32_t> dbTokens; // item -> token of its name
    // Holds the exceptions: an element counts as a list unless its id is in here.
    std::vector<std::uint32_t> notLists;
    // Zero stands for no message, so ScriptBlockingMessage returns false until a test sets another
    // value.
    std::int32_t blockingMessage = 0;
    std::vector<PropertyCollection> uses;

    InstanceID LocalPlayer() override { return player; }
    bool IsLive(InstanceID id) override { return entities.contains(id); }
    // IsLive has to be asked first. Indexing entities with an unknown id would insert it, and the
    // mere question would make that entity live.
    bool Has(InstanceID id, PropertyID p) override { return IsLive(id) && entities[id].contains(p); }
    bool Inq(InstanceID id, PropertyID p, PropertyValue& out) override
    {
        // On failure out keeps what the caller had in it, and the indexing below cannot create an
        // empty property because Has has already found both keys.
        if (!Has(id, p)) return false;
        out = entities[id][p];
        return true;
    }
    bool Resolve(const StringInfo& text, std::u16string& out) override
    {
        if (text.GetToken() == 0) return false;
        // Only the last decimal digit of the token survives: token 7 gives T7 and token 25 gives
        // T5. Tokens that must be told apart in a test need different last digits.
        out = u"T" + std::u16string(1, static_cast<char16_t>(u'0' + text.GetToken() % 10));
        return true;
    }
    double GameTime() override { return now; }
    void ScriptNoActions(InstanceID p, InstanceID t) override
    {
        // The question mark records a call with the wrong player or a zero target under another
        // text, so a Count of noActions leaves it out and the test fails.
        calls.push_back(p == player && t != 0 ? "noActions" : "noActions?");
    }
    void ScriptRunAction(InstanceID, const PropertyCollection& arguments) override
    {
        calls.push_back("runAction");
        // The arguments go into a list of their own, in step with the runAction texts, so the nth
        // run has its arguments at index n of actions.
        actions.push_back(arguments);
    }
    void ScriptMenuClosed(InstanceID) override { calls.push_back("closed"); }
    void ScriptInteractionStarted(InstanceID) override { calls.push_back("started"); }
    // The slot comes back as the kind, which lets a test see which slot was asked for: slot 2
    // passed on to SendInteraction is recorded as "interaction 2 other".
    InteractionTarget ScriptInteractionTarget(std::int32_t slot) override { return {static_cast<std::uint32_t>(slot), kOther}; }
    double ScriptCoolDown() override { return coolDown; }
    void ScriptMessage(std::int32_t message) override { calls.push_back("message " + std::to_string(message)); }
    void RunEntityScript(InstanceID, std::uint32_t key) override { calls.push_back("script " + std::to_string(key)); }
    void SendInteraction(InstanceID, const InteractionTarget& t) override
    {
        calls.push_back("interaction " + std::to_string(t.kind) + (t.id == kOther ? " other" : " ?"));
    }
    void WatchRange(TargetActionMenu&, InstanceID) override { calls.push_back("watch"); }
    void CancelRangeWatch(TargetActionMenu&) override { calls.push_back("unwatch"); }
    // Counts the request without calling the menu back, so a test has to drive the update itself.
    // CancelUpdate does not lower the count.
    void RequestUpdate(TargetActionMenu&) override { ++updates; }
    void CancelUpdate(TargetActionMenu&) override {}
    bool HasMenu() override { return hasMenu; }
    bool Definitions(PropertyValue& out) override
    {
        // The value is copied even when it is unbound; the return value alone says whether there
        // are definitions.
        out = definitions;
        return definitions.IsBound();
    }
    void ClearRows() override { shownRows.clear(); }
    // Replaces the rows instead of appending, so shownRows holds the batch of the latest call.
    void AddRows(const std::vector<TargetActionRow>& rows) override { shownRows = rows; }
    void ShowMenu(const std::u16string& t) override
    {
        shown = true;
        // An empty title leaves the last one in place, and HideMenu does not clear it either, so
        // title can outlive the menu it was shown with.
        if (!t.empty()) title = t;
    }
    void HideMenu() override { shown = false; }
    bool ScriptIdList(std::uint32_t f, InstanceID, std::vector<std::uint32_t>& out) override
    {
        // A missing function and an empty list are different answers: without a key the call
        // fails, while a key with an empty vector succeeds and yields no ids.
        if (!idLists.contains(f)) return false;
        out = idLists[f];
        return true;
    }
    bool ScriptIdLists(InstanceID, std::vector<std::uint32_t>& x, std::vector<std::uint32_t>& y) override
    {
        x = firstX;
        y = firstY;
        // Succeeds even when both lists are empty, so a test expresses "nothing" through the
        // contents and not through a failure.
        return true;
    }
    bool ScriptIntList(InstanceID, std::vector<std::int32_t>& out) override
    {
        out = levels;
        return true;
    }
    bool ScriptRecords(std::uint32_t, InstanceID, std::uint32_t& listId, std::vector<TargetListRecord>& out) override
    {
        // The function id is ignored: whichever function is asked, the same list id and records
        // come back.
        listId = recordListId;
        out = records;
        return true;
    }
    // Any value except 0 passes, negative ones included. The key holds a 64-bit id, so the 32-bit
    // item of ScriptItemInt widens to the same key and both methods read the same entry.
    bool ScriptTest(std::uint32_t f, std::uint64_t id) override { return itemInts[{f, id}] != 0; }
    std::int32_t ScriptItemInt(std::uint32_t f, std::uint32_t id) override { return itemInts[{f, id}]; }
    bool ScriptBlockingMessage(InstanceID, std::uint32_t, std::int32_t& message) override
    {
        message = blockingMessage;
        return blockingMessage != 0;
    }
    bool DatabaseText(std::uint32_t item, PropertyID, StringInfo& out) override
    {
        // Checked before indexing, because the index operator would add the item with token 0 and
        // later calls would then succeed.
        if (!dbTokens.contains(item)) return false;
        out = StringInfo(dbTokens[item]);
        return true;
    }
    bool Format(std::uint32_t, std::uint32_t token, std::uint32_t, const std::u16string& value, std::u16string& out) override
    {
        // Puts the last digit of the token and the value into one text: token 12 with value 5
        // gives F2(5). The other two numbers do not show in the result.
        out = u"F" + std::u16string(1, static_cast<char16_t>(u'0' + token % 10)) + u"(" + value + u")";
        return true;
    }
    void SendUseItem(const PropertyCollection& use) override { uses.push_back(use); }
    bool IsListElement(std::uint32_t element) override
    {
        return std::find(notLists.begin(), notLists.end(), element) == notLists.end();
    }
    // Goes through Resolve, so titles follow the same rule as other texts and a name with token 0
    // has no title.
    bool TitleFor(const StringInfo& name, std::u16string& out) override { return Resolve(name, out); }

    std::size_t Count(const std::string& call) const
    {
        std::size_t n = 0;
        // Adds 1 for each exact match of the whole text. Counting "message" does not find "message
        // 5".
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// Registers the definition members' property types and installs the fake.
class MenuWorld {
public:
    // The members are built before this body runs, so the test property world already exists when
    // the table is fetched. The definitions are added before any entity or test value uses them.
    MenuWorld()
    {
        MasterProperty* table = MasterProperty::Get();
        const struct {
            PropertyID id;
            PropertyType type;
        } entries[] = {
            {TargetActionEntry::kDefinition, PropertyType::Struct},
            {TargetActionEntry::kType, PropertyType::Enum},
            {TargetActionEntry::kLabel, PropertyType::StringInfo},
            {TargetActionEntry::kTextProperty, PropertyType::Enum},
            {TargetActionEntry::kPresenceProperty, PropertyType::Enum},
            {TargetActionEntry::kFlagProperty, PropertyType::Enum},
            {TargetActionEntry::kScriptProperty, PropertyType::Enum},
            {TargetActionEntry::kRunAfterScript, PropertyType::Bool},
            {TargetActionEntry::kRowProperty, PropertyType::Enum},
            {TargetActionEntry::kRowElement, PropertyType::Enum},
            {TargetActionEntry::kRowType, PropertyType::Enum},
            {TargetActionEntry::kArgumentTarget, PropertyType::InstanceID},
            {TargetActionEntry::kAfterScript, PropertyType::Enum},
            {0x10003B75, PropertyType::Array},
            {0x354, PropertyType::StringInfo},
            {0x10000450, PropertyType::StringInfo},
            {0x10000271, PropertyType::Enum},
            {0x10000B39, PropertyType::Int},
            {0x10005D90, PropertyType::InstanceID},
            {0x100057A9, PropertyType::InstanceID},
            {0x10001ACB, PropertyType::TimeStamp},
            {0x100038A6, PropertyType::InstanceID},
            {kHas, PropertyType::Int},
            {kFlag, PropertyType::Bool},
            {kText, PropertyType::StringInfo},
            {kScriptKey, PropertyType::Enum},
            {kRowValue, PropertyType::Int},
            {0x20000006, PropertyType::Int},
            {kItemValue, PropertyType::UInt32},
            {0x10003B7D, PropertyType::Array},
            {0x10003B7E, PropertyType::Enum},
            {0x10000B37, PropertyType::Int},
            {0x10005E35, PropertyType::UInt32},
            {0x10005E36, PropertyType::InstanceID},
            {0x10005E57, PropertyType::InstanceID},
        };
        for (const auto& e : entries) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
        // The services hold the address of a member, so this object must stay where it is while it
        // is installed. That is why copying is deleted.
        SetTargetMenuServices(&fake);
        // Indexing alone creates the entry, which makes the player and the target live with no
        // properties.
        fake.entities[kPlayer];
        fake.entities[kTarget];
    }
    // Runs before the members are destroyed, so the installed pointer is cleared while the fake
    // still exists.
    ~MenuWorld() { SetTargetMenuServices(nullptr); }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    static PropertyValue Enum(PropertyID id, std::uint32_t v)
    {
        PropertyValue value(id);
        value.SetEnum(v);
        return value;
    }
    static PropertyValue Int(PropertyID id, std::int32_t v)
    {
        PropertyValue value(id);
        value.SetInt(v);
        return value;
    }
    static PropertyValue Bool(PropertyID id, bool v)
    {
        PropertyValue value(id);
        value.SetBool(v);
        return value;
    }
    static PropertyValue Text(PropertyID id, std::uint32_t token)
    {
        PropertyValue value(id);
        value.SetStringInfo(StringInfo(token));
        return value;
    }
    static PropertyValue Instance(PropertyID id, InstanceID v)
    {
        PropertyValue value(id);
        value.SetInstanceID(v);
        return value;
    }
    // A definition of the type with the members.
    static PropertyValue Definition(std::int32_t type, std::initializer_list<PropertyValue> members_,
                                    PropertyID own = TargetActionEntry::kDefinition)
    {
        PropertyValue definition(own);
        PropertyPayload* members = definition.MakePayloadUnique();
        if (members == nullptr) return definition; // not a nested collection: left as it is
        members->SetMember(TargetActionEntry::kType, Enum(TargetActionEntry::kType, static_cast<std::uint32_t>(type)));
        // Each value is filed under its own property id, so the caller lists plain values and does
        // not name the property again.
        for (const PropertyValue& m : members_) members->SetMember(m.GetPropertyID(), m);
        return definition;
    }
    void SetDefinitions(std::initializer_list<PropertyValue> definitions)
    {
        // Starts a fresh array on each call, so definitions from an earlier call are dropped, and
        // keeps the order in which they are passed.
        PropertyValue list(0x10003B75);
        for (const PropertyValue& d : definitions) list.Append(d);
        fake.definitions = list;
    }
    // Also makes the id live if it was not: after putting kHas on kOther, both IsLive and Has
    // answer true for it. A second value for the same property replaces the first.
    void Put(InstanceID id, const PropertyValue& value) { fake.entities[id][value.GetPropertyID()] = value; }

    // Declared before fake so that it is destroyed after it; the property values stored in the
    // fake go away while the property world still stands.
    proptest::PropertyTestWorld world;
    FakeMenuServices fake;
};

} // namespace targetmenu_test
