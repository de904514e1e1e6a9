// The conversation node shows a piece of dialog with a list of responses: it is a game
// callback with a fixed package. The request carries the dialog and end texts, the emote
// script, the speaker, the participants and the responses in their Order; the game script
// answers the Order of the response chosen, and the node runs that response port's children,
// or its default port's.
#pragma once

#include <cstdint>
#include <string>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/stringtable/StringInfo.h"

// Port type 2: one response. Its Order is the value the game script answers for it.
class ResponseScriptPort final : public ReflectedScriptPort {
public:
    static constexpr std::uint32_t kType = 2;
    static constexpr PropertyID kResponseTextProperty = 1091;

    // Takes the node's package and starts with the package's call properties at their
    // defaults (none when the package does not load).
    explicit ResponseScriptPort(DID package = InvalidDID);
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    bool CopyTo(ScriptPort& other) const override { return CopyReflected(other); }
    bool Validate(Buffer<RefString>& errors) const override { return ValidateReflected(errors); }
    // The response text between double quotes.
    std::string GetDisplayText() const override;
    std::uint32_t GetSequenceNumber() const override { return static_cast<std::uint32_t>(responseOrder); }
    void SetSequenceNumber(std::uint32_t value) override { responseOrder = static_cast<std::int32_t>(value); }

    // What the response sends: its call properties, then (where absent) its emote script,
    // its text and its Order as the result property's value. False when a value cannot be
    // made.
    bool CollectResponseProperties(PropertyCollection& out) const;
    // The Order as a value of the result property.
    PropertyValue GetOrderValue() const;

    StringInfo responseText;
    std::uint32_t emoteScript = 0;
    PropertyCollection callProperties;
    std::int32_t responseOrder = -1;
};

class ConversationScriptNode final : public GameCallbackScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 34;
    static constexpr PropertyID kResultProperty = 309;
    static constexpr PropertyID kDialogTextProperty = 1092;
    static constexpr PropertyID kEndTextProperty = 779;
    static constexpr PropertyID kEmoteScriptProperty = 1332;
    static constexpr PropertyID kSpeakerProperty = 1248;
    // The package properties naming the participants and the receiver properties.
    static constexpr PropertyID kParticipantsNameProperty = 993;
    static constexpr PropertyID kReceiverNameProperty = 1090;
    static constexpr PropertyID kParticipantProperty = 1696;
    static constexpr PropertyID kResponsesProperty = 919;
    static constexpr PropertyID kResponseProperty = 223;
    // The package is the data id mapped under this key of this map.
    static constexpr std::uint32_t kPackageKey = 1;
    static constexpr std::uint32_t kPackageMap = 10;

    ConversationScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    bool ApplyProperty(const PropertyValue& value) override;
    // The dialog text between double quotes.
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;

    // The participants (the script's object), the responses sorted by Order, then the texts,
    // the emote script and the speaker; the receiver is the object the run parameters name
    // under the package's receiver property (the invalid id without one).
    void FillRequest(GameCallbackRequest& request, ScriptNodeInstance& instance) const override;
    // The first response whose Order is the answer, else the default port.
    const ScriptTreeNode::ChildPort* ChooseAnswerPort(const ScriptTreeNode& node,
                                                      const PropertyValue& result) const override;
    // The dialog and end texts, the emote script and the speaker, each replacing its id.
    void AddOwnProperties(PropertyCollection& out) const;
    // The data ids the dialog and end texts, the emote script and the speaker refer to, then
    // the game callback's.
    void CollectDataIds(DataIDSet& out) const override;

    PropertyValue dialogText;
    StringInfo endText;
    std::uint32_t emoteScript = 0;
    DID speaker = InvalidDID;
    PropertyID participantsProperty = 0;
    PropertyID receiverProperty = 0;
};
