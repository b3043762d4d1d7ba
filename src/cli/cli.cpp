/*
 * Runs the program's tools from a command line. RunCli looks at the first argument and hands the
 * list to one command function, which checks the options, loads its input, does the work through
 * the engine or a dialog object and returns an exit code. Options with a separate value are taken
 * out by TakeValuedOptions first, and Parse then sorts what is left into flags and file names.
 * Commands built on a tool dialog share HeadlessFrame and a fixed order: open the photos or
 * points, register the dialog, feed it picks and texts, press its button, unregister it. Results
 * go to the output stream, messages and refusals to the error stream.
 */
#include "cli/cli.h"

#include "app/display_switches.h"
#include "app/main_frame_port.h"
#include "app/main_frame_state.h"
#include "engine/measurement.h"
#include "engine/orientation.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "engine/target_centre.h"
#include "files/atomic_file.h"
#include "files/dxf_writer.h"
#include "files/exif_camera.h"
#include "files/exif_reader.h"
#include "files/line_reader.h"
#include "files/precision_file.h"
#include "files/residual_file.h"
#include "files/shooting_info_file.h"
#include "files/survey_result_file.h"
#include "platform/analysis_dialog_port.h"
#include "platform/image_port.h"
#include "platform/message_port.h"
#include "platform/pdf_printer_port.h"
#include "platform/settings_port.h"
#include "settings/dialog_ccd.h"
#include "settings/line_settings.h"
#include "store/data.h"
#include "store/records.h"
#include "text/format.h"
#include "text/parse.h"
#include "tools/analysis_preconditions.h"
#include "tools/dialog_metry1.h"
#include "tools/dialog_metry2.h"
#include "tools/dialog_metry3.h"
#include "tools/dialog_pont2.h"
#include "tools/info_dialog.h"
#include "view/print_page.h"
#include "view/target_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {
namespace {

// Goes to the output stream for --help and, after a reason, to the error stream from UsageError.
// The defaults quoted here (0.5 pixels, radius 12) are plain text, while the code takes them from
// kDefaultPixelSigma and kSnapWindowRadius, so a change to either constant needs an edit here too.
constexpr char kUsage[] =
    "usage: tavrix-cli COMMAND ...\n"
    "\n"
    "  orient single [--internal] [--register] SHOT.txt\n"
    "      single-photo orientation (with --internal also the camera calibration)\n"
    "  orient simultaneous [--register] CURRENT.txt OTHER.txt [...]\n"
    "      all photos oriented together, CURRENT.txt first\n"
    "  orient relative --base METRES --elevation DEGREES [--register] LEFT.txt RIGHT.txt\n"
    "      relative orientation of a stereo pair\n"
    "  orient ... --residuals OUT.csv\n"
    "      also writes every observation's residual (picked - projected, pixels) as CSV:\n"
    "      photo,number,kind,imageX,imageY,projectedX,projectedY,dx,dy,length,marked\n"
    "  orient ... --precision OUT.csv\n"
    "      also writes sigma0 and the standard deviation of every solved unknown as CSV:\n"
    "      kind,name,parameter,value,sigma\n"
    "  project SHOT.txt POINTS.csv\n"
    "      the pixel \"imageX,imageY\" of every line \"X,Y,Z\" on the photo (-999,-999: none)\n"
    "  dxf [--faces=0|1] [--lines=0|1] [--delaunay=0|1] IN.csv OUT.dxf\n"
    "      a survey result file as a DXF drawing (defaults: faces 1, lines 1, delaunay 0)\n"
    "  measure [--mode point|distance|area] [--record OUT.csv] PICKS.csv SHOT.txt [...]\n"
    "      coordinate measurement on oriented photos (camera No. 1 is the first SHOT.txt);\n"
    "      each line of PICKS.csv holds \"imageX,imageY\" per photo, both empty where the\n"
    "      point was not picked; point measures every line alone, distance adds each line\n"
    "      with its distance from the one before, area also closes the sequence with the\n"
    "      last line; --record saves the points as a survey result file\n"
    "  measure ... --precision OUT.csv [--pixel-sigma PX]\n"
    "      also writes the standard deviation of every point, distance and area as CSV,\n"
    "      from an image measurement precision of PX pixels (default 0.5)\n"
    "  ccd [--focal MM] --staff METRES --distance METRES --top X,Y --bottom X,Y\n"
    "      [--register] SHOT.txt\n"
    "      CCD size correction from a levelling staff --staff metres long, --distance metres\n"
    "      from the camera's image plane, its ends picked at the whole pixels --top and\n"
    "      --bottom; prints the size \"width,height\" (mm) as the dialog shows it; --focal\n"
    "      replaces the photo's focal length (mm); --register stores the focal length and\n"
    "      the size as the photo's camera, saves SHOT.txt and writes them to the settings as\n"
    "      the default camera (CAMDAT)\n"
    "  figure --origin X,Y,Z --extent X,Y,Z [--rotation X,Y,Z] [--points IN.csv]\n"
    "      [--record OUT.csv] SHOT.txt [...]\n"
    "      coordinate setting: the figure (a point, line, rectangle or box) with its origin,\n"
    "      extents (m) and rotation (degrees, default 0,0,0) drawn on the photos (the first\n"
    "      SHOT.txt is the current photo); prints \"NAME,k,imageX,imageY\" for every photo\n"
    "      and corner k (from 0); --points first opens a survey result file, --record\n"
    "      records the corners and saves the recorded points as a survey result file\n"
    "  network IN.csv OUT.csv\n"
    "      三角網結線: the points of a survey result file connected by the Delaunay\n"
    "      triangulation of their plan positions (X, Y), saved as a survey result file;\n"
    "      fewer than five points are refused (exit 2)\n"
    "  points list IN.csv\n"
    "      the list of the coordinate management dialog (座標管理) for a survey result file\n"
    "  points transform [--shift X,Y,Z] [--rotate X,Y,Z] [--scale X,Y,Z] IN.csv OUT.csv\n"
    "      moves the points of a survey result file: rotated about the first point (degrees),\n"
    "      scaled about it (percent), then shifted (m), as 座標管理's 更新 and 変換 do;\n"
    "      options left out keep 0,0,0, 0,0,0 and 100,100,100\n"
    "  print SHOT.txt OUT.pdf\n"
    "      the page 印刷 prints for the photo, as a PDF file (A4 portrait): the photo with\n"
    "      its control points marked, and below it the orientation elements and the\n"
    "      control point coordinates; the marks take the print pens of the line settings\n"
    "  camera IMAGE\n"
    "      the camera the photo's EXIF gives, as \"cf,cw,ch,source\" (mm; source\n"
    "      focal-plane, 35mm or none, then 0 for all three); exit 1 when IMAGE is no image\n"
    "  snap IMAGE X,Y [--radius PX]\n"
    "      the centre of the round target (a dark or bright disc or ring) nearest the click\n"
    "      at the whole pixel X,Y, searched within --radius image pixels (default 12):\n"
    "      \"imageX,imageY,subX,subY\", the nearest whole pixel and the centre to 3 decimals;\n"
    "      none found: the message and exit 2\n"
    "  --help\n"
    "      this text\n"
    "\n"
    "The orientations print their report. With --register it is confirmed (登録) and every\n"
    "photo whose values changed is saved back to its shooting information file; without it\n"
    "nothing is saved. Results that are not finite numbers are never saved (exit 2).\n"
    "With --delaunay=1 on points that form no tetrahedron (all on one plane) dxf says so on\n"
    "the error stream and writes what the other switches ask (exit 0). A switch given twice\n"
    "takes its last value.\n"
    "\n"
    "Exit status: 0 success, 1 a file could not be read, written or is not valid, 2 the\n"
    "analysis, the input of a dialog or the command line was refused.\n";

// Writes `text` with every CR LF as one newline.
void Print(std::ostream& stream, std::string_view text) {
  // A lone CR or a lone LF passes through unchanged. With "a\r\nb" the pair is found at 1, "a" and
  // a newline are written, and the search goes on from 3, where "b" is the rest.
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find("\r\n", from);
    if (at == std::string_view::npos) {
      stream << text.substr(from);
      return;
    }
    stream << text.substr(from, at - from) << '\n';
    // May equal text.size() when the text ends in CR LF; find then gives npos and substr returns
    // an empty view, so nothing more is written.
    from = at + 2;
  }
}

