/*
 * Builds one record sheet element from a field map and checks what its child text fields show for
 * different property collections. SheetFixture defines the properties, installs the texts, the
 * grammar and the enumeration lookup, and only then builds the sheet, whose map pairs each
 * property id with a child element id. A test passes a collection to ShowRecord and reads the
 * result back through Shown, which finds the child by way of FieldOf. The text services and the
 * enumeration lookup are set globally, so the fixture's destructor takes them down before the next
 * test builds its own.
 */
#include "game/client/ui/blocks/records/catalogue/RecordInfoSheet.h"

#include <gtest/gtest.h>

#include "../../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "support/gameui/GameUITestKit.h"

namespace record_sheet_test {

using S = RecordInfoSheet;
constexpr PropertyID kGenericA = 0x10009001, kGenericB = 0x10009002;

// Resolves exactly one mapper and value; on failure out is left untouched, which is the case the
// sheet must answer by leaving a field alone.
bool SheetNames(std::uint32_t mapper, std::uint32_t value, StringInfo& out)
{
    if (mapper == 0x10000093 && value == 3) {
        out.SetLiteral(RefWString(u"Three"), false);
        return true;
    }
    return false;
}

// Makes one entry of a map: a struct value holding two enumerations, the key and the element id.
// The fixture defines 0x10009100 as a struct before it makes its first entry.
PropertyValue Pair(PropertyID key, std::uint32_t keyValue, PropertyID element, std::uint32_t elementValue)
{
    PropertyValue entry(0x10009100);
    entry.GetWritableSubCollection()->SetEnum(key, keyValue);
    entry.GetWritableSubCollection()->SetEnum(element, elementValue);
    return entry;
}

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
        // The definition table is shared by the process, so only ids that are still undefined are
        // added; a second fixture finds its ids already there.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The lookup that was set before is kept so that the destructor can put it back.
        previous = SetRecordSheetEnumText(&SheetNames);
        // The sheet's own texts, each shown as its name.
        texts.grammar = &english;
        stringtable_test::FillEnglish(english);
        SetStringTableServices(&texts);
        LanguageGrammar::Install(&english);
        constexpr std::uint32_t kSheetTable = 0x25000072;
        texts.mapped[S::kTable] = kSheetTable;
        // The texts are static and survive each fixture, so only the first one fills the table and
        // later ones reuse its entries.
        if (texts.tables.empty()) {
            for (const auto& [token, name] : {std::pair{S::kNoneToken, u"none"}, std::pair{S::kYesToken, u"yes"},
                                              std::pair{S::kNoToken, u"no"}})
                texts.Table(kSheetTable).AddEntry(token).pieces.Add(RefWString(name));
            // One piece followed by one variable: the number 1 comes out as "#1".
            StringTableEntry& number = texts.Table(kSheetTable).AddEntry(S::kNumberToken);
            number.pieces.Add(RefWString(u"#"));
            number.variableHashes.Add(S::kNumberVariable);
        }
        RegisterGameUIFactories(&ui.World().Manager());
        ElementDesc desc = uitest::MakeDesc(0x7E000, S::kClassId, 0, 0, 300, 200);
        PropertyValue fields(S::kFieldMap);
        // Children are numbered from 0x7E100 in the order of the list below, so kTitle gets
        // 0x7E100, kLevel 0x7E101 and kGenericB 0x7E107. The map entry must be appended before
        // child++ so that entry and element carry the same id.
        UIElementID child = 0x7E100;
        for (PropertyID id : {S::kTitle, S::kLevel, S::kFlags, S::kFlagField2, S::kFlagField3, S::kKind, kGenericA,
                              kGenericB}) {
            fields.Append(Pair(S::kFieldKey, id, S::kFieldElement, child));
            desc.AddChild(uitest::MakeDesc(child++, 16, 0, 0, 100, 12));
        }
        fields.Append(Pair(S::kFieldKey, S::kLevel, S::kFieldElement, 0x7E1FF)); // a repeated key keeps the first
        desc.properties.Set(fields);
        UIElement* built = ui.World().Build(desc);
        // Stays null if the build fails or gives another class, so each test asserts it before
        // use.
        sheet = built != nullptr ? dynamic_cast<RecordInfoSheet*>(built) : nullptr;
    }
    ~SheetFixture()
    {
        SetRecordSheetEnumText(previous);
        LanguageGrammar::Uninstall();
        SetStringTableServices(nullptr);
    }
    // Null when the element is missing or is not a text. Shown uses the result directly, so it is
    // meant for ids that are in the field map.
    UIElement_Text* Field(PropertyID id)
    {
        UIElement* element = sheet->FindDescendant(sheet->FieldOf(id));
        return element != nullptr ? dynamic_cast<UIElement_Text*>(element) : nullptr;
    }
    // What a field shows, and whether its tooltip stayed empty.
    std::u16string Shown(PropertyID id)
    {
        EXPECT_TRUE(Field(id)->GetTooltipText().IsEmpty()) << std::hex << id << ": the text went to the tooltip";
        return std::u16string(Field(id)->GetText().GetView());
    }

    // They outlive the fields that hold texts of their table.
    static inline stringtable_test::FakeServices texts;
    static inline LanguageGrammar english;
    proptest::PropertyTestWorld properties;
    // Declared after properties, so the elements are destroyed first, while the property world
    // still exists.
    gameuitest::GameUIElementWorld ui;
    RecordInfoSheet* sheet = nullptr;
    RecordSheetEnumText previous = nullptr;
};

