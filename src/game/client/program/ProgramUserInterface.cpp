#include "game/client/program/ProgramUserInterface.h"

#include "core/ports/PortOverrides.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/program/devices/ProgramSystemCursor.h"
#include "game/client/program/gameplay/ProgramVitalsPanelScripts.h"
#include "game/client/program/gameplay/ProgramEntitySubViews.h"
#include "game/client/ui/blocks/controls/notices/NoticeEntryList.h"
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"
#include "game/client/ui/social/lists/ContactListPanel.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"
#include "game/client/program/devices/ProgramUIInputServices.h"
#include "game/client/ui/blocks/previews/EntityPreviewModelServices.h"
#include "game/client/ui/blocks/previews/ModelPreviewBadgeServices.h"
#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/ui/uicontrol/ContextMenuWindow.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "engine/client/ui/uipreference/UIPreference.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/client/ui/uitext/richtext/TextLink.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/client/ui/uiweb/UIWebPopupHost.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/EntityNoticeSource.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/NoticeRegistry.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/program/ProgramOptionsWindow.h"
#include "game/client/program/frontend/ProgramCharacterScreenPorts.h"
#include "game/client/program/frontend/ProgramCharacterSelectPorts.h"
#include "game/client/program/ProgramCommandForwardingPorts.h"
#include "game/client/program/world/ProgramTheaterSceneServices.h"
#include "game/client/program/frontend/ProgramCreditsPorts.h"
#include "game/client/program/frontend/ProgramExternalLinkPorts.h"
#include "game/client/program/gameplay/ProgramItemConfirmDialog.h"
#include "game/client/program/support/ProgramSupportWebPorts.h"
#include "game/client/program/frontend/ProgramClientState.h"
#include "game/client/program/frontend/StartupCharacterEntry.h"
#include "game/client/ui/options/WorldOverlayStartUp.h"
#include "game/client/program/gameplay/ProgramRadarServices.h"
#include "game/client/program/gameplay/ProgramSocialDialogPanels.h"
#include "game/client/ui/map/radar/RadarElement.h"
#include "game/client/ui/targeting/tracking/watch/EntityWatchList.h"
#include "game/client/ui/social/crafting/CraftingWindowRegistration.h"
#include "game/client/ui/map/world/WorldMapPanel.h"
#include "game/client/ui/alerts/tray/EmbeddedAlertTrayPanel.h"
#include "game/client/ui/social/panels/PanelManager.h"
#include "game/client/ui/items/currency/panels/CurrencyWalletPage.h"
#include "game/client/ui/overlays/gmTopicPanel.h"
#include "game/client/ui/roots/gameplay/commands/gmCharacterMenuHandler.h"
#include "game/client/ui/blocks/records/log/RecordLogPanel.h"
#include "game/client/ui/social/panels/CategoryTabsWindowController.h"
#include "game/client/ui/hud/controllers/ModeMenuPanelHandler.h"
#include "game/client/ui/hud/controllers/TabbedSubPanel.h"
#include "game/client/program/scripts/UIScriptHost.h"
#include "game/client/ui/GameUIFlow.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyTextElement.h"
#include "game/client/ui/character/sheet/StatDisplayElement.h"
#include "game/client/ui/character/sheet/appearance/AppearanceSliderOption.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/entity/EntityProperties.h"
#include "core/string/NameHash.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/blocks/services/GameUIFlowServices.h"
#include "game/client/ui/blocks/services/GameUIServices.h"
#include "game/client/ui/blocks/services/dialog/GameDialogs.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/GameUIQueryScriptCall.h"
#include "game/client/ui/query/QueryDisplays.h"
#include "game/client/ui/blocks/base/UIElementAnimator.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/program/gameplay/ProgramMapNotes.h"
#include "game/client/program/gameplay/ProgramWorldMapServices.h"
#include "game/client/ui/items/containers/InventoryItemWatcher.h"
#include "game/client/ui/shortcuts/ShortcutViewSlot.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/panels/PanelNumberLabels.h"
#include "game/client/ui/blocks/groupflags/GroupFlagsPanel.h"
#include "game/client/ui/records/loglist/RecordLogList.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"
#include "core/console/Console.h"
#include "game/client/ui/records/tracker/RecordTrackerList.h"
#include "game/client/ui/developer/PlacesPanel.h"
#include "game/client/ui/records/rewards/RecordRewardEntries.h"
#include "game/client/ui/blocks/records/log/RecordDetailsView.h"
#include "game/client/ui/blocks/records/panels/ProgressListPanel.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"
#include "game/client/ui/blocks/lists/FilteredListBox.h"
#include "game/client/ui/blocks/text/FrameRateText.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/controls/web/SurveyWindow.h"
#include "game/client/ui/blocks/controls/TextEntryDialog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/blocks/base/GameUIPanelElementServices.h"
#include "game/client/program/GameUIEntityCensus.h"
#include "game/client/ui/character/selection/CharacterSelectPanel.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/character/selection/screen/TemplateCharacterScreen.h"
#include "game/client/ui/frontend/FrontEndScreens.h"
#include "game/client/ui/frontend/TitleScreen.h"
#include "game/client/ui/frontend/WebPageCallbackHandler.h"
#include "game/client/ui/roots/pvp/screen/gmPVPGameplayUI.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"
#include "game/client/ui/blocks/services/link/GameTextTagHandler.h"
#include "platform/crt/Utf16.h"
#include "platform/shellopen/ShellOpen.h"
#include "shell/client/ClientMain.h"
#include "shell/client/UIDialogRangeCheck.h"
#include "shell/device/DeviceNeighbours.h"
#include "shell/device/UIPreferenceRegistry.h"
#include "shell/prefs/Preferences.h"

// The UI's answer to WM_SETCURSOR: the window keeps the manager's cursor image while it has one.
class UIProgramCursorHook final : public UIInputHookPort {
public:
    explicit UIProgramCursorHook(UIInputRouter& router) : m_router(router) {}
    LRESULT HandleMessage(const platform::WindowMessage& message, bool& handled) override
    {
        handled = message.message == platform::WM_SETCURSOR && m_router.SetCursorForWindow();
        return handled ? 1 : 0;
    }

private:
    UIInputRouter& m_router;
};

// The screen manager's notices go out as client and session notices; its notice store is fed
// from the session notices of the account's characters: one removed (a negative result leaves
// it) and the whole set, each character's id with its word.
class UIProgramScreenNotices final : public UIScreenNotices, public ECM_Session {
public:
    ~UIProgramScreenNotices() override { Feed(nullptr); }

    void ScreenChanged(std::uint32_t previous, std::uint32_t current) override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UIScreenManager: screen 0x%08X is shown (previous 0x%08X)\n", current, previous);
        if (m_frontEnd != nullptr) m_frontEnd->ScreenShown(current);
        ECM_Client::SendNotice_00000019(previous, current);
    }
    // The table is lent to the listeners for the call; one that keeps it copies it.
    void StoreChanged(const UINoticeStore::Table& table) override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIScreenManager: the notice store holds %u entries\n",
                         static_cast<unsigned>(table.size()));
        ECM_Session::SendNotice_00000022(&table);
    }
    void SetFrontEnd(StartupCharacterEntry* frontEnd) { m_frontEnd = frontEnd; }
    // Starts (or, with null, stops) feeding the screen manager's store.
    void Feed(UIScreenManager* screens)
    {
        if (m_screens != nullptr) {
            ECM_Session::Unsubscribe(ECM_Session::kId_00000025, this);
            ECM_Session::Unsubscribe(ECM_Session::kId_0000002C, this);
        }
        m_screens = screens;
        if (m_screens != nullptr) {
            ECM_Session::Subscribe(ECM_Session::kId_00000025, this);
            ECM_Session::Subscribe(ECM_Session::kId_0000002C, this);
        }
    }

    void RecvNotice_00000025(std::uint64_t character, std::int32_t result) override
    {
        if (m_screens != nullptr)
            m_screens->OnRemoveEntryNotice(static_cast<std::uint32_t>(character >> 32),
                                           static_cast<std::uint32_t>(character), result);
    }
    void RecvNotice_0000002C(NoticeCharacterSet* characters) override
    {
        if (m_screens == nullptr || characters == nullptr) return;
        UINoticeStore::Table table;
        for (const CharacterDesc& character : characters->characters)
            table[character.id] = static_cast<std::int32_t>(character.word);
        m_screens->OnTableNotice(std::move(table));
    }

private:
    StartupCharacterEntry* m_frontEnd = nullptr;
    UIScreenManager* m_screens = nullptr;
};

// The dialog queue's ports: the client notices of opened and closed dialogs (logged until the
// game's notice dispatch takes them), the range check of the trigger scheduler, and the calls
// the range check makes back into the queue.
namespace {
void CountBuiltGameClasses(UIElement& root, unsigned& game, unsigned& built);
void LogBuiltGameClasses(UIElement& root, std::uint32_t request);
} // namespace

// Follows a dialog's window from its opening, and once the dialog closes, until the manager has
// destroyed the window's registered game class elements: each leaves the watch as it goes. Once
// all are gone (or the watch runs out of patience), the notice subscriptions their listener parts
// held on the global notice source and on the local player's are looked up again; a class whose
// destruction leaves one behind would be called on a dead object by the next such notice.
class DialogTakeDown final : public UIElementObserver {
public:
    DialogTakeDown(std::uint32_t request, UIElement& window)
        : m_request(request), m_window(window.GetElementID()), m_windowElement(&window)
    {
        window.AddObserver(this);
    }

    std::uint32_t Request() const { return m_request; }

    // The dialog closed: its window, still there, goes at a later frame.
    void Closed()
    {
        const std::vector<UIElement*>& observed = GetObservedElements();
        if (m_closed || std::find(observed.begin(), observed.end(), m_windowElement) == observed.end()) {
            m_done = true;
            return;
        }
        m_closed = true;
        NoticeSource* global = GlobalSource();
        const NoticeSourceHolder player = GetNoticeSource(AsNoticeEntity(GetLocalPlayerEntity()));
        NoticeSource* playerSource = player ? &*player : nullptr;
        ForEachGameClass(*m_windowElement, [&](UIElement& element) {
            m_gameElements.push_back(&element);
            element.AddObserver(this);
            const Listener* listener = dynamic_cast<const Listener*>(&element);
            if (listener == nullptr) return;
            for (NoticeSource* source : {global, playerSource}) {
                const Listener::IdSet* ids = source != nullptr ? listener->FindSubscriptions(source) : nullptr;
                if (ids == nullptr) continue;
                for (auto it = ids->Begin(); !it.IsEnd(); it.Next())
                    m_held.push_back({source, it->key, const_cast<Listener*>(listener)});
            }
        });
        if (UIElementManager* manager = GetUIElementManager(); manager != nullptr && !m_gameElements.empty())
            manager->AddUpdateRequest(this, UIElementManager::kRequestFrame);
        else
            m_done = true;
    }
    ~DialogTakeDown() override { DetachObserver(); }