// Messages of the core, one per line on the error stream.
class StreamMessagePort final : public MessagePort {
 public:
  // The stream is borrowed, not owned, and has to outlive this port and whatever holds a pointer
  // to it.
  explicit StreamMessagePort(std::ostream* err) : err_(err) {}

  // Returns at once, as there is nobody to dismiss a message, so the calling code runs on as if
  // the box had been closed.
  void ShowMessage(const std::string& text) override {
    Print(*err_, text);
    *err_ << '\n';
    ++count;
  }

  // Messages shown so far. Orient compares it with the value noted when the report appeared, which
  // is how it learns of a refusal that came after the report.
  int count = 0;

 private:
  std::ostream* err_;
};

// The modal questions answered from the command line: the report is printed and confirmed only
// with --register; the relative orientation's settings are typed from --base and --elevation.
class BatchAnalysisDialogs final : public AnalysisDialogPort {
 public:
  // Both text arguments matter to the relative orientation only; Orient passes empty strings for
  // the other modes. The stream and the message port are borrowed.
  BatchAnalysisDialogs(bool confirm,
                       std::string baseText,
                       std::string elevationText,
                       std::ostream* out,
                       StreamMessagePort* messages)
      : confirm_(confirm),
        baseText_(std::move(baseText)),
        elevationText_(std::move(elevationText)),
        out_(out),
        messages_(messages) {}

  int ShowAnalysisResult(const CInfoDialog& dialog) override {
    shown = true;
    // Has to be noted here, at the moment of the report: a later count would already include the
    // messages that a refused confirmation adds.
    messagesAtResult = messages_->count;
    // The tables are copied out of the dialog because Orient writes them to files only after
    // RunAnalysis has returned, when the dialog may no longer exist.
    residuals = dialog.residuals;
    precision = dialog.precision;
    Print(*out_, dialog.text);
    *out_ << '\n';
    // This answer is the one place where --register takes effect in an orientation. With kCancel
    // the photos in the store should keep their values, and Orient then finds nothing to save.
    return confirm_ ? CInfoDialog::kRegister : CInfoDialog::kCancel;
  }

  // Fills the two fields as typed text and presses OK, so the dialog's own checks apply to the
  // command-line values. A refusal ends the question with kCancel instead of asking again, since
  // the same texts would be refused each time.
  int AskRelativeOrientationSettings(CDialog_PONT2* dialog) override {
    dialog->SetBaseDistanceText(baseText_);
    dialog->SetElevationText(elevationText_);
    if (!dialog->OnOK(messages_)) {
      settingsRefused = true;
      return CDialog_PONT2::kCancel;
    }
    return CDialog_PONT2::kOk;
  }

  // Stays false when the analysis ends before it has a result; Orient takes that as a refusal even
  // if RunAnalysis itself did not report one.
  bool shown = false;
  ResidualTable residuals;  // of the result shown
  OrientationPrecision precision;
  bool settingsRefused = false;
  // Messages shown before the result: one shown after it means "登録" was refused.
  int messagesAtResult = 0;

 private:
  bool confirm_;
  std::string baseText_;
  std::string elevationText_;
  std::ostream* out_;
  StreamMessagePort* messages_;
};

// The parsed command line of one command: its flags, option values and file arguments.
struct Arguments {
  std::vector<std::string> flags;        // "--register", "--faces=0", ...
  std::vector<std::string> files;        // in order
  std::optional<std::string> base;       // --base VALUE
  std::optional<std::string> elevation;  // --elevation VALUE
  std::string error;                     // not empty: the command line is not usable

  // Compares whole strings, so "--faces" does not match a stored "--faces=0"; ReadSwitch handles
  // flags of that form.
  bool Has(const std::string& flag) const {
    for (const std::string& f : flags) {
      if (f == flag) {
        return true;
      }
    }
    return false;
  }
};

