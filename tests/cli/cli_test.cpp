// Runs the tavrix-cli binary on files in a temporary folder.
#include "files/shooting_info_file.h"
#include "store/records.h"
#include "support/one_bit_bitmap.h"
#include "support/scene.h"
#include "support/stereo_pair.h"
#include "support/store_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavrix {
namespace {

namespace fs = std::filesystem;

using support::GroundPoint;
using support::ScenePhoto;

// A file of the shared test data folder.
fs::path FixturePath(const std::string& relative) {
  return fs::path(TAVRIX_FILES_TEST_DATA) / relative;
}

// How often `part` occurs in `text`.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after each hit, not after its end, so overlapping matches
  // count too: "aa" occurs twice in "aaa". Callers that count rows or entities put the line end
  // into `part`, so a value inside a row is not mistaken for a hit.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// Returns the whole file byte for byte, so CR LF line ends reach the comparisons unchanged. A file
// that is missing or cannot be opened gives an empty string, not a failure. Settings() builds on
// this, and a test that must tell a missing file from an empty one has to ask fs::exists.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file or replaces all it held. The stream is closed when the function returns, so a
// program started on the next line finds the complete bytes. A failed write is not reported here;
// it shows up only in what the test expects later.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

struct CliRun {
  // The exit status of the program, or -1 when the shell that starts it did not end normally. The
  // tests expect 0 for success, 1 for a file that cannot be read, parsed or saved, and 2 for a
  // refused command line or analysis.
  int status = -1;
  std::string out;
  std::string err;
};

// A temporary folder with the fixture files, removed afterwards.
class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so without a folder no program
    // is started on paths that lead elsewhere.
    ASSERT_FALSE(folder_.path().empty());
    // The image that WriteShot names in each file it writes. Its 3000 x 2250 pixels set the frame
    // for the picks: ControlledPhoto keeps inside it, and the nadir camera of the projection tests
    // has its centre at 1500,1125.
    WriteBytes(Path("photo.bmp"), support::OneBitBitmap(3000, 2250));
  }

  fs::path Path(const std::string& name) const { return folder_.File(name); }

  // Runs tavrix-cli with `arguments` (each quoted) and collects its output and exit status.
  CliRun Cli(const std::vector<std::string>& arguments) const {
    // The settings the program keeps per user go to the folder, never to the user's own.
    std::string command =
        "XDG_CONFIG_HOME='" + Path("config").string() + "' '" + std::string(TAVRIX_CLI_PATH) + "'";
    // Single quotes hand each argument to the program literally, with its blanks, so "340, 370 "
    // arrives as one argument. The quoting has no escape: an argument or folder path that holds a
    // single quote itself would end it early and change the command.
    for (const std::string& argument : arguments) {
      command += " '" + argument + "'";
    }
    // Both files are overwritten by every run, which is why their content is copied into the
    // CliRun below. A test can then compare the output of an earlier run with a later one.
    command += " >'" + Path("stdout.txt").string() + "' 2>'" + Path("stderr.txt").string() + "'";
    CliRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be unpacked. If the shell
    // cannot be started the raw value is -1, which WIFEXITED rejects, and the status stays -1. A
    // program that cannot be found gives the shell's 127. Neither matches the 0, 1 or 2 the tests
    // expect.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadBytes(Path("stdout.txt"));
    run.err = ReadBytes(Path("stderr.txt"));
    return run;
  }

  // Writes `photo` (its start values and picks) as the shooting information file `name`, its
  // image being photo.bmp.
  std::string WriteShot(const std::string& name, const ScenePhoto& photo) const {
    ShootingInfo info;
    info.imageName = "photo.bmp";
    // The file gets the start values, not the true camera. The picks come from the true camera, so
    // an orientation has to move from these values towards `truth`, and a test can measure how
    // close it came.
    info.values = photo.start;
    info.controlPointCount = static_cast<int>(photo.points.size());
    // Each point is stored once under its index, and the list of its kind refers to it by that
    // index. Kinds plane-and-height, pass, plane-and-height therefore give the lists {0, 2} and
    // {1}. `points` and `kinds` must be equally long, and the points must fit into the room
    // ShootingInfo already has, as nothing is resized or checked here.
    for (std::size_t i = 0; i < photo.points.size(); ++i) {
      info.controlPoints[i] = photo.points[i];
      KindList& list = info.kindLists[KindIndex(photo.kinds[i])];
      list.indices[list.count++] = static_cast<int>(i);
    }
    WriteBytes(Path(name), ShootingInfoText(info));
    return Path(name).string();
  }

  // The values the shooting information file at `path` holds.
  static PhotoEntry ReadShot(const std::string& path) {
    ShootingInfo info;
    std::string error;
    // A non-fatal check, because GoogleTest's ASSERT macros need a function that returns void.
    // After a parse failure the caller still gets whatever `info` holds, so comparisons that fail
    // next to this message are only its consequence.
    EXPECT_TRUE(ParseShootingInfo(ReadBytes(path), &info, &error)) << error;
    return info.values;
  }

  // GoogleTest builds a new fixture object for every test, so each test has its own folder and its
  // own per-user settings. Runs within one test share both, and files left by an earlier run are
  // seen by the next.
  support::TempFolder folder_;
};

// A photo of the facade with `count` plane-and-height points seen exactly at whole pixels.
ScenePhoto ControlledPhoto(double azimuth, int count) {
  ScenePhoto photo = support::FacadePhoto("", azimuth, 15.0, 2.0);
  for (int i = 0; i < count; ++i) {
    // The steps 617 and 389 scatter the points without random numbers, so every run sees the same
    // photo. X stays within 200 to 2799 and Y within 200 to 2049, inside the 3000 x 2250 image.
    // For i = 4 this gives 2668,1756; for i = 5 the remainders wrap round to 685,295.
    const int imageX = 200 + (i * 617) % 2600;
    const int imageY = 200 + (i * 389) % 1850;
    // Going back from the pixel to the ground through the true camera makes the pick exact:
    // projecting the point again gives the same whole pixel, with no rounding error in the test
    // data. The last argument runs through 11.0 to 17.0, so the points do not all share one value.
    GroundPoint point = support::BackProjected(photo.truth, imageX, imageY, 11.0 + i % 7);
    // Numbers start at 1 while indices start at 0, so points[4] is the point that reports and
    // tables call 5.
    point.number = i + 1;
    support::AddPickAt(&photo, point, imageX, imageY);
  }
  return photo;
}

TEST_F(CliFixture, HelpListsTheCommands) {
  const CliRun run = Cli({"--help"});
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 can match only at the start of the text, so a result of 0 means "begins
  // with". The tests below use the same form for the heading of a report or the first lines of a
  // message.
  EXPECT_EQ(run.out.rfind("usage: tavrix-cli COMMAND ...\n", 0), 0u);
  for (const char* command :
       {"orient single",
        "orient simultaneous",
        "orient relative --base METRES --elevation DEGREES",
        "project",
        "dxf",
        "measure [--mode point|distance|area]",
        "ccd [--focal MM] --staff METRES --distance METRES",
        "figure --origin X,Y,Z --extent X,Y,Z",
        "network IN.csv OUT.csv",
        "points list IN.csv",
        "points transform [--shift X,Y,Z] [--rotate X,Y,Z] [--scale X,Y,Z]"}) {
    // The line break and the two blanks tie the match to the start of a command's own line.
    // Without them a short word such as "project" or "dxf" would also be found inside a
    // description.
    EXPECT_NE(run.out.find(std::string("\n  ") + command), std::string::npos) << command;
  }
  EXPECT_EQ(run.err, "");
}

