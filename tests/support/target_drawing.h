#pragma once

#include "engine/target_centre.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tavrix::support {

// One round target drawn into a test picture: a disc (inner radius 0) or a ring between the two
// radii, centred at image position (x, y) where pixel (i, j) covers i <= x < i + 1.
struct DrawnTarget {
  double x = 0.0;
  double y = 0.0;
  double outerRadius = 0.0;
  double innerRadius = 0.0;
  double grey = 0.0;  // grey of the disc or ring
};

// Share of pixel (i, j) covered by the disc of radius r at (cx, cy), from 8 x 8 samples.
inline double DiscCoverage(int i, int j, double cx, double cy, double r) {
  const double nearest = std::hypot(std::max(0.0, std::fabs(i + 0.5 - cx) - 0.5),
                                    std::max(0.0, std::fabs(j + 0.5 - cy) - 0.5));
  if (nearest >= r) {
    return 0.0;
  }
  const double farthest = std::hypot(std::fabs(i + 0.5 - cx) + 0.5, std::fabs(j + 0.5 - cy) + 0.5);
  if (farthest <= r) {
    return 1.0;
  }
  int inside = 0;
  for (int sy = 0; sy < 8; ++sy) {
    for (int sx = 0; sx < 8; ++sx) {
      const double px = i + (sx + 0.5) / 8.0 - cx;
      const double py = j + (sy + 0.5) / 8.0 - cy;
      if (px * px + py * py < r * r) {
        ++inside;
      }
    }
  }
  return inside / 64.0;
}

// A picture of `width` x `height` pixels: `ground` grey with the targets painted over it in
// order (anti-aliased by coverage), blurred by a Gaussian of `blur` pixels (0: none) and given
// Gaussian noise of `noise` grey levels from `seed`.
inline LuminanceImage DrawTargets(int width,
                                  int height,
                                  double ground,
                                  const std::vector<DrawnTarget>& targets,
                                  double blur = 0.0,
                                  double noise = 0.0,
                                  unsigned seed = 1) {
  std::vector<double> grey(static_cast<std::size_t>(width) * height, ground);
  for (const DrawnTarget& t : targets) {
    const int left = std::max(0, static_cast<int>(t.x - t.outerRadius) - 1);
    const int right = std::min(width - 1, static_cast<int>(t.x + t.outerRadius) + 1);
    const int top = std::max(0, static_cast<int>(t.y - t.outerRadius) - 1);
    const int bottom = std::min(height - 1, static_cast<int>(t.y + t.outerRadius) + 1);
    for (int j = top; j <= bottom; ++j) {
      for (int i = left; i <= right; ++i) {
        double cover = DiscCoverage(i, j, t.x, t.y, t.outerRadius);
        if (t.innerRadius > 0.0) {
          cover -= DiscCoverage(i, j, t.x, t.y, t.innerRadius);
        }
        double& g = grey[static_cast<std::size_t>(j) * width + i];
        g = g + (t.grey - g) * cover;
      }
    }
  }
  if (blur > 0.0) {
    const int half = static_cast<int>(std::ceil(3.0 * blur));
    std::vector<double> kernel(static_cast<std::size_t>(2 * half + 1));
    double total = 0.0;
    for (int k = -half; k <= half; ++k) {
      kernel[static_cast<std::size_t>(k + half)] = std::exp(-0.5 * k * k / (blur * blur));
      total += kernel[static_cast<std::size_t>(k + half)];
    }
    for (double& k : kernel) k /= total;
    std::vector<double> pass(grey.size());
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        double s = 0.0;
        for (int k = -half; k <= half; ++k) {
          const int ii = std::clamp(i + k, 0, width - 1);
          s += kernel[static_cast<std::size_t>(k + half)] *
               grey[static_cast<std::size_t>(j) * width + ii];
        }
        pass[static_cast<std::size_t>(j) * width + i] = s;
      }
    }
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        double s = 0.0;
        for (int k = -half; k <= half; ++k) {
          const int jj = std::clamp(j + k, 0, height - 1);
          s += kernel[static_cast<std::size_t>(k + half)] *
               pass[static_cast<std::size_t>(jj) * width + i];
        }
        grey[static_cast<std::size_t>(j) * width + i] = s;
      }
    }
  }
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, noise > 0.0 ? noise : 1.0);
  LuminanceImage image;
  image.width = width;
  image.height = height;
  image.bytes.resize(grey.size());
  for (std::size_t k = 0; k < grey.size(); ++k) {
    const double g = grey[k] + (noise > 0.0 ? gauss(random) : 0.0);
    image.bytes[k] = static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
  }
  return image;
}

// Smooth random texture (value noise of several scales) of mean `mean` and about +-`amplitude`
// grey levels, with no round targets in it.
inline LuminanceImage DrawTexture(
    int width, int height, double mean, double amplitude, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> grey(static_cast<std::size_t>(width) * height, 0.0);
  double weight = 1.0;
  for (int cell = 32; cell >= 2; cell /= 2) {
    const int cw = width / cell + 2;
    const int ch = height / cell + 2;
    std::vector<double> corners(static_cast<std::size_t>(cw) * ch);
    for (double& c : corners) c = uniform(random);
    for (int j = 0; j < height; ++j) {
      const double fy = static_cast<double>(j) / cell;
      const int y0 = static_cast<int>(fy);
      const double ty = fy - y0;
      for (int i = 0; i < width; ++i) {
        const double fx = static_cast<double>(i) / cell;
        const int x0 = static_cast<int>(fx);
        const double tx = fx - x0;
        auto at = [&](int x, int y) { return corners[static_cast<std::size_t>(y) * cw + x]; };
        const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
        const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
        grey[static_cast<std::size_t>(j) * width + i] += weight * (top + (bottom - top) * ty);
      }
    }
    weight *= 0.6;
  }
  LuminanceImage image;
  image.width = width;
  image.height = height;
  image.bytes.resize(grey.size());
  for (std::size_t k = 0; k < grey.size(); ++k) {
    const double g = mean + amplitude * grey[k] / 1.5;
    image.bytes[k] = static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
  }
  return image;
}

}  // namespace tavrix::support