    bool Done() const { return m_done; }

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t) override
    {
        if (kind != UIElementManager::kRequestFrame || m_done) return;
        // Pointers of the elements still observed, hence alive, are all this compares.
        std::size_t alive = 0;
        for (UIElement* element : GetObservedElements())
            alive += std::find(m_gameElements.begin(), m_gameElements.end(), element) != m_gameElements.end() ? 1 : 0;
        if (alive != 0 && ++m_frames < kPatienceFrames) return;
        m_done = true;
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kind);
        // Only the sources still there are asked: the player may have changed meanwhile. The
        // listener is only compared, never called: it is gone.
        NoticeSource* global = GlobalSource();
        const NoticeSourceHolder player = GetNoticeSource(AsNoticeEntity(GetLocalPlayerEntity()));
        NoticeSource* playerSource = player ? &*player : nullptr;
        unsigned left = 0;
        for (const Held& held : m_held) {
            if (held.source != global && held.source != playerSource) continue;
            NoticeListenerList* list = held.source->FindListeners(held.id);
            NoticeInterface* iface = nullptr;
            if (list != nullptr && list->FindEntry(held.listener, iface)) ++left;
        }
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UIDialogs: dialog %u's window 0x%08X took down %u of its %u registered game class elements%s, "
                         "%u of their %zu notice subscriptions left\n",
                         m_request, m_window, static_cast<unsigned>(m_gameElements.size() - alive),
                         static_cast<unsigned>(m_gameElements.size()),
                         alive != 0 ? " (the rest outlived the wait)" : "", left, m_held.size());
    }

private:
    // A second or so of frames: the manager destroys a closed window at the next frame's start.
    static constexpr unsigned kPatienceFrames = 120;
    struct Held {
        NoticeSource* source;
        std::uint32_t id;
        Listener* listener;
    };

    static NoticeSource* GlobalSource()
    {
        GlobalNoticeSource* global = GetGlobalNoticeSource();
        return global != nullptr ? &global->GetNoticeSource() : nullptr;
    }
    template <class Visit> static void ForEachGameClass(UIElement& element, Visit&& visit)
    {
        for (const GameUIClassRow& row : kGameUIClassRows)
            if (row.id == element.GetClassNumber()) {
                visit(element);
                break;
            }
        for (UIElement* child = element.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            ForEachGameClass(*child, visit);
    }

    std::uint32_t m_request;
    UIElementID m_window;
    UIElement* m_windowElement;
    std::vector<UIElement*> m_gameElements;
    unsigned m_frames = 0;
    bool m_closed = false;
    bool m_done = false;
    std::vector<Held> m_held;
};

class UIProgramDialogs final : public UIDialogServices, public UIDialogCalls {
public:
    UIProgramDialogs()
    {
        SetUIDialogServices(this);
        SetUIDialogCalls(this);
    }
    ~UIProgramDialogs() override
    {
        CloseAllUIDialogs();
        SetUIDialogCalls(nullptr);
        SetUIDialogServices(nullptr);
    }
    void DialogOpened(std::uint32_t request) override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIDialogs: notice 1, dialog %u opened\n", request);
        // A window of a layout of its own may hold game elements: they are made as the dialog opens.
        if (UIDialog* dialog = GetOpenUIDialog(); dialog != nullptr && dialog->GetWindow() != nullptr) {
            unsigned game = 0, built = 0;
            CountBuiltGameClasses(*dialog->GetWindow(), game, built);
            if (game != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "UIDialogs: dialog %u's window 0x%08X holds %u registered game class elements: %u "
                                 "built, %u stand-ins\n",
                                 request, dialog->GetWindow()->GetElementID(), game, built, game - built);
            // Each one by name, so a class that shows nothing on its own can still be told built.
            LogBuiltGameClasses(*dialog->GetWindow(), request);
            if (game != 0) m_takeDowns.push_back(std::make_unique<DialogTakeDown>(request, *dialog->GetWindow()));
        }
        ECM_Client::SendNotice_00000001(request);
    }
    void DialogClosed(std::uint32_t request, const PropertyCollection& result) override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIDialogs: notice 21, dialog %u closed\n", request);
        std::erase_if(m_takeDowns, [](const std::unique_ptr<DialogTakeDown>& watch) { return watch->Done(); });
        for (const std::unique_ptr<DialogTakeDown>& watch : m_takeDowns)
            if (watch->Request() == request) watch->Closed();
        // The owners of dialogs (option pages, prompt watchers) hear of the closing by number, with
        // the dialog's properties and the answer stored in them; the listeners get a copy of their own.
        PropertyCollection properties(result);
        ECM_Client::SendNotice_00000015(request, &properties);
    }
    void StartRangeCheck(std::uint64_t object, std::uint32_t request, float range) override
    {
        StartUIDialogRangeCheck(InstanceID(object), request, range);
    }
    bool IsCurrentUIDialog(std::uint32_t request) override { return ::IsCurrentUIDialog(request); }
    void CloseUIDialog(std::uint32_t request) override { ::CloseUIDialog(request); }

private:
    // The closed dialogs' windows on their way out.
    std::vector<std::unique_ptr<DialogTakeDown>> m_takeDowns;
};

