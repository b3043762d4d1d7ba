/*
 * Builds the registry names of the recent-file list, where index 0 gives "File1", and the save
 * questions for unsaved work.
 */
#include "app/shell_texts.h"

namespace tavrix {

std::string RecentFileSection() { return "Recent File List"; }

std::string RecentFileKey(int index) { return "File" + std::to_string(index + 1); }

std::string UnsavedPhotoQuestion(const std::string& name) {
  return "「" + name + "」の撮影情報が変更されています！\r\n保存しますか？";
}

std::string UnsavedRecordedPointsQuestion() {
  return "記録座標データが保存されていません！\r\n保存しますか？";
}

}  // namespace tavrix
