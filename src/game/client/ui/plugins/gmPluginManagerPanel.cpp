/*
 * Keeps a window's rows, texts, buttons and options area in step with a plug-in host and turns
 * user input into calls on that host. Messages, update requests and notices arrive here; each
 * handler changes the selection or calls the host, and the Refresh methods then read the host
 * again and push the result to the view. The selected row index is the shared state: SelectedName
 * turns it into a name, and with no valid row the plug-in dependent steps do nothing or show a
 * neutral state. RefreshButtons also lets go of a shown options panel, so it runs after
 * ShowOptionsOf wherever both are called.
 */
#include "game/client/ui/plugins/gmPluginManagerPanel.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "game/client/ui/plugins/PluginImagePath.h"
#include "game/client/ui/plugins/PluginManagerElementView.h"
#include "platform/crt/Utf16.h"

namespace {

// Not an owner: the constructor sets it, and the destructor clears it only while it still points
// at that same instance, so a newer panel stays registered when an older one goes.
gmPluginManagerPanel* g_pluginManager = nullptr;

constexpr std::uint32_t kResized = 19, kListChanged = 21, kRowClicked = 28, kDoubleClick = 29, kButton = 53,
                        kSelectionChanged = 60;

bool SameNameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    return platform::WcsICmp(a.c_str(), b.c_str()) == 0;
}

// A strict order, as std::stable_sort requires: names that differ only in case compare as equal,
// the same rule as SameNameIgnoringCase.
bool BeforeIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    return platform::WcsICmp(a.c_str(), b.c_str()) < 0;
}

// Gives 0 when there is no screen manager. That is not kGamePanel, so InGamePanel is then false
// and loading and unloading stay off.
std::uint32_t ScreenManagerPanel()
{
    const UIScreenManager* screens = GetUIScreenManager();
    return screens != nullptr ? screens->GetCurrentKey() : 0;
}

} // namespace

gmPluginManagerPanel::gmPluginManagerPanel(UIMessageHandlerBase* host, PluginHost& plugins, FlowPanelSource flowPanel)
    : gmPluginManagerPanel(host, std::make_unique<PluginManagerElementView>(host), plugins, std::move(flowPanel))
{
}

// Taking the pointer by rvalue reference means nothing moves until the last constructor
// initialises m_ownView, so *own is still valid here whatever order the arguments are evaluated
// in. m_view then refers to the object m_ownView holds.
gmPluginManagerPanel::gmPluginManagerPanel(UIMessageHandlerBase* host, std::unique_ptr<PluginManagerView>&& own,
                                           PluginHost& plugins, FlowPanelSource flowPanel)
    : gmPluginManagerPanel(host, *own, plugins, std::move(flowPanel), std::move(own))
{
}

gmPluginManagerPanel::gmPluginManagerPanel(UIMessageHandlerBase* host, PluginManagerView& view, PluginHost& plugins,
                                           FlowPanelSource flowPanel)
    : gmPluginManagerPanel(host, view, plugins, std::move(flowPanel), std::unique_ptr<PluginManagerView>())
{
}

// Every other constructor ends here. An empty flow source is replaced by ScreenManagerPanel, so
// m_flowPanel can always be called. The buttons, list and character rows are filled before the
// window is set to hidden, so it starts closed with its content ready.
gmPluginManagerPanel::gmPluginManagerPanel(UIMessageHandlerBase* host, PluginManagerView& view, PluginHost& plugins,
                                           FlowPanelSource flowPanel, std::unique_ptr<PluginManagerView>&& own)
    : UIMessageHandler(host), m_ownView(std::move(own)), m_view(view), m_plugins(plugins),
      m_flowPanel(flowPanel ? std::move(flowPanel) : FlowPanelSource(&ScreenManagerPanel))
{
    g_pluginManager = this;
    m_plugins.ManagerWindowChanged(true);
    ECM_Session::Subscribe(ECM_Session::kId_00000022, this);
    for (std::uint32_t id : {ECM_Plugin::kId_000000BC, ECM_Plugin::kId_000000BD, ECM_Plugin::kId_000000BE,
                             ECM_Plugin::kId_000000BF})
        ECM_Plugin::Subscribe(id, this);
    ECM_Game78::Subscribe(ECM_Game78::kId_10000410, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kCommandKind);
    RefreshButtons();
    FillPluginList();
    RefreshCharacterList();
    SetState(false);
}

gmPluginManagerPanel::~gmPluginManagerPanel()
{
    // The panel's element leaves the options view before the panel may take it down with it.
    ShowOptionsOf(nullptr);
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kCommandKind);
    DetachAll();
    m_view.SetWindowShown(false);
    m_plugins.ManagerWindowChanged(false);
    if (g_pluginManager == this) g_pluginManager = nullptr;
}

