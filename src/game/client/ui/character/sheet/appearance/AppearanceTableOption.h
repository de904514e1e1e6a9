// AppearanceTableOption (0x1000008B): one of the values an appearance table (data type 78) lists
// for a key, stepped with two buttons that wrap around. The edited value is an appearance entry
// (property 343: key, table, value and, for a variant, its id and enumeration). A missing table
// or key leaves the option without values: nothing is applied.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "game/client/ui/character/sheet/appearance/AppearanceOptionElement.h"

class AppearanceTableOption : public AppearanceOptionElement {
public:
    static constexpr UIElementID kPrevious = 0x10000BFA, kNext = 0x10000BFB, kLabel = 0x10000BFC,
                                 kValueLabel = 0x100023F9;
    static constexpr PropertyID kKeyKey = 0x10000DB6, kTableKey = 0x100001E2, kVariantEnumKey = 0x10006466,
                                kVariantIdKey = 0x10006465;
    // The entity's appearance list and the edited entry with its members.
    static constexpr PropertyID kAppearanceList = 1359, kEntry = 343, kEntryKey = 10, kEntryTable = 164,
                                kEntryValue = 649, kEntryVariantId = 2840, kEntryVariantEnum = 2841;
    static constexpr float kNoValue = -1.0f;
    static constexpr std::uint32_t kPressed = 53;

    AppearanceTableOption(LayoutDesc* layout, const ElementDesc& desc) : AppearanceOptionElement(layout, desc) {}
    ~AppearanceTableOption() override;

    int HandleMessage(UIMessage& message) override;
    bool DescribeProperties(PropertyCollection& out) override { return DescribeOptionProperties(out); }
    void Randomise() override;
    using AppearanceOptionElement::Initialize;
    void Initialize(const PropertyValue& record, WorldEntity* entity) override;

    bool Load(std::uint32_t tableId, std::uint32_t key);
    void Apply();
    void Step(std::int32_t delta);

    std::uint32_t GetCount() const { return m_count; }
    std::int32_t GetCurrentIndex() const { return m_currentIndex; }
    float GetCurrentValue() const { return m_currentValue; }

private:
    std::uint32_t m_tableId = 0;
    std::uint32_t m_key = 0;
    float m_currentValue = kNoValue;
    std::unique_ptr<float[]> m_values;
    std::int32_t m_minimumIndex = 0;
    std::int32_t m_maximumIndex = -1;
    std::int32_t m_currentIndex = 0;
    std::list<float> m_valueList;
    std::uint32_t m_count = 0;
    std::uint32_t m_variantId = 0;
    std::uint32_t m_variantEnum = 0;
    bool m_hasVariant = false;
};

// The entity's appearance value for (table, key) from its appearance list; -1.0 when absent.
float EntityAppearanceValue(WorldEntity* entity, std::uint32_t tableId, std::uint32_t key);