TEST_F(CliFixture, BadCommandLinesAreRefusedWithTheUsage) {
  // Each line breaks one rule: a missing command, file or value, an unknown option, a switch other
  // than 0 or 1, a wrong count of numbers, trailing letters. 4294967396 is 2^32 + 100, which would
  // turn into a plausible 100 if it were cut to 32 bits. The files named here are not created by
  // the test, so the expected status 2 has to come from the command line itself, not from a file
  // that fails to open.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"measure"},
      {"orient", "single"},
      {"orient", "single", "--frobnicate", "a.txt"},
      {"orient", "relative", "--base", "1", "a.txt", "b.txt"},
      {"orient", "relative", "a.txt", "b.txt", "--base"},
      {"dxf", "--faces=2", "a.csv", "b.dxf"},
      {"ccd", "--staff", "2", "--distance", "10", "--top", "1,2", "a.txt"},
      {"ccd", "--staff", "2", "--distance", "10", "--top", "1.5,2", "--bottom", "3,4", "a.txt"},
      {"ccd", "--staff", "2", "--distance", "10", "--top", "1,2", "--bottom", "3,4"},
      {"figure", "--origin", "0,0,1.5", "a.txt"},
      {"figure", "--origin", "0,0", "--extent", "1,1,1", "a.txt"},
      {"network", "a.csv"},
      {"points"},
      {"points", "sort", "a.csv"},
      {"points", "list", "--shift", "1,2,3", "a.csv"},
      {"points", "transform", "a.csv"},
      {"points", "transform", "--scale", "100,100", "a.csv", "b.csv"},
      {"points", "transform", "--rotate", "0,x,0", "a.csv", "b.csv"},
      {"points", "transform", "a.csv", "b.csv", "--shift"},
      {"points", "transform", "--shift", "1,2,3m", "a.csv", "b.csv"},
      // Pixels are whole numbers in decimal: no octal or hexadecimal, nothing beyond int.
      {"ccd", "--staff", "2", "--distance", "10", "--top", "0x10,50", "--bottom", "3,4", "a.txt"},
      {"ccd", "--staff", "2", "--distance", "10", "--top", "4294967396,50", "--bottom", "3,4", "a"},
      {"ccd", "--staff", "2", "--distance", "10", "--top", "1,2", "--bottom", "3,4px", "a.txt"},
      {"ccd", "--staff", "2", "--distance", "10", "--top", "1,", "--bottom", "3,4", "a.txt"},
      // Figure values a field cannot take.
      {"figure", "--origin", "nan,0,0", "--extent", "1,1,1", "a.txt"},
      {"figure", "--origin", "0,0,0", "--extent", "inf,1,1", "a.txt"},
      {"figure", "--origin", "0,0,0", "--extent", "1,1,1", "--rotation", "1e300,0,0", "a.txt"},
      {"figure", "--origin", "1e16,abc,0", "--extent", "1,1,1", "a.txt"},
      {"figure", "--origin", "0,0,1.5m", "--extent", "1,1,1", "a.txt"},
  };
  for (const std::vector<std::string>& line : lines) {
    std::string joined = "(none)";
    for (const std::string& argument : line) joined += " " + argument;
    SCOPED_TRACE(joined);
    const CliRun run = Cli(line);
    // Status 2 together with the usage text on stderr marks a command line that was not
    // understood. Refused analyses also end with 2, but they print their own message, so both
    // checks are needed.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: tavrix-cli"), std::string::npos);
  }
}

TEST_F(CliFixture, SingleOrientationPrintsTheReportAndRegistersOnlyWhenAsked) {
  const ScenePhoto photo = ControlledPhoto(10.0, 12);
  const std::string shot = WriteShot("shot.txt", photo);
  const std::string before = ReadBytes(shot);

  // This run has to come before the one with --register. Registering replaces the start values in
  // the file, and a run after it would start from the solution and could print another report.
  const CliRun cancelled = Cli({"orient", "single", shot});
  EXPECT_EQ(cancelled.status, 0);
  EXPECT_EQ(
      cancelled.out.rfind("単写真標定（バンドル法）\n-----------------------------------最適解<"
                          "Step_1>\nカメラ座標Ｘ(ｍ)=",
                          0),
      0u);
  // The report on stdout ends its lines with LF alone, while the files the program saves use CR
  // LF.
  EXPECT_EQ(cancelled.out.find('\r'), std::string::npos);
  EXPECT_EQ(cancelled.err, "");
  EXPECT_EQ(ReadBytes(shot), before);

  const CliRun registered = Cli({"orient", "single", "--register", shot});
  EXPECT_EQ(registered.status, 0);
  // Both runs started from the same file, so equal text shows that --register changes what is
  // saved and not what is computed or printed.
  EXPECT_EQ(registered.out, cancelled.out);
  const PhotoEntry stored = ReadShot(shot);
  // The file keeps millimetres, for the control points too.
  EXPECT_NEAR(stored.X0, photo.truth.X0, 0.005);
  EXPECT_NEAR(stored.Y0, photo.truth.Y0, 0.005);
  EXPECT_NEAR(stored.Z0, photo.truth.Z0, 0.005);
  EXPECT_NEAR(stored.omega, photo.truth.omega, 0.01);
  EXPECT_NEAR(stored.kappa, photo.truth.kappa, 0.01);
  // Saved as 上書き保存 saves: the image is copied beside the file under the file's name.
  EXPECT_EQ(ReadBytes(shot).rfind("shot.bmp\r\n", 0), 0u);
  EXPECT_EQ(ReadBytes(Path("shot.bmp")), ReadBytes(Path("photo.bmp")));
}

TEST_F(CliFixture, ResidualsGoToTheCsvFileAndTheReportStaysAsItWas) {
  // Sixteen exact control points, number 5 picked 15 pixels to the right.
  ScenePhoto photo = ControlledPhoto(10.0, 16);
  // Index 4 is point number 5. Its pick moves from 2668 to 2683 and still lies inside the image.
  // The other fifteen stay exact, so this one point carries the whole error.
  photo.points[4].imageX += 15;
  const std::string shot = WriteShot("shot.txt", photo);
  const std::string csv = Path("residuals.csv").string();

  const CliRun plain = Cli({"orient", "single", shot});
  const CliRun run = Cli({"orient", "single", "--residuals", csv, shot});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err, "");
  const std::string table = ReadBytes(csv);
  // The row of point 5 is expected directly below the header, although four picks precede it in
  // the file, so the table is not in file order. The imageX column holds the shifted pick, not the
  // pixel the point was built from.
  EXPECT_EQ(table.rfind("photo,number,kind,imageX,imageY,projectedX,projectedY,dx,dy,length,"
                        "marked\r\nshot.txt,5,平面標高基準点," +
                            std::to_string(photo.points[4].imageX) + ",",
                        0),
            0u);
  // One header and sixteen points make 17 lines. The next two counts look at the last column only,
  // since the pattern includes the line end: one point is marked with 1, the other fifteen with 0.
  EXPECT_EQ(Occurrences(table, "\r\n"), 17);
  EXPECT_EQ(Occurrences(table, ",1\r\n"), 1);
  EXPECT_EQ(Occurrences(table, ",0\r\n"), 15);

  // A refused analysis writes no table; the option needs its file.
  const std::string refused = WriteShot("two.txt", ControlledPhoto(0.0, 2));
  const std::string none = Path("none.csv").string();
  EXPECT_EQ(Cli({"orient", "single", "--residuals", none, refused}).status, 2);
  EXPECT_FALSE(fs::exists(none));
  // The option stands last so that no argument is left for it. In front of `shot` it would take
  // that path as its value, and the error would be a different one.
  const CliRun missing = Cli({"orient", "single", shot, "--residuals"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("tavrix-cli: --residuals needs a value\n", 0), 0u);
}

