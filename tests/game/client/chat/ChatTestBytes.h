// Byte helpers of the chat tests: pack a record or message, read one back from hand-written
// bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/serialize/Archive.h"

namespace chattest {

using Bytes = std::vector<std::uint8_t>;

template <class T> Bytes PackChat(T& value, std::uint32_t flags = 0)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(flags);
    value.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// Reads value from bytes; the archive's error.
template <class T> HRESULT Unpack(T& value, const Bytes& bytes, std::uint32_t flags = 0, std::uint32_t* left = nullptr)
{
    MemoryArchive reader;
    reader.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    reader.SetFlags(flags);
    value.Serialize(reader);
    if (left != nullptr) *left = reader.GetBytesLeft();
    return reader.GetError();
}

// A new message (or other counted object) released at the end of the scope.
template <class T> struct Held {
    Held() : message(new T()) {}
    ~Held() { message->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return message; }
    T& operator*() const { return *message; }
    T* message;
};

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes U32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

inline Bytes U64(std::uint64_t v)
{
    return Cat({U32(static_cast<std::uint32_t>(v)), U32(static_cast<std::uint32_t>(v >> 32))});
}

// A short text (fewer than 0x80 units) of ASCII characters.
inline Bytes Text(const char* ascii)
{
    Bytes out{0};
    for (const char* p = ascii; *p != 0; ++p) {
        out.push_back(static_cast<std::uint8_t>(*p));
        out.push_back(0);
        ++out[0];
    }
    return out;
}

// A non-empty address record.
inline Bytes Address(std::uint32_t kind, std::uint64_t id, const char* name)
{
    return Cat({U32(24), U32(kind), U64(id), Text(name)});
}

} // namespace chattest
