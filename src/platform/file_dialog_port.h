#pragma once

#include <string>
#include <vector>

namespace tavrix {

// What a file chooser shows and accepts.
struct FileDialogOptions {
  std::string title;  // the dialog's caption
  // Filter pairs as "label|pattern|label|pattern||", patterns separated by ";" (for example
  // "JPEG(*.jpg)|*.jpg|全てのファイル(*.*)|*.*||"); the first pair is preselected.
  std::string filter;
  std::string defaultExtension;   // appended (with a ".") to a name typed without one; "" none
  std::string initialName;        // file name proposed in a save dialog; "" none
  bool mustExist = false;         // an open dialog accepts only existing files
  bool confirmOverwrite = false;  // a save dialog asks before an existing file is replaced
};

// The platform's file open and save dialogs. Paths are UTF-8 and absolute.
class FileDialogPort {
 public:
  virtual ~FileDialogPort() = default;

  // Asks for a file to read. Returns false when the user cancels; *path is then unchanged.
  virtual bool AskOpenFileName(const FileDialogOptions& options, std::string* path) = 0;

  // Asks for one or more existing files to read, in the order the user chose them. Returns false
  // when the user cancels; *paths is then unchanged. Choosers that take one file at a time ask
  // with AskOpenFileName.
  virtual bool AskOpenFileNames(const FileDialogOptions& options, std::vector<std::string>* paths) {
    std::string path;
    if (!AskOpenFileName(options, &path)) {
      return false;
    }
    *paths = {path};
    return true;
  }

  // Asks for a file to write, with the overwrite question when the options ask for it. Returns
  // false when the user cancels; *path is then unchanged.
  virtual bool AskSaveFileName(const FileDialogOptions& options, std::string* path) = 0;
};

}  // namespace tavrix
