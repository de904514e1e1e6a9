/*
 * Builds a RecordInfoSheet from an element description, shows property records on it and reads
 * back what its text children hold. The description carries a field map that pairs property ids
 * with child element ids, and the sheet uses it to find the text for each property. Fixed fields
 * are checked by the string token they show, generic ones by the text that an enumeration callback
 * resolves. That callback is shared by all sheets, so the fixture installs its own and puts the
 * previous one back when it ends.
 */
#include "game/client/ui/storage/RecordInfoSheet.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "support/gameui/GameUITestKit.h"

namespace record_sheet_test {

using S = RecordInfoSheet;
// Two ids that are not among the sheet's named fields, so they take the path for generic
// properties.
constexpr PropertyID kGenericA = 0x10009001, kGenericB = 0x10009002;

// Resolves a single pair, value 3 of mapper 0x10000093. For anything else it returns false and
// leaves out untouched, which is how a value without a text is produced.
bool SheetNames(std::uint32_t mapper, std::uint32_t value, StringInfo& out)
{
    if (mapper == 0x10000093 && value == 3) {
        out.SetLiteral(RefWString(u"Three"), false);
        return true;
    }
    return false;
}

// Makes one entry of a map property: a struct that holds a key and the element it belongs to. The
// sheet reads its field map as an array of such entries.
PropertyValue Pair(PropertyID key, std::uint32_t keyValue, PropertyID element, std::uint32_t elementValue)
{
    PropertyValue entry(0x10009100);
    entry.MakePayloadUnique();
    entry.GetSubCollection()->SetEnum(key, keyValue);
    entry.GetSubCollection()->SetEnum(element, elementValue);
    return entry;
}

// Sets up a sheet with eight mapped text fields. The order matters: definitions first, then the
// enumeration callback and the class factories, then the description and the build that uses them
// all.
struct SheetFixture {
    SheetFixture()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {S::kFieldMap, PropertyType::Array}, {S::kFieldKey, PropertyType::Enum},
            {S::kFieldElement, PropertyType::Enum}, {S::kColourMap, PropertyType::Array},
            {S::kColourKey, PropertyType::Enum}, {S::kColourValue, PropertyType::Color},
            {0x10009100, PropertyType::Struct}, {S::kTitle, PropertyType::StringInfo},
            {S::kLevel, PropertyType::Int}, {S::kFlags, PropertyType::Bitfield32},
            {S::kFlagField2, PropertyType::Bool}, {S::kKind, PropertyType::Enum},
            {kGenericA, PropertyType::Enum}, {kGenericB, PropertyType::Enum}};
        // Ids that already have a definition are passed over, so none is added a second time.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        previous = SetRecordSheetEnumText(&SheetNames);
        // Without the factories the class id would not produce a RecordInfoSheet; the cast below
        // would then give null, which each test checks before going on.
        RegisterGameUIFactories(&ui.World().Manager());
        ElementDesc desc = uitest::MakeDesc(0x7E000, S::kClassId, 0, 0, 300, 200);
        PropertyValue fields(S::kFieldMap);
        // Child ids count up in the order of the list: the title gets 0x7E100, the level 0x7E101
        // and kGenericB 0x7E107.
        UIElementID child = 0x7E100;
        for (PropertyID id : {S::kTitle, S::kLevel, S::kFlags, S::kFlagField2, S::kFlagField3, S::kKind, kGenericA,
                              kGenericB}) {
            // The map entry and the child description must share one id, so child is advanced in
            // the next statement and not here.
            fields.Append(Pair(S::kFieldKey, id, S::kFieldElement, child));
            desc.AddChild(uitest::MakeDesc(child++, 16, 0, 0, 100, 12));
        }
        fields.Append(Pair(S::kFieldKey, S::kLevel, S::kFieldElement, 0x7E1FF)); // a repeated key keeps the first
        desc.properties.Set(fields);
        UIElement* built = ui.World().Build(desc);
        sheet = built != nullptr ? dynamic_cast<RecordInfoSheet*>(built) : nullptr;
    }
    ~SheetFixture() { SetRecordSheetEnumText(previous); }
    // Goes from property to element id through the sheet's own map, then to the element. The
    // result is null when no such descendant exists or it is not a text element.
    UIElement_Text* Field(PropertyID id)
    {
        UIElement* element = sheet->FindDescendant(sheet->FieldOf(id));
        return element != nullptr ? dynamic_cast<UIElement_Text*>(element) : nullptr;
    }
    // For mapped fields alone, as the result of Field is used without a check. The qualified call
    // picks the base class getter, whose result carries the string token.
    std::uint32_t TokenOf(PropertyID id) { return Field(id)->UIElement::GetText().GetToken(); }

    proptest::PropertyTestWorld properties;
    gameuitest::GameUIElementWorld ui;
    RecordInfoSheet* sheet = nullptr;
    RecordSheetEnumText previous = nullptr;
};

