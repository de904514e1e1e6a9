/*
 * Checks free functions that find elements by id, class, ancestor or a property that names them,
 * together with the record and sort helpers beside them. A fixture first defines the property ids,
 * then builds one small element tree that each test queries. The lookups share one contract: a
 * null root, a missing id, a wrong class or a value of the wrong shape gives null and not a
 * failure. Property values must be made after the definitions, because a value takes its type from
 * the definition of its id.
 */
#include <gtest/gtest.h>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "support/gameui/GameUITestKit.h"

namespace elementlookup_test {

constexpr PropertyID kNamedChild = 0x10007001, kRecord = 0x10007002, kMember = 0x10007003, kLookupList = 0x10007004,
                     kSortText = 0x10001572;

// The tree is panel 0x100 with three children: plain 0x200, holder 0x300 and text 0x400. The
// holder contains a text that also has id 0x200, so the result of a search for 0x200 depends on
// the root it starts from.
class ElementLookups : public ::testing::Test {
protected:
    ElementLookups()
    {
        // Together these cover the shapes the lookups must tell apart: enumerated words, a record,
        // an array and a string. The last id is the record that the element key lookup writes to
        // its output.
        const std::pair<PropertyID, PropertyType> defs[] = {{kNamedChild, PropertyType::Enum},
                                                            {kRecord, PropertyType::Struct},
                                                            {kMember, PropertyType::Enum},
                                                            {kLookupList, PropertyType::Array},
                                                            {kSortText, PropertyType::StringInfo},
                                                            {0x628, PropertyType::Struct}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        panel = ui.Plain(0x100, 0, 0, 100, 100);
        plain = ui.Plain(0x200, 0, 0, 10, 10, panel);
        holder = ui.Plain(0x300, 0, 0, 10, 10, panel);
        deepText = ui.Text(0x200, u"deep", holder);
        text = ui.Text(0x400, u"x", panel);
    }
    // A record of its own (a fresh value shares its definition's empty collection until changed).
    static PropertyCollection* Members(PropertyValue& record)
    {
        return record.GetWritableSubCollection();
    }
    // Makes an enumerated value whose word is usually an element id, the form in which a property
    // names an element.
    PropertyValue Named(PropertyID id, std::uint32_t word)
    {
        PropertyValue value(id);
        value.SetEnum(word);
        return value;
    }
    gameuitest::GameUIElementWorld ui;
    UIElement* panel = nullptr;
    UIElement* plain = nullptr;
    UIElement* holder = nullptr;
    UIElement_Text* deepText = nullptr;
    UIElement_Text* text = nullptr;
};

// An element that claims the text class without being a text element.
class ElementLookupTextStandIn final : public UIElement_Type14 {
public:
    using UIElement_Type14::UIElement_Type14;
    // Claims the text class number while the object stays a plain element. Code that trusted this
    // answer alone and cast to a text would use the object as a type it is not.
    UIElement* IsA(std::uint32_t classNumber) override
    {
        return classNumber == UIElement_Text::kClassNumber ? this : UIElement_Type14::IsA(classNumber);
    }
};


// Each null below has a different cause, and the first line shows that the same call succeeds when
// root, id and class all fit.
TEST_F(ElementLookups, typedLookupsAnswerNullForANullRootIdZeroAMissingIdOrAnotherClass)
{
    EXPECT_EQ(FindChildElementOfType16(panel, 0x400), text);
    EXPECT_EQ(FindChildElementOfType16(nullptr, 0x400), nullptr);
    EXPECT_EQ(FindChildElementOfType16(panel, 0), nullptr);
    EXPECT_EQ(FindChildElementOfType16(panel, 0x999), nullptr);
    // The id does exist, so only the class makes this null.
    EXPECT_EQ(FindChildElementOfType7(panel, 0x400), nullptr);
    // The first element with the id is a plain one; the deeper text of the same id is not taken.
    EXPECT_EQ(FindChildElementOfType16(panel, 0x200), nullptr);
    // Starting at the holder leaves the plain element out of the search, so the text with the same
    // id is now the first match.
    EXPECT_EQ(FindChildElementOfType16(holder, 0x200), deepText);
    EXPECT_EQ(FindChildElementOfClass81(panel, 0x200), nullptr);
    EXPECT_EQ(FindFixedChildOfType9(panel), nullptr);
}

TEST_F(ElementLookups, theTextElementIsTakenOnlyWhenItAnswersTheClassAndReallyIsOne)
{
    EXPECT_EQ(AsTextElement(text), text);
    EXPECT_EQ(AsTextElement(FindChildElementOfType16(panel, 0x400)), text);
    EXPECT_EQ(AsTextElement(plain), nullptr);
    EXPECT_EQ(AsTextElement(nullptr), nullptr);
    ElementLookupTextStandIn standIn(nullptr, uitest::MakeDesc(0x500, 14, 0, 0, 1, 1));
    ASSERT_EQ(standIn.IsA(UIElement_Text::kClassNumber), &standIn);
    EXPECT_EQ(AsTextElement(&standIn), nullptr);
}

TEST_F(ElementLookups, ancestorLookupsStartAtTheParentAndStopAtTheTop)
{
    EXPECT_EQ(FindAncestorOfClass(deepText, 14), holder);
    // The holder is of class 14 too, so getting the panel shows that the search begins one step
    // up.
    EXPECT_EQ(FindAncestorOfClass(holder, 14), panel) << "the element itself is not asked";
    EXPECT_EQ(FindAncestorOfClass(deepText, 16), nullptr) << "only the element is a text";
    EXPECT_EQ(FindAncestorOfType8(deepText), nullptr);
    EXPECT_EQ(FindAncestorOfClass1E8(nullptr), nullptr);
}

// The same elements are reached through a value, through a property on the root, through a member
// of a record and through an array inside a record.
TEST_F(ElementLookups, propertyDrivenLookupsNeedAnEnumeratedWordAndARecordOfTheRightShape)
{
    EXPECT_EQ(FindElementNamedByValue(panel, Named(kNamedChild, 0x400)), text);
    // This id holds a string, so there is no enumerated word to take as an element id.
    PropertyValue other(kSortText);
    EXPECT_EQ(FindElementNamedByValue(panel, other), nullptr);
    panel->SetProperty(Named(kNamedChild, 0x400));
    EXPECT_EQ(FindElementNamedByProperty(panel, kNamedChild), text);
    EXPECT_EQ(FindElementNamedByProperty(panel, kMember), nullptr);

    PropertyValue record(kRecord);
    ASSERT_NE(Members(record), nullptr);
    Members(record)->Set(Named(kMember, 0x300));
    EXPECT_EQ(FindElementNamedInRecord(panel, record, kMember), holder);
    // The value has the very id that is asked for but is a bare word, and a member is looked up
    // only inside a record.
    EXPECT_EQ(FindElementNamedInRecord(panel, Named(kMember, 0x300), kMember), nullptr) << "not a record";
    EXPECT_EQ(FindElementNamedInRecord(nullptr, record, kMember), nullptr);

    PropertyValue list(kLookupList);
    list.Append(Named(kMember, 0x400));
    list.Append(Named(kMember, 0x300));
    // Adds the list beside the single member set earlier, and both stay in the record. Index 0
    // then leads to 0x400 and index 1 to 0x300, while the single member serves below as one that
    // is present but no array.
    Members(record)->Set(list);
    EXPECT_EQ(FindElementNamedInRecordArray(panel, record, kLookupList, 0), text);
    EXPECT_EQ(FindElementNamedInRecordArray(panel, record, kLookupList, 1), holder);
    EXPECT_EQ(FindElementNamedInRecordArray(panel, record, kLookupList, 2), nullptr) << "index equal to the count";
    EXPECT_EQ(FindElementNamedInRecordArray(panel, record, kMember, 0), nullptr) << "member is not an array";
}

TEST_F(ElementLookups, aMutableMemberOfASharedRecordChangesOnlyTheCallersCopy)
{
    PropertyValue record(kRecord);
    Members(record)->Set(Named(kMember, 1));
    // After this line both values can share one collection. The mutable lookup must separate them
    // before handing out a pointer, or the write of 2 would also change the original's 1.
    PropertyValue copy = record;
    PropertyValue* member = GetMutableSubProperty(copy, kMember);
    ASSERT_NE(member, nullptr);
    member->SetEnum(2);
    std::uint32_t original = 0, changed = 0;
    record.GetSubCollection()->GetEnum(kMember, original);
    copy.GetSubCollection()->GetEnum(kMember, changed);
    EXPECT_EQ(original, 1u);
    EXPECT_EQ(changed, 2u);
    // A member that is absent is not created; the caller gets null and must check for it.
    EXPECT_EQ(GetMutableSubProperty(copy, kLookupList), nullptr);
    PropertyValue word = Named(kMember, 3);
    EXPECT_EQ(GetMutableSubProperty(word, kMember), nullptr);
}

TEST_F(ElementLookups, sortTextsCompareWithoutLetterCaseAndMissingElementsSortFirst)
{
    // Stores a literal text under the sort property. Calling it again on the same element replaces
    // the text, which the step from "iRON" to "Oak" relies on.
    auto sortText = [](UIElement* element, const char16_t* literal) {
        StringInfo info;
        info.SetLiteral(RefWString(literal), false);
        element->SetStringInfoProperty(kSortText, info);
    };
    EXPECT_EQ(CompareElementsBySortText(plain, holder), 0) << "neither has the property";
    sortText(plain, u"Iron");
    sortText(holder, u"iRON");
    EXPECT_EQ(CompareElementsBySortText(plain, holder), 0);
    // Iron comes before Oak, so the sign must flip when the two arguments are swapped.
    sortText(holder, u"Oak");
    EXPECT_LT(CompareElementsBySortText(plain, holder), 0);
    EXPECT_GT(CompareElementsBySortText(holder, plain), 0);
    EXPECT_EQ(CompareElementsBySortText(nullptr, plain), -1);
    EXPECT_EQ(CompareElementsBySortText(plain, nullptr), -1);
}

TEST_F(ElementLookups, theRecordOfAnElementKeyStaysEmptyWithoutAKey)
{
    PropertyValue out;
    // Without a key the output still becomes a value of the record id, so a caller can read its id
    // and finds no members.
    FindRecordByElementKey(panel, nullptr, out);
    EXPECT_EQ(out.GetPropertyID(), 0x628u);
    // No collection at all and a collection with no members both count as empty here.
    EXPECT_EQ(out.GetSubCollection() == nullptr || out.GetSubCollection()->Count() == 0, true);
}

} // namespace elementlookup_test
