/*
 * Turns the argument block of a server notice into a typed call on that notice's sender. A notice
 * id is matched against kDecoderFactories, whose factory makes a ServerNoticeDecoder for that id;
 * its Decode reads the arguments in block order into locals and then passes a lambda to
 * FireIfClean. The archive's error state links the steps: a failed read marks the archive, later
 * code may carry on with placeholder values, and the final gate drops the call. Supporting another
 * id takes both a Decode specialisation and a row in the table.
 */
#include "game/client/notice/ServerNoticeDecoders.h"

#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/PlainScriptRecords.h"

// Runs both ways over one form: writing sends the current size and elements, reading replaces the
// contents. After a failed read the list may be partly filled, so callers must look at the
// archive's error state before using it.
template <class Element> void NoticeList<Element>::Serialize(Archive& archive)
{
    // When reading, this starting value is overwritten by the count from the block; only writing
    // uses the size.
    std::uint32_t count = static_cast<std::uint32_t>(elements.size());
    if (archive.SerializeUInt32(count) == nullptr)
        return;
    if (archive.IsWriting()) {
        for (Element& element : elements) {
            element.Serialize(archive);
            if (archive.IsInError())
                return;
        }
        // Writing ends here, because the code below empties the list and would destroy what was
        // just written.
        return;
    }
    // Cleared before the count is checked, so a refused count leaves an empty list rather than the
    // old elements.
    elements.clear();
    // Bounds the resize below by the block itself: with 10 bytes left a count of 11 is refused,
    // while 10 passes and makes at most 10 elements.
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    // Elements are made first and filled in place. If the third of five fails, the list still has
    // five entries, the last two as constructed.
    elements.resize(count);
    for (Element& element : elements) {
        element.Serialize(archive);
        if (archive.IsInError())
            return;
    }
}

// The body of Serialize lives in this source file, so element types used from other files need an
// explicit instantiation here or they do not link.
template class NoticeList<StringInfo>;
template class NoticeList<EncounterSelection>;

namespace server_notice_detail {

// A 32-bit word.
std::uint32_t ReadWord(Archive& archive)
{
    // Starts at 0 so that a read that stores nothing still returns a defined value. A real 0 and a
    // failed read look alike here; only the archive's error state tells them apart.
    std::uint32_t value = 0;
    archive.SerializeUInt32(value);
    return value;
}

// Same four bytes as ReadWord, taken as signed: 0xFFFFFFFF comes out as -1.
std::int32_t ReadInt(Archive& archive)
{
    return static_cast<std::int32_t>(ReadWord(archive));
}

// Two words in one 8-byte read, first word low.
std::uint64_t ReadWordPair(Archive& archive)
{
    std::uint64_t value = 0;
    SerializeUInt64Field(archive, value);
    return value;
}

double ReadDouble(Archive& archive)
{
    double value = 0.0;
    SerializeDoubleField(archive, value);
    return value;
}

// One byte, 0 or 1; anything else fails the archive.
bool ReadFlag(Archive& archive)
{
    const std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr)
        return false;
    // Stricter than a plain non-zero test: a byte of 2 does not count as true but fails the whole
    // block, so the notice is not fired.
    if (*p > 1) {
        archive.SetError(E_FAIL);
        return false;
    }
    return *p != 0;
}

// Together with High this splits what ReadWordPair read: 0x0000000200000001 gives Low 1, the first
// word in the block, and High 2, the second.
std::uint32_t Low(std::uint64_t pair)
{
    return static_cast<std::uint32_t>(pair);
}

std::uint32_t High(std::uint64_t pair)
{
    return static_cast<std::uint32_t>(pair >> 32);
}

// Records of the "record" kind travel as opaque pointers; the listener of the notice knows
// the class.
template <class Record> NoticeRecord* AsNoticeRecord(Record& record)
{
    return reinterpret_cast<NoticeRecord*>(&record);
}

// Decode has no general definition, only one specialisation per id. A table row for an id without
// one compiles but fails to link, as the virtual function is missing.
template <std::uint32_t NoticeId> class ServerNoticeDecoder final : public NoticeDecoder {
public:
    bool Decode(Entity* source, Archive& archive) override;
};

// The fire runs only when every argument read cleanly; the result says so.
template <class Fire> bool FireIfClean(Archive& archive, Fire&& fire)
{
    // Tested once after the last read, which works because the archive keeps its error. True means
    // that the sender was called, not that a listener acted on it.
    if (archive.IsInError())
        return false;
    fire();
    return true;
}

template <> bool ServerNoticeDecoder<0x100003C4>::Decode(Entity* source, Archive& archive)
{
    EntityTarget target;
    NoticeTextVariables variables;
    target.Serialize(archive);
    // The variables are read only after a clean target, since after a failure the read position no
    // longer marks where they begin.
    if (!archive.IsInError())
        variables.Serialize(archive);
    // The sender gets pointers to locals of this call, so they are valid only until it returns.
    // The same holds for the other decoders that pass an address.
    return FireIfClean(archive, [&] { ECM_Game24::SendNoticeToSource_100003C4(source, &target, &variables); });
}

