/*
 * Checks when a screen bound to an LCD display counts as open, and that the display registry can
 * be destroyed with nothing left to destroy. The fixture installs a capture kit before each test;
 * the small screen adds a bar to the display it is given and binds itself to that display's last
 * page. A display alone is not enough: the screen reads as open only once the display has been
 * updated with the kit in place.
 */
#include "game/client/ui/lcd/GameLcdScreenBase.h"

#include <gtest/gtest.h>

#include "platform/lcdkit/LcdKit.h"

namespace lcdkit = platform::lcdkit;

namespace gamelcd_test {

class ShownScreen final : public GameLcdScreenBase {
public:
    bool InitializeFromProperties(const PropertyValue&, LcdScreen& display) override
    {
        display.AddProgressBar(1);
        // Page indexes start at zero, so a display with one page binds the screen to page 0.
        Bind(this, static_cast<std::int32_t>(display.PageCount()) - 1, &display);
        return true;
    }
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
};

class GameLcd : public ::testing::Test {
protected:
    void SetUp() override { lcdkit::SetLcdKit(&kit); }
    void TearDown() override
    {
        // The registry goes while the kit is still installed, so displays never outlast it.
        LcdDisplayRegistry::Destroy();
        lcdkit::SetLcdKit(nullptr);
    }
    lcdkit::CaptureLcdKit kit;
};

} // namespace gamelcd_test

using namespace gamelcd_test;

TEST_F(GameLcd, aScreenIsClosedUntilBoundToADisplayWithAnOpenDevice)
{
    ShownScreen screen;
    EXPECT_FALSE(screen.IsDisplayOpen());
    EXPECT_EQ(screen.GetSource(), nullptr);
    EXPECT_EQ(screen.GetPageIndex(), 0);

    LcdScreen display;
    screen.Bind(&screen, 0, &display); // never initialised: no device
    EXPECT_FALSE(screen.IsDisplayOpen());

    LcdScreen* shown = LcdDisplayRegistry::Create().GetOrCreate(LcdDisplayRegistry::kClientDisplay, u"Game");
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(screen.InitializeFromProperties(PropertyValue(), *shown));
    EXPECT_EQ(screen.GetDisplay(), shown);
    EXPECT_EQ(screen.GetPageIndex(), static_cast<std::int32_t>(shown->PageCount()) - 1);
    shown->Update();
    EXPECT_TRUE(screen.IsDisplayOpen());
}

TEST_F(GameLcd, destroyingTheDisplayRegistryTwiceOrWithoutOneChangesNothing)
{
    LcdDisplayRegistry::Destroy();
    EXPECT_EQ(LcdDisplayRegistry::Get(), nullptr);
    LcdDisplayRegistry::Create();
    LcdDisplayRegistry::Destroy();
    LcdDisplayRegistry::Destroy();
    EXPECT_EQ(LcdDisplayRegistry::Get(), nullptr);
}
