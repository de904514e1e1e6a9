/*
 * Logs the physics kit's messages and decides which of them stop the program. Message is the
 * single entry: it handles commands first, then drops what the mode or the kit's enabled state
 * silences, logs the rest and finally weighs whether it is fatal. That verdict rests on m_mode and
 * the m_states list, which SetMessageState keeps in step with the kit's own enabled state. A state
 * message from the network takes the same path, as KitMessageStateMessage::Execute wraps it in a
 * command to the current handler.
 */
#include "engine/shared/physics/kit/KitErrorHandler.h"

#include <algorithm>

#include "core/crash/CrashReporter.h"
#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "net/message/MessageFactory.h"

using platform::physkit::KitMessageClass;

namespace kit_error_detail {

struct KnownMessage {
    std::int32_t id;
    const char* text;
};

// InstallKnownMessages makes each of these fatal; the texts also label entries that
// SetMessageState adds.
constexpr KnownMessage kKnownMessages[] = {
    {0x16B2D783, "Invalid AABB for phantom ctor"},
    {0x270CA8E7, "Invalid AABB for phantom set"},
    {0x3F5578FC, "Invalid source AABB"},
    {0x4868F301, "Invalid AABB"},
    {0x4FDA0B4A, "Invalid Broadphase Reentrancy"},
    {0x58F928EF, "Corrupted Broadphase bits"},
    {0x76DD800A, "Invalid other AABB"},
    {0x781378A0, "Invalid kdtree AABB"},
};

// These ids are disabled in the kit without an entry in m_states. SetMessageState enables an id
// only when it leaves state 3, so giving one of them state 0 first leaves it disabled.
constexpr std::int32_t kDisabledAtConstruction[] = {0x13452345, 0x6E8D163B, 0x36118E94, 0x5FE59C18};

void CrashReporterStop(std::int32_t, const char* description)
{
    const std::uint64_t marker = kKitFatalMarker;
    // The marker travels as the fault's single parameter. A decision of -1 lets the program go on;
    // any other ends it.
    const std::int32_t decision = RaiseProgramFault(kExceptionAssertion, 1, &marker, description);
    if (decision != -1) ExitAfterFault();
}

// Never null, because SetKitFatalHook turns null into the default; Message therefore calls it
// untested.
KitFatalHook g_fatal = &CrashReporterStop;

NetMessage* CreateKitMessageState(MessageFactory&)
{
    return new KitMessageStateMessage();
}

} // namespace kit_error_detail

void SetKitFatalHook(KitFatalHook hook)
{
    kit_error_detail::g_fatal = hook != nullptr ? hook : &kit_error_detail::CrashReporterStop;
}

void RegisterKitMessageStateMessage()
{
    // The factory keeps the first maker of an id, so a second call is harmless; a flag of our own
    // would outlive a factory that was emptied and leave the id unknown afterwards.
    MessageFactory::Instance().Register(kMsgKitMessageState, &kit_error_detail::CreateKitMessageState);
}

KitErrorHandler::KitErrorHandler(ReportFunction report) : KitDefaultError(report, nullptr)
{
    m_states.reserve(10);
    for (std::int32_t id : kit_error_detail::kDisabledAtConstruction)
        SetEnabled(id, false);
    RegisterKitMessageStateMessage();
}

const char* KitErrorHandler::KnownMessageText(std::int32_t id)
{
    for (const auto& known : kit_error_detail::kKnownMessages)
        if (known.id == id) return known.text;
    return nullptr;
}

const KitErrorHandler::Entry* KitErrorHandler::FindEntry(std::int32_t id) const
{
    for (const Entry& entry : m_states)
        if (entry.id == id) return &entry;
    return nullptr;
}

