#include "integration/support/gallery/TestWorldGalleryTexts.h"

#include <algorithm>
#include <utility>

#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/records/panels/PlayerLevelText.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/query/QueryAnswer.h"
#include "game/client/ui/query/QueryValueDisplays.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryQueryPanels.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// How a text class's cell is given what it shows: its template (where its display fills one),
// an own text property, and the type of the kind it asks the scripts for (a structure for a
// class that reads the answer's members, a whole number for one that shows the number itself,
// a text for one whose answer is its text).
struct GalleryTextCell {
    std::uint32_t classId;
    bool templ;
    PropertyID ownText;
    PropertyType kind;
};

constexpr PropertyType kBag = PropertyType::Struct;
constexpr GalleryTextCell kGalleryTextCells[] = {
    // The texts that fill their template with the answer's text (or show the template alone).
    {0x1000004A, true, 0, kBag}, {0x10000049, true, 0, kBag}, {0x1000001A, true, 0, kBag},
    {0x10000030, true, 0, kBag}, {0x10000140, true, 0, kBag}, {0x100000B0, true, 0, kBag},
    {0x10000094, true, 0, kBag}, {0x10000056, true, 0, kBag}, {0x10000106, true, 0, kBag},
    {0x1000016E, true, 0, kBag}, {0x10000143, true, 0, kBag}, {0x10000105, true, 0, kBag},
    {0x100000A8, true, 0, kBag}, {0x1000014B, true, 0, kBag}, {0x100000E4, true, 0, kBag},
    {0x100000EC, true, 0, kBag}, {0x100000DC, true, 0, kBag}, {0x1000009F, true, 0, kBag},
    {0x10000015, true, 0, kBag}, {0x100000E5, true, 0, kBag}, {0x10000083, true, 0, kBag},
    {0x10000008, true, 0, kBag},
    // The texts that show the answer's text as it comes.
    {0x10000156, false, 0, kBag}, {0x100000EA, false, 0, kBag}, {0x100000E9, false, 0, kBag},
    {0x10000101, false, 0, kBag}, {0x10000205, false, 0, kBag}, {0x10000220, false, 0, kBag},
    {0x100000D7, false, 0, kBag}, {0x10000028, false, 0, kBag},
    {0x100000D0, false, 0, PropertyType::StringInfo},
    // The texts that show their own text when the answer's switch says so.
    {0x10000099, false, 0x100012C3, kBag}, {0x100000B2, false, 0x100012C4, kBag},
    {0x100000BA, false, 0x100015E6, kBag}, {0x10000148, false, 0x10002785, kBag},
    {0x10000128, false, 0x10002290, kBag},
    // The numbers into their template, or into the number texts' fixed texts.
    {0x100001FE, true, 0, PropertyType::Int}, {0x1000003C, true, 0, kBag}, {0x1000006F, true, 0, kBag},
    {0x10000071, true, 0, kBag}, {0x100001C1, false, 0, kBag}, {0x1000020B, true, 0, kBag},
    {0x10000214, true, 0, kBag}, {0x1000014C, true, 0, kBag}, {0x100001F4, false, 0, kBag},
    {0x10000150, false, 0, kBag}, {0x1000002F, false, 0, kBag}, {0x10000180, false, 0, kBag},
    {0x10000095, true, 0, kBag}, {0x100000B9, true, 0, kBag}, {0x10000032, true, 0, kBag},
    {0x1000012D, false, 0, kBag}, {0x100000F4, true, 0, kBag},
    // The countdowns, standing at the answer's time.
    {0x10000088, false, 0, kBag}, {0x10000093, false, 0, kBag},
    // The two that take the state the answer's switch picks, whose look their layout gives.
    {0x100000A0, false, 0, kBag}, {0x10000041, false, 0, kBag},
    // The two that show the answer's member their layout names by enumeration 0x10000C28 (the
    // answer's first text), in their template.
    {0x10000070, true, 0, kBag}, {0x1000001B, true, 0, kBag},
};
// The member those two name, and the light text that shows its own value of the property its
// layout names the same way (its own text).
constexpr std::uint32_t kChosenMemberClasses[] = {0x10000070, 0x1000001B};
constexpr PropertyID kChosenMember = 0x10000BCB;
constexpr std::uint32_t kOwnValueClass = 0x10000047;

