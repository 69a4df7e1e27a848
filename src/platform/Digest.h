#pragma once
// Message digests.

#include <cstddef>
#include <string>

namespace tunesorter {

// The SHA-256 digest of ASize bytes at AData as 64 lower-case hexadecimal digits.
// Thread-safe.
std::string Sha256Hex(const void* AData, size_t ASize);

}  // namespace tunesorter