// Splits args[first..] into flags, values and files. "--base" and "--elevation" take the next
// argument as it is, so negative numbers are values; after "--" everything is a file.
Arguments Parse(const std::vector<std::string>& args,
                std::size_t first,
                const std::vector<std::string>& allowedFlags) {
  // An error returns at once with what was collected so far, so callers must look at error before
  // they use flags or files.
  Arguments parsed;
  bool filesOnly = false;
  for (std::size_t k = first; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Only a leading "--" marks an option. A single dash does not, so "-5,3" or "-" is taken as a
    // file argument.
    if (filesOnly || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      parsed.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      filesOnly = true;
      continue;
    }
    const bool base = arg == "--base";
    const bool elevation = arg == "--elevation";
    // The two options take a value only where the command allows them. Elsewhere they fall through
    // to the check below and are reported as unknown.
    if ((base || elevation) &&
        std::find(allowedFlags.begin(), allowedFlags.end(), arg) != allowedFlags.end()) {
      // The value is the next argument whatever it looks like, so the only way to lack one is to
      // stand last on the command line.
      if (k + 1 >= args.size()) {
        parsed.error = arg + " needs a value";
        return parsed;
      }
      (base ? parsed.base : parsed.elevation) = args[++k];
      continue;
    }
    // The match is exact: "--faces=2" is refused here because only the forms ending in =0 and =1
    // are in the list that Dxf passes.
    if (std::find(allowedFlags.begin(), allowedFlags.end(), arg) == allowedFlags.end()) {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
    parsed.flags.push_back(arg);
  }
  return parsed;
}

// Returns the refusal code, so a caller can print the reason and leave in one statement. The
// reason comes before the usage text.
int UsageError(std::ostream& err, const std::string& reason) {
  err << "tavrix-cli: " << reason << "\n\n" << kUsage;
  return kCliRefused;
}

// An option that takes the next argument as its value, whatever that looks like.
struct ValuedOption {
  // The full spelling with its dashes, compared as a whole. "--mode=area" therefore does not match
  // "--mode"; it goes to Parse, which reports it as unknown.
  const char* name;
  // Points at the caller's variable, which stays empty when the option is absent; that is how the
  // commands tell a missing option from an empty value.
  std::optional<std::string>* value;
};

// Takes the valued `options` out of args[1..] (a repeated option keeps its last value) and puts
// every other argument, and "--" with everything after it, into *rest for Parse. Returns false,
// with the option's name in *missing, when a valued option is the last argument.
bool TakeValuedOptions(const std::vector<std::string>& args,
                       std::initializer_list<ValuedOption> options,
                       std::vector<std::string>* rest,
                       std::string* missing) {
  // Element 0 is the command's own name and is not copied to *rest. Callers therefore parse *rest
  // from index 0, except Orient, whose first remaining element is the mode.
  for (std::size_t k = 1; k < args.size(); ++k) {
    // The "--" itself is passed on, because Parse needs to see it to treat the arguments after it
    // as files.
    if (args[k] == "--") {
      rest->insert(rest->end(), args.begin() + static_cast<std::ptrdiff_t>(k), args.end());
      return true;
    }
    const auto option = std::find_if(
        options.begin(), options.end(), [&](const ValuedOption& o) { return args[k] == o.name; });
    if (option == options.end()) {
      rest->push_back(args[k]);
      continue;
    }
    // Nothing follows the option. Arguments before it may already be in *rest and in the option
    // values, so the caller must give up rather than go on with them.
    if (k + 1 >= args.size()) {
      *missing = args[k];
      return false;
    }
    *option->value = args[++k];
  }
  return true;
}

// The store with its engine, as the main frame creates them.
struct OpenProject {
  explicit OpenProject(MessagePort* messages)
      : store(std::make_unique<CData>(messages)),
        engine(std::make_unique<CPhotogrammetry>(store.get(), messages)) {
    // Store and engine point at each other: the engine got the store in its constructor, and the
    // store can only learn of the engine once both exist.
    store->AttachEngine(engine.get());
  }
  // Members are destroyed in reverse order, the engine first. Detaching it beforehand keeps the
  // store from holding a pointer to a destroyed engine while the store is still alive.
  ~OpenProject() { store->AttachEngine(nullptr); }

  // Must stay declared before the engine, whose initialiser uses store.get() and which must be
  // destroyed before the store.
  std::unique_ptr<CData> store;
  std::unique_ptr<CPhotogrammetry> engine;
};

// A shooting information file opened into the project.
struct OpenedPhoto {
  std::string path;
  std::string name;       // the photo's name: the file's name
  std::string imagePath;  // its image
  // Read back from the store right after loading; Orient compares it with the values after the
  // analysis to decide which files to write.
  PhotoEntry values;      // as opened
};

// Opens every file as the program opens a shooting information file. Returns kCliSuccess, or the
// exit code of the first file that could not be opened (its messages are on the error stream).
int OpenPhotos(const std::vector<std::string>& paths,
               CData* store,
               ImagePort* images,
               MessagePort* messages,
               std::vector<OpenedPhoto>* opened) {
  // Stops at the first failure and leaves the photos opened before it in the store and in *opened.
  // The order of paths is kept, so the first entry is the current photo for the commands.
  for (const std::string& path : paths) {
    const LoadShootingInfoResult result = LoadShootingInfo(path, store, images, messages);
    switch (result.status) {
      case LoadShootingInfoStatus::kRegistered:
        break;
      case LoadShootingInfoStatus::kNotRegistered:
        // The file was not registered in the store, which counts as a refusal (2); an unreadable
        // file or image below counts as a file error (1).
        return kCliRefused;
      case LoadShootingInfoStatus::kFileError:
      case LoadShootingInfoStatus::kImageNotDecodable:
        return kCliFileError;
    }
    OpenedPhoto photo;
    photo.path = path;
    photo.name = result.photoName;
    photo.imagePath = result.imagePath;
    // GetPhoto takes the name through a pointer, so it gets a copy and photo.name stays as the
    // load reported it.
    std::string name = photo.name;
    store->GetPhoto(-1, &name, &photo.values);
    opened->push_back(photo);
  }
  return kCliSuccess;
}

// Compares bytes, not numbers: two NaNs with the same bits are equal, while 0.0 and -0.0 differ
// and cause a save. This has a meaning only while PhotoEntry holds plain values; a string or
// pointer member would break it.
bool SameValues(const PhotoEntry& a, const PhotoEntry& b) {
  return std::memcmp(&a, &b, sizeof(PhotoEntry)) == 0;
}

// Writes a precision CSV through the atomic writer; the error goes to `messages`.
bool WritePrecisionCsv(const std::string& path, const std::string& text, MessagePort* messages) {
  std::string error;
  if (!WriteFileAtomically(path, text, &error)) {
    messages->ShowMessage(error);
    return false;
  }
  return true;
}

// Parses the mode, opens the photos, runs the analysis with BatchAnalysisDialogs answering its
// questions, writes the optional CSV files and finally saves the photos whose store values
// changed. The store is the link between the last two steps: a confirmed result is looked for
// there, not in the dialog.
int Orient(const std::vector<std::string>& args,
           ImagePort* images,
           std::ostream& out,
           std::ostream& err) {
  std::optional<std::string> residualsPath;
  std::optional<std::string> precisionPath;
  std::vector<std::string> rest;
  std::string missing;
  if (!TakeValuedOptions(args,
                         {{"--residuals", &residualsPath}, {"--precision", &precisionPath}},
                         &rest,
                         &missing)) {
    return UsageError(err, missing + " needs a value");
  }
  if (rest.empty()) {
    return UsageError(err, "orient needs single, simultaneous or relative");
  }
  // Taken as the mode whatever it is, so a flag placed before it is reported as an unknown
  // orientation. --residuals and --precision may come before it, because they have already been
  // removed.
  const std::string& mode = rest[0];
  // Each branch changes only what differs from the default selection, which is why "single" sets
  // nothing but the internal orientation.
  AnalysisSelection selection;
  Arguments parsed;
  std::size_t wantedFiles = 0;  // 0: one or more
  if (mode == "single") {
    parsed = Parse(rest, 1, {"--internal", "--register"});
    selection.internalOrientation = parsed.Has("--internal");
    wantedFiles = 1;
  } else if (mode == "simultaneous") {
    parsed = Parse(rest, 1, {"--register"});
    selection.singlePhotoMode = false;
  } else if (mode == "relative") {
    parsed = Parse(rest, 1, {"--register", "--base", "--elevation"});
    selection.relativeMode = true;
    wantedFiles = 2;
    // An error from Parse is kept; the message about missing options is set only when the command
    // line was otherwise readable.
    if (parsed.error.empty() && (!parsed.base || !parsed.elevation)) {
      parsed.error = "orient relative needs --base and --elevation";
    }
  } else {
    return UsageError(err, "unknown orientation " + mode);
  }
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  // "single" with two files fails on 2 != 1 and "relative" with one on 1 != 2. "simultaneous"
  // leaves wantedFiles at 0, so only an empty list is refused at this point.
  if (parsed.files.empty() || (wantedFiles != 0 && parsed.files.size() != wantedFiles)) {
    return UsageError(err, "wrong number of shooting information files");
  }

  // Declared before the project, because the store and the engine keep its address and are
  // destroyed before it.
  StreamMessagePort messages(&err);
  OpenProject project(&messages);
  std::vector<OpenedPhoto> opened;
  const int openResult = OpenPhotos(parsed.files, project.store.get(), images, &messages, &opened);
  if (openResult != kCliSuccess) {
    return openResult;
  }

  BatchAnalysisDialogs dialogs(parsed.Has("--register"),
                               parsed.base.value_or(std::string()),
                               parsed.elevation.value_or(std::string()),
                               &out,
                               &messages);
  const OrientationContext context{project.store.get(), &messages, nullptr};
  // The first file on the command line is the current photo of the analysis. The call returns
  // after the report has been shown and answered, so the fields of dialogs are filled from here
  // on.
  const AnalysisKind kind =
      RunAnalysis(project.engine.get(), opened.front().name, selection, context, &dialogs);
  // Refused by a check of "解析", or by the orientation itself before its result (too many
  // points, a settings field without a number): the messages say why.
  if (kind == AnalysisKind::kRefused || dialogs.settingsRefused || !dialogs.shown) {
    return kCliRefused;
  }
  // The residual table of the result shown, whatever was answered to it.
  if (residualsPath) {
    // The CSV files are written before any photo is saved. If one cannot be written the run ends
    // here, and a confirmed result stays in memory without reaching the shooting information
    // files.
    std::string error;
    if (!WriteFileAtomically(*residualsPath, ResidualCsvText(dialogs.residuals), &error)) {
      messages.ShowMessage(error);
      return kCliFileError;
    }
  }
  if (precisionPath &&
      !WritePrecisionCsv(
          *precisionPath, OrientationPrecisionCsvText(dialogs.precision), &messages)) {
    return kCliFileError;
  }
  // "登録" refused after the report (results that are not finite numbers): nothing was stored.
  if (messages.count > dialogs.messagesAtResult) {
    // For example, one message before the report and a second one after it gives 2 > 1. The CSV
    // files asked for have been written by then, so they can exist although the exit code is 2.
    return kCliRefused;
  }

  // Needs no test for --register: without it the store values equal those noted at opening and
  // every photo is skipped.
  for (const OpenedPhoto& photo : opened) {
    PhotoEntry now;
    std::string name = photo.name;
    // A return of 0 means the store has no such photo; there is then nothing to compare or save.
    if (project.store->GetPhoto(-1, &name, &now) == 0 || SameValues(now, photo.values)) {
      continue;
    }
    // Writes back to the path the photo was opened from. The first failure ends the run, and files
    // saved earlier in this loop stay changed.
    const SaveShootingInfoResult saved =
        SaveShootingInfo(photo.path, photo.name, photo.imagePath, project.store.get(), &messages);
    if (!saved.saved) {
      return kCliFileError;
    }
  }
  return kCliSuccess;
}

// "X,Y,Z" -> the three numbers, each read as "%lf".
bool ParsePointLine(std::string_view line, double* X, double* Y, double* Z) {
  // Lets one loop fill the three outputs. On a false return the earlier ones may already be set,
  // so the caller must not use them.
  double* values[3] = {X, Y, Z};
  // For "1.5 ,2,3" the first round reads 1.5, drops those three characters and the blank, then
  // requires and drops the comma. After the third number the rest of the line is not looked at, so
  // "1,2,3,name" also gives 1, 2, 3.
  for (int k = 0; k < 3; ++k) {
    std::size_t consumed = 0;
    const std::optional<double> value = ParseDouble(line, &consumed);
    if (!value) {
      return false;
    }
    *values[k] = *value;
    line.remove_prefix(consumed);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      line.remove_prefix(1);
    }
    if (k < 2) {
      if (line.empty() || line.front() != ',') {
        return false;
      }
      line.remove_prefix(1);
    }
  }
  return true;
}

