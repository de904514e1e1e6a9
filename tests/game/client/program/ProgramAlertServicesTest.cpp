/*
 * Checks the services through which alert bindings reach scripts, sounds, elements, input actions
 * and notices. A test puts a recorder or a small UI in place, calls the service, and reads the
 * recorder or the element back. Much of what the services touch is process-wide: the property
 * table, the keyed sounds, the effect manager, the key map and the UI text host. A test that
 * replaces one of the last four clears it or puts the old one back before it ends, so the order of
 * setup and teardown matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/program/gameplay/ProgramAlertServices.h"
#include "game/client/ui/alerts/AlertButton.h"
#include "game/client/ui/alerts/AlertButtonElement.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/element/ElementEffectManager.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace program_alert_test {

// The script numbers the alert bindings call reach those game scripts; a number no binding
// calls reaches none.
TEST(ProgramAlertServices, theBindingsScriptNumbersReachTheirGameScripts)
{
    ProgramAlertServices services;
    struct Case {
        std::uint32_t function;
        int kind; // 0 Script, 1 ScriptText, 2 ScriptInt, 3 ScriptFloat, 4 ScriptPropertyID
    };
    const Case cases[] = {{0x09E80054, 0}, {0x09E7002E, 0}, {0x01260001, 0}, {0x01CC001F, 0}, {0x01CC001E, 0},
                          {0x0BD60006, 0}, {0x09E7000C, 0}, {0x09E80001, 0}, {0x0A2B0008, 0}, {0x0A2B0012, 0},
                          {0x0A2B001E, 0}, {0x01940005, 1}, {0x010F0005, 1}, {0x07690003, 1}, {0x01120017, 2},
                          {0x0C2D0023, 2}, {0x01940011, 3}, {0x0BD60011, 4}};
    for (const Case& c : cases) {
        // A new recorder for each case starts its count at zero, so one call means that this case
        // ran its script once. The return values are left aside; the recorder tells which script
        // was reached.
        ScriptCallRecorder recorder;
        StringInfo text;
        std::int32_t number = 0;
        double real = 0.0;
        PropertyID id = 0;
        switch (c.kind) {
        case 0: services.Script(c.function, {155}); break;
        case 1: services.ScriptText(c.function, {7, 2}, text); break;
        case 2: services.ScriptInt(c.function, {0x0200000000000001ull}, number); break;
        case 3: services.ScriptFloat(c.function, {}, real); break;
        default: services.ScriptPropertyID(c.function, {180}, id); break;
        }
        EXPECT_EQ(recorder.calls, 1u) << std::hex << c.function;
        EXPECT_EQ(recorder.calledId, c.function) << std::hex << c.function;
    }
    ScriptCallRecorder recorder;
    StringInfo text;
    std::int32_t number = 0;
    // The unknown number is refused with false, and the untouched count shows that it is turned
    // away before any script runs.
    EXPECT_FALSE(services.Script(0x0A2B0099, {}));
    EXPECT_FALSE(services.ScriptText(0x0A2B0099, {}, text));
    EXPECT_FALSE(services.ScriptInt(0x0A2B0099, {}, number));
    EXPECT_EQ(recorder.calls, 0u);

    // Starts true, so the false afterwards must come from the call. The recorder is told to fail
    // beforehand, and calledId proves that the script was tried rather than skipped.
    bool keep = true;
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(services.ScriptAmountText(12, text, keep));
    EXPECT_FALSE(keep) << "an amount the script cannot say makes the alert say nothing";
    EXPECT_EQ(recorder.calledId, 0x017A0006u);
}

// The new-alert cue starts the alert flash on the button's element and plays the keyed table's
// new-alert sound, once per cue on one entry; without the game UI's effects nothing happens, no
// sound either; the element's going takes its entry with it.
TEST(ProgramAlertServices, theFlashStartsTheAlertEffectAndItsSoundOnlyWhileTheEffectsExist)
{
    gameuitest::GameUIElementWorld ui;
    gameuitest::RecordingSoundSink sounds;
    constexpr DID kSound = 0x0A000078;
    GetKeyedSoundTable().Set(ProgramAlertServices::kNewAlertSoundKey, kSound);
    ProgramAlertServices services;
    // The button holds this element without owning it, which is why the test deletes it itself
    // further down.
    auto* element = new AlertButtonElement(nullptr, uitest::MakeDesc(0x7E02, 14, 0, 0, 40, 40));
    AlertButton button(64, nullptr, PropertyCollection());
    button.SetElement(element);

    // Clears away a manager another test may have left, so the first cue meets no effects at all.
    ElementEffectManager::Destroy();
    services.Flash(button);
    EXPECT_TRUE(sounds.requests.empty()) << "no effects, no sound";

    ElementEffectManager* effects = ElementEffectManager::Create();
    // Two cues on one element give one entry with a start count of 2, yet two sound requests: the
    // entry is shared, the sound is not.
    services.Flash(button);
    services.Flash(button);
    const ElementEffectEntry* entry = effects->FindEntry(element);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(effects->GetEntryCount(), 1u) << "the second cue reuses the entry";
    EXPECT_EQ(entry->GetEffect(), ElementEffectManager::kAlertFlash);
    EXPECT_EQ(entry->GetStartCount(), 2u);
    ASSERT_EQ(sounds.requests.size(), 2u);
    EXPECT_EQ(sounds.requests[0].sound, kSound);

    AlertButton bare(65, nullptr, PropertyCollection());
    services.Flash(bare);
    EXPECT_EQ(effects->GetEntryCount(), 1u) << "a button without its element asks for nothing";

    // The manager's entry and the button both refer to the element at this point, and both must
    // let go of it as it is destroyed. That is why the manager is destroyed after this step and
    // not before.
    delete element;
    EXPECT_EQ(effects->FindEntry(element), nullptr) << "the element's entry outlived it";
    EXPECT_EQ(button.Element(), nullptr);
    ElementEffectManager::Destroy();
    GetKeyedSoundTable().Clear();
}

// kAlertStates is an array of kAlertStateEntry structs, whose members are kAlertState and,
// optionally, kAlertStateText. kAlertAction stands apart: it is an enumeration set on the key
// child.
constexpr PropertyID kAlertAction = 0x10004F73, kAlertStates = 0x100042E5, kAlertState = 0x1000423C,
                     kAlertStateText = 0x100042EA, kAlertStateEntry = 0x7F200001;
constexpr UIElementID kAlertCount = 0x10003652, kAlertKey = 0x10003606, kAlertWindow = 0x7E00;

// Notes the requests of one kind it hears.
struct AlertRequestNotes final : UIElementObserver {
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override { heard.emplace_back(kind, argument); }
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> heard;
};

// Builds one struct for the states array. A null text leaves the text member out altogether, which
// StateTexts later gives back as an empty StringInfo with the state kept.
PropertyValue AlertStateEntry(std::uint32_t state, const char16_t* text)
{
    PropertyValue entry(kAlertStateEntry);
    PropertyValue key(kAlertState);
    key.SetEnum(state);
    entry.MakePayloadUnique()->SetMember(kAlertState, key);
    if (text != nullptr) {
        PropertyValue shown(kAlertStateText);
        StringInfo literal;
        literal.SetLiteral(RefWString(text), false);
        shown.SetStringInfo(literal);
        entry.MakePayloadUnique()->SetMember(kAlertStateText, shown);
    }
    return entry;
}

// The bindings' element questions reach the button's element: a count goes into its text element
// as the text shown (not the tooltip), an enumeration is read from its key child, the state texts
// come from the element's array (an entry without a state is skipped), the visual state is the
// element's; a kind-6 request reaches every element that asked for such requests; a window is
// hidden only when it exists and is not on screen.
TEST(ProgramAlertServices, theButtonsElementQuestionsReachItsElementsAndTheWindows)
{
    gameuitest::GameUIElementWorld ui;
    // The definitions give each id its type and must be in the table before values of these ids
    // are built below; ids already defined by another test are passed over.
    for (const auto& [id, type] : {std::pair{kAlertAction, PropertyType::Enum}, std::pair{kAlertStates, PropertyType::Array},
                                   std::pair{kAlertState, PropertyType::Enum}, std::pair{kAlertStateText, PropertyType::StringInfo},
                                   std::pair{kAlertStateEntry, PropertyType::Struct}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    ProgramAlertServices services;
    ElementDesc desc = uitest::MakeDesc(0x7E01, 14, 0, 0, 100, 40);
    uitest::AddStates(desc, {11});
    UIElement* element = ui.World().Build(desc);
    UIElement_Text* count = ui.Text(kAlertCount, u"", element);
    UIElement* key = ui.Plain(kAlertKey, 0, 20, 10, 10, element);
    key->SetEnumProperty(kAlertAction, 0x1000002A);
    // Three entries go in and two come out: state 3 with its text, and state 0, which counts as a
    // state although it has no text. The last entry has no state member at all and is dropped.
    PropertyValue states(kAlertStates);
    states.Append(AlertStateEntry(3, u"waiting"));
    states.Append(AlertStateEntry(0, nullptr));
    PropertyValue stateless(kAlertStateEntry);
    states.Append(stateless);
    element->SetProperty(states);
    AlertButton button(64, nullptr, PropertyCollection());
    button.SetElement(element);

    StringInfo text;
    text.SetLiteral(RefWString(u"3"), false);
    ASSERT_TRUE(services.SetDescendantText(button, kAlertCount, text));
    EXPECT_EQ(std::u16string(count->GetText().GetView()), u"3");
    EXPECT_TRUE(count->GetTooltipText().IsEmpty());
    // Two ways to fail: kAlertKey exists but is no text element, and 0x7E99 matches no descendant.
    EXPECT_FALSE(services.SetDescendantText(button, kAlertKey, text)) << "no text element";
    EXPECT_FALSE(services.SetDescendantText(button, 0x7E99, text));

    std::uint32_t action = 0;
    ASSERT_TRUE(services.DescendantEnum(button, kAlertKey, kAlertAction, action));
    EXPECT_EQ(action, 0x1000002Au);
    EXPECT_FALSE(services.DescendantEnum(button, kAlertCount, kAlertAction, action));

    std::vector<std::pair<std::uint32_t, StringInfo>> texts;
    ASSERT_TRUE(services.StateTexts(button, texts));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].first, 3u);
    RefWString literal;
    texts[0].second.GetLiteralText(literal, false);
    EXPECT_EQ(std::u16string(literal.GetView()), u"waiting");
    EXPECT_TRUE(texts[1].second.IsEmpty());
    AlertButton bare(64, nullptr, PropertyCollection());
    bare.SetElement(count);
    EXPECT_FALSE(services.StateTexts(bare, texts)) << "an element without the array has no state texts";

    services.SetVisualState(button, 11);
    EXPECT_EQ(element->GetState(), 11u);

    AlertRequestNotes notes;
    ui.World().Manager().AddUpdateRequest(&notes, 6);
    // The argument passes through unchanged beside kind 6. The observer is a local, so it is taken
    // off the manager again before it goes out of scope.
    services.RequestAll(0x1000023F);
    ASSERT_EQ(notes.heard.size(), 1u);
    EXPECT_EQ(notes.heard[0], (std::pair<std::uint32_t, std::uintptr_t>{6, 0x1000023F}));
    ui.World().Manager().RemoveUpdateRequest(&notes, 6);

    UIElement* window = ui.Plain(kAlertWindow, 0, 0, 50, 50);
    EXPECT_FALSE(services.WindowHidden(0x7E98)) << "a window that does not exist is not hidden";
    window->SetVisible(false);
    EXPECT_TRUE(services.WindowHidden(kAlertWindow));
    button.SetElement(nullptr);
    bare.SetElement(nullptr);
}

// The UI host that records the UI actions it is asked to fire.
class FiredActions final : public UITextHost {
public:
    // The initializer reads the current host before the body installs this one; reversed, the
    // object would remember itself and the destructor could not bring the old host back. The
    // previous host has to outlive this object.
    FiredActions() : m_previous(&GetUITextHost()) { SetUITextHost(this); }
    ~FiredActions() override { SetUITextHost(m_previous); }
    bool FireUIAction(std::uint32_t action) override
    {
        fired.push_back(action);
        return true;
    }
    std::vector<std::uint32_t> fired;

private:
    UITextHost* m_previous;
};

// Alert 61's key: the element forgets the pointer, and an action the key map makes a trigger of
// the UI's group runs through the UI as its key press would; any other action is no UI key.
TEST(ProgramAlertServices, anAlertsKeyActionRunsThroughTheUIWhenItIsAUITrigger)
{
    gameuitest::GameUIElementWorld ui;
    ProgramAlertServices services;
    InputCommandTable table;
    constexpr std::uint32_t kTrigger = 0x7A01, kHeld = 0x7A02, kGameAction = 0x7A03, kUnknown = 0x7A04;
    // An action counts when both numbers fit: toggle 2 with category 4. kTrigger has (2, 4) and
    // passes, kHeld with (1, 4) fails on the toggle, kGameAction with (2, 1) fails on the
    // category, and kUnknown is in neither map.
    for (auto [action, toggle, category] :
         {std::tuple{kTrigger, 2u, 4u}, std::tuple{kHeld, 1u, 4u}, std::tuple{kGameAction, 2u, 1u}}) {
        table.toggleTypes.Set(action, toggle);
        table.triples.Set(action, InputCommandTriple{category, action, 1.0f});
    }
    CInputManager& input = CInputManager::Get();
    // The manager is handed the address of a local table, so the previous one is saved here and
    // restored before the table goes away. The later post therefore runs without the test's key
    // map.
    const InputCommandTable* previous = input.GetActionTable();
    input.SetActionTableObject(&table);
    EXPECT_TRUE(services.ActionBoundToKind4(kTrigger));
    EXPECT_FALSE(services.ActionBoundToKind4(kHeld)) << "a held action is no trigger";
    EXPECT_FALSE(services.ActionBoundToKind4(kGameAction)) << "not an action of the UI";
    EXPECT_FALSE(services.ActionBoundToKind4(kUnknown));
    input.SetActionTableObject(previous);

    FiredActions host;
    services.PostInputEvent(kTrigger, 1.0f);
    EXPECT_EQ(host.fired, std::vector<std::uint32_t>{kTrigger});

    UIElement* element = ui.Plain(0x7E02, 0, 0, 100, 40);
    UIElement* key = ui.Plain(kAlertKey, 0, 20, 10, 10, element);
    // Set first so that the cleared flag shows the effect of the call; otherwise the check could
    // pass even if nothing happened.
    key->SetPointerInside(true);
    AlertButton button(61, nullptr, PropertyCollection());
    button.SetElement(element);
    services.SetPointerTracking(button, kAlertKey, false);
    EXPECT_EQ(key->GetFlags2() & UIElement::kF2PointerInside, 0u);
    services.SetPointerTracking(button, 0x7E99, false);
    button.SetElement(nullptr);
}

// The counted alert's action opens the rename window: the notice goes out with an empty name.
TEST(ProgramAlertServices, theCountedAlertsNoticeGoesOutWithAnEmptyName)
{
    // Declared before the hearer, so it is destroyed after it and the hearer unsubscribes while
    // the sources are still there.
    NoticeTestSources sources;
    struct Hearer final : ECM_Game15 {
        Hearer() { Subscribe(kId_100003CC, this); }
        ~Hearer() override { Unsubscribe(kId_100003CC, this); }
        void RecvNotice_100003CC(NoticeObject* name) override
        {
            ++heard;
            const auto* text = static_cast<const RefWString*>(static_cast<void*>(name));
            // A null name leaves this false, so the check below needs a real string that is empty.
            empty = text != nullptr && text->IsEmpty();
        }
        int heard = 0;
        bool empty = false;
    } hearer;
    ProgramAlertServices services;
    // The word list is empty, so the name the hearer gets is supplied by FireNotice itself.
    services.FireNotice(0x100003CC, {});
    EXPECT_EQ(hearer.heard, 1);
    EXPECT_TRUE(hearer.empty);
}

} // namespace program_alert_test
