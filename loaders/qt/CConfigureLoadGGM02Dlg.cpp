#include "loaders/qt/CConfigureLoadGGM02Dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "loaders/GeoidLoaderEngine.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "loaders/tables/BuiltInGeoidTable.h"
#include "loaders/tables/GeoidTableData.h"
#include "platform/qt/DialogControl.h"

CConfigureLoadGGM02Dlg::CConfigureLoadGGM02Dlg(const ReceiverWindowServices& services,
                                               LoaderSession& session,
                                               const Clock& /*clock*/, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent), session_(session) {
    const QString model = QString::fromLatin1(BuiltInGeoidTable::kName);
    setWindowTitle(QStringLiteral("Load %1 Geoid Model").arg(model));

    auto* group = new QGroupBox(QStringLiteral("Start Loading %1").arg(model), this);
    auto* start = new QPushButton(QStringLiteral("Start Loading"), group);
    NameControl(start, kStartButton);
    connect(start, &QPushButton::clicked, this, [this] { OnStart(); });
    auto* version = new QLabel(QString::fromLatin1(BuiltInGeoidTable::kVersionText), group);
    NameControl(version, kVersionLabel);
    auto* groupRow = new QHBoxLayout(group);
    groupRow->addWidget(start);
    groupRow->addWidget(version, 1);

    restart_ = new QCheckBox(QStringLiteral("Restart receiver after loading"), this);
    NameControl(restart_, kRestartCheck);
    restart_->setChecked(true);
    auto* note = new QLabel(QStringLiteral("(Warning - the receiver must be restarted to complete loading process)"),
                            this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    NameControl(close, kCloseButton);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { hide(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(restart_);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

QWidget* CConfigureLoadGGM02Dlg::Control(int id) const { return FindControl(*this, id); }

void CConfigureLoadGGM02Dlg::OnStart() {
    const bool restart = restart_->isChecked();
    CLoaderProgressDlg progress(Services(), session_,
        [&](LoaderHost& host) {
            return std::make_unique<EngineLoaderRun<GeoidLoaderEngine>>(
                BuiltInGeoidTable::Data(), BuiltInGeoidTable::kVersionText, restart, host);
        },
        this);
    if (progress.exec() == QDialog::Accepted) hide();
}
