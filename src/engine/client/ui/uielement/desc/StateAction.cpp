/*
 * Carries out the steps of a state's script and moves them to and from the archive. A stored kind
 * word goes through Create, which makes an empty action; Serialize then checks the repeated kind
 * and hands over to the class's own SerializeFields, while Clone builds a copy through Create and
 * CopyFrom. Execute is called again for as long as it answers kRunAgain, so the movie, fade,
 * flipbook and wait actions keep their progress in their own fields between runs. Time, chance and
 * sound come from one shared environment, and movie file names are looked up in one shared folder;
 * neither is guarded by a lock.
 */
#include "engine/client/ui/uielement/desc/StateAction.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/file/FileSystem.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/time/Clock.h"
#include "engine/client/movie/MovieTheatre.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/random/Random.h"

namespace {

StateActionEnvironment DefaultEnvironment()
{
    StateActionEnvironment environment;
    environment.now = &GetCurrentTimeSeconds;
    environment.randomInRange = &RandomFloatInRange;
    // Without a player PlaySoundAction finishes silently, so sound stays off until
    // SetStateActionEnvironment installs one.
    environment.playSound = nullptr;
    return environment;
}

StateActionEnvironment& Environment()
{
    // Built on first use, so the order in which static objects of other sources are constructed
    // does not matter.
    static StateActionEnvironment environment = DefaultEnvironment();
    return environment;
}

double Now() { return Environment().now != nullptr ? Environment().now() : 0.0; }

// A draw in [0, 1) that is not above p.
bool Chance(float p)
{
    // With p = 0.25 a draw of 0.25 still passes and 0.26 does not; p = 1 passes on every draw of
    // the range. A missing generator counts as a draw of 0.
    const float draw = Environment().randomInRange != nullptr ? Environment().randomInRange(0.0f, 1.0f) : 0.0f;
    return draw <= p;
}

// The archive call takes unsigned words, so the value travels as its 32-bit pattern: -1 is stored
// as 0xFFFFFFFF and comes back as -1.
void SerializeInt(Archive& archive, std::int32_t& value)
{
    std::uint32_t word = static_cast<std::uint32_t>(value);
    archive.SerializeUInt32(word);
    value = static_cast<std::int32_t>(word);
}

// An unchecked cast: the caller must know that other really is a T. Equals compares the kinds
// first; CopyFrom does not, and relies on being given an action of its own kind, as Clone does.
template <class T> const T& As(const StateAction& other) { return static_cast<const T&>(other); }

} // namespace

const StateActionEnvironment& GetStateActionEnvironment() { return Environment(); }

StateActionEnvironment SetStateActionEnvironment(const StateActionEnvironment& environment)
{
    // Copied before the assignment, because Environment() answers a reference to the very object
    // that is about to be overwritten. The caller can hand this copy back later to restore the
    // former setting.
    StateActionEnvironment previous = Environment();
    Environment() = environment;
    // A null clock or generator means the default one, so a caller may replace just one of them. A
    // null playSound is kept as it is and switches sound off.
    if (Environment().now == nullptr) Environment().now = &GetCurrentTimeSeconds;
    if (Environment().randomInRange == nullptr) Environment().randomInRange = &RandomFloatInRange;
    return previous;
}

// ---------------------------------------------------------------- base

void StateAction::Serialize(Archive& archive)
{
    // Reading goes into a local, so a damaged record cannot change the kind of an existing object,
    // on which the casts in CopyFrom and Equals depend.
    std::uint32_t kind = m_kind;
    archive.SerializeUInt32(kind);
    // The kind is stored twice; a record whose inner kind disagrees is damaged.
    if (archive.IsReading() && !archive.IsInError() && kind != m_kind) {
        archive.SetError(E_FAIL);
        return;
    }
    // After a failed kind word the fields are left alone, so an action that was being read keeps
    // the values it had.
    if (!archive.IsInError()) SerializeFields(archive);
}

