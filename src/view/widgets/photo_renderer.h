#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

class QPainter;

namespace tavrix {

// Draws the visible part of a large photo at any zoom without scaling the whole image. The
// zoomed drawing is cut into square tiles that are scaled on first use and kept (least recently
// used first out) until the zoom or the image changes:
//   zoom 1      the image is copied straight from the decoded bitmap, no tiles;
//   zoom < 1    smooth: a tile is resampled bilinearly from the half-size level of an image
//               pyramid that is closest above the zoom, so no step shrinks by more than 2;
//   zoom > 1    each image pixel becomes a block of window pixels (pixel replication): drawing
//               pixel x shows image pixel floor(x / zoom), the same pixel a click there picks.
class PhotoRenderer final {
 public:
  static constexpr int kTileSize = 256;  // drawing pixels per tile side
  static constexpr int kMaxTiles = 128;  // tiles kept: a 1920 x 1080 view needs at most 54

  PhotoRenderer() = default;
  PhotoRenderer(const PhotoRenderer&) = delete;
  PhotoRenderer& operator=(const PhotoRenderer&) = delete;

  // Replaces the image and forgets every cache. An RGB32 or premultiplied ARGB32 bitmap is kept
  // as it is; any other format is converted to one of them first.
  void SetImage(QImage image);
  bool HasImage() const { return !levels_.empty(); }
  QSize imageSize() const { return HasImage() ? levels_[0].size() : QSize(); }
  // The image as set (after any format conversion); null without one.
  QImage image() const { return HasImage() ? levels_[0] : QImage(); }

  // Paints the part of the zoomed image inside `exposed` (drawing coordinates: window pixels of
  // the zoomed image, (0, 0) at its top-left corner) with `painter` already mapping drawing
  // coordinates to its device. The zoomed image covers (0, 0) .. (trunc(width * zoom),
  // trunc(height * zoom)); nothing is drawn outside it.
  void Paint(QPainter* painter, const QRect& exposed, double zoom);

  // Forgets the scaled tiles (public for benchmarks that measure a first paint); their bitmaps
  // are kept for reuse.
  void DropTiles();

 private:
  struct Tile {
    QImage image;
    std::list<std::int64_t>::iterator age;
  };

  const QImage& Level(int level);
  // Keeps the bitmap of a dropped or evicted tile for reuse if it is a full tile.
  void KeepSpare(QImage bitmap);
  // A bitmap of exactly `size` in the image's format: a spare if one fits, else a new one (null
  // when out of memory).
  QImage TakeTileBitmap(QSize size);
  QImage RenderTile(int column, int row, double zoom, QSize zoomedSize);
  void RenderEnlarged(QImage* tile, const QRect& area, double zoom) const;
  void RenderReduced(QImage* tile, const QRect& area, double zoom);

  std::vector<QImage> levels_;  // levels_[k] is the image halved k times; [0] the original
  double tileZoom_ = 0.0;       // zoom of the tiles in the cache
  std::unordered_map<std::int64_t, Tile> tiles_;
  std::list<std::int64_t> ages_;  // most recently used first
  // Full-size tile bitmaps of dropped and evicted tiles (at most kMaxTiles), reused so that a new
  // zoom does not make the system hand out (and fault in) fresh memory for every tile.
  std::vector<QImage> spareTiles_;
};

}  // namespace tavrix
