#pragma once
// The dashboard's "PVT" pane: latitude, longitude, height, altitude and datum as grey labels and
// dark values, drawn as plain text.

#include <QString>
#include <QWidget>
#include <vector>

#include "widgets/RunTimeExceptionReport.h"

class CPanePVT1B : public QWidget {
    Q_OBJECT

  public:
    // The prompter shows the pane's first run-time exception; it outlives the pane.
    explicit CPanePVT1B(Prompter& prompter, QWidget* parent = nullptr);

    void SetTexts(const QString& latitude, const QString& longitude, const QString& altitude,
                  const QString& height, const QString& datum);

    struct Line {
        QString label;
        QString value;
        int width;
    };
    // The five lines as drawn, in order.
    std::vector<Line> Lines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintLines(QPainter& painter);

    RunTimeExceptionReport exceptionReport_;
    QString latitude_;
    QString longitude_;
    QString height_;
    QString altitude_;
    QString datum_;
};
