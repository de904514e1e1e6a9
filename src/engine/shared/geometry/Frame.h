// Frame: a placement in space, an origin and a rotation quaternion (w, x, y, z).
//
// The world's vertical axis is z; headings are degrees clockwise from +y, so a frame's
// heading is minus its rotation's angle about z. Operations that combine rotations
// normalise the result, so a chain of them stays a valid rotation. All arithmetic is in
// 32-bit floats.
#pragma once

#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/geometry/Matrix4.h"

class Archive;

class Frame {
public:
    Vec3 origin;
    Quaternion rotation;

    Frame() = default;
    Frame(const Vec3& o, const Quaternion& q) : origin(o), rotation(q) {}

    bool operator==(const Frame& o) const { return origin == o.origin && rotation == o.rotation; }

    // The frame's local x and y axes in world axes.
    Vec3 GetAxisX() const;
    Vec3 GetAxisY() const;
    Vec3 LocalToGlobalVector(const Vec3& v) const;
    Vec3 GlobalToLocalVector(const Vec3& v) const;
    Vec3 LocalToGlobalPoint(const Vec3& p) const { return origin + LocalToGlobalVector(p); }

    Matrix4 ToMatrix() const;
    // Rows 0 to 2 normalised (a row shorter than 1e-6 becomes zero), origin from row 3.
    void SetFromMatrix(const Matrix4& m);
    void MultiplyMatrix(const Matrix4& m) { SetFromMatrix(ToMatrix() * m); }

    Heading GetHeading() const;
    Heading GetPitch() const; // the angle about x
    Heading GetRoll() const;  // the angle about y
    void SetHeading(const Heading& h);
    void SetPitch(const Heading& h);
    void SetRoll(const Heading& h);

    // Turns by |r| about r/|r| after the current rotation; false and no change when
    // r·r < 3.9999996e-8.
    bool RotateByVector(const Vec3& r);
    // The rotation whose axes are X = b × a, Y = b, Z = a (the axes are used as given).
    void SetFromAxes(const Vec3& a, const Vec3& b);
    void SetFromDirection(const Vec3& d);
    // Local +y along d, local z as close to world up as possible.
    void LookAlong(const Vec3& d);

    // This frame becomes a expressed relative to b.
    void RelativeTo(const Frame& a, const Frame& b);
    // This frame becomes b placed inside a, b's origin scaled per axis first.
    void Compose(const Frame& a, const Frame& b, const Vec3& scale);
    void LerpOrigin(const Frame& a, const Frame& b, float t);
    void SlerpRotation(const Frame& a, const Frame& b, float t);
    void Lerp(const Frame& a, const Frame& b, float t);

    // Origin (three floats), then rotation (four floats).
    void Serialize(Archive& archive);

    // Origin finite; rotation finite and of unit length within 0.0002.
    bool IsValid() const;
};

// The heading of a horizontal direction (0 along +y, 90 along +x); false when both
// horizontal components are within 0.0002 of 0.
bool HeadingFromDirection(const Vec3& v, Heading& heading);
