// The options window's neighbours as the tests need them: a flow panel and a local player that
// the test sets, player properties in a table, and a record of the dialogs, requests and key
// map saves. Console variables and their UI preferences are made by `OptionsTestSettings`.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "engine/client/ui/uipreference/UIPreference.h"
#include "game/client/ui/options/OptionsServices.h"

namespace optionstest {

// Answers come from the public fields, which a test may change at any time, since each call reads
// them afresh. Nothing is sent anywhere: changes land in the maps and calls are counted or listed.
class FakeOptionsServices : public OptionsServices {
public:
    // Construction makes this object the current services and destruction sets them to null rather
    // than to an earlier object, so only one should be alive at a time.
    FakeOptionsServices() { OptionsServices::Set(this); }
    ~FakeOptionsServices() override { OptionsServices::Set(nullptr); }

    std::uint32_t GetFlowPanel() override { return flowPanel; }
    bool HasLocalPlayer() override { return hasPlayer; }
    // Fails without a player or when the id has no entry, and then leaves out untouched. The
    // defaults below follow the same rule with their own map, so a property can have a value and
    // no default, or the reverse.
    bool ReadPlayerProperty(PropertyID id, OptionPropertyValue& out) override
    {
        const auto it = player.find(id);
        if (!hasPlayer || it == player.end()) return false;
        out = it->second;
        return true;
    }
    bool ReadPlayerDefault(PropertyID id, OptionPropertyValue& out) override
    {
        const auto it = defaults.find(id);
        if (!hasPlayer || it == defaults.end()) return false;
        out = it->second;
        return true;
    }
    // The change is listed and also applied at once, so a read straight after it returns the new
    // value without waiting for an answer.
    bool RequestPlayerChange(PropertyID id, const OptionPropertyValue& value) override
    {
        if (!hasPlayer) return false;
        requests.push_back(id);
        player[id] = value;
        return true;
    }
    // Stores the value like a request but does not list it in requests, so a test can tell the two
    // ways of changing a property apart.
    bool SetPlayerBool(PropertyID id, bool value) override
    {
        if (!hasPlayer) return false;
        player[id] = Bool(value);
        return true;
    }
    // The label token mixes both ids so that it differs from the tooltip's: id 0x10 with label
    // property 0x3 gives label 0x13 and tooltip 0x10. The third id is ignored.
    bool GetPropertyTexts(PropertyID id, PropertyID labelProperty, PropertyID, StringInfo& label,
                          StringInfo& tooltip) override
    {
        if (!hasPlayer || !describes) return false;
        label.SetTokenAndTable(id ^ labelProperty, 0x1000004B);
        tooltip.SetTokenAndTable(id, 0x1000004B);
        return true;
    }
    bool SaveKeyMap() override
    {
        ++keyMapSaves;
        return true;
    }
    int GetGraphicsCoreType() override { return coreType; }
    // A property has three states: true, false, and absent, which returns false and leaves out as
    // it was.
    bool ReadWorldBool(std::uint32_t property, bool& out) override
    {
        const auto it = world.find(property);
        if (it == world.end()) return false;
        out = it->second;
        return true;
    }
    // Ids start at 1, which keeps 0 free to mean that no dialog is open. The handler is ignored,
    // so the test has to send the closing notice itself.
    std::uint32_t ShowDialog(UIMessageHandlerBase*, const OptionDialog& dialog) override
    {
        dialogs.push_back(dialog);
        return ++lastDialog;
    }
    void CloseDialog(std::uint32_t request) override { closed.push_back(request); }
    bool IsPreviewPermitted() override { return previewPermitted; }
    bool RecordAllowsPreview(std::uint32_t record) override { return record == previewRecord; }
    bool PlayerRecordAllowsPreview() override { return previewPermitted; }
    bool IsVoiceChatEnabled() override { return voiceEnabled; }
    // Kind 0 lists playback devices and every other kind capture devices. The list is filled even
    // when voiceLayer is false and the call reports failure.
    bool GetVoiceDevices(std::uint32_t kind, std::vector<OptionVoiceDevice>& out) override
    {
        out = kind == 0 ? playback : capture;
        return voiceLayer;
    }
    bool IsNoVoiceDeviceOffered() override { return offerNone; }
    // Success needs both a player and at least one record; the scale records below need only a
    // record.
    bool GetChoiceRecords(std::vector<OptionChoiceRecord>& out) override
    {
        out = choices;
        return hasPlayer && !choices.empty();
    }
    bool LocalPlayerHasFlag0() override { return flag0; }
    bool IsChoiceAvailable(std::uint32_t id) override { return available.count(id) != 0; }
    bool IsRestrictedChoiceAllowed() override { return restrictedAllowed; }
    bool GetScaleRecords(std::vector<OptionScaleRecord>& out) override
    {
        out = scales;
        return !scales.empty();
    }

