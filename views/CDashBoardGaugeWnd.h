#pragma once
// A round gauge: a face image with a needle image turned about its centre by (value - offset)
// degrees, clockwise on screen. The picture is rendered when the value changes and keeps its
// size until the next value. The value text is shown by the pane, not by the gauge.

#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

class CDashBoardGaugeWnd : public QWidget {
    Q_OBJECT

  public:
    CDashBoardGaugeWnd(std::string faceName, std::string needleName, double offset,
                       QWidget* parent = nullptr);

    // Degrees; a value that is not finite is ignored.
    void SetValue(double value);
    double GetValue() const { return value_; }
    double GetOffset() const { return offset_; }
    void SetText(const QString& text) { text_ = text; }
    const QString& GetText() const { return text_; }

    // Builds the picture at the widget's current size.
    void Render();
    const QImage& Rendered() const { return rendered_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    std::string faceName_;
    std::string needleName_;
    QImage rendered_;
    double value_ = 0;
    double offset_;
};
