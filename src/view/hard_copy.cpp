/*
 * Asks where a screen picture goes and passes the path to the caller's writer. HardCopyFormatFor
 * is separate from that sequence: it derives an encoder name from a path.
 */
#include "view/hard_copy.h"

#include "platform/wait_cursor_port.h"

#include <algorithm>
#include <cctype>

namespace tavrix {

FileDialogOptions HardCopySaveDialog() {
  FileDialogOptions options;
  options.title = "画面ハードコピーの保存(ＪＰＧ形式)";
  options.filter = "ｊｐｇ形式(*.jpg)|*.jpg|すべてのファイル(*.*)|*.*||";
  options.defaultExtension = "jpg";
  options.confirmOverwrite = true;
  return options;
}

std::string HardCopyFormatFor(const std::string& path, const std::vector<std::string>& formats) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // The last dot may belong to a directory: in "/a.b/shot" it is at 2 while the name starts at 5,
  // so there is no extension.
  const std::size_t dot = path.find_last_of('.');
  // A dot at the start of the name begins a hidden file's name, not an extension.
  if (dot == std::string::npos || dot <= nameStart) {
    return std::string();
  }
  std::string extension = path.substr(dot + 1);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // non-ASCII path bytes can give.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  if (extension.empty() || std::find(formats.begin(), formats.end(), extension) == formats.end()) {
    return std::string();
  }
  return extension;
}

bool SaveHardCopy(FileDialogPort* files,
                  WaitCursorPort* waitCursor,
                  const std::function<bool(const std::string& path)>& write) {
  std::string path;
  if (!files->AskSaveFileName(HardCopySaveDialog(), &path)) {
    return false;
  }
  // Created after the dialog has closed and destroyed after `write` returns.
  const ScopedWaitCursor wait(waitCursor);
  return write(path);
}

}  // namespace tavrix
