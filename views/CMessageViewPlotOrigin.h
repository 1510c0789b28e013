#pragma once
// "Set Origin Manually": the scatter plot's origin typed as latitude, longitude and height.

#include <QDialog>

#include "views/SolutionPlotModel.h"

class CQZTLatLonControl;

class CMessageViewPlotOrigin : public QDialog {
    Q_OBJECT

  public:
    CMessageViewPlotOrigin(const SolutionPlotModel::Origin& preset, QWidget* parent = nullptr);

    CQZTLatLonControl* Position() const { return position_; }
    // What the control holds now.
    SolutionPlotModel::Origin GetOrigin() const;

  private:
    CQZTLatLonControl* position_;
};