// The texts coloured by the colour the game's table gives their answer's state (the title, the
// fitted name): their kinds' answers carry a state the table colours.
constexpr std::uint32_t kStateColouredTextClasses[] = {0x10000083, 0x10000008};
// The category text names the first of its answer's category bits by the game's category mapper
// (key 0x1000000D), with the answer's strength.
constexpr std::uint32_t kCategoryTextClass = 0x100000F4, kCategoryMapperKey = 0x1000000D;
constexpr PropertyID kCategoryBits = 0x10001A3B, kCategoryStrength = 0x10001A3A;
constexpr DID kGalleryCategories = 0x23007E0C;
constexpr std::uint32_t kGalleryCategoryBit = 1;

// The state each of the two takes when the answer's switch is on, which shows the face.
constexpr std::pair<std::uint32_t, StateID> kSwitchedStates[] = {{0x100000A0, 0x100000A5}, {0x10000041, 0x100000A7}};

// The light texts that show a text of the record their data id property names: the property, and
// the record's text property.
struct GalleryRecordText {
    std::uint32_t classId;
    PropertyID record;
    PropertyID text;
};
constexpr GalleryRecordText kRecordTexts[] = {
    {0x10000076, 146, 408}, {0x1000011E, 0x10001E4A, 0x10001428}, {0x10000001, 0x10001481, 0x10000978}};
// 0x1000006A joins the names of its list's items: one item of an enumeration of the gallery's,
// whose mapper names its value.
constexpr std::uint32_t kEnumNamesClass = 0x1000006A;
constexpr PropertyID kEnumNamesList = 0x10000928, kGalleryNamedItem = 0x7E0C0928;
constexpr DID kGalleryItemNames = 0x23007E0B;
constexpr std::uint32_t kGalleryNamedValue = 1;
// The record they name (a script data id) and its property object, of the game logic files.
constexpr DID kGalleryTextRecord = 0x70007E82, kGalleryTextRecordObject = 0x79007E82;

// 0x10000128 shows the answer's duration in its own text.
constexpr std::uint32_t kDurationClass = 0x10000128;
// 0x10000220 asks for the kind its layout names.
constexpr std::uint32_t kNamedKindClass = 0x10000220;
constexpr PropertyID kGalleryNamedKind = 0x7E0C0D73;
// 0x10000180 shows its level in its level child.
constexpr std::uint32_t kChildLevelClass = 0x10000180;
constexpr UIElementID kLevelChild = 0x10002269;

// The light texts: the refresh property their layout gives runs their display as they are built,
// on the values the layout gives them.
constexpr PropertyID kOwnTextProperty = 0x1000305D, kFlaggedTextProperty = 852;
constexpr PropertyID kLowLevel = 0x10000AD8, kHighLevel = 0x100002B2, kDatedTime = 0x100000F0, kDatedFlags = 0x10000DF0;
constexpr std::uint32_t kDatedTable = 0x1000005E, kDatedToday = 0x0FF052F5;

// The plain texts that show the text their layout gives them (an editable line, a search box, a
// holder of an amount, a stat table's cell, a scripted text with no script id),
// the random text of the table it names, the player's kind's text, the player's value over its
// maximum, and a countdown of the player's seconds.
constexpr std::uint32_t kLayoutTextOnly[] = {0x1000006C, 0x100001F6, 0x100001B8, 0x100001EF, 0x10000231};
constexpr std::uint32_t kRandomTextClass = 0x1000005D, kKindTextClass = 0x100001A9, kPairTextClass = 0x100001B5,
                        kCountdownClass = 0x100000AC;