    static OptionPropertyValue Bool(bool b)
    {
        OptionPropertyValue v;
        v.type = PropertyType::Bool;
        v.boolValue = b;
        return v;
    }
    static OptionPropertyValue Enum(std::int32_t i)
    {
        OptionPropertyValue v;
        v.type = PropertyType::Enum;
        v.intValue = i;
        return v;
    }
    // Other types that keep their value in intValue can pass their own type here.
    static OptionPropertyValue Int(std::int32_t i, PropertyType type = PropertyType::Int)
    {
        OptionPropertyValue v;
        v.type = type;
        v.intValue = i;
        return v;
    }
    static OptionPropertyValue Float(float f)
    {
        OptionPropertyValue v;
        v.type = PropertyType::Float;
        v.floatValue = f;
        return v;
    }

    // With this flow panel and a player the options window builds its full set of pages, so tests
    // that need fewer must change one of the two before making the handler.
    std::uint32_t flowPanel = 0x1000000D;
    bool hasPlayer = true;
    bool describes = true;
    int coreType = 1;
    bool previewPermitted = false;
    std::uint32_t previewRecord = 0;
    std::map<PropertyID, OptionPropertyValue> player, defaults;
    std::map<std::uint32_t, bool> world;
    std::set<std::uint32_t> available;
    bool restrictedAllowed = false;
    std::vector<OptionScaleRecord> scales;
    bool voiceEnabled = false, voiceLayer = true, offerNone = true;
    std::vector<OptionVoiceDevice> playback, capture;
    std::vector<OptionChoiceRecord> choices;
    bool flag0 = false;
    std::vector<PropertyID> requests;
    std::vector<OptionDialog> dialogs;
    std::vector<std::uint32_t> closed;
    std::uint32_t lastDialog = 0;
    std::uint32_t keyMapSaves = 0;
};

// Console variables with their UI preferences, removed again when the object goes. Storage is
// stable (one node per variable).
class OptionsTestSettings {
public:
    OptionsTestSettings() { Console::ResetForTesting(); }
    // The body runs before the maps are destroyed, so preferences and variables are removed while
    // the storage they point to still exists.
    ~OptionsTestSettings()
    {
        for (const std::string& name : m_names)
            UnregisterUIPreference(name.c_str());
        Console::ResetForTesting();
    }
    // The console holds addresses inside this object's maps, and a copy would have its own maps
    // that nothing refers to.
    OptionsTestSettings(const OptionsTestSettings&) = delete;
    OptionsTestSettings& operator=(const OptionsTestSettings&) = delete;

    // The reference stays valid as further variables are added, because a std::map never moves its
    // nodes. A test can write through it or read what the options stored.
    bool& AddBool(const char* name, bool value)
    {
        bool& slot = m_bools[name] = value;
        Console::RegisterPreference(&slot, name, "");
        Register(name, UIPreferenceItem::kBool);
        return slot;
    }
    std::uint32_t& AddEnum(const char* name, std::uint32_t value, std::vector<RefString> names = {},
                           std::vector<std::uint32_t> tokens = {})
    {
        std::uint32_t& slot = m_words[name] = value;
        // The names are moved into a member before registering because the console is given a
        // pointer to the array, which must outlive this call. Without names it gets a count of 0
        // and a null pointer.
        m_valueNames[name] = std::move(names);
        const std::vector<RefString>& kept = m_valueNames[name];
        Console::RegisterPreference(&slot, name, "", nullptr, static_cast<std::uint32_t>(kept.size()),
                                    kept.empty() ? nullptr : kept.data());
        Register(name, UIPreferenceItem::kEnum);
        if (!tokens.empty()) AddUIPreferenceChoices(name, tokens);
        return slot;
    }
    // The range belongs to the UI preference only; the starting value is stored as given and not
    // clamped to it.
    float& AddFloat(const char* name, float value, float minimum = 0.0f, float maximum = 1.0f)
    {
        float& slot = m_floats[name] = value;
        Console::RegisterPreference(&slot, name, "");
        Register(name, UIPreferenceItem::kFloat);
        SetUIPreferenceFloatRange(name, minimum, maximum);
        return slot;
    }

private:
    void Register(const char* name, std::uint32_t type)
    {
        RegisterUIPreference(name, type, 9, 0x100, 0x200);
        // The name is copied, so the destructor can unregister it even if the caller's string is
        // gone.
        m_names.emplace_back(name);
    }

    std::map<std::string, bool> m_bools;
    std::map<std::string, std::uint32_t> m_words;
    std::map<std::string, float> m_floats;
    std::map<std::string, std::vector<RefString>> m_valueNames;
    std::vector<std::string> m_names;
};

} // namespace optionstest
