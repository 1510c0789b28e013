#pragma once
// A position pane: rows of a grey right-aligned label and a dark value with its suffix, drawn
// as plain text (receiver text is never markup). The view writes the rows and the pane shows them;
// each of the position view's six panes is one of these with its own texts.

#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <vector>

#include "views/PvtPaneRow.h"

class QGridLayout;
class QLabel;

class CPVTLabelValuePane : public QWidget {
    Q_OBJECT

  public:
    // fontPixels: 12 for most panes, 11 for the position pane.
    explicit CPVTLabelValuePane(int fontPixels, QWidget* parent = nullptr);

    void SetRows(const std::vector<PvtPaneRow>& rows);

    int RowCount() const { return int(rows_.size()); }
    // What row shows: "<label> <value><suffix>", with the second pair after " | " when it has one.
    QString RowText(int row) const;
    // Whether the row's status lamp shows.
    bool RowHasLamp(int row) const;
    // Where the row's first label and its value lie in the pane.
    QRect LabelRect(int row) const;
    QRect ValueRect(int row) const;

  protected:
    // The margins around the rows, the gap between them and between a label and its value.
    void SetGridSpacing(const QMargins& margins, int rowGap, int labelGap);
    // Labels start at one edge rather than end at one; set before the first rows.
    void AlignLabelsLeft() { labelAlignment_ = Qt::AlignLeft; }

  private:
    struct RowLabels {
        QLabel* label;
        QLabel* value;
        QLabel* mark;  // raised suffix or status lamp
        QLabel* secondLabel;
        QLabel* secondValue;
        // What the labels show now; rows are written again only where a text changed, so an update
        // that changes nothing lays nothing out.
        PvtPaneRow shown;
        bool filled = false;
    };

    void BuildRows(size_t count);
    QLabel* MakeLabel(bool isLabel);

    int fontPixels_;
    Qt::Alignment labelAlignment_ = Qt::AlignRight;
    QGridLayout* grid_;
    std::vector<RowLabels> rows_;
    QPixmap lamp_;
};