gmPluginManagerPanel* gmPluginManagerPanel::GetInstance()
{
    return g_pluginManager;
}

bool gmPluginManagerPanel::InGamePanel() const
{
    return m_flowPanel() == kGamePanel;
}

// Null for -1 or an index past the rows. The pointer refers into m_rows, so it holds only until
// the rows are cleared or refilled; copy the name if it has to outlive that.
const std::u16string* gmPluginManagerPanel::SelectedName() const
{
    if (m_selected < 0 || m_selected >= static_cast<std::int32_t>(m_rows.size())) return nullptr;
    return &m_rows[static_cast<std::size_t>(m_selected)].name;
}

// A request to show is turned into a hide while the host suppresses this panel's key. The view
// follows IsShown() and not the argument, so it matches what the base class recorded.
void gmPluginManagerPanel::SetState(bool shown)
{
    if (m_plugins.Exists() && m_plugins.IsDefaultElementSuppressed(kPanelKey)) shown = false;
    UIMessageHandler::SetState(shown);
    m_view.SetWindowShown(IsShown());
}

void gmPluginManagerPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind != kCommandKind) return;
    if (argument == kEscape) {
        if (!m_escapeByHost) SetState(false);
    } else if (argument == kToggleCommand) {
        SetState(!IsShown());
    }
}

int gmPluginManagerPanel::HandleMessage(UIMessage& message)
{
    switch (message.type) {
    case kResized:
        if (message.targetId == kOptionsView) {
            if (m_shownOptions != nullptr) m_shownOptions->SetWidth(m_view.OptionsViewWidth());
        } else if (m_shownOptions != nullptr) {
            m_view.SetOptionsContent(m_shownOptions->GetElement());
        } else if (message.targetId == kList) {
            m_view.SetRows(m_rows);
            m_view.SelectRow(m_selected);
        }
        break;
    case kListChanged:
        if (message.targetId == kCharacterList) RefreshCharacterList();
        break;
    case kRowClicked:
        // The view gives -1 when the message belongs to no row, and ClickCharacterRow rejects
        // that.
        if (message.targetId == kCharacterList) ClickCharacterRow(m_view.CharacterRowOf(message));
        break;
    case kDoubleClick:
        if (message.targetId == kRow) {
            // The row is loaded before it is selected, so a plug-in that is loaded by the time
            // Load returns already counts as loaded when SelectRow refreshes the texts, options
            // and buttons. A row of -1 passes through both calls without effect.
            const std::int32_t row = m_view.RowOf(message);
            LoadRow(row);
            SelectRow(row);
        }
        break;
    case kButton:
        if (message.targetId == kCloseButton) {
            SetState(false);
        } else if (message.targetId == kOptionsTab || message.targetId == kInfoTab) {
            m_view.SelectTab(message.targetId == kOptionsTab);
        } else if (message.targetId == kLoadButton) {
            LoadRow(m_selected);
        } else if (message.targetId == kUnloadAllButton) {
            // Unloading needs the game panel just as LoadRow does; a rescan needs only the host.
            if (m_plugins.Exists() && InGamePanel()) m_plugins.UnloadAllPlugins();
        } else if (message.targetId == kRescanButton) {
            if (m_plugins.Exists()) m_plugins.Rescan();
        }
        break;
    case kSelectionChanged:
        if (message.targetId == kList) {
            m_selected = m_view.SelectedRow();
            RefreshInfo();
        }
        break;
    default: break;
    }
    // Handled messages go on to the base class too, and its result is the one returned.
    return UIMessageHandler::HandleMessage(message);
}

void gmPluginManagerPanel::LoadRow(std::int32_t row)
{
    if (!m_plugins.Exists() || !InGamePanel()) return;
    if (row < 0 || row >= static_cast<std::int32_t>(m_rows.size())) return;
    m_plugins.Load(m_rows[static_cast<std::size_t>(row)].name);
}

void gmPluginManagerPanel::SelectRow(std::int32_t row)
{
    if (row < 0 || row >= static_cast<std::int32_t>(m_rows.size())) return;
    m_selected = row;
    m_view.SelectRow(row);
    RefreshInfo();
}

