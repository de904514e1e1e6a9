#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/plugins/gmPluginManagerPanel.h"
#include "support/TempHome.h"

namespace pluginmanager_test {

// Keeps the latest value of each call, not a history, so a check sees only the final state after a
// step.
class RecordingView final : public PluginManagerView {
public:
    void SetWindowShown(bool shown) override { windowShown = shown; }
    void SetRows(const std::vector<PluginListRow>& r) override { rows = r; }
    void SelectRow(std::int32_t row) override { selected = row; }
    // Here a message carries its row directly in param1, which lets a test choose a row by number
    // without building list items.
    std::int32_t RowOf(const UIMessage& message) override { return static_cast<std::int32_t>(message.param1); }
    std::int32_t SelectedRow() override { return selected; }
    void SetInfo(const std::u16string& n, const std::u16string& a, const std::u16string& v,
                 const std::u16string& d) override
    {
        info = {n, a, v, d};
    }
    void ClearPicture() override { picture.clear(); }
    bool ShowPicture(const std::string& path) override
    {
        // Accepts any path, so whether a picture is recorded depends only on the panel's decision
        // to pass one on.
        picture = path;
        return true;
    }
    void SetPlaceholderShown(bool shown) override { placeholder = shown; }
    // The parameter hides the map of the same name, hence the explicit this.
    void SetDisabled(UIElementID id, bool disabled) override { this->disabled[id] = disabled; }
    void SelectTab(bool options) override { optionsTab = options; }
    void SetOptionsContent(UIElement* element) override { content = element; }
    void SetHintShown(bool shown) override { hint = shown; }
    std::int32_t CharacterRowCount() override { return static_cast<std::int32_t>(characters.size()); }
    // The row isn't checked, so callers must stay below CharacterRowCount; the row maps to the
    // same index in the vector.
    std::u16string CharacterRowName(std::int32_t row) override { return characters[static_cast<std::size_t>(row)]; }
    std::int32_t CharacterRowOf(const UIMessage& message) override { return static_cast<std::int32_t>(message.param1); }
    void SetCharacterRow(std::int32_t row, std::uint32_t state, bool check) override
    {
        rowStates[row] = {state, check};
    }
    void SetStatus(const PluginStatusLine& line) override { status = line; }

    // The window and the hint start as shown, the opposite of what some tests expect, so a panel
    // that never made the call would be noticed.
    bool windowShown = true, placeholder = false, optionsTab = false, hint = true;
    std::vector<PluginListRow> rows;
    std::int32_t selected = -1;
    std::vector<std::u16string> info;
    std::string picture;
    std::map<UIElementID, bool> disabled;
    UIElement* content = nullptr;
    // Row 0 stands for all characters and row 1 has an empty name, so real characters start at row
    // 2. The spellings differ in case from some stored settings on purpose.
    std::vector<std::u16string> characters{u"All", u"", u"Ayla", u"bron"};
    std::map<std::int32_t, std::pair<std::uint32_t, bool>> rowStates;
    PluginStatusLine status;
};

class FakeOptions final : public PluginOptionsPanel {
public:
    // The object's own address serves as a unique, non-null marker for comparing pointers. It is
    // no real element and must never be used as one.
    UIElement* GetElement() override { return reinterpret_cast<UIElement*>(this); }
    void SetWidth(std::int32_t w) override { width = w; }
    std::int32_t width = -1;
};

// Plug-in data is plain public members that a test edits at will, before or after the panel is
// made, while actions are only counted or logged.
class FakePlugins final : public PluginHost {
public:
    bool Exists() const override { return exists; }
    bool IsDefaultElementSuppressed(UIElementID id) const override { return suppressed.count(id) != 0; }
    void UnloadAllPlugins() override { ++unloads; }
    std::vector<PluginDescription> KnownPlugins() const override { return known; }
    // An entry without an author counts as having no description, which makes "alerts" a plug-in
    // that is listed but can't be described. On failure the output is left as it was.
    bool FindDescription(const std::u16string& name, PluginDescription& out) const override
    {
        for (const PluginDescription& d : known)
            if (d.name == name && !d.author.empty()) {
                out = d;
                return true;
            }
        return false;
    }
    bool IsLoaded(const std::u16string& name) const override { return loaded.count(name) != 0; }
    // Only logs the name. It doesn't add it to the loaded set, so a test that needs a loaded
    // plug-in inserts it there itself.
    void Load(const std::u16string& name) override { loads.push_back(name); }
    void Rescan() override { ++rescans; }
    std::string FolderPath() const override { return folder; }
    void ManagerWindowChanged(bool exists_) override { windowTold.push_back(exists_); }
    PluginCharacterSettings GetCharacters(const std::u16string& name) const override
    {
        // Looked up with find, because the method is const and a plug-in without an entry must
        // give default settings without creating one.
        const auto it = characters.find(name);
        return it != characters.end() ? it->second : PluginCharacterSettings{};
    }
    void SetCharacters(const std::u16string& name, const PluginCharacterSettings& s) override { characters[name] = s; }
    std::shared_ptr<PluginOptionsPanel> GetOptionsPanel(const std::u16string& name) override
    {
        // Only "maps" has an options panel, and the name must match exactly; any other name gets
        // null.
        return name == u"maps" ? options : nullptr;
    }

