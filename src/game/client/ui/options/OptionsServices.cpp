/*
 * Answers an options window's questions about the player's properties, graphics, voice devices,
 * game data lists and dialogs. Callers reach it through OptionsServices::Get, and Set exchanges
 * the object behind it. Property values cross this border as OptionPropertyValue: ToOptionValue
 * fills one on reading, and RequestPlayerChange turns one back into a PropertyValue. The readers
 * of game data share ForEachGameDataListElement, which holds the data object just for the length
 * of the walk. Methods that need the local player look it up on each call and answer false without
 * one.
 */
#include "game/client/ui/options/OptionsServices.h"


#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/voice/MorvaneVoice.h"
#include "platform/crt/Utf16.h"

namespace {

OptionsServices g_defaultOptionsServices;
OptionsServices* g_optionsServices = &g_defaultOptionsServices;

// The property description table: records under 1121, each naming its property in 936.
constexpr std::uint32_t kDescriptionKey = 0x10000008, kDescriptionSelector = 15, kDescriptionType = 50;
constexpr PropertyID kDescriptionList = 1121, kDescribedProperty = 936;

// Copies the value into the field that belongs to its type. The result is false only when a typed
// getter fails; a type with no field here still gives true, with nothing but the type filled in.
bool ToOptionValue(const PropertyValue& value, OptionPropertyValue& out)
{
    // Clears what an earlier read left, so the fields of other types hold their defaults.
    out = OptionPropertyValue{};
    out.type = value.GetType();
    switch (out.type) {
    case PropertyType::Bool: return value.GetBool(out.boolValue);
    case PropertyType::Float: return value.GetFloat(out.floatValue);
    case PropertyType::StringInfo: return value.GetStringInfo(out.textValue);
    case PropertyType::Int: return value.GetInt(out.intValue);
    case PropertyType::Enum:
    case PropertyType::PropertyName:
    case PropertyType::UInt32:
    case PropertyType::Bitfield32: {
        // These four types travel as raw bits in the signed field. A bitfield of 0x80000000
        // becomes -2147483648 here, and the cast in RequestPlayerChange restores the same bits.
        std::uint32_t word = value.GetWord32();
        out.intValue = static_cast<std::int32_t>(word);
        return true;
    }
    default: return true; // another type: the caller takes its default
    }
}

// Types must be equal, except that Enum and PropertyName stand for each other. An Int given for an
// Enum property does not fit.
bool Fits(PropertyType property, PropertyType given)
{
    if (property == given) return true;
    const auto isEnum = [](PropertyType t) { return t == PropertyType::Enum || t == PropertyType::PropertyName; };
    return isEnum(property) && isEnum(given);
}

} // namespace

// True means that the list was found, even if it is empty or the visitor took nothing from it.
// Each element lives only for its own visit, so a visitor must copy what it wants to keep and not
// hold a pointer from GetSubCollection.
bool ForEachGameDataListElement(std::uint32_t key, PropertyID list, const std::function<void(const PropertyValue&)>& visit)
{
    DBObject* object = GetMappedDBObject(key, kDescriptionSelector, kDescriptionType);
    if (object == nullptr) return false;
    bool found = false;
    // An object of another class leaves found false but still reaches the Release below.
    if (auto* data = dynamic_cast<PropertyCollection*>(object); data != nullptr) {
        PropertyValue array;
        std::uint32_t count = 0;
        found = data->Get(list, array) && array.GetType() == PropertyType::Array && array.GetArraySize(count);
        for (std::uint32_t i = 0; found && i < count; ++i) {
            PropertyValue element;
            // An element that cannot be read is passed over and the walk goes on.
            if (array.GetArrayElement(i, element)) visit(element);
        }
    }
    object->Release();
    return found;
}

OptionsServices& OptionsServices::Get()
{
    return *g_optionsServices;
}

void OptionsServices::Set(OptionsServices* services)
{
    // Null restores the default, so Get can dereference the pointer without a test. The installed
    // object is not owned.
    g_optionsServices = services != nullptr ? services : &g_defaultOptionsServices;
}

