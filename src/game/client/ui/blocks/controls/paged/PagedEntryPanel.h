// PagedEntryPanel: the base of the game panels that show one of several pages (child lists keyed
// by an enumerated value, listed in a drop-down menu), filter the current page by a search field,
// offer a row of entries whose availability a game script reports and whose selection mirrors a
// property of the local player, explain why a page or an entry is disabled from the player's
// state, and act on up to four confirmation or text dialogs. The subclasses supply the dialog
// texts and the second action. Every lookup tolerates absence; a failed script changes nothing;
// an index is used only below the number of entries. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class UIElement_Menu;
class PagedEntryPanel;

// Told when a page becomes the listened one: the page's key and its second value.
class PagedEntryPageListener {
public:
    virtual ~PagedEntryPageListener() = default;
    virtual void OnPage(std::uint32_t key, std::uint32_t value) = 0;
};

// What the panel asks of a page; the page element classes implement it.
class PagedEntryPage {
public:
    virtual ~PagedEntryPage() = default;
    virtual UIElement& PageElement() = 0;
    virtual void ApplyGroup(std::uint32_t group) = 0;
    virtual void ApplyKey(std::uint32_t key) = 0;
    virtual std::uint32_t GetKey() const = 0;
    virtual std::uint32_t GetPageValue() const = 0;
    virtual void RefreshContent() = 0;
    virtual void RefreshView() = 0;
    virtual void ApplyFilter(const RefWString& text) = 0;
    virtual void SetListener(PagedEntryPageListener* listener) = 0;
    // What a page of the mount display answers besides: whether the mount it shows is in use, the
    // switch flag (its setter redraws the page), its kind value, its lock and the choices it
    // collects for saving. A page without them answers no and collects nothing.
    virtual bool IsInUse() const { return false; }
    virtual bool GetSwitchFlag() const { return false; }
    virtual void SetSwitchFlag(bool) {}
    virtual std::uint32_t GetKindValue() const { return 0; }
    virtual void SetLocked(bool) {}
    virtual void CollectChoices(HashTable<HashMapNode<std::uint32_t, PropertyCollection>>&) {}
};

