/*
 * Shows the open and save choosers through QFileDialog. The public questions all end in AskPaths,
 * the single-file ones by way of Ask, which takes the first path of the list. QtNameFilters
 * rewrites the filter text for Qt, and `folder_` carries the folder of the last accepted choice
 * into the next dialog, whether it opens or saves.
 */
#include "platform/qt/qt_file_dialog_port.h"

#include "platform/qt/qt_text.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tavrix {
namespace {

// "*.jpg" also as "*.JPG"; other patterns unchanged.
QStringList PatternsOf(const QString& pattern) {
  QStringList patterns;
  for (const QString& one : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = one.trimmed();
    patterns << trimmed;
    const QString upper = trimmed.toUpper();
    // "*.jpg;*.png" becomes *.jpg, *.JPG, *.png, *.PNG; "*.*" has no other upper-case form and is
    // listed once.
    if (upper != trimmed) {
      patterns << upper;
    }
  }
  return patterns;
}

}  // namespace

QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Parts are taken in pairs. The closing "||" splits into empty parts, so the empty label below
  // ends the list.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& label = parts[i];
    const QString& pattern = parts[i + 1];
    if (label.isEmpty()) {
      break;
    }
    QString shown = label;
    const QString suffix = QStringLiteral("(") + pattern + QStringLiteral(")");
    // The old suffix is cut so that the patterns do not appear twice: "JPEG(*.jpg)" becomes
    // "JPEG(*.jpg *.JPG)", while a plain "JPEG" becomes "JPEG (*.jpg *.JPG)".
    if (shown.endsWith(suffix)) {
      shown.chop(suffix.size());
    } else {
      shown += QLatin1Char(' ');
    }
    filters << shown + QStringLiteral("(") + PatternsOf(pattern).join(QLatin1Char(' ')) +
                   QStringLiteral(")");
  }
  return filters;
}

QtFileDialogPort::QtFileDialogPort(QWidget* parent) : parent_(parent) {}

bool QtFileDialogPort::AskOpenFileName(const FileDialogOptions& options, std::string* path) {
  return Ask(options, false, path);
}

bool QtFileDialogPort::AskSaveFileName(const FileDialogOptions& options, std::string* path) {
  return Ask(options, true, path);
}

bool QtFileDialogPort::AskOpenFileNames(const FileDialogOptions& options,
                                        std::vector<std::string>* paths) {
  return AskPaths(options, false, true, paths);
}

bool QtFileDialogPort::Ask(const FileDialogOptions& options, bool save, std::string* path) {
  std::vector<std::string> paths;
  if (!AskPaths(options, save, false, &paths)) {
    return false;
  }
  *path = paths.front();
  return true;
}

bool QtFileDialogPort::AskPaths(const FileDialogOptions& options,
                                bool save,
                                bool several,
                                std::vector<std::string>* paths) {
  QFileDialog dialog(parent_, ToQString(options.title), folder_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (several && !save) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    // Saving needs AnyFile whatever mustExist says, since the name of a new file does not exist
    // yet.
    dialog.setFileMode(save || !options.mustExist ? QFileDialog::AnyFile
                                                  : QFileDialog::ExistingFile);
  }
  dialog.setNameFilters(QtNameFilters(options.filter));
  if (!options.defaultExtension.empty()) {
    dialog.setDefaultSuffix(ToQString(options.defaultExtension));
  }
  if (!options.initialName.empty()) {
    dialog.selectFile(ToQString(options.initialName));
  }
  // Qt's option is the negative of ours, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return false;
  }
  // Reached only after an accepted choice, so cancelling leaves both the remembered folder and
  // *paths as they were.
  folder_ = QFileInfo(dialog.selectedFiles().constFirst()).absolutePath();
  paths->clear();
  for (const QString& chosen : dialog.selectedFiles()) {
    paths->push_back(FromQString(chosen));
  }
  return true;
}

}  // namespace tavrix
