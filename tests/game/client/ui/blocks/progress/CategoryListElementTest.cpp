// The category list: built when it comes on screen and emptied when it leaves, one header per
// category with the items under it, items without category at the top level, a build that stops
// at the first item it cannot make, and the comparator's order.
#include "../../entities/EntityWindowFixture.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/progress/CategoryListElement.h"
#include "game/client/ui/blocks/progress/ComponentUnitScripts.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

namespace entity_window_test {

// Answers each collection request from the map and logs its kind in asked, so a test can tell from
// the log's length how often the list was built.
class FakeCollectionScripts final : public ComponentUnitScripts {
public:
    std::map<std::uint32_t, std::vector<DID>> collections;
    std::vector<std::uint32_t> asked;
    std::vector<DID> Collection(std::uint32_t kind) override
    {
        asked.push_back(kind);
        // operator[] adds an empty vector for a kind no test has set, so an unknown kind gives an
        // empty collection instead of an error.
        return collections[kind];
    }
};

class NamedRecords final : public InfoBlockServices {
public:
    std::map<DID, std::u16string> names;
    // Succeeds for every id, also one that has no entry in names. In that case out carries the id
    // and its name is left as the caller passed it.
    bool QueryRecord(DID id, std::uint32_t, std::uint32_t, std::int32_t, InfoBlockRecord& out) override
    {
        out.id = id;
        const auto found = names.find(id);
        if (found != names.end()) out.name.SetLiteral(RefWString(found->second.c_str()), false);
        return true;
    }
};

class CategoryListTest : public EntityWindowFixture {
protected:
    using T = CategoryListElement;
    static constexpr DID kItemLayout = 0x21007E30, kHeaderLayout = 0x21007E31;
    static constexpr UIElementID kItem = 0x7E32, kPlain = 0x7E33;
    // Game records: their data is the linked property collection.
    const DID kA = DataTypeRegistry::GetBaseDID(69) + 0x7E41, kB = kA + 1, kC = kA + 2, kD = kA + 3;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {T::kCollectionKind, PropertyType::Enum},
                 {T::kItemLayout, PropertyType::UInt32},
                 {T::kItemId, PropertyType::Enum},
                 {T::kCategory, PropertyType::Enum}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
        MapLayoutKeys(entities, {{T::kHeaderLayoutKey, kHeaderLayout}});
        // The layout offers two candidates for an item. kItem has the class the list needs, while
        // kPlain is of class 14 and serves the test whose build must fail.
        LayoutDesc* items = layouts.Add(kItemLayout);
        items->AddElement(MakeDesc(kItem, T::kItemClass, 0, 0, 80, 16));
        items->AddElement(MakeDesc(kPlain, 14, 0, 0, 80, 16));
        ElementDesc header = MakeDesc(T::kHeaderElement, 14, 0, 0, 80, 16);
        header.AddChild(MakeDesc(0x7E34, 16, 0, 0, 80, 16));
        layouts.Add(kHeaderLayout)->AddElement(header);
        // kD gets a name but no category, which makes it the item that stands at the top level. kA
        // and kC share category 2 and kB is alone in category 1, so one header holds two items and
        // the other holds one.
        Category(kA, 2);
        Category(kB, 1);
        Category(kC, 2);
        names.names = {{kA, u"beta"}, {kB, u"alpha"}, {kC, u"Alpha"}, {kD, u"delta"}};
        // Both setters take the address of a fixture member, so TearDown has to clear them before
        // the fixture goes.
        SetComponentUnitScripts(&scripts);
        SetInfoBlockServices(&names);
    }
    void TearDown() override
    {
        SetInfoBlockServices(nullptr);
        SetComponentUnitScripts(nullptr);
    }
    void Category(DID object, std::uint32_t category)
    {
        PropertyCollection values;
        PropertyValue value(T::kCategory);
        value.SetEnum(category);
        values.Set(value);
        // Moves the record's offset from range 69 into range 50. For kA the low 28 bits minus
        // those of the base leave 0x7E41, and with 0x01000000 added the data is stored at the base
        // of 50 plus 0x01007E41. kB lands one higher.
        entities.PutDataObject(DataTypeRegistry::GetBaseDID(50) + (object & 0x0FFFFFFFu) + 0x01000000u -
                                   (DataTypeRegistry::GetBaseDID(69) & 0x0FFFFFFFu),
                               values);
    }
    T* Make(UIElementID itemId = kItem, bool hidden = false)
    {
        ElementDesc desc = MakeDesc(0x7E30, T::kClassId, 0, 0, 100, 200);
        // The kind has to match the key the tests fill in scripts.collections, which is 5.
        desc.properties.Set(Value(T::kCollectionKind, &PropertyValue::SetEnum, 5u));
        PropertyValue layout(T::kItemLayout);
        layout.SetUInt(kItemLayout);
        desc.properties.Set(layout);
        desc.properties.Set(Value(T::kItemId, &PropertyValue::SetEnum, static_cast<std::uint32_t>(itemId)));
        // Build already fills the list, so scripts.collections has to be set before Make is
        // called. The cast gives null for any other class, which is why the tests assert on the
        // result.
        auto* list = dynamic_cast<T*>(world.Build(desc));
        if (list != nullptr && hidden) list->SetVisible(false);
        return list;
    }
    static std::uint32_t CategoryOf(const UIElement* row)
    {
        std::uint32_t value = 0;
        return row->GetEnumProperty(T::kCategory, value) ? value : 0;
    }

    uitest::LayoutTable layouts;
    gameuitest::GameUIEntityWorld entities;
    FakeCollectionScripts scripts;
    NamedRecords names;
};