    bool exists = true;
    std::set<UIElementID> suppressed;
    std::vector<PluginDescription> known;
    std::set<std::u16string> loaded;
    std::vector<std::u16string> loads;
    std::vector<bool> windowTold;
    int unloads = 0, rescans = 0;
    std::string folder;
    std::map<std::u16string, PluginCharacterSettings> characters;
    std::shared_ptr<FakeOptions> options = std::make_shared<FakeOptions>();
};

// Gives the panel no elements at all, so everything these tests observe has to pass through the
// view interface.
class NullHost final : public UIMainFramework {
public:
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID) override { return nullptr; }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
};

class PluginManagerWindow : public ::testing::Test {
protected:
    PluginManagerWindow()
    {
        // Deliberately unsorted and with one nameless entry. Sorted without regard to case, and
        // with that entry dropped, the rows are "alerts" 0, "Bags" 1 and "maps" 2, the numbers
        // that the tests use.
        plugins.known = {{u"maps", u"Ann", u"1.0", u"Shows maps", "art/logo.tga"},
                         {u"Bags", u"Bo", u"2.1", u"Sorts bags", ""},
                         {u"", u"Nobody", u"0", u"", ""},
                         {u"alerts", u"", u"0.3", u"", "../../etc/passwd"}};
    }
    // The callback reads flowPanel through the fixture at each call, so a test can change the flow
    // panel under a living panel. The panel is returned to the test and so is destroyed before the
    // view and the host it refers to.
    std::unique_ptr<gmPluginManagerPanel> Make()
    {
        return std::make_unique<gmPluginManagerPanel>(&host, view, plugins, [this] { return flowPanel; });
    }
    // The parameter goes into param1, the field from which the recording view takes the row.
    UIMessage Message(std::uint32_t type, UIElementID id, std::uintptr_t param = 0)
    {
        UIMessage m;
        m.type = type;
        m.targetId = id;
        m.param1 = param;
        return m;
    }
    void Click(gmPluginManagerPanel& panel, UIElementID id)
    {
        UIMessage m = Message(53, id);
        panel.HandleMessage(m);
    }

    // Declared first, so the notice sources exist before anything subscribes and outlast the other
    // members.
    NoticeTestSources sources;
    NullHost host;
    RecordingView view;
    FakePlugins plugins;
    std::uint32_t flowPanel = gmPluginManagerPanel::kGamePanel;
};

} // namespace pluginmanager_test

using namespace pluginmanager_test;

TEST_F(PluginManagerWindow, listsNamedPluginsSortedIgnoringCaseAndStartsHidden)
{
    // Inserted before the panel is made, so that the very first list already marks the row as
    // loaded.
    plugins.loaded.insert(u"Bags");
    auto panel = Make();
    EXPECT_EQ(gmPluginManagerPanel::GetInstance(), panel.get());
    EXPECT_EQ(plugins.windowTold, std::vector<bool>{true});
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[0].name, u"alerts");
    EXPECT_EQ(view.rows[1].name, u"Bags");
    EXPECT_TRUE(view.rows[1].loaded);
    EXPECT_EQ(view.rows[2].name, u"maps");
    EXPECT_FALSE(view.windowShown);
    EXPECT_TRUE(panel->SelectPluginByName(u"MAPS"));
    EXPECT_EQ(panel->GetSelected(), 2);
    EXPECT_FALSE(panel->SelectPluginByName(u"nothing"));
    // Destroying the panel must both clear the global instance and tell the host that the window
    // is gone.
    panel.reset();
    EXPECT_EQ(gmPluginManagerPanel::GetInstance(), nullptr);
    EXPECT_EQ(plugins.windowTold, (std::vector<bool>{true, false}));
}

