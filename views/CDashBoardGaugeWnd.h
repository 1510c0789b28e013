#pragma once
// A round gauge: a face image with a needle image turned about its centre by (value - offset)
// degrees, clockwise on screen. The picture is of the size the gauge had when the value changed,
// kept until the next value; it is drawn when first needed, so a hidden gauge fed a fast stream
// draws nothing. The value text is shown by the pane, not by the gauge.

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

    // The picture for the present value.
    const QImage& Rendered() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Render() const;

    QString text_;
    std::string faceName_;
    std::string needleName_;
    double value_ = 0;
    double offset_;
    // Invalid until the first value: the picture then takes the size at its first drawing.
    QSize renderSize_;
    // Drawn on demand from a const Rendered(); the artwork is drawn once.
    mutable QImage rendered_;
    mutable bool stale_ = true;
    mutable QImage face_;
    mutable QImage needle_;
};
