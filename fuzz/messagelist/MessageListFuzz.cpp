// A list of messages as a container message carries it: a list word, then entries of a message
// (its type id and packed body, decoded by the factory with the game's event messages and the
// interpreter's resume message registered), a word and the send options, ended by a zero type
// id. A list that reads must write back to bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/ResumeMessage.h"
#include "fuzz/support/FactoryMessages.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PropertyWorld.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "net/message/MessageFactory.h"

extern "C" int QORIN_FUZZ_ENTRY(messagelist)(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::UsePropertyTestWorld();
    static const bool registered = [] {
        RegisterStaticEventMessages();
        RegisterInterpMessages();
        return true;
    }();
    (void)registered;
    MemoryArchive reader(BufferSlice(data, static_cast<std::uint32_t>(size)));
    MessageList list;
    list.Serialize(reader);
    if (reader.IsInError()) return 0;

    bool failed = false;
    const std::vector<std::uint8_t> written = fuzzsupport::WrittenBytes(list, &failed);
    fuzzsupport::Check(!failed);
    MemoryArchive again(BufferSlice(written.data(), static_cast<std::uint32_t>(written.size())));
    MessageList back;
    back.Serialize(again);
    fuzzsupport::Check(!again.IsInError() && back.entries.size() == list.entries.size());
    fuzzsupport::Check(fuzzsupport::WrittenBytes(back) == written);
    return 0;
}
