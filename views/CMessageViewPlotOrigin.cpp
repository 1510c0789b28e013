#include "views/CMessageViewPlotOrigin.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "widgets/CQZTLatLonControl.h"

CMessageViewPlotOrigin::CMessageViewPlotOrigin(const SolutionPlotModel::Origin& preset, QWidget* parent)
    : QDialog(parent), position_(nullptr) {
    setWindowTitle(QStringLiteral("Set Origin Manually"));
    auto* group = new QGroupBox(QStringLiteral("Position"), this);
    position_ = new CQZTLatLonControl(group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(position_);
    position_->SetLatitude(preset.latitude);
    position_->SetLongitude(preset.longitude);
    position_->SetHeight(preset.height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

SolutionPlotModel::Origin CMessageViewPlotOrigin::GetOrigin() const {
    return SolutionPlotModel::Origin{position_->GetLatitude(), position_->GetLongitude(), position_->GetHeight()};
}
