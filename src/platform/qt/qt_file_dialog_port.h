#pragma once

#include "platform/file_dialog_port.h"

#include <QString>
#include <QStringList>

#include <string>

class QWidget;

namespace tavrix {

// Qt name filters ("label (patterns)") from a filter of "label|pattern|...||" pairs. A label
// that already ends with its pattern in parentheses keeps it; every lower-case extension pattern
// also matches its upper-case spelling (cameras name their files IMG_0001.JPG).
QStringList QtNameFilters(const std::string& filter);

// The file choosers as QFileDialog windows, modal to `parent`. Each dialog starts in the folder
// of the file chosen last.
class QtFileDialogPort final : public FileDialogPort {
 public:
  // `parent` (may be null) is not owned and outlives the port.
  explicit QtFileDialogPort(QWidget* parent);

  bool AskOpenFileName(const FileDialogOptions& options, std::string* path) override;
  bool AskSaveFileName(const FileDialogOptions& options, std::string* path) override;
  bool AskOpenFileNames(const FileDialogOptions& options, std::vector<std::string>* paths) override;

 private:
  bool Ask(const FileDialogOptions& options, bool save, std::string* path);
  // The dialog of `options`; `several` lets an open dialog take more than one file.
  bool AskPaths(const FileDialogOptions& options,
                bool save,
                bool several,
                std::vector<std::string>* paths);

  QWidget* parent_;
  QString folder_;
};

}  // namespace tavrix
