// The vitals tests' world: elements with a meter class, entities with stores, the local player
// with its vital text setting, and the definitions of the properties the bars read.
#pragma once

#include <gtest/gtest.h>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/vitals/VitalBar.h"
#include "support/gameui/GameUITestKit.h"

namespace vitaltest {

inline constexpr InstanceID kVitalPlayer = 0x0200000000000001;
inline constexpr UIElementID kContainer = 0x100, kMain = 0x101, kTemporary = 0x102, kText = 0x103;

class VitalWorld : public ::testing::Test {
protected:
    VitalWorld()
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(proptest::MakeDefinition(VitalBar::kTextSettingProperty, PropertyType::Enum));
            table->AddDefinition(proptest::MakeDefinition(VitalBar::kDirectionProperty, PropertyType::Enum));
            table->AddDefinition(proptest::MakeDefinition(VitalBar::kSpanOffsetProperty, PropertyType::Int));
            table->AddDefinition(proptest::MakeDefinition(VitalBar::kClearedBoolProperty, PropertyType::Bool));
            table->AddDefinition(proptest::MakeDefinition(VitalBar::kClearedFloatProperty, PropertyType::Float));
            // The element world's table replaced the entity world's: the entity reads the tests
            // make are defined again.
            for (PropertyID id : {0x100014EAu, 0x10000C6Eu})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
            for (PropertyID id : {294u, 0x1000069Bu, 0x10000A44u, 0x10000BC4u, 0x10000EA5u})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
        }
        player = entities.Make(kVitalPlayer);
        entities.SetLocalPlayer(player);
        SetSetting(VitalBar::kValueText);
        container = elements.Plain(kContainer, 10, 5, 101, 10);
        main = Meter(kMain, 0, 0, 101, 10, container);
        temporary = Meter(kTemporary, 0, 0, 20, 10, container);
        text = elements.Text(kText, u"", container);
    }
    UIElement* Meter(UIElementID id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     UIElement* parent)
    {
        ElementDesc desc = uitest::MakeDesc(id, 17, x, y, width, height);
        uitest::AddStates(desc, {0x1234, 0x100003AA});
        return elements.World().Build(desc, parent);
    }
    void SetSetting(std::uint32_t setting) { gameuitest::GameUIEntityWorld::SetEnum(player, VitalBar::kTextSettingProperty, setting); }
    // A plain element that can show the relation states and a state of the tests'.
    UIElement* StatedPlain(UIElementID id)
    {
        ElementDesc desc = uitest::MakeDesc(id, 14, 0, 0, 10, 10);
        uitest::AddStates(desc, {0x10000089, 0x1000008A, 0x1000008B, 0x1000008C, 0x77});
        return elements.World().Build(desc);
    }
    static float Fill(UIElement* bar)
    {
        float fill = -1.0f;
        bar->GetFloatProperty(VitalBar::kFillProperty, fill);
        return fill;
    }
    static double Variable(const StringInfo& text, std::uint32_t hash)
    {
        const auto* variable = dynamic_cast<const FloatVariable*>(text.FindVariable(hash));
        return variable != nullptr ? variable->value : -1.0;
    }

    // The entity world first: it resets the globals the element world's definitions go into.
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld elements;
    WorldEntity* player = nullptr;
    UIElement* container = nullptr;
    UIElement* main = nullptr;
    UIElement* temporary = nullptr;
    UIElement_Text* text = nullptr;
};

} // namespace vitaltest
