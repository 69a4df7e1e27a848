#pragma once
// Writing a stored file so that a crash never leaves it truncated: the bytes go to a temporary
// file in the same folder, which is flushed to disk and then renamed over the old file.

#include <string>
#include <string_view>

namespace tunesorter {

// Replaces APath with AData. Returns false (and leaves any old file untouched) on failure;
// AError, when given, receives the system's error text.
bool WriteFileAtomically(const std::string& APath, std::string_view AData,
                         std::string* AError = nullptr);

}  // namespace tunesorter
