// Cinematic keyframes and scenes built through their natives, then checked and printed.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/cinematic/CinematicRecords.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace {

using namespace game_native_test;

// Registers only the game record natives and adds helpers for the two kinds of text argument used
// here: a StringInfo object and a plain string object. The natives tell them apart and refuse one
// where the other is due.
class CinematicRecordNatives : public GameNativeFixture {
public:
    // A return value other than 0 from the registration fails the test during set-up, before its
    // body relies on the natives.
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    static ScriptHandle Info(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return NewValue(interp_natives::kStringInfoType, info);
    }
    static ScriptHandle Text(const char16_t* text) { return interp_natives::NewStringObject(RefWString(text)); }
    // Copies the text out, so the result stays valid when the string object changes later.
    static std::u16string TextOf(ScriptHandle h) { return std::u16string(Payload<InterpString>(h).text.GetView()); }
};

// The payload behind a kKeyframe handle is a gmKeyframe, and behind a kScene handle a gmSceneInfo;
// Payload must be called with the matching type.
constexpr std::uint32_t kKeyframe = 424, kScene = 427;

TEST_F(CinematicRecordNatives, trackSettersStoreTheIdAndDeclareTheTrack)
{
    struct Case {
        NativeId set;
        Slots argument;
        // A pointer to the member lets one loop check three different track fields.
        std::uint32_t gmKeyframe::*track;
        std::uint32_t stored;
        // The complete trackFlags value expected, not just one bit, so a setter that also declared
        // another track would fail.
        std::uint32_t bit;
    };
    const Case cases[] = {
        {0x01A80004, {Int(0x41000001)}, &gmKeyframe::videoTrack, 0x41000001, gmKeyframe::kVideoTrack},
        {0x01A80007, {Int(0x0A000002)}, &gmKeyframe::audioTrack, 0x0A000002, gmKeyframe::kAudioTrack},
        {0x01A8000C, {Int(0x47000003)}, &gmKeyframe::movieTrack, 0x47000003, gmKeyframe::kMovieTrack},
        {0x01A8000C, {Int(0)}, &gmKeyframe::movieTrack, 0, 0}, // the default id declares no movie
        {0x01A80005, {Handle(Text(u"intro"))}, &gmKeyframe::videoTrack, 0, gmKeyframe::kVideoTrack},
        {0x01A80008, {Handle(Text(u"theme"))}, &gmKeyframe::audioTrack, 0, gmKeyframe::kAudioTrack},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.set);
        const ScriptHandle h = NewEmpty(kKeyframe);
        // A value left over from before; without it, the cases that expect 0 would pass even if
        // the setter never wrote the field.
        Payload<gmKeyframe>(h).*k.track = 5;
        Run(k.set, Slots{Handle(h)} + k.argument);
        EXPECT_EQ(k.stored, Payload<gmKeyframe>(h).*k.track);
        EXPECT_EQ(k.bit, Payload<gmKeyframe>(h).trackFlags);
        // The same call on a scene must fail, which shows that the receiver's type is checked.
        EXPECT_EQ(NativeStatus::Error, Call(k.set, Slots{Handle(NewEmpty(kScene))} + k.argument));
        EXPECT_TRUE(FrameUntouched());
    }
    // A track named by something other than a text is refused.
    const ScriptHandle h = NewEmpty(kKeyframe);
    EXPECT_EQ(NativeStatus::Error, Call(0x01A80005, {Handle(h), Handle(Info(u"intro"))}));
    // The refused call must not have declared the track either.
    EXPECT_EQ(0u, Payload<gmKeyframe>(h).trackFlags);
}