TEST(RecordInfoSheet, mapsEachPropertyToItsFieldOnce)
{
    SheetFixture f;
    ASSERT_NE(f.sheet, nullptr);
    // The map has nine entries, but the second one for the level adds no field. Had it replaced
    // the first, FieldOf would return 0x7E1FF.
    EXPECT_EQ(f.sheet->GetFieldCount(), 8u);
    EXPECT_EQ(f.sheet->FieldOf(S::kLevel), 0x7E101u);
    // An unmapped property gives element id 0.
    EXPECT_EQ(f.sheet->FieldOf(0x10009999), 0u);
    // The description sets no colour map, so any value falls back to opaque white.
    const Color white = f.sheet->ColourOf(42);
    EXPECT_EQ(white.r, 1.0f);
    EXPECT_EQ(white.a, 1.0f);
}

TEST(RecordInfoSheet, formatsTheFixedFieldsWithTheirFallbacks)
{
    SheetFixture f;
    ASSERT_NE(f.sheet, nullptr);
    PropertyCollection record;
    record.SetBitfield32(S::kFlags, 0x4004);
    record.SetEnum(S::kKind, 0);
    f.sheet->ShowRecord(record);
    EXPECT_EQ(f.TokenOf(S::kLevel), S::kNumberToken) << "a record without a level shows the number form (with 1)";
    EXPECT_EQ(f.TokenOf(S::kTitle), 0u) << "without a title an empty text";
    EXPECT_EQ(f.TokenOf(S::kFlags), S::kYesToken) << "bits 0x4000 and 0x4 together";
    EXPECT_EQ(f.TokenOf(S::kFlagField3), S::kNoToken);
    EXPECT_EQ(f.TokenOf(S::kKind), S::kNoneToken) << "an enumeration of 0 shows the none text";

    // Shown on the same sheet, so kFlags must change from the yes text to the no text; nothing of
    // the earlier record may linger.
    PropertyCollection half;
    half.SetBitfield32(S::kFlags, 0x4000);
    half.SetBool(S::kFlagField2, true);
    f.sheet->ShowRecord(half);
    EXPECT_EQ(f.TokenOf(S::kFlags), S::kNoToken) << "0x4000 alone";
    EXPECT_EQ(f.TokenOf(S::kFlagField2), S::kYesToken) << "without bit 0x100 the record's own bool";
}

TEST(RecordInfoSheet, showsGenericPropertiesByTheirEnumerationTextOnlyWhenItResolves)
{
    SheetFixture f;
    ASSERT_NE(f.sheet, nullptr);
    StringInfo kept;
    kept.SetLiteral(RefWString(u"kept"), false);
    // A text set beforehand tells a field that was left alone from one that was cleared.
    f.Field(kGenericB)->SetText(kept);
    PropertyCollection record;
    record.SetEnum(kGenericA, 3);
    // SheetNames has no text for 4, so this field must keep what it shows.
    record.SetEnum(kGenericB, 4);
    f.sheet->ShowRecord(record);
    EXPECT_TRUE(f.Field(kGenericA)->UIElement::GetText().GetText(false).Equals(RefWString(u"Three"), true));
    EXPECT_TRUE(f.Field(kGenericB)->UIElement::GetText().GetText(false).Equals(RefWString(u"kept"), true))
        << "no text: the field is left";
    EXPECT_TRUE(record.Contains(kGenericA)) << "the caller's record is not changed";
}

} // namespace record_sheet_test