std::uint32_t OptionsServices::GetFlowPanel()
{
    UIScreenManager* manager = GetUIScreenManager();
    return manager != nullptr ? manager->GetCurrentKey() : 0;
}

bool OptionsServices::HasLocalPlayer()
{
    return GetLocalPlayerEntity() != nullptr;
}

// Reads the player's value with the class fallback. False means no player, no such property or a
// getter that failed; true may still come with only the type set, as ToOptionValue explains.
bool OptionsServices::ReadPlayerProperty(PropertyID id, OptionPropertyValue& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    if (player == nullptr || !EntityProperties::InqWithClassFallback(player, id, value)) return false;
    return ToOptionValue(value, out);
}

// Takes the same steps as ReadPlayerProperty but asks the first source, so the two can answer
// differently for one id.
bool OptionsServices::ReadPlayerDefault(PropertyID id, OptionPropertyValue& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    if (player == nullptr || !EntityProperties::InqFromFirstSource(player, id, value)) return false;
    return ToOptionValue(value, out);
}

bool OptionsServices::RequestPlayerChange(PropertyID id, const OptionPropertyValue& given)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    // The id alone gives the new value its type, and the given type is checked against that.
    PropertyValue value(id);
    if (Fits(value.GetType(), given.type)) {
        switch (given.type) {
        case PropertyType::Bool: value.SetBool(given.boolValue); break;
        case PropertyType::Float: value.SetFloat(given.floatValue); break;
        case PropertyType::StringInfo: value.SetStringInfo(given.textValue); break;
        case PropertyType::Int: value.SetInt(given.intValue); break;
        case PropertyType::Bitfield32: value.SetBitfield32(static_cast<std::uint32_t>(given.intValue)); break;
        case PropertyType::Enum:
        case PropertyType::PropertyName: value.SetEnum(static_cast<std::uint32_t>(given.intValue)); break;
        default: break;
        }
    }
    return RequestEntityPropertyChange(player, value);
}

// Writes straight to the local entity, where RequestPlayerChange sends a request. The property
// must be of type Bool, otherwise nothing is stored.
bool OptionsServices::SetPlayerBool(PropertyID id, bool value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    PropertyValue stored(id);
    if (stored.GetType() != PropertyType::Bool || !stored.SetBool(value)) return false;
    return EntityProperties::Set(player, stored);
}

bool OptionsServices::GetPropertyTexts(PropertyID id, PropertyID labelProperty, PropertyID tooltipProperty,
                                       StringInfo& label, StringInfo& tooltip)
{
    // The walk cannot be stopped early, so seen makes later records pass by. The first record for
    // the id decides: if it lacks one of the two texts the answer is false, even when a later
    // record has both.
    bool seen = false, found = false;
    ForEachGameDataListElement(kDescriptionKey, kDescriptionList, [&](const PropertyValue& element) {
        const PropertyCollection* record = element.GetSubCollection();
        std::uint32_t described = 0;
        if (seen || record == nullptr || !record->GetEnum(kDescribedProperty, described) || described != id) return;
        seen = true;
        // Read into locals first, so that label and tooltip are either both replaced or both left
        // as they were.
        StringInfo a, b;
        found = record->GetStringInfo(labelProperty, a) && record->GetStringInfo(tooltipProperty, b);
        if (found) {
            label = a;
            tooltip = b;
        }
    });
    return found;
}

bool OptionsServices::SaveKeyMap()
{
    return false;
}

int OptionsServices::GetGraphicsCoreType()
{
    // The leading :: picks the global function; without it the name would find this method and
    // call itself without end.
    return ::GetGraphicsCoreType();
}

bool OptionsServices::IsTextureDataMissing()
{
    constexpr DID kHighDetailTextures = 0x01080000;
    DBCacheInterface* cache = GetDBCache();
    // A missing cache counts as missing data.
    return cache == nullptr || !cache->IsAvailable(DataID(kHighDetailTextures));
}

