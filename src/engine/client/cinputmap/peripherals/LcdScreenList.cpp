/*
 * Turns the screen list from the data into initialised game screens, keyed by class id.
 * LoadLcdScreens finds the array and LoadFromArray walks it, checking the shape and class of an
 * element before asking the factory for a screen. A bad element is skipped and counted, and the
 * rest still load.
 */
#include "engine/client/cinputmap/peripherals/LcdScreenList.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"

namespace {

// The data gives the class as an enumeration; an integer is taken as well.
bool ReadScreenClass(const PropertyValue& element, std::int32_t& type)
{
    std::uint32_t value = 0;
    if (PropertyValueNested::GetObjectEnum(element, LcdScreenList::kTypeProperty, value)) {
        type = static_cast<std::int32_t>(value);
        return true;
    }
    return PropertyValueNested::GetObjectInt(element, LcdScreenList::kTypeProperty, type);
}

} // namespace

LcdScreenListResult LcdScreenList::LoadLcdScreens(LcdScreen& display, const Factory& factory, ScreenMap& screens)
{
    const DBObjectRef object(kListKey, kListSelector);
    auto* list = dynamic_cast<DBProperties*>(object.Get());
    PropertyValue screensValue;
    // The cast gives null for a missing object as well as for one of another type; both end with
    // listFound false.
    if (list == nullptr || !list->Get(kScreensProperty, screensValue)) return {};
    return LoadFromArray(screensValue, display, factory, screens);
}

LcdScreenListResult LcdScreenList::LoadFromArray(const PropertyValue& list, LcdScreen& display, const Factory& factory,
                                                 ScreenMap& screens)
{
    LcdScreenListResult result;
    std::uint32_t count = 0;
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return result;
    result.listFound = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An element that cannot be fetched enters none of the counts.
        if (!list.GetArrayElement(i, element)) continue;
        ++result.elements;
        std::int32_t type = 0;
        if (element.GetType() != PropertyType::Struct ||
            !ReadScreenClass(element, type) ||
            (type != kBasicScreen && type != kTextAndProgressScreen)) {
            ++result.passedOver;
            continue;
        }
        // Calling an empty std::function throws, so a missing factory is treated like one that
        // returns null.
        std::unique_ptr<LcdGameScreen> screen = factory ? factory(type) : nullptr;
        if (screen == nullptr) {
            ++result.passedOver;
            continue;
        }
        if (!screen->InitializeFromProperties(element, display)) {
            ++result.failed;
            continue;
        }
        // Stored after successful initialisation, replacing an earlier screen of the same class:
        // two elements of class 1 leave the later one.
        screens[type] = std::move(screen);
    }
    return result;
}
