#include "game/client/records/cinematic/CinematicRecords.h"

#include <cstdio>
#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/db/DataIDSetSink.h"

namespace cinematic_records_detail {

// Appends printf-formatted 8-bit text; the wide parts are converted before they are passed.
template <class... Args> void AppendLine(std::string& text, const char* format, Args... args)
{
    char line[256];
    const int n = std::snprintf(line, sizeof line, format, args...);
    if (n > 0)
        text.append(line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
}

std::string Narrow(const RefWString& text)
{
    return RefString::FromWideAnsi(text.CStr()).CStr();
}

RefWString Widen(const std::string& text)
{
    return RefWString::FromAnsi(text.c_str());
}

void AppendToLog(RefWString& log, const std::string& text)
{
    std::u16string all(log.GetView());
    all += Widen(text).GetView();
    log = RefWString(all.c_str());
}

} // namespace cinematic_records_detail

using namespace cinematic_records_detail;

void gmKeyframe::Reset()
{
    actId = 0;
    number = 0;
    pictureOff = false;
    duration = kNoDuration;
    videoTrack = 0;
    audioTrack = 0;
    movieTrack = 0;
    textTrack.ClearVariables();
    trackFlags = 0;
}

void gmKeyframe::SetTextTrack(const StringInfo& text)
{
    textTrack = text;
    trackFlags |= kTextTrack;
}

void gmKeyframe::SetMovieTrack(std::uint32_t did)
{
    movieTrack = did;
    if (did != 0) trackFlags |= kMovieTrack;
}

StringInfo gmKeyframe::MovieName() const
{
    // Movie tracks name a property object by its script id (data type 69); the text is kept by
    // the collection that id maps to. Ids of any other type name no movie.
    constexpr PropertyID kMovieTextProperty = 0x1000197F;
    StringInfo text;
    if (!HasMovieTrack()) return text;
    const DID collection = MapToPropertyObjectDID(movieTrack);
    if (collection == InvalidDID) return text;
    const DBPropertiesRef object = ResolveDBProperties(DataID::Raw(collection, DBProperties::kDataType));
    if (!object || !object.Get()->GetStringInfo(kMovieTextProperty, text)) return StringInfo();
    return text;
}

void gmKeyframe::CollectDataIDs(DataIDSet& set) const
{
    // An unset id names nothing a loader could fetch.
    if (videoTrack != 0) set.Add(videoTrack);
    if (audioTrack != 0) set.Add(audioTrack);
    DataIDSetSink sink(set);
    textTrack.GatherDependencies(sink);
}

RefWString gmKeyframe::Dump() const
{
    std::string text;
    AppendLine(text, "    Keyframe: %lu\n", static_cast<unsigned long>(number));
    AppendLine(text, "     --Duration: %f secs\n", static_cast<double>(duration));
    if (HasVideoTrack()) AppendLine(text, "     --Video Track: 0x%08X.\n", videoTrack);
    if (HasAudioTrack()) AppendLine(text, "     --Audio Track: 0x%08X.\n", audioTrack);
    if (HasTextTrack()) {
        RefWString subtitle;
        textTrack.GetDebugText(subtitle, false);
        text += "     --Text Track: " + Narrow(subtitle) + ".\n";
    }
    if (HasMovieTrack()) {
        const StringInfo movie = MovieName();
        text += "     --Movie Track: " + (movie == StringInfo() ? std::string() : Narrow(movie.GetText(false))) + ".\n";
    }
    text += "    --------\n";
    return Widen(text);
}

bool gmKeyframe::Verify(RefWString& log) const
{
    std::string text;
    bool ok = true;
    const auto fail = [&](const char* what) {
        AppendLine(text, "gmKeyframe::Verify[s:0x%X, k:%lu]> %s\n", actId, static_cast<unsigned long>(number), what);
        ok = false;
    };
    if (actId == 0) {
        AppendLine(text, "gmKeyframe::Verify[k:%lu]> ActDID is invalid\n", static_cast<unsigned long>(number));
        ok = false;
    }
    if ((trackFlags & (kVideoTrack | kAudioTrack | kMovieTrack | kTextTrack)) == 0) fail("Keyframe has no data");
    if (HasVideoTrack() && videoTrack == 0) fail("No data for defined video track");
    if (HasAudioTrack() && audioTrack == 0) fail("No data for defined audio track");
    if (HasTextTrack() && !textTrack.Resolve(true, false)) fail("No data for defined subtitle ");
    if (HasMovieTrack() && movieTrack == 0) fail("No data for defined movie track");
    if (!HasDuration()) fail("Duration is invalid");
    if (!text.empty()) AppendToLog(log, text);
    return ok;
}

void gmKeyframe::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(actId) == nullptr || archive.SerializeUInt32(number) == nullptr) return;
    if (!SerializeFloatField(archive, duration)) return;
    if (archive.SerializeUInt32(videoTrack) == nullptr || archive.SerializeUInt32(audioTrack) == nullptr) return;
    textTrack.Serialize(archive);
    if (archive.IsInError()) return;
    if (archive.SerializeUInt32(movieTrack) == nullptr || archive.SerializeUInt32(trackFlags) == nullptr) return;
    archive.SerializeBool(pictureOff);
}

