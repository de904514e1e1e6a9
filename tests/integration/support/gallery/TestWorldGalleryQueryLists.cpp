/*
 * Keeps the tables from which a test page of query-driven lists gets its rows, and builds the
 * client data those rows need. One table states, for each list class, the rows and first text to
 * expect and the template keys it asks for; another holds the answers as small trees of typed
 * values. The Add functions turn these into property definitions, a row layout and a bit-name
 * mapper, while GiveGalleryQueryListParts points a cell's templates at that layout by key.
 * Expectations and answers are separate tables, so a change to the entries of one usually needs a
 * matching change in the other.
 */
#include "integration/support/gallery/TestWorldGalleryQueryLists.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The structure each array entry of the answers is, and the kind the list whose kind its layout
// names asks for.
constexpr std::uint32_t kGalleryAnswerItem = 0x7E0C0900, kGalleryListKind = 0x7E0C0901;
// The layout of the rows: one element a row key the classes ask their templates for, each a text
// on the part fill a third of a cell's height, so that the three rows a list makes at most fill
// its frame; the positional templates make kQueryRow.
constexpr DID kGalleryQueryRowLayout = 0x22007EC0;
constexpr std::uint32_t kQueryRow = 0x7E0C0902;
// The division rounds down, so three rows together are never taller than one cell.
constexpr int kQueryRowHeight = GalleryPlace::kElementHeight / 3;
// The countdown text's class, which the countdown list's rows must be.
constexpr std::uint32_t kCountdownTextClass = 0x100000AC;
// The kind list's rows take their text's size, a line of the test world's font each, taller
// than a cell holds: its cell stands over more rows of the grid.
constexpr std::uint32_t kKindListClass = 0x100001C3;
constexpr int kKindListGridRows = 3;
// The composite list's bound row and the query child in it that the list's answer binds: a
// headed list (0x1000001C), whose rows (one, of its own templates) fill the bound row.
constexpr std::uint32_t kBoundRowKey = 0x10003C22, kBoundChild = 0x10001C3C, kHeadedListClass = 0x1000001C,
                        kHeadedListInput = 0x100008B1;
// The record list's row, which must be the record status class to show the record.
constexpr std::uint32_t kRecordRowKey = 0x100039B7, kRecordRowClass = 0x1000021C;
// The bits the named-bit list's answer sets, and the mapper that names them: the first bit the
// walker's name, the second the area's.
constexpr std::uint32_t kNamedBitsKey = 53;
constexpr DID kNamedBits = 0x23007EC1;
// The styled list's own row bag: the layout and the key of its rows.
constexpr PropertyID kStyledRowBag = 0x1000294B, kStyledRowLayout = 0x10002949, kStyledRowKey = 0x1000294A;
// The template's own entry (as the gallery's template lists hold it).
constexpr PropertyID kQueryListTemplate = 0x7E0C0903;

// The item members the classes read.
constexpr std::uint32_t kState = 0x10000BCA, kText = 0x10000BCB;
// The state the rows take: the one the option list looks for among its items.
constexpr double kRowState = 0x1000009D;

using V = GalleryAnswerValue;

// Both stand in the place of a text index but lead to different checks: GalleryQueryListFirstText
// still writes a text clause for kNoText and writes none for kUnchecked.
constexpr int kNoText = -1, kUnchecked = -2;

// Here the value is not the text itself but the index of one of the answers' texts, carried in the
// same double the numbers use.
V Text(std::uint32_t id, int text)
{
    return {id, 't', static_cast<double>(text), {}};
}
// The kind letter decides the property type through TypeOf. One double carries every scalar; it
// holds any 32-bit integer exactly, so ids and enum values such as kRowState lose nothing on the
// way.
V Number(std::uint32_t id, char kind, double value)
{
    return {id, kind, value, {}};
}
// A struct value: its content is in the members, and the 0 only fills the unused scalar.
// DefineValue walks these members, so an id nested at any depth gets its definition too.
V Bag(std::uint32_t id, std::vector<V> members)
{
    return {id, 's', 0, std::move(members)};
}
// Differs from Bag only in the kind letter, which makes TypeOf give Array instead of Struct. The
// entries keep their own ids, which is how the kind rows' answer can hold entries of different
// ids.
V Array(std::uint32_t id, std::vector<V> members)
{
    return {id, 'a', 0, std::move(members)};
}
// The two entries most lists show: the walker's name and the area's name, each with its state.
std::vector<V> NamedItems(std::uint32_t text = kText)
{
    // The order matters: lists expected to show kGalleryAnswerWalkerName first rely on the
    // walker's entry leading the array.
    return {Bag(kGalleryAnswerItem, {Number(kState, 'e', kRowState), Text(text, kGalleryAnswerWalkerName)}),
            Bag(kGalleryAnswerItem, {Number(kState, 'e', kRowState), Text(text, kGalleryAnswerAreaName)})};
}

