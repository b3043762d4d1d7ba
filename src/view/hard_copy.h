#pragma once

#include "platform/file_dialog_port.h"

#include <functional>
#include <string>
#include <vector>

namespace tavrix {

class WaitCursorPort;

// The save dialog of 画面ﾊｰﾄﾞｺﾋﾟｰの保存: title "画面ハードコピーの保存(ＪＰＧ形式)", JPEG first,
// default extension "jpg", asking before an existing file is overwritten.
FileDialogOptions HardCopySaveDialog();

// The encoder for the file `path` among `formats` (the lower-case format names of the image
// writers, such as "jpg", "png", "bmp"): the extension of the file's name, lower-cased, when it
// is one of them; "" when the name has no extension or no writer knows it.
std::string HardCopyFormatFor(const std::string& path, const std::vector<std::string>& formats);

// Saves a screen hard copy that has already been taken: asks for the file name with
// HardCopySaveDialog (a cancel ends here) and, with the wait cursor, hands it to `write`, which
// encodes the picture by the name's extension. A failure of `write` is silent: nothing is written
// and no message is shown. Returns whether the file was written.
// @param files       the save dialog
// @param waitCursor  may be null
// @param write       writes the picture to the path; false when nothing was written
bool SaveHardCopy(FileDialogPort* files,
                  WaitCursorPort* waitCursor,
                  const std::function<bool(const std::string& path)>& write);

}  // namespace tavrix
