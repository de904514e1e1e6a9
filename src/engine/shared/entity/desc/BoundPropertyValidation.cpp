/*
 * Walks the reflected members of an object and turns unacceptable values of bound fields into
 * message lines. A field is checked once its property name and its definition in the master table
 * are found; its type then decides which test applies. The emptiness test handles enum, property
 * name and UInt32 fields, the range test float and integer ones. Both helpers read through the
 * same accessor and treat an unreadable value as no problem.
 */
#include "engine/shared/entity/desc/BoundPropertyValidation.h"

#include <bit>
#include <cstdint>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/desc/PropertyValidator.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"

namespace bound_property_validation_detail {

// The problem of an empty value by type; false when the value is fine or cannot be read.
bool EmptinessProblem(const ReflectedMemberAccessor& accessor, PropertyType type, const RefString& name, RefString& out)
{
    // What counts as empty depends on the type: zero for enums and property names, InvalidDID for
    // UInt32 fields. Other types have no empty value here.
    std::uint32_t word = 0;
    switch (type) {
    case PropertyType::Enum:
        if (!accessor.GetWord(word) || word != 0) return false;
        out.Format("[%s] valid enum required.", name.CStr());
        return true;
    case PropertyType::PropertyName:
        if (!accessor.GetWord(word) || word != 0) return false;
        out.Format("[%s] valid property name required.", name.CStr());
        return true;
    case PropertyType::UInt32:
        if (!accessor.GetWord(word) || word != InvalidDID) return false;
        out.Format("[%s] valid DataFile required.", name.CStr());
        return true;
    default: return false;
    }
}

// The problem of a value outside the definition's range; false when inside or unreadable.
bool RangeProblem(const ReflectedMemberAccessor& accessor, PropertyType type, const PropertyDefinition& definition,
                  const RefString& name, RefString& out)
{
    // The two bounds are tested independently, so a definition may limit just one side.
    const bool checkMinimum = definition.HasFlag(PropertyDefinition::kFlagMinimum);
    const bool checkMaximum = definition.HasFlag(PropertyDefinition::kFlagMaximum);
    // The low 32 bits of each bound are kept as a raw pattern and interpreted by type below. The
    // word 0x3F800000 is 1.0 for a float property, so as a minimum it rejects 0.5 and accepts 1.0.
    const auto minimumWord = static_cast<std::uint32_t>(definition.GetMinimum());
    const auto maximumWord = static_cast<std::uint32_t>(definition.GetMaximum());
    if (type == PropertyType::Float) {
        float value = 0.0f;
        if (!accessor.GetFloat(value)) return false;
        if ((checkMinimum && value < std::bit_cast<float>(minimumWord)) ||
            (checkMaximum && value > std::bit_cast<float>(maximumWord))) {
            out.Format("[%s] %f is not a valid value.", name.CStr(), static_cast<double>(value));
            return true;
        }
        return false;
    }
    if (type == PropertyType::Int) {
        std::uint32_t word = 0;
        if (!accessor.GetWord(word)) return false;
        // The comparison must be signed: the word 0xFFFFFFFF is -1 and falls below a minimum of 0,
        // whereas unsigned it would pass.
        const auto value = static_cast<std::int32_t>(word);
        if ((checkMinimum && value < static_cast<std::int32_t>(minimumWord)) ||
            (checkMaximum && value > static_cast<std::int32_t>(maximumWord))) {
            out.Format("[%s] %d is not a valid value.", name.CStr(), value);
            return true;
        }
    }
    return false;
}

} // namespace bound_property_validation_detail

using namespace bound_property_validation_detail;

bool ValidateBoundProperties(const ReflectedClass* description, void* object, Buffer<RefString>& messages,
                             RefString context)
{
    const MasterProperty* table = MasterProperty::Get();
    if (description == nullptr || object == nullptr || table == nullptr) return false;
    bool reported = false;
    for (MemberIteratorState it = description->GetStartState(); !it.IsAtEnd(); it.Next()) {
        const ReflectedField* field = it.GetField();
        if (field == nullptr || (field->GetFlags() & PropertyValidator::kFlagBound) == 0) continue;
        RefString name;
        // A field without a name or definition is skipped silently, as there is nothing to report
        // or check it against.
        if (!MasterProperty::GetPropertyName(field->GetId(), name)) continue;
        const PropertyDefinition* definition = table->FindDefinition(field->GetId());
        if (definition == nullptr) continue;
        const ReflectedMemberAccessor accessor = ReflectedMemberAccessor::GetAccessor(object, it);
        // The field's auxiliary value carries its property type, which both checks switch on.
        const auto type = static_cast<PropertyType>(field->GetAuxValue());
        RefString problem;
        bool found = false;
        // The unchecked flag turns off the emptiness test alone; the range test below still runs.
        if ((field->GetFlags() & PropertyValidator::kFlagUnchecked) == 0)
            found = EmptinessProblem(accessor, type, name, problem);
        if (definition->HasFlag(PropertyDefinition::kFlagMinimum | PropertyDefinition::kFlagMaximum)) {
            RefString outOfRange;
            if (RangeProblem(accessor, type, *definition, name, outOfRange)) {
                problem = outOfRange;
                found = true;
            }
        }
        if (!found) continue;
        RefString line;
        line.Format("   ... [%s] %s", context.CStr(), problem.CStr());
        // The result follows what the list accepted, so a problem whose line was not added does
        // not make it true.
        if (messages.Add(line)) reported = true;
    }
    return reported;
}