TEST_F(CinematicRecordNatives, subtitleFlagAndReset)
{
    const ScriptHandle h = NewEmpty(kKeyframe);
    const ScriptHandle given = Info(u"Long ago");
    Run(0x01A8000A, {Handle(h), Handle(given)});
    // Changes the object that was passed in, after the call. The keyframe still answers with the
    // old text, so it keeps its own copy.
    Payload<StringInfo>(given).SetLiteral(RefWString(u"x"), false);
    ASSERT_EQ(NativeStatus::Done, Call(0x01A80009, {Handle(h)}));
    EXPECT_EQ(u"Long ago", std::u16string(Payload<StringInfo>(Result().AsInt()).GetRawLiteral().GetView()));
    EXPECT_EQ(gmKeyframe::kTextTrack, Payload<gmKeyframe>(h).trackFlags);
    EXPECT_EQ(0, RunInt(0x01A80011, {Handle(h)}));
    // This flag is separate from the declared tracks; it is the pictureOff field that the reset
    // below has to clear.
    Run(0x01A80012, {Handle(h), Int(1)});
    EXPECT_EQ(1, RunInt(0x01A80011, {Handle(h)}));

    // Together with the video track, the subtitle and the flag, this gives the reset a field of
    // each kind to clear.
    Payload<gmKeyframe>(h).duration = 2.0f;
    Run(0x01A80004, {Handle(h), Int(9)});
    Run(0x01A80002, {Handle(h)});
    const gmKeyframe& k = Payload<gmKeyframe>(h);
    EXPECT_EQ(0u, k.trackFlags);
    EXPECT_EQ(0u, k.videoTrack);
    // The reset puts back the marker for a missing duration instead of keeping the 2.0.
    EXPECT_EQ(gmKeyframe::kNoDuration, k.duration);
    EXPECT_FALSE(k.pictureOff);
    EXPECT_TRUE(k.textTrack == StringInfo());
}

TEST_F(CinematicRecordNatives, sceneTakesNumberedCopiesOfKeyframes)
{
    const ScriptHandle scene = NewEmpty(kScene);
    Run(0x01AB0008, {Handle(scene), Int(0x3C000001)});
    EXPECT_EQ(0x3C000001, RunInt(0x01AB0007, {Handle(scene)}));
    Run(0x01AB0006, {Handle(scene), Handle(Info(u"Arrival"))});
    ASSERT_EQ(NativeStatus::Done, Call(0x01AB0005, {Handle(scene)}));
    // Compares with the name in the scene's payload, so the getter and the stored field have to
    // agree.
    EXPECT_TRUE(Payload<StringInfo>(Result().AsInt()) == Payload<gmSceneInfo>(scene).name);

    const ScriptHandle frame = NewEmpty(kKeyframe);
    Run(0x01A80004, {Handle(frame), Int(7)});
    EXPECT_EQ(1, RunInt(0x01AB0009, {Handle(scene), Handle(frame)}));
    // The only keyframe so far has just a video track, so the scene reports no movie and a movie
    // id of 0.
    EXPECT_EQ(0, RunInt(0x01AB000B, {Handle(scene)}));
    EXPECT_EQ(0, RunInt(0x01AB000C, {Handle(scene)}));
    // The same keyframe object is changed and added a second time. Only the second copy has a
    // movie, so the answers below cannot come from the first keyframe alone.
    Run(0x01A8000C, {Handle(frame), Int(0x47000010)});
    EXPECT_EQ(1, RunInt(0x01AB0009, {Handle(scene), Handle(frame)}));
    EXPECT_EQ(1, RunInt(0x01AB000B, {Handle(scene)}));
    EXPECT_EQ(0x47000010, RunInt(0x01AB000C, {Handle(scene)}));

    const gmSceneInfo& s = Payload<gmSceneInfo>(scene);
    ASSERT_EQ(2u, s.keyframes.Count());
    // The scene numbers its copies from 1 in the order they are added and stamps its own act id on
    // them, whatever the given keyframe holds.
    EXPECT_EQ(2u, s.keyframes.Tail()->value.number);
    EXPECT_EQ(0x3C000001u, s.keyframes.Tail()->value.actId);
    EXPECT_EQ(0u, Payload<gmKeyframe>(frame).actId) << "the given keyframe is left as it was";
    // A scene passed in place of a keyframe is refused, and the list stays at two.
    EXPECT_EQ(NativeStatus::Error, Call(0x01AB0009, {Handle(scene), Handle(scene)}));
    EXPECT_EQ(2u, s.keyframes.Count());

    Run(0x01AB0004, {Handle(scene)});
    // The reference s still points at the same payload, so it shows the reset directly: no
    // keyframes are left and the act id is back to 0.
    EXPECT_TRUE(s.keyframes.IsEmpty());
    EXPECT_EQ(0, RunInt(0x01AB0007, {Handle(scene)}));
}

