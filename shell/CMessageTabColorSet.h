#pragma once
// The colours of the message tab host: the tab area in the desktop's window colour, the current
// tab in pale blue, the borders grey.

#include <QColor>
#include <QString>

class CMessageTabColorSet {
  public:
    CMessageTabColorSet();
    virtual ~CMessageTabColorSet() = default;

    virtual void RefreshMetrics();

    QColor ClientColour() const { return client_; }
    QColor SelectedTabColour() const { return selected_; }
    QColor BorderColour() const { return border_; }
    QString StyleSheet() const;

  private:
    QColor client_;
    QColor selected_;
    QColor border_;
};
