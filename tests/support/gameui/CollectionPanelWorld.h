// Collection panels over fake services: entries and their properties given here, items built in
// code, chat lines and scripts recorded. Shared by the panels' tests and benchmarks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/items/storage/CollectionPanels.h"
#include "support/gameui/GameUITestKit.h"

namespace collection_panel_test {

// The master table must exist before this call, because the result of Get is used directly.
inline void DefineCollectionProperties()
{
    const std::pair<PropertyID, PropertyType> defs[] = {
        {CollectionPanel::kItemEntry, PropertyType::UInt32},      {CollectionPanel::kItemKind, PropertyType::Enum},
        {CollectionPanel::kItemSortKey, PropertyType::StringInfo}, {CollectionPanel::kChecked, PropertyType::Bool},
        {CommandCollectionPanel::kOwned, PropertyType::Bool},      {CommandCollectionPanel::kNeedsAcquiring, PropertyType::Bool},
        {CommandCollectionPanel::kVariant, PropertyType::Bool},    {CommandCollectionPanel::kLink, PropertyType::UInt32},
        {CommandCollectionPanel::kScriptA, PropertyType::Enum},    {CommandCollectionPanel::kScriptB, PropertyType::Enum},
        {CommandCollectionPanel::kCommandText, PropertyType::StringInfo},
        {CommandCollectionPanel::kDetailTitle, PropertyType::StringInfo},
        {ScriptedCollectionPanel::kOwned, PropertyType::Bool},     {ScriptedCollectionPanel::kLink, PropertyType::UInt32},
        {ScriptedCollectionPanel::kName, PropertyType::StringInfo}, {0x10000B83, PropertyType::StringInfo},
        {0x100063A6, PropertyType::Bool},                          {0x1000648F, PropertyType::Bool},
        {514, PropertyType::Int},                                  {755, PropertyType::Float},
        {CommandCollectionPanel::kModelRole, PropertyType::Enum},  {CommandCollectionPanel::kEntryRole, PropertyType::Enum},
        {ModelPreviewPanel::kPreviewId, PropertyType::Enum}};
    // An id that already has a definition is left alone, so several tests can call this on one
    // table and an earlier fixture's type is kept.
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

inline StringInfo Literal(const char16_t* text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text), false);
    return out;
}

// Answers the panel from plain containers the test fills (entries, facts, owned) and appends what
// the panel asks for to others (lines, scripted, announced, runs, stops, marks). Nothing clears
// the recordings, so a test that checks a second action should clear them first or compare sizes.
class FakeCollectionServices final : public CollectionServices {
public:
    explicit FakeCollectionServices(uitest::UIWorld& world) : m_world(world) {}
    // Both arguments are ignored, so every list the panel asks for has the same entries. An empty
    // list still counts as a successful read.
    bool ReadEntryList(std::uint32_t, PropertyID, std::vector<DID>& out) override
    {
        out = entries;
        return true;
    }
    // An entry listed without facts returns false and leaves out untouched, which lets a test
    // cover an entry whose properties cannot be read. An entry with an empty collection returns
    // true instead.
    bool EntryProperties(DID entry, PropertyCollection& out) override
    {
        const auto found = facts.find(entry);
        if (found == facts.end()) return false;
        out.Assign(found->second);
        return true;
    }
    void OwnedEntries(std::vector<DID>& out) override { out = owned; }
    // Builds an item with its icon, label and overlay under the list. With the default width of
    // 100, two items fit across the 250 wide grid, and a test changes itemWidth before the items
    // are made to get another number of columns.
    UIElement* CreateItem(UIElement* list, std::uint32_t) override
    {
        ElementDesc item = uitest::MakeDesc(nextId++, 14, 0, 0, itemWidth, 20);
        item.AddChild(uitest::MakeDesc(CollectionPanel::kIcon, 14, 0, 0, 16, 16));
        item.AddChild(uitest::MakeDesc(CollectionPanel::kLabel, 16, 16, 0, 60, 16));
        item.AddChild(uitest::MakeDesc(CollectionPanel::kNotOwnedOverlay, 14, 0, 0, 16, 16));
        return m_world.Build(item, list);
    }
    void SendChatLine(const RefWString& line) override { lines.push_back(std::u16string(line.CStr(), line.Length())); }
    void RunEntryScript(DID entry) override { scripted.push_back(entry); }
    void AnnounceOpen(bool open) override { announced.push_back(open); }
    void RunOpenHook(UIElement&) override {}
    // Each model view shows an entity of its own, numbered by the view's id.
    bool ShowPlayerAppearance(UIElement* view) override
    {
        // A refusal is not recorded, so appearances holds only the views that did show the player.
        if (view == nullptr || !hasPlayer) return false;
        appearances.push_back(view->GetElementID());
        return true;
    }
    // The entity id is the view's element id added to 0x50000000: view 0x20 gives 0x50000020.
    // Different views get different entities, so an entry in runs, stops or marks can be traced
    // back to its view.
    InstanceID ModelEntity(UIElement* view) override
    {
        return view != nullptr ? InstanceID{0x50000000} + view->GetElementID() : kInvalidEntityInstanceID;
    }
    void RunPreviewScript(InstanceID entity, std::uint32_t script) override { runs.emplace_back(entity, script); }
    void StopPreviewScript(InstanceID entity) override { stops.push_back(entity); }
    void MarkPreviewEntity(InstanceID entity, bool alternate) override { marks.emplace_back(entity, alternate); }

