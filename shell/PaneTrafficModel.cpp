#include "shell/PaneTrafficModel.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <utility>

PaneTrafficModel::PaneTrafficModel(const CImageListEx& images, TextWidth textWidth, QObject* parent)
    : QAbstractListModel(parent), images_(images), textWidth_(std::move(textWidth)) {}

void PaneTrafficModel::RemoveFromFront(int count) {
    count = std::min(count, int(rows_.size()));
    if (count <= 0) return;
    beginRemoveRows(QModelIndex(), 0, count - 1);
    DropFront(size_t(count));
    endRemoveRows();
}

void PaneTrafficModel::DropFront(size_t count) {
    count = std::min(count, rows_.size());
    rows_.erase(rows_.begin(), rows_.begin() + std::ptrdiff_t(count));
    firstSerial_ += uint64_t(count);
    widest_.DropBefore(firstSerial_);
}

void PaneTrafficModel::Append(const PaneJournal::Line& line) {
    // Receiver text is shown as it came: Latin-1 bytes, never markup.
    Row row{QString::fromLatin1(line.text.data(), qsizetype(line.text.size())), line.image, line.selectedImage};
    rows_.push_back(std::move(row));
    widest_.Set(LastSerial(), textWidth_(rows_.back().text));
}

void PaneTrafficModel::Clear() {
    beginResetModel();
    firstSerial_ += rows_.size();
    rows_.clear();
    widest_.Clear();
    endResetModel();
}

void PaneTrafficModel::MeasureAgain() {
    widest_.Clear();
    for (size_t i = 0; i < rows_.size(); ++i) widest_.Set(firstSerial_ + i, textWidth_(rows_[i].text));
    chrome_ = QSize();
}

int PaneTrafficModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant PaneTrafficModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= rows_.size()) return QVariant();
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return row.text;
        case Qt::DecorationRole:
            return IconFor(row.image, row.selectedImage);
        case Qt::SizeHintRole:
            return chrome_.isValid() ? QVariant(RowSize()) : QVariant();
        default:
            return QVariant();
    }
}

QSize PaneTrafficModel::RowSize() const {
    return QSize(chrome_.width() + int(std::ceil(widest_.Widest())), chrome_.height());
}

const QIcon& PaneTrafficModel::IconFor(int image, int selectedImage) const {
    // Made once per pair and shared by every row that shows it.
    const auto key = std::make_pair(image, selectedImage);
    auto found = icons_.find(key);
    if (found == icons_.end()) found = icons_.emplace(key, images_.GetIcon(image, selectedImage)).first;
    return found->second;
}