TEST_F(CinematicRecordNatives, verificationAppendsItsMessagesToTheText)
{
    const ScriptHandle scene = NewEmpty(kScene);
    // Starts with some text, so the test can tell appending from overwriting.
    const ScriptHandle log = Text(u"> ");
    EXPECT_EQ(0, RunInt(0x01AB0003, {Handle(scene), Handle(log)}));
    // Both faults are reported in one run: the check goes on after the invalid act id and also
    // finds the empty keyframe list.
    EXPECT_EQ(u"> gmSceneInfo::Verify> ActID is invalid\ngmSceneInfo::Verify> No Keyframes\n", TextOf(log));

    Run(0x01AB0008, {Handle(scene), Int(0x3C000001)});
    const ScriptHandle frame = NewEmpty(kKeyframe);
    // An audio id of 0 still declares the audio track, unlike a movie id of 0, which declares
    // none. That leaves a declared track without data, the fault this part needs.
    Run(0x01A80007, {Handle(frame), Int(0)});
    // With a duration set, the audio track is the only complaint expected from this keyframe.
    Payload<gmKeyframe>(frame).duration = 1.0f;
    EXPECT_EQ(1, RunInt(0x01AB0009, {Handle(scene), Handle(frame)}));
    const ScriptHandle second = Text(u"");
    EXPECT_EQ(0, RunInt(0x01AB0003, {Handle(scene), Handle(second)}));
    // The keyframe writes its own message first, naming its act and number, and then the scene
    // adds which keyframe failed. Both values were filled in when the scene took its copy.
    EXPECT_EQ(u"gmKeyframe::Verify[s:0x3C000001, k:1]> No data for defined audio track\n"
              u"gmSceneInfo::Verify> keyframe #1 failed verification.\n",
              TextOf(second));

    // The copy inside the scene has to be corrected; changing the keyframe that was passed in
    // would no longer reach it.
    Payload<gmSceneInfo>(scene).keyframes.Head()->value.audioTrack = 0x0A000001;
    const ScriptHandle clean = Text(u"");
    EXPECT_EQ(1, RunInt(0x01AB0003, {Handle(scene), Handle(clean)}));
    // A successful check answers 1 and writes nothing.
    EXPECT_EQ(u"", TextOf(clean));
    EXPECT_EQ(NativeStatus::Error, Call(0x01AB0003, {Handle(scene), Handle(Info(u"log"))})) << "not a text";
}

