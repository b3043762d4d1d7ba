// Site coordinates of seven digits (a national grid, UTM northings near 3,900,000 m) in every file
// the project writes: the fields widen as the formats widen them, and the readers read back what
// the writers wrote.
#include "files/dxf_writer.h"
#include "files/shooting_info_file.h"
#include "files/survey_result_file.h"
#include "store/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// Exact comparison of doubles works here because no value has more decimals than its field prints,
// three for coordinates and four for angles. The text therefore parses to the same double as the
// literal.
TEST(SiteCoordinates, ShootingInformationFileReadsBackWhatWasWritten) {
  auto info = std::make_unique<ShootingInfo>();
  info->imageName = "site.jpg";
  PhotoEntry& v = info->values;
  v.cf = 6.5;
  v.cw = 7.066;
  v.ch = 5.3;
  v.cx0 = 3.533;
  v.cy0 = 2.65;
  v.X0 = 3900000.123;
  v.Y0 = -35012.5;
  v.Z0 = 1234.567;
  v.omega = -94.1234;
  v.phi = 1.5;
  v.kappa = 24.0;
  // The second X is negative on purpose: -3899999.999 takes twelve characters, two more than the
  // ten the neighbouring fields are padded to.
  const double ground[2][3] = {{3900012.345, -35000.001, 4.0}, {-3899999.999, 12000.0, -0.5}};
  info->controlPointCount = 2;
  for (int i = 0; i < 2; ++i) {
    ControlPoint& p = info->controlPoints[i];
    p.number = i + 1;
    p.imageX = 1000 + i;
    p.imageY = 800 + i;
    p.X = ground[i][0];
    p.Y = ground[i][1];
    p.Z = ground[i][2];
    // A point is entered twice, in the point array and in the list of its kind. The list holds the
    // zero-based array index, so the point numbered 2 is listed as 1.
    KindList& list = info->kindLists[KindIndex(ControlPointKind::PlaneAndHeight)];
    list.indices[list.count++] = i;
  }

  const std::string text = ShootingInfoText(*info);

  // The coordinate fields widen by one character; the separators stay where the reader needs
  // them.
  EXPECT_NE(text.find("\r\n3900000.123,-35012.500,  1234.567,  -94.1234,    1.5000,   24.0000\r\n"),
            std::string::npos)
      << text;
  // Only the X field grows; the fields around it keep their padding to ten characters. The line
  // ends in the pattern make sure that the row stands alone.
  EXPECT_NE(
      text.find("\r\n         2,      1001,       801,-3899999.999, 12000.000,    -0.500\r\n"),
      std::string::npos)
      << text;
  auto read = std::make_unique<ShootingInfo>();
  std::string error;
  ASSERT_TRUE(ParseShootingInfo(text, read.get(), &error)) << error;
  EXPECT_EQ(read->values.X0, 3900000.123);
  EXPECT_EQ(read->values.Y0, -35012.5);
  EXPECT_EQ(read->values.Z0, 1234.567);
  EXPECT_EQ(read->values.omega, -94.1234);
  ASSERT_EQ(read->controlPointCount, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read->controlPoints[i].X, ground[i][0]);
    EXPECT_EQ(read->controlPoints[i].Y, ground[i][1]);
    EXPECT_EQ(read->controlPoints[i].Z, ground[i][2]);
    EXPECT_EQ(read->controlPoints[i].imageX, 1000 + i);
  }
  // Writing the parsed data again also covers values not compared one by one above, such as phi
  // and kappa.
  EXPECT_EQ(ShootingInfoText(*read), text);
}

TEST(SiteCoordinates, SurveyResultFileReadsBackWhatWasWritten) {
  RecordedPoint points[2];
  const double ground[2][3] = {{3900000.123, -35012.5, 1.4}, {-3900004.848, 12000.001, -1.1}};
  for (int i = 0; i < 2; ++i) {
    points[i].X = ground[i][0];
    points[i].Y = ground[i][1];
    points[i].Z = ground[i][2];
    points[i].linkCount = 1;
    // Each point links to the other: index 0 to 1 and index 1 to 0.
    points[i].links[0] = 1 - i;
  }

  const std::string text = SurveyResultText(2, points);

  // The fourth field is the number of links, and the links after it count from one, so links[0] =
  // 1 is written as 2.
  EXPECT_EQ(text,
            "3900000.123,-35012.500,     1.400,         1,         2\r\n"
            "-3900004.848, 12000.001,    -1.100,         1,         1\r\n");
  auto table = std::make_unique<RecordedPointTable>();
  int count = 0;
  std::string error;
  ASSERT_EQ(ReadSurveyResult(text, table.get(), &count, &error), SurveyReadStatus::kRead) << error;
  ASSERT_EQ(count, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*table)[i].X, ground[i][0]);
    EXPECT_EQ((*table)[i].Y, ground[i][1]);
    EXPECT_EQ((*table)[i].Z, ground[i][2]);
    ASSERT_EQ((*table)[i].linkCount, 1);
    // The reader turns file number 2 back into index 1 and leaves the link at both points.
    // Reducing it to one end happens only on the way into the store.
    EXPECT_EQ((*table)[i].links[0], 1 - i);
  }
}

