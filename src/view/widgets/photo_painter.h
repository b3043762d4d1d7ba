#pragma once

#include "settings/line_settings.h"
#include "view/overlay_drawing.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QStaticText>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace tavrix {

class PhotoRenderer;
class GlyphBlendTable;

// The screen font of the overlay labels.
QFont OverlayFont();

// The labels of one photo view, each laid out once and drawn again on every repaint: a busy photo
// shows hundreds of point numbers, and laying each out anew took most of a repaint's time. Drawn
// at their top-left corner they give the same pixels as a text drawn into a box from its top-left.
//
// Into a picture of the program's own (an opaque 32-bit image that the painter draws on
// directly), a label drawn again in the same colour is blended from pictures of its glyphs, far
// faster than the painter draws text. The painter blends a glyph with a gamma correction that
// no composition of pictures reproduces, so the blend is learned from the painter itself: for
// each colour, font and coverage, what every value of a colour channel becomes (each glyph
// drawn alone over uniform backgrounds of every value). The result is used only where it is
// the painter's own: the learned values must be the same whichever way the channels are mixed,
// and each label's blend must give the pixels of its text over two patterned backgrounds, or the
// label is drawn as text. The pictures are shared by all views: each is made and checked once.
class OverlayLabelCache final {
 public:
  // The laid-out `text` (plain text); the cache starts again once it holds more labels than
  // a photo shows (kMaxLabels).
  const QStaticText& Label(const std::string& text);

  // Starts drawing labels with `painter`, whose font, text hints and clip stay as they are until
  // the next Begin: the picture the labels may be blended into, or null to draw them as text.
  // `copies`: the painter places pictures on whole pixels and blends plainly (PaintOverlay).
  QImage* Begin(QPainter* painter, bool copies);

  // Draws `text` with its top-left corner at `at` in the painter's pen colour: blended into
  // `target` (from Begin) where that gives the text's pixels, else as text.
  void Draw(QPainter* painter, const QPoint& at, const std::string& text, QImage* target);

  // How many labels the last repaint drew from pictures: for tests and benchmarks.
  size_t BlendedLabels() const;

 private:
  static constexpr size_t kMaxLabels = 2048;

  // A label's glyphs in one colour: spans[firstSpan .. firstSpan + spanCount) of the shared
  // pictures, blended by `table`; none when `usable` is false (the blend differs from the
  // text, drawn as text).
  struct Picture {
    bool usable = false;
    size_t firstSpan = 0;
    size_t spanCount = 0;
    const GlyphBlendTable* table = nullptr;
  };
  // One glyph's coverage: coverage[start ..] of the shared pictures row by row, its top-left
  // corner `offset` from the label's.
  struct Span {
    QPoint offset;
    int width = 0;
    int height = 0;
    size_t start = 0;
  };
  struct SharedPictures;
  // The label drawn at one place of the last repaint's order, with the shared picture it was
  // drawn from (-1: none).
  struct Turn {
    std::array<char, 15> text{};
    std::uint8_t length = 0;
    QRgb colour = 0;
    int picture = -1;
  };
  struct Entry {
    QStaticText text;
    int draws = 0;  // a picture is made once a label is drawn a second time
  };

  Entry& Find(const std::string& text);
  // The shared picture of label `text` in the painter's pen colour, made when the label is drawn
  // a second time; -1 while there is none that gives the text's pixels.
  int PictureFor(Entry* entry, const std::string& text, QPainter* painter);
  void BlendPicture(const Picture& picture,
                    QPainter* painter,
                    const QPoint& at,
                    QImage* target) const;

  std::unordered_map<std::string, Entry> labels_;
  std::vector<Turn> turns_;  // the labels of the last repaint in the order they were drawn
  size_t turn_ = 0;
  QRect targetArea_;         // the pixels of the target from Begin that labels may be blended into
  unsigned generation_ = 0;  // of the shared pictures the turns refer to
  std::string pictureKey_;   // font and hints, the start of the shared pictures' keys
  QFont pictureFont_;
  int pictureHints_ = 0;
};

// Paints one photo view's content inside `exposed` (drawing coordinates; `painter` maps them to
// the device): the zoomed image, white where the exposed area lies right of or below it, and the
// overlay items with the pens of `lines` for `medium`. Overlay items that cannot reach `exposed`
// are skipped.
// @param zoomedSize  trunc(image size * zoom), the extent of the image in drawing coordinates
// @param labels      the view's label cache, or null to lay every label out as it is drawn
void PaintPhoto(QPainter* painter,
                const QRect& exposed,
                PhotoRenderer* renderer,
                double zoom,
                const QSize& zoomedSize,
                const std::vector<OverlayItem>& overlay,
                const LineSettings& lines,
                LineMedium medium,
                OverlayLabelCache* labels = nullptr);

// The area (drawing coordinates) outside of which painting the overlay `after` in place of
// `before` changes no pixel: the reach of every item that differs, compared place by place, in
// either list, as the painting's own skipping overestimates it for `font` and the pens of
// `lines`. A null rectangle when the lists are the same; nothing when the change has no bound
// (a notice, a very long text, items far outside any window).
std::optional<QRect> OverlayChangeArea(const std::vector<OverlayItem>& before,
                                       const std::vector<OverlayItem>& after,
                                       const QFont& font,
                                       const LineSettings& lines,
                                       LineMedium medium);

// Paints overlay items only, in their order; `labels` as in PaintPhoto. Items that cannot put a
// pixel inside `visible` (drawing coordinates) are skipped; a null `visible` paints them all.
void PaintOverlay(QPainter* painter,
                  const std::vector<OverlayItem>& overlay,
                  const LineSettings& lines,
                  LineMedium medium,
                  OverlayLabelCache* labels = nullptr,
                  const QRect& visible = QRect());

}  // namespace tavrix
