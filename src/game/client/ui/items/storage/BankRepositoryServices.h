// What the bank repository panel asks of the world around it, behind one narrow interface so the
// panel can be driven without data archives, game scripts or a player: the layouts it makes its
// rows and sections from, the groups and category names of the data, the local player (whose
// properties hold the filter state), the split modifier and the quantity and confirmation
// dialogs, the context menu, and the seven storage scripts. ProgramBankRepositoryServices is the
// program's. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/EntityTarget.h"

class UIMessageHandlerBase;

// The filter state the panel keeps on the local player (category, group, search text, owner).
struct BankFilterState {
    std::uint32_t category = 0;
    std::uint32_t group = 9999;
    RefWString search;
    InstanceID owner = kInvalidEntityInstanceID;
};

struct BankMenuEntry {
    StringInfo label;
    std::uint32_t command = 0;
    std::uintptr_t data = 0;
};
struct BankContextMenu {
    StringInfo title;
    UIElement* context = nullptr;
    std::vector<BankMenuEntry> entries;
};

class BankRepositoryServices {
public:
    virtual ~BankRepositoryServices() = default;
    // A row, icon row or section from the panel's layout key (0x100000BE); null when missing.
    virtual UIElement* CreateFromLayout(UIElement* parent, std::uint32_t layoutId) = 0;
    // The group values of the groups enumeration, in its order (9999 included when it has it).
    virtual void GroupIds(std::vector<std::uint32_t>& out) = 0;
    virtual bool CategoryName(std::uint32_t category, StringInfo& out) = 0;
    virtual bool HasLocalPlayer() = 0;
    virtual InstanceID LocalPlayerId() = 0;
    // The player's second owner id (its property 0x100038A6).
    virtual InstanceID LocalPlayerOtherId() = 0;
    virtual void StoreFilter(const BankFilterState& state) = 0;
    virtual bool IsSplitModifierDown() = 0;
    // Opens the quantity dialog of the gameplay UI for the item; the request number when it opened.
    virtual bool OpenQuantityDialog(InstanceID item, std::uint32_t& request) = 0;
    virtual void CloseQuantityDialog(std::uint32_t request) = 0;
    virtual void AnnounceShown(std::uint32_t kind) = 0;
    // Whether the item's data object keeps it from being destroyed (database bool 0x10001222).
    virtual bool IsKeptFromDestruction(DID data) = 0;
    virtual void ShowContextMenu(const BankContextMenu& menu) = 0;
    // Shows the confirmation dialog under the window's handler; the request number when it opened.
    virtual bool ShowConfirmation(UIMessageHandlerBase* host, const PropertyCollection& properties,
                                  std::uint32_t& request) = 0;
    // The editor length of a group name (database integer 0x10003B37 of the mapped object), 20
    // when the data gives none.
    virtual std::int32_t GroupNameLength() = 0;

    // The storage scripts.
    virtual void RequestContents(InstanceID repository, const EntityTarget& container) = 0;
    virtual void Withdraw(InstanceID item, InstanceID repository, const EntityTarget& container, InstanceID player) = 0;
    virtual void MoveToGroup(InstanceID item, InstanceID repository, const EntityTarget& container,
                             std::uint32_t group) = 0;
    virtual void Deposit(InstanceID item, InstanceID repository, const EntityTarget& container, std::uint32_t group,
                         std::uint32_t quantity) = 0;
    virtual void Transfer(InstanceID item, InstanceID repository, const EntityTarget& source,
                          const EntityTarget& container, std::uint32_t group, std::uint32_t quantity) = 0;
    virtual void Destroy(InstanceID item, InstanceID repository, const EntityTarget& container) = 0;
    virtual void RenameGroup(const EntityTarget& container, std::uint32_t group, const RefWString& name) = 0;
};

class ProgramBankRepositoryServices final : public BankRepositoryServices {
public:
    UIElement* CreateFromLayout(UIElement* parent, std::uint32_t layoutId) override;
    void GroupIds(std::vector<std::uint32_t>& out) override;
    bool CategoryName(std::uint32_t category, StringInfo& out) override;
    bool HasLocalPlayer() override;
    InstanceID LocalPlayerId() override;
    InstanceID LocalPlayerOtherId() override;
    void StoreFilter(const BankFilterState& state) override;
    bool IsSplitModifierDown() override;
    bool OpenQuantityDialog(InstanceID item, std::uint32_t& request) override;
    void CloseQuantityDialog(std::uint32_t request) override;
    void AnnounceShown(std::uint32_t kind) override;
    bool IsKeptFromDestruction(DID data) override;
    void ShowContextMenu(const BankContextMenu& menu) override;
    bool ShowConfirmation(UIMessageHandlerBase* host, const PropertyCollection& properties,
                          std::uint32_t& request) override;
    std::int32_t GroupNameLength() override;
    void RequestContents(InstanceID repository, const EntityTarget& container) override;
    void Withdraw(InstanceID item, InstanceID repository, const EntityTarget& container, InstanceID player) override;
    void MoveToGroup(InstanceID item, InstanceID repository, const EntityTarget& container,
                     std::uint32_t group) override;
    void Deposit(InstanceID item, InstanceID repository, const EntityTarget& container, std::uint32_t group,
                 std::uint32_t quantity) override;
    void Transfer(InstanceID item, InstanceID repository, const EntityTarget& source, const EntityTarget& container,
                  std::uint32_t group, std::uint32_t quantity) override;
    void Destroy(InstanceID item, InstanceID repository, const EntityTarget& container) override;
    void RenameGroup(const EntityTarget& container, std::uint32_t group, const RefWString& name) override;
};

// The program's instance.
BankRepositoryServices& GetProgramBankRepositoryServices();
