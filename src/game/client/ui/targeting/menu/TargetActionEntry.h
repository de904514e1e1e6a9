// One definition of the target action menu: whether it applies to the target, the row it adds,
// the row's text and what choosing the row does. The set of entries is layout data; the factory
// turns one nested definition into the kind its type number selects (an unlisted type is a
// plain entry carrying its number).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/targeting/menu/TargetMenuServices.h"

class TargetActionMenu;

class TargetActionEntry {
public:
    static constexpr PropertyID kDefinition = 0x10003B73, kType = 0x10003B72, kLabel = 0x10003B74,
                                kTextProperty = 0x10003B78, kPresenceProperty = 0x10003B77,
                                kFlagProperty = 0x10003B7C, kScriptProperty = 0x10003B7A,
                                kRunAfterScript = 0x10003B76, kRowProperty = 0x10003B79, kRowElement = 0x10003B7B;
    // The row's entry type, the argument collection's target, the target's after-run script.
    static constexpr PropertyID kRowType = 0x100011F5, kArgumentTarget = 0x10000541, kAfterScript = 0x10001032;
    static constexpr std::uint32_t kDefaultRowElement = 0x100004C7;

    explicit TargetActionEntry(std::int32_t type) : m_type(type) {}
    virtual ~TargetActionEntry() = default;
    TargetActionEntry(const TargetActionEntry&) = delete;
    TargetActionEntry& operator=(const TargetActionEntry&) = delete;

    virtual bool IsApplicable(InstanceID target);
    // False when the entry does not apply or made no row.
    virtual bool AddRows(InstanceID target, TargetActionMenu* menu);
    virtual void Execute(TargetActionMenu& menu);
    virtual void FillRow(InstanceID target, TargetActionRow& row);
    virtual bool GetText(InstanceID target, std::u16string& out);
    virtual void AfterExecute(const TargetActionRow& row, TargetActionMenu& menu);

    // Reads the definition when it is one of this entry's type; other values are ignored.
    void Load(const PropertyValue& definition);
    TargetActionRow CreateRow(TargetActionMenu& menu);
    void SetRowText(InstanceID target, TargetActionRow& row);
    void Run(const TargetActionRow& row, TargetActionMenu& menu);
    // Creates the row and adds it to the menu's rows (counted, and remembered as the last one).
    bool AddRowTo(TargetActionMenu& menu);

    std::int32_t GetType() const { return m_type; }
    PropertyID GetTextPropertyId() const { return m_textPropertyId; }
    PropertyID GetPresencePropertyId() const { return m_presencePropertyId; }
    PropertyID GetFlagPropertyId() const { return m_flagPropertyId; }
    PropertyID GetScriptPropertyId() const { return m_scriptPropertyId; }
    PropertyID GetRowPropertyId() const { return m_rowPropertyId; }
    std::uint32_t GetRowElementId() const { return m_rowElementId; }
    bool GetRunAfterScript() const { return m_runAfterScript; }

protected:
    virtual void LoadExtra(const PropertyValue&) {}
    // The row's descendants and state after its content is filled.
    virtual void DecorateRow(TargetActionRow&) {}
    void SetRowElementId(std::uint32_t element) { m_rowElementId = element; }
    const StringInfo& GetLabel() const { return m_label; }
    // The base test: presence, else a true flag, else never.
    bool BaseApplicable(InstanceID target);
    // Whether the flag property is set and true on the target (the presence property not asked).
    bool FlagTrue(InstanceID target);
    static TargetMenuServices& Services() { return GetTargetMenuServices(); }

private:
    std::int32_t m_type;
    StringInfo m_label;
    PropertyID m_textPropertyId = 0;
    PropertyID m_presencePropertyId = 0;
    PropertyID m_flagPropertyId = 0;
    PropertyID m_scriptPropertyId = 0;
    bool m_runAfterScript = true;
    PropertyID m_rowPropertyId = 0;
    std::uint32_t m_rowElementId = kDefaultRowElement;
};

// Null when the value is not a definition or has no type.
std::unique_ptr<TargetActionEntry> CreateTargetActionEntry(const PropertyValue& definition);
// The kinds that add one row per item of a list a script returns (types 1, 5, 7, 9, 22, 23, 24,
// 29); null for any other type.
std::unique_ptr<TargetActionEntry> CreateTargetActionListEntry(std::int32_t type);
