// gmSkillOption (0x1000021A): one entry of a controlled entity's skill list, configured from a
// property bag of the skill tree. The plain entry only shows or hides its decoration; the skill
// slot and the skill group selector (which both answer this class) do more with the same three
// operations: clear, configure, and the secondary action. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"

class PropertyValue;

class gmSkillOption : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000021A;
    static constexpr std::uint32_t kShowDecoration = 0x10005C2B;
    static constexpr UIElementID kDecoration = 0x1000390D;

    gmSkillOption(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~gmSkillOption() override = default;

    virtual void Clear() {}
    virtual bool Configure(InstanceID entity, const PropertyValue& bag);
    virtual bool SecondaryAction() { return false; }

    // A bag member (false when the value is no bag or lacks it).
    static bool BagMember(const PropertyValue& bag, std::uint32_t id, PropertyValue& out);
    static bool BagBool(const PropertyValue& bag, std::uint32_t id, bool fallback = false);
    static std::uint32_t BagWord(const PropertyValue& bag, std::uint32_t id);

protected:
    void ShowDecoration(const PropertyValue& bag);
};