// Opens one photo, prepares its projection once and sends every point line through it. No dialog
// is involved, so the engine is reached through OpenProject and not through a frame.
int ProjectPoints(const std::vector<std::string>& args,
                  ImagePort* images,
                  std::ostream& out,
                  std::ostream& err) {
  const Arguments parsed = Parse(args, 1, {});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (parsed.files.size() != 2) {
    return UsageError(err, "project needs SHOT.txt and POINTS.csv");
  }
  StreamMessagePort messages(&err);
  OpenProject project(&messages);
  std::vector<OpenedPhoto> opened;
  const int openResult =
      OpenPhotos({parsed.files[0]}, project.store.get(), images, &messages, &opened);
  if (openResult != kCliSuccess) {
    return openResult;
  }
  const std::string& pointsPath = parsed.files[1];
  std::string bytes;
  std::string error;
  if (!ReadWholeFile(pointsPath, &bytes, &error)) {
    messages.ShowMessage("ファイルを開けませんでした！\r\n" + pointsPath);
    return kCliFileError;
  }
  // Every point goes onto the first photo: its camera is prepared once.
  const std::optional<PhotoProjection> projection =
      project.engine->ProjectionOf(opened.front().name);
  // Collected and written in one go after the last line, so an invalid line near the end leaves no
  // partial list on the output stream.
  std::string pixels;
  std::size_t from = 0;
  // Blank lines are skipped but still counted, which keeps the number in an error message equal to
  // the line number an editor shows.
  for (int lineNumber = 1; from < bytes.size(); ++lineNumber) {
    std::size_t end = bytes.find('\n', from);
    if (end == std::string::npos) {
      end = bytes.size();
    }
    std::string_view line(bytes.data() + from, end - from);
    // Without a newline at the end of the file this is one past the size: 5 bytes give end 5 and
    // from 6, which ends the loop.
    from = end + 1;
    // Lines are cut at LF, so a file with CR LF endings leaves a CR here that belongs to the line
    // ending and not to the data.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      continue;
    }
    double X = 0.0, Y = 0.0, Z = 0.0;
    if (!ParsePointLine(line, &X, &Y, &Z)) {
      err << pointsPath << ":" << lineNumber << ": not a line \"X,Y,Z\"\n";
      return kCliFileError;
    }
    // Checked apart from the syntax because a "%lf" style reading also accepts words such as "nan"
    // and "inf".
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) {
      err << pointsPath << ":" << lineNumber << ": a coordinate is not a finite number\n";
      return kCliFileError;
    }
    int imageX = 0;
    int imageY = 0;
    // Called for each valid line, whether or not a projection exists, so output lines match the
    // non-blank input lines one to one.
    ProjectToPixelPair(projection, X, Y, Z, &imageX, &imageY);
    AppendFormat(&pixels, "%i,%i\n", imageX, imageY);
  }
  out << pixels;
  return kCliSuccess;
}

// "--name=0" or "--name=1" among the flags sets *value, the last one given winning as on any
// command line; absent leaves it.
void ReadSwitch(const Arguments& parsed, const std::string& name, bool* value) {
  // Runs through all flags without stopping at a match, which makes the last one count: "--faces=0
  // --faces=1" ends as true. *value holds the default beforehand.
  for (const std::string& flag : parsed.flags) {
    if (flag == name + "=0") {
      *value = false;
    } else if (flag == name + "=1") {
      *value = true;
    }
  }
}

// Works on a survey result file alone, without photos or an engine: read the points, complete
// their connections, convert them to DXF points and write the text. The store here serves only for
// CloseLinks.
int Dxf(const std::vector<std::string>& args, std::ostream& err) {
  const Arguments parsed =
      Parse(args,
            1,
            {"--faces=0", "--faces=1", "--lines=0", "--lines=1", "--delaunay=0", "--delaunay=1"});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (parsed.files.size() != 2) {
    return UsageError(err, "dxf needs IN.csv and OUT.dxf");
  }
  // Starts from the default switches; ReadSwitch changes only those named on the command line.
  DxfSettings settings;
  ReadSwitch(parsed, "--faces", &settings.dxfFaces);
  ReadSwitch(parsed, "--lines", &settings.dxfLines);
  ReadSwitch(parsed, "--delaunay", &settings.dxfDelaunay);

  StreamMessagePort messages(&err);
  const std::string& in = parsed.files[0];
  const std::string& outPath = parsed.files[1];
  std::string bytes;
  std::string error;
  if (!ReadWholeFile(in, &bytes, &error)) {
    messages.ShowMessage("ファイルを開けませんでした！\r\n" + in);
    return kCliFileError;
  }
  // The recorded points as opening the survey result file stores them, then as the DXF export
  // reads them back: every connection once in the stored form, then at both ends.
  auto store = std::make_unique<CData>(&messages);
  auto points = std::make_unique<RecordedPointTable>();
  int count = 0;
  // Three outcomes: a refusal ends the run, reaching the table's limit gives a message and goes on
  // with the count points read so far, and any other status goes on silently.
  const SurveyReadStatus status = ReadSurveyResult(bytes, points.get(), &count, &error);
  if (status == SurveyReadStatus::kRefused) {
    messages.ShowMessage("測量結果ファイルを読み込めませんでした！\r\n" + in + "\r\n" + error);
    return kCliFileError;
  }
  if (status == SurveyReadStatus::kStoppedAtLimit) {
    messages.ShowMessage("記録座標点数が設定値を超過しました！");
  }
  store->CloseLinks(false, count, points->data());
  store->CloseLinks(true, count, points->data());
  const std::vector<DxfPoint> dxfPoints = DxfPointsOf(count, points->data());
  // Tested before the file is written, so a drawing already at that path is left alone when a
  // coordinate is not finite.
  if (!DxfPointsFinite(dxfPoints)) {
    messages.ShowMessage(FileSaveErrorMessage(outPath));
    return kCliFileError;
  }
  // Set by BuildDxfText while the text is being built and read after the write, so the message
  // comes only once the drawing is on disk.
  bool noDelaunayFaces = false;
  if (!WriteFileAtomically(outPath, BuildDxfText(dxfPoints, settings, &noDelaunayFaces), &error)) {
    messages.ShowMessage(error);
    return kCliFileError;
  }
  // The drawing is written as the other switches ask; the message says why, and the run counts
  // as done, as the program's export does.
  if (noDelaunayFaces) {
    messages.ShowMessage(kNoDelaunayFacesMessage);
  }
  return kCliSuccess;
}

// Splits `line` at every comma; empty fields stay.
std::vector<std::string> SplitFields(std::string_view line) {
  // Gives one field more than there are commas: "1,,3" becomes "1", "" and "3", and an empty line
  // gives a single empty field. Measure and the pair and triple parsers rely on this when they
  // check the count.
  std::vector<std::string> fields;
  for (;;) {
    // When no comma is left this is npos, and substr(0, npos) then takes the whole rest as the
    // last field.
    const std::size_t comma = line.find(',');
    fields.emplace_back(line.substr(0, comma));
    if (comma == std::string_view::npos) {
      return fields;
    }
    line.remove_prefix(comma + 1);
  }
}

// Empty text counts as blank too; a CR does not, so line endings must be stripped before the call.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The main frame's window side when there are no windows: the measurement runs on photos
// registered in the store only, so there is nothing to create, show or update.
class NoWindowsFrame final : public MainFramePort {
 public:
  // A null document means that no window was made; the other calls are empty because there is no
  // window, recent file list or command state to keep.
  CMyTavrixDoc* CreatePhotoWindow() override { return nullptr; }
  void ShowPhotoWindow(CMyTavrixDoc*) override {}
  void DiscardPhotoWindow(CMyTavrixDoc*) override {}
  void ClosePhotoWindow(CMyTavrixDoc*) override {}
  void AddRecentFile(const std::string&) override {}
  void UpdateCommandStates() override {}
};

// The main frame without windows, its messages going to an error stream: the dialogs reach the
// store, the switches and the other tool dialogs through it exactly as in the program.
class HeadlessFrame {
 public:
  // `registry` (may be null) receives what the dialogs write to the settings.
  explicit HeadlessFrame(std::ostream* err, SettingsPort* registry = nullptr)
      : messages_(err), state_(Ports(&messages_, &windows_, registry)) {}

  CMainFrameState& state() { return state_; }
  StreamMessagePort& messages() { return messages_; }

 private:
  // Static because it runs in the initialiser list, before state_ exists, and so can use nothing
  // but its arguments.
  static MainFramePorts Ports(StreamMessagePort* messages,
                              NoWindowsFrame* windows,
                              SettingsPort* registry) {
    MainFramePorts ports;
    ports.messages = messages;
    ports.frame = windows;
    ports.registry = registry;
    return ports;
  }

