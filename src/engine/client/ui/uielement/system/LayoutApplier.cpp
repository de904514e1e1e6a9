/*
 * Takes a state id and an image DataID out of a struct-typed property value and hands them to an
 * element, checking each before the element sees it. Apply first makes sure there is a payload,
 * then looks up the state and after it the image; StateWord reduces the accepted number forms to
 * one StateID, and Warn logs what was refused. Nothing is kept between calls, and a refusal only
 * turns the result false.
 */
#include "engine/client/ui/uielement/system/LayoutApplier.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

void Warn(const UIElement& element, PropertyID key, const char* what, const PropertyValue& value)
{
    RefString type;
    if (!value.GetTypeName(type)) type = RefString("unknown type");
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "LayoutApplier: key 0x%08X for element 0x%08X holds %s (%s); ignored\n", key,
                     element.GetElementID(), what, type.CStr());
}

// Enum, UInt32 and non-negative Int words; false for anything else.
bool StateWord(const PropertyValue& value, StateID& out)
{
    std::uint32_t word = 0;
    if (value.GetEnum(word) || value.GetUInt(word)) {
        out = word;
        return true;
    }
    std::int32_t number = 0;
    // The sign is tested before the cast, because -1 would otherwise become the id 0xFFFFFFFF.
    if (value.GetType() == PropertyType::Int && value.GetInt(number) && number >= 0) {
        out = static_cast<StateID>(number);
        return true;
    }
    return false;
}

} // namespace

bool LayoutApplier::Apply(UIElement& element, const PropertyValue& bag)
{
    // A value of type None fails silently; other types without a payload get the warning below.
    if (bag.GetType() == PropertyType::None) return false;
    const PropertyPayload* payload = bag.GetType() == PropertyType::Struct ? bag.GetPayload() : nullptr;
    if (payload == nullptr) {
        Warn(element, bag.GetPropertyID(), "no bag", bag);
        return false;
    }
    bool held = false, all = true;
    PropertyValue state;
    if (payload->GetMember(kVisualState, state)) {
        held = true;
        StateID id = 0;
        if (!StateWord(state, id)) {
            Warn(element, kVisualState, "no visual state", state);
            all = false;
        } else if (id != 0 && element.GetDesc().FindState(id) == nullptr) {
            // SetState turns an id it cannot find into 0, so calling it here would drop the
            // current state. Id 0 passes the test above because it selects the base description,
            // which needs no state entry.
            LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                             "LayoutApplier: element 0x%08X has no visual state 0x%08X; its state is kept\n",
                             element.GetElementID(), id);
            all = false;
        } else {
            element.SetState(id);
        }
    }
    PropertyValue image;
    if (payload->GetMember(kImage, image)) {
        held = true;
        std::uint32_t did = 0;
        if (!image.GetUInt(did)) {
            Warn(element, kImage, "no image DataID", image);
            all = false;
        } else if (did == InvalidDID || did == 0xFFFFFFFFu) {
            Warn(element, kImage, "an invalid image DataID", image);
            all = false;
        } else {
            element.SetImageSource(did, kImageDrawMode);
        }
    }
    // A bag with neither key leaves held false, so the result is false although nothing was
    // refused.
    return held && all;
}
