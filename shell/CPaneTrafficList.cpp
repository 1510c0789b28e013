#include "shell/CPaneTrafficList.h"

#include <QTimer>

#include "shell/ImageListBitmaps.h"

CPaneTrafficList::CPaneTrafficList(int controlId, QWidget* parent)
    : QListWidget(parent),
      images_(ImageListBitmaps::kTrafficBitmap, ImageListBitmaps::kImageSize, ImageListBitmaps::kImageSize, 0,
              0, ImageListBitmaps::kMaskColor) {
    setObjectName(QStringLiteral("Tree%1").arg(controlId));
    setUniformItemSizes(true);
    setIconSize(images_.GetImageSize());
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CPaneTrafficList::Follow(const PaneJournal& journal, int trimmed) {
    if (trimmed < 0 || journal.Lines().empty()) return;
    for (int i = 0; i < trimmed && count() > 0; ++i) delete takeItem(0);
    const PaneJournal::Line& line = journal.Lines().back();
    // Receiver text is shown as it came: Latin-1 bytes, never markup.
    auto* item = new QListWidgetItem(images_.GetIcon(line.image, line.selectedImage),
                                     QString::fromLatin1(line.text.data(), qsizetype(line.text.size())));
    addItem(item);
    if (scrollQueued_) return;
    scrollQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        scrollQueued_ = false;
        if (count() > 0) scrollToItem(this->item(count() - 1));
    });
}
