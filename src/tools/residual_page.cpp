/*
 * Formats the residuals of an orientation run as a fixed-width table and supplies the column count
 * that its padding rests on. ResidualPageText measures the photo and kind columns first, then
 * prints the summary, the RMS per photo and the observations in the order the table holds them.
 * Marks and threshold are taken from the table, not worked out here.
 */
#include "tools/residual_page.h"

#include "engine/orientation_residuals.h"
#include "text/format.h"

#include <algorithm>

namespace tavrix {
namespace {

constexpr char kTitle[] = "残差一覧（観測位置－計算位置、単位：画素）\r\n\r\n";
constexpr char kPhotoHeading[] = "写真";
constexpr char kKindHeading[] = "種別";
constexpr char kMark[] = "要確認";
constexpr int kGap = 2;  // blanks between the photo, the kind and the columns after them

std::string Padded(const std::string& text, int columns) {
  return text +
         std::string(static_cast<std::size_t>(std::max(0, columns - DisplayWidth(text))), ' ');
}

}  // namespace

int DisplayWidth(const std::string& text) {
  int columns = 0;
  for (std::size_t k = 0; k < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[k]);
    // The lead byte alone gives the length, so the text must be valid UTF-8. "写真" is two
    // three-byte characters and comes to 4 columns.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // U+FF61..U+FF9F (half-width katakana and punctuation): EF BD A1..EF BE 9F.
    bool halfWidth = lead < 0x80;
    // The bound keeps a sequence cut off at the end of the text from being read past it. EF BD B1
    // (ｱ) counts one column, EF BC A1 (Ａ) two.
    if (length == 3 && k + 2 < text.size() && lead == 0xEF) {
      const unsigned char second = static_cast<unsigned char>(text[k + 1]);
      const unsigned char third = static_cast<unsigned char>(text[k + 2]);
      halfWidth = (second == 0xBD && third >= 0xA1) || (second == 0xBE && third <= 0x9F);
    }
    columns += halfWidth ? 1 : 2;
    k += length;
  }
  return columns;
}

std::string ResidualPageText(const ResidualTable& table) {
  int photoColumns = DisplayWidth(kPhotoHeading);
  for (const PhotoResidualRms& photo : table.photos) {
    photoColumns = std::max(photoColumns, DisplayWidth(photo.photo));
  }
  int kindColumns = DisplayWidth(kKindHeading);
  // Measured over all kind names, not just those present, so the column has the same width for
  // every run.
  for (const char* name : kKindNames) {
    kindColumns = std::max(kindColumns, DisplayWidth(name));
  }
  photoColumns += kGap;
  kindColumns += kGap;

  std::string text = kTitle;
  AppendFormat(&text, "全体の残差ＲＭＳ=%9.3f（観測数%4i）\r\n", table.rms, table.count);
  AppendFormat(&text, "要確認の判定値  =%9.3f（ＲＭＳの３倍、最小１画素）\r\n", table.threshold);
  text += "\r\n写真別の残差ＲＭＳ\r\n";
  for (const PhotoResidualRms& photo : table.photos) {
    text += Padded(photo.photo, photoColumns);
    AppendFormat(&text, "%9.3f（観測数%4i）\r\n", photo.rms, photo.count);
  }
  text += "\r\n";
  // " No.  " takes six columns, matching "%4i  " in the rows.
  text += Padded(kPhotoHeading, photoColumns) + " No.  " + Padded(kKindHeading, kindColumns);
  // dx, dy and 長さ each end a nine-column field, as "%9.3f" does, and two blanks precede the mark.
  text += "       dx       dy     長さ  判定\r\n";
  for (const ObservationResidual& r : table.observations) {
    text += Padded(r.photo, photoColumns);
    AppendFormat(&text, "%4i  ", r.number);
    text += Padded(kKindNames[KindIndex(r.kind)], kindColumns);
    AppendFormat(&text, "%9.3f%9.3f%9.3f", r.dx, r.dy, r.length);
    if (r.marked) {
      text += "  ";
      text += kMark;
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace tavrix
