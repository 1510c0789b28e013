#include "logtools/rinex/qt/RinexStyleBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include "platform/qt/DialogControl.h"

RinexStyleBoxes::RinexStyleBoxes(QWidget& parent, QCheckBox& rinex211, int versionId, int hatanakaId,
                                 int gzipId)
    : rinex211_(rinex211),
      version_(NameControl(new QComboBox(&parent), versionId)),
      hatanaka_(NameControl(new QCheckBox(QStringLiteral("Hatanaka (.crx)"), &parent), hatanakaId)),
      gzip_(NameControl(new QCheckBox(QStringLiteral("gzip (.gz)"), &parent), gzipId)) {
    for (int v = 0; v < kRinexVersionChoiceCount; ++v)
        version_->addItem(QString::fromLatin1(RinexVersionChoiceText(RinexVersionChoice(v))));
    Show(RinexStyleChoice{});
    QObject::connect(version_, &QComboBox::currentIndexChanged, &connections_, [this] { VersionChosen(); });
    QObject::connect(&rinex211_, &QCheckBox::toggled, &connections_,
                     [this](bool checked) { Rinex211Toggled(checked); });
    for (QCheckBox* box : {hatanaka_, gzip_})
        QObject::connect(box, &QCheckBox::toggled, &connections_, [this] {
            if (changed_) changed_();
        });
}

RinexStyleChoice RinexStyleBoxes::Choice() const {
    return {RinexVersionChoice(version_->currentIndex()), hatanaka_->isChecked(), gzip_->isChecked()};
}

void RinexStyleBoxes::Show(const RinexStyleChoice& choice) {
    const QSignalBlocker quietVersion(version_);
    const QSignalBlocker quiet211(&rinex211_);
    const QSignalBlocker quietHatanaka(hatanaka_);
    const QSignalBlocker quietGzip(gzip_);
    version_->setCurrentIndex(static_cast<int>(choice.version));
    rinex211_.setChecked(choice.version == RinexVersionChoice::k211);
    rinex211_.setEnabled(choice.version != RinexVersionChoice::k305);
    hatanaka_->setChecked(choice.hatanaka);
    gzip_->setChecked(choice.gzip);
}

void RinexStyleBoxes::VersionChosen() {
    Show(Choice());
    if (changed_) changed_();
}

void RinexStyleBoxes::Rinex211Toggled(bool checked) {
    RinexStyleChoice choice = Choice();
    choice.version = checked ? RinexVersionChoice::k211 : RinexVersionChoice::k210;
    Show(choice);
    if (changed_) changed_();
}
