#pragma once

#include "store/records.h"
#include "view/overlay_drawing.h"
#include "view/view_geometry.h"

#include <string>
#include <vector>

namespace tavrix {

class CData;
class CMainFrameState;
class CMyTavrixDoc;
struct DisplaySwitches;

// The point size of the print font before any shrinking.
inline constexpr double kPrintFontPointSize = 10.0;

// What the printed page of one photo is made of: the photo view's image size and photo centre,
// the photo's name under which the store knows it, and the main frame's display switches.
struct PrintSource {
  std::string name;                           // the photo's name (its window title)
  bool registered = false;                    // the photo is registered in the store
  bool imageLoaded = false;                   // false: the page stays empty
  int imageWidth = 0;                         // pixels of the decoded image
  int imageHeight = 0;                        //
  PixelPoint photoCentre;                     // image pixel of the image-plane origin
  const DisplaySwitches* switches = nullptr;  // the layers to draw; not owned
  const CData* store = nullptr;               // the photo's values and layers; not owned
};

// The print source of the photo window of `document`, read from its view and from `frame`.
// Nothing of the view changes: its zoom and full view stay as they are while a page is laid out
// and painted (the screen may repaint during a print preview).
PrintSource PrintSourceOf(const CMyTavrixDoc& document, CMainFrameState* frame);

// Measures texts in the print font on the printer. Implemented over the toolkit's font metrics;
// tests use a fake.
class PrintTextMeasure {
 public:
  virtual ~PrintTextMeasure() = default;

  // Width of `text` (UTF-8) in printer units at `pointSize`, including any ink beyond its
  // advance.
  virtual double TextWidth(const std::string& text, double pointSize) = 0;

  // Height of one line (ascent plus descent) in printer units at `pointSize`.
  virtual int LineHeight(double pointSize) = 0;
};

// One line of the text block, placed on a page: its top-left corner in printer units of the
// printable area.
struct PrintLine {
  std::string text;
  int page = 0;  // 0 for the page of the photo, 1 for the first continuation page, ...
  int x = 0;
  int y = 0;
};

// Everything a printed photo occupies, in printer units of the printable area (origin at its
// top-left corner).
struct PrintLayout {
  bool hasImage = false;  // false: an empty page, nothing else
  double zoom = 0.0;      // printer units per image pixel
  int imageWidth = 0;     // the photo's rectangle (0, 0) .. (imageWidth, imageHeight)
  int imageHeight = 0;
  int unit = 0;                            // u = page width / 200 (integer division)
  OverlayMetrics metrics;                  // the overlay's marker sizes in u
  std::vector<OverlayItem> overlay;        // the layers, for the print pens
  double pointSize = kPrintFontPointSize;  // the text block's font size
  int lineHeight = 0;                      // h, the height of one text line at pointSize
  std::vector<PrintLine> lines;            // the text block, in order
  int pageCount = 1;
};

// The print unit u of a page `pageWidth` printer units wide: pageWidth / 200, whole units.
int PrintUnit(int pageWidth);

// Marker sizes of the printed overlay for unit u: circle radius u, label at (x + 2u, y - 3u),
// photo-centre cross from -2u to +2u, axis letters only for ends farther than 3u from the origin.
OverlayMetrics PrintOverlayMetrics(int unit);

// The lines of the text block of photo `name`, in order: the orientation elements (focal length,
// frame size in mm and pixels, projection centre, rotation angles, principal point offset,
// distortion and flatness coefficients), the heading "標定点の測地座標（ｍ）" and one line per
// control point, grouped by kind list in kind order (PlaneAndHeight .. YZ), points in list order;
// pass points are not listed. Full-width and half-width characters are the report's own.
// @param photo        the photo's 26 values
// @param imageWidth   the view's image size (pixels)
// @param pointCount   control points in `points`
// @param lists        the seven kind lists indexing `points`; indices outside 0..pointCount-1
//                     are skipped
std::vector<std::string> PrintTextLines(const std::string& name,
                                        const PhotoEntry& photo,
                                        int imageWidth,
                                        int imageHeight,
                                        int pointCount,
                                        const ControlPoint* points,
                                        const KindLists& lists);

// The point size of the text block: kPrintFontPointSize when every line fits `pageWidth`;
// otherwise smaller, just enough for the widest line to fit.
double FitTextPointSize(const std::vector<std::string>& lines,
                        int pageWidth,
                        PrintTextMeasure* measure);

// Places `texts` below a photo `imageHeight` units high on pages `pageHeight` units high, every
// line h = `lineHeight` high: the first at y = imageHeight + trunc(1.5 h), each further one at
// the previous y + trunc(1.5 h). A line whose foot would pass the page's foot (y + h >
// pageHeight) starts a further page at its top (y = 0) instead, and the lines after it follow it
// there; a line already at the top of a page stays where it is. Returns the lines; *pageCount
// (may be null) receives the number of pages used (at least 1).
std::vector<PrintLine> PlaceTextLines(const std::vector<std::string>& texts,
                                      int imageHeight,
                                      int lineHeight,
                                      int pageHeight,
                                      int* pageCount);

// Lays out the page of `source` on a printable area of `pageWidth` x `pageHeight` printer units:
// the photo scaled to the page width (zoom = pageWidth / image width; a photo that would then be
// taller than the page is scaled to the page height instead, so that none of it is cut off), the
// overlay layers of the screen without the pick marker and the camera notice, with the sizes of
// PrintOverlayMetrics, and the text block below it in the print font, shrunk to fit the width and
// continued on further pages past the foot. Without a loaded image the layout is an empty page.
// The text block needs the photo registered in the store; otherwise it has no lines.
PrintLayout BuildPrintLayout(const PrintSource& source,
                             int pageWidth,
                             int pageHeight,
                             PrintTextMeasure* measure);

}  // namespace tavrix
