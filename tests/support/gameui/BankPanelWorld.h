// A bank repository panel over fake services: the layouts of its rows and sections built in
// code, the groups and category names given here, and every script call recorded as a line.
// Shared by the panel's tests and benchmarks.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/items/storage/BankGroupSection.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"
#include "support/gameui/GameUITestKit.h"

namespace bank_panel_test {

// The notices' global source the panel's subscriptions need.
class BankNoticeSource final : public GlobalNoticeSource {};

constexpr UIElementID kIcon = 0x100000E4;
constexpr std::uint32_t kIconClass = 0x100000A7;
// The item slot's name label, which the rows with text hold.
constexpr UIElementID kSlotNameLabel = 0x100000F5;
// LocalPlayerId answers with this id whatever the player flag says, so a test that needs no player
// must clear that flag rather than expect an invalid id.
constexpr InstanceID kPlayer = 0x5000000000000001ull;
constexpr InstanceID kRepository = 0x6000000000000001ull;
// The two vaults share a type and differ only in their id. The recorded call lines leave targets
// out, so using one vault or the other does not change the text of a line.
inline const EntityTarget kVault(2, 0x6100000000000001ull);
inline const EntityTarget kOtherVault(2, 0x6100000000000002ull);

// Adds the definition only when the id has none yet, so repeated calls are harmless and the first
// type given to an id stays. Without a master table the call does nothing, and a later call has to
// define the properties again.
inline void Define(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Call this once the master table exists and before BuildBankPanel, which sets the kind property
// on the panel's description.
inline void DefineBankProperties()
{
    // Each id is paired with the type its values are stored as. If two constants here had the same
    // number, the earlier row would decide the type, because Define skips an id it already finds.
    const std::pair<PropertyID, PropertyType> defs[] = {
        {BankItemSlot::kKind, PropertyType::Enum},          {BankItemSlot::kContainerId, PropertyType::InstanceID},
        {BankItemSlot::kItemId, PropertyType::InstanceID},  {BankItemSlot::kNameSource, PropertyType::UInt32},
        {BankItemSlot::kQuantity, PropertyType::Int},       {BankItemSlot::kGroup, PropertyType::Enum},
        {BankItemSlot::kData, PropertyType::UInt32},        {BankItemSlot::kDisplayName, PropertyType::StringInfo},
        {BankItemSlot::kOwner, PropertyType::InstanceID},   {BankItemSlot::kMarked, PropertyType::Bool},
        {BankItemSlot::kValueArray, PropertyType::Array},   {BankRepositoryPanel::kCategoryValue, PropertyType::Enum},
        {BankRepositoryPanel::kNoCapacityFlag, PropertyType::Bool},
        {BankRepositoryPanel::kMeterValue, PropertyType::Float},
        {BankRepositoryPanel::kMeterLow, PropertyType::Float},
        {BankRepositoryPanel::kMeterHigh, PropertyType::Float},
        {BankRepositoryPanel::kColumns, PropertyType::Int}, {BankRepositoryPanel::kRowIndent, PropertyType::Int},
        {BankRepositoryPanel::kSectionMargin, PropertyType::Int},
        {BankRepositoryPanel::kOwnershipToggleProperty, PropertyType::Enum},
        {750, PropertyType::Enum},                          {1309, PropertyType::Bool},
        {1303, PropertyType::Enum},                         {1138, PropertyType::StringInfo},
        {284, PropertyType::Bool},
        {289, PropertyType::Bool},                          {1608, PropertyType::Bool},
        {0x10000320, PropertyType::Enum},                   {0x10000507, PropertyType::Int},
        {0x100013BF, PropertyType::InstanceID},             {0x10002E21, PropertyType::InstanceID},
        {BankRepositoryPanel::kKindProperty, PropertyType::Enum}, {textprop::kMaxLength, PropertyType::Int},
        {ItemSlotRecord::kFirstId, PropertyType::InstanceID}};
    for (const auto& [id, type] : defs) Define(id, type);
}

// What the panel asked of the world, in order.
class FakeBankServices final : public BankRepositoryServices {
public:
    // Holds the world by reference and builds every row and section in it, so the world must
    // outlive this object.
    explicit FakeBankServices(uitest::UIWorld& world) : m_world(world) {}

    // Stands in for the layout database: the layout id picks one of three small trees, and an
    // unknown layout gives null. Only the root of each tree gets a fresh id. The children carry
    // the same fixed ids in every copy, so a slot or header has to be looked up through its own
    // row or section.
    UIElement* CreateFromLayout(UIElement* parent, std::uint32_t layoutId) override
    {
        // The number is taken before the layout is known, so a request that ends in null uses one
        // up too. Tests should not count on the ids of rows being consecutive.
        const UIElementID id = nextId++;
        if (layoutId == BankRepositoryPanel::kTextRowLayout || layoutId == BankRepositoryPanel::kIconRowLayout) {
            // Text rows are 100 wide and icon rows 40. Against a section list 300 wide, and with
            // margins left out, that is 300 / 100 = 3 text rows or 300 / 40 = 7 icon rows side by
            // side.
            const std::int32_t width = layoutId == BankRepositoryPanel::kTextRowLayout ? 100 : 40;
            ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, width, 20);
            ElementDesc slot = uitest::MakeDesc(BankRepositoryPanel::kSlotChild, BankItemSlot::kClassId, 0, 0, 32, 20);
            slot.AddChild(uitest::MakeDesc(kIcon, kIconClass, 4, 2, 16, 16));
            // The label starts at 22, just past the icon's right edge at 4 + 16 = 20, and ends at
            // 92. That is inside the 100 wide row but beyond the slot's own width of 32.
            if (layoutId == BankRepositoryPanel::kTextRowLayout)
                slot.AddChild(uitest::MakeDesc(kSlotNameLabel, 16, 22, 2, 70, 16));
            row.AddChild(slot);
            return m_world.Build(row, parent);
        }
        if (layoutId == BankRepositoryPanel::kSectionLayout) {
            // A section is 60 high: the header strip takes 0 to 14 and the list 16 to 56. Its
            // width of 300 equals that of the panel's group list.
            ElementDesc section = uitest::MakeDesc(id, BankGroupSection::kClassId, 0, 0, 300, 60);
            section.AddChild(uitest::MakeDesc(BankGroupSection::kHeader, 16, 0, 0, 200, 14));
            section.AddChild(uitest::MakeDesc(BankGroupSection::kList, 10, 0, 16, 300, 40));
            section.AddChild(uitest::MakeDesc(BankGroupSection::kRename, 9, 210, 0, 20, 14));
            // The edit container covers the same strip as the header and the rename button, and
            // its accept button sits exactly where rename does. A test that clicks by position
            // therefore depends on which of the two is showing.
            ElementDesc edit = uitest::MakeDesc(BankGroupSection::kEditContainer, 14, 0, 0, 300, 14);
            edit.AddChild(uitest::MakeDesc(BankGroupSection::kEditor, 16, 0, 0, 200, 14));
            edit.AddChild(uitest::MakeDesc(BankGroupSection::kAccept, 9, 210, 0, 20, 14));
            edit.AddChild(uitest::MakeDesc(BankGroupSection::kCancel, 9, 240, 0, 20, 14));
            section.AddChild(edit);
            return m_world.Build(section, parent);
        }
        return nullptr;
    }
    void GroupIds(std::vector<std::uint32_t>& out) override { out = groups; }
    // An unlisted category returns false and leaves out untouched. With the defaults, 5 gives
    // Weapons and 7 gives false.
    bool CategoryName(std::uint32_t category, StringInfo& out) override
    {
        const auto found = categories.find(category);
        if (found == categories.end()) return false;
        out.SetLiteral(RefWString(found->second.c_str()), false);
        return true;
    }
    bool HasLocalPlayer() override { return player; }
    InstanceID LocalPlayerId() override { return kPlayer; }
    InstanceID LocalPlayerOtherId() override { return kInvalidEntityInstanceID; }
    void StoreFilter(const BankFilterState& state) override { stored = state; }
    bool IsSplitModifierDown() override { return split; }
    // The request number is written even when the answer is false, so the return value alone tells
    // whether a dialog opened. With split set, a dialog that is opened and then closed leaves the
    // line "close 41".
    bool OpenQuantityDialog(InstanceID, std::uint32_t& request) override
    {
        request = 41;
        return split;
    }
    void CloseQuantityDialog(std::uint32_t request) override { calls.push_back("close " + std::to_string(request)); }
    void AnnounceShown(std::uint32_t) override {}
    bool IsKeptFromDestruction(DID) override { return false; }
    void ShowContextMenu(const BankContextMenu& menu) override { shownMenu = menu; }
    // Accepts every confirmation under the same request number, 77, and keeps only the latest
    // properties. A test answers the confirmation by sending the panel a reply that carries that
    // number.
    bool ShowConfirmation(UIMessageHandlerBase*, const PropertyCollection& properties, std::uint32_t& request) override
    {
        shownConfirmation = properties;
        request = 77;
        return true;
    }
    std::int32_t GroupNameLength() override { return nameLength; }
    void RequestContents(InstanceID, const EntityTarget&) override { calls.push_back("contents"); }
    // The line holds the item id in decimal and none of the other arguments: item 0x10 is recorded
    // as "withdraw 16".
    void Withdraw(InstanceID item, InstanceID, const EntityTarget&, InstanceID) override
    {
        calls.push_back("withdraw " + std::to_string(item));
    }
    void MoveToGroup(InstanceID item, InstanceID, const EntityTarget&, std::uint32_t group) override
    {
        calls.push_back("move " + std::to_string(item) + " " + std::to_string(group));
    }
    // The numbers follow the order item, group, quantity, so five of item 16 put into group 2 read
    // "deposit 16 2 5".
    void Deposit(InstanceID item, InstanceID, const EntityTarget&, std::uint32_t group, std::uint32_t quantity) override
    {
        calls.push_back("deposit " + std::to_string(item) + " " + std::to_string(group) + " " + std::to_string(quantity));
    }
    // Uses the same order of numbers as a deposit. Neither the source nor the destination is in
    // the line, so a test cannot check the direction of a transfer from it.
    void Transfer(InstanceID item, InstanceID, const EntityTarget&, const EntityTarget&, std::uint32_t group,
                  std::uint32_t quantity) override
    {
        calls.push_back("transfer " + std::to_string(item) + " " + std::to_string(group) + " " +
                        std::to_string(quantity));
    }
    void Destroy(InstanceID item, InstanceID, const EntityTarget&) override
    {
        calls.push_back("destroy " + std::to_string(item));
    }
    void RenameGroup(const EntityTarget&, std::uint32_t group, const RefWString& name) override
    {
        std::string text;
        // Each UTF-16 unit is cut down to one char, so the recorded name is readable only for
        // plain ASCII. A unit such as 0x0416 would be kept as 0x16.
        for (std::uint32_t i = 0; i < name.Length(); ++i) text += static_cast<char>(name.CStr()[i]);
        calls.push_back("rename " + std::to_string(group) + " " + text);
    }

    // GroupIds hands out this list as it stands, order included. Change it before the panel asks
    // again, since the fake does not tell the panel of a change.
    std::vector<std::uint32_t> groups{1, 2, 9999};
    std::map<std::uint32_t, std::u16string> categories{{5, u"Weapons"}, {6, u"Armour"}};
    // The split flag drives two answers at once: whether the modifier counts as held and whether
    // the quantity dialog opens. A test cannot have one without the other.
    bool player = true, split = false;
    std::int32_t nameLength = BankGroupSection::kDefaultNameLength;
    BankFilterState stored;
    BankContextMenu shownMenu;
    PropertyCollection shownConfirmation;
    std::vector<std::string> calls;
    // Starts above 0x7C000, the id BuildBankPanel gives the panel, so created rows and sections do
    // not share it.
    UIElementID nextId = 0x7D000;

private:
    uitest::UIWorld& m_world;
};

// Returns the items in list order as a snapshot that does not follow later changes. A null list
// gives an empty result, so a caller can pass a failed lookup straight in.
inline std::vector<UIElement*> ItemsOf(const UIElement_ListBox* list)
{
    std::vector<UIElement*> out;
    for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) out.push_back(list->GetItem(i));
    return out;
}

