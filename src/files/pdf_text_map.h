#pragma once

#include <string>

namespace tavrix {

// Repairs the text maps (ToUnicode CMaps) of a PDF written by the toolkit so that its text reads
// back as it was printed. The toolkit maps each glyph back to the lowest code point the font maps
// to it; CJK fonts give the Kangxi radicals (U+2F00 ..) the glyphs of the ideographs they stand
// for, so 面 would read back as the radical ⾯ (U+2FAF), and the space glyph as a tab. Each such
// target in a bfchar entry, a bfrange array or a one-glyph bfrange becomes the ideograph (or the
// space); the replacement has the same length, so the file's offsets stay valid. Maps stored
// compressed are left alone. Returns the number of targets replaced.
int RestorePdfTextMaps(std::string* pdf);

}  // namespace tavrix
