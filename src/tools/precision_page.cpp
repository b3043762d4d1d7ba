/*
 * Formats the precision of an orientation run as fixed-width text. PrecisionPageText first lets
 * the status decide between a short explanation and the full page, then measures the name and
 * element columns over all entries, and finally prints the rows, notes and correlations.
 * ElementName and NameOf supply the labels for both the measuring and the printing pass, so the
 * widths fit what is printed.
 */
#include "tools/precision_page.h"

#include "engine/orientation_precision.h"
#include "text/format.h"
#include "tools/residual_page.h"

#include <algorithm>
#include <cmath>

namespace tavrix {
namespace {

constexpr char kTitle[] = "精度（解における標準偏差、観測は画素単位）\r\n\r\n";
constexpr char kNameHeading[] = "写真／点";
constexpr char kElementHeading[] = "要素";
constexpr int kGap = 2;

// Columns of `text` on the page: DisplayWidth, but the Greek letters of ω, φ and κ (two-byte
// UTF-8) take one column in the page's fixed-width face.
int Width(const std::string& text) {
  // Lead bytes 0xC0 to 0xDF start two-byte characters, which DisplayWidth counts as two columns,
  // so one is taken off for each. For "修正回転角ω(度)" DisplayWidth gives 16 and this function 15.
  int twoByte = 0;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    twoByte += byte >= 0xC0 && byte < 0xE0 ? 1 : 0;
  }
  return DisplayWidth(text) - twoByte;
}

std::string Padded(const std::string& text, int columns) {
  // The clamp matters: a negative difference cast to size_t would become a huge length. Text wider
  // than the column is left unpadded and uncut.
  return text + std::string(static_cast<std::size_t>(std::max(0, columns - Width(text))), ' ');
}

// The element as the page names it, with its unit.
std::string ElementName(const PrecisionUnknown& u) {
  static const struct {
    const char* parameter;
    const char* shown;
  } kCamera[] = {{"X0", "カメラ座標Ｘ(ｍ)"},
                 {"Y0", "カメラ座標Ｙ(ｍ)"},
                 {"Z0", "カメラ座標Ｚ(ｍ)"},
                 {"omega", "修正回転角ω(度)"},
                 {"phi", "修正回転角φ(度)"},
                 {"kappa", "修正回転角κ(度)"}};
  // The kind is tested before the parameter because names differ only by case between kinds: "X0"
  // is a camera coordinate, "x0" an interior element.
  switch (u.kind) {
    case PrecisionKind::kCamera:
      for (const auto& c : kCamera) {
        if (u.parameter == c.parameter) {
          return c.shown;
        }
      }
      // A camera parameter missing from the table is shown under its raw name.
      return u.parameter;
    case PrecisionKind::kInterior:
      if (u.parameter == "f") return "焦点距離(mm)";
      if (u.parameter == "x0") return "画面中心のずれＸ(mm)";
      if (u.parameter == "y0") return "画面中心のずれＹ(mm)";
      // The exact names are handled above, so the first letter is enough here: "p" marks a
      // flatness coefficient, and whatever remains is labelled as lens distortion.
      if (u.parameter[0] == 'p') return "平面度歪み係数" + u.parameter;
      return "歪曲収差係数" + u.parameter;
    case PrecisionKind::kPoint:
    case PrecisionKind::kPartial:
      return u.parameter + "座標値(ｍ)";
  }
  return u.parameter;
}

std::string NameOf(const PrecisionUnknown& u) {
  switch (u.kind) {
    case PrecisionKind::kCamera:
    case PrecisionKind::kInterior:
      return u.name;
    case PrecisionKind::kPoint:
      return "パスポイントNo." + u.name;
    case PrecisionKind::kPartial:
      return "基準点No." + u.name;
  }
  return u.name;
}

}  // namespace

