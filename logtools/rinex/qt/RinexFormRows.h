#pragma once
// The rows both conversion dialogs lay out alike on their options grid: the marker position
// (latitude and longitude in degrees, minutes and seconds, the height in meters) and a start or
// end time as GPS week and time of week. The boxes are the dialog's own, named by their ids.

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QWidget;

struct RinexPositionIds {
    int latitudeDegrees;
    int latitudeMinutes;
    int latitudeSeconds;
    int longitudeDegrees;
    int longitudeMinutes;
    int longitudeSeconds;
    int height;
};

class RinexFormRows {
  public:
    // Rows are added from row on; row ends past them.
    RinexFormRows(QWidget& dialog, QGridLayout& grid, int& row) : dialog_(dialog), grid_(grid), row_(row) {}

    // The group the options are laid out in, on dialog, under its "Options: ..." title.
    static QGroupBox* MakeOptionsGroup(QWidget& dialog);

    // "Latitude: ", "Longitude: " and "Height: " rows under the marker position's check box.
    void AddMarkerPosition(const RinexPositionIds& ids);
    // One row: the time's check box, "Week: " and its box, towLabel and its box, then unitLabel
    // when there is one.
    void AddTime(QCheckBox* check, int weekId, const char* towLabel, int towId,
                 const char* unitLabel = nullptr);

  private:
    QWidget* Box(int id);

    QWidget& dialog_;
    QGridLayout& grid_;
    int& row_;
};