template <> bool ServerNoticeDecoder<0x100003BE>::Decode(Entity* source, Archive& archive)
{
    EntityTarget target;
    target.Serialize(archive);
    // Each argument is read in a statement of its own. C++ does not fix the order in which
    // function arguments are evaluated, so reads placed inside the call could take the words in
    // the wrong order.
    const std::int32_t a = ReadInt(archive);
    const std::int32_t b = ReadInt(archive);
    const std::uint64_t pair = ReadWordPair(archive);
    const std::int32_t c = ReadInt(archive);
    const std::int32_t d = ReadInt(archive);
    return FireIfClean(archive,
                       [&] { ECM_Game25::SendNoticeToSource_100003BE(source, &target, a, b, pair, c, d); });
}

template <> bool ServerNoticeDecoder<0x100004AD>::Decode(Entity* source, Archive& archive)
{
    // With no arguments to read, this fires unless the archive had already failed before Decode
    // was called.
    return FireIfClean(archive, [&] { ECM_Game25::SendNoticeToSource_100004AD(source); });
}

template <> bool ServerNoticeDecoder<0x10000446>::Decode(Entity* source, Archive& archive)
{
    const std::int32_t value = ReadInt(archive);
    return FireIfClean(archive, [&] { ECM_Game45::SendNoticeToSource_10000446(source, value); });
}

template <> bool ServerNoticeDecoder<0x10000440>::Decode(Entity* source, Archive& archive)
{
    NoticeRecordList records;
    records.Serialize(archive);
    return FireIfClean(archive, [&] { ECM_Game45::SendNoticeToSource_10000440(source, &records); });
}

template <> bool ServerNoticeDecoder<0x100004DB>::Decode(Entity* source, Archive& archive)
{
    const std::uint64_t pair = ReadWordPair(archive);
    return FireIfClean(archive, [&] { ECM_Game73::SendNoticeToSource_100004DB(source, Low(pair), High(pair)); });
}

template <> bool ServerNoticeDecoder<0x10000434>::Decode(Entity* source, Archive& archive)
{
    PropertyCollection properties;
    properties.Serialize(archive);
    return FireIfClean(archive, [&] { ECM_Game10::SendNoticeToSource_10000434(source, &properties); });
}

template <> bool ServerNoticeDecoder<0x10000441>::Decode(Entity* source, Archive& archive)
{
    GameRecord3346 record;
    record.Serialize(archive);
    return FireIfClean(archive, [&] { ECM_Game10::SendNoticeToSource_10000441(source, AsNoticeRecord(record)); });
}

template <> bool ServerNoticeDecoder<0x10000438>::Decode(Entity* source, Archive& archive)
{
    const std::uint32_t value = ReadWord(archive);
    return FireIfClean(archive, [&] { ECM_Game10::SendNoticeToSource_10000438(source, value); });
}

template <> bool ServerNoticeDecoder<0x10000450>::Decode(Entity* source, Archive& archive)
{
    const double value = ReadDouble(archive);
    return FireIfClean(archive, [&] { ECM_Game10::SendNoticeToSource_10000450(source, value); });
}

template <> bool ServerNoticeDecoder<0x10000451>::Decode(Entity* source, Archive& archive)
{
    const std::uint64_t pair = ReadWordPair(archive);
    // Follows the eight bytes of the pair. A bad flag byte also discards the pair, because nothing
    // is fired until both are read.
    const bool flag = ReadFlag(archive);
    return FireIfClean(archive,
                       [&] { ECM_Game10::SendNoticeToSource_10000451(source, Low(pair), High(pair), flag); });
}

template <> bool ServerNoticeDecoder<0x10000457>::Decode(Entity* source, Archive& archive)
{
    const std::uint32_t value = ReadWord(archive);
    return FireIfClean(archive, [&] { ECM_Game80::SendNoticeToSource_10000457(source, value); });
}

template <> bool ServerNoticeDecoder<0x1000045C>::Decode(Entity* source, Archive& archive)
{
    const std::uint32_t value = ReadWord(archive);
    return FireIfClean(archive, [&] { ECM_Game80::SendNoticeToSource_1000045C(source, value); });
}

template <> bool ServerNoticeDecoder<0x10000458>::Decode(Entity* source, Archive& archive)
{
    const std::uint64_t pair = ReadWordPair(archive);
    const std::uint32_t value = ReadWord(archive);
    return FireIfClean(archive,
                       [&] { ECM_Game80::SendNoticeToSource_10000458(source, Low(pair), High(pair), value); });
}

template <> bool ServerNoticeDecoder<0x100004CA>::Decode(Entity* source, Archive& archive)
{
    return FireIfClean(archive, [&] { ECM_Game14::SendNoticeToSource_100004CA(source); });
}