// The rows of a precision CSV, split into fields (lines end in CR LF).
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t from = 0;
  while (from < text.size()) {
    // Without a closing CR LF `end` is npos. The length passed to substr is then larger than the
    // rest of the text and is cut to it, so the last line is still taken. A CR LF at the very end
    // adds no empty row, because `from` then equals the size and the loop stops.
    const std::size_t end = text.find("\r\n", from);
    const std::string line = text.substr(from, end - from);
    from = end == std::string::npos ? text.size() : end + 2;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The loop pushes a field before it tests for the end, so a line has one field more than it
    // has commas. "redundancy,,,26," gives five, the last one empty. The tests rely on this to
    // tell an empty sigma from a missing column.
    for (std::size_t comma = line.find(',');; comma = line.find(',', start)) {
      fields.push_back(line.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

TEST_F(CliFixture, PrecisionOfEveryOrientationGoesToTheCsvFile) {
  // Single photo without and with calibration: the rows in their order, six decimals, angles'
  // sigma with seven; the report stays as it was.
  ScenePhoto photo = ControlledPhoto(10.0, 16);
  const std::string shot = WriteShot("shot.txt", photo);
  const std::string csv = Path("precision.csv").string();
  // A plain run on the same file gives the report to compare with. None of the single orientations
  // here uses --register, so `shot` stays the same for all of them, while `csv` is replaced by
  // each run with --precision.
  const CliRun plain = Cli({"orient", "single", shot});
  const CliRun run = Cli({"orient", "single", "--precision", csv, shot});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, plain.out);
  std::vector<std::vector<std::string>> rows = CsvRows(ReadBytes(csv));
  // Three leading rows, the header, sigma0 and the redundancy, and then the six camera parameters.
  // The redundancy of 26 is two equations for each of the sixteen points less six unknowns: 32 -
  // 6.
  ASSERT_EQ(rows.size(), 3u + 6u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"kind", "name", "parameter", "value", "sigma"}));
  EXPECT_EQ(rows[1][0] + "," + rows[1][1] + "," + rows[1][2], "sigma0,,px");
  EXPECT_EQ(rows[2], (std::vector<std::string>{"redundancy", "", "", "26", ""}));
  const char* const camera[] = {"X0", "Y0", "Z0", "omega", "phi", "kappa"};
  for (int k = 0; k < 6; ++k) {
    const std::vector<std::string>& row = rows[3 + k];
    EXPECT_EQ(row[0] + "," + row[1] + "," + row[2], std::string("camera,shot.txt,") + camera[k]);
    // The length from the decimal point to the end counts the point itself, so 7 means six
    // decimals and 8 means seven. Positions are k = 0 to 2; the angles from k = 3 on have the
    // finer sigma.
    EXPECT_EQ(row[3].size() - row[3].find('.'), 7u) << row[3];
    EXPECT_EQ(row[4].size() - row[4].find('.'), k < 3 ? 7u : 8u) << row[4];
  }

  const CliRun calibrated = Cli({"orient", "single", "--internal", "--precision", csv, shot});
  EXPECT_EQ(calibrated.status, 0) << calibrated.err;
  rows = CsvRows(ReadBytes(csv));
  // Calibration adds fourteen interior parameters behind the camera rows. They are unknowns as
  // well, so the redundancy falls from 26 to 32 - 6 - 14 = 12.
  ASSERT_EQ(rows.size(), 3u + 6u + 14u);
  EXPECT_EQ(rows[2][3], "12");
  const char* const interior[] = {
      "f", "x0", "y0", "k1", "k2", "k3", "kp1", "kp2", "p1", "p2", "p3", "p4", "p5", "p6"};
  for (int k = 0; k < 14; ++k) {
    EXPECT_EQ(rows[9 + k][0] + "," + rows[9 + k][1] + "," + rows[9 + k][2],
              std::string("interior,shot.txt,") + interior[k]);
  }
  EXPECT_NEAR(std::stod(rows[9][3]), 6.5, 0.01);

  // Three points and six unknowns: no redundancy, no sigma0 and no sigma.
  const std::string three = WriteShot("three.txt", ControlledPhoto(0.0, 3));
  // Three points give 2 * 3 - 6 = 0 spare equations. The camera can still be solved, so the run
  // succeeds and the value column is filled, but there is nothing to estimate an accuracy from and
  // the sigma cells stay empty.
  EXPECT_EQ(Cli({"orient", "single", "--precision", csv, three}).status, 0);
  rows = CsvRows(ReadBytes(csv));
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"sigma0", "", "px", "", ""}));
  EXPECT_EQ(rows[2][3], "0");
  EXPECT_EQ(rows[3][4], "");
  EXPECT_FALSE(rows[3][3].empty());

  // The simultaneous orientation: every photo in argument order, then every pass point.
  std::vector<ScenePhoto> photos = {support::FacadePhoto("", -20.0, 14.0, 2.0),
                                    support::FacadePhoto("", 20.0, 15.0, 1.5)};
  // Points 1 to 3 become plane-and-height points that tie the photos to the ground; 4 to 9 remain
  // pass points whose coordinates are unknowns of the solution.
  for (const GroundPoint& point : support::ObjectPoints(9, 1, ControlPointKind::PassPoint)) {
    GroundPoint registered = point;
    registered.kind = point.number <= 3 ? ControlPointKind::PlaneAndHeight : point.kind;
    for (ScenePhoto& p : photos) {
      // Every point has to be picked on both photos. If one were left out, the redundancy and the
      // row positions expected below would no longer hold, so the test stops here.
      ASSERT_TRUE(support::AddPick(&p, registered));
    }
  }
  const std::string first = WriteShot("first.txt", photos[0]);
  const std::string second = WriteShot("second.txt", photos[1]);
  // The second photo is named first on purpose: rows in argument order can then be told from rows
  // in order of name or creation.
  EXPECT_EQ(Cli({"orient", "simultaneous", "--precision", csv, second, first}).status, 0);
  rows = CsvRows(ReadBytes(csv));
  // Behind the three leading rows come 2 * 6 camera rows and 6 * 3 rows for the pass points, 33 in
  // all. Two photos with nine picks give 36 equations, less 12 + 18 unknowns: redundancy 6. The
  // points start at row 15 and the last one, point 9 Z, is at 15 + 5 * 3 + 2 = 32.
  ASSERT_EQ(rows.size(), 3u + 12u + 18u);
  EXPECT_EQ(rows[2][3], std::to_string(2 * 2 * 9 - 12 - 18));
  EXPECT_EQ(rows[3][1], "second.txt");
  EXPECT_EQ(rows[9][1], "first.txt");
  EXPECT_EQ(rows[15][0] + "," + rows[15][1] + "," + rows[15][2], "point,4,X");
  EXPECT_EQ(rows[32][0] + "," + rows[32][1] + "," + rows[32][2], "point,9,Z");
  for (std::size_t r = 3; r < 33; ++r) {
    EXPECT_FALSE(rows[r][4].empty()) << r;
  }

  const CliRun missing = Cli({"orient", "single", shot, "--precision"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("tavrix-cli: --precision needs a value\n", 0), 0u);
}

TEST_F(CliFixture, RefusedAnalysisExitsWithTheMessage) {
  // One point short of the minimum of three. --register is given so that the unchanged file at the
  // end proves something: a refused analysis must not reach the saving step, and it prints no
  // partial report.
  const std::string shot = WriteShot("two.txt", ControlledPhoto(0.0, 2));
  const std::string before = ReadBytes(shot);

  const CliRun run = Cli({"orient", "single", "--register", shot});

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "平面標高基準点を３点以上設定してください！\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(shot), before);
}

TEST_F(CliFixture, UnreadableFilesExitWithOneNamingTheFile) {
  // The first line is a valid image name, so the file opens and fails only when its numbers are
  // parsed. This separates the message for a file that cannot be read as shooting information from
  // the one for a file that cannot be opened.
  WriteBytes(Path("broken.txt"), "photo.bmp\r\nnot numbers\r\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"orient", "single", Path("missing.txt").string()},
       "ファイルを開けませんでした！\n" + Path("missing.txt").string() + "\n"},
      {{"orient", "single", Path("broken.txt").string()},
       "撮影情報ファイルを読み込めませんでした！\n" + Path("broken.txt").string() + "\n"},
      {{"dxf", Path("missing.csv").string(), Path("out.dxf").string()},
       "ファイルを開けませんでした！\n" + Path("missing.csv").string() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.status, 1);
    // Only the start is compared, because a further line with the reason may follow the path. The
    // whole of stderr is printed on a mismatch.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
  }
}

TEST_F(CliFixture, SimultaneousOrientationRegistersEveryChangedPhoto) {
  std::vector<ScenePhoto> photos = {support::FacadePhoto("", -20.0, 14.0, 2.0),
                                    support::FacadePhoto("", 20.0, 15.0, 1.5)};
  for (const GroundPoint& point : support::ObjectPoints(9, 1, ControlPointKind::PassPoint)) {
    GroundPoint registered = point;
    registered.kind = point.number <= 3 ? ControlPointKind::PlaneAndHeight : point.kind;
    for (ScenePhoto& photo : photos) {
      ASSERT_TRUE(support::AddPick(&photo, registered));
    }
  }
  const std::string first = WriteShot("first.txt", photos[0]);
  const std::string second = WriteShot("second.txt", photos[1]);

  // As in the precision test, the arguments run against the order of the names, and the report is
  // expected to list second.txt before first.txt.
  const CliRun run = Cli({"orient", "simultaneous", "--register", second, first});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("写真標定\n（外部標定要素をすべて連立させた解析）\n"
                          "-----------------------------------最適解<Step_1>\nsecond.txt\n",
                          0),
            0u);
  EXPECT_NE(run.out.find("\n\nfirst.txt\nカメラ座標Ｘ(ｍ)="), std::string::npos);
  for (int p = 0; p < 2; ++p) {
    // The photos and files are paired by how they were written, not by the order of the arguments:
    // photos[0] belongs to first.txt. A mix-up while registering would put the camera at -20
    // degrees into the file of the one at 20 degrees and fail here.
    const PhotoEntry stored = ReadShot(p == 0 ? first : second);
    EXPECT_NEAR(stored.X0, photos[p].truth.X0, 0.03);
    EXPECT_NEAR(stored.kappa, photos[p].truth.kappa, 0.1);
  }
}

