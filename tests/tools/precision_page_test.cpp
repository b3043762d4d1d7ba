/*
 * Renders a sample precision result to text and checks its heading, aligned value rows and
 * correlation warning, then changes the status to check the messages that explain why no precision
 * is available.
 */
#include "tools/precision_page.h"

#include "engine/orientation_precision.h"
#include "support/precision_sample.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrix {
namespace {

OrientationPrecision Sample() { return support::SamplePrecision(); }

TEST(PrecisionPageText, ListsSigma0EveryUnknownAndTheCorrelationWarnings) {
  const std::string text = PrecisionPageText(Sample());
  // rfind limited to position 0 can match at the very start alone, so this is a prefix test. The
  // redundancy is 40 observations less 4 unknowns, 36.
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

  // A copy of the sample, reused for both failure statuses.
  OrientationPrecision none = Sample();
  none.status = PrecisionStatus::kNoRedundancy;
  none.redundancy = 0;
  EXPECT_NE(PrecisionPageText(none).find("冗長度が０以下"), std::string::npos);
  none.status = PrecisionStatus::kSingular;
  EXPECT_NE(PrecisionPageText(none).find("正規方程式が特異"), std::string::npos);
}

}  // namespace
}  // namespace tavrix