constexpr PropertyID kRandomTable = 0x100006F0;
constexpr PropertyID kKindTexts[] = {0x10003D2C, 0x10003D2B, 0x10003D2D};
constexpr PropertyID kPairMaximum = 0x10003F07, kPairCurrent = 0x10003F06;
constexpr PropertyID kCountdownWatched = 0x1000031A;
// The button classes draw the face their layout gives them. The entity property meter fills its
// bar image with the share of the player's maximum its value holds, both of them values the server
// gives only while its page shows (GalleryEntityMeterValue): its bar is empty until they came.
constexpr std::uint32_t kFacedButtons[] = {0x1000002D, 0x100000A7, 0x100001CE, 0x10000223, 0x100001AE, 0x100001E7,
                                           0x100001D7, 0x10000200, 0x10000211, 0x10000212, 0x10000225,
                                           0x1000022D, 0x1000022C, 0x10000237, 0x1000023C};
constexpr std::uint32_t kPropertyMeterClass = 0x10000004;
constexpr PropertyID kMeterMaximum = 0x10000013, kMeterCurrent = 0x10000BBA, kMeterWatchesPlayer = 0x10000CA3;

const std::vector<std::uint32_t> kLayoutTextClasses = [] {
    std::vector<std::uint32_t> all = {0x10000186, 0x100000CF, 0x1000004E, 0x10000002};
    for (const GalleryRecordText& text : kRecordTexts) all.push_back(text.classId);
    all.push_back(kEnumNamesClass);
    all.insert(all.end(), std::begin(kLayoutTextOnly), std::end(kLayoutTextOnly));
    all.insert(all.end(), {kRandomTextClass, kKindTextClass, kPairTextClass, kCountdownClass, kOwnValueClass});
    all.insert(all.end(), std::begin(kFacedButtons), std::end(kFacedButtons));
    return all;
}();

bool Holds(const std::uint32_t* first, const std::uint32_t* last, std::uint32_t classId)
{
    return std::find(first, last, classId) != last;
}

constexpr std::uint32_t kNumberTexts = 0x10000053, kNoticeTexts = 0x10000074;
// The group flags' texts.
constexpr std::uint32_t kGroupFlagTexts = 0x1000003A;
// The table that serves the progress count text's key (0x10000005), the slots' texts.
constexpr std::uint32_t kProgressTexts = 0x10000065;

StringInfo GalleryText(std::uint32_t token)
{
    return TestWorldTableText(kGalleryTextsKey, token);
}

DID GalleryTextTable(std::uint32_t key)
{
    for (const auto& [tableKey, table] : TestWorldTextKeys())
        if (tableKey == key) return table;
    return InvalidDID;
}

const GalleryTextCell* FindGalleryTextCell(std::uint32_t classId)
{
    for (const GalleryTextCell& cell : kGalleryTextCells)
        if (cell.classId == classId) return &cell;
    return nullptr;
}

} // namespace

const std::vector<std::uint32_t>& GalleryAnsweredTextClasses()
{
    static const std::vector<std::uint32_t> classes = [] {
        std::vector<std::uint32_t> all;
        for (const GalleryTextCell& cell : kGalleryTextCells) all.push_back(cell.classId);
        return all;
    }();
    return classes;
}

const std::vector<GalleryQueryAnswer>& GalleryQueryTextAnswers()
{
    static const std::vector<GalleryQueryAnswer> answers = [] {
        std::vector<GalleryQueryAnswer> all;
        for (const std::uint32_t classId : kStateColouredTextClasses) {
            const GameUIClassRow* row = FindGameUIClassRow(classId);
            if (row == nullptr || row->resultProperty == 0) continue;
            all.push_back({row->resultProperty,
                           {row->resultProperty,
                            's',
                            0,
                            {{kQueryAnswerState, 'e', static_cast<double>(StateColourPlace::kUnrankedState), {}},
                             {kQueryAnswerText, 't', static_cast<double>(kGalleryAnswerWalkerName), {}}}}});
        }
        if (const GameUIClassRow* row = FindGameUIClassRow(kCategoryTextClass); row != nullptr && row->resultProperty != 0)
            all.push_back({row->resultProperty,
                           {row->resultProperty,
                            's',
                            0,
                            {{kCategoryBits, 'x', static_cast<double>(kGalleryCategoryBit), {}},
                             {kCategoryStrength, 'f', 2, {}}}}});
        return all;
    }();
    return answers;
}