TEST_F(CliFixture, RelativeOrientationTakesNegativeValuesAndRefusesNonNumbers) {
  // Two photos of the same ten pass points, the right camera 1 m to the right.
  std::vector<ScenePhoto> photos(2);
  photos[0].truth = support::LookingAt(support::SceneCamera(), 0.0, -15.0, 2.0, 0.0, 0.0, 2.0);
  photos[1].truth = photos[0].truth;
  photos[1].truth.X0 = 1.0;
  // The left photo starts from its true values and only the right one is disturbed. The right
  // camera position that is saved later comes from the base on the command line, so the true X0 of
  // 1.0 does not have to be matched by the first accepted run.
  photos[0].start = photos[0].truth;
  photos[1].start = support::Perturbed(photos[1].truth, 0.4, 2.0);
  for (const GroundPoint& point : support::ObjectPoints(10, 1, ControlPointKind::PassPoint)) {
    for (ScenePhoto& photo : photos) {
      ASSERT_TRUE(support::AddPick(&photo, point));
    }
  }
  const std::string left = WriteShot("left.txt", photos[0]);
  const std::string right = WriteShot("right.txt", photos[1]);
  const std::string rightBefore = ReadBytes(right);

  // Values that are not finite, or too large to compute with, are no numbers either.
  const char* const refusedValues[][2] = {
      {"one", "0"}, {"nan", "0"}, {"1", "inf"}, {"1e308", "0"}, {"1", "-1e400"}};
  for (const auto& values : refusedValues) {
    SCOPED_TRACE(std::string(values[0]) + " " + values[1]);
    const CliRun refused = Cli({"orient",
                                "relative",
                                "--base",
                                values[0],
                                "--elevation",
                                values[1],
                                "--register",
                                left,
                                right});
    EXPECT_EQ(refused.status, 2);
    // A value that is present but unusable gets the dialog's message instead of the usage text.
    // --register is among the arguments, so the unchanged right photo shows that the check comes
    // before any saving.
    EXPECT_EQ(refused.err, "数値を入力してください！\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(ReadBytes(right), rightBefore);
  }

  // The value -2 begins like an option but must be taken as the value of --elevation. The options
  // also stand in another order than in the refused runs.
  const CliRun run =
      Cli({"orient", "relative", "--register", "--elevation", "-2", "--base", "1.5", left, right});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("相互標定　左側カメラ画像（原点）：left.txt\n\n", 0), 0u);
  EXPECT_NE(run.out.find("左画像　Ｘ軸修正回転角（度）　ω1 =  -88.000000\n"), std::string::npos);
  EXPECT_NE(run.out.find("\n\n右側カメラ：right.txt\n"), std::string::npos);
  // An elevation of -2 degrees gives an omega of -90 - (-2) = -88 for the left photo, the same
  // value the report prints as ω1.
  EXPECT_NEAR(ReadShot(left).omega, -88.0, 1e-9);
  const PhotoEntry rightStored = ReadShot(right);
  // The right camera stands one base to the right of the left one, 0 + 1.5, and keeps its Y0 and
  // Z0. Exact comparison works because 1.5, -15 and 2 survive being written with three decimals
  // and read back.
  EXPECT_EQ(rightStored.X0, 1.5);
  EXPECT_EQ(rightStored.Y0, -15.0);
  EXPECT_EQ(rightStored.Z0, 2.0);

  // The precision: the left photo's two solved angles, the right one's three, then the model
  // point of every pair; redundancy pairs - 5.
  const std::string csv = Path("relative.csv").string();
  EXPECT_EQ(Cli({"orient",
                 "relative",
                 "--elevation",
                 "0",
                 "--base",
                 "1",
                 "--precision",
                 csv,
                 left,
                 right})
                .status,
            0);
  const std::vector<std::vector<std::string>> rows = CsvRows(ReadBytes(csv));
  // Three leading rows, five angles and ten points with three coordinates each: 38 rows. The ten
  // pairs less the five angles leave a redundancy of 5. The points start at row 8, and the last,
  // point 10 Z, is at 8 + 9 * 3 + 2 = 37.
  ASSERT_EQ(rows.size(), 3u + 5u + 30u);
  EXPECT_EQ(rows[2][3], "5");
  const char* const angles[][2] = {{"left.txt", "phi"},
                                   {"left.txt", "kappa"},
                                   {"right.txt", "omega"},
                                   {"right.txt", "phi"},
                                   {"right.txt", "kappa"}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(rows[3 + k][0] + "," + rows[3 + k][1] + "," + rows[3 + k][2],
              std::string("camera,") + angles[k][0] + "," + angles[k][1]);
  }
  EXPECT_EQ(rows[8][0] + "," + rows[8][1] + "," + rows[8][2], "point,1,X");
  EXPECT_EQ(rows[37][0] + "," + rows[37][1] + "," + rows[37][2], "point,10,Z");
}

