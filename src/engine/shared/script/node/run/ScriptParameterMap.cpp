/*
 * Fills a hash map of entries from an array value or an archive, and turns it back into either
 * form. Apply and the reading half of Serialize both empty the map before they read, so neither
 * merges with older entries. Export, Describe and the writing half of Serialize sort the target
 * ids first, because the hash map has no order of its own and the same map should give the same
 * output. Evaluate does not sort: each target occurs once, so the entries do not affect one
 * another.
 */
#include "engine/shared/script/node/run/ScriptParameterMap.h"

#include <algorithm>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/run/ScriptMapArchive.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

namespace {

// Script variables live in the run's own properties.
constexpr std::uint32_t kScriptVariableSource = 6;

// False when the element carries no payload or has no such member; Apply treats a missing target
// as an error but a missing source or literal as allowed.
bool Member(const PropertyValue& element, PropertyID id, PropertyValue& out)
{
    const PropertyPayload* payload = element.GetPayload();
    return payload != nullptr && payload->GetMember(id, out);
}

} // namespace

bool ScriptParameterMap::Apply(const PropertyValue& value)
{
    // Emptied before the type check, so a value that is refused does not leave the earlier
    // parameters in force.
    m_entries.clear();
    std::uint32_t count = 0;
    if (value.GetType() != PropertyType::Array || !value.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!value.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        PropertyValue targetValue;
        std::uint32_t target = 0;
        // One bad target drops the entries already taken from earlier elements too: the map is
        // either the whole array or empty.
        if (!Member(element, m_targetMember, targetValue) || !targetValue.GetEnum(target)) {
            m_entries.clear();
            return false;
        }
        // A zero target is passed over without failing, and before its source is looked at, so an
        // unset row cannot spoil the others.
        if (target == 0) continue;
        Entry entry;
        PropertyValue sourceValue;
        // An absent source leaves the entry's source at 0, meaning the literal is used. Only a
        // source that is present and reads neither as an unsigned number nor as an enumeration
        // fails the array.
        if (Member(element, m_sourceMember, sourceValue) && !sourceValue.GetUInt(entry.source) &&
            !sourceValue.GetEnum(entry.source)) {
            m_entries.clear();
            return false;
        }
        // The literal sits in the member whose id is the target itself: for target 500 it is
        // member 500. Without that member the literal stays unbound.
        Member(element, target, entry.literal);
        // When two elements name the same target the later one wins, whereas Serialize refuses a
        // repeated key.
        m_entries[target] = entry;
    }
    return true;
}

bool ScriptParameterMap::Export(PropertyID id, PropertyValue& out) const
{
    out = PropertyValue(id);
    if (out.GetType() != PropertyType::Array) return false;
    // An empty map gives an empty array here, before the property table is needed for an element
    // type.
    if (m_entries.empty()) return true;
    const MasterProperty* table = MasterProperty::Get();
    const PropertyDefinition* array = table != nullptr ? table->FindDefinition(id) : nullptr;
    PropertyID elementId = 0;
    if (array != nullptr)
        for (auto it = array->memberMap.Begin(); it != array->memberMap.End() && elementId == 0; ++it)
            if (const PropertyDefinition* member = table->FindDefinition(it->key);
                member != nullptr && member->type == PropertyType::Struct)
                elementId = it->key;
    if (elementId == 0) return false;
    std::vector<PropertyID> targets;
    targets.reserve(m_entries.size());
    for (const auto& [target, entry] : m_entries)
        targets.push_back(target);
    // The hash map yields targets in no fixed order; sorting makes the exported array the same for
    // the same entries.
    std::sort(targets.begin(), targets.end());
    for (const PropertyID target : targets) {
        const Entry& entry = m_entries.at(target);
        PropertyValue element(elementId);
        PropertyPayload* payload = element.MakePayloadUnique();
        PropertyValue targetValue(m_targetMember);
        if (payload == nullptr || !targetValue.SetInlineWord(target)) return false;
        payload->SetMember(m_targetMember, targetValue);
        if (entry.source != 0) {
            PropertyValue sourceValue(m_sourceMember);
            if (sourceValue.SetUInt(entry.source) || sourceValue.SetInlineWord(entry.source))
                payload->SetMember(m_sourceMember, sourceValue);
        }
        // An unbound literal is left out, so that Apply reads it back as unbound.
        if (entry.literal.IsBound()) payload->SetMember(target, entry.literal);
        if (!out.Append(element)) return false;
    }
    return true;
}

void ScriptParameterMap::Publish(PropertyID id, PropertyCollection& out) const
{
    // When the export fails nothing is inserted, so out never receives a half-built array.
    PropertyValue published;
    if (Export(id, published)) out.Insert(id, published);
}

