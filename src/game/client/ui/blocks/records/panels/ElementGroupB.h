// ElementGroupB (0x10000138): shows nothing of its own; the bag 0x1000250E names a leader
// (0x10002511, an element of class 0x1000013B) and members (array 0x1000250F, elements of class
// 0x1000020F) below it. The bag is read when it is applied and again once the children exist.
// A leader id that names nothing keeps the leader found before. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class ElementGroupB : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000138;
    static constexpr PropertyID kGroup = 0x1000250E, kLeader = 0x10002511, kMembers = 0x1000250F;
    static constexpr std::uint32_t kLeaderClass = 0x1000013B, kMemberClass = 0x1000020F;

    ElementGroupB(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ElementGroupB() override;

    void ApplyProperty(const PropertyValue& value) override;
    void UpdateChildren() override;
    void ReadGroup(const PropertyValue& bag);

    UIElement* GetLeader() const { return m_leader; }
    const std::vector<UIElement*>& GetMembers() const { return m_members; }

private:
    UIElement* m_leader = nullptr;
    std::vector<UIElement*> m_members;
};
