#pragma once
// The shortcut bar of the "Views" pane: items with a client window each; the selected item's
// client fills the bar above the row of item buttons.

#include <QWidget>
#include <vector>

#include "shell/CShortcutBarWndTheme.h"

class CShortcutBarWnd : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kItemHeight = 32;

    explicit CShortcutBarWnd(QWidget* parent = nullptr);

    void AddItem(int id, const QString& caption, QWidget* client);
    void SelectItem(int id);
    int GetSelectedItem() const { return selected_; }
    QWidget* GetClient(int id) const;
    const CShortcutBarWndTheme& GetTheme() const { return theme_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct Item {
        int id;
        QString caption;
        QWidget* client;
    };
    QRect ItemRect(size_t index) const;
    void Layout();

    CShortcutBarWndTheme theme_;
    std::vector<Item> items_;
    int selected_ = 0;
};