TEST_F(CategoryListTest, oneHeaderPerCategoryHoldsItsItemsAndUncategorisedItemsStandAlone)
{
    scripts.collections[5] = {kA, kB, kC, kD};
    T* list = Make();
    ASSERT_NE(list, nullptr);
    // Built as it came on screen; another update finds it filled.
    list->UpdateShown();
    // A single entry means that Make did the build and that the extra update did not ask again.
    EXPECT_EQ(scripts.asked, (std::vector<std::uint32_t>{5}));
    UIElement* first = list->FindHeader(1);
    UIElement* second = list->FindHeader(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(list->FindHeader(3), nullptr);
    EXPECT_EQ(list->DescendantCount(first), 1);
    EXPECT_EQ(list->DescendantCount(second), 2);
    // Two headers and four items, the item without category at the top level.
    EXPECT_EQ(list->GetItemCount(), 6);
    std::int32_t topLevel = 0;
    // Counts only root nodes that carry an element. Expected are two headers and kD, while kA, kB
    // and kC hang under their headers.
    for (const auto& node : list->GetRoot()->children) topLevel += node->element != nullptr ? 1 : 0;
    EXPECT_EQ(topLevel, 3);
}

TEST_F(CategoryListTest, leavingTheScreenEmptiesTheListAndComingBackRebuildsIt)
{
    scripts.collections[5] = {kA, kB};
    T* list = Make();
    ASSERT_NE(list, nullptr);
    list->UpdateShown();
    const std::int32_t built = list->GetItemCount();
    // Without this check two empty builds would satisfy the comparison with built further down.
    // Here built is 4, two headers with one item each.
    EXPECT_GT(built, 0);
    list->SetVisible(false);
    list->UpdateShown();
    EXPECT_EQ(list->GetItemCount(), 0);
    list->SetVisible(true);
    list->UpdateShown();
    EXPECT_EQ(list->GetItemCount(), built);
    // One request comes from Make and one from coming back; the update while hidden asks for
    // nothing.
    EXPECT_EQ(scripts.asked.size(), 2u);
}

TEST_F(CategoryListTest, aBuildWhoseItemCannotBeMadeLeavesTheListEmptyAndTriesAgain)
{
    scripts.collections[5] = {kA, kB};
    T* list = Make(kPlain);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(scripts.asked.size(), 1u);
    EXPECT_EQ(list->GetItemCount(), 0);
    // The list is still empty, so this update asks a second time, unlike after a successful build,
    // where the count stays at one.
    list->UpdateShown();
    EXPECT_EQ(scripts.asked.size(), 2u);
}

TEST_F(CategoryListTest, withoutACollectionKindNothingIsAsked)
{
    // Described by hand because Make would set the collection kind.
    ElementDesc desc = MakeDesc(0x7E3F, T::kClassId, 0, 0, 100, 200);
    auto* list = dynamic_cast<T*>(world.Build(desc));
    ASSERT_NE(list, nullptr);
    list->UpdateShown();
    EXPECT_TRUE(scripts.asked.empty());
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(CategoryListTest, theComparatorIsAStrictOrderOverHeadersNamesAndUnnamedItems)
{
    scripts.collections[5] = {kA, kB, kC, kD};
    // QueryRecord still succeeds for kD, but with an empty name, which GetDisplayName reports as
    // no name.
    names.names[kD] = u"";
    T* list = Make();
    ASSERT_NE(list, nullptr);
    list->UpdateShown();
    std::vector<UIElement*> rows;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItem(i));
    // Null joins the rows because the comparator must place it consistently too. With two headers
    // and four items this makes seven rows.
    rows.push_back(nullptr);
    const auto less = [](const UIElement* a, const UIElement* b) { return T::CompareCategoryItems(a, b) < 0; };
    for (const UIElement* a : rows) {
        // The loops check what std::stable_sort needs from less: no row comes before itself, no
        // two rows come before each other, and the order carries over from one pair to the next.
        EXPECT_FALSE(less(a, a));
        for (const UIElement* b : rows) {
            if (less(a, b)) {
                EXPECT_FALSE(less(b, a));
            }
            for (const UIElement* c : rows) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c));
                }
            }
        }
    }
    // Headers by category; a header after every item without category.
    EXPECT_LT(T::CompareCategoryItems(list->FindHeader(1), list->FindHeader(2)), 0);
    UIElement* unnamed = nullptr;
    std::vector<UIElement*> named;
    for (UIElement* row : rows) {
        // Skips the null row and the headers, so only the four items reach the name check.
        if (row == nullptr || row->IsA(T::kItemClass) == nullptr) continue;
        StringInfo name;
        if (static_cast<InfoBlockSlotElement*>(row->IsA(T::kItemClass))->GetDisplayName(name))
            named.push_back(row);
        else
            unnamed = row;
    }
    ASSERT_NE(unnamed, nullptr);
    EXPECT_LT(T::CompareCategoryItems(unnamed, list->FindHeader(1)), 0);
    for (UIElement* row : named) EXPECT_LT(T::CompareCategoryItems(unnamed, row), 0);
    std::stable_sort(named.begin(), named.end(), less);
    ASSERT_EQ(named.size(), 3u);
    // "alpha" and "Alpha" are equal without case and keep their order; "beta" follows.
    EXPECT_EQ(T::CompareCategoryItems(named[0], named[1]), 0);
    StringInfo last;
    static_cast<InfoBlockSlotElement*>(named[2]->IsA(T::kItemClass))->GetDisplayName(last);
    EXPECT_EQ(last.GetText(false).GetView(), std::u16string_view(u"beta"));
}

} // namespace entity_window_test
