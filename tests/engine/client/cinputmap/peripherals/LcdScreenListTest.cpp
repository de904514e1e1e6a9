// The game's LCD screen list: each element's class id picks a screen from the factory; other
// ids and elements of another shape are passed over, and a screen that does not initialise is
// not kept.
#include "engine/client/cinputmap/peripherals/LcdScreenList.h"

#include <gtest/gtest.h>

#include "engine/client/cinputmap/peripherals/LcdScreen.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Feeds hand-built property arrays to LcdScreenList and checks which elements end up as screens in
// the map and how the result counts the others. The fixture defines the element struct, its two
// integer members and the array property in the master table before Element builds single entries
// from them. A factory lambda in each test supplies the screens, so a test can tell which class
// ids get that far. The LCD device is replaced by a capture kit while a test runs.
constexpr PropertyID kElement = 0x70000002;
constexpr PropertyID kTitle = 0x70000003;

// Succeeds only if it was built as working and the element has a title other than 0, so a test can
// make the factory step succeed and the initialisation fail.
class TestScreen final : public LcdGameScreen {
public:
    explicit TestScreen(bool works) : m_works(works) {}
    bool InitializeFromProperties(const PropertyValue& element, LcdScreen& display) override
    {
        std::int32_t title = 0;
        PropertyValueNested::GetObjectInt(element, kTitle, title);
        // The text is added before the outcome is decided, so a screen that reports failure has
        // already put an object on the display.
        display.AddText(LcdScreen::kKindStatic, LcdScreen::kSizeMedium, 0, 160, 1);
        return m_works && title != 0;
    }

private:
    bool m_works;
};

class ScreenList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The check is fatal because the steps below all write through this pointer.
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        PropertyDefinition* element = proptest::MakeDefinition(kElement, PropertyType::Struct);
        element->memberList.Add(LcdScreenList::kTypeProperty);
        element->memberList.Add(kTitle);
        table->AddDefinition(element);
        table->AddDefinition(proptest::MakeDefinition(LcdScreenList::kTypeProperty, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(kTitle, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(LcdScreenList::kScreensProperty, PropertyType::Array));
        platform::lcdkit::SetLcdKit(&kit);
    }
    // Takes the kit away before the fixture's members are destroyed, so the library is not left
    // with a pointer to a dead kit.
    void TearDown() override { platform::lcdkit::SetLcdKit(nullptr); }
    // Uses EXPECT and not ASSERT because a fatal assertion can only return from a void function.
    static PropertyValue Element(std::int32_t type, std::int32_t title)
    {
        PropertyValue element(kElement);
        EXPECT_TRUE(PropertyValueNested::SetObjectInt(element, LcdScreenList::kTypeProperty, type));
        EXPECT_TRUE(PropertyValueNested::SetObjectInt(element, kTitle, title));
        return element;
    }

    proptest::PropertyTestWorld world;
    platform::lcdkit::CaptureLcdKit kit;
};

// The three elements end in three different ways, one kept, one passed over and one failed, so the
// counts add up to 3 while the map holds a single screen.
TEST_F(ScreenList, knownClassesAreMadeAndKeptOthersArePassedOver)
{
    LcdScreen display;
    ASSERT_EQ(S_OK, display.Initialize(u"Game"));
    PropertyValue list(LcdScreenList::kScreensProperty);
    ASSERT_TRUE(list.Append(Element(LcdScreenList::kBasicScreen, 1)));
    ASSERT_TRUE(list.Append(Element(7, 1)));                                     // unknown class
    ASSERT_TRUE(list.Append(Element(LcdScreenList::kTextAndProgressScreen, 0))); // does not initialise
    int made = 0;
    const LcdScreenList::Factory factory = [&made](std::int32_t type) -> std::unique_ptr<LcdGameScreen> {
        ++made;
        // Both ids that reach the factory give a working screen here, so the failed element fails
        // through its title of 0 alone.
        return std::make_unique<TestScreen>(type == LcdScreenList::kBasicScreen ||
                                            type == LcdScreenList::kTextAndProgressScreen);
    };
    LcdScreenList::ScreenMap screens;
    const LcdScreenListResult result = LcdScreenList::LoadFromArray(list, display, factory, screens);
    EXPECT_TRUE(result.listFound);
    EXPECT_EQ(3u, result.elements);
    EXPECT_EQ(1u, result.passedOver);
    EXPECT_EQ(1u, result.failed);
    EXPECT_EQ(2, made) << "the unknown class never reaches the factory";
    ASSERT_EQ(1u, screens.size());
    EXPECT_EQ(1u, screens.count(LcdScreenList::kBasicScreen));
}

// The first two calls end without a list. The third finds one, but its factory returns an empty
// pointer, which counts as passed over and not as failed.
TEST_F(ScreenList, aListOfAnotherShapeOrMissingFromTheDataGivesNoScreens)
{
    LcdScreen display;
    ASSERT_EQ(S_OK, display.Initialize(u"Game"));
    LcdScreenList::ScreenMap screens;
    const LcdScreenList::Factory none = [](std::int32_t) { return std::unique_ptr<LcdGameScreen>(); };
    EXPECT_FALSE(
        LcdScreenList::LoadFromArray(proptest::IntValue(proptest::kCount, 3), display, none, screens).listFound);
    EXPECT_FALSE(LcdScreenList::LoadLcdScreens(display, none, screens).listFound) << "the map names no list";
    PropertyValue list(LcdScreenList::kScreensProperty);
    ASSERT_TRUE(list.Append(Element(LcdScreenList::kBasicScreen, 1)));
    const LcdScreenListResult result = LcdScreenList::LoadFromArray(list, display, none, screens);
    EXPECT_EQ(1u, result.passedOver) << "a class the game has no screen for";
    EXPECT_TRUE(screens.empty());
}

} // namespace
