/*
 * Converts between image pixels, window positions and scroll offsets of a zoomed photo, working
 * only on its arguments. Whole-pixel results computed in floating point go through TruncateToPixel
 * or TruncateToPixelPair, directly or by way of TruncateLength. The zoom scroll functions return
 * raw positions that ClampScroll then limits.
 */
#include "view/view_geometry.h"

#include "engine/pixel.h"

#include <algorithm>
#include <cmath>

namespace tavrix {
namespace {

// A length or scroll offset in window pixels, the fraction discarded towards zero. One that has
// no pixel (a zoom the view never sets) is held at the pixel limit, on its own side of zero.
int TruncateLength(double value) {
  int length = 0;
  if (TruncateToPixel(value, &length)) return length;
  // A NaN that was refused above fails both comparisons and gives 0.
  if (value > 0.0) return kMaxPixelCoordinate;
  return value < 0.0 ? -kMaxPixelCoordinate : 0;
}

// With scroll 100, client 400, total 1000 and zoom 1 to 2, the centre is image pixel 300,
// keepCentre is 600 - 200 = 400 and lastStart is 1600, so the result is 400.
int ZoomScrollAxis(int scroll, int client, int total, double oldZoom, double newZoom) {
  const int halfClient = client / 2;
  const double centreImage = TruncateLength((static_cast<double>(scroll) + halfClient) / oldZoom);
  const int keepCentre = std::max(0, TruncateLength(centreImage * newZoom - halfClient));
  const int lastStart = TruncateLength(total * (newZoom / oldZoom) - client);
  return std::min(keepCentre, lastStart);
}

}  // namespace

bool ImageToWindow(int imageX, int imageY, double zoom, PixelPoint* window) {
  return TruncateToPixelPair(imageX * zoom, imageY * zoom, &window->x, &window->y);
}

PixelPoint WindowToImage(int clientX, int clientY, int scrollX, int scrollY, double zoom) {
  PixelPoint image;
  // Widened before adding, so the sum cannot overflow int.
  TruncateToPixelPair((static_cast<double>(clientX) + scrollX) / zoom,
                      (static_cast<double>(clientY) + scrollY) / zoom,
                      &image.x,
                      &image.y);
  return image;
}

int ZoomedLength(int imageLength, double zoom) { return TruncateLength(imageLength * zoom); }

PixelPoint ZoomScrollPosition(const ScrollGeometry& geometry, double oldZoom, double newZoom) {
  return {
      ZoomScrollAxis(geometry.scrollX, geometry.clientWidth, geometry.totalWidth, oldZoom, newZoom),
      ZoomScrollAxis(
          geometry.scrollY, geometry.clientHeight, geometry.totalHeight, oldZoom, newZoom)};
}

PixelPoint ZoomAtPointScroll(
    const ScrollGeometry& geometry, double oldZoom, double newZoom, int clientX, int clientY) {
  const auto axis = [oldZoom, newZoom](int scroll, int client) {
    const double image = (static_cast<double>(scroll) + client) / oldZoom;
    // floor(v + 0.5) rounds to nearest below zero as well: -2.7 becomes -3, where truncation alone
    // would give -2.
    return TruncateLength(std::floor(image * newZoom - client + 0.5));
  };
  return {axis(geometry.scrollX, clientX), axis(geometry.scrollY, clientY)};
}

PixelPoint KeepInSightScroll(const ScrollGeometry& geometry, int windowX, int windowY, int margin) {
  const auto axis = [margin](int scroll, int client, int at) {
    // Held to half the client so the two borders cannot cross: a client of 21 with margin 16
    // leaves 10.
    const int room = std::min(margin, std::max(0, (client - 1) / 2));
    if (at < scroll + room) {
      return at - room;
    }
    // With scroll 0, client 100 and room 10, position 95 lies past 89, so the scroll becomes 6.
    if (at > scroll + client - 1 - room) {
      return at - (client - 1 - room);
    }
    return scroll;
  };
  return {axis(geometry.scrollX, geometry.clientWidth, windowX),
          axis(geometry.scrollY, geometry.clientHeight, windowY)};
}

// The smaller ratio lets both sides fit; width and height must not be 0.
double FitZoom(int clientWidth, int clientHeight, int width, int height, int margin) {
  const double byWidth = static_cast<double>(clientWidth + margin) / width;
  const double byHeight = static_cast<double>(clientHeight + margin) / height;
  return std::min(byWidth, byHeight);
}

int ClampScroll(int position, int total, int client) {
  // std::clamp needs its upper bound not below the lower one, hence the 0 for a drawing smaller
  // than the client.
  const int last = std::max(0, total - client);
  return std::clamp(position, 0, last);
}

}  // namespace tavrix
