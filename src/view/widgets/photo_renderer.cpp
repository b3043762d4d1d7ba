/*
 * Draws the visible part of an image at a given zoom, from square tiles that are rendered when
 * first needed and kept for later repaints. A zoom of 1 bypasses the tiles and copies from the
 * image itself; larger zooms repeat source pixels, smaller ones scale smoothly from a halved copy
 * close to the wanted size. The tiles belong to one image and one zoom: a change of either drops
 * them, and a change of zoom recycles their bitmaps. The tile map and the age list must change
 * together, since eviction finds its tile through the last key of the list.
 */
#include "view/widgets/photo_renderer.h"

#include "view/view_geometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrix {
namespace {

// Largest zoomed image side the tile arithmetic counts without overflow; far beyond any view.
constexpr double kMaxZoomedLength = std::numeric_limits<int>::max() - PhotoRenderer::kTileSize;

// Row in the upper 32 bits, column in the lower: column 3, row 2 gives 2 * 2^32 + 3. The unsigned
// cast keeps a column's sign bits from spreading into the row.
std::int64_t TileKey(int column, int row) {
  return (static_cast<std::int64_t>(row) << 32) | static_cast<std::uint32_t>(column);
}

// The pixel formats the enlarged tiles copy as whole 32-bit pixels.
bool IsTileFormat(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

void PhotoRenderer::SetImage(QImage image) {
  levels_.clear();
  // Must come before the spares are cleared: it moves the old tiles' bitmaps into them.
  DropTiles();
  spareTiles_.clear();
  if (image.isNull()) {
    return;
  }
  if (!IsTileFormat(image.format())) {
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
  }
  // A conversion that fails for lack of memory leaves a null image, so the format is checked again
  // and no level is stored.
  if (!image.isNull() && IsTileFormat(image.format())) {
    levels_.push_back(std::move(image));
  }
}

void PhotoRenderer::DropTiles() {
  for (auto& [key, tile] : tiles_) {
    KeepSpare(std::move(tile.image));
  }
  tiles_.clear();
  ages_.clear();
  // Paint rejects a zoom of 0, so this value matches no zoom it can draw with.
  tileZoom_ = 0.0;
}

// Builds missing levels one after another, each half its predecessor, rounded down but at least 1:
// a width of 1001 gives 500, then 250.
const QImage& PhotoRenderer::Level(int level) {
  while (static_cast<int>(levels_.size()) <= level) {
    const QImage& larger = levels_.back();
    const int width = std::max(1, larger.width() / 2);
    const int height = std::max(1, larger.height() / 2);
    levels_.push_back(
        larger.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  return levels_[static_cast<size_t>(level)];
}

void PhotoRenderer::KeepSpare(QImage bitmap) {
  // Edge tiles are narrower or shorter; only full ones are worth keeping.
  if (bitmap.width() == kTileSize && bitmap.height() == kTileSize &&
      static_cast<int>(spareTiles_.size()) < kMaxTiles) {
    spareTiles_.push_back(std::move(bitmap));
  }
}

QImage PhotoRenderer::TakeTileBitmap(QSize size) {
  // The tile is written in full without further checks, so a spare must match exactly.
  const QImage::Format format = levels_[0].format();
  if (!spareTiles_.empty() && spareTiles_.back().size() == size &&
      spareTiles_.back().format() == format) {
    QImage bitmap = std::move(spareTiles_.back());
    spareTiles_.pop_back();
    return bitmap;
  }
  return QImage(size, format);
}

void PhotoRenderer::Paint(QPainter* painter, const QRect& exposed, double zoom) {
  if (!HasImage()) {
    return;
  }
  const double longestSide = std::max(levels_[0].width(), levels_[0].height()) * zoom;
  // Written as negated comparisons because every ordered comparison with NaN is false.
  if (!(zoom > 0.0) || !(longestSide <= kMaxZoomedLength)) {
    return;  // also a zoom that is not a number
  }
  const QSize zoomedSize(ZoomedLength(levels_[0].width(), zoom),
                         ZoomedLength(levels_[0].height(), zoom));
  const QRect visible = exposed.intersected(QRect(QPoint(0, 0), zoomedSize));
  if (visible.isEmpty()) {
    return;
  }
  if (zoom == 1.0) {
    painter->drawImage(visible.topLeft(), levels_[0], visible);
    return;
  }
  if (zoom != tileZoom_) {
    DropTiles();
    tileZoom_ = zoom;
  }
  const int firstColumn = visible.left() / kTileSize;
  // QRect::right() is the last pixel inside, so a view ending exactly on a tile border doesn't ask
  // for the next tile.
  const int lastColumn = visible.right() / kTileSize;
  const int firstRow = visible.top() / kTileSize;
  const int lastRow = visible.bottom() / kTileSize;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const std::int64_t key = TileKey(column, row);
      auto found = tiles_.find(key);
      if (found == tiles_.end()) {
        // Evicting before rendering lets the new tile reuse the freed bitmap. Each tile is drawn
        // before a later one can push it out, so a view needing more than kMaxTiles still paints
        // completely.
        if (static_cast<int>(tiles_.size()) >= kMaxTiles) {
          const auto oldest = tiles_.find(ages_.back());
          KeepSpare(std::move(oldest->second.image));
          tiles_.erase(oldest);
          ages_.pop_back();
        }
        QImage image = RenderTile(column, row, zoom, zoomedSize);
        if (image.isNull()) {
          // Nothing was entered in the map or the list, so the next repaint tries this tile again.
          continue;  // no memory for the bitmap
        }
        ages_.push_front(key);
        found = tiles_.emplace(key, Tile{std::move(image), ages_.begin()}).first;
      } else {
        // Splicing moves the node to the front without invalidating the iterator stored in the
        // tile.
        ages_.splice(ages_.begin(), ages_, found->second.age);
      }
      painter->drawImage(QPoint(column * kTileSize, row * kTileSize), found->second.image);
    }
  }
}

QImage PhotoRenderer::RenderTile(int column, int row, double zoom, QSize zoomedSize) {
  const QRect area = QRect(column * kTileSize, row * kTileSize, kTileSize, kTileSize)
                         .intersected(QRect(QPoint(0, 0), zoomedSize));
  QImage tile = TakeTileBitmap(area.size());
  if (tile.isNull()) {
    return tile;
  }
  if (zoom > 1.0) {
    RenderEnlarged(&tile, area, zoom);
  } else {
    RenderReduced(&tile, area, zoom);
  }
  return tile;
}

void PhotoRenderer::RenderEnlarged(QImage* tile, const QRect& area, double zoom) const {
  const QImage& source = levels_[0];
  const int lastX = source.width() - 1;
  const int lastY = source.height() - 1;
  std::vector<int> sourceColumn(static_cast<size_t>(area.width()));
  for (int x = 0; x < area.width(); ++x) {
    // Truncation picks the source pixel: at zoom 2.5, positions 0 to 2 show pixel 0, and 3 and 4
    // show pixel 1. The minimum below keeps the last positions inside the image.
    const int imageX = static_cast<int>((area.left() + x) / zoom);
    sourceColumn[static_cast<size_t>(x)] = std::min(imageX, lastX);
  }
  int previousY = -1;
  const QRgb* sourceLine = nullptr;
  for (int y = 0; y < area.height(); ++y) {
    const int imageY = std::min(static_cast<int>((area.top() + y) / zoom), lastY);
    QRgb* target = reinterpret_cast<QRgb*>(tile->scanLine(y));
    if (imageY == previousY && y > 0) {
      // The same image row: copy the line just made.
      const QRgb* made = reinterpret_cast<const QRgb*>(tile->constScanLine(y - 1));
      std::copy(made, made + area.width(), target);
      continue;
    }
    previousY = imageY;
    sourceLine = reinterpret_cast<const QRgb*>(source.constScanLine(imageY));
    for (int x = 0; x < area.width(); ++x) {
      target[x] = sourceLine[sourceColumn[static_cast<size_t>(x)]];
    }
  }
}

void PhotoRenderer::RenderReduced(QImage* tile, const QRect& area, double zoom) {
  // The smallest pyramid level still at least as large as the zoomed image.
  const int width = levels_[0].width();
  const int height = levels_[0].height();
  int level = 0;
  // At zoom 0.3 level 1 is chosen, as 0.5 is still large enough and 0.25 is not. The shifts match
  // the repeated halving in Level and stop before a side reaches 0.
  while (std::ldexp(1.0, -(level + 1)) >= zoom && (width >> (level + 1)) > 0 &&
         (height >> (level + 1)) > 0) {
    ++level;
  }
  const QImage& source = Level(level);
  // Taken from the level's real size, because halving rounds down: 1001 pixels become 500, so at
  // zoom 0.3 one tile pixel spans about 1.665 level pixels.
  const double scaleX = static_cast<double>(source.width()) / levels_[0].width() / zoom;
  const double scaleY = static_cast<double>(source.height()) / levels_[0].height() / zoom;
  const QRectF from(
      area.left() * scaleX, area.top() * scaleY, area.width() * scaleX, area.height() * scaleY);
  // The bitmap may hold an older tile or uninitialised memory, and the image is blended over it.
  tile->fill(Qt::white);
  QPainter painter(tile);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRectF(0, 0, area.width(), area.height()), source, from);
}

}  // namespace tavrix