namespace {

// The panel manager's command of the mount windows' panel.
constexpr std::uint32_t kTopicPanelCommand = 0x10000230;
// The panel manager's command of the currency wallet page (its window is the page's root).
constexpr std::uint32_t kWalletPageCommand = 0x100001CD;
// The social windows' tabbed sub-panel, the panel manager's row of command 0x10000241.
constexpr std::uint32_t kTabbedSubPanelCommand = 0x10000241;
constexpr std::uint32_t kModeMenuCommand = 0x100001D4;
constexpr std::uint32_t kEmbeddedAlertTrayCommand = 0x1000023F;

// The speed texts read the local player's physics state through this while the game UI is up.
EntityLocalPlayerPhysics g_localPlayerPhysics;
// The game UI's watches of the local player's properties and notices.
EntityLocalPlayerWatches g_localPlayerWatches;
ProgramGameScreenWorldControls g_gameScreenWorldControls;
// The record details views build their reward entries through these while the game UI is up.
RecordRewardEntries g_recordRewardEntries;
// The model previews follow the entity they are bound to through these. They stay installed to
// the end of the process: a preview the tree still holds may ask them to stop watching.
EntityPreviewModelServices g_previewModelServices;
ModelPreviewBadgeServices g_badgeGroupServices;
// The query elements put their questions to the game scripts through this while the game UI is up.
ScriptGameUIQueryScripts g_queryScripts;
// The vitals panels hear the plug-ins' switch of the built-in panels through this.
ProgramVitalsPanelScripts g_vitalsPanelScripts;
bool g_queryScriptsInstalled = false;

// The layout the first screen shows: the layout map's entry under this key, when the data has one.
constexpr std::uint32_t kFirstScreenLayoutKey = 1;
// And the layout of the panel it opens.
constexpr std::uint32_t kFirstScreenPanelKey = 2;
// The first screen's menu button.
constexpr UIElementID kMenuButton = 0x10000003;

// Visits the element and every element below it, each parent before its children.
template <class Visit> void ForEachElement(UIElement& element, Visit&& visit)
{
    visit(element);
    for (UIElement* child = element.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        ForEachElement(*child, visit);
}

// The same, for the elements of one class.
template <class T, class Visit> void ForEachElementOf(UIElement& root, Visit&& visit)
{
    ForEachElement(root, [&](UIElement& element) {
        if (auto* typed = dynamic_cast<T*>(&element)) visit(*typed);
    });
}

// Registered game class elements and, among them, the query elements that ask the game scripts.
void CountGameClasses(UIElement& root, unsigned& game, unsigned& queries)
{
    ForEachElement(root, [&](UIElement& element) {
        if (element.GetClassNumber() >= 0x10000001 && element.GetClassNumber() <= 0x1000023F) ++game;
        if (dynamic_cast<GameUIQueryState*>(&element) != nullptr) ++queries;
    });
}

// Registered game class elements and, among them, those built on their own class (not a stand-in).
void CountBuiltGameClasses(UIElement& root, unsigned& game, unsigned& built)
{
    ForEachElement(root, [&](UIElement& element) {
        for (const GameUIClassRow& row : kGameUIClassRows)
            if (row.id == element.GetClassNumber()) {
                ++game;
                built += row.standIn ? 0 : 1;
                break;
            }
    });
}

void LogBuiltGameClasses(UIElement& root, std::uint32_t request)
{
    ForEachElement(root, [&](UIElement& element) {
        for (const GameUIClassRow& row : kGameUIClassRows)
            if (row.id == element.GetClassNumber()) {
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "UIDialogs: dialog %u built game class 0x%08X, id 0x%08X%s\n", request, row.id,
                                 element.GetElementID(), row.standIn ? " (a stand-in)" : "");
                break;
            }
    });
}

// The frame rate texts, their updates and what the first one's label shows.
void CountFrameRateUpdates(UIElement& root, unsigned& texts, unsigned& updates, RefWString& shown)
{
    ForEachElementOf<FrameRateText>(root, [&](FrameRateText& rate) {
        if (texts++ == 0)
            if (UIElement_Text* label = rate.FindLabel()) shown = label->GetText();
        updates += rate.GetUpdateCount();
    });
}

// Until the game's windows drive their countdowns, the panel begins each one its layout gives a
// length, and reports the first one's text and the state its thresholds gave it.
void BeginCountdowns(UIElement& root, unsigned& countdowns, unsigned& running, RefWString& shown, StateID& state)
{
    ForEachElementOf<CountdownTextElement>(root, [&](CountdownTextElement& countdown) {
        countdown.BeginAt(CountdownTextElement::kNow);
        running += countdown.IsRunning() ? 1 : 0;
        if (countdowns++ == 0) {
            shown = countdown.GetText();
            state = countdown.GetState();
        }
    });
}

// Until the game's windows point their record views at a record, the panel refreshes each one
// for its own id, and reports the numbers the first one's shown items carry.
void RefreshRecordViews(UIElement& root, unsigned& views, unsigned& shownItems, RefWString& shown)
{
    ForEachElementOf<RecordViewElement>(root, [&](RecordViewElement& view) {
        view.Refresh();
        for (std::int32_t i = 0; i < view.GetItemCount(); ++i) {
            UIElement* item = view.GetItem(i);
            if (item == nullptr || !item->IsVisible()) continue;
            ++shownItems;
            auto* number = dynamic_cast<UIElement_Text*>(item->FindDescendant(RecordViewElement::kNumberText));
            if (number != nullptr) {
                if (!shown.IsEmpty()) shown.Append(u" ");
                shown.AppendString(number->GetText());
            }
        }
        ++views;
    });
}

// The panel's shortcut bars and slots: how many, the entries the bars' pages hold, and the slots
// that are ready (their layout's children bound) and that show an action.
struct ShortcutCensus {
    unsigned bars = 0, entries = 0, slots = 0, ready = 0, showing = 0;
    std::uint32_t firstAction = 0;
};

void CountShortcuts(UIElement& root, ShortcutCensus& census)
{
    ForEachElementOf<ShortcutBar>(root, [&](ShortcutBar& bar) {
        ++census.bars;
        if (UIElement_ListBox* list = bar.GetList()) census.entries += static_cast<unsigned>(list->GetItemCount());
    });
    ForEachElementOf<ShortcutSlotElement>(root, [&](ShortcutSlotElement& slot) {
        ++census.slots;
        census.ready += (slot.GetStateWord() & ShortcutSlotElement::kReadyBit) != 0 ? 1 : 0;
        if (slot.IsValid() && census.showing++ == 0) census.firstAction = slot.GetActionId();
    });
}

// The text entry dialogs, those whose input box is bound, and those that keep submit disabled.
void CountTextEntryDialogs(UIElement& root, unsigned& dialogs, unsigned& bound, unsigned& disabled)
{
    ForEachElementOf<TextEntryDialog>(root, [&](TextEntryDialog& dialog) {
        ++dialogs;
        bound += dialog.GetInputBox() != nullptr ? 1 : 0;
        disabled += IsChildElementDisabled(&dialog, TextEntryDialog::kSubmitButtonId) ? 1 : 0;
    });
}

// The survey windows, those that found their web view and those hidden until a survey comes.
void CountSurveyWindows(UIElement& root, unsigned& windows, unsigned& viewed, unsigned& hidden)
{
    ForEachElementOf<SurveyWindow>(root, [&](SurveyWindow& window) {
        ++windows;
        viewed += window.GetWebView() != nullptr ? 1 : 0;
        hidden += window.IsVisible() ? 0 : 1;
    });
}

// The record details views and the entries they list (none until a record log chooses a record).
void CountRecordDetailsViews(UIElement& root, unsigned& views, unsigned& bound, unsigned& entries)
{
    ForEachElementOf<RecordDetailsView>(root, [&](RecordDetailsView& view) {
        ++views;
        if (UIElement_ListBox* list = view.GetEntryList()) {
            ++bound;
            entries += static_cast<unsigned>(list->GetItemCount());
        }
    });
}

// The entity property texts, those bound to an entity and what the first one shows.
void CountEntityPropertyTexts(UIElement& root, unsigned& texts, unsigned& bound, RefWString& shown)
{
    ForEachElementOf<EntityPropertyTextElement>(root, [&](EntityPropertyTextElement& text) {
        if (texts++ == 0) {
            text.ProcessPendingTexts();
            shown = text.GetText();
        }
        bound += text.GetWatcher().GetWatchedId() != kInvalidEntityInstanceID ? 1 : 0;
    });
}

// The character stat displays, those watching the player, the first one's text and the level its
// tooltip names (none until it has built one).
void CountStatDisplays(UIElement& root, unsigned& displays, unsigned& watching, RefWString& shown, RefWString& level)
{
    static const std::uint32_t kLevelHash = NameHash("LEVEL");
    ForEachElementOf<StatDisplayElement>(root, [&](StatDisplayElement& display) {
        if (displays++ == 0) {
            display.ProcessPendingTexts();
            shown = display.GetText();
            if (const StringInfoVariable* named = display.UIElement::GetText().FindVariable(kLevelHash))
                level = named->Format(0, 0);
        }
        watching += display.IsSubscribed() ? 1 : 0;
    });
}

// The option record the layout gives an appearance option: its first collection that names a label.
bool LayoutOptionRecord(const UIElement& option, PropertyValue& out)
{
    Buffer<PropertyValue> values;
    if (!option.GetDesc().properties.GetValues(values)) return false;
    for (std::uint32_t i = 0; i < values.Count(); ++i) {
        const PropertyCollection* fields = values[i].GetSubCollection();
        PropertyValue label;
        if (fields == nullptr || !fields->Get(AppearanceOptionElement::kLabelKey, label)) continue;
        out = values[i];
        return true;
    }
    return false;
}

// Until the character-creation screen lands, the first screen configures the appearance options
// of its panel from their layout records with the local player, as that screen does with the
// character being made, once the player is there; the player's values may come after it, so an
// option is configured again when the property it edits arrives or changes.
class AppearanceOptionSetUp final : public EntityWatcher, public PropertyObserver {
public:
    explicit AppearanceOptionSetUp(UIElement& panel) : m_panel(&panel) { BindWatcher(); }
    ~AppearanceOptionSetUp() override
    {
        if (m_player != nullptr) EntityProperties::RemoveAllListeners(m_player, this);
    }
    void OnEntityAttached(WorldEntity* entity) override
    {
        if (m_panel == nullptr || entity == nullptr) return;
        m_player = entity;
        ForEachOption([&](AppearanceOptionElement&, const PropertyValue&, PropertyID edited) {
            if (edited != 0) EntityProperties::AddListener(entity, edited, this, false);
        });
        Configure(0);
    }
    void OnEntityDetached(WorldEntity* entity) override
    {
        if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
        if (entity == m_player) m_player = nullptr;
    }
    void OnPropertyAdded(void*, const PropertyValue& value) override { Configure(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        Configure(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void Forget() { m_panel = nullptr; }

private:
    template <class Visit> void ForEachOption(Visit&& visit)
    {
        ForEachElementOf<AppearanceOptionElement>(*m_panel, [&](AppearanceOptionElement& option) {
            PropertyValue record;
            if (!LayoutOptionRecord(option, record)) return;
            std::uint32_t edited = 0;
            record.GetSubCollection()->GetEnum(AppearanceOptionElement::kEditedProperty, edited);
            visit(option, record, edited);
        });
    }
    // Every option (id 0) or those editing the property.
    void Configure(PropertyID id)
    {
        if (m_panel == nullptr || m_player == nullptr) return;
        ForEachOption([&](AppearanceOptionElement& option, const PropertyValue& record, PropertyID edited) {
            if (id == 0 || edited == id) option.Initialize(record, m_player);
        });
    }

    UIElement* m_panel;
    WorldEntity* m_player = nullptr;
};

// The appearance options, those configured (bound to a property), the first one's label, and the
// first slider's value and position.
void CountAppearanceOptions(UIElement& root, unsigned& options, unsigned& configured, RefWString& label, float& value,
                            float& position)
{
    ForEachElementOf<AppearanceOptionElement>(root, [&](AppearanceOptionElement& option) {
        PropertyValue edited;
        configured += option.GetValue(edited) ? 1 : 0;
        if (options++ != 0) return;
        if (UIElement_Text* text = option.GetLabelElement()) {
            text->ProcessPendingTexts();
            label = text->GetText();
        }
        if (auto* slider = dynamic_cast<AppearanceSliderOption*>(&option)) {
            value = slider->GetCurrent();
            if (UIElement* bar = slider->FindDescendant(AppearanceSliderOption::kSlider))
                bar->GetFloatProperty(AppearanceSliderOption::kPosition, position);
        }
    });
}

// The record logs, the records their stores hold and the entries they list.
void CountRecordLogs(UIElement& root, unsigned& logs, unsigned& rows, unsigned& listed)
{
    ForEachElementOf<RecordLogPanel>(root, [&](RecordLogPanel& log) {
        ++logs;
        rows += static_cast<unsigned>(log.Rows().Count());
        if (UIElement_ListBox* list = log.GetEntryList()) listed += static_cast<unsigned>(list->GetItemCount());
    });
}

// The record tracker lists, brought in step with the records the player tracks, and their rows.
void SyncRecordTrackers(UIElement& root, unsigned& lists, unsigned& rows)
{
    ForEachElementOf<RecordTrackerList>(root, [&](RecordTrackerList& list) {
        ++lists;
        list.OnTrackedRecordsChanged();
        rows += static_cast<unsigned>(list.GetRowCount());
    });
}

// The record log lists, rebuilt from the player's records, with their rows and headers.
void RebuildRecordLogLists(UIElement& root, unsigned& lists, unsigned& rows, unsigned& headers)
{
    ForEachElementOf<RecordLogList>(root, [&](RecordLogList& list) {
        ++lists;
        list.Rebuild();
        rows += static_cast<unsigned>(list.GetRowCount());
        headers += static_cast<unsigned>(list.GetHeaderCount());
    });
}

// The group flags panels, the lists they bound and the keys their combined list holds.
void CountGroupFlagsPanels(UIElement& root, unsigned& panels, unsigned& lists, unsigned& keys)
{
    ForEachElementOf<GroupFlagsPanel>(root, [&](GroupFlagsPanel& panel) {
        ++panels;
        for (int which = 0; which < 3; ++which) lists += panel.GetList(which) != nullptr ? 1 : 0;
        keys += static_cast<unsigned>(panel.GetCombined().size());
    });
}

// The bank repository panels with their group sections and items; the kind of the last.
void CountBankPanels(UIElement& root, unsigned& panels, unsigned& sections, unsigned& items, unsigned& ready,
                     std::uint32_t& kind)
{
    ForEachElementOf<BankRepositoryPanel>(root, [&](BankRepositoryPanel& panel) {
        ++panels;
        sections += panel.GetSectionCount();
        items += panel.GetItemCount();
        if (panel.IsReady()) ++ready;
        kind = panel.GetKind();
    });
}

// The places panels, the places they list and the first of them.
void CountPlacesPanels(UIElement& root, unsigned& panels, unsigned& listed, RefWString& first)
{
    ForEachElementOf<PlacesPanel>(root, [&](PlacesPanel& panel) {
        ++panels;
        UIElement_ListBox* list = panel.GetList();
        if (list == nullptr) return;
        listed += static_cast<unsigned>(list->GetItemCount());
        if (first.CStr() == nullptr || first.CStr()[0] == 0)
            if (UIElement* row = list->GetItemCount() > 0 ? list->GetItem(0) : nullptr)
                if (auto* text = static_cast<UIElement_Text*>(row->IsA(UIElement_Text::kClassNumber))) first = text->GetText();
    });
}

// The progress lists, the records they list and those whose incomplete indicator shows.
void CountProgressLists(UIElement& root, unsigned& lists, unsigned& bound, unsigned& records, unsigned& incomplete)
{
    ForEachElementOf<ProgressListPanel>(root, [&](ProgressListPanel& panel) {
        ++lists;
        if (FilteredListBox* list = panel.GetRecordList()) {
            ++bound;
            records += static_cast<unsigned>(list->GetItemCount());
        }
        if (panel.HasIncomplete() && !panel.IsThresholdReached()) ++incomplete;
    });
}

// The binding slots, those with their bound entry and those that bind one.
void CountBindingSlots(UIElement& root, unsigned& slots, unsigned& withEntry, unsigned& bound)
{
    ForEachElementOf<BindingSlotElement>(root, [&](BindingSlotElement& slot) {
        ++slots;
        if (slot.GetBoundEntry() != nullptr) ++withEntry;
        if (slot.GetBoundId() != InvalidDID) ++bound;
    });
}

// The rank trees, those following the player, their nodes and what the first total label among
// them shows: a tree inside another panel (the option allocation panel's sub-panel) may have no
// total label of its own.
void CountRankTrees(UIElement& root, unsigned& trees, unsigned& following, unsigned& nodes, RefWString& total)
{
    bool totalFound = false;
    ForEachElementOf<RankTreePanel>(root, [&](RankTreePanel& tree) {
        ++trees;
        if (!totalFound)
            if (auto* label = dynamic_cast<UIElement_Text*>(tree.FindDescendant(PanelNumberLabels::kTotalLabel))) {
                total = label->GetText();
                totalFound = true;
            }
        if (tree.IsFollowingPlayer()) ++following;
        nodes += static_cast<unsigned>(tree.GetNodes().size());
    });
}

void CountTextClasses(UIElement& root, unsigned& all, unsigned& texts, unsigned& buttons, unsigned& bars)
{
    ForEachElement(root, [&](UIElement& element) {
        ++all;
        if (element.IsA(UIElement_Text::kClassNumber) != nullptr) ++texts;
        if (element.IsA(UIElement_Button::kClassNumber) != nullptr) ++buttons;
        if (element.IsA(UIElement_ScrollBar::kClassNumber) != nullptr) ++bars;
    });
}

// The first screen's panel is the test world's heads-up display, not a window: the general close
// notice (id 0, what Escape sends while windows are open) leaves it standing, so Escape never
// takes the frame rate, the bars and the texts away; a close addressed to its own element still
// hides it.
class HeadsUpPanel final : public GameUIPanel {
public:
    using GameUIPanel::GameUIPanel;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t source) override
    {
        if (elementId == 0) return;
        GameUIPanel::RecvNotice_1000004D(elementId, source);
    }
};

// The program's own layer beside the screens: the test world's layout under key 1, a list box
// of the built-in controls and the panel of key 2. It is made with the first screen and lives
// on through the screens that follow it, so the world is seen with it.
class UIProgramFirstScreen final : public UIMainFramework {
public:
    UIProgramFirstScreen()
    {
        DID did = InvalidDID;
        LookupMappedDID(did, kFirstScreenLayoutKey, kLayoutMapSelector);
        LayoutDesc* layout = did != InvalidDID ? LoadLayout(did) : nullptr;
        if (layout == nullptr) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "UIMainFramework: the first screen has no layout (layout 0x%08X of key %u)\n", did,
                             kFirstScreenLayoutKey);
            return;
        }
        std::vector<UIElementID> ids;
        for (auto it = layout->elements.Begin(); it != layout->elements.End(); ++it)
            ids.push_back(it.GetNode()->key);
        layout->Release();
        unsigned all = 0, texts = 0, buttons = 0, bars = 0, game = 0, queries = 0;
        unsigned dialogs = 0, boundDialogs = 0, disabledDialogs = 0, surveys = 0, viewedSurveys = 0, hiddenSurveys = 0;
        for (UIElementID id : ids)
            if (UIElement* element = CreateElementFromLayout(did, id)) {
                CountTextClasses(*element, all, texts, buttons, bars);
                CountGameClasses(*element, game, queries);
                CountTextEntryDialogs(*element, dialogs, boundDialogs, disabledDialogs);
                CountSurveyWindows(*element, surveys, viewedSurveys, hiddenSurveys);
            }
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UIMainFramework: the first screen built layout 0x%08X: %u elements, %u texts (%u buttons, "
                         "%u scroll bars)\n",
                         did, all, texts, buttons, bars);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "GameUIElement: the first screen built %u registered game class elements, %u of them query "
                         "elements\n",
                         game, queries);
        if (dialogs != 0)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "TextEntryDialog: the first screen built %u text entry dialogs, %u with their input box, "
                             "%u with submit disabled while the text is empty\n",
                             dialogs, boundDialogs, disabledDialogs);
        if (surveys != 0)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "SurveyWindow: the first screen built %u survey windows, %u with their web view, %u "
                             "hidden until a survey request\n",
                             surveys, viewedSurveys, hiddenSurveys);
        MakeControlList();
        OpenPanel();
    }
    // The layout's menu button (its element 0x10000003) asks for the character menu as the menu
    // command's key does: the command reaches the root and the panel manager as a kind-6 update.
    int HandleMessage(UIMessage& message) override
    {
        if (message.type == uimsg::kSelect && message.targetId == kMenuButton) {
            if (UIElementManager* manager = GetUIElementManager())
                manager->ServiceUpdateRequests(PanelManager::kUpdateCommand, PanelManager::kListCommand);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "UIMainFramework: the menu button asks for command 0x%08X\n", PanelManager::kListCommand);
        }
        return UIMainFramework::HandleMessage(message);
    }
    ~UIProgramFirstScreen() override
    {
        ReportFrameRateTexts();
        ReportShortcuts("while the panel was up");
        ReportEntityPropertyTexts("while the panel was up");
        ReportStatDisplays("while the panel was up");
        ReportAppearanceOptions("while the panel was up");
        if (m_optionSetUp != nullptr) m_optionSetUp->Forget();
        ReportRankTrees("while the panel was up");
        if (m_panel != nullptr && m_panel->GetElement() != nullptr) ReportWatchLists(*m_panel->GetElement(), "while the panel was up");
        if (m_panel != nullptr && m_panel->GetElement() != nullptr) ReportRecordLists(*m_panel->GetElement());
        if (m_panel != nullptr && m_panel->GetElement() != nullptr)
            ForEachElementOf<RadarElement>(*m_panel->GetElement(), [&](RadarElement& radar) {
                const std::size_t objects = ReportProgramRadar(radar);
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "Radar while the panel was up: %u markers for %u tracked objects, %u landblock "
                                 "requests, %u records\n",
                                 static_cast<unsigned>(radar.GetTrackedCount()), static_cast<unsigned>(objects),
                                 radar.GetRequestCount(), static_cast<unsigned>(radar.GetRecords().Size()));
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "Radar notes while the panel was up: %u map notes, %u group entries, %u revealed; "
                                 "note store %s\n",
                                 static_cast<unsigned>(radar.GetNotes().size()),
                                 static_cast<unsigned>(radar.GetSubNotes().size()),
                                 static_cast<unsigned>(radar.GetRevealedNotes().size()),
                                 MapNoteManager::GetInstance() != nullptr ? "present" : "missing");
            });
        m_panel.reset();
    }

