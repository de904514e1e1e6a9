// The game's LCD screens, as the data lists them: the screen list (a property collection named
// by the data-ID map, key 0x10000022 under selector 15) holds an array (0x1000161F) whose
// elements each name a screen class by an integer (0x10001621) — 1 the basic screen, 0x10000001
// the screen with text and progress bars — and carry what that screen initialises itself from.
//
// The screen classes are the game's; they reach the loader through a factory. An element of
// another class, or one that is not a nested collection, is passed over; a screen that does not
// initialise is destroyed. The list comes from the data archives, so nothing in it is trusted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class LcdScreen;
class PropertyValue;

class LcdGameScreen {
public:
    virtual ~LcdGameScreen() = default;
    // Builds its pages on the display from the list element; false when it cannot.
    virtual bool InitializeFromProperties(const PropertyValue& element, LcdScreen& display) = 0;
};

struct LcdScreenListResult {
    bool listFound = false;
    std::uint32_t elements = 0;
    std::uint32_t passedOver = 0;
    std::uint32_t failed = 0;
};

class LcdScreenList {
public:
    static constexpr std::uint32_t kListKey = 0x10000022;
    static constexpr std::uint32_t kListSelector = 15;
    static constexpr std::uint32_t kScreensProperty = 0x1000161F;
    static constexpr std::uint32_t kTypeProperty = 0x10001621;
    static constexpr std::int32_t kBasicScreen = 1;
    static constexpr std::int32_t kTextAndProgressScreen = 0x10000001;

    // Makes the screen of a known class id (null when the game has none for it).
    using Factory = std::function<std::unique_ptr<LcdGameScreen>(std::int32_t typeId)>;
    using ScreenMap = std::map<std::int32_t, std::unique_ptr<LcdGameScreen>>;

    // Loads the list for the display into `screens`, keyed by class id.
    static LcdScreenListResult LoadLcdScreens(LcdScreen& display, const Factory& factory, ScreenMap& screens);
    // The same over a list already in hand (the array value of kScreensProperty).
    static LcdScreenListResult LoadFromArray(const PropertyValue& list, LcdScreen& display, const Factory& factory,
                                             ScreenMap& screens);
};