TEST(RecordInfoSheet, mapsEachPropertyToItsFieldOnce)
{
    SheetFixture f;
    ASSERT_NE(f.sheet, nullptr);
    // Nine entries were appended, but the second one for kLevel adds no field.
    EXPECT_EQ(f.sheet->GetFieldCount(), 8u);
    EXPECT_EQ(f.sheet->FieldOf(S::kLevel), 0x7E101u);
    // An id outside the map answers 0, not an error.
    EXPECT_EQ(f.sheet->FieldOf(0x10009999), 0u);
    // The sheet was given no colour map, so the key 42 falls back to opaque white.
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
    EXPECT_EQ(f.Shown(S::kLevel), u"#1") << "a record without a level shows the number form (with 1)";
    EXPECT_EQ(f.Shown(S::kTitle), u"") << "without a title an empty text";
    EXPECT_EQ(f.Shown(S::kFlags), u"yes") << "bits 0x4000 and 0x4 together";
    EXPECT_EQ(f.Shown(S::kFlagField3), u"no");
    EXPECT_EQ(f.Shown(S::kKind), u"none") << "an enumeration of 0 shows the none text";

    // Here 0x4000 & 0x100 is 0, so the flag bits do not decide kFlagField2 and the bool set below
    // does.
    PropertyCollection half;
    half.SetBitfield32(S::kFlags, 0x4000);
    half.SetBool(S::kFlagField2, true);
    f.sheet->ShowRecord(half);
    EXPECT_EQ(f.Shown(S::kFlags), u"no") << "0x4000 alone";
    EXPECT_EQ(f.Shown(S::kFlagField2), u"yes") << "without bit 0x100 the record's own bool";
}

TEST(RecordInfoSheet, showsGenericPropertiesByTheirEnumerationTextOnlyWhenItResolves)
{
    SheetFixture f;
    ASSERT_NE(f.sheet, nullptr);
    // A text is put in beforehand, because an untouched field and a cleared one would otherwise
    // look the same.
    StringInfo kept;
    kept.SetLiteral(RefWString(u"kept"), false);
    f.Field(kGenericB)->SetTextContent(kept);
    PropertyCollection record;
    // SheetNames knows the value 3 but not 4, so only the first of the two fields gets a new text.
    record.SetEnum(kGenericA, 3);
    record.SetEnum(kGenericB, 4);
    f.sheet->ShowRecord(record);
    EXPECT_EQ(f.Shown(kGenericA), u"Three");
    EXPECT_EQ(f.Shown(kGenericB), u"kept") << "no text: the field is left";
    EXPECT_TRUE(record.Contains(kGenericA)) << "the caller's record is not changed";
}

} // namespace record_sheet_test