TEST_F(CliFixture, ProjectPrintsThePixelOfEveryPoint) {
  ScenePhoto photo;
  photo.start = support::NadirCamera();
  const std::string shot = WriteShot("nadir.txt", photo);
  // The last point is the first one's mirror through the projection centre, behind the camera.
  WriteBytes(Path("points.csv"), "1,2,0\r\n\r\n 0 , 0 , 0\n-1,-2,20\n");

  // The four lines of points.csv mix CR LF with LF, hold a blank line and have blanks around
  // numbers. The blank line is skipped without a pixel pair, so three points give three output
  // lines.
  const CliRun run = Cli({"project", shot, Path("points.csv").string()});

  EXPECT_EQ(run.status, 0) << run.err;
  // The origin lies straight below the camera and falls on the image centre 1500,1125. The point 1
  // m in X and 2 m in Y from it lands to the right and above, as image Y grows downwards.
  // -999,-999 stands for "no pixel"; the run still succeeds, and the output lines stay in step
  // with the points.
  EXPECT_EQ(run.out, "1775,573\n1500,1125\n-999,-999\n");

  // A figure behind the camera is not drawn either: a point figure there has no corner pixel.
  const CliRun behind = Cli({"figure", "--origin", "-1,-2,20", "--extent", "0,0,0", shot});
  EXPECT_EQ(behind.status, 0) << behind.err;
  EXPECT_EQ(behind.out, "nadir.txt,0,-999,-999\n");

  // Here a line that is not a point ends the run with status 1 and its line number, unlike a valid
  // point that merely has no pixel.
  WriteBytes(Path("bad.csv"), "1,2,0\nx,y,z\n");
  const CliRun bad = Cli({"project", shot, Path("bad.csv").string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, Path("bad.csv").string() + ":2: not a line \"X,Y,Z\"\n");
}

// A shooting information or survey result file with a number that is not finite is refused as
// a file that is not valid; so is a point to project, and a finite point without a pixel prints
// the "no pixel" pair.
TEST_F(CliFixture, NumbersThatAreNotFiniteAreRefusedAndFarPointsHaveNoPixel) {
  ScenePhoto photo;
  photo.start = support::NadirCamera();
  const std::string shot = WriteShot("nadir.txt", photo);
  std::string odd = ReadBytes(shot);
  odd.replace(odd.find("     0.000,"), 10, "       nan");
  WriteBytes(Path("odd.txt"), odd);
  WriteBytes(Path("points.csv"), "1,2,0\r\n0,1e6,0\r\n");
  // 1e400 looks like a number but exceeds the range of a double, so it has to be refused just like
  // a written nan.
  WriteBytes(Path("nan.csv"), "1,2,0\r\n1e400,0,0\r\n");
  WriteBytes(Path("survey.csv"), "1,2,3,0\r\nnan, 0.0, 0.0, 0\r\n");
  const std::string reason = "行目：有限の数値ではありません（nan、inf、または大きすぎる値）\n";

  const CliRun oddShot = Cli({"project", Path("odd.txt").string(), Path("points.csv").string()});
  EXPECT_EQ(oddShot.status, 1);
  EXPECT_EQ(
      oddShot.err,
      "撮影情報ファイルを読み込めませんでした！\n" + Path("odd.txt").string() + "\n3" + reason);
  EXPECT_EQ(oddShot.out, "");

  const CliRun far = Cli({"project", shot, Path("points.csv").string()});
  EXPECT_EQ(far.status, 0) << far.err;
  EXPECT_EQ(far.out, "1775,573\n-999,-999\n");

  const CliRun nan = Cli({"project", shot, Path("nan.csv").string()});
  EXPECT_EQ(nan.status, 1);
  EXPECT_EQ(nan.err, Path("nan.csv").string() + ":2: a coordinate is not a finite number\n");
  // The first point of nan.csv is valid, yet nothing is printed: the whole file is checked before
  // the first pixel goes out, so no script receives half a result with the error.
  EXPECT_EQ(nan.out, "");

  const CliRun dxf = Cli({"dxf", Path("survey.csv").string(), Path("out.dxf").string()});
  EXPECT_EQ(dxf.status, 1);
  EXPECT_EQ(
      dxf.err,
      "測量結果ファイルを読み込めませんでした！\n" + Path("survey.csv").string() + "\n2" + reason);
  EXPECT_FALSE(fs::exists(Path("out.dxf")));
}

// A square with its centre, connected at random, the centre listed last.
constexpr char kSquareSurvey[] =
    "     0.000,     0.000,     1.000,         1,         3\r\n"
    "    10.000,     0.000,     5.000,         0\r\n"
    "    10.000,    10.000,    -2.000,         1,         1\r\n"
    "     0.000,    10.000,     0.000,         0\r\n"
    "     5.000,     5.000,     9.000,         0\r\n";

TEST_F(CliFixture, NetworkConnectsTheSurveyByItsPlanTriangulation) {
  // Each row is X, Y, Z, the count of connections and the numbers of the connected points, counted
  // from 1. The connections in the input are incomplete on purpose, and none of them may survive
  // unless the triangulation finds it again.
  WriteBytes(Path("square.csv"), kSquareSurvey);
  const CliRun run = Cli({"network", Path("square.csv").string(), Path("net.csv").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The centre lies on both diagonals, so the triangulation is four triangles around it. Each
  // corner is joined to its two neighbours and to point 5, and point 5 to all four corners. Every
  // line appears at both of its ends, in rising order of number.
  EXPECT_EQ(ReadBytes(Path("net.csv")),
            "     0.000,     0.000,     1.000,         3,         2,         4,         5\r\n"
            "    10.000,     0.000,     5.000,         3,         1,         3,         5\r\n"
            "    10.000,    10.000,    -2.000,         3,         2,         4,         5\r\n"
            "     0.000,    10.000,     0.000,         3,         1,         3,         5\r\n"
            "     5.000,     5.000,     9.000,         4,         1,         2,         3,         "
            "4\r\n");

  // Four points are too few: the message, exit 2, nothing written.
  const std::string square = kSquareSurvey;
  // Cuts the text just before the fifth row. The + 2 keeps the CR LF that ends the fourth, so the
  // file is well formed and differs only in having four points.
  WriteBytes(Path("four.csv"), square.substr(0, square.rfind("\r\n     5.000") + 2));
  const CliRun few = Cli({"network", Path("four.csv").string(), Path("few.csv").string()});
  EXPECT_EQ(few.status, 2);
  EXPECT_EQ(few.err, "記録座標点数が規定数に達していません。！\n");
  EXPECT_FALSE(fs::exists(Path("few.csv")));
  // A file that cannot be read.
  EXPECT_EQ(Cli({"network", Path("none.csv").string(), Path("x.csv").string()}).status, 1);
}

// A square pyramid surveyed with its apex recorded twice (the second 4 mm off): 三角網結線
// connects the later apex, names the earlier one on stderr, and the DXF of the network holds the
// pyramid's four triangles and no four-cornered face across its base.
TEST_F(CliFixture, NetworkNamesPointsLeftOutAndItsDxfHasNoFaceAcrossTheBase) {
  WriteBytes(Path("pyramid.csv"),
             "0,0,0,0\r\n4,0,0,0\r\n4,4,0,0\r\n0,4,0,0\r\n2,2,1,0\r\n2.004,2.002,1,0\r\n");
  const CliRun run = Cli({"network", Path("pyramid.csv").string(), Path("net.csv").string()});
  // Fatal, because the DXF step below reads net.csv. The note on stderr about the point left out
  // does not make the run a failure, so the status is still 0.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "三角網結線：0.01m以内に後の記録座標点がある 1 点（No.5）は結線していません\n");
  ASSERT_EQ(Cli({"dxf", Path("net.csv").string(), Path("net.dxf").string()}).status, 0);
  const std::string dxf = ReadBytes(Path("net.dxf"));
  int faces = 0;
  for (std::size_t at = dxf.find("3DFACE"); at != std::string::npos;
       at = dxf.find("3DFACE", at + 1)) {
    ++faces;
  }
  // Without the quad check the four base edges, which do connect points 1 to 4 in a ring, could be
  // taken for a face.
  EXPECT_EQ(faces, 4);  // the four sides; no quad over the base
  // All the edges belong to one of the sides, so none is left over to be drawn as a line. The line
  // ends around the name keep the match to a whole line of the file.
  EXPECT_EQ(dxf.find("\r\nLINE\r\n"), std::string::npos);
}

TEST_F(CliFixture, PointsListPrintsTheManagementList) {
  WriteBytes(Path("square.csv"), kSquareSurvey);
  const CliRun run = Cli({"points", "list", Path("square.csv").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string empty17;
  // Each row is filled up to the eighteen neighbour columns n1 to n18. A point with one connection
  // needs seventeen empty cells; one with none needs an eighteenth, which the expected text adds
  // on its own.
  for (int k = 0; k < 17; ++k) empty17 += ",     ";
  EXPECT_EQ(
      run.out,
      "   No,       X,       Y,       Z,    N,   n1,   n2,   n3,   n4,   n5,   n6,   n7,   n8,"
      "   n9,  n10,  n11,  n12,  n13,  n14,  n15,  n16,  n17,  n18\n"
      "    1,   0.000,   0.000,   1.000,    1,    3" +
          empty17 + "\n" + "    2,  10.000,   0.000,   5.000,    0" + empty17 + ",     \n" +
          "    3,  10.000,  10.000,  -2.000,    1,    1" + empty17 + "\n" +
          "    4,   0.000,  10.000,   0.000,    0" + empty17 + ",     \n" +
          "    5,   5.000,   5.000,   9.000,    0" + empty17 + ",     \n");
}

TEST_F(CliFixture, PointsTransformMovesTheSurveyWhereTheDisplayTransformShowsIt) {
  WriteBytes(Path("square.csv"), kSquareSurvey);
  // A quarter turn about the first point, doubled in plan, moved to site coordinates.
  const CliRun run = Cli({"points",
                          "transform",
                          "--scale",
                          "200,200,100",
                          "--shift",
                          "40000,-5,0.5",
                          "--rotate",
                          "0,0,90",
                          Path("square.csv").string(),
                          Path("site.csv").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Scales are per cent. Point 2 lies at (10, 0, 4) from the first point; doubled in plan it is
  // (20, 0, 4), and turned by 90 degrees about Z it is (0, 20, 4). Adding the first point (0, 0,
  // 1) and the shift gives 40000, 15, 5.5. The shift is neither doubled nor turned, although it
  // stands between the other two options. The connections are carried over unchanged.
  EXPECT_EQ(ReadBytes(Path("site.csv")),
            " 40000.000,    -5.000,     1.500,         1,         3\r\n"
            " 40000.000,    15.000,     5.500,         0\r\n"
            " 39980.000,    15.000,    -1.500,         1,         1\r\n"
            " 39980.000,    -5.000,     0.500,         0\r\n"
            " 39990.000,     5.000,     9.500,         0\r\n");
  // No option: the points as they were.
  ASSERT_EQ(
      Cli({"points", "transform", Path("square.csv").string(), Path("same.csv").string()}).status,
      0);
  // Input and output use the same widths and decimals, so an identity transform has to reproduce
  // the file byte for byte, connections included.
  EXPECT_EQ(ReadBytes(Path("same.csv")), kSquareSurvey);
}

// A transform whose result overflows is refused with the dialog's message, and nothing is saved.
TEST_F(CliFixture, PointsTransformRefusesAResultThatOverflows) {
  // Each number fits into a double, but the two points are 2e308 apart, beyond the largest double
  // of about 1.8e308. This overflows even without any option. In far.csv the scale does it: 1e15
  // per cent is a factor of 1e13, and 1e13 * 1e300 is out of range.
  WriteBytes(Path("ends.csv"), "-1e308,0,0,0\r\n1e308,0,0,0\r\n");
  WriteBytes(Path("far.csv"), "1e300,1e300,1e300,0\r\n-1e300,1e300,1e300,0\r\n");
  const std::vector<std::vector<std::string>> lines = {
      {"points", "transform", Path("ends.csv").string(), Path("out.csv").string()},
      {"points",
       "transform",
       "--scale",
       "1e15,100,100",
       Path("far.csv").string(),
       Path("out.csv").string()},
  };
  for (const std::vector<std::string>& line : lines) {
    SCOPED_TRACE(line[2]);
    const CliRun run = Cli(line);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "変換後の座標が数値として求まらないため変換できませんでした！\n");
    EXPECT_FALSE(fs::exists(Path("out.csv")));
  }
}

// Saving through a link writes the link's target and keeps the link; a device is written into.
TEST_F(CliFixture, SavesFollowALinkAndWriteIntoADevice) {
  WriteBytes(Path("square.csv"), kSquareSurvey);
  WriteBytes(Path("t.csv"), "old");
  // The link's target is a bare name, which is resolved from the folder of the link and not from
  // the directory the program runs in.
  fs::create_symlink("t.csv", Path("l.csv"));
  ASSERT_EQ(Cli({"network", Path("square.csv").string(), Path("l.csv").string()}).status, 0);
  EXPECT_TRUE(fs::is_symlink(Path("l.csv")));
  // Five lines for five points show that the network replaced "old" in the target file itself.
  EXPECT_EQ(Occurrences(ReadBytes(Path("t.csv")), "\r\n"), 5);

  fs::create_symlink("/dev/null", Path("n.csv"));
  for (const std::string& target : {std::string("/dev/null"), Path("n.csv").string()}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Cli({"network", Path("square.csv").string(), target}).status, 0);
    // A save that moves a finished file into place would turn the device into an ordinary file.
    // Checking the file type after each run catches that, for the direct path as well as for the
    // link.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  }
  EXPECT_TRUE(fs::is_symlink(Path("n.csv")));

  // A folder under the output name cannot be written. The run has to report the path and leave the
  // folder in place, with status 1, as for other file errors.
  fs::create_directory(Path("folder.csv"));
  const CliRun folder = Cli({"network", Path("square.csv").string(), Path("folder.csv").string()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err,
            "ファイルを保存できませんでした！\n" + Path("folder.csv").string() + "\n");
  EXPECT_TRUE(fs::is_directory(Path("folder.csv")));
}

TEST_F(CliFixture, DxfFollowsTheSwitches) {
  // A triangle of connected points and one loose point; connections listed at both ends.
  WriteBytes(Path("survey.csv"),
             "     0.000,     0.000,     0.000,         2,         2,         3\r\n"
             "     1.000,     0.000,     0.000,         2,         1,         3\r\n"
             "     0.000,     1.000,     0.000,         2,         1,         2\r\n"
             "     5.000,     5.000,     1.000,         0\r\n");
  struct Case {
    std::vector<std::string> switches;
    int faces;
    int lines;
    int points;
  };
  // By default the triangle becomes one face, its edges are not drawn again, and the loose point
  // is a POINT. Without faces the same edges give three lines, although the survey lists each of
  // them twice. Without faces and lines all four points are drawn as points. The repeated switches
  // show that the last value counts, in both directions.
  const Case cases[] = {
      {{}, 1, 0, 1},
      {{"--faces=0"}, 0, 3, 1},
      {{"--faces=0", "--lines=0"}, 0, 0, 4},
      // A switch given twice takes its last value.
      {{"--faces=1", "--faces=0"}, 0, 3, 1},
      {{"--faces=0", "--lines=0", "--faces=1", "--lines=1"}, 1, 0, 1},
      {{"--faces=0", "--lines=0", "--delaunay=1", "--delaunay=0"}, 0, 0, 4},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& flag : c.switches) trace += flag + " ";
    SCOPED_TRACE(trace);
    std::vector<std::string> arguments = {"dxf"};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    arguments.push_back(Path("survey.csv").string());
    arguments.push_back(Path("out.dxf").string());
    const CliRun run = Cli(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string dxf = ReadBytes(Path("out.dxf"));
    // Matches the entity name only as a whole line, so "LINE" is not counted inside a longer name.
    auto count = [&dxf](const std::string& entity) {
      int n = 0;
      for (std::size_t at = dxf.find("\r\n" + entity + "\r\n"); at != std::string::npos;
           at = dxf.find("\r\n" + entity + "\r\n", at + 1)) {
        ++n;
      }
      return n;
    };
    EXPECT_EQ(count("3DFACE"), c.faces);
    EXPECT_EQ(count("LINE"), c.lines);
    EXPECT_EQ(count("POINT"), c.points);
  }
}

// A floor plan, every Z equal: no Delaunay tetrahedron, so no Delaunay face. The drawing is the one
// the other switches give, and the run says why.
TEST_F(CliFixture, DxfDelaunayOnAFlatSurveyWritesTheOtherEntitiesAndSaysSo) {
  WriteBytes(Path("floor.csv"), ReadBytes(FixturePath("survey_result/floor_plan.csv")));
  const std::string message =
      "三次元のドローネ三角形を作成できません！（記録座標点がすべて同一平面上にあるため、"
      "他の変換設定で保存します）\n";
  struct Case {
    std::vector<std::string> others;
    int faces;
    int points;
  };
  // By default four of the plan's five points form one face and one is left as a point. With faces
  // and lines switched off all five are points. Delaunay must change neither result.
  const Case cases[] = {{{}, 1, 1}, {{"--faces=0", "--lines=0"}, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.others.size());
    std::vector<std::string> arguments = {"dxf"};
    arguments.insert(arguments.end(), c.others.begin(), c.others.end());
    arguments.push_back(Path("floor.csv").string());
    // The copy is taken after the input path and before any output path, so the two commands
    // differ only in the Delaunay switch and in the file they write. Moving this line down would
    // give the second command two output files.
    std::vector<std::string> delaunay = arguments;
    arguments.push_back(Path("others.dxf").string());
    // begin() + 1 puts the switch directly after the "dxf" command, ahead of the other switches
    // and the paths.
    delaunay.insert(delaunay.begin() + 1, "--delaunay=1");
    delaunay.push_back(Path("delaunay.dxf").string());

    const CliRun withoutDelaunay = Cli(arguments);
    const CliRun run = Cli(delaunay);

    ASSERT_EQ(withoutDelaunay.status, 0) << withoutDelaunay.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, message);
    const std::string dxf = ReadBytes(Path("delaunay.dxf"));
    // Equal bytes show that the fallback is the ordinary drawing and not merely one with the same
    // number of entities.
    EXPECT_EQ(dxf, ReadBytes(Path("others.dxf")));
    EXPECT_EQ(Occurrences(dxf, "\r\n3DFACE\r\n"), c.faces);
    EXPECT_EQ(Occurrences(dxf, "\r\nPOINT\r\n"), c.points);
  }
}

// A shooting information file that describes no camera (focal length 0) or lists a point twice
// is refused where it is read, naming the line, so nothing is oriented and no file is written:
// before, a focal length of 0 had --register write NaN into every photo's file.
TEST_F(CliFixture, InconsistentShootingInformationFilesAreRefusedBeforeAnythingIsWritten) {
  const std::string good = WriteShot("good.txt", ControlledPhoto(10.0, 12));
  const std::string goodBefore = ReadBytes(good);
  struct Case {
    const char* fixture;
    std::vector<std::string> command;  // the fixture's path follows, then these files
    std::vector<std::string> after;
    const char* reason;
  };
  const Case cases[] = {
      {"zero_focal_length.txt",
       {"orient", "simultaneous", "--register"},
       {good},
       "2行目：焦点距離0は0.001～10000の範囲外です"},
      {"zero_focal_length.txt",
       {"orient", "single", "--register"},
       {},
       "2行目：焦点距離0は0.001～10000の範囲外です"},
      {"repeated_index.txt",
       {"orient", "single", "--register"},
       {},
       "8行目：番号0の標定点が平面標高基準点に重複しています"},
      {"point_in_two_kinds.txt",
       {"orient", "single", "--internal", "--register"},
       {},
       "10行目：番号0の標定点が平面標高基準点とパスポイントの両方にあります"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = Path(c.fixture).string();
    const std::string bytes = ReadBytes(FixturePath(std::string("shooting_info/") + c.fixture));
    // The program works on a copy in the temporary folder. With --register on the command line, a
    // run that wrongly got through would otherwise change the shared test data.
    WriteBytes(path, bytes);
    std::vector<std::string> arguments = c.command;
    arguments.push_back(path);
    arguments.insert(arguments.end(), c.after.begin(), c.after.end());

    const CliRun run = Cli(arguments);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "撮影情報ファイルを読み込めませんでした！\n" + path + "\n" + c.reason + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(path), bytes);
    // In the simultaneous case the bad file is given first and the good one second. The good photo
    // must stay as it was as well, since the photos are only registered together.
    EXPECT_EQ(ReadBytes(good), goodBefore);
  }
}

// A file the reader takes (a camera 1e300 m from the origin is a number) whose orientation
// ends in NaN: --register prints the report, says why nothing is registered, exits 2 and leaves
// every file as it was.
TEST_F(CliFixture, RegisterRefusesResultsThatAreNotFiniteAndWritesNothing) {
  const std::string huge = Path("huge.txt").string();
  const std::string hugeBytes = ReadBytes(FixturePath("shooting_info/huge_camera_position.txt"));
  WriteBytes(huge, hugeBytes);
  const std::string good = WriteShot("good.txt", ControlledPhoto(10.0, 12));
  const std::string goodBefore = ReadBytes(good);
  // Single, calibrated and simultaneous orientation are each tried, the last with the huge photo
  // first and second, so that a good photo is not saved before the bad result is noticed.
  const std::vector<std::vector<std::string>> commands = {
      {"orient", "single", "--register", huge},
      {"orient", "single", "--internal", "--register", huge},
      {"orient", "simultaneous", "--register", huge, good},
      {"orient", "simultaneous", "--register", good, huge},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[1] + " " + command[3] + " " + command.back());
    const CliRun run = Cli(command);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "解析結果が数値として求まらなかったため登録できませんでした！\n");
    // The report is printed in spite of the refusal and shows the nan values, so a user can see
    // what went wrong. Only the saving is held back.
    EXPECT_NE(run.out.find("nan"), std::string::npos);
    EXPECT_EQ(ReadBytes(huge), hugeBytes);
    EXPECT_EQ(ReadBytes(good), goodBefore);
  }
}

// Three photos in a row 2 m apart; the picks of PICKS.csv are exact whole pixels of the pair.
class CliMeasureFixture : public CliFixture {
 protected:
  void SetUp() override {
    // The base has to run first: it checks the folder and writes photo.bmp, which the three files
    // written here refer to.
    CliFixture::SetUp();
    // The second argument places the cameras at -1, 1 and 3. A row of the picks file holds one
    // pixel pair per photo, in the order in which the photos are named on the command line, here
    // left, right, third.
    left_ = WriteShot("left.txt", support::StereoPhoto("left.txt", -1.0));
    right_ = WriteShot("right.txt", support::StereoPhoto("right.txt", 1.0));
    third_ = WriteShot("third.txt", support::StereoPhoto("third.txt", 3.0));
    // A quadrangle of the facade; the second point is not picked on the third photo.
    WriteBytes(Path("picks.csv"),
               "1000,800,600,800,200,800\r\n"
               "2000,700,1600,700,,\r\n"
               "\r\n"
               "2000,1400,1500,1400,1000,1400\r\n"
               "1000,1400,550,1400,100,1400\r\n");
  }

  std::string left_;
  std::string right_;
  std::string third_;
};

TEST_F(CliMeasureFixture, EachModePrintsTheReportOfItsButtons) {
  const std::string picks = Path("picks.csv").string();
  struct Case {
    const char* mode;
    const char* report;
  };
  // Points 1 and 2 both shift by 400 pixels between left and right and so get the same Y of 1.798;
  // point 3 shifts by 500 and lies nearer. From point 1 to 2, X changes by 5.000 and Z by 0.500,
  // so L is the root of 25.25, or 5.025. Sxy is the area in plan, which closes the ring from point
  // 4 to 1 and stands on the last row. In point mode each point is a measurement of its own, so
  // the number stays 1 and no lengths appear.
  const Case cases[] = {
      {"point",
       " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\n"
       "  1,  -3.500,   1.798,   4.625,        ,        ,        ,        \n"
       "  1,   1.500,   1.798,   5.125,        ,        ,        ,        \n"
       "  1,   1.000,  -0.961,   1.900,        ,        ,        ,        \n"
       "  1,  -3.222,   0.265,   1.778,        ,        ,        ,        \n"},
      {"distance",
       " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\n"
       "  1,  -3.500,   1.798,   4.625,        ,        ,        ,        \n"
       "  2,   1.500,   1.798,   5.125,   5.025,   5.000,   0.500,        \n"
       "  3,   1.000,  -0.961,   1.900,   4.274,   2.805,  -3.225,        \n"
       "  4,  -3.222,   0.265,   1.778,   4.398,   4.397,  -0.122,        \n"},
      {"area",
       " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\n"
       "  1,  -3.500,   1.798,   4.625,        ,        ,        ,        \n"
       "  2,   1.500,   1.798,   5.125,   5.025,   5.000,   0.500,        \n"
       "  3,   1.000,  -0.961,   1.900,   4.274,   2.805,  -3.225,        \n"
       "  4,  -3.222,   0.265,   1.778,   4.398,   4.397,  -0.122,   9.966\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const CliRun run = Cli({"measure", "--mode", c.mode, picks, left_, right_, third_});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.report);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliMeasureFixture, PrecisionOfEveryPointDistanceAndAreaGoesToTheCsvFile) {
  const std::string picks = Path("picks.csv").string();
  const std::string csv = Path("precision.csv").string();
  const CliRun plain = Cli({"measure", "--mode", "area", picks, left_, right_, third_});
  const CliRun run =
      Cli({"measure", "--mode", "area", "--precision", csv, picks, left_, right_, third_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, plain.out);
  std::vector<std::vector<std::string>> rows = CsvRows(ReadBytes(csv));
  // Header, sigma, four points, three distances and the area.
  ASSERT_EQ(rows.size(), 1u + 1u + 12u + 3u + 1u);
  // 0.5 pixel is the value used when --pixel-sigma is not given. It is an assumption put into the
  // table, not a result, so its own sigma is empty.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"sigma_px", "", "px", "0.500000", ""}));
  EXPECT_EQ(rows[2][0] + "," + rows[2][1] + "," + rows[2][2] + "," + rows[2][3],
            "point,1,X,-3.500000");
  // A distance is named after the point it ends at, so the three of them are numbered 2 to 4. Rows
  // 2 to 13 hold the points, 14 to 16 the distances and 17 the area.
  EXPECT_EQ(rows[14][0] + "," + rows[14][1] + "," + rows[14][2], "distance,2,d");
  EXPECT_NEAR(std::stod(rows[14][3]), 5.025, 0.001);
  EXPECT_EQ(rows[16][0] + "," + rows[16][1], "distance,4");
  EXPECT_EQ(rows[17][0] + "," + rows[17][1] + "," + rows[17][2], "area,,A");
  const double sigmaX = std::stod(rows[2][4]);
  const double sigmaArea = std::stod(rows[17][4]);
  EXPECT_GT(sigmaX, 0.0);
  EXPECT_GT(sigmaArea, 0.0);

  // Standard deviations scale with the pixel sigma.
  EXPECT_EQ(Cli({"measure",
                 "--mode",
                 "area",
                 "--pixel-sigma",
                 "2",
                 "--precision",
                 csv,
                 picks,
                 left_,
                 right_,
                 third_})
                .status,
            0);
  rows = CsvRows(ReadBytes(csv));
  EXPECT_EQ(rows[1][3], "2.000000");
  // Going from 0.5 to 2 pixels is a factor of 4, and every standard deviation has to follow it.
  // The tolerances leave room for both values having been read back from rounded decimals.
  EXPECT_NEAR(std::stod(rows[2][4]), 4.0 * sigmaX, 1e-6);
  EXPECT_NEAR(std::stod(rows[17][4]), 4.0 * sigmaArea, 1e-5);

  // The pixel sigma has to be a finite number above zero. The picks are valid here, so status 2
  // can only be due to this value.
  for (const char* bad : {"0", "-1", "x", "nan"}) {
    EXPECT_EQ(
        Cli({"measure", "--pixel-sigma", bad, "--precision", csv, picks, left_, right_}).status, 2)
        << bad;
  }
}

TEST_F(CliMeasureFixture, RecordSavesThePointsConnectedAsOnTheFirstPhoto) {
  const std::string out = Path("out.csv").string();
  // The third photo comes first: its second point has no mark, so no line leads to it.
  WriteBytes(Path("third-first.csv"),
             "200,800,1000,800,600,800\r\n"
             ",,2000,700,1600,700\r\n"
             "1000,1400,2000,1400,1500,1400\r\n"
             "100,1400,1000,1400,550,1400\r\n");
  const CliRun run = Cli({"measure",
                          "--mode",
                          "area",
                          "--record",
                          out,
                          Path("third-first.csv").string(),
                          third_,
                          left_,
                          right_});
  EXPECT_EQ(run.status, 0) << run.err;
  // The ring 1-2-3-4 loses both lines at point 2, which is not marked on the first photo, and
  // keeps 3-4 and 4-1. Point 2 is still saved, with its coordinates and no connections. The
  // coordinates match those of the reports above, so the order of the photos affects only the
  // lines.
  EXPECT_EQ(ReadBytes(out),
            "    -3.500,     1.798,     4.625,         1,         4\r\n"
            "     1.500,     1.798,     5.125,         0\r\n"
            "     1.000,    -0.961,     1.900,         1,         4\r\n"
            "    -3.222,     0.265,     1.778,         2,         1,         3\r\n");
}

TEST_F(CliMeasureFixture, RefusesBadPicksAndPointsSeenOnOnePhoto) {
  // The second line has a Y without an X for the right photo. Half a pair is an error in the file
  // and gives status 1, whereas an empty pair is a valid "not picked".
  WriteBytes(Path("odd.csv"), "1000,800,600,800\r\n1000,800,,800\r\n");
  const CliRun odd = Cli({"measure", Path("odd.csv").string(), left_, right_});
  EXPECT_EQ(odd.status, 1);
  EXPECT_EQ(odd.err,
            Path("odd.csv").string() +
                ":2: not 2 pairs \"imageX,imageY\" (both empty when not picked)\n");

  WriteBytes(Path("single.csv"), "1000,800,600,800\r\n1000,800,,\r\n");
  const CliRun single =
      Cli({"measure", "--mode", "distance", Path("single.csv").string(), left_, right_});
  // The file is well formed, but its second point is seen on one photo only and has no position.
  // The message names the line, the first point is still printed, and the status is 2 and not 1.
  EXPECT_EQ(single.status, 2);
  EXPECT_EQ(single.err,
            "２以上の画像で計測点を選定してください！\n" + Path("single.csv").string() +
                ":2: not measured\n");
  EXPECT_EQ(single.out,
            " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\n"
            "  1,  -3.500,   1.798,   4.625,        ,        ,        ,        \n");

  const CliRun twoPointArea =
      Cli({"measure", "--mode", "area", Path("single.csv").string(), left_, right_});
  EXPECT_EQ(twoPointArea.status, 2);
  // The area message stands alone, without a line about the point that could not be measured, and
  // two points are too few even if both were measured.
  EXPECT_EQ(twoPointArea.err, "tavrix-cli: an area needs at least three points\n");
}

// The staff example: a 3000 x 2000 photo with f 6.5 and a CCD of 7.066 x 5.3 mm.
class CliCcdFixture : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    WriteBytes(Path("staff.bmp"), support::OneBitBitmap(3000, 2000));
    ShootingInfo info;
    info.imageName = "staff.bmp";
    info.values.cf = 6.5;
    info.values.cw = 7.066;
    info.values.ch = 5.3;
    // The principal point is put at the middle of the sensor, half of 7.066 and half of 5.3.
    // Registering a new size moves it to the new middle, which the test of --register checks.
    info.values.cx0 = 3.533;
    info.values.cy0 = 2.65;
    info.values.Y0 = -15.0;
    info.values.Z0 = 1.5;
    info.values.omega = -90.0;
    WriteBytes(Path("staff.txt"), ShootingInfoText(info));
    shot_ = Path("staff.txt").string();
  }

  CliRun Ccd(const std::vector<std::string>& options) const {
    std::vector<std::string> arguments = {"ccd"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The photo comes after all options, so a list of options passed in must be complete; a
    // trailing option without its value would take the photo's path.
    arguments.push_back(shot_);
    return Cli(arguments);
  }

  // The per-user settings file the program reads its default camera from.
  std::string Settings() const {
    // Lies under the "config" folder that Cli() sets as XDG_CONFIG_HOME. As ReadBytes gives an
    // empty string for a missing file, an empty result here means that nothing was written to the
    // settings.
    return ReadBytes(Path("config") / "Local AppWizard-Generated Applications" / "Tavrix.conf");
  }

  std::string shot_;
};

TEST_F(CliCcdFixture, PrintsTheSizeOfAnyStaffWithLengthAndChangesNothing) {
  const std::string before = ReadBytes(shot_);
  const std::vector<std::string> base = {"--staff", "2.0", "--distance", "10.0065"};
  // All three staffs are 400 pixels long: sides of 240 and 320, one vertical, and one starting at
  // the corner pixel 0,0. The length alone counts, not the direction or the place.
  const struct {
    const char* top;
    const char* bottom;
  } staffs[] = {{"100,50", "340,370"}, {"100,50", "100,450"}, {"0,0", "240,320"}};
  for (const auto& staff : staffs) {
    SCOPED_TRACE(staff.bottom);
    std::vector<std::string> options = base;
    options.insert(options.end(), {"--top", staff.top, "--bottom", staff.bottom});
    const CliRun run = Ccd(options);
    EXPECT_EQ(run.status, 0);
    // The distance less the focal length is 10.0065 - 0.0065 = 10 m. The 2 m staff is then 2000 *
    // 6.5 / 10000 = 1.3 mm long on the sensor, or 0.00325 mm for each of its 400 pixels. Times
    // 3000 and 2000 pixels this gives 9.75 and 6.5 mm.
    EXPECT_EQ(run.out, "    9.750,    6.500\n");
    EXPECT_EQ(run.err, "");
  }
  // --focal replaces the photo's focal length: g = 10 - 0.013, twice the size.
  const CliRun focal = Ccd({"--focal",
                            "13",
                            "--staff",
                            "2",
                            "--distance",
                            "10.013",
                            "--top",
                            "100,50",
                            "--bottom",
                            "340,370"});
  EXPECT_EQ(focal.status, 0);
  EXPECT_EQ(focal.out, "   19.500,   13.000\n");
  EXPECT_EQ(ReadBytes(shot_), before);
  EXPECT_EQ(Settings(), "");
}

TEST_F(CliCcdFixture, RefusalsShowTheDialogsMessageAndChangeNothing) {
  const std::string before = ReadBytes(shot_);
  // The first staff has no length in pixels and the second stands exactly one focal length away,
  // so both would lead to a division by zero. The next two hold values that are not numbers.
  const std::vector<std::vector<std::string>> lines = {
      {"--staff", "2", "--distance", "10.0065", "--top", "100,50", "--bottom", "100,50"},
      {"--staff", "2", "--distance", "0.0065", "--top", "100,50", "--bottom", "340,370"},
      {"--staff", "abc", "--distance", "10", "--top", "100,50", "--bottom", "340,370"},
      {"--focal", "nan", "--staff", "2", "--distance", "10", "--top", "1,5", "--bottom", "3,4"},
      // A size of 1.02e19 mm is no camera's.
      {"--focal",
       "6.5",
       "--staff",
       "2",
       "--distance",
       "0.00650000000000001",
       "--top",
       "100,50",
       "--bottom",
       "340,370"},
  };
  for (const std::vector<std::string>& line : lines) {
    SCOPED_TRACE(line[1] + " " + line[3]);
    // Each case runs with and without --register, because the refusal has to come before the photo
    // and the default camera are touched. Both are compared only after all runs, so one wrong
    // write is enough to fail.
    for (const bool registering : {false, true}) {
      std::vector<std::string> options = line;
      if (registering) {
        options.push_back("--register");
      }
      const CliRun run = Ccd(options);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "入力データーに誤りがあります！\n");
    }
  }
  EXPECT_EQ(ReadBytes(shot_), before);
  EXPECT_EQ(Settings(), "");
}

// Leading zeros are decimal: 010 is ten, not eight.
TEST_F(CliCcdFixture, PixelsAreReadAsDecimalNumbers) {
  // Read as octal, 0100 and 050 would be 64 and 40 and change the staff's length. As decimals they
  // give 400 pixels again and the known size. A plus sign and blanks around a number are accepted
  // too.
  const CliRun run = Ccd(
      {"--staff", "2.0", "--distance", "10.0065", "--top", "0100,050", "--bottom", "+340, 370 "});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "    9.750,    6.500\n");
}

TEST_F(CliCcdFixture, RegisterStoresTheCameraSavesTheFileAndWritesTheDefaultCamera) {
  const CliRun run = Ccd({"--staff",
                          "2.0",
                          "--distance",
                          "10.0065",
                          "--top",
                          "100,50",
                          "--bottom",
                          "340,370",
                          "--register"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "    9.750,    6.500\n");
  // The confirmation goes to stderr, so stdout holds nothing but the size, with or without
  // --register.
  EXPECT_EQ(run.err, "レジストリに記録しました！\n");
  const PhotoEntry stored = ReadShot(shot_);
  EXPECT_NEAR(stored.cf, 6.5, 1e-9);
  EXPECT_NEAR(stored.cw, 9.75, 1e-9);
  EXPECT_NEAR(stored.ch, 6.5, 1e-9);
  // The principal point follows the new size: 9.75 / 2 and 6.5 / 2. The camera position in the
  // same file is not part of the calibration and must stay, which Y0 stands for.
  EXPECT_NEAR(stored.cx0, 4.875, 1e-9);
  EXPECT_NEAR(stored.cy0, 3.25, 1e-9);
  EXPECT_NEAR(stored.Y0, -15.0, 1e-9);
  const std::string settings = Settings();
  EXPECT_NE(settings.find("[CAMDAT]"), std::string::npos) << settings;
  // The settings file keeps each value's leading blanks inside quotes.
  for (const char* entry : {"cf=\"    6.500\"",
                            "cw=\"    9.750\"",
                            "ch=\"    6.500\"",
                            "cx0=\"    4.875\"",
                            "cy0=\"    3.250\""}) {
    EXPECT_NE(settings.find(entry), std::string::npos) << entry << "\n" << settings;
  }
}

// Two photos of the staff example 2 m apart, both looking along +Y at the figure.
class CliFigureFixture : public CliCcdFixture {
 protected:
  void SetUp() override {
    // Has to run first, since it writes staff.bmp and staff.txt and sets shot_, all of which are
    // used below. The second photo takes its values from that file and differs only in X0.
    CliCcdFixture::SetUp();
    ShootingInfo info;
    info.imageName = "staff.bmp";
    info.values = ReadShot(shot_);
    info.values.X0 = 2.0;
    WriteBytes(Path("right.txt"), ShootingInfoText(info));
  }
};

TEST_F(CliFigureFixture, PrintsEveryCornerOnEveryPhotoAndRecordsTheBox) {
  const std::string right = Path("right.txt").string();
  const CliRun run = Cli({"figure",
                          "--origin",
                          "0,0,1.5",
                          "--extent",
                          "1,1,1",
                          "--record",
                          Path("box.csv").string(),
                          shot_,
                          right});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Two photos with eight corners each, numbered 0 to 7, one line per corner.
  EXPECT_EQ(Occurrences(run.out, "\n"), 16);
  EXPECT_EQ(run.out.rfind("staff.txt,0,", 0), 0u);
  EXPECT_NE(run.out.find("\nstaff.txt,7,"), std::string::npos);
  EXPECT_NE(run.out.find("\nright.txt,0,"), std::string::npos);
  EXPECT_NE(run.out.find("\nright.txt,7,"), std::string::npos);
  // Each corner sits where the projection of its ground point lies: corner 6 is (1, 1, 2.5).
  WriteBytes(Path("corner.csv"), "1,1,2.5\n");
  const CliRun corner = Cli({"project", right, Path("corner.csv").string()});
  ASSERT_EQ(corner.status, 0);
  // corner.out ends with its line break, so the search covers the complete line and a pixel value
  // with further digits would not match. The corner comes from the origin (0, 0, 1.5) plus the
  // full extent (1, 1, 1).
  EXPECT_NE(run.out.find("\nright.txt,6," + corner.out), std::string::npos) << corner.out;
  // The recorded box: eight points and its twelve edges.
  const std::string box = ReadBytes(Path("box.csv"));
  EXPECT_EQ(Occurrences(box, "\r\n"), 8);
  EXPECT_NE(box.find("     1.000,     1.000,     2.500,"), std::string::npos) << box;
}

TEST_F(CliFigureFixture, RecordingBeyondFiveHundredPointsIsRefused) {
  std::string survey;
  // 493 points and the eight corners of a box make 501, one above the limit of 500, so this is the
  // smallest survey for which the box is refused.
  for (int k = 0; k < 493; ++k) {
    survey += "     1.000,     2.000,     3.000,         0\r\n";
  }
  WriteBytes(Path("full.csv"), survey);
  const CliRun run = Cli({"figure",
                          "--origin",
                          "0,0,1.5",
                          "--extent",
                          "1,1,1",
                          "--points",
                          Path("full.csv").string(),
                          "--record",
                          Path("out.csv").string(),
                          shot_});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "記録座標が規定数を超過します！\n");
  EXPECT_FALSE(fs::exists(Path("out.csv")));

  // A point needs one place more: 494 points.
  const CliRun point = Cli({"figure",
                            "--origin",
                            "0,0,1.5",
                            "--extent",
                            "0,0,0",
                            "--points",
                            Path("full.csv").string(),
                            "--record",
                            Path("out.csv").string(),
                            shot_});
  EXPECT_EQ(point.status, 0);
  EXPECT_EQ(point.out.rfind("staff.txt,0,", 0), 0u);
  // An extent of zero in all directions is a single point with corner 0 only. 493 + 1 stays below
  // the limit, so the same survey file is accepted and out.csv holds the old points together with
  // the new one.
  EXPECT_EQ(Occurrences(ReadBytes(Path("out.csv")), "\r\n"), 494);
}

}  // namespace
}  // namespace tavrix
