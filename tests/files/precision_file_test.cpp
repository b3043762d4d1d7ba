/*
 * Checks the CSV text for the precision of an orientation and of measurements, comparing whole
 * texts so that row order, decimals and CRLF line ends are fixed. A value or sigma that is not
 * available becomes an empty field, never the text "nan".
 */
#include "files/precision_file.h"

#include "engine/measurement.h"
#include "engine/orientation_precision.h"
#include "support/precision_sample.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tavrix {
namespace {

OrientationPrecision Sample() { return support::SamplePrecision(); }

TEST(OrientationPrecisionCsvText, RowsInOrderWithSixDecimalsAndEmptySigmaWithoutRedundancy) {
  OrientationPrecision p = Sample();
  // The photo name contains a comma and is therefore quoted. The sigma of omega has seven decimals
  // where the other sigmas have six.
  EXPECT_EQ(OrientationPrecisionCsvText(p),
            "kind,name,parameter,value,sigma\r\n"
            "sigma0,,px,0.812340,\r\n"
            "redundancy,,,36,\r\n"
            "camera,\"a,b.jpg\",X0,12.500000,0.001235\r\n"
            "camera,\"a,b.jpg\",omega,-90.250000,0.0012346\r\n"
            "interior,\"a,b.jpg\",k1,0.001000,0.000200\r\n"
            "interior,\"a,b.jpg\",k2,-0.002000,0.000300\r\n"
            "point,7,Z,3.250000,0.004000\r\n");
  // The sigmas in the sample stay as they are, yet the point row loses its sigma: without
  // redundancy none is written. The negative redundancy itself is still shown.
  p.status = PrecisionStatus::kNoRedundancy;
  p.redundancy = -2;
  p.sigma0 = std::numeric_limits<double>::quiet_NaN();
  const std::string text = OrientationPrecisionCsvText(p);
  EXPECT_NE(text.find("sigma0,,px,,\r\nredundancy,,,-2,\r\n"), std::string::npos);
  EXPECT_NE(text.find("point,7,Z,3.250000,\r\n"), std::string::npos);
}

TEST(MeasurementPrecisionCsvText, PointsThenDistancesThenTheLastArea) {
  MeasurementPrecisionLine first;
  first.X = 1.0;
  first.Y = 2.0;
  first.Z = 3.0;
  first.sigmaX = first.sigmaY = first.sigmaZ = 0.001;
  MeasurementPrecisionLine second = first;
  // Only the second line has a distance and an area. Its distance row carries the number 2, while
  // the area row has no name.
  second.hasDistance = true;
  second.L = 5.0;
  second.sigmaL = std::numeric_limits<double>::quiet_NaN();  // not given
  second.hasArea = true;
  second.area = 7.5;
  second.sigmaArea = 0.02;
  EXPECT_EQ(MeasurementPrecisionCsvText({first, second}, 0.5),
            "kind,name,parameter,value,sigma\r\n"
            "sigma_px,,px,0.500000,\r\n"
            "point,1,X,1.000000,0.001000\r\n"
            "point,1,Y,2.000000,0.001000\r\n"
            "point,1,Z,3.000000,0.001000\r\n"
            "point,2,X,1.000000,0.001000\r\n"
            "point,2,Y,2.000000,0.001000\r\n"
            "point,2,Z,3.000000,0.001000\r\n"
            "distance,2,d,5.000000,\r\n"
            "area,,A,7.500000,0.020000\r\n");
}

}  // namespace
}  // namespace tavrix