TEST_F(PluginManagerWindow, showingAPluginsOptionsSelectsItTurnsToTheOptionsTabAndShowsTheWindow)
{
    auto panel = Make();
    // An unknown name must change neither the tab nor the window, so both are checked before the
    // successful call.
    EXPECT_FALSE(panel->ShowOptionsPage(u"nothing"));
    EXPECT_FALSE(view.windowShown);
    EXPECT_FALSE(view.optionsTab);
    // "maps" isn't loaded here, and selecting an unloaded plug-in by itself turns to the info tab.
    // The options tab must therefore be the last one chosen.
    EXPECT_TRUE(panel->ShowOptionsPage(u"Maps"));
    EXPECT_EQ(panel->GetSelected(), 2);
    EXPECT_TRUE(view.optionsTab);
    EXPECT_TRUE(view.windowShown);
}

TEST_F(PluginManagerWindow, loadsAndUnloadsOnlyInTheGamesOwnFlowPanel)
{
    // Any value other than kGamePanel serves to make the panel refuse loading and unloading.
    flowPanel = 0x10000010;
    auto panel = Make();
    panel->SelectPluginByName(u"Bags");
    EXPECT_TRUE(view.disabled[gmPluginManagerPanel::kLoadButton]);
    EXPECT_TRUE(view.disabled[gmPluginManagerPanel::kUnloadAllButton]);
    Click(*panel, gmPluginManagerPanel::kLoadButton);
    Click(*panel, gmPluginManagerPanel::kUnloadAllButton);
    // A double click on row 0, which is "alerts". Outside the game's flow panel it still moves the
    // selection but must load nothing.
    UIMessage twice = Message(29, gmPluginManagerPanel::kRow, 0);
    panel->HandleMessage(twice);
    EXPECT_TRUE(plugins.loads.empty());
    EXPECT_EQ(plugins.unloads, 0);

    // The living panel sees the new value through the callback, and the selection that follows
    // refreshes the buttons.
    flowPanel = gmPluginManagerPanel::kGamePanel;
    panel->SelectPluginByName(u"Bags"); // the double click above selected its row
    EXPECT_FALSE(view.disabled[gmPluginManagerPanel::kLoadButton]);
    Click(*panel, gmPluginManagerPanel::kLoadButton);
    Click(*panel, gmPluginManagerPanel::kUnloadAllButton);
    // The same message is sent again and now loads. The log reads "Bags" from the button, then
    // "alerts" from the double click, which also moves the selection from row 1 to row 0.
    panel->HandleMessage(twice);
    EXPECT_EQ(plugins.loads, (std::vector<std::u16string>{u"Bags", u"alerts"}));
    EXPECT_EQ(panel->GetSelected(), 0);
    EXPECT_EQ(plugins.unloads, 1);
    Click(*panel, gmPluginManagerPanel::kRescanButton);
    EXPECT_EQ(plugins.rescans, 1);
}

