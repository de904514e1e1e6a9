// The cinematic scenes game scripts describe: gmSceneInfo (script value type 427), the act a
// scene belongs to, its name and its ordered keyframes; gmKeyframe (type 424), one step of a
// scene lasting a number of seconds with up to four tracks (a picture, a sound, a subtitle and
// a movie named by a property object). Scripts build them, check them with Verify, print them
// with Dump and hand them to the cinematic player.
//
// Saved forms:
//   - gmKeyframe: act id, number, duration (IEEE single), video and audio track (4 bytes each),
//     the text track in the StringInfo form, movie track and track bits (4 bytes each), the
//     picture-off flag (one byte, 0 or 1);
//   - gmSceneInfo: the name (StringInfo form), act id, then a 4-byte keyframe count and every
//     keyframe. Reading deletes the keyframes first; a count whose keyframes cannot fit in the
//     bytes left records E_FAIL and reads none; a keyframe read in error is not kept. The word
//     the game layer fills is not part of the saved form.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "core/string/RefWString.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;
class DataIDSet;

class gmKeyframe {
public:
    enum TrackBit : std::uint32_t {
        kVideoTrack = 1u << 0,
        kAudioTrack = 1u << 1,
        kMovieTrack = 1u << 2,
        kTextTrack = 1u << 3,
    };
    static constexpr float kNoDuration = -1.0f;
    // Six words, the duration, the flag and a text form of at least one byte.
    static constexpr std::uint32_t kMinSavedBytes = 7 * 4 + 1 + 1;

    gmKeyframe() = default;
    void Reset();

    void SetVideoTrack(std::uint32_t did) { SetTrack(videoTrack, did, kVideoTrack); }
    void SetAudioTrack(std::uint32_t did) { SetTrack(audioTrack, did, kAudioTrack); }
    // Names are not looked up: the track is declared but holds no data, so Verify reports it.
    void SetVideoTrackByName() { SetTrack(videoTrack, 0, kVideoTrack); }
    void SetAudioTrackByName() { SetTrack(audioTrack, 0, kAudioTrack); }
    void SetTextTrack(const StringInfo& text);
    // An invalid id is kept but does not declare a movie track.
    void SetMovieTrack(std::uint32_t did);

    bool HasVideoTrack() const noexcept { return (trackFlags & kVideoTrack) != 0; }
    bool HasAudioTrack() const noexcept { return (trackFlags & kAudioTrack) != 0; }
    bool HasMovieTrack() const noexcept { return (trackFlags & kMovieTrack) != 0; }
    bool HasTextTrack() const noexcept { return (trackFlags & kTextTrack) != 0; }
    bool HasDuration() const noexcept { return duration != kNoDuration; }

    // The movie track's text: the StringInfo its property object holds, read through the
    // property database; empty when no movie is declared or the object holds none.
    StringInfo MovieName() const;
    // The video and audio tracks and the string tables of the subtitle.
    void CollectDataIDs(DataIDSet& set) const;
    RefWString Dump() const;
    // Every check runs and appends its message to log; false when any failed.
    bool Verify(RefWString& log) const;
    void Serialize(Archive& archive);

    std::uint32_t actId = 0;
    std::uint32_t number = 0;
    bool pictureOff = false;
    float duration = kNoDuration;
    std::uint32_t videoTrack = 0;
    std::uint32_t audioTrack = 0;
    std::uint32_t movieTrack = 0;
    StringInfo textTrack;
    std::uint32_t trackFlags = 0;

private:
    void SetTrack(std::uint32_t& track, std::uint32_t did, std::uint32_t bit)
    {
        track = did;
        trackFlags |= bit;
    }
};

class gmSceneInfo {
public:
    gmSceneInfo() = default;
    void Reset();

    // A copy numbered after the keyframes already there and stamped with this scene's act;
    // false when the list cannot grow.
    bool AddKeyframe(const gmKeyframe& keyframe);
    bool HasMovie() const;
    // The movie track of the first keyframe that declares one; else the invalid id.
    std::uint32_t MovieTrack() const;
    // Adds the act, every declared track and the string tables of the subtitles to the set.
    void CollectDataIDs(DataIDSet& set) const;

    RefWString Dump() const;
    bool Verify(RefWString& log) const;
    void Serialize(Archive& archive);

    std::uint32_t actId = 0;
    StringInfo name;
    List<gmKeyframe> keyframes;
    // Filled by the game layer; scripts only read it.
    std::uint32_t word = 0;
};
