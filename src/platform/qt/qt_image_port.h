#pragma once

#include "platform/image_port.h"

#include <QImage>

#include <string>

namespace tavrix {

// Image sizes and decoding through Qt's image readers (JPEG and BMP at least).
class QtImagePort final : public ImagePort {
 public:
  // Reads the size from the file's header; decodes the whole image only when the header does
  // not tell it.
  bool ReadImageSize(const std::string& path, int* width, int* height, std::string* error) override;
  bool ReadLuminance(const std::string& path, LuminanceImage* image, std::string* error) override;
};

// The luminance of a decoded photo (RGB32 or premultiplied ARGB32, as DecodeImageFile gives it),
// as the target centre finder reads it.
void LuminanceOf(const QImage& image, LuminanceImage* luminance);

// Decodes the image file at `path` (UTF-8) into *image, pixel for pixel as stored (no rotation
// from metadata), in a format that paints fast (32-bit RGB, or premultiplied ARGB with alpha).
// Returns false, with the reader's reason in *error (may be null), when it cannot be decoded.
bool DecodeImageFile(const std::string& path, QImage* image, std::string* error);

// A quick first look at a JPEG file: its full size from the header into *fullSize and the image
// decoded at about 1/`divisor` of it into *preview (libjpeg scales while decoding, so this costs a
// fraction of a full decode). False, touching nothing, for a file not named .jpg or .jpeg, not a
// JPEG, or whose header tells no size.
bool DecodeImagePreview(const std::string& path, int divisor, QImage* preview, QSize* fullSize);

// Encodes `image` into the file at `path` (UTF-8) with the image writer that matches the file
// name's extension (HardCopyFormatFor over Qt's writers: "jpg", "png", "bmp", ...), replacing the
// file only once the whole picture is encoded. Returns false, writing nothing, when no writer
// matches, the image is null or encoding or writing fails.
bool EncodeImageFile(const QImage& image, const std::string& path);

}  // namespace tavrix
