#pragma once
// The RINEX version list ("2.10", "2.11", "3.05") and the "Hatanaka (.crx)" and "gzip (.gz)"
// boxes of a conversion dialog, kept in step with its "Rinex v2.11" box: the box ticked means
// 2.11 and unticked 2.10, as it always did; choosing 2.10 or 2.11 sets the box so, and 3.05, to
// which the box does not apply, unticks and disables it.

#include <QObject>
#include <functional>

#include "logtools/rinex/RinexStyleChoice.h"

class QCheckBox;
class QComboBox;
class QWidget;

class RinexStyleBoxes {
  public:
    // The three controls are made on parent and named by the ids; rinex211 is the dialog's box
    // and outlives this object.
    RinexStyleBoxes(QWidget& parent, QCheckBox& rinex211, int versionId, int hatanakaId, int gzipId);

    QComboBox* VersionList() const { return version_; }
    QCheckBox* HatanakaBox() const { return hatanaka_; }
    QCheckBox* GzipBox() const { return gzip_; }

    RinexStyleChoice Choice() const;
    void Show(const RinexStyleChoice& choice);
    // Called after every change the user makes.
    void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  private:
    void VersionChosen();
    void Rinex211Toggled(bool checked);

    QCheckBox& rinex211_;
    QComboBox* version_;
    QCheckBox* hatanaka_;
    QCheckBox* gzip_;
    std::function<void()> changed_;
    // The controls' signals reach this object only while it lives.
    QObject connections_;
};