const std::vector<std::uint32_t>& GalleryLayoutTextClasses()
{
    return kLayoutTextClasses;
}

void GiveGalleryTextContent(ElementDesc& element, std::uint32_t classId)
{
    constexpr std::uint32_t kTextType = 16;
    if (const GalleryTextCell* cell = FindGalleryTextCell(classId)) {
        if (cell->templ) element.properties.SetStringInfo(kQueryTextTemplate, GalleryText(kGalleryTemplateToken));
        if (cell->ownText != 0)
            element.properties.SetStringInfo(cell->ownText, GalleryText(classId == kDurationClass ? kGalleryOwnTimeToken
                                                                                                  : kGalleryOwnTextToken));
        if (classId == kNamedKindClass) element.properties.SetEnum(kQueryResultKindProperty, kGalleryNamedKind);
        if (Holds(std::begin(kChosenMemberClasses), std::end(kChosenMemberClasses), classId))
            element.properties.SetEnum(kQueryShownProperty, kChosenMember);
        for (const auto& [switched, state] : kSwitchedStates)
            if (classId == switched) {
                StateDesc look;
                look.stateId = state;
                auto* face = new SetImageAction();
                face->image = kGalleryFace;
                look.actions.push_back(face);
                element.AddState(look);
            }
        if (classId == kChildLevelClass)
            element.AddChild(Element(kLevelChild, kTextType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight));
        return;
    }
    if (classId == kPropertyMeterClass) {
        element.properties.SetEnum(kMeterMaximum, kGalleryEntityMeterMaximum);
        element.properties.SetEnum(kMeterCurrent, kGalleryEntityMeterValue);
        element.properties.SetBool(kMeterWatchesPlayer, true);
        FillFromLeft(element, kGalleryBar);
        return;
    }
    if (std::find(kLayoutTextClasses.begin(), kLayoutTextClasses.end(), classId) == kLayoutTextClasses.end()) return;
    if (Holds(std::begin(kLayoutTextOnly), std::end(kLayoutTextOnly), classId)) return SetText(element, u"TEXT");
    if (classId == kRandomTextClass) {
        PropertyValue table(kRandomTable);
        table.SetUInt(GalleryTextTable(kGalleryRandomKey));
        element.properties.Set(table);
        return;
    }
    if (classId == kKindTextClass) {
        for (const PropertyID text : kKindTexts) element.properties.SetStringInfo(text, GalleryText(kGalleryOwnTextToken));
        return;
    }
    if (classId == kPairTextClass) {
        element.properties.SetEnum(kPairMaximum, kPlayerValueMaximum);
        element.properties.SetEnum(kPairCurrent, kPlayerValueProperty);
        return;
    }
    if (classId == kCountdownClass) return void(element.properties.SetEnum(kCountdownWatched, kGalleryPlayerSeconds));
    if (Holds(std::begin(kFacedButtons), std::end(kFacedButtons), classId)) {
        auto* face = new SetImageAction();
        face->image = kGalleryFace;
        element.actions.push_back(face);
        return;
    }
    if (classId == 0x10000186) element.properties.SetStringInfo(kOwnTextProperty, GalleryText(kGalleryOwnTextToken));
    if (classId == kOwnValueClass) {
        element.properties.SetStringInfo(kQueryTextTemplate, GalleryText(kGalleryTemplateToken));
        element.properties.SetEnum(kQueryShownProperty, kOwnTextProperty);
        element.properties.SetStringInfo(kOwnTextProperty, GalleryText(kGalleryOwnTextToken));
    }
    if (classId == 0x100000CF) element.properties.SetStringInfo(kFlaggedTextProperty, GalleryText(kGalleryOwnTextToken));
    if (classId == 0x1000004E) {
        element.properties.SetInt(kLowLevel, 2);
        element.properties.SetInt(kHighLevel, 9);
    }
    for (const GalleryRecordText& text : kRecordTexts)
        if (classId == text.classId) {
            PropertyValue record(text.record);
            record.SetUInt(kGalleryTextRecord);
            element.properties.Set(record);
        }
    if (classId == kEnumNamesClass) {
        PropertyValue list(kEnumNamesList);
        PropertyValue item(kGalleryNamedItem);
        item.SetEnum(kGalleryNamedValue);
        list.Append(item);
        element.properties.Set(list);
    }
    if (classId == 0x10000002) {
        element.properties.SetInt(kDatedTime, 1);
        element.properties.SetEnum(kDatedFlags, 1);
    }
    element.properties.SetBool(kQueryRefreshProperty, true);
}

