/*
 * Builds a dialog request from a conversation node and its response ports, then maps the integer
 * answer back to the port to continue with. FillRequest collects the response ports of the tree
 * node, sorts them by responseOrder and packs each one's properties into a list, next to the
 * node's own texts, emote and speaker. ChooseAnswerPort compares the answer with the same
 * responseOrder, so that number is the link between what is sent and what is run. A callback
 * package, looked up in the node's constructor, supplies the call properties a new response starts
 * with and the ids under which receiver and participants are passed.
 */
#include "engine/shared/script/node/control/ScriptConversationNode.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"

namespace {

using scriptnode::AddField;

// The emote scripts are named through the script-key mapper in the text form.
constexpr std::uint32_t kScriptKeyEnum = 31;
constexpr auto kEnumType = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kStringInfoType = static_cast<std::uint32_t>(PropertyType::StringInfo);
constexpr auto kUInt32Type = static_cast<std::uint32_t>(PropertyType::UInt32);
constexpr auto kIntType = static_cast<std::uint32_t>(PropertyType::Int);

StringInfo LiteralText(const char* text)
{
    StringInfo info;
    info.SetLiteral(RefWString::FromNarrowCString(text, 0), true);
    return info;
}

std::string Quoted(const StringInfo& text)
{
    RefWString wide;
    text.GetText(wide, false);
    const RefString narrow = RefString::FromWide(wide, 0);
    // A null CStr() is replaced by an empty string, since appending a null pointer to a
    // std::string is undefined. Empty text therefore shows as a pair of quotes.
    return std::string("\"") + (narrow.CStr() != nullptr ? narrow.CStr() : "") + "\"";
}

// Both types carry their content as a single 32-bit word, so an emote script is accepted and
// written under either of them.
bool IsWordType(PropertyType type)
{
    return type == PropertyType::Enum || type == PropertyType::PropertyName;
}

// A word-typed value of the property, replacing its entry; nothing for another type.
void SetWordValue(PropertyCollection& out, PropertyID id, std::uint32_t word, bool onlyWhenAbsent)
{
    // With onlyWhenAbsent an entry already in the collection wins. Responses rely on this to let
    // their call properties override their fields, while the node passes false to overwrite.
    if (onlyWhenAbsent && out.Find(id) != nullptr) return;
    PropertyValue value(id);
    // The value gets its type from the property id alone, so the type is tested before the word is
    // written. A property of another type leaves the collection unchanged.
    if (IsWordType(value.GetType()) && value.SetInlineWord(word)) out.Set(value);
}

void SetTextValue(PropertyCollection& out, PropertyID id, const StringInfo& text, bool onlyWhenAbsent)
{
    if (onlyWhenAbsent && out.Find(id) != nullptr) return;
    PropertyValue value(id);
    if (value.GetType() == PropertyType::StringInfo && value.SetStringInfo(text)) out.Set(value);
}

// The word a package property holds (an enumeration, a property name or a number); 0 without it.
PropertyID PackageWord(const GameCallbackPackage& package, PropertyID id)
{
    const PropertyValue* value = package.GetPackageProperties().Find(id);
    std::uint32_t word = 0;
    // The getters are tried in turn and the first that succeeds fills the word. The result 0
    // covers a missing entry as well as an unsuitable type, and callers treat it as "no property".
    if (value == nullptr || !(value->GetEnum(word) || value->GetNameWord(word) || value->GetUInt(word))) return 0;
    return word;
}

// The held object is handed back separately from the cast result because the two can differ: an
// object of another class gives a null package but still holds a reference. Callers must release
// held whenever it is not null, whatever was returned.
const GameCallbackPackage* LoadPackage(DID package, DBObject*& held)
{
    held = package != InvalidDID ? GetDBObject(package, GameCallbackPackage::kDataType) : nullptr;
    return dynamic_cast<const GameCallbackPackage*>(held);
}

} // namespace

// ---- the response port