bool OptionsServices::IsVoiceChatEnabled()
{
    const voice::MorvaneVoice* layer = voice::MorvaneVoice::GetInstance();
    return layer != nullptr && layer->IsVoiceEnabled();
}

// Kind 0 lists the playback devices and 1 the capture devices; a higher kind gives false. The
// output is cleared first, so a failure leaves it empty, while true can also come with an empty
// list.
bool OptionsServices::GetVoiceDevices(std::uint32_t kind, std::vector<OptionVoiceDevice>& out)
{
    out.clear();
    const voice::MorvaneVoice* layer = voice::MorvaneVoice::GetInstance();
    if (layer == nullptr || kind > 1) return false;
    for (const voice::VoiceDeviceInfo& device : kind == 0 ? layer->GetPlaybackDevices() : layer->GetCaptureDevices())
        out.push_back({device.name, device.isDefault, device.isOpen});
    return true;
}

bool OptionsServices::IsNoVoiceDeviceOffered()
{
    // Without a voice layer the lists hold only that entry.
    const voice::MorvaneVoice* layer = voice::MorvaneVoice::GetInstance();
    return layer == nullptr || layer->OffersNoDevice();
}

void OptionsServices::RunMicrophoneTestScript()
{
    constexpr std::int32_t kMicrophoneTest = 53;
    InvokeScript_0126_0001(kMicrophoneTest);
}

// The result says whether a Bool was read; the value itself is in out. A property of another type
// counts as not read.
bool OptionsServices::ReadWorldBool(std::uint32_t property, bool& out)
{
    PropertyValue value;
    return WorldProperties::Inq(property, value) && value.GetType() == PropertyType::Bool && value.GetBool(out);
}

std::uint32_t OptionsServices::ShowDialog(UIMessageHandlerBase* owner, const OptionDialog& dialog)
{
    PropertyCollection description;
    description.SetEnum(dialogprop::kKind, dialog.kind);
    // The text goes under a property chosen by the kind: 2 uses the question text, 3 the notice
    // text, and any other kind the message text.
    const PropertyID textProperty = dialog.kind == 2   ? dialogprop::kQuestionText
                                    : dialog.kind == 3 ? dialogprop::kNoticeText
                                                       : dialogprop::kMessageText;
    description.SetStringInfo(textProperty, dialog.text);
    // The label, timeout and modal flag are written only when given. A timeout of 0 therefore
    // leaves the property out instead of storing 0.
    if (!dialog.label.IsEmpty()) description.SetStringInfo(dialogprop::kNoticeLabel, dialog.label);
    if (dialog.timeout > 0.0f) description.SetFloat(dialogprop::kQuestionTimeout, dialog.timeout);
    if (dialog.modal) description.SetBool(dialogprop::kModal, true);
    return ShowUIDialog(owner, description);
}

void OptionsServices::CloseDialog(std::uint32_t request)
{
    // A request of 0 stands for no dialog, so callers may pass it without a test.
    if (request != 0) CloseUIDialog(request);
}

bool OptionsServices::IsPreviewPermitted()
{
    return false;
}

bool OptionsServices::RecordAllowsPreview(std::uint32_t record)
{
    constexpr PropertyID kAllowsPreview = 0x10001B38;
    bool allows = false;
    // The id is tested first, so an invalid one is not looked up. A record without the property
    // does not allow the preview.
    return record != InvalidDID && DBPropertiesRef(static_cast<DID>(record)).InqBool(kAllowsPreview, allows) && allows;
}

bool OptionsServices::PlayerRecordAllowsPreview()
{
    constexpr PropertyID kPlayerRecord = 146;
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    std::uint32_t record = InvalidDID;
    // The type test comes before the read, and the record is asked only when its id was really
    // obtained.
    return player != nullptr && EntityProperties::Inq(player, kPlayerRecord, value) &&
           value.GetType() == PropertyType::UInt32 && value.GetUInt(record) && RecordAllowsPreview(record);
}

