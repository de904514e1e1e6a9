/*
 * Rebuilds messages from fragments, grouped by sender, stream and blob number, and hands them to
 * m_target. AddFragment finds or creates the entries, Place copies the piece, and DeliverBlob or
 * DeliverReady passes complete blobs on: mode 0 streams at once, the others in number order.
 * Bookkeeping turns the result bits of a step into deadlines, in m_setA for idle streams to remove
 * and in m_setB for streams stuck behind a missing number. TimerStep acts on both and must get its
 * time from the same clock as AddFragment.
 */
#include "net/flow/BlobReassembler.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/serialize/Archive.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/NetWire.h"

std::uint32_t BlobReassembler::GetStreamCount() const
{
    std::uint32_t n = 0;
    for (const auto& entry : m_senders) n += static_cast<std::uint32_t>(entry.second.streams.size());
    return n;
}

// Mode 0 streams do not count as idle, so they get no removal deadline. Mode 1 is idle as soon as
// it holds no blobs; other modes also need changed to be false, which DeliverBlob arranges when a
// blob with flag 0x04 leaves none behind.
bool BlobReassembler::IsIdle(const Stream& stream)
{
    if (stream.mode == 0 || !stream.blobs.empty()) return false;
    return stream.mode == 1 || !stream.changed;
}

std::uint32_t BlobReassembler::AddFragment(const BlobFragment& fragment, std::uint16_t recipient, double now)
{
    const std::uint8_t kind = fragment.GetKind();
    if (kind < 1 || kind > 4) {
        ++m_rejected;
        return 0;
    }
    // Kind-1 messages of different connections must not share a stream: their sender is the
    // connection's network address value.
    const std::uint64_t senderId = (kind == 3 || kind == 4) ? fragment.id
                                   : kind == 1            ? WireMessage::ConnectionAddress(recipient)
                                                          : WireMessage::GetDefaultAddress();

    auto senderIt = m_senders.find(senderId);
    // Late fragments are turned away before anything is created for them. With blob 7 expected on
    // the same channel, number 6 returns 0 while 7 and 8 go on; an older channel returns 0
    // whatever the number. Kind 1 is not ordered and skips the test.
    if (senderIt != m_senders.end() && kind != 1) {
        const auto streamIt = senderIt->second.streams.find(fragment.streamWord);
        if (streamIt != senderIt->second.streams.end()) {
            const Stream& stream = streamIt->second;
            if (netwire::IsAfter16(stream.channel, fragment.channelWord)) return 0;
            if (stream.channel == fragment.channelWord && netwire::IsAfter16(stream.expected, fragment.blobNumber))
                return 0;
        }
    }
    if (senderIt == m_senders.end()) senderIt = m_senders.emplace(senderId, Sender{}).first;
    Sender& sender = senderIt->second;
    auto streamIt = sender.streams.find(fragment.streamWord);
    if (streamIt == sender.streams.end()) {
        Stream created;
        created.word = fragment.streamWord;
        created.channel = fragment.channelWord;
        // The first fragment fixes the mode: kind 1 gives 0, stream words 1 to 0xFEFF give 1, and
        // others such as 0 or 0xFFFE give 3.
        created.mode = kind == 1 ? 0 : ((fragment.streamWord >= 1 && fragment.streamWord <= 0xFEFF) ? 1 : 3);
        streamIt = sender.streams.emplace(fragment.streamWord, std::move(created)).first;
        // Blob 0 of a new kind 4 stream cancels the sender's pending removals; Bookkeeping sets
        // them anew for idle streams once a kind 4 blob with flag 0x04 is delivered.
        if (kind == 4 && fragment.blobNumber == 0) {
            for (auto it = m_setA.begin(); it != m_setA.end();) {
                if (it->first.sender == senderId)
                    it = m_setA.erase(it);
                else
                    ++it;
            }
        }
    }
    Stream& stream = streamIt->second;
    // A newer channel restarts the stream: its blobs are dropped and numbering begins at 0 again.
    // waiting counts complete blobs held back, so it is cleared with them.
    if (stream.mode != 0 && netwire::IsAfter16(fragment.channelWord, stream.channel)) {
        stream.blobs.clear();
        stream.channel = fragment.channelWord;
        stream.expected = 0;
        stream.waiting = 0;
    }

    auto blobIt = stream.blobs.find(fragment.blobNumber);
    if (blobIt == stream.blobs.end()) {
        Blob blob;
        blob.descriptor.blobNumber = fragment.blobNumber;
        blob.descriptor.channelWord = fragment.channelWord;
        blob.descriptor.streamWord = fragment.streamWord;
        blob.descriptor.flags = static_cast<std::uint8_t>(fragment.flags & 0x0F);
        blob.descriptor.kind = kind;
        blob.recipient = recipient;
        blobIt = stream.blobs.emplace(fragment.blobNumber, std::move(blob)).first;
    }
    stream.changed = true;

    std::uint32_t result = 0;
    Blob& blob = blobIt->second;
    // A complete blob skips Place, so a late copy of one of its pieces leaves result at 0 and
    // changes no deadline.
    if (!blob.complete) result = Place(stream, blob, fragment);
    if (result == 0) {
        // An ignored piece: drop a blob it created and nothing else holds.
        if (blob.count == 0 && blob.received == 0) stream.blobs.erase(blobIt);
    } else if (!blob.complete) {
        result = stream.waiting != 0 ? (kWaiting | kIncomplete) : kIncomplete;
    } else if (stream.mode == 0) {
        result = kDeliveryStep | DeliverBlob(stream, fragment.blobNumber);
    } else {
        // Counted even if this is the expected blob, because DeliverBlob takes one off for each
        // blob it removes in these modes.
        ++stream.waiting;
        if (fragment.blobNumber != stream.expected) {
            // Without the waiting mark a blob behind a lost one would wait for ever.
            result = kDeliveryStep | kWaiting;
        } else {
            result = kDeliveryStep | DeliverReady(stream);
        }
    }
    if (result != 0) Bookkeeping(senderId, stream, result, now);
    return result;
}