void StateAction::CollectDataIDs(DataIDSet&) const {}

// The caller owns the result and must test it for null: 0, 2 and anything above 13 make no object.
StateAction* StateAction::Create(std::uint32_t kind)
{
    switch (kind) {
    case kPlayMovie: return new PlayMovieAction();
    case kGotoStep: return new GotoStepAction();
    case kSetImage: return new SetImageAction();
    case kSendMessage: return new SendMessageAction();
    case kFade: return new FadeAction();
    case kSetHitMask: return new SetHitMaskAction();
    case kFlipbook: return new FlipbookAction();
    case kSetOverlayImage: return new SetOverlayImageAction();
    case kSetCursor: return new SetCursorAction();
    case kPlaySound: return new PlaySoundAction();
    case kGotoState: return new GotoStateAction();
    case kWait: return new WaitAction();
    default: return nullptr;
    }
}

// Other's kind selects the class, so the cast inside CopyFrom fits. Progress fields such as
// startTime are copied too: a clone of a half-finished fade goes on from the same moment instead
// of starting over. The caller owns the clone.
StateAction* StateAction::Clone(const StateAction& other)
{
    StateAction* copy = Create(other.GetKind());
    if (copy != nullptr) copy->CopyFrom(other);
    return copy;
}

// ---------------------------------------------------------------- 1: movie

namespace {

RefString& MovieFolder()
{
    static RefString folder;
    return folder;
}

} // namespace

void SetUIMovieFolder(const RefString& folder)
{
    MovieFolder() = folder;
}

// The reference is to the shared folder itself, so a later SetUIMovieFolder changes what a holder
// sees.
const RefString& GetUIMovieFolder()
{
    return MovieFolder();
}

RefString UIMovieFilePath(const RefString& folder, const RefString& fileName)
{
    std::string path = folder.CStr();
    if (!path.empty()) path += "/";
    path += fileName.CStr();
    // Done after joining, so separators in the folder are turned as well: "data\movies" and
    // "intro\a.avi" give "data/movies/intro/a.avi".
    std::replace(path.begin(), path.end(), '\\', '/');
    return RefString(path.c_str());
}

IntRect FitMovieToScreen(std::uint32_t movieWidth, std::uint32_t movieHeight, std::uint32_t screenWidth,
                         std::uint32_t screenHeight)
{
    IntRect fit{0, 0, static_cast<std::int32_t>(screenWidth) - 1, static_cast<std::int32_t>(screenHeight) - 1};
    // A size of 0 leaves no aspect to keep and would divide by zero below, so the whole screen is
    // answered.
    if (movieWidth == 0 || movieHeight == 0 || screenWidth == 0 || screenHeight == 0) return fit;
    // Cross-multiplied, so that no division rounds the comparison.
    if (std::uint64_t{movieHeight} * screenWidth <= std::uint64_t{movieWidth} * screenHeight) {
        // A 1920x1080 movie on a 1024x768 screen: 1080 * 1024 = 1105920 is not above 1920 * 768 =
        // 1474560, so the width is filled. The height becomes 1105920 / 1920 = 576, the top 96 and
        // the bottom 671. The test above also ensures that height does not exceed screenHeight, so
        // the unsigned subtraction cannot wrap.
        const auto height = static_cast<std::uint32_t>(std::uint64_t{movieHeight} * screenWidth / movieWidth);
        fit.top = static_cast<std::int32_t>((screenHeight - height) / 2);
        fit.bottom = fit.top + static_cast<std::int32_t>(height) - 1;
    } else {
        // A 600x800 movie on a 1024x768 screen gets here: the width becomes 600 * 768 / 800 = 576,
        // the left edge 224 and the right edge 799.
        const auto width = static_cast<std::uint32_t>(std::uint64_t{movieWidth} * screenHeight / movieHeight);
        fit.left = static_cast<std::int32_t>((screenWidth - width) / 2);
        fit.right = fit.left + static_cast<std::int32_t>(width) - 1;
    }
    return fit;
}

