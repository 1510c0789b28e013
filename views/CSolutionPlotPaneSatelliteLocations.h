#pragma once
// The position view's scatter plot: three range rings whose outer one is the plot radius, the
// two axes, a black dot per point of the current list (east across, north up) and a yellow
// marker on the newest. Its commands come from the view's menu 160.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "views/SolutionPlotModel.h"

class CMessageViewPlotOrigin;
class CMessageViewPlotRadius;

class CSolutionPlotPaneSatelliteLocations : public QWidget {
    Q_OBJECT

  public:
    // Commands of menu 160.
    static constexpr int kRadius = 32805;
    static constexpr int kSetOriginAtCurrent = 32811;
    static constexpr int kEnterOriginManually = 32812;
    static constexpr int kZoomIn = 32807;
    static constexpr int kZoomOut = 32808;
    static constexpr int kClear = 32809;
    static constexpr int kBestPlots = 32888;
    static constexpr int kWorstPlots = 32889;
    static constexpr int kCurrentPlot = 32891;

    static constexpr unsigned kRingColor = 0xCDCDCD;
    static constexpr unsigned kMarkerColor = 0xFFFF00;

    explicit CSolutionPlotPaneSatelliteLocations(QWidget* parent = nullptr);

    void AddPoint(double latitude, double longitude, double height) { model_.AddPoint(latitude, longitude, height); }
    // Shows the model as it is now.
    void UpdatePlot() { update(); }

    // A menu command; the dialogs open without blocking and apply their values when accepted.
    void OnCommand(int command);

    const SolutionPlotModel& Model() const { return model_; }
    // The plot square in the pane: the largest that fits, centred.
    QRect PlotSquare() const;
    // The open dialogs, null when none.
    CMessageViewPlotRadius* RadiusDialog() const;
    CMessageViewPlotOrigin* OriginDialog() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OpenRadiusDialog();
    void OpenOriginDialog();

    SolutionPlotModel model_;
    QPointer<CMessageViewPlotRadius> radiusDialog_;
    QPointer<CMessageViewPlotOrigin> originDialog_;
};
