/*
 * Cuts a horizontal strip image into pixmaps of equal size, making every pixel of the mask colour
 * transparent, and serves them by index as pixmaps or icons. Both constructors go through
 * AddStrip, and the count and growth arguments play no part.
 */
#include "widgets/CImageListEx.h"

#include <algorithm>

#include "widgets/ColorRef.h"
#include "widgets/ImageListBitmaps.h"

CImageListEx::CImageListEx(int bitmapId, int imageWidth, int imageHeight, int /*initialCount*/,
                           int /*growth*/, uint32_t maskColor)
    : size_(imageWidth, imageHeight) {
    AddStrip(ImageListBitmaps::Load(bitmapId), maskColor);
}

CImageListEx::CImageListEx(const QImage& bitmap, int imageWidth, int imageHeight, uint32_t maskColor)
    : size_(imageWidth, imageHeight) {
    AddStrip(bitmap, maskColor);
}

void CImageListEx::AddStrip(const QImage& bitmap, uint32_t maskColor) {
    // A null bitmap or an image size that is not positive yields no images at all.
    if (bitmap.isNull() || size_.width() <= 0 || size_.height() <= 0) return;
    // Colour only: any alpha in the source is ignored, transparency comes from the mask colour.
    QImage strip = bitmap.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = qRgb(ColorRef::Red(maskColor), ColorRef::Green(maskColor), ColorRef::Blue(maskColor));
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            // After the conversion every pixel is opaque, as is qRgb, so a match means equal red,
            // green and blue.
            if (line[x] == mask) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    // Only whole images are cut: a 70-pixel strip of 16-pixel images gives 4, and the last 6
    // columns are dropped.
    const int count = strip.width() / size_.width();
    for (int i = 0; i < count; ++i) {
        // A strip lower than the images leaves their bottom transparent.
        QImage image(size_, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        const int rows = std::min(size_.height(), strip.height());
        for (int y = 0; y < rows; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(strip.constScanLine(y)) + i * size_.width();
            std::copy(from, from + size_.width(), reinterpret_cast<QRgb*>(image.scanLine(y)));
        }
        images_.push_back(QPixmap::fromImage(image));
    }
}

QPixmap CImageListEx::GetPixmap(int index) const {
    // An index out of range gives a null pixmap instead of failing.
    if (index < 0 || index >= GetImageCount()) return QPixmap();
    return images_[index];
}

QIcon CImageListEx::GetIcon(int index) const {
    const QPixmap pixmap = GetPixmap(index);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// The second image becomes the selected-state pixmap only when both indexes hold images; otherwise
// the plain icon is returned.
QIcon CImageListEx::GetIcon(int index, int selectedIndex) const {
    QIcon icon = GetIcon(index);
    const QPixmap selected = GetPixmap(selectedIndex);
    if (!icon.isNull() && !selected.isNull()) icon.addPixmap(selected, QIcon::Selected);
    return icon;
}
