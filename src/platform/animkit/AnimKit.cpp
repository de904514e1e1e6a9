#include "platform/animkit/AnimKit.h"

#include <cmath>
#include <cstring>

namespace animkit {

namespace {

class BlobReader {
public:
    BlobReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(data != nullptr ? size : 0) {}

    std::size_t Left() const noexcept { return m_size - m_pos; }
    bool Bytes(void* out, std::size_t n)
    {
        if (n > Left()) return false;
        if (n != 0) std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    bool U32(std::uint32_t& v)
    {
        std::uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        v = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
        return true;
    }
    bool F32(float& v)
    {
        std::uint32_t bits = 0;
        if (!U32(bits)) return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
    bool Text(std::string& out)
    {
        std::uint32_t length = 0;
        if (!U32(length) || length > Left()) return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return true;
    }
    bool Transform(QsTransform& t)
    {
        for (auto* part : {&t.translation, &t.rotation, &t.scale})
            for (float& f : *part)
                if (!F32(f)) return false;
        return true;
    }
    bool AtEnd() const noexcept { return m_pos == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class BlobWriter {
public:
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F32(float v)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Text(const std::string& text)
    {
        U32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void Transform(const QsTransform& t)
    {
        for (const auto* part : {&t.translation, &t.rotation, &t.scale})
            for (float f : *part) F32(f);
    }

    std::vector<std::uint8_t> bytes;
};

constexpr std::size_t kTransformBytes = 48;
// Name length, lock flag, parent index, reference transform.
constexpr std::size_t kMinBoneBytes = 4 + 1 + 2 + kTransformBytes;

using Quat = std::array<float, 4>; // x, y, z, w

Quat QuatMultiply(const Quat& a, const Quat& b) noexcept
{
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// q v q* without the two full quaternion products: v + 2w (u x v) + 2 u x (u x v), u the
// vector part of q.
std::array<float, 4> Rotate(const Quat& q, const std::array<float, 4>& v) noexcept
{
    const float tx = 2.0f * (q[1] * v[2] - q[2] * v[1]);
    const float ty = 2.0f * (q[2] * v[0] - q[0] * v[2]);
    const float tz = 2.0f * (q[0] * v[1] - q[1] * v[0]);
    return {v[0] + q[3] * tx + (q[1] * tz - q[2] * ty), v[1] + q[3] * ty + (q[2] * tx - q[0] * tz),
            v[2] + q[3] * tz + (q[0] * ty - q[1] * tx), 0.0f};
}

} // namespace

bool ReadSkeleton(const std::uint8_t* data, std::size_t size, Skeleton& out)
{
    out = Skeleton();
    BlobReader in(data, size);
    Skeleton skeleton;
    std::uint32_t count = 0;
    if (!in.Text(skeleton.name) || !in.U32(count) || count > in.Left() / kMinBoneBytes) return false;
    skeleton.bones.resize(count);
    skeleton.parentIndices.resize(count);
    skeleton.referencePose.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t lock = 0;
        std::uint8_t parent[2];
        if (!in.Text(skeleton.bones[i].name) || !in.Bytes(&lock, 1) || lock > 1 || !in.Bytes(parent, 2) ||
            !in.Transform(skeleton.referencePose[i]))
            return false;
        skeleton.bones[i].lockTranslation = lock != 0;
        const auto index = static_cast<std::int16_t>(parent[0] | parent[1] << 8);
        // Parents come first, so a pose walk never loops.
        if (index < -1 || index >= static_cast<std::int32_t>(i)) return false;
        skeleton.parentIndices[i] = index;
    }
    if (!in.AtEnd()) return false;
    out = std::move(skeleton);
    return true;
}

std::vector<std::uint8_t> WriteSkeleton(const Skeleton& skeleton)
{
    BlobWriter out;
    out.Text(skeleton.name);
    out.U32(static_cast<std::uint32_t>(skeleton.bones.size()));
    for (std::size_t i = 0; i < skeleton.bones.size(); ++i) {
        out.Text(skeleton.bones[i].name);
        out.bytes.push_back(skeleton.bones[i].lockTranslation ? 1 : 0);
        const auto parent = static_cast<std::uint16_t>(i < skeleton.parentIndices.size() ? skeleton.parentIndices[i] : -1);
        out.bytes.push_back(static_cast<std::uint8_t>(parent));
        out.bytes.push_back(static_cast<std::uint8_t>(parent >> 8));
        out.Transform(i < skeleton.referencePose.size() ? skeleton.referencePose[i] : QsTransform());
    }
    return std::move(out.bytes);
}

QsTransform Multiply(const QsTransform& a, const QsTransform& b)
{
    QsTransform r;
    const auto moved = Rotate(a.rotation, b.translation);
    for (int i = 0; i < 3; ++i) r.translation[i] = a.translation[i] + moved[i];
    r.rotation = QuatMultiply(a.rotation, b.rotation);
    for (int i = 0; i < 4; ++i) r.scale[i] = a.scale[i] * b.scale[i];
    return r;
}

void ModelFromLocal(const Skeleton& skeleton, const QsTransform* local, QsTransform* model)
{
    for (std::size_t i = 0; i < skeleton.BoneCount(); ++i) {
        const std::int16_t parent = skeleton.parentIndices[i];
        model[i] = parent < 0 ? local[i] : Multiply(model[parent], local[i]);
    }
}

float ReciprocalNewton(float x) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, 4);
    bits = 0x7F000000u - bits;
    float estimate = 0.0f;
    std::memcpy(&estimate, &bits, 4);
    for (int step = 0; step < 3; ++step) estimate = estimate * (2.0f - x * estimate);
    return estimate;
}

QsTransform Inverse(const QsTransform& t) noexcept
{
    QsTransform r;
    r.rotation = {-t.rotation[0], -t.rotation[1], -t.rotation[2], t.rotation[3]};
    const auto moved = Rotate(r.rotation, {-t.translation[0], -t.translation[1], -t.translation[2], 0.0f});
    r.translation = {moved[0], moved[1], moved[2], 0.0f};
    for (int i = 0; i < 3; ++i) r.scale[i] = ReciprocalNewton(t.scale[i]);
    r.scale[3] = 0.0f;
    return r;
}

bool AnimatedReferenceFrame::IsZero(float tolerance) const noexcept
{
    for (const auto& sample : samples)
        for (float f : sample)
            if (std::fabs(f) > tolerance) return false;
    return true;
}

QsTransform AnimatedReferenceFrame::FrameAt(float time) const
{
    QsTransform frame;
    if (samples.empty()) return frame;
    std::array<float, 4> s = samples.front();
    if (samples.size() > 1 && duration > 0.0f) {
        const float position = std::fmin(std::fmax(time / duration, 0.0f), 1.0f) * static_cast<float>(samples.size() - 1);
        const auto index = static_cast<std::size_t>(position);
        if (index + 1 >= samples.size()) {
            s = samples.back();
        } else {
            const float f = position - static_cast<float>(index);
            for (int i = 0; i < 4; ++i) s[i] = samples[index][i] + (samples[index + 1][i] - samples[index][i]) * f;
        }
    }
    frame.translation = {s[0], s[1], s[2], 0.0f};
    frame.rotation = {0.0f, 0.0f, std::sin(s[3] * 0.5f), std::cos(s[3] * 0.5f)};
    return frame;
}

QsTransform AnimatedReferenceFrame::GetDeltaReferenceFrame(float a, float b, std::int32_t loops) const
{
    QsTransform delta = Multiply(Inverse(FrameAt(a)), FrameAt(b));
    delta.scale = {1.0f, 1.0f, 1.0f, 0.0f};
    if (loops == 0) return delta;
    QsTransform whole = Multiply(Inverse(FrameAt(0.0f)), FrameAt(duration));
    whole.scale = {1.0f, 1.0f, 1.0f, 0.0f};
    if (loops < 0) {
        whole = Inverse(whole);
        whole.scale = {1.0f, 1.0f, 1.0f, 0.0f};
    }
    for (std::int32_t i = 0; i < (loops < 0 ? -loops : loops); ++i) delta = Multiply(whole, delta);
    return delta;
}

bool ReadReferenceFrame(const std::uint8_t* data, std::size_t size, AnimatedReferenceFrame& out)
{
    out = AnimatedReferenceFrame();
    BlobReader in(data, size);
    AnimatedReferenceFrame frame;
    std::uint32_t count = 0;
    if (!in.F32(frame.duration) || !in.U32(count) || count > in.Left() / 16) return false;
    frame.samples.resize(count);
    for (auto& sample : frame.samples)
        for (float& f : sample)
            if (!in.F32(f)) return false;
    if (!in.AtEnd()) return false;
    out = std::move(frame);
    return true;
}

std::vector<std::uint8_t> WriteReferenceFrame(const AnimatedReferenceFrame& frame)
{
    BlobWriter out;
    out.F32(frame.duration);
    out.U32(static_cast<std::uint32_t>(frame.samples.size()));
    for (const auto& sample : frame.samples)
        for (float f : sample) out.F32(f);
    return std::move(out.bytes);
}

bool ReadInterleavedAnimation(const std::uint8_t* data, std::size_t size, InterleavedAnimation& out)
{
    out = InterleavedAnimation();
    BlobReader in(data, size);
    InterleavedAnimation animation;
    std::uint32_t frames = 0;
    if (!in.F32(animation.duration) || !in.U32(animation.transformTracks) || !in.U32(animation.floatTracks) ||
        !in.U32(frames))
        return false;
    const std::uint64_t transforms = std::uint64_t{frames} * animation.transformTracks;
    const std::uint64_t floats = std::uint64_t{frames} * animation.floatTracks;
    if (transforms > in.Left() / kTransformBytes || floats > in.Left() / 4 ||
        transforms * kTransformBytes + floats * 4 != in.Left())
        return false;
    animation.transforms.resize(static_cast<std::size_t>(transforms));
    animation.floats.resize(static_cast<std::size_t>(floats));
    for (QsTransform& t : animation.transforms)
        if (!in.Transform(t)) return false;
    for (float& f : animation.floats)
        if (!in.F32(f)) return false;
    out = std::move(animation);
    return true;
}

std::vector<std::uint8_t> WriteInterleavedAnimation(const InterleavedAnimation& animation)
{
    BlobWriter out;
    out.F32(animation.duration);
    out.U32(animation.transformTracks);
    out.U32(animation.floatTracks);
    const std::uint32_t frames =
        animation.transformTracks != 0 ? static_cast<std::uint32_t>(animation.transforms.size() / animation.transformTracks)
        : animation.floatTracks != 0   ? static_cast<std::uint32_t>(animation.floats.size() / animation.floatTracks)
                                       : 0;
    out.U32(frames);
    for (const QsTransform& t : animation.transforms) out.Transform(t);
    for (float f : animation.floats) out.F32(f);
    return std::move(out.bytes);
}

} // namespace animkit
