/*
 * Captures a widget for the user guide when the TESSAVIEW_GUIDE_PICTURES variable names a folder.
 * The window is grown to its size hint, repainted, grabbed as 32-bit RGB, and mapped to an 8-bit
 * palette built from its most frequent pixel values before being saved as PNG. A helper also turns
 * a picture's file name into a test-parameter name.
 */
#include "tests/app/GuidePicture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/supportqt/PumpEvents.h"

namespace {

// 256 is the most colours an 8-bit index can address.
constexpr int kPaletteSize = 256;

// The colours the picture uses most. A window is drawn in few colours; the rest (anti-aliased
// edges) take the nearest of these.
QList<QRgb> MostUsedColours(const QImage& picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        // Reading a scan line as QRgb values relies on the caller's conversion to Format_RGB32,
        // four bytes per pixel.
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) ++counts[line[x]];
    }
    std::vector<std::pair<int, QRgb>> ranked;
    ranked.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) ranked.emplace_back(it.value(), it.key());
    // Ranked by pixel count, highest first. std::sort is not stable and QHash order is
    // unspecified, so among colours with equal counts, which ones make the cut can vary.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<QRgb> palette;
    // A picture with fewer than 256 distinct values gets a shorter palette that holds every one of
    // them exactly.
    for (size_t i = 0; i < ranked.size() && i < size_t(kPaletteSize); ++i) palette.append(ranked[i].second);
    return palette;
}

}  // namespace

void SaveGuidePicture(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("TESSAVIEW_GUIDE_PICTURES");
    if (folder.isEmpty()) return;
    // The offscreen screen caps a window's first size below what it asks for.
    window.resize(window.size().expandedTo(window.sizeHint()));
    // Events are pumped so the resize lays out and repaints before the grab.
    PumpEvents();
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage reduced =
        picture.convertToFormat(QImage::Format_Indexed8, MostUsedColours(picture), Qt::ThresholdDither);
    // For PNG, a quality of 0 asks Qt for the strongest compression. A failed save is a non-fatal
    // expectation that names the file.
    EXPECT_TRUE(reduced.save(QDir(folder).filePath(name), "PNG", 0)) << name.toStdString();
}

std::string GuidePictureTestName(const std::string& picture) {
    // Everything from the first dot on is cut, so "view-raw-data.png" becomes "view-raw-data" and
    // then "view_raw_data"; with no dot, find gives npos and the whole string is kept. Hyphens
    // become underscores because gtest parameter names take only letters, digits and underscores.
    std::string name = picture.substr(0, picture.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}