// Rebuilds the rows from the host and finds the earlier selection again by name, since sorting or
// new plug-ins can move it. With "beta" selected at 0, a list that now also holds "Alpha" sorts to
// Alpha, beta and the selection becomes 1. A name that is gone leaves the selection at -1.
void gmPluginManagerPanel::FillPluginList()
{
    // Copied, not referenced, because clearing the rows destroys the string SelectedName points
    // at.
    const std::u16string previous = SelectedName() != nullptr ? *SelectedName() : std::u16string();
    m_rows.clear();
    m_selected = -1;
    if (m_plugins.Exists()) {
        for (const PluginDescription& plugin : m_plugins.KnownPlugins()) {
            // A row without a name could never be loaded or matched.
            if (plugin.name.empty()) continue;
            m_rows.push_back({plugin.name, plugin.version, m_plugins.IsLoaded(plugin.name)});
        }
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const PluginListRow& a, const PluginListRow& b) { return BeforeIgnoringCase(a.name, b.name); });
    }
    m_view.SetRows(m_rows);
    for (std::size_t i = 0; i < m_rows.size() && !previous.empty(); ++i)
        if (m_rows[i].name == previous) {
            m_selected = static_cast<std::int32_t>(i);
            m_view.SelectRow(m_selected);
        }
}

// Updates only the loaded flags, so order and m_selected stay valid. The selection is set again
// because the view has just been given its rows anew.
void gmPluginManagerPanel::RefreshMarkers()
{
    for (PluginListRow& row : m_rows) row.loaded = m_plugins.Exists() && m_plugins.IsLoaded(row.name);
    m_view.SetRows(m_rows);
    m_view.SelectRow(m_selected);
}

void gmPluginManagerPanel::RecvNotice_000000BC(RefString)
{
    RefreshMarkers();
    // Fetched before RefreshButtons: GetSelectedPluginOptions does not look at the flow panel, so
    // outside the game panel it can return a panel that RefreshButtons then lets go again.
    ShowOptionsOf(GetSelectedPluginOptions());
    RefreshButtons();
}

void gmPluginManagerPanel::RecvNotice_000000BF()
{
    RefreshMarkers();
    RefreshButtons();
}

void gmPluginManagerPanel::RecvNotice_1000004D(std::int32_t element, std::int32_t)
{
    // Element 0 closes the window as well as its own id; the opening notice below accepts only the
    // own id.
    if (element == 0 || static_cast<UIElementID>(element) == kWindow) SetState(false);
}

void gmPluginManagerPanel::RecvNotice_10000065(std::int32_t element, std::int32_t)
{
    if (static_cast<UIElementID>(element) == kWindow) SetState(true);
}

// In the game panel a loaded selection enables the options tab and disables the load button, and
// an unloaded one does the reverse. Outside it the load, unload-all and options buttons are all
// disabled. No selection counts as not loaded.
void gmPluginManagerPanel::RefreshButtons()
{
    if (!m_plugins.Exists()) return;
    const std::u16string* name = SelectedName();
    const bool loaded = name != nullptr && m_plugins.IsLoaded(*name);
    const bool game = InGamePanel();
    m_view.SetDisabled(kLoadButton, !(game && !loaded));
    m_view.SetDisabled(kUnloadAllButton, !game);
    const bool optionsDisabled = !(game && loaded);
    m_view.SetDisabled(kOptionsTab, optionsDisabled);
    if (optionsDisabled) {
        m_view.SelectTab(false);
        // An unloaded plug-in's panel is let go with its element.
        ShowOptionsOf(nullptr);
    }
}

std::shared_ptr<PluginOptionsPanel> gmPluginManagerPanel::GetSelectedPluginOptions()
{
    const std::u16string* name = SelectedName();
    if (!m_plugins.Exists() || name == nullptr || !m_plugins.IsLoaded(*name)) return nullptr;
    return m_plugins.GetOptionsPanel(*name);
}

// Returns at once without a selection or host, leaving the view as it was.
void gmPluginManagerPanel::RefreshInfo()
{
    const std::u16string* name = SelectedName();
    if (!m_plugins.Exists() || name == nullptr) return;
    PluginDescription description;
    m_view.ClearPicture();
    if (m_plugins.FindDescription(*name, description)) {
        m_view.SetInfo(description.name, description.author, description.version, description.description);
        std::string path;
        // The checks run left to right and stop at the first failure, so ShowPicture only gets a
        // path that was resolved. No image name, an unresolved path or an unusable file each lead
        // to the placeholder.
        const bool picture = !description.image.empty() &&
                             ResolvePluginImagePath(m_plugins.FolderPath(), description.image, path) &&
                             m_view.ShowPicture(path);
        m_view.SetPlaceholderShown(!picture);
    } else {
        m_view.SetInfo({}, {}, {}, {});
        m_view.SetPlaceholderShown(true);
    }
    ShowOptionsOf(GetSelectedPluginOptions());
    RefreshButtons();
    RefreshCharacterList();
    UpdateStatusText();
}

