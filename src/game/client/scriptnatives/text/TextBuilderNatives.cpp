// Static natives that build display texts: the short duration text (class 416) and the text
// builders (class 3248) naming a world object or carrying an item or a linked-object record
// as a chat link. The builders write into the StringInfo a referenced variable holds.
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_text_builder_natives {

using namespace game_record_natives;
using interp_natives::Checked;

constexpr std::uint32_t kLinkedObjectType = 2397;

// The StringInfo object held by the variable a reference argument names (slot and the next).
StringInfo* ReferencedInfo(InterpCallContext* c, std::uint32_t slot)
{
    const InterpValue* variable = ResolveArgumentReference(c, slot);
    if (variable == nullptr) return nullptr;
    const ScriptObject* object = ReferenceTable::Instance().Lookup(variable->AsInt());
    if (object == nullptr || object->typeId != kStringInfoType) return nullptr;
    return static_cast<StringInfo*>(object->payload);
}

// Seconds, show tenths, first form, allow a second unit, the StringInfo to fill.
NativeStatus ShortDuration(InterpCallContext* c)
{
    StringInfo* out = StringInfoArg(c, 5);
    if (out == nullptr) return NativeStatus::Error;
    display_texts::FormatDurationShort(InterpArgFloat(c, 1), InterpArgInt(c, 2) != 0, InterpArgBool(c, 3),
                                       InterpArgInt(c, 4) != 0, *out);
    return ReturnFromNative(c);
}

// The object's id (two slots, high half first), its data id, its name; the target.
NativeStatus ObjectLink(InterpCallContext* c)
{
    const StringInfo* name = StringInfoArg(c, 4);
    StringInfo* out = name != nullptr ? ReferencedInfo(c, 5) : nullptr;
    if (out == nullptr) return NativeStatus::Error;
    return ReturnBool(c, display_texts::BuildObjectLinkText(InterpArgBits64(c, 1), InterpArgWord(c, 3), *name, *out));
}

// The linked-object record, the label; the target.
NativeStatus RecordLink(InterpCallContext* c)
{
    auto* record = ResolveArgumentHandleAs<LinkedObjectRecord>(c, 1, kLinkedObjectType);
    const StringInfo* label = record != nullptr ? StringInfoArg(c, 2) : nullptr;
    StringInfo* out = label != nullptr ? ReferencedInfo(c, 3) : nullptr;
    if (out == nullptr) return NativeStatus::Error;
    return ReturnBool(c, display_texts::MakeRecordLinkText(*record, *label, *out));
}

// The item's id (two slots), its data id, a nested value of its properties, the label; the
// target. False for an item with neither id, or a label that names no text.
NativeStatus ItemLink(InterpCallContext* c)
{
    const PropertyValue* properties = PropertyValueArg(c, 4);
    const StringInfo* label = properties != nullptr ? StringInfoArg(c, 5) : nullptr;
    StringInfo* out = label != nullptr ? ReferencedInfo(c, 6) : nullptr;
    if (out == nullptr) return NativeStatus::Error;
    const std::uint64_t item = InterpArgBits64(c, 1);
    const std::uint32_t itemData = InterpArgWord(c, 3);
    if ((item == GameDefaults::InvalidInstanceID() && itemData == GameDefaults::DefaultDataID()) ||
        !label->Resolve(true, false))
        return ReturnBool(c, false);
    return ReturnBool(c, display_texts::MakeItemLinkText(item, itemData, *properties, *label, *out));
}

constexpr interp_natives::NativeRow kRows[] = {
    {0x01A00004, &Checked<5, &ShortDuration>},
    {0x0CB00001, &Checked<7, &ItemLink>},
    {0x0CB00002, &Checked<6, &ObjectLink>},
    {0x0CB00004, &Checked<4, &RecordLink>},
};

} // namespace game_text_builder_natives

std::span<const interp_natives::NativeRow> GameTextBuilderNativeRows()
{
    return game_text_builder_natives::kRows;
}
