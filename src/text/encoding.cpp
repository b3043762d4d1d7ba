#include "text/encoding.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iconv.h>

namespace tavrix {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kConversionFailed = static_cast<std::size_t>(-1);

// Where and why a conversion stopped.
struct ConversionFailure {
  std::size_t offset = 0;  // byte offset in the input of the sequence that could not be converted
  int reason = 0;          // EILSEQ (invalid or unconvertible) or EINVAL (incomplete at the end)
};

// One iconv descriptor, opened once per thread and reused: opening looks the converter up and
// allocates, converting with an open descriptor does not.
class Converter final {
 public:
  Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}
  ~Converter() {
    if (descriptor_ != kNoConverter) {
      iconv_close(descriptor_);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return descriptor_ != kNoConverter; }

  // Converts all of input into *output, which starts with room for sizeHint bytes and grows when
  // that is not enough. On failure *output is cleared and *failure says where and why.
  bool Convert(std::string_view input,
               std::size_t sizeHint,
               std::string* output,
               ConversionFailure* failure) {
    // Resetting the state makes every call independent of what the previous one left behind,
    // a failed conversion included.
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    output->resize(sizeHint > 0 ? sizeHint : 16);
    // iconv never writes through its input pointer; its signature just predates const.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    while (inLeft > 0) {
      char* out = &(*output)[0] + written;
      std::size_t outLeft = output->size() - written;
      const std::size_t result = iconv(descriptor_, &in, &inLeft, &out, &outLeft);
      const int reason = errno;
      written = static_cast<std::size_t>(out - output->data());
      if (result != kConversionFailed) {
        break;
      }
      if (reason == E2BIG) {
        output->resize(output->size() * 2);
        continue;
      }
      failure->offset = static_cast<std::size_t>(in - input.data());
      failure->reason = reason;
      output->clear();
      return false;
    }
    output->resize(written);
    return true;
  }

 private:
  iconv_t descriptor_;
};

Converter& ShiftJisDecoder() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

Converter& ShiftJisEncoder() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) {
    *error = text;
  }
}

// "0x81 0x20": the bytes of text from offset on, at most count of them.
std::string HexBytes(std::string_view text, std::size_t offset, std::size_t count) {
  std::string bytes;
  for (std::size_t i = offset; i < text.size() && i < offset + count; ++i) {
    char hex[8];
    std::snprintf(
        hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
    if (!bytes.empty()) {
      bytes += ' ';
    }
    bytes += hex;
  }
  return bytes;
}

// True for the bytes that start a two-byte character in code page 932.
bool IsShiftJisLeadByte(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Decodes the UTF-8 character at offset strictly (no overlong forms, no surrogates, nothing above
// U+10FFFF). Returns false when the bytes there are no such character.
bool DecodeUtf8(std::string_view text, std::size_t offset, std::uint32_t* codePoint) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
  };
  const std::uint32_t lead = byte(offset);
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t minimum = 0;
  if (lead < 0x80) {
    *codePoint = lead;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    return false;
  }
  if (text.size() - offset < length) {
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint32_t next = byte(offset + i);
    if ((next & 0xC0) != 0x80) {
      return false;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return false;
  }
  *codePoint = value;
  return true;
}

std::string CodePointName(std::uint32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

// The reason for a character of utf8 at offset that has no exact Shift-JIS equivalent, or for
// invalid UTF-8 there.
std::string Utf8FailureText(std::string_view utf8, std::size_t offset, int reason) {
  const std::string at = " at byte " + std::to_string(offset);
  std::uint32_t codePoint = 0;
  if (reason == EINVAL) {
    return "incomplete UTF-8 character" + at + " (" + HexBytes(utf8, offset, 3) +
           ") at the end of the text";
  }
  if (!DecodeUtf8(utf8, offset, &codePoint)) {
    return "invalid UTF-8" + at + " (" + HexBytes(utf8, offset, 1) + ")";
  }
  return "character " + CodePointName(codePoint) + at +
         " has no Shift-JIS (code page 932) equivalent";
}

// The offset of the first character of original that did not survive the way to Shift-JIS and
// back unchanged. Both texts are valid UTF-8 and equal up to that character, so it starts at the
// last lead byte at or before the first byte where they differ.
std::size_t FirstChangedCharacter(std::string_view original, std::string_view roundTrip) {
  std::size_t differ = 0;
  while (differ < original.size() && differ < roundTrip.size() &&
         original[differ] == roundTrip[differ]) {
    ++differ;
  }
  if (differ >= original.size()) {
    differ = original.size() - 1;
  }
  while (differ > 0 && (static_cast<unsigned char>(original[differ]) & 0xC0) == 0x80) {
    --differ;
  }
  return differ;
}

}  // namespace

bool ShiftJisToUtf8(std::string_view shiftJis, std::string* utf8, std::string* error) {
  utf8->clear();
  if (shiftJis.empty()) {
    return true;
  }
  Converter& decoder = ShiftJisDecoder();
  if (!decoder.IsOpen()) {
    SetError(error, "Shift-JIS (code page 932) conversion is not available");
    return false;
  }
  // Every code page 932 character is one or two bytes and becomes at most three UTF-8 bytes.
  ConversionFailure failure;
  if (!decoder.Convert(shiftJis, shiftJis.size() * 3, utf8, &failure)) {
    // The bytes iconv stopped at: a lead byte with the byte after it, or a byte alone.
    const std::size_t count = IsShiftJisLeadByte(shiftJis[failure.offset]) ? 2 : 1;
    const std::string bytes = " (" + HexBytes(shiftJis, failure.offset, count) + ")";
    const std::string at = " at byte " + std::to_string(failure.offset);
    SetError(error,
             failure.reason == EINVAL
                 ? "incomplete Shift-JIS character" + at + bytes + " at the end of the text"
                 : "invalid Shift-JIS byte sequence" + at + bytes);
    return false;
  }
  return true;
}

bool Utf8ToShiftJis(std::string_view utf8, std::string* shiftJis, std::string* error) {
  shiftJis->clear();
  if (utf8.empty()) {
    return true;
  }
  Converter& encoder = ShiftJisEncoder();
  Converter& decoder = ShiftJisDecoder();
  if (!encoder.IsOpen() || !decoder.IsOpen()) {
    SetError(error, "Shift-JIS (code page 932) conversion is not available");
    return false;
  }
  // A character of one to four UTF-8 bytes becomes one or two Shift-JIS bytes.
  ConversionFailure failure;
  if (!encoder.Convert(utf8, utf8.size(), shiftJis, &failure)) {
    SetError(error, Utf8FailureText(utf8, failure.offset, failure.reason));
    return false;
  }
  // iconv maps a few characters to a look-alike without a word (U+00A5 to the backslash, U+301C
  // to the code of U+FF5E) and drops the tag characters U+E0000-U+E007F. Reading the result back
  // finds all of them, whichever the C library's tables hold. The buffer is kept per thread.
  thread_local std::string roundTrip;
  if (!decoder.Convert(*shiftJis, utf8.size(), &roundTrip, &failure) || roundTrip != utf8) {
    const std::size_t offset = FirstChangedCharacter(utf8, roundTrip);
    std::uint32_t codePoint = 0;
    DecodeUtf8(utf8, offset, &codePoint);
    SetError(error,
             "character " + CodePointName(codePoint) + " at byte " + std::to_string(offset) +
                 " has no exact Shift-JIS (code page 932) equivalent");
    shiftJis->clear();
    return false;
  }
  return true;
}

}  // namespace tavrix
