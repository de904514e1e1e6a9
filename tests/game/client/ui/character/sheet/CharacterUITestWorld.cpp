/*
 * Supplies the prepared script answers and the element builders that the character sheet tests
 * share. The fake scripts look up an answer by call id, and most of them log what they were asked,
 * so a test can check both the shown number and the question behind it. The fixture part defines
 * the string entries and property types the stat elements use, and then builds such elements from
 * descriptions. SetUp has to run before the builders, because they set properties whose types it
 * defines.
 */
#include "CharacterUITestWorld.h"

#include "core/string/NameHash.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/character/sheet/StatBreakdownElement.h"
#include "game/client/ui/character/sheet/StatDisplayElement.h"

namespace characteruitest {

// Logs the call even when no answer is prepared. In that case it returns 0 and leaves extra as the
// caller had it.
float FakeStatScripts::Convert(std::uint32_t callId, float, PropertyID, float& extra)
{
    called.push_back(callId);
    const auto it = answers.find(callId);
    if (it == answers.end()) return 0.0f;
    extra = it->second.extra;
    return it->second.result;
}

// Reuses one answer record for two outputs: result becomes x and extra becomes y. On false neither
// is written.
bool FakeStatScripts::TwoValues(std::uint32_t callId, float, float& x, float& y)
{
    called.push_back(callId);
    const auto it = answers.find(callId);
    if (it == answers.end()) return false;
    x = it->second.result;
    y = it->second.extra;
    return true;
}

float FakeStatScripts::Constant(std::uint32_t callId)
{
    called.push_back(callId);
    const auto it = answers.find(callId);
    // A missing answer and a prepared 0 look the same to the caller.
    return it != answers.end() ? it->second.result : 0.0f;
}

bool FakeStatScripts::WrittenValue(std::uint32_t callId, float, float& out)
{
    called.push_back(callId);
    const auto it = answers.find(callId);
    if (it == answers.end()) return false;
    out = it->second.result;
    return true;
}

// The call id is logged but does not choose the answer: the same four parts go to each caller
// while partsAnswer is set.
bool FakeStatScripts::FourValues(std::uint32_t callId, PropertyID, float& a, float& b, float& c, float& e)
{
    called.push_back(callId);
    if (!partsAnswer) return false;
    a = parts[0];
    b = parts[1];
    c = parts[2];
    e = parts[3];
    return true;
}

// Leaves no trace in the call log, so a test cannot count these questions there.
bool FakeStatScripts::EntityValue(const WorldEntity*, PropertyID, PropertyValue& out)
{
    if (!modifierAnswer) return false;
    out = modifierValue;
    return true;
}

float FakeStatScripts::ModeValue(std::int32_t mode, float& second)
{
    // Logs the mode in place of a call id, so asking for mode 2 adds a 2 to the log. The answer
    // itself is kept under one fixed id, whatever the mode.
    called.push_back(static_cast<std::uint32_t>(mode));
    const auto it = answers.find(0x0100003F);
    if (it == answers.end()) return 0.0f;
    second = it->second.extra;
    return it->second.result;
}

float FakeStatScripts::ObjectValue(std::uint64_t)
{
    // The object is ignored and the question is not logged; a single prepared answer serves for
    // each object. RateLimit works the same way under its own id.
    const auto it = answers.find(0x01000040);
    return it != answers.end() ? it->second.result : 0.0f;
}

float FakeStatScripts::RateLimit(std::int32_t)
{
    const auto it = answers.find(0x0BD60013);
    return it != answers.end() ? it->second.result : 0.0f;
}

void CharacterUIWorld::SetUp()
{
    EntityUIWorld::SetUp();
    using SDE = StatDisplayElement;
    // The stat element's table id is mapped to the family table, and the entries below go into
    // that same table, so the mapping and the entries must name the same one.
    services.mapped[SDE::kTable] = kFamilyTable;
    AddEntry(services.Table(kFamilyTable), SDE::kValueToken, {u"", u""}, {NameHash("VALUE")});
    AddEntry(services.Table(kFamilyTable), StatBreakdownElement::kLockedText, {u"locked"}, {});
    // The types here have to agree with the setters the builders use: EnumValue writes enums,
    // LabelValue a string info, and Entry a struct.
    for (PropertyID id : {SDE::kStat, SDE::kSecond, SDE::kBase, SDE::kModifier, SDE::kLinked})
        DefineProperty(id, PropertyType::Enum);
    DefineProperty(SDE::kLabel, PropertyType::StringInfo);
    DefineProperty(SDE::kFixedTooltip, PropertyType::StringInfo);
    DefineProperty(SDE::kModifierList, PropertyType::Array);
    DefineProperty(kEntryRecord, PropertyType::Struct);
    DefineProperty(SDE::kPlayerLevel, PropertyType::Int);
    for (PropertyID id : {kStat, kSecond, kBase, kModifier, kOtherStat, PropertyID{0x10006077}, PropertyID{0x10006078},
                          PropertyID{0x10003F3E}, PropertyID{0x10005DD5}, PropertyID{0x100030FC},
                          PropertyID{0x10003198}, PropertyID{0x10004108}, PropertyID{0x10001041},
                          PropertyID{0x1000168D}, PropertyID{0x10001683}, PropertyID{0x1000418B},
                          PropertyID{0x100030FA}, PropertyID{0x100030FB}, PropertyID{0x100030FD},
                          PropertyID{0x100030F8}, PropertyID{0x10004160}, PropertyID{0x100030F9},
                          PropertyID{0x10003196}})
        DefineProperty(id, PropertyType::Float);
    for (PropertyID id : {PropertyID{0x1000173A}, PropertyID{0x10001738}, PropertyID{0x10001739}})
        DefineProperty(id, PropertyType::Bool);
}

PropertyValue CharacterUIWorld::EnumValue(PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetEnum(value);
    return v;
}

PropertyValue CharacterUIWorld::LabelValue(const char16_t* text)
{
    PropertyValue v(StatDisplayElement::kLabel);
    v.SetStringInfo(EntityText(text));
    return v;
}

PropertyValue CharacterUIWorld::Entry(std::initializer_list<PropertyValue> fields)
{
    PropertyValue record(kEntryRecord);
    for (const PropertyValue& f : fields) record.GetWritableSubCollection()->Set(f);
    return record;
}

// Describes a stat element that is labelled Might and linked to kLinkedId. The linked element is
// not part of the description, which is why BuildBeside puts one next to it.
ElementDesc CharacterUIWorld::StatDesc(std::uint32_t classId, UIElementID id)
{
    ElementDesc desc = Desc(id, classId);
    desc.properties.Set(LabelValue(u"Might"));
    DescEnum(desc, StatDisplayElement::kStat, kStat);
    DescEnum(desc, StatDisplayElement::kLinked, kLinkedId);
    return desc;
}

// Builds the element together with the sibling it links to, under a common parent, and returns the
// element while keeping the sibling in m_linked. The description needs an id other than kLinkedId,
// since both are found by id. If the build fails the result is null and m_linked stays as it was.
UIElement* CharacterUIWorld::BuildBeside(const ElementDesc& desc)
{
    ElementDesc parent = Desc(0xB00, 14, 400, 200);
    parent.AddChild(Desc(kLinkedId, 14));
    parent.AddChild(desc);
    UIElement* built = ui->World().Build(parent, nullptr);
    if (built == nullptr) return nullptr;
    m_linked = built->FindChild(kLinkedId);
    return built->FindChild(desc.elementId);
}

std::u16string CharacterUIWorld::Variable(const StringInfo& text, std::uint32_t hash)
{
    const StringInfoVariable* v = text.FindVariable(hash);
    // The text is copied into a string of its own within the expression, so no view of the
    // formatted result is kept. A missing variable gives a visible marker that differs from an
    // empty text.
    return v != nullptr ? std::u16string(v->Format(0, 0).GetView()) : u"<none>";
}

} // namespace characteruitest