// A fed class: its kind's rows, the template keys it asks for besides the positional ones, and
// what it draws.
struct QueryListCell {
    std::uint32_t classId;
    // Counts every row, headers and separators included. The kind list expects 3: two entries and
    // the separator before the second.
    int rows;
    // The text of its first row that shows one: a text of the answers' (kGalleryAnswerWalkerName,
    // kGalleryAnswerAreaName), kNoText where its rows show none, kUnchecked where it is the
    // class's own (a countdown's time).
    int firstText;
    // Each key listed here has two uses: GiveQueryListTemplates adds it to the cell's templates,
    // and AddGalleryQueryListLayouts makes a row element of that id. Adding it here therefore
    // keeps both sides in step; a class that needs only the positional templates leaves the list
    // empty.
    std::vector<std::uint32_t> keys;
    const char* draws;
};

const std::vector<QueryListCell>& QueryListCells()
{
    // Built on the first call and kept for the rest of the run, so pointers from FindQueryListCell
    // stay valid. The order here is also the order of GalleryQueryListFedDrawings and of the row
    // elements in the layout.
    static const std::vector<QueryListCell> cells = {
        {0x1000015D, 2, kGalleryAnswerWalkerName, {}, "a text row per entry of its answer's array, from its first template"},
        {0x100001B7, 2, kGalleryAnswerWalkerName, {}, "a text row per entry, each without a state keeping the one before"},
        {0x1000020A, 2, kGalleryAnswerWalkerName, {0x1000378E}, "a text row per entry that names no record, from its text row's template"},
        {0x10000016, 2, kGalleryAnswerWalkerName, {}, "the array's rows, no header (neither the answer nor its cell gives a header text)"},
        {0x10000235, 2, kGalleryAnswerWalkerName, {}, "a text row per text of its answer's array, asking for the kind its layout names"},
        {0x10000066, 2, kGalleryAnswerWalkerName, {}, "a text row per entry with a text"},
        {0x1000003B, 2, kGalleryAnswerWalkerName, {}, "a row per entry, of the layout and key its own row bag names"},
        {kKindListClass, 3, kGalleryAnswerWalkerName, {0x10002EC1, 0x10002EC2, 0x1000120D},
         "the row each entry of its answer (an array) picks by its own id, a separator before the second"},
        {0x1000021F, 2, kGalleryAnswerWalkerName, {0x100039E7, 0x100039E8}, "a row for its answer's kind and one for its text"},
        {0x10000232, 2, kGalleryAnswerWalkerName, {0x10003C88, 0x10003C89, 0x10003C8A, 0x10003C8B}, "a row for each of its answer's texts"},
        {0x10000210, 2, kUnchecked, {0x100037F8, 0x100037F9}, "two countdown rows, each from a bag of its answer"},
        {0x10000216, 2, kGalleryAnswerWalkerName, {0x1000073E, 0x1000073F}, "the rows of its answer's first section"},
        {0x100000C6, 3, kGalleryAnswerAreaName, {}, "its answer's title, then a row per flagged entry"},
        {0x100000CD, 2, kGalleryAnswerWalkerName, {}, "a row per text of its answer's one counted entry"},
        {0x10000155, 3, kNoText, {0x10001D31, 0x10001CF0, 0x10001D35}, "a header, then a value row per entry"},
        {0x10000151, 3, kGalleryAnswerAreaName, {}, "a header, a priced row, and the row of the entry that costs nothing"},
        {0x1000022E, 3, kNoText, {0x10003C21, 0x10003C22}, "a header, then a bound row per entry"},
        {0x10000145, 3, kNoText, {0x10001C0E, 0x10001C20}, "a header, then a kind row per entry, by the scripts' rank"},
        {0x10000149, 2, kGalleryAnswerAreaName, {}, "its answer's row and its line's text row"},
        {0x10000228, 2, kNoText, {0x10003B6E}, "a record row per entry, each naming the listed record"},
        {0x1000014E, 3, kNoText, {0x10001C11}, "a header, then an entry row per entry"},
        {0x10000040, 2, kGalleryAnswerWalkerName, {}, "a row per bit of its answer that the bits' names name, from the common layout's bit row"},
        {0x1000018D, 1, kNoText, {}, "its option row, as its answer holds an entry in the marked state and the game allows it"},
        {0x1000021B, 1, kNoText, {kRecordRowKey}, "the record row its answer's record makes, the record's own layout inside"},
    };
    return cells;
}