TEST_F(PluginManagerWindow, aLoadedPluginShowsItsOptionsAndAnUnloadedOneTheInfoTab)
{
    auto panel = Make();
    // Set on the view behind the panel's back, so the false expected below can only come from the
    // panel turning the tab.
    view.optionsTab = true;
    panel->SelectPluginByName(u"maps");
    EXPECT_FALSE(view.optionsTab);
    EXPECT_FALSE(panel->HoldsOptions());
    EXPECT_TRUE(view.hint);
    EXPECT_TRUE(view.disabled[gmPluginManagerPanel::kOptionsTab]);
    // The set is changed before the notice goes out, because the panel answers the notice by
    // asking the host again. The selected row then becomes loaded, the options are attached and
    // the hint disappears without a new selection.
    plugins.loaded.insert(u"maps");
    ECM_Plugin::SendNotice_000000BC(RefString("maps"));
    EXPECT_TRUE(view.rows[2].loaded);
    EXPECT_TRUE(panel->HoldsOptions());
    EXPECT_EQ(view.content, plugins.options->GetElement());
    EXPECT_FALSE(view.hint);
    EXPECT_FALSE(view.disabled[gmPluginManagerPanel::kOptionsTab]);
    // A loaded plug-in can't be loaded again, so the load button is disabled even in the game's
    // flow panel.
    EXPECT_TRUE(view.disabled[gmPluginManagerPanel::kLoadButton]);
    Click(*panel, gmPluginManagerPanel::kOptionsTab);
    EXPECT_TRUE(view.optionsTab);
}

TEST_F(PluginManagerWindow, thePictureIsOpenedOnlyInsideThePluginFolder)
{
    testsupport::TempHome home;
    namespace fs = std::filesystem;
    // A real file is needed, as the picture's name is resolved on disk against the host's folder
    // before the view is given a path.
    fs::create_directories(fs::path(home.Root()) / "art");
    std::ofstream(fs::path(home.Root()) / "art" / "logo.tga") << "picture";
    plugins.folder = home.Root();
    auto panel = Make();
    panel->SelectPluginByName(u"maps");
    EXPECT_EQ(view.info, (std::vector<std::u16string>{u"maps", u"Ann", u"1.0", u"Shows maps"}));
    EXPECT_EQ(fs::path(view.picture), fs::canonical(fs::path(home.Root()) / "art" / "logo.tga"));
    EXPECT_FALSE(view.placeholder);
    // Selected straight after a plug-in with a picture, so a picture left over from "maps" would
    // show up here.
    panel->SelectPluginByName(u"Bags"); // no picture named
    EXPECT_TRUE(view.picture.empty());
    EXPECT_TRUE(view.placeholder);
    panel->SelectPluginByName(u"alerts"); // no description record: empty texts
    EXPECT_EQ(view.info, (std::vector<std::u16string>{u"", u"", u"", u""}));
    EXPECT_TRUE(view.placeholder);
    // Index 3 is the position in the host's own list, not the row, which is 0. With an author the
    // description is found, so the picture's name is now really tried and refused; before, the
    // missing record alone explained the empty picture.
    plugins.known[3].author = u"Eve"; // its picture names a file outside the folder
    panel->SelectPluginByName(u"alerts");
    EXPECT_TRUE(view.picture.empty());
    EXPECT_TRUE(view.placeholder);
}

TEST_F(PluginManagerWindow, charactersToggleIgnoringCaseAndTheStatusLineFollows)
{
    // Stored in capitals while the row reads "Ayla", so the check on row 2 appears only if names
    // are compared without regard to case.
    plugins.characters[u"maps"] = {false, {u"AYLA"}};
    auto panel = Make();
    // Before any plug-in is selected, the rows take the state for no plug-in and carry no check.
    EXPECT_EQ(view.rowStates[2], (std::pair<std::uint32_t, bool>{gmPluginManagerPanel::kStateNoPlugin, false}));
    panel->SelectPluginByName(u"maps");
    EXPECT_EQ(view.rowStates[2], (std::pair<std::uint32_t, bool>{gmPluginManagerPanel::kStateForPlugin, true}));
    EXPECT_FALSE(view.rowStates[3].second);
    // Row 3 is "bron", not yet in the settings, so the click adds it after the stored name. The
    // status line keeps the stored spelling "AYLA" instead of the row's.
    panel->ClickCharacterRow(3);
    EXPECT_TRUE(view.rowStates[3].second);
    EXPECT_EQ(view.status.names, (std::vector<std::u16string>{u"AYLA", u"bron"}));
    EXPECT_EQ(view.status.separatorToken, gmPluginManagerPanel::kSeparatorToken);
    panel->ClickCharacterRow(2); // the stored "AYLA" is the row's "Ayla"
    EXPECT_EQ(plugins.characters[u"maps"].names, std::vector<std::u16string>{u"bron"});
    // A menu choice of row 0 turns on all characters and empties the list of names, so the earlier
    // "bron" doesn't come back when the setting is turned off.
    UIMessage all = Message(28, gmPluginManagerPanel::kCharacterList, 0);
    panel->HandleMessage(all);
    EXPECT_TRUE(plugins.characters[u"maps"].allCharacters);
    EXPECT_TRUE(plugins.characters[u"maps"].names.empty());
    EXPECT_EQ(view.status.token, gmPluginManagerPanel::kAllToken);
    EXPECT_TRUE(view.rowStates[0].second);
    // The second click on row 0 takes the setting back. No names are left, so the status falls to
    // the token for none.
    panel->ClickCharacterRow(0);
    EXPECT_EQ(view.status.token, gmPluginManagerPanel::kNoneToken);
}