    bool hasPlayer = true;
    std::vector<UIElementID> appearances;
    std::vector<std::pair<InstanceID, std::uint32_t>> runs;
    std::vector<InstanceID> stops;
    std::vector<std::pair<InstanceID, bool>> marks;
    std::vector<DID> entries, owned, scripted;
    std::map<DID, PropertyCollection> facts;
    std::vector<std::u16string> lines;
    std::vector<bool> announced;
    std::int32_t itemWidth = 100;
    // Items count up from here, above the panel's own id 0x7A000.
    UIElementID nextId = 0x7B000;

private:
    uitest::UIWorld& m_world;
};

// A command (or scripted) panel with its grid, search box, reset button and check boxes.
// The views are plain elements, or model preview panels framing a preview of their own.
inline CollectionPanel* BuildCollectionPanel(gameuitest::GameUIElementWorld& ui, std::uint32_t classId,
                                             bool previewPanels = false)
{
    // Any class id other than the command panel's gets the scripted panel's child ids.
    const bool command = classId == CommandCollectionPanel::kClassId;
    ElementDesc desc = uitest::MakeDesc(0x7A000, classId, 0, 0, 400, 300);
    desc.AddChild(uitest::MakeDesc(command ? 0x10003D67 : 0x10004076, 10, 0, 40, 250, 200));
    desc.AddChild(uitest::MakeDesc(command ? 0x10003D82 : 0x1000406D, 16, 0, 0, 100, 14));
    desc.AddChild(uitest::MakeDesc(command ? 0x10003D80 : 0x1000406B, 9, 110, 0, 20, 14));
    desc.AddChild(uitest::MakeDesc(CollectionPanel::kHeaderText, 16, 0, 250, 200, 14));
    desc.AddChild(uitest::MakeDesc(CollectionPanel::kDetailText, 16, 0, 270, 200, 14));
    // The command panel has eight check boxes and the scripted one four. The order here only
    // decides their position from left to right.
    const std::vector<UIElementID> boxes =
        command ? std::vector<UIElementID>{0x10003D6E, 0x10003D71, 0x10003D73, 0x10003D7F, 0x10003D77, 0x10003D79,
                                           0x10003D7B, 0x10003D7D}
                : std::vector<UIElementID>{0x1000405C, 0x1000405E, 0x10004062, 0x10004064};
    std::int32_t x = 140;
    // x grows before it is used, so the first box is at 152 and the eighth at 236. Boxes are 10
    // wide and 12 apart, so they do not overlap each other or the reset button, which ends at 130.
    for (UIElementID box : boxes) desc.AddChild(uitest::MakeDesc(box, 9, x += 12, 0, 10, 10));
    if (command)
        for (UIElementID view : {CommandCollectionPanel::kNormalView, CommandCollectionPanel::kAlternateView}) {
            // Both views have the same rectangle, to the right of the grid's edge at 250, so
            // position alone does not tell them apart.
            ElementDesc viewDesc = uitest::MakeDesc(view, previewPanels ? ModelPreviewPanel::kClassId : 14, 260, 40, 100, 100);
            if (previewPanels) {
                // The preview's id is derived from its view's, so each view frames a preview of
                // its own: view 0x20 would get preview 0x120. The property tells the preview panel
                // which child to use, and it must name the same id as the child added below.
                const UIElementID preview = view + 0x100;
                viewDesc.properties.SetEnum(ModelPreviewPanel::kPreviewId, preview);
                viewDesc.AddChild(uitest::MakeDesc(preview, ModelPreviewElement::kClassId, 0, 0, 100, 100));
            }
            desc.AddChild(viewDesc);
        }
    UIElement* built = ui.World().Build(desc);
    // Gives null both when nothing was built and when the class is not a collection panel, so
    // callers check the result.
    return built != nullptr ? dynamic_cast<CollectionPanel*>(built) : nullptr;
}

} // namespace collection_panel_test
