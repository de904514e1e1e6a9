// Natives of class 133: the name filter's checks and tidying over script strings. The texts
// come from players; they only ever reach the filter, which answers a code or rewrites the
// script's own string. Every text that is both read and written is copied first, so one
// string passed as input and output reads a stable source.
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/namefilter/NameFilterSystem.h"

namespace interp_natives {

namespace name_filter_natives {

// Slot 1 = rule-set id, slot 2 = text, slot 3 = category mask.
template <std::int32_t (*Check)(const RefWString&, std::uint32_t, std::uint32_t)>
NativeStatus CheckCharacters(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 2);
    if (text == nullptr) return NativeStatus::Error;
    const RefWString held = *text;
    return ReturnInt(c, Check(held, InterpArgWord(c, 1), InterpArgWord(c, 3)));
}

// Slot 1 = text, slot 2 = mask, slot 3 = the matched pattern out, slot 4 = rule-set id.
NativeStatus CheckTabooName(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    RefWString* matched = ResolveStringArg(c, 3);
    if (text == nullptr || matched == nullptr) return NativeStatus::Error;
    const RefWString held = *text;
    return ReturnInt(c, NameFilterSystem::CheckTabooName(held, InterpArgWord(c, 2), *matched, InterpArgWord(c, 4)));
}

// Slot 1 = text, slot 2 = the matched pattern out, slot 3 = rule-set id.
NativeStatus CheckTabooNameDefault(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    RefWString* matched = ResolveStringArg(c, 2);
    if (text == nullptr || matched == nullptr) return NativeStatus::Error;
    const RefWString held = *text;
    return ReturnInt(c, NameFilterSystem::CheckTabooName(held, *matched, InterpArgWord(c, 3)));
}

// Slot 1 = text, slot 2 = output string, slot 3 = rule-set id, slot 4 = mask, slot 5 = the
// replacement text.
NativeStatus MaskTabooText(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    RefWString* out = ResolveStringArg(c, 2);
    const RefWString* replacement = ResolveStringArg(c, 5);
    if (text == nullptr || out == nullptr || replacement == nullptr) return NativeStatus::Error;
    const RefWString heldText = *text;
    const RefWString heldReplacement = *replacement;
    const bool masked = NameFilterSystem::MaskTabooText(heldText, *out, InterpArgWord(c, 3), InterpArgWord(c, 4),
                                                        heldReplacement);
    return ReturnInt(c, masked ? 1 : 0);
}

NativeStatus CheckNameShape(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    if (name == nullptr) return NativeStatus::Error;
    const RefWString held = *name;
    return ReturnInt(c, NameFilterSystem::CheckNameShape(held, InterpArgWord(c, 2)));
}

// Slot 1 = rule-set id, slot 2 = text in, slot 3 = text out.
NativeStatus NormalizeName(InterpCallContext* c)
{
    const RefWString* in = ResolveStringArg(c, 2);
    RefWString* out = ResolveStringArg(c, 3);
    if (in == nullptr || out == nullptr) return NativeStatus::Error;
    const RefWString held = *in;
    return ReturnBool(c, NameFilterSystem::NormalizeName(InterpArgWord(c, 1), held, *out));
}

// The tidying steps rewrite the string in slot 1; true when they changed it.
template <bool (*Tidy)(RefWString&)> NativeStatus TidyInPlace(InterpCallContext* c)
{
    RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Tidy(*text));
}

constexpr NativeRow kNameFilterRows[] = {
    {0x00850001, &Checked<3, &CheckCharacters<&NameFilterSystem::CheckCharacters>>},
    {0x00850009, &Checked<4, &CheckCharacters<&NameFilterSystem::CheckCharactersAlt>>},
    {0x00850002, &Checked<4, &CheckTabooName>},
    {0x00850008, &Checked<3, &CheckTabooNameDefault>},
    {0x00850003, &Checked<5, &MaskTabooText>},
    {0x00850007, &Checked<2, &CheckNameShape>},
    {0x0085000A, &Checked<3, &NormalizeName>},
    {0x00850004, &Checked<1, &TidyInPlace<&NameFilterSystem::TrimAndCollapse>>},
    {0x00850005, &Checked<1, &TidyInPlace<&NameFilterSystem::UppercaseFirst>>},
    {0x00850006, &Checked<1, &TidyInPlace<&NameFilterSystem::LowercaseWordTails>>},
};

} // namespace name_filter_natives

std::span<const NativeRow> NameFilterNativeRows() { return name_filter_natives::kNameFilterRows; }

} // namespace interp_natives