void gmSceneInfo::Reset()
{
    name.ClearVariables();
    actId = 0;
    keyframes.Clear();
}

bool gmSceneInfo::AddKeyframe(const gmKeyframe& keyframe)
{
    gmKeyframe copy = keyframe;
    copy.actId = actId;
    copy.number = keyframes.Count() + 1;
    return keyframes.PushBack(copy);
}

bool gmSceneInfo::HasMovie() const
{
    for (const gmKeyframe& keyframe : keyframes)
        if (keyframe.HasMovieTrack()) return true;
    return false;
}

std::uint32_t gmSceneInfo::MovieTrack() const
{
    for (const gmKeyframe& keyframe : keyframes)
        if (keyframe.HasMovieTrack()) return keyframe.movieTrack;
    return 0;
}

void gmSceneInfo::CollectDataIDs(DataIDSet& set) const
{
    if (actId != 0) set.Add(actId);
    for (const gmKeyframe& keyframe : keyframes)
        keyframe.CollectDataIDs(set);
}

RefWString gmSceneInfo::Dump() const
{
    std::u16string all(
        Widen("\n-- gmSceneInfo contains: --\n  Scene Name: " + Narrow(name.GetText(false)) + ".\n").GetView());
    std::string act;
    // The act's name comes from the data id name look-up, which knows no names.
    AppendLine(act, "  Parent Act ID: 0x%08X (%s).\n\n", actId, "");
    all += Widen(act).GetView();
    for (const gmKeyframe& keyframe : keyframes)
        all += keyframe.Dump().GetView();
    all += u"-----------------------\n";
    return RefWString(all.c_str());
}

bool gmSceneInfo::Verify(RefWString& log) const
{
    bool ok = true;
    if (actId == 0) {
        AppendToLog(log, "gmSceneInfo::Verify> ActID is invalid\n");
        ok = false;
    }
    if (keyframes.IsEmpty()) {
        AppendToLog(log, "gmSceneInfo::Verify> No Keyframes\n");
        ok = false;
    }
    int position = 0;
    for (const gmKeyframe& keyframe : keyframes) {
        ++position;
        if (keyframe.Verify(log)) continue;
        std::string line;
        AppendLine(line, "gmSceneInfo::Verify> keyframe #%d failed verification.\n", position);
        AppendToLog(log, line);
        ok = false;
    }
    return ok;
}

void gmSceneInfo::Serialize(Archive& archive)
{
    name.Serialize(archive);
    archive.SerializeUInt32(actId);
    if (archive.IsInError()) return;
    std::uint32_t count = keyframes.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (gmKeyframe& keyframe : keyframes) {
            keyframe.Serialize(archive);
            if (archive.IsInError()) return;
        }
        return;
    }
    keyframes.Clear();
    if (std::uint64_t{count} * gmKeyframe::kMinSavedBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        gmKeyframe scratch;
        scratch.Serialize(archive);
        if (archive.IsInError()) return;
        if (!keyframes.PushBack(scratch)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}
