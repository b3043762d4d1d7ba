#include "view/view_geometry.h"

#include <algorithm>
#include <cmath>

namespace tavrix {
namespace {

// Discards the fraction towards zero, as a conversion of a double to int does.
int Truncate(double value) { return static_cast<int>(std::trunc(value)); }

int ZoomScrollAxis(int scroll, int client, int total, double oldZoom, double newZoom) {
  const int halfClient = client / 2;
  const int centreImage = Truncate((scroll + halfClient) / oldZoom);
  const int keepCentre = std::max(0, Truncate(centreImage * newZoom - halfClient));
  const int lastStart = Truncate(total * (newZoom / oldZoom) - client);
  return std::min(keepCentre, lastStart);
}

}  // namespace

PixelPoint ImageToWindow(int imageX, int imageY, double zoom) {
  return {Truncate(imageX * zoom), Truncate(imageY * zoom)};
}

PixelPoint WindowToImage(int clientX, int clientY, int scrollX, int scrollY, double zoom) {
  return {Truncate((clientX + scrollX) / zoom), Truncate((clientY + scrollY) / zoom)};
}

int ZoomedLength(int imageLength, double zoom) { return Truncate(imageLength * zoom); }

PixelPoint ZoomScrollPosition(const ScrollGeometry& geometry, double oldZoom, double newZoom) {
  return {
      ZoomScrollAxis(geometry.scrollX, geometry.clientWidth, geometry.totalWidth, oldZoom, newZoom),
      ZoomScrollAxis(
          geometry.scrollY, geometry.clientHeight, geometry.totalHeight, oldZoom, newZoom)};
}

double FitZoom(int clientWidth, int clientHeight, int width, int height, int margin) {
  const double byWidth = static_cast<double>(clientWidth + margin) / width;
  const double byHeight = static_cast<double>(clientHeight + margin) / height;
  return std::min(byWidth, byHeight);
}

int ClampScroll(int position, int total, int client) {
  const int last = std::max(0, total - client);
  return std::clamp(position, 0, last);
}

}  // namespace tavrix