PlayMovieAction::~PlayMovieAction()
{
    // Gives back the movie of an action that goes before its movie has finished, for example when
    // the script is replaced in mid-play.
    if (m_playing != nullptr) m_playing->Release();
}

void PlayMovieAction::SerializeFields(Archive& archive)
{
    archive.SerializeUInt32(movie);
    archive.SerializeString(fileName);
    archive.SerializeBool(keepAspect);
}

void PlayMovieAction::CollectDataIDs(DataIDSet& set) const
{
    // A movie named by file has no data ID, so nothing is reported for it.
    if (movie != InvalidDID) set.Add(movie, 8);
}

bool PlayMovieAction::OpenPlayingMovie()
{
    const std::uint32_t flags = alpha != 0 ? MovieFlag_Alpha : 0u;
    HRESULT result = E_FAIL;
    Movie* opened = nullptr;
    // The data ID takes precedence; the file name counts only when there is no ID. If the file
    // cannot be accessed, the open is still tried with the invalid ID, and its result decides
    // below.
    if (movie == InvalidDID && !fileName.IsEmpty()) {
        const RefString path = UIMovieFilePath(GetUIMovieFolder(), fileName);
        if (CheckFileAccess(path, 0))
            OpenMovieFile(&result, path, flags, &opened);
        else
            OpenMovie(&result, movie, flags, &opened);
    } else {
        OpenMovie(&result, movie, flags, &opened);
    }
    // m_playing is set only after both checks, so a non-null m_playing means an open movie and
    // Execute will not open it twice.
    if (FAILED(result) || opened == nullptr) return false;
    m_playing = opened;
    return true;
}

int PlayMovieAction::Execute(UIElement& element)
{
    // An element that is not ready yet holds the script at this step rather than skipping the
    // movie.
    if (!element.IsInitialized()) return kRunAgain;
    UISurface* surface = element.GetUISurface();
    if (surface == nullptr && element.GetParent() != nullptr) surface = element.GetParent()->GetDrawingSurface();
    Surface* target = surface != nullptr ? surface->GetMovieTarget() : nullptr;
    // With nothing to draw on, the step ends at once so that the script is not held up. Past this
    // line surface is not null either, since target came from it.
    if (target == nullptr) return kFinished;
    if (m_playing == nullptr) {
        if (!OpenPlayingMovie()) return kFinished;
        // Done once, in the run that opens the movie. The fitted edges are inclusive, hence the +
        // 1 for width and height: 96 to 671 is 576 rows.
        if (keepAspect) {
            const UIElementManager* manager = GetUIElementManager();
            const std::uint32_t screenWidth = manager != nullptr ? manager->GetScreenWidth() : 1024;
            const std::uint32_t screenHeight = manager != nullptr ? manager->GetScreenHeight() : 768;
            const IntRect fit = FitMovieToScreen(m_playing->Width(), m_playing->Height(), screenWidth, screenHeight);
            surface->SetGeometry(static_cast<float>(fit.left), static_cast<float>(fit.top),
                                 static_cast<float>(fit.right - fit.left + 1),
                                 static_cast<float>(fit.bottom - fit.top + 1));
        }
    }
    bool finished = false;
    // When no frame is due, nothing is decoded and finished stays false, so the end is noticed
    // only in a run that has just decoded a frame.
    if (m_playing->IsFrameDue()) {
        // Paced: the movie decodes at most one frame per presented device frame.
        m_playing->DecodeFrame(*target, true, nullptr);
        finished = m_playing->IsFinished();
        surface->MovieFrameDecoded(m_playing->HasAlpha());
    }
    if (!finished) return kRunAgain;
    // Released and cleared together: the destructor must not release it again, and a script that
    // returns to this step opens the movie afresh.
    m_playing->Release();
    m_playing = nullptr;
    return kFinished;
}

