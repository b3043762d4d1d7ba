#pragma once

#include "engine/photogrammetry.h"
#include "store/data.h"
#include "store/records.h"
#include "support/recording_message_port.h"

#include <memory>

namespace tavrix::support {

// A distortion-free camera at (0, 0, 10) looking straight down (all angles 0): f 6.5 mm, sensor
// 7.066 x 5.3 mm centred, image 3000 x 2250 pixels. Ground point (1, 2, 0) appears at pixel
// (1775, 573).
inline PhotoEntry NadirCamera() {
  PhotoEntry photo;
  photo.cf = 6.5;
  photo.cw = 7.066;
  photo.ch = 5.3;
  photo.cx0 = 3.533;
  photo.cy0 = 2.65;
  photo.imageWidth = 3000;
  photo.imageHeight = 2250;
  photo.Z0 = 10.0;
  return photo;
}

// A store with its engine attached, as the main frame builds them, and a recording message port.
struct StoreWithEngine {
  StoreWithEngine()
      : store(std::make_unique<CData>(&messages)),
        engine(std::make_unique<CPhotogrammetry>(store.get(), &messages)) {
    store->AttachEngine(engine.get());
  }

  RecordingMessagePort messages;
  std::unique_ptr<CData> store;
  std::unique_ptr<CPhotogrammetry> engine;
};

}  // namespace tavrix::support
