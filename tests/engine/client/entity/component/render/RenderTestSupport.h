// What the render component tests share: property values bound to a bare definition of the
// id and type, as notices carry them, and a scene object that records what is done to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"

namespace rendertest {

// Builds the definition directly, so no property table is needed. The creator's reference is given
// up after binding, which leaves the value to keep the definition alive.
inline PropertyValue Bound(PropertyID id, PropertyType type)
{
    auto* definition = new PropertyDefinition();
    definition->propertyID = id;
    definition->type = type;
    PropertyValue value;
    value.SetDefinition(definition);
    definition->Release();
    return value;
}
// The type given to Bound has to agree with the setter called on the value, here Bool with
// SetBool. The helpers below pair them the same way.
inline PropertyValue BoolPropertyValue(PropertyID id, bool on)
{
    PropertyValue value = Bound(id, PropertyType::Bool);
    value.SetBool(on);
    return value;
}
inline PropertyValue IntValue(PropertyID id, std::int32_t v)
{
    PropertyValue value = Bound(id, PropertyType::Int);
    value.SetInt(v);
    return value;
}
inline PropertyValue FloatPropertyValue(PropertyID id, float v)
{
    PropertyValue value = Bound(id, PropertyType::Float);
    value.SetFloat(v);
    return value;
}
inline PropertyValue EnumValue(PropertyID id, std::uint32_t v)
{
    PropertyValue value = Bound(id, PropertyType::Enum);
    value.SetEnum(v);
    return value;
}

// Records what the component does to its scene object.
class RecordingLink final : public RenderObjectLink {
public:
    // The log is held by reference and shared with the children, so it has to outlive every link
    // made from it.
    explicit RecordingLink(std::vector<std::string>& log) : m_log(log) {}
    void MarkTransformDirty() override { m_log.push_back("dirty"); }
    void SetFlag(std::uint32_t bit, bool on) override
    {
        // SetFlag(4, true) is logged as "flag 4 on". Tests compare these texts, so a change of
        // wording breaks them.
        m_log.push_back("flag " + std::to_string(bit) + (on ? " on" : " off"));
    }
    void Rebuild() override { m_log.push_back("rebuild"); }
    void Invalidate(std::uint32_t what) override { m_log.push_back("invalidate " + std::to_string(what)); }
    void Enlist() override { m_log.push_back("enlist"); }
    void Delist() override { m_log.push_back("delist"); }
    void WakeMoved() override { m_log.push_back("wake"); }
    void RouteAnswersChanged() override { m_log.push_back("answers"); }
    // The component and the last argument are ignored. The child writes to the same log, so its
    // entries stand among its parent's in call order and carry no mark of their own.
    RenderObjectLink* CreateChild(RenderComponent&, std::uint32_t flags, bool) override
    {
        m_log.push_back("child " + std::to_string(flags));
        return new RecordingLink(m_log);
    }
    // The link deletes itself, so it must have been created with new and must not be touched after
    // this call. A link on the stack must not receive Remove.
    void Remove() override
    {
        m_log.push_back("remove");
        delete this;
    }
    // A fixed answer with bits 0x10, 0x04 and 0x02 set. Calls to SetFlag are only logged and do
    // not change it.
    std::uint32_t Flags() const override { return 0x16; }

private:
    std::vector<std::string>& m_log;
};

} // namespace rendertest