private:
    // The entity watch lists of the panel: their pooled frames (the scripts' capacity) and entries.
    static void ReportWatchLists(UIElement& panel, const char* when)
    {
        ForEachElementOf<EntityWatchList>(panel, [&](EntityWatchList& list) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "EntityWatchList %s: capacity %u, %u frames pooled, %u entries, list child %s, %s\n",
                             when, list.Capacity(), list.PoolSize(), list.EntryCount(),
                             list.ListChild() != nullptr ? "bound" : "missing", list.IsVisible() ? "shown" : "hidden");
        });
    }

    // The record trackers and record log lists follow the player's records after it arrives
    // (the panel opens before): their rows as the panel closes.
    static void ReportRecordLists(UIElement& panel)
    {
        ForEachElementOf<RecordTrackerList>(panel, [&](RecordTrackerList& list) {
            const TrackedRecordRow* focused = list.GetFocusedRow();
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "RecordTrackerList while the panel was up: %u rows, %u drawn, focused record 0x%08X, "
                             "%s\n",
                             static_cast<unsigned>(list.GetRowCount()), static_cast<unsigned>(list.GetItemCount()),
                             focused != nullptr ? focused->record : 0u, list.IsVisible() ? "shown" : "hidden");
        });
        ForEachElementOf<RecordLogList>(panel, [&](RecordLogList& list) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "RecordLogList while the panel was up: %u rows under %u headers\n",
                             static_cast<unsigned>(list.GetRowCount()), static_cast<unsigned>(list.GetHeaderCount()));
        });
    }

    // The radars of the panel attach to the player and mark the tracked objects heard of so far.
    void ReportRadars(UIElement& panel)
    {
        ForEachElementOf<RadarElement>(panel, [&](RadarElement& radar) {
            const std::size_t markers = AdoptProgramRadar(radar);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "Radar: attached (%s), %u markers for tracked objects, %u landblock requests\n",
                             radar.IsBound() ? "map children bound" : "no canvas", static_cast<unsigned>(markers),
                             radar.GetRequestCount());
            const RadarFogOverlay* fog = radar.GetBoundFogOverlay();
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: explored-area overlay %s\n",
                             fog == nullptr  ? "missing"
                             : fog->IsLive() ? "over the map fog element, live"
                                             : "over the map fog element, not live until an area map sets it up");
        });
    }

    // Until the game's panels land, the first screen opens one panel of its own when the layout
    // map names a layout under the panel key: its top element that is not a dialog window, shown,
    // runs its opening script.
    void OpenPanel()
    {
        DID did = InvalidDID;
        LookupMappedDID(did, kFirstScreenPanelKey, kLayoutMapSelector);
        LayoutDesc* layout = did != InvalidDID ? LoadLayout(did) : nullptr;
        if (layout == nullptr) return;
        // The dialog queue builds its windows from the same layout; the panel is the other element.
        UIElementID id = 0;
        for (auto it = layout->elements.Begin(); it != layout->elements.End() && id == 0; ++it)
            if (!UIDialog::IsBuiltInWindow(it.GetNode()->key)) id = it.GetNode()->key;
        layout->Release();
        if (id == 0) return;
        InstallProgramRadarServices();
        m_panel = std::make_unique<HeadsUpPanel>(this, kFirstScreenPanelKey, id, 0);
        m_panel->SetState(true);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "GameUIPanel: the first screen opened the panel of layout 0x%08X (element 0x%08X: %s)\n", did,
                         id, m_panel->GetElement() == nullptr ? "not made" : m_panel->IsShown() ? "shown" : "hidden");
        if (UIElement* element = m_panel->GetElement()) {
            unsigned game = 0, built = 0;
            CountBuiltGameClasses(*element, game, built);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "GameUIPanel: the first screen's panel holds %u registered game class elements: %u built, "
                             "%u stand-ins\n",
                             game, built, game - built);
            unsigned countdowns = 0, running = 0;
            RefWString shown;
            StateID countdownState = 0;
            BeginCountdowns(*element, countdowns, running, shown, countdownState);
            if (countdowns != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "CountdownTextElement: %u countdowns on the first screen's panel, %u running, showing "
                                 "\"%s\" in state 0x%08X\n",
                                 countdowns, running, RefString::FromWide(shown, 0).CStr(), countdownState);
            unsigned views = 0, shownItems = 0;
            RefWString numbers;
            RefreshRecordViews(*element, views, shownItems, numbers);
            if (views != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "RecordViewElement: %u record views on the first screen's panel, %u items shown, "
                                 "showing \"%s\"\n",
                                 views, shownItems, RefString::FromWide(numbers, 0).CStr());
            ReportShortcuts("at open");
            ReportRadars(*element);
            ReportWatchLists(*element, "at open");
            ReportEntityPropertyTexts("at open");
            ReportStatDisplays("at open");
            ReportAppearanceOptions("at open");
            m_optionSetUp = std::make_unique<AppearanceOptionSetUp>(*element);
            ReportRankTrees("at open");
            unsigned detailViews = 0, boundViews = 0, entries = 0;
            CountRecordDetailsViews(*element, detailViews, boundViews, entries);
            if (detailViews != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "RecordDetailsView: %u details views on the first screen's panel, %u with their entry "
                                 "list, %u entries\n",
                                 detailViews, boundViews, entries);
            unsigned logs = 0, rows = 0, listed = 0;
            CountRecordLogs(*element, logs, rows, listed);
            if (logs != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "RecordLogPanel: %u record logs on the first screen's panel, %u rows, %u entries listed\n",
                                 logs, rows, listed);
            unsigned trackers = 0, trackedRows = 0;
            SyncRecordTrackers(*element, trackers, trackedRows);
            if (trackers != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "RecordTrackerList: %u record tracker list built with %u rows on the first screen's "
                                 "panel\n",
                                 trackers, trackedRows);
            unsigned logLists = 0, logRows = 0, logHeaders = 0;
            RebuildRecordLogLists(*element, logLists, logRows, logHeaders);
            if (logLists != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "RecordLogList: %u record log list on the first screen's panel, %u rows under %u "
                                 "headers\n",
                                 logLists, logRows, logHeaders);
            unsigned groupPanels = 0, groupLists = 0, groupKeys = 0;
            CountGroupFlagsPanels(*element, groupPanels, groupLists, groupKeys);
            if (groupPanels != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "GroupFlagsPanel: %u group flags panel on the first screen's panel, %u lists bound, "
                                 "%u keys compared\n",
                                 groupPanels, groupLists, groupKeys);
            unsigned bankPanels = 0, bankSections = 0, bankItems = 0, bankReady = 0;
            std::uint32_t bankKind = 0;
            CountBankPanels(*element, bankPanels, bankSections, bankItems, bankReady, bankKind);
            if (bankPanels != 0) {
                const RefString variable(BankRepositoryPanel::VariableNameOfKind(bankKind));
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "BankRepositoryPanel: %u bank repository panel on the first screen's panel, kind %u: "
                                 "%u sections, %u items, %u ready; display mode in %s (%s)\n",
                                 bankPanels, bankKind, bankSections, bankItems, bankReady, variable.CStr(),
                                 Console::IsPreference(variable, 0) ? "a saved preference" : "not registered");
            }
            unsigned progressLists = 0, boundLists = 0, progressRecords = 0, incomplete = 0;
            CountProgressLists(*element, progressLists, boundLists, progressRecords, incomplete);
            if (progressLists != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "ProgressListPanel: %u progress lists on the first screen's panel, %u with their list, "
                                 "%u records listed, %u showing the incomplete indicator\n",
                                 progressLists, boundLists, progressRecords, incomplete);
            unsigned placesPanels = 0, places = 0;
            RefWString firstPlace;
            CountPlacesPanels(*element, placesPanels, places, firstPlace);
            if (placesPanels != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "PlacesPanel: %u places panels on the first screen's panel, %u places listed, the "
                                 "first \"%s\"\n",
                                 placesPanels, places, RefString::FromWide(firstPlace, 0).CStr());
            unsigned bindingSlots = 0, withEntry = 0, boundSlots = 0;
            CountBindingSlots(*element, bindingSlots, withEntry, boundSlots);
            if (bindingSlots != 0)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "BindingSlotElement: %u binding slots on the first screen's panel, %u with their bound "
                                 "entry, %u binding an entry\n",
                                 bindingSlots, withEntry, boundSlots);
        }
    }

    // The panel's shortcut bars and slots: at open the slots wait for the player; once the player
    // is in, a slot shows the action its layout names.
    void ReportShortcuts(const char* when)
    {
        UIElement* element = m_panel != nullptr ? m_panel->GetElement() : nullptr;
        if (element == nullptr) return;
        ShortcutCensus census;
        CountShortcuts(*element, census);
        if (census.bars == 0 && census.slots == 0) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Shortcuts %s: %u shortcut bars on the first screen's panel with %u entries, %u shortcut "
                         "slots (%u ready, %u showing an action, the first 0x%08X)\n",
                         when, census.bars, census.entries, census.slots, census.ready, census.showing,
                         census.firstAction);
        const ShortcutViewSlotCounts views = GetShortcutViewSlotCounts();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ShortcutView %s: %u views made for the shortcut bars' entries, %u of them built, %u views "
                         "made in all\n",
                         when, views.made, views.built, static_cast<unsigned>(GetShortcutViewCount()));
    }

    // The panel's entity property texts: at open the player is not in the world yet; once it is,
    // a text bound to the player shows the player's property.
    void ReportEntityPropertyTexts(const char* when)
    {
        UIElement* element = m_panel != nullptr ? m_panel->GetElement() : nullptr;
        if (element == nullptr) return;
        unsigned texts = 0, bound = 0;
        RefWString shown;
        CountEntityPropertyTexts(*element, texts, bound, shown);
        if (texts == 0) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "EntityPropertyTextElement %s: %u entity property texts on the first screen's panel, %u bound "
                         "to an entity, the first showing \"%s\"\n",
                         when, texts, bound, RefString::FromWide(shown, 0).CStr());
    }

    void ReportStatDisplays(const char* when)
    {
        UIElement* element = m_panel != nullptr ? m_panel->GetElement() : nullptr;
        if (element == nullptr) return;
        unsigned displays = 0, watching = 0;
        RefWString shown, level;
        CountStatDisplays(*element, displays, watching, shown, level);
        if (displays == 0) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StatDisplayElement %s: %u character stat displays on the first screen's panel, %u watching "
                         "the player, the first showing \"%s\" for level \"%s\"\n",
                         when, displays, watching, RefString::FromWide(shown, 0).CStr(),
                         RefString::FromWide(level, 0).CStr());
    }

    void ReportAppearanceOptions(const char* when)
    {
        UIElement* element = m_panel != nullptr ? m_panel->GetElement() : nullptr;
        if (element == nullptr) return;
        unsigned options = 0, configured = 0;
        RefWString label;
        float value = 0.0f, position = 0.0f;
        CountAppearanceOptions(*element, options, configured, label, value, position);
        if (options == 0) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "AppearanceOptionElement %s: %u appearance options on the first screen's panel, %u "
                         "configured, the first labelled \"%s\" at %.1f (slider position %.2f)\n",
                         when, options, configured, RefString::FromWide(label, 0).CStr(), value, position);
    }

    // The panel's rank trees: at open they wait for the player; once it is in, a tree's total
    // label shows the ranks the player used.
    void ReportRankTrees(const char* when)
    {
        UIElement* element = m_panel != nullptr ? m_panel->GetElement() : nullptr;
        if (element == nullptr) return;
        unsigned trees = 0, following = 0, nodes = 0;
        RefWString total;
        CountRankTrees(*element, trees, following, nodes, total);
        if (trees == 0) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RankTreePanel %s: %u rank trees on the first screen's panel, %u following the player, %u "
                         "nodes, the first total label showing \"%s\"\n",
                         when, trees, following, nodes, RefString::FromWide(total, 0).CStr());
    }

    // What the panel's frame rate texts showed while the panel was up.
    void ReportFrameRateTexts()
    {
        UIElement* element = m_panel != nullptr ? m_panel->GetElement() : nullptr;
        if (element == nullptr) return;
        unsigned texts = 0, updates = 0;
        RefWString shown;
        CountFrameRateUpdates(*element, texts, updates, shown);
        if (texts == 0) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "FrameRateText: %u frame rate texts on the first screen's panel, updated %u times, showing "
                         "\"%s\"\n",
                         texts, updates, RefString::FromWide(shown, 0).CStr());
    }

    std::unique_ptr<GameUIPanel> m_panel;
    std::unique_ptr<AppearanceOptionSetUp> m_optionSetUp;

    // The built-in controls are made from layouts; until the game's screens bring layouts with
    // them, the first screen makes one list box of its own, with one plain panel as its item.
    void MakeControlList()
    {
        UIElementManager* manager = GetUIElementManager();
        if (manager == nullptr || manager->GetRootElement() == nullptr) return;
        ElementDesc desc;
        desc.type = UIElement_ListBox::kClassNumber;
        desc.width = 200;
        desc.height = 100;
        UIElement* made = manager->InstantiateElement(manager->GetRootElement(), nullptr, desc);
        auto* list =
            made != nullptr ? static_cast<UIElement_ListBox*>(made->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
        if (list == nullptr) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIMainFramework: the first screen made no list box\n");
            return;
        }
        ElementDesc itemDesc;
        itemDesc.type = 14;
        itemDesc.width = 200;
        itemDesc.height = 20;
        list->AppendItem(manager->InstantiateElement(list, nullptr, itemDesc));
        list->Layout();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UIMainFramework: the first screen made a list box (class %u) of %d items in %d columns and "
                         "%d rows\n",
                         list->GetClassNumber(), list->GetItemCount(), list->GetColumnCount(), list->GetRowCount());
    }
};