  // The order of these members matters: state_ is built with pointers to messages_ and windows_,
  // so both must be declared before it and outlive it.
  StreamMessagePort messages_;
  NoWindowsFrame windows_;
  CMainFrameState state_;
};

// A command-line number that must be a positive size (a pixel sigma, a search radius): finite,
// above 0, with nothing after it but blanks. False, leaving *value alone, otherwise.
bool ParsePositiveNumber(const std::string& text, double* value) {
  std::size_t consumed = 0;
  const std::optional<double> parsed = ParseDouble(text, &consumed);
  // "0.5 " passes; "0.5px" fails on the text after the number and "0" on the comparison. The
  // caller's default survives a false return.
  if (!parsed || !IsBlank(std::string_view(text).substr(consumed)) || !std::isfinite(*parsed) ||
      !(*parsed > 0.0)) {
    return false;
  }
  *value = *parsed;
  return true;
}

// Replays the picks of a file through the measurement dialog: the first file names the picks, the
// others the photos, and photo k owns columns 2k and 2k+1. The file is checked completely before
// the dialog opens, so a malformed line stops the run before anything is measured.
int Measure(const std::vector<std::string>& args,
            ImagePort* images,
            std::ostream& out,
            std::ostream& err) {
  std::optional<std::string> modeOption;
  std::optional<std::string> recordPath;
  std::optional<std::string> precisionPath;
  std::optional<std::string> pixelSigmaText;
  std::vector<std::string> rest;
  std::string missing;
  if (!TakeValuedOptions(args,
                         {{"--mode", &modeOption},
                          {"--record", &recordPath},
                          {"--precision", &precisionPath},
                          {"--pixel-sigma", &pixelSigmaText}},
                         &rest,
                         &missing)) {
    return UsageError(err, missing + " needs a value");
  }
  // Stays at the default unless --pixel-sigma is given. It goes both to the dialog and into the
  // precision CSV, so the two agree.
  double pixelSigma = kDefaultPixelSigma;
  if (pixelSigmaText && !ParsePositiveNumber(*pixelSigmaText, &pixelSigma)) {
    return UsageError(err, "--pixel-sigma needs a positive number of pixels");
  }
  const std::string mode = modeOption.value_or("point");
  // Index 0, not 1, because TakeValuedOptions has already dropped the command name.
  const Arguments parsed = Parse(rest, 0, {});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (mode != "point" && mode != "distance" && mode != "area") {
    return UsageError(err, "unknown measurement mode " + mode);
  }
  if (parsed.files.size() < 2) {
    return UsageError(err, "measure needs PICKS.csv and at least one SHOT.txt");
  }
  const std::string& picksPath = parsed.files[0];
  const std::vector<std::string> shots(parsed.files.begin() + 1, parsed.files.end());

  HeadlessFrame headless(&err);
  CMainFrameState& frame = headless.state();
  StreamMessagePort& messages = headless.messages();
  std::vector<OpenedPhoto> opened;
  const int openResult = OpenPhotos(shots, frame.store(), images, &messages, &opened);
  if (openResult != kCliSuccess) {
    return openResult;
  }

  std::string bytes;
  std::string error;
  if (!ReadWholeFile(picksPath, &bytes, &error)) {
    messages.ShowMessage("ファイルを開けませんでした！\r\n" + picksPath);
    return kCliFileError;
  }
  // Every line's picks, checked before anything is measured: per photo "imageX,imageY" or two
  // empty fields.
  struct Line {
    // Line number in the file, from 1 with blank lines counted. It is stored because the index in
    // lines differs from it once a blank line was skipped.
    int number = 0;
    std::vector<std::string> fields;
  };
  std::vector<Line> lines;
  std::size_t from = 0;
  for (int lineNumber = 1; from < bytes.size(); ++lineNumber) {
    std::size_t end = bytes.find('\n', from);
    if (end == std::string::npos) {
      end = bytes.size();
    }
    std::string_view text(bytes.data() + from, end - from);
    from = end + 1;
    if (!text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    if (IsBlank(text)) {
      continue;
    }
    Line line{lineNumber, SplitFields(text)};
    // Two photos need four fields. "10,20,," splits into "10", "20", "" and "", which is valid:
    // picked on the first photo, not on the second.
    bool valid = line.fields.size() == 2 * opened.size();
    for (std::size_t k = 0; valid && k < opened.size(); ++k) {
      const bool blankX = IsBlank(line.fields[2 * k]);
      const bool blankY = IsBlank(line.fields[2 * k + 1]);
      // A pair is either blank in both fields or a number in both. The measuring loop dereferences
      // ParseInt without a test and depends on this check.
      valid = blankX == blankY &&
              (blankX || (ParseInt(line.fields[2 * k]) && ParseInt(line.fields[2 * k + 1])));
    }
    if (!valid) {
      err << picksPath << ":" << lineNumber << ": not " << opened.size()
          << " pairs \"imageX,imageY\" (both empty when not picked)\n";
      return kCliFileError;
    }
    lines.push_back(std::move(line));
  }
  if (lines.empty()) {
    err << picksPath << ": no object point\n";
    return kCliFileError;
  }
  // A matter of the chosen mode, not of the file, hence the refusal code; a file without points is
  // a file error above.
  if (mode == "area" && lines.size() < 3) {
    err << "tavrix-cli: an area needs at least three points\n";
    return kCliRefused;
  }

  // The frame keeps the address of this local object, so it has to be unregistered before the
  // function returns. From here on errors are held in result instead of returning early.
  CDialog_METRY1 dialog(&frame);
  frame.RegisterToolDialog(ToolDialogKind::kMeasurement, &dialog);
  dialog.OpenWindow();
  // Gives the dialog its current photo before the first pick arrives, and the pixel sigma is set
  // before the first button, so that every measurement uses the same one.
  dialog.OnOpened(opened.front().name);
  dialog.SetPixelSigma(pixelSigma);
  int result = kCliSuccess;
  // Ends at the first line that cannot be measured, because distance and area build on the lines
  // before it.
  for (std::size_t i = 0; i < lines.size() && result == kCliSuccess; ++i) {
    // The first photo is picked last, so it is the current photo when a button is pressed.
    for (std::size_t k = opened.size(); k-- > 0;) {
      const std::string& x = lines[i].fields[2 * k];
      const std::string& y = lines[i].fields[2 * k + 1];
      // A photo without a pick is sent kNoPixel instead of being left out, so a pick from the
      // previous line is not carried over to this point.
      if (IsBlank(x)) {
        frame.DispatchPick(opened[k].name, kNoPixel, kNoPixel);
      } else {
        frame.DispatchPick(opened[k].name, *ParseInt(x), *ParseInt(y));
      }
    }
    bool measured = false;
    if (i == 0 || mode == "point") {
      measured = dialog.OnMeasureClicked();
    } else if (mode == "area" && i + 1 == lines.size()) {
      measured = dialog.OnAreaClicked();
    } else {
      measured = dialog.OnDistanceClicked();
    }
    if (!measured) {
      err << picksPath << ":" << lines[i].number << ": not measured\n";
      result = kCliRefused;
    }
  }
  // Recorded only when all lines were measured. A refusal by the dialog gives exit 2 and a failed
  // save exit 1.
  if (result == kCliSuccess && recordPath) {
    if (!dialog.OnRecordClicked()) {
      result = kCliRefused;
    } else if (!SaveSurveyResult(*recordPath, opened.front().name, frame.store(), &messages)) {
      result = kCliFileError;
    }
  }
  // Printed on failure as well, so the output shows what the dialog reported up to the line that
  // stopped the run.
  Print(out, dialog.ReportText());
  if (result == kCliSuccess && precisionPath &&
      !WritePrecisionCsv(*precisionPath,
                         MeasurementPrecisionCsvText(dialog.PrecisionLines(), pixelSigma),
                         &messages)) {
    result = kCliFileError;
  }
  // Reached from every path after the registration, whatever the result; it clears the frame's
  // pointer before dialog is destroyed.
  frame.RegisterToolDialog(ToolDialogKind::kMeasurement, nullptr);
  return result;
}

// A whole number written in decimal: blanks around it, an optional sign, digits only, within the
// range of int. Unlike "%i", a leading 0 is no octal and "0x" no hexadecimal prefix, and a value
// beyond int is refused rather than wrapped.
std::optional<int> ParseDecimalInt(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  // For blank text both positions are npos, so this has to come before the length is computed from
  // them. Past it, digits has at least one character and front() is valid.
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view digits = text.substr(first, last - first + 1);
  const bool negative = digits.front() == '-';
  if (negative || digits.front() == '+') {
    digits.remove_prefix(1);
  }
  // Refuses a lone sign, which is empty by now, and anything else that is not a digit, such as the
  // inner blank of "- 5" or a second sign.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  long long value = 0;
  for (const char digit : digits) {
    value = value * 10 + (digit - '0');
    // The limit is one above the largest int because the sign is not applied yet and -2147483648
    // has to get through. Checking after each digit keeps value small enough that the next
    // multiplication cannot overflow, however long the text is.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
      return std::nullopt;
    }
  }
  value = negative ? -value : value;
  // Catches the one value the loop let through for the negative case: "2147483648" is refused
  // here, while "-2147483648" equals the smallest int and is returned.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// "X,Y": two whole numbers in decimal (ParseDecimalInt).
bool ParsePixelPair(const std::string& text, int* x, int* y) {
  // "120, 45" is accepted, as blanks around each number are allowed; "120" and "120,45,1" fail on
  // the count. The outputs are set only when both numbers are valid.
  const std::vector<std::string> fields = SplitFields(text);
  if (fields.size() != 2) {
    return false;
  }
  const std::optional<int> first = ParseDecimalInt(fields[0]);
  const std::optional<int> second = ParseDecimalInt(fields[1]);
  if (!first || !second) {
    return false;
  }
  *x = *first;
  *y = *second;
  return true;
}

// "X,Y,Z" given on the command line for three fields of a dialog: each a number a field takes
// (ParseTypedDouble: not nan, inf or beyond 1e15) with nothing after it but blanks. The texts go
// into the fields as given; false when one is no such number.
bool ParseNumberTriple(const std::string& text, std::vector<std::string>* fields) {
  *fields = SplitFields(text);
  // *fields has been replaced by this point, so after a false return it holds the rejected pieces.
  if (fields->size() != 3) {
    return false;
  }
  for (const std::string& field : *fields) {
    std::size_t consumed = 0;
    const std::optional<double> value = ParseDouble(field, &consumed);
    // The part after the number is checked as well, which refuses "1,2,3m". The texts are kept
    // instead of the values because the dialogs read their fields as typed text.
    if (!value || !IsUsableTypedNumber(*value) ||
        !IsBlank(std::string_view(field).substr(consumed))) {
      return false;
    }
  }
  return true;
}

// Drives the CCD dialog with two picks and up to three typed values. The staff, distance and focal
// texts are not checked here; the dialog judges them when the button is pressed, and its refusal
// gives exit 2.
int Ccd(const std::vector<std::string>& args,
        ImagePort* images,
        SettingsPort* registry,
        std::ostream& out,
        std::ostream& err) {
  std::optional<std::string> focal, staff, distance, top, bottom;
  std::vector<std::string> rest;
  std::string missing;
  if (!TakeValuedOptions(args,
                         {{"--focal", &focal},
                          {"--staff", &staff},
                          {"--distance", &distance},
                          {"--top", &top},
                          {"--bottom", &bottom}},
                         &rest,
                         &missing)) {
    return UsageError(err, missing + " needs a value");
  }
  const Arguments parsed = Parse(rest, 0, {"--register"});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (!staff || !distance || !top || !bottom) {
    return UsageError(err, "ccd needs --staff, --distance, --top and --bottom");
  }
  int topX = 0, topY = 0, bottomX = 0, bottomY = 0;
  if (!ParsePixelPair(*top, &topX, &topY) || !ParsePixelPair(*bottom, &bottomX, &bottomY)) {
    return UsageError(err, "--top and --bottom need whole pixels X,Y");
  }
  if (parsed.files.size() != 1) {
    return UsageError(err, "ccd needs one SHOT.txt");
  }
  const bool registering = parsed.Has("--register");
  // The settings store is required only for --register; a plain calculation works without one.
  if (registering && registry == nullptr) {
    return UsageError(err, "--register needs the settings store, which this build lacks");
  }

  // The registry is handed over only when registering, so a calculation without --register has no
  // way to write to the settings.
  HeadlessFrame headless(&err, registering ? registry : nullptr);
  CMainFrameState& frame = headless.state();
  StreamMessagePort& messages = headless.messages();
  std::vector<OpenedPhoto> opened;
  const int openResult = OpenPhotos(parsed.files, frame.store(), images, &messages, &opened);
  if (openResult != kCliSuccess) {
    return openResult;
  }
  const OpenedPhoto& photo = opened.front();

  // The dialog as the user drives it: the top end picked and locked, the bottom end picked,
  // then the boxes typed.
  CDialog_CCD dialog(&frame);
  frame.RegisterToolDialog(ToolDialogKind::kCcdCorrection, &dialog);
  frame.OpenToolDialogFor(ToolDialogKind::kCcdCorrection, photo.name);
  frame.DispatchPick(photo.name, topX, topY);
  // Both ends are picked through the same call, and the lock between them is what keeps the second
  // pick from replacing the top end. Locking must stay between the two picks.
  dialog.OnLockClicked(CDialog_CCD::kTop);
  frame.DispatchPick(photo.name, bottomX, bottomY);
  // Without --focal the field keeps what it received when the dialog was opened for this photo.
  if (focal) {
    dialog.SetText(CDialog_CCD::kFocal, *focal);
  }
  dialog.SetText(CDialog_CCD::kStaffLength, *staff);
  dialog.SetText(CDialog_CCD::kDistance, *distance);
  // Each of the two buttons returns false when the input is refused; only the registering one
  // changes the photo's camera and the settings.
  const bool done = registering ? dialog.OnRegistryClicked() : dialog.OnCalculateClicked();
  // Comes before the result is tested, so that the early return below does not leave the frame
  // with a pointer to the dialog either.
  frame.RegisterToolDialog(ToolDialogKind::kCcdCorrection, nullptr);
  if (!done) {
    return kCliRefused;
  }
  // Takes the texts from the dialog fields instead of formatting numbers again, so the output has
  // the dialog's rounding. It comes before the save, so the size is printed even if the file
  // cannot be written.
  out << dialog.Text(CDialog_CCD::kWidth) << ',' << dialog.Text(CDialog_CCD::kHeight) << '\n';
  if (registering) {
    const SaveShootingInfoResult saved =
        SaveShootingInfo(photo.path, photo.name, photo.imagePath, frame.store(), &messages);
    if (!saved.saved) {
      return kCliFileError;
    }
  }
  return kCliSuccess;
}

// Types nine values into the coordinate setting dialog, draws the figure and reads the corner
// pixels back from the store for each photo. Opening a survey file comes before the dialog and
// recording after the drawing, since recorded corners are added to the points that are already
// there.
int Figure(const std::vector<std::string>& args,
           ImagePort* images,
           std::ostream& out,
           std::ostream& err) {
  std::optional<std::string> origin, extent, rotation, points, record;
  std::vector<std::string> rest;
  std::string missing;
  if (!TakeValuedOptions(args,
                         {{"--origin", &origin},
                          {"--extent", &extent},
                          {"--rotation", &rotation},
                          {"--points", &points},
                          {"--record", &record}},
                         &rest,
                         &missing)) {
    return UsageError(err, missing + " needs a value");
  }
  const Arguments parsed = Parse(rest, 0, {});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (!origin || !extent) {
    return UsageError(err, "figure needs --origin and --extent");
  }
  // The nine texts typed into the fields, three per row.
  std::vector<std::string> typed;
  // The order of the rows fixes the field numbers: origin fills typed[0] to [2], extent [3] to [5]
  // and rotation [6] to [8]. They must match the dialog's field order.
  for (const std::string& row : {*origin, *extent, rotation.value_or("0,0,0")}) {
    std::vector<std::string> fields;
    if (!ParseNumberTriple(row, &fields)) {
      return UsageError(err, "--origin, --extent and --rotation need three numbers X,Y,Z");
    }
    typed.insert(typed.end(), fields.begin(), fields.end());
  }
  if (parsed.files.empty()) {
    return UsageError(err, "figure needs at least one SHOT.txt");
  }

  HeadlessFrame headless(&err);
  CMainFrameState& frame = headless.state();
  StreamMessagePort& messages = headless.messages();
  std::vector<OpenedPhoto> opened;
  const int openResult = OpenPhotos(parsed.files, frame.store(), images, &messages, &opened);
  if (openResult != kCliSuccess) {
    return openResult;
  }
  // A reference into opened, valid because the list is not changed after this point.
  const std::string& current = opened.front().name;
  if (points && !OpenSurveyResult(*points, current, frame.store(), &messages)) {
    return kCliFileError;
  }

  CDialog_METRY2 dialog(&frame);
  frame.RegisterToolDialog(ToolDialogKind::kSetting, &dialog);
  frame.OpenToolDialogFor(ToolDialogKind::kSetting, current);
  // Indexes typed by field number, so kFieldCount must not exceed the nine texts collected above.
  for (int field = 0; field < CDialog_METRY2::kFieldCount; ++field) {
    dialog.SetFieldText(field, typed[static_cast<std::size_t>(field)]);
  }
  dialog.OnDrawClicked();
  // Without --record the first half is true and the button is not pressed, so nothing is recorded
  // and the run does not count as refused.
  const bool recorded = !record || dialog.OnRecordClicked();
  frame.RegisterToolDialog(ToolDialogKind::kSetting, nullptr);

  // One buffer on the heap, passed to the store again for each photo; only its first markCount
  // marks are read.
  auto setting = std::make_unique<CoordinateSetting>();
  std::string lines;
  for (const OpenedPhoto& photo : opened) {
    frame.store()->GetCoordinateSetting(photo.name, setting.get());
    for (int k = 0; k < setting->markCount; ++k) {
      const PhotoMark& mark = setting->marks[static_cast<std::size_t>(k)];
      AppendFormat(&lines, "%s,%i,%i,%i\n", photo.name.c_str(), k, mark.imageX, mark.imageY);
    }
  }
  // Printed before the refusal check, so the corner pixels appear even when recording was refused
  // and the exit code is 2.
  out << lines;
  // 記録 refused (too many points, or the store refused them); the transform message alone
  // lets the recording go on.
  if (!recorded) {
    return kCliRefused;
  }
  if (record && !SaveSurveyResult(*record, current, frame.store(), &messages)) {
    return kCliFileError;
  }
  return kCliSuccess;
}

// The photo through which the survey commands reach the recorded points, which the store gives
// out only through a registered photo: a level camera 1000 m above the origin, looking down.
// Nothing of it is shown or saved.
PhotoEntry SurveyStandInPhoto() {
  PhotoEntry photo;
  // The sizes agree with each other: 3600 pixels over 36 mm and 2400 over 24 mm both give 100
  // pixels per mm, and the centre (18, 12) is half of the width and the height. A change to one
  // value needs the others adjusted.
  photo.cf = 35.0;
  photo.cw = 36.0;
  photo.ch = 24.0;
  photo.cx0 = 18.0;
  photo.cy0 = 12.0;
  photo.imageWidth = 3600;
  photo.imageHeight = 2400;
  photo.Z0 = 1000.0;
  return photo;
}

// The survey result file `path` opened, as 測量結果を開く does, into the empty store of `frame`,
// reached through a stand-in photo named after the file, with the coordinate management dialog
// opened on it. Returns false after the message when the file could not be opened.
bool OpenSurveyForManagement(const std::string& path,
                             CMainFrameState* frame,
                             CDialog_METRY3* dialog,
                             std::string* photoName) {
  // Accepts both kinds of slash: "a/b.csv" gives "b.csv", and a path without one is used whole.
  // The callers need this name again to save the points.
  const std::size_t slash = path.find_last_of("/\\");
  *photoName = slash == std::string::npos ? path : path.substr(slash + 1);
  CData* store = frame->store();
  // The photo has to be in the store before the file is opened, because OpenSurveyResult is given
  // its name to reach the points.
  if (store->AddPhoto(*photoName, SurveyStandInPhoto()) == 0) {
    return false;
  }
  store->ResetPhotoData(*photoName);
  store->allRegistered = 1;
  if (!OpenSurveyResult(path, *photoName, store, frame->messages())) {
    return false;
  }
  // The dialog is registered only after everything else succeeded. A caller therefore unregisters
  // it after a true return and has nothing to undo after a false one.
  frame->RegisterToolDialog(ToolDialogKind::kManagement, dialog);
  frame->OpenToolDialogFor(ToolDialogKind::kManagement, *photoName);
  return true;
}

// Opens the points in the management dialog, presses its network button and saves what the store
// then holds. The output file is written only when the dialog accepted the triangulation.
int Network(const std::vector<std::string>& args, std::ostream& err) {
  const Arguments parsed = Parse(args, 1, {});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (parsed.files.size() != 2) {
    return UsageError(err, "network needs IN.csv and OUT.csv");
  }
  HeadlessFrame headless(&err);
  CMainFrameState& frame = headless.state();
  StreamMessagePort& messages = headless.messages();
  // Declared after headless, so it is destroyed while the frame it points to still exists.
  CDialog_METRY3 dialog(&frame);
  std::string name;
  if (!OpenSurveyForManagement(parsed.files[0], &frame, &dialog, &name)) {
    return kCliFileError;
  }
  const bool connected = dialog.OnNetworkClicked();
  frame.RegisterToolDialog(ToolDialogKind::kManagement, nullptr);
  if (!connected) {
    return kCliRefused;
  }
  // A note is no refusal: it goes to the error stream and the points are still saved.
  if (!dialog.NetworkNote().empty()) {
    err << dialog.NetworkNote() << "\n";
  }
  if (!SaveSurveyResult(parsed.files[1], name, frame.store(), &messages)) {
    return kCliFileError;
  }
  return kCliSuccess;
}

// Handles list and transform together, as both open the file in the same dialog. They part after
// that: list prints the dialog's text and ends, transform fills in the given modes, converts once
// and saves.
int Points(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2 || (args[1] != "list" && args[1] != "transform")) {
    return UsageError(err, "points needs list or transform");
  }
  const bool transform = args[1] == "transform";
  std::optional<std::string> shift, rotate, scale;
  std::vector<std::string> rest;
  std::string missing;
  // TakeValuedOptions skips element 0, so the list is made to start at the subcommand. For
  // transform --shift 1,0,0 a.csv b.csv, only the two file names are left in rest.
  const std::vector<std::string> tail(args.begin() + 1, args.end());
  if (!TakeValuedOptions(tail,
                         {{"--shift", &shift}, {"--rotate", &rotate}, {"--scale", &scale}},
                         &rest,
                         &missing)) {
    return UsageError(err, missing + " needs a value");
  }
  const Arguments parsed = Parse(rest, 0, {});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (!transform && (shift || rotate || scale)) {
    return UsageError(err, "points list takes no transform");
  }
  if (parsed.files.size() != (transform ? 2u : 1u)) {
    return UsageError(
        err, transform ? "points transform needs IN.csv and OUT.csv" : "points list needs IN.csv");
  }
  // Each given transform as typed into the X, Y and Z fields of its mode.
  struct Entry {
    // The control id of the mode's check box, used both to ask whether the mode is on and to click
    // it.
    int modeBox;
    std::vector<std::string> fields;
  };
  // Filled in the fixed order shift, rotate, scale, whatever the order on the command line, so
  // swapping the options does not change how the dialog is driven.
  std::vector<Entry> entries;
  for (const auto& [option, box] : {std::make_pair(&shift, CDialog_METRY3::kIdShiftBox),
                                    std::make_pair(&rotate, CDialog_METRY3::kIdRotateBox),
                                    std::make_pair(&scale, CDialog_METRY3::kIdScaleBox)}) {
    // option points at the std::optional, so a single dereference asks whether the option was
    // given and a double one reads its text.
    if (!*option) {
      continue;
    }
    Entry entry{box, {}};
    if (!ParseNumberTriple(**option, &entry.fields)) {
      return UsageError(err, "--shift, --rotate and --scale need three numbers X,Y,Z");
    }
    entries.push_back(entry);
  }

  HeadlessFrame headless(&err);
  CMainFrameState& frame = headless.state();
  StreamMessagePort& messages = headless.messages();
  CDialog_METRY3 dialog(&frame);
  std::string name;
  if (!OpenSurveyForManagement(parsed.files[0], &frame, &dialog, &name)) {
    return kCliFileError;
  }
  if (!transform) {
    Print(out, dialog.Text(CDialog_METRY3::kIdList));
    frame.RegisterToolDialog(ToolDialogKind::kManagement, nullptr);
    return kCliSuccess;
  }
  for (const Entry& entry : entries) {
    // Clicked only when the mode is not on yet, as the dialog may already be in that mode when it
    // opens.
    if (!dialog.IsChecked(entry.modeBox)) {
      dialog.OnModeClicked(entry.modeBox);
    }
    for (int axis = 0; axis < 3; ++axis) {
      dialog.SetText(CDialog_METRY3::kValueIds[static_cast<std::size_t>(axis)],
                     entry.fields[static_cast<std::size_t>(axis)]);
    }
    // The three value fields are shared by all modes, so each set has to be taken over before the
    // next round types over it.
    dialog.OnUpdateClicked();
  }
  // Pressed once after all modes were entered, so the transforms are applied together. It is
  // pressed with no entries too, and the dialog's own starting values then apply.
  const bool converted = dialog.OnConvertClicked();
  frame.RegisterToolDialog(ToolDialogKind::kManagement, nullptr);
  if (!converted) {
    return kCliRefused;
  }
  if (!SaveSurveyResult(parsed.files[1], name, frame.store(), &messages)) {
    return kCliFileError;
  }
  return kCliSuccess;
}

