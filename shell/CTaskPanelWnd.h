#pragma once
// The task panel of the "Views" pane: captioned groups of items with 24 x 24 icons. A click on
// an item reports the item's id; a click on a group caption folds or unfolds the group.

#include <QPixmap>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "shell/CTaskPanelWndTheme.h"

class CTaskPanelWnd : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kIconSize = 24;
    // Space between an item's icon and its caption.
    static constexpr int kIconGap = 6;
    // The panel is never narrower than this.
    static constexpr int kMinimumWidth = 200;
    // A group caption's margins on both sides of its text, as the theme draws it.
    static constexpr int kCaptionSpace = 42;

    explicit CTaskPanelWnd(QWidget* parent = nullptr);

    // Appends a group; returns its index.
    int AddGroup(int id, const QString& caption);
    // Appends an item to the group; false for an unknown group.
    bool AddItem(int groupIndex, int itemId, const QString& caption);
    // The images of an id-indexed strip: one per id, in order.
    void SetImages(const std::vector<int>& ids, const std::vector<QPixmap>& images);

    int GroupCount() const { return static_cast<int>(groups_.size()); }
    QString GroupCaption(int groupIndex) const;
    std::vector<int> GroupItems(int groupIndex) const;
    QString ItemCaption(int itemId) const;
    bool HasImage(int id) const { return images_.count(id) != 0; }
    void SetGroupExpanded(int groupIndex, bool expanded);
    bool IsGroupExpanded(int groupIndex) const;
    // The item's rectangle in the panel, empty when folded away or unknown.
    QRect ItemRect(int itemId) const;
    int ItemAt(const QPoint& pos) const;

    const CTaskPanelWndTheme& GetTheme() const { return theme_; }
    void RefreshMetrics();

    QSize sizeHint() const override;
    // Every unfolded item's height: a scroll area around the panel scrolls rather than cutting items off.
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    // Code 1 of the task-panel notification: an item was clicked.
    void ItemClicked(int itemId);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    struct Item {
        int id;
        QString caption;
    };
    struct Group {
        int id;
        QString caption;
        std::vector<Item> items;
        bool expanded = true;
    };
    int ItemHeight() const;
    QRect CaptionRect(int groupIndex) const;
    int CaptionAt(const QPoint& pos) const;

    CTaskPanelWndTheme theme_;
    std::vector<Group> groups_;
    std::map<int, QPixmap> images_;
    int hotItem_ = 0;
    int pressedItem_ = 0;
};
