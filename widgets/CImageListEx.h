#pragma once
// A list of equal-sized images cut from one bitmap strip, the pixels of the mask colour
// transparent. The strip gives as many images as its width holds.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QVector>
#include <cstdint>

class CImageListEx {
  public:
    // The strip is the bitmap registered under bitmapId (ImageListBitmaps); an unknown id gives an
    // empty list. The initial count and growth are the list's allocation hints and change nothing
    // here. The mask colour is in the 0x00BBGGRR layout.
    CImageListEx(int bitmapId, int imageWidth, int imageHeight, int initialCount, int growth,
                 uint32_t maskColor);
    CImageListEx(const QImage& bitmap, int imageWidth, int imageHeight, uint32_t maskColor);

    int GetImageCount() const { return static_cast<int>(images_.size()); }
    QSize GetImageSize() const { return size_; }
    // Null for an index outside the list.
    QPixmap GetPixmap(int index) const;
    QIcon GetIcon(int index) const;
    // The image, with selectedIndex shown while the item is selected.
    QIcon GetIcon(int index, int selectedIndex) const;

  private:
    void AddStrip(const QImage& bitmap, uint32_t maskColor);

    QSize size_;
    QVector<QPixmap> images_;
};