void AddGalleryTextDefinitions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    const auto define = [&](PropertyID id, PropertyType type) {
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    };
    define(kQueryTextTemplate, PropertyType::StringInfo);
    // The property a text's layout names to show is an enumeration; the two query texts that
    // name it also watch it, and ask while it is there.
    define(kQueryShownProperty, PropertyType::Enum);
    for (const GalleryTextCell& cell : kGalleryTextCells) {
        if (cell.ownText != 0) define(cell.ownText, PropertyType::StringInfo);
        if (const GameUIClassRow* row = FindGameUIClassRow(cell.classId); row != nullptr && row->resultProperty != 0)
            define(row->resultProperty, cell.kind);
    }
    for (const LateAnswerMember& member : kLateAnswerMembers)
        define(member.id, member.kind == 't'   ? PropertyType::StringInfo
                          : member.kind == 'b' ? PropertyType::Bool
                          : member.kind == 'i' ? PropertyType::Int
                          : member.kind == 'e' ? PropertyType::Enum
                                               : PropertyType::Float);
    // The text whose kind its layout names asks for one of the gallery's own, a structure.
    define(kQueryResultKindProperty, PropertyType::Enum);
    define(kGalleryNamedKind, PropertyType::Struct);
    define(kOwnTextProperty, PropertyType::StringInfo);
    define(kFlaggedTextProperty, PropertyType::StringInfo);
    define(kLowLevel, PropertyType::Int);
    define(kHighLevel, PropertyType::Int);
    define(kDatedTime, PropertyType::Int);
    define(kDatedFlags, PropertyType::Enum);
    define(kQueryRefreshProperty, PropertyType::Bool);
    define(kRandomTable, PropertyType::UInt32);
    for (const PropertyID text : kKindTexts) define(text, PropertyType::StringInfo);
    define(kGalleryPlayerKind, PropertyType::Enum);
    define(kPairMaximum, PropertyType::Enum);
    define(kPairCurrent, PropertyType::Enum);
    define(kCountdownWatched, PropertyType::Enum);
    define(kGalleryPlayerSeconds, PropertyType::Float);
    define(kMeterMaximum, PropertyType::Enum);
    define(kMeterCurrent, PropertyType::Enum);
    define(kMeterWatchesPlayer, PropertyType::Bool);
    define(kGalleryEntityMeterValue, PropertyType::Int);
    define(kGalleryEntityMeterMaximum, PropertyType::Int);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kGalleryFace, kGalleryFaceColour, 32, dataVersion));
    // The enumeration whose names the name list joins, and its mapper.
    define(kEnumNamesList, PropertyType::Array);
    if (MasterProperty::Get()->FindDefinition(kGalleryNamedItem) == nullptr) {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kGalleryNamedItem, PropertyType::Enum, kGalleryItemNames));
        AddMasterDefinitions(layout, {});
    }
    define(kCategoryBits, PropertyType::Bitfield32);
    define(kCategoryStrength, PropertyType::Float);
    dbtest::EnumMapperContent categories;
    categories.texts = {{kGalleryCategoryBit, u"KINDLING"}};
    datfiletest::BuildFile categoriesFile;
    categoriesFile.id = kGalleryCategories;
    categoriesFile.version = dataVersion;
    categoriesFile.bytes = dbtest::WriteEnumMapper(kGalleryCategories, categories);
    layout.generalFiles.push_back(std::move(categoriesFile));
    layout.enumEntries.push_back({kCategoryMapperKey, kGalleryCategories});
    dbtest::EnumMapperContent names;
    names.texts = {{kGalleryNamedValue, u"NAMED"}};
    datfiletest::BuildFile namesFile;
    namesFile.id = kGalleryItemNames;
    namesFile.version = dataVersion;
    namesFile.bytes = dbtest::WriteEnumMapper(kGalleryItemNames, names);
    layout.generalFiles.push_back(std::move(namesFile));
    // The record the record texts name holds each of their texts.
    PropertyCollection record;
    for (const GalleryRecordText& text : kRecordTexts) {
        define(text.record, PropertyType::UInt32);
        define(text.text, PropertyType::StringInfo);
        StringInfo shown;
        shown.SetLiteral(RefWString(u"RECORD"), true);
        record.SetStringInfo(text.text, shown);
    }
    datfiletest::BuildFile recordFile;
    recordFile.id = kGalleryTextRecordObject;
    recordFile.version = dataVersion;
    recordFile.bytes = proptest::WriteDBProperties(kGalleryTextRecordObject, record);
    layout.gameLogicFiles.push_back(std::move(recordFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kGalleryBar, kGalleryFaceColour, 32, dataVersion));
}