// Null means the class has no fed cell, which GiveGalleryQueryListParts takes as the sign to leave
// the element alone.
const QueryListCell* FindQueryListCell(std::uint32_t classId)
{
    for (const QueryListCell& cell : QueryListCells())
        if (cell.classId == classId) return &cell;
    return nullptr;
}

struct QueryListReason {
    std::uint32_t classId;
    const char* reason;
};
// A class listed here has no entry in QueryListCells. So 0x1000001C gets no templates in a cell of
// its own, and only the child built inside the bound row receives them.
constexpr QueryListReason kQueryListReasons[] = {
    {0x1000001C, "its display takes only an answer under its parent class's kind 0x10000CB8, and a late answer "
                 "reaches an element only under the element's own kind 0x10001253: only an answer given at once, "
                 "as it asks, feeds its rows, and a cell asks only as it is built, where it waits for the late "
                 "answer. It draws the rows of such an answer where an owner binds it as the owner's answer "
                 "comes: in the bound rows of 0x1000022E, checked on that list's page"},
};

} // namespace

// An id that appears in several answers must have the same kind letter in each, since an id has
// one property type: kState is an enum and kText a text wherever they occur. The answers are built
// once, on the first call.
const std::vector<GalleryQueryAnswer>& GalleryQueryListAnswers()
{
    static const std::vector<GalleryQueryAnswer> answers = [] {
        std::vector<GalleryQueryAnswer> all;
        // Wraps the members in a struct whose id is the kind itself, which suits every answer that
        // is a struct. The kind rows' answer is an array, so it is pushed directly instead.
        const auto add = [&](std::uint32_t kind, std::vector<V> members) {
            all.push_back({kind, Bag(kind, std::move(members))});
        };
        add(0x10002B3C, {Array(0x10000BC8, NamedItems())});
        // The carried state and the record-or-text lists share their kind: the second entry
        // carries no state of its own.
        add(0x100040F0, {Array(0x100040F2, {Bag(kGalleryAnswerItem, {Number(kState, 'e', kRowState),
                                                                      Text(kText, kGalleryAnswerWalkerName)}),
                                             Bag(kGalleryAnswerItem, {Text(kText, kGalleryAnswerAreaName)})})});
        add(0x10000CB8, {Array(0x10000BC8, NamedItems())});
        // The entries are bare texts rather than structs. The kind is one of the gallery's own,
        // and the list asks for it only because GiveGalleryQueryListParts writes the same value
        // into the element.
        add(kGalleryListKind,
            {Array(0x100062DE, {Text(kText, kGalleryAnswerWalkerName), Text(kText, kGalleryAnswerAreaName)})});
        add(0x10000A29, {Array(0x10000BC8, NamedItems())});
        add(0x10000A2A, {Array(0x10000FAD, NamedItems())});
        // The answer of the kind rows is the array itself, its entries under the ids that pick
        // their rows.
        all.push_back({0x10004779,
                       Array(0x10004779, {Bag(0x1000477C, {Number(kState, 'e', kRowState), Text(kText, kGalleryAnswerWalkerName)}),
                                          Bag(0x1000477D, {Number(kState, 'e', kRowState), Text(kText, kGalleryAnswerAreaName)})})});
        add(0x10005D46, {Number(kState, 'e', kRowState), Number(0x10005D47, 'e', 1), Text(kText, kGalleryAnswerWalkerName)});
        add(0x10006208, {Text(0x10006207, kGalleryAnswerWalkerName), Text(0x1000620A, kGalleryAnswerAreaName)});
        // Two countdowns of the test world's length, standing (no rate).
        add(0x10005ADC, {Bag(0x10005AE7, {Number(0x10005AE8, 'f', 30), Number(0x10005AE9, 'f', 0),
                                          Number(kState, 'e', kRowState), Text(kText, kGalleryAnswerWalkerName)}),
                         Bag(0x10005AE6, {Number(0x10005AE8, 'f', 600), Number(0x10005AE9, 'f', 0),
                                          Number(kState, 'e', kRowState), Text(kText, kGalleryAnswerAreaName)})});
        add(0x10005C14, {Bag(0x10005C15, {Text(0x10005D6F, kGalleryAnswerAreaName), Array(0x10000FAD, NamedItems())})});
        add(0x10001667, {Text(0x10001664, kGalleryAnswerAreaName),
                         Array(0x10001666, {Bag(kGalleryAnswerItem, {Text(0x10001665, kGalleryAnswerWalkerName),
                                                                     Number(0x10001668, 'b', 1)}),
                                            Bag(kGalleryAnswerItem, {Text(0x10001665, kGalleryAnswerAreaName),
                                                                     Number(0x10001668, 'b', 0)})})});
        // There is a single outer entry, with the two texts one array deeper, so the two rows
        // expected of this list come from one entry and not from two.
        add(0x10001663, {Number(0x1000166B, 'i', 1), Number(0x10002851, 'i', 5),
                         Array(0x10002852, {Bag(kGalleryAnswerItem, {Number(0x1000166C, 'i', 2),
                                                                     Array(0x10002854, {Text(kText, kGalleryAnswerWalkerName),
                                                                                        Text(kText, kGalleryAnswerAreaName)})})})});
        add(0x1000294F, {Array(0x1000294E, {Bag(kGalleryAnswerItem, {Number(0x1000276E, 'i', 3), Number(0x10002781, 'i', 30),
                                                                     Number(0x1000294C, 'f', 1.5)}),
                                            Bag(kGalleryAnswerItem, {Number(0x1000276E, 'i', 4)})})});
        // The amounts 30 and 0 give one priced row and one for the entry that costs nothing; with
        // the header that makes the 3 rows the table expects.
        add(0x1000287E, {Array(0x1000287C, {Bag(kGalleryAnswerItem, {Number(0x10002781, 'i', 30), Number(0x1000276E, 'i', 3),
                                                                     Number(kState, 'e', kRowState),
                                                                     Text(kText, kGalleryAnswerWalkerName)}),
                                            Bag(kGalleryAnswerItem, {Number(0x10002781, 'i', 0),
                                                                     Text(kText, kGalleryAnswerAreaName)})})});
        // Each bound entry binds its row's query child to the walker.
        const auto bound = [](double done) {
            return Bag(kGalleryAnswerItem, {Number(0x100027B7, 'u', done), Bag(0x1000279B, {Number(0x1000279A, 'w', 0)})});
        };
        // Two entries make two bound rows, which with the header are the 3 rows expected of
        // 0x1000022E. The 2 in FindGalleryQueryListNested follows this count as well, so all three
        // change together.
        add(0x100060D0, {Array(0x100060D1, {bound(3), bound(4)})});
        add(0x10002749, {Array(0x10002748, {Bag(kGalleryAnswerItem, {Number(0x10003D48, 'e', 2), Number(0x1000276E, 'i', 3)}),
                                            Bag(kGalleryAnswerItem, {Number(0x10003D48, 'e', 1), Number(0x1000276E, 'i', 4)})})});
        add(0x10002788, {Text(0x10002876, kGalleryAnswerAreaName), Text(0x1000287A, kGalleryAnswerWalkerName)});
        // Both entries name the same record and differ only in their text. The list is expected to
        // show two rows, one per entry, not one per record.
        add(0x10005F30, {Array(0x10005F31, {Bag(kGalleryAnswerItem, {Number(0x1000289D, 'u', scripts::kNoticesRecord),
                                                                     Text(kText, kGalleryAnswerWalkerName)}),
                                            Bag(kGalleryAnswerItem, {Number(0x1000289D, 'u', scripts::kNoticesRecord),
                                                                     Text(kText, kGalleryAnswerAreaName)})})});
        // The value 3 sets the two lowest bits, and the mapper made in AddGalleryQueryListLayouts
        // names both, hence two rows. A further bit would need a name there to show a row.
        add(0x10001251, {Number(0x10000F82, 'x', 3)});
        add(0x10005CC4, {Number(0x1000289D, 'u', scripts::kWalkerScriptObject)});
        // Both entries carry kRowState, the state the option list looks for, yet the table expects
        // one row: the row stands for the option and not for each entry.
        add(0x100027D4, {Array(0x1000277C, {Bag(kGalleryAnswerItem, {Number(kState, 'e', kRowState),
                                                                     Text(0x1000277D, kGalleryAnswerWalkerName)}),
                                            Bag(kGalleryAnswerItem, {Number(kState, 'e', kRowState),
                                                                     Text(0x1000277D, kGalleryAnswerAreaName)})})});
        return all;
    }();
    return answers;
}

