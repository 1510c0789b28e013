#include "shell/CPaneTrafficList.h"

#include <utility>

#include "widgets/ImageListBitmaps.h"

CPaneTrafficList::CPaneTrafficList(const PaneJournal& journal, int controlId, QWidget* parent)
    : QListWidget(parent),
      journal_(journal),
      images_(ImageListBitmaps::kTrafficBitmap, ImageListBitmaps::kImageSize, ImageListBitmaps::kImageSize, 0,
              0, ImageListBitmaps::kMaskColor) {
    setObjectName(QStringLiteral("Tree%1").arg(controlId));
    setUniformItemSizes(true);
    setIconSize(images_.GetImageSize());
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CPaneTrafficList::Follow(int trimmed) {
    if (trimmed < 0) return;
    backlog_.Note(trimmed);
    catchUpTimer_.Arrived();
}

void CPaneTrafficList::CatchUp() {
    catchUpTimer_.Flushed();
    if (backlog_.IsEmpty()) return;
    const auto& lines = journal_.Lines();
    const PaneJournalBacklog::Plan plan = backlog_.Take(size_t(count()), lines.size());
    if (plan.removeFromFront > 0) model()->removeRows(0, int(plan.removeFromFront));
    for (auto line = lines.end() - std::ptrdiff_t(plan.appendFromBack); line != lines.end(); ++line) {
        // Receiver text is shown as it came: Latin-1 bytes, never markup.
        addItem(new QListWidgetItem(IconFor(line->image, line->selectedImage),
                                    QString::fromLatin1(line->text.data(), qsizetype(line->text.size()))));
    }
    scrollToBottom();
}

const QIcon& CPaneTrafficList::IconFor(int image, int selectedImage) {
    // Made once per pair and shared by every line that shows it.
    const auto key = std::make_pair(image, selectedImage);
    auto found = icons_.find(key);
    if (found == icons_.end()) found = icons_.emplace(key, images_.GetIcon(image, selectedImage)).first;
    return found->second;
}

void CPaneTrafficList::Clear() {
    backlog_.Clear();
    catchUpTimer_.Flushed();
    clear();
}

void CPaneTrafficList::keyPressEvent(QKeyEvent* event) {
    CatchUp();
    QListWidget::keyPressEvent(event);
}