std::uint32_t BlobReassembler::Place(Stream& /*stream*/, Blob& blob, const BlobFragment& fragment)
{
    const std::uint64_t count = fragment.count;
    const std::uint64_t index = fragment.index;
    const std::uint64_t dataSize = fragment.GetDataSize();
    // Checked before the buffers are sized, so m_maxPieces bounds what one fragment can make this
    // allocate.
    if (count == 0 || count > m_maxPieces || index >= count || dataSize > kPieceSize) {
        ++m_rejected;
        return 0;
    }
    if (blob.count == 0) {
        // The last piece gives the exact size, any other assumes full pieces. Of 3 pieces, the
        // last with 10 bytes gives 2 * kPieceSize + 10, while piece 0 gives 3 * kPieceSize until a
        // short piece cuts it down.
        const std::uint64_t size = index == count - 1 ? (count - 1) * kPieceSize + dataSize : count * kPieceSize;
        blob.count = static_cast<std::uint32_t>(count);
        blob.size = size;
        blob.data.assign(static_cast<std::size_t>(size), 0);
        blob.have.assign(static_cast<std::size_t>(count), false);
    }
    // blob.size starts as the length of data and only shrinks, so this test also keeps the copy
    // below inside the buffer.
    if (count != blob.count || (dataSize != 0 && index * kPieceSize + dataSize > blob.size)) {
        ++m_rejected;
        return 0;
    }
    if (blob.have[static_cast<std::size_t>(index)]) return kIncomplete; // a duplicate piece
    if (dataSize != 0)
        std::memcpy(blob.data.data() + index * kPieceSize, fragment.GetData().GetData(), static_cast<std::size_t>(dataSize));
    blob.have[static_cast<std::size_t>(index)] = true;
    ++blob.received;
    if (index == 0) blob.address = fragment.id;
    // A short piece ends the data. The last pieces of a traced message may be empty, so an
    // empty piece past the end is taken as present and never lengthens the data.
    if (dataSize < kPieceSize && count > 1) blob.size = std::min(blob.size, index * kPieceSize + dataSize);
    if (fragment.HasTiming()) {
        blob.traced = true;
        blob.timing = fragment.timing;
    }
    if (blob.received == blob.count) blob.complete = true;
    return kIncomplete;
}