// The kind and the value's id differ on purpose. The element asks under its own kind 0x10001253,
// while its display accepts only a struct under 0x10000CB8, so the answer is filed under the first
// and holds the second. Its single entry gives the one row that fills a bound row.
const GalleryQueryAnswer& GalleryQueryListAnswerAtOnce()
{
    static const GalleryQueryAnswer answer{
        0x10001253,
        Bag(0x10000CB8, {Array(0x10000BC8, {Bag(kGalleryAnswerItem, {Number(kState, 'e', kRowState),
                                                                   Text(kText, kGalleryAnswerWalkerName)})})})};
    return answer;
}

const GalleryQueryListNested* FindGalleryQueryListNested(std::uint32_t parentClassId)
{
    // The nested list is expected to show 1 row in each place. The closing 2 is the number of
    // places, one for each entry the parent's answer binds.
    static const GalleryQueryListNested nested{
        {kHeadedListClass, 1, kGalleryAnswerWalkerName,
         "in each bound row of 0x1000022E, which that list's answer binds: the row of the answer the scripts "
         "give it at once"},
        0x1000022E,
        kBoundChild,
        2};
    return parentClassId == nested.parentClassId ? &nested : nullptr;
}

const std::vector<GalleryQueryListFed>& GalleryQueryListFedDrawings()
{
    // Copies the table without the template keys, which only the builders here need. The copied
    // draws pointers refer to string literals, so they stay valid.
    static const std::vector<GalleryQueryListFed> fed = [] {
        std::vector<GalleryQueryListFed> all;
        for (const QueryListCell& cell : QueryListCells())
            all.push_back({cell.classId, cell.rows, cell.firstText, cell.draws});
        return all;
    }();
    return fed;
}

