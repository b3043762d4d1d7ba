#include "platform/qt/qt_image_port.h"

#include "files/atomic_file.h"
#include "platform/qt/qt_text.h"
#include "view/hard_copy.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <vector>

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

bool DecodeImagePreview(const std::string& path, int divisor, QImage* preview, QSize* fullSize) {
  // Only files named as JPEG, and only the JPEG reader: any other file goes the usual way.
  const QString name = ToQString(path).toLower();
  if (!name.endsWith(QStringLiteral(".jpg")) && !name.endsWith(QStringLiteral(".jpeg"))) {
    return false;
  }
  QImageReader reader(ToQString(path), "jpeg");
  reader.setAutoTransform(false);
  if (divisor < 1 || !reader.canRead()) {
    return false;
  }
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) {
    return false;
  }
  reader.setScaledSize(
      QSize((size.width() + divisor - 1) / divisor, (size.height() + divisor - 1) / divisor));
  QImage decoded = reader.read();
  if (decoded.isNull()) {
    return false;
  }
  if (decoded.format() != QImage::Format_RGB32) {
    decoded.convertTo(QImage::Format_RGB32);
  }
  *preview = std::move(decoded);
  *fullSize = size;
  return true;
}

bool EncodeImageFile(const QImage& image, const std::string& path) {
  if (image.isNull()) {
    return false;
  }
  std::vector<std::string> formats;
  for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
    formats.push_back(format.toLower().toStdString());
  }
  const std::string format = HardCopyFormatFor(path, formats);
  if (format.empty()) {
    return false;
  }
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, QByteArray::fromStdString(format));
  if (!writer.write(image)) {
    return false;
  }
  return WriteFileAtomically(
      path, std::string_view(encoded.constData(), static_cast<size_t>(encoded.size())), nullptr);
}

}  // namespace tavrix
