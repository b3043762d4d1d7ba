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
//
// What is at `path` decides how it is replaced:
//   - a symlink is followed to the file it finally names, which is replaced (or created) beside
//     itself as above; the link stays a link;
//   - an existing node that is no regular file (a FIFO, a character device such as /dev/null),
//     also one reached through links (/dev/stdout on a pipe), is opened and written in place,
//     never renamed over; a FIFO waits for its reader;
//   - a folder is refused ("Cannot replace ...: Is a directory") and left as it was.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

// Creates an empty file under a new, unique, hidden name in the folder where a save to `path`
// lands (the folder of a symlink's final target), for a writer that insists on writing a file
// of its own: it writes there, and the caller hands the finished bytes to WriteFileAtomically
// and removes the temporary file. Returns false with *error (when not null) set when no file
// can be created there.
bool CreateTemporaryBeside(const std::string& path, std::string* temporaryPath, std::string* error);

// Reads the whole file at `path` into *bytes. On failure returns false, leaves *bytes empty and
// sets *error (when not null) to a text naming the file and the reason.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);

}  // namespace tavrix
