#pragma once

#include <string>

namespace tavrix {

struct LuminanceView;

// The window side of one photo window (child frame and view), implemented by the Qt child frame;
// tests use a fake. The document and its view talk to their window only through it.
class PhotoWindowPort {
 public:
  virtual ~PhotoWindowPort() = default;

  // Shows `title` (UTF-8) as the window's title.
  virtual void ShowTitle(const std::string& title) = 0;

  // Brings the view's scroll bars up to date with the view state and repaints it.
  virtual void Repaint() = 0;

  // Decodes the image file at `path` and keeps it for painting, replacing any earlier image.
  // Returns false (keeping nothing) when the file cannot be decoded; writes the pixel size.
  virtual bool DecodeImage(const std::string& path, int* width, int* height) = 0;

  // The luminance of the decoded image, valid until the next DecodeImage. False (the default)
  // when the window keeps none.
  virtual bool Luminance(LuminanceView* view) {
    (void)view;
    return false;
  }

  // Shows `text` (UTF-8) in the main frame's status bar for a few seconds ("" clears it); the
  // default shows nothing.
  virtual void ShowStatusText(const std::string& text) { (void)text; }
};

}  // namespace tavrix