std::string PrecisionPageText(const OrientationPrecision& precision) {
  std::string text = kTitle;
  switch (precision.status) {
    // This status and kNotFinite return at once, so their page has neither counts nor a table.
    case PrecisionStatus::kNone:
      text += "観測がないため、精度は求められません。\r\n";
      return text;
    case PrecisionStatus::kNotFinite:
      text += "残差が数値として求まらないため、精度は求められません。\r\n";
      return text;
    // Leaves the switch instead of returning: the counts explain the missing sigma0, and the
    // entries are still listed below.
    case PrecisionStatus::kNoRedundancy:
      AppendFormat(&text,
                   "観測数%4i　未知数%4i　冗長度%4i\r\n",
                   precision.observations,
                   precision.unknowns,
                   precision.redundancy);
      text +=
          "冗長度が０以下（観測が未知数より多くない）のため、σ0と標準偏差は求められません。\r\n";
      break;
    case PrecisionStatus::kSingular:
    case PrecisionStatus::kComputed:
      AppendFormat(&text, "単位重みの標準偏差σ0=%10.4f 画素\r\n", precision.sigma0);
      AppendFormat(&text,
                   "観測数%4i　未知数%4i　冗長度%4i\r\n",
                   precision.observations,
                   precision.unknowns,
                   precision.redundancy);
      // Only the standard deviations are lost in this case, so sigma0 and the counts above are
      // printed for both statuses.
      if (precision.status == PrecisionStatus::kSingular) {
        text += "正規方程式が特異（または数値的に階数不足）のため、標準偏差は求められません。\r\n";
      }
      break;
  }

  // Starting from the headings keeps the columns wide enough for them even when there are no
  // entries.
  int nameColumns = Width(kNameHeading);
  int elementColumns = Width(kElementHeading);
  for (const PrecisionEntry& entry : precision.entries) {
    nameColumns = std::max(nameColumns, Width(NameOf(entry.unknown)));
    elementColumns = std::max(elementColumns, Width(ElementName(entry.unknown)));
  }
  nameColumns += kGap;
  elementColumns += kGap;
  text += "\r\n";
  text += Padded(kNameHeading, nameColumns) + Padded(kElementHeading, elementColumns);
  // Twelve blanks and a two-column character, then six blanks and four of them, make two 14-column
  // headings over the %14 number fields.
  text += "            値      標準偏差\r\n";
  for (const PrecisionEntry& entry : precision.entries) {
    text += Padded(NameOf(entry.unknown), nameColumns);
    text += Padded(ElementName(entry.unknown), elementColumns);
    AppendFormat(&text, "%14.6f", entry.value);
    // A sigma that is not finite leaves its column blank, while the value is still shown.
    if (std::isfinite(entry.sigma)) {
      AppendFormat(&text, entry.unknown.angle ? "%14.7f" : "%14.6f", entry.sigma);
    }
    text += "\r\n";
  }
  const bool calibrated =
      std::any_of(precision.entries.begin(), precision.entries.end(), [](const PrecisionEntry& e) {
        return e.unknown.kind == PrecisionKind::kInterior;
      });
  // The note explains standard deviations, so a calibration whose status is singular or without
  // redundancy does not get it.
  if (calibrated && precision.status == PrecisionStatus::kComputed) {
    text +=
        "\r\n※標準偏差は、Step_1～Step_4 が解いた順に画像の計測誤差を伝播したものです。\r\n"
        "　観測で決まりにくい要素は初期値からあまり動かないため標準偏差も小さく、"
        "初期値の誤差は含みません。\r\n";
  }
  if (!precision.correlations.empty()) {
    text += "\r\n";
    for (const PrecisionCorrelation& c : precision.correlations) {
      // first and second are indices into precision.entries, so the entries must keep the order
      // they had when the correlations were made.
      const PrecisionUnknown& a = precision.entries[c.first].unknown;
      const PrecisionUnknown& b = precision.entries[c.second].unknown;
      AppendFormat(&text, "※相関係数%7.4f：", c.coefficient);
      text += a.name + "の" + ElementName(a) + "と" + ElementName(b) +
              "（この標定では分離できません）\r\n";
    }
  }
  return text;
}

}  // namespace tavrix
