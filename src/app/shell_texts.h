#pragma once

#include <string>

namespace tavrix {

// Fixed texts and registry names of the application shell (UTF-8).

// Title of the main window, the message boxes and the application key of the registry.
inline constexpr const char* kApplicationName = "Tavrix";
// The registry's company key above the application key.
inline constexpr const char* kRegistryOrganisation = "Local AppWizard-Generated Applications";
// Registry section of the recent-file list and the key of entry `index` (0-based): "File1" ..
std::string RecentFileSection();
std::string RecentFileKey(int index);

// The about box: caption, version text and its button.
inline constexpr const char* kAboutCaption = "Tavrixのﾊﾞｰｼﾞｮﾝ情報";
inline constexpr const char* kAboutText = "Tavrix Version 4.0";
inline constexpr const char* kAboutButton = "戻る";

// The questions before unsaved work is closed (answered with 保存, 保存しない or キャンセル).
// For photo `name`:
//   "「" + name + "」の撮影情報が変更されています！\r\n保存しますか？"
// For the recorded points:
//   "記録座標データが保存されていません！\r\n保存しますか？"
std::string UnsavedPhotoQuestion(const std::string& name);
std::string UnsavedRecordedPointsQuestion();

// Title of the toolbar when it floats.
inline constexpr const char* kToolbarTitle = "ツール バー";

}  // namespace tavrix