class PagedEntryPanel : public UIElement_Type14,
                        public PropertyObserver,
                        public EntityWatcher,
                        public ECM_Game02,
                        public ECM_Game98,
                        public ECM_Client {
public:
    static constexpr PropertyID kEntryIds = 0x10005B44, kEntryValue = 0x10004E56, kPageCount = 0x10004A26;
    static constexpr PropertyID kMenuItemKey = 0x10004A8D;
    static constexpr PropertyID kBusy = 0x10000C6E, kPlayerState = 0x100005D6, kPlayerTarget = 0x10000B18;
    static constexpr PropertyID kPlayerLevel = 0x10001011, kPlayerValue = 0x100010BF;
    static constexpr UIElementID kEntryMarker = 0x100038DD, kSearchField = 0x100039F2, kClearButton = 0x100039FD;
    static constexpr std::uint32_t kReasonTable = 0x100000A5, kPageNamesEnum = 0x1000011C;
    static constexpr std::uint32_t kNoPagesToken = 0x02B07B73, kRequirementToken = 0x0D9DCCB9,
                                   kRequirementVariable = 0x483DE, kBusyToken = 0x0461A594,
                                   kStateToken = 0x0D0E17E4, kTargetToken = 0x053BBCA2, kPromptToken = 0x0D31140D;
    static constexpr std::uint32_t kReadyState = 4;
    static constexpr StateID kSelectedState = 7, kUnselectedState = 11;
    static constexpr std::uint32_t kTextChanged = 40, kTextCommitted = 63, kPressed = 53;
    static constexpr PropertyID kDialogKind = 0x517, kDialogMessage = 0x472, kDialogModal = 0x11C,
                                kPromptText = 0x3C7, kPromptFlag = 0x3C6, kPromptLength = 0x1D, kAnswer = 0x5A5,
                                kAnswerText = 0xBA;
    static constexpr std::int32_t kTextLengthLimit = 10;
    static constexpr std::uint32_t kQuestionDialogKind = 2;

    PagedEntryPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~PagedEntryPanel() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    // The player's notice of a script object's texts: those of this panel's object name its entries.
    void RecvNotice_10000467(Entity* source, std::uint32_t object, NoticeTextList* texts) override;
    // The player-ready notice the panel subscribes to at construction: the threshold reward and
    // option allocation panels have nothing to redo on it (the player watch brings their data); a
    // panel that reloads on it replaces this.
    void RecvNotice_10000169() override;

    virtual void UpdateEntryReason();
    virtual void InitializeEntries();
    virtual void RefreshSelection();
    virtual void RefreshEntries();
    virtual void ReadSelectedEntry();
    virtual void OnSelectionRefreshed() {}
    virtual StringInfo GetEntryTooltip(std::uint32_t index);
    virtual std::int32_t GetRequiredValue(std::int32_t value);
    virtual void RebuildPageMap();
    virtual void RebuildPageMenu();
    virtual void SelectPage(std::uint32_t key);
    virtual void RefreshPages();
    virtual void SetPageListener(PagedEntryPageListener* listener);
    virtual std::int32_t GetPlayerIntProperty(PropertyID id);
    virtual std::int32_t GetRequirementValue();
    virtual bool HasRequirement();
    virtual void OnFirstDialogAccepted() {}
    virtual void RefreshCurrentPage();
    virtual bool PerformSecondAction() = 0;
    virtual StringInfo GetFirstDialogText() = 0;
    virtual StringInfo GetSecondDialogText(std::int32_t value) = 0;
    virtual bool PerformEntry(UIElement* entry);
    virtual void ApplyFilterText(const RefWString& text);

    // The dialog's end with its values: the four dialogs act on their result.
    void OnDialogResult(std::uint32_t request, const PropertyCollection& result);
    // The script object's notice: its texts for the entries.
    void OnScriptObjectTexts(std::int32_t object, const std::vector<StringInfo>& texts);
    void OpenFirstDialog();
    void OpenSecondDialog();
    void OpenTextEntryDialog();
    // The third dialog: asks to confirm an entry; its acceptance performs the entry.
    void OpenEntryDialog(UIElement* entry, const StringInfo& text, std::uint32_t kind = kQuestionDialogKind);
    void UpdatePageReason();
    // The reasons of the player's state, joined; empty without a local player.
    StringInfo PlayerStateReason();

    // What the subclasses set up.
    void AddPage(std::uint32_t key, PagedEntryPage* page);
    void SetPageMenu(UIElement_Menu* menu) { m_pageMenu = menu; }
    void SetPageGroup(std::uint32_t group) { m_pageGroup = group; }
    void SetReasonTargets(UIElement* a, UIElement* b) { m_reasonTargetA = a, m_reasonTargetB = b; }
    void SetEntryReasonTarget(UIElement* target) { m_entryReasonTarget = target; }
    void SetScriptObject(std::int32_t object) { m_scriptObject = object; }
    void SetDialogOwner(UIElement* owner) { m_dialogOwner = owner; }
    void SetResultElement(UIElement* element) { m_resultElement = element; }
    void SetPendingEntry(UIElement* entry) { m_pendingEntry = entry; }
    void SetRequirementProperty(PropertyID id) { m_requirementPropertyId = id; }
    void SetSelectionProperty(PropertyID id) { m_selectionPropertyId = id; }
    // The entry the text dialog renames, for a subclass that keeps its entries itself.
    void SetSelectedEntry(std::uint32_t index) { m_selectedEntry = index; }

    PagedEntryPage* GetCurrentPage() const { return m_currentPage; }
    // The page of a key in the page map, or null.
    PagedEntryPage* FindPage(std::uint32_t key);
    const Buffer<PagedEntryPage*>& GetPages() const { return m_pages; }
    // Selects the drop-down item of a page key; false when the item map has none.
    bool SelectPageMenuItem(std::uint32_t key, bool notify);
    std::uint32_t GetSelectedEntry() const { return m_selectedEntry; }
    bool AreEntriesReady() const { return m_entriesReady; }
    const Buffer<UIElement*>& GetEntries() const { return m_entries; }
    std::uint32_t GetDialog(int slot) const { return m_dialogs[slot]; }
    const std::vector<StringInfo>& GetEntryTexts() const { return m_entryTexts; }

protected:
    // The availability script (0x0E160002 on the script object): one state an entry.
    virtual bool QueryEntryStates(Buffer<std::uint32_t>& states);

private:
    void CloseDialogs();
    std::uint32_t ShowDialog(const PropertyCollection& dialog);

    UIElement* m_resultElement = nullptr;
    PagedEntryPage* m_currentPage = nullptr;
    Buffer<PagedEntryPage*> m_pages;
    std::uint32_t m_pageGroup = 0;
    Buffer<std::uint32_t> m_pageKeys;
    HashTable<HashMapNode<std::uint32_t, PagedEntryPage*>> m_pageMap{23};
    UIElement_Menu* m_pageMenu = nullptr;
    HashTable<HashMapNode<std::uint32_t, UIElement*>> m_menuItemMap{23};
    UIElement* m_reasonTargetA = nullptr;
    UIElement* m_reasonTargetB = nullptr;
    UIElement* m_entryReasonTarget = nullptr;
    std::int32_t m_scriptObject = 0;
    UIElement* m_dialogOwner = nullptr;
    std::array<std::uint32_t, 4> m_dialogs{};
    UIElement* m_pendingEntry = nullptr;
    PropertyID m_requirementPropertyId = 0;
    std::uint32_t m_selectedEntry = 0;
    bool m_entriesReady = false;
    Buffer<UIElement*> m_entries;
    Buffer<std::uint32_t> m_entryStates;
    std::vector<StringInfo> m_entryTexts;
    PropertyID m_selectionPropertyId = 0;
    InstanceID m_player = kInvalidEntityInstanceID;
};
