#pragma once

#include "engine/orientation.h"
#include "store/data.h"
#include "support/recording_analysis_dialog_port.h"
#include "support/recording_wait_cursor_port.h"
#include "support/scene.h"
#include "support/store_fixtures.h"

#include <string>

namespace tavrix::support {

// A store with its engine and recording fakes of every port an orientation talks through.
struct OrientationFixture {
  OrientationFixture() : dialogs(&scene.messages) {}

  OrientationContext Context() { return {scene.store.get(), &scene.messages, &cursor}; }
  CData& store() { return *scene.store; }
  CPhotogrammetry& engine() { return *scene.engine; }
  const std::string& report() const { return scene.engine->analysisReport; }

  // The stored 26 values of photo `name`.
  PhotoEntry Stored(const std::string& name) const {
    PhotoEntry values;
    std::string lookup = name;
    scene.store->GetPhoto(-1, &lookup, &values);
    return values;
  }

  StoreWithEngine scene;
  RecordingAnalysisDialogPort dialogs;
  RecordingWaitCursorPort cursor;
};

}  // namespace tavrix::support
