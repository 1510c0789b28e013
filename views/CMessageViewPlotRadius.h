#pragma once
// "Set Radius": the scatter plot's radius chosen from 0.5 to 20.0 m in steps of 0.5, or typed.

#include <QDialog>

class QComboBox;

class CMessageViewPlotRadius : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kRadiusCombo = 1249;

    CMessageViewPlotRadius(double radius, QWidget* parent = nullptr);

    QComboBox* RadiusCombo() const { return combo_; }
    // The text the user chose or typed; the plot decides whether it is a radius.
    QString RadiusText() const;

  private:
    QComboBox* combo_;
};