// With a source named Bar for target Foo and the literal x for target Baz, Foo having the lower
// id, the text is ( Foo=[Bar] Baz="x" ). A source without a name falls through to the literal
// form.
std::string ScriptParameterMap::Describe() const
{
    if (m_entries.empty()) return std::string();
    std::vector<PropertyID> targets;
    targets.reserve(m_entries.size());
    for (const auto& [target, entry] : m_entries)
        targets.push_back(target);
    std::sort(targets.begin(), targets.end());
    std::string text = "( ";
    for (const PropertyID target : targets) {
        const Entry& entry = m_entries.at(target);
        RefString name;
        if (!MasterProperty::GetPropertyName(target, name) || name.IsEmpty()) {
            text += "(Invalid) ";
            continue;
        }
        text += name.CStr();
        RefString source;
        if (entry.source != 0 && MasterProperty::GetPropertyName(entry.source, source) && !source.IsEmpty()) {
            text += std::string("=[") + source.CStr() + "] ";
        } else {
            RefString literal;
            entry.literal.GetValueText(literal, true);
            text += std::string("=\"") + (literal.IsEmpty() ? "" : literal.CStr()) + "\" ";
        }
    }
    return text + ")";
}

void ScriptParameterMap::CollectDependencies(DataIDSet& out) const
{
    // A literal without a definition is skipped before it is asked for its dependencies.
    for (const auto& [target, entry] : m_entries)
        if (entry.literal.GetDefinition() != nullptr) entry.literal.CollectDependencies(out);
}

// The pointer leads into the map and holds until that entry is removed or the map is emptied, as
// Apply and a reading Serialize do.
const ScriptParameterMap::Entry* ScriptParameterMap::Find(PropertyID target) const
{
    const auto it = m_entries.find(target);
    return it != m_entries.end() ? &it->second : nullptr;
}

void ScriptParameterMap::Evaluate(const ScriptRunContext& run, PropertyCollection& out) const
{
    WorldEntity* entity = GetEntityByInstanceID(run.GetEntity());
    for (const auto& [target, entry] : m_entries) {
        // The literal is the starting value and is replaced only when a source is actually read.
        PropertyValue found = entry.literal;
        if (entry.source != 0) {
            const MasterProperty* table = MasterProperty::Get();
            const PropertyDefinition* definition = table != nullptr ? table->FindDefinition(entry.source) : nullptr;
            // A source the property table does not know gives nothing at all.
            if (definition == nullptr) continue;
            PropertyValue read;
            // A missing entity counts as a failed read, so the literal stands for an entity
            // source; a script variable is read from the run and needs no entity.
            const bool have = definition->sourceKind == kScriptVariableSource
                                  ? run.GetParams().properties.Get(entry.source, read)
                                  : entity != nullptr && EntityProperties::Inq(entity, entry.source, read);
            if (have) found = read;
        }
        // Built for the target first, so that an unbound value still stores something under the
        // right id. A value of another property is converted into it, since copying it would carry
        // the source's id into out.
        PropertyValue stored(target);
        if (found.IsBound() && found.GetPropertyID() == target)
            stored = found;
        else if (found.IsBound())
            ConvertDrivingValue(target, found, stored);
        out.Set(stored);
    }
}

void ScriptParameterMap::Serialize(Archive& archive)
{
    // Target and source take four bytes each; the literal is not counted, which makes this the
    // lower bound for checking the count.
    constexpr std::uint32_t kLeastEntryBytes = 8;
    if (archive.IsWriting()) {
        auto count = static_cast<std::uint32_t>(m_entries.size());
        if (!scriptnode::SerializeScriptMapHead(archive, count, kLeastEntryBytes)) return;
        std::vector<PropertyID> targets;
        targets.reserve(m_entries.size());
        for (const auto& [target, entry] : m_entries)
            targets.push_back(target);
        std::sort(targets.begin(), targets.end());
        for (PropertyID target : targets) {
            if (archive.IsInError()) return;
            Entry& entry = m_entries[target];
            // Written through copies, because the archive takes references and the map's key must
            // not change.
            std::uint32_t key = target;
            std::uint32_t source = entry.source;
            archive.SerializeUInt32(key);
            archive.SerializeUInt32(source);
            // A literal that fails without marking the archive gets an error set here, as
            // Serialize returns nothing the caller could test.
            if (!entry.literal.Serialize(archive) && !archive.IsInError()) archive.SetError(E_FAIL);
        }
        return;
    }
    m_entries.clear();
    std::uint32_t count = 0;
    if (!scriptnode::SerializeScriptMapHead(archive, count, kLeastEntryBytes)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        Entry entry;
        archive.SerializeUInt32(key);
        archive.SerializeUInt32(entry.source);
        if (archive.IsInError()) return;
        // The literal is created for its key before it is read, so its value form is read as that
        // property's type.
        entry.literal = PropertyValue(key);
        if (!entry.literal.Serialize(archive) || archive.IsInError()) {
            if (!archive.IsInError()) archive.SetError(E_FAIL);
            return;
        }
        // emplace leaves the first entry in place when the key repeats, and the read stops there.
        if (!m_entries.emplace(key, std::move(entry)).second) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}

void ScriptParameterMap::SerializeField(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    static_cast<ScriptParameterMap*>(value)->Serialize(archive);
}

bool ScriptParameterMap::WriteFieldText(void*, const void* value, PFileNode*)
{
    return static_cast<const ScriptParameterMap*>(value)->IsEmpty();
}
