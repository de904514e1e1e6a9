// Message classes and helpers shared by the message tests.
#pragma once

#include <string>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "net/message/MessageFactory.h"
#include "net/message/NetMessage.h"
#include "support/Bytes.h"

namespace msgtest {

constexpr std::uint32_t kTestTypeId = 0x46;

// A message with one 32-bit field: four bytes in the normal mode, a variable-length
// integer in the alternate (compact) mode. Counts how often it was packed.
class ValueMessage : public NetMessage {
public:
    explicit ValueMessage(std::uint32_t value = 0, std::uint32_t typeId = kTestTypeId)
        : NetMessage(typeId), value(value)
    {
    }

    void Serialize(Archive& archive) override
    {
        NetMessage::Serialize(archive);
        if ((archive.GetFlags() & Archive::kFlagCompact) != 0)
            WriteVarUInt(value, archive);
        else
            archive.SerializeUInt32(value);
        if (archive.IsWriting()) ++packCount;
    }
    HRESULT Execute(MessageTarget*) override
    {
        ++executeCount;
        return S_OK;
    }

    std::uint32_t value;
    int packCount = 0;
    int executeCount = 0;
};

inline NetMessage* MakeValueMessage(MessageFactory&)
{
    return new ValueMessage();
}
inline NetMessage* MakeOtherValueMessage(MessageFactory&)
{
    return new ValueMessage(999);
}
inline NetMessage* MakeNothing(MessageFactory&)
{
    return nullptr;
}

// Decoding always fails with the code it is given.
template <HRESULT Code> class FailingMessage : public NetMessage {
public:
    FailingMessage() : NetMessage(0x47) {}
    void Serialize(Archive& archive) override
    {
        if (archive.IsReading()) archive.SetError(Code);
    }
};

inline std::span<const std::uint8_t> View(const BufferSlice& s)
{
    return {s.GetData(), s.GetLength()};
}
inline BufferSlice SliceOf(const testsupport::Bytes& b)
{
    return BufferSlice(b.data(), static_cast<std::uint32_t>(b.size())).Clone();
}

// Resets the factory around a test so that registrations never leak between tests.
class FactoryScope {
public:
    FactoryScope() { MessageFactory::Instance().ResetForTesting(); }
    ~FactoryScope() { MessageFactory::Instance().ResetForTesting(); }
};

// Collects the lines written on one log channel while it lives.
class CapturedLog {
public:
    explicit CapturedLog(std::uint32_t channel)
    {
        m_createdSystem = LogSystem::Get() == nullptr;
        if (m_createdSystem) LogSystem::CreateEmpty();
        m_sink = new Sink(lines);
        m_id = LogAddSink(channel, m_sink);
    }
    ~CapturedLog()
    {
        LogRemoveSink(m_id);
        m_sink->Release();
        if (m_createdSystem) LogSystem::Destroy();
    }
    std::vector<std::string> lines;

private:
    class Sink final : public LogSink {
    public:
        explicit Sink(std::vector<std::string>& lines) : m_lines(lines) {}
        std::int32_t Write(std::int32_t level, std::uint32_t, const char* text) override
        {
            m_lines.push_back(std::to_string(level) + ":" + text);
            return 1;
        }

    private:
        std::vector<std::string>& m_lines;
    };
    Sink* m_sink;
    std::int32_t m_id = 0;
    bool m_createdSystem = false;
};

} // namespace msgtest
