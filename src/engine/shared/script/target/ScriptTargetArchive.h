// The stored form of the target trees that hang below the target ports of a stored script's
// tree nodes. It follows the tree node's own form: a target is its type number (one byte) and
// the target's own fields, then its ports (a four-byte count), each port its kind (one byte),
// the port's own fields and the target below it. Whether a target follows is said by a byte
// of its own (1 a target, 0 none; a port may be left without one, which the script check
// reports). Reading checks every count against the bytes left, limits the nesting and sets
// E_FAIL on the archive for anything it cannot make.
#pragma once

#include <cstdint>
#include <memory>

class Archive;
class ScriptGraphPort;
class ScriptTargetNode;

// Reads or writes the target tree: the presence byte, then the tree. Reading replaces tree
// (null for an absent one or after a failure); a tree deeper than kMaxTargetTreeDepth fails.
void SerializeScriptTargetTree(Archive& archive, std::shared_ptr<ScriptTargetNode>& tree, std::uint32_t depth = 0);

// The target of a tree node's target-port record: reading puts the tree's object on the record;
// writing fails for a record whose object is not a target tree. RegisterScriptTargetClasses
// installs it as the tree nodes' archiver.
void SerializeScriptTargetPort(Archive& archive, ScriptGraphPort& record);
