/*
 * Implements four console commands that set, remove, read and list the client's world properties.
 * RegisterWorldPropertyCommands stores the reply printer and registers small handlers, which pass
 * that printer and the arguments to the public functions. Those functions check the arguments, map
 * the property name to an id through the master property table, and work on the world source under
 * a reference that WorldHolder releases. Their result tells whether the command ran to its end,
 * not whether the property was changed or found; the printed text tells that.
 */
#include "engine/shared/entity/property/WorldPropertyCommands.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace world_property_commands_detail {

// Handlers receive only the arguments, so the printer is kept here for them. While it is null each
// handler returns false.
ConsoleReplyPrinter g_printer = nullptr;

void Print(ConsoleReplyPrinter output, const RefString& text)
{
    output(text);
}

// The world source with one reference, or null.
struct WorldHolder {
    WorldHolder() : source(GetWorldPropertySource()) {}
    ~WorldHolder()
    {
        if (source != nullptr) source->Release();
    }
    WorldHolder(const WorldHolder&) = delete;
    WorldHolder& operator=(const WorldHolder&) = delete;
    WorldPropertySource* source;
};

// The id of the first argument; prints the command's "cannot map" message when unknown.
bool MapName(ConsoleReplyPrinter output, const char* command, const RefString& name, PropertyID& id)
{
    // Without the master table no name can be looked up, and the command ends without a message.
    if (MasterProperty::Get() == nullptr) return false;
    if (MasterProperty::GetPropertyID(name, id)) return true;
    Print(output, RefString::FromFormat("%s cannot map \"%s\" to a property name.\n", command, name.CStr()));
    return false;
}

bool AcceptsBlanks(PropertyType type)
{
    // For these types the blanks between arguments belong to the value; other types take exactly
    // one word.
    switch (type) {
    case PropertyType::String:
    case PropertyType::Array:
    case PropertyType::Bitfield64:
    case PropertyType::Bitfield32:
    case PropertyType::BitSet: return true;
    default: return false;
    }
}

// A value of the definition holding a copy of a bound's payload word.
PropertyValue BoundValue(PropertyDefinition* definition, PayloadWord word)
{
    PropertyValue value;
    value.SetDefinition(definition);
    // An owning type's word is a pointer to a payload that belongs to the definition. It is cloned
    // so that the temporary value never shares or frees the bound itself; a null payload leaves
    // the value with its definition only.
    if (IsOwningType(definition->type)) {
        const auto* payload = reinterpret_cast<const PropertyPayload*>(word);
        PropertyPayload* copy = payload != nullptr ? payload->Clone() : nullptr;
        if (copy != nullptr) {
            value.SetPayload(copy);
            // Gives up the clone's first reference, which relies on SetPayload having taken one
            // for the value.
            copy->Release();
        }
    } else {
        value.AdoptPayloadWord(word);
    }
    return value;
}

bool HandleSet(const ConsoleCommandArgs& args)
{
    return g_printer != nullptr && SetWorldProperty(g_printer, args);
}
bool HandleRemove(const ConsoleCommandArgs& args)
{
    return g_printer != nullptr && RemoveWorldProperty(g_printer, args);
}
bool HandleInq(const ConsoleCommandArgs& args)
{
    return g_printer != nullptr && InqWorldProperty(g_printer, args);
}
bool HandleDump(const ConsoleCommandArgs& args)
{
    return g_printer != nullptr && DumpWorldProperties(g_printer, args);
}

