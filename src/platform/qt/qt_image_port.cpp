/*
 * Decodes and encodes image files through QImageReader and QImageWriter. The readers here all
 * switch automatic transformation off, so sizes, previews and full decodes refer to the same
 * stored pixel grid. ReadLuminance chains DecodeImageFile and LuminanceOf, while encoding goes to
 * memory first and then to WriteFileAtomically.
 */
#include "platform/qt/qt_image_port.h"

#include "engine/target_centre.h"
#include "files/atomic_file.h"
#include "platform/qt/qt_text.h"
#include "view/hard_copy.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrix {

bool QtImagePort::ReadImageSize(const std::string& path,
                                int* width,
                                int* height,
                                std::string* error) {
  QImageReader reader(ToQString(path));
  // Without this the fallback read() below would swap width and height for a photo whose metadata
  // asks for a quarter turn, while size() reports them as stored.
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

bool QtImagePort::ReadLuminance(const std::string& path,
                                LuminanceImage* image,
                                std::string* error) {
  QImage decoded;
  if (!DecodeImageFile(path, &decoded, error)) {
    return false;
  }
  LuminanceOf(decoded, image);
  return true;
}

void LuminanceOf(const QImage& image, LuminanceImage* luminance) {
  // QImage shares its pixels until one copy changes, so converting this copy leaves the caller's
  // image alone.
  QImage pixels = image;
  // Both accepted formats hold 32 bits per pixel, which the row access through std::uint32_t below
  // relies on.
  if (pixels.format() != QImage::Format_RGB32 &&
      pixels.format() != QImage::Format_ARGB32_Premultiplied) {
    pixels.convertTo(QImage::Format_RGB32);
  }
  luminance->width = pixels.width();
  luminance->height = pixels.height();
  // The factors are widened before multiplying so that the product is not computed in int.
  luminance->bytes.resize(static_cast<std::size_t>(pixels.width()) *
                          static_cast<std::size_t>(pixels.height()));
  // Output rows are packed without padding: in an image 100 pixels wide, pixel (3, 2) lands at
  // byte 203.
  for (int y = 0; y < pixels.height(); ++y) {
    LuminanceFromRgb32(reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y)),
                       pixels.width(),
                       luminance->bytes.data() + static_cast<std::size_t>(y) * pixels.width());
  }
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
  // A divisor below 1 must be turned away before the divisions below.
  if (divisor < 1 || !reader.canRead()) {
    return false;
  }
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) {
    return false;
  }
  // Rounding up keeps each side at least 1: with divisor 8, a width of 4001 gives 501 and a width
  // of 3 gives 1.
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
  // Both outputs are set only after decoding has succeeded, so the caller can fall back to a full
  // decode after false.
  return true;
}

bool EncodeImageFile(const QImage& image, const std::string& path) {
  if (image.isNull()) {
    return false;
  }
  std::vector<std::string> formats;
  // Names are lowered so that HardCopyFormatFor gets them in one spelling.
  for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
    formats.push_back(format.toLower().toStdString());
  }
  const std::string format = HardCopyFormatFor(path, formats);
  if (format.empty()) {
    return false;
  }
  // The picture is encoded completely in memory, so a failing encoder returns before the target
  // file is touched.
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