TEST_F(CinematicRecordNatives, sceneDebugTextListsItsKeyframes)
{
    const ScriptHandle scene = NewEmpty(kScene);
    Run(0x01AB0008, {Handle(scene), Int(0x3C000002)});
    Run(0x01AB0006, {Handle(scene), Handle(Info(u"Dawn"))});
    const ScriptHandle frame = NewEmpty(kKeyframe);
    Run(0x01A80004, {Handle(frame), Int(0x41000001)});
    EXPECT_EQ(1, RunInt(0x01AB0009, {Handle(scene), Handle(frame)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01AB0001, {Handle(scene)}));
    const std::u16string text = TextOf(Result().AsInt());
    // The header must be at position 0, leading newline included. The text is narrowed character
    // by character only to print it when the check fails.
    EXPECT_EQ(0u, text.find(u"\n-- gmSceneInfo contains: --\n")) << std::string(text.begin(), text.end());
    EXPECT_NE(std::u16string::npos, text.find(u"  Parent Act ID: 0x3C000002"));
    // The number comes from the scene, which gave its first keyframe a 1.
    EXPECT_NE(std::u16string::npos, text.find(u"    Keyframe: 1\n"));
    EXPECT_NE(std::u16string::npos, text.find(u"     --Video Track: 0x41000001.\n"));
    // The closing line is 23 dashes and a newline, 24 characters, so its last occurrence has to
    // begin 24 before the end, with nothing after it.
    EXPECT_EQ(text.size() - 24, text.rfind(u"-----------------------\n"));
}


// --- Movie names, collected ids and the act-ordered scene list --------------------------------

constexpr std::uint32_t kSceneList = 428;
constexpr PropertyID kMovieText = 0x1000197F;
constexpr DID kMovieTrack = 0x70000100;  // a property object's script id (data type 69)
constexpr DID kMovieObject = 0x79000100; // the collection it maps to (data type 50)

// Adds a property world holding one titled object, so that a movie track can be followed to a
// name. The title is stored under kMovieObject, while keyframes are given kMovieTrack.
class CinematicMovieNatives : public CinematicRecordNatives {
public:
    void SetUp() override
    {
        MasterProperty* table = proptest::BuildMasterTable();
        // The definition has to be in the table before StandardFiles turns the table into stored
        // bytes, or the files would not know the title's property.
        table->AddDefinition(proptest::MakeDefinition(kMovieText, PropertyType::StringInfo));
        for (const auto& [did, bytes] : proptest::StandardFiles(*table)) world.store.Put(did, bytes);
        // Drops this function's reference once the bytes are in the store; the table is not used
        // after this point.
        table->Release();
        StringInfo title;
        title.SetLiteral(RefWString(u"Harbour at dusk"), false);
        PropertyValue value(kMovieText);
        ASSERT_TRUE(value.SetStringInfo(title));
        PropertyCollection stored;
        stored.Set(value);
        // Filed under the mapped id 0x79000100, so a lookup with the track's own 0x70000100 has to
        // go through the mapping first.
        world.store.Put(kMovieObject, proptest::WriteDBProperties(kMovieObject, stored));
        CinematicRecordNatives::SetUp();
    }

    // Returns an empty string when the native hands out a default StringInfo. The native must
    // finish with Done in both cases: a movie without a name is no error.
    std::u16string MovieNameOf(ScriptHandle keyframe)
    {
        EXPECT_EQ(NativeStatus::Done, Call(0x01A8000F, {Handle(keyframe)}));
        const StringInfo& name = Payload<StringInfo>(Result().AsInt());
        // The comparison comes first, so a text is requested only from a StringInfo that differs
        // from the default.
        return name == StringInfo() ? std::u16string() : std::u16string(name.GetText(false).GetView());
    }

    // A member, so the store already exists when SetUp fills it and lives on through the test
    // body.
    proptest::PropertyTestWorld world;
};

TEST_F(CinematicMovieNatives, theMovieNameComesFromTheTracksPropertyObject)
{
    const ScriptHandle frame = NewEmpty(kKeyframe);
    EXPECT_EQ(u"", MovieNameOf(frame)) << "no movie declared";
    EXPECT_EQ(kMovieObject, MapToPropertyObjectDID(kMovieTrack));
    // Goes through the setter so that the movie is also declared. The later cases overwrite only
    // the id in the payload and leave the flag set, which makes the id the one thing that varies.
    Run(0x01A8000C, {Handle(frame), Int(static_cast<std::int32_t>(kMovieTrack))});
    EXPECT_EQ(u"Harbour at dusk", MovieNameOf(frame));
    Payload<gmKeyframe>(frame).movieTrack = kMovieObject; // the collection's own id names no movie
    EXPECT_EQ(u"", MovieNameOf(frame));
    Payload<gmKeyframe>(frame).movieTrack = 0x70000777; // declared, but no such object
    EXPECT_EQ(u"", MovieNameOf(frame));
    Payload<gmKeyframe>(frame).movieTrack = 0x06000001; // not a property object at all
    EXPECT_EQ(u"", MovieNameOf(frame));
    EXPECT_EQ(NativeStatus::Error, Call(0x01A8000F, {Handle(NewEmpty(kScene))}));
}

TEST_F(CinematicMovieNatives, keyframeDebugTextListsTheDeclaredTracks)
{
    const ScriptHandle frame = NewEmpty(kKeyframe);
    Payload<gmKeyframe>(frame).number = 3;
    Payload<gmKeyframe>(frame).duration = 1.5f;
    ASSERT_EQ(NativeStatus::Done, Call(0x01A80001, {Handle(frame)}));
    // With no track declared, only the number, the duration and the closing line appear. The
    // duration is printed with six decimals, so 1.5 becomes 1.500000.
    EXPECT_EQ(u"    Keyframe: 3\n     --Duration: 1.500000 secs\n    --------\n", TextOf(Result().AsInt()));

    Run(0x01A80007, {Handle(frame), Int(0x0A000002)});
    Run(0x01A8000A, {Handle(frame), Handle(Info(u"Hush"))});
    Run(0x01A8000C, {Handle(frame), Int(static_cast<std::int32_t>(kMovieTrack))});
    ASSERT_EQ(NativeStatus::Done, Call(0x01A80001, {Handle(frame)}));
    // Declared tracks are listed and the undeclared video track is left out. The audio track
    // appears as an id in hex, but the movie appears by the title found through its property
    // object.
    EXPECT_EQ(u"    Keyframe: 3\n     --Duration: 1.500000 secs\n     --Audio Track: 0x0A000002.\n"
              u"     --Text Track: (Hush).\n     --Movie Track: Harbour at dusk.\n    --------\n",
              TextOf(Result().AsInt()));
}

TEST_F(CinematicRecordNatives, collectingIdsNeedsADataIdSetAndTheWordIsReadOnly)
{
    const ScriptHandle scene = NewEmpty(kScene);
    // A keyframe object is no data id set, so the call fails and leaves the frame as it was.
    EXPECT_EQ(NativeStatus::Error, Call(0x01AB0002, {Handle(scene), Handle(NewEmpty(kKeyframe))}));
    EXPECT_TRUE(FrameUntouched());

    // Into a script's data id set: the act and the keyframe's video track.
    Run(0x01AB0008, {Handle(scene), Int(0x0E000010)});
    const ScriptHandle keyframe = NewEmpty(kKeyframe);
    Run(0x01A80004, {Handle(keyframe), Int(0x05000020)});
    EXPECT_EQ(1, RunInt(0x01AB0009, {Handle(scene), Handle(keyframe)}));
    const ScriptHandle set = NewEmpty(interp_natives::kDataIDSetType);
    Run(0x01AB0002, {Handle(scene), Handle(set)});
    std::vector<std::uint32_t> ids;
    Payload<DataIDSet>(set).ForEach([&](const DataIDSetNode& n) { ids.push_back(n.did); });
    // Sorted before the comparison, so the test does not depend on the order in which the set is
    // walked.
    std::sort(ids.begin(), ids.end());
    // Exactly two ids: the tracks that the keyframe does not declare add no entry of 0.
    EXPECT_EQ((std::vector<std::uint32_t>{0x05000020, 0x0E000010}), ids);
    // Written straight into the payload, then read through the native.
    Payload<gmSceneInfo>(scene).word = 12;
    EXPECT_EQ(12, RunInt(0x01AB000A, {Handle(scene)}));
}

TEST_F(CinematicRecordNatives, theSceneListKeepsActOrderAndHandsOutCopies)
{
    const ScriptHandle list = NewEmpty(kSceneList);
    // Makes a new scene with the given act and name; the names let the test recognise the scenes
    // when they come out again.
    const auto scene = [&](std::int32_t act, const char16_t* name) {
        const ScriptHandle h = NewEmpty(kScene);
        Run(0x01AB0008, {Handle(h), Int(act)});
        Run(0x01AB0006, {Handle(h), Handle(Info(name))});
        return h;
    };
    // Added in the order 9, 5, 5. The scenes of act 5 go ahead of act 9, and the second of them
    // goes behind the first, so equal acts keep the order in which they were added.
    const ScriptHandle late = scene(9, u"late"), first = scene(5, u"first"), second = scene(5, u"second");
    EXPECT_EQ(1, RunInt(0x01AC0004, {Handle(list), Handle(late)}));
    EXPECT_EQ(1, RunInt(0x01AC0004, {Handle(list), Handle(first)}));
    EXPECT_EQ(1, RunInt(0x01AC0004, {Handle(list), Handle(second)}));
    // Act 1 would come first in act order, but this native puts the scene at the end, so it comes
    // out last.
    EXPECT_EQ(1, RunInt(0x01AC0002, {Handle(list), Handle(scene(1, u"tail"))})) << "appended whatever its act";
    EXPECT_EQ(4, RunInt(0x01AC0001, {Handle(list)}));
    // Renames the original after it was added; the list must still deliver the name first, since
    // it holds a copy.
    Payload<gmSceneInfo>(first).name.SetLiteral(RefWString(u"changed"), false);

    const ScriptHandle out = NewEmpty(kScene);
    for (const char16_t* expected : {u"first", u"second", u"late", u"tail"}) {
        // Each call takes the scene at the front off the list and writes it into out, so four
        // calls empty the list.
        EXPECT_EQ(1, RunInt(0x01AC0003, {Handle(list), Handle(out)}));
        EXPECT_EQ(expected, std::u16string(Payload<gmSceneInfo>(out).name.GetText(false).GetView()));
    }
    // The fifth call finds the list empty and answers 0 instead of failing.
    EXPECT_EQ(0, RunInt(0x01AC0003, {Handle(list), Handle(out)}));
    EXPECT_EQ(u"tail", std::u16string(Payload<gmSceneInfo>(out).name.GetText(false).GetView()))
        << "an empty list leaves the argument alone";
    EXPECT_EQ(NativeStatus::Error, Call(0x01AC0002, {Handle(list), Handle(NewEmpty(kKeyframe))}));
    // The count was 4 before the loop; it is 0 now, so the scenes were removed and the refused
    // keyframe was not added.
    EXPECT_EQ(0, RunInt(0x01AC0001, {Handle(list)}));
}

} // namespace