int KitErrorHandler::Message(KitMessageClass messageClass, std::int32_t id, const char* description, const char* file,
                             int line)
{
    const auto classValue = static_cast<std::int32_t>(messageClass);
    // Both values must match, so a normal message that merely shares the id is still logged.
    if (id == kKitCommandId && line == kKitCommandId) {
        // Here description is the address of a pointer that receives the live list, so the caller
        // sees later changes and must not use it after the handler is gone.
        if (classValue == kKitCommandGetStates && description != nullptr) {
            *reinterpret_cast<const std::vector<Entry>**>(const_cast<char*>(description)) = &m_states;
        } else if (classValue == kKitCommandSetState && description != nullptr) {
            // The record is written to as well as read, since its result field carries the answer;
            // it must be writable memory.
            SetMessageState(*reinterpret_cast<KitMessageStateRecord*>(const_cast<char*>(description)));
        }
        return 0;
    }
    // Commands were served above, so a handler in mode 3 can still be switched back.
    if (m_mode == 3) return 0;
    // A disabled id is neither logged nor fatal, even in mode 0.
    if (!IsEnabled(id)) return 0;
    const char* text = description != nullptr ? description : "";
    const char* where = file != nullptr ? file : "";
    switch (messageClass) {
    case KitMessageClass::Report:
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Havok REPORT: %s\n", text);
        break;
    case KitMessageClass::Warning:
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Havok WARNING 0x%08X: %s, file %s, line %d\n",
                         static_cast<unsigned>(id), text, where, line);
        break;
    case KitMessageClass::Assert:
        LogPrintfChannel(kLogLevelError, kLogChannelCrashReport, "HAVOK ASSERT %08X: %s (%s line %d)",
                         static_cast<unsigned>(id), text, where, line);
        break;
    default:
        LogPrintfChannel(kLogLevelError, kLogChannelCrashReport, "HAVOK ERROR %08X: %s (%s line %d)",
                         static_cast<unsigned>(id), text, where, line);
        break;
    }
    bool fatal = false;
    if (m_mode == 0) {
        fatal = true;
    } else if (m_mode == 1) {
        // In mode 1 an id without an entry only prints.
        const Entry* entry = FindEntry(id);
        fatal = entry != nullptr && entry->state == kStateFatal;
    }
    if (fatal) kit_error_detail::g_fatal(id, text);
    return 0;
}

void KitErrorHandler::SetMessageState(KitMessageStateRecord& record)
{
    // Id 0 addresses the handler itself and sets the mode. A value other than 0, 1 or 3 acts like
    // 2: messages are logged and none is fatal.
    if (record.id == 0) {
        m_mode = record.state;
        record.result = 0;
        return;
    }
    bool wasSilenced = false;
    auto it = std::find_if(m_states.begin(), m_states.end(), [&](const Entry& e) { return e.id == record.id; });
    if (it != m_states.end()) {
        if (it->state == record.state) {
            // 1 tells the caller that the state was already set and nothing changed.
            record.result = 1;
            return;
        }
        // Read before the last entry overwrites this one. Removal does not keep the order:
        // changing A in A, B, C leaves C, B, A.
        wasSilenced = it->state == kStateSilenced;
        *it = m_states.back();
        m_states.pop_back();
    }
    m_states.push_back(Entry{record.id, record.state, KnownMessageText(record.id)});
    if (record.state == kStateSilenced)
        SetEnabled(record.id, false);
    else if (wasSilenced)
        SetEnabled(record.id, true);
    record.result = 0;
}

// Replaces the whole list, so entries made through SetMessageState are dropped.
void KitErrorHandler::InstallKnownMessages()
{
    m_states.clear();
    for (const auto& known : kit_error_detail::kKnownMessages) {
        m_states.push_back(Entry{known.id, kStateFatal, known.text});
        if (m_states.back().state == kStateSilenced) SetEnabled(known.id, false);
    }
}

// --- KitMessageState -----------------------------------------------------------------------------

void KitMessageStateMessage::Serialize(Archive& archive)
{
    // The base part comes first, then id and state; both ends must keep this order.
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(messageId);
    archive.SerializeUInt32(state);
}

HRESULT KitMessageStateMessage::Execute(MessageTarget*)
{
    // Its result starts as E_NOTIMPL, which is what the log line shows when there is no handler or
    // the handler does not take the command.
    KitMessageStateRecord record;
    record.id = static_cast<std::int32_t>(messageId);
    record.state = static_cast<std::int32_t>(state);
    if (platform::physkit::KitDefaultError* handler = platform::physkit::GetErrorHandler()) {
        // The id is passed as the line too, because Message recognises a command only when both
        // match.
        handler->Message(static_cast<KitMessageClass>(kKitCommandSetState), kKitCommandId,
                         reinterpret_cast<const char*>(&record), nullptr, kKitCommandId);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Physics kit message 0x%08X set to state %u (result %d)\n",
                     messageId, state, static_cast<int>(record.result));
    return S_OK;
}