// What the web core and the web views reach of the program: the preferences folder as the
// session's data path, the language text, the "bardo.html" page's string, the client notices
// of page calls (193) and of that page (205), world property 2730 and the game's popup host.
class ProgramWebServices final : public UIWebServices {
public:
    explicit ProgramWebServices(std::string dataPath) : m_dataPath(std::move(dataPath)) {}
    std::string LanguageText() const override
    {
        StringInfo text;
        RefWString wide;
        if (!EnumMapper::LookupStringInfo(kLanguageEnum, 0, text) || !text.GetText(wide, false)) return std::string();
        return platform::Utf16ToUtf8Lossy(std::u16string_view(wide.CStr(), wide.Length()));
    }
    std::string DataPath() const override { return m_dataPath; }
    bool BardoPageText(std::string& out) const override
    {
        StringInfo text(kBardoToken);
        text.SetTable(kBardoTable);
        RefWString wide;
        if (!text.Resolve(true, false) || !text.GetText(wide, false)) return false;
        out = platform::Utf16ToUtf8Lossy(std::u16string_view(wide.CStr(), wide.Length()));
        return true;
    }
    void BardoPageServed() override { ECM_Client::SendNotice_000000CD(); }
    void PageCalled(const std::u16string& method, const PropertyValue& arguments) override
    {
        // The game's callback handler acts on the five names it knows and raises the notice.
        if (m_callbacks == nullptr) {
            void* made = nullptr;
            const ServiceRegistry* registry = ServiceRegistry::Get();
            if (registry != nullptr &&
                SUCCEEDED(registry->CreateInstance(CLSID_WebPageCallbackHandler, IID_Base, nullptr, &made)))
                m_callbacks = static_cast<WebPageCallbackHandler*>(static_cast<IUnknown*>(made));
        }
        if (m_callbacks != nullptr) {
            m_callbacks->HandleCallback(method, arguments);
            return;
        }
        // The listeners get their own copy of the arguments for the call.
        PropertyValue copy = arguments;
        ECM_Client::SendNotice_000000C1(RefString(platform::Utf16ToUtf8Lossy(method).c_str()), &copy);
    }
    ~ProgramWebServices() override
    {
        if (m_callbacks != nullptr) m_callbacks->Release();
    }
    bool IsClientProcess() const override { return ApplicationKind == kApplicationKindGameClient; }
    bool WorldAllowsPopups() const override
    {
        // Only a world that says no in a bool keeps pages' windows out of the popup host.
        PropertyValue value;
        bool allowed = true;
        if (WorldProperties::Inq(kPopupsAllowed, value) && value.GetType() == PropertyType::Bool)
            value.GetBool(allowed);
        return allowed;
    }
    bool ShowCreatedWebView(platform::web::WebView* view, const platform::web::WebRect& rect,
                            const std::u16string& target) override
    {
        IWebPopupHost* host = GetWebPopupHost();
        return host != nullptr && host->ShowCreatedWebView(view, rect, target);
    }

private:
    static constexpr PropertyID kPopupsAllowed = 2730;
    static constexpr std::uint32_t kLanguageEnum = 74, kBardoToken = 0x00634465, kBardoTable = 25;
    std::string m_dataPath;
    WebPageCallbackHandler* m_callbacks = nullptr;
};