TEST_F(PluginManagerWindow, commandsAndNoticesShowAndHideItUnlessPluginsSuppressIt)
{
    auto panel = Make();
    panel->OnUpdateRequest(gmPluginManagerPanel::kCommandKind, gmPluginManagerPanel::kToggleCommand);
    EXPECT_TRUE(view.windowShown);
    panel->OnUpdateRequest(gmPluginManagerPanel::kCommandKind, gmPluginManagerPanel::kEscape);
    EXPECT_FALSE(view.windowShown);
    ECM_Game78::SendNotice_10000410();
    EXPECT_TRUE(view.windowShown);
    // The notice carries a window id, and one meant for another window must leave this one open.
    // With the panel's own id it closes, and the other notice with that id opens it again.
    ECM_Game06::SendNotice_1000004D(0x1234, 0);
    EXPECT_TRUE(view.windowShown);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(gmPluginManagerPanel::kWindow), 0);
    EXPECT_FALSE(view.windowShown);
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(gmPluginManagerPanel::kWindow), 0);
    EXPECT_TRUE(view.windowShown);
    // The window is still open from the step before, so the notice that would normally show it has
    // to hide it once the host suppresses the panel.
    plugins.suppressed.insert(gmPluginManagerPanel::kPanelKey);
    ECM_Game78::SendNotice_10000410();
    EXPECT_FALSE(view.windowShown);
}

// Under a host that closes its open windows on Escape, the window stays open for the host to find
// and close (closing first, it let the in-game root find nothing open and open its menu).
TEST_F(PluginManagerWindow, underAHostThatClosesItsWindowsEscapeIsLeftToTheHost)
{
    auto panel = Make();
    // With this set, Escape must change neither the view nor the panel's own shown byte, which is
    // why both are checked.
    panel->LeaveEscapeToHost(true);
    panel->OnUpdateRequest(gmPluginManagerPanel::kCommandKind, gmPluginManagerPanel::kToggleCommand);
    ASSERT_TRUE(view.windowShown);
    panel->OnUpdateRequest(gmPluginManagerPanel::kCommandKind, gmPluginManagerPanel::kEscape);
    EXPECT_TRUE(view.windowShown);
    EXPECT_TRUE(panel->GetShownByte());
    // Takes the host's part by closing the window through its state. The toggle afterwards opens
    // it again, which proves that the close also reset the panel's record; otherwise the toggle
    // would have hidden it.
    panel->SetState(false);
    EXPECT_FALSE(view.windowShown);
    panel->OnUpdateRequest(gmPluginManagerPanel::kCommandKind, gmPluginManagerPanel::kToggleCommand);
    EXPECT_TRUE(view.windowShown);
}

TEST_F(PluginManagerWindow, withoutThePluginManagerTheListStaysEmptyAndNothingActs)
{
    // The host still knows its four plug-ins and the flow panel is the game's own, so the empty
    // list and the idle buttons come from Exists alone.
    plugins.exists = false;
    auto panel = Make();
    EXPECT_TRUE(view.rows.empty());
    Click(*panel, gmPluginManagerPanel::kUnloadAllButton);
    Click(*panel, gmPluginManagerPanel::kRescanButton);
    // Both counters can only rise from zero, so a sum of zero means that neither call was made.
    EXPECT_EQ(plugins.unloads + plugins.rescans, 0);
    EXPECT_FALSE(panel->SelectPluginByName(u"maps"));
}
