#include "tools/precision_page.h"

#include "engine/orientation_precision.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrix {
namespace {

PrecisionEntry Entry(PrecisionKind kind,
                     const char* name,
                     const char* parameter,
                     double value,
                     double sigma,
                     bool angle = false) {
  PrecisionEntry entry;
  entry.unknown.kind = kind;
  entry.unknown.name = name;
  entry.unknown.parameter = parameter;
  entry.unknown.angle = angle;
  entry.value = value;
  entry.sigma = sigma;
  return entry;
}

// A calibrated photo "a,b.jpg" with one pass point and one partly known point.
OrientationPrecision Sample() {
  OrientationPrecision p;
  p.status = PrecisionStatus::kComputed;
  p.observations = 40;
  p.unknowns = 4;
  p.redundancy = 36;
  p.sigma0 = 0.81234;
  p.entries = {Entry(PrecisionKind::kCamera, "a,b.jpg", "X0", 12.5, 0.0012346),
               Entry(PrecisionKind::kCamera, "a,b.jpg", "omega", -90.25, 0.00123456, true),
               Entry(PrecisionKind::kInterior, "a,b.jpg", "k1", 0.001, 0.0002),
               Entry(PrecisionKind::kInterior, "a,b.jpg", "k2", -0.002, 0.0003),
               Entry(PrecisionKind::kPoint, "7", "Z", 3.25, 0.004),
               Entry(PrecisionKind::kPartial, "8", "Z", 1.0, 0.005)};
  p.correlations = {{2, 3, -0.9876}};
  return p;
}

TEST(PrecisionPageText, ListsSigma0EveryUnknownAndTheCorrelationWarnings) {
  const std::string text = PrecisionPageText(Sample());
  EXPECT_EQ(text.rfind("精度（解における標準偏差、観測は画素単位）\r\n\r\n"
                       "単位重みの標準偏差σ0=    0.8123 画素\r\n"
                       "観測数  40　未知数   4　冗長度  36\r\n",
                       0),
            0u);
  // Values line up: the Greek letter takes one column, a full-width letter two.
  EXPECT_NE(text.find("カメラ座標Ｘ(ｍ)       12.500000      0.001235\r\n"), std::string::npos);
  EXPECT_NE(text.find("修正回転角ω(度)       -90.250000     0.0012346\r\n"), std::string::npos);
  EXPECT_NE(text.find("パスポイントNo.7"), std::string::npos);
  EXPECT_NE(text.find("基準点No.8"), std::string::npos);
  EXPECT_NE(text.find("※相関係数-0.9876：a,b.jpgの歪曲収差係数k1と歪曲収差係数k2"),
            std::string::npos);

  OrientationPrecision none = Sample();
  none.status = PrecisionStatus::kNoRedundancy;
  none.redundancy = 0;
  EXPECT_NE(PrecisionPageText(none).find("冗長度が０以下"), std::string::npos);
  none.status = PrecisionStatus::kSingular;
  EXPECT_NE(PrecisionPageText(none).find("正規方程式が特異"), std::string::npos);
}

}  // namespace
}  // namespace tavrix