std::unique_ptr<UIProgramFirstScreen> g_firstLayer;

// The title screen: with the null video back end no title movie plays, so its root's finished
// message comes at the first update.
class UIProgramTitleScreen final : public TitleScreen {
public:
    UIProgramTitleScreen()
    {
        if (g_firstLayer == nullptr) g_firstLayer = std::make_unique<UIProgramFirstScreen>();
        AddUpdateRequest(kFirstUpdate);
    }
    ~UIProgramTitleScreen() override { RemoveUpdateRequest(kFirstUpdate); }
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t) override
    {
        if (kind != kFirstUpdate || m_finished) return;
        m_finished = true;
        UIMessage finished;
        finished.type = kFinishedMessage;
        finished.targetId = kRoot;
        HandleMessage(finished);
    }

private:
    static constexpr std::uint32_t kFirstUpdate = 7;
    bool m_finished = false;
};

UIMainFramework* MakeFirstScreen()
{
    return new (std::nothrow) UIProgramTitleScreen();
}

// The front end makes its screens (the title the program's own form of it) and the character
// screen; the character selection panel runs over the program's ports.
// What the game UI's handlers ask of the world manager: a screen that leaves the world (the
// template screen) resets its world view.
class ProgramFrameworkServices final : public UIFrameworkServices {
public:
    void SetExclusiveUI(bool on) override
    {
        if (RezirUza* world = RezirUza::Get()) world->SetExclusiveUI(on);
    }
    void ResetWorld(std::int32_t how) override
    {
        if (RezirUza* world = RezirUza::Get()) world->Reset(how);
    }
    // A handler's input maps join the input manager's active maps under it as their owner.
    bool RegisterInput(const void* owner, std::uint32_t map) override
    {
        return owner != nullptr && CInputManager::Get().ActivateInputMap(map, owner, 0);
    }
    bool UnregisterInput(const void* owner, std::uint32_t map) override
    {
        return owner != nullptr && CInputManager::Get().DeactivateInputMap(map, owner);
    }
    // The render device's input listener hears actions, mode changes and group values while an
    // exclusive screen is up: made on the first screen, registered with the input manager, and
    // taken off and destroyed with the screen.
    void EnsureDeviceInputListener() override
    {
        if (m_deviceListener != nullptr) return;
        m_deviceListener = std::make_unique<InputListener>();
        CInputManager::Get().AddListener(m_deviceListener.get(), kDeviceListenerKinds);
    }
    void RemoveDeviceInputListener() override
    {
        if (m_deviceListener == nullptr) return;
        CInputManager::Get().RemoveListener(m_deviceListener.get(), kDeviceListenerKinds);
        m_deviceListener.reset();
    }
    ~ProgramFrameworkServices() override { RemoveDeviceInputListener(); }

    static constexpr std::uint32_t kDeviceListenerKinds = kInputKindAction | kInputKindModeChange | kInputKindGroupValue;

private:
    std::unique_ptr<InputListener> m_deviceListener;
};

class ProgramGameUIServices final : public GameUIFlowStandIns {
public:
    // The world overlays' units and the options window's pages are set up with the first of
    // their screens.
    static void SetUpWorldOverlays()
    {
        const WorldOverlayStartUpReport report = worldoverlays::SetUp();
        if (!report.firstRun) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Currency and options pages: set up (%u pages, %u rows)\n",
                         static_cast<unsigned>(report.pages), static_cast<unsigned>(report.rows));
    }
    void RegisterScreen(GameUIScreenOwner owner, std::uint32_t screen) override
    {
        if (owner == GameUIScreenOwner::Screens) {
            if (screen == UIScreenManager::kFirstScreen)
                RegisterUIScreenFactory(screen, &MakeFirstScreen);
            else if (screen == CharacterScreen::kScreen)
                RegisterUIScreenFactory(screen, &CharacterScreen::Create);
            else if (screen == TemplateCharacterScreen::kScreen)
                RegisterUIScreenFactory(screen, &TemplateCharacterScreen::Create);
            else
                RegisterFrontEndScreen(screen);
        }
        if (owner == GameUIScreenOwner::GamePlay && screen == gmGamePlayUI::kFlowPanel)
            RegisterUIScreenFactory(screen, &gmGamePlayUI::Create);
        if (owner == GameUIScreenOwner::PlayerVsPlayer && screen == gmPVPGameplayUI::kScreen) {
            RegisterUIScreenFactory(screen, &gmPVPGameplayUI::Create);
            // This root asks for the two-way choice only; the other game dialogs come with the
            // ordinary root.
            const std::uint32_t dialogs = RegisterGameDialogClasses(false);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "gmPVPGameplayUI: the alternate play mode's root is the creator of screen 0x%08X "
                             "(game dialogs: %u kind registered)\n",
                             static_cast<unsigned>(screen), static_cast<unsigned>(dialogs));
        }
        if (owner == GameUIScreenOwner::WorldOverlays && screen == CharacterSelectPanel::kFlowPanel)
            RegisterUIScreenFactory(screen, &CharacterSelectPanel::Create);
        if (owner == GameUIScreenOwner::WorldOverlays) SetUpWorldOverlays();
        GameUIFlowStandIns::RegisterScreen(owner, screen);
    }
    // The panels of the game UI reach the element manager and the game scripts while the flow
    // lives.
    void SharedSetUp() override
    {
        GameUIFlowStandIns::SharedSetUp();
        // The shared tables are loaded: the roles of the roll, barter and store windows get
        // their ids before any of those windows listens.
        LoadTradeRoleIds();
        LoadControlledRoleIds();
        GameUIPanelServices::Set(&m_panels);
        SetUIFrameworkServices(&m_framework);
    }
    void SharedTeardown() override
    {
        SetUIFrameworkServices(nullptr);
        GameUIPanelServices::Set(nullptr);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Game UI panels: %u opening scripts handed to the game scripts (%u answered)\n",
                         m_panels.GetOpenedScriptCalls(), m_panels.GetOpenedScriptsAnswered());
        GameUIFlowStandIns::SharedTeardown();
    }

private:
    GameUIPanelElementServices m_panels;
    ProgramFrameworkServices m_framework;
    ProgramGamePlayServices m_gamePlay;
};

// The panel of the mount windows, the panel manager's row of command 0x10000230.
std::unique_ptr<UIMessageHandler> MakeTopicPanel(UIMessageHandlerBase* host)
{
    return std::make_unique<gmTopicPanel>(host);
}

std::unique_ptr<UIMessageHandler> MakeCurrencyWalletPage(UIMessageHandlerBase* host)
{
    return std::make_unique<CurrencyWalletPage>(host);
}

std::unique_ptr<UIMessageHandler> MakeTabbedSubPanel(UIMessageHandlerBase* host)
{
    return std::make_unique<TabbedSubPanel>(host);
}

std::unique_ptr<UIMessageHandler> MakeModeMenuPanel(UIMessageHandlerBase* host)
{
    return std::make_unique<ModeMenuPanelHandler>(host);
}

// The social windows' alert tray: it holds the alerts announced with a count.
std::unique_ptr<UIMessageHandler> MakeEmbeddedAlertTray(UIMessageHandlerBase* host)
{
    return std::make_unique<EmbeddedAlertTrayPanel>(host);
}

// The category tabs window's action pages are record logs: their action button follows the
// player's two watched properties.
void RefreshRecordLogActionButton(UIElement* page)
{
    if (auto* log = dynamic_cast<RecordLogPanel*>(page)) log->RefreshActionButton();
}

// The character menu of the panel manager's row 0x100001BC (window 0x1000042A): the window
// Escape opens when nothing else is open, and the interface's menu button.
std::unique_ptr<UIMessageHandler> MakeCharacterMenu(UIMessageHandlerBase* host)
{
    return std::make_unique<gmCharacterMenuHandler>(host);
}

// The world map window of the panel manager's row: made and bound to its layout at once.
std::unique_ptr<UIMessageHandler> MakeWorldMapWindow(UIMessageHandlerBase* host)
{
    std::unique_ptr<WorldMapPanel> panel;
    WorldMapPanel::CreateWorldMapPanel(host, panel);
    return panel;
}

} // namespace

bool IsProgramWebServices(const UIWebServices& services)
{
    return typeid(services) == typeid(ProgramWebServices);
}

bool HasProgramScreenNotices()
{
    const UIScreenManager* screens = GetUIScreenManager();
    if (screens == nullptr) return false;
    const auto& notices = screens->GetNotices();
    return typeid(notices) == typeid(UIProgramScreenNotices);
}

ProgramUserInterface::ProgramUserInterface() = default;

ProgramUserInterface::~ProgramUserInterface()
{
    Stop();
    // The web views' services go with this object: none may be left installed behind it.
    if (m_webServices != nullptr && &GetUIWebServices() == m_webServices.get()) SetUIWebServices(nullptr);
}

void ProgramUserInterface::Prepare(UIElementManager& manager)
{
    m_manager = &manager;
    m_skins = std::make_unique<UISkinManager>();
    // The data sets this client reads need not carry skin mappings; without them nothing is skinned.
    m_skins->SetBaseMappingsRequired(false);
    RefString preferences;
    GetPreferencesFilePath(preferences);
    std::string folder(preferences.CStr());
    const std::size_t cut = folder.find_last_of("\\/");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    m_skins->SetUserFolder(RefString(folder.c_str()));
    manager.SetSkinHooks(m_skins.get());
    manager.SetInputServices(&GetProgramUIInputServices());
    // The item slots' link command goes, as a button does, to the slot under the pointer.
    manager.AddPointerAction(ItemSlotElement::kLinkCommand);
    manager.AddElementClassRegistrar(&RegisterTextElementClasses);
    manager.AddElementClassRegistrar(&RegisterControlElementClasses);
    manager.AddElementClassRegistrar(&RegisterWebElementClasses);
    InstallContextMenuWindows();
    // The radars and the container windows reach the world through the program from the first one on.
    InstallProgramRadarServices();
    InstallProgramContainerWindowPorts();
    // The record entry list's visibility goes out as the game's shown switch.
    SetNoticeEntryListVisibilitySink(&RaiseNoticeEntryListShown);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NoticeEntryList: its visibility raises the shown switch\n");
    // Colour pickers read their palettes from the archives' pictures.
    SetUIPaletteLoader(&UISurfacePalette::Load);
    m_webServices = std::make_unique<ProgramWebServices>(folder);
    SetUIWebServices(m_webServices.get());
    // Pages, links and the support page open addresses in the user's own browser.
    static platform::XdgExternalUrlOpener s_browser;
    platform::SetExternalUrlOpener(&s_browser);
    // Links in texts: the game's item and data-object links over the built-in formats.
    RegisterTextTagHandler(&GetGameTextTagHandler());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Text links: %u game link classes over the built-in formats\n",
                     static_cast<unsigned>(kGameTextLinkClassCount));
    // Model previews build their entities through the entity factory once this world is in.
    m_previewScenes = std::make_unique<PreviewSceneWorld>();
    SetUISceneWorld(m_previewScenes.get());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UISceneWorld: preview scenes installed\n");
}

