/*
 * Drives the file entry list panel with ports that live in memory, and checks its rows, its play
 * state, its category lookup and how it opens and closes. The fixture stores four entries, but a
 * test decides which of them are listed by filling availableEntries or otherEntries. That has to
 * happen before the panel is constructed, because the panel reads its entries then; later changes
 * need RefreshAll. Starting a file passes from the panel through the ports' access check to the
 * owner, which records it. The last test adds a host that supplies a real list box, so that the
 * selection comes from the list.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/character/selection/screen/FileEntryListPanel.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "support/gameui/GameUITestKit.h"

namespace charscreentest {

// Entries are listed by id and loaded separately, so a test can list an id that has no data behind
// it. Nothing touches the disk.
class EntryPorts final : public FileEntryPorts {
public:
    bool HasClient() override { return true; }
    std::vector<DID> GetEntries(bool available) override { return available ? availableEntries : otherEntries; }
    bool LoadEntry(DID entry, FileEntryData& out) override
    {
        const auto found = data.find(entry);
        // An id that was listed but never stored with Put fails here, which is how a test produces
        // an entry that cannot be loaded.
        if (found == data.end()) return false;
        out = found->second;
        return true;
    }
    bool GetCategoryName(std::uint32_t category, StringInfo& out) override
    {
        // Only category 1 is called Stories; any other number, 13 included, gets the name Trials.
        out.SetLiteral(RefWString(category == 1 ? u"Stories" : u"Trials"), false);
        return true;
    }
    // The number is its own sort key, so category 1 comes before category 2.
    std::int32_t GetCategorySortKey(std::uint32_t category) override { return static_cast<std::int32_t>(category); }
    std::string GetDataDirectory() override { return directory; }
    bool FileAccessible(const std::string& path) override
    {
        // Noted before the answer, so asked.back() is the latest path even when access was
        // refused.
        asked.push_back(path);
        // The name decides: a path with "missing" anywhere in it cannot be opened, any other can.
        return path.find("missing") == std::string::npos;
    }

    // A null file makes an entry without a file name, and a negative order one without a sort
    // order; order 0 counts as given. Storing an id again replaces its entry.
    void Put(DID id, std::uint32_t category, const char16_t* name, const char16_t* file, int order = -1)
    {
        FileEntryData entry;
        entry.hasCategory = true;
        entry.category = category;
        entry.hasName = true;
        entry.name.SetLiteral(RefWString(name), false);
        entry.hasFile = file != nullptr;
        if (file != nullptr) entry.fileName.SetLiteral(RefWString(file), false);
        entry.hasSortOrder = order >= 0;
        entry.sortOrder = order;
        data[id] = entry;
    }

    std::vector<DID> availableEntries, otherEntries;
    std::map<DID, FileEntryData> data;
    std::string directory = "/data";
    std::vector<std::string> asked;
};

class EntryOwner final : public FileEntryOwner {
public:
    void StartFileEntry(const StringInfo& fileName) override { started.push_back(fileName); }
    std::vector<StringInfo> started;
};

class FileEntryList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entry with the lower id has the later name, so a list left in id order would show
        // beta before Alpha and fail the sorting test.
        ports.Put(0x7F000001, 1, u"beta", u"stories\\beta.rec");
        ports.Put(0x7F000002, 1, u"Alpha", u"stories\\alpha.rec");
        // Has data and a file name, so it is listed, but its path is refused by FileAccessible.
        ports.Put(0x7F000003, 2, u"Gamma", u"missing.rec", 0);
        ports.Put(0x7F000004, 1, u"Locked", nullptr);
    }
    // Takes the rows as they stand, category headers included, so one comparison covers the order,
    // the grouping and the number of rows.
    static std::vector<std::u16string> Names(const FileEntryListPanel& panel)
    {
        std::vector<std::u16string> names;
        for (const FileEntryRow& row : panel.GetRows()) {
            RefWString text;
            row.name.GetText(text, false);
            names.emplace_back(text.CStr(), text.Length());
        }
        return names;
    }
    // The panels are locals of the tests and get pointers or references to these three, so they
    // end before the fixture's members do.
    UIMainFramework host;
    EntryPorts ports;
    EntryOwner owner;
};

TEST_F(FileEntryList, aMissingEntryShouldBeSkippedAndTheRestListedSortedUnderOneHeaderEach)
{
    // 0x7F000009 has no data; the entry listed twice gets one row.
    ports.availableEntries = {0x7F000001, 0x7F000009, 0x7F000003, 0x7F000002, 0x7F000001};
    FileEntryListPanel panel(&host, &owner, ports);
    // Five ids are listed; one has no data and one is a repeat, which leaves three entries. With a
    // header for each of the two categories that makes five rows.
    EXPECT_EQ(Names(panel), (std::vector<std::u16string>{u"Stories", u"Alpha", u"beta", u"Trials", u"Gamma"}));
    EXPECT_FALSE(panel.IsOpen());
}

TEST_F(FileEntryList, showAllShouldAddTheOthersWithoutFileNamesAndPlayOnlyAnExistingFile)
{
    ports.availableEntries = {0x7F000001, 0x7F000003};
    ports.otherEntries = {0x7F000004};
    FileEntryListPanel panel(&host, &owner, ports);
    // Two headers and two entries.
    ASSERT_EQ(panel.GetRows().size(), 4u);
    panel.SetShowAll(true);
    panel.RefreshAll();
    // The rows are now Stories (0), beta (1), Locked (2), Trials (3) and Gamma (4); the indices
    // selected below refer to this order.
    ASSERT_EQ(panel.GetRows().size(), 5u);
    EXPECT_EQ(panel.GetPlayState(), FileEntryListPanel::kInactiveState);
    // The unavailable row: no file name, play stays off.
    panel.Select(2);
    EXPECT_FALSE(panel.GetRows()[2].available);
    EXPECT_EQ(panel.GetPlayState(), FileEntryListPanel::kInactiveState);
    EXPECT_FALSE(panel.PlaySelected());
    panel.Select(1);
    EXPECT_EQ(panel.GetPlayState(), FileEntryListPanel::kShownState);
    EXPECT_TRUE(panel.PlaySelected());
    ASSERT_EQ(owner.started.size(), 1u);
    // The path is the data directory, a slash and the file name with its backslash turned round:
    // "/data" and "stories\beta.rec" give "/data/stories/beta.rec".
    EXPECT_EQ(ports.asked.back(), "/data/stories/beta.rec");
    // A file that is not there is not started.
    panel.Select(4);
    EXPECT_FALSE(panel.PlaySelected());
    EXPECT_EQ(owner.started.size(), 1u);
}

TEST_F(FileEntryList, theCategoryOfAFileNoRowHoldsShouldBeZeroAndCountAsOrdinary)
{
    ports.Put(0x7F000005, 13, u"Special", u"special.rec");
    ports.availableEntries = {0x7F000001, 0x7F000005};
    FileEntryListPanel panel(&host, &owner, ports);
    StringInfo special, unknown;
    special.SetLiteral(RefWString(u"special.rec"), false);
    unknown.SetLiteral(RefWString(u"nowhere.rec"), false);
    // The lookup goes by file name, and the number comes back as stored even though 13 shares its
    // header name with category 2.
    EXPECT_EQ(panel.GetEntryCategory(special), 13u);
    EXPECT_FALSE(panel.IsOrdinaryCategory(special));
    EXPECT_EQ(panel.GetEntryCategory(unknown), 0u);
    EXPECT_TRUE(panel.IsOrdinaryCategory(unknown));
    // Without a data folder the path is the file name alone.
    EXPECT_EQ(FileEntryListPanel::DataPath("", special), "special.rec");
}

// The overlay toggles the panel through its handler state; its close buttons close it the same way.
TEST_F(FileEntryList, theHandlersStateShouldOpenAndCloseThePanel)
{
    FileEntryListPanel panel(&host, &owner, ports);
    EXPECT_FALSE(panel.IsShown());
    panel.SetState(!panel.IsShown());
    EXPECT_TRUE(panel.IsOpen());
    for (UIElementID close : {FileEntryListPanel::kCloseButton, FileEntryListPanel::kOtherCloseButton}) {
        // Opened again for each button, since the pass before has closed the panel and a click on
        // a closed one would prove nothing.
        panel.SetState(true);
        UIMessage click;
        click.type = FileEntryListPanel::kActivated;
        click.targetId = close;
        panel.HandleMessage(click);
        EXPECT_FALSE(panel.IsOpen()) << close;
        EXPECT_FALSE(panel.IsShown()) << close;
    }
}

// A host whose panel layout is the root with its list: the list's selection is the panel's.
class EntryListHost final : public UIMainFramework {
public:
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Other layouts get null, so the panel receives elements for its own root only.
        if (layoutKey != FileEntryListPanel::kLayoutKey || id != FileEntryListPanel::kRoot) return nullptr;
        UIElement* root = world.Plain(FileEntryListPanel::kRoot, 0, 0, 300, 300);
        UIElement* built =
            world.World().Build(uitest::MakeDesc(FileEntryListPanel::kList, UIElement_ListBox::kClassNumber, 0, 0, 200, 200),
                                root);
        // The cast relies on the class number passed to Build, which asks for a list box.
        list = static_cast<UIElement_ListBox*>(built);
        return root;
    }
    gameuitest::GameUIElementWorld world;
    // Null until the panel has asked for its layout; the test checks this before using it.
    UIElement_ListBox* list = nullptr;
};

TEST_F(FileEntryList, theListsSelectionShouldBeThePanelsSelection)
{
    ports.availableEntries = {0x7F000001, 0x7F000002};
    EntryListHost listHost;
    FileEntryListPanel panel(&listHost, &owner, ports);
    ASSERT_NE(listHost.list, nullptr);
    ASSERT_EQ(panel.GetRows().size(), 3u); // the header and its two entries
    // The rows' templates are not in this test's data: stand-ins take their places in the list.
    for (int i = 0; i < 3; ++i)
        listHost.list->AppendItem(listHost.world.Plain(0x7E000000 + static_cast<UIElementID>(i), 0, 0, 200, 20));
    // The header stands between the two entries on purpose of the check: play must go from shown
    // to inactive and back, so a state left over from the case before would be noticed.
    struct Case {
        std::int32_t index;
        std::uint32_t play;
    } const cases[] = {{1, FileEntryListPanel::kShownState}, {0, FileEntryListPanel::kInactiveState},
                       {2, FileEntryListPanel::kShownState}};
    for (const Case& c : cases) {
        listHost.list->SelectIndex(c.index, false);
        UIMessage changed;
        changed.type = FileEntryListPanel::kSelectionChanged;
        changed.targetId = FileEntryListPanel::kList;
        // Selecting in the list is followed by a message handed over by the test, and it is on
        // this message that the panel's selection is checked.
        EXPECT_EQ(panel.HandleMessage(changed), 2);
        EXPECT_EQ(panel.GetPlayState(), c.play) << c.index; // a header row plays nothing
    }
}

} // namespace charscreentest