const GalleryQueryListFed* FindGalleryQueryListFed(std::uint32_t classId)
{
    for (const GalleryQueryListFed& fed : GalleryQueryListFedDrawings())
        if (fed.classId == classId) return &fed;
    return nullptr;
}

// The text stops right after "0x", before the answer's id, so it is the beginning of a line and
// not a whole one. With two rows for 0x1000015D it reads "GameUIElement 0x1000015D: id 0x", the
// element's eight digits, then " shows 2 rows from its answer 0x".
std::string GalleryQueryListRowsLine(const GalleryQueryListFed& fed, std::uint32_t element)
{
    // The longest result, with eight digits for each id and the widest int, is about 80
    // characters, so 128 leaves room and nothing is cut off.
    char line[128];
    std::snprintf(line, sizeof line, "GameUIElement 0x%08X: id 0x%08X shows %d rows from its answer 0x", fed.classId,
                  element, fed.rows);
    return line;
}

// Returns the clause that follows the rows line, or nothing for kUnchecked, where the text belongs
// to the class and cannot be foretold from the answers.
std::string GalleryQueryListFirstText(const GalleryQueryListFed& fed)
{
    if (fed.firstText == kUnchecked) return {};
    const char16_t* text = fed.firstText == kGalleryAnswerWalkerName ? kWalkerName
                           : fed.firstText == kGalleryAnswerAreaName ? kTestWorldAreaName
                                                                     : u"";
    // The narrow string is a temporary that lives until the end of this statement; adding it to
    // the std::string copies its characters before it goes.
    return std::string(", the first text \"") + RefString::FromWide(RefWString(text), 65001).CStr() + "\"";
}

const char* GalleryQueryListBlankReason(std::uint32_t classId)
{
    for (const QueryListReason& reason : kQueryListReasons)
        if (reason.classId == classId) return reason.reason;
    return nullptr;
}

