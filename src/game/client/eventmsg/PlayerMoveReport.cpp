/*
 * Packs the local player's four moves and report trailer into the movement snapshot, and reads
 * them back through the same functions, since the archive decides the direction. MoveReportSender
 * is the prediction's sink: it lets a report through only while a connection exists, copies it
 * into a block, sends that and counts the outcome.
 */
#include "game/client/eventmsg/PlayerMoveReport.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/eventmsg/ClientNetService.h"

namespace {

bool SerializeHeadingDegrees(Archive& archive, Heading& heading)
{
    float degrees = heading.GetDegrees();
    if (!SerializeFloatField(archive, degrees)) return false;
    // Rebuilt only on reading, so writing leaves the caller's heading untouched by the trip
    // through degrees.
    if (archive.IsReading()) heading = Heading(degrees);
    return true;
}

bool SerializeMove(Archive& archive, PlayerMove& move)
{
    if (archive.SerializeUInt32(move.sequence) == nullptr || archive.SerializeUInt32(move.directionCode) == nullptr ||
        archive.SerializeUInt32(move.flags) == nullptr || !SerializeHeadingDegrees(archive, move.heading) ||
        archive.SerializeUInt32(move.secondAngle) == nullptr || !SerializeHeadingDegrees(archive, move.turnHeading))
        return false;
    auto count = static_cast<std::uint32_t>(move.scriptEntries.size());
    if (archive.SerializeUInt32(count) == nullptr) return false;
    if (archive.IsReading()) {
        // Checked before the allocation, so a bad count cannot size the vector. Each key takes 4
        // bytes: with 12 bytes left, a count of 4 is refused although it is below the limit of 64.
        if (count > PlayerMoveReportBlock::kMaxScriptEntries || count > archive.GetBytesLeft() / 4) {
            archive.SetError(E_FAIL);
            return false;
        }
        move.scriptEntries.assign(count, 0);
    }
    for (std::uint32_t& key : move.scriptEntries)
        if (archive.SerializeUInt32(key) == nullptr) return false;
    return true;
}

} // namespace

void PlayerMoveReportBlock::Serialize(Archive& archive)
{
    for (PlayerMove& move : moves)
        if (!SerializeMove(archive, move)) return;
    if (SerializeDoubleField(archive, time) && SerializeByteField(archive, physicsMode)) archive.SerializeUInt32(word);
}

bool MoveReportSender::ShouldSend()
{
    const ClientNetService* service = ClientNetService::GetCurrent();
    return service != nullptr && service->GetConnection() != nullptr;
}

void MoveReportSender::Send(const std::array<PlayerMove, 4>& moves, double time, std::uint8_t physicsMode,
                            std::uint32_t scriptWord)
{
    PlayerMoveReportBlock block;
    block.moves = moves;
    block.time = time;
    block.physicsMode = physicsMode;
    block.word = scriptWord;
    if (SUCCEEDED(SendMovementSnapshot(block)))
        ++m_sent;
    else
        ++m_failed;
}

void MoveReportSender::Install()
{
    SetMoveReportSink(this);
    m_installed = true;
}

void MoveReportSender::Uninstall()
{
    // A sender that is not installed returns here and leaves the current sink alone.
    if (!m_installed) return;
    m_installed = false;
    SetMoveReportSink(nullptr);
}
