#pragma once

#include "store/records.h"

namespace tavrix {

class CMainFrameState;

inline constexpr char kTransformClearedMessage[] = "記録座標の座標変換値をクリアします！";
inline constexpr char kRecordRefusedMessage[] = "記録座標点データを登録できませんでした！";

// The last step of 記録 in the measurement, coordinate setting and axis display dialogs: the
// recorded points `points[0 .. count)` go to every registered photo. A display transform that
// is not neutral is first cleared, with kTransformClearedMessage, since the new points are in
// ground coordinates. On success every photo is redrawn and the coordinate management dialog
// refreshed; a refusal of the store shows kRecordRefusedMessage and returns false.
bool RecordForEveryPhoto(CMainFrameState* frame,
                         RecordedTransform transform,
                         int count,
                         const RecordedPoint* points);

}  // namespace tavrix