ResponseScriptPort::ResponseScriptPort(DID package)
    : ReflectedScriptPort(kType), responseText(LiteralText("[No Response Text]"))
{
    DBObject* held = nullptr;
    // Each call property the package lists is entered with the value its id alone gives, so a new
    // response already has an entry for each to be edited. Without a package the collection stays
    // empty.
    if (const GameCallbackPackage* loaded = LoadPackage(package, held))
        for (const PropertyID call : loaded->GetCallPropertyIds())
            callProperties.Set(PropertyValue(call));
    // Released only after the loop, because loaded points into the same object.
    if (held != nullptr) held->Release();
}

ReflectedClass* ResponseScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    // The description is a function-local static filled on the first call; later calls find it
    // finalized and return the same object.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ResponseScriptPort");
        builder.AddBase(&ScriptPort::GetClassDescription, ReflectBaseOffset<ResponseScriptPort, ScriptPort>());
        AddField(builder, ReflectStorageKind::kStringInfo, &ResponseScriptPort::responseText,
                 &SetStringInfoFieldAccessors, "ResponseText", kResponseTextProperty, kStringInfoType, false);
        AddField(builder, ReflectStorageKind::kEnum, &ResponseScriptPort::emoteScript,
                 &SetEnumFieldAccessors<kScriptKeyEnum>, "EmoteScript", ConversationScriptNode::kEmoteScriptProperty,
                 kEnumType);
        // The collection as a whole has no property id or type to give AddField, so the field is
        // bound by hand. Its entries carry their own ids.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ResponseScriptPort::callProperties);
            SetDefaultRelativeCollectionFieldAccessors(*f, "CallProperties");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        // The order is described under the node's result property, which is what makes an answer
        // comparable with a response's order.
        AddField(builder, ReflectStorageKind::kInt, &ResponseScriptPort::responseOrder, &SetSignedIntFieldAccessors,
                 "Order", ConversationScriptNode::kResultProperty, kIntType, false);
        builder.Finish();
    }
    return &description;
}

std::string ResponseScriptPort::GetDisplayText() const
{
    return Quoted(responseText);
}

PropertyValue ResponseScriptPort::GetOrderValue() const
{
    PropertyValue value(ConversationScriptNode::kResultProperty);
    // An empty value signals that the result property cannot hold an integer.
    // CollectResponseProperties recognises it by the property id 0 and leaves the order out.
    if (value.GetType() != PropertyType::Int || !value.SetInt(responseOrder)) return PropertyValue();
    return value;
}

bool ResponseScriptPort::CollectResponseProperties(PropertyCollection& out) const
{
    // The call properties go in first and the fields below only fill gaps. If callProperties holds
    // an entry for kResponseTextProperty, for example, that text is sent and responseText is not.
    for (auto it = callProperties.GetMap().Begin(); it != callProperties.GetMap().End(); ++it)
        if (!out.Set(it->key, it->value)) return false;
    SetWordValue(out, ConversationScriptNode::kEmoteScriptProperty, emoteScript, true);
    SetTextValue(out, kResponseTextProperty, responseText, true);
    const PropertyValue order = GetOrderValue();
    if (order.GetPropertyID() != 0 && out.Find(order.GetPropertyID()) == nullptr && !out.Set(order)) return false;
    return true;
}

// ---- the node

ConversationScriptNode::ConversationScriptNode()
{
    DID mapped = InvalidDID;
    LookupMappedDID(mapped, kPackageKey, kPackageMap);
    // The package is the node's own: its call properties are the responses' business.
    package = mapped;
    DBObject* held = nullptr;
    // When the lookup yields no package, both property ids keep their initial values. A loaded
    // package without the entries sets them to 0, which makes FillRequest skip the receiver lookup
    // and the participant list.
    if (const GameCallbackPackage* loaded = LoadPackage(package, held)) {
        participantsProperty = PackageWord(*loaded, kParticipantsNameProperty);
        receiverProperty = PackageWord(*loaded, kReceiverNameProperty);
    }
    if (held != nullptr) held->Release();
    SetResultProperty(kResultProperty);
    // Given to ChooseAnswerPort, -1 selects the flow port unless some response has the order -1.
    if (defaultValue.GetType() == PropertyType::Int) defaultValue.SetInt(-1);
    dialogText = PropertyValue(kDialogTextProperty);
    if (dialogText.GetType() == PropertyType::StringInfo) dialogText.SetStringInfo(LiteralText("[No Dialog Text]"));
}

