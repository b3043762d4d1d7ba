/*
 * Writes one set of recorded points to every registered photo, then refreshes the views.
 */
#include "tools/recording.h"

#include "app/main_frame_state.h"
#include "platform/message_port.h"
#include "store/data.h"

#include <string>

namespace tavrix {

bool RecordForEveryPhoto(CMainFrameState* frame,
                         RecordedTransform transform,
                         int count,
                         const RecordedPoint* points) {
  if (!IsNeutral(transform)) {
    frame->messages()->ShowMessage(kTransformClearedMessage);
    // transform is a by-value copy, so the reset reaches the photos only through the
    // SetRecordedPoints calls below.
    transform = RecordedTransform();
  }
  CData* store = frame->store();
  for (const std::string& name : store->PhotoNames()) {
    // The first refusal ends the loop and skips the redraw and refresh.
    if (store->SetRecordedPoints(name, transform, count, points) == 0) {
      frame->messages()->ShowMessage(kRecordRefusedMessage);
      return false;
    }
  }
  frame->RedrawAllPhotos();
  frame->RefreshManagementDialog();
  return true;
}

}  // namespace tavrix
