// KitErrorHandler: the program's handler of the physics kit's reports, warnings, assertion
// failures and errors, and the server message that tunes it.
//
// Every kit message is written to the program log in one of four formats (report and warning
// at level 3, assert and error at level 1 on the crash-report channel). A per-id state list
// decides what else happens: state 3 silences the id (it is disabled in the kit), state 0 makes
// it fatal while the mode is 1, any other state only prints. Modes: 0 every printed message is
// fatal, 1 only ids with state 0, 2 none, 3 nothing is printed. A fatal message ends the
// process through the crash and assertion reporter (the fault carries the marker 0x4861766B);
// tests replace that stop with SetKitFatalHook.
//
// The kit's message entry point doubles as a command channel: id and line both 0x0203C9F2
// with class 4096 hand out the state list, with class 4097 apply a {id, state, result} record.
// KitMessageStateMessage (type 0x197) carries {id, state} from the server and applies it this
// way; the server may thus make any id fatal, a server-controlled stop that is kept on purpose.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "net/message/NetMessage.h"
#include "platform/physkit/PhysKit.h"

inline constexpr std::uint32_t kMsgKitMessageState = 0x197;
inline constexpr std::int32_t kKitCommandId = 0x0203C9F2;
inline constexpr std::int32_t kKitCommandGetStates = 4096;
inline constexpr std::int32_t kKitCommandSetState = 4097;
inline constexpr std::uint32_t kKitFatalMarker = 0x4861766B;

struct KitMessageStateRecord {
    std::int32_t id = 0;
    std::int32_t state = 0;
    HRESULT result = E_NOTIMPL;
};

// Replaces the fatal stop (null restores the crash reporter's). The hook may return; the
// handler then answers 0 as for any message.
using KitFatalHook = void (*)(std::int32_t id, const char* description);
void SetKitFatalHook(KitFatalHook hook);

class KitErrorHandler final : public platform::physkit::KitDefaultError {
public:
    struct Entry {
        std::int32_t id = 0;
        std::int32_t state = 0;
        const char* text = nullptr;
    };
    static constexpr std::int32_t kStateFatal = 0;
    static constexpr std::int32_t kStateSilenced = 3;

    explicit KitErrorHandler(ReportFunction report = nullptr);

    int Message(platform::physkit::KitMessageClass messageClass, std::int32_t id, const char* description,
                const char* file, int line) override;
    void SetMessageState(KitMessageStateRecord& record);
    void InstallKnownMessages();

    const std::vector<Entry>& GetStates() const noexcept { return m_states; }
    std::int32_t GetMode() const noexcept { return m_mode; }
    // The text of a known kit message id, or null.
    static const char* KnownMessageText(std::int32_t id);

private:
    ~KitErrorHandler() override = default;
    const Entry* FindEntry(std::int32_t id) const;

    std::vector<Entry> m_states;
    std::int32_t m_mode = 1;
};

class KitMessageStateMessage final : public NetMessage {
public:
    KitMessageStateMessage() : NetMessage(kMsgKitMessageState) {}

    void Serialize(Archive& archive) override;
    // Applies {id, state} to the kit's current handler; S_OK whatever the handler did.
    HRESULT Execute(MessageTarget* target) override;

    std::uint32_t messageId = 0;
    std::uint32_t state = 0;

private:
    ~KitMessageStateMessage() override = default;
};

// Registers 0x197 with the message factory (once per process; repeated calls do nothing).
void RegisterKitMessageStateMessage();
