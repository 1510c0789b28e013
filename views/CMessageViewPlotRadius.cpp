#include "views/CMessageViewPlotRadius.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "message/TextHelpers.h"

CMessageViewPlotRadius::CMessageViewPlotRadius(double radius, QWidget* parent)
    : QDialog(parent), combo_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Set Radius"));
    combo_->setEditable(true);
    for (int step = 1; step <= 40; ++step) combo_->addItem(QString::fromLatin1(FormatString("%1.1f", step * 0.5)));
    const QString rounded = QString::fromLatin1(FormatString("%.0f", radius));
    for (int i = 0; i < combo_->count(); ++i) {
        if (combo_->itemText(i).startsWith(rounded)) {
            combo_->setCurrentIndex(i);
            break;
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(combo_);
    layout->addWidget(buttons);
}

QString CMessageViewPlotRadius::RadiusText() const { return combo_->currentText(); }