// The defaults describe a single item in category 5, which the fake names Weapons, with an empty
// sort key. Fields not set here keep the defaults of BankItemFacts.
inline BankItemFacts Item(InstanceID id, const char16_t* name, std::uint32_t group, std::uint32_t category = 5,
                   std::vector<std::uint32_t> key = {})
{
    BankItemFacts facts;
    facts.item = id;
    facts.name.SetLiteral(RefWString(name), false);
    facts.group = group;
    facts.category = category;
    facts.quantity = 1;
    facts.sortKey = std::move(key);
    return facts;
}

// Builds an account panel (or of another kind) with its children; the panel asks services.
inline BankRepositoryPanel* BuildBankPanel(gameuitest::GameUIElementWorld& ui, FakeBankServices& services,
                                           std::uint32_t kind = 2)
{
    // The children are plain elements placed without a layout file. The group list is 200 high, so
    // three whole sections of 60 fit in it before anything has to scroll, with margins left out.
    ElementDesc desc = uitest::MakeDesc(0x7C000, BankRepositoryPanel::kClassId, 0, 0, 400, 300);
    PropertyValue kindValue(BankRepositoryPanel::kKindProperty);
    kindValue.SetEnum(kind);
    // The kind goes into the description before the build, so the panel already carries it while
    // it is being constructed.
    desc.properties.Set(kindValue);
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kGroupList, 10, 0, 40, 300, 200));
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kCategoryMenu, 4, 0, 0, 80, 14));
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kSortMenu, 4, 90, 0, 80, 14));
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kSearchBox, 16, 180, 0, 80, 14));
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kEmptyNotice, 14, 0, 250, 80, 14));
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kBusy, 14, 0, 270, 80, 14));
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kUsedText, 16, 100, 270, 80, 14));
    ElementDesc meter = uitest::MakeDesc(BankRepositoryPanel::kFillMeter, 17, 200, 270, 80, 14);
    uitest::AddStates(meter, {BankRepositoryPanel::kMeterStateLow, BankRepositoryPanel::kMeterStateMid,
                              BankRepositoryPanel::kMeterStateHigh});
    desc.AddChild(meter);
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kNoCapacityA, 14, 300, 270, 10, 10));
    desc.AddChild(uitest::MakeDesc(BankRepositoryPanel::kNoCapacityB, 14, 320, 270, 10, 10));
    UIElement* built = ui.World().Build(desc);
    // The cast gives null when the class id did not produce a bank panel, for example because its
    // factory is not registered with the world. Callers must check the result before using it.
    auto* panel = built != nullptr ? dynamic_cast<BankRepositoryPanel*>(built) : nullptr;
    if (panel != nullptr) {
        // The panel is given the address of the services, so they have to live as long as the
        // panel does.
        panel->SetServices(&services);
        // The children bind again now that the panel asks the fake.
        panel->UpdateChildren();
    }
    return panel;
}

} // namespace bank_panel_test
