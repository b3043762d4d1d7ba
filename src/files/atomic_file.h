#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// Replaces the file at `path` with `bytes` so that the file is either the old one or the whole
// new text, never a part: the text goes to a new temporary file in the same folder (created
// exclusively, under a unique name), is flushed to disk and then renamed over `path`. An
// existing file's permission bits are kept. On failure the temporary file is removed, the old
// file is left as it was, false is returned and *error (when not null) names the file and the
// reason. POSIX only.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

// Reads the whole file at `path` into *bytes. On failure returns false, leaves *bytes empty and
// sets *error (when not null) to a text naming the file and the reason.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);

}  // namespace tavrix