// Loads one photo and hands the printer a description of the page. It calls LoadShootingInfo
// directly instead of OpenPhotos, because the page needs the image size and the photo centre,
// which OpenedPhoto does not keep.
int PrintPage(const std::vector<std::string>& args,
              ImagePort* images,
              SettingsPort* registry,
              PdfPrinterPort* printer,
              std::ostream& err) {
  const Arguments parsed = Parse(args, 1, {});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (parsed.files.size() != 2) {
    return UsageError(err, "print needs SHOT.txt and OUT.pdf");
  }
  // The printer is optional and may be null; this is tested before the photo is loaded, so no
  // input is read in vain.
  if (printer == nullptr) {
    err << "tavrix-cli: print needs the program built with Qt\n";
    return kCliRefused;
  }
  StreamMessagePort messages(&err);
  OpenProject project(&messages);
  const LoadShootingInfoResult opened =
      LoadShootingInfo(parsed.files[0], project.store.get(), images, &messages);
  switch (opened.status) {
    case LoadShootingInfoStatus::kRegistered:
      break;
    case LoadShootingInfoStatus::kNotRegistered:
      return kCliRefused;
    case LoadShootingInfoStatus::kFileError:
    case LoadShootingInfoStatus::kImageNotDecodable:
      return kCliFileError;
  }
  // The page of a photo window just opened: the switches at their start values.
  const DisplaySwitches switches;
  PrintSource source;
  source.name = opened.photoName;
  // Both are true without a further test, since the switch above lets only a registered photo get
  // this far.
  source.registered = true;
  source.imageLoaded = true;
  source.imageWidth = opened.imageWidth;
  source.imageHeight = opened.imageHeight;
  source.photoCentre = {opened.photoCentreX, opened.photoCentreY};
  // Like the store below, a borrowed pointer to a local object, which stays alive until PrintToPdf
  // has returned.
  source.switches = &switches;
  source.store = project.store.get();
  // Without a settings store the page is drawn with the pens of a default LineSettings.
  const LineSettings lines = registry != nullptr ? LoadLineSettings(*registry) : LineSettings();
  std::string error;
  if (!printer->PrintToPdf(source, opened.imagePath, lines, parsed.files[1], &error)) {
    messages.ShowMessage(error);
    return kCliFileError;
  }
  return kCliSuccess;
}