std::uint32_t BlobReassembler::DeliverBlob(Stream& stream, std::uint16_t number)
{
    auto it = stream.blobs.find(number);
    if (it == stream.blobs.end()) return 0;
    // Taken out of the map before delivery, so the number is spent and the stream moves on even if
    // the payload turns out to be unreadable.
    Blob blob = std::move(it->second);
    stream.blobs.erase(it);
    if (stream.mode != 0 && stream.waiting != 0) --stream.waiting;
    std::uint32_t result = kDelivered;
    if ((blob.descriptor.flags & 0x04) != 0) {
        if (stream.blobs.empty()) stream.changed = false;
        if (blob.descriptor.kind == 4) result = kDelivered | kKind4Delivered;
    }
    if ((blob.descriptor.flags & 0x80) != 0) return result;

    WireMessage* message = new (std::nothrow) WireMessage();
    if (message == nullptr) return result;
    const std::uint32_t size = static_cast<std::uint32_t>(std::min<std::uint64_t>(blob.size, blob.data.size()));
    BufferSlice payload = size != 0 ? BufferSlice(blob.data.data(), size).Clone() : BufferSlice();
    TraceList* trace = nullptr;
    if (blob.traced && !TakeTrace(payload, blob.timing, trace)) {
        ++m_rejected;
        message->Release();
        return result;
    }
    message->trace.Adopt(trace);
    if (ReadBlobPayload(payload, *message)) {
        message->descriptor = blob.descriptor;
        message->recipient = blob.recipient;
        message->address = blob.address;
        if (message->address == m_target.GetOwnAddress())
            m_target.DeliverLocal(message);
        else
            m_target.DeliverReassembled(message);
    } else {
        ++m_rejected;
    }
    // Drops the creator's reference; a target that keeps the message needs one of its own.
    message->Release();
    return result;
}

namespace reassembly_detail {
// Reinterprets the value instead of converting it: 1.0 becomes 0x3FF0000000000000, not 1.
std::int64_t TimeBits(double seconds)
{
    std::int64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    return bits;
}
} // namespace reassembly_detail

// Splits off the trace list that CutMessage puts ahead of the payload and appends hops from the
// fragment's timing, the sender's before the receiver's. On failure payload and trace stay as they
// were; on success the caller gets the list's reference.
bool BlobReassembler::TakeTrace(BufferSlice& payload, const FragmentTiming& timing, TraceList*& trace)
{
    MemoryArchive archive;
    archive.InitForRead(payload);
    auto* list = new TraceList();
    list->Serialize(archive);
    if (archive.IsInError()) {
        list->Release();
        return false;
    }
    const std::uint32_t used = archive.GetCursor();
    payload = payload.SubSlice(used, payload.GetLength() - used);
    // Clock times are doubles; an entry keeps their bit pattern as its 64-bit time.
    const std::uint32_t own = TraceList::GetTraceSourceId();
    list->Append({timing.sourceId, TraceList::kHopSenderFirstSend, static_cast<std::int64_t>(timing.firstSendStamp)});
    list->Append({timing.sourceId, TraceList::kHopSenderLatestSend, reassembly_detail::TimeBits(timing.latestSendClock)});
    if (timing.resendStamp != 0)
        list->Append({timing.sourceId, TraceList::kHopSenderResend, static_cast<std::int64_t>(timing.resendStamp)});
    list->Append({own, TraceList::kHopReceiveStamp, static_cast<std::int64_t>(timing.receiveStamp)});
    list->Append({own, TraceList::kHopReceiveClock, reassembly_detail::TimeBits(timing.receiveClock)});
    trace = list;
    return true;
}

// Delivers from the expected number up to the first gap. With 4, 5 and 7 complete and 4 expected,
// it hands out 4 and 5, stops at 6 and reports kWaiting for 7. After 65535 the number wraps to 0.
std::uint32_t BlobReassembler::DeliverReady(Stream& stream)
{
    std::uint32_t result = 0;
    for (;;) {
        const auto it = stream.blobs.find(stream.expected);
        if (it == stream.blobs.end() || !it->second.complete) break;
        const std::uint16_t number = stream.expected;
        stream.expected = static_cast<std::uint16_t>(stream.expected + 1);
        result |= DeliverBlob(stream, number);
    }
    if (stream.waiting != 0) result |= kWaiting;
    return result;
}

