// ShortcutNative: the native of Morvane.UI.Qorin's Shortcut, a small value object naming what
// the player can drag or activate: its type (a ShortcutType value, "Item" 2, "Alias" 4, "Emote"
// 5, "Skill" 6, "Pet" 7, "Hobby" 9, or another code a drag source gives) and its data, the
// game's text form of the target. Scripts make one by calling the class: with exactly two
// arguments (type, data) the first is the type (a non-number gives 0) and the second's text the
// data; with any other count it is empty. The type is stored as given. An item shortcut's data
// names the item as "0x<InstanceID, 16 hex digits>,0x<DataID, 8 hex digits>"; GetItem makes an
// Item for it on each request. The property collection carries what a drag source adds (a
// decoration's or a bank item's identities, read by the drops). Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefWString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class ItemNative;

// Shortcut objects are made only while the plug-in API allows them.
inline constexpr std::uint32_t kShortcutFeature = 144;

class ShortcutNative final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kShortcut;
    static constexpr std::uint32_t kItemType = 2;

    // Made by natives (a quick slot's or a drag's shortcut): the script object comes when pushed.
    ShortcutNative() = default;
    explicit ShortcutNative(const LuaRef& scriptObject) : LuaObject(scriptObject) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kShortcut; }

    // Script methods.
    std::uint32_t GetType() const noexcept { return m_type; }
    // A script that changes the type or the data means a new shortcut: the record a drag or a
    // quick slot gave it no longer stands for it.
    void SetType(std::uint32_t type) noexcept
    {
        m_type = type;
        m_record = Shortcut();
    }
    RefWString GetData() const { return m_data; }
    void SetData(RefWString data)
    {
        m_data = std::move(data);
        m_record = Shortcut();
    }
    // A new Item for an item shortcut, pushed to this shortcut's state; null without a state,
    // with items not allowed (feature 130) or when its record (CopyRecord) is of another type.
    // The record's id and DataID name the item, read leniently (text without digits gives 0);
    // an invalid DataID is taken from the live item entity when there is one.
    ItemNative* GetItem();

    const PropertyCollection& GetProperties() const noexcept { return m_properties; }
    void SetProperties(const PropertyCollection& properties) { m_properties = properties; }

    // The game-layer record the shortcut stands for: the one a drag source or a quick slot gave
    // it, else (empty) none. CopyRecord answers that record, or, while it is empty, the record
    // the script-visible type and data name (RecordOfData).
    void CopyRecord(Shortcut& out) const;
    void SetRecord(const Shortcut& record) { m_record = record; }
    const Shortcut& GetRecord() const noexcept { return m_record; }
    // The record a type and data text name: an item's "<id>,<DataID>"; a data id (types 5, 6, 9)
    // or the last word (7) as a hexadecimal number; the alias text (4). Other types carry only
    // the type. Numbers read as base-16 text-to-number conversion reads them (no digits: 0).
    static Shortcut RecordOfData(std::uint32_t type, const RefWString& data);
    Shortcut ToShortcut() const { return RecordOfData(m_type, m_data); }
    // The data text of a record: an item's "0x<16 digits>,0x<8 digits>", a data id or the last
    // word as "0x<8 digits>", or the record's text.
    static RefWString DataOfRecord(const Shortcut& record);
    // Takes type and data from a record, the inverse of ToShortcut for the types 2, 4, 5, 6, 7
    // and 9; 8 and 10 keep their number and the data; a friend (3) and unknown types become 0
    // with the data unchanged.
    void FromShortcut(const Shortcut& record);

private:
    ~ShortcutNative() override = default;

    std::uint32_t m_type = 0;
    RefWString m_data;
    PropertyCollection m_properties;
    Shortcut m_record;
};

// The construction traits of the class (PluginClassStep's constructible classes).
struct ShortcutClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kShortcut;
    using Native = ShortcutNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