bool ProgramUserInterface::Start(UIElementManager& manager)
{
    if (m_skins != nullptr) {
        // The game's skin object goes to the skins as the interface starts; nothing is active yet.
        std::uint32_t handed = 0;
        if (DBObject* object = GetMappedDBObject(kGameSkinKey, UISkinManager::kBaseMappingMap, DBProperties::kDataType)) {
            if (const auto* skin = dynamic_cast<const DBProperties*>(object)) {
                manager.LoadGameSkin(*skin, object->GetDID());
                ++handed;
            }
            object->Release();
        }
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UISkinManager: %u game skins handed over (key 0x%08X of DID map %u)\n",
                         static_cast<unsigned>(handed), kGameSkinKey, UISkinManager::kBaseMappingMap);
        if (!m_skins->HasBaseMappingsObject())
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "UISkinManager: the data holds no base skin mappings; no art is skinned\n");
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UISkinManager: %u base skin mappings, %u user skins loaded from \"%sui/skins\", scale "
                         "origins written to 0x%08X and 0x%08X\n",
                         static_cast<unsigned>(m_skins->GetBaseMappings().Count()),
                         static_cast<unsigned>(m_skins->GetLoadedUserSkinCount()), m_skins->GetUserFolder().CStr(),
                         m_skins->GetScaleOriginPropertyX(), m_skins->GetScaleOriginPropertyY());
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIElementManager: layouts make text elements (class 16: %s), scroll bars (5: %s) and buttons "
                     "(9: %s)\n",
                     manager.FindFactory(16) != nullptr ? "yes" : "no",
                     manager.FindFactory(5) != nullptr ? "yes" : "no",
                     manager.FindFactory(9) != nullptr ? "yes" : "no");
    std::string controls;
    for (std::uint32_t number : ControlElementClassNumbers())
        if (manager.FindFactory(number) != nullptr) controls += (controls.empty() ? "" : ", ") + std::to_string(number);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIElementManager: built-in controls registered: classes %s; web views (12: %s)\n",
                     controls.c_str(), manager.FindFactory(WebViewElement::kClassNumber) != nullptr ? "yes" : "no");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIElementManager: colour pickers read their palettes from the archives' pictures\n");
    m_input = std::make_unique<UIInputConnection>(manager, CInputManager::Get());
    m_systemCursor = std::make_unique<ProgramSystemCursor>();
    m_input->SetSystemCursor(m_systemCursor.get());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UI cursor: the UI's cursor pictures go to the system cursor\n");
    m_hook = std::make_unique<UIProgramCursorHook>(m_input->Router());
    GetDeviceNeighbours().uiInputHook = m_hook.get();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIElementManager: pointer and UI actions are routed into the element tree\n");

    m_preferences = std::make_unique<UIPreferenceRegistry>();
    // The sound manager, made with the display, has already put its ports in.
    ClientPreferenceContext context = ClientPreferenceItems::GetContext();
    context.registry = m_preferences.get();
    ClientPreferenceItems::SetContext(context);
    ClientPreferenceItems::Register();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIPreferences: %u options registered for the options window\n",
                     static_cast<unsigned>(GetUIPreferenceCount()));

    RestoreUIElementStates(m_placements);
    m_scriptHost = std::make_unique<UIScriptHost>();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIElementManager: script context menus open as live menus (host %s, menu layout key 4)\n",
                     GetContextMenuHost() == m_scriptHost.get() ? "installed" : "missing");
    RefWString sample(u"main%r");
    if (ExpandLayoutFileName(sample)) {
        RefString narrow;
        RefString::ConvertFromWide(sample.CStr(), narrow, 65001);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UIElementManager: script layout names complete as \"%s\" for \"main%%r\"\n", narrow.CStr());
    }

    m_dialogs = std::make_unique<UIProgramDialogs>();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIDialogs: dialog requests are served (%s open, %u waiting)\n",
                     IsUIDialogOpen() ? "one" : "none", static_cast<unsigned>(GetWaitingUIDialogCount()));

    m_notices = std::make_unique<UIProgramScreenNotices>();
    // Quick-slot bars show each shortcut through the view of its type.
    InstallShortcutViewSlots();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ShortcutView: quick-slot bars make their slots through the shortcut views\n");
    // The map notes are indexed when the local player arrives and dropped with it.
    m_mapNotes = std::make_unique<ProgramMapNotes>();
    // The player's item changes become the item notices once the login finishes.
    m_itemWatcher = std::make_unique<InventoryItemWatcher>();
    m_flowServices = std::make_unique<ProgramGameUIServices>();
    // The shared game UI starts and stops with the flow, around the program's own services.
    m_gameUIServices = std::make_unique<GameUIServices>(*m_flowServices);
    SetGameUIFlowServices(m_gameUIServices.get());
    void* flow = nullptr;
    const ServiceRegistry* registry = ServiceRegistry::Get();
    const HRESULT created = registry != nullptr ? registry->CreateInstance(CLSID_GameUIFlow, IID_Base, nullptr, &flow)
                                                : REGDB_E_CLASSNOTREG;
    if (FAILED(created) || flow == nullptr) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault,
                         "GameUIFlow: the game UI flow could not be created (0x%08X)\n",
                         static_cast<unsigned>(created));
        return false;
    }
    m_screens.reset(static_cast<UIScreenManager*>(flow));
    m_screens->SetNotices(m_notices.get());
    static_cast<UIProgramScreenNotices*>(m_notices.get())->Feed(m_screens.get());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameUIShared: %u data tables loaded, entity listener registry %s\n",
                     m_gameUIServices->GetStartCounts().tables,
                     AreGameUIEntityRegistriesAttached() ? "attached" : "missing");
    LogGameUIClassGroups();

    // The game windows' external link window gets its controller over the program's neighbours.
    m_linkPorts = std::make_unique<ProgramExternalLinkPorts>();
    PanelManager::SetExternalLinkPorts(m_linkPorts.get());
    // The support row gets the in-game support page over the program's neighbours.
    m_supportWebPorts = std::make_unique<ProgramSupportWebPorts>();
    InstallProgramSupportWebPanel(m_supportWebPorts.get());
    // An item slot's confirmation before its item is used is a question of the dialog queue.
    m_itemConfirmDialog = std::make_unique<ProgramItemConfirmDialog>();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Crafting and record windows: %u classes registered\n",
                     RegisterCraftingAndRecordWindows());
    // The panel manager's map window row gets the world map panel, which places the note store's
    // notes and turns the player's arrow through the program's map services.
    m_worldMapServices = std::make_unique<ProgramWorldMapServices>();
    SetWorldMapServices(m_worldMapServices.get());
    PanelManager::SetControllerMaker(PanelRowMaker::Rebuildable, &MakeWorldMapWindow);
    // The mount windows' panel row gets its panel.
    PanelManager::SetCommandControllerMaker(kTopicPanelCommand, &MakeTopicPanel);
    // The currency wallet page is the panel manager's row of its own window.
    PanelManager::SetCommandControllerMaker(kWalletPageCommand, &MakeCurrencyWalletPage);
    PanelManager::SetCommandControllerMaker(kTabbedSubPanelCommand, &MakeTabbedSubPanel);
    PanelManager::SetCommandControllerMaker(kModeMenuCommand, &MakeModeMenuPanel);
    PanelManager::SetCommandControllerMaker(kEmbeddedAlertTrayCommand, &MakeEmbeddedAlertTray);
    PanelManager::SetCommandControllerMaker(PanelManager::kListCommand, &MakeCharacterMenu);
    CategoryTabsWindowController::SetActionButtonRefresh(&RefreshRecordLogActionButton);
    // The in-game root's quick-slot keys and game actions read the game data, the key map and the
    // game scripts.
    m_commandPorts = std::make_unique<ProgramCommandForwardingPorts>();
    SetCommandForwardingPorts(m_commandPorts.get());
    SetVitalsPanelScripts(&g_vitalsPanelScripts);
    // Name completion and the mail and chat name lists know the social window's contacts from
    // the first contact list tab on.
    SetKnownNameSources(&ContactListPanel::KnownNames());
    // A theater scene's steps play their sounds and show the world's loading progress through the
    // program.
    m_theaterServices = std::make_unique<ProgramTheaterSceneServices>();
    SetTheaterSceneServices(m_theaterServices.get());
    // The credits play their pictures and music over the program's neighbours.
    m_creditsPorts = std::make_unique<ProgramCreditsPorts>();
    CreditsScreen::SetProgramPorts(m_creditsPorts.get());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Front end: the credits show their pictures and play their music over the program's sound "
                     "manager (%s); the external link window asks the program's dialogs\n",
                     m_creditsPorts->HasSound() ? "present" : "absent");
    // The front-end data: the character list for the logon screen and the way into the world.
    m_characterEntry = std::make_unique<StartupCharacterEntry>();
    SetFrontEndData(m_characterEntry.get());
    // The client state the account gates read: the screen manager's properties and the account.
    m_clientState = std::make_unique<ProgramClientState>();
    SetLocalPlayerFacts(m_clientState.get());
    static_cast<UIProgramScreenNotices*>(m_notices.get())->SetFrontEnd(m_characterEntry.get());
    // The character screens over the front-end data: the pre-game overlay's music, side panels
    // and links, and the selection panel's account and elements.
    m_characterScreenPorts = std::make_unique<ProgramCharacterScreenPorts>(*m_linkPorts);
    SetCharacterScreenPorts(m_characterScreenPorts.get());
    m_characterSelectPorts = std::make_unique<ProgramCharacterSelectPorts>();
    CharacterSelectPanel::SetProgramPorts(m_characterSelectPorts.get());
    if (!m_characterEntry->Start())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: no global event handler; the character list goes unheard\n");
    // Until the in-game UI root creates the options window, the options command makes it.
    m_optionsWindow = std::make_unique<ProgramOptionsWindow>(manager);
    return true;
}

void ProgramUserInterface::LogGameUIClassGroups()
{
    unsigned grouped = 0, asking = 0, light = 0;
    for (const GameUIClassRow& row : kGameUIClassRows) {
        grouped += row.group[0] != '\0' ? 1 : 0;
        asking += row.query == 'q' || row.query == 'p' ? 1 : 0;
        light += row.query == 'l' ? 1 : 0;
    }
    // The in-game roots own the animator; until they land the program keeps it for the session.
    UIElementAnimator* animator = UIElementAnimator::Create();
    LocalPlayerPhysics::Set(&g_localPlayerPhysics);
    LocalPlayerWatches::Set(&g_localPlayerWatches);
    GameScreenWorldControls::Set(&g_gameScreenWorldControls);
    SetRecordRewardBuilders(&g_recordRewardEntries);
    SetPreviewModelServices(&g_previewModelServices);
    InstallEntitySubViews();
    SetBadgeGroupServices(&g_badgeGroupServices);
    g_queryScripts = ScriptGameUIQueryScripts();
    SetGameUIQueryScripts(&g_queryScripts);
    g_queryScriptsInstalled = true;
    const unsigned displayed = RegisterQueryDisplays();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameUIElement: %u classes of the class groups registered, %u query classes (%u asking the "
                     "scripts, %u light, %u with their display) listen to notice 0x100001B4; element animator %s "
                     "(update kind %u)\n",
                     grouped, asking + light, asking, light, displayed, animator != nullptr ? "ready" : "missing",
                     UIElementAnimator::kUpdateKind);
}

