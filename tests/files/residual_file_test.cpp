/*
 * Checks the CSV text of the residual table: a header, then one row per observation in the order
 * given. Image coordinates are written as whole numbers and the projected values with four
 * decimals.
 */
#include "files/residual_file.h"

#include "engine/orientation_residuals.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tavrix {
namespace {

TEST(ResidualCsvText, HeaderThenOneLinePerObservationInTheTablesOrder) {
  ResidualTable table;
  ObservationResidual moved;
  moved.photo = "house_right.txt";
  moved.number = 7;
  moved.kind = ControlPointKind::PassPoint;
  moved.imageX = 1520;
  moved.imageY = 980;
  moved.projectedX = 1505.12345;
  moved.projectedY = 980.5;
  moved.dx = 14.87654;
  moved.dy = -0.5;
  moved.length = 14.8849507;
  moved.marked = true;
  // A name with a comma and quotes is put in quotes, with its inner quotes doubled.
  ObservationResidual quoted = moved;
  quoted.photo = "a,\"b\".jpg";
  quoted.number = 1;
  quoted.kind = ControlPointKind::PlaneAndHeight;
  quoted.marked = false;
  // Values that are not a number become empty fields; the number, kind and mark are still written.
  ObservationResidual lost = moved;  // no projection
  lost.photo = "c.jpg";
  lost.projectedX = lost.projectedY = lost.dx = lost.dy = lost.length =
      std::numeric_limits<double>::quiet_NaN();
  // The order follows neither name nor number, so any sorting in the writer would show.
  table.observations = {lost, moved, quoted};
  EXPECT_EQ(
      ResidualCsvText(table),
      "photo,number,kind,imageX,imageY,projectedX,projectedY,dx,dy,length,marked\r\n"
      "c.jpg,7,パスポイント,1520,980,,,,,,1\r\n"
      "house_right.txt,7,パスポイント,1520,980,1505.1235,980.5000,14.8765,-0.5000,14.8850,1\r\n"
      "\"a,\"\"b\"\".jpg\",1,平面標高基準点,1520,980,1505.1235,980.5000,14.8765,-0.5000,"
      "14.8850,0\r\n");
}

TEST(ResidualCsvText, AnEmptyTableIsTheHeaderOnly) {
  EXPECT_EQ(ResidualCsvText(ResidualTable()),
            "photo,number,kind,imageX,imageY,projectedX,projectedY,dx,dy,length,marked\r\n");
}

}  // namespace
}  // namespace tavrix
