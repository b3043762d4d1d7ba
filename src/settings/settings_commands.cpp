/*
 * Runs four settings dialogs as commands. Each fills a dialog object from current data, hands it
 * to the dialog port and carries the values over only after confirmation. The camera and
 * orientation commands write to the store first and then refresh what depends on it, such as the
 * projected points. The line and DXF commands need no store and write through the caller's
 * pointers.
 */
#include "settings/settings_commands.h"

#include "engine/photogrammetry.h"
#include "files/exif_camera.h"
#include "platform/exif_port.h"
#include "platform/message_port.h"
#include "platform/settings_dialog_port.h"
#include "settings/dialog_camdat.h"
#include "settings/dialog_exdat.h"
#include "settings/dialog_set_dxf.h"
#include "settings/dialog_set_line.h"
#include "settings/line_settings.h"
#include "store/data.h"
#include "store/records.h"

namespace tavrix {
namespace {

// The dialog port's result for a confirmed dialog; the commands treat every other result as a
// cancel.
constexpr int kDialogOk = 1;

constexpr const char* kNotRegisteredMessage = "写真名が登録されていません！";
constexpr const char* kAxesChangedMessage = "変更を座標軸描画に反映させます！";

// The coordinate axis of a photo whose camera changed: its origin 15 m in front of the camera
// (a camera-frame point, placed by the store), each axis 1 m long.
AxisSettings AxisInFrontOfCamera() {
  AxisSettings axis;
  axis.originX = 0.0;
  axis.originY = 0.0;
  // Negative because the camera looks along its negative z axis.
  axis.originZ = -15.0;
  axis.extentX = 1.0;
  axis.extentY = 1.0;
  axis.extentZ = 1.0;
  return axis;
}

// Registers the unregistered photo `name` with the entered camera. Returns false when the store
// refused it (it has shown why).
bool RegisterNewPhoto(CData* store,
                      const std::string& name,
                      const CameraSpec& camera,
                      int imageWidth,
                      int imageHeight) {
  PhotoEntry photo;
  ApplyCameraSpec(camera, &photo);
  photo.imageWidth = imageWidth;
  photo.imageHeight = imageHeight;
  ApplyExteriorOrientation(InitialExteriorOrientation(), &photo);
  // A refusal returns before the reset, the axis and allRegistered, so none of these steps runs
  // for a name the store did not accept.
  if (store->AddPhoto(name, photo) == 0) {
    return false;
  }
  store->ResetPhotoData(name);
  // Follows AddPhoto because the store needs the photo's orientation to place this camera-frame
  // origin.
  store->SetAxisSettings(true, name, AxisInFrontOfCamera());
  store->allRegistered = 1;
  return true;
}

}  // namespace

CameraCommandResult RunCameraSpecificationCommand(const SettingsServices& services,
                                                  const CameraCommandInput& input) {
  CameraCommandResult result;
  // Set up front so that each exit returns the old title, except Renamed, which replaces it.
  result.title = input.title;
  std::string name = input.title;
  int imageWidth = input.imageWidth;
  int imageHeight = input.imageHeight;

  PhotoEntry stored;
  CameraSpec initial;
  if (input.registered) {
    // The document believes the photo registered; without it in the store there is nothing to
    // edit, and the update would be refused with the same message.
    if (services.store->GetPhoto(-1, &name, &stored) == 0) {
      services.messages->ShowMessage(kNotRegisteredMessage);
      result.outcome = CameraCommandOutcome::UpdateRefused;
      return result;
    }
    // The registered size replaces the window's, so the photo centre below is computed from the
    // size kept with the photo.
    imageWidth = stored.imageWidth;
    imageHeight = stored.imageHeight;
    initial = CameraSpecOf(stored);
  } else {
    initial = CDialog_CAMDAT::ReadRegistryDefaults(services.registry);
  }

  CDialog_CAMDAT dialog(services.registry, services.messages);
  dialog.Open(name, initial);
  // EXIF is read only for a new photo, and only with both a reader and a path; otherwise the
  // dialog opens without it.
  if (!input.registered && services.exif != nullptr && !input.imagePath.empty()) {
    ExifTags tags;
    services.exif->ReadExifTags(input.imagePath, &tags);  // no EXIF leaves the tags unset
    dialog.SetExifCamera(DeriveExifCamera(tags, imageWidth, imageHeight));
  }
  // Neither the store nor the stored camera has been touched yet, so a cancel needs no undoing.
  if (services.dialogs->RunCameraDialog(&dialog) != kDialogOk) {
    result.outcome = CameraCommandOutcome::Cancelled;
    return result;
  }
  const CameraSpec camera = dialog.Values();

  if (input.registered) {
    // stored is the full record read above; only its camera values are replaced, so the update
    // writes the exterior orientation back unchanged.
    ApplyCameraSpec(camera, &stored);
    if (services.store->UpdatePhoto(name, stored) == 0) {
      result.outcome = CameraCommandOutcome::UpdateRefused;
      return result;
    }
    result.outcome = CameraCommandOutcome::Updated;
  } else {
    if (!RegisterNewPhoto(services.store, name, camera, imageWidth, imageHeight)) {
      services.messages->ShowMessage("写真名を変更します！");
      // The photo is not retried here. "P1" comes back as "1_P1", and if the command is run on
      // that title and refused again, it becomes "1_1_P1".
      result.title = "1_" + input.title;
      result.outcome = CameraCommandOutcome::Renamed;
      return result;
    }
    result.outcome = CameraCommandOutcome::Registered;
  }

  // The image-plane origin (0, 0) is the input and the pixel position goes into result. Both
  // branches share this step, using the camera just entered rather than the one the dialog opened
  // with.
  double originX = 0.0;
  double originY = 0.0;
  CPhotogrammetry::ConvertImagePosition(false,
                                        &originX,
                                        &originY,
                                        &result.photoCentreX,
                                        &result.photoCentreY,
                                        camera.cw,
                                        camera.ch,
                                        camera.cx0,
                                        camera.cy0,
                                        imageWidth,
                                        imageHeight);
  // Has to come after the store accepted the camera, since the projection is given only the
  // photo's name.
  services.store->ProjectRecordedPoints(name);
  if (input.showAxes) {
    services.messages->ShowMessage(kAxesChangedMessage);
  }
  return result;
}

bool RunExteriorOrientationCommand(const SettingsServices& services,
                                   const std::string& photoName,
                                   bool showAxes) {
  std::string name = photoName;
  PhotoEntry photo;
  // Fetches the whole record, so the later update can carry the camera values through unchanged.
  if (services.store->GetPhoto(-1, &name, &photo) == 0) {
    services.messages->ShowMessage(kNotRegisteredMessage);
    return false;
  }

  CDialog_ExDAT dialog;
  dialog.Open(name, ExteriorOrientationOf(photo));
  if (services.dialogs->RunExteriorOrientationDialog(&dialog) != kDialogOk) {
    return false;
  }
  // A box without a usable number arrives here as its opening value, so that element stays as it
  // was.
  ApplyExteriorOrientation(dialog.Values(), &photo);
  // A refused update returns false like a cancel, leaving the axis and the projected points as
  // they were.
  if (services.store->UpdatePhoto(name, photo) == 0) {
    return false;
  }
  // Runs after the update so that the origin is placed with the new orientation; before it, the
  // axis would be set in front of the old camera position.
  services.store->SetAxisSettings(true, name, AxisInFrontOfCamera());
  services.store->ProjectRecordedPoints(name);
  if (showAxes) {
    services.messages->ShowMessage(kAxesChangedMessage);
  }
  return true;
}

bool RunLineSettingsCommand(const SettingsServices& services,
                            const std::string& photoTitle,
                            LineSettings* settings) {
  CDialog_SetLINE dialog(services.registry, services.messages, services.colors);
  dialog.Open(photoTitle, *settings);
  if (services.dialogs->RunLineDialog(&dialog) != kDialogOk) {
    return false;
  }
  // The dialog worked on its own copy, so this is the one place where *settings changes.
  dialog.ApplyTo(settings);
  return true;
}

bool RunDxfSettingsCommand(const SettingsServices& services,
                           bool* dxfFaces,
                           bool* dxfLines,
                           bool* dxfDelaunay) {
  CDialog_SetDXF dialog(*dxfFaces, *dxfLines, *dxfDelaunay);
  if (services.dialogs->RunDxfDialog(&dialog) != kDialogOk) {
    return false;
  }
  // The constructor took the switches by value, so a cancel above leaves them alone. Confirming
  // returns true even when no box was changed.
  dialog.TakeSwitches(dxfFaces, dxfLines, dxfDelaunay);
  return true;
}

}  // namespace tavrix
