// The data entry rows and the entry preview panels: a DataEntryView (0x1000022C) shows one game
// data entry (a DataID of a property-collection object) as a row that a press expands (visual
// state 11) and collapses (7), with its name, its reward and a progress bar whose counts come
// from a game script; a DataEntryListView (0x1000022D) also lists the entry's related entries.
// An EntryPreviewPanel lists one row for each entry the game gives for its configured group; the
// registered EntryPreviewListPanel (0x1000022B) also previews the entry of a pressed element
// (name, description, model). What the scripts, the reward builder and the model view do is
// reached through EntryViewServices. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/database/DataID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class ModelPreviewElement;
class UIElement_ListBox;

// The model element of a model view: the view itself when it is a model preview, the preview a
// model preview panel frames (class 0x1000005E, as the layouts name the views), else null.
ModelPreviewElement* ModelElementOfView(UIElement* view);
// The view's parameter back at 0: a model preview panel turns its preview to the front; other
// views have none.
void ResetViewParameter(UIElement* view);

class EntryViewServices {
public:
    virtual ~EntryViewServices() = default;
    // The entry's (done, total) counts (script 0x0F9F0005); false: (0, 0).
    virtual bool Progress(DID entry, std::int32_t& done, std::int32_t& total);
    // The entry's related entries (script 0x0F9F0004).
    virtual std::vector<DID> Related(DID entry);
    // The entries of a group for a preview panel (script 0x0F9F0001).
    virtual std::vector<DID> GroupEntries(std::uint32_t group);
    // The reward's elements for the container (item entries of layout table 0x1000003F, entry
    // 0x10001067, as the reward's data lists them); false when the reward is invalid or lists
    // nothing to show.
    virtual bool BuildReward(DID reward, std::vector<UIElement*>& out);
    // Shows an object model in a model view, turned to face the viewer (a view of another class
    // only hides or shows).
    virtual void ShowModel(UIElement* view, DID model, std::uint32_t modelKind);
    virtual bool HasLocalPlayer();
    virtual Entity* LocalPlayerSource();
};
// The program's (null restores it).
EntryViewServices& GetEntryViewServices();
EntryViewServices* SetEntryViewServices(EntryViewServices* services);

class DataEntryView : public UIElement_Button, public ECM_Game29 {
public:
    static constexpr std::uint32_t kClassId = 0x1000022C;
    static constexpr UIElementID kName = 0x10003BB4, kRewards = 0x10003BB7, kContent = 0x10003BB5,
                                 kProgress = 0x10003C1E, kProgressText = 0x10003C1F, kDone = 0x10003BB9,
                                 kRewardSibling = 0x10003D61;
    static constexpr PropertyID kEntryName = 0x10005FB4, kEntryReward = 0x10005FAE;
    static constexpr StateID kCollapsed = 7, kExpanded = 11;

    DataEntryView(LayoutDesc* layout, const ElementDesc& desc);
    ~DataEntryView() override;

    int HandleMessage(UIMessage& message) override;
    virtual void SetEntry(DID entry);
    virtual void ShowProgress();
    DID GetEntry() const { return m_entry; }

    void RecvNotice_100004E5(std::int32_t entry) override;
    void RecvNotice_100004E4() override;

private:
    DID m_entry = InvalidDID;
};

class DataEntryListView : public DataEntryView, public ECM_Game13 {
public:
    static constexpr std::uint32_t kClassId = 0x1000022D;
    static constexpr UIElementID kRelatedList = 0x10003BC4;
    static constexpr PropertyID kRelatedEntry = 0x10000319;
    static constexpr std::uint32_t kRelatedClass = 0x1000002D;

    DataEntryListView(LayoutDesc* layout, const ElementDesc& desc) : DataEntryView(layout, desc) {}
    ~DataEntryListView() override;

    void SetEntry(DID entry) override;
    void RecvNotice_100004C5(Entity*, std::int32_t key, NoticeObject*) override;
    bool IsRelated(DID entry) const { return m_related.Contains(entry); }
    std::uint32_t GetRelatedCount() const { return m_related.Count(); }

private:
    HashTable<HashSetNode<std::uint32_t>> m_related{23};
    Entity* m_playerSource = nullptr;
};

// The group's entries are listed once the local player is there: at once when it is, else when
// it logs in.
class EntryPreviewPanel : public UIElement, public EntityWatcher {
public:
    static constexpr UIElementID kList = 0x10003BF8, kCollapseAll = 0x10003C40, kExpandAll = 0x10003C41;
    static constexpr PropertyID kGroup = 0x10006098;

    EntryPreviewPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~EntryPreviewPanel() override { UnbindWatcher(); }

    void UpdateChildren() override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity*) override {}
    int HandleMessage(UIMessage& message) override;
    void SetAllRowStates(StateID state);
    // The rows of the configured group's entries; false without a group.
    bool FillEntries();
    UIElement_ListBox* GetList() const;
};

class EntryPreviewListPanel : public EntryPreviewPanel {
public:
    static constexpr std::uint32_t kClassId = 0x1000022B;
    static constexpr UIElementID kName = 0x10003BFF, kDescription = 0x10003C1D, kModelView = 0x10003C00;
    static constexpr PropertyID kEntry = 0x10000319, kEntryName = 0x10006097, kEntryDescription = 0x10000B83,
                                kModel = 0x10006099, kOtherModel = 0x1000609C, kModelKind = 0x100060E1,
                                kModelElementKind = 762;
    static constexpr std::uint32_t kDefaultModelKind = 0x1000001E;

    EntryPreviewListPanel(LayoutDesc* layout, const ElementDesc& desc) : EntryPreviewPanel(layout, desc) {}
    ~EntryPreviewListPanel() override = default;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void PreviewEntry(UIElement* pressed);
    UIElement* GetSelectedElement() const { return m_selected; }

private:
    UIElement* m_selected = nullptr;
};

// The meter's fill (float 755) becomes done / total (nothing when total is 0) and the text, when
// given, shows "done / total".
void SetProgressValue(UIElement* meter, std::int32_t done, std::int32_t total, UIElement* text = nullptr);
