#pragma once

#include "files/shooting_info_file.h"
#include "files/survey_result_file.h"
#include "store/data.h"
#include "text/format.h"

#include <array>
#include <memory>
#include <string>

namespace tavrix::support {

// What saving would write for the whole store: every photo's shooting information file (camera,
// exterior orientation, orientation points and kind lists), the survey result file of the
// recorded points and the recorded display transform, one after the other. Two stores that give
// the same text save the same bytes.
inline std::string SavedFiles(CData* store) {
  std::string text;
  for (const std::string& name : store->PhotoNames()) {
    auto info = std::make_unique<ShootingInfo>();
    std::string lookup = name;
    store->GetPhoto(-1, &lookup, &info->values);
    store->GetControlPoints(
        -1, &lookup, &info->controlPointCount, &info->controlPoints, &info->kindLists);
    text += "[" + name + "]\r\n" + ShootingInfoText(*info);
  }
  if (store->PhotoNames().empty()) {
    return text;
  }
  auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
  RecordedTransform t;
  int count = 0;
  store->GetRecordedPoints(store->PhotoNames().front(), &t, &count, points.get());
  store->CloseLinks(true, count, points->data());
  text += "[survey]\r\n" + SurveyResultText(count, points->data());
  text += Format("[transform]%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\r\n",
                 t.shiftX,
                 t.shiftY,
                 t.shiftZ,
                 t.rotateX,
                 t.rotateY,
                 t.rotateZ,
                 t.scaleX,
                 t.scaleY,
                 t.scaleZ);
  return text;
}

}  // namespace tavrix::support
