#pragma once
// The frame's status bar: text panes addressed by id, each with its own text and background
// colours and an optional icon, and one stretching separator pane.

#include <QColor>
#include <QStatusBar>
#include <QString>
#include <vector>

class QFrame;
class QLabel;
class SteadyLabel;

class CStatusPaneBar : public QStatusBar {
    Q_OBJECT

  public:
    static constexpr int kStatusBarId = 59393;

    // A pane keeps its whole text, or gives way (cut in the middle, whole in its tooltip) when the
    // bar is short of room, so that the others stay whole at any window width.
    enum class PaneWidth { kWholeText, kGivesWay };

    explicit CStatusPaneBar(QWidget* parent = nullptr);

    // Appends a pane at the right end. Id 0 adds the separator that takes the free width.
    void AddPane(int id, const QString& text, const QPixmap& icon = QPixmap(),
                 PaneWidth width = PaneWidth::kWholeText);
    bool HasPane(int id) const;
    // False when there is no pane with that id.
    bool SetPaneText(int id, const QString& text);
    QString GetPaneText(int id) const;
    // An invalid colour leaves the bar's own colour.
    bool SetPaneColors(int id, const QColor& text, const QColor& background);
    QColor GetPaneTextColor(int id) const;
    QColor GetPaneBackground(int id) const;
    // Pane ids from left to right.
    std::vector<int> PaneIds() const;
    QLabel* PaneLabel(int id) const;

  private:
    struct Pane {
        int id;
        QWidget* label;  // the pane's frame
        QLabel* text;
        SteadyLabel* steady;  // the text of a pane that keeps it whole; null otherwise
        QColor textColour;
        QColor background;
        PaneWidth width;
    };
    const Pane* Find(int id) const;
    void ApplyColors(const Pane& pane);

    std::vector<Pane> panes_;
};
