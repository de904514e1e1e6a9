/*
 * Builds the three reflected descriptions that bind the members of DBScriptChannels and its nested
 * structs to handlers, one set for the archive and one for text. Each description is a
 * function-local static that is filled by the first call to find it unfinished and shared by later
 * callers. In the archive direction a set hands its channel map to a handler that serializes each
 * channel's value, and a transition list goes back through the transition description for each
 * element. In the text direction the map readers never fill a map; they only accept or reject the
 * node.
 */
#include "engine/shared/script/run/ScriptChannelsDescription.h"

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DIDList.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/desc/ScriptFieldText.h"
#include "engine/shared/script/run/DBScriptChannels.h"

namespace {

using Channels = DBScriptChannels;
using ChannelInfo = DBScriptChannels::ChannelInfo;
using TransitionInfo = DBScriptChannels::TransitionInfo;
using TransitionList = std::vector<TransitionInfo>;

constexpr std::uint32_t kScriptIdEnumKey = 31;
constexpr std::uint32_t kChannelEnumKey = 124;

// ---- archive forms

void SerializeScriptMap(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    // A script record takes at least its priority byte and its bool.
    SerializeHashMapPrimeIndexed(
        archive, *static_cast<Channels::ScriptMap*>(value),
        [](Archive& a, Channels::ScriptMap::NodeType& node) {
            // The error state of the archive is turned into the callback's result, so a record
            // that fails to read is reported to the map code at once.
            node.value.Serialize(a);
            return !a.IsInError();
        },
        2);
}

// One function serves both directions: a count, then each transition through its own description.
// On any read error the list ends up empty, never half filled.
void SerializeTransitionList(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto& transitions = *static_cast<TransitionList*>(value);
    std::uint32_t count = static_cast<std::uint32_t>(transitions.size());
    // The same call is used for reading, where count takes the stored number in place of the
    // current size; the code below relies on that.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // Checked before anything is allocated: a damaged count cannot ask for more than the
        // bytes that follow.
        if (count > archive.GetBytesLeft()) {
            // The limit counts one byte for each transition at the least. A count of 1000 with 40
            // bytes left fails here with an empty list, while a count of 40 would go on to the
            // loop.
            archive.SetError(E_FAIL);
            transitions.clear();
            return;
        }
        // The assignment replaces the old elements by default ones, so nothing from an earlier
        // content of the list can show through a read.
        transitions.assign(count, TransitionInfo{});
    }
    for (TransitionInfo& transition : transitions)
        SerializeByDescription(&transition, GetScriptTransitionInfoDescription(), archive);
    // The loop has no error test of its own, so a read that breaks off at some element is caught
    // here and the elements before it are dropped too.
    if (archive.IsReading() && archive.IsInError()) transitions.clear();
}

void SerializeChannelMap(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto& channels = *static_cast<Channels::ChannelMap*>(value);
    // A channel takes at least its empty script map (2 bytes), its transition count and its flag.
    SerializeHashMapPrimeIndexed(
        archive, channels,
        [](Archive& a, Channels::ChannelMap::NodeType& node) {
            node.value.Serialize(a);
            return !a.IsInError();
        },
        4);
    // Emptying the whole map also discards a channel whose script map failed, since
    // SerializeScriptMap does no clearing itself.
    if (archive.IsReading() && archive.IsInError()) channels.Clear();
}

void SerializeIncludedSets(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    SerializeDIDList(archive, *static_cast<std::vector<DID>*>(value));
}

// ---- text forms

bool ReadScriptMapText(void*, void*, PFileNode* node, void*, const std::uint8_t*)
{
    // The map itself is not passed on, so even an accepted, empty node leaves it with the content
    // it had.
    return ReadValuelessEnumMapText(node, kScriptIdEnumKey);
}

// Works as ReadScriptMapText does, but the keys are looked up among the channel names instead of
// the script ids.
bool ReadChannelMapText(void*, void*, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadValuelessEnumMapText(node, kChannelEnumKey);
}

// Transitions have no list text form: each "Transition" child is reported and left default.
bool ReadTransitionListText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    // The list gets as many default transitions as there are named children. Children
    // "Transition", "Other", "Transition" give two elements and two reports, and the result is
    // still true; "Other" is passed over.
    static_cast<TransitionList*>(value)->assign(script_text_detail::CountNamed(node, "Transition"), TransitionInfo{});
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child != nullptr && child->IsNamed("Transition")) script_text_detail::ReportElementError(child);
    }
    return true;
}