template <> bool ServerNoticeDecoder<0x10000467>::Decode(Entity* source, Archive& archive)
{
    const std::uint32_t value = ReadWord(archive);
    NoticeTextList texts;
    // Skips the list after a failed word, so no count is taken from a block that is already
    // broken.
    if (!archive.IsInError())
        texts.Serialize(archive);
    return FireIfClean(archive, [&] { ECM_Game98::SendNoticeToSource_10000467(source, value, &texts); });
}

template <> bool ServerNoticeDecoder<0x1000046D>::Decode(Entity* source, Archive& archive)
{
    const std::uint32_t value = ReadWord(archive);
    return FireIfClean(archive, [&] { ECM_Game98::SendNoticeToSource_1000046D(source, value); });
}

template <> bool ServerNoticeDecoder<0x10000475>::Decode(Entity* source, Archive& archive)
{
    return FireIfClean(archive, [&] { ECM_Game98::SendNoticeToSource_10000475(source); });
}

template <> bool ServerNoticeDecoder<0x100003BB>::Decode(Entity* source, Archive& archive)
{
    return FireIfClean(archive, [&] { ECM_Game99::SendNoticeToSource_100003BB(source); });
}

template <> bool ServerNoticeDecoder<0x100004AB>::Decode(Entity* source, Archive& archive)
{
    NoticeWordMap map;
    map.Serialize(archive);
    return FireIfClean(archive, [&] { ECM_Game84::SendNoticeToSource_100004AB(source, &map); });
}

template <> bool ServerNoticeDecoder<0x1000045F>::Decode(Entity* source, Archive& archive)
{
    NoticePropertyList list;
    list.Serialize(archive);
    return FireIfClean(archive, [&] { ECM_Game27::SendNoticeToSource_1000045F(source, &list); });
}

// Global whatever the message addresses.
template <> bool ServerNoticeDecoder<0x100004F3>::Decode(Entity*, Archive& archive)
{
    return FireIfClean(archive, [] { ECM_Game104::SendNotice_100004F3(); });
}

template <std::uint32_t NoticeId> NoticeDecoder* CreateServerNoticeDecoder()
{
    // Yields null instead of throwing when memory runs out, so whoever calls the factory must test
    // the result. The caller owns the new decoder.
    return new (std::nothrow) ServerNoticeDecoder<NoticeId>();
}

struct DecoderFactoryRow {
    std::uint32_t noticeId;
    NoticeDecoderFactory factory;
};

// Takes the id once and uses it for both fields, so a row cannot pair one id with another id's
// factory.
template <std::uint32_t NoticeId> constexpr DecoderFactoryRow DecoderRow()
{
    return {NoticeId, &CreateServerNoticeDecoder<NoticeId>};
}

// Built at compile time and therefore usable during static initialisation. It has to stay below
// the Decode specialisations, which must be declared before the factories here instantiate their
// classes.
constexpr DecoderFactoryRow kDecoderFactories[] = {
    DecoderRow<0x100003C4>(), DecoderRow<0x100003BE>(), DecoderRow<0x100004AD>(), DecoderRow<0x10000446>(),
    DecoderRow<0x10000440>(), DecoderRow<0x100004DB>(), DecoderRow<0x10000434>(), DecoderRow<0x10000441>(),
    DecoderRow<0x10000438>(), DecoderRow<0x10000450>(), DecoderRow<0x10000451>(), DecoderRow<0x10000457>(),
    DecoderRow<0x1000045C>(), DecoderRow<0x10000458>(), DecoderRow<0x100004CA>(), DecoderRow<0x10000467>(),
    DecoderRow<0x1000046D>(), DecoderRow<0x10000475>(), DecoderRow<0x100003BB>(), DecoderRow<0x100004AB>(),
    DecoderRow<0x1000045F>(), DecoderRow<0x100004F3>(),
};

} // namespace server_notice_detail

using namespace server_notice_detail;

NoticeDecoderFactory FindServerNoticeDecoderFactory(std::uint32_t noticeId)
{
    // A linear search that returns the first match, so a second row with the same id would never
    // be reached.
    for (const DecoderFactoryRow& row : kDecoderFactories)
        if (row.noticeId == noticeId)
            return row.factory;
    return nullptr;
}

bool RegisterServerNoticeDecoder(std::uint32_t noticeId)
{
    NoticeDecoderFactory factory = FindServerNoticeDecoderFactory(noticeId);
    if (factory == nullptr)
        return false;
    // The result reports that a decoder exists for the id; it is true even if an earlier
    // registration keeps its place.
    RegisterNoticeDecoder(noticeId, factory);
    return true;
}

// Reads the same table as the lookup, so RegisterServerNoticeDecoder finds a factory for each id
// returned here.
std::vector<std::uint32_t> ServerNoticeDecoderIds()
{
    std::vector<std::uint32_t> ids;
    for (const DecoderFactoryRow& row : kDecoderFactories)
        ids.push_back(row.noticeId);
    return ids;
}