// The open movie is not taken over: m_playing is a reference that this object releases itself, so
// a copy opens a movie of its own when it first runs.
void PlayMovieAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<PlayMovieAction>(other);
    movie = o.movie;
    fileName = o.fileName;
    keepAspect = o.keepAspect;
    alpha = o.alpha;
}

bool PlayMovieAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<PlayMovieAction>(other);
    // Compares the three stored fields only; neither alpha nor the movie being played has a part
    // in it.
    return movie == o.movie && fileName == o.fileName && keepAspect == o.keepAspect;
}

// ---------------------------------------------------------------- 3: goto step

void GotoStepAction::SerializeFields(Archive& archive)
{
    SerializeInt(archive, step);
    SerializeFloatField(archive, probability);
}

int GotoStepAction::Execute(UIElement& element)
{
    // The stored step is one higher than the index given to the runner: step 3 sets index 2. The
    // answer is kRunAgain whether or not the draw passes, so this action does not report itself
    // finished.
    if (Chance(probability)) element.GetActionRunner().SetIndex(step - 1);
    return kRunAgain;
}

void GotoStepAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<GotoStepAction>(other);
    step = o.step;
    probability = o.probability;
}

bool GotoStepAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<GotoStepAction>(other);
    return step == o.step && probability == o.probability;
}

// ---------------------------------------------------------------- 4: image

void SetImageAction::SerializeFields(Archive& archive)
{
    archive.SerializeUInt32(image);
    SerializeInt(archive, drawMode);
    // Reading an older version leaves fileName as it was, which in a newly created action is
    // empty.
    if (archive.QueryContext(kVersionTag) > 1) {
        archive.SerializeString(fileName);
    } else if (archive.IsWriting() && !fileName.IsEmpty()) {
        // An older version cannot carry the file name: writing it would lose it.
        archive.SetError(E_FAIL);
    }
}

void SetImageAction::CollectDataIDs(DataIDSet& set) const
{
    if (image != InvalidDID) set.Add(image, 16);
}

int SetImageAction::Execute(UIElement& element)
{
    // The file name is used only when no image ID is set; an ID wins over it.
    if (image == InvalidDID && !fileName.IsEmpty()) {
        // File names are data: they name a file below the client's data folder only.
        std::string name(fileName.CStr());
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::filesystem::path relative(name);
        bool inside = !relative.is_absolute();
        for (const auto& part : relative)
            if (part == "..") inside = false;
        std::error_code error;
        const std::filesystem::path path = std::filesystem::current_path(error) / relative;
        if (inside && !error && std::filesystem::is_regular_file(path, error)) {
            element.SetImageFromPath(RefString(path.generic_string().c_str()), static_cast<std::uint32_t>(drawMode));
            return kFinished;
        }
    }
    // Also reached when a file name was refused or names no regular file. The image is then
    // InvalidDID, and the step still finishes, so a missing picture does not stall the script.
    element.SetImageWithMode(image, static_cast<std::uint32_t>(drawMode));
    return kFinished;
}

void SetImageAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<SetImageAction>(other);
    image = o.image;
    drawMode = o.drawMode;
    fileName = o.fileName;
    reserved = o.reserved;
    reservedText = o.reservedText;
}

bool SetImageAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<SetImageAction>(other);
    return image == o.image && drawMode == o.drawMode && fileName == o.fileName;
}

// ---------------------------------------------------------------- 5: message

void SendMessageAction::SerializeFields(Archive& archive)
{
    SerializeInt(archive, messageType);
    SerializeFloatField(archive, probability);
}

int SendMessageAction::Execute(UIElement& element)
{
    // Waiting comes before the draw, so the chance is taken once, in the first run with an
    // initialized element, and not again in every frame of waiting.
    if (!element.IsInitialized()) return kRunAgain;
    // Whether the draw passes or not, the step is finished; a failed draw just sends nothing.
    if (Chance(probability)) element.SendMessage(static_cast<std::uint32_t>(messageType), 0, 0);
    return kFinished;
}

void SendMessageAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<SendMessageAction>(other);
    messageType = o.messageType;
    probability = o.probability;
}

bool SendMessageAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<SendMessageAction>(other);
    return messageType == o.messageType && probability == o.probability;
}

// ---------------------------------------------------------------- 6: fade

void FadeAction::SerializeFields(Archive& archive)
{
    SerializeFloatField(archive, from);
    SerializeFloatField(archive, to);
    SerializeFloatField(archive, duration);
}

int FadeAction::Execute(UIElement& element)
{
    const double now = Now();
    // -1 marks a fade that is not running; the first run turns it into a start time.
    if (startTime == -1.0) {
        // Preset to from, so that an opacity the call leaves unset counts as the beginning of the
        // fade.
        float current = from;
        element.GetFloatProperty(uiprop::kOpacity, current);
        // True when the opacity already lies on the to side of from, as after an interrupted fade.
        const bool beyond = (from > to && from > current) || (from < to && current > from);
        if (beyond && to != from) {
            // Moves the start back by the part already covered, so the fade goes on from the
            // present opacity without a jump. Going from 1 to 0 in 2 seconds with the opacity at
            // 0.25, the part is 0.75 and the start lies 1.5 seconds back, leaving 0.5 seconds. An
            // opacity beyond to is cut to a part of 1 and ends the fade in this run.
            const double part = std::min(1.0, std::fabs(static_cast<double>(current) - from) / std::fabs(to - from));
            startTime = now - duration * part;
        } else {
            startTime = now;
        }
    }
    double progress = 1.0;
    // A duration of about 0 is not divided by; progress stays 1, so the opacity is set to its end
    // value and the step finishes at once.
    if (std::fabs(duration) > 0.0002f) progress = std::clamp((now - startTime) / duration, 0.0, 1.0);
    element.SetFloatProperty(uiprop::kOpacity, static_cast<float>(from + (to - from) * progress));
    if (progress >= 1.0) {
        // Cleared so that a script jumping back to this step starts a new fade instead of finding
        // an old one long expired.
        startTime = -1.0;
        return kFinished;
    }
    return kRunAgain;
}

void FadeAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<FadeAction>(other);
    from = o.from;
    to = o.to;
    duration = o.duration;
    startTime = o.startTime;
}

bool FadeAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<FadeAction>(other);
    // startTime is left out, so a running fade equals an idle one with the same settings.
    // FlipbookAction and WaitAction treat their progress the same way.
    return from == o.from && to == o.to && duration == o.duration;
}

// ---------------------------------------------------------------- 7: hit mask

void SetHitMaskAction::SerializeFields(Archive& archive) { archive.SerializeUInt32(image); }

void SetHitMaskAction::CollectDataIDs(DataIDSet& set) const
{
    if (image != InvalidDID) set.Add(image, 16);
}

int SetHitMaskAction::Execute(UIElement& element)
{
    element.SetHitMask(image);
    return kFinished;
}

void SetHitMaskAction::CopyFrom(const StateAction& other) { image = As<SetHitMaskAction>(other).image; }

bool SetHitMaskAction::Equals(const StateAction& other) const
{
    return other.GetKind() == GetKind() && image == As<SetHitMaskAction>(other).image;
}

// ---------------------------------------------------------------- 8: flipbook

void FlipbookAction::SerializeFields(Archive& archive)
{
    SerializeFloatField(archive, duration);
    SerializeInt(archive, drawMode);
    archive.SerializeBool(loop);
    std::uint32_t count = static_cast<std::uint32_t>(frames.size());
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // The count comes from data, so it is checked against the bytes left, four for each frame,
        // before memory is taken for it. The product is formed in 64 bits: in 32 bits a count of
        // 0x40000000 would give 0 and pass.
        if (std::uint64_t{count} * 4 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // Sizes the list first, so that the one loop below serves both reading and writing.
        frames.assign(count, InvalidDID);
    }
    for (DID& frame : frames) archive.SerializeUInt32(frame);
}

