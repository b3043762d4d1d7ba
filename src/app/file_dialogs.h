#pragma once

#include "platform/file_dialog_port.h"

namespace tavrix {

// The file choosers of the File commands, with their captions, filters, default extensions and
// proposed names.

// 新規作成: an existing image file.
FileDialogOptions ImageOpenDialog();
// 撮影情報ﾌｧｲﾙを開く.
FileDialogOptions ShootingInfoOpenDialog();
// 名前を付けて保存 (and 上書き保存 of a photo without a file).
FileDialogOptions ShootingInfoSaveDialog();
// 測量結果の保存.
FileDialogOptions SurveyResultSaveDialog();
// 測量結果を開く.
FileDialogOptions SurveyResultOpenDialog();
// DXF形式で測量結果の保存.
FileDialogOptions DxfSaveDialog();

}  // namespace tavrix