ReflectedClass* ConversationScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = ConversationScriptNode;
        DescribedClassBuilder builder(description, "ConversationScriptNode");
        scriptnode::AddNodeBase<N>(builder);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            // The member is inherited, so its pointer is converted to a pointer to member of this
            // node's class, the class the description is built for.
            BindMemberAddress(*f, static_cast<PropertyValue N::*>(&CallbackScriptNode::defaultValue));
            SetPropertyValueFieldAccessors(*f, "DefaultValue");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        // dialogText is a whole PropertyValue rather than a bare StringInfo like endText, hence
        // the composite storage kind and the accessors for a value holding text.
        AddField(builder, ReflectStorageKind::kComposite, &N::dialogText, &SetStringInfoValueFieldAccessors,
                 "DialogText", kDialogTextProperty, kStringInfoType, false);
        AddField(builder, ReflectStorageKind::kStringInfo, &N::endText, &SetStringInfoFieldAccessors, "EndText",
                 kEndTextProperty, kStringInfoType);
        AddField(builder, ReflectStorageKind::kEnum, &N::emoteScript, &SetEnumFieldAccessors<kScriptKeyEnum>,
                 "EmoteScript", kEmoteScriptProperty, kEnumType);
        AddField(builder, ReflectStorageKind::kDataId, &N::speaker, &SetNoTextFieldAccessors, "Speaker",
                 kSpeakerProperty, kUInt32Type);
        builder.Finish();
    }
    return &description;
}

bool ConversationScriptNode::ApplyProperty(const PropertyValue& value)
{
    const PropertyType type = value.GetType();
    switch (value.GetPropertyID()) {
    case kEmoteScriptProperty: {
        std::uint32_t word = 0;
        // A value of the wrong type is refused before the field is touched, so a false result
        // leaves the old emote in place. Speaker and end text follow the same pattern.
        if (!IsWordType(type) || !(value.GetEnum(word) || value.GetNameWord(word))) return false;
        emoteScript = word;
        return true;
    }
    case kSpeakerProperty: {
        std::uint32_t word = 0;
        if (type != PropertyType::UInt32 || !value.GetUInt(word)) return false;
        speaker = word;
        return true;
    }
    case kEndTextProperty: {
        StringInfo text;
        if (type != PropertyType::StringInfo || !value.GetStringInfo(text)) return false;
        endText = text;
        return true;
    }
    case kDialogTextProperty: dialogText = value; return true;
    default: break;
    }
    bool applied = false;
    // The return value tells whether the id was a call property at all, and applied whether it was
    // taken. Only an id not recognised here goes on to the base node.
    if (ApplyCallProperty(value, applied)) return applied;
    return ScriptNode::ApplyProperty(value);
}

void ConversationScriptNode::GetDisplayText(RefString& out) const
{
    StringInfo text;
    dialogText.GetStringInfo(text);
    out = RefString(Quoted(text).c_str());
}

const Buffer<ScriptPortSlot>* ConversationScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = [] {
        Buffer<ScriptPortSlot> out = scriptnode::MakePortSlots({
            {ScriptPortSlot::kTransition, kScriptPortFlow, 1},
            {ScriptPortSlot::kTransition, ResponseScriptPort::kType, -1},
        });
        // Index 1 is the response entry of the list above, so reordering that list would move the
        // flag to the flow port.
        out[1].flags[0] = 1;
        return out;
    }();
    return &slots;
}

bool ConversationScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    // The result is true even for an unknown type or a failed allocation; callers have to look at
    // out, which is null then.
    out = nullptr;
    // The node's package is passed on so that the new response starts with the package's call
    // properties.
    if (type == ResponseScriptPort::kType)
        out = new (std::nothrow) ResponseScriptPort(package);
    else if (type == kScriptPortFlow)
        out = CreatePlainScriptPort(type);
    return true;
}

// The node has no target ports: any type is answered with success and a null port.
bool ConversationScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    (void)type;
    out = nullptr;
    return true;
}

