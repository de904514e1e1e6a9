// NoticeDecoder: turns the argument block of a notice that the server raised into the
// notice's arguments and fires it.
//
// One concrete class per notice id, made by the factory registered for that id
// (NoticeDecoderRegistry). Decoders hold no state. Decode reads the block in the notice's
// argument order and fires only when the whole block read cleanly; a short block, a bad
// flag byte or an impossible count leaves the archive in error, fires nothing and returns
// false. Bytes after the last argument are ignored.
#pragma once

#include <cstdint>

class Archive;
class Entity;

class NoticeDecoder {
public:
    virtual ~NoticeDecoder() = default;

    // `source` is the object the message addresses (null for none); per-source notices fire
    // there, global ones on the global event handler. True when the archive is not in error.
    virtual bool Decode(Entity* source, Archive& archive) = 0;
    // Unused by the client; every decoder answers false.
    virtual bool Probe(std::uint32_t, std::uint32_t, std::uint32_t) { return false; }
};