// The values that follow group codes 10/20/30, 11/21/31, ... in a DXF text.
std::vector<double> DxfCoordinates(const std::string& dxf) {
  // The text is consumed as pairs of lines, a group code and then its value, so it must hold whole
  // pairs with every line ended by CR LF.
  std::vector<double> values;
  std::size_t at = 0;
  while (at < dxf.size()) {
    const std::size_t end = dxf.find("\r\n", at);
    const std::string code = dxf.substr(at, end - at);
    const std::size_t valueEnd = dxf.find("\r\n", end + 2);
    const std::string value = dxf.substr(end + 2, valueEnd - end - 2);
    // atoi skips the padding in front of a code, so "   10" gives 10.
    const int number = std::atoi(code.c_str());
    // The span covers 10 to 13, 20 to 23 and 30 to 33, the X, Y and Z of up to four corners of a
    // face.
    if (number >= 10 && number <= 33) {
      values.push_back(std::strtod(value.c_str(), nullptr));
    }
    at = valueEnd + 2;
  }
  return values;
}

TEST(SiteCoordinates, DxfCoordinatesAreTheRecordedOnesInEveryMode) {
  // Four corners of a tetrahedron a few metres across, 3,900 km from the origin, linked in a ring.
  const double ground[4][3] = {{3900000.123, -35000.456, 1.001},
                               {3900004.567, -35000.012, 1.502},
                               {3900001.89, -34996.789, 2.003},
                               {3900002.345, -34998.654, 4.504}};
  std::vector<DxfPoint> points(4);
  for (int i = 0; i < 4; ++i) {
    points[i].X = ground[i][0];
    points[i].Y = ground[i][1];
    points[i].Z = ground[i][2];
    points[i].linkCount = 2;
    // Adding 3 steps back by one without going negative: point 0 gets 3, where (0 - 1) % 4 would
    // be -1 in C++.
    points[i].links[0] = (i + 3) % 4;
    points[i].links[1] = (i + 1) % 4;
  }
  // Each object changes only the switches its mode needs, and "faces" runs on the defaults. The
  // trace label below tests the switches in the order Delaunay, faces, lines, points.
  DxfSettings delaunay;
  delaunay.dxfDelaunay = true;
  DxfSettings lines;
  lines.dxfFaces = false;
  DxfSettings faces;
  DxfSettings none;
  none.dxfFaces = false;
  none.dxfLines = false;
  for (const DxfSettings& settings : {delaunay, lines, faces, none}) {
    SCOPED_TRACE(settings.dxfDelaunay
                     ? "Delaunay"
                     : (settings.dxfFaces ? "faces" : (settings.dxfLines ? "lines" : "points")));
    const std::string dxf = BuildDxfText(points, settings);
    // Each written coordinate is one of the points' own, to the millimetre of "%10.3f".
    const std::vector<double> values = DxfCoordinates(dxf);
    // Without this check an output with no coordinates would pass, because the loop below would
    // never run.
    ASSERT_FALSE(values.empty()) << dxf;
    // The loop reads values in threes, so an incomplete triple must stop the test first.
    ASSERT_EQ(values.size() % 3, 0u);
    for (std::size_t v = 0; v < values.size(); v += 3) {
      bool found = false;
      for (const auto& g : ground) {
        // All three axes must match the same point, so swapped axes or a mix of two corners fail.
        // The tolerance is half of the last printed decimal.
        found = found ||
                (std::fabs(values[v] - g[0]) < 0.0005 && std::fabs(values[v + 1] - g[1]) < 0.0005 &&
                 std::fabs(values[v + 2] - g[2]) < 0.0005);
      }
      EXPECT_TRUE(found) << values[v] << ", " << values[v + 1] << ", " << values[v + 2];
    }
  }
  // A coordinate line widens to eleven characters and stays a line of its own.
  const std::string dxf = BuildDxfText(points, none);
  // X fills eleven characters, -35000.456 exactly ten, and 1.001 is padded to ten.
  EXPECT_NE(dxf.find("   10\r\n3900000.123\r\n   20\r\n-35000.456\r\n   30\r\n     1.001\r\n"),
            std::string::npos)
      << dxf;
}

}  // namespace
}  // namespace tavrix
