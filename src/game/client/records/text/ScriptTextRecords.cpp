/*
 * Archives the music, text and web-link records, builds long texts in chunks and assembles query
 * strings. Each Serialize body serves both directions, reading into or writing from the same
 * fields, so the order of its calls is the saved layout. Where a stored number would steer later
 * allocations or lengths, the reading branch recomputes or bounds it first.
 */
#include "game/client/records/text/ScriptTextRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"

void MusicNoteEvent::Serialize(Archive& archive)
{
    archive.SerializeUInt32(kind);
    SerializeDoubleField(archive, time);
    archive.SerializeUInt32(sequence);
    archive.SerializeUInt32(data);
}

void MusicNoteBatch::Serialize(Archive& archive)
{
    SerializeBuffer(archive, events);
    SerializeUInt64Field(archive, performer);
    archive.SerializeBool(flagA);
    archive.SerializeBool(flagB);
    archive.SerializeUInt32(word);
}

// Fills m_current before closing it into m_chunks. With a chunk size of 256 and 200 characters
// held, adding 100 puts 56 into the current chunk, closes it at 256 and starts the next with 44.
void TextBuilder::Append(const RefWString& text)
{
    const std::uint32_t length = text.Length();
    if (length == 0) return;
    const std::uint32_t used = m_current.Length();
    // The test guards the unsigned subtraction, because m_current can be longer than m_chunkSize:
    // the whole remainder of a long text goes into one chunk. Adding 600 characters to an empty
    // builder of 256 leaves 344 there, and the next non-empty text finds no room and closes it.
    const std::uint32_t room = m_chunkSize > used ? m_chunkSize - used : 0;
    if (length > room) {
        if (room > 0) m_current.Append(text.CStr(), room);
        m_chunks.Add(m_current);
        m_current = RefWString();
        m_current.Reserve(m_chunkSize);
        m_current.Append(text.CStr() + room, length - room);
    } else {
        m_current.Append(text.CStr(), length);
    }
    m_totalLength += length;
}

RefWString TextBuilder::ToText() const
{
    RefWString text;
    // A failed reservation gives the same empty text as an empty builder, so callers cannot tell
    // them apart by the result.
    if (m_totalLength == 0 || !text.Reserve(m_totalLength)) return RefWString();
    // The finished chunks hold the older text and m_current the tail, so this order restores the
    // text as it was appended.
    for (const RefWString& chunk : m_chunks) text.Append(chunk.CStr(), chunk.Length());
    text.Append(m_current.CStr(), m_current.Length());
    return text;
}

void TextBuilder::Reset()
{
    m_current = RefWString();
    m_current.Reserve(m_chunkSize);
    m_chunks.Clear();
    m_totalLength = 0;
}

void TextBuilder::Serialize(Archive& archive)
{
    archive.SerializeUInt32(m_totalLength);
    archive.SerializeUInt32(m_chunkSize);
    archive.SerializeWString(m_current);
    SerializeBuffer(archive, m_chunks);
    if (!archive.IsReading()) return;
    // The stored total and chunk size size later reservations: trust neither. The writer
    // always wrote the true sum of the chunks.
    std::uint64_t total = m_current.Length();
    for (const RefWString& chunk : m_chunks)
        total += chunk.Length();
    // The 64-bit sum lets an oversized total stop at the maximum instead of wrapping to a small
    // number.
    m_totalLength = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
    // A size of 0 would leave no room in any chunk and close one on every append; the upper bound
    // limits what Append and Reset reserve.
    if (m_chunkSize == 0 || m_chunkSize > kMaxChunkSize) m_chunkSize = kDefaultChunkSize;
}

namespace weblink_detail {

// The position is the key number that gets archived, so entries must not be reordered: f.level is
// key 11. A missing entry would be a null pointer, which AppendText would read through.
const char16_t* const kKeys[WebLinkParameters::kKeyCount] = {
    u"", u"game", u"f.esa", u"a.loginid", u"f.account", u"f.shard", u"f.bts", u"f.charid", u"f.character",
    u"f.races", u"f.classes", u"f.level", u"f.charity", u"f.compassionate", u"f.confidence", u"f.determination",
    u"f.discipline", u"f.empathy", u"f.fidelity", u"f.fortitude", u"f.honesty", u"f.honour", u"f.idealism",
    u"f.just", u"f.loyalty", u"f.merciful", u"f.patience", u"f.innocence", u"f.tolerant", u"f.valor", u"f.wisdom",
    u"f.zeal", u"f.cook", u"f.farmer", u"f.forester", u"f.jeweller", u"f.metalsmith", u"f.prospector",
    u"f.scholar", u"f.tailor", u"f.weaponsmith", u"f.woodworker", u"f.might", u"f.agility", u"f.vitality",
    u"f.will", u"f.fate", u"f.chartype", u"f.charbankcapacity", u"a.glstoken", u"f.exclude", u"f.chslots",
    u"f.buckets", u"f.commontrait", u"f.classtrait", u"f.racetrait", u"f.legendarytrait", u"f.category",
    u"f.skulist", u"f.scope"};

void AppendText(RefWString& target, const char16_t* text)
{
    std::uint32_t n = 0;
    while (text[n] != 0) ++n;
    target.Append(text, n);
}

} // namespace weblink_detail

const char16_t* WebLinkParameters::KeyText(std::uint32_t key) noexcept
{
    // Keys read from an archive do not pass through AddParameter, so the range check is needed
    // here too; such a key gets an empty name.
    return key < kKeyCount ? weblink_detail::kKeys[key] : u"";
}

bool WebLinkParameters::AddParameter(std::uint32_t key, const RefWString& value)
{
    if (key == 0 || key >= kKeyCount) return false;
    return parameters.Add(WebLinkParameter{key, value});
}

// Pairs keep the order they were added in, and repeated keys are all written. Key 1 with "x" and
// key 11 with "50" give "?game=x&f.level=50"; no pairs give an empty text.
RefWString WebLinkParameters::BuildQuery() const
{
    RefWString query;
    bool first = true;
    for (const WebLinkParameter& parameter : parameters) {
        weblink_detail::AppendText(query, first ? u"?" : u"&");
        weblink_detail::AppendText(query, KeyText(parameter.key));
        weblink_detail::AppendText(query, u"=");
        query.Append(parameter.value.CStr(), parameter.value.Length());
        first = false;
    }
    return query;
}

void WebLinkParameters::Serialize(Archive& archive)
{
    std::uint32_t count = parameters.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // The list is sized up front because the loop below indexes into it. The count is widened
        // to 64 bits so that multiplying by 5 cannot wrap and let a huge count pass; 3 pairs need
        // at least 15 bytes left.
        parameters.Clear();
        // A pair takes at least its key and the value's length byte.
        if (std::uint64_t{count} * 5 > archive.GetBytesLeft() || !parameters.Resize(count, true)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        archive.SerializeUInt32(parameters[i].key);
        archive.SerializeWString(parameters[i].value);
    }
}