namespace {

// Three positional templates (the classes ask for positions 0 to 2), then the keyed ones.
void GiveQueryListTemplates(ElementDesc& element, const std::vector<std::uint32_t>& keys)
{
    // Builds one template, a struct naming the layout and the element in it. If a field cannot be
    // set the entry is still returned and appended, only without its fields, so the templates
    // after it keep their positions.
    const auto entry = [](std::uint32_t key) {
        PropertyValue value(kQueryListTemplate);
        PropertyPayload* fields = value.MakePayloadUnique();
        PropertyValue rowLayout(listprop::kTemplateLayout), rowId(listprop::kTemplateId);
        if (fields != nullptr && rowLayout.SetUInt(kGalleryQueryRowLayout) && rowId.SetEnum(key)) {
            fields->SetMember(listprop::kTemplateLayout, rowLayout);
            fields->SetMember(listprop::kTemplateId, rowId);
        }
        return value;
    };
    PropertyValue templates(listprop::kTemplates);
    // These must come before the keyed ones, because classes that ask by position take entries 0
    // to 2. The kind list, with three keys, ends up with six templates, its keyed ones at
    // positions 3 to 5.
    for (int i = 0; i < 3; ++i) templates.Append(entry(kQueryRow));
    for (const std::uint32_t key : keys) templates.Append(entry(key));
    element.properties.Set(templates);
}

} // namespace

int GalleryQueryListCellGridRows(std::uint32_t classId)
{
    return classId == kKindListClass ? kKindListGridRows : 1;
}

// The element must name templates whose ids exist in the layout from AddGalleryQueryListLayouts;
// both take their keys from QueryListCells. A class without a fed cell is left unchanged.
void GiveGalleryQueryListParts(ElementDesc& element, std::uint32_t classId)
{
    const QueryListCell* cell = FindQueryListCell(classId);
    if (cell == nullptr) return;
    GiveQueryListTemplates(element, cell->keys);
    if (classId == 0x1000003B) {
        PropertyValue bag(kStyledRowBag);
        // The bag is set on the element only when both members were stored, so the list never gets
        // a bag naming a layout without a row key.
        if (PropertyCollection* members = bag.GetWritableSubCollection();
            members != nullptr && members->SetUInt(kStyledRowLayout, kGalleryQueryRowLayout) &&
            members->SetEnum(kStyledRowKey, kQueryRow))
            element.properties.Set(bag);
    }
    if (classId == 0x10000235) element.properties.SetEnum(kQueryResultKindProperty, kGalleryListKind);
}

namespace {

PropertyType TypeOf(char kind)
{
    switch (kind) {
    case 't': return PropertyType::StringInfo;
    case 'e': return PropertyType::Enum;
    case 'u': return PropertyType::UInt32;
    case 'i': return PropertyType::Int;
    case 'f': return PropertyType::Float;
    case 'b': return PropertyType::Bool;
    case 'x': return PropertyType::Bitfield32;
    case 'w': return PropertyType::InstanceID;
    case 'a': return PropertyType::Array;
    // The letter 's' has no case and ends here, as does any letter not listed. A new kind letter
    // therefore needs its own case, or its values are defined as structs.
    default: return PropertyType::Struct;
    }
}

// Defines the id with the type; one the data set already defines must have that type, or the
// scripts' store into it would change nothing.
void Define(clcachetest::ClientSetLayout& layout, PropertyID id, PropertyType type)
{
    // The master property must already exist when this runs, since the lookup goes through it. A
    // type mismatch fails the running test but does not stop it, and the existing definition stays
    // as it is.
    if (const PropertyDefinition* known = MasterProperty::Get()->FindDefinition(id)) {
        EXPECT_EQ(known->type, type) << "the gallery's query lists need 0x" << std::hex << id << " of type "
                                          << std::dec << static_cast<int>(type);
        return;
    }
    AddMasterDefinitions(layout, {{id, type}});
}

// Goes through the value depth first, the container before its members, so adding a member to an
// answer needs no separate definition.
void DefineValue(clcachetest::ClientSetLayout& layout, const GalleryAnswerValue& value)
{
    Define(layout, value.id, TypeOf(value.kind));
    for (const GalleryAnswerValue& member : value.members) DefineValue(layout, member);
}

} // namespace

