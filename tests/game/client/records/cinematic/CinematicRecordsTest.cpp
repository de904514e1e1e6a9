/*
 * Verifies, dumps, saves and reads cinematic keyframes and the scenes that own them. A keyframe
 * declares its tracks through setters, and Verify appends one line to a log for each problem it
 * finds. Adding a keyframe to a scene copies it and stamps it with the scene's act and the next
 * number, so the scene's own checks, its id collection and its saved form build on those values.
 */
#include "game/client/records/cinematic/CinematicRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/shared/database/DataIDSet.h"
#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

std::u16string Text(const RefWString& text) { return std::u16string(text.GetView()); }

// Has a track and a valid duration but no act, so it passes Verify only once an act id is set.
gmKeyframe PictureFrame(std::uint32_t picture)
{
    gmKeyframe keyframe;
    keyframe.SetVideoTrack(picture);
    keyframe.duration = 2.5f;
    return keyframe;
}

TEST(gmKeyframe, aNewKeyframeFailsWithoutActDataAndDuration)
{
    gmKeyframe keyframe;
    RefWString log;
    EXPECT_FALSE(keyframe.Verify(log));
    // All three faults are listed in one pass, since Verify does not stop at the first. The act
    // line leaves out the act id that the other two print.
    EXPECT_EQ(u"gmKeyframe::Verify[k:0]> ActDID is invalid\n"
              u"gmKeyframe::Verify[s:0x0, k:0]> Keyframe has no data\n"
              u"gmKeyframe::Verify[s:0x0, k:0]> Duration is invalid\n",
              Text(log));
}

TEST(gmKeyframe, tracksSetByNameOrWithoutMovieIdAreReportedOrIgnored)
{
    gmKeyframe keyframe = PictureFrame(0x06000001);
    keyframe.actId = 0x7;
    keyframe.number = 1;
    keyframe.SetMovieTrack(0);
    EXPECT_FALSE(keyframe.HasMovieTrack()) << "an invalid movie id declares no track";
    RefWString log;
    EXPECT_TRUE(keyframe.Verify(log));
    EXPECT_TRUE(Text(log).empty());
    EXPECT_EQ(u"    Keyframe: 1\n     --Duration: 2.500000 secs\n     --Video Track: 0x06000001.\n    --------\n",
              Text(keyframe.Dump()));

    // Declares the audio track without giving it an id, so it counts as present and Verify misses
    // its data. Compare the movie track above, where id 0 declares nothing.
    keyframe.SetAudioTrackByName();
    EXPECT_FALSE(keyframe.Verify(log));
    EXPECT_EQ(u"gmKeyframe::Verify[s:0x7, k:1]> No data for defined audio track\n", Text(log));
}

TEST(gmKeyframe, savesItsFieldsInOrder)
{
    gmKeyframe keyframe = PictureFrame(0x06000001);
    keyframe.actId = 0x10;
    keyframe.number = 2;
    keyframe.pictureOff = true;
    // Act, number, duration and picture come first, each in four little-endian bytes. The duration
    // is stored as a float: 2.5 is 0x40200000, hence 00002040.
    const Bytes expected =
        Join({"10000000 02000000 00002040 01000006 00000000", kEmptyText, "00000000 01000000 01"});
    EXPECT_BYTES_EQ(expected, WriteRecord(keyframe));
    gmKeyframe back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(2.5f, back.duration);
    EXPECT_TRUE(back.pictureOff);
    EXPECT_BYTES_EQ(expected, WriteRecord(back));
}

TEST(gmSceneInfo, addedKeyframesAreNumberedAndStampedWithTheAct)
{
    gmSceneInfo scene;
    scene.actId = 0x7;
    gmKeyframe foreign = PictureFrame(1);
    // Both values must be overwritten: act 0x99 becomes 0x7, and number 40 becomes 1, 2 and 3 for
    // the three copies.
    foreign.actId = 0x99;
    foreign.number = 40;
    for (int i = 0; i < 3; ++i) scene.AddKeyframe(foreign);
    std::uint32_t expected = 0;
    for (const gmKeyframe& keyframe : scene.keyframes) {
        EXPECT_EQ(++expected, keyframe.number);
        EXPECT_EQ(0x7u, keyframe.actId);
    }
    EXPECT_FALSE(scene.HasMovie());
    EXPECT_EQ(0u, scene.MovieTrack());
    gmKeyframe movie = PictureFrame(1);
    movie.SetMovieTrack(0x0F000005);
    // The movie sits on the fourth keyframe, so the scene has to look beyond its first one.
    scene.AddKeyframe(movie);
    EXPECT_TRUE(scene.HasMovie());
    EXPECT_EQ(0x0F000005u, scene.MovieTrack());
}

