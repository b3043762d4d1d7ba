#include "platform/qt/qt_image_port.h"

#include "platform/qt/qt_text.h"

#include <QImageReader>

namespace tavrix {

bool QtImagePort::ReadImageSize(const std::string& path,
                                int* width,
                                int* height,
                                std::string* error) {
  QImageReader reader(ToQString(path));
  reader.setAutoTransform(false);
  QSize size = reader.size();
  if (!size.isValid()) {
    const QImage image = reader.read();
    if (image.isNull()) {
      if (error != nullptr) {
        *error = FromQString(reader.errorString());
      }
      return false;
    }
    size = image.size();
  }
  *width = size.width();
  *height = size.height();
  return true;
}

bool DecodeImageFile(const std::string& path, QImage* image, std::string* error) {
  QImageReader reader(ToQString(path));
  // The pixel grid must be the one stored in the file: picks and orientations refer to it.
  reader.setAutoTransform(false);
  QImage decoded = reader.read();
  if (decoded.isNull()) {
    if (error != nullptr) {
      *error = FromQString(reader.errorString());
    }
    return false;
  }
  const QImage::Format fast =
      decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  if (decoded.format() != fast) {
    decoded.convertTo(fast);
  }
  *image = std::move(decoded);
  return true;
}

}  // namespace tavrix