// The old element leaves the view before the assignment, which may drop the last reference to its
// panel. Passing the panel already shown is fine, as the by-value argument keeps it alive
// meanwhile. The hint depends on the panel, not on whether it has an element.
void gmPluginManagerPanel::ShowOptionsOf(std::shared_ptr<PluginOptionsPanel> panel)
{
    if (m_shownOptions != nullptr) m_view.SetOptionsContent(nullptr);
    m_shownOptions = std::move(panel);
    if (m_shownOptions != nullptr) {
        if (UIElement* element = m_shownOptions->GetElement()) m_view.SetOptionsContent(element);
        m_shownOptions->SetWidth(m_view.OptionsViewWidth());
    }
    m_view.SetHintShown(m_shownOptions == nullptr);
}

// Row 0 shows the all-characters flag; rows from 2 on are checked only by name. With the flag off
// and names holding "Anna", row 0 is unchecked and a row "ANNA" is checked. Without a plug-in
// every row, row 1 included, gets the neutral state.
void gmPluginManagerPanel::RefreshCharacterList()
{
    const std::int32_t count = m_view.CharacterRowCount();
    const std::u16string* name = SelectedName();
    if (name == nullptr || !m_plugins.Exists()) {
        for (std::int32_t i = 0; i < count; ++i) m_view.SetCharacterRow(i, kStateNoPlugin, false);
        return;
    }
    const PluginCharacterSettings settings = m_plugins.GetCharacters(*name);
    for (std::int32_t i = 0; i < count; ++i) {
        // Row 1 parts "all characters" from the names and keeps its look.
        if (i == 1) continue;
        bool checked = settings.allCharacters;
        if (i >= 2) {
            const std::u16string row = m_view.CharacterRowName(i);
            checked = std::any_of(settings.names.begin(), settings.names.end(),
                                  [&](const std::u16string& n) { return SameNameIgnoringCase(n, row); });
        }
        m_view.SetCharacterRow(i, kStateForPlugin, checked);
    }
}

// Keeps the flag and the name list exclusive: turning the flag on empties the names, and clicking
// a name turns the flag off. From "all", clicking Anna leaves just Anna; clicking Anna again
// leaves an empty list, which the status line reports with kNoneToken.
void gmPluginManagerPanel::ClickCharacterRow(std::int32_t row)
{
    const std::u16string* name = SelectedName();
    if (name == nullptr || !m_plugins.Exists() || row < 0 || row >= m_view.CharacterRowCount()) return;
    PluginCharacterSettings settings = m_plugins.GetCharacters(*name);
    if (row == 0) {
        settings.allCharacters = !settings.allCharacters;
        if (settings.allCharacters) settings.names.clear();
    } else {
        const std::u16string character = m_view.CharacterRowName(row);
        if (character.empty()) return;
        settings.allCharacters = false;
        const auto found = std::find_if(settings.names.begin(), settings.names.end(),
                                        [&](const std::u16string& n) { return SameNameIgnoringCase(n, character); });
        if (found != settings.names.end())
            settings.names.erase(found);
        else
            settings.names.push_back(character);
    }
    // The settings were edited in a local copy, so they must be stored before the two refreshes,
    // which read them from the host again.
    m_plugins.SetCharacters(*name, settings);
    RefreshCharacterList();
    UpdateStatusText();
}

// Without a selection or host the line keeps its default and stays marked empty. Otherwise it
// carries either one token or the sorted names with a separator token: "carl" and "Anna" are
// handed over as Anna, carl.
void gmPluginManagerPanel::UpdateStatusText()
{
    PluginStatusLine line;
    const std::u16string* name = SelectedName();
    if (name != nullptr && m_plugins.Exists()) {
        const PluginCharacterSettings settings = m_plugins.GetCharacters(*name);
        line.empty = false;
        if (settings.allCharacters) {
            line.token = kAllToken;
        } else if (settings.names.empty()) {
            line.token = kNoneToken;
        } else {
            line.names = settings.names;
            std::stable_sort(line.names.begin(), line.names.end(), BeforeIgnoringCase);
            line.separatorToken = kSeparatorToken;
        }
    }
    m_view.SetStatus(line);
}

bool gmPluginManagerPanel::ShowOptionsPage(const std::u16string& name)
{
    if (!SelectPluginByName(name)) return false;
    // Turned only after the selection, because selecting runs RefreshButtons, which goes back to
    // the other tab when options are disabled. The result is true even if SetState keeps a
    // suppressed window hidden.
    m_view.SelectTab(true);
    SetState(true);
    return true;
}

// Ignores case, unlike the exact match in FillPluginList, and takes the first hit in list order.
bool gmPluginManagerPanel::SelectPluginByName(const std::u16string& name)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (SameNameIgnoringCase(m_rows[i].name, name)) {
            SelectRow(static_cast<std::int32_t>(i));
            return true;
        }
    return false;
}
