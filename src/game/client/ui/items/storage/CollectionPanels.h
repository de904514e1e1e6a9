// The filtered collection panels: a grid of collectable game-data entries (DataIDs of
// property-collection objects) that marks which the player owns, counts them, narrows the grid by
// groups of check boxes (at most one ticked per group) and a search box, and acts on an entry
// when it is activated. CommandCollectionPanel (0x10000236) sends the entry's command text as a
// slash command ("/" and the text, which is never a format); ScriptedCollectionPanel
// (0x1000023B) hands the entry to the local player's script 0x017A0016. The grid is filled when
// the panel shows while it is empty and emptied when it hides. The data, the player, the chat
// line, the scripts and the detail views are reached through CollectionServices. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;
class UIElement_TreeView;

class CollectionServices {
public:
    virtual ~CollectionServices() = default;
    // The entry DataIDs of the source object's list; false when an element was no DataID (the
    // others are still read) or the list is missing.
    virtual bool ReadEntryList(std::uint32_t sourceKey, PropertyID listProperty, std::vector<DID>& out);
    // The entry's database properties; false when it cannot be opened.
    virtual bool EntryProperties(DID entry, PropertyCollection& out);
    // The DataIDs of the local player's list property 0x10000051.
    virtual void OwnedEntries(std::vector<DID>& out);
    // An item made from the collection's mapped layout (key 0x10000107).
    virtual UIElement* CreateItem(UIElement* list, std::uint32_t layoutId);
    virtual void SendChatLine(const RefWString& line);
    virtual void RunEntryScript(DID entry);
    virtual void AnnounceOpen(bool open);
    virtual void RunOpenHook(UIElement& panel);
    // The stat-tree link of the details view (its owner binds the link element).
    virtual void ApplyStatTreeLink(UIElement* link, DID target);
    // The preview: the local player's appearance shown afresh in a model view (false without a
    // player or a model view); the entity a model view shows (invalid when none); an entity
    // script run on, or stopped on, a shown entity (the script filed under its enumeration
    // 0x1000118C); a shown entity marked as a preview (bool 2832) and, for the alternate view,
    // handed to the preview script 0x0D8E0005.
    virtual bool ShowPlayerAppearance(UIElement* view);
    virtual InstanceID ModelEntity(UIElement* view);
    virtual void RunPreviewScript(InstanceID entity, std::uint32_t script);
    virtual void StopPreviewScript(InstanceID entity);
    virtual void MarkPreviewEntity(InstanceID entity, bool alternate);
};
CollectionServices& GetCollectionServices();
CollectionServices* SetCollectionServices(CollectionServices* services);

// The entry list of a list property value: every element must be a DataID; a non-DataID element
// makes the answer false, the rest is still read.
bool ReadDataIdList(const PropertyValue& list, std::vector<DID>& out);

class CollectionPanel : public UIElement {
public:
    static constexpr std::uint32_t kItemLayoutKey = 0x10000107, kPlainItemLayout = 0x1000404E,
                                   kVariantItemLayout = 0x1000404F, kAcquiredItemLayout = 0x1000404C;
    static constexpr PropertyID kItemEntry = 0x10000C1E, kItemKind = 0x10000320, kItemSortKey = 0x10003B32,
                                kChecked = 1066;
    static constexpr UIElementID kIcon = 0x10004047, kLabel = 0x10004048, kNotOwnedOverlay = 0x1000407C,
                                 kHeaderText = 0x10004081, kDetailText = 0x10003C1D, kLinkElement = 0x10004084;
    static constexpr std::uint32_t kResetKind = 6;
    static constexpr std::uintptr_t kResetArgument = 0x100001CE;

    struct Layout {
        UIElementID list, search, reset, progress, countText;
        std::vector<std::vector<UIElementID>> groups;
        std::uint32_t sourceKey;
        PropertyID sourceList, hiddenFlag, ownedFlag, labelProperty, iconProperty;
        std::uint32_t itemKind, headerToken, countToken;
    };