// snap IMAGE X,Y [--radius PX]: the clicked pixel's centre is the click.
int Snap(const std::vector<std::string>& args,
         ImagePort* images,
         std::ostream& out,
         std::ostream& err) {
  std::optional<std::string> radiusText;
  std::vector<std::string> rest;
  std::string missing;
  if (!TakeValuedOptions(args, {{"--radius", &radiusText}}, &rest, &missing)) {
    return UsageError(err, missing + " needs a value");
  }
  const Arguments parsed = Parse(rest, 0, {});
  if (!parsed.error.empty()) {
    return UsageError(err, parsed.error);
  }
  if (parsed.files.size() != 2) {
    return UsageError(err, "snap needs IMAGE and X,Y");
  }
  int clickX = 0;
  int clickY = 0;
  // The click is an ordinary argument and so arrives as the second file name. "-5,3" starts with a
  // single dash, passes this parser and is refused by the range check below.
  if (!ParsePixelPair(parsed.files[1], &clickX, &clickY)) {
    return UsageError(err, "snap needs the click as whole pixels X,Y");
  }
  double radius = kSnapWindowRadius;
  if (radiusText && !ParsePositiveNumber(*radiusText, &radius)) {
    return UsageError(err, "--radius needs a number of pixels above 0");
  }
  LuminanceImage image;
  std::string error;
  if (!images->ReadLuminance(parsed.files[0], &image, &error)) {
    err << "tavrix-cli: " << parsed.files[0] << ": " << error << "\n";
    return kCliFileError;
  }
  // Needs the image size and so has to follow the reading. With a width of 640, 639 is the last
  // valid column and 640 is refused.
  if (clickX < 0 || clickY < 0 || clickX >= image.width || clickY >= image.height) {
    err << "有効な画像範囲ではありません。！\n";
    return kCliRefused;
  }
  // Pixel 10 covers 10.0 to 11.0 in these coordinates, so its centre is 10.5. Without the half
  // pixel the search would start from the pixel's corner.
  const TargetCentre found = FindTargetCentre(image.View(), clickX + 0.5, clickY + 0.5, radius);
  if (found.result != TargetSearchResult::kFound) {
    err << TargetNotFoundText() << "\n";
    return kCliRefused;
  }
  out << Format("%i,%i,%.3f,%.3f\n", found.imageX, found.imageY, found.subX, found.subY);
  return kCliSuccess;
}

}  // namespace

