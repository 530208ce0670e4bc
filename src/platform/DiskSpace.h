#pragma once
// Free space of the file system that holds a path. A Linux path has no drive; its "drive" is the
// mounted file system of its nearest existing ancestor, so the space for a directory that is still
// to be created is that of the place it will be created in.

#include <cstdint>
#include <string>

namespace pagoro {

// Bytes available to the user where the path lives; 0 when the path is empty or relative or none
// of it exists (a place whose file system cannot be reached has no room).
std::int64_t FreeOnDisk(const std::string& path);

// As FreeOnDisk, but -1 for an empty or relative path or one of which nothing exists, so that
// callers can tell "unreachable" from "full".
std::int64_t diskFreeOf(const std::string& path);

// The longest leading part of the absolute path (taken lexically, "." and ".." resolved as text)
// that exists; "/" at worst. Empty for an empty or relative path.
std::string nearestExistingAncestor(const std::string& path);

}  // namespace pagoro
