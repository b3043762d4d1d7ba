#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tavrix {

class ImagePort;
class PdfPrinterPort;
class SettingsPort;

// Exit codes of tavrix-cli.
inline constexpr int kCliSuccess = 0;
inline constexpr int kCliFileError = 1;  // a file could not be read or written, or is not valid
inline constexpr int kCliRefused = 2;    // the system refused the run (or the command line)

// Runs tavrix-cli, the headless companion of the program, with the arguments that follow the
// program name:
//   orient single [--internal] [--register] SHOT.txt
//   orient simultaneous [--register] CURRENT.txt OTHER.txt [...]
//   orient relative --base METRES --elevation DEGREES [--register] LEFT.txt RIGHT.txt
//   project SHOT.txt POINTS.csv
//   dxf [--faces=0|1] [--lines=0|1] [--delaunay=0|1] IN.csv OUT.dxf
//   measure [--mode point|distance|area] [--record OUT.csv] PICKS.csv SHOT.txt [SHOT.txt ...]
//   ccd [--focal MM] --staff METRES --distance METRES --top X,Y --bottom X,Y [--register] SHOT.txt
//   figure --origin X,Y,Z --extent X,Y,Z [--rotation X,Y,Z] [--points IN.csv] [--record OUT.csv]
//          SHOT.txt [SHOT.txt ...]
//   network IN.csv OUT.csv
//   points list IN.csv
//   points transform [--shift X,Y,Z] [--rotate X,Y,Z] [--scale X,Y,Z] IN.csv OUT.csv
//   print SHOT.txt OUT.pdf
//   camera IMAGE
//   snap IMAGE X,Y [--radius PX]
//   --help
// The orientations load the shooting information files as the program opens them, check the
// preconditions of "解析" and run the same orientation; the result dialog's text goes to `out`.
// With --register it is answered "登録" and every photo whose values changed is saved back to its
// own file as "上書き保存" saves it (results that are not finite are not registered: the message,
// no file changes, kCliRefused); without, "ｷｬﾝｾﾙ" and no file changes. dxf with --delaunay=1 on
// points that form no tetrahedron writes what the other switches ask and puts the message on
// `err` (kCliSuccess). A switch given twice takes its last value. measure runs the
// coordinate measurement dialog: the photos are registered in argument order (camera No. =
// position), each line of PICKS.csv is picked on them, the first photo picked last, and a
// button pressed (座標計測, 距離計測, or 面積計測 for the last line of an area); the report
// goes to `out`; --record presses 記録 and saves the recorded points as a survey result file.
// ccd runs the CCD size correction dialog: the top end picked and locked, the bottom end picked,
// the boxes typed, then 計算 (or ﾚｼﾞｽﾄﾘに記録 with --register, which also saves SHOT.txt as
// "上書き保存" does and writes the default camera to `registry`); the two result boxes go to
// `out` joined by ",". figure runs the coordinate setting dialog on the photos (the first is the
// current one): --points opens a survey result file first, the nine values are typed and 描画
// pressed; every photo's corner marks go to `out` as "NAME,k,imageX,imageY"; --record presses
// 記録 and saves the recorded points as a survey result file. network, points list and points
// transform open the survey result file into an empty project (測量結果を開く) and run the
// coordinate management dialog on it: network presses 三角網結線 (fewer than five points: the
// message, kCliRefused) and saves; list prints the dialog's list; transform selects each given
// mode, types its X, Y, Z and presses 更新, then presses 変換 and saves. Texts
// are UTF-8, each CR LF written as one newline; messages go to `err`.
// print opens SHOT.txt as 撮影情報ﾌｧｲﾙを開く does and prints its page, as 印刷 prints it with the
// line settings of `registry` (the defaults without one), into OUT.pdf through `printer`.
// camera prints the camera of IMAGE's EXIF as "%9.3f,%9.3f,%9.3f,SOURCE" (cf, cw, ch in mm;
// SOURCE focal-plane, 35mm or none with three zeros); an image whose size `images` cannot read
// gives kCliFileError.
// snap decodes IMAGE through `images` and prints "imageX,imageY,subX,subY" for the round target
// centred within --radius image pixels (default 12) of the centre of pixel X,Y; none found: the
// message on `err` and kCliRefused.
// @param args    the arguments after the program name
// @param images    reads the image size of each photo
// @param registry  the per-user settings ccd --register writes and print reads; null:
//                  --register is refused
// @param printer   prints the page of print; null: print is refused
// @return kCliSuccess, kCliFileError or kCliRefused
int RunCli(const std::vector<std::string>& args,
           ImagePort* images,
           SettingsPort* registry,
           std::ostream& out,
           std::ostream& err,
           PdfPrinterPort* printer = nullptr);

}  // namespace tavrix
