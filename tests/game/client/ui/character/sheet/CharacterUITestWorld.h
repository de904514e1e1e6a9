// The world of the character element tests: the entity UI world with the stat display family's
// layout and player properties defined, the general text table of the family served under its
// key with a "VALUE" text and a scripted double that answers by call id.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "../../blocks/entity/EntityUITestWorld.h"
#include "game/client/ui/character/sheet/StatDisplayScripts.h"

namespace characteruitest {

using namespace entityuitest;

inline constexpr InstanceID kCharacterPlayer = 0x0200000000000091ull;
inline constexpr std::uint32_t kFamilyTable = 0x25000005;
// Player properties of the tests.
inline constexpr PropertyID kStat = 0x7C01, kSecond = 0x7C02, kBase = 0x7C03, kModifier = 0x7C04;
inline constexpr PropertyID kOtherStat = 0x7C05, kEntryRecord = 0x7C10;
// The tooltip's receiver beside the element.
inline constexpr UIElementID kLinkedId = 0xB50;

class FakeStatScripts final : public StatDisplayScripts {
public:
    FakeStatScripts() { SetStatDisplayScripts(this); }
    ~FakeStatScripts() override { SetStatDisplayScripts(nullptr); }

    struct Answer {
        float result = 0.0f, extra = 0.0f;
    };
    std::map<std::uint32_t, Answer> answers;
    std::vector<std::uint32_t> called;
    float parts[4] = {0, 0, 0, 0};
    bool partsAnswer = false;
    PropertyValue modifierValue;
    bool modifierAnswer = false;

    float Convert(std::uint32_t callId, float, PropertyID, float& extra) override;
    bool TwoValues(std::uint32_t callId, float, float& x, float& y) override;
    float Constant(std::uint32_t callId) override;
    bool WrittenValue(std::uint32_t callId, float, float& out) override;
    bool FourValues(std::uint32_t callId, PropertyID, float& a, float& b, float& c, float& e) override;
    bool EntityValue(const WorldEntity*, PropertyID, PropertyValue& out) override;
    float ModeValue(std::int32_t mode, float& second) override;
    float ObjectValue(std::uint64_t id) override;
    StringInfo ModeCaption() override { return caption; }
    float RateLimit(std::int32_t key) override;
    StringInfo caption;
};

class CharacterUIWorld : public EntityUIWorld {
protected:
    void SetUp() override;

    // A description of the class with a label, the stat and a linked element named.
    ElementDesc StatDesc(std::uint32_t classId, UIElementID id = 0xB40);
    // Builds the description as a child of a parent that also holds the linked text element.
    UIElement* BuildBeside(const ElementDesc& desc);
    UIElement* Linked() const { return m_linked; }
    static PropertyValue Entry(std::initializer_list<PropertyValue> fields);
    static PropertyValue EnumValue(PropertyID id, std::uint32_t value);
    static PropertyValue LabelValue(const char16_t* text);
    static std::u16string Variable(const StringInfo& text, std::uint32_t hash);
    // The element's tooltip.
    static const StringInfo& Tip(const UIElement* element) { return element->UIElement::GetText(); }

    FakeStatScripts scripts;

private:
    UIElement* m_linked = nullptr;
};

} // namespace characteruitest
