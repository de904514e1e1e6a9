#include "game/client/chat/ServiceStartup.h"

#include <memory>
#include <string>

#include "core/file/FileSystem.h"
#include "core/log/LogSystem.h"
#include "core/thread/InstanceMutex.h"
#include "game/client/chat/ChatMessages.h"
#include "net/message/MessageFactory.h"
#include "platform/net/Socket.h"

namespace {

RefString g_instanceName;
// Held until exit, so a second client on this machine takes the next number.
std::unique_ptr<InstanceMutex> g_instanceMutex;

// The module path, lower-cased, as a lock name: the separators become '_' so the name stays
// one file name in the runtime folder.
std::string InstanceLockName()
{
    std::string name = GetModulePath().CStr();
    for (char& c : name) {
        if (c == '/')
            c = '_';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name.empty() ? std::string("qorin") : name;
}

} // namespace

RefString MakeServiceInstanceName(const char* computerName, std::int32_t number)
{
    // Only a name that was read is lower-cased; the stand-in keeps its capitals.
    std::string name;
    if (computerName != nullptr) {
        name = computerName;
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    } else {
        name = "<UNKNOWN>";
    }
    name += "_" + std::to_string(number);
    return RefString(name.c_str());
}

RefString TakeServiceInstanceName(InstanceMutex& mutex, const char* computerName)
{
    return MakeServiceInstanceName(computerName, mutex.Acquire(0, nullptr));
}

const RefString& GetServiceInstanceName()
{
    return g_instanceName;
}

std::uint32_t CountRegisteredChatMessages(MessageFactory& factory)
{
    std::uint32_t count = 0;
    for (const ChatMessageRow& row : kChatMessageRows) {
        NetMessage* made = nullptr;
        if (factory.Lookup(row.id, &made) != MessageFactory::kCreated) continue;
        if (made->GetTypeId() == row.id && (row.family == ChatFamily::kConnect || dynamic_cast<ChatMessage*>(made)))
            ++count;
        made->Release();
    }
    return count;
}

void RegisterServiceComponents()
{
    MessageFactory& factory = MessageFactory::Instance();
    RegisterChatMessages(factory);

    if (!g_instanceMutex) {
        g_instanceMutex = std::make_unique<InstanceMutex>(InstanceLockName().c_str());
        char host[8192] = {};
        g_instanceName =
            TakeServiceInstanceName(*g_instanceMutex, platform::GetHostName(host, sizeof host) ? host : nullptr);
    }
}

void LogServiceComponents()
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Service components: %u chat message types, instance %s\n",
                     CountRegisteredChatMessages(MessageFactory::Instance()), g_instanceName.CStr());
}