void BlobReassembler::Bookkeeping(std::uint64_t sender, Stream& stream, std::uint32_t result, double now)
{
    const Key key{sender, stream.word};
    if ((result & kWaiting) != 0) {
        // An existing deadline moves only when something was delivered, so fragments that merely
        // keep arriving cannot postpone giving up on the missing number.
        auto it = m_setB.find(key);
        if (it == m_setB.end())
            m_setB.emplace(key, now + kSetDelay);
        else if ((result & kDelivered) != 0)
            it->second = now + kSetDelay;
    } else {
        m_setB.erase(key);
    }
    if ((result & kKind4Delivered) != 0) {
        const auto senderIt = m_senders.find(sender);
        if (senderIt != m_senders.end())
            for (auto& entry : senderIt->second.streams)
                if (IsIdle(entry.second)) m_setA[Key{sender, entry.first}] = now + kSetDelay;
    }
    // A step that leaves the stream idle starts the removal delay again; one that leaves it busy
    // cancels the removal.
    if (IsIdle(stream))
        m_setA[key] = now + kSetDelay;
    else
        m_setA.erase(key);
}

// Also removes a sender left without streams. Timer entries are not touched, so the caller must
// erase them, and references to the stream are invalid afterwards.
void BlobReassembler::DestroyStream(std::uint64_t sender, std::uint16_t word)
{
    const auto senderIt = m_senders.find(sender);
    if (senderIt == m_senders.end()) return;
    senderIt->second.streams.erase(word);
    if (senderIt->second.streams.empty()) m_senders.erase(senderIt);
}

double BlobReassembler::GetNextTimerTime() const
{
    // Infinity is returned when no deadline is pending.
    double next = std::numeric_limits<double>::infinity();
    for (const auto& entry : m_setA) next = std::min(next, entry.second);
    for (const auto& entry : m_setB) next = std::min(next, entry.second);
    return next;
}

void BlobReassembler::TimerStep(double now)
{
    for (;;) {
        auto due = std::min_element(m_setA.begin(), m_setA.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; });
        if (due == m_setA.end() || due->second > now) break;
        const Key key = due->first;
        m_setA.erase(due);
        // The waiting deadline goes with the stream, so the second loop does not meet a stream
        // removed here.
        m_setB.erase(key);
        DestroyStream(key.sender, key.stream);
    }
    for (;;) {
        auto due = std::min_element(m_setB.begin(), m_setB.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; });
        if (due == m_setB.end() || due->second > now) break;
        const Key key = due->first;
        m_setB.erase(due);
        const auto senderIt = m_senders.find(key.sender);
        if (senderIt == m_senders.end()) continue;
        const auto streamIt = senderIt->second.streams.find(key.stream);
        if (streamIt == senderIt->second.streams.end()) continue;
        Stream& stream = streamIt->second;
        std::uint32_t result = 0;
        std::uint32_t guard = 0;
        // Gives up on the expected number and moves on until a complete blob can be delivered or
        // none is waiting. With 5 expected and only 8 complete, three passes move to 6, 7 and 8,
        // and DeliverReady hands out 8. The guard ends the search after one lap of the 16-bit
        // numbers.
        do {
            const auto missing = stream.blobs.find(stream.expected);
            if (missing != stream.blobs.end() && !missing->second.complete) stream.blobs.erase(missing);
            stream.expected = static_cast<std::uint16_t>(stream.expected + 1);
            const auto next = stream.blobs.find(stream.expected);
            if (next != stream.blobs.end() && next->second.complete)
                result = kDeliveryStep | DeliverReady(stream);
            else
                result = stream.waiting != 0 ? (kGaveUp | kWaiting) : kGaveUp;
        } while (result == (kGaveUp | kWaiting) && ++guard < 0x10000);
        Bookkeeping(key.sender, stream, result, now);
    }
}

// Keeps the default sender and, for other senders, streams 0xFFFF and 0xFFFE; the remaining
// streams are dropped with their partial blobs. Their deadlines go too, so that a later stream
// with the same key does not inherit one.
void BlobReassembler::Reset()
{
    const std::uint64_t defaultSender = WireMessage::GetDefaultAddress();
    for (auto senderIt = m_senders.begin(); senderIt != m_senders.end();) {
        if (senderIt->first == defaultSender) {
            ++senderIt;
            continue;
        }
        auto& streams = senderIt->second.streams;
        for (auto it = streams.begin(); it != streams.end();) {
            if (it->first == 0xFFFF || it->first == 0xFFFE) {
                ++it;
                continue;
            }
            m_setA.erase(Key{senderIt->first, it->first});
            m_setB.erase(Key{senderIt->first, it->first});
            it = streams.erase(it);
        }
        if (streams.empty())
            senderIt = m_senders.erase(senderIt);
        else
            ++senderIt;
    }
}
