/*
 * Checks how the slider, stepper, colour and table options turn a configuration record and a
 * player's stored value into a current choice, and how clicks, locking and randomising change it.
 * The usual test first stores what the option will read (an entity value, a count object or a
 * table), then builds the option with its controls, and then calls Initialize, where those inputs
 * are taken up. After that it sends control messages straight to the option and compares the
 * current choice, the value GetValue hands out and the label text. An observer attached between
 * building and Initialize counts change reports, so the tests also fix when an option has to stay
 * silent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CharacterUITestWorld.h"
#include "engine/client/render/compositor/ImageCompositor.h"
#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/random/Random.h"
#include "game/client/ui/character/sheet/appearance/AppearanceColourOption.h"
#include "game/client/ui/character/sheet/appearance/AppearanceSliderOption.h"
#include "game/client/ui/character/sheet/appearance/AppearanceStepperOption.h"
#include "game/client/ui/character/sheet/appearance/AppearanceTableOption.h"

namespace appearance_options_test {

using namespace characteruitest;
using AOE = AppearanceOptionElement;
using Slider = AppearanceSliderOption;
using Stepper = AppearanceStepperOption;
using Colour = AppearanceColourOption;
using Table = AppearanceTableOption;

// kRecord is the struct that wraps an option's configuration. The other three are the edited
// values, one per value type, so a test picks the one whose type suits its option.
constexpr PropertyID kRecord = 0x7C20, kEdited = 0x7C21, kEditedInt = 0x7C22, kEditedColour = 0x7C23;
// kOtherTable is never put into the world, which makes it the id of a missing table.
constexpr DID kCompositor = 0x21000038, kAppearanceTable = 0x2100004E, kOtherTable = 0x2100004F;
constexpr std::uint32_t kKey = 0x31;

// Counts the change reports an option sends about itself.
class ReportCounter final : public UIElementObserver {
public:
    // An option names itself in param1 as well as in target. Comparing the two leaves out change
    // messages that carry something else in param1. Returning kUINotHandled keeps the counter a
    // mere onlooker.
    int HandleMessage(UIMessage& message) override
    {
        if (message.type == AOE::kChangedMessage && message.param1 == reinterpret_cast<std::uintptr_t>(message.target))
            ++reports;
        return kUINotHandled;
    }
    int reports = 0;
};

// A palette of `count` cells, one grey level each.
class StripPalette final : public UIPaletteImage {
public:
    explicit StripPalette(std::uint32_t count) : m_count(count) {}
    std::uint32_t GetWidth() const override { return m_count; }
    std::uint32_t GetHeight() const override { return m_count == 0 ? 0 : 1; }
    bool ReadPixel(std::uint32_t x, std::uint32_t, Color& out) const override
    {
        // The first cell is 1 / count rather than black. With four cells the greys are 0.25, 0.5,
        // 0.75 and 1.0, so grey 0.5 sits at index 1 and white at index 3. For an x past the end a
        // colour is still written, but the false result tells the caller to disregard it.
        const float v = static_cast<float>(x + 1) / static_cast<float>(m_count);
        out = Color{v, v, v, 1.0f};
        return x < m_count;
    }

private:
    std::uint32_t m_count;
};

// Shared fixture: it defines the properties, makes the player and offers helpers that build
// records, options and the objects they look up. GoogleTest constructs a new fixture for each
// test, so neither the player nor the report count carries over.
class AppearanceOptions : public CharacterUIWorld {
protected:
    void SetUp() override
    {
        CharacterUIWorld::SetUp();
        DefineProperty(kRecord, PropertyType::Struct);
        DefineProperty(kEdited, PropertyType::Float);
        DefineProperty(kEditedInt, PropertyType::Int);
        DefineProperty(kEditedColour, PropertyType::Color);
        // The type given to a property here has to agree with the setter the helpers use for it:
        // Enum goes with EnumValue or SetEnum, Float with SetFloat, UInt32 with SetUInt and Int
        // with SetInt. A new record field needs its definition here as well.
        for (PropertyID id : {AOE::kEditedProperty, Stepper::kCountKey, Table::kKeyKey, Table::kVariantEnumKey,
                              Table::kEntryKey, Table::kEntryVariantEnum})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(AOE::kLabelKey, PropertyType::StringInfo);
        for (PropertyID id : {Slider::kMinimumKey, Slider::kMaximumKey, Table::kEntryValue})
            DefineProperty(id, PropertyType::Float);
        for (PropertyID id : {Stepper::kCountObjectKey, Colour::kPaletteKey, Table::kTableKey, Table::kVariantIdKey,
                              Table::kEntryTable, Table::kEntryVariantId})
            DefineProperty(id, PropertyType::UInt32);
        DefineProperty(Stepper::kMinimumKey, PropertyType::Int);
        // The controls' own: the slider's position, the toggle's checked and disabled flags.
        DefineProperty(Slider::kPosition, PropertyType::Float);
        DefineProperty(1066, PropertyType::Bool);
        DefineProperty(1311, PropertyType::Bool);
        DefineProperty(Table::kEntry, PropertyType::Struct);
        DefineProperty(Table::kAppearanceList, PropertyType::Array);
        // The value label is put together from the piece "#", a number and an empty tail, which is
        // why the tests expect texts such as "#2".
        AddGeneralText(0x0E5568D5, {u"#", u""}, {0x047D3D75});
        RegisterImageCompositorType();
        RegisterAppearanceTableType();
        player = entities->Make(kCharacterPlayer);
        // A fixed seed makes the Randomise draws repeat from run to run. The tests still check
        // just the range of a drawn value, so they don't depend on the generator's sequence.
        SeedRandom(-7);
    }

    // Wraps the fields in one kRecord struct, the form Initialize takes. Leaving a field out is
    // how a test asks for the option's default.
    static PropertyValue Record(std::initializer_list<PropertyValue> fields)
    {
        PropertyValue record(kRecord);
        for (const PropertyValue& f : fields) record.GetWritableSubCollection()->Set(f);
        return record;
    }
    template <class T> static PropertyValue Field(PropertyID id, T value)
    {
        PropertyValue v(id);
        // The C++ type of the argument picks the setter, so the spelling of a literal matters:
        // 10.0f goes to SetFloat and a plain 10 to SetInt, while a DID or any other type falls
        // through to SetUInt. Enum fields therefore go through EnumValue instead of this helper.
        if constexpr (std::is_same_v<T, float>) v.SetFloat(value);
        else if constexpr (std::is_same_v<T, std::int32_t>) v.SetInt(value);
        else v.SetUInt(value);
        return v;
    }
    static PropertyValue Edits(PropertyID id) { return EnumValue(AOE::kEditedProperty, id); }
    static PropertyValue Label(const char16_t* text)
    {
        PropertyValue v(AOE::kLabelKey);
        v.SetStringInfo(EntityText(text));
        return v;
    }
    // The option with its lock toggle and the controls its class looks for.
    template <class T> T* MakeOption(std::uint32_t classId)
    {
        // The class id decides which element gets built, while T decides which children are
        // described and how the result is typed. Callers have to pass a matching pair.
        ElementDesc desc = Desc(0xB60, classId, 200, 40);
        ElementDesc lock = Desc(AOE::kLockToggle, 9, 10, 10);
        // The lock toggle is described with both of its looks, so that it has a state to enter for
        // locked and for unlocked.
        for (StateID state : {AOE::kLockedState, AOE::kUnlockedState}) {
            StateDesc look;
            look.stateId = state;
            lock.AddState(look);
        }
        desc.AddChild(lock);
        if constexpr (std::is_same_v<T, Slider>) {
            desc.AddChild(Desc(Slider::kSlider, 5, 100, 10));
            desc.AddChild(Desc(Slider::kLabel, 16));
        } else if constexpr (std::is_same_v<T, Colour>) {
            desc.AddChild(Desc(Colour::kPicker, 2, 4, 1));
            desc.AddChild(Desc(Colour::kLabel, 16));
        } else {
            // The stepper and the table option share this branch and thus the Stepper ids. The
            // table tests press Table::kNext and read the label through Stepper::kValueLabel, so
            // they rely on both classes using the same ids.
            desc.AddChild(Desc(Stepper::kPrevious, 9, 10, 10));
            desc.AddChild(Desc(Stepper::kNext, 9, 10, 10));
            desc.AddChild(Desc(Stepper::kLabel, 16));
            desc.AddChild(Desc(Stepper::kValueLabel, 16));
        }
        T* option = Build<T>(desc);
        // The observer is attached before the caller runs Initialize, so a report sent during
        // Initialize counts too. Many expectations of exactly one report depend on this order.
        if (option != nullptr) option->AddObserver(&counter);
        return option;
    }
    static void Press(UIElement* option, UIElementID child, std::uint32_t type)
    {
        // Delivers the message to the option directly, as if the child had sent it. The child
        // itself doesn't act, so a test that needs a new slider position or colour choice has to
        // set it before calling this.
        UIMessage message;
        message.targetId = child;
        message.target = option->FindDescendant(child);
        message.type = type;
        option->HandleMessage(message);
    }
    static float Position(UIElement* option)
    {
        // Starts outside the 0 to 1 range the tests expect, so a read that fills nothing in can't
        // pass for position 0.
        float position = -1.0f;
        option->FindDescendant(Slider::kSlider)->GetFloatProperty(Slider::kPosition, position);
        return position;
    }
    void PutCompositor(std::uint32_t key, std::size_t layers)
    {
        auto* object = new ImageCompositor();
        object->SetDID(kCompositor);
        // One level under the given key, holding empty layers, because the stepper takes nothing
        // but their number. That number becomes its maximum: 3 layers give the choices 0 to 3 with
        // minimum 0, and 1 to 3 with minimum 1.
        object->Levels().push_back({key, std::vector<ImageCompositorLayer>(layers)});
        entities->PutObject(kCompositor, *object);
        object->Release();
    }
    void PutTable(std::initializer_list<float> thresholds)
    {
        auto* table = new AppearanceTable();
        table->SetDID(kAppearanceTable);
        AppearanceEntry entry;
        // Each threshold becomes one variant, in the order given. These are the values the table
        // option steps through, so the position in the list is the index the tests expect.
        for (float t : thresholds) {
            AppearanceChangeSet set;
            set.threshold = t;
            entry.variants.push_back(set);
        }
        table->entries.Set(kKey, entry);
        entities->PutObject(kAppearanceTable, *table);
        table->Release();
    }
    void SetAppearance(DID table, std::uint32_t key, float value)
    {
        // Builds the player's appearance list with a single entry that ties a table and key to a
        // value. This is where the table option looks up its starting value, so it has to be
        // stored before Initialize.
        PropertyValue element(Table::kEntry);
        element.GetWritableSubCollection()->SetUInt(Table::kEntryTable, table);
        element.GetWritableSubCollection()->SetEnum(Table::kEntryKey, key);
        element.GetWritableSubCollection()->SetFloat(Table::kEntryValue, value);
        PropertyValue list(Table::kAppearanceList);
        list.Append(element);
        // A failed ASSERT leaves this helper but not the test that called it; the test is marked
        // as failed and runs on.
        ASSERT_TRUE(EntityProperties::Set(player, list));
    }
    static std::u16string ValueLabel(UIElement* option) { return Shown(option->FindDescendant(Stepper::kValueLabel)); }

    WorldEntity* player = nullptr;
    ReportCounter counter;
};

// The first three fields are inputs, with entity the raw stored value. The last two are expected:
// current is entity after clamping, and position is (current - minimum) / (maximum - minimum).
struct SliderCase {
    float minimum, maximum, entity;
    float current, position;
};

class SliderBounds : public AppearanceOptions, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderBounds, theEntityValueIsClampedIntoTheBoundsAndPlacedBetweenThem)
{
    const SliderCase c = GetParam();
    ASSERT_TRUE(SetFloat(player, kEdited, c.entity));
    auto* option = MakeOption<Slider>(0x1000004D);
    ASSERT_NE(option, nullptr);
    option->Initialize(Record({Edits(kEdited), Label(u"Height"), Field(Slider::kMinimumKey, c.minimum),
                               Field(Slider::kMaximumKey, c.maximum)}),
                       player);
    EXPECT_FLOAT_EQ(option->GetCurrent(), c.current);
    EXPECT_FLOAT_EQ(Position(option), c.position);
    // GetValue has to hand out the clamped number, not the one stored on the entity. For bounds 2
    // to 4 and an entity value of 9 that is 4.
    PropertyValue edited;
    ASSERT_TRUE(option->GetValue(edited));
    float stored = -1.0f;
    ASSERT_TRUE(edited.GetFloat(stored));
    EXPECT_FLOAT_EQ(stored, c.current);
    EXPECT_EQ(counter.reports, 1);
    EXPECT_EQ(Shown(option->FindDescendant(Slider::kLabel)), u"Height");
}

// In the bounds 2 to 4, a 3 lies at (3 - 2) / (4 - 2) = 0.5, a 9 is cut to 4 at position 1, and a
// -1 is raised to 2 at position 0. The last case has its maximum below its minimum and is treated
// like equal bounds.
INSTANTIATE_TEST_SUITE_P(Cases, SliderBounds,
                         testing::Values(SliderCase{2.0f, 4.0f, 3.0f, 3.0f, 0.5f},
                                         SliderCase{2.0f, 4.0f, 9.0f, 4.0f, 1.0f},
                                         SliderCase{2.0f, 4.0f, -1.0f, 2.0f, 0.0f},
                                         // Bounds without room: the minimum at position 0, never a
                                         // division by zero.
                                         SliderCase{2.0f, 2.0f, 3.0f, 2.0f, 0.0f},
                                         SliderCase{5.0f, 1.0f, 3.0f, 5.0f, 0.0f}));

TEST_F(AppearanceOptions, aSliderMovedByTheUserCommitsItsPositionAndALockedOneIsNotRandomised)
{
    auto* option = MakeOption<Slider>(0x1000004D);
    option->Initialize(Record({Edits(kEdited), Field(Slider::kMinimumKey, 10.0f), Field(Slider::kMaximumKey, 20.0f)}),
                       player);
    EXPECT_EQ(counter.reports, 0) << "an entity without the value commits nothing";
    // The position is set first because the moved message tells the option to read it back: 10 +
    // 0.25 * (20 - 10) = 12.5. The step button that follows has to commit as well, hence the
    // second report.
    option->FindDescendant(Slider::kSlider)->SetFloatProperty(Slider::kPosition, 0.25f);
    Press(option, Slider::kSlider, Slider::kSliderMoved);
    EXPECT_FLOAT_EQ(option->GetCurrent(), 12.5f);
    EXPECT_EQ(counter.reports, 1);
    Press(option, Slider::kStepButtons[1], Slider::kButtonPressed);
    EXPECT_EQ(counter.reports, 2);

    option->SetLocked(true);
    EXPECT_TRUE(option->IsLocked());
    // While locked, Randomise must neither change the value nor send a report. Once unlocked, the
    // same call commits a value within the bounds.
    option->Randomise();
    EXPECT_FLOAT_EQ(option->GetCurrent(), 12.5f);
    EXPECT_EQ(counter.reports, 2);
    option->SetLocked(false);
    option->Randomise();
    EXPECT_EQ(counter.reports, 3);
    EXPECT_GE(option->GetCurrent(), 10.0f);
    EXPECT_LE(option->GetCurrent(), 20.0f);
}

TEST_F(AppearanceOptions, aSliderWithoutItsSliderChildStaysUnconfigured)
{
    // Built by hand, since MakeOption would add the slider child. Without that child Initialize
    // doesn't take up the record: the minimum of 3 is ignored, the bounds stay 0 to 1 and there is
    // no value to hand out.
    ElementDesc desc = Desc(0xB60, 0x1000004D, 200, 40);
    auto* option = Build<Slider>(desc);
    ASSERT_NE(option, nullptr);
    option->Initialize(Record({Edits(kEdited), Field(Slider::kMinimumKey, 3.0f)}), player);
    PropertyValue edited;
    EXPECT_FALSE(option->GetValue(edited));
    EXPECT_FLOAT_EQ(option->GetMinimum(), 0.0f);
    EXPECT_FLOAT_EQ(option->GetMaximum(), 1.0f);
}

// Only the sign of delta matters: it selects the previous or the next button, and a press moves by
// one step.
struct StepCase {
    std::int32_t minimum, start, delta;
    std::int32_t current;
    const char16_t* shown;
};

class StepperSteps : public AppearanceOptions, public testing::WithParamInterface<StepCase> {};

TEST_P(StepperSteps, stepsWrapAroundAndTheLabelCountsFromOneWhenTheMinimumIsZero)
{
    const StepCase c = GetParam();
    PutCompositor(kKey, 3);
    ASSERT_TRUE(entities->SetInt(player, kEditedInt, c.start));
    auto* option = MakeOption<Stepper>(0x10000034);
    option->Initialize(Record({Edits(kEditedInt), Field(Stepper::kCountObjectKey, kCompositor),
                               EnumValue(Stepper::kCountKey, kKey), Field(Stepper::kMinimumKey, c.minimum)}),
                       player);
    EXPECT_EQ(option->GetMaximum(), 3);
    // The start value lies within the bounds, so Initialize accepts and reports it. The press then
    // adds the second report.
    EXPECT_EQ(counter.reports, 1);
    Press(option, c.delta < 0 ? Stepper::kPrevious : Stepper::kNext, Stepper::kPressed);
    EXPECT_EQ(option->GetCurrent(), c.current);
    EXPECT_EQ(counter.reports, 2);
    EXPECT_EQ(ValueLabel(option), c.shown);
    PropertyValue edited;
    std::int32_t stored = -1;
    ASSERT_TRUE(option->GetValue(edited));
    ASSERT_TRUE(edited.GetInt(stored));
    EXPECT_EQ(stored, c.current);
}

// With minimum 0 the range is 0 to 3 and the label shows current + 1: from 3, next wraps to 0 and
// shows "#1"; from 0, previous wraps to 3 and shows "#4". With minimum 1 the range is 1 to 3 and
// the label shows the number itself, so 1 stepped back gives 3 and "#3".
INSTANTIATE_TEST_SUITE_P(Cases, StepperSteps,
                         testing::Values(StepCase{0, 3, +1, 0, u"#1"}, StepCase{0, 0, -1, 3, u"#4"},
                                         StepCase{0, 1, +1, 2, u"#3"}, StepCase{1, 1, -1, 3, u"#3"},
                                         StepCase{1, 3, +1, 1, u"#1"}, StepCase{1, 2, +1, 3, u"#3"}));

TEST_F(AppearanceOptions, aStepperIgnoresAnEntityValueOutsideItsBoundsAndALockedOneIgnoresRandomiseButNotClicks)
{
    // Two layers and no minimum in the record give the range 0 to 2. Unlike the slider, the
    // stepper does not clamp the stored 7; it drops it, so there is no report and the label stays
    // empty until the first click.
    PutCompositor(kKey, 2);
    ASSERT_TRUE(entities->SetInt(player, kEditedInt, 7));
    auto* option = MakeOption<Stepper>(0x10000034);
    option->Initialize(Record({Edits(kEditedInt), Field(Stepper::kCountObjectKey, kCompositor),
                               EnumValue(Stepper::kCountKey, kKey)}),
                       player);
    EXPECT_EQ(counter.reports, 0);
    EXPECT_EQ(ValueLabel(option), u"");
    option->SetLocked(true);
    option->Randomise();
    EXPECT_EQ(counter.reports, 0);
    // The lock holds off Randomise but not the user, so this click on a locked option still
    // commits.
    Press(option, Stepper::kNext, Stepper::kPressed);
    EXPECT_EQ(option->GetCurrent(), 0) << "past the maximum wraps to the minimum";
    EXPECT_EQ(counter.reports, 1);
    option->SetLocked(false);
    option->Randomise();
    EXPECT_EQ(counter.reports, 2);
    EXPECT_GE(option->GetCurrent(), 0);
    EXPECT_LE(option->GetCurrent(), 2);
}

TEST_F(AppearanceOptions, aStepperWithoutItsCountObjectHasOnlyTheMinimum)
{
    auto* option = MakeOption<Stepper>(0x10000034);
    // No object is stored under this id, so the maximum falls back to the minimum and the range is
    // the single value 0. Initialize still reports once, although the test gives the player no
    // value, and a press wraps from 0 to 0.
    option->Initialize(Record({Edits(kEditedInt), Field(Stepper::kCountObjectKey, DID{0x21000099}),
                               EnumValue(Stepper::kCountKey, kKey)}),
                       player);
    EXPECT_EQ(option->GetMaximum(), 0);
    EXPECT_EQ(counter.reports, 1);
    Press(option, Stepper::kNext, Stepper::kPressed);
    EXPECT_EQ(option->GetCurrent(), 0);
}

TEST_F(AppearanceOptions, theColourOptionStoresThePickedColourAsFourFloats)
{
    ASSERT_TRUE(EntityProperties::Set(player, [] {
        PropertyValue v(kEditedColour);
        v.SetVector4(Color{0.5f, 0.5f, 0.5f, 1.0f});
        return v;
    }()));
    auto* option = MakeOption<Colour>(0x1000009B);
    auto* picker = static_cast<UIElement_ColorPicker*>(option->FindDescendant(Colour::kPicker));
    // The palette has to be in place before Initialize, which looks for the player's colour among
    // its cells. Grey 0.5 is the second of the four cells, hence choice 1.
    picker->SetPaletteImage(new StripPalette(4));
    option->Initialize(Record({Edits(kEditedColour), Label(u"Hair")}), player);
    EXPECT_EQ(option->GetChoiceIndex(), 1);
    const int afterInit = counter.reports;
    // The exact number of reports during Initialize is left open. It is kept as a baseline so the
    // later check asks just for an increase.
    EXPECT_GE(afterInit, 1);
    Color stored;
    PropertyValue edited;
    ASSERT_TRUE(option->GetValue(edited));
    ASSERT_TRUE(edited.GetVector4(stored));
    EXPECT_FLOAT_EQ(stored.r, 0.5f);
    EXPECT_FLOAT_EQ(stored.a, 1.0f);

    // The choice is made first and the picked message follows, as it would after a click. Cell 3
    // is (3 + 1) / 4 = 1.0, which the stored red component must then show.
    option->SetChoiceIndex(3);
    Press(option, Colour::kPicker, Colour::kPicked);
    ASSERT_TRUE(option->GetValue(edited));
    ASSERT_TRUE(edited.GetVector4(stored));
    EXPECT_FLOAT_EQ(stored.r, 1.0f);
    EXPECT_GT(counter.reports, afterInit);

    option->SetLocked(true);
    option->Randomise();
    EXPECT_EQ(option->GetChoiceIndex(), 3);
    option->SetLocked(false);
    option->Randomise();
    EXPECT_GE(option->GetChoiceIndex(), 0);
    EXPECT_LE(option->GetChoiceIndex(), 3);
}

TEST_F(AppearanceOptions, aColourOptionWhosePickerHasNoEntriesIsNotRandomised)
{
    // The picker gets no palette here, so there is nothing to choose from. The index stays at -1,
    // and Randomise has to cope with that without reporting.
    auto* option = MakeOption<Colour>(0x1000009B);
    option->Initialize(Record({Edits(kEditedColour)}), player);
    option->Randomise();
    EXPECT_EQ(counter.reports, 0);
    EXPECT_EQ(option->GetChoiceIndex(), -1);
}

TEST_F(AppearanceOptions, theTableOptionStartsAtTheEntityValueAndWritesTheAppearanceEntry)
{
    PutTable({0.1f, 0.5f, 0.9f});
    SetAppearance(kAppearanceTable, kKey, 0.5f);
    auto* option = MakeOption<Table>(0x1000008B);
    // The record has no kEditedProperty: this option is set up by a table and a key, and what it
    // edits is an entry of the appearance list. The two variant fields are optional and get copied
    // into that entry.
    option->Initialize(Record({EnumValue(Table::kKeyKey, kKey), Field(Table::kTableKey, kAppearanceTable),
                               EnumValue(Table::kVariantEnumKey, 0x44), Field(Table::kVariantIdKey, DID{0x21000077})}),
                       player);
    EXPECT_EQ(option->GetCount(), 3u);
    EXPECT_EQ(option->GetCurrentIndex(), 1);
    EXPECT_EQ(counter.reports, 1);
    EXPECT_EQ(ValueLabel(option), u"#2");
    // From index 1, the first press goes to 2 and the second passes the end and returns to 0,
    // where the value is 0.1.
    Press(option, Table::kNext, Table::kPressed);
    Press(option, Table::kNext, Table::kPressed);
    EXPECT_EQ(option->GetCurrentIndex(), 0) << "past the last value wraps to the first";
    EXPECT_FLOAT_EQ(option->GetCurrentValue(), 0.1f);

    PropertyValue edited;
    ASSERT_TRUE(option->GetValue(edited));
    // The result is a complete kEntry struct, not a bare float, so it names the table and key its
    // value belongs to.
    EXPECT_EQ(edited.GetPropertyID(), Table::kEntry);
    const PropertyCollection* entry = edited.GetSubCollection();
    ASSERT_NE(entry, nullptr);
    std::uint32_t key = 0, table = 0, variantId = 0, variantEnum = 0;
    float value = -1.0f;
    EXPECT_TRUE(entry->GetEnum(Table::kEntryKey, key));
    EXPECT_TRUE(entry->GetUInt(Table::kEntryTable, table));
    EXPECT_TRUE(entry->GetFloat(Table::kEntryValue, value));
    EXPECT_TRUE(entry->GetUInt(Table::kEntryVariantId, variantId));
    EXPECT_TRUE(entry->GetEnum(Table::kEntryVariantEnum, variantEnum));
    EXPECT_EQ(key, kKey);
    EXPECT_EQ(table, kAppearanceTable);
    EXPECT_FLOAT_EQ(value, 0.1f);
    EXPECT_EQ(variantId, 0x21000077u);
    EXPECT_EQ(variantEnum, 0x44u);
}

TEST_F(AppearanceOptions, aTableValueNotAmongTheTablesValuesStartsAtTheFirst)
{
    PutTable({0.1f, 0.5f, 0.9f});
    // 0.7 lies between 0.5 and 0.9 but equals neither. The option doesn't round to a neighbour; it
    // starts at index 0.
    SetAppearance(kAppearanceTable, kKey, 0.7f);
    auto* option = MakeOption<Table>(0x1000008B);
    option->Initialize(Record({EnumValue(Table::kKeyKey, kKey), Field(Table::kTableKey, kAppearanceTable)}), player);
    EXPECT_EQ(option->GetCurrentIndex(), 0);
    PropertyValue edited;
    ASSERT_TRUE(option->GetValue(edited));
    std::uint32_t variant = 0;
    EXPECT_FALSE(edited.GetSubCollection()->GetUInt(Table::kEntryVariantId, variant)) << "no variant was named";
}

TEST_F(AppearanceOptions, aMissingTableOrKeyLeavesTheTableOptionWithoutValues)
{
    PutTable({0.1f, 0.5f});
    // The first pair names a table that isn't stored, the second a key that the stored table
    // lacks. Both have to end in the same empty state.
    for (const auto& [table, key] : {std::pair<DID, std::uint32_t>{kOtherTable, kKey}, {kAppearanceTable, kKey + 1}}) {
        auto* option = MakeOption<Table>(0x1000008B);
        // Both rounds share one counter, so the check compares with the count at the start of the
        // round. Taking it before Initialize means a report from there would fail the test too.
        const int before = counter.reports;
        option->Initialize(Record({EnumValue(Table::kKeyKey, key), Field(Table::kTableKey, table)}), player);
        EXPECT_EQ(option->GetCount(), 0u);
        Press(option, Table::kNext, Table::kPressed);
        option->Randomise();
        EXPECT_EQ(counter.reports, before);
        PropertyValue edited;
        EXPECT_FALSE(option->GetValue(edited));
    }
}

TEST_F(AppearanceOptions, everyRegisteredOptionAnswersTheOptionBaseClassAndKeepsItsRecord)
{
    for (std::uint32_t id : {0x1000004Du, 0x10000034u, 0x1000009Bu, 0x1000008Bu}) {
        // Built from a bare description without child controls and initialised without an entity,
        // so each class has to tolerate both being absent.
        UIElement* element = ui->World().Build(Desc(0xB61, id));
        ASSERT_NE(element, nullptr);
        EXPECT_NE(element->IsA(AOE::kClassId), nullptr);
        auto* option = dynamic_cast<AOE*>(element);
        ASSERT_NE(option, nullptr);
        option->Initialize(Record({Label(u"x")}), nullptr);
        PropertyValue held;
        // The record passed to Initialize has to remain readable as a property of the element,
        // under the record's own id.
        EXPECT_TRUE(element->GetProperty(kRecord, held));
        EXPECT_EQ(option->Reserved(), 0);
    }
}

} // namespace appearance_options_test