void FlipbookAction::CollectDataIDs(DataIDSet& set) const
{
    for (DID frame : frames)
        if (frame != InvalidDID) set.Add(frame, 16);
}

int FlipbookAction::Execute(UIElement& element)
{
    const double now = Now();
    if (startTime == -1.0) {
        startTime = now;
        // No index equals -1, so the first frame of a pass is set even if the previous pass ended
        // on the same one.
        currentFrame = -1;
    }
    double progress = 0.0;
    // Unlike in a fade, a duration of about 0 leaves progress at 0: the first frame is shown and
    // the step keeps answering kRunAgain.
    if (std::fabs(duration) > 0.0002f) progress = std::clamp((now - startTime) / duration, 0.0, 1.0);
    if (!frames.empty()) {
        // Rounds to the nearest frame, so the first and last are shown half as long as those
        // between. With 5 frames in 4 seconds, frame 1 comes at 0.5 seconds, frame 2 at 1.5 and
        // frame 4 at 3.5. Progress is at most 1, so the index stays within the list, and the empty
        // check keeps size() - 1 from wrapping.
        const auto frame = static_cast<std::int32_t>(std::floor((frames.size() - 1) * progress + 0.5));
        // The image is set only when the frame changes, not in every run.
        if (frame != currentFrame) {
            element.SetImageWithMode(frames[static_cast<std::size_t>(frame)], static_cast<std::uint32_t>(drawMode));
            currentFrame = frame;
        }
    }
    // A looping flipbook clears its progress like a finished one, but answers kRunAgain; the next
    // run then takes a new start time and begins again at the first frame.
    if (progress >= 1.0) {
        startTime = -1.0;
        currentFrame = -1;
        return loop ? kRunAgain : kFinished;
    }
    return kRunAgain;
}

void FlipbookAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<FlipbookAction>(other);
    duration = o.duration;
    drawMode = o.drawMode;
    loop = o.loop;
    frames = o.frames;
    // The frame index is copied along with the time, so a copy does not set the current image
    // again until the next frame is reached.
    startTime = o.startTime;
    currentFrame = o.currentFrame;
}

bool FlipbookAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<FlipbookAction>(other);
    return duration == o.duration && drawMode == o.drawMode && loop == o.loop && frames == o.frames;
}

// ---------------------------------------------------------------- 9: overlay

void SetOverlayImageAction::SerializeFields(Archive& archive)
{
    archive.SerializeUInt32(image);
    SerializeInt(archive, drawMode);
    archive.SerializeUInt32(colour);
}

void SetOverlayImageAction::CollectDataIDs(DataIDSet& set) const
{
    if (image != InvalidDID) set.Add(image, 16);
}

int SetOverlayImageAction::Execute(UIElement& element)
{
    element.SetOverlayImage(image, colour, static_cast<std::uint32_t>(drawMode));
    element.Invalidate();
    return kFinished;
}

void SetOverlayImageAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<SetOverlayImageAction>(other);
    image = o.image;
    drawMode = o.drawMode;
    colour = o.colour;
}

bool SetOverlayImageAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<SetOverlayImageAction>(other);
    return image == o.image && drawMode == o.drawMode && colour == o.colour;
}

// ---------------------------------------------------------------- 10: cursor

void SetCursorAction::SerializeFields(Archive& archive)
{
    archive.SerializeUInt32(cursor);
    SerializeInt(archive, hotX);
    SerializeInt(archive, hotY);
}

void SetCursorAction::CollectDataIDs(DataIDSet& set) const
{
    if (cursor != InvalidDID) set.Add(cursor, 16);
}

