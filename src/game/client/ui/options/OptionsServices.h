// What the options window needs of its neighbours: the flow panel the client shows, the local
// player's properties and their description texts, the key map save, the graphics core, voice
// chat, dialogs, world properties and the game UI's text match. The defaults reach the landed
// services (the screen manager, the local player entity, the dialog queue, the graphics core);
// the key map save, voice chat and world properties answer "nothing there" until the program
// installs its own form. Tests install doubles. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyValue;
class UIMessageHandlerBase;
using PropertyID = std::uint32_t;

// A player property's value as the option widgets read and write it.
struct OptionPropertyValue {
    PropertyType type = PropertyType::None;
    bool boolValue = false;
    std::int32_t intValue = 0; // Int, Enum, PropertyName and Bitfield32 values
    float floatValue = 0.0f;
    StringInfo textValue; // StringInfo values
};

// A dialog the options window asks for; the kind is the dialog service's (property 1303).
struct OptionDialog {
    std::uint32_t kind = 0;
    StringInfo text;      // question (1138), message (751) or notice text (1375), by kind
    StringInfo label;     // the notice's button (831), when set
    float timeout = 0.0f; // the question's time-out (968), 0 for none
    bool modal = false;   // property 284
};

// One slider of the interface page's scale group, from the game data.
struct OptionScaleRecord {
    std::uint32_t target = 0;   // the UI scale target
    PropertyID property = 0;    // the player property the slider binds
    float minimum = 0.0f;
    float maximum = 0.0f;
    std::int32_t steps = 0;
};

// One voice device as the device lists show it.
struct OptionVoiceDevice {
    RefWString name;
    bool isDefault = false;
    bool isSelected = false;
};

// One choice of the game data's choice list (data object 0x1000002A, list 0x10003124).
struct OptionChoiceRecord {
    std::uint32_t value = 0;
    StringInfo name;        // property 0x10003123
    bool hasAltName = false;
    StringInfo altName;     // property 0x10003330, for players whose id has flag 0
};

class OptionsServices {
public:
    virtual ~OptionsServices() = default;

    // The flow panel the client shows (0 when there is none).
    virtual std::uint32_t GetFlowPanel();
    virtual bool HasLocalPlayer();
    // The player's value (with the class fallback); false without a player or a value.
    virtual bool ReadPlayerProperty(PropertyID id, OptionPropertyValue& out);
    // The value the player entity's first property source supplies.
    virtual bool ReadPlayerDefault(PropertyID id, OptionPropertyValue& out);
    // Asks the server to change the player's property; the value is stored only when its type
    // fits the property's (an enumeration fits Enum and PropertyName). False without a player.
    virtual bool RequestPlayerChange(PropertyID id, const OptionPropertyValue& value);
    // Sets the player's bool property on the client (no request to the server).
    virtual bool SetPlayerBool(PropertyID id, bool value);
    // The label and tooltip of the property's description record, under the two text
    // properties given; false unless both exist.
    virtual bool GetPropertyTexts(PropertyID id, PropertyID labelProperty, PropertyID tooltipProperty, StringInfo& label,
                                  StringInfo& tooltip);
    // The input manager's key map written to the player's key map file.
    virtual bool SaveKeyMap();
    virtual int GetGraphicsCoreType();
    // The render device's check of the high-detail texture data (data object 0x01080000).
    virtual bool IsTextureDataMissing();
    // The application reports voice chat as enabled.
    virtual bool IsVoiceChatEnabled();
    // The voice layer's devices (kind 0 playback, 1 capture); false without a voice layer.
    virtual bool GetVoiceDevices(std::uint32_t kind, std::vector<OptionVoiceDevice>& out);
    // The voice layer's setting that puts a "None" entry before the devices (set by default).
    virtual bool IsNoVoiceDeviceOffered();
    // The game script behind the microphone test switch (0x01260001, argument 53).
    virtual void RunMicrophoneTestScript();
    // A world property that reads as a bool; false when it cannot be read.
    virtual bool ReadWorldBool(std::uint32_t property, bool& out);
    // A dialog request number (0 when none was opened) and its closing.
    virtual std::uint32_t ShowDialog(UIMessageHandlerBase* owner, const OptionDialog& dialog);
    virtual void CloseDialog(std::uint32_t request);
    // The client's preview permission, and whether a record (or the one the local player's
    // DataID property 146 names) allows the preview state (its bool property 0x10001B38).
    virtual bool IsPreviewPermitted();
    virtual bool RecordAllowsPreview(std::uint32_t record);
    virtual bool PlayerRecordAllowsPreview();
    // The game data's availability check of a choice (the shared game-UI helpers').
    virtual bool IsChoiceAvailable(std::uint32_t id);
    // The game scripts' permission for the choice 0x100001B1 (package 0x09E7, function 0x000C).
    virtual bool IsRestrictedChoiceAllowed();
    // The scale group's records (data object 0x10000049, list 0x10005E3A); records lacking a
    // field are left out. False without the object or its list.
    virtual bool GetScaleRecords(std::vector<OptionScaleRecord>& out);
    // The game data's choices; false without a local player, the object or its list.
    virtual bool GetChoiceRecords(std::vector<OptionChoiceRecord>& out);
    // The local player's InstanceID has flag 0.
    virtual bool LocalPlayerHasFlag0();
    // The game UI's text filter match of a row label against the search text.
    virtual bool MatchesSearch(const StringInfo& label, const RefWString& search);

    static OptionsServices& Get();
    // Null restores the defaults.
    static void Set(OptionsServices* services);
};

// Calls `visit` with every element of the array property `list` of the game data object with
// the DID map key (data type 15, mapped type 50); false without the object or the array.
bool ForEachGameDataListElement(std::uint32_t key, PropertyID list, const std::function<void(const PropertyValue&)>& visit);

// Case-insensitive containment of the search text in the text (an empty search matches).
bool OptionTextContains(const RefWString& text, const RefWString& search);
// The search field's character rule: the name filter's class-128 characters; "[" and "]" never pass.
bool IsOptionSearchCharacterAllowed(char16_t c);
