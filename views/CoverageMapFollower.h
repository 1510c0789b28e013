#pragma once
// A view with a coverage-map pane that follows the correction satellite the correction-service
// view shows (the dashboard).

class CoverageMapFollower {
  public:
    virtual ~CoverageMapFollower() = default;
    // Stores the id for the pane's next paint; does not repaint.
    virtual void SetCoverageSatelliteId(int satelliteId) = 0;
};