std::vector<TestWorldText> GalleryTableTexts()
{
    std::vector<TestWorldText> texts = {
        {kGalleryTextsKey, kGalleryTemplateToken, {u"ANSWER"}, {}},
        {kGalleryRandomKey, kGalleryTemplateToken, {u"RANDOM"}, {}},
        {kGalleryRandomKey, kGalleryOwnTextToken, {u"DRAWN"}, {}},
        {kGalleryTextsKey, kGalleryOwnTextToken, {u"OWN TEXT"}, {}},
        // A choice, a count of times, a refusal, a progress, a level and a count of the number
        // texts' table, each as the query text classes show it.
        {kNumberTexts, 0x0E9AE4F4, {u"Chosen"}, {}},
        {kNumberTexts, 0x0C70ED94, {u"Not chosen"}, {}},
        {kNumberTexts, 0x0A7EF85B, {u"x", u""}, {NameHash("VALUE")}},
        {kNoticeTexts, 0x095BA314, {u"Not allowed"}, {}},
        {kNumberTexts, 0x08C201DB, {u"", u" of ", u""}, {0x5662B, 0x67A624B}},
        {kNumberTexts, 0x0B3CC4C4, {u"Level ", u""}, {NameHash("LEVEL")}},
        {kNumberTexts, 0x04DC3CA3, {u"", u" times"}, {NameHash("VALUE")}},
        {kNumberTexts, 0x00462E92, {u"", u""}, {NameHash("PLAYER")}},
        {kNumberTexts, 0x0BDDB973, {u"+", u""}, {NameHash("VALUE")}},
        {kNumberTexts, 0x0FA0BA53, {u"Less"}, {}},
        // The progress count text's count and its tooltip.
        {kProgressTexts, 0x04B07AB3, {u"", u" done"}, {0x005A6195}},
        {kProgressTexts, 0x073521BC, {u"Progress"}, {}},
        {kGalleryTextsKey, kGalleryOwnTimeToken, {u"In ", u""}, {NameHash("TIME")}},
        // A flag set of one number, as the group flags panel's rows show it.
        {kGroupFlagTexts, 0x0CA4347C, {u"Flag ", u""}, {0x0250E0D4}},
        // A day, as a light text shows it (the level range is the social listings' text).
        {kDatedTable, kDatedToday, {u"Today"}, {}},
    };
    // The query panels' texts, after the others so that theirs keep their places.
    for (TestWorldText& text : GalleryQueryPanelTexts()) texts.push_back(std::move(text));
    // The player's level, one-based, as the level text shows it.
    texts.push_back({PlayerLevelText::kNumberTable,
                     PlayerLevelText::kNumberToken,
                     {u"Level ", u""},
                     {PlayerLevelText::kNumberVariable}});
    return texts;
}

} // namespace testworld