void AddGalleryQueryListDefinitions(clcachetest::ClientSetLayout& layout)
{
    DefineValue(layout, GalleryQueryListAnswerAtOnce().value);
    // The value's walk above defines 0x10000CB8 and what is below it, but not the kind 0x10001253
    // the answer is filed under, so that one is defined by itself.
    Define(layout, GalleryQueryListAnswerAtOnce().kind, PropertyType::Struct);
    for (const GalleryQueryAnswer& answer : GalleryQueryListAnswers()) {
        DefineValue(layout, answer.value);
        // When kind and id are equal, the walk has already defined the id with its real type.
        // Without this test the kind rows' answer 0x10004779, which is an array, would also be
        // asked for as a struct and fail the type check.
        if (answer.kind != answer.value.id) Define(layout, answer.kind, PropertyType::Struct);
    }
    Define(layout, kQueryListTemplate, PropertyType::Struct);
    Define(layout, kStyledRowBag, PropertyType::Struct);
    Define(layout, kStyledRowLayout, PropertyType::UInt32);
    Define(layout, kStyledRowKey, PropertyType::Enum);
}

void AddGalleryQueryListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    constexpr std::uint32_t kTextType = 16;
    // Starts with the positional row, then takes each key once, so a key shared by two classes
    // still makes a single element in the layout.
    std::vector<std::uint32_t> keys{kQueryRow};
    for (const QueryListCell& cell : QueryListCells())
        for (const std::uint32_t key : cell.keys)
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGalleryQueryRowLayout);
    for (const std::uint32_t key : keys) {
        constexpr std::uint32_t kPanelType = 14;
        const bool countdown = key == 0x100037F8 || key == 0x100037F9;
        // Countdown and record rows use the class id itself as the element type, because their
        // lists show nothing useful in a plain text row; all the other rows except the bound one
        // are plain texts.
        const std::uint32_t type = countdown ? kCountdownTextClass
                                   : key == kRecordRowKey ? kRecordRowClass
                                                          : kTextType;
        ElementDesc row = Element(key, key == kBoundRowKey ? kPanelType : type, 0, 0, GalleryPlace::kElementWidth,
                                  kQueryRowHeight);
        if (key == kBoundRowKey) {
            // Its query child draws the part fill: the bound row itself draws nothing.
            ElementDesc child = Element(kBoundChild, kHeadedListClass, 0, 0, GalleryPlace::kElementWidth, kQueryRowHeight);
            // The child gets only the positional templates, as its class has no keys in the table.
            // It is as high as one row, which is all its answer of one entry fills.
            GiveQueryListTemplates(child, {});
            child.properties.SetInt(kHeadedListInput, 1);
            row.AddChild(child);
            desc->AddElement(row);
            continue;
        }
        auto* fill = new SetImageAction();
        fill->image = kGalleryPartFill;
        row.actions.push_back(fill);
        desc->AddElement(row);
    }
    datfiletest::BuildFile file;
    file.id = kGalleryQueryRowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // The layout object is let go only after WriteObject has turned it into bytes; from here on
    // only the file's bytes are used.
    desc->Release();
    // An empty result marks the test as failed but does not stop it, and the file is added all the
    // same.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    dbtest::EnumMapperContent bits;
    bits.texts = {{1, kWalkerName}, {2, kTestWorldAreaName}};
    datfiletest::BuildFile bitsFile;
    bitsFile.id = kNamedBits;
    bitsFile.version = dataVersion;
    bitsFile.bytes = dbtest::WriteEnumMapper(kNamedBits, bits);
    layout.generalFiles.push_back(std::move(bitsFile));
    // Files the mapper under the key 53, so that a lookup by that key leads to the mapper's own
    // id.
    layout.enumEntries.push_back({kNamedBitsKey, kNamedBits});
}

// Only builds the row; the caller has to place it in the common layout, where the named-bit list
// looks for it. That is why this list has no keys in the table. The height matches the other rows,
// so its two rows fit a cell.
ElementDesc GalleryNamedBitRow()
{
    constexpr std::uint32_t kNamedBitRow = 0x10000711, kTextType = 16;
    ElementDesc row = Element(kNamedBitRow, kTextType, 0, 0, GalleryPlace::kElementWidth, kQueryRowHeight);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    row.actions.push_back(fill);
    return row;
}

} // namespace testworld
