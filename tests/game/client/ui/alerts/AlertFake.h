// The alert services the tests see: a player, a clock, dialogs, elements made from a table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/alerts/AlertButton.h"
#include "game/client/ui/alerts/AlertServices.h"
#include "game/client/ui/alerts/AlertTray.h"

namespace alerts_test {

constexpr InstanceID kPlayer = 0x5000000000000001ull;
constexpr PropertyID kSerial = 0x20000001; // the fake's mark of which element a button is
// The token of the text AlertIdText gives for whatever id it is asked; a label holding it took its
// text from there.
constexpr std::uint32_t kEnumTextToken = 0x77;

// One notice as it was sent. The defaulted comparison covers the number and the words in order, so
// a whole list can be compared at once.
struct Fired {
    std::uint32_t notice;
    std::vector<std::uint64_t> words;
    bool operator==(const Fired&) const = default;
};

// Stands in for the client behind the alert code. Questions are answered from public fields that a
// test sets beforehand, and actions are appended to public lists or counters that it reads
// afterwards. Nothing is cleared between calls, so the records are totals over the whole test.
class FakeAlertServices : public AlertServices {
public:
    InstanceID player = kPlayer;
    bool socialActive = false;
    bool mayShow = true;
    std::vector<std::int32_t> countedIds;
    std::map<std::uint32_t, PropertyCollection> elements; // button element -> its properties
    std::vector<std::int32_t> dismissed;
    std::vector<std::uint32_t> scripts;
    std::vector<Fired> fired;
    // Filled by FireNoticeWithCollection alone, so its indexes match those of fired only while no
    // plain notice has been sent.
    std::vector<PropertyCollection> firedCollections;
    // The maps keyed by button use the address as a mere key; entries stay after the button is
    // destroyed.
    std::map<const AlertButton*, std::uint32_t> labels; // the label's token
    std::map<const AlertButton*, std::uint32_t> states;
    std::vector<const AlertButton*> flashed;
    int made = 0;
    int destroyed = 0;

    InstanceID LocalPlayer() override { return player; }
    void ScriptDismiss(InstanceID, std::int32_t id) override { dismissed.push_back(id); }
    bool ScriptCounted(std::int32_t id) override
    {
        return std::find(countedIds.begin(), countedIds.end(), id) != countedIds.end();
    }
    bool ScriptMayShow(std::int32_t, InstanceID) override { return mayShow; }
    std::map<std::uint32_t, bool> answers; // script function -> its answer (false when absent)
    bool Script(std::uint32_t fn, std::initializer_list<std::uint64_t>) override
    {
        scripts.push_back(fn);
        // A function without an entry answers false, because the lookup adds a default entry for
        // it.
        return answers[fn];
    }
    void FireNotice(std::uint32_t notice, std::initializer_list<std::uint64_t> words) override
    {
        fired.push_back({notice, words});
    }
    void FireNoticeWithCollection(std::uint32_t notice, std::uint64_t word, const PropertyCollection& c) override
    {
        fired.push_back({notice, {word}});
        firedCollections.push_back(c);
    }
    bool SocialWindowActive() override { return socialActive; }
    std::map<std::uint32_t, bool> windowHidden; // absent: the window does not exist
    // The containment test comes first so that asking adds no entry. False thus covers two
    // situations: a visible window and one that does not exist.
    bool WindowHidden(std::uint32_t window) override { return windowHidden.contains(window) && windowHidden[window]; }
    bool CreateButtonElement(std::uint32_t layout, std::uint32_t element, PropertyCollection& out,
                             UIElement*& shownIn) override
    {
        // Cleared before the checks, so a refused creation never leaves an old element in the out
        // parameter.
        shownIn = nullptr;
        // Refuses other layouts and elements missing from the table; a test can erase an entry to
        // play a failed creation.
        if (layout != 0x1000006F || !elements.contains(element))
            return false;
        shownIn = elementToShow;
        out = elements[element];
        // The mark goes into the caller's copy, not the table. Two buttons made from the same
        // element therefore carry different serials, 1 and then 2.
        out.SetInt(kSerial, ++made);
        return true;
    }
    // The element the next button is made in (null: none).
    UIElement* elementToShow = nullptr;
    void DestroyButtonElement(AlertButton&) override { ++destroyed; }
    StringInfo AlertIdText(std::int32_t) override { return StringInfo(kEnumTextToken); }
    bool SetLabel(AlertButton& button, const StringInfo& text) override
    {
        labels[&button] = text.GetToken();
        return true;
    }
    void SetVisualState(AlertButton& button, std::uint32_t state) override { states[&button] = state; }
    void Flash(AlertButton& button) override { flashed.push_back(&button); }

    // Stands still until a test changes it, so timing is exact and needs no waiting.
    double now = 100.0;
    bool store = true;
    struct Dialog {
        DialogHost host;
        PropertyCollection contents;
    };
    std::vector<Dialog> dialogs;
    std::map<std::uint32_t, std::int32_t> playerEnums;
    std::map<const AlertButton*, std::map<std::uint32_t, std::uint32_t>> descendantTexts; // element -> token
    std::map<const AlertButton*, std::vector<std::pair<std::uint32_t, StringInfo>>> stateTexts;
    std::vector<std::uint32_t> boundActions;
    std::vector<std::uint32_t> posted;
    std::uint32_t actionOfButton = 0;
    PropertyID worldProperty = 0;