bool OptionsServices::IsChoiceAvailable(std::uint32_t)
{
    return false;
}

bool OptionsServices::IsRestrictedChoiceAllowed()
{
    constexpr std::uint32_t kRestrictedChoice = 0x100001B1;
    return IsFeatureIdAllowed(kRestrictedChoice);
}

// All five fields are required: an incomplete record is dropped and the others are kept. The
// result tells only whether the list was found, so true with an empty vector is possible.
bool OptionsServices::GetScaleRecords(std::vector<OptionScaleRecord>& out)
{
    constexpr std::uint32_t kKey = 0x10000049;
    constexpr PropertyID kList = 0x10005E3A, kTarget = 0x10005E3E, kProperty = 0x10005E3C, kMinimum = 0x10005E40,
                         kMaximum = 0x10005E3F, kSteps = 0x10005E3D;
    out.clear();
    return ForEachGameDataListElement(kKey, kList, [&](const PropertyValue& element) {
        const PropertyCollection* fields = element.GetSubCollection();
        OptionScaleRecord record;
        std::uint32_t property = 0;
        if (fields == nullptr || !fields->GetEnum(kTarget, record.target) || !fields->GetEnum(kProperty, property) ||
            !fields->GetFloat(kMinimum, record.minimum) || !fields->GetFloat(kMaximum, record.maximum) ||
            !fields->GetInt(kSteps, record.steps))
            return;
        record.property = property;
        out.push_back(record);
    });
}

bool OptionsServices::GetChoiceRecords(std::vector<OptionChoiceRecord>& out)
{
    constexpr std::uint32_t kKey = 0x1000002A;
    constexpr PropertyID kList = 0x10003124, kKind = 0x10003179, kValue = 0x10003121, kName = 0x10003123,
                         kAltName = 0x10003330;
    out.clear();
    // Comes after the clear, so a caller without a player gets an empty list and not an old one.
    if (GetLocalPlayerEntity() == nullptr) return false;
    return ForEachGameDataListElement(kKey, kList, [&](const PropertyValue& element) {
        // Elements under another property id are given no fields and so are skipped below.
        const PropertyCollection* fields = element.GetPropertyID() == kKind ? element.GetSubCollection() : nullptr;
        OptionChoiceRecord record;
        // Only the value is required. A missing name leaves the record's default text, and
        // hasAltName tells whether the other name was read.
        if (fields == nullptr || !fields->GetEnum(kValue, record.value)) return;
        fields->GetStringInfo(kName, record.name);
        record.hasAltName = fields->GetStringInfo(kAltName, record.altName);
        out.push_back(record);
    });
}

bool OptionsServices::LocalPlayerHasFlag0()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InstanceIDHasFlag0(player->instanceID);
}

bool OptionsServices::MatchesSearch(const StringInfo& label, const RefWString& search)
{
    return OptionTextContains(label.GetText(false), search);
}

// Looks for the search text at each possible start, ignoring case. For "Sound" and "UN" the starts
// run from 0 to 3; at 2 both letters match and the answer is true.
bool OptionTextContains(const RefWString& text, const RefWString& search)
{
    const std::uint32_t n = search.Length(), length = text.Length();
    // An empty search matches every text, so it filters nothing out.
    if (n == 0) return true;
    // The bound keeps start + i inside the text. A search longer than the text fails it at once,
    // as with 0 + 6 <= 5, and the answer is false.
    for (std::uint32_t start = 0; start + n <= length; ++start) {
        std::uint32_t i = 0;
        while (i < n && platform::ToLowerW(text[start + i]) == platform::ToLowerW(search[i]))
            ++i;
        if (i == n) return true;
    }
    return false;
}

bool IsOptionSearchCharacterAllowed(char16_t c)
{
    // The game UI's free-text rule: the name filter's characters of the search-text class, which
    // never lets a markup bracket through.
    return NameCharFilter128(c);
}
