/*
 * Builds a target tree from its property form, one recursive call for each child target, and puts
 * the finished tree on a graph port. A target is created from its type id, given its properties
 * and then its ports. A child that cannot be built fails the whole tree, and the caller gets no
 * partial result.
 */
#include "engine/shared/script/target/ScriptTargetProperty.h"

#include <new>

#include "core/string/RefString.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/script/target/ScriptTarget.h"
#include "engine/shared/script/target/ScriptTargetBridge.h"

namespace {

// A target port keeps its sequence number and its parameter name.
constexpr PropertyID kPortOrderProperty = 1096;
constexpr PropertyID kPortParameterNameProperty = 1561;

// Port properties without a field on the target port are left alone; a value of another
// type is refused.
bool ApplyTargetPortProperties(const PropertyCollection& port, ScriptTargetPort& out)
{
    // A port without this member keeps its defaults, order 0 and an empty name; a member that is
    // there but holds no collection refuses the port.
    const PropertyValue* properties = port.Find(kTargetPortPropertiesMember);
    if (properties == nullptr) return true;
    const PropertyCollection* values = ScriptFormMembers(*properties);
    if (values == nullptr) return false;
    if (const PropertyValue* order = values->Find(kPortOrderProperty)) {
        std::int32_t number = 0;
        // The number is read as signed but kept unsigned, so -1 would become 4294967295 and sort
        // last; negative values are refused instead.
        if (!order->GetInt(number) || number < 0) return false;
        out.order = static_cast<std::uint32_t>(number);
    }
    if (const PropertyValue* name = values->Find(kPortParameterNameProperty)) {
        RefWString text;
        if (!name->GetText(text)) return false;
        out.parameterName = RefString::FromWide(text, 0);
    }
    return true;
}

} // namespace

HRESULT BuildScriptTargetFromProperty(const PropertyValue& value, std::shared_ptr<ScriptTargetNode>& out,
                                      std::uint32_t depth)
{
    out.reset();
    const PropertyCollection* members = ScriptFormMembers(value);
    if (members == nullptr) return E_INVALIDARG;
    std::uint32_t type = 0;
    if (!ScriptFormIdMember(*members, kTargetTypeMember, type)) return E_INVALIDARG;
    const PropertyValue* properties = members->Find(kTargetPropertiesMember);
    const PropertyCollection* targetProperties = properties != nullptr ? ScriptFormMembers(*properties) : nullptr;
    // Absent properties are fine, but properties in the wrong form are refused before a target is
    // created.
    if (properties != nullptr && targetProperties == nullptr) return E_INVALIDARG;
    if (depth >= kMaxTargetTreeDepth) return E_FAIL;

    ScriptTargetDefinition* created = nullptr;
    if (!CreateScriptTarget(type, created) || created == nullptr) return E_FAIL;
    std::unique_ptr<ScriptTarget> target(dynamic_cast<ScriptTarget*>(created));
    if (!target) {
        delete created;
        return E_FAIL;
    }
    // Absent or empty properties skip the call, so the target keeps the values it was constructed
    // with.
    if (targetProperties != nullptr && targetProperties->Count() != 0 && !target->ApplyProperties(*targetProperties))
        return E_FAIL;
    auto node = std::make_shared<ScriptTargetNode>(std::move(target));

    const PropertyValue* ports = members->Find(kTargetPortsMember);
    std::uint32_t count = 0;
    // A ports member that is not an array leaves count at 0, and the target is built without
    // ports.
    if (ports != nullptr && ports->GetType() == PropertyType::Array) ports->GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An element that cannot be read or is no collection is skipped, unlike a bad child target
        // or bad port properties, which end the build.
        if (!ports->GetArrayElement(i, element)) continue;
        const PropertyCollection* port = ScriptFormMembers(element);
        if (port == nullptr) continue;
        std::uint32_t kind = 0;
        ScriptFormIdMember(*port, kTargetPortKindMember, kind);
        std::shared_ptr<ScriptTargetNode> child;
        // A port without this member is still added, with a null child that ReportTargetErrors can
        // report.
        if (const PropertyValue* below = port->Find(kTargetPortChildMember)) {
            const HRESULT result = BuildScriptTargetFromProperty(*below, child, depth + 1);
            if (FAILED(result)) return result;
        }
        ScriptTargetPort& made = node->AddPort(kind, std::move(child));
        if (!ApplyTargetPortProperties(*port, made)) return E_FAIL;
    }
    // The result is handed over at the very end, so each earlier return leaves out null, as it was
    // reset on entry.
    out = std::move(node);
    return S_OK;
}

HRESULT ReadScriptTargetPort(const PropertyValue& target, ScriptGraphPort& record)
{
    // The record must already have its entry here, while SerializeScriptTargetPort gives it one
    // when reading.
    if (record.target == nullptr) return E_UNEXPECTED;
    std::shared_ptr<ScriptTargetNode> tree;
    const HRESULT result = BuildScriptTargetFromProperty(target, tree);
    if (FAILED(result)) return result;
    ScriptRef<ScriptTargetObject> object;
    object.Adopt(new (std::nothrow) ScriptTargetTreeObject(std::move(tree)));
    if (!object) return E_OUTOFMEMORY;
    // Replacing the object is the last step, so a failed build or allocation leaves the port's
    // earlier target in place.
    record.target->object = std::move(object);
    return S_OK;
}