// T must be the type of the bound member, because the transfer, set and get functions are
// instantiated for it. AddComposite ensures this by deducing the type from the member pointer.
template <class T>
void InstallComposite(ReflectedField& field, const char* name, ReflectElementSerializer serializer,
                      ReflectNodeReader reader)
{
    field.SetAccessors(&ReflectTransferField<T>, serializer);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<T>, &ReflectGetField<T>, reader, nullptr);
}

// Adds one named composite field. Options apply to the field that is open, so they have to be
// added between BeginField and EndField; when BeginField gives null there is nothing to close and
// the field is left out.
template <class Owner, class Member>
void AddComposite(DescribedClassBuilder& builder, Member Owner::*member, const char* name,
                  ReflectElementSerializer serializer, ReflectNodeReader reader, bool optional)
{
    ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite);
    if (f == nullptr) return;
    BindMemberAddress(*f, member);
    InstallComposite<Member>(*f, name, serializer, reader);
    if (optional) builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    builder.EndField();
}

void AddScriptId(DescribedClassBuilder& builder, std::uint32_t TransitionInfo::*member, const char* name, bool optional)
{
    ReflectedField* f = builder.BeginField(ReflectStorageKind::kEnum);
    if (f == nullptr) return;
    BindMemberAddress(*f, member);
    // The enumeration key is a template argument, so the accessors for script ids are fixed at
    // compile time and need no key at run time.
    SetEnumFieldAccessors<kScriptIdEnumKey>(*f, name);
    if (optional) builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    builder.EndField();
}

} // namespace

// Succeeds only for a node without entries; a null node fails, and null children are skipped. It
// returns at the first real entry, so a node with three entries gets one report, not three.
bool ReadValuelessEnumMapText(PFileNode* node, std::uint32_t enumKey)
{
    if (node == nullptr) return false;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* entry = node->GetChild(i);
        if (entry == nullptr) continue;
        std::uint32_t key = 0;
        // The key is read only to choose the message; its value is not used afterwards.
        const bool keyRead = ReadEnumValueText(enumKey, entry, key);
        entry->ReportError(RefString(keyRead ? "Unable to parse data." : "Unable to parse key."));
        return false;
    }
    return true;
}

// The returned pointer refers to static storage and stays valid for the rest of the program. From
// and To are optional fields, Run is not.
const ReflectedClass* GetScriptTransitionInfoDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "DBScriptChannels::TransitionInfo");
        AddScriptId(builder, &TransitionInfo::from, "From", true);
        AddScriptId(builder, &TransitionInfo::to, "To", true);
        AddScriptId(builder, &TransitionInfo::run, "Run", false);
        builder.Finish();
    }
    return &description;
}

// The fields are walked in the order they are added here, so moving one changes the archive form
// of every channel. Scripts is the only field that is not optional.
const ReflectedClass* GetScriptChannelInfoDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "DBScriptChannels::ChannelInfo");
        AddComposite(builder, &ChannelInfo::scripts, "Scripts", &SerializeScriptMap, &ReadScriptMapText, false);
        AddComposite(builder, &ChannelInfo::transitions, "Transitions", &SerializeTransitionList,
                     &ReadTransitionListText, true);
        ReflectedField* f = builder.BeginField(ReflectStorageKind::kBool);
        if (f != nullptr) {
            BindMemberAddress(*f, &ChannelInfo::exclusive);
            SetBoolFieldAccessors(*f, "Exclusive");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

const ReflectedClass* GetScriptChannelsDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "DBScriptChannels");
        AddComposite(builder, &Channels::channels, "Channels", &SerializeChannelMap, &ReadChannelMapText, false);
        // The included sets have no name: archive only.
        ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite);
        if (f != nullptr) {
            BindMemberAddress(*f, &Channels::includedSets);
            // InstallComposite is not used here because it would also install a name and a text
            // reader; this field gets the archive accessors alone.
            f->SetAccessors(&ReflectTransferField<std::vector<DID>>, &SerializeIncludedSets);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}
