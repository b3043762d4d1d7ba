#pragma once

// Five photos above a site of 500 recorded points, with the coordinate management dialog open
// on the first: the scene of the management benchmarks.

#include "app/main_frame_port.h"
#include "app/main_frame_state.h"
#include "store/data.h"
#include "support/recording_message_port.h"
#include "support/store_fixtures.h"
#include "tools/dialog_metry3.h"

#include <array>
#include <memory>
#include <random>
#include <string>

namespace tavrix::bench {

// A main frame without photo windows: repainting them costs nothing here.
class NoWindows final : public MainFramePort {
 public:
  CMyTavrixDoc* CreatePhotoWindow() override { return nullptr; }
  void ShowPhotoWindow(CMyTavrixDoc*) override {}
  void DiscardPhotoWindow(CMyTavrixDoc*) override {}
  void ClosePhotoWindow(CMyTavrixDoc*) override {}
  void AddRecentFile(const std::string&) override {}
  void UpdateCommandStates() override {}
};

inline const std::array<std::string, StoreLimits::maxPhotos> kPhotoNames = {
    "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"};

struct ManagementScene {
  ManagementScene() : state(Ports()), dialog(&state) {
    CData* store = state.store();
    for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
      // Cameras 10 m above the site, slightly tilted and turned, with a little distortion.
      PhotoEntry photo = support::NadirCamera();
      photo.X0 = 0.5 * slot;
      photo.Y0 = -0.3 * slot;
      photo.omega = 2.0;
      photo.phi = -1.5;
      photo.kappa = 10.0 * slot;
      photo.k1 = 1e-4;
      store->AddPhoto(kPhotoNames[static_cast<std::size_t>(slot)], photo);
    }
    // 500 points scattered over 6 m x 4.5 m, unconnected.
    auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
    std::mt19937 rng(20261215u);
    const auto unit = [&rng] { return static_cast<double>(rng()) / 4294967296.0; };
    for (RecordedPoint& point : *points) {
      point.X = -3.0 + 6.0 * unit();
      point.Y = -2.25 + 4.5 * unit();
      point.Z = 0.3 * unit();
    }
    for (const std::string& name : kPhotoNames) {
      store->SetRecordedPoints(
          name, RecordedTransform(), StoreLimits::maxRecordedPoints, points->data());
    }
    state.RegisterToolDialog(ToolDialogKind::kManagement, &dialog);
    state.OpenToolDialogFor(ToolDialogKind::kManagement, kPhotoNames[0]);
  }

  ~ManagementScene() { state.RegisterToolDialog(ToolDialogKind::kManagement, nullptr); }

  MainFramePorts Ports() {
    MainFramePorts ports;
    ports.messages = &messages;
    ports.frame = &windows;
    return ports;
  }

  support::RecordingMessagePort messages;
  NoWindows windows;
  CMainFrameState state;
  CDialog_METRY3 dialog;
};

}  // namespace tavrix::bench
