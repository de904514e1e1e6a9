// The property-file node forms of the math value types: a vector is a node with three
// number children (or one, meaning all three alike), a colour one with three or four.
//
// Readers report what is wrong on the node (ReportError) and leave the target unchanged
// when they fail; writers append children to the node and refuse values that cannot be
// read back (NaN, infinities).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/Color.h"
#include "core/math/Vec3.h"

class PFileNode;

// Three children give x, y, z; one child gives all three. Reports "Invalid number of
// components in vector" and "Invalid vector"; a NaN or infinite component fails silently.
bool ReadVec3Node(PFileNode* node, Vec3& out);
// One float child when all components are within 0.0002 of x, else three.
bool WriteVec3Node(PFileNode* node, const Vec3& value);

// Lists of vectors: one child named "item" per vector; other children are skipped.
std::uint32_t CountVec3Items(PFileNode* node);
// Reads the node's items into out[0 .. count), count being CountVec3Items. An item that
// does not read reports "Error parsing element." on it and reading goes on; its element keeps
// what it held. False only for a null node.
bool ReadVec3Items(PFileNode* node, Vec3* out, std::uint32_t count);
// One "item" child per point; false when a child cannot be appended or written.
bool WriteVec3Items(PFileNode* node, const Vec3* points, std::size_t count);

// withAlpha: four children expected, else three (alpha 1). asIntegers: each child is an
// integer 0..255 divided by 255. A colour outside [-0.0002, 1.0002] reports "Not a valid
// color" and fails.
bool ReadColorNode(PFileNode* node, Color& out, bool withAlpha, bool asIntegers);
// Four float children r, g, b, a.
bool WriteColorNode(PFileNode* node, const Color& value);

// The reflected-field forms of the colour node: the field holds four floats r, g, b, a
// (16 bytes); the node has four children. The unused parameters keep the field-accessor
// signature.
bool ReadColorNodeField(void* object, void* value, PFileNode* node, void* handlerObject,
                        const std::uint8_t* handlerData);
bool WriteColorNodeField(void* object, const void* value, PFileNode* node);