void ProgramUserInterface::ReleaseFlow()
{
    LocalPlayerPhysics::Set(nullptr);
    LocalPlayerWatches::Set(nullptr);
    GameScreenWorldControls::Set(nullptr);
    SetRecordRewardBuilders(nullptr);
    SetBadgeGroupServices(nullptr);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ModelPreviewElement: %zu previews follow their entity, %zu changes heard\n",
                     g_previewModelServices.GetWatchCount(), g_previewModelServices.GetChangeCount());
    if (g_queryScriptsInstalled) {
        SetGameUIQueryScripts(nullptr);
        g_queryScriptsInstalled = false;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "GameUIQueryScripts: %u queries asked script function 0x010D0001 (%u answered at once, %u "
                         "answered later, %u refused)\n",
                         g_queryScripts.GetCallCount(), g_queryScripts.GetAnsweredCount(),
                         g_queryScripts.GetLaterCount(), g_queryScripts.GetOtherCount());
    }
    if (UIElementAnimator* animator = UIElementAnimator::Get()) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UIElementAnimator: destroyed after %llu frame steps (%u element sets)\n",
                         static_cast<unsigned long long>(animator->GetStepCount()),
                         static_cast<unsigned>(animator->GetSetCount()));
        UIElementAnimator::Destroy();
    }
    if (m_notices != nullptr) static_cast<UIProgramScreenNotices*>(m_notices.get())->Feed(nullptr);
    m_screens.reset();
    g_firstLayer.reset();
    if (m_flowServices == nullptr) return;
    SetGameUIFlowServices(nullptr);
    m_gameUIServices.reset();
    m_flowServices.reset();
}

void ProgramUserInterface::Stop()
{
    if (m_input == nullptr && m_skins == nullptr) return;
    if (SaveUIElementStates(m_placements)) {
        unsigned windows = 0;
        for (auto it = m_placements.GetLayouts().Begin(); it != m_placements.GetLayouts().End(); ++it)
            windows += it.GetNode()->value.Count();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIElementManager: saved the placements of %u windows\n",
                         windows);
    }
    if (m_notices != nullptr) static_cast<UIProgramScreenNotices*>(m_notices.get())->SetFrontEnd(nullptr);
    SetFrontEndData(nullptr);
    m_characterEntry.reset();
    SetLocalPlayerFacts(nullptr);
    m_clientState.reset();
    m_optionsWindow.reset();
    m_dialogs.reset();
    m_itemWatcher.reset();
    m_mapNotes.reset();
    ReleaseFlow();
    PanelManager::SetExternalLinkPorts(nullptr);
    InstallProgramSupportWebPanel(nullptr);
    m_supportWebPorts.reset();
    m_itemConfirmDialog.reset();
    SetWorldMapServices(nullptr);
    UnregisterCraftingAndRecordWindows();
    PanelManager::SetControllerMaker(PanelRowMaker::Rebuildable, nullptr);
    PanelManager::SetCommandControllerMaker(kTopicPanelCommand, nullptr);
    PanelManager::SetCommandControllerMaker(kWalletPageCommand, nullptr);
    PanelManager::SetCommandControllerMaker(kTabbedSubPanelCommand, nullptr);
    PanelManager::SetCommandControllerMaker(kModeMenuCommand, nullptr);
    PanelManager::SetCommandControllerMaker(kEmbeddedAlertTrayCommand, nullptr);
    // The screens that use them are gone with the flow.
    CharacterSelectPanel::SetProgramPorts(nullptr);
    m_characterSelectPorts.reset();
    SetCharacterScreenPorts(nullptr);
    m_characterScreenPorts.reset();
    PanelManager::SetCommandControllerMaker(PanelManager::kListCommand, nullptr);
    CategoryTabsWindowController::SetActionButtonRefresh(nullptr);
    SetCommandForwardingPorts(nullptr);
    SetVitalsPanelScripts(nullptr);
    if (GetKnownNameSources() == &ContactListPanel::KnownNames()) SetKnownNameSources(nullptr);
    SetTheaterSceneServices(nullptr);
    m_commandPorts.reset();
    m_theaterServices.reset();
    m_linkPorts.reset();
    m_worldMapServices.reset();
    CreditsScreen::SetProgramPorts(nullptr);
    m_creditsPorts.reset();
    m_notices.reset();
    if (m_previewScenes != nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UISceneWorld: %u preview entities made, %u still shown, %u scene frames asked, %u drawn\n",
                         static_cast<unsigned>(PreviewSceneWorld::GetMadeCount()),
                         static_cast<unsigned>(PreviewSceneWorld::GetLiveCount()),
                         static_cast<unsigned>(PreviewSceneWorld::GetFrameCount()),
                         static_cast<unsigned>(PreviewSceneWorld::GetDrawnFrameCount()));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UISceneWorld: %u UI scene renders bracketed with the scene render state, %u backdrops "
                         "drawn\n",
                         static_cast<unsigned>(PreviewSceneWorld::GetSceneRenderCount()),
                         static_cast<unsigned>(PreviewSceneWorld::GetBackdropCount()));
        SetUISceneWorld(nullptr);
        m_previewScenes.reset();
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIElement_Text: text drawn %llu times (%llu glyphs)\n",
                     static_cast<unsigned long long>(UIElement_Text::GetDrawnTextCount()),
                     static_cast<unsigned long long>(UIElement_Text::GetDrawnGlyphCount()));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIElement_Text: %llu presses took the keyboard focus, %llu editing actions handled, input method "
                     "edits %s\n",
                     static_cast<unsigned long long>(UIElement_Scrollable::GetPressFocusCount()),
                     static_cast<unsigned long long>(UIElement_Text::GetEditingActionCount()),
                     GetImeState().supported ? "on" : "off (no input method)");
    UnregisterTextTagHandler(&BuiltInTextTagHandler());
    m_scriptHost.reset();
    SetUIContextMenuFactory(nullptr);
    ClearUIScreenFactories();
    ClientPreferenceItems::Unregister();
    ClientPreferenceItems::SetContext(ClientPreferenceContext());
    m_preferences.reset();
    if (GetDeviceNeighbours().uiInputHook == m_hook.get()) GetDeviceNeighbours().uiInputHook = nullptr;
    m_hook.reset();
    m_input.reset();
    m_systemCursor.reset();
    if (m_manager != nullptr && m_manager->GetSkinHooks() == m_skins.get()) m_manager->SetSkinHooks(nullptr);
    platform::SetExternalUrlOpener(nullptr);
    m_skins.reset();
}

void ProgramUserInterface::StartWebViews()
{
    // Web views exist only in the client; with no browser on Linux the core runs on the null back end.
    if (EnsureWebCore() == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIWebCore: the web core did not start\n");
        return;
    }
    const bool host = AcquireWebPopupHost();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIWebCore: page calls raise notice 193 and the page \"bardo.html\" notice 205; the web popup "
                     "host is %s; world property 2730 allows popups: %s; this process may make web views: %s\n",
                     host ? "installed" : "absent (pages' windows load in their own view)",
                     GetUIWebServices().WorldAllowsPopups() ? "yes" : "no",
                     GetUIWebServices().IsClientProcess() ? "yes" : "no");
}

void ProgramUserInterface::ReleaseWebViews()
{
    ReleaseWebPopupHost();
    if (GetWebCore() == nullptr) return;
    DestroyWebCore();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIWebCore: the web core was shut down\n");
}

ProgramUserInterface::WebVersion::~WebVersion() = default;

RefString ProgramUserInterface::WebVersion::GetVersionText() const
{
    const UIWebCore* core = GetWebCore();
    return core != nullptr ? RefString(core->GetVersionText().c_str()) : RefString();
}

// The program's web services answer every method; the interface's own bodies answer nothing.
PortMethods ProgramWebServicesMethods(UIWebServices& installed)
{
    using Owner = ProgramWebServices;
    using Port = UIWebServices;
    return MethodsByInstalled(WhichIsInstalled<Owner>(installed),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, LanguageText),
                                  QORIN_PORT_METHOD(Owner, Port, DataPath),
                                  QORIN_PORT_METHOD(Owner, Port, BardoPageText),
                                  QORIN_PORT_METHOD(Owner, Port, BardoPageServed),
                                  QORIN_PORT_METHOD(Owner, Port, PageCalled),
                                  QORIN_PORT_METHOD(Owner, Port, WorldAllowsPopups),
                                  QORIN_PORT_METHOD(Owner, Port, ShowCreatedWebView),
                                  QORIN_PORT_METHOD(Owner, Port, IsClientProcess),
                              });
}

PortMethods ProgramFrameworkServicesMethods(UIFrameworkServices& installed)
{
    using Owner = ProgramFrameworkServices;
    using Port = UIFrameworkServices;
    return MethodsByInstalled(WhichIsInstalled<Owner>(installed),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, RegisterInput),
                                  QORIN_PORT_METHOD(Owner, Port, UnregisterInput),
                                  QORIN_PORT_METHOD(Owner, Port, SetExclusiveUI),
                                  QORIN_PORT_METHOD(Owner, Port, ResetWorld),
                                  QORIN_PORT_METHOD(Owner, Port, EnsureDeviceInputListener),
                                  QORIN_PORT_METHOD(Owner, Port, RemoveDeviceInputListener),
                              });
}

// The interface's own bodies report to the dialog's script and read the clock.
PortMethods ProgramDialogServicesMethods(UIDialogServices& installed)
{
    using Owner = UIProgramDialogs;
    using Port = UIDialogServices;
    return MethodsByInstalled(WhichIsInstalled<Owner>(installed),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, DialogOpened),
                                  QORIN_PORT_METHOD(Owner, Port, DialogClosed),
                                  QORIN_PORT_METHOD(Owner, Port, StartRangeCheck),
                                  QORIN_PORT_DEFAULT_ANSWERS(ReportToScript),
                                  QORIN_PORT_DEFAULT_ANSWERS(Now),
                              });
}

PortMethods ProgramScreenNoticesMethods()
{
    using Owner = UIProgramScreenNotices;
    using Port = UIScreenNotices;
    const UIScreenManager* screens = GetUIScreenManager();
    return MethodsByInstalled(screens != nullptr ? WhichIsInstalled<Owner>(screens->GetNotices()) : PortInstalled::Missing,
                              {
                                  QORIN_PORT_METHOD(Owner, Port, ScreenChanged),
                                  QORIN_PORT_METHOD(Owner, Port, StoreChanged),
                              });
}
