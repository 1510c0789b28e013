#pragma once
// The rows a traffic pane's list shows (the communication pane, the input terminal): the lines of
// its journal as they were when the list last caught up, each with its arrow image and shown as
// plain text. Every row is as high as the others and as wide as the widest row kept, so the list
// lays out without measuring a row and scrolls across to the end of the longest line.

#include <QAbstractListModel>
#include <QIcon>
#include <QSize>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <utility>

#include "shell/PaneJournal.h"
#include "widgets/CImageListEx.h"
#include "widgets/WidestLine.h"

class PaneTrafficModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // The width of a row's text in the list's font.
    using TextWidth = std::function<double(const QString& text)>;

    // The images outlive the model.
    PaneTrafficModel(const CImageListEx& images, TextWidth textWidth, QObject* parent = nullptr);

    // Removes that many rows from the front, then appends the lines, oldest first.
    template <typename LineIterator>
    void Update(int removeFromFront, LineIterator first, LineIterator last);
    // As Update with as many rows removed as lines appended (no more than there are rows), told
    // to the views as every row showing another line: the rows stay as many, laid out as they
    // were. False when the rows' size changed with their lines (the views must lay them out).
    template <typename LineIterator>
    bool Shift(LineIterator first, LineIterator last);
    void Clear();
    // What a row takes beside its text, and its height; until set, rows have no size of their own.
    // (The list lays its rows out again when they change size: it is told by rows coming and going,
    // not by this.)
    void SetRowChrome(QSize chrome) { chrome_ = chrome; }
    bool HasRowChrome() const { return chrome_.isValid(); }
    // The list's font changed: every row's text is measured again, and its chrome is unset.
    void MeasureAgain();
    // The width of the widest row's text.
    double WidestText() const { return widest_.Widest(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    struct Row {
        QString text;
        int image = 0;
        int selectedImage = 0;
    };

    void RemoveFromFront(int count);
    // Drops rows from the front without telling the views.
    void DropFront(size_t count);
    void Append(const PaneJournal::Line& line);
    const QIcon& IconFor(int image, int selectedImage) const;
    QSize RowSize() const;
    uint64_t LastSerial() const { return firstSerial_ + rows_.size() - 1; }

    const CImageListEx& images_;
    TextWidth textWidth_;
    std::deque<Row> rows_;
    // The serial of the first row; each appended row takes the next.
    uint64_t firstSerial_ = 0;
    WidestLine widest_;
    QSize chrome_;
    mutable std::map<std::pair<int, int>, QIcon> icons_;
};

template <typename LineIterator>
void PaneTrafficModel::Update(int removeFromFront, LineIterator first, LineIterator last) {
    RemoveFromFront(removeFromFront);
    const auto count = std::distance(first, last);
    if (count > 0) {
        beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + size_t(count)) - 1);
        for (; first != last; ++first) Append(*first);
        endInsertRows();
    }
}

template <typename LineIterator>
bool PaneTrafficModel::Shift(LineIterator first, LineIterator last) {
    const auto count = std::distance(first, last);
    if (count <= 0) return true;
    const QSize before = RowSize();
    DropFront(size_t(count));
    for (; first != last; ++first) Append(*first);
    emit dataChanged(index(0), index(int(rows_.size()) - 1), {Qt::DisplayRole, Qt::DecorationRole});
    return RowSize() == before;
}
