/*
 * Builds the option sets for the file choosers, one function per purpose, each returning a fresh
 * value that the caller passes to the file dialog port. The open choosers demand an existing file,
 * while the save choosers propose a name and ask before overwriting.
 */
#include "app/file_dialogs.h"

namespace tavrix {

FileDialogOptions ImageOpenDialog() {
  FileDialogOptions options;
  options.title = "画像ファイルを開く";
  // Filters are pairs of a label and a pattern, separated by | and closed by ||. The first pair
  // here is JPEG.
  options.filter = "JPEG(*.jpg)|*.jpg|ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp|全てのファイル(*.*)|*.*||";
  options.mustExist = true;
  return options;
}

FileDialogOptions ShootingInfoOpenDialog() {
  FileDialogOptions options;
  options.title = "撮影情報ファイルを開く";
  options.filter = "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";
  options.defaultExtension = "txt";
  options.mustExist = true;
  return options;
}

FileDialogOptions ShootingInfoSaveDialog() {
  FileDialogOptions options;
  options.title = "撮影情報ファイルの保存";
  options.filter = "ﾃｷｽﾄ(*.txt)|*.txt|全て(*.*)|*.*||";
  // Matches the first filter and the proposed name; all three have to change together.
  options.defaultExtension = "txt";
  options.initialName = "撮影情報.txt";
  options.confirmOverwrite = true;
  return options;
}

FileDialogOptions SurveyResultSaveDialog() {
  FileDialogOptions options;
  options.title = "記録座標データをＣＳＶ形式で保存";
  options.filter = "ｃｓｖ形式(*.csv)|*.csv|すべてのファイル(*.*)|*.*||";
  options.defaultExtension = "csv";
  options.initialName = "記録座標.csv";
  options.confirmOverwrite = true;
  return options;
}

FileDialogOptions SurveyResultOpenDialog() {
  FileDialogOptions options;
  options.title = "記録座標データを開く";
  options.filter = "ｃｓｖ形式(*.csv)|*.csv|すべてのファイル(*.*)|*.*||";
  options.mustExist = true;
  return options;
}

FileDialogOptions DxfSaveDialog() {
  FileDialogOptions options;
  options.title = "記録座標データをＤＸＦ形式で保存";
  options.filter = "ｄｘｆ形式(*.dxf)|*.dxf|すべてのファイル(*.*)|*.*||";
  options.defaultExtension = "dxf";
  options.initialName = "記録座標.dxf";
  options.confirmOverwrite = true;
  return options;
}

}  // namespace tavrix
