// What the control tests share: the controls' properties in the installed master table, a
// recorder of the messages an element sends, and a fixture with a live element manager that
// has the control classes registered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "../uielement/UITestWorld.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace controltest {

// Adds the definitions that are not in the table yet, so calling it again does no harm; an id that
// is already defined keeps its type, even if it differs from the one listed here. Without an
// installed table it does nothing.
inline void AddControlProperties()
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    struct Entry {
        PropertyID id;
        PropertyType type;
    };
    // Grouped by the control that needs them. Give a new id the type its control reads, and check
    // that the id is not listed already: a second entry is skipped once the first has been added.
    const Entry entries[] = {
        // list box
        {441, PropertyType::Bool},
        {1763, PropertyType::Bool},
        {1224, PropertyType::Bool},
        {1378, PropertyType::Bool},
        {1536, PropertyType::Bool},
        {1059, PropertyType::Bool},
        {972, PropertyType::Bool},
        {189, PropertyType::Bool},
        {2850, PropertyType::Bool},
        {2852, PropertyType::Bool},
        {514, PropertyType::Int},
        {590, PropertyType::Int},
        {835, PropertyType::Bool},
        {2851, PropertyType::Int},
        {190, PropertyType::Enum},
        {288, PropertyType::Enum},
        {1306, PropertyType::Enum},
        {439, PropertyType::Enum},
        {1823, PropertyType::Bool},
        {368, PropertyType::Bool},
        {1377, PropertyType::Bool},
        // menu
        {517, PropertyType::UInt32},
        {899, PropertyType::Enum},
        {677, PropertyType::Enum},
        {1543, PropertyType::Enum},
        {1379, PropertyType::Enum},
        {1770, PropertyType::UInt32},
        {1228, PropertyType::Enum},
        {2089, PropertyType::StringInfo},
        {1542, PropertyType::Bool},
        {1771, PropertyType::Bool},
        {1147, PropertyType::Bool},
        {196, PropertyType::Int},
        {1066, PropertyType::Bool},
        {841, PropertyType::Bool},
        {1060, PropertyType::Bool},
        {1686, PropertyType::Bool},
        {1226, PropertyType::Bool},
        // tree view
        {1603, PropertyType::Bool},
        {2671, PropertyType::Enum},
        {365, PropertyType::Enum},
        {1373, PropertyType::UInt32},
        {185, PropertyType::Int},
        {1881, PropertyType::Bool},
        {1055, PropertyType::Bool},
        {1841, PropertyType::Bool},
        // tab control
        {1609, PropertyType::Array},
        {33, PropertyType::Struct},
        {592, PropertyType::Enum},
        {673, PropertyType::Enum},
        {1767, PropertyType::Bool},
        // meter
        {755, PropertyType::Float},
        {32, PropertyType::Float},
        {589, PropertyType::Bool},
        {31, PropertyType::Float},
        {1762, PropertyType::Enum},
        {287, PropertyType::UInt32},
        {1534, PropertyType::Enum},
        {1447, PropertyType::Bool},
        {588, PropertyType::Int},
        {1058, PropertyType::Array},
        {833, PropertyType::Enum},
        {971, PropertyType::Bool},
        {834, PropertyType::Bool},
        {1535, PropertyType::Bool},
        {2773, PropertyType::Bool},
        {195, PropertyType::Bool},
    };
    for (const Entry& e : entries)
        if (table->FindDefinition(e.id) == nullptr) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
}

// Records the messages an element sends.
class MessageLog final : public UIElementObserver {
public:
    // Answers that the message was not handled, so the log records without claiming the message
    // for itself.
    int HandleMessage(UIMessage& message) override
    {
        types.push_back(message.type);
        params.push_back(message.param1);
        params2.push_back(message.param2);
        return kUINotHandled;
    }
    // Counts exact matches of the type and ignores the parameters.
    std::size_t Count(std::uint32_t type) const
    {
        return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
    }
    // Empties the three lists together; clearing just one would break the match between their
    // indexes.
    void Clear()
    {
        types.clear();
        params.clear();
        params2.clear();
    }
    // Index i in types, params and params2 belongs to one message, in order of arrival. Tests find
    // a type's position here and read its parameters at the same position.
    std::vector<std::uint32_t> types;
    std::vector<std::uintptr_t> params, params2;
};

// Base for tests that need real elements. m_world is built before the constructor body runs, so
// its manager is there to take the class registrations, and both the property definitions and the
// classes are in place before a test builds its first element.
class ControlTest : public ::testing::Test {
protected:
    ControlTest()
    {
        AddControlProperties();
        RegisterTextElementClasses(m_world.Manager());
        RegisterControlElementClasses(m_world.Manager());
    }

    // Builds an element of T's class at position 0, 0 and asks the element itself for its T part
    // through IsA. The result is null if the build fails or the element is not a T. The check is
    // an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    template <class T>
    T* Make(std::int32_t width, std::int32_t height, UIElementID id = 0x100, UIElement* parent = nullptr)
    {
        UIElement* element = m_world.Build(uitest::MakeDesc(id, T::kClassNumber, 0, 0, width, height), parent);
        EXPECT_NE(element, nullptr);
        return element != nullptr ? static_cast<T*>(element->IsA(T::kClassNumber)) : nullptr;
    }
    // Uses element class 14, with no visual states of its own. The result is not checked here, so
    // a failed build shows up at the caller.
    UIElement* Plain(std::int32_t width, std::int32_t height, UIElementID id, UIElement* parent = nullptr)
    {
        return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, width, height), parent);
    }

    // A plain element that knows the visual states (others fall back to state 0).
    UIElement* Stated(std::int32_t width, std::int32_t height, UIElementID id, UIElement* parent,
                      std::initializer_list<StateID> states)
    {
        // The states go into the description before Build, since the element is made from the
        // description.
        ElementDesc desc = uitest::MakeDesc(id, 14, 0, 0, width, height);
        uitest::AddStates(desc, states);
        return m_world.Build(desc, parent);
    }

    // Belongs to the base fixture, so it is destroyed after the members of a derived fixture, and
    // it outlives the locals of a test body. Observers and routers that are locals must therefore
    // be detached from it before the test ends.
    uitest::UIWorld m_world;
};

} // namespace controltest
