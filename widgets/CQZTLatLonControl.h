#pragma once
// Entry of a geographic position: latitude and longitude magnitudes in one of three angle formats
// with N/S and W/E lists, and a height magnitude in metres or feet with a +/- list. Callers
// exchange signed degrees (north and east positive) and metres. A dialog puts it where its layout
// reserves the place; the children stand at fixed positions inside it.

#include <QColor>
#include <QWidget>

#include "widgets/LatLonText.h"

class CColorStatic;
class QComboBox;
class QLineEdit;

class CQZTLatLonControl : public QWidget {
    Q_OBJECT

  public:
    explicit CQZTLatLonControl(QWidget* parent = nullptr);

    // Each selects the sign in its list, keeps the magnitude and shows it in the current format
    // or unit; the shown text is read back, which limits the angles to 90 and 180 degrees.
    void SetLatitude(double degrees);
    void SetLongitude(double degrees);
    void SetHeight(double metres);

    // Reads the latitude edit again first.
    double GetLatitude();
    double GetLongitude() const { return longitudeSign_ * longitude_; }
    double GetHeight() const { return heightSign_ * height_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnFormatChanged();
    void OnUnitsChanged();
    void OnHeightEdited();
    void OnLatitudeEdited();
    void OnLongitudeEdited();
    void OnNorthSouthChanged();
    void OnWestEastChanged();
    void OnHeightSignChanged();

    // Shows a value without the edit's change signal, then reads it back as a change would.
    void ShowLatitude();
    void ShowLongitude();
    void ShowHeight();

    QLineEdit* latitudeEdit_;
    QLineEdit* longitudeEdit_;
    QLineEdit* heightEdit_;
    QComboBox* formatList_;
    QComboBox* unitList_;
    QComboBox* northSouthList_;
    QComboBox* westEastList_;
    QComboBox* heightSignList_;
    CColorStatic* latitudeLabel_;
    CColorStatic* longitudeLabel_;
    CColorStatic* heightLabel_;
    QColor background_;
    double latitude_ = 0.0;
    double longitude_ = 0.0;
    double height_ = 0.0;
    int latitudeSign_ = 1;
    int longitudeSign_ = 1;
    int heightSign_ = 1;
    LatLonText::AngleFormat angleFormat_ = LatLonText::kDegreesMinutesSeconds;
    LatLonText::HeightUnit heightUnit_ = LatLonText::kMetres;
};