// camera IMAGE: the camera that ｶﾒﾗ諸元 offers from the photo's EXIF, in the stored pixel grid.
int Camera(const std::vector<std::string>& args,
           ImagePort* images,
           std::ostream& out,
           std::ostream& err) {
  // Takes no options and does not call Parse, so any extra argument, even "--", makes the count
  // wrong.
  if (args.size() != 2) {
    return UsageError(err, "camera takes one IMAGE");
  }
  const std::string& path = args[1];
  int width = 0;
  int height = 0;
  std::string reason;
  // The size is read before the EXIF because the camera is derived from both. A size of 0 or less
  // counts as a failure too, and as no reason may have been given then, a general one is printed.
  if (!images->ReadImageSize(path, &width, &height, &reason) || width <= 0 || height <= 0) {
    err << "tavrix-cli: " << path << ": " << (reason.empty() ? "not an image" : reason) << "\n";
    return kCliFileError;
  }
  Exiv2ExifPort reader;
  ExifTags tags;
  reader.ReadExifTags(path, &tags);  // no EXIF leaves the tags unset: source none
  const ExifCamera camera = DeriveExifCamera(tags, width, height);
  // The fixed width pads on the left: 35 mm appears as "35.000" with three spaces before it, so a
  // reader of this output has to allow for blanks.
  out << Format("%9.3f,%9.3f,%9.3f,%s\n",
                camera.cf,
                camera.cw,
                camera.ch,
                ExifCameraSourceName(camera.source));
  return kCliSuccess;
}

// args starts with the command, not the program name. registry and printer may be null: ccd
// refuses --register without the first, print works without it but refuses without the second.
int RunCli(const std::vector<std::string>& args,
           ImagePort* images,
           SettingsPort* registry,
           std::ostream& out,
           std::ostream& err,
           PdfPrinterPort* printer) {
  if (args.empty()) {
    return UsageError(err, "no command");
  }
  const std::string& command = args[0];
  // Help that was asked for is a result, so it goes to the output stream with success; the same
  // text after a mistake goes to the error stream with the refusal code.
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return kCliSuccess;
  }
  if (command == "orient") {
    return Orient(args, images, out, err);
  }
  if (command == "project") {
    return ProjectPoints(args, images, out, err);
  }
  if (command == "dxf") {
    return Dxf(args, err);
  }
  if (command == "measure") {
    return Measure(args, images, out, err);
  }
  if (command == "ccd") {
    return Ccd(args, images, registry, out, err);
  }
  if (command == "figure") {
    return Figure(args, images, out, err);
  }
  if (command == "network") {
    return Network(args, err);
  }
  if (command == "points") {
    return Points(args, out, err);
  }
  if (command == "print") {
    return PrintPage(args, images, registry, printer, err);
  }
  if (command == "camera") {
    return Camera(args, images, out, err);
  }
  if (command == "snap") {
    return Snap(args, images, out, err);
  }
  return UsageError(err, "unknown command " + command);
}

}  // namespace tavrix