std::string Lower(const char* text)
{
    // Folds only the ASCII letters A to Z, whatever the locale; other bytes pass unchanged.
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace world_property_commands_detail

using namespace world_property_commands_detail;

bool SetWorldProperty(ConsoleReplyPrinter output, const ConsoleCommandArgs& args)
{
    if (output == nullptr) return false;
    if (args.Count() < 2) {
        Print(output, RefString("SetWorldProperty expects at least two arguments.\n"));
        return false;
    }
    PropertyID id = 0;
    if (!MapName(output, "SetWorldProperty", args[0], id)) return false;
    PropertyValue value;
    if (!value.InitForProperty(id)) return false;
    const PropertyType type = value.GetType();

    std::string text = args[1].CStr();
    if (AcceptsBlanks(type)) {
        // The words are joined again with one blank each: the arguments Title, Hello, big, world
        // give the text "Hello big world". Wider gaps in the typed line are not restored.
        for (std::uint32_t i = 2; i < args.Count(); ++i) {
            text += ' ';
            text += args[i].CStr();
        }
    } else if (args.Count() > 2) {
        Print(output, RefString::FromFormat("SetWorldProperty unexpected argument \"%s\" found!\n", args[2].CStr()));
        return false;
    }
    RefString error;
    // The parser replaces a shared payload; with the value's own unique one it writes in place.
    value.MakePayloadUnique();
    PayloadWord word = value.GetPayloadWord();
    const bool parsed = PropertyValueWrapper::SetValueFromString(word, value.GetDefinition(), text.c_str(), &error);
    if (!parsed) {
        Print(output, error);
        return false;
    }
    // An unchanged word means the payload was filled in place, or the number equals the one
    // already held, so there is nothing to take over. A differing word, such as a newly parsed
    // number, must be adopted or the value would keep its old content.
    if (word != value.GetPayloadWord()) value.AdoptPayloadWord(word);

    if (type == PropertyType::Float || type == PropertyType::Int || type == PropertyType::Int64) {
        PropertyDefinition* definition = value.GetDefinition();
        PayloadWord minimum = 0;
        PayloadWord maximum = 0;
        const bool hasMin = value.GetMinimum(minimum);
        const bool hasMax = value.GetMaximum(maximum);
        // Testing hasMin first keeps the placeholder 0 from being compared as a bound. Both
        // comparisons are strict, so a value equal to a bound is in range: with bounds 0 and 100,
        // 100 passes while 101 is reported with [ 0 : 100 ].
        const bool belowMin = hasMin && value.IsLess(BoundValue(definition, minimum));
        const bool aboveMax = hasMax && value.IsGreater(BoundValue(definition, maximum));
        if (belowMin || aboveMax) {
            // Reported, and set all the same.
            RefString minText("no min");
            RefString maxText("no max");
            if (hasMin) PropertyValueWrapper::FormatPayload(minimum, definition, minText, true);
            if (hasMax) PropertyValueWrapper::FormatPayload(maximum, definition, maxText, true);
            Print(output, RefString::FromFormat("Value \"%s\" is not with range as defined [ %s : %s ]\n", text.c_str(),
                                                minText.CStr(), maxText.CStr()));
        }
    }
    RefString typeName;
    if (!PropertyValue::GetTypeName(type, typeName)) return false;
    Print(output, RefString::FromFormat("SetWorldProperty setting property \"%s\" of type \"%s\" to value \"%s\".\n",
                                        args[0].CStr(), typeName.CStr(), text.c_str()));
    // Taken only after parsing succeeded, so a bad value never touches the source.
    WorldHolder world;
    if (world.source == nullptr) return false;
    // Goes to the source directly, without the source kind and locality tests of
    // WorldProperties::Set; the source alone decides whether to accept the value.
    const bool set = world.source->Set(value);
    Print(output, RefString::FromFormat("SetWorldProperty %s set the property \"%s\".\n",
                                        set ? "successfully" : "failed to", args[0].CStr()));
    // True also after a failed set, since the attempt was made and reported.
    return true;
}

bool RemoveWorldProperty(ConsoleReplyPrinter output, const ConsoleCommandArgs& args)
{
    if (output == nullptr) return false;
    if (args.Count() != 1) {
        Print(output, RefString("RemoveWorldProperty expects one argument.\n"));
        return false;
    }
    PropertyID id = 0;
    if (!MapName(output, "RemoveWorldProperty", args[0], id)) return false;
    WorldHolder world;
    if (world.source == nullptr) return false;
    // As with setting, a refused removal is printed and the command still returns true.
    const bool removed = world.source->Remove(id);
    Print(output, RefString::FromFormat("RemoveWorldProperty %s the property \"%s\".\n",
                                        removed ? "successfully removed" : "failed to remove", args[0].CStr()));
    return true;
}

bool InqWorldProperty(ConsoleReplyPrinter output, const ConsoleCommandArgs& args)
{
    if (output == nullptr) return false;
    if (args.Count() != 1) {
        Print(output, RefString("InqWorldProperty expects one argument.\n"));
        return false;
    }
    PropertyID id = 0;
    if (!MapName(output, "InqWorldProperty", args[0], id)) return false;
    WorldHolder world;
    if (world.source == nullptr) return false;
    PropertyValue value;
    // A property that is not found is an ordinary answer, so both branches end in true.
    if (world.source->Inq(id, value)) {
        RefString text;
        value.GetValueText(text, true);
        Print(output, RefString::FromFormat("InqWorldProperty found property \"%s\". Current Value is \"%s\".\n",
                                            args[0].CStr(), text.CStr()));
    } else {
        Print(output, RefString::FromFormat("InqWorldProperty could not find property \"%s\".\n", args[0].CStr()));
    }
    return true;
}

bool DumpWorldProperties(ConsoleReplyPrinter output, const ConsoleCommandArgs& args)
{
    if (output == nullptr) return false;
    WorldHolder world;
    if (world.source == nullptr) return false;
    PropertyCollection all;
    // Fills a local collection, so the listing below works on what was gathered here, not on the
    // source's own table.
    if (!world.source->CollectAll(all)) return false;
    if (all.IsEmpty()) {
        Print(output, RefString("DumpWorldProperties: there are no world properties set.\n"));
        return true;
    }
    if (MasterProperty::Get() == nullptr) return false;
    // The characters are copied into the std::string before the temporary RefString dies at the
    // end of the statement. The number counts all collected properties, before the filter.
    std::string text =
        RefString::FromFormat("DumpWorldProperties found %d properties:\n", static_cast<int>(all.Count())).CStr();
    // Both the filter and the names are lowered, so "grav" finds "Gravity". An empty filter keeps
    // every property.
    const std::string filter = args.Count() > 0 ? Lower(args[0].CStr()) : std::string();
    std::vector<std::pair<std::string, std::string>> kept;
    int width = 0;
    const auto& map = all.GetMap();
    for (auto it = map.Begin(); it != map.End(); ++it) {
        const PropertyValue& value = it.GetNode()->value;
        RefString name;
        // Output is gathered and printed once at the end, so a name that cannot be resolved ends
        // the command with nothing printed, even for a property the filter would have dropped.
        if (!MasterProperty::GetPropertyName(value.GetPropertyID(), name)) return false;
        if (!filter.empty() && Lower(name.CStr()).find(filter) == std::string::npos) continue;
        RefString valueText;
        if (!value.GetValueText(valueText, true)) return false;
        kept.emplace_back(name.CStr(), valueText.CStr());
        // Measured over the kept names only: "Gravity" and "MaxSpeed" give 9, the longer name plus
        // one blank.
        width = std::max(width, static_cast<int>(kept.back().first.size()) + 1);
    }
    // The hash table has no useful order. The comparison is by bytes, so capitals come before
    // small letters.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Builds the row format from the width: 9 gives %-9s = "%s", which pads names on the right to
    // line up the values. With nothing kept the width stays 0, but the loop below then never uses
    // the format.
    const RefString row = RefString::FromFormat("%%-%ds = \"%%s\"\n", width);
    for (const auto& [name, valueText] : kept)
        text += RefString::FromFormat(row.CStr(), name.c_str(), valueText.c_str()).CStr();
    text += RefString::FromFormat("Displayed %d matching properties.\n", static_cast<int>(kept.size())).CStr();
    Print(output, RefString(text.c_str()));
    return true;
}

void RegisterWorldPropertyCommands(ConsoleCommandRegistrar registrar, ConsoleReplyPrinter printer)
{
    // Stored before the registrar is tested, so a call with a null registrar still changes where
    // the commands print.
    g_printer = printer;
    if (registrar == nullptr) return;
    registrar(&HandleSet, RefString("SetClientWorldProperty"), RefString("Sets a client world property"),
              RefString("SetClientWorldProrperty <property name> <data>"));
    registrar(&HandleRemove, RefString("RemoveClientWorldProperty"), RefString("Removes a client world property"),
              RefString("RemoveClientWorldProrperty <property name>"));
    registrar(&HandleInq, RefString("InqClientWorldProperty"), RefString("inquires a client world property"),
              RefString("InqClientWorldProrperty <property name>"));
    registrar(&HandleDump, RefString("DumpClientWorldProperties"), RefString("Dumps the client's world properties"),
              RefString("DumpClientWorldProperties <case sensitive string to match>"));
}
// Judges by the printer alone, not by whether the names were registered.
bool HasWorldPropertyCommands() noexcept { return g_printer != nullptr; }

void UnregisterWorldPropertyCommands(ConsoleCommandUnregistrar unregistrar)
{
    // The names below must match those given to the registrar. The stored printer is left as it
    // is.
    if (unregistrar == nullptr) return;
    unregistrar(RefString("SetClientWorldProperty"));
    unregistrar(RefString("RemoveClientWorldProperty"));
    unregistrar(RefString("InqClientWorldProperty"));
    unregistrar(RefString("DumpClientWorldProperties"));
}
