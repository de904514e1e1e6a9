#include "game/client/ui/blocks/stats/StatFormulaBag.h"

#include "engine/shared/property/PropertyPayload.h"

namespace {

const PropertyPayload* BagOf(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Struct ? value.GetPayload() : nullptr;
}

bool EnumMember(const PropertyPayload& bag, PropertyID id, std::uint32_t& out)
{
    PropertyValue member;
    if (!bag.GetMember(id, member)) return false;
    if (member.GetType() != PropertyType::Enum && member.GetType() != PropertyType::PropertyName) return false;
    return member.GetEnum(out);
}

} // namespace

StatFormula ParseStatFormulaBag(const PropertyValue& value)
{
    StatFormula formula;
    const PropertyPayload* bag = BagOf(value);
    if (bag == nullptr || !EnumMember(*bag, StatFormulaBagIds::kBaseStat, formula.baseStat)) return formula;
    formula.hasBase = true;
    PropertyValue factor;
    if (bag->GetMember(StatFormulaBagIds::kFactor, factor)) {
        if (factor.GetType() != PropertyType::Int) return formula;
        factor.GetInt(formula.factor);
    }
    PropertyValue terms;
    if (!bag->GetMember(StatFormulaBagIds::kTerms, terms) || terms.GetType() != PropertyType::Array) return formula;
    std::uint32_t count = 0;
    terms.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!terms.GetArrayElement(i, element)) break;
        const PropertyPayload* term = BagOf(element);
        std::uint32_t stat = 0, op = 0;
        if (term == nullptr || !EnumMember(*term, StatFormulaBagIds::kTermStat, stat) ||
            !EnumMember(*term, StatFormulaBagIds::kTermOperation, op))
            break;
        formula.terms.push_back({stat, static_cast<StatOperation>(op)});
    }
    return formula;
}