    double GameTime() override { return now; }
    bool StoreAvailable() override { return store; }
    std::uint32_t ShowDialog(DialogHost host, const PropertyCollection& contents) override
    {
        dialogs.push_back({host, contents});
        // The id follows from the position in dialogs: the first dialog gets 41, the second 42. It
        // is never 0, and a test can get back to the entry by subtracting 41.
        return static_cast<std::uint32_t>(dialogs.size()) + 40;
    }
    bool ScriptPropertyID(std::uint32_t, std::initializer_list<std::uint64_t>, PropertyID& out) override
    {
        // The id is written even when it is 0, and the return value then says that there is none.
        out = worldProperty;
        return worldProperty != 0;
    }
    bool PlayerEnum(PropertyID id, std::uint32_t& out) override
    {
        // An enum the test did not set returns false and leaves the out parameter alone.
        if (!playerEnums.contains(id))
            return false;
        out = static_cast<std::uint32_t>(playerEnums[id]);
        return true;
    }
    bool SetDescendantText(AlertButton& button, std::uint32_t element, const StringInfo& text) override
    {
        descendantTexts[&button][element] = text.GetToken();
        return true;
    }
    bool DescendantEnum(AlertButton&, std::uint32_t, PropertyID, std::uint32_t& out) override
    {
        // Answers the same value for whichever element and property is asked, and always succeeds.
        out = actionOfButton;
        return true;
    }
    bool StateTexts(AlertButton& button, std::vector<std::pair<std::uint32_t, StringInfo>>& out) override
    {
        // With nothing given the call fails and leaves out as it was; otherwise the texts are
        // handed over and also noted per button.
        if (stateTextsGiven.empty())
            return false;
        out = stateTextsGiven;
        stateTexts[&button] = out;
        return true;
    }
    std::vector<std::pair<std::uint32_t, StringInfo>> stateTextsGiven;
    bool ActionBoundToKind4(std::uint32_t action) override
    {
        return std::find(boundActions.begin(), boundActions.end(), action) != boundActions.end();
    }
    void PostInputEvent(std::uint32_t action, float) override { posted.push_back(action); }
};

// Base fixture of the alert tests: it defines the properties, fills the element table and installs
// the fake for the length of one test.
class AlertTest : public ::testing::Test {
protected:
    AlertTest()
    {
        MasterProperty* table = MasterProperty::Get();
        // The properties the tests use, with their types. A test that needs another one has to
        // have it defined here or define it itself.
        const std::pair<PropertyID, PropertyType> entries[] = {
            {0x10005B00, PropertyType::Bool},   {0x100055B6, PropertyType::UInt32},
            {0x100056B3, PropertyType::Enum},   {0x10005AFC, PropertyType::Enum},
            {0x10005AFE, PropertyType::Enum},   {0x10001C2B, PropertyType::Enum},
            {0x10000338, PropertyType::Int},    {0x100014BF, PropertyType::StringInfo},
            {0x100007CF, PropertyType::UInt32}, {0x10004F37, PropertyType::Bool},
            {0x100056F6, PropertyType::Int},    {0x100039D4, PropertyType::StringInfo},
            {0x10000154, PropertyType::Float},  {0x1000265B, PropertyType::InstanceID},
            {0x1000389C, PropertyType::StringInfo}, {0x100057AA, PropertyType::StringInfo},
            {0x10003893, PropertyType::UInt32}, {0x1000535B, PropertyType::Enum},
            {1375, PropertyType::StringInfo},   {1303, PropertyType::Enum},
            {1138, PropertyType::StringInfo},   {284, PropertyType::Bool},
            {1445, PropertyType::Bool},
            {kSerial, PropertyType::Int},
        };
        for (const auto& [id, type] : entries) table->AddDefinition(proptest::MakeDefinition(id, type));
        for (std::uint32_t element : {0x1000027D, 0x10000278, 0x10000273, 0x10002471, 0x100035F5, 0x20000022, 0x1000027B, 0x100013EC,
                                 0x10001F22, 0x10002346, 0x100024C4, 0x10001B7F, 0x10001B80, 0x10001E4C, 0x100031F9,
                                 0x10003B45, 0x10002E4D, 0x10003288})
            fake.elements[element];
        // Installed last, once the fake's table is filled.
        SetAlertServices(&fake);
    }
    // The destructor body runs before the members are destroyed, so the services pointer is
    // withdrawn while the fake still exists.
    ~AlertTest() override { SetAlertServices(nullptr); }

    // Tells which creation a button came from. Marks start at 1, so 0 means a null button or one
    // without a mark.
    static std::int32_t Serial(const AlertButton* button)
    {
        std::int32_t serial = 0;
        if (button)
            button->Properties().GetInt(kSerial, serial);
        return serial;
    }

    // Declared before the fake and the collection, so it is built first and destroyed last and
    // outlives the properties they hold.
    proptest::PropertyTestWorld world;
    FakeAlertServices fake;
    // Left empty, for calls that take alert parameters when a test has none to give.
    PropertyCollection none;
};

} // namespace alerts_test
