#include "tools/dialog_pont2.h"

#include "platform/message_port.h"
#include "text/format.h"
#include "text/parse.h"

#include <optional>

namespace tavrix {
namespace {

// `text` cut after `limit` characters (UTF-8 sequences are counted as one character).
std::string Limited(const std::string& text, int limit) {
  int characters = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const unsigned char byte = static_cast<unsigned char>(text[k]);
    if ((byte & 0xC0) != 0x80) {  // the first byte of a character
      if (characters == limit) {
        return text.substr(0, k);
      }
      ++characters;
    }
  }
  return text;
}

}  // namespace

CDialog_PONT2::CDialog_PONT2()
    : baseDistanceText_(Format("%10.3f\r\n", 1.0)), elevationText_(Format("%10.6f\r\n", 0.0)) {}

void CDialog_PONT2::SetBaseDistanceText(const std::string& text) {
  baseDistanceText_ = Limited(text, kMaxFieldLength);
}

void CDialog_PONT2::SetElevationText(const std::string& text) {
  elevationText_ = Limited(text, kMaxFieldLength);
}

bool CDialog_PONT2::OnOK(MessagePort* messages) {
  // A value that is not finite, or too large to compute with, counts as no number.
  const std::optional<double> base = ParseTypedDouble(baseDistanceText_);
  const std::optional<double> elevation = ParseTypedDouble(elevationText_);
  if (!base || !elevation) {
    if (messages != nullptr) {
      messages->ShowMessage(kNotANumberMessage);
    }
    return false;
  }
  baseDistance = *base;
  elevationAngle = *elevation;
  return true;
}

}  // namespace tavrix