    CollectionPanel(LayoutDesc* layout, const ElementDesc& desc, Layout shape);
    ~CollectionPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void SetShownOnScreen(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void Populate();
    void ResetFilters();
    void ToggleFilter(UIElementID box);
    std::int32_t GroupOf(UIElementID id) const;
    void FitColumns();
    void ShowCount();
    // Installs the filter again, which the list applies at its next layout.
    void InstallFilter();
    virtual bool Hidden(const UIElement* item) const = 0;
    void Activate(UIElement* item);

    std::uint32_t GetOwnedCount() const { return m_ownedCount; }
    std::uint32_t GetListedCount() const { return m_listedCount; }
    std::int32_t GetItemWidth() const { return m_itemWidth; }
    UIElement_TreeView* GetList() const;
    bool IsChecked(UIElementID box) const;
    RefWString SearchText() const;

protected:
    virtual void FillItem(UIElement& item, DID entry, const PropertyCollection& facts, bool& owned) = 0;
    virtual void PopulateEnd() {}
    virtual void ShowDetails() {}
    virtual void ActivateEntry(DID entry, const PropertyCollection& facts) = 0;
    virtual void OnHidden() {}
    virtual bool RemovesItemsFirst() const { return false; }
    static RefWString ItemSortKeyText(const UIElement* item);
    void SetChildText(UIElementID id, const StringInfo& text);

    Layout m_shape;
    std::uint32_t m_ownedCount = 0, m_listedCount = 0;
    std::int32_t m_itemWidth = 0;
};

class CommandCollectionPanel : public CollectionPanel {
public:
    static constexpr std::uint32_t kClassId = 0x10000236;
    static constexpr PropertyID kOwned = 0x10006395, kNeedsAcquiring = 0x100006CC, kVariant = 0x10006396,
                                kLink = 0x10006397, kScriptA = 0x10000FD2, kScriptB = 0x10002B17,
                                kCommandText = 0x100006CD, kDetailTitle = 0x100063A5;

    // The two preview model views (the normal one and the alternate one), the camera role of a
    // view's model (762), the player's role in the normal view, and the entry's role.
    static constexpr UIElementID kNormalView = 0x10003D8C, kAlternateView = 0x10003DBB;
    static constexpr PropertyID kModelRole = 762, kEntryRole = 0x100063A7;
    static constexpr std::uint32_t kPlayerRole = 0x10000042, kDefaultRole = 0x1000001E;

    CommandCollectionPanel(LayoutDesc* layout, const ElementDesc& desc);
    bool Hidden(const UIElement* item) const override;
    // Entry acquired: marks the entry's item owned.
    void OnEntryAcquired(DID entry);
    // Stops the entity script the details view started, if any.
    void StopPreviewScript();
    InstanceID GetPreviewScriptEntity() const { return m_previewScriptEntity; }

protected:
    void FillItem(UIElement& item, DID entry, const PropertyCollection& facts, bool& owned) override;
    void PopulateEnd() override;
    void ShowDetails() override;
    void ActivateEntry(DID entry, const PropertyCollection& facts) override;
    void OnHidden() override { StopPreviewScript(); }

private:
    HashTable<HashSetNode<std::uint32_t>> m_owned{23};
    // Held by id: the entity may leave before the panel stops its script.
    InstanceID m_previewScriptEntity = kInvalidEntityInstanceID;
};

// The owned set comes with the local player's record notice 0x10000172 (mode, the script's
// record array): each record's word is its kind, its first DataID the entry.
class ScriptedCollectionPanel : public CollectionPanel, public ECM_Session, public ECM_Physics, public ECM_Game13 {
public:
    static constexpr std::uint32_t kClassId = 0x1000023B;
    static constexpr PropertyID kOwned = 0x10006491, kLink = 0x10006490, kName = 0x10006097, kIconData = 0x1000140F;
    static constexpr std::uint32_t kOwnedRecordKind = 145;

    ScriptedCollectionPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ScriptedCollectionPanel() override;
    bool Hidden(const UIElement* item) const override;
    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000172(Entity* source, std::uint32_t mode, NoticeObjectList* records) override;
    // The owned-set update of mode 1: the ids of the records of kind 145.
    void OnOwnedSet(std::uint32_t mode, const std::vector<std::pair<std::uint32_t, DID>>& records);
    bool IsOwned(DID entry) const { return m_ownedIds.Contains(entry); }

protected:
    void FillItem(UIElement& item, DID entry, const PropertyCollection& facts, bool& owned) override;
    void ShowDetails() override;
    void ActivateEntry(DID entry, const PropertyCollection& facts) override;
    bool RemovesItemsFirst() const override { return true; }

private:
    HashTable<HashSetNode<std::uint32_t>> m_ownedIds{23};
    bool m_heardLogin = false;
};

// The first ancestor (from the parent up) of that class; null when none.
ScriptedCollectionPanel* FindScriptedCollectionPanel(const UIElement* element);
CommandCollectionPanel* FindCommandCollectionPanel(const UIElement* element);