void ConversationScriptNode::AddOwnProperties(PropertyCollection& out) const
{
    if (dialogText.GetPropertyID() != 0) out.Set(dialogText);
    SetTextValue(out, kEndTextProperty, endText, false);
    SetWordValue(out, kEmoteScriptProperty, emoteScript, false);
    PropertyValue who(kSpeakerProperty);
    if (who.GetType() == PropertyType::UInt32 && who.SetUInt(speaker)) out.Set(who);
}

void ConversationScriptNode::CollectDataIds(DataIDSet& out) const
{
    // The node's own texts, not empty values of their properties: the string tables the
    // dialog shows are the ones to have loaded.
    PropertyCollection own;
    AddOwnProperties(own);
    own.CollectDependencies(out);
    GameCallbackScriptNode::CollectDataIds(out);
}

void ConversationScriptNode::FillRequest(GameCallbackRequest& request, ScriptNodeInstance& instance) const
{
    const ScriptRunContext& run = *instance.GetRunContext();
    PropertyCollection& calls = request.callProperties;
    calls.Assign(callProperties);
    // The receiver stays invalid unless the run's parameters hold an instance id under the
    // property the package named.
    request.receiver = kInvalidEntityInstanceID;
    if (receiverProperty != 0)
        if (const PropertyValue* named = run.GetParams().properties.Find(receiverProperty)) {
            std::uint64_t id = 0;
            if (named->GetType() == PropertyType::InstanceID && named->GetInstanceID(id)) request.receiver = id;
        }
    if (participantsProperty != 0) {
        PropertyValue participants(participantsProperty);
        if (participants.GetType() == PropertyType::Array) {
            // The script's own entity is the one participant entered. If the property is not an
            // array, the value is still set below, without it.
            PropertyValue self(kParticipantProperty);
            self.SetInstanceID(run.GetEntity());
            participants.Append(self);
        }
        calls.Set(participants);
    }
    std::vector<const ResponseScriptPort*> responses;
    if (const ScriptTreeNode* tree = GetContextTreeNode(instance.GetNodeContext()))
        for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts())
            if (const auto* response = dynamic_cast<const ResponseScriptPort*>(record.port))
                responses.push_back(response);
    // The sort is stable so that responses of equal order keep their tree order. Orders 2, 0, 2
    // become 0, 2, 2 with the earlier port's 2 first, and that earlier port is also the one
    // ChooseAnswerPort returns for the answer 2.
    std::stable_sort(responses.begin(), responses.end(),
                     [](const auto* a, const auto* b) { return a->responseOrder < b->responseOrder; });
    PropertyValue list(kResponsesProperty);
    for (const ResponseScriptPort* response : responses) {
        PropertyCollection fields;
        if (!response->CollectResponseProperties(fields)) return;
        PropertyValue entry(kResponseProperty);
        // The payload is made unique before members are written, so the writes go to this entry's
        // own payload. If none is available, the entry joins the list without members.
        if (PropertyPayload* payload = entry.MakePayloadUnique())
            for (auto it = fields.GetMap().Begin(); it != fields.GetMap().End(); ++it)
                payload->SetMember(it->key, it->value);
        if (list.GetType() == PropertyType::Array) list.Append(entry);
    }
    calls.Set(list);
    // Added last and overwriting, so the node's own texts, emote and speaker replace call
    // properties of the same id copied at the start.
    AddOwnProperties(calls);
}

const ScriptTreeNode::ChildPort* ConversationScriptNode::ChooseAnswerPort(const ScriptTreeNode& node,
                                                                          const PropertyValue& result) const
{
    std::int32_t answer = 0;
    // With responses of order 0 and 1, the answer 1 returns the second record. An answer of 5, or
    // a result that is not an integer, falls through to the flow port.
    if (result.GetInt(answer))
        for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
            if (const auto* response = dynamic_cast<const ResponseScriptPort*>(record.port);
                response != nullptr && response->responseOrder == answer)
                return &record;
    // A separate pass, so a flow port standing before the responses in the tree cannot win over a
    // matching one. Without a flow port the result is null.
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (record.port != nullptr && record.port->GetType() == kScriptPortFlow) return &record;
    return nullptr;
}
