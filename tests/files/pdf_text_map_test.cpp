/*
 * Checks that character maps in PDF text are corrected in place, so that radicals read as the
 * ideographs they look like and a tab reads as a space. Only complete maps are touched, and the
 * function returns the number of codes it replaced.
 */
#include "files/pdf_text_map.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrix {
namespace {

TEST(RestorePdfTextMaps, RadicalsAndTheTabReadAsIdeographsAndSpaceInPlace) {
  // 面 (U+9762) and 心 (U+5FC3) mapped back to the radicals U+2FAF and U+2F3C, the space glyph
  // to a tab; 画 (U+753B) needs nothing.
  const std::string before =
      "stream\n"
      "2 beginbfchar\n"
      "<0004> <2FAF>\n"
      "<0005> <753B>\n"
      "endbfchar\n"
      "3 beginbfrange\n"
      "<0001> <0003> [<753B> <2FAF> <0009> ]\n"
      "<0006> <0006> <2F3C>\n"
      "<0007> <0008> <2F3C>\n"
      "endbfrange\n"
      "endstream\n"
      "<2FAF> outside a map\n";
  std::string pdf = before;
  // The four are the bfchar line, two array elements and the one-code range 0006. The range 0007
  // to 0008 stays, because its single target also sets the code that follows it.
  EXPECT_EQ(RestorePdfTextMaps(&pdf), 4);
  EXPECT_EQ(pdf,
            "stream\n"
            "2 beginbfchar\n"
            "<0004> <9762>\n"
            "<0005> <753B>\n"
            "endbfchar\n"
            "3 beginbfrange\n"
            "<0001> <0003> [<753B> <9762> <0020> ]\n"
            "<0006> <0006> <5FC3>\n"
            "<0007> <0008> <2F3C>\n"
            "endbfrange\n"
            "endstream\n"
            "<2FAF> outside a map\n");
  // PDF files refer to objects by byte offset, so the length must not change.
  EXPECT_EQ(pdf.size(), before.size());
  EXPECT_EQ(RestorePdfTextMaps(&pdf), 0) << "nothing left to restore";
}

TEST(RestorePdfTextMaps, UnfinishedOrForeignTextIsLeftAlone) {
  std::string pdf = "1 beginbfchar\n<0004> <2FAF>\n";  // no endbfchar
  EXPECT_EQ(RestorePdfTextMaps(&pdf), 0);
  // One target has three digits and the other is not hexadecimal.
  pdf = "1 beginbfchar\n<04> <2F6>\n<0004> <ZZZZ>\nendbfchar\n";
  EXPECT_EQ(RestorePdfTextMaps(&pdf), 0);
  EXPECT_EQ(pdf, "1 beginbfchar\n<04> <2F6>\n<0004> <ZZZZ>\nendbfchar\n");
}

}  // namespace
}  // namespace tavrix
