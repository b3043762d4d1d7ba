#pragma once

#include <string>

namespace tavrix {

class CData;
class ColorPort;
class ExifPort;
class MessagePort;
class SettingsDialogPort;
class SettingsPort;
struct LineSettings;

// What the settings commands work with. None of the pointers is owned. The store, the message
// port and the dialog port are required; the registry and the colour chooser may be null.
struct SettingsServices {
  CData* store = nullptr;                 // the project data store, engine attached
  MessagePort* messages = nullptr;        // message boxes
  SettingsPort* registry = nullptr;       // the per-user registry; null: defaults, no writes
  ColorPort* colors = nullptr;            // colour chooser of the line settings; null: none
  SettingsDialogPort* dialogs = nullptr;  // runs the modal dialogs
  ExifPort* exif = nullptr;               // reads a new photo's EXIF; null: no EXIF line
};

// The photo window on which the camera specification command (ｶﾒﾗ諸元) runs.
struct CameraCommandInput {
  std::string title;   // the window's title, which is the photo's name
  int imageWidth = 0;  // pixel size of the image loaded in the view
  int imageHeight = 0;
  bool registered = false;  // the document's registered flag
  bool showAxes = false;    // the main frame's showAxes switch
  std::string imagePath;    // the image file shown, whose EXIF a new photo's dialog shows
};

// How the camera specification command ended.
enum class CameraCommandOutcome {
  Cancelled,      // ｷｬﾝｾﾙ: nothing changed (a registry write made in the dialog stays)
  UpdateRefused,  // registered photo no longer in the store: the store's message was shown
  Renamed,        // the store refused the new photo: the window is to be retitled, unregistered
  Registered,     // the new photo is registered
  Updated,        // the registered photo has the new camera values
};

// What the caller takes over after the camera specification command.
struct CameraCommandResult {
  CameraCommandOutcome outcome = CameraCommandOutcome::Cancelled;
  // The window title afterwards: "1_" + the old title when Renamed, otherwise unchanged.
  std::string title;
  // Registered and Updated: the pixel position of the image-plane origin for the view's
  // photoCentre, and this photo's view is to be repainted without erasing its background.
  int photoCentreX = 0;
  int photoCentreY = 0;
};

// Command ｶﾒﾗ諸元 of a photo window. Opens the camera specification dialog with the photo's
// camera values (registered) or the registry's default camera (not registered); for a photo not
// registered yet the dialog also shows the camera of the image's EXIF, read through
// services.exif, with the button that takes it over. On 登　録:
// - registered: UpdatePhoto with the new camera values, exterior orientation unchanged;
// - not registered: AddPhoto with the new camera values, the image size and the initial exterior
//   orientation. When the store refuses (its message shown), shows "写真名を変更します！" and
//   returns Renamed with the title "1_" + old title; the photo stays unregistered. Otherwise
//   ResetPhotoData, SetAxisSettings (from the camera: 0, 0, -15, extension 1, 1, 1) and the
//   store's allRegistered := 1; the caller sets the document's registered flag and the main
//   frame's mayOpenPhoto to 1.
// Then, for both: the photo centre from the new camera, ProjectRecordedPoints on this photo, and
// "変更を座標軸描画に反映させます！" when showAxes is on.
CameraCommandResult RunCameraSpecificationCommand(const SettingsServices& services,
                                                  const CameraCommandInput& input);

// Command 外部標定要素 of the registered photo `photoName`. Opens the exterior orientation dialog
// with the photo's values; on 登　録 stores the six new values (camera values unchanged), places
// the coordinate axis origin anew in front of the camera (0, 0, -15, extension 1, 1, 1),
// projects the recorded points onto this photo and, when `showAxes` is on, shows
// "変更を座標軸描画に反映させます！". Returns true when the photo's view is to be repainted
// (without erasing); false on ｷｬﾝｾﾙ or when the photo is not registered (the store's message
// "写真名が登録されていません！" shown).
bool RunExteriorOrientationCommand(const SettingsServices& services,
                                   const std::string& photoName,
                                   bool showAxes);

// Command 線種設定: opens the line settings dialog on a copy of *settings with the caption
// "線種設定：" + `photoTitle`; on 設定 applies it to *settings and returns true (the caller
// redraws every photo window). Returns false on ｷｬﾝｾﾙ with *settings unchanged.
bool RunLineSettingsCommand(const SettingsServices& services,
                            const std::string& photoTitle,
                            LineSettings* settings);

// Command DXF形式の変換設定: opens the DXF conversion settings dialog on the three switches and,
// on 設定, writes the boxes back into them. Returns true on 設定; on キャンセル the switches stay.
bool RunDxfSettingsCommand(const SettingsServices& services,
                           bool* dxfFaces,
                           bool* dxfLines,
                           bool* dxfDelaunay);

}  // namespace tavrix
