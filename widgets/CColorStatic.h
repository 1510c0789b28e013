#pragma once
// The label class of the latitude/longitude control: a plain label, painted the default way.

#include <QLabel>
#include <QString>

class CColorStatic : public QLabel {
    Q_OBJECT

  public:
    explicit CColorStatic(const QString& text = QString(), QWidget* parent = nullptr);
};