int SetCursorAction::Execute(UIElement& element)
{
    // An invalid ID is a meaningful setting here: it takes the element's cursor away instead of
    // setting one.
    if (cursor == InvalidDID)
        element.ClearCursor();
    else
        element.SetCursor(DataID(cursor, 0), hotX, hotY);
    return kFinished;
}

void SetCursorAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<SetCursorAction>(other);
    cursor = o.cursor;
    hotX = o.hotX;
    hotY = o.hotY;
}

bool SetCursorAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<SetCursorAction>(other);
    return cursor == o.cursor && hotX == o.hotX && hotY == o.hotY;
}

// ---------------------------------------------------------------- 11: sound

void PlaySoundAction::SerializeFields(Archive& archive) { archive.SerializeUInt32(sound); }

void PlaySoundAction::CollectDataIDs(DataIDSet& set) const
{
    if (sound != InvalidDID) set.Add(sound, 0);
}

int PlaySoundAction::Execute(UIElement&)
{
    // The sound is only started; the step does not wait for it to end.
    if (Environment().playSound != nullptr) Environment().playSound(sound);
    return kFinished;
}

void PlaySoundAction::CopyFrom(const StateAction& other) { sound = As<PlaySoundAction>(other).sound; }

bool PlaySoundAction::Equals(const StateAction& other) const
{
    return other.GetKind() == GetKind() && sound == As<PlaySoundAction>(other).sound;
}

// ---------------------------------------------------------------- 12: goto state

void GotoStateAction::SerializeFields(Archive& archive)
{
    SerializeInt(archive, stateId);
    SerializeFloatField(archive, probability);
}

int GotoStateAction::Execute(UIElement& element)
{
    if (!element.IsInitialized()) return kRunAgain;
    if (Chance(probability)) {
        element.SetState(static_cast<StateID>(stateId));
        // SetState has replaced the element's action list, which may be the one holding this
        // action, so no field is touched after the call. The separate result tells the caller not
        // to go on with the old list.
        return kStateChanged;
    }
    return kFinished;
}

void GotoStateAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<GotoStateAction>(other);
    stateId = o.stateId;
    probability = o.probability;
}

bool GotoStateAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<GotoStateAction>(other);
    return stateId == o.stateId && probability == o.probability;
}

// ---------------------------------------------------------------- 13: wait

void WaitAction::SerializeFields(Archive& archive)
{
    SerializeFloatField(archive, minimum);
    SerializeFloatField(archive, maximum);
}

int WaitAction::Execute(UIElement&)
{
    const double now = Now();
    // The length is drawn once, when the wait begins; drawing in every run would keep moving the
    // end.
    if (endTime == -1.0) {
        // Stored bounds may come in either order: a minimum of 3 and a maximum of 1 draw between 1
        // and 3.
        const float low = std::min(minimum, maximum), high = std::max(minimum, maximum);
        const float wait = Environment().randomInRange != nullptr ? Environment().randomInRange(low, high) : low;
        endTime = now + wait;
    }
    // With the clock at 100 and a draw of 1.5, endTime is 101.5: a run at 101.4 waits on and one
    // at 101.5 finishes. A wait of 0 finishes in its first run.
    if (now < endTime) return kRunAgain;
    // Makes the next visit to this step draw a new length.
    endTime = -1.0;
    return kFinished;
}

void WaitAction::CopyFrom(const StateAction& other)
{
    const auto& o = As<WaitAction>(other);
    minimum = o.minimum;
    maximum = o.maximum;
    // A copy of a running wait ends at the same moment as the original, with no new draw.
    endTime = o.endTime;
}

bool WaitAction::Equals(const StateAction& other) const
{
    if (other.GetKind() != GetKind()) return false;
    const auto& o = As<WaitAction>(other);
    return minimum == o.minimum && maximum == o.maximum;
}