TEST(gmSceneInfo, collectsItsActTheDeclaredTracksAndNoUnsetIds)
{
    gmSceneInfo scene;
    DataIDSet ids;
    scene.CollectDataIDs(ids);
    EXPECT_EQ(0u, ids.Count()) << "an unset act is no id";
    scene.actId = 0x3C000001;
    gmKeyframe keyframe = PictureFrame(0x41000001);
    keyframe.SetAudioTrackByName(); // declared without an id
    keyframe.audioTrack = 0;
    scene.AddKeyframe(keyframe);
    scene.AddKeyframe(PictureFrame(0x41000002));
    scene.CollectDataIDs(ids);
    // One act and two pictures; the declared audio track with id 0 adds nothing.
    EXPECT_EQ(3u, ids.Count());
    for (DID did : {0x3C000001u, 0x41000001u, 0x41000002u}) EXPECT_TRUE(ids.Contains(DataID(did, 0))) << std::hex << did;
}

TEST(gmSceneInfo, anEmptySceneFailsAndDumpsOnlyItsFrame)
{
    gmSceneInfo scene;
    scene.name.SetRawLiteral(RefWString(u"Intro"));
    RefWString log;
    EXPECT_FALSE(scene.Verify(log));
    EXPECT_EQ(u"gmSceneInfo::Verify> ActID is invalid\ngmSceneInfo::Verify> No Keyframes\n", Text(log));
    EXPECT_EQ(u"\n-- gmSceneInfo contains: --\n  Scene Name: Intro.\n  Parent Act ID: 0x00000000 ().\n\n"
              u"-----------------------\n",
              Text(scene.Dump()));

    scene.actId = 0x7;
    // The act is stamped on by the scene, so this keyframe fails for its lack of data and
    // duration. It is reported as #1, the number it got when added.
    scene.AddKeyframe(gmKeyframe());
    log = RefWString();
    EXPECT_FALSE(scene.Verify(log));
    EXPECT_NE(std::u16string::npos, Text(log).find(u"gmSceneInfo::Verify> keyframe #1 failed verification.\n"));
}

TEST(gmSceneInfo, roundTripsItsKeyframesAndRefusesACountBeyondTheBytesLeft)
{
    gmSceneInfo scene;
    scene.actId = 0x7;
    scene.AddKeyframe(PictureFrame(1));
    scene.AddKeyframe(PictureFrame(2));
    scene.word = 0x55;
    const Bytes written = WriteRecord(scene);
    gmSceneInfo back;
    // Must not survive the read; the count of 2 below shows it was dropped.
    back.AddKeyframe(PictureFrame(9));
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    ASSERT_EQ(2u, back.keyframes.Count());
    EXPECT_EQ(2u, back.keyframes.Tail()->value.videoTrack);
    EXPECT_EQ(0u, back.word) << "the word is not saved";
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    Bytes tooMany = written;
    // Claims 64 keyframes where the bytes of two follow.
    tooMany[15 + 4] = 0x40; // the keyframe count
    gmSceneInfo refused;
    refused.AddKeyframe(PictureFrame(9));
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, refused));
    // The old keyframe is gone even though the count was refused, so a failed read leaves the
    // scene empty and not as it was.
    EXPECT_TRUE(refused.keyframes.IsEmpty());

    const Bytes cut(written.begin(), written.end() - 1); // the last keyframe's flag
    gmSceneInfo partial;
    EXPECT_NE(S_OK, ReadRecord(cut, partial));
    EXPECT_EQ(1u, partial.keyframes.Count()) << "the keyframe read in error is not kept";
}

} // namespace
} // namespace records_test
